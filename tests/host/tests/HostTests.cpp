#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
juce::File bundle()
{
    return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3);
}

juce::AudioBuffer<float> noise (int channels, int samples, float level, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}
} // namespace

TEST (Host, ScanFindsLumbraWithItsIdentity)
{
    auto found = lumbra_host::scan (bundle());
    ASSERT_EQ (found.size(), 1) << bundle().getFullPathName();
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Lumbra");
    EXPECT_EQ (d.manufacturerName, "Quorvane Labs");
    EXPECT_EQ (d.version, "1.1.0");
    EXPECT_TRUE (d.category.contains ("Fx")) << d.category;
    EXPECT_TRUE (d.category.contains ("EQ")) << d.category;
    EXPECT_FALSE (d.isInstrument);
}

TEST (Host, ProcessesAtSeveralRatesAndBlockSizes)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int blockSize : { 32, 441, 1024 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (blockSize));
            juce::String error;
            auto plugin = lumbra_host::load (bundle(), rate, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
            ASSERT_TRUE (lumbra_host::prepare (*plugin, rate, blockSize));

            const auto input = noise (2, int (rate / 2), 0.25f, blockSize);
            const auto output = lumbra_host::process (*plugin, input, blockSize);
            EXPECT_TRUE (lumbra_host::allFinite (output));
            plugin->releaseResources();
        }
    }
}

TEST (Host, StateSurvivesSaveAndRestore)
{
    juce::String error;
    auto first = lumbra_host::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (first, nullptr) << error;
    juce::MemoryBlock state;
    first->getStateInformation (state);

    auto second = lumbra_host::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (second, nullptr) << error;
    second->setStateInformation (state.getData(), int (state.getSize()));
    juce::MemoryBlock restored;
    second->getStateInformation (restored);
    EXPECT_EQ (state, restored);
}
