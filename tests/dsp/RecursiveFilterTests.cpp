/*
 * Checks recursive filters of orders one to three against design points, reference formulas and
 * one another. Response checks turn the public coefficients into a transfer function and take its
 * magnitude in dB, and sines sent through processSample confirm that the processing follows it.
 * The other tests set one way of processing beside another: outputs and history (in1, in2, out1,
 * out2) from block, paired, stereo or predicting calls are compared with a copy stepped sample by
 * sample. Processing moves that history, so copies and predictions have to be taken before the
 * filter runs on.
 */
#include "AllocationCounter.h"
#include "vfilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

namespace
{
using cd = std::complex<double>;

// |H| in dB at normalised frequency f from direct-form coefficients (b's added with their sign).
double responseDb (std::initializer_list<double> a, std::initializer_list<double> b, double f)
{
    // One sample of delay at frequency f is a rotation by -2 pi f, so z1 is z^-1 on the unit
    // circle: 1 at f = 0 and -1 at f = 0.5.
    const cd z1 = std::polar (1.0, -2.0 * M_PI * f);
    cd num = 0, den = 1, zk = 1;
    for (const double c : a)
    {
        num += c * zk;
        zk *= z1;
    }
    // Feedback begins one sample back, so the power restarts at z1 and not at 1. The filters add
    // their b's, y = a0 x + a1 x1 + b1 y1, which puts them into the denominator with a minus: 1 -
    // b1 z^-1 - b2 z^-2.
    zk = z1;
    for (const double c : b)
    {
        den -= c * zk;
        zk *= z1;
    }
    return 20.0 * std::log10 (std::abs (num / den));
}

double dB (const Filter1Base<double>& x, double f) { return responseDb ({ x.a0, x.a1 }, { x.b1 }, f); }
double dB (const Filter2Base<double>& x, double f) { return responseDb ({ x.a0, x.a1, x.a2 }, { x.b1, x.b2 }, f); }
double dB (const Filter3Base<double>& x, double f)
{
    return responseDb ({ x.a0, x.a1, x.a2, x.a3 }, { x.b1, x.b2, x.b3 }, f);
}

// Steady-state gain in dB of a sine at f through processSample: the amplitude of the output's
// component at f over whole periods (f x 10000 whole).
template <typename Filter>
double measuredDb (Filter filter, double f)
{
    // Correlating with both sine and cosine makes the output's phase irrelevant. Over whole
    // periods an amplitude A gives hypot (s, c) = A * length / 2, hence the factor 2 / length at
    // the end. The first 10000 samples only let the transient die away. At f = 0.05 the measured
    // window holds 500 periods.
    double s = 0, c = 0;
    const int settle = 10000, length = 10000;
    for (int n = 0; n < settle + length; ++n)
    {
        const double y = filter.processSample (std::sin (2.0 * M_PI * f * n));
        if (n >= settle)
        {
            s += y * std::sin (2.0 * M_PI * f * n);
            c += y * std::cos (2.0 * M_PI * f * n);
        }
    }
    return 20.0 * std::log10 (2.0 * std::hypot (s, c) / length);
}

std::vector<double> noise (std::size_t n, unsigned seed)
{
    // A fixed seed repeats the same sequence, and different seeds give a test unrelated channels.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}
} // namespace

TEST (RecursiveFilterDesigns, LowpassMatchesTheCookbookCoefficients)
{
    // With w = 0.2 pi, alpha is 0.5878 / 1.4142 = 0.4156 and norm is 1.4156, so a0 = (1 - 0.8090)
    // / 2 / 1.4156 = 0.06746. The literals pin the design without relying on the formula further
    // down, which is held to rounding error.
    const LPFilter2 lp (0.1, 0.7071, false);
    EXPECT_NEAR (lp.a0, 0.0674551, 5e-8);
    EXPECT_NEAR (lp.a1, 0.1349102, 5e-8);
    EXPECT_NEAR (lp.a2, 0.0674551, 5e-8);
    EXPECT_NEAR (lp.b1, 1.1429773, 5e-8);
    EXPECT_NEAR (lp.b2, -0.4127976, 5e-8);

    // The Audio EQ Cookbook lowpass, normalised and with the feedback signs reversed.
    const double w = 2 * M_PI * 0.1, alpha = std::sin (w) / (2 * 0.7071), c = std::cos (w);
    const double norm = 1 + alpha;
    EXPECT_NEAR (lp.a0, (1 - c) / 2 / norm, 1e-15);
    EXPECT_NEAR (lp.b1, 2 * c / norm, 1e-15);
    EXPECT_NEAR (lp.b2, -(1 - alpha) / norm, 1e-15);
    EXPECT_EQ (lp.in1, 0.0);
}

TEST (RecursiveFilterDesigns, MagnitudeResponsesHitTheirDesignPoints)
{
    // Holding the response as a function of f lets filters of different orders share one table.
    // The lambdas capture the filters by reference, so the filters must outlive the table.
    struct Case { const char* name; std::function<double (double)> db; double f; double expected; double tolerance; };
    const LPBessel3 bessel3 (0.05);
    const LPBessel2 bessel2 (0.05, true);
    const TiltFilter2 tilt (0.05, 2.0);
    const ButLPFilter1 butLp (0.1);
    const ButHPFilter1 butHp (0.1);
    const HPFilter2 hp (0.1, M_SQRT1_2);
    const HSFilter2 hs (0.1, M_SQRT1_2, 4.0);
    const LSFilter2 ls (0.1, M_SQRT1_2, 4.0);
    const PeakFilter2 peak (0.1, 1.0, 4.0);
    const APFilter2 ap (0.1, 0.7);
    // Gains are given as linear factors and checked in dB: 20 log10 (2) = 6.0206, 20 log10 (4) =
    // 12.0412, and half power is 10 log10 (0.5) = -3.0103. The tilt of 2 runs from 1/2 at DC
    // through 1 at its centre to 2 at Nyquist. Each shelf reaches its factor of 4 at one end of
    // the band and stays at 0 dB at the other.
    const Case cases[] = {
        { "Bessel3 -3 dB point", [&] (double f) { return dB (bessel3, f); }, 0.05, -3.0103, 0.005 },
        { "Bessel3 DC", [&] (double f) { return dB (bessel3, f); }, 0.0, 0.0, 1e-12 },
        { "Bessel2 normalised", [&] (double f) { return dB (bessel2, f); }, 0.05, -3.03, 0.03 },
        { "Bessel2 DC", [&] (double f) { return dB (bessel2, f); }, 0.0, 0.0, 1e-12 },
        { "tilt DC", [&] (double f) { return dB (tilt, f); }, 0.0, -6.0206, 1e-4 },
        { "tilt centre", [&] (double f) { return dB (tilt, f); }, 0.05, 0.0, 1e-9 },
        { "tilt Nyquist", [&] (double f) { return dB (tilt, f); }, 0.5, 6.0206, 1e-4 },
        { "Butterworth LP1 corner", [&] (double f) { return dB (butLp, f); }, 0.1, -3.0103, 1e-4 },
        { "Butterworth HP1 corner", [&] (double f) { return dB (butHp, f); }, 0.1, -3.0103, 1e-4 },
        { "Butterworth HP1 Nyquist", [&] (double f) { return dB (butHp, f); }, 0.5, 0.0, 1e-9 },
        { "highpass corner", [&] (double f) { return dB (hp, f); }, 0.1, -3.0103, 1e-3 },
        { "highpass Nyquist", [&] (double f) { return dB (hp, f); }, 0.5, 0.0, 1e-9 },
        { "high shelf DC", [&] (double f) { return dB (hs, f); }, 0.0, 0.0, 1e-9 },
        { "high shelf Nyquist", [&] (double f) { return dB (hs, f); }, 0.5, 12.0412, 1e-3 },
        { "low shelf DC", [&] (double f) { return dB (ls, f); }, 0.0, 12.0412, 1e-3 },
        { "low shelf Nyquist", [&] (double f) { return dB (ls, f); }, 0.5, 0.0, 1e-9 },
        { "peak centre", [&] (double f) { return dB (peak, f); }, 0.1, 12.0412, 1e-3 },
        { "peak DC", [&] (double f) { return dB (peak, f); }, 0.0, 0.0, 1e-9 },
        { "allpass", [&] (double f) { return dB (ap, f); }, 0.17, 0.0, 1e-9 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.db (c.f), c.expected, c.tolerance) << c.name;

    // The processing runs the same response as the coefficients describe.
    EXPECT_NEAR (measuredDb (LPBessel3 (0.05), 0.05), -3.0103, 0.01);
    // Between centre and Nyquist the tilt has no round figure to expect, so the coefficient
    // response serves as the reference.
    EXPECT_NEAR (measuredDb (TiltFilter2 (0.05, 2.0), 0.2), dB (tilt, 0.2), 0.01);
    EXPECT_NEAR (measuredDb (ButLPFilter1 (0.1), 0.1), -3.0103, 0.01);
}

TEST (RecursiveFilterDesigns, DesignsAtOrAboveNyquistFallBackToGainsAndTheFastTangentIsClose)
{
    const std::vector<double> x = noise (16, 1);
    // Taking the filter by value gives every run its own state, and the output never overwrites x.
    auto run = [&x] (auto filter)
    {
        std::vector<double> y (x.size());
        filter.processSamples (x.data(), y.data(), unsigned (x.size()));
        return y;
    };
    std::vector<double> doubled (x);
    for (auto& v : doubled)
        v *= 2.0;
    const std::vector<double> zeros (x.size(), 0.0);

    // At 0.6 the corner lies above Nyquist (0.5), so the whole band is below it: the low shelf
    // applies its gain of 2 to everything, the lowpasses pass everything and the highpasses
    // nothing. Equality is exact, so a fallback may not leave even a rounding error.
    EXPECT_EQ (run (LSFilter2 (0.6, 0.7, 2.0)), doubled);
    EXPECT_EQ (run (HSFilter2 (0.6, 0.7, 2.0)), x);
    EXPECT_EQ (run (PeakFilter2 (0.6, 0.7, 2.0)), x);
    EXPECT_EQ (run (APFilter2 (0.6, 0.7)), x);
    EXPECT_EQ (run (LPFilter2 (0.6, 0.7)), x);
    EXPECT_EQ (run (LPBessel2 (0.6, false)), x);
    EXPECT_EQ (run (LPBessel3 (0.6)), x);
    EXPECT_EQ (run (ButLPFilter1 (0.6)), x);
    // NaN fails every ordered comparison, so a plain f >= 0.5 would not catch it; the design must
    // still end up as a unit gain.
    EXPECT_EQ (run (ButLPFilter1 (std::nan (""))), x);
    EXPECT_EQ (run (HPFilter2 (0.6, 0.7)), zeros);
    EXPECT_EQ (run (ButHPFilter1 (0.6)), zeros);

    // The sample run first makes the history nonzero, so the zeros expected below show that
    // fastCalc1 also clears in1 and out1. The pinned coefficients keep unit gain at DC: 2 *
    // 0.60898 / (1 + 0.21796) = 1.
    ButLPFilter1 fast (0.1);
    fast.processSample (1.0);
    fast.fastCalc1 (0.4);
    EXPECT_EQ (fast.a0, 0.6089790492831956);
    EXPECT_EQ (fast.a1, 0.6089790492831956);
    EXPECT_EQ (fast.b1, -0.2179580985663911);
    EXPECT_EQ (fast.in1, 0.0);
    EXPECT_EQ (fast.out1, 0.0);
    for (const double f : { 0.001, 0.01, 0.05, 0.15, 0.25, 0.3 })
    {
        fast.fastCalc1 (f);
        const ButLPFilter1 exact (f);
        // a0 shrinks with f, so its bound is relative. b1 is (1 - t) / (1 + t) with t = tan (pi
        // f), which is zero at f = 0.25, so it needs an absolute bound.
        EXPECT_NEAR (fast.a0, exact.a0, 1e-2 * exact.a0) << f;
        EXPECT_NEAR (fast.b1, exact.b1, 1e-2) << f;
    }
}

TEST (RecursiveFilters, ReleaseOnlyFilteringFollowsOneDirectionAtOnce)
{
    // Without valley: rises pass, falls decay through the filter.
    ButLPFilter1 follower (0.05);
    SampleLineBase<double, 32> line;
    for (const double v : { 0.0, 1.0, 0.5 })
        line.samples[line.sampleCount++] = v;
    ButLPFilter1 reference (0.05);
    const double first = reference.processSample (0.0);
    // The rise to 1.0 passes unfiltered and enters the history as both input and output. Setting
    // both fields by hand repeats that, and the fall to 0.5 is then predicted from there.
    reference.in1 = 1.0;
    reference.out1 = 1.0;
    const double decayed = reference.predictSample (0.5);

    follower.processIfRelease (line, false);
    EXPECT_EQ (line.samples[0], first);
    EXPECT_EQ (line.samples[1], 1.0);
    EXPECT_EQ (line.samples[2], decayed);
    EXPECT_GT (decayed, 0.5);
    // Here the history ends as the filter's output beside the raw input; the single-sample form
    // further down puts its output into in1 as well.
    EXPECT_EQ (follower.out1, decayed);
    EXPECT_EQ (follower.in1, 0.5);

    // With valley: falls pass, rises are filtered; pairs decide per channel.
    Filter2Base<S_Sample> pair;
    pair.copyCoefficients (LPFilter2 (0.05, 0.7));
    // From 0.5 the left channel falls to 0.2 and passes at once, while the right rises to 0.9 and
    // takes the filter's value.
    pair.out1 = S_Sample (0.5, 0.5);
    SampleLineBase<S_Sample, 32> pairs;
    pairs.samples[0] = S_Sample (0.2, 0.9);
    pairs.sampleCount = 1;
    // Taken first, because processIfRelease moves the history this prediction depends on.
    const S_Sample predicted = pair.predictSample (pairs.samples[0]);
    pair.processIfRelease (pairs, true);
    EXPECT_EQ (pairs.samples[0].l, 0.2);
    EXPECT_EQ (pairs.samples[0].r, predicted.r);

    // The single-sample form keeps the output as its whole history but for in2 (the input).
    LPFilter2 single (0.05, 0.7);
    single.in1 = single.in2 = single.out1 = single.out2 = 1.0; // settled at 1
    const double y = single.processSampleIfRelease (0.25, false);
    EXPECT_LT (y, 1.0);
    EXPECT_GT (y, 0.25);
    EXPECT_EQ (single.in1, y);
    EXPECT_EQ (single.in2, 0.25);
    EXPECT_EQ (single.out1, y);
    EXPECT_EQ (single.out2, y);
    // 3.0 is a rise above y, so with valley off it comes back unchanged.
    EXPECT_EQ (single.processSampleIfRelease (3.0, false), 3.0);
}

TEST (RecursiveFilters, ZeroSampleCallsWriteNothingAndChangeNothing)
{
    LPFilter2 two (0.1, 0.7);
    // Gives the filter a history that a faulty zero-length call could disturb; the copy below
    // records it.
    two.processSample (1.0);
    const LPFilter2 before = two;
    ButLPFilter1 one (0.1);
    LPBessel3 three (0.1);
    // Marker values: a stray write would replace -7.0, and a stray read of the source would bring
    // 5.0 into the history.
    double src = 5.0, dst = -7.0;

    two.processSamples (&src, &dst, 0);
    two.processSamplesConst (&src, 0);
    two.processSamplesAB (&src, &dst, 0, before);
    two.processSamplesConstAB (&src, 0, before);
    two.processSamplesSmart (&src, &dst, 0);
    one.processSamples (&src, &dst, 0);
    one.processSamplesConst (&src, 0);
    three.processSamples (&src, &dst, 0);
    SampleLineBase<double, 32> empty;
    // sampleCount is still 0, so this value lies beyond the line's contents and must survive.
    empty.samples[0] = 9.0;
    two.processIfRelease (empty, false);
    one.processIfRelease (empty, true);

    EXPECT_EQ (dst, -7.0);
    EXPECT_EQ (empty.samples[0], 9.0);
    EXPECT_EQ (two.in1, before.in1);
    EXPECT_EQ (two.out1, before.out1);
    EXPECT_EQ (one.out1, 0.0);
    EXPECT_EQ (three.out1, 0.0);
}

TEST (RecursiveFilters, BlockFormsAgreeWithTheSampleForm)
{
    const std::vector<double> x = noise (64, 2);
    auto blockVersusSamples = [&x] (Filter2Base<double> smart, const char* name)
    {
        // Both copies start from the same coefficients and history. The outputs get a tolerance
        // for differently ordered additions, but in1 and in2 are plain copies of the last two
        // inputs and must match exactly.
        Filter2Base<double> plain = smart;
        std::vector<double> a (x.size()), b (x.size());
        smart.processSamplesSmart (x.data(), a.data(), unsigned (x.size()));
        for (std::size_t i = 0; i < x.size(); ++i)
            b[i] = plain.processSample (x[i]);
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR (a[i], b[i], 1e-15) << name << " " << i;
        EXPECT_NEAR (smart.out1, plain.out1, 1e-15) << name;
        EXPECT_NEAR (smart.out2, plain.out2, 1e-15) << name;
        EXPECT_EQ (smart.in1, plain.in1) << name;
        EXPECT_EQ (smart.in2, plain.in2) << name;
    };
    blockVersusSamples (LPFilter2 (0.1, 0.7), "second order");
    Filter2Base<double> firstOrder;
    firstOrder.copyCoefficients (LPFilter2 (0.1, 0.7));
    // Without a2 and b2 the recursion is first order, and with a0 alone it is a plain gain.
    // Whatever route the block form takes for these, its history must end as if the full recursion
    // had run.
    firstOrder.a2 = firstOrder.b2 = 0.0;
    blockVersusSamples (firstOrder, "first order");
    Filter2Base<double> gain;
    gain.a0 = 0.5;
    blockVersusSamples (gain, "gain");

    // A unit gain in place leaves the block alone and remembers the last two inputs.
    Filter2Base<double> unity;
    std::vector<double> y = x;
    unity.processSamplesSmart (y.data(), y.data(), unsigned (y.size()));
    EXPECT_EQ (y, x);
    EXPECT_EQ (unity.out1, x[63]);
    EXPECT_EQ (unity.out2, x[62]);

    // Two samples at once, newest first, and the prediction helpers.
    LPFilter2 pairwise (0.07, 1.2), single = pairwise;
    // in[0] is the later sample, so the single filter is fed in[1] first. Afterwards out1 belongs
    // to 0.75 and out2 to -0.5.
    const double in[2] = { 0.75, -0.5 };
    pairwise.process2SamplesNative (in);
    single.processSample (-0.5);
    single.processSample (0.75);
    EXPECT_NEAR (pairwise.out1, single.out1, 1e-15);
    EXPECT_NEAR (pairwise.out2, single.out2, 1e-15);
    EXPECT_EQ (pairwise.in1, 0.75);
    EXPECT_EQ (pairwise.in2, -0.5);

    double a0 = 0, rest = 0;
    // Splits the next output into a part proportional to the input and a rest fixed by the
    // history, so that y = a0 * x + rest. The processSample below returns exactly the predicted
    // value, which also shows that neither helper moved the state.
    single.geta0B (a0, rest);
    const double predicted = single.predictSample (0.3);
    EXPECT_NEAR (a0 * 0.3 + rest, predicted, 1e-15);
    EXPECT_EQ (single.processSample (0.3), predicted);

    // The AB forms run this state with the other filter's coefficients.
    LPFilter2 state (0.2, 0.7);
    HPFilter2 other (0.05, 0.7);
    state.processSample (1.0);
    // The copy carries over the state's history; replacing only its coefficients gives what the AB
    // call should compute. The state's own a0 must be the same afterwards.
    Filter2Base<double> expected = state;
    expected.copyCoefficients (other);
    EXPECT_EQ (state.processSampleAB (0.4, other), expected.processSample (0.4));
    EXPECT_EQ (state.a0, LPFilter2 (0.2, 0.7).a0);
}

TEST (RecursiveFilters, PairFiltersRunEachChannelLikeAMonoFilterAndShareState)
{
    const std::vector<double> left = noise (50, 3), right = noise (50, 4);
    LPBessel3 monoL (0.08), monoR (0.08);
    Filter3Base<S_Sample> stereo3;
    // The pair filter and both mono filters share coefficients but keep separate histories.
    // EXPECT_EQ evaluates its arguments once, so calling processSample inside it advances each
    // filter by one step.
    stereo3.copyCoefficients (monoL);
    TiltFilter2 tiltL (0.1, 3.0), tiltR (0.1, 3.0);
    Filter2Base<S_Sample> stereo2;
    stereo2.copyCoefficients (tiltL);
    ButHPFilter1 hpL (0.02), hpR (0.02);
    Filter1Base<S_Sample> stereo1;
    stereo1.copyCoefficients (hpL);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        const S_Sample x (left[i], right[i]);
        EXPECT_EQ (stereo3.processSample (x), S_Sample (monoL.processSample (left[i]), monoR.processSample (right[i])));
        EXPECT_EQ (stereo2.processSample (x), S_Sample (tiltL.processSample (left[i]), tiltR.processSample (right[i])));
        EXPECT_EQ (stereo1.processSample (x), S_Sample (hpL.processSample (left[i]), hpR.processSample (right[i])));
    }

    Filter2Base<double> a, b;
    a.out1 = 1.0;
    b.out1 = 3.0;
    a.in2 = -2.0;
    Filter2Base<double> mean;
    // Two mono states copied into a mono filter are averaged field by field: (1 + 3) / 2 = 2 and
    // (-2 + 0) / 2 = -1. Copied into a pair filter, the first goes to the left channel and the
    // second to the right.
    mean.copyState (a, b);
    EXPECT_EQ (mean.out1, 2.0);
    EXPECT_EQ (mean.in2, -1.0);
    Filter2Base<S_Sample> split;
    split.copyState (a, b);
    EXPECT_EQ (split.out1, S_Sample (1.0, 3.0));
    EXPECT_EQ (split.in2, S_Sample (-2.0, 0.0));
    Filter1Base<S_Sample> split1;
    Filter1Base<double> c, d;
    c.out1 = 4.0;
    split1.copyState (c, d);
    EXPECT_EQ (split1.out1, S_Sample (4.0, 0.0));
}

TEST (RecursiveFilters, ProcessingAllocatesNothing)
{
    const std::vector<double> x = noise (256, 5);
    std::vector<double> y (x.size());
    std::vector<S_Sample> pairs (x.size()), out (x.size());
    LPFilter2 lp (0.1, 0.7);
    Filter2Base<S_Sample> stereo;
    stereo.copyCoefficients (lp);
    LPBessel3 bessel (0.1);

    // Counting starts after the vectors have been allocated. The smoother is built inside the
    // scope, so its constructor and fastCalc1 are held to the same rule.
    lumbra_test::ScopedAllocationCount allocations;
    lp.processSamplesSmart (x.data(), y.data(), 256);
    stereo.processSamples (pairs.data(), out.data(), 256);
    bessel.processSamples (x.data(), y.data(), 256);
    ButLPFilter1 smoother (0.01);
    smoother.fastCalc1 (0.02);
    EXPECT_EQ (allocations.count(), 0);
}
