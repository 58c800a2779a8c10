#pragma once

// The live manager the fuzz targets feed: every parameter kind and every flag that state,
// paste and undo code acts on, two band parameters with two static bands each, a string
// parameter and a bank of 8 presets (the last 4 user slots, the first filled by the fifth
// factory preset). Each input gets a fresh one, so a finding reproduces from its input alone.

#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "FrequencyParameter.h"
#include "LogParameter.h"
#include "SafeXml.h"
#include "UberParamManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace lumbra_fuzz
{
enum Index
{
    DEPTH = 0, // legacy name "amount"
    TIMING,
    MODE,
    DELTA,
    VIEW,   // kept on preset change
    METER,  // not stored
    GAIN,   // reset by the flat-gain command
    LOCKED, // not recorded for undo
    FREQ1,
    FREQ2,
    LEVEL1,
    LEVEL2,
    NUM_PARAMS
};

inline const char* TAG = "Lumbra";

inline const char* factoryDocument()
{
    return "<presets>"
           "<preset _Name_=\"Default\"><QuorvaneLabs depth=\"10.0\" timing=\"187\" ch_mode=\"M/S\"/></preset>"
           "<preset _Name_=\"Gentle\"><QuorvaneLabs depth=\"4.0\" timing=\"500\" ch_mode=\"L/R\"/></preset>"
           "<preset _Name_=\"Vinyl\"><QuorvaneLabs depth=\"6.0\" timing=\"50\" delta=\"On\"/></preset>"
           "<preset _Name_=\"Steps\"><QuorvaneLabs depth=\"2.0\" Band1_freq=\"200\"/></preset>"
           "<preset _Name_=\"Wide\"><QuorvaneLabs depth=\"7.0\" view=\"2\" note=\"wide\"/></preset>"
           "</presets>";
}

inline std::unique_ptr<UberParamManager> makeManager()
{
    auto* pm = new ParamManager (NUM_PARAMS, 8, 4);
    pm->addParameter (DEPTH, new Parameter ("depth|amount", "Depth", "dB", 0.0, 20.0, 5.0, 1, "", 0));
    pm->addParameter (TIMING, new LogParameter ("timing", "Timing", "ms", 10.0, 1000.0, 100.0, 0, "", 0));
    pm->addParameter (MODE, new DiscreteParameter ("ch_mode", "Mode", "", 0, 1, 0, "L/R|M/S", 0));
    pm->addParameter (DELTA, new BooleanParameter ("delta", "Delta", "", false, "Off|On", 0));
    pm->addParameter (VIEW, new DiscreteParameter ("view", "View", "", 0, 2, 0, "", PARAM_KEEP_ON_PRESET_CHANGE));
    pm->addParameter (METER, new Parameter ("meter", "Meter", "", 0.0, 1.0, 0.0, 2, "", PARAM_NOT_STORED));
    pm->addParameter (GAIN, new Parameter ("gain", "Gain", "dB", -12.0, 12.0, 0.0, 1, "", PARAM_FLAT_GAIN_RESET));
    pm->addParameter (LOCKED, new Parameter ("locked", "Locked", "", 0.0, 1.0, 0.0, 2, "", PARAM_NO_UNDO));
    pm->registerBandsParameterAndParameter (
        0,
        new BandsParamList::Param (new FrequencyParameter ("freq", "Freq", 20.0, 20000.0, 1000.0, 0, "", 0), 0,
                                   {FREQ1, FREQ2}),
        {}, {});
    pm->registerBandsParameterAndParameter (
        1,
        new BandsParamList::Param (new Parameter ("level", "Level", "dB", -24.0, 24.0, 0.0, 1, "", 0), 0,
                                   {LEVEL1, LEVEL2}),
        {}, {});
    pm->registerStringParameter ("note", "plain");
    pm->commit();
    pm->setFactoryDefaults (juce::String (factoryDocument()));
    return std::make_unique<UberParamManager> (pm, "Lumbra.conf");
}

// A property of the code under test does not hold: stop with a message libFuzzer records.
inline void require (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "lumbra fuzz: %s\n", what);
        std::abort();
    }
}

// Walks the whole history back and forth and reads every description.
inline void exerciseHistory (UberParamManager& m)
{
    for (int i = 0; i < m.undoInfo.getUndoItemsCount(); ++i)
        m.getUndoItemText (i);
    for (int i = 0; i < m.undoInfo.getRedoItemsCount(); ++i)
        m.getRedoItemText (i);
    while (m.undo())
    {
    }
    while (m.redo())
    {
    }
}

// Whether a history read back from a saved one has the same steps on the same sides. A
// history whose every step was undone carries no "active" mark and reads back with all
// its steps undoable.
inline bool sameHistory (const UndoInfo& saved, const UndoInfo& read)
{
    const int undo = saved.getUndoItemsCount(), redo = saved.getRedoItemsCount();
    if (undo == 0)
        return read.getUndoItemsCount() == redo && read.getRedoItemsCount() == 0;
    return read.getUndoItemsCount() == undo && read.getRedoItemsCount() == redo;
}

// What a manager saves must read back into a fresh manager, history included.
inline void requireStateReadsBack (UberParamManager& m)
{
    juce::XmlElement state (TAG);
    m.saveState (state);
    const auto parsed = SafeXml::parse (state.toString());
    require (parsed != nullptr, "a saved state does not parse");
    auto other = makeManager();
    require (other->loadState (*parsed), "a saved state is refused");
    require (sameHistory (m.undoInfo, other->undoInfo), "a saved history does not read back");
}

// Input bytes as text; input that is not UTF-8 is not text anyone hands over.
inline bool asText (const uint8_t* data, size_t size, juce::String& text)
{
    if (size > (size_t)std::numeric_limits<int>::max() ||
        !juce::CharPointer_UTF8::isValidString ((const char*)data, (int)size))
        return false;
    text = juce::String::fromUTF8 ((const char*)data, (int)size);
    return true;
}
} // namespace lumbra_fuzz
