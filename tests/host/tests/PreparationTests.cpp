// What the module prepares for its first editor in the background (the panel's raster, on a
// thread named "lumbra prepare"): it starts when a host first prepares the plug-in to play in
// real time, not for a host that only creates an instance (a scan) or renders offline; unloading
// the module while that thread works is prompt and leaves no thread behind.

#include "PluginHost.h"
#include "ProcessProbes.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr const char* THREAD_NAME = "lumbra prepare";
using lumbra_host_tests::ScopedVariable;
using lumbra_host_tests::mostThreadsNamedDuringARender;
using lumbra_host_tests::threadsNamed;
} // namespace

TEST (Preparation, UnloadingTheModuleWhileItPreparesTheEditorIsPromptAndEndsTheThread)
{
    // The test launcher switches the preparation off; here it runs, held before it rasterises
    // until it is asked to stop, so the unload surely comes while it works. (It starts at the
    // real-time prepare.) The hold writes what it did into the file.
    const juce::TemporaryFile holdFile;
    const auto record = [&holdFile] { return holdFile.getFile().loadFileAsString(); };
    const ScopedVariable on ("LUMBRA_NO_EDITOR_PREPARATION", nullptr);
    const ScopedVariable hold ("LUMBRA_HOLD_EDITOR_PREPARATION", holdFile.getFile().getFullPathName().toRawUTF8());
    ASSERT_EQ (threadsNamed (THREAD_NAME), 0);

    juce::String error;
    auto plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return record() == "held"; }, 30000))
        << "the preparation did not start";
    ASSERT_EQ (threadsNamed (THREAD_NAME), 1);

    // The unload asks the thread to stop, which it does at once; one that did not stop would be
    // waited for until JUCE's timeout, then killed, and its hold would never have ended.
    plugin.reset();
    EXPECT_EQ (record(), "stopped") << "the unload did not stop the thread";
    // Stopped and detached, the thread leaves the process's list a moment after it returns.
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }));

    // A module loaded again works as before.
    plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));

    // Its prepare started a preparation too, which this unload stops: its thread is gone before
    // the next test of this process counts threads (it may leave the list only after a loaded
    // machine has let it run again).
    plugin.reset();
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }));
}

TEST (Preparation, StartsAtTheFirstRealTimePrepareOnlyNotForAnInstanceNeverPlayedOrRenderedOffline)
{
    // Held before it rasterises, a preparation that started stays visible as its thread.
    const ScopedVariable on ("LUMBRA_NO_EDITOR_PREPARATION", nullptr);
    const ScopedVariable hold ("LUMBRA_HOLD_EDITOR_PREPARATION", "1");
    ASSERT_EQ (threadsNamed (THREAD_NAME), 0);
    // Long enough for a message the module posted to its message thread to have run.
    constexpr int SETTLE_MS = 300;

    juce::String error;
    auto plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    lumbra_host::pumpMessagesUntil ([] { return false; }, SETTLE_MS);
    EXPECT_EQ (threadsNamed (THREAD_NAME), 0) << "an instance that was only created";

    // An offline render (a bounce, lumbra-render) shows no editor.
    plugin->setNonRealtime (true);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    lumbra_host::process (*plugin, lumbra_host::programme (2, 4096, 0.5f, 1), 512);
    lumbra_host::pumpMessagesUntil ([] { return false; }, SETTLE_MS);
    EXPECT_EQ (threadsNamed (THREAD_NAME), 0) << "an instance prepared for an offline render";

    // Played in real time, it may soon show an editor.
    plugin->releaseResources();
    plugin->setNonRealtime (false);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 1; }, 10000))
        << "the preparation did not start at the real-time prepare";

    // The unload ends it (the joined thread may linger in /proc for a moment).
    plugin.reset();
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }, 2000));
}

TEST (Preparation, LumbraRenderPreparesNoEditor)
{
    // The renderer plays the file offline: no preparation runs while it renders.
    const ScopedVariable on ("LUMBRA_NO_EDITOR_PREPARATION", nullptr);
    const ScopedVariable hold ("LUMBRA_HOLD_EDITOR_PREPARATION", "1");
    juce::String error;
    const auto most =
        mostThreadsNamedDuringARender (THREAD_NAME, lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), error);
    ASSERT_EQ (error, "");
    EXPECT_EQ (most, 0);
}
