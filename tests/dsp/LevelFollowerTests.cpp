/*
 * Tests the level follower, a bank of such followers and a multichannel ring buffer used as a
 * delay line. Followers are checked against the exponential step response, in pass-through with a
 * zero window, and with input that is not finite. The ring is checked frame by frame first, and
 * that path then serves as the reference for its two block interfaces. In the same way single
 * followers serve as the reference for the bank, down to the bits of each output.
 */
#include "AllocationCounter.h"
#include "KV_RMS.h"
#include "KV_RMSBank.h"
#include "KV_SampleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The engine's configuration of a follower.
KV_RMS plainFollower (float rate, float windowMs)
{
    // The rate must be set before the window, because setWindow is what computes the coefficients.
    // Exponent 1 without the absolute value makes this a signed average, so it can also smooth
    // negative levels.
    KV_RMS rms;
    rms.setSampleRate (rate);
    rms.setWindow (windowMs);
    rms.setExponent (1.0f);
    rms.setNumIterations (1);
    rms.setInitValue (0.0f);
    rms.setDoAbs (false);
    return rms;
}

std::vector<double> reads (KV_SampleBuffer& buffer, int maxDelay)
{
    std::vector<double> out;
    for (int d = 0; d <= maxDelay; ++d)
        out.push_back (buffer.getDelayedSample (d)[0]);
    return out;
}
} // namespace

TEST (LevelFollower, SmoothsWithTheWindowsTimeConstant)
{
    auto rms = plainFollower (10.0f, 100.0f);
    // Coefficient A is exp(-1000 / (rate x window in ms)) = exp(-1000 / (10 x 100)) = 0.367879,
    // and B is 1 - A. A constant input of 1 therefore reaches 1 - A^n after n calls: 0.632121,
    // 0.864665, 0.950213.
    EXPECT_NEAR (rms.getCoeffA(), 0.367879f, 1e-6f);
    EXPECT_NEAR (rms.getCoeffB(), 0.632121f, 1e-6f);
    EXPECT_NEAR (rms.calc (1.0f), 0.632121f, 1e-6f);
    EXPECT_NEAR (rms.calc (1.0f), 0.864665f, 1e-6f);
    EXPECT_NEAR (rms.calc (1.0f), 0.950213f, 1e-6f);
    rms.flush();
    EXPECT_EQ (rms.getValue(), 0.0f);

    // The engine at 44.1 kHz with 4096-sample blocks and a 300 ms window.
    EXPECT_NEAR (plainFollower (44100.0f / 4096.0f, 300.0f).getCoeffA(), 0.733741f, 1e-6f);

    // The coefficients follow only setWindow: before any rate they use the rate -1.
    KV_RMS early;
    early.setWindow (100.0f);
    // With the rate at -1 the exponent turns positive, exp(1000 / 100), so A is far above 1.
    // Setting the rate alone does not repair it; the window has to be set again.
    EXPECT_GT (early.getCoeffA(), 1.0f);
    early.setSampleRate (10.0f);
    EXPECT_GT (early.getCoeffA(), 1.0f);
    early.setWindow (100.0f);
    EXPECT_NEAR (early.getCoeffA(), 0.367879f, 1e-6f);

    // Square mode (the default exponent) converges to the level of a constant input.
    KV_RMS square;
    square.setSampleRate (100.0f);
    square.setWindow (50.0f);
    square.setInitValue (0.0f);
    for (int i = 0; i < 200; ++i)
        square.calc (2.0f);
    // The state holds the mean square, here 4, and getValue returns its root. A is exp(-0.2), so
    // after 200 calls the share of the starting value is exp(-40).
    EXPECT_NEAR (square.getValue(), 2.0f, 1e-5f);

    // Extra passes feed the output back and leave the level where one pass put it.
    auto twice = plainFollower (10.0f, 100.0f);
    twice.setNumIterations (3);
    // The first pass gives 0.632121. The later ones take that result as input, and A x 0.632121 +
    // B x 0.632121 is the same number again. With 0 passes the input is not used and calc returns
    // the present level.
    EXPECT_NEAR (twice.calc (1.0f), 0.632121f, 1e-6f);
    twice.setNumIterations (0);
    EXPECT_NEAR (twice.calc (5.0f), 0.632121f, 1e-6f);
}

TEST (LevelFollower, ZeroWindowPassesThroughAndStateStays)
{
    KV_RMS rms;
    rms.setSampleRate (10.0f);
    rms.setInitValue (0.49f);
    rms.setWindow (0.0f);
    // Pass-through returns the squared input without taking the root. The state keeps its initial
    // 0.49 through these calls, whichever mode is set.
    EXPECT_EQ (rms.calc (-0.5f), 0.25f); // square mode
    rms.setExponent (1.0f);
    EXPECT_EQ (rms.calc (-0.5f), 0.5f); // rectified
    rms.setDoAbs (false);
    EXPECT_EQ (rms.calc (-0.5f), -0.5f);
    EXPECT_EQ (rms.getValue(), 0.49f);
}

TEST (LevelFollower, NonFiniteInputDoesNotPoisonTheState)
{
    auto rms = plainFollower (10.0f, 100.0f);
    rms.calc (1.0f);
    const float before = rms.getValue();
    EXPECT_EQ (rms.calc (std::numeric_limits<float>::quiet_NaN()), before);
    EXPECT_EQ (rms.calc (std::numeric_limits<float>::infinity()), before);
    EXPECT_EQ (rms.calc (-std::numeric_limits<float>::infinity()), before);
    EXPECT_NEAR (rms.calc (1.0f), 0.864665f, 1e-6f); // carries on as if they never came

    KV_RMS square; // overflow of the mean square
    square.setSampleRate (10.0f);
    square.setWindow (100.0f);
    square.setInitValue (4.0f);
    // The square of 1e30 exceeds the float range, so the update is dropped and the root of the old
    // state 4 comes back. The initial value is thus given as a mean square, not as a level.
    EXPECT_EQ (square.calc (1e30f), 2.0f);
    EXPECT_TRUE (std::isfinite (square.calc (3.0f)));
}

TEST (SampleBuffer, DelayedReadsWithMaskAndModuloWrapping)
{
    // Four frames, a power of two, wrap with a mask and five with a modulo; both must read alike.
    for (const int frames : { 4, 5 })
    {
        SCOPED_TRACE (frames);
        KV_SampleBuffer buffer;
        buffer.setSize (frames, 1);
        buffer.flush();
        for (const double v : { 1.0, 2.0, 3.0 })
            buffer.addValue ({ v });
        EXPECT_EQ (reads (buffer, 3), (std::vector<double> { 3, 2, 1, 0 }));
        for (const double v : { 4.0, 5.0 })
            buffer.addValue ({ v });
        // Five values have now gone in, so the ring of four has wrapped and overwritten the 1;
        // delay 3 reaches the oldest one left.
        EXPECT_EQ (reads (buffer, 3), (std::vector<double> { 5, 4, 3, 2 }));

        buffer.setDelay (2);
        EXPECT_EQ (buffer.getDelayedSample()[0], 3.0);
    }

    // Relative reads: 0 the newest, 1 the oldest frame.
    KV_SampleBuffer five;
    five.setSize (5, 1);
    five.flush();
    for (int v = 1; v <= 7; ++v)
        five.addValue ({ double (v) });
    // Seven writes into five frames leave 3 to 7. The relative position is scaled by the largest
    // delay, 4, so 0.5 means delay 2 and reads 5.
    EXPECT_EQ (five.getRelSample (0.0f)[0], 7.0);
    EXPECT_EQ (five.getRelSample (0.5f)[0], 5.0);
    EXPECT_EQ (five.getRelSample (1.0f)[0], 3.0);
}

TEST (SampleBuffer, FramesChannelsFlushAndTinyBuffers)
{
    // Frames keep their channels together; a short frame is completed with zeros.
    KV_SampleBuffer stereo;
    stereo.setSize (8, 2);
    stereo.setDelay (1);
    stereo.flush (0.25);
    EXPECT_EQ (stereo.getDelayedSample(), (std::vector<double> { 0.25, 0.25 }));
    // The third value has no channel and is ignored; were it stored, it would shift the frames
    // that follow.
    stereo.addValue ({ 1.0, -1.0, 99.0 });
    stereo.addValue ({ 2.0 });
    EXPECT_EQ (stereo.getDelayedSample(), (std::vector<double> { 1.0, -1.0 }));
    EXPECT_EQ (stereo.getDelayedSample (0), (std::vector<double> { 2.0, 0.0 }));
    EXPECT_EQ (stereo.getDelayedSample (2), (std::vector<double> { 0.25, 0.25 }));

    // One frame (or none) always returns the last frame written, whatever the delay.
    for (const int frames : { 0, 1 })
    {
        KV_SampleBuffer tiny;
        // A size of 0 behaves like a size of 1, so a write and a read are valid even then.
        tiny.setSize (frames, 1);
        tiny.flush();
        tiny.addValue ({ 4.0 });
        tiny.addValue ({ 6.0 });
        EXPECT_EQ (tiny.getDelayedSample (0)[0], 6.0) << frames;
        EXPECT_EQ (tiny.getDelayedSample (3)[0], 6.0) << frames;
        EXPECT_EQ (tiny.getRelSample (1.0f)[0], 6.0) << frames;
    }

    // Per sample nothing allocates: the engine's dry path at its largest latency.
    KV_SampleBuffer dry;
    dry.setSize (12288, 2);
    dry.setDelay (6143);
    dry.flush();
    // The frame is allocated before counting starts and is reused for each write.
    std::vector<double> frame (2);
    double sum = 0;
    lumbra_test::ScopedAllocationCount allocations;
    for (int i = 0; i < 20000; ++i)
    {
        frame[0] = double (i);
        frame[1] = -double (i);
        dry.addValue (frame);
        sum += dry.getDelayedSample()[0];
    }
    EXPECT_EQ (allocations.count(), 0);
    // Delay 0 is the frame just written, 19999, so delay 6143 reads the one written 6143 frames
    // earlier, 13856.
    EXPECT_EQ (dry.getDelayedSample()[0], 19999.0 - 6143.0);
    EXPECT_GT (sum, 0.0);
}

TEST (SampleBuffer, RunsGiveWhatFrameByFrameWritesAndReadsGive)
{
    struct Case
    {
        int frames, channels, inputs, delay;
    };
    const Case cases[] = {
        {8192, 2, 2, 6143}, // the engine's dry line (power of two: mask wrapping)
        {8192, 2, 2, 0},    {8192, 2, 2, 8191}, {12288, 2, 2, 4095}, // modulo wrapping
        {7, 1, 1, 3},       {8, 2, 1, 5},       // fewer inputs than channels: zeros
        {1, 2, 2, 0},       {0, 1, 1, 0},       // one frame (or none): the frame just written
    };
    std::mt19937 rng (5);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.frames << " frames, " << c.channels << " channels, delay " << c.delay);
        KV_SampleBuffer byFrame, byRun;
        for (auto* b : {&byFrame, &byRun})
        {
            b->setSize (c.frames, c.channels);
            b->setDelay (c.delay);
            // Filling with 0.5 rather than 0 tells frames not yet written from the zeros that
            // stand in for absent input channels.
            b->flush (0.5);
        }

        // This is more than twice the largest ring, so each case wraps several times.
        const int total = 30000;
        std::vector<std::vector<double>> in (2, std::vector<double> (total));
        for (auto& channel : in)
            for (auto& v : channel)
                v = value (rng);

        std::vector<std::vector<double>> expected (2, std::vector<double> (total));
        std::vector<double> frame (size_t (c.inputs));
        for (int j = 0; j < total; ++j)
        {
            for (int ch = 0; ch < c.inputs; ++ch)
                frame[size_t (ch)] = in[size_t (ch)][size_t (j)];
            // The write comes before the read, so delay 0 returns the frame just added; the block
            // calls have to keep this order.
            byFrame.addValue (frame);
            const auto& delayed = byFrame.getDelayedSample();
            for (int ch = 0; ch < c.channels; ++ch)
                expected[size_t (ch)][size_t (j)] = delayed[size_t (ch)];
        }

        std::vector<std::vector<double>> got (2, std::vector<double> (total));
        std::uniform_int_distribution<int> length (1, 700);
        for (int j = 0; j < total;)
        {
            const int n = std::min (length (rng), total - j);
            // Random lengths make runs start at varying ring positions and cross its end. Up to
            // 700 frames also exceeds the smallest rings and delays, so a run must return samples
            // that it wrote itself, as frame-by-frame calls would.
            const double* ins[2] = {in[0].data() + j, in[1].data() + j};
            double* outs[2] = {got[0].data() + j, got[1].data() + j};
            byRun.addAndReadDelayed (ins, c.inputs, outs, c.channels, n);
            j += n;
        }
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (got[size_t (ch)], expected[size_t (ch)]) << ch;

        // The same without copies, where runs lie in one piece of the ring (one frame at a time
        // through addAndReadDelayed where they do not).
        KV_SampleBuffer inPlace;
        inPlace.setSize (c.frames, c.channels);
        inPlace.setDelay (c.delay);
        inPlace.flush (0.5);
        std::vector<std::vector<double>> read (2, std::vector<double> (total));
        for (int j = 0; j < total;)
        {
            double* writeAt[2] = {};
            const double* readAt[2] = {};
            // The returned count may be smaller than requested, and 0 means no contiguous run is
            // available. The pointers cover that many frames, so the loops below use n and not the
            // requested length.
            const int n = inPlace.beginRun (std::min (length (rng), total - j), c.channels, writeAt, readAt);
            if (n == 0)
            {
                const double* ins[2] = {in[0].data() + j, in[1].data() + j};
                double* outs[2] = {read[0].data() + j, read[1].data() + j};
                // One frame through the copying call moves past the spot where no run was
                // possible, and the next turn tries beginRun again.
                inPlace.addAndReadDelayed (ins, c.inputs, outs, c.channels, 1);
                ++j;
                continue;
            }
            // beginRun is given no input count, so the caller itself must write zeros into
            // channels without input.
            for (int ch = 0; ch < c.channels; ++ch)
                for (int k = 0; k < n; ++k)
                    writeAt[ch][k] = ch < c.inputs ? in[size_t (ch)][size_t (j + k)] : 0.0;
            // Reading waits until the whole run is written: with delay 0 the expected output is
            // the very sample just stored.
            for (int ch = 0; ch < c.channels; ++ch)
                for (int k = 0; k < n; ++k)
                    read[size_t (ch)][size_t (j + k)] = readAt[ch][k];
            // Commit the n frames actually filled; the next beginRun continues after them, in step
            // with j.
            inPlace.commitRun (n);
            j += n;
        }
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (read[size_t (ch)], expected[size_t (ch)]) << ch;
    }
}

TEST (LevelFollower, ABankGivesWhatItsFollowersGiveOneByOne)
{
    // Windows of every kind (0 passes the input), inputs beyond the float range and not numbers,
    // a count that leaves a partial group, and a window changed between calls.
    const float windows[] = {300.0f, 0.0f, 50.0f, 1000.0f, 0.0f, 187.0f, 2.5f, 300.0f, 600.0f, 0.0f, 75.0f};
    const size_t n = std::size (windows);
    const float rate = 48000.0f / 4096.0f;
    KV_RMSBank bank;
    bank.configure (n, rate, 300.0f);
    std::vector<KV_RMS> followers;
    for (size_t i = 0; i < n; ++i)
    {
        // Each follower starts with the bank's rate and common window and then gets its own
        // window, so both sides pass through the same settings.
        followers.push_back (plainFollower (rate, 300.0f));
        bank.setWindow (i, windows[i]);
        followers[i].setWindow (windows[i]);
    }

    std::mt19937 rng (4);
    std::uniform_real_distribution<double> d (-60.0, 20.0);
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e300, -1.0e39,
                          -0.0};
    std::vector<double> in (n), out (n);
    for (int call = 0; call < 40; ++call)
    {
        // Halfway through, follower 3 changes from smoothing to pass-through and follower 1 the
        // other way, so the state kept so far must match as well.
        if (call == 20)
        {
            bank.setWindow (3, 0.0f);
            followers[3].setWindow (0.0f);
            bank.setWindow (1, 120.0f);
            followers[1].setWindow (120.0f);
        }
        for (size_t i = 0; i < n; ++i)
            in[i] = call % 7 == 3 ? odd[(i + size_t (call)) % std::size (odd)] : d (rng);
        const bool silent = call % 9 == 8; // no input column: zeros
        bank.calc (silent ? nullptr : in.data(), out.data(), n);
        for (size_t i = 0; i < n; ++i)
        {
            const double expected = double (followers[i].calc (silent ? 0.0f : float (in[i])));
            // Comparing bytes tells -0.0 from 0.0 and accepts a NaN with the same bits, which ==
            // would not. The follower's float result is widened to double first, since the bank
            // writes doubles.
            ASSERT_EQ (std::memcmp (&out[i], &expected, sizeof (double)), 0)
                << "call " << call << ", follower " << i << ": " << out[i] << " " << expected;
            // With a zero window the output does not show the state, so it is compared separately.
            // A NaN in it would fail here, because NaN is not equal to itself.
            ASSERT_EQ (bank[i].getValue(), followers[i].getValue()) << call << " " << i;
            ASSERT_EQ (bank[i].getWindow(), followers[i].getWindow());
        }
    }
    bank.flush();
    EXPECT_EQ (bank[4].getValue(), 0.0f);
}
