#pragma once

// The Target values' scale through the module, shared by the host tests without an editor and
// the editor tests on a display.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace lumbra_host
{
// An attribute of the plug-in's own state element inside what the host saves; empty when the
// state or the attribute is missing.
inline juce::String savedPluginAttribute (juce::AudioPluginInstance& plugin, const juce::String& attribute)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    auto own = lumbra_host::pluginElement (state);
    return own != nullptr ? own->getStringAttribute (attribute) : juce::String();
}

// A new instance prepared at 48 kHz in blocks of 512 whose latency has reached the host; null
// (with a failure) when it does not load.
inline std::unique_ptr<juce::AudioPluginInstance> loadedAndPrepared (const juce::File& bundle)
{
    juce::String error;
    auto plugin = load (bundle, 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
    {
        EXPECT_TRUE (prepare (*plugin, 48000.0, 512));
        EXPECT_GE (waitForLatencyReport (*plugin), 0);
    }
    return plugin;
}

// Whatever set the channel mode (a program, a host write, a state load), the Target values read
// on that mode's scale: a knob position of 0.75 is "8.5 dB" in M/S and "9.0 dB" in L/R. The
// values keep their dB: a program or a state gives its own, a mode the host writes leaves them
// as they were, also after the next block. `openEditor` (may be null) opens an editor on the
// instance before the mode changes and keeps it open while the returned object lives; the
// message loop then runs after each change, so the open editor follows it.
using EditorOpener = std::function<std::shared_ptr<void> (juce::AudioPluginInstance&)>;

// A host's transport that runs.
struct Playing : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setIsPlaying (true);
        return position;
    }
};

inline void expectTargetValuesOnTheScaleOfTheMode (const juce::File& bundle, const EditorOpener& openEditor)
{
    const auto noise = programme (2, 2048, 0.1f, 9);
    auto settle = [&] (juce::AudioPluginInstance& plugin)
    {
        if (openEditor != nullptr)
            pumpMessagesUntil ([] { return false; }, 150);
        process (plugin, noise, 512);
        if (openEditor != nullptr)
            pumpMessagesUntil ([] { return false; }, 150);
    };
    auto loaded = [&] { return loadedAndPrepared (bundle); };

    for (const auto& [mode, atThreeQuarters, program] :
         {std::tuple{"M/S", "8.5", "Default"}, std::tuple{"L/R", "9.0", "Default L-R"}})
    {
        // The dB of the program's band 3, as an instance of its own holds it.
        juce::String programDb;
        {
            auto reference = loaded();
            ASSERT_NE (reference, nullptr);
            selectProgram (*reference, findProgram (*reference, program));
            process (*reference, noise, 512);
            programDb = savedPluginAttribute (*reference, "bandTargetValue_3");
        }

        for (const juce::String source : {"program", "host write", "state"})
        {
            SCOPED_TRACE (source + " to " + mode + (openEditor != nullptr ? ", editor open" : ", no editor"));
            auto plugin = loaded();
            ASSERT_NE (plugin, nullptr);
            const juce::String other = juce::String (mode) == "M/S" ? "Default L-R" : "Default";
            selectProgram (*plugin, findProgram (*plugin, other));
            process (*plugin, noise, 512); // the program's values reach the processor
            const auto before = savedPluginAttribute (*plugin, "bandTargetValue_3");
            const auto editor = openEditor != nullptr ? openEditor (*plugin) : nullptr;
            if (openEditor != nullptr)
            {
                ASSERT_NE (editor, nullptr);
            }
            settle (*plugin);

            if (source == "program")
            {
                selectProgram (*plugin, findProgram (*plugin, program));
            }
            else if (source == "host write")
            {
                auto* chMode = findParameter (*plugin, "Ch Mode");
                ASSERT_NE (chMode, nullptr);
                ASSERT_TRUE (setParameterText (*chMode, mode));
            }
            else
            {
                auto donor = loaded();
                ASSERT_NE (donor, nullptr);
                selectProgram (*donor, findProgram (*donor, program));
                juce::MemoryBlock state;
                donor->getStateInformation (state);
                plugin->setStateInformation (state.getData(), int (state.getSize()));
            }
            settle (*plugin);

            // The plug-in tells the host of a program's values once the host's call has returned:
            // the host reads them when its message loop has handled that.
            auto* chMode = findParameter (*plugin, "Ch Mode");
            const juce::String modeText (mode);
            EXPECT_TRUE (pumpMessagesUntil ([&] { return chMode->getCurrentValueAsText() == modeText; }))
                << chMode->getCurrentValueAsText();
            for (const char* name : {"Target Value 3", "Target Band"})
            {
                auto* p = findParameter (*plugin, name);
                ASSERT_NE (p, nullptr);
                EXPECT_EQ (p->getText (0.75f, 1024) + " " + p->getLabel(), juce::String (atThreeQuarters) + " dB")
                    << name;
            }
            EXPECT_EQ (savedPluginAttribute (*plugin, "bandTargetValue_3"),
                       source == "host write" ? before : programDb);
        }
    }
}
} // namespace lumbra_host

namespace lumbra_host
{
// Every host value of the nine Target parameters reads as the dB the plug-in's saved state
// element holds.
inline void expectTheHostToReadTheSavedTargetValues (juce::AudioPluginInstance& plugin, const juce::XmlElement& saved)
{
    const std::pair<const char*, const char*> nine[] = {
        {"Target Band", "target"},
        {"Target Value 1", "bandTargetValue_1"},
        {"Target Value 2", "bandTargetValue_2"},
        {"Target Value 3", "bandTargetValue_3"},
        {"Target Value 4", "bandTargetValue_4"},
        {"Target Value 5", "bandTargetValue_5"},
        {"Target Value 6", "bandTargetValue_6"},
        {"Target Value 7", "bandTargetValue_7"},
        {"Target Value 8", "bandTargetValue_8"},
    };
    for (const auto& [name, attribute] : nine)
    {
        auto* p = findParameter (plugin, name);
        ASSERT_NE (p, nullptr) << name;
        EXPECT_EQ (p->getCurrentValueAsText(), saved.getStringAttribute (attribute)) << name << " at " << p->getValue();
    }
}

// After the host changes the channel mode, it holds the Target values the plug-in processes: the
// mode moves their knob positions (their dB stay), and the host learns the new positions. The
// host writes the mode through its parameter (from either mode to the other), as automation the
// audio thread hands over inside its process call, or among random values it writes to every
// parameter but the program, its bypass switch and the Target values; then audio runs and the
// host's message loop turns. Every host value of the nine Target parameters reads as the dB the
// next saved state holds, and that state loaded into a new instance gives the host the same 97
// values. A value the host set through the controller while its transport stood, and never sent
// in a block's queue, leaves nothing behind: when the mode has moved it and the host's automation
// later gives that value again, the plug-in takes it.
inline void expectTheHostToFollowTheModeItSets (const juce::File& bundle, const EditorOpener& openEditor)
{
    const auto noise = programme (2, 24000, 0.1f, 9);
    auto loaded = [&] { return loadedAndPrepared (bundle); };
    auto hostValues = [] (juce::AudioPluginInstance& plugin, bool asTexts)
    {
        juce::StringArray values;
        for (auto* p : plugin.getParameters())
            values.add (asTexts ? p->getCurrentValueAsText() : juce::String (p->getValue(), 9));
        return values;
    };

    struct Case
    {
        const char* source;
        const char* program;
        const char* mode;
        unsigned seed = 0;
    };
    const Case cases[] = {
        {"host write", "Default", "L/R"},
        {"host write", "Default L-R", "M/S"},
        {"host write while playing", "Default", "L/R"},
        {"host write of Target Band and the mode, repeated in the next block's queue", "Default", "L/R"},
        {"host write of Target Band and the mode, repeated in the next block's queue", "Default L-R", "M/S"},
        {"host write of Target Band and the mode while playing", "Default", "L/R"},
        {"host write of Target Band and the mode while playing", "Default L-R", "M/S"},
        {"automation", "Default", "L/R"},
        {"automation", "Default L-R", "M/S"},
        {"automation of Target Band and the mode", "Default", "L/R"},
        {"host write of Target Value 3 never repeated in a queue, the mode, then Target Value 3 as automation",
         "Default", "L/R"},
        {"random writes", "Default", "L/R", 1},
        {"random writes", "Default L-R", "M/S", 2},
        {"random writes", "Default", "L/R", 3},
    };
    Playing playing;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + (c.seed != 0 ? " " + juce::String (c.seed) : juce::String()) + " of " +
                      c.mode + " after " + c.program + (openEditor != nullptr ? ", editor open" : ", no editor"));
        auto plugin = loaded();
        ASSERT_NE (plugin, nullptr);
        selectProgram (*plugin, findProgram (*plugin, c.program));
        process (*plugin, noise, 512);
        const auto editor = openEditor != nullptr ? openEditor (*plugin) : nullptr;
        pumpMessagesUntil ([] { return false; }, 150);

        auto* chMode = findParameter (*plugin, "Ch Mode");
        ASSERT_NE (chMode, nullptr);
        const juce::String source (c.source);
        if (source.contains ("while playing"))
        {
            // The plug-in's controller hands a value to the processor itself only while the
            // transport stands (or the host cannot automate it); while it runs the value goes
            // with the next block.
            plugin->setPlayHead (&playing);
            process (*plugin, noise, 512);
        }
        if (source.contains ("never repeated"))
        {
            // The transport stands: the controller hands the host's Target Value 3 to the
            // processor itself, and the blocks that follow carry nothing. Then a block carries the
            // mode the host wrote to the controller, which moves Target Value 3. Playing, the
            // host's automation gives Target Value 3 the value written before (the host tells the
            // controller of it later), which the processor must take.
            auto* targetValue = findParameter (*plugin, "Target Value 3");
            ASSERT_NE (targetValue, nullptr);
            targetValue->setValueNotifyingHost (0.4f);
            for (int block = 0; block < 2; ++block)
                ASSERT_TRUE (processWithQueue (*plugin, {}, 512, false));
            const float mode = chMode->getValueForText (c.mode);
            chMode->setValueNotifyingHost (mode);
            ASSERT_TRUE (processWithQueue (*plugin, {{chMode, mode}}, 512, false));
            ASSERT_NE (targetValue->getValue(), 0.4f) << "the mode moved Target Value 3";
            ASSERT_TRUE (processWithQueue (*plugin, {{targetValue, 0.4f}}, 512, true));
            targetValue->setValueNotifyingHost (0.4f);
        }
        else if (source.startsWith ("host write"))
        {
            // Target Band waits for the block in which the mode, written after it, arrives too:
            // the host holds its position on the new mode's scale by then.
            if (source.contains ("Target Band"))
            {
                auto* targetBand = findParameter (*plugin, "Target Band");
                ASSERT_NE (targetBand, nullptr);
                targetBand->setValueNotifyingHost (0.3f);
            }
            chMode->setValueNotifyingHost (chMode->getValueForText (c.mode));
            if (source.contains ("queue"))
            {
                // With the transport standing the controller handed both values to the processor
                // at once; the host's next block carries them again, Target Band first.
                auto* targetBand = findParameter (*plugin, "Target Band");
                ASSERT_TRUE (processWithQueue (*plugin, {{targetBand, 0.3f}, {chMode, chMode->getValueForText (c.mode)}},
                                               512, false));
            }
            else
            {
                process (*plugin, noise, 512);
            }
        }
        else if (source == "random writes")
        {
            // The mode's value anywhere in the half of the range that reads as that mode.
            std::mt19937 rng (c.seed);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            const float half = chMode->getValueForText (c.mode) < 0.5f ? 0.0f : 0.5f;
            for (auto* p : plugin->getParameters())
            {
                const auto name = p->getName (1024);
                if (p == chMode)
                    p->setValueNotifyingHost (half + 0.49f * unit (rng));
                else if (name != "Program" && p != plugin->getBypassParameter() && !name.startsWith ("Target Value") &&
                         name != "Target Band")
                    p->setValueNotifyingHost (unit (rng));
            }
            process (*plugin, noise, 512);
        }
        else
        {
            // A host's automation: the value goes to the processor with the next block, and to
            // the controller later, on the host's message thread; Target Band, when written
            // first, in the same block.
            const float mode = chMode->getValueForText (c.mode);
            auto* targetBand = findParameter (*plugin, "Target Band");
            ASSERT_NE (targetBand, nullptr);
            std::thread audio (
                [&]
                {
                    if (source.contains ("Target Band"))
                        targetBand->setValue (0.3f);
                    chMode->setValue (mode);
                    process (*plugin, noise, 512);
                });
            audio.join();
        }
        pumpMessagesUntil ([] { return false; }, 150);

        EXPECT_EQ (chMode->getCurrentValueAsText(), c.mode);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        const auto saved = pluginElement (state);
        ASSERT_NE (saved, nullptr);
        expectTheHostToReadTheSavedTargetValues (*plugin, *saved);

        // The same state in a new instance. A value the host wrote itself keeps more digits than
        // the state's text: after such writes the texts compare.
        const bool byText =
            source == "random writes" || source.contains ("Target Band") || source.contains ("Target Value");
        const auto before = hostValues (*plugin, byText);
        auto again = loaded();
        ASSERT_NE (again, nullptr);
        again->setStateInformation (state.getData(), int (state.getSize()));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return hostValues (*again, byText) == before; }, 2000));
        const auto after = hostValues (*again, byText);
        ASSERT_EQ (after.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ (after[i], before[i]) << plugin->getParameters()[i]->getName (1024);
    }
}
} // namespace lumbra_host

namespace lumbra_host
{
// The host's last write of the channel mode wins over an older value its audio thread had already
// taken for a block: the host writes L/R (and hands it to the plug-in's controller) after it filled
// a block's queue with the M/S it held before, either before it calls the plug-in's process or
// while that block's queue is being read. The block gives the plug-in M/S for a moment; the next
// blocks carry L/R, and the plug-in must neither have the host read M/S back over the L/R it wrote
// nor keep M/S itself. Then either the host writes another value, after which the host and the
// plug-in hold L/R and the same Target values, or the host loads a state in M/S, which then
// stands: nothing from before the load undoes it. With the transport standing and running,
// without and with an editor.
inline void expectTheHostsLastModeWriteToWin (const juce::File& bundle, const EditorOpener& openEditor)
{
    const auto noise = programme (2, 2048, 0.1f, 9);
    Playing playing;

    // The state the host loads: a new instance's, in M/S with the Target values of its program.
    juce::MemoryBlock loadedState;
    {
        auto donor = loadedAndPrepared (bundle);
        ASSERT_NE (donor, nullptr);
        selectProgram (*donor, findProgram (*donor, "Default"));
        process (*donor, noise, 512);
        donor->getStateInformation (loadedState);
    }
    const auto loadedElement = pluginElement (loadedState);
    ASSERT_NE (loadedElement, nullptr);
    ASSERT_EQ (loadedElement->getStringAttribute ("ch_mode"), "M/S");

    enum class Write
    {
        BeforeProcess,
        WhileReading
    };
    enum class Then
    {
        AnotherWrite,
        AStateLoad
    };
    for (const auto write : {Write::BeforeProcess, Write::WhileReading})
    {
        for (const auto then : {Then::AnotherWrite, Then::AStateLoad})
        {
            for (const bool running : {false, true})
            {
                SCOPED_TRACE (juce::String (write == Write::BeforeProcess ? "written before the block"
                                                                           : "written while the block's queue is read") +
                              (then == Then::AnotherWrite ? ", then another write" : ", then a state load") +
                              (running ? ", running" : ", standing") +
                              (openEditor != nullptr ? ", editor open" : ", no editor"));
                auto plugin = loadedAndPrepared (bundle);
                ASSERT_NE (plugin, nullptr);
                if (running)
                    plugin->setPlayHead (&playing);
                process (*plugin, noise, 512);
                const auto editor = openEditor != nullptr ? openEditor (*plugin) : nullptr;
                pumpMessagesUntil ([] { return false; }, 150);

                auto* chMode = findParameter (*plugin, "Ch Mode");
                ASSERT_NE (chMode, nullptr);
                ASSERT_EQ (chMode->getCurrentValueAsText(), "M/S");
                const float stale = chMode->getValue();
                const float fresh = chMode->getValueForText ("L/R");
                const auto writeFresh = [&]
                {
                    chMode->setValueNotifyingHost (fresh);
                    juce::MemoryBlock flushed; // hands the write to the controller
                    plugin->getStateInformation (flushed);
                };

                if (write == Write::BeforeProcess)
                {
                    writeFresh();
                    ASSERT_TRUE (processWithQueue (*plugin, {{chMode, stale}}, 512, running));
                }
                else
                {
                    std::atomic<bool> written{false};
                    ASSERT_TRUE (processWithQueue (*plugin, {{chMode, stale}}, 512, running,
                                                   [&]
                                                   {
                                                       juce::MessageManager::callAsync (
                                                           [&]
                                                           {
                                                               writeFresh();
                                                               written = true;
                                                           });
                                                       while (!written)
                                                           std::this_thread::sleep_for (std::chrono::milliseconds (1));
                                                   }));
                }

                if (then == Then::AnotherWrite)
                {
                    // Another host write reaches the controller (without an editor the first
                    // moment the plug-in may have the host read values).
                    auto* timing = findParameter (*plugin, "Timing");
                    ASSERT_NE (timing, nullptr);
                    timing->setValueNotifyingHost (timing->getValueForText ("300"));
                    juce::MemoryBlock flushed;
                    plugin->getStateInformation (flushed);
                }
                else
                {
                    plugin->setStateInformation (loadedState.getData(), int (loadedState.getSize()));
                }
                for (int block = 0; block < 3; ++block)
                {
                    pumpMessagesUntil ([] { return false; }, 100);
                    process (*plugin, noise, 512);
                }
                pumpMessagesUntil ([] { return false; }, 150);

                const juce::String expected = then == Then::AnotherWrite ? "L/R" : "M/S";
                EXPECT_EQ (chMode->getCurrentValueAsText(), expected);
                juce::MemoryBlock state;
                plugin->getStateInformation (state);
                const auto saved = pluginElement (state);
                ASSERT_NE (saved, nullptr);
                EXPECT_EQ (saved->getStringAttribute ("ch_mode"), expected);
                expectTheHostToReadTheSavedTargetValues (*plugin, *saved);
                if (then == Then::AStateLoad)
                    expectTheHostToReadTheSavedTargetValues (*plugin, *loadedElement);
            }
        }
    }
}
} // namespace lumbra_host
