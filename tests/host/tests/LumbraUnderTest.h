// The built Lumbra module these tests load, and a loader that reports a failure to load as a
// test failure.

#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

namespace lumbra_host_tests
{
inline juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

inline std::unique_ptr<juce::AudioPluginInstance> loadLumbra (double rate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), rate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
} // namespace lumbra_host_tests
