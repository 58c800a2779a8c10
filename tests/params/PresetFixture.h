#pragma once

// A small parameter set with the product's bank shape (24 presets, the last 20 user slots)
// and a factory-presets document in the resource's form, shared by the preset tests.

#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "FrequencyParameter.h"
#include "LogParameter.h"
#include "ParamManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace preset_fixture
{
enum Index
{
    DEPTH = 0, // internal name "depth", legacy name "amount"
    TIMING,
    MODE,
    DELTA,
    VIEW,  // kept on preset change
    METER, // not stored
    FREQ1, // static band 0 of the band parameter "freq"
    FREQ2, // static band 1
    NUM_PARAMS
};

constexpr int NUM_PRESETS = 24;
constexpr int NUM_USER = 20;
constexpr int FIRST_USER = NUM_PRESETS - NUM_USER; // 4

inline juce::String factoryDocument (bool withFifth)
{
    juce::String text =
        "<presets>\r\n"
        " <preset _Name_=\"Default\"><QuorvaneLabs depth=\"10.0\" timing=\"187\" ch_mode=\"M/S\" delta=\"Off\" "
        "view=\"0\" Band1_freq=\"100\" Band2_freq=\"5000\"/></preset>\r\n"
        " <preset _Name_=\"Default L-R\"><QuorvaneLabs depth=\"8.5\" timing=\"500\" ch_mode=\"L/R\" delta=\"Off\" "
        "view=\"1\" Band1_freq=\"200\" Band2_freq=\"3000\"/></preset>\r\n"
        " <preset _Name_=\"Vinyl\"><QuorvaneLabs depth=\"6.0\" timing=\"187\" ch_mode=\"L/R\" delta=\"On\" "
        "view=\"2\" Band1_freq=\"300\" Band2_freq=\"8000\"/></preset>\r\n"
        " <preset _Name_=\"Steps\"><QuorvaneLabs depth=\"4.8\" timing=\"50\" ch_mode=\"M/S\" delta=\"Off\" "
        "view=\"0\" Band1_freq=\"400\" Band2_freq=\"12000\"/></preset>\r\n";
    if (withFifth)
        text += " <preset _Name_=\"Wide\"><QuorvaneLabs active=\"On\" depth=\"7.0\" timing=\"300\" ch_mode=\"M/S\" "
                "delta=\"Off\" view=\"0\" Band1_freq=\"500\" Band2_freq=\"9000\"/></preset>\r\n";
    return text + "</presets>\r\n";
}

// Builds the set as the product does: constructor, parameters, commit, factory presets.
inline std::unique_ptr<ParamManager> makeBank (bool withFactory = true, bool withFifth = false)
{
    auto pm = std::make_unique<ParamManager> (NUM_PARAMS, NUM_PRESETS, NUM_USER);
    pm->addParameter (DEPTH, new Parameter ("depth|amount", "Depth", "dB", 0.0, 20.0, 5.0, 1, "", 0));
    pm->addParameter (TIMING, new LogParameter ("timing", "Timing", "ms", 10.0, 1000.0, 100.0, 0, "", 0));
    pm->addParameter (MODE, new DiscreteParameter ("ch_mode", "Mode", "", 0, 1, 0, "L/R|M/S", 0));
    pm->addParameter (DELTA, new BooleanParameter ("delta", "Delta", "", false, "Off|On", 0));
    pm->addParameter (VIEW, new DiscreteParameter ("view", "View", "", 0, 2, 0, "", PARAM_KEEP_ON_PRESET_CHANGE));
    pm->addParameter (METER, new Parameter ("meter", "Meter", "", 0.0, 1.0, 0.0, 2, "", PARAM_NOT_STORED));
    pm->registerBandsParameterAndParameter (
        0,
        new BandsParamList::Param (new FrequencyParameter ("freq", "Freq", 20.0, 20000.0, 1000.0, 0, "", 0), 0,
                                   {FREQ1, FREQ2}),
        {}, {});
    pm->registerStringParameter ("note", "plain");
    pm->commit();
    if (withFactory)
    {
        EXPECT_TRUE (pm->setFactoryDefaults (factoryDocument (withFifth)));
    }
    return pm;
}

inline double value (const ParamManager& pm, int index) { return pm[index]->getLogicalValue(); }
inline void set (ParamManager& pm, int index, double v) { pm[index]->setLogicalValue (v, false); }

// Clears every consumer bit of every parameter, so a test can see what an operation marks.
inline void clearChanges (ParamManager& pm)
{
    for (int j = 0; j < pm.getNumParams(); ++j)
        pm[j]->isChangedReset (0xffffffffu);
}

inline int countChanged (const ParamManager& pm)
{
    int n = 0;
    for (int j = 0; j < pm.getNumParams(); ++j)
        n += pm[j]->isChanged (CHANGE_ALL) ? 1 : 0;
    return n;
}
} // namespace preset_fixture
