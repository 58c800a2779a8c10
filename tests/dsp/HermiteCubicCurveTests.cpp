/*
 * Checks a piecewise cubic Hermite curve against hand-computed values and against properties such
 * as monotonicity. Tests that change the curve's public settings do so before build, because the
 * segments that finish leaves behind already hold the tangents. Reading slopes back through
 * tangents() pins the tangent rule itself as well as the values at() returns. The last test counts
 * heap allocations while a reserved curve is rebuilt and read.
 */
#include "AllocationCounter.h"
#include "HermiteCubicCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace
{
using Points = std::vector<std::pair<double, double>>;

// Points stay in double and are converted here, so one table drives both the float and the double
// curve. Settings survive clear(): a later build of free still runs with limitTangents off.
template <typename T>
void build (HermiteCubicCurve<T>& curve, const Points& points)
{
    curve.clear();
    for (const auto& p : points)
        curve.addPoint (T (p.first), T (p.second));
    curve.finish();
}

// The tangent at every point, read back from the segments (which keep A.tangent * d as the
// linear coefficient and B.tangent * d as the end slope 3a + 2b + c). Needs distinct x.
template <typename T>
std::vector<double> tangents (const HermiteCubicCurve<T>& curve)
{
    std::vector<double> m;
    const auto& segments = curve.getSegments();
    for (const auto& s : segments)
        m.push_back (double (s.c) * double (s.invWidth));
    if (! segments.empty())
    {
        const auto& s = segments.back();
        // The last point starts no segment, so its slope comes from the end formula. From (1, 1)
        // to (3, 2) with tangents 0.75 and 0, a = -0.5, b = 0 and c = 1.5, so 3a + 2b + c = 0.
        m.push_back ((3.0 * double (s.a) + 2.0 * double (s.b) + double (s.c)) * double (s.invWidth));
    }
    return m;
}

void expectTangents (const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    // A failed ASSERT returns from this helper, not from the calling test; it keeps the loop from
    // indexing past the shorter vector.
    ASSERT_EQ (actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "tangent " << i;
}
} // namespace

TEST (HermiteCubicCurve, ThreePointExamplesWithDefaults)
{
    HermiteCubicCurve<double> curve;

    // The peak is an extremum and the end tangents are scaled by 0: every tangent is 0.
    build (curve, { { 0, 0 }, { 1, 1 }, { 2, 0 } });
    expectTangents (tangents (curve), { 0, 0, 0 }, 0.0);
    struct At { double x, y; };
    for (const auto& at : { At { 0.5, 0.5 }, At { 1, 1 }, At { 1.5, 0.5 }, At { -1, 0 }, At { 3, 0 } })
        EXPECT_DOUBLE_EQ (curve.at (at.x), at.y) << at.x;

    build (curve, { { 0, 0 }, { 1, 1 }, { 3, 2 } });
    expectTangents (tangents (curve), { 0, 0.75, 0 }, 1e-15);
    // Halfway along a segment the value is the mean of its ends plus width / 8 times (start
    // tangent - end tangent): 0.5 - 0.75 / 8 = 0.40625.
    EXPECT_DOUBLE_EQ (curve.at (0.5), 0.40625);
    EXPECT_DOUBLE_EQ (curve.at (2.0), 1.6875);
    EXPECT_TRUE (curve.getPoints().empty());
    EXPECT_EQ (curve.getFirst().y, 0.0);
    EXPECT_EQ (curve.getLast().x, 3.0);
}

TEST (HermiteCubicCurve, TangentModesAndTheThreeTimesLimit)
{
    // The secants are 1, 0.5 and 3 over widths 1, 2 and 1. An end tangent is 1.5 times the end
    // secant minus half its neighbour: 1.5 - 0.25 = 1.25. Mode 0 weights each secant by the other
    // interval's width, (2 x 1 + 1 x 0.5) / 3; mode 1 is the harmonic mean with the same weights,
    // 3 / (2 / 1 + 1 / 0.5) = 0.75. Mode 3 is the plain mean, and 42 gives the same.
    const Points points { { 0, 0 }, { 1, 1 }, { 3, 2 }, { 4, 5 } };
    struct Row { int mode; std::vector<double> expected; };
    const Row rows[] = { { 0, { 1.25, 2.5 / 3.0, 1.5, 4.25 } },
                         { 1, { 1.25, 0.75, 1.125, 4.25 } },
                         { 2, { 1.25, 0.7928932188, 1.5, 4.25 } },
                         { 3, { 1.25, 0.75, 1.5, 4.25 } },
                         { 42, { 1.25, 0.75, 1.5, 4.25 } } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.mode);
        HermiteCubicCurve<double> curve;
        curve.endTangentScale = 1.0;
        curve.tangentMode = row.mode;
        build (curve, points);
        expectTangents (tangents (curve), row.expected, 1e-10);

        // The float instance follows within float rounding.
        HermiteCubicCurve<float> single;
        single.endTangentScale = 1.0f;
        single.tangentMode = row.mode;
        build (single, points);
        expectTangents (tangents (single), row.expected, 1e-5);
        for (double x = -0.5; x <= 4.5; x += 0.125)
            EXPECT_NEAR (single.at (float (x)), (float) curve.at (x), 5e-6) << x;
    }

    // Mode 3's third tangent (mean 1.75) is cut to 3 x 0.5; without the limit it stays.
    HermiteCubicCurve<double> limited, free;
    limited.endTangentScale = free.endTangentScale = 1.0;
    free.limitTangents = false;
    build (limited, points);
    build (free, points);
    expectTangents (tangents (free), { 1.25, 0.75, 1.75, 4.25 }, 1e-12);
    // With width 2 the midpoint is 1.5 + 0.25 x (0.75 - 1.5) = 1.3125; the uncut tangent 1.75
    // lowers it to 1.25.
    EXPECT_DOUBLE_EQ (limited.at (2.0), 1.3125);
    EXPECT_DOUBLE_EQ (free.at (2.0), 1.25);

    // The limit also flattens the curve at a local extremum.
    build (limited, { { 0, 0 }, { 1, 1 }, { 2, -1 } });
    build (free, { { 0, 0 }, { 1, 1 }, { 2, -1 } });
    // The secants 1 and -2 differ in sign, so the limit gives 0; their plain mean of -0.5 would
    // lift the curve above the peak just before x = 1.
    EXPECT_EQ (tangents (limited)[1], 0.0);
    EXPECT_DOUBLE_EQ (tangents (free)[1], -0.5);
    EXPECT_DOUBLE_EQ (limited.at (1.0), 1.0);
    EXPECT_LT (limited.at (0.9), 1.0);
    EXPECT_LT (limited.at (1.1), 1.0);
}

TEST (HermiteCubicCurve, EqualXMakesAStepAndDegenerateCurvesAreConstant)
{
    HermiteCubicCurve<double> curve;
    curve.endTangentScale = 1.0;
    build (curve, { { 0, 0 }, { 1, 1 }, { 1, 3 }, { 2, 4 } });
    // The two points at x = 1 form no segment between them, and reading exactly there gives the
    // later point's value.
    EXPECT_EQ (curve.getSegments().size(), 2u);
    EXPECT_DOUBLE_EQ (curve.at (0.5), 0.5);
    EXPECT_DOUBLE_EQ (curve.at (1.5), 3.5);
    EXPECT_DOUBLE_EQ (curve.at (1.0), 3.0);
    EXPECT_DOUBLE_EQ (curve.at (0.999), 0.999);

    HermiteCubicCurve<float> empty;
    EXPECT_EQ (empty.at (-5.0f), 0.0f);
    EXPECT_EQ (empty.at (5.0f), 0.0f);

    // After clear the curve is 0 everywhere until the next finish; finish without points
    // changes nothing.
    curve.clear();
    curve.finish();
    for (const double x : { -1.0, 0.0, 0.5, 1.5, 9.0 })
        EXPECT_EQ (curve.at (x), 0.0) << x;

    build (curve, { { 2, 5 } });
    EXPECT_TRUE (curve.getSegments().empty());
    for (const double x : { -1.0, 2.0, 9.0 })
        EXPECT_EQ (curve.at (x), 5.0) << x;
}

TEST (HermiteCubicCurve, MonotoneHandlesGiveAMonotoneCurve)
{
    // The engine's and the editor's use: sorted handles, default settings.
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (int trial = 0; trial < 40; ++trial)
    {
        Points points;
        double x = 20, y = -10;
        for (int k = 0; k < 8; ++k)
        {
            points.push_back ({ x, y });
            x += unit (rng) * 3000.0 + 1.0;
            y += unit (rng) < 0.25 ? 0.0 : std::pow (unit (rng), 2.0) * 20.0;
        }
        HermiteCubicCurve<double> curve;
        build (curve, points);
        double previous = curve.at (0.0);
        // x has already moved one step past the last handle, so the sweep covers the constant
        // parts on both sides of the handles too.
        for (double q = 0.0; q < x + 100.0; q += 7.0)
        {
            const double v = curve.at (q);
            ASSERT_GE (v, previous - 1e-9) << "trial " << trial << " at " << q;
            previous = v;
        }
    }
}

TEST (HermiteCubicCurve, RebuildAfterReserveAllocatesNothing)
{
    HermiteCubicCurve<double> curve;
    curve.reserve (16);
    const Points points { { 20, 0.2 }, { 200, 0.5 }, { 2000, 0.4 }, { 8000, 0.9 }, { 20000, 1.0 } };
    build (curve, points);

    lumbra_test::ScopedAllocationCount allocations;
    build (curve, points);
    double sum = 0;
    for (double f = 20; f < 20000; f *= 1.01)
        sum += curve.at (f);
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_GT (sum, 0.0);
}
