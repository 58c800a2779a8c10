/*
 * Checks half-band FIR resampling by 2, 4 and 8 against exact taps, impulse responses and tones,
 * and the dot-product kernels against plain sums. The design tests take the bare prototype and
 * then the filter object that splits it into a centre tap and a branch. The resampler tests run
 * single stages first and then whole chains, where a sample goes up through the stages and
 * straight back down, so the measured delay is that of the round trip. The stages keep history
 * between calls, so a chain has to be new or cleared before its response is measured.
 */
#include "AllocationCounter.h"
#include "vfilters_fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// The centre tap is 62, an even index, so the other even taps are 0 and the 62 odd ones (1, 3, ...
// 123) form the branch.
constexpr unsigned TAPS = 125;

using FirD = FirFilterBase<double, double>;
using FirF = FirFilterBase<float, float>;
using FirS = FirFilterBase<S_Sample, double>;
using FirFS = FirFilterBase<F_Sample, float>;

std::vector<double> designedPrototype()
{
    std::vector<double> h (TAPS);
    FirFilterHalfBandBase<double, double>::designPrototype (TAPS, h.data());
    return h;
}

// The level of the filter's response at f in cycles per sample, where 0.5 is half the sample rate.
// The sum is taken in long double because stopband values near 1e-7 are what remains after much
// larger terms cancel.
double magnitudeDb (const std::vector<double>& h, double f)
{
    std::complex<long double> sum = 0;
    for (std::size_t k = 0; k < h.size(); ++k)
        sum += (long double) h[k] * std::polar (1.0L, -2.0L * M_PIl * (long double) f * (long double) k);
    return 20.0 * std::log10 (double (std::abs (sum)));
}

// Up and back down at a factor of 1, 2, 4 or 8, wired as the plug-in's oversampling is.
struct OversamplingChain
{
    explicit OversamplingChain (int f) : factor (f) {}

    // Takes one sample at the base rate and returns one, so a caller sees the delay in base-rate
    // samples whatever the factor.
    double process (double x)
    {
        switch (factor)
        {
            case 2:
            {
                double s[2];
                up2.pushSample (x);
                up2.getSamples (s);
                return down2.processSample (s);
            }
            case 4:
            {
                double s[4];
                up4.processSample (x, s);
                return down4.processSample (s);
            }
            case 8:
            {
                double s2[2], s8[8];
                up2.pushSample (x);
                up2.getSamples (s2);
                // The two samples at twice the rate go through the same 4x stage in time order,
                // filling s8 with eight consecutive samples. Swapping these calls would put the
                // stage's history out of order.
                up4.processSample (s2[0], s8);
                up4.processSample (s2[1], s8 + 4);
                // A braced list is evaluated left to right, so the earlier four samples reach
                // down4 first. Both results then form one pair for down2.
                const double d[2] = { down4.processSample (s8), down4.processSample (s8 + 4) };
                return down2.processSample (d);
            }
            default: return x;
        }
    }

    // Clears the stages whether or not the factor uses them, so no history survives from an
    // earlier signal.
    void clear()
    {
        up2.clear();
        down2.clear();
        up4.clear();
        down4.clear();
    }

    int factor;
    // The gain of 2 makes up for spreading each input over two outputs: the centre tap becomes 2 *
    // 0.5 = 1.
    FirFilterHalfBandBase<double, double> up2 { TAPS, 2.0 };
    Downsampler2xBase<double> down2 { TAPS };
    Upsampler4xBase<double> up4 { TAPS };
    Downsampler4xBase<double> down4 { TAPS };
};

// Feeds a single 1 followed by zeros. The chain is left holding whatever history the run produced,
// so clear it before using it for something else.
std::vector<double> impulseResponse (OversamplingChain& chain, std::size_t length)
{
    std::vector<double> r (length);
    for (std::size_t n = 0; n < length; ++n)
        r[n] = chain.process (n == 0 ? 1.0 : 0.0);
    return r;
}
} // namespace

TEST (HalfBandDesign, PrototypeTapsAreTheClosedFormHalfBand)
{
    const auto h = designedPrototype();
    EXPECT_EQ (h[62], 0.5);
    // These are compared exactly, since the split into centre and branch drops the even taps and
    // must lose nothing by it.
    for (unsigned k = 0; k < TAPS; k += 2)
        EXPECT_EQ (h[k], k == 62 ? 0.5 : 0.0) << k;
    EXPECT_NEAR (h[61], 0.3174571, 5e-8);
    EXPECT_NEAR (h[63], 0.3174571, 5e-8);
    for (unsigned k = 0; k < TAPS; ++k)
        EXPECT_NEAR (h[k], h[TAPS - 1 - k], 1e-16) << k;
    // The taps sum to the gain at frequency 0, which is 1 before any upsampling gain.
    EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0), 1.0, 2e-11);
}

TEST (HalfBandDesign, ResponseIsFlatToPointTwoHalfAtPointTwoFiveAndRejectsFromPointThree)
{
    const auto h = designedPrototype();
    double worstRipple = 0.0, worstStop = -1000.0;
    for (int i = 0; i <= 2000; ++i)
        worstRipple = std::max (worstRipple, std::abs (magnitudeDb (h, 0.2 * i / 2000.0)));
    for (int i = 0; i <= 2000; ++i)
        worstStop = std::max (worstStop, magnitudeDb (h, 0.3 + 0.2 * i / 2000.0));

    // Passband and stopband errors of a half-band filter mirror each other around 0.25. A ripple
    // of 3e-6 dB is a deviation of about 3.5e-7, which is about -129 dB, the stopband limit below.
    EXPECT_LT (worstRipple, 3e-6);
    // The mirror symmetry fixes the response at 0.25 to one half, and 20 * log10(0.5) is -6.0206
    // dB.
    EXPECT_NEAR (magnitudeDb (h, 0.25), -6.0206, 1e-4);
    EXPECT_LT (worstStop, -129.0);
}

TEST (HalfBandDesign, SplitsIntoCentreTapAndBranchWithTheGainApplied)
{
    const FirFilterHalfBandBase<double, double> up (TAPS, 2.0);
    const auto h = designedPrototype();
    EXPECT_EQ (up.centreTap, 1.0);
    ASSERT_EQ (up.getBranchLength(), 62u);
    for (unsigned j = 0; j < 62; ++j)
        EXPECT_EQ (up.branchFilter.coefficients[j], 2.0 * h[2 * j + 1]) << j;
    // The coefficient storage may run past the 62 taps so that kernels can work in whole blocks;
    // anything but 0 there would mix in samples outside the filter.
    for (unsigned j = 62; j < up.branchFilter.coefficients.size(); ++j)
        EXPECT_EQ (up.branchFilter.coefficients[j], 0.0) << "zero tail " << j;
    // The odd taps sum to 0.5 and the gain doubles that, so the branch passes a constant at the
    // same level as the centre tap of 1.
    EXPECT_NEAR (std::accumulate (up.branchFilter.coefficients.data(), up.branchFilter.coefficients.data() + 62, 0.0),
                 1.0, 1e-10);
    EXPECT_EQ (up.inputHistory.length, 63u);
    EXPECT_EQ (up.inputHistory.writeIndex, 63u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (up.branchFilter.coefficients.data()) % 16, 0u);

    // Given coefficients are used unscaled: twice the design with gain 1 is the design with gain 2.
    std::vector<double> doubled (h);
    for (auto& v : doubled)
        v *= 2.0;
    const FirFilterHalfBandBase<double, double> given (TAPS, 1.0, doubled.data());
    EXPECT_EQ (given.centreTap, up.centreTap);
    for (unsigned j = 0; j < 62; ++j)
        EXPECT_EQ (given.branchFilter.coefficients[j], up.branchFilter.coefficients[j]) << j;

    // An odd half length (e = 3 for 7 taps) gives e + 1 branch taps, from the even taps.
    const double seven[7] = { 1, 2, 3, 4, 5, 6, 7 };
    // With 7 taps the centre is tap 3, an odd index, so the branch takes taps 0, 2, 4 and 6: the
    // values 1, 3, 5 and 7.
    const FirFilterHalfBandBase<double, double> small (7, 1.0, seven);
    EXPECT_EQ (small.centreTap, 4.0);
    ASSERT_EQ (small.getBranchLength(), 4u);
    EXPECT_EQ (small.branchFilter.coefficients[0], 1.0);
    EXPECT_EQ (small.branchFilter.coefficients[3], 7.0);
}

// The write index counts down from the length, which puts the newest sample at the front of the
// window.
TEST (HalfBandHistory, KeepsTheNewestSamplesInOneWindow)
{
    FirHistoryBase<double> history (3, 3);
    for (const double x : { 1.0, 2.0, 3.0 })
        history.pushSample (x);
    EXPECT_EQ (history.writeIndex, 0u);
    EXPECT_EQ (std::vector<double> (history.window(), history.window() + 3), (std::vector<double> { 3, 2, 1 }));
    // The index stood at 0, so this push wraps: it ends at 2, one below the length, and the window
    // still reads as one contiguous run with the oldest sample dropped.
    history.pushSample (4.0);
    EXPECT_EQ (history.writeIndex, 2u);
    EXPECT_EQ (std::vector<double> (history.window(), history.window() + 3), (std::vector<double> { 4, 3, 2 }));

    history.clear();
    EXPECT_EQ (history.writeIndex, 3u);
    EXPECT_EQ (history.window()[0], 0.0);

    FirHistoryBase<double> empty (0, 0);
    empty.pushSample (1.0); // ignored
    EXPECT_EQ (empty.writeIndex, 0u);
}

TEST (HalfBandResampler, StagesHaveTheirDocumentedDelaysAndUnityGain)
{
    // Upsampling by 2: an impulse pushed first comes out of the centre phase 31 calls later.
    FirFilterHalfBandBase<double, double> up (TAPS, 2.0);
    for (int call = 0; call < 40; ++call)
    {
        double out[2];
        up.pushSample (call == 0 ? 1.0 : 0.0);
        up.getSamples (out);
        // Exact comparison works because this output is a delayed input times a centre tap of
        // exactly 1.
        EXPECT_EQ (out[0], call == 31 ? 1.0 : 0.0) << call;
    }
    up.clear();
    double out[2] = {};
    // 200 calls are far more than the 62 branch taps, so the history holds only ones and both
    // outputs have settled.
    for (int call = 0; call < 200; ++call)
    {
        up.pushSample (1.0);
        up.getSamples (out);
    }
    EXPECT_NEAR (out[0], 1.0, 1e-12);
    EXPECT_NEAR (out[1], 1.0, 1e-10);

    // Downsampling by 2: the centre path is 30 pairs long.
    Downsampler2xBase<double> down (TAPS);
    EXPECT_EQ (down.centreDelayLength, 30u);
    // The latency covers the way up as well: 31 calls in the upsampler plus 30 pairs here give 61.
    EXPECT_EQ (down.getLatency(), 61);
    for (int call = 0; call < 40; ++call)
    {
        // The first of the pair takes the centre path and comes out as 0.5. The second is 0, so
        // the branch adds nothing.
        const double pair[2] = { call == 0 ? 1.0 : 0.0, 0.0 };
        EXPECT_EQ (down.processSample (pair), call == 30 ? 0.5 : 0.0) << call;
    }
    Downsampler4xBase<double> down4 (TAPS);
    EXPECT_EQ (down4.getLatency(), 92);
    // In the 8x chain the 4x stages run at twice the base rate, so their 92 samples count as 46,
    // and 46 + 61 = 107.
    EXPECT_EQ (down4.getLatency() / 2 + down.getLatency(), 107);
}

TEST (HalfBandResampler, ChainsTurnAnImpulseIntoASymmetricResponseAtTheirDelay)
{
    struct Case { int factor; int delay; };
    for (const Case c : { Case { 2, 61 }, Case { 4, 92 }, Case { 8, 107 } })
    {
        OversamplingChain chain (c.factor);
        const auto r = impulseResponse (chain, 400);
        const auto peak = std::max_element (r.begin(), r.end()) - r.begin();
        EXPECT_EQ (peak, c.delay) << "factor " << c.factor;
        // Equal values on both sides of the peak mean linear phase: every frequency is delayed by
        // the same c.delay samples.
        for (int k = 1; k <= c.delay; ++k)
            ASSERT_NEAR (r[std::size_t (c.delay - k)], r[std::size_t (c.delay + k)], 1e-12) << c.factor << " " << k;
        // A symmetric response that starts at 0 ends at twice the delay, for example at 122 for
        // factor 2, so the rest must be silent.
        for (std::size_t n = std::size_t (2 * c.delay + 1); n < r.size(); ++n)
            ASSERT_NEAR (r[n], 0.0, 1e-15) << c.factor << " " << n;
        EXPECT_NEAR (std::accumulate (r.begin(), r.end(), 0.0), 1.0, 1e-9) << c.factor;

        // A tone well inside the band comes back unchanged but for the delay.
        chain.clear();
        double worst = 0.0;
        for (int n = 0; n < 2000; ++n)
        {
            const double y = chain.process (std::sin (2.0 * M_PI * 0.1 * n));
            // The longest response is 215 samples, so after 400 the start of the tone no longer
            // plays a part.
            if (n > 400)
                worst = std::max (worst, std::abs (y - std::sin (2.0 * M_PI * 0.1 * (n - c.delay))));
        }
        EXPECT_LT (worst, 1e-5) << c.factor;

        // Clearing returns to the fresh state.
        chain.clear();
        EXPECT_EQ (impulseResponse (chain, 400), r) << c.factor;
    }
}

TEST (HalfBandResampler, PerSampleProcessingAllocatesNothing)
{
    OversamplingChain x2 (2), x4 (4), x8 (8);
    // Counting starts after the chains are built, because their constructors may allocate;
    // processing and clearing may not.
    lumbra_test::ScopedAllocationCount allocations;
    double sum = 0;
    for (int n = 0; n < 1000; ++n)
        sum += x2.process (0.5) + x4.process (0.5) + x8.process (0.5);
    x8.clear();
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_GT (sum, 0.0);
}

TEST (FirKernels, EveryVariantComputesItsDotProductOverWholeBlocks)
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (const unsigned n : { 0u, 1u, 3u, 5u, 8u, 13u, 16u, 31u, 62u })
    {
        std::vector<double> taps (n);
        for (auto& t : taps)
            t = dist (rng);
        std::vector<float> tapsF (taps.begin(), taps.end());
        // Windows longer than the taps: the zero tail must mask the extra values.
        std::vector<double> x (n + 16);
        for (auto& v : x)
            v = dist (rng);
        std::vector<float> xF (x.begin(), x.end());
        std::vector<S_Sample> xS (n + 16);
        for (auto& p : xS)
            p = S_Sample (dist (rng), dist (rng));

        const FirD fd (taps.data(), n);
        const FirF ff (tapsF.data(), n);
        double expected = 0;
        float expectedF = 0;
        // The sums start from default-constructed samples, so this relies on those being zero.
        S_Sample expectedS, expected02, expected04;
        for (unsigned i = 0; i < n; ++i)
        {
            expected += taps[i] * x[i];
            expectedF += tapsF[i] * xF[i];
            expectedS += taps[i] * xS[i];
            // For stereo samples the 02 kernel takes only odd taps and the 04 kernel skips each
            // fourth one, leaving out taps that are 0 in half-band designs.
            if (i % 2 == 1)
                expected02 += taps[i] * xS[i];
            if (i % 4 != 0)
                expected04 += taps[i] * xS[i];
        }
        // The kernels add the centre tap n / 2 separately, whatever its index. For n = 13 that is
        // tap 6, which the odd-tap sum lacks; for n = 3 it is tap 1, which therefore counts twice.
        // With n = 0 there is no tap to read.
        if (n > 0)
        {
            expected02 += taps[n / 2] * xS[n / 2];
            expected04 += taps[n / 2] * xS[n / 2];
        }

        const double* c = fd.coefficients.data();
        EXPECT_NEAR (fd.convolve (x.data()), expected, 1e-14) << n;
        // Only the coefficients are aligned; a history window can start at any sample, so the
        // kernel has to accept an odd offset.
        EXPECT_NEAR (FirD::fast_convolve (x.data() + 1, c, n),
                     std::inner_product (taps.begin(), taps.end(), x.begin() + 1, 0.0), 1e-14)
            << "unaligned window " << n;
        // For plain double samples the 02 and 04 variants skip nothing and must match the full
        // convolution bit for bit.
        EXPECT_EQ (FirD::fast_convolve02 (x.data(), c, n), fd.convolve (x.data()));
        EXPECT_EQ (FirD::fast_convolve04 (x.data(), c, n), fd.convolve (x.data()));
        EXPECT_NEAR (ff.convolve (xF.data()), expectedF, 1e-5f) << n;
        EXPECT_EQ (FirF::fast_convolve02 (xF.data(), ff.coefficients.data(), n), ff.convolve (xF.data()));

        const S_Sample s = FirS::fast_convolve (xS.data(), c, n);
        const S_Sample s02 = FirS::fast_convolve02 (xS.data(), c, n);
        const S_Sample s04 = FirS::fast_convolve04 (xS.data(), c, n);
        EXPECT_NEAR (s.l, expectedS.l, 1e-14) << n;
        EXPECT_NEAR (s.r, expectedS.r, 1e-14) << n;
        EXPECT_NEAR (s02.l, expected02.l, 1e-14) << n;
        EXPECT_NEAR (s02.r, expected02.r, 1e-14) << n;
        EXPECT_NEAR (s04.l, expected04.l, 1e-14) << n;
        EXPECT_NEAR (s04.r, expected04.r, 1e-14) << n;
    }
}

TEST (FirKernels, ThreeFilterKernelReadsInterleavedBlocksOfFourTaps)
{
    // Three filters of 6 taps (taken up to 8): blocks of 4 taps of filter 1, 2, 3, then the next.
    const double f[3][8] = { { 1, 2, 3, 4, 5, 6, 0, 0 }, { -1, 0.5, 0, 2, 1, 1, 0, 0 }, { 0, 0, 0, 0, 0, 3, 0, 0 } };
    alignas (16) double c[24];
    alignas (16) float cF[24];
    for (int block = 0; block < 2; ++block)
        for (int filter = 0; filter < 3; ++filter)
            for (int t = 0; t < 4; ++t)
            {
                // For example tap 5 of the second filter is tap 1 of block 1, so it goes to 12 + 4
                // + 1 = 17.
                c[block * 12 + filter * 4 + t] = f[filter][block * 4 + t];
                cF[block * 12 + filter * 4 + t] = float (f[filter][block * 4 + t]);
            }

    // The last two samples meet only zero taps, so 7 and 9 must not show in any result.
    const double x[8] = { 0.5, -1, 2, 0.25, 1, -2, 7, 9 };
    float xF[8];
    std::vector<S_Sample> xS (8);
    std::vector<F_Sample> xFS (8);
    for (int i = 0; i < 8; ++i)
    {
        xF[i] = float (x[i]);
        // The right channel is scaled differently from the left, so swapped or mixed channels give
        // a wrong result.
        xS[std::size_t (i)] = S_Sample (x[i], -2 * x[i]);
        xFS[std::size_t (i)] = F_Sample (float (x[i]), float (3 * x[i]));
    }
    double expected[3] = {};
    for (int filter = 0; filter < 3; ++filter)
        for (int i = 0; i < 8; ++i)
            expected[filter] += f[filter][i] * x[i];

    double o[3];
    // The count of 24 covers all three filters together, so 8 samples are read. The third filter
    // has just tap 5 set to 3, giving 3 * -2 = -6.
    FirD::fast_convolve_p3 (x, c, 24, o, o + 1, o + 2);
    float oF[3];
    FirF::fast_convolve_p3 (xF, cF, 24, oF, oF + 1, oF + 2);
    S_Sample oS[3];
    FirS::fast_convolve_p3 (xS.data(), c, 24, oS, oS + 1, oS + 2);
    F_Sample oFS[3];
    FirFS::fast_convolve_p3 (xFS.data(), cF, 24, oFS, oFS + 1, oFS + 2);
    for (int filter = 0; filter < 3; ++filter)
    {
        EXPECT_DOUBLE_EQ (o[filter], expected[filter]) << filter;
        EXPECT_FLOAT_EQ (oF[filter], float (expected[filter])) << filter;
        EXPECT_DOUBLE_EQ (oS[filter].l, expected[filter]) << filter;
        EXPECT_DOUBLE_EQ (oS[filter].r, -2 * expected[filter]) << filter;
        EXPECT_FLOAT_EQ (oFS[filter].l, float (expected[filter])) << filter;
        EXPECT_FLOAT_EQ (oFS[filter].r, float (3 * expected[filter])) << filter;
    }

    // No coefficients: all three results are 0.
    o[0] = o[1] = o[2] = 9;
    // The outputs hold 9 beforehand, so the zeros checked next prove that the kernel writes them
    // even when there is nothing to sum.
    FirD::fast_convolve_p3 (x, c, 0, o, o + 1, o + 2);
    EXPECT_EQ (o[0] + o[1] + o[2], 0.0);
}
