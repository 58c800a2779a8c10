// The folder the renderer's tests work in, with what they make there: test files, WAV files
// of a hand-made header, and runs of the command-line tool.

#pragma once

#include "LumbraUnderTest.h"
#include "Render.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace lumbra_host_tests
{
struct RenderFolder : ::testing::Test
{
    juce::TemporaryFile tempFolder;
    juce::File folder = tempFolder.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // A stereo (or mono) test file at the rate.
    juce::File makeInput (const juce::String& name, double rate, double seconds, int channels = 2)
    {
        lumbra_host::RenderOptions o;
        o.output = file (name);
        o.rate = rate;
        o.seconds = seconds;
        EXPECT_EQ (lumbra_host::writeTestSignal (o), "");
        if (channels == 1)
        {
            auto stereo = read (o.output);
            juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
            mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());
            write (o.output, mono, rate);
        }
        return o.output;
    }

    // Replaces the file with a 32-bit float WAV file of the buffer.
    static void write (const juce::File& f, const juce::AudioBuffer<float>& buffer, double rate)
    {
        f.deleteFile();
        juce::WavAudioFormat wav;
        auto stream = f.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, unsigned (buffer.getNumChannels()), 32, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    static juce::AudioBuffer<float> read (const juce::File& f, double* rate = nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (f));
        if (reader == nullptr)
            return {};
        if (rate != nullptr)
            *rate = reader->sampleRate;
        juce::AudioBuffer<float> b (int (reader->numChannels), int (reader->lengthInSamples));
        reader->read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }

    // Runs the command-line tool; returns its exit code and puts its output (the streams asked
    // for) into `text`. A run that has not ended after timeoutMs is stopped and returns -2.
    static int run (juce::StringArray args, juce::String& text, int timeoutMs = 60000,
                    int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
    {
        args.insert (0, LUMBRA_RENDER);
        juce::ChildProcess child;
        if (!child.start (args, streams))
            return -1;
        if (!child.waitForProcessToFinish (timeoutMs))
        {
            child.kill();
            return -2;
        }
        text = child.readAllProcessOutput();
        return int (child.getExitCode());
    }

    // A WAV header (16-bit PCM at 44.1 kHz) that declares `channels` channels, and one frame.
    juce::File wavDeclaring (const juce::String& name, int channels) const
    {
        juce::MemoryOutputStream out;
        const int blockAlign = 2 * channels;
        out.write ("RIFF", 4);
        out.writeInt (36 + blockAlign);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (short (juce::uint16 (channels)));
        out.writeInt (44100);
        out.writeInt ((int)(juce::uint32) (44100u * (juce::uint32)blockAlign)); // as a 32-bit field holds it
        out.writeShort (short (juce::uint16 (blockAlign)));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (blockAlign);
        for (int i = 0; i < blockAlign; ++i)
            out.writeByte (0);
        const auto f = file (name);
        EXPECT_TRUE (f.replaceWithData (out.getData(), out.getDataSize()));
        return f;
    }
};
} // namespace lumbra_host_tests
