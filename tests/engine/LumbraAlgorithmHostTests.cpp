#include "AllocationCounter.h"
#include "LumbraAlgorithmRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

using namespace lumbra_test;

namespace
{
double dbToAmp (double db) { return std::pow (10.0, db / 20.0); }

bool allFinite (const std::vector<double>& x)
{
    for (const double v : x)
        if (!std::isfinite (v))
            return false;
    return true;
}
} // namespace

//==============================================================================
TEST (LumbraAlgorithmHost, PublishesTheLatencyAndCrossFadesAReinitialisingChange)
{
    LumbraSettings s;
    s.depth = 0.0f; // unity: the output is the input, delayed
    PluginRig rig (s);
    auto& plugin = rig.plugin;
    ASSERT_EQ (rig.latency, 4095);
    EXPECT_EQ (plugin.getAudibleInstance().getMaxLatency(), 8191);

    const auto l = whiteNoise (44100, 0.1, 51);
    const auto r = whiteNoise (44100, 0.1, 53);
    std::vector<double> outL (l.size()), outR (r.size());
    bool faded = false;
    for (size_t i = 0; i < l.size(); ++i)
    {
        if (i == 3 * 4096)
        {
            plugin.setParam (KVP.width_pre, 1.0f); // re-initialises the idle instance
            EXPECT_EQ (plugin.m_instances[0].m_params[KVP.width_pre].current, 0.0f);
        }
        plugin.processStereo (l[i], r[i], outL[i], outR[i]);
        if (i == 3 * 4096)
        {
            EXPECT_TRUE (plugin.isCrossfadeRunning());
            EXPECT_EQ (plugin.m_instances[1].m_params[KVP.width_pre].current, 1.0f);
        }
        faded = faded || plugin.isCrossfadeRunning();
    }
    EXPECT_TRUE (faded);
    EXPECT_FALSE (plugin.isCrossfadeRunning()); // 185.7 ms wait and 300 ms fade are over
    EXPECT_EQ (plugin.getAudibleInstanceIndex(), 1);
    EXPECT_EQ (plugin.getAudibleInstance().getLatencySamples(), 4095);

    // Both instances hand out the same delayed signal, so the fade is seamless. (The first
    // block still ramps Width from the placeholder value the instances adopted at init.)
    double worst = 0.0;
    size_t worstAt = 0;
    for (size_t i = size_t (rig.latency + 4096); i < l.size(); ++i)
    {
        const double e = std::max (std::abs (outL[i] - l[i - size_t (rig.latency)]),
                                   std::abs (outR[i] - r[i - size_t (rig.latency)]));
        if (e > worst)
        {
            worst = e;
            worstAt = i;
        }
    }
    EXPECT_LT (worst, 1e-5) << worstAt;

    // A mode change reaches the running instance and moves its latency at the next block.
    plugin.setParam (KVP.ch_mode, 1.0f);
    double y0 = 0.0, y1 = 0.0;
    for (int i = 0; i < 4096; ++i)
        plugin.processStereo (l[size_t (i)], r[size_t (i)], y0, y1);
    EXPECT_EQ (plugin.getAudibleInstance().getLatencySamples(), 6143);
}

//==============================================================================
TEST (LumbraAlgorithmHost, NothingAllocatesWhileProcessingWithChangingParameters)
{
    LumbraSettings s;
    s.vovozad = 100.0f;
    s.vovozadActive = true;
    s.timingMs = 300.0f;
    PluginRig rig (s);
    auto& plugin = rig.plugin;
    auto& bridge = *plugin.m_guiBridge;
    const int M = 4096;

    const auto l = whiteNoise (size_t (M), 0.05, 57);
    const auto r = whiteNoise (size_t (M), 0.08, 59);
    double y0 = 0.0, y1 = 0.0;
    const auto block = [&] (double gain)
    {
        for (int i = 0; i < M; ++i)
            plugin.processStereo (l[size_t (i)] * gain, r[size_t (i)] * gain, y0, y1);
    };

    // Warm-up: the display slots take their sizes with the first pushes.
    bridge.listening = true;
    for (int b = 0; b < 4; ++b)
        block (1.0);

    // Bands/Octave over its whole range (the band tables are rebuilt in place).
    const std::array<float, 6> bandsSteps { 24.0f, 2.0f, 6.5f, 23.9f, 2.1f, 12.0f };

    long allocations = 0;
    {
        lumbra_test::ScopedAllocationCount count;
        for (int b = 0; b < 24; ++b)
        {
            const float x = float (b % 5);
            bridge.listening = (b % 3) != 0;
            plugin.setParam (KVP.ch_mode, float ((b / 4) % 2)); // L/R and M/S in turn
            plugin.setParam (KVP.bandDepthValue[0], 4.0f + x);
            plugin.setParam (KVP.bandDepthFreq[1], 200.0f + 100.0f * x);
            plugin.setParam (KVP.bandDepthActive[1], float (b % 2));
            plugin.setParam (KVP.bandTimingValue[0], 50.0f + 100.0f * x);
            plugin.setParam (KVP.bandTargetValue[0], 2.0f * x);
            plugin.setParam (KVP.bandTargetActive[1], 1.0f);
            plugin.setParam (KVP.bandTargetFreq[1], 3000.0f + 500.0f * x);
            plugin.setParam (KVP.width, x - 2.0f);
            plugin.setParam (KVP.vovozad, 20.0f * x);
            plugin.setParam (KVP.delta, float (b % 7 == 6));
            plugin.setParam (KVP.bands, bandsSteps[size_t (b) % bandsSteps.size()]);
            plugin.setParam (KVP.active, float (b % 11 != 10));
            if (b % 8 == 5)
                plugin.setParam (KVP.width_pre, float ((b / 8) % 2)); // a cross-fade to the other instance
            block (b % 6 == 4 ? 1e-9 : 1.0);                          // and now and then a silent block
        }
        allocations = count.count();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (std::isfinite (y0) && std::isfinite (y1));
}

//==============================================================================
// Values that are not numbers enter as silence: the output is that of the same input with
// zeros in their place, and stays finite throughout.
TEST (LumbraAlgorithmHost, SamplesThatAreNotNumbersEnterAsSilence)
{
    for (const bool midSide : {false, true})
    {
        SCOPED_TRACE (midSide ? "M/S" : "L/R");
        LumbraSettings s;
        s.midSide = midSide;
        s.timingMs = 300.0f;
        s.vovozad = 100.0f;
        s.vovozadActive = true;
        AlgorithmRig damaged (s), reference (s);
        const int M = damaged.blockSize();

        auto l = whiteNoise (size_t (6 * M), 0.01, 61);
        auto r = whiteNoise (size_t (6 * M), 0.03, 67);
        std::vector<double> badL (l), badR (r);
        for (size_t i = size_t (2 * M) + 100; i < size_t (2 * M) + 1100; ++i)
        {
            badL[i] = std::numeric_limits<double>::quiet_NaN();
            badR[i] = (i % 2) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
            l[i] = r[i] = 0.0;
        }

        std::vector<double> outL, outR, refL, refR;
        damaged.run (badL, badR, outL, outR);
        reference.run (l, r, refL, refR);
        EXPECT_TRUE (allFinite (outL) && allFinite (outR));
        EXPECT_EQ (outL, refL);
        EXPECT_EQ (outR, refR);
        EXPECT_EQ (damaged.algo.m_nonFiniteBlocks, 0);
    }
}

// Finite samples too large for the transforms make one block unusable: it leaves as silence,
// the signal history is flushed, and the next block is corrected as before.
TEST (LumbraAlgorithmHost, AnOverflowingBlockLeavesAsSilenceAndTheNextIsCleanAgain)
{
    LumbraSettings s;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    auto left = whiteNoise (size_t (6 * M), 0.01, 71);
    std::vector<double> right (left);
    for (auto& v : right)
        v *= dbToAmp (30.0);
    for (size_t i = size_t (2 * M) + 10; i < size_t (2 * M) + 20; ++i)
        left[i] = right[i] = 1e300;

    std::vector<double> outL, outR;
    rig.run (left, right, outL, outR);
    EXPECT_TRUE (allFinite (outL) && allFinite (outR));
    EXPECT_EQ (rig.algo.m_nonFiniteBlocks, 1);

    // The third block comes out silent; the fourth is corrected by +-6 dB again.
    const size_t lag = size_t (M - 1);
    for (size_t i = size_t (2 * M); i < size_t (3 * M); ++i)
        ASSERT_EQ (outL[i + lag], 0.0);
    const size_t from = size_t (3 * M), to = size_t (4 * M);
    EXPECT_NEAR (gainDb (rms (outL, from + lag, to + lag) / rms (left, from, to)), 6.0, 0.05);
    EXPECT_NEAR (gainDb (rms (outR, from + lag, to + lag) / rms (right, from, to)), -6.0, 0.05);
}

TEST (LumbraAlgorithmHost, RunsOfFramesGiveExactlyWhatFramesGive)
{
    // The same programme frame by frame and in runs of uneven lengths, through a re-initialising
    // change (cross-fade), a ramp, a Width change and samples that are not numbers: the same bits
    // out, and after every frame the same Delta value in the audible instance.
    LumbraSettings s;
    s.rate = 48000.0f;
    s.timingMs = 300.0f;
    s.targetDb = 3.0f;
    PluginRig byFrame (s), byRun (s);
    const size_t n = 5 * 48000;
    auto l = whiteNoise (n, 0.1, 61);
    auto r = whiteNoise (n, 0.1, 62);
    for (size_t i = 0; i < n; ++i)
        r[i] = 2.0 * l[i] + 0.3 * r[i];
    l[70000] = std::numeric_limits<double>::quiet_NaN();
    r[150000] = std::numeric_limits<double>::infinity();

    // Changes happen between frames at these positions, in both rigs alike.
    auto change = [] (KV_Plugin<KV_Lumbra_Algorithm>& plugin, size_t i)
    {
        if (i == 20000)
            plugin.setParam (KVP.width_pre, 1.0f); // the idle instance re-initialises, cross-fade
        if (i == 90000)
            plugin.setParam (KVP.delta, 0.0f); // ramps over 200 ms
        if (i == 130000)
            plugin.setParam (KVP.width, 4.0f);
    };
    auto delta = [] (KV_Plugin<KV_Lumbra_Algorithm>& plugin)
    { return plugin.getAudibleInstance().m_params[KVP.delta].current; };

    std::vector<double> frameL (n), frameR (n), runL (n), runR (n);
    std::vector<float> frameDelta (n), runDelta (n);
    for (size_t i = 0; i < n; ++i)
    {
        change (byFrame.plugin, i);
        byFrame.plugin.processStereo (l[i], r[i], frameL[i], frameR[i]);
        frameDelta[i] = delta (byFrame.plugin);
    }

    const size_t lengths[] = {1, 7, 64, 300, 1000, 4095, 3};
    size_t i = 0;
    for (size_t k = 0; i < n; ++k)
    {
        change (byRun.plugin, i);
        size_t count = std::min (lengths[k % std::size (lengths)], n - i);
        for (const size_t at : {size_t (20000), size_t (90000), size_t (130000)})
            if (i < at && at < i + count)
                count = at - i; // a change comes before its frame
        const double* in[2] = {l.data() + i, r.data() + i};
        double* out[2] = {runL.data() + i, runR.data() + i};
        byRun.plugin.processRun<2> (in, out, int (count),
                                    [&] (int first, int frames)
                                    {
                                        for (int f = 0; f < frames; ++f)
                                            runDelta[i + size_t (first + f)] = delta (byRun.plugin);
                                    });
        i += count;
    }

    for (size_t j = 0; j < n; ++j)
    {
        ASSERT_EQ (std::memcmp (&frameL[j], &runL[j], sizeof (double)), 0) << j;
        ASSERT_EQ (std::memcmp (&frameR[j], &runR[j], sizeof (double)), 0) << j;
        ASSERT_EQ (frameDelta[j], runDelta[j]) << j;
    }
    EXPECT_GT (rms (runL, n - 48000, n), 0.01); // something came through
}
