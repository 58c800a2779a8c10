/*
 * Tests vector kernels for spectra, gains and stereo samples, once with the wide instruction set
 * requested and once without. Results are compared bit for bit between the two forms, with
 * double-precision library functions within a tolerance, or with the scalar expression exactly.
 * Inputs mix ordinary random values with zeros, infinities, NaN and extreme magnitudes, and
 * lengths are picked to leave a partial group at the end. The choice of form is shared state set
 * through set_wide_enabled, so every test here that changes it leaves it requested as true for the
 * next.
 */
#include "KV_SimdMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float INF = std::numeric_limits<float>::infinity();

// Bins over a wide range of magnitudes and phases, with the values the single-precision code
// leaves to double precision spread among them; an odd count leaves a partial group.
std::vector<float> testBins (std::size_t count)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> exponent (-30.0f, 25.0f), phase (-3.1f, 3.1f), part (-60.0f, 60.0f);
    std::vector<float> bins (2 * count);
    for (std::size_t k = 0; k < count; ++k)
    {
        // Magnitudes run from about 1e-33 to 1e25, so their squares can overflow or underflow in
        // single precision although the values themselves fit.
        const float m = std::pow (10.0f, exponent (rng)) * (k % 2 == 0 ? 1.0f : 1e-3f);
        // Each fifth bin instead gets a real part within 60 and an imaginary part within 6000:
        // moderate exponents with many turns of phase for the complex exponential.
        bins[2 * k] = k % 5 == 0 ? part (rng) : m * std::cos (phase (rng));
        bins[2 * k + 1] = k % 5 == 0 ? 100.0f * part (rng) : m * std::sin (phase (rng));
    }
    // Among these, 3e19 squared is 9e38, beyond the largest float of about 3.4e38. exp (85) is
    // about 8e36, close to that limit, while exp (-90) is about 8e-40, below the smallest normal
    // float. An imaginary part of 9000 needs a long phase reduction.
    const float specials[][2] = { { 0.0f, 0.0f }, { std::nanf (""), 1.0f }, { INF, 0.0f }, { 3e19f, 1.0f },
                                  { 85.0f, 1.0f }, { 1.0f, 9000.0f }, { -90.0f, 0.5f }, { 1e-30f, -1e-30f } };
    // The specials go to bins 1, 4, 7 and so on up to 22, and the condition drops those that a
    // short row has no room for. Spacing them by three puts them at varying positions within a
    // vector group.
    for (std::size_t i = 0; i < std::size (specials) && 3 * i + 1 < count; ++i)
    {
        bins[2 * (3 * i + 1)] = specials[i][0];
        bins[2 * (3 * i + 1) + 1] = specials[i][1];
    }
    return bins;
}

// Comparing bytes tells -0 from +0 and accepts a NaN that has the same bits, neither of which ==
// would do.
bool sameBits (const void* a, const void* b, std::size_t bytes) { return std::memcmp (a, b, bytes) == 0; }
} // namespace

TEST (KvSimd, WideAndNarrowFormsGiveTheSameBits)
{
    kv_simd::set_wide_enabled (true);
    // Requesting the wide form does not guarantee it, so the setting is read back. The later tests
    // do not skip; without AVX2 their wide pass only repeats the request.
    if (! kv_simd::wide_enabled())
        GTEST_SKIP() << "no AVX2 on this processor";

    // 37 leaves a remainder for groups of two, four or eight.
    const std::size_t count = 37;
    const std::vector<float> bins = testBins (count);
    std::vector<double> values (count);
    // Each seventh value is raised by 1e30, beyond the float range for all but small inputs. The
    // infinite and NaN real parts carry over into this row.
    for (std::size_t k = 0; k < count; ++k)
        values[k] = std::abs (double (bins[2 * k])) * (k % 7 == 0 ? 1e30 : 1.0);

    struct Result
    {
        std::vector<float> logs, exps, products;
        std::vector<double> mags, mags3, dbs, sums, exps2;
        std::vector<float> scaled, windowed, narrowed;
        bool nan = false;
    };
    const auto run = [&] (bool wide) {
        kv_simd::set_wide_enabled (wide);
        // The initialisers follow the order of the members. logs and exps start as copies of the
        // bins because their kernels work in place, and sums starts from the values because it is
        // both source and target.
        Result r { bins, bins, std::vector<float> (2 * count), std::vector<double> (count), std::vector<double> (count),
                   std::vector<double> (count), values, std::vector<double> (count), std::vector<float> (count),
                   std::vector<float> (count), std::vector<float> (count) };
        kv_simd::log_magnitudes (r.logs.data(), count);
        kv_simd::complex_exponentials (r.exps.data(), count);
        // Uses the exponentials just computed, so it must come after them. A difference in exps
        // would therefore show up in products too.
        r.nan = kv_simd::multiply_bins (bins.data(), r.exps.data(), r.products.data(), count);
        kv_simd::magnitudes (bins.data(), r.mags.data(), count, 2048.0);
        // Dividing by 2048 equals multiplying by an exact reciprocal, but 1/3 has none. The second
        // divisor shows whether both forms round the scaling in the same way.
        kv_simd::magnitudes (bins.data(), r.mags3.data(), count, 3.0);
        kv_simd::log_scaled (values.data(), r.dbs.data(), count, 1e-30, 8.6858896380650368);
        // Source and target overlap, with the source eight elements ahead. The pass must read
        // upwards and never store over elements it has yet to load; the last eight entries are not
        // written.
        kv_simd::add_scaled (bins.data(), 0.25, r.sums.data() + 8, r.sums.data(), count - 8); // the tail moving down
        std::vector<double> exponents (count);
        for (std::size_t k = 0; k < count; ++k)
            exponents[k] = double (bins[2 * k]);
        kv_simd::exp_scaled (exponents.data(), r.exps2.data(), count, 0.5);
        const float* parts = bins.data();
        // The two calls differ in the third argument, null or an array of factors, so both
        // variants of the kernel are compared.
        kv_simd::scaled_to_float (parts, 1.0 / 4096.0, nullptr, r.scaled.data(), count);
        kv_simd::scaled_to_float (parts, 1.0 / 4096.0, values.data(), r.windowed.data(), count);
        kv_simd::product_to_float (values.data(), exponents.data(), r.narrowed.data(), count);
        return r;
    };
    // The narrow run comes first, so the wide form is the one left requested at the end.
    const Result narrow = run (false);
    const Result wide = run (true);
    EXPECT_TRUE (sameBits (narrow.logs.data(), wide.logs.data(), sizeof (float) * narrow.logs.size()));
    EXPECT_TRUE (sameBits (narrow.exps.data(), wide.exps.data(), sizeof (float) * narrow.exps.size()));
    EXPECT_TRUE (sameBits (narrow.products.data(), wide.products.data(), sizeof (float) * narrow.products.size()));
    EXPECT_EQ (narrow.nan, wide.nan);
    EXPECT_TRUE (sameBits (narrow.mags.data(), wide.mags.data(), sizeof (double) * count));
    EXPECT_TRUE (sameBits (narrow.mags3.data(), wide.mags3.data(), sizeof (double) * count));
    EXPECT_TRUE (sameBits (narrow.dbs.data(), wide.dbs.data(), sizeof (double) * count));
    EXPECT_TRUE (sameBits (narrow.sums.data(), wide.sums.data(), sizeof (double) * count));
    EXPECT_TRUE (sameBits (narrow.exps2.data(), wide.exps2.data(), sizeof (double) * count));
    EXPECT_TRUE (sameBits (narrow.scaled.data(), wide.scaled.data(), sizeof (float) * count));
    EXPECT_TRUE (sameBits (narrow.windowed.data(), wide.windowed.data(), sizeof (float) * count));
    EXPECT_TRUE (sameBits (narrow.narrowed.data(), wide.narrowed.data(), sizeof (float) * count));
}

TEST (KvSimd, KernelsAgreeWithTheDoublePrecisionFunctions)
{
    const std::size_t count = 37;
    const std::vector<float> bins = testBins (count);
    for (const bool wide : { false, true })
    {
        SCOPED_TRACE (wide ? "wide" : "narrow");
        kv_simd::set_wide_enabled (wide);

        // Both kernels overwrite their argument, so each gets its own copy and bins stays intact
        // as the reference input.
        std::vector<float> logs = bins, exps = bins;
        std::vector<double> mags (count), dbs (count), values (count);
        kv_simd::log_magnitudes (logs.data(), count);
        kv_simd::complex_exponentials (exps.data(), count);
        kv_simd::magnitudes (bins.data(), mags.data(), count, 3.0);
        for (std::size_t k = 0; k < count; ++k)
            values[k] = std::abs (double (bins[2 * k]));
        kv_simd::log_scaled (values.data(), dbs.data(), count, 1e-30, 2.0);
        std::vector<double> exponents (count), powers (count);
        for (std::size_t k = 0; k < count; ++k)
            exponents[k] = double (bins[2 * k]);
        kv_simd::exp_scaled (exponents.data(), powers.data(), count, 0.5);

        for (std::size_t k = 0; k < count; ++k)
        {
            SCOPED_TRACE (k);
            const std::complex<double> z (bins[2 * k], bins[2 * k + 1]);
            // The order of the arguments matters: std::max (NaN, 1e-12) returns the NaN, while the
            // reverse would return 1e-12. A zero bin is floored instead and gives log (1e-12) =
            // -27.63.
            const double logExpected = std::log (std::max (std::abs (z), 1e-12));
            // EXPECT_NEAR cannot judge infinities or NaN, so those are matched by kind. The
            // tolerance below is relative for large logarithms and absolute when they are smaller
            // than 1.
            if (! std::isfinite (logExpected))
                EXPECT_TRUE (std::isnan (logExpected) ? std::isnan (logs[2 * k]) : logs[2 * k] == float (logExpected));
            else
                EXPECT_NEAR (logs[2 * k], logExpected, 2e-7 * std::max (1.0, std::abs (logExpected)));
            EXPECT_EQ (logs[2 * k + 1], 0.0f);

            const std::complex<double> e = std::exp (z);
            const double scale = std::abs (e);
            // Both parts are judged against the size of the whole result, since a sine or cosine
            // near zero has no relative accuracy to hold. The added 1e-37 covers results such as
            // exp (-90) near the bottom of the float range. Results of 1e30 and above are left to
            // the bit comparison of the two forms.
            if (std::isfinite (scale) && scale < 1e30)
            {
                EXPECT_NEAR (exps[2 * k], e.real(), 4e-7 * scale + 1e-37);
                EXPECT_NEAR (exps[2 * k + 1], e.imag(), 4e-7 * scale + 1e-37);
            }

            const double m = std::abs (z) / 3.0;
            if (! std::isfinite (m))
                EXPECT_TRUE (std::isnan (m) ? std::isnan (mags[k]) : mags[k] == m);
            else
                EXPECT_NEAR (mags[k], m, 2e-7 * m);

            // Large negative inputs underflow to zero, and the relative tolerance then demands an
            // exact zero from the kernel.
            const double power = std::exp (0.5 * exponents[k]);
            if (! std::isfinite (power))
                EXPECT_TRUE (std::isnan (power) ? std::isnan (powers[k]) : powers[k] == power);
            else
                EXPECT_NEAR (powers[k], power, 3e-7 * power);

            // Written as a comparison, the floor also replaces NaN, because NaN > 1e-30 is false;
            // the result is then log (1e-30) * 2 = -138.16. log_magnitudes differs here and lets
            // NaN through.
            const double db = std::log (values[k] > 1e-30 ? values[k] : 1e-30) * 2.0;
            if (! std::isfinite (db))
                EXPECT_TRUE (std::isnan (db) ? std::isnan (dbs[k]) : dbs[k] == db);
            else
                EXPECT_NEAR (dbs[k], db, 2e-7 * std::max (1.0, std::abs (db)));
        }
    }
    kv_simd::set_wide_enabled (true);
}

TEST (KvSimd, ElementWisePassesGiveExactlyTheScalarResults)
{
    const std::size_t n = 29; // a partial group at the end
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> dist (-1e3, 1e3);
    std::vector<double> a (n), b (n), fa (n), fb (n);
    for (std::size_t j = 0; j < n; ++j)
    {
        // Small values beside ones up to 1000 make rounding in the mixed sums visible.
        a[j] = dist (rng) * 1e-7;
        b[j] = dist (rng);
        // The weights run from 0 to 1 and their complements from 1 to 0, both ends included, so
        // each input stands alone once in the fade.
        fa[j] = double (j) / double (n - 1);
        fb[j] = 1.0 - fa[j];
    }
    std::vector<float> f (n);
    for (std::size_t j = 0; j < n; ++j)
        f[j] = float (b[j]);

    for (const bool wide : { false, true })
    {
        SCOPED_TRACE (wide ? "wide" : "narrow");
        kv_simd::set_wide_enabled (wide);
        std::vector<float> narrowed (n);
        std::vector<double> widened (n), products (n), faded (n), sumsFaded (n), finite (n);
        kv_simd::to_float (a.data(), narrowed.data(), n);
        // 1/8192 is a power of two, so this scaling adds no rounding of its own.
        kv_simd::to_double (f.data(), widened.data(), n, 1.0 / 8192.0);
        kv_simd::multiply (a.data(), b.data(), products.data(), n);
        kv_simd::cross_fade (a.data(), fa.data(), b.data(), fb.data(), faded.data(), n);
        kv_simd::add_scaled_cross_fade (f.data(), 1.0 / 8192.0, a.data(), fa.data(), b.data(), fb.data(),
                                        sumsFaded.data(), n);
        for (std::size_t j = 0; j < n; ++j)
        {
            EXPECT_EQ (narrowed[j], float (a[j])) << j;
            EXPECT_EQ (widened[j], double (f[j]) * (1.0 / 8192.0)) << j;
            EXPECT_EQ (products[j], a[j] * b[j]) << j;
            // Exact equality holds only while both sides round each product before adding. A fused
            // multiply-add, in the kernel or in this expression, would change the last bit of some
            // results.
            EXPECT_EQ (faded[j], a[j] * fa[j] + b[j] * fb[j]) << j;
            EXPECT_EQ (sumsFaded[j], (a[j] + double (f[j]) * (1.0 / 8192.0)) * fa[j] + b[j] * fb[j]) << j;
        }

        // Samples that are not numbers: zeroed, and found.
        std::vector<double> odd = a;
        EXPECT_TRUE (kv_simd::all_finite (odd.data(), n));
        // One bad value lies inside a full group and the other in the last element, which only the
        // code for the partial group reaches.
        odd[4] = std::numeric_limits<double>::quiet_NaN();
        odd[n - 1] = -std::numeric_limits<double>::infinity();
        EXPECT_FALSE (kv_simd::all_finite (odd.data(), n));
        // Starting at 5 skips the NaN but keeps the infinity at the end; one element fewer leaves
        // only finite values.
        EXPECT_FALSE (kv_simd::all_finite (odd.data() + 5, n - 5));
        EXPECT_TRUE (kv_simd::all_finite (odd.data() + 5, n - 6));
        kv_simd::finite_or_zero (odd.data(), finite.data(), n);
        for (std::size_t j = 0; j < n; ++j)
            EXPECT_EQ (finite[j], j == 4 || j == n - 1 ? 0.0 : a[j]) << j;

        // Floats widened, and zeroed where they are not numbers.
        std::vector<float> oddFloats = f;
        // The float overload gets its bad values at other positions, near the start and one before
        // the end. The others must widen exactly.
        oddFloats[1] = std::numeric_limits<float>::infinity();
        oddFloats[n - 2] = std::numeric_limits<float>::quiet_NaN();
        kv_simd::finite_or_zero (oddFloats.data(), finite.data(), n);
        for (std::size_t j = 0; j < n; ++j)
            EXPECT_EQ (finite[j], j == 1 || j == n - 2 ? 0.0 : double (f[j])) << j;

        // The wet and dry mix, into floats and doubles.
        // Gains per frame or constant, in each combination.
        for (int form = 0; form < 4; ++form)
        {
            SCOPED_TRACE (form);
            // The two bits of form choose which gain comes from an array: 0 neither, 1 the first,
            // 2 the second, 3 both. A non-null array takes precedence over the constant, which is
            // still passed.
            const bool perFrameK = (form & 1) != 0, perFrameD = (form & 2) != 0;
            const double k = 0.3, d = 0.71;
            const double* K = perFrameK ? fa.data() : nullptr;
            const double* D = perFrameD ? fb.data() : nullptr;
            // The kernel overwrites its wet input with the mix in double precision, so each
            // overload needs its own copy of b.
            std::vector<double> wet = b, wet64 = b, mixed64 (n);
            std::vector<float> mixed (n);
            kv_simd::mix_dry_wet (a.data(), wet.data(), K, D, k, d, mixed.data(), n);
            kv_simd::mix_dry_wet (a.data(), wet64.data(), K, D, k, d, mixed64.data(), n);
            for (std::size_t j = 0; j < n; ++j)
            {
                const double kj = perFrameK ? fa[j] : k, dj = perFrameD ? fb[j] : d;
                // The wet and dry inputs are blended with weights k and 1 - k, then d times the
                // dry input is taken off again. With k = 1 and d = 0 the wet input would pass
                // unchanged.
                const double expected = (kj * b[j] + (1.0 - kj) * a[j]) - dj * a[j];
                EXPECT_EQ (wet[j], expected) << j;
                EXPECT_EQ (wet64[j], expected) << j;
                // Narrowing happens once, after the double-precision sum is complete.
                EXPECT_EQ (mixed[j], float (expected)) << j;
                EXPECT_EQ (mixed64[j], expected) << j;
            }
        }
    }
    kv_simd::set_wide_enabled (true);
}

TEST (KvSimd, WeightedProductsAreTheSameSumsInBothForms)
{
    // Four partial sums (j mod 4) in either instruction set: the same bits, and the sums the
    // definition gives up to rounding; every length, partial groups included.
    std::mt19937 rng (5);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    const std::size_t longest = 37;
    std::vector<double> a (longest), b (longest), c (longest), d (longest), w (longest);
    for (std::size_t j = 0; j < longest; ++j)
    {
        a[j] = dist (rng);
        b[j] = dist (rng);
        c[j] = dist (rng);
        d[j] = dist (rng);
        // Weights grow towards the end of the row, from 0.999^36 = 0.965 up to 1. They do not
        // shift with n, so shorter lengths use only the smaller ones.
        w[j] = std::pow (0.999, double (longest - 1 - j));
    }
    for (std::size_t n = 0; n <= longest; ++n)
    {
        // Left uninitialised, so the kernel must write all six results itself, also for n = 0,
        // where each must be zero.
        double sums[2][6];
        for (const bool wide : { false, true })
        {
            kv_simd::set_wide_enabled (wide);
            kv_simd::weighted_products (a.data(), b.data(), c.data(), d.data(), w.data(), n, sums[wide ? 1 : 0]);
        }
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (sums[0][i], sums[1][i]) << n << " " << i;
            double expected = 0.0;
            for (std::size_t j = 0; j < n; ++j)
            {
                // Fixes the order of the outputs: the cross product and the two energies of the
                // first pair, then the same three for the second pair.
                const double products[6] = { a[j] * b[j], a[j] * a[j], b[j] * b[j], c[j] * d[j], c[j] * c[j], d[j] * d[j] };
                expected += w[j] * products[i];
            }
            // This reference adds in one running sum while the kernel adds in four partial ones,
            // so the two agree only up to rounding.
            EXPECT_NEAR (sums[0][i], expected, 1e-13) << n << " " << i;
        }
    }
    kv_simd::set_wide_enabled (true);
}

TEST (KvSimd, StereoStagesAndBinInterpolationGiveExactlyTheScalarResults)
{
    // Every form of the stereo stages, with and without a ramp, on rows with partial groups
    // and samples that are not numbers; each result must be the scalar expression's exactly.
    const std::size_t n = 23;
    std::mt19937 rng (5);
    std::uniform_real_distribution<double> dist (-2.0, 2.0);
    std::vector<double> l (n), r (n), ramp (n);
    for (std::size_t j = 0; j < n; ++j)
    {
        l[j] = dist (rng);
        r[j] = dist (rng) * 0.3;
        ramp[j] = 0.5 + double (j) / double (n);
    }
    // Only one channel is bad in each of these rows, so the other channel's sample must survive
    // the replacement by zero.
    l[3] = std::numeric_limits<double>::quiet_NaN();
    r[6] = std::numeric_limits<double>::infinity();
    r[n - 1] = -std::numeric_limits<double>::infinity();

    for (const bool wide : { false, true })
    {
        kv_simd::set_wide_enabled (wide);
        for (int form = 0; form < 8; ++form)
        {
            // The three bits give all eight combinations of widening, sum and difference coding,
            // and a ramp in place of the constant gain.
            const bool width = (form & 1) != 0, code = (form & 2) != 0, ramped = (form & 4) != 0;
            SCOPED_TRACE (testing::Message() << (wide ? "wide " : "narrow ") << form);
            const double gain = 1.7;
            const double* g = ramped ? ramp.data() : nullptr;
            // Scales the side signal and leaves the mid alone. With gain 1.7, (1, 0) has mid 0.5
            // and side 0.85, which gives (1.35, -0.35).
            auto widen = [&] (double& a, double& b, std::size_t j) {
                const double mid = (a + b) * 0.5;
                const double side = (a - b) * 0.5 * (ramped ? ramp[j] : gain);
                a = mid + side;
                b = mid - side;
            };

            std::vector<double> outL (n), outR (n);
            // Here the flags come as width, code; stereo_finish takes them as code, width,
            // matching the order in which each stage applies them.
            const double peak = kv_simd::stereo_prepare (l.data(), r.data(), outL.data(), outR.data(), n, g, gain,
                                                         width, code);
            double expectedPeak = 0.0;
            for (std::size_t j = 0; j < n; ++j)
            {
                // Bad samples are replaced before any mixing, since sum and difference would
                // otherwise spread one NaN to both channels.
                double a = std::isfinite (l[j]) ? l[j] : 0.0, b = std::isfinite (r[j]) ? r[j] : 0.0;
                if (width)
                    widen (a, b, j);
                if (code)
                {
                    const double sum = (a + b) * 0.5;
                    b = (a - b) * 0.5;
                    a = sum;
                }
                EXPECT_EQ (outL[j], a) << j;
                EXPECT_EQ (outR[j], b) << j;
                // The returned peak is taken from the outputs, after widening and coding, so with
                // coding on it is a peak of mid and side.
                expectedPeak = std::max (expectedPeak, std::max (std::abs (a), std::abs (b)));
            }
            EXPECT_EQ (peak, expectedPeak);

            // stereo_finish works in place, so it runs on copies and the prepared rows stay
            // available as input for the expected values.
            std::vector<double> fl = outL, fr = outR;
            EXPECT_TRUE (kv_simd::stereo_finish (fl.data(), fr.data(), n, g, gain, code, width));
            for (std::size_t j = 0; j < n; ++j)
            {
                double a = outL[j], b = outR[j];
                if (code)
                {
                    // Decoding does not halve, because coding already did: (1, 0) is coded as
                    // (0.5, 0.5) and decoded as (1, 0). Widening comes after it and is applied a
                    // second time, not undone.
                    const double sum = a + b;
                    b = a - b;
                    a = sum;
                }
                if (width)
                    widen (a, b, j);
                EXPECT_EQ (fl[j], a) << j;
                EXPECT_EQ (fr[j], b) << j;
            }
            // A result that is not a number is found wherever it lies, the last row included.
            for (const std::size_t at : { std::size_t (1), std::size_t (9), n - 1 })
            {
                std::vector<double> nl = outL, nr = outR;
                nr[at] = std::numeric_limits<double>::quiet_NaN();
                EXPECT_FALSE (kv_simd::stereo_finish (nl.data(), nr.data(), n, g, gain, code, width)) << at;
            }
        }

        // Bins between grid points: runs of one to seven bins, the last cut short by `bins`.
        const std::vector<double> gains { 0.5, 2.0, 0.25, 4.0, 1.0 };
        std::vector<kv_simd::InterpolationRun> runs;
        std::size_t first = 0;
        for (std::size_t i = 0; i + 1 < gains.size(); ++i)
        {
            const std::size_t count = 1 + 2 * i;
            // The five gains make four runs of 1, 3, 5 and 7 bins starting at 0, 1, 4 and 9. Each
            // run lies between two neighbouring gains.
            runs.push_back ({ first, count, i, i + 1 });
            first += count;
        }
        // The runs cover 16 bins but only 14 are allowed, so the last run, from bin 9, must stop
        // two bins early.
        const std::size_t bins = first - 2;
        std::vector<double> weight (first), complement (first);
        for (std::size_t b = 0; b < first; ++b)
        {
            // Scaling from [-2, 2] puts the weight between 0 and 1.
            weight[b] = dist (rng) * 0.25 + 0.5;
            complement[b] = 1.0 - weight[b];
        }
        // Filled with -1 so that a write at or beyond the bin limit shows. target holds two
        // entries per bin: the gain as real part and zero as imaginary part.
        std::vector<double> binGains (first, -1.0), target (2 * first, -1.0);
        kv_simd::interpolate_runs (runs.data(), runs.size(), gains.data(), complement.data(), weight.data(),
                                   binGains.data(), target.data(), bins);
        for (const auto& run : runs)
            for (std::size_t b = run.first; b < run.first + run.count; ++b)
            {
                const double expected = b < bins ? complement[b] * gains[run.lower] + weight[b] * gains[run.upper] : -1.0;
                EXPECT_EQ (binGains[b], expected) << b;
                EXPECT_EQ (target[2 * b], expected) << b;
                EXPECT_EQ (target[2 * b + 1], b < bins ? 0.0 : -1.0) << b;
            }
    }
    kv_simd::set_wide_enabled (true);
}

TEST (KvSimd, OneInstanceAloneIsTheFramesMixExactly)
{
    // The bulk path's mix of one running instance with a silent partner: every result the
    // frame's expression gives, zeros beyond the frames available, -0 becoming +0 as the
    // expression makes it, and a result that is not a number found in any position.
    const std::size_t n = 19;
    std::vector<double> x (n);
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (auto& s : x)
        s = dist (rng);
    x[2] = -0.0;
    for (const bool wide : { false, true })
        for (const double v : { 1.0, 0.0, 0.25 })
            for (const bool first : { true, false })
                for (const std::size_t available : { n, n - 3, std::size_t (1) })
                {
                    SCOPED_TRACE (testing::Message() << wide << " " << v << " " << first << " " << available);
                    kv_simd::set_wide_enabled (wide);
                    // Filled with 7, so an element that the kernel fails to clear beyond the
                    // available frames shows.
                    std::vector<double> y (n, 7.0);
                    EXPECT_TRUE (kv_simd::mix_alone (x.data(), available, y.data(), n, v, first));
                    for (std::size_t k = 0; k < n; ++k)
                    {
                        const double a = k < available ? x[k] : 0.0;
                        // The silent partner's term is kept because it settles the sign of zero:
                        // 0.25 * -0.0 is -0, and adding 0.75 * 0.0 makes it +0.
                        const double expected = first ? v * a + (1.0 - v) * 0.0 : v * 0.0 + (1.0 - v) * a;
                        EXPECT_TRUE (sameBits (&y[k], &expected, sizeof (double))) << k;
                    }
                    std::vector<double> inPlace (x.begin(), x.begin() + std::ptrdiff_t (available));
                    EXPECT_TRUE (kv_simd::mix_alone (inPlace.data(), available, inPlace.data(), available, v, first));
                    // Must come before the checks below, which overwrite y.
                    EXPECT_TRUE (sameBits (inPlace.data(), y.data(), sizeof (double) * available));

                    for (const std::size_t at : { std::size_t (0), available - 1 })
                    {
                        std::vector<double> bad = x;
                        // An infinity is found even under a weight of zero, since 0 * infinity is
                        // NaN.
                        bad[at] = std::numeric_limits<double>::infinity();
                        EXPECT_FALSE (kv_simd::mix_alone (bad.data(), available, y.data(), n, v, first)) << at;
                    }
                }
    kv_simd::set_wide_enabled (true);
}

TEST (KvSimd, PowerRatiosAndClampedLinesGiveExactlyTheScalarResults)
{
    // Values across the clamps' limits, with infinities and NaN among them, and a partial group.
    const std::size_t n = 21;
    std::mt19937 rng (13);
    std::uniform_real_distribution<double> exponent (-12.0, 12.0);
    std::vector<double> power (n), amp (n), a (n), b (n), x (n);
    for (std::size_t j = 0; j < n; ++j)
    {
        // Powers span 24 decades and amplitudes 12, so that squared amplitudes cover the same
        // range as the powers.
        power[j] = std::pow (10.0, exponent (rng));
        amp[j] = std::pow (10.0, exponent (rng) * 0.5);
        a[j] = std::pow (10.0, exponent (rng) * 0.5);
        b[j] = std::pow (10.0, exponent (rng) * 0.5);
        x[j] = exponent (rng) * 8.0;
    }
    // With both amp and a at zero the denominator is zero, and the lower limit 1e-18 replaces it,
    // which keeps the ratio finite.
    amp[0] = 0.0;
    a[0] = 0.0; // below the lower limit
    a[5] = 1.0e20; // above the upper one
    power[7] = std::numeric_limits<double>::infinity();
    b[9] = std::numeric_limits<double>::quiet_NaN();
    x[3] = std::numeric_limits<double>::quiet_NaN();
    x[4] = -std::numeric_limits<double>::infinity();
    x[n - 1] = std::numeric_limits<double>::infinity();

    // The line rises from 0 at x = -20 through 0.5 at x = 0 to 1 at x = 20. The inputs reach 96
    // either way, so both flat ends can occur.
    const double lo = 1.0e-18, hi = 1.0e30, offset = -20.0, slope = 0.025;
    for (const bool wide : { false, true })
    {
        SCOPED_TRACE (wide ? "wide" : "narrow");
        kv_simd::set_wide_enabled (wide);
        std::vector<double> ratios (n), lines (n), inPlace = a;
        kv_simd::power_ratios (power.data(), amp.data(), a.data(), b.data(), lo, hi, ratios.data(), n);
        // The target is also the third input, so each group must be loaded in full before its
        // results are stored.
        kv_simd::power_ratios (power.data(), amp.data(), inPlace.data(), b.data(), lo, hi, inPlace.data(), n);
        kv_simd::clamped_line (x.data(), offset, slope, lines.data(), n);
        for (std::size_t j = 0; j < n; ++j)
        {
            const double mm = amp[j] * amp[j];
            const double c = a[j] * b[j];
            // std::clamp returns a NaN unchanged when both of its comparisons are false, so the
            // NaN in b has to come through the kernel's limits as well. Minimum and maximum
            // instructions can return either operand for NaN, which makes their operand order
            // matter.
            const double ratio = (power[j] + mm) / std::clamp (c * c + mm, lo, hi);
            // Minus infinity ends at 0 and plus infinity at 1, while NaN stays NaN. The byte
            // comparison below also fixes the sign of a zero result.
            const double line = std::clamp ((x[j] - offset) * slope, 0.0, 1.0);
            EXPECT_TRUE (sameBits (&ratios[j], &ratio, sizeof (double))) << j << ": " << ratios[j] << " " << ratio;
            EXPECT_TRUE (sameBits (&inPlace[j], &ratio, sizeof (double))) << j;
            EXPECT_TRUE (sameBits (&lines[j], &line, sizeof (double))) << j << ": " << lines[j] << " " << line;
        }
    }
    kv_simd::set_wide_enabled (true);
}
