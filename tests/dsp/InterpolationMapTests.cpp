/*
 * Checks a piecewise linear map that remembers the interval of its last lookup and starts the next
 * search from there. Small maps scan from that interval while larger ones bisect, and the tests
 * require both to give the same mapped values, even where they pick different intervals for a
 * value on a breakpoint. They also cover clamping, extrapolation, bounds errors and the reset of
 * the remembered interval by setMapping.
 */
#include "AllocationCounter.h"
#include "KV_InterpolationMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace
{
using vec = arma::Col<double>;

KV_InterpolationMap makeMap (const vec& x, const vec& y)
{
    KV_InterpolationMap map;
    map.setMapping (x, y);
    return map;
}

// n breakpoints at 0, 1, ..., n - 1 with y = 10 x.
KV_InterpolationMap rampMap (arma::uword n)
{
    const vec x = arma::regspace<vec> (0.0, double (n - 1));
    return makeMap (x, 10.0 * x);
}
} // namespace

TEST (InterpolationMap, ClampsOrExtrapolatesOutsideTheRange)
{
    const auto map = makeMap (vec ({ 0, 1, 2 }), vec ({ 0, 10, 20 }));
    struct Row { double v; double clamped; double extrapolated; };
    for (const auto& row : { Row { 1.5, 15, 15 }, Row { -1, 0, -10 }, Row { 3, 20, 30 }, Row { 2, 20, 20 },
                             Row { 0, 0, 0 }, Row { 0.25, 2.5, 2.5 } })
    {
        EXPECT_DOUBLE_EQ (map.process (row.v, false), row.clamped) << row.v;
        EXPECT_DOUBLE_EQ (map.process (row.v, true), row.extrapolated) << row.v;
    }
    // The last breakpoint belongs to the interval before it, since interval 2 would need a fourth
    // breakpoint as its upper end.
    EXPECT_EQ (map.findInterval (2.0), 1u);
    EXPECT_TRUE (std::isnan (map.process (NAN, false)));

    const vec mapped = map.processVector (vec ({ -1, 0.5, 1.5, 5 }), false);
    EXPECT_TRUE (arma::approx_equal (mapped, vec ({ 0, 5, 15, 20 }), "absdiff", 1e-12));
    EXPECT_EQ (map.processVector (vec(), true).n_elem, 0u);
}

TEST (InterpolationMap, CachedLinearSearchAndBinarySearchAgree)
{
    // A value on a breakpoint: forward scan ends below it, backward scan at it.
    auto small = rampMap (4);
    // Each process call first places the remembered interval. From interval 0 the scan stops at
    // once because 1.0 does not exceed the upper end; from interval 2 it steps down until the
    // lower end is no greater than 1.0. Both then map to 10, as 0 + 10 x 1 or 10 + 10 x 0.
    small.process (0.5, false);
    EXPECT_EQ (small.findInterval (1.0), 0u);
    small.process (2.5, false);
    EXPECT_EQ (small.findInterval (1.0), 1u);
    small.process (0.5, false);
    EXPECT_DOUBLE_EQ (small.process (1.0, false), 10.0);
    small.process (2.5, false);
    EXPECT_DOUBLE_EQ (small.process (1.0, false), 10.0);

    // 64 breakpoints search linearly, 65 by bisection; ties always take interval k there.
    auto linear = rampMap (64);
    auto binary = rampMap (65);
    binary.process (60.5, false);
    EXPECT_EQ (binary.findInterval (7.0), 7u);
    binary.process (2.5, false);
    EXPECT_EQ (binary.findInterval (7.0), 7u);
    EXPECT_EQ (binary.findInterval (64.0), 63u);
    EXPECT_EQ (binary.findInterval (-3.0), 0u);

    // Random walks of slowly moving values and random jumps map the same through both.
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> jump (-5.0, 68.0), nudge (-0.7, 0.7);
    double v = 30.0;
    for (int i = 0; i < 4000; ++i)
    {
        // A nudge crosses at most one breakpoint, which suits the remembered interval; each 50th
        // step jumps and forces a long search. Step 0 jumps as well, replacing the initial 30.
        v = (i % 50 == 0) ? jump (rng) : v + nudge (rng);
        const double expected = std::min (std::max (v, 0.0), 63.0) * 10.0;
        ASSERT_NEAR (linear.process (v, false), expected, 1e-9) << v;
        // This map has one more breakpoint, at 64, so the value is capped at 63 to make both clamp
        // alike.
        ASSERT_NEAR (binary.process (std::min (v, 63.0), false), expected, 1e-9) << v;
        const std::size_t i1 = linear.findInterval (v);
        // Below the range the check is skipped; above it, only the last interval, 62, is accepted.
        ASSERT_TRUE (v < 0.0 || (linear.getX()[i1] <= v && (v <= linear.getX()[i1 + 1] || i1 == 62))) << v;
    }
}

TEST (InterpolationMap, MisuseAndReset)
{
    auto one = makeMap (vec ({ 1 }), vec ({ 5 }));
    try
    {
        one.process (1.0, false);
        FAIL() << "no error";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ (e.what(), "Mat::operator(): index out of bounds");
    }
    EXPECT_THROW (one.findIntervalBinary (0.0), std::out_of_range);

    // A short y column fails only where the missing value is needed.
    auto shortY = makeMap (vec ({ 0, 1, 2, 3 }), vec ({ 0, 10, 20 }));
    // This needs y[1] and y[2], 10 + 0.5 x 10; 2.5 would need the absent y[3].
    EXPECT_DOUBLE_EQ (shortY.process (1.5, false), 15.0);
    EXPECT_THROW (shortY.process (2.5, false), std::out_of_range);

    auto map = rampMap (10);
    map.process (8.5, false);
    EXPECT_EQ (map.getLastInterval(), 8u);
    map.setMapping (map.getX(), map.getY()); // its own columns
    EXPECT_EQ (map.getLastInterval(), 0u);
    EXPECT_EQ (map.getX().n_elem, 10u);

    // A new, smaller mapping searches from the bottom again.
    map.process (8.5, false);
    const vec x3 ({ 0, 1, 2 });
    const vec y3 ({ 0, 1, 4 });
    // The remembered interval is 8 here, beyond the two intervals of the new map, so the search
    // relies on the reset.
    map.setMapping (x3, y3);
    EXPECT_DOUBLE_EQ (map.process (0.5, false), 0.5);

    lumbra_test::ScopedAllocationCount allocations;
    double sum = 0;
    for (double v = -1; v < 3; v += 0.01)
        sum += map.process (v, false);
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_GT (sum, 0.0);
}
