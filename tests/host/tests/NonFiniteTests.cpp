// Hostile audio through the VST3 module: bursts of NaN and of infinite samples, rendered as a
// DAW renders a track.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

constexpr int BLOCK = 512;
// The correction's block at 44.1 and 48 kHz.
constexpr int PROCESSING_BLOCK = 4096;

enum class Burst
{
    Zeros,
    NaN,
    Infinities // +Inf and -Inf in turn
};

juce::AudioBuffer<float> withBurst (const juce::AudioBuffer<float>& input, int start, int length, Burst kind)
{
    auto out = input;
    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        for (int i = start; i < start + length; ++i)
        {
            float v = 0.0f;
            if (kind == Burst::NaN)
                v = std::numeric_limits<float>::quiet_NaN();
            else if (kind == Burst::Infinities)
                v = ((i + c) % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
            out.setSample (c, i, v);
        }
    }
    return out;
}

// A fresh instance in the mode, prepared at the rate, renders the input.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, double rate, const juce::String& mode,
                                 int& latency)
{
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), rate, BLOCK, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return {};
    auto* chMode = lumbra_host::findParameter (*plugin, "Ch Mode");
    EXPECT_NE (chMode, nullptr);
    if (chMode != nullptr)
    {
        EXPECT_TRUE (lumbra_host::setParameterText (*chMode, mode));
    }
    EXPECT_TRUE (lumbra_host::prepare (*plugin, rate, BLOCK));
    latency = lumbra_host::waitForLatencyReport (*plugin);
    return lumbra_host::process (*plugin, input, BLOCK);
}

double rmsDb (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    return juce::Decibels::gainToDecibels (double (b.getRMSLevel (channel, start, length)), -300.0);
}
} // namespace

// Samples that are not finite numbers are silence to the whole plug-in, its silence gate
// included: the output is exactly that of the same input with zeros in their place, finite
// throughout. The signal comes back as after any silence: from the end of the burst plus the
// latency, with the correction at its level once the first whole processing block (4096
// samples at these rates) after the burst has been analysed. Bursts shorter and longer than
// the gate's limit (twice the latency + 50 ms).
TEST (HostNonFinite, BurstsComeOutAsSilenceAndTheSignalReturnsAfterTheLatency)
{
    for (const double rate : {44100.0, 48000.0})
    {
        for (const char* mode : {"L/R", "M/S"})
        {
            for (const double seconds : {0.2, 0.5, 2.0})
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, " + mode + ", " + juce::String (seconds) + " s");
                const int start = int (rate);
                const int length = int (seconds * rate);
                const int end = start + length;
                const auto clean = lumbra_host::programme (2, end + int (1.5 * rate), 0.2f, 17);

                int latency = 0;
                const auto reference = render (clean, rate, mode, latency);
                const auto silent = render (withBurst (clean, start, length, Burst::Zeros), rate, mode, latency);
                ASSERT_GT (latency, 0);

                for (const auto kind : {Burst::NaN, Burst::Infinities})
                {
                    SCOPED_TRACE (kind == Burst::NaN ? "NaN" : "+-Inf");
                    int hostileLatency = 0;
                    const auto out = render (withBurst (clean, start, length, kind), rate, mode, hostileLatency);
                    EXPECT_EQ (hostileLatency, latency);
                    EXPECT_TRUE (lumbra_host::allFinite (out));
                    EXPECT_TRUE (lumbra_host::identical (out, silent));
                }

                // The signal is back from the burst's end plus the latency, and at the level of
                // a render without the burst one processing block later.
                const int window = int (0.1 * rate);
                const int back = end + latency;
                for (int c = 0; c < 2; ++c)
                {
                    EXPECT_GT (rmsDb (silent, c, back, BLOCK), rmsDb (reference, c, back, BLOCK) - 6.0);
                    for (const int from : {back + PROCESSING_BLOCK, back + PROCESSING_BLOCK + window})
                    {
                        EXPECT_NEAR (rmsDb (silent, c, from, window), rmsDb (reference, c, from, window), 1.0)
                            << "channel " << c << " from " << from - back;
                    }
                }
            }
        }
    }
}
