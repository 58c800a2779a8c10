#include "LumbraAlgorithmRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace lumbra_test;

namespace
{
constexpr int G = KV_Lumbra_Algorithm::GRID_SIZE;

double dbToAmp (double db) { return std::pow (10.0, db / 20.0); }

// x raised by db.
std::vector<double> louder (std::vector<double> x, double db)
{
    for (auto& v : x)
        v *= dbToAmp (db);
    return x;
}

// What a 300 ms follower keeps of its value per block at 44100 Hz (blocks of 4096).
double followerDecay300Ms() { return std::exp (-1.0 / (0.3 * double (float (44100.0 / 4096.0)))); }

// The mid (L + R) / 2 and side (L - R) / 2 of a stereo signal.
void midAndSide (const std::vector<double>& l, const std::vector<double>& r, std::vector<double>& mid,
                 std::vector<double>& side)
{
    mid.resize (l.size());
    side.resize (l.size());
    for (size_t i = 0; i < l.size(); ++i)
    {
        mid[i] = (l[i] + r[i]) * 0.5;
        side[i] = (l[i] - r[i]) * 0.5;
    }
}

// Grid points whose frequency lies within [lo, hi] Hz.
std::vector<arma::uword> gridPointsBetween (const KV_Lumbra_Algorithm& a, double lo, double hi)
{
    std::vector<arma::uword> points;
    for (arma::uword g = 0; g < a.m_gridFreqs.n_elem; ++g)
        if (a.m_gridFreqs[g] >= lo && a.m_gridFreqs[g] <= hi)
            points.push_back (g);
    return points;
}

// Line indices (of a period of `period` samples at `rate`) within [lo, hi] Hz.
std::vector<arma::uword> linesBetween (int period, double rate, double lo, double hi)
{
    std::vector<arma::uword> lines;
    for (arma::uword k = 1; k < arma::uword (period / 2); ++k)
    {
        const double f = double (k) * rate / double (period);
        if (f >= lo && f <= hi)
            lines.push_back (k);
    }
    return lines;
}
} // namespace

//==============================================================================
TEST (LumbraAlgorithm, BlockSizeLatencyAndGridFollowRateAndMode)
{
    struct Case
    {
        float rate;
        float oversampling;
        bool midSide;
        int blockSize;
        int latency;
    };
    const Case cases[] = {
        {44100.0f, 1.0f, false, 4096, 4095},    {44100.0f, 1.0f, true, 4096, 6143},
        {48000.0f, 1.0f, false, 4096, 4095},    {88200.0f, 1.0f, false, 8192, 8191},
        {96000.0f, 1.0f, true, 8192, 12287},    {96000.0f, 2.0f, false, 16384, 16383},
        {192000.0f, 1.0f, false, 16384, 16383},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz x" << c.oversampling << (c.midSide ? " M/S" : " L/R"));
        LumbraSettings s;
        s.rate = c.rate;
        s.midSide = c.midSide;
        KV_ParameterStack master;
        fillLumbraMasterStack (master);
        applySettings (master, s);
        master.set (KVP.oversamplingX, c.oversampling, false);

        KV_Lumbra_Algorithm a;
        EXPECT_EQ (a.getMaxLatency(), 0); // no filter before the first set-up
        a.setParameters (master);

        EXPECT_EQ (a.getBlockSize(), c.blockSize);
        EXPECT_EQ (a.getLatencySamples(), c.latency);
        EXPECT_EQ (a.getMaxLatency(), 2 * c.blockSize - 1);
        // What the host reads before an instance runs in the mode.
        EXPECT_EQ (KV_Lumbra_Algorithm::latencyFor (int (c.rate * c.oversampling), 2, c.midSide), c.latency);
        EXPECT_EQ (a.m_sampleRate, int (c.rate * c.oversampling));

        // The grid spans 10 Hz to 22050 Hz at every rate, evenly on a log axis.
        ASSERT_EQ (a.m_gridFreqs.n_elem, arma::uword (G));
        EXPECT_NEAR (a.m_gridFreqs[0], 10.0, 1e-9);
        EXPECT_NEAR (a.m_gridFreqs[G - 1], 22050.0, 1e-9);
        const double ratio = a.m_gridFreqs[1] / a.m_gridFreqs[0];
        EXPECT_NEAR (a.m_gridFreqs[250] / a.m_gridFreqs[249], ratio, 1e-9);
        EXPECT_NEAR (a.m_gridDb[0], 20.0, 1e-5);
        EXPECT_EQ (a.m_guiCurves[0].n_elem, arma::uword (G));
    }
}

// Where an instance cannot run (it publishes 0 and passes its input through), the latency the
// host reads without one is 0 as well.
TEST (LumbraAlgorithm, TheLatencyWithoutAnInstanceIsTheOneAnInstancePublishes)
{
    struct Case
    {
        int rate;
        int channels;
    };
    for (const auto& c :
         {Case{48000, 1}, Case{48000, 2}, Case{300, 2}, Case{100, 2}, Case{48000, 3}, Case{0, 2}, Case{20000000, 2}})
        for (const bool midSide : {false, true})
        {
            SCOPED_TRACE (testing::Message()
                          << c.rate << " Hz, " << c.channels << " channels" << (midSide ? " M/S" : " L/R"));
            LumbraSettings s;
            s.rate = float (c.rate);
            s.channels = c.channels;
            s.midSide = midSide;
            KV_ParameterStack master;
            fillLumbraMasterStack (master);
            applySettings (master, s);
            KV_Lumbra_Algorithm a;
            a.setParameters (master);
            EXPECT_EQ (KV_Lumbra_Algorithm::latencyFor (c.rate, c.channels, midSide), a.getLatencySamples());
        }
}

TEST (LumbraAlgorithm, ModeSwitchMovesTheLatencyAtTheNextBlockWithoutAFlush)
{
    AlgorithmRig rig;
    const int M = rig.blockSize();
    const auto x = whiteNoise (size_t (M) * 2, 0.1, 3);
    std::vector<double> l, r;
    rig.run (x, x, l, r);
    ASSERT_EQ (rig.algo.getLatencySamples(), M - 1);

    rig.change (KVP.ch_mode, 1.0f);
    EXPECT_EQ (rig.algo.getLatencySamples(), M - 1); // not before the block boundary
    std::vector<double> one (size_t (M), 0.01);
    rig.run (one, one, l, r);
    EXPECT_EQ (rig.algo.getLatencySamples(), M + M / 2 - 1);
    EXPECT_TRUE (rig.algo.m_outValid); // still handing out the block: not flushed
}

//==============================================================================
TEST (LumbraAlgorithm, FirstOutputComesOnCallMAndUnityPassesThroughDelayed)
{
    // A stereo impulse with equal channels: no difference, nothing to correct.
    AlgorithmRig rig;
    const int M = rig.blockSize();
    std::vector<double> x (size_t (3 * M), 0.0);
    x[0] = 1.0;
    std::vector<double> l, r;
    rig.run (x, x, l, r);
    for (int i = 0; i < M - 1; ++i)
        ASSERT_EQ (l[size_t (i)], 0.0) << i;
    EXPECT_NEAR (l[size_t (M - 1)], 1.0, 1e-5);
    EXPECT_NEAR (r[size_t (M - 1)], 1.0, 1e-5);

    // A mono instance never corrects: its output is the input delayed by the published latency.
    for (const bool midSide : {false, true})
    {
        SCOPED_TRACE (midSide ? "M/S" : "L/R");
        LumbraSettings s;
        s.channels = 1;
        s.midSide = midSide;
        s.width = 6.0f; // Width never acts on one channel
        AlgorithmRig mono (s);
        const int latency = mono.algo.getLatencySamples();
        EXPECT_EQ (latency, midSide ? M + M / 2 - 1 : M - 1);

        const auto in = whiteNoise (size_t (4 * M), 0.1, 11);
        std::vector<double> out;
        mono.runMono (in, out);
        double worst = 0.0;
        for (size_t i = size_t (latency); i < out.size(); ++i)
            worst = std::max (worst, std::abs (out[i] - in[i - size_t (latency)]));
        EXPECT_LT (worst, 1e-5);
        for (size_t i = 0; i + 1 < size_t (M); ++i)
            ASSERT_EQ (out[i], 0.0);
    }
}

//==============================================================================
// L/R: right = left x a at every frequency (white noise), so the measured difference is
// exactly 20 log10 a everywhere.
TEST (LumbraAlgorithm, LeftRightCorrectionHalvesTheExcessOnEachSideAndFollowsTheMeanRule)
{
    struct Case
    {
        double differenceDb;
        float targetDb;
        double correctionDb; // left raised, right lowered by it
        float rate;
    };
    const Case cases[] = {
        {30.0, 6.0f, 6.0, 44100.0f},   // raw 12 dB, mean 30 dB halves it
        {-30.0, 6.0f, -6.0, 44100.0f}, // the left louder: left lowered, right raised
        {10.0, 6.0f, 2.0, 44100.0f},   // mean below 20 dB: raw correction
        {25.0, 0.0f, 9.375, 44100.0f}, // raw 12.5 dB x 0.75
        {40.0, 6.0f, 0.0, 44100.0f},   // a mean of 40 dB stops the correction
        {45.0, 6.0f, 0.0, 44100.0f},   {30.0, 6.0f, 6.0, 96000.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.differenceDb << " dB, target " << c.targetDb << ", " << c.rate << " Hz");
        LumbraSettings s;
        s.rate = c.rate;
        s.targetDb = c.targetDb;
        AlgorithmRig rig (s);
        const int M = rig.blockSize();

        const auto left = whiteNoise (size_t (5 * M), 0.01, 5);
        const std::vector<double> right = louder (left, c.differenceDb);
        std::vector<double> outL, outR;
        rig.run (left, right, outL, outR);

        const auto& a = rig.algo;
        for (arma::uword g = 0; g < arma::uword (G); ++g)
        {
            ASSERT_NEAR (a.m_smoothed (g, 0), c.differenceDb, 1e-3) << g;
            ASSERT_NEAR (a.m_smoothed (g, 1), c.correctionDb, 1e-3) << g;
        }

        // The fourth block, as it comes out during the fifth.
        const size_t from = size_t (3 * M), to = size_t (4 * M), lag = size_t (M - 1);
        const double leftGain = rms (outL, from + lag, to + lag) / rms (left, from, to);
        const double rightGain = rms (outR, from + lag, to + lag) / rms (right, from, to);
        EXPECT_NEAR (gainDb (leftGain), c.correctionDb, 0.05);
        EXPECT_NEAR (gainDb (rightGain), -c.correctionDb, 0.05);

        // Bins below 10 Hz take the lowest grid gain, bins above 22050 Hz the highest.
        const auto last = a.m_gridGains.n_elem - 1;
        EXPECT_EQ (a.m_binGains[0], a.m_gridGains[0]);
        if (c.rate > 44100.0f)
        {
            EXPECT_EQ (a.m_binGains[a.m_binGains.n_elem - 1], a.m_gridGains[last]);
        }
    }
}

TEST (LumbraAlgorithm, LeftRightCorrectionIsClampedAt20DbAndZeroWhereNothingDiffers)
{
    // Below 60 Hz the right channel is 60 dB louder; above, both are equal. The low region
    // covers about a fifth of the grid, so the mean difference stays below 20 dB.
    LumbraSettings s;
    s.targetDb = 0.0f;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const double rate = 44100.0;
    const auto left = periodicSignal (
        M, rate, [] (double) { return 0.001; }, 17);
    const auto right = periodicSignal (
        M, rate, [] (double f) { return f < 60.0 ? 1.0 : 0.001; }, 17);
    std::vector<double> outL, outR;
    rig.run (repeatPeriod (left, 3), repeatPeriod (right, 3), outL, outR);

    const auto& a = rig.algo;
    EXPECT_LT (arma::mean (arma::abs (a.m_smoothed.col (0))), 20.0);
    for (const auto g : gridPointsBetween (a, 10.0, 30.0))
        EXPECT_NEAR (a.m_smoothed (g, 0), 60.0, 1e-3) << a.m_gridFreqs[g];
    for (const auto g : gridPointsBetween (a, 10.0, 40.0))
        EXPECT_EQ (a.m_smoothed (g, 1), 20.0) << a.m_gridFreqs[g];
    for (const auto g : gridPointsBetween (a, 300.0, 22050.0))
        EXPECT_NEAR (a.m_smoothed (g, 1), 0.0, 1e-4) << a.m_gridFreqs[g];

    // The right channel (equalised last) is lowered by 20 dB at the low bins.
    for (arma::uword b = 1; b <= 3; ++b)
        EXPECT_NEAR (a.m_binGains[b], 0.1, 1e-6);

    // Bin gains: linear in Hz between grid points, as Armadillo's interp1 gives them; the
    // highest grid gain beyond the grid, the lowest below 10 Hz.
    arma::vec expected;
    arma::interp1 (a.m_gridFreqs, a.m_gridGains, a.m_binFreqs, expected, "*linear", a.m_gridGains.back());
    expected.elem (arma::find (a.m_binFreqs < 10.0)).fill (a.m_gridGains[0]);
    EXPECT_TRUE (arma::approx_equal (a.m_binGains, expected, "absdiff", 0.0));
}

TEST (LumbraAlgorithm, NoDifferenceMeansNoCorrectionEvenWithTargetZero)
{
    LumbraSettings s;
    s.targetDb = 0.0f;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const auto x = whiteNoise (size_t (3 * M), 0.1, 8);
    std::vector<double> l, r;
    rig.run (x, x, l, r);
    EXPECT_TRUE (arma::all (rig.algo.m_smoothed.col (0) == 0.0));
    EXPECT_TRUE (arma::all (rig.algo.m_smoothed.col (1) == 0.0));
}

//==============================================================================
// M/S: the side lies 3 dB below the mid under 1 kHz and 9 dB below above it.
TEST (LumbraAlgorithm, MidSideCutsSideOnlyWhereItRisesAboveTheTarget)
{
    LumbraSettings s;
    s.midSide = true;
    s.targetDb = 6.0f;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const double rate = 44100.0;
    const auto mid = periodicSignal (
        M, rate, [] (double) { return 0.01; }, 23);
    const auto side = periodicSignal (
        M, rate, [] (double f) { return 0.01 * dbToAmp (f < 1000.0 ? -3.0 : -9.0); }, 23);
    const arma::vec left = mid + side, right = mid - side;
    std::vector<double> outL, outR;
    rig.run (repeatPeriod (left, 6), repeatPeriod (right, 6), outL, outR);

    const auto& a = rig.algo;
    for (const auto g : gridPointsBetween (a, 20.0, 800.0))
        EXPECT_NEAR (a.m_smoothed (g, 1), -3.0, 1e-3) << a.m_gridFreqs[g];
    for (const auto g : gridPointsBetween (a, 1300.0, 22050.0))
        EXPECT_EQ (a.m_smoothed (g, 1), 0.0) << a.m_gridFreqs[g];

    std::vector<double> outMid, outSide;
    midAndSide (outL, outR, outMid, outSide);
    const size_t start = size_t (4 * M);
    const arma::vec midIn = lineAmplitudes (repeatPeriod (mid, 1), 0, M);
    const arma::vec sideIn = lineAmplitudes (repeatPeriod (side, 1), 0, M);
    const arma::vec midOut = lineAmplitudes (outMid, start, M);
    const arma::vec sideOut = lineAmplitudes (outSide, start, M);
    for (const auto k : linesBetween (M, rate, 100.0, 700.0))
    {
        EXPECT_NEAR (gainDb (sideOut[k] / sideIn[k]), -3.0, 0.1) << k;
        EXPECT_NEAR (gainDb (midOut[k] / midIn[k]), 0.0, 0.05) << k;
    }
    for (const auto k : linesBetween (M, rate, 2000.0, 18000.0))
    {
        EXPECT_NEAR (gainDb (sideOut[k] / sideIn[k]), 0.0, 0.05) << k;
        EXPECT_NEAR (gainDb (midOut[k] / midIn[k]), 0.0, 0.05) << k;
    }
}

//==============================================================================
// Mid and side equal (the right channel silent), spectra flat within two regions: the
// mid below 2 kHz is the loudest, above it 20 dB lower. Target 6 dB cuts the side by 6 dB
// everywhere; VoVozad gives the power back from the next block on.
TEST (LumbraAlgorithm, VoVozadRestoresThePowerTheCorrectionTookOneBlockLater)
{
    LumbraSettings s;
    s.midSide = true;
    s.targetDb = 6.0f;
    s.vovozad = 100.0f;
    s.vovozadActive = true;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const double rate = 44100.0;
    const auto mid = periodicSignal (
        M, rate, [] (double f) { return f < 2000.0 ? 0.01 : 0.001; }, 0);
    const arma::vec left = 2.0 * mid, right (mid.n_elem, arma::fill::zeros);
    const std::vector<double> l1 = repeatPeriod (left, 1), r1 = repeatPeriod (right, 1);
    std::vector<double> outL, outR;

    const double expectedGain = 10.0 * std::log10 (2.0 / (1.0 + std::pow (10.0, -0.6))); // 2.0366 dB
    EXPECT_NEAR (expectedGain, 2.04, 0.005);
    const auto loud = gridPointsBetween (rig.algo, 200.0, 1500.0);
    const auto quiet = gridPointsBetween (rig.algo, 3000.0, 20000.0);

    // Block 1: the correction is computed, the VoVozad gain for the next block too, but
    // nothing is applied yet.
    rig.run (l1, r1, outL, outR);
    const auto& a = rig.algo;
    for (const auto g : loud)
    {
        ASSERT_NEAR (a.m_smoothed (g, 1), -6.0, 1e-3);
        ASSERT_NEAR (a.m_vovozadIn[g], expectedGain, 1e-3);
        ASSERT_EQ (a.m_vovozadGain[g], 0.0);
    }
    for (const auto g : quiet)
        ASSERT_NEAR (a.m_vovozadIn[g], expectedGain * 0.5, 1e-3); // 20 dB below the loudest band

    // Block 2 applies it: +2.04 dB to the mid, -3.96 dB to the side.
    rig.run (l1, r1, outL, outR);
    for (const auto g : loud)
    {
        EXPECT_NEAR (a.m_vovozadGain[g], expectedGain, 1e-3);
        EXPECT_NEAR (a.m_sideGainDb[g], expectedGain - 6.0, 1e-3);
    }

    // In the audio: one more period, read out during the following one.
    rig.run (l1, r1, outL, outR);
    rig.run (l1, r1, outL, outR);
    std::vector<double> outMid, outSide;
    midAndSide (outL, outR, outMid, outSide);
    const arma::vec in = lineAmplitudes (repeatPeriod (mid, 1), 0, M);
    const arma::vec midOut = lineAmplitudes (outMid, 0, M);
    const arma::vec sideOut = lineAmplitudes (outSide, 0, M);
    for (const auto k : linesBetween (M, rate, 200.0, 1500.0))
    {
        EXPECT_NEAR (gainDb (midOut[k] / in[k]), expectedGain, 0.1) << k;
        EXPECT_NEAR (gainDb (sideOut[k] / in[k]), expectedGain - 6.0, 0.1) << k;
    }

    // vovozad at 50 %: the smoothed gain is halved before use.
    rig.change (KVP.vovozad, 50.0f);
    rig.run (l1, r1, outL, outR);
    for (const auto g : loud)
        EXPECT_NEAR (a.m_vovozadGain[g], expectedGain * 0.5, 1e-3);
}

TEST (LumbraAlgorithm, VoVozadGainIsCappedAtSixDb)
{
    // Side 12 dB above the mid, cut by 15 dB (target 3): the power removed is far above 6 dB.
    LumbraSettings s;
    s.midSide = true;
    s.targetDb = 3.0f;
    s.vovozad = 100.0f;
    s.vovozadActive = true;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const auto mid = periodicSignal (
        M, 44100.0, [] (double) { return 0.001; }, 0);
    const arma::vec side = mid * dbToAmp (12.0);
    std::vector<double> outL, outR;
    rig.run (repeatPeriod (mid + side, 1), repeatPeriod (mid - side, 1), outL, outR);
    for (const auto g : gridPointsBetween (rig.algo, 100.0, 10000.0))
    {
        EXPECT_NEAR (rig.algo.m_smoothed (g, 1), -15.0, 1e-3);
        EXPECT_EQ (rig.algo.m_vovozadIn[g], 6.0);
    }
}

//==============================================================================
TEST (LumbraAlgorithm, WidthChangeRampsOverOneBlockThenHolds)
{
    // Pure side signal, no correction (depth 0), Width after the correction.
    LumbraSettings s;
    s.depth = 0.0f;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const auto side = whiteNoise (size_t (5 * M), 0.1, 29);
    std::vector<double> left (side), right (side.size());
    for (size_t i = 0; i < side.size(); ++i)
        right[i] = -side[i];

    std::vector<double> outL (side.size()), outR (side.size());
    for (size_t i = 0; i < side.size(); ++i)
    {
        if (i == size_t (2 * M))
            rig.change (KVP.width, 6.0f); // reaches the third block at its boundary
        rig.stereo (left[i], right[i], outL[i], outR[i]);
    }

    const auto& a = rig.algo;
    EXPECT_FLOAT_EQ (a.m_widthGainTarget, 1.9952623f);
    EXPECT_EQ (a.m_widthGainStart, a.m_widthGainTarget);
    EXPECT_EQ (a.m_widthRamp[0], 1.0);
    EXPECT_NEAR (a.m_widthRamp[arma::uword (M - 1)], 1.99526, 1e-5);
    EXPECT_NEAR (a.m_widthRamp[arma::uword (M / 2)], 1.0 + 0.9952623 * double (M / 2) / double (M - 1), 1e-6);

    const size_t lag = size_t (M - 1);
    const auto outSide = [&] (size_t i) { return (outL[i + lag] - outR[i + lag]) * 0.5; };
    double worst = 0.0;
    for (size_t j = 0; j < size_t (M); ++j)
    {
        worst = std::max (worst, std::abs (outSide (size_t (M) + j) - side[size_t (M) + j])); // before
        worst = std::max (worst, std::abs (outSide (size_t (2 * M) + j) - a.m_widthRamp[j] * side[size_t (2 * M) + j]));
        worst = std::max (worst, std::abs (outSide (size_t (3 * M) + j) - 1.9952623 * side[size_t (3 * M) + j]));
    }
    EXPECT_LT (worst, 1e-5);
}

TEST (LumbraAlgorithm, WidthLeavesTheSignalAloneWithDeltaOnOrWhenInactive)
{
    for (const bool inactive : {false, true})
    {
        SCOPED_TRACE (inactive ? "inactive" : "delta on");
        LumbraSettings s;
        s.width = 6.0f;
        s.depth = 0.0f;
        s.active = !inactive;
        s.delta = !inactive;
        AlgorithmRig rig (s);
        const int M = rig.blockSize();
        const auto l = whiteNoise (size_t (3 * M), 0.1, 31);
        const auto r = whiteNoise (size_t (3 * M), 0.1, 37);
        std::vector<double> outL, outR;
        rig.run (l, r, outL, outR);
        double worst = 0.0;
        for (size_t i = size_t (M - 1); i < l.size(); ++i)
            worst = std::max (
                {worst, std::abs (outL[i] - l[i - size_t (M - 1)]), std::abs (outR[i] - r[i - size_t (M - 1)])});
        EXPECT_LT (worst, 1e-5);
    }
}

//==============================================================================
TEST (LumbraAlgorithm, CurvesFollowTheHandles)
{
    std::vector<int> order;
    KV_sortIndexes (std::vector<float>{300.0f, 100.0f, 300.0f, 50.0f}, order);
    EXPECT_EQ (order, (std::vector<int>{3, 1, 0, 2}));

    AlgorithmRig rig;
    auto& a = rig.algo;
    const auto apply = [&a] { a.findParameterChanges(); };

    // Depth: handles at 100 Hz (10) and 1000 Hz (0).
    rig.change (KVP.bandDepthFreq[0], 100.0f);
    rig.change (KVP.bandDepthValue[0], 10.0f);
    rig.change (KVP.bandDepthActive[1], 1.0f);
    rig.change (KVP.bandDepthFreq[1], 1000.0f);
    rig.change (KVP.bandDepthValue[1], 0.0f);
    apply();
    double previous = 2.0;
    for (arma::uword g = 0; g < arma::uword (G); ++g)
    {
        const double f = a.m_gridFreqs[g], d = a.m_depthCurve[g];
        if (f <= 100.0)
        {
            EXPECT_EQ (d, 1.0);
        }
        else if (f >= 1000.0)
        {
            EXPECT_EQ (d, 0.0);
        }
        EXPECT_LE (d, previous);
        previous = d;
    }
    // Flat at both handles: the first steps inside the span move very little.
    const auto inside = gridPointsBetween (a, 100.0, 1000.0);
    EXPECT_LT (1.0 - a.m_depthCurve[inside.front()], 0.01);
    EXPECT_LT (a.m_depthCurve[inside.back()], 0.01);

    // Switched off: no depth anywhere.
    rig.change (KVP.active, 0.0f);
    apply();
    EXPECT_TRUE (arma::all (a.m_depthCurve == 0.0));
    rig.change (KVP.active, 1.0f);
    rig.change (KVP.bandDepthActive[0], 0.0f);
    rig.change (KVP.bandDepthActive[1], 0.0f);
    apply();
    EXPECT_TRUE (arma::all (a.m_depthCurve == 0.0));

    // Timing: one handle at 50 ms switches smoothing off, at 300 ms it is 300 ms everywhere.
    for (const float ms : {50.0f, 300.0f})
    {
        rig.change (KVP.bandTimingValue[0], ms);
        apply();
        const double expected = ms <= 50.0f ? 0.0 : double (ms);
        EXPECT_TRUE (arma::all (a.m_timingCurve == expected)) << ms;
        EXPECT_EQ (a.m_diffFollowers[0][0].getWindow(), float (expected));
        EXPECT_EQ (a.m_level1Followers[G - 1].getWindow(), float (expected));
    }

    // Target: one handle at 6 dB is 6 dB everywhere; in M/S mode its position is 0.5811.
    rig.change (KVP.bandTargetValue[0], 6.0f);
    apply();
    EXPECT_EQ (a.m_dbToPosition.process (6.0, false), 0.5);
    EXPECT_TRUE (arma::all (a.m_targetCurve == 6.0));
    rig.change (KVP.ch_mode, 1.0f);
    apply();
    EXPECT_NEAR (a.m_dbToPosition.process (6.0, false), 0.5811, 1e-4);
    EXPECT_LT (arma::max (arma::abs (a.m_targetCurve - 6.0)), 1e-5);

    // Switching the mode maps the same handles through the other steps: the handles keep
    // their dB values, the curve between them changes.
    rig.change (KVP.ch_mode, 0.0f);
    rig.change (KVP.bandTargetFreq[0], 100.0f);
    rig.change (KVP.bandTargetValue[0], 0.0f);
    rig.change (KVP.bandTargetActive[1], 1.0f);
    rig.change (KVP.bandTargetFreq[1], 10000.0f);
    rig.change (KVP.bandTargetValue[1], 20.0f);
    apply();
    const arma::vec leftRight = a.m_targetCurve;
    rig.change (KVP.ch_mode, 1.0f);
    apply();
    for (const auto g : gridPointsBetween (a, 10.0, 100.0))
        EXPECT_EQ (a.m_targetCurve[g], 0.0);
    for (const auto g : gridPointsBetween (a, 10000.0, 22050.0))
        EXPECT_NEAR (a.m_targetCurve[g], 20.0, 1e-4);
    const auto span = gridPointsBetween (a, 100.0, 10000.0);
    const auto middle = span[span.size() / 2];
    EXPECT_GT (std::abs (a.m_targetCurve[middle] - leftRight[middle]), 0.1);

    // Width: 0 -> 6 dB sets the ramp's ends.
    rig.change (KVP.width, 6.0f);
    apply();
    EXPECT_EQ (a.m_widthGainStart, 1.0f);
    EXPECT_NEAR (a.m_widthGainTarget, 1.9953, 1e-4);
}

TEST (LumbraAlgorithm, BandsChangeRebuildsTheBandTablesWithoutAFlush)
{
    LumbraSettings s;
    s.timingMs = 300.0f;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const auto x = whiteNoise (size_t (2 * M), 0.1, 41);
    std::vector<double> l, r;
    rig.run (x, x, l, r);
    const auto bandsBefore = rig.algo.m_bandFreqs.n_elem;
    const auto depthBefore = rig.algo.m_depthCurve;

    rig.change (KVP.bands, 12.0f);
    rig.run (x, x, l, r);
    EXPECT_GT (rig.algo.m_bandFreqs.n_elem, bandsBefore);
    EXPECT_EQ (rig.algo.m_bandDb.n_elem, rig.algo.m_bandFreqs.n_elem);
    EXPECT_EQ (rig.algo.m_bandLevels.n_elem, rig.algo.m_bandFreqs.n_elem);
    EXPECT_TRUE (arma::approx_equal (rig.algo.m_depthCurve, depthBefore, "absdiff", 0.0));
    for (size_t i = size_t (M); i < l.size(); ++i)
        ASSERT_NE (l[i], 0.0); // the output never paused
}

TEST (LumbraAlgorithm, FollowersSmoothOncePerBlockAndRestartAfterARateChange)
{
    LumbraSettings s;
    s.timingMs = 300.0f;
    AlgorithmRig rig (s);
    const int M = rig.blockSize();
    const auto left = whiteNoise (size_t (M), 0.01, 43);
    const std::vector<double> right = louder (left, 30.0);
    std::vector<double> outL, outR;

    const double a = followerDecay300Ms();
    rig.run (left, right, outL, outR);
    EXPECT_NEAR (rig.algo.m_smoothed (100, 0), 30.0 * (1.0 - a), 1e-3);
    rig.run (left, right, outL, outR);
    EXPECT_NEAR (rig.algo.m_smoothed (100, 0), 30.0 * (1.0 - a * a), 1e-3);

    // A new rate re-initialises: followers from 0, curves kept.
    const auto target = rig.algo.m_targetCurve;
    rig.master.setSampleRate (96000.0f);
    rig.master.set (KVP.hostSampleRate, 96000.0f, false);
    rig.algo.setParameters (rig.master);
    EXPECT_EQ (rig.algo.getBlockSize(), 8192);
    EXPECT_EQ (rig.algo.m_diffFollowers[0][100].getValue(), 0.0f);
    EXPECT_TRUE (arma::approx_equal (rig.algo.m_targetCurve, target, "absdiff", 0.0));
    EXPECT_FALSE (rig.algo.m_outValid);
}

//==============================================================================
TEST (LumbraAlgorithm, SilentBlocksBypassAndDecayTheDifference)
{
    LumbraSettings s;
    s.timingMs = 300.0f;
    AlgorithmRig rig (s);
    KV_Algorithm_GUI_Bridge bridge; // not listening
    rig.algo.linkGuiBridge (&bridge);
    const int M = rig.blockSize();

    const auto left = whiteNoise (size_t (3 * M), 0.01, 47);
    const std::vector<double> right = louder (left, 30.0);
    std::vector<double> outL, outR;
    rig.run (left, right, outL, outR);
    EXPECT_FALSE (bridge.hasNewData()); // nobody listens: processed blocks push nothing
    const double before = rig.algo.m_smoothed (200, 0);

    // Peaks below 1e-7 (after the M/S encoding too) pass at unity.
    std::vector<double> quiet (size_t (M), 0.9e-7);
    rig.run (quiet, quiet, outL, outR);
    EXPECT_TRUE (bridge.hasNewData()); // bypass blocks push their zero curves regardless
    KV_Algorithm_GUI_Bridge::Curves curves;
    ASSERT_TRUE (bridge.readData (curves));
    const double a = followerDecay300Ms();
    EXPECT_NEAR (rig.algo.m_smoothed (200, 0), before * a, 1e-3);
    EXPECT_TRUE (arma::all (rig.algo.m_guiCurves[1] == 0.0));
    EXPECT_TRUE (arma::all (rig.algo.m_guiCurves[2] == 0.0));
}

TEST (LumbraAlgorithm, DisplayCurvesAreMaskedFarBelowTheLoudestBand)
{
    // Flat spectra: the right channel 10 dB above the left everywhere; the whole signal 60 dB
    // down between 1 and 4 kHz and 80 dB down above 4 kHz.
    for (const bool midSide : {false, true})
    {
        SCOPED_TRACE (midSide ? "M/S" : "L/R");
        LumbraSettings s;
        s.midSide = midSide;
        AlgorithmRig rig (s);
        KV_Algorithm_GUI_Bridge bridge;
        bridge.listening = true;
        rig.algo.linkGuiBridge (&bridge);
        const int M = rig.blockSize();
        const auto level = [] (double f) { return f < 1000.0 ? 1.0 : (f < 4000.0 ? 1e-3 : 1e-4); };
        const auto a = periodicSignal (
            M, 44100.0, [&] (double f) { return 0.01 * level (f); }, 0);
        const arma::vec b = a * dbToAmp (10.0);
        // In M/S mode the channels are built so that side - mid is the 10 dB.
        const arma::vec left = midSide ? arma::vec (a + b) : a;
        const arma::vec right = midSide ? arma::vec (a - b) : b;
        std::vector<double> outL, outR;
        rig.run (repeatPeriod (left, 1), repeatPeriod (right, 1), outL, outR);
        ASSERT_TRUE (bridge.hasNewData());

        const auto& c1 = rig.algo.m_guiCurves[1];
        const auto& c2 = rig.algo.m_guiCurves[2];
        const double fill = midSide ? -90.0 : 0.0;
        // L/R: correction 0.5 x (10 - 6) = 2 dB; curve 1 = -10, curve 2 = 2 x 2 - 10.
        // M/S: correction -(10 + 6) = -16 dB; curve 1 = 10, curve 2 = 10 - 16.
        const double full1 = midSide ? 10.0 : -10.0;
        const double full2 = midSide ? -6.0 : -6.0;
        for (const auto g : gridPointsBetween (rig.algo, 100.0, 800.0))
        {
            EXPECT_NEAR (c1[g], full1, 1e-3);
            EXPECT_NEAR (c2[g], full2, 1e-3);
        }
        for (const auto g : gridPointsBetween (rig.algo, 1400.0, 3000.0)) // 60 dB down: halfway
        {
            EXPECT_NEAR (c1[g], 0.5 * full1 + 0.5 * fill, 1e-3);
            EXPECT_NEAR (c2[g], 0.5 * full2 + 0.5 * fill, 1e-3);
        }
        for (const auto g : gridPointsBetween (rig.algo, 5000.0, 20000.0)) // 80 dB down: hidden
        {
            EXPECT_EQ (c1[g], fill);
            EXPECT_EQ (c2[g], fill);
        }
    }
}

TEST (LumbraAlgorithm, ASidechainGatesTheCorrectionOnlyWhereTheHostCanSendOne)
{
    // A loud, uneven stereo signal with a silent sidechain: where the sidechain is honoured its
    // silence closes the gate (the blocks pass at unity, delayed by the latency, to rounding); where the
    // host said no sidechain would come, the instance keeps no sidechain blocks, ignores the
    // samples and corrects as without a sidechain. The host says it at each preparation (the
    // instance adopts the master again), so a later one can bring or drop the sidechain.
    struct Case
    {
        bool firstPrepare;
        bool secondPrepare;
    };
    for (const Case c : {Case {true, true}, Case {false, false}, Case {false, true}, Case {true, false}})
    {
        SCOPED_TRACE (::testing::Message() << "sidechain input " << c.firstPrepare << " then " << c.secondPrepare);
        KV_ParameterStack master;
        fillLumbraMasterStack (master);
        const LumbraSettings settings;
        applySettings (master, settings);
        master.setSampleRate (settings.rate);
        KV_Lumbra_Algorithm algo;
        algo.m_sidechainInput = c.firstPrepare;
        algo.setParameters (master);
        EXPECT_EQ (algo.m_scBlock.n_elem > 0, c.firstPrepare);
        algo.m_sidechainInput = c.secondPrepare;
        algo.setParameters (master);
        EXPECT_EQ (algo.m_scBlock.n_elem > 0, c.secondPrepare);
        EXPECT_EQ (algo.m_workSc.n_elem > 0, c.secondPrepare);

        const int M = algo.getBlockSize();
        const int L = algo.getLatencySamples();
        const auto left = whiteNoise (size_t (4 * M), 0.1, 53);
        const auto right = louder (left, 12.0);
        std::vector<double> outL (left.size()), outR (left.size());
        for (size_t i = 0; i < left.size(); ++i)
        {
            algo.m_params.smoothAll (1);
            algo.processStereoSidechain (left[i], right[i], 0.0, 0.0, outL[i], outR[i]);
        }

        double largest = 0.0;
        for (size_t i = size_t (3 * M); i < left.size(); ++i)
            largest = std::max ({largest, std::abs (outL[i] - left[i - size_t (L)]),
                                 std::abs (outR[i] - right[i - size_t (L)])});
        if (c.secondPrepare)
            EXPECT_LT (largest, 1e-5); // the bypass path rounds through single precision
        else
            EXPECT_GT (largest, 1e-2);
    }
}
