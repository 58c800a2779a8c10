// What the module prepares for its first editor in the background when it loads (the panel's
// raster, on a thread named "lumbra prepare"): unloading the module while that thread works is
// prompt and leaves no thread behind.

#include "PluginHost.h"
#include "ProcessProbes.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* THREAD_NAME = "lumbra prepare";
using lumbra_host_tests::ScopedVariable;
using lumbra_host_tests::threadsNamed;
} // namespace

TEST (Preparation, UnloadingTheModuleWhileItPreparesTheEditorIsPromptAndEndsTheThread)
{
    // The test launcher switches the preparation off; here it runs, held before it rasterises,
    // so the unload surely comes while it works. (Loading scans the module first: that
    // instance's unload already stops a preparation; the loaded module prepares again.)
    const ScopedVariable on ("LUMBRA_NO_EDITOR_PREPARATION", nullptr);
    const ScopedVariable hold ("LUMBRA_HOLD_EDITOR_PREPARATION", "1");
    ASSERT_EQ (threadsNamed (THREAD_NAME), 0);

    juce::String error;
    auto plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 1; }, 10000))
        << "the preparation did not start";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    plugin.reset();
    const auto unloadMs = juce::Time::getMillisecondCounterHiRes() - start;
    // A thread that did not stop would be waited for 5 s, then killed.
    EXPECT_LT (unloadMs, 1000.0);
    // Stopped and detached, the thread leaves the process's list a moment after it returns.
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }, 2000));

    // A module loaded again works as before.
    plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
}
