/*
 * Checks how curve deliveries become display positions, from their arrival up to the plotted
 * matrix. KV_OGL_PlotData takes a delivery of columns, the frequency grid first and the curves
 * after it, and the tests drive it in the order a frame uses: updateFromBridge,
 * applySmoothingFilter, updateDisplayData, getPlotMatrix. The last of these is handed a
 * KV_FrequencyToPx, which interpolates a curve at the display's frequencies and scales it to 0..1;
 * that class is also tested on its own. The helpers in the unnamed namespace build grids, constant
 * curves and mappers, so that expected values can be worked out by hand.
 */
#include "AllocationCounter.h"
#include "plot/KV_OGL_PlotData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace
{
using Delivery = std::vector<arma::Col<double>>;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

/** The engine's grid: n frequencies from 10 to 22050 Hz, logarithmically spaced. */
arma::Col<double> grid (int n = 500)
{
    arma::Col<double> g;
    KV_FrequencyToPx::makePointFrequencies (n, 10.0, 22050.0, g);
    return g;
}

/** A grid and `curves` curves, each constant at its value. */
Delivery delivery (std::initializer_list<double> values, int n = 500)
{
    // Column 0 is the grid and the curves start at index 1, so two values make a delivery of three
    // columns.
    Delivery d{grid (n)};
    for (const auto v : values)
        d.push_back (arma::Col<double> ((arma::uword)n, arma::fill::value (v)));
    return d;
}

/** Frames of dtMs each until `ms` have passed since the last delivery. */
void runFrames (KV_OGL_PlotData& plot, double dtMs, int frames, float holdSeconds)
{
    // 0.7 and 0.8 are the shares of the old display value that a frame keeps: the first on a frame
    // that takes a delivery, the second on the others.
    for (int i = 0; i < frames; ++i)
        plot.updateDisplayData (dtMs, 0.7f, 0.8f, holdSeconds);
}

KV_FrequencyToPx mapper (int points = 200, double minValue = -90.0, double maxValue = 90.0)
{
    KV_FrequencyToPx m;
    m.init (points, 20.0, 20000.0, minValue, maxValue, false, grid());
    return m;
}
} // namespace

TEST (KitPlotData, RefusesDeliveriesThatDoNotFit)
{
    KV_OGL_PlotData plot;
    auto tooShortGrid = delivery ({1.0, 2.0}, 1);
    auto descending = delivery ({1.0, 2.0});
    descending[0] = arma::reverse (descending[0]);
    auto flat = delivery ({1.0, 2.0});
    flat[0][3] = flat[0][2];
    auto nanGrid = delivery ({1.0, 2.0});
    nanGrid[0][10] = notANumber;
    auto shortCurve = delivery ({1.0, 2.0});
    shortCurve[2] = arma::Col<double> (499, arma::fill::zeros);

    for (const auto* refused : {&tooShortGrid, &descending, &flat, &nanGrid, &shortCurve})
        EXPECT_FALSE (plot.updateFromBridge (*refused));
    EXPECT_FALSE (plot.updateFromBridge (delivery ({1.0}))); // two columns while three are needed
    EXPECT_TRUE (plot.getLatestData().empty());

    // Nothing is computed before an accepted delivery.
    auto m = mapper();
    arma::Mat<double> out (1, 1, arma::fill::value (7.0));
    plot.applySmoothingFilter (0.2f);
    plot.updateDisplayData (16.0, 0.7f, 0.8f, 0.05f);
    plot.getPlotMatrix (m, 1024, out, nullptr, false, -90.0, 90.0);
    EXPECT_FALSE (plot.displayChanged);
    EXPECT_EQ (out (0, 0), 7.0);
    EXPECT_EQ (plot.getMsSinceData(), 0.0);

    // A bad value enters as the rest value; it cannot poison the smoothing.
    plot.restValue = -90.0;
    auto poisoned = delivery ({0.0, 0.0});
    poisoned[1][5] = notANumber;
    poisoned[2][6] = -std::numeric_limits<double>::infinity();
    ASSERT_TRUE (plot.updateFromBridge (poisoned));
    plot.applySmoothingFilter (0.2f);
    EXPECT_EQ (plot.getSmoothingBuffer()[1][5], -90.0);
    EXPECT_EQ (plot.getSmoothingBuffer()[2][6], -90.0);
    ASSERT_TRUE (plot.updateFromBridge (delivery ({0.0, 0.0})));
    plot.applySmoothingFilter (0.2f);
    // 0.2 * -90 + 0.8 * 0 = -18. A NaN let into the buffer would stay NaN in each later weighted
    // sum, however good the next deliveries are.
    EXPECT_NEAR (plot.getSmoothingBuffer()[1][5], -18.0, 1e-5);
}

TEST (KitPlotData, SmoothingWeighsANewDelivery80Percent)
{
    KV_OGL_PlotData plot;
    ASSERT_TRUE (plot.updateFromBridge (delivery ({-12.3, 4.56})));
    plot.applySmoothingFilter (0.2f);
    // There is nothing to blend the first delivery with, so it is copied, and the tolerance is 0;
    // blending from zero would give 0.8 * -12.3 = -9.84.
    EXPECT_TRUE (arma::approx_equal (plot.getSmoothingBuffer()[1], plot.getLatestData()[1], "absdiff", 0.0));
    EXPECT_TRUE (arma::approx_equal (plot.getSmoothingBuffer()[2], plot.getLatestData()[2], "absdiff", 0.0));

    // Both curves rise by 10, of which 80 percent arrives: -12.3 becomes -4.3 and 4.56 becomes
    // 12.56.
    ASSERT_TRUE (plot.updateFromBridge (delivery ({-2.3, 14.56})));
    plot.applySmoothingFilter (0.2f);
    EXPECT_NEAR (plot.getSmoothingBuffer()[1][0], -12.3 + 8.0, 1e-5);
    EXPECT_NEAR (plot.getSmoothingBuffer()[2][499], 4.56 + 8.0, 1e-5);
    plot.applySmoothingFilter (0.2f); // used already: nothing
    EXPECT_NEAR (plot.getSmoothingBuffer()[1][0], -12.3 + 8.0, 1e-5);
}

TEST (KitPlotData, HoldThenDecayToRest)
{
    for (const double rest : {0.0, -90.0})
    {
        KV_OGL_PlotData plot;
        plot.restValue = rest;
        ASSERT_TRUE (plot.updateFromBridge (delivery ({12.0, -30.0})));
        plot.applySmoothingFilter (0.2f);

        // The frame that takes the delivery: however long, its time came before the delivery.
        runFrames (plot, 5000.0, 1, 0.05f);
        EXPECT_EQ (plot.getDecay(), 1.0);
        EXPECT_EQ (plot.getMsSinceData(), 0.0);

        // Hold 0.05 s counts as 100 ms.
        runFrames (plot, 100.0, 1, 0.05f);
        EXPECT_EQ (plot.getDecay(), 1.0);
        runFrames (plot, 100.0, 10, 0.05f); // 1100 ms
        // After the hold the factor falls linearly over 2000 ms: 1 - (1100 - 100) / 2000 = 0.5,
        // then 0.05 at 2000 ms and 0 at 2100 ms.
        EXPECT_DOUBLE_EQ (plot.getDecay(), 0.5);
        runFrames (plot, 100.0, 9, 0.05f); // 2000 ms
        EXPECT_GT (plot.getDecay(), 0.0);
        runFrames (plot, 100.0, 1, 0.05f); // 2100 ms
        EXPECT_EQ (plot.getDecay(), 0.0);
        // The easing only approaches its target by a share per frame, yet once the decay reaches 0
        // the display must hold the rest value exactly.
        EXPECT_EQ (plot.getDisplayBuffer()[1][0], rest);
        EXPECT_EQ (plot.getDisplayBuffer()[2][499], rest);
        EXPECT_TRUE (plot.displayChanged);
        runFrames (plot, 100.0, 1, 0.05f);
        // At rest a further frame moves nothing, and a caller that looks at displayChanged can
        // then skip building the matrix.
        EXPECT_FALSE (plot.displayChanged);
    }

    // Hold 0.5 s: rest from 2500 ms.
    KV_OGL_PlotData plot;
    ASSERT_TRUE (plot.updateFromBridge (delivery ({12.0, -30.0})));
    plot.applySmoothingFilter (0.2f);
    runFrames (plot, 16.0, 1, 0.5f);
    runFrames (plot, 100.0, 24, 0.5f);
    EXPECT_NEAR (plot.getDecay(), 0.05, 1e-9);
    runFrames (plot, 100.0, 1, 0.5f);
    EXPECT_EQ (plot.getDecay(), 0.0);
    EXPECT_EQ (plot.getDisplayBuffer()[1][100], 0.0);
}

TEST (KitPlotData, DisplayEasesTowardsTheDeliveriesAndStandsStill)
{
    KV_OGL_PlotData plot;
    ASSERT_TRUE (plot.updateFromBridge (delivery ({0.0, 0.0})));
    plot.applySmoothingFilter (0.2f);
    // The hold of 10 s outlasts the frames of this test, about 200 * 16 = 3200 ms, so the easing
    // is seen without any decay.
    plot.updateDisplayData (16.0, 0.7f, 0.8f, 10.0f);
    EXPECT_FALSE (plot.displayChanged); // the first frame copies: nothing moved

    ASSERT_TRUE (plot.updateFromBridge (delivery ({10.0, 0.0})));
    // With weight 0 for the old value the smoothing buffer jumps to 10, which leaves the display's
    // easing as the only filter.
    plot.applySmoothingFilter (0.0f); // take the delivery whole
    plot.updateDisplayData (16.0, 0.7f, 0.8f, 10.0f);
    EXPECT_TRUE (plot.displayChanged);
    EXPECT_NEAR (plot.getDisplayBuffer()[1][0], 3.0, 1e-6); // 30 % on a delivery frame
    plot.updateDisplayData (16.0, 0.7f, 0.8f, 10.0f);
    EXPECT_NEAR (plot.getDisplayBuffer()[1][0], 3.0 + 0.2 * 7.0, 1e-6); // 20 % on others

    // Each frame leaves 80 percent of the gap: from 5.6 it drops below 1e-5 after about 60 frames,
    // so 200 are ample, and the display must then report that it stands still.
    for (int i = 0; i < 200 && plot.displayChanged; ++i)
        plot.updateDisplayData (16.0, 0.7f, 0.8f, 10.0f);
    EXPECT_FALSE (plot.displayChanged);
    EXPECT_NEAR (plot.getDisplayBuffer()[1][0], 10.0, 1e-5);
}

TEST (KitPlotData, PlotMatrixRowsAndFloor)
{
    auto m = mapper (64);
    // The rows are the smaller of maxCurves and the number of curves, which is one less than the
    // columns: min (2, 4) = 2, min (5, 2) = 2, min (1, 2) = 1.
    for (const auto& [maxCurves, columns, rows] : {std::tuple<int, int, arma::uword>{2, 5, 2}, {5, 3, 2}, {1, 3, 1}})
    {
        KV_OGL_PlotData plot;
        plot.maxCurves = maxCurves;
        Delivery d{grid()};
        for (int k = 1; k < columns; ++k)
            d.push_back (arma::Col<double> (500, arma::fill::value (10.0 * k)));
        ASSERT_TRUE (plot.updateFromBridge (d));

        // Before the smoothing buffer holds anything, `out` is left alone.
        arma::Mat<double> out (1, 1, arma::fill::value (7.0));
        plot.getPlotMatrix (m, 1024, out, nullptr, false, -90.0, 90.0);
        EXPECT_EQ (out.n_elem, 1u);

        plot.applySmoothingFilter (0.2f);
        plot.updateDisplayData (16.0, 0.7f, 0.8f, 0.05f);
        plot.getPlotMatrix (m, 1024, out, nullptr, false, -90.0, 90.0);
        EXPECT_EQ (out.n_rows, rows);
        EXPECT_EQ (out.n_cols, 64u);
        for (arma::uword r = 0; r < out.n_rows; ++r)
            EXPECT_NEAR (out (r, 10), (90.0 + 10.0 * (double)(r + 1)) / 180.0, 1e-9) << r;
    }

    // hideFloor: below 0.001 becomes -0.01.
    auto linear = mapper (16, 0.0, 1000.0);
    // On the range 0..1000 a value of 0.5 maps to 0.0005 and is hidden, while 1.0 maps to exactly
    // 0.001 and stays: the limit itself is not below the floor.
    for (const auto& [value, expected] : {std::pair<double, double>{0.5, -0.01}, {1.0, 0.001}, {0.0, -0.01}})
    {
        KV_OGL_PlotData plot;
        ASSERT_TRUE (plot.updateFromBridge (delivery ({value, value})));
        plot.applySmoothingFilter (0.2f);
        plot.updateDisplayData (16.0, 0.7f, 0.8f, 0.05f);
        arma::Mat<double> out;
        plot.getPlotMatrix (linear, 1024, out, nullptr, true, 0.0, 1000.0);
        EXPECT_EQ (out (0, 5), expected) << value;
    }
}

TEST (KitPlotData, ValueMapTurnsPositionsIntoItsOutput)
{
    KV_InterpolationMap dbToPosition;
    dbToPosition.setMapping (arma::Col<double>{-90.0, 0.0, 90.0}, arma::Col<double>{0.0, 0.8, 1.0});
    auto m = mapper (16);
    KV_OGL_PlotData plot;
    ASSERT_TRUE (plot.updateFromBridge (delivery ({-45.0, 45.0})));
    plot.applySmoothingFilter (0.2f);
    plot.updateDisplayData (16.0, 0.7f, 0.8f, 0.05f);
    arma::Mat<double> out;
    plot.getPlotMatrix (m, 1024, out, &dbToPosition, false, -90.0, 90.0);
    // -45 lies halfway between the breakpoints -90 and 0, hence 0.4, and 45 halfway between 0 and
    // 90, hence 0.9. Without the map they would be 0.25 and 0.75.
    EXPECT_NEAR (out (0, 3), 0.4, 1e-9);
    EXPECT_NEAR (out (1, 3), 0.9, 1e-9);

    // A map that cannot be read (fewer than two breakpoints) is left out instead of throwing.
    KV_InterpolationMap empty;
    plot.getPlotMatrix (m, 1024, out, &empty, false, -90.0, 90.0);
    EXPECT_NEAR (out (0, 3), 0.25, 1e-9);
}

TEST (KitFrequencyToPx, MapsOntoTheLogAxis)
{
    auto m = mapper (100);
    EXPECT_NEAR (m.pointFrequencies[0], 20.0, 1e-9);
    EXPECT_NEAR (m.pointFrequencies[99], 20000.0, 1e-6);
    // Equal steps on a log axis: point i lies at 20 * 1000^(i / 99), so point 33 is a factor of 10
    // up, at 200 Hz.
    EXPECT_NEAR (m.pointFrequencies[33] / m.pointFrequencies[0], std::pow (1000.0, 33.0 / 99.0), 1e-9);

    arma::Col<double> out;
    const arma::Col<double> curve = arma::linspace<arma::Col<double>> (-60.0, 60.0, 500);
    EXPECT_TRUE (m.map (curve, out));
    EXPECT_EQ (out.n_elem, 100u);
    EXPECT_FALSE (out.has_nan());

    // Below the grid: NaN.
    KV_FrequencyToPx wide;
    wide.init (10, 5.0, 20000.0, -90.0, 90.0, false, grid());
    wide.map (curve, out);
    EXPECT_TRUE (std::isnan (out[0]));
    EXPECT_FALSE (std::isnan (out[9]));

    struct Row
    {
        double db;
        bool invert;
        double expected;
    };
    // The position is (db + 90) / 180, clamped to 0..1, and invert turns it into 1 minus that;
    // unclamped, 120 would give 1.17 and -200 a negative position.
    for (const auto& row : {Row{-90.0, false, 0.0}, Row{0.0, false, 0.5}, Row{90.0, false, 1.0}, Row{-90.0, true, 1.0},
                            Row{0.0, true, 0.5}, Row{90.0, true, 0.0}, Row{120.0, false, 1.0}, Row{-200.0, false, 0.0}})
    {
        m.invert = row.invert;
        m.map (arma::Col<double> (500, arma::fill::value (row.db)), out);
        EXPECT_DOUBLE_EQ (out[50], row.expected) << row.db << (row.invert ? " inverted" : "");
    }
}

TEST (KitFrequencyToPx, DegenerateSettings)
{
    arma::Col<double> points;
    KV_FrequencyToPx::makePointFrequencies (1, 20.0, 20000.0, points);
    ASSERT_EQ (points.n_elem, 1u);
    EXPECT_EQ (points[0], 20.0);
    // A count of zero or less must give an empty list; converted to Armadillo's unsigned size, -3
    // would become a huge one.
    for (const int n : {0, -3})
    {
        KV_FrequencyToPx::makePointFrequencies (n, 20.0, 20000.0, points);
        EXPECT_EQ (points.n_elem, 0u) << n;
    }

    // An empty value range maps to 0.
    auto m = mapper (8, 5.0, 5.0);
    arma::Col<double> out;
    // Dividing by a range of 5 - 5 = 0 would send 30 to infinity and then to 1 after clamping; the
    // expected answer is 0.
    m.map (arma::Col<double> (500, arma::fill::value (30.0)), out);
    EXPECT_EQ (out[4], 0.0);

    // A curve that does not fit the grid maps to NaN instead of throwing.
    EXPECT_FALSE (m.map (arma::Col<double> (499, arma::fill::zeros), out));
    EXPECT_EQ (out.n_elem, 8u);
    EXPECT_TRUE (std::isnan (out[0]));
}

TEST (KitPlotData, FramesAllocateNothing)
{
    KV_OGL_PlotData plot;
    auto m = mapper (1024);
    KV_InterpolationMap dbToPosition;
    dbToPosition.setMapping (arma::Col<double>{-90.0, 0.0, 90.0}, arma::Col<double>{0.0, 0.8, 1.0});
    auto a = delivery ({-10.0, 3.0});
    auto b = delivery ({-4.0, 9.0});
    arma::Mat<double> out;

    const auto frame = [&] (const Delivery& d) {
        plot.updateFromBridge (d);
        plot.applySmoothingFilter (0.2f);
        plot.updateDisplayData (16.0, 0.7f, 0.8f, 0.05f);
        if (plot.displayChanged)
            plot.getPlotMatrix (m, 1024, out, &dbToPosition, false, -90.0, 90.0);
    };
    // Both deliveries pass once before the count starts, so that buffers can grow to their size;
    // the second differs from the first, which moves the display and gets the matrix built as
    // well.
    frame (a);
    frame (b);

    const lumbra_test::ScopedAllocationCount allocations;
    for (int i = 0; i < 20; ++i)
        frame (i % 2 == 0 ? a : b);
    EXPECT_EQ (allocations.count(), 0);
}

// The mapper works out once, per pair of frequency lists, which grid points each display point
// lies between; its values must be Armadillo's linear interpolation bit for bit, and a list
// changed in place (the fields are public) must be noticed.
TEST (KitFrequencyToPx, InterpolatesExactlyAsArmadilloAndFollowsChangedLists)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const auto reference = [] (const KV_FrequencyToPx& m, const arma::Col<double>& values)
    {
        arma::Col<double> out;
        // The leading star tells Armadillo that both lists are sorted, and points outside the grid
        // receive NaN, which the loop below leaves in place.
        arma::interp1 (m.gridFrequencies, values, m.pointFrequencies, out, "*linear", notANumber);
        const auto range = m.maxValue - m.minValue;
        for (auto& v : out)
            if (!std::isnan (v))
                v = std::clamp ((v - m.minValue) / range, 0.0, 1.0);
        return out;
    };
    const auto same = [] (const arma::Col<double>& a, const arma::Col<double>& b)
    {
        if (a.n_elem != b.n_elem)
            return false;
        for (arma::uword i = 0; i < a.n_elem; ++i)
            if (!(a[i] == b[i] || (std::isnan (a[i]) && std::isnan (b[i]))))
                return false;
        return true;
    };

    struct Case
    {
        const char* what;
        int gridSize, points;
        double minF, maxF;
    };
    const Case cases[] = {
        {"the engine's grid, 639 rows", 500, 639, 20.0, 20000.0},
        {"the engine's grid, 1024 rows", 500, 1024, 20.0, 20000.0},
        {"rows beyond the grid", 500, 300, 5.0, 30000.0},
        {"a coarse grid", 7, 200, 20.0, 20000.0},
        {"two grid points", 2, 50, 9.0, 23000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KV_FrequencyToPx m;
        m.init (c.points, c.minF, c.maxF, -90.0, 90.0, false, grid (c.gridSize));
        arma::Col<double> out;
        for (int round = 0; round < 20; ++round)
        {
            arma::Col<double> values ((arma::uword)c.gridSize);
            // -100 to 100 exceeds the range of -90..90, so clamping is exercised at both ends.
            for (auto& v : values)
                v = 200.0 * unit (random) - 100.0;
            if (round == 3)
                values[values.n_elem / 2] = notANumber;
            // An infinite first sample reaches the display where points fall into the first grid
            // interval, as on the coarse grids; infinity times a zero weight is NaN, and the
            // mapper has to follow Armadillo there too.
            if (round == 5)
                values[0] = std::numeric_limits<double>::infinity();
            ASSERT_TRUE (m.map (values, out));
            EXPECT_TRUE (same (out, reference (m, values))) << "round " << round;
        }
    }

    // Lists changed in place: the grid moved, then the display points.
    KV_FrequencyToPx m;
    m.init (639, 20.0, 20000.0, -90.0, 90.0, false, grid());
    arma::Col<double> values (500), out;
    // Values of 0 to 10 map to 0.5..0.556, so no clamping can hide a wrong neighbour or weight.
    for (auto& v : values)
        v = 10.0 * unit (random);
    ASSERT_TRUE (m.map (values, out));
    // The list keeps its length and only its values change, so comparing sizes would not reveal
    // that the stored neighbours are stale. The grid now spans 15 to 33075 Hz and still covers the
    // display.
    m.gridFrequencies *= 1.5;
    ASSERT_TRUE (m.map (values, out));
    EXPECT_TRUE (same (out, reference (m, values)));
    KV_FrequencyToPx::makePointFrequencies (639, 40.0, 10000.0, m.pointFrequencies);
    ASSERT_TRUE (m.map (values, out));
    EXPECT_TRUE (same (out, reference (m, values)));
    m.gridFrequencies[10] = m.gridFrequencies[9]; // no longer usable
    EXPECT_FALSE (m.map (values, out));
    EXPECT_TRUE (std::isnan (out[100]));
}
