#include "PluginHost.h"

namespace lumbra_host
{
juce::File bundleToTest (const juce::String& defaultPath)
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("LUMBRA_VST3", {});
    return juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : defaultPath);
}

juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error)
{
    auto found = scan (bundle);
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

bool prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels)
{
    juce::AudioProcessor::BusesLayout layout;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! plugin.setBusesLayout (layout))
        return false;
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    return true;
}

juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int blockSize)
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, input.getNumSamples() - start);
        block.setSize (channels, n, false, false, true);
        block.clear();
        for (int c = 0; c < juce::jmin (channels, input.getNumChannels()); ++c)
            block.copyFrom (c, 0, input, c, start, n);
        plugin.processBlock (block, midi);
        for (int c = 0; c < juce::jmin (channels, output.getNumChannels()); ++c)
            output.copyFrom (c, start, block, c, 0, n);
    }
    return output;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}
} // namespace lumbra_host
