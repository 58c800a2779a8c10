#pragma once

// A live manager over a small parameter set with every flag the manager acts on, a bank of
// 8 presets (the last 4 user slots) with distinct factory presets, a band parameter with two
// static bands, a string parameter, and an injected undo clock.

#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "FrequencyParameter.h"
#include "LogParameter.h"
#include "UberParamManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace manager_fixture
{
enum Index
{
    DEPTH = 0, // 0..20 dB, 1 decimal
    TIMING,    // 10..1000 ms, logarithmic
    MODE,      // "L/R" or "M/S"
    GAIN_L,    // -12..12 dB, reset by the flat-gain command
    GAIN_R,    // the same
    LOCKED,    // not recorded for undo
    RATE,      // sample-rate dependent
    FREQ1,     // static band 0 of the band parameter "freq" (sample-rate dependent)
    FREQ2,     // static band 1
    NUM_PARAMS
};

constexpr int NUM_PRESETS = 8;
constexpr int NUM_USER = 4;
constexpr int FIRST_USER = NUM_PRESETS - NUM_USER;
// Band id of parameter 0 of band b.
constexpr int freqId (int band) { return 10000 + band * 100; }

inline const char* factoryDocument()
{
    return "<presets>"
           "<preset _Name_=\"Default\"><QuorvaneLabs depth=\"10.0\" timing=\"187\" ch_mode=\"M/S\"/></preset>"
           "<preset _Name_=\"Gentle\"><QuorvaneLabs depth=\"4.0\" timing=\"500\" ch_mode=\"L/R\"/></preset>"
           "<preset _Name_=\"Vinyl\"><QuorvaneLabs depth=\"6.0\" timing=\"50\" ch_mode=\"L/R\"/></preset>"
           "<preset _Name_=\"Steps\"><QuorvaneLabs depth=\"2.0\" timing=\"20\" ch_mode=\"M/S\"/></preset>"
           "</presets>";
}

inline ParamManager* makeParams()
{
    auto* pm = new ParamManager (NUM_PARAMS, NUM_PRESETS, NUM_USER);
    pm->addParameter (DEPTH, new Parameter ("depth", "Depth", "dB", 0.0, 20.0, 5.0, 1, "", 0));
    pm->addParameter (TIMING, new LogParameter ("timing", "Timing", "ms", 10.0, 1000.0, 100.0, 0, "", 0));
    pm->addParameter (MODE, new DiscreteParameter ("ch_mode", "Mode", "", 0, 1, 0, "L/R|M/S", 0));
    pm->addParameter (GAIN_L, new Parameter ("gain_l", "Gain L", "dB", -12.0, 12.0, 0.0, 1, "", PARAM_FLAT_GAIN_RESET));
    pm->addParameter (GAIN_R, new Parameter ("gain_r", "Gain R", "dB", -12.0, 12.0, 0.0, 1, "", PARAM_FLAT_GAIN_RESET));
    pm->addParameter (LOCKED, new Parameter ("locked", "Locked", "", 0.0, 1.0, 0.0, 2, "", PARAM_NO_UNDO));
    pm->addParameter (RATE, new Parameter ("rate_dep", "Rate", "", 0.0, 1.0, 0.0, 2, "", PARAM_SAMPLE_RATE_DEPENDENT));
    pm->registerBandsParameterAndParameter (
        0,
        new BandsParamList::Param (
            new FrequencyParameter ("freq", "Freq", 20.0, 20000.0, 1000.0, 0, "", PARAM_SAMPLE_RATE_DEPENDENT), 0,
            {FREQ1, FREQ2}),
        {}, {});
    pm->registerStringParameter ("note", "plain");
    pm->commit();
    EXPECT_TRUE (pm->setFactoryDefaults (juce::String (factoryDocument())));
    return pm;
}

class Manager : public ::testing::Test
{
protected:
    Manager()
    {
        upm.setClock ([this] { return clockMs; });
    }

    ParamManager& pm() { return *upm.paramManager; }
    Parameter& p (int index) { return *pm()[index]; }
    float norm (int index) { return p (index).getNormalizedValue(); }
    double value (int index) { return p (index).getLogicalValue(); }
    float normFor (int index, double logical) { return p (index).logicalToNormalized (logical); }

    // Clears every change mask and change reason and the cached flags, so a test sees what
    // one operation marks.
    void settle()
    {
        for (int i = 0; i < NUM_PARAMS; ++i)
            p (i).isChangedReset (0xffffffffu);
        upm.resetParamChangeFlags (-1);
        upm.isUndoRedoChanged (true);
        upm.abEqual = true;
        upm.changedByUser = false;
    }

    // An editor change outside a gesture, `after` ms later.
    void change (int index, double logical, uint32_t after = 0)
    {
        clockMs += after;
        upm.changeParameterFromUI (index, normFor (index, logical));
    }

    int undoCount() const { return upm.undoInfo.getUndoItemsCount(); }
    int redoCount() const { return upm.undoInfo.getRedoItemsCount(); }
    const UndoInfo::UndoEntry& newest() const { return upm.undoInfo.getUndoItem (0); }

    uint32_t clockMs = 100000;
    UberParamManager upm{makeParams(), "Lumbra.conf"};
};
} // namespace manager_fixture
