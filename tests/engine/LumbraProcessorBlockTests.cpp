// The processing block: bypass and Delta against the latency-aligned dry path, the silence
// gate, playback start, the correlation meter, channel counts the layout did not promise, and
// real-time safety.

#include "AllocationCounter.h"
#include "DelayWeights.h"
#include "KV_SimdMath.h"
#include "LumbraProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

using namespace lumbra_test;

namespace
{
constexpr double RATE = 48000.0;

template <typename T>
double worstDelayedDifference (const juce::AudioBuffer<T>& out, const juce::AudioBuffer<T>& in, int latency, int from)
{
    double worst = 0.0;
    for (int c = 0; c < in.getNumChannels(); ++c)
        for (int i = juce::jmax (from, latency); i < in.getNumSamples(); ++i)
            worst =
                juce::jmax (worst, std::abs (double (out.getSample (c, i)) - double (in.getSample (c, i - latency))));
    return worst;
}

// A play head whose position the test sets before each block.
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};
} // namespace

TEST (LumbraBlock, BypassGivesTheInputDelayedByExactlyTheLatency)
{
    // The bypass fade takes the fraction (block / 200 ms) of the remaining way per block: with
    // blocks of 200 ms or more it lands on 0 in the first block, and from the second block on
    // the output is the input, delayed, bit for bit (Delta on makes no difference).
    const int block = 9600;
    for (const bool doublePrecision : {false, true})
    {
        SCOPED_TRACE (doublePrecision ? "double" : "float");
        ProcessorRig rig;
        rig.setFromHost (KVP.delta, 1.0);
        rig.p.getBypassParameter()->setValue (1.0f); // the host's switch
        rig.prepare (RATE, block);
        const int latency = rig.p.getLatencySamples();

        if (doublePrecision)
        {
            const auto input = programme<double> (2, 6 * block, 0.2, 11);
            const auto output = rig.run (input, block);
            EXPECT_EQ (worstDelayedDifference (output, input, latency, block), 0.0);
        }
        else
        {
            const auto input = programme<float> (2, 6 * block, 0.2, 11);
            const auto output = rig.run (input, block);
            EXPECT_EQ (worstDelayedDifference (output, input, latency, block), 0.0);
        }
    }

    // The editor's switches do the same: active off, or bypass_master on.
    for (const int id : {KVP.active, KVP.bypass_master})
    {
        ProcessorRig rig;
        rig.p.m_paramManager.setParameterFromHost (id, id == KVP.active ? 0.0f : 1.0f);
        rig.prepare (RATE, block);
        const auto input = programme<float> (2, 4 * block, 0.2, 13);
        EXPECT_EQ (worstDelayedDifference (rig.run (input, block), input, rig.p.getLatencySamples(), block), 0.0) << id;
    }
}

TEST (LumbraBlock, DeltaGivesWetMinusDry)
{
    // Two identical instances; one switches Delta on after a second. Once the 200 ms ramp is
    // over, its output is the other's (the wet signal) minus the input delayed by the latency.
    const int block = 512;
    const int switchBlock = 94; // about 1 s
    const auto input = programme<double> (2, 188 * block, 0.2, 17);
    ProcessorRig wet;
    ProcessorRig delta;
    wet.prepare (RATE, block);
    delta.prepare (RATE, block);
    const int latency = wet.p.getLatencySamples();

    juce::AudioBuffer<double> wetOut (2, input.getNumSamples());
    juce::AudioBuffer<double> deltaOut (2, input.getNumSamples());
    for (int k = 0; k * block < input.getNumSamples(); ++k)
    {
        if (k == switchBlock)
            delta.setFromHost (KVP.delta, 1.0);
        juce::AudioBuffer<double> a (2, block);
        juce::AudioBuffer<double> b (2, block);
        for (int c = 0; c < 2; ++c)
        {
            a.copyFrom (c, 0, input, c, k * block, block);
            b.copyFrom (c, 0, input, c, k * block, block);
        }
        wet.block (a);
        delta.block (b);
        for (int c = 0; c < 2; ++c)
        {
            wetOut.copyFrom (c, k * block, a, c, 0, block);
            deltaOut.copyFrom (c, k * block, b, c, 0, block);
        }
    }

    const int rampEnd = switchBlock * block + int (0.2 * RATE) + block;
    double before = 0.0;
    double after = 0.0;
    double wetMinusDry = 0.0;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < switchBlock * block; ++i)
            before = juce::jmax (before, std::abs (deltaOut.getSample (c, i) - wetOut.getSample (c, i)));
        for (int i = rampEnd; i < input.getNumSamples(); ++i)
        {
            const double expected = wetOut.getSample (c, i) - input.getSample (c, i - latency);
            after = juce::jmax (after, std::abs (deltaOut.getSample (c, i) - expected));
            wetMinusDry = juce::jmax (wetMinusDry, std::abs (expected));
        }
    }
    EXPECT_EQ (before, 0.0);
    EXPECT_LT (after, 1e-9);
    EXPECT_GT (wetMinusDry, 1e-3); // the correction did something to subtract

    // Switched on before the prepare: silent until the dry line is filled.
    ProcessorRig early;
    early.setFromHost (KVP.delta, 1.0);
    early.prepare (RATE, block);
    const auto out = early.run (programme<double> (2, 8192, 0.2, 19), block);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (out.getSample (c, i), 0.0) << i;
    EXPECT_GT (out.getMagnitude (latency, 8192 - latency), 0.0);
}

TEST (LumbraBlock, TheSilenceGateClosesAfterItsLimitAndReopensAtOnce)
{
    const int block = 480;
    ProcessorRig rig;
    auto& p = rig.p;
    rig.prepare (RATE, block);

    // A silent first block after the prepare closes the gate at once.
    juce::AudioBuffer<float> silence (2, block);
    silence.clear();
    rig.block (silence);
    EXPECT_FALSE (p.m_processing);

    auto loud = programme (2, block, 0.2, 19);
    for (int i = 0; i < 20; ++i)
    {
        auto b = loud;
        rig.block (b);
    }
    EXPECT_TRUE (p.m_processing);

    // Input below -140 dB: the gate stays open for the limit (twice the latency plus 50 ms) ...
    const auto quiet = programme (2, block, 1e-8, 23);
    int silentBlocks = 0;
    while (p.m_processing && silentBlocks < 1000)
    {
        auto b = quiet;
        rig.block (b);
        ++silentBlocks;
    }
    const double limit = (2.0 * p.getLatencySamples() / RATE * 1000.0 + 50.0) * RATE / 1000.0;
    EXPECT_EQ (silentBlocks, int (std::ceil (limit / block)) + 1);

    // ... then the wet path fades out over 50 ms and whole blocks pass untouched.
    for (int i = 0; i < 6; ++i)
    {
        auto b = quiet;
        rig.block (b);
    }
    EXPECT_EQ (p.m_adaptiveLoadFade.getValue(), 0.0f);
    const auto samplesBefore = p.m_samplesProcessed;
    auto untouched = quiet;
    rig.block (untouched);
    EXPECT_EQ (p.m_samplesProcessed, samplesBefore);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (untouched.getSample (c, i), quiet.getSample (c, i));

    // The first block that reaches the threshold runs at full wet gain.
    auto back = loud;
    rig.block (back);
    EXPECT_TRUE (p.m_processing);
    EXPECT_EQ (p.m_adaptiveLoadFade.getValue(), 1.0f);
    EXPECT_EQ (p.m_samplesProcessed, samplesBefore + std::uint64_t (block));
    EXPECT_EQ (p.m_silentSamples, 0.0);
}

TEST (LumbraBlock, MonoGivesTheInputDelayed)
{
    ProcessorRig rig;
    rig.prepare (RATE, 512, 1);
    EXPECT_EQ (rig.p.m_dryBuffer.getNumChannels(), 1);
    const auto input = programme<double> (1, 48000, 0.2, 29);
    const auto output = rig.run (input, 512);
    EXPECT_LT (worstDelayedDifference (output, input, rig.p.getLatencySamples(), 0), 1e-6);
}

TEST (LumbraBlock, ChannelCountsTheLayoutDidNotPromiseDoNotCrash)
{
    ProcessorRig rig;
    rig.prepare (RATE, 512);

    // A host buffer without channels, one short of channels, and an empty block.
    juce::AudioBuffer<float> none (0, 512);
    rig.block (none);
    auto one = programme (1, 512, 0.2, 31);
    rig.block (one);
    EXPECT_EQ (rig.p.m_numMainChannels, 1);
    EXPECT_TRUE (std::isfinite (one.getMagnitude (0, 512)));
    juce::AudioBuffer<float> empty (2, 0);
    rig.block (empty);

    // Prepared for mono, then handed a stereo layout without a new prepare: the dry line has
    // one channel, the blocks still run.
    ProcessorRig changed;
    changed.prepare (RATE, 512, 1);
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (changed.p.setBusesLayout (stereo));
    auto two = programme (2, 512, 0.2, 37);
    for (int i = 0; i < 20; ++i)
        changed.block (two);
    EXPECT_EQ (changed.p.m_numMainChannels, 2);
    EXPECT_TRUE (std::isfinite (two.getMagnitude (0, 512)));
}

TEST (LumbraBlock, SamplesThatAreNotNumbersEnterAsSilence)
{
    ProcessorRig rig;
    rig.setFromHost (KVP.delta, 1.0);
    rig.prepare (RATE, 512);
    auto input = programme (2, 512, 0.2, 41);
    input.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, 200, std::numeric_limits<float>::infinity());
    for (int i = 0; i < 40; ++i)
    {
        auto b = input;
        rig.block (b);
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < 512; ++j)
                ASSERT_TRUE (std::isfinite (b.getSample (c, j))) << i << " " << j;
    }
    for (const double e : rig.p.m_correlationAverages)
        EXPECT_TRUE (std::isfinite (e));
}

TEST (LumbraBlock, TheCorrelationMeterMeasuresTheDelayedInputAndTheWetOutput)
{
    struct Case
    {
        double rightFactor; // right = factor x left
        double correlation;
    };
    for (const Case c : {Case{1.0, 1.0}, Case{-1.0, -1.0}})
    {
        ProcessorRig rig;
        rig.prepare (RATE, 512);
        auto input = programme (2, 48000, 0.2, 43);
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (1, i, float (c.rightFactor) * input.getSample (0, i));
        rig.run (input, 512);
        EXPECT_NEAR (rig.p.m_plugin.m_guiBridge->inputCorrelation.load(), c.correlation, 1e-4);
        EXPECT_TRUE (std::isfinite (rig.p.m_plugin.m_guiBridge->outputCorrelation.load()));
    }

    // Silence: no root above 1e-20, correlation 1.
    ProcessorRig rig;
    rig.prepare (RATE, 512);
    rig.p.updateCorrelationMeter (0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ (rig.p.m_plugin.m_guiBridge->inputCorrelation.load(), 1.0f);
}

TEST (LumbraBlock, PlaybackStartAndForwardJumpsResetTheSignalPath)
{
    const int block = 512;
    ProcessorRig rig;
    auto& p = rig.p;
    TestPlayHead head;
    p.setPlayHead (&head);
    rig.prepare (RATE, block);
    auto noise = programme (2, block, 0.2, 47);

    std::int64_t position = 0;
    // Runs a block at the play position; true when the block reset the path.
    auto runAt = [&] (std::int64_t t, bool playing, double bpm = 120.0)
    {
        head.info.setIsPlaying (playing);
        head.info.setTimeInSamples (t);
        head.info.setBpm (bpm);
        p.m_correlationAverages[0] = 1.0e6;
        const auto before = p.m_samplesProcessed;
        auto b = noise;
        rig.block (b);
        position = t + block;
        // A reset restarts the sample count and zeroes the correlation averages.
        const bool reset = before != 0 && p.m_samplesProcessed == std::uint64_t (block);
        if (before != 0)
        {
            EXPECT_EQ (reset, p.m_correlationAverages[0] < 1.0e3);
        }
        return reset;
    };

    EXPECT_FALSE (runAt (0, false));
    EXPECT_FALSE (runAt (position, false));
    EXPECT_TRUE (runAt (position, true)); // transport start
    EXPECT_FALSE (runAt (position, true));

    // Forward jumps of exactly twice max(latency, largest block) are tolerated.
    const std::int64_t allowed = 2 * juce::jmax (p.getLatencySamples(), 1024);
    EXPECT_FALSE (runAt (position + allowed, true));
    EXPECT_TRUE (runAt (position + allowed + 1, true));
    EXPECT_FALSE (runAt (position + allowed + 1, true, 121.0)); // tempo changed too
    EXPECT_FALSE (runAt (position - 10 * block, true, 121.0));  // a loop back
    p.setPlayHead (nullptr);
}

TEST (LumbraBlock, AfterATransportStartTheOutputDependsOnlyOnTheValuesAndTheInput)
{
    // One processor has played with the transport stopped and resets at its start; the other
    // is new. Both hold the same sound, far from the defaults, and render the same input.
    const int block = 512;
    for (const double mode : {0.0, 1.0})
    {
        SCOPED_TRACE (mode);
        auto setSound = [mode] (ProcessorRig& rig)
        {
            const std::pair<int, double> values[] = {
                {KVP.ch_mode, mode},
                {KVP.depth, 7.5},
                {KVP.bands, 12.0},
                {KVP.timing, 350.0},
                {KVP.width, 2.5},
                {KVP.vovozad, 60.0},
                {KVP.bandDepthFreq[1], 800.0},
                {KVP.bandDepthValue[1], 6.5},
                {KVP.bandTimingActive[0], 1.0},
                {KVP.bandTargetValue[1], 4.5},
                {KVP.curve_selection, 1.0},
            };
            for (const auto& [id, logical] : values)
                rig.setFromHost (id, logical);
        };

        ProcessorRig played;
        TestPlayHead head;
        played.p.setPlayHead (&head);
        setSound (played);
        played.prepare (RATE, block);
        played.run (programme (2, int (RATE), 0.3, 51), block);
        head.info.setIsPlaying (true);
        head.info.setTimeInSamples (0);

        ProcessorRig fresh;
        setSound (fresh);
        fresh.prepare (RATE, block);

        const auto input = programme (2, 2 * int (RATE), 0.2, 53);
        const auto a = played.run (input, block);
        const auto b = fresh.run (input, block);
        EXPECT_EQ (worstDelayedDifference (a, b, 0, 0), 0.0);
        EXPECT_GT (a.getMagnitude (0, a.getNumSamples()), 0.05f);
        played.p.setPlayHead (nullptr);
    }
}

TEST (LumbraBlock, ProcessingAllocatesNothingAfterPrepare)
{
    ProcessorRig rig;
    auto& p = rig.p;
    rig.prepare (RATE, 512);
    auto noise = programme (2, 512, 0.2, 53);
    juce::AudioBuffer<double> noise64 (2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            noise64.setSample (c, i, noise.getSample (c, i));

    long allocations = 0;
    auto counted = [&] (auto& buffer)
    {
        lumbra_test::ScopedAllocationCount count;
        rig.block (buffer);
        allocations += count.count();
    };

    // Two seconds with host edits between the blocks: ramps, a mode switch (new latency,
    // reported to the host), Delta, the host's bypass, Bands/Octave, and both precisions.
    for (int i = 0; i < 188; ++i)
    {
        if (i == 20)
            rig.setFromHost (KVP.depth, 4.0);
        if (i == 40)
            rig.setFromHost (KVP.ch_mode, 0.0);
        if (i == 60)
            rig.setFromHost (KVP.delta, 1.0);
        if (i == 80)
            p.getBypassParameter()->setValue (1.0f);
        if (i == 100)
            p.getBypassParameter()->setValue (0.0f);
        if (i == 120)
            rig.setFromHost (KVP.width_pre, 0.0);
        if (i == 140 || i == 160)
            rig.setFromHost (KVP.bands, i == 140 ? 24.0 : 2.5);
        auto b = noise;
        auto b64 = noise64;
        if (i % 2 == 0)
            counted (b);
        else
            counted (b64);
    }
    EXPECT_TRUE (rig.deliverLatency());
    EXPECT_EQ (p.getLatencySamples(), 4095);
    EXPECT_EQ (allocations, 0);
}

TEST (LumbraBlock, ThePeakOfABlockLeavesOutWhatIsNotAFiniteNumber)
{
    // The vector forms against the definition, with the odd values at every lane and in the
    // tail, in both precisions.
    auto check = [] (auto tag)
    {
        using T = decltype (tag);
        std::mt19937 rng (9);
        std::uniform_real_distribution<double> d (-1.0, 1.0);
        const T odd[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                         -std::numeric_limits<T>::infinity(), std::numeric_limits<T>::denorm_min(), T (-0.0),
                         std::numeric_limits<T>::max(), -std::numeric_limits<T>::max()};
        for (int n = 0; n < 23; ++n)
            for (const T value : odd)
                for (int at = 0; at < n; ++at)
                {
                    std::vector<T> x (static_cast<size_t> (n), T (0));
                    for (auto& v : x)
                        v = T (d (rng) * 1e-3);
                    x[size_t (at)] = value;
                    T expected = T (0);
                    for (const T v : x)
                        if (std::isfinite (v))
                            expected = std::max (expected, std::abs (v));
                    ASSERT_EQ (LumbraProcessor::finitePeak (x.data(), n), expected) << n << " " << at << " " << value;
                }
    };
    // In both instruction sets where the processor has the wider one.
    for (const bool wide : {false, true})
    {
        SCOPED_TRACE (wide ? "wide" : "narrow");
        kv_simd::set_wide_enabled (wide);
        check (0.0f);
        check (0.0);
    }
    kv_simd::set_wide_enabled (true);
}

// With Active off the output is the dry signal alone. A click on the mode while the transport
// plays moves the latency the host holds, and the dry signal's delay follows it within one short
// cross-fade: from 0.1 s after the switch on, the output moved back by the latency the host
// holds at that block is the input, bit for bit (before, the dry line was cleared at the switch
// and the wet signal, faded out but never to 0, went on adding the old delay for seconds).
// With Active on and L = R input, a switch from M/S to L/R: per block, the latency the host
// reads and the delay the output has (the input delayed by the old or the new latency, whichever
// is nearer). While playing, the output keeps the old delay until the middle of the filters'
// cross-fade, about 0.1 s after the switch, and the host reads the new latency from that block
// on (before: from the switch on). With the transport standing, no audio counts as flowing: the
// host reads the new latency at once and the path takes the mode at once.
TEST (LumbraBlock, TheLatencyTheHostReadsMovesInTheBlockWhereTheOutputsDelayMoves)
{
    struct Case
    {
        double rate;
        bool playing;
    };
    const int block = 512;
    for (const auto& c : {Case{44100.0, true}, Case{96000.0, true}, Case{48000.0, true}, Case{44100.0, false}})
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + (c.playing ? "playing" : "standing"));
        ProcessorRig rig;
        TestPlayHead head;
        rig.p.setPlayHead (&head);
        rig.setFromHost (KVP.ch_mode, 1.0);
        // No correction: both modes' kernels are plain delays.
        rig.setFromHost (KVP.depth, 0.0);
        rig.prepare (c.rate, block);
        const int oldLatency = KV_Lumbra_Algorithm::latencyFor (int (c.rate), 2, true);
        const int newLatency = KV_Lumbra_Algorithm::latencyFor (int (c.rate), 2, false);
        ASSERT_NE (oldLatency, newLatency);

        const int blocks = int (2.0 * c.rate) / block, switchBlock = blocks / 2;
        const auto mono = programme<float> (1, blocks * block, 0.2, 73);
        juce::AudioBuffer<float> input (2, blocks * block);
        for (int ch = 0; ch < 2; ++ch)
            input.copyFrom (ch, 0, mono, 0, 0, blocks * block);

        std::vector<int> held (size_t (blocks), 0);
        std::vector<bool> newDelay (size_t (blocks), false);
        head.info.setIsPlaying (true);
        for (int k = 0; k < blocks; ++k)
        {
            head.info.setTimeInSamples (k * block);
            if (k == switchBlock)
            {
                head.info.setIsPlaying (c.playing);
                rig.setFromHost (KVP.ch_mode, 0.0);
            }
            juce::AudioBuffer<float> b (2, block);
            for (int ch = 0; ch < 2; ++ch)
                b.copyFrom (ch, 0, input, ch, k * block, block);
            rig.block (b);
            held[size_t (k)] = rig.p.latencyForHost();

            // With L = R input the first channel's filter runs the same signal in both modes (left,
            // or mid), so through the filters' cross-fade it is the two delays, their weights moving
            // linearly; the second one's ran the side, silence, until the switch.
            newDelay[size_t (k)] = newDelayWeighsMore (b, input, 0, k * block, oldLatency, newLatency);
        }

        // The first block of the new latency the host reads, and the first from which the
        // output has the new delay for good.
        int hostBlock = -1, audioBlock = blocks;
        for (int k = 0; k < blocks && hostBlock < 0; ++k)
            if (held[size_t (k)] == newLatency)
                hostBlock = k;
        while (audioBlock > 0 && newDelay[size_t (audioBlock - 1)])
            --audioBlock;
        const auto ms = [&] (int k) { return 1000.0 * double ((k - switchBlock) * block) / c.rate; };
        std::cout << "[ measured ] " << c.rate << " Hz " << (c.playing ? "playing" : "standing")
                  << ": the host reads the new latency from block " << hostBlock - switchBlock << " after the switch ("
                  << ms (hostBlock) << " ms), the output has the new delay from block " << audioBlock - switchBlock
                  << " (" << ms (audioBlock) << " ms)\n";

        EXPECT_EQ (held[size_t (switchBlock - 1)], oldLatency);
        EXPECT_EQ (held.back(), newLatency);
        ASSERT_GE (hostBlock, switchBlock);
        ASSERT_LT (audioBlock, blocks);
        if (c.playing)
        {
            // The output's delay moves well after the switch, and the host reads it within a block.
            EXPECT_GT (audioBlock, switchBlock + 2);
            EXPECT_LE (std::abs (hostBlock - audioBlock), 1);
        }
        else
        {
            // At once: the host at the switch; the next block takes the mode with a cleared
            // path, and the output has the new delay once its silence is out.
            EXPECT_EQ (hostBlock, switchBlock);
            EXPECT_LE (audioBlock, switchBlock + 1 + newLatency / block + 1);
        }
        rig.p.setPlayHead (nullptr);
    }
}

TEST (LumbraBlock, WithActiveOffTheDryDelayFollowsALiveModeSwitchWithinACrossFade)
{
    struct Case
    {
        double rate;
        double from, to;
    };
    const int block = 512;
    for (const auto& c : {Case{48000.0, 1.0, 0.0}, Case{48000.0, 0.0, 1.0}, Case{44100.0, 1.0, 0.0},
                          Case{96000.0, 0.0, 1.0}})
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, mode " + juce::String (c.from) + " to " + juce::String (c.to));
        ProcessorRig rig;
        TestPlayHead head;
        rig.p.setPlayHead (&head);
        rig.setFromHost (KVP.ch_mode, c.from);
        rig.setFromHost (KVP.active, 0.0);
        rig.prepare (c.rate, block);

        const int blocks = int (3.0 * c.rate) / block, switchBlock = blocks / 2;
        const auto input = programme<float> (2, blocks * block, 0.2, 71);
        juce::AudioBuffer<float> output (2, blocks * block);
        std::vector<int> held (static_cast<size_t> (blocks), 0);
        head.info.setIsPlaying (true);
        for (int k = 0; k < blocks; ++k)
        {
            head.info.setTimeInSamples (k * block);
            if (k == switchBlock)
                rig.setFromHost (KVP.ch_mode, c.to);
            juce::AudioBuffer<float> b (2, block);
            for (int ch = 0; ch < 2; ++ch)
                b.copyFrom (ch, 0, input, ch, k * block, block);
            rig.block (b);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, k * block, b, ch, 0, block);
            held[size_t (k)] = rig.p.latencyForHost();
        }
        EXPECT_NE (held.front(), held.back());
        EXPECT_EQ (held.back(), KV_Lumbra_Algorithm::latencyFor (int (c.rate), 2, c.to != 0.0));

        const int first = switchBlock * block + int (0.1 * c.rate);
        int mismatches = 0, firstMismatch = -1;
        // From the end of the prepare's 200 ms fade to the wet signal's silence on.
        for (int t = int (0.2 * c.rate) + block; t < output.getNumSamples(); ++t)
        {
            if (t >= switchBlock * block && t < first)
                continue;
            const int latency = held[size_t (t / block)];
            for (int ch = 0; ch < 2; ++ch)
                if (output.getSample (ch, t) != (t >= latency ? input.getSample (ch, t - latency) : 0.0f))
                {
                    if (firstMismatch < 0)
                        firstMismatch = t;
                    ++mismatches;
                }
        }
        EXPECT_EQ (mismatches, 0) << "first at sample " << firstMismatch << ", the switch at "
                                  << switchBlock * block;
        rig.p.setPlayHead (nullptr);
    }
}
