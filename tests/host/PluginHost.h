#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loading and driving a VST3 module through JUCE's VST3 hosting, as a DAW does.
namespace lumbra_host
{
// The bundle the tests use: $LUMBRA_VST3 when set, else the given default.
juce::File bundleToTest (const juce::String& defaultPath);

// Scans the bundle; empty when it holds no plug-in or cannot be loaded.
juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundle);

// Scans and instantiates the first plug-in of the bundle; sets `error` on failure.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error);

// Chooses the stereo-in/stereo-out layout (or mono when stereo is refused) and prepares.
bool prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels = 2);

// Processes `input` through the plug-in in blocks of `blockSize` (the last may be shorter)
// and returns the output of the same length.
juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int blockSize);

bool allFinite (const juce::AudioBuffer<float>& buffer);
} // namespace lumbra_host
