// A state loaded right after the host wrote every parameter, the program included, from a thread
// of its own: what a conformance tool's state-restoration step does, and what a host does when a
// project loads while automation plays. Once setStateInformation has returned, the plug-in holds
// the state's values and the host reads them, and nothing the plug-in sent before arrives later
// to change either: the state saved afterwards is the one a plain load of that state gives.

#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

constexpr int SEEDS = 12;

void setText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto* p = lumbra_host::findParameter (plugin, name);
    ASSERT_NE (p, nullptr) << name;
    ASSERT_TRUE (lumbra_host::setParameterText (*p, text)) << name << " = " << text;
}

std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* p : plugin.getParameters())
        values.push_back (p->getValue());
    return values;
}

// Blocks of quiet noise on this thread, as the host's audio thread would run them in between.
void someBlocks (juce::AudioPluginInstance& plugin)
{
    lumbra_host::process (plugin, lumbra_host::programme (2, 4 * 512, 0.05f, 9), 512);
}

// Every parameter the host may automate, the program among them, and the channel mode (which
// moves the Target values' knob positions) set to a value of `seed`, and the state loaded
// straight after, all on a second thread; this thread runs the host's message loop meanwhile.
// Which parameters those are is asked here, on the host's UI thread: a VST3 host asks the
// plug-in's controller (a parameter's name and flags) only there.
void writeEverythingThenLoad (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state, unsigned seed)
{
    std::vector<juce::AudioProcessorParameter*> written;
    for (auto* p : plugin.getParameters())
        if (p->isAutomatable() || p->getName (1024) == "Ch Mode")
            written.push_back (p);

    std::atomic<bool> done{false};
    std::thread host (
        [&]
        {
            std::mt19937 rng (seed);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            for (auto* p : written)
                p->setValue (unit (rng));
            plugin.setStateInformation (state.getData(), int (state.getSize()));
            done = true;
        });
    lumbra_host::pumpMessagesUntil ([&] { return done.load(); }, 20000);
    host.join();
}

void stateLoadsAfterProgramChanges (bool withEditor)
{
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    ASSERT_GE (lumbra_host::waitForLatencyReport (*plugin), 0);

    std::unique_ptr<lumbra_host::EditorWindow> window;
    if (withEditor)
    {
        window = lumbra_host::EditorWindow::open (*plugin, error);
        ASSERT_NE (window, nullptr) << error;
    }

    // The state: a program with values of its own, the product active.
    lumbra_host::selectProgram (*plugin, 3);
    setText (*plugin, "Depth", "7.5");
    setText (*plugin, "Width", "2.5");
    setText (*plugin, "Active", "On");
    someBlocks (*plugin);
    lumbra_host::pumpMessagesUntil ([] { return false; }, 200);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    const auto expected = hostValues (*plugin);

    // What the plug-in saves after a plain load of that state (a loaded state marks the current
    // preset as the state's, so its record joins the bank).
    plugin->setStateInformation (state.getData(), int (state.getSize()));
    juce::MemoryBlock loaded;
    plugin->getStateInformation (loaded);

    for (unsigned seed = 1; seed <= SEEDS; ++seed)
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        writeEverythingThenLoad (*plugin, state, seed);

        // Whatever the plug-in had queued arrives meanwhile.
        someBlocks (*plugin);
        lumbra_host::pumpMessagesUntil ([] { return false; }, 150);
        someBlocks (*plugin);

        const auto values = hostValues (*plugin);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (values[i], expected[i]) << plugin->getParameters()[int (i)]->getName (1024);
        juce::MemoryBlock again;
        plugin->getStateInformation (again);
        EXPECT_TRUE (again == loaded) << "saved " << again.getSize() << " bytes of " << loaded.getSize();
    }
    window.reset();
}
} // namespace

TEST (HostThreads, AStateLoadedRightAfterTheHostWroteEveryParameterIsTheStateLoaded)
{
    stateLoadsAfterProgramChanges (false);
}

TEST (HostThreads, AStateLoadedRightAfterTheHostWroteEveryParameterIsTheStateLoadedWithTheEditorOpen)
{
    juce::String error;
    if (!lumbra_host::openDisplay (error))
        GTEST_SKIP() << error;
    stateLoadsAfterProgramChanges (true);
}
