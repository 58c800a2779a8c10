/*
 * Exercises a Hermite interpolator whose work is split in two: init takes the knots, queries and
 * mode, and calc then maps any number of value columns onto those queries. Worked examples pin
 * tangents, secants and results in linear and log mode, and random monotone data must give output
 * without overshoot. Other tests fix which misuse throws, and that calc, or init within a reserve,
 * does not allocate. The interpolate helper builds a fresh object for each call, which makes it
 * the reference for a reused one.
 */
#include "AllocationCounter.h"
#include "KV_Hermite_Interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace
{
using vec = arma::Col<double>;

// Linear mode sizes the output itself, while log mode leaves elements beyond the query count as
// they were. Handing it exactly that many zeros keeps the size comparison in expectValues valid
// for both modes.
vec interpolate (const vec& knots, const vec& values, const vec& queries, bool logMode = false, bool dBMode = false)
{
    KV_Hermite_Interpolation h;
    h.init (knots, queries, logMode, dBMode);
    vec out;
    if (logMode)
        out.zeros (queries.n_elem);
    h.calc (values, out);
    return out;
}

void expectValues (const vec& actual, const vec& expected, double tolerance)
{
    ASSERT_EQ (actual.n_elem, expected.n_elem);
    for (arma::uword i = 0; i < expected.n_elem; ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "at " << i;
}
} // namespace

TEST (HermiteInterpolation, LinearExampleTangentsAndExtrapolation)
{
    const vec knots ({ 0, 1, 2, 3, 4 });
    const vec values ({ 1, 2, 1.5, 3, 2.5 });

    KV_Hermite_Interpolation h;
    h.init (knots, vec ({ 0.5, 1.5, 2.5, 3.5 }), false, false);
    vec out (17); // resized to the query count
    h.calc (values, out);
    // A midpoint on unit spacing is the mean of the two values plus an eighth of (start tangent -
    // end tangent): 1.5 + (2 - 0) / 8 = 1.75, and at 3.5, 2.75 + (0 + 1) / 8 = 2.875.
    expectValues (out, vec ({ 1.75, 1.75, 2.25, 2.875 }), 1e-12);
    // The secants change sign at each inner knot, so the inner tangents are 0. An end tangent is
    // twice the end secant minus the neighbouring tangent: 2 x 1 - 0 = 2 and 2 x -0.5 - 0 = -1.
    // The first cubic is therefore 1 + 2t - t^2, which gives -2 at t = -1.
    expectValues (h.get_tangents(), vec ({ 2, 0, 0, 0, -1 }), 0.0);
    // There is one slot per knot; the last knot starts no interval and its slot reads 0.
    expectValues (h.get_secants(), vec ({ 1, -0.5, 1.5, -0.5, 0 }), 0.0);

    // No clamping: outside the knots the end cubics are extrapolated; knots hit exactly.
    expectValues (interpolate (knots, values, vec ({ -1, 0, 4, 5 })), vec ({ -2, 1, 2.5, 1 }), 1e-12);
    expectValues (interpolate (knots, values, knots), values, 0.0);

    // Two knots: tangents 2 and 0.
    expectValues (interpolate (vec ({ 0, 1 }), vec ({ 0, 1 }), vec ({ 0.5 })), vec ({ 0.75 }), 1e-15);

    // An interval between equal values is flat whatever the neighbouring slopes.
    const vec flat = interpolate (vec ({ 0, 1, 2, 3 }), vec ({ -4, 2, 2, 9 }), arma::linspace<vec> (1, 2, 11));
    // A cubic between equal values is constant only if both its end tangents are 0, so this fails
    // if the steep secants 6 or 7 leak into them.
    for (const double v : flat)
        EXPECT_NEAR (v, 2.0, 1e-12);

    // A NaN query lands in the last interval and yields NaN.
    h.init (knots, vec ({ NAN }), false, false);
    EXPECT_EQ (h.get_lower_index()[0], 3u);
    h.calc (values, out);
    EXPECT_TRUE (std::isnan (out[0]));
}

TEST (HermiteInterpolation, LogModeExampleInPlainAndDbValues)
{
    // The curve is computed on log10 of positions and values. The first two secants are 0.39794
    // and 0.20412, and their harmonic mean 0.26984 is the tangent at 10, which makes the tangent
    // at 1 equal to 2 x 0.39794 - 0.26984 = 0.52604. At 5, t = 0.69897 and the cubic gives
    // 0.60613, whose power of ten is about 4.0377.
    const vec knots ({ 1, 10, 100, 1000 });
    const vec values ({ 2, 5, 8, 12 });
    const vec queries ({ 5, 50, 500 });
    for (const bool dB : { false, true })
    {
        SCOPED_TRACE (dB);
        // The expected numbers have six significant digits, so 10.6882 alone may be off by 5e-5;
        // the tolerance sits just above that.
        expectValues (interpolate (knots, values, queries, true, dB), vec ({ 4.03769, 7.04724, 10.6882 }), 6e-5);
    }

    // Only the first M elements of a longer output change; a shorter one grows to M.
    KV_Hermite_Interpolation h;
    h.init (knots, queries, true, false);
    // Log mode yields powers of ten, which are positive, so a remaining -3 proves the element was
    // not written.
    vec longer (5, arma::fill::value (-3.0));
    h.calc (values, longer);
    EXPECT_NEAR (longer[2], 10.6882, 6e-5);
    EXPECT_EQ (longer[3], -3.0);
    EXPECT_EQ (longer[4], -3.0);
    vec shorter (1);
    h.calc (values, shorter);
    ASSERT_EQ (shorter.n_elem, 3u);
    EXPECT_NEAR (shorter[1], 7.04724, 6e-5);

    // Positions and values at or below zero act as 1e-12.
    const vec atFloor = interpolate (vec ({ 1e-12, 1, 10 }), vec ({ 1e-12, 1, 4 }), vec ({ 1e-12, 1, 2 }), true);
    expectValues (interpolate (vec ({ 0, 1, 10 }), vec ({ -5, 1, 4 }), vec ({ -3, 1, 2 }), true), atFloor, 0.0);
    EXPECT_NEAR (atFloor[0], 1e-12, 1e-24);
}

TEST (HermiteInterpolation, MonotoneDataGiveMonotoneCurveWithoutOvershoot)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> step (0.0, 1.0);
    for (int trial = 0; trial < 50; ++trial)
    {
        vec knots (12), values (12);
        knots[0] = 0.0;
        values[0] = 0.0;
        for (arma::uword k = 1; k < knots.n_elem; ++k)
        {
            // The added 0.05 keeps the knots strictly increasing even when the random step is 0,
            // so no interval has zero width.
            knots[k] = knots[k - 1] + 0.05 + step (rng);
            // Some flat runs and some steep rises.
            values[k] = values[k - 1] + (step (rng) < 0.2 ? 0.0 : std::pow (step (rng), 3.0) * 10.0);
        }
        const vec queries = arma::linspace<vec> (knots[0], knots[knots.n_elem - 1], 500);
        const vec out = interpolate (knots, values, queries);
        for (arma::uword i = 1; i < out.n_elem; ++i)
            ASSERT_GE (out[i], out[i - 1] - 1e-12) << "trial " << trial << " at " << i;
        EXPECT_GE (out.min(), values.min() - 1e-12);
        EXPECT_LE (out.max(), values.max() + 1e-12);
    }
}

TEST (HermiteInterpolation, MisuseRaisesBoundsErrors)
{
    // An error of another type is not caught here and fails the test by escaping, so both the type
    // and Armadillo's message text are part of the contract.
    const auto expectBoundsError = [] (auto&& call) {
        try
        {
            call();
            ADD_FAILURE() << "no error";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ (e.what(), "Mat::operator(): index out of bounds");
        }
    };

    KV_Hermite_Interpolation h;
    vec out;
    // A single knot gets through init and fails in calc, whereas an empty knot vector already
    // fails in init.
    h.init (vec ({ 3 }), vec ({ 1, 2 }), false, false);
    expectBoundsError ([&] { h.calc (vec ({ 1 }), out); });
    h.init (vec ({ 0, 1, 2 }), vec ({ 0.5 }), false, false);
    expectBoundsError ([&] { h.calc (vec ({ 1, 2 }), out); });
    expectBoundsError ([&] { h.init (vec(), vec ({ 1 }), false, false); });

    // Extra values are ignored.
    h.init (vec ({ 0, 1, 2 }), vec ({ 0.5 }), false, false);
    h.calc (vec ({ 0, 1, 1, 99 }), out);
    EXPECT_NEAR (out[0], 0.75, 1e-12); // tangents 2 and 0 on the first interval
}

TEST (HermiteInterpolation, CalcAllocatesNothingAfterInit)
{
    // The engine's shape: ~180 band centres onto a 500-point grid, in dB of frequency.
    const vec knots = 20.0 * arma::log10 (arma::logspace<vec> (1.0, std::log10 (22050.0), 180));
    const vec queries = 20.0 * arma::log10 (arma::logspace<vec> (1.3, std::log10 (20000.0), 500));
    vec levels (180, arma::fill::randn);

    for (const bool logMode : { false, true })
    {
        SCOPED_TRACE (logMode);
        KV_Hermite_Interpolation h;
        h.init (knots, queries, logMode, false);
        vec out (500);
        // The uncounted first call lets any storage settle; the counted calls then also feed
        // negative levels.
        h.calc (arma::abs (levels), out);
        lumbra_test::ScopedAllocationCount allocations;
        for (int block = 0; block < 10; ++block)
            h.calc (levels, out);
        EXPECT_EQ (allocations.count(), 0);
    }
}

TEST (HermiteInterpolation, ReservedStorageTakesNewKnotsWithoutAllocating)
{
    // Knot counts changing within the reserve (as the band count does with Bands/Octave) give
    // the same curve as a fresh object, without allocating.
    const vec queries = 20.0 * arma::log10 (arma::logspace<vec> (1.3, std::log10 (20000.0), 500));
    for (const bool logMode : { false, true })
    {
        SCOPED_TRACE (logMode);
        KV_Hermite_Interpolation reused;
        reused.reserve (200, queries.n_elem);
        vec out (queries.n_elem);
        // The sizes shrink and grow up to the full reserve of 200, so stale entries from a longer
        // knot set would show as a difference from the fresh object.
        for (const arma::uword n : { arma::uword (180), arma::uword (24), arma::uword (200), arma::uword (57) })
        {
            SCOPED_TRACE (n);
            const vec knots = 20.0 * arma::log10 (arma::logspace<vec> (1.0, std::log10 (22050.0), n));
            const vec levels = 1.0 + arma::abs (arma::sin (arma::linspace<vec> (0.0, 9.0, n)));
            // The count is copied out before its scope ends, because the reference computed
            // afterwards allocates.
            long allocations = 0;
            {
                lumbra_test::ScopedAllocationCount count;
                reused.init (knots, queries, logMode, false);
                reused.calc (levels, out);
                allocations = count.count();
            }
            EXPECT_EQ (allocations, 0);
            const vec expected = interpolate (knots, levels, queries, logMode);
            EXPECT_TRUE (arma::approx_equal (out, expected, "absdiff", 0.0));
        }
    }
}

TEST (HermiteInterpolation, DiagnosticPrintsBothWorkedExamples)
{
    KV_Hermite_Interpolation h;
    testing::internal::CaptureStdout();
    h.test();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE (printed.find ("Input x: 0 1 2 3 4 \n"), std::string::npos) << printed;
    EXPECT_NE (printed.find ("Results: 1.75 1.75 2.25 2.875 \n\n"), std::string::npos) << printed;
    EXPECT_NE (printed.find ("Log Space Test:\n"), std::string::npos) << printed;
    EXPECT_NE (printed.find ("Interpolation points xi: 5 50 500 \n"), std::string::npos) << printed;
    EXPECT_NE (printed.find ("Results: 4.03769 7.04724 10.6882 \n"), std::string::npos) << printed;
    // The log example runs last in test(), and the object is left in that mode.
    EXPECT_TRUE (h.is_log_mode());
}
