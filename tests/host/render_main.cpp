// lumbra-render: plays an audio file (or a generated test signal) through a VST3 module and
// writes the result as a WAV file.
//
//   lumbra-render --plugin <bundle.vst3> --out <out.wav> [--in <in.wav>] [--block <n>]

#include "PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
juce::String argument (const juce::StringArray& args, const juce::String& name, const juce::String& fallback = {})
{
    const int i = args.indexOf (name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// A stereo test signal: noise whose left channel is louder in the low band and whose right
// channel is louder in the high band, so that a stereo correction has something to do.
juce::AudioBuffer<float> testSignal (double rate, int samples)
{
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (2, samples);
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < samples; ++i)
    {
        const float white = 2.0f * random.nextFloat() - 1.0f;
        low += 0.02f * (white - low);
        high = white - low;
        buffer.setSample (0, i, 0.8f * low * 4.0f + 0.1f * high);
        buffer.setSample (1, i, 0.2f * low * 4.0f + 0.3f * high);
    }
    juce::ignoreUnused (rate);
    return buffer;
}

int fail (const juce::String& message)
{
    std::cerr << "lumbra-render: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const juce::File bundle (argument (args, "--plugin"));
    const juce::String outPath = argument (args, "--out");
    const juce::String inPath = argument (args, "--in");
    const int blockSize = argument (args, "--block", "512").getIntValue();
    if (! bundle.exists() || outPath.isEmpty() || blockSize <= 0)
        return fail ("usage: lumbra-render --plugin <bundle.vst3> --out <out.wav> [--in <in.wav>] [--block <n>]");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    double rate = 48000.0;
    juce::AudioBuffer<float> input;
    if (inPath.isNotEmpty())
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (inPath)));
        if (reader == nullptr)
            return fail ("cannot read " + inPath);
        rate = reader->sampleRate;
        input.setSize (int (juce::jmax (2u, reader->numChannels)), int (reader->lengthInSamples));
        reader->read (&input, 0, int (reader->lengthInSamples), 0, true, true);
    }
    else
    {
        input = testSignal (rate, int (rate * 5));
    }

    juce::String error;
    auto plugin = lumbra_host::load (bundle, rate, blockSize, error);
    if (plugin == nullptr)
        return fail ("cannot load " + bundle.getFullPathName() + ": " + error);
    if (! lumbra_host::prepare (*plugin, rate, blockSize, juce::jmin (2, input.getNumChannels())))
        return fail ("the plug-in refuses a " + juce::String (input.getNumChannels()) + "-channel layout");

    const auto output = lumbra_host::process (*plugin, input, blockSize);
    plugin->releaseResources();
    if (! lumbra_host::allFinite (output))
        return fail ("the output holds non-finite samples");

    const juce::File outFile (outPath);
    outFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (outFile.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned) output.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return fail ("cannot write " + outPath);
    stream.release(); // owned by the writer now
    writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples());
    writer.reset();

    std::cout << "Rendered " << output.getNumSamples() << " samples at " << rate << " Hz through "
              << plugin->getName() << " (latency " << plugin->getLatencySamples() << " samples) into "
              << outPath << std::endl;
    return 0;
}
