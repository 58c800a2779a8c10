#pragma once

// The Target values' scale through the module, shared by the host tests without an editor and
// the editor tests on a display.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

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

// Whatever set the channel mode (a program, a host write, a state load), the Target values read
// on that mode's scale: a knob position of 0.75 is "8.5 dB" in M/S and "9.0 dB" in L/R. The
// values keep their dB: a program or a state gives its own, a mode the host writes leaves them
// as they were, also after the next block. `openEditor` (may be null) opens an editor on the
// instance before the mode changes and keeps it open while the returned object lives; the
// message loop then runs after each change, so the open editor follows it.
using EditorOpener = std::function<std::shared_ptr<void> (juce::AudioPluginInstance&)>;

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
    auto loaded = [&]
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
    };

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

            EXPECT_EQ (findParameter (*plugin, "Ch Mode")->getCurrentValueAsText(), mode);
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
