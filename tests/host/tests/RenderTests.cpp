// lumbra-render: rendering through the built module, and its answers to bad input.

#include "ChildUsage.h"
#include "ProcessProbes.h"
#include "RenderFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>
#include <optional>
#include <sys/stat.h>

// Under AddressSanitizer, freed memory is kept aside (its quarantine, up to 256 MB), so a longer
// run holds more of it whatever the program itself does.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMBRA_TESTS_UNDER_ASAN 1
#endif
#endif
#ifndef LUMBRA_TESTS_UNDER_ASAN
#define LUMBRA_TESTS_UNDER_ASAN 0
#endif

using lumbra_host_tests::bundle;
using lumbra_host_tests::RenderFolder;

TEST_F (RenderFolder, RendersAlignedWithTheInput)
{
    // Bypassed with blocks of 200 ms or more, the plug-in plays its input delayed by exactly
    // the latency: once compensated, the file is the input itself (after the first block).
    const auto in = makeInput ("in.wav", 48000.0, 2.0);
    juce::String text;
    ASSERT_EQ (run ({in.getFullPathName(), file ("out.wav").getFullPathName(), "--plugin", bundle().getFullPathName(),
                     "--set", "Bypass Master=On", "--block", "16384"},
                    text),
               0)
        << text;
    EXPECT_TRUE (text.contains ("latency 6143 samples compensated")) << text;

    double rate = 0.0;
    const auto input = read (in);
    const auto output = read (file ("out.wav"), &rate);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    EXPECT_EQ (rate, 48000.0);
    for (int c = 0; c < 2; ++c)
        for (int i = 16384; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << i;

    // Processing moves the image: the output is not the input.
    lumbra_host::RenderOptions o;
    o.input = in;
    o.output = file ("processed.wav");
    o.plugin = bundle();
    o.preset = "vinyl step 1 l-r";
    lumbra_host::RenderReport report;
    ASSERT_EQ (lumbra_host::render (o, report), "");
    EXPECT_EQ (report.latency, 4095);
    const auto processed = read (o.output);
    double difference = 0.0;
    for (int i = 0; i < input.getNumSamples(); ++i)
        difference = juce::jmax (difference, double (std::abs (processed.getSample (1, i) - input.getSample (1, i))));
    EXPECT_GT (difference, 1e-3);
}

// With a preset and values, the list shows what a render with them runs: the values the
// plug-in's state holds once the render is done, and the channel mode whose latency the render
// compensated. JUCE's hosting keeps its own copy of the values, which the plug-in's notice
// refreshes: a list read before the notice was handled showed the preset's neighbour's values.
TEST_F (RenderFolder, TheListShowsTheValuesARenderRuns)
{
    const auto in = makeInput ("in.wav", 48000.0, 0.25);
    const auto plugin = bundle().getFullPathName();
    const juce::StringArray cases[] = {
        {"--preset", "Default L-R"},
        {"--preset", "Default"},
        {"--preset", "Vinyl Step 2 M-S"},
        {"--preset", "Default L-R", "--set", "Ch Mode=M/S"},
        {"--preset", "Default", "--set", "Ch Mode=L/R", "--set", "Depth=7.5"},
        {"--set", "Ch Mode=L/R", "--set", "Target Band=3dB", "--set", "Depth Frequency 1=800"},
    };
    // Parameters shown, with the attribute of the plug-in's state that holds each.
    const std::pair<const char*, const char*> shown[] = {
        {"Ch Mode", "ch_mode"},
        {"Depth", "depth"},
        {"Timing", "timing"},
        {"Target Band", "target"},
        {"Depth Frequency 1", "bandDepthFreq_1"},
        {"Depth Value 1", "bandDepthValue_1"},
        {"Target Value 1", "bandTargetValue_1"},
    };
    const std::pair<const char*, int> latencyOfMode[] = {{"L/R", 4095}, {"M/S", 6143}};

    for (const auto& options : cases)
    {
        SCOPED_TRACE (options.joinIntoString (" "));
        juce::StringArray listArgs{"--list", "--plugin", plugin};
        listArgs.addArray (options);
        juce::String listed;
        ASSERT_EQ (run (listArgs, listed), 0) << listed;
        // A line is "  NAME = VALUE UNIT", the unit maybe empty; the value is given without it.
        const auto valueListed = [&] (const juce::String& name)
        {
            for (const auto& line : juce::StringArray::fromLines (listed))
                if (line.trimStart().startsWith (name + " = "))
                {
                    const auto valueAndUnit = line.fromFirstOccurrenceOf (" = ", false, false);
                    return (valueAndUnit.containsChar (' ') ? valueAndUnit.upToLastOccurrenceOf (" ", false, false)
                                                           : valueAndUnit)
                        .trim();
                }
            return juce::String();
        };

        juce::StringArray renderArgs{in.getFullPathName(), file ("out.wav").getFullPathName(), "--plugin", plugin,
                                     "--force"};
        renderArgs.addArray (options);
        lumbra_host::RenderOptions o;
        ASSERT_EQ (lumbra_host::parseArguments (renderArgs, o), "");
        lumbra_host::RenderReport report;
        ASSERT_EQ (lumbra_host::render (o, report), "");
        const auto rendered = lumbra_host::pluginElement (report.state);
        ASSERT_NE (rendered, nullptr);

        for (const auto& [name, attribute] : shown)
        {
            const auto value = valueListed (name);
            ASSERT_TRUE (value.isNotEmpty()) << name << " is not listed:\n" << listed;
            EXPECT_EQ (value, rendered->getStringAttribute (attribute)) << name;
        }
        const auto mode = valueListed ("Ch Mode");
        for (const auto& [text, latency] : latencyOfMode)
            if (mode == text)
                EXPECT_EQ (report.latency, latency) << "the list shows " << mode;
    }
}

TEST_F (RenderFolder, RendersAFileHoldingNaNAndInfinities)
{
    // Half a second of NaN and scattered infinities: they come out as silence, the rest as
    // the plug-in's output.
    const auto in = makeInput ("in.wav", 48000.0, 2.0);
    auto input = read (in);
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 24000; i < 48000; ++i)
            input.setSample (c, i, std::numeric_limits<float>::quiet_NaN());
        for (int i = 60000; i < 96000; i += 997)
            input.setSample (c, i, (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity());
    }
    write (in, input, 48000.0);

    juce::String text;
    ASSERT_EQ (
        run ({in.getFullPathName(), file ("out.wav").getFullPathName(), "--plugin", bundle().getFullPathName()}, text),
        0)
        << text;
    const auto output = read (file ("out.wav"));
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    EXPECT_TRUE (lumbra_host::allFinite (output));
    EXPECT_GT (output.getMagnitude (72000, 24000), 0.05f);
}

TEST_F (RenderFolder, RunsAtAnotherRateByResampling)
{
    const auto in = makeInput ("in.wav", 48000.0, 1.0);
    lumbra_host::RenderOptions o;
    o.input = in;
    o.output = file ("out96.wav");
    o.plugin = bundle();
    o.rate = 96000.0;
    lumbra_host::RenderReport report;
    ASSERT_EQ (lumbra_host::render (o, report), "");
    EXPECT_EQ (report.latency, 12287);
    double rate = 0.0;
    EXPECT_EQ (read (o.output, &rate).getNumSamples(), 96000);
    EXPECT_EQ (rate, 96000.0);

    // The resampler keeps a tone in the pass band.
    juce::AudioBuffer<float> tone (1, 4800);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, float (std::sin (2.0 * M_PI * 1000.0 * i / 48000.0)));
    const auto up = lumbra_host::resample (tone, 48000.0, 96000.0);
    ASSERT_EQ (up.getNumSamples(), 9600);
    double worst = 0.0;
    for (int i = 1000; i < 8600; ++i)
        worst =
            juce::jmax (worst, std::abs (double (up.getSample (0, i)) - std::sin (2.0 * M_PI * 1000.0 * i / 96000.0)));
    EXPECT_LT (worst, 1e-3);
}

TEST_F (RenderFolder, BadInputGetsAClearErrorAndOverwritesNothing)
{
    const auto stereo = makeInput ("stereo.wav", 44100.0, 0.5);
    const auto mono = makeInput ("mono.wav", 44100.0, 0.5, 1);
    const auto notAudio = file ("notes.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not audio"));
    const auto existing = file ("existing.wav");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    const auto out = file ("out.wav").getFullPathName();
    const auto plugin = bundle().getFullPathName();
    // Nothing ever writes into it: a reader would wait for ever.
    const auto fifo = file ("fifo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto manyChannels = wavDeclaring ("many.wav", 65535);
    const auto threeChannels = wavDeclaring ("three.wav", 3);

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{file ("missing.wav").getFullPathName(), out, "--plugin", plugin}, 1, "cannot find the input file"},
        {{notAudio.getFullPathName(), out, "--plugin", plugin}, 1, "is not an audio file"},
        {{fifo.getFullPathName(), out, "--plugin", plugin}, 1, "is not a regular file"},
        {{folder.getFullPathName(), out, "--plugin", plugin}, 1, "is not a regular file"},
        {{"--screenshot", file ("shot.png").getFullPathName(), fifo.getFullPathName(), "--plugin", plugin},
         1,
         "is not a regular file"},
        {{manyChannels.getFullPathName(), out, "--plugin", plugin}, 1, "has 65535 channels"},
        {{threeChannels.getFullPathName(), out, "--plugin", plugin}, 1, "has 3 channels"},
        {{stereo.getFullPathName(), out, "--plugin", plugin, "--preset", "Loud"}, 1, "unknown preset 'Loud'"},
        {{stereo.getFullPathName(), out, "--plugin", plugin, "--set", "Loudness=3"}, 1, "unknown parameter 'Loudness'"},
        {{stereo.getFullPathName(), out, "--plugin", plugin, "--set", "Ch Mode=sideways"},
         1,
         "is not a value of Ch Mode"},
        {{mono.getFullPathName(), out, "--plugin", plugin, "--channels", "2"}, 1, "is mono"},
        {{stereo.getFullPathName(), existing.getFullPathName(), "--plugin", plugin}, 1, "exists; use --force"},
        {{stereo.getFullPathName(), out, "--plugin", file ("none.vst3").getFullPathName()},
         1,
         "cannot load the plug-in"},
        {{stereo.getFullPathName(), file ("out.flac").getFullPathName(), "--plugin", plugin}, 1, "must be a .wav file"},
        {{stereo.getFullPathName(), out, "--block", "0"}, 2, "--block needs"},
        {{stereo.getFullPathName(), out, "--rate", "fast"}, 2, "--rate needs"},
        {{stereo.getFullPathName()}, 2, "give an input and an output file"},
        {{stereo.getFullPathName(), out, "--colour", "red"}, 2, "unknown option '--colour'"},
        {{"--generate", existing.getFullPathName()}, 1, "exists; use --force"},
    };
    for (const auto& c : cases)
    {
        juce::String text;
        EXPECT_EQ (run (c.args, text, 20000), c.exitCode) << c.args.joinIntoString (" ") << "\n" << text;
        EXPECT_TRUE (text.contains (c.message)) << c.message << "\n" << text;
        EXPECT_FALSE (juce::File (out).exists()) << c.args.joinIntoString (" ");
        EXPECT_EQ (existing.loadFileAsString(), "keep me");
    }

    // Asked to, it replaces; a mono file runs in the mono layout.
    juce::String text;
    EXPECT_EQ (run ({mono.getFullPathName(), existing.getFullPathName(), "--plugin", plugin, "--force"}, text), 0)
        << text;
    EXPECT_EQ (read (existing).getNumChannels(), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 7); // no temporary file left
}

TEST_F (RenderFolder, MemoryDoesNotGrowWithTheFilesLength)
{
    // The file is read and written a block at a time: a minute takes no more memory than five
    // seconds. (Held whole, a minute of stereo float is 23 MB for each copy of it.)
    const auto plugin = bundle().getFullPathName();
    std::optional<lumbra_host_tests::ScopedVariable> noQuarantine;
    if (LUMBRA_TESTS_UNDER_ASAN)
        noQuarantine.emplace (
            "ASAN_OPTIONS",
            (juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {}) + ":quarantine_size_mb=0").toRawUTF8());
    long peak[2] = {};
    const double seconds[2] = {5.0, 60.0};
    for (int i = 0; i < 2; ++i)
    {
        const auto in = makeInput ("in" + juce::String (i) + ".wav", 48000.0, seconds[i]);
        const auto usage = lumbra_host::runMeasured (
            {LUMBRA_RENDER, in.getFullPathName(), file ("out.wav").getFullPathName(), "--plugin", plugin, "--force"});
        ASSERT_EQ (usage.exitCode, 0);
        peak[i] = usage.peakKiB;
        EXPECT_EQ (read (file ("out.wav")).getNumSamples(), juce::roundToInt (48000.0 * seconds[i]));
    }
    EXPECT_LT (peak[1] - peak[0], 4 * 1024) << "5 s: " << peak[0] << " KiB, 60 s: " << peak[1] << " KiB";
}

TEST_F (RenderFolder, StreamedResamplingDoesNotDependOnTheBlocks)
{
    // Input pushed and output pulled in blocks of odd sizes, up and down in rate, gives the
    // samples of the whole file resampled at once.
    const auto input = lumbra_host::programme (2, 30011, 0.5f, 3);
    const std::pair<double, double> rates[] = {
        {48000.0, 96000.0}, {44100.0, 48000.0}, {96000.0, 44100.0}, {192000.0, 8000.0}};
    for (const auto& [from, to] : rates)
    {
        const auto whole = lumbra_host::resample (input, from, to);
        lumbra_host::StreamingResampler resampler (2, from, to, input.getNumSamples());
        ASSERT_EQ (resampler.outputLength(), whole.getNumSamples());
        juce::AudioBuffer<float> streamed (2, whole.getNumSamples());
        int pushed = 0, pulled = 0;
        for (int round = 0; pulled < streamed.getNumSamples(); ++round)
        {
            float* outs[2] = {streamed.getWritePointer (0, pulled), streamed.getWritePointer (1, pulled)};
            const int made =
                resampler.pull (outs, juce::jmin (1 + (round * 37) % 1500, streamed.getNumSamples() - pulled));
            pulled += made;
            if (made == 0)
            {
                ASSERT_LT (pushed, input.getNumSamples()) << from << " -> " << to;
                const int n = juce::jmin (1 + (round * 53) % 3001, input.getNumSamples() - pushed);
                const float* ins[2] = {input.getReadPointer (0, pushed), input.getReadPointer (1, pushed)};
                resampler.push (ins, n);
                pushed += n;
            }
        }
        EXPECT_TRUE (lumbra_host::identical (streamed, whole)) << from << " -> " << to;
    }
}
