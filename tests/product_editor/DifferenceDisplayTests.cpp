// The live difference display on its own: a bridge fed by the test, a hand-driven clock and a
// recorder of the repaint rectangles each tick asks for.

#include "KV_Lumbra_Assets.h"
#include "assets/KV_Palette.h"
#include "display/LumbraDifferenceDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using Curves = KV_Algorithm_GUI_Bridge::Curves;
constexpr double FRAME_MS = 1000.0 / 60.0;

// The engine's grid: 500 frequencies from 10 Hz to 22,050 Hz on a logarithmic axis.
Curves flat (double measured, double corrected)
{
    Curves c (3, arma::Col<double> (500));
    for (int i = 0; i < 500; ++i)
        c[0][(arma::uword)i] = 10.0 * std::pow (22050.0 / 10.0, i / 499.0);
    c[1].fill (measured);
    c[2].fill (corrected);
    return c;
}

struct Rig
{
    double now = 5000.0;
    double hold = 0.0;
    std::vector<juce::Rectangle<int>> repaints;
    KV_Algorithm_GUI_Bridge bridge;
    LumbraDifferenceDisplay display{[this] (juce::Rectangle<int> r) { repaints.push_back (r); },
                                    [this] { return now; }};

    explicit Rig (int width = 639, int height = 584, float scale = 1.0f, int mode = 0)
    {
        display.setSource (&bridge, [this] { return hold; });
        display.setScale (scale);
        display.resized (width, height);
        display.setChannelMode (mode);
    }

    void push (double a, double b) { bridge.pushData (flat (a, b)); }
    void tick (double ms = FRAME_MS)
    {
        now += ms;
        repaints.clear();
        display.updatePlotFromBridge();
    }
    // Data every frame until the display has settled on it.
    void settle (double a, double b, int frames = 120)
    {
        for (int i = 0; i < frames; ++i)
        {
            push (a, b);
            tick();
        }
    }
    double position (int row) const { return display.getPlotMatrix() (arma::uword (row), 100); }
};

juce::Image render (Rig& rig)
{
    juce::Image image (juce::Image::ARGB, 639, 584, true);
    juce::Graphics g (image);
    rig.display.paint (g);
    return image;
}
// The pixels a painter covers (alpha above zero) in an image of the given size.
template <typename Paint>
std::vector<juce::Point<int>> paintedPixels (int width, int height, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        paint (g);
    }
    std::vector<juce::Point<int>> pixels;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
                pixels.push_back ({x, y});
    return pixels;
}

// Whether every pixel lies in one of the areas.
bool covered (const std::vector<juce::Point<int>>& pixels, const std::vector<juce::Rectangle<int>>& areas)
{
    for (const auto& p : pixels)
        if (std::none_of (areas.begin(), areas.end(), [&] (const auto& a) { return a.contains (p); }))
            return false;
    return true;
}
} // namespace

TEST (DifferenceDisplay, MapsDifferencesToPositionsAlongTheKnotsOfEachMode)
{
    struct Case
    {
        int mode;
        double db, position;
    };
    const Case cases[] = {
        {0, 3.0, 0.375},  {0, -3.0, 0.625}, {0, 0.0, 0.5},    {0, 6.0, 0.25},   {0, -9.0, 0.875}, {0, 20.0, 0.0625},
        {0, 4.5, 0.3125}, {0, 90.0, 0.0},   {0, -90.0, 1.0},  {0, 140.0, 0.0},  {0, -500.0, 1.0}, {1, 2.2, 0.375},
        {1, -2.2, 0.625}, {1, 4.8, 0.25},   {1, -8.5, 0.875}, {1, 1.1, 0.4375}, {1, -90.0, 1.0},  {1, 95.0, 0.0},
    };
    for (const auto& c : cases)
    {
        Rig rig (639, 584, 1.0f, c.mode);
        rig.settle (c.db, c.db);
        ASSERT_EQ (rig.display.getPlotMatrix().n_rows, 2u);
        for (int row = 0; row < 2; ++row)
            EXPECT_NEAR (rig.position (row), c.position, 1e-6) << "mode " << c.mode << ", " << c.db << " dB";
    }
}

TEST (DifferenceDisplay, UsesOnePixelRowPerPanelPixelUpTo1024AndDrawsNothingForOne)
{
    struct Case
    {
        int width, rows;
        bool draws;
    };
    for (const auto& c :
         {Case{2000, 1024, true}, Case{1024, 1024, true}, Case{639, 639, true}, Case{2, 2, true}, Case{1, 1, false}})
    {
        Rig rig (c.width);
        rig.settle (3.0, 1.0, 4);
        EXPECT_EQ ((int)rig.display.getPlotMatrix().n_cols, c.rows) << c.width;
        EXPECT_EQ (!rig.display.getRows().empty(), c.draws) << c.width;
        const auto& f = rig.display.getFrequencyMap().pointFrequencies;
        ASSERT_EQ ((int)f.n_elem, c.rows);
        EXPECT_DOUBLE_EQ (f[0], 20.0);
        if (c.rows > 1)
        {
            EXPECT_NEAR (f[f.n_elem - 1], 20000.0, 1e-9);
        }
        for (auto v : f)
            EXPECT_TRUE (std::isfinite (v));
    }

    // A new size rebuilds the rows on the next change.
    Rig rig (639);
    rig.settle (3.0, 1.0, 4);
    rig.display.resized (800, 584);
    rig.settle (4.0, 1.0, 2);
    EXPECT_EQ (rig.display.getPlotMatrix().n_cols, 800u);
}

TEST (DifferenceDisplay, FillsReachTheReferenceLineOfTheModeAndARestingCurveHasNoFill)
{
    const auto plot = KV_Lumbra_Assets::Bounds::fft * 0.5f;
    struct Case
    {
        int mode;
        double measured;
        float position, reference;
    };
    for (const auto& c : {Case{0, 6.0, 0.25f, plot.getCentreX()}, Case{0, -6.0, 0.75f, plot.getCentreX()},
                          Case{1, -4.8, 0.75f, plot.getRight()}})
    {
        Rig rig (639, 584, 1.0f, c.mode);
        rig.settle (c.measured, c.mode == 1 ? -90.0 : 0.0);
        EXPECT_FLOAT_EQ (rig.display.getReferenceX(), c.reference);
        const auto& rows = rig.display.getRows();
        // One row per pixel row of the plot, from its top to its bottom edge.
        ASSERT_EQ ((int)rows.size(), (int)std::ceil (plot.getBottom()) - (int)std::floor (plot.getY()));
        EXPECT_EQ (rows.front().y, (int)std::floor (plot.getY()));
        for (const auto& row : rows)
        {
            // The measured curve's fill runs from its x to the reference line; the corrected
            // curve rests on the reference line: no fill.
            EXPECT_NEAR (row.x[0], plot.getX() + c.position * plot.getWidth(), 1e-3);
            EXPECT_FLOAT_EQ (row.x[1], c.reference);
        }
        // The lines run from the bottom edge to the top edge at the curves' places.
        const auto line = rig.display.getStrokePath (0).getBounds();
        EXPECT_NEAR (line.getX(), plot.getX() + c.position * plot.getWidth(), 1e-3);
        EXPECT_NEAR (line.getWidth(), 0.0f, 1e-3);
        EXPECT_NEAR (line.getY(), plot.getY(), 1e-3);
        EXPECT_NEAR (line.getBottom(), plot.getBottom(), 1e-3);
        EXPECT_NEAR (rig.display.getStrokePath (1).getBounds().getX(), c.reference, 1e-3);
    }
}

TEST (DifferenceDisplay, IdenticalCurvesLeaveOnlyTheRedFillAndDifferentOnesAWhiteTint)
{
    // Sample a pixel between the curves' position and the centre line, away from the strokes.
    const auto plot = KV_Lumbra_Assets::Bounds::fft * 0.5f;
    const int x = (int)(plot.getX() + 0.45f * plot.getWidth());
    const int y = (int)plot.getCentreY();

    Rig same;
    same.settle (6.0, 6.0); // both at 0.25 of the width
    auto pixel = render (same).getPixelAt (x, y);
    const auto red = KV::RED.withAlpha (0.04f);
    EXPECT_GT (pixel.getAlpha(), 0);
    EXPECT_NEAR (pixel.getAlpha(), red.getAlpha(), 1);
    EXPECT_GT (pixel.getRed(), pixel.getGreen() * 3) << "only the red fill";

    Rig different;
    different.settle (6.0, 0.0); // the corrected curve rests on the centre line
    pixel = render (different).getPixelAt (x, y);
    EXPECT_NEAR (pixel.getAlpha(), KV::WHITE.withAlpha (0.04f).getAlpha(), 1) << "the white tint alone";
    EXPECT_LT (std::abs (pixel.getRed() - pixel.getGreen()), 40);
}

TEST (DifferenceDisplay, HoldsTheCurvesDecaysThemToRestAndStopsRepaintingAfter4200ms)
{
    struct Case
    {
        double holdSeconds, holdMs;
    };
    for (const auto& c : {Case{0.0, 100.0}, Case{0.05, 100.0}, Case{0.5, 500.0}})
    {
        Rig rig;
        rig.hold = c.holdSeconds;
        rig.settle (6.0, 3.0);
        const auto settled = rig.position (0);
        EXPECT_NEAR (settled, 0.25, 1e-6);

        // Held through max (100 ms, latency) after the last data, then halfway down the 2 s
        // decay one second later, then at the rest value.
        rig.tick (c.holdMs - rig.display.getPlotData().getMsSinceData());
        EXPECT_NEAR (rig.position (0), settled, 1e-6) << c.holdSeconds;
        EXPECT_DOUBLE_EQ (rig.display.getPlotData().getDecay(), 1.0);
        rig.tick (1000.0);
        EXPECT_NEAR (rig.display.getPlotData().getDecay(), 0.5, 1e-9);
        EXPECT_EQ (rig.repaints.size(), 1u) << "the decaying curves move";
        rig.tick (1000.0);
        EXPECT_NEAR (rig.display.getPlotData().getDecay(), 0.0, 1e-9);
        EXPECT_NEAR (rig.position (0), 0.5, 1e-6) << "0 dB, the rest value in L/R";

        // The plot is repainted while its curves move; resting, it is not, and from 4200 ms
        // after the last data on never.
        rig.tick (20.0);
        EXPECT_TRUE (rig.repaints.empty());
        rig.now = rig.now - (rig.display.getPlotData().getMsSinceData()) + 4190.0;
        rig.tick (0.0);
        EXPECT_TRUE (rig.repaints.empty());
        rig.tick (20.0);
        EXPECT_TRUE (rig.repaints.empty());
    }
}

// The editor's refresh period can be longer than the hold (5 frames a second, or a message
// thread a busy host holds up): a frame that follows a delivery shows it, wherever the curves
// rest, and they sink only once the deliveries stop.
TEST (DifferenceDisplay, CurvesFollowTheDeliveriesAtEveryRefreshPeriod)
{
    for (const double periodMs : {FRAME_MS, 99.0, 200.0, 400.0, 2500.0})
    {
        Rig rig (639, 584, 1.0f, 1); // M/S: the curves rest at -90 dB
        rig.hold = 0.05;
        rig.settle (-3.0, -6.0);
        const auto measured = rig.position (0);
        const auto corrected = rig.position (1);
        for (int i = 0; i < 60; ++i)
        {
            rig.push (-3.0, -6.0);
            rig.tick (periodMs);
            ASSERT_DOUBLE_EQ (rig.display.getPlotData().getDecay(), 1.0) << periodMs << " ms, frame " << i;
        }
        EXPECT_NEAR (rig.position (0), measured, 1e-6) << periodMs;
        EXPECT_NEAR (rig.position (1), corrected, 1e-6) << periodMs;

        // Without deliveries the hold runs from the last one on.
        rig.tick (100.0);
        EXPECT_DOUBLE_EQ (rig.display.getPlotData().getDecay(), 1.0) << periodMs;
        rig.tick (1000.0);
        EXPECT_NEAR (rig.display.getPlotData().getDecay(), 0.5, 1e-9) << periodMs;
    }
}

TEST (DifferenceDisplay, MeterHoldsGlidesToFullCorrelationAndPlacesItsMarkers)
{
    Rig rig (639, 584, 1.0f, 1);
    rig.bridge.storeCorrelations (-1.0f, 0.2f);
    for (int i = 0; i < 100; ++i)
        rig.tick (1.0);
    EXPECT_NEAR (rig.display.getMeterValues()[0], -1.0f, 1e-5f);
    EXPECT_NEAR (rig.display.getMeterValues()[1], 0.2f, 1e-5f);

    // -1 sits at the left end of the meter, +1 at the right; the trail has died down.
    const auto meter = KV_Lumbra_Assets::Bounds::correlation_meter * 0.5f;
    EXPECT_NEAR (rig.display.getMarkerRect (0).getCentreX(), meter.getX(), 1e-3);
    EXPECT_NEAR (rig.display.getMarkerRect (1).getCentreX(), meter.getX() + 0.6f * meter.getWidth(), 1e-3);
    EXPECT_TRUE (rig.display.getTrailRect (0).isEmpty());

    // Unchanged values (99 ms so far): held until 200 ms after the last change ...
    rig.tick (101.0);
    EXPECT_NEAR (rig.display.getMeterValues()[0], -1.0f, 1e-5f);
    // ... then halfway to +1 one second into the glide, at +1 after 2 s (that tick moved the
    // markers there and is repainted), and no meter repaint after it.
    rig.tick (1000.0);
    EXPECT_NEAR (rig.display.getMeterValues()[0], 0.0f, 1e-5f);
    EXPECT_FALSE (rig.repaints.empty());
    rig.tick (1000.0);
    EXPECT_FLOAT_EQ (rig.display.getMeterValues()[0], 1.0f);
    EXPECT_FLOAT_EQ (rig.display.getMeterValues()[1], 1.0f);
    EXPECT_NEAR (rig.display.getMarkerRect (0).getCentreX(), meter.getRight(), 1e-3);
    EXPECT_FALSE (rig.repaints.empty());
    rig.tick (1.0);
    EXPECT_TRUE (rig.repaints.empty());

    // Values outside -1..1 are held at the ends; a value that is no number cannot poison them.
    rig.bridge.storeCorrelations (-3.0f, std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 60; ++i)
        rig.tick (1.0);
    EXPECT_NEAR (rig.display.getMarkerRect (0).getCentreX(), meter.getX(), 1e-3);
    EXPECT_TRUE (std::isfinite (rig.display.getMeterValues()[1]));
}

TEST (DifferenceDisplay, DrawsATrailBehindAMovingMarkerOnlyWhenLongerThanAPixel)
{
    Rig rig (639, 584, 1.0f, 1);
    rig.tick();
    rig.bridge.storeCorrelations (0.0f, 1.0f);
    rig.tick();
    // The marker moves left: its trail lies to its right.
    const auto marker = rig.display.getMarkerRect (0);
    const auto trail = rig.display.getTrailRect (0);
    ASSERT_FALSE (trail.isEmpty());
    EXPECT_FLOAT_EQ (trail.getX(), marker.getX());
    EXPECT_GT (trail.getRight(), marker.getRight());
    EXPECT_NEAR (trail.getWidth() - marker.getWidth(), std::abs (rig.display.getMeterMotion()[0]) * 40.0f * 0.5f, 1e-4);
    EXPECT_TRUE (rig.display.getTrailRect (1).isEmpty()) << "the output did not move";

    // A motion below one pixel leaves no trail.
    for (int i = 0; i < 30; ++i)
        rig.tick();
    EXPECT_LT (std::abs (rig.display.getMeterMotion()[0]) * 20.0f, 1.0f);
    EXPECT_TRUE (rig.display.getTrailRect (0).isEmpty());
}

// Markers at the ends of the meter reach half their width beyond it, and trails their length:
// a tick's repaint must cover whatever the meter paints now and whatever it painted at the last
// repaint, else a marker that moves leaves a piece of itself behind. The frame that ends the
// glide to +1 still moves the markers and is repainted too.
TEST (DifferenceDisplay, MeterRepaintsCoverWhatItPaintsNowAndWhatItPaintedBefore)
{
    for (const float scale : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (scale);
        Rig rig (1278, 1167, scale, 1);
        const auto painted = [&]
        { return paintedPixels (1278, 1167, [&] (juce::Graphics& g) { rig.display.paintCorrelationMeter (g); }); };

        // Jumps from end to end (long trails), values beyond the ends, then the glide to +1.
        const std::pair<float, float> values[] = {{-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-3.0f, 3.0f},
                                                  {0.0f, 0.0f},  {1.0f, -1.0f}, {-1.0f, 1.0f}};
        auto before = painted();
        for (const auto& [in, out] : values)
            for (int i = 0; i < 4; ++i)
            {
                rig.bridge.storeCorrelations (in, out);
                rig.tick();
                const auto now = painted();
                EXPECT_TRUE (covered (now, rig.repaints)) << in << " " << out;
                EXPECT_TRUE (covered (before, rig.repaints)) << in << " " << out;
                before = now;
            }
        for (int i = 0; i < 200; ++i)
        {
            rig.tick();
            const auto now = painted();
            if (now != before)
            {
                EXPECT_TRUE (covered (now, rig.repaints)) << "glide, tick " << i;
                EXPECT_TRUE (covered (before, rig.repaints)) << "glide, tick " << i;
            }
            if (!rig.repaints.empty())
                before = now;
        }
        EXPECT_NEAR (rig.display.getMeterValues()[0], 1.0f, 1e-6f);
        EXPECT_TRUE (rig.repaints.empty());
    }
}

// A tick repaints only the part of the plot its picture covers now or covered before: the
// repaint must hold every pixel the plot paints now and every pixel it painted at the last
// repaint or since (a full paint after a scale change included), else a curve that moves
// leaves a trace behind.
TEST (DifferenceDisplay, PlotRepaintsCoverWhatItPaintsNowAndWhatItPaintedBefore)
{
    const auto painted = [] (LumbraDifferenceDisplay& display, int width, int height)
    { return paintedPixels (width, height, [&] (juce::Graphics& g) { display.paintPlot (g); }); };

    for (const int mode : {0, 1})
    {
        SCOPED_TRACE (mode);
        Rig rig (1278, 1167, 1.0f, mode);
        // Curves that jump from side to side, to the edges and back to the reference line.
        const std::pair<double, double> values[] = {{20.0, -20.0}, {-90.0, 90.0}, {0.0, 0.0}, {90.0, -3.0}, {3.0, 6.0}};
        auto before = painted (rig.display, 1278, 1167);
        for (const auto& [a, b] : values)
            for (int i = 0; i < 5; ++i)
            {
                rig.push (a, b);
                rig.tick();
                const auto now = painted (rig.display, 1278, 1167);
                if (now != before)
                {
                    EXPECT_TRUE (covered (now, rig.repaints)) << a << " " << b;
                    EXPECT_TRUE (covered (before, rig.repaints)) << a << " " << b;
                }
                before = now;
            }

        // A scale change paints the whole panel; what that paint left is covered by the next
        // repaint of the plot, also when the curves then move towards the reference line.
        rig.settle (20.0, -20.0);
        rig.display.setScale (2.0f);
        before = painted (rig.display, 1278, 1167);
        for (int i = 0; i < 4; ++i)
        {
            rig.push (0.0, 0.0);
            rig.tick();
            const auto now = painted (rig.display, 1278, 1167);
            if (now != before)
            {
                EXPECT_TRUE (covered (now, rig.repaints)) << "after the scale change, tick " << i;
                EXPECT_TRUE (covered (before, rig.repaints)) << "after the scale change, tick " << i;
            }
            before = now;
        }
    }
}

TEST (DifferenceDisplay, AsksForTheChangedPlotAndInMSTheMeterEachTickUntilTheDataStops)
{
    struct Case
    {
        int mode;
        float scale;
        juce::Rectangle<int> meter;
    };
    const Case cases[] = {
        {0, 1.0f, {}},
        {1, 1.0f, {65, 525, 379, 8}},
        {1, 2.0f, {131, 1051, 756, 14}},
        {1, 1.5f, {98, 788, 568, 11}},
        {1, -1.0f, {65, 525, 379, 8}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("mode ") + juce::String (c.mode) + " scale " + juce::String (c.scale));
        Rig rig (639, 584, c.scale, c.mode);
        float correlation = 0.5f;
        for (int i = 0; i < 10; ++i)
        {
            rig.push (3.0 + 0.5 * (i % 2), 1.0); // curves that move on every tick
            rig.bridge.storeCorrelations (correlation, -correlation);
            correlation = -correlation;
            rig.tick();
        }
        // The plot's repaint covers what it paints, inside the plot (and the lines' reach); in
        // L/R the curves near the centre line repaint a band of the plot only.
        ASSERT_EQ (rig.repaints.size(), c.mode == 1 ? 2u : 1u);
        const auto plot = rig.display.getPlotRepaintArea();
        EXPECT_TRUE (plot.expanded (3).contains (rig.repaints[0]));
        EXPECT_TRUE (rig.repaints[0].contains (rig.display.getPlotInk()));
        if (c.mode == 0)
            EXPECT_LT (rig.repaints[0].getWidth(), plot.getWidth() / 2);
        else
            EXPECT_EQ (rig.repaints[1], c.meter);

        // Steady data: the settled picture is not repainted.
        for (int i = 0; i < 200; ++i)
        {
            rig.push (3.0, 1.0);
            rig.bridge.storeCorrelations (0.5f, -0.5f);
            rig.tick();
        }
        EXPECT_TRUE (rig.repaints.empty() || rig.repaints == std::vector<juce::Rectangle<int>>{c.meter});

        // The data stops: nothing is repainted once the meter's glide has ended.
        for (int i = 0; i < 300; ++i)
            rig.tick();
        EXPECT_TRUE (rig.repaints.empty()) << c.mode;
    }

    // Without a bridge or a size the tick does nothing, and its gap counts in the next interval.
    Rig rig;
    rig.display.resized (0, 0);
    rig.push (3.0, 1.0);
    rig.tick (100.0);
    EXPECT_TRUE (rig.repaints.empty());
    rig.display.resized (639, 584);
    rig.tick (50.0);
    EXPECT_DOUBLE_EQ (rig.display.getTickMs(), 150.0);
}

TEST (DifferenceDisplay, KeepsSmoothingTheMeterInLRWithoutDrawingIt)
{
    Rig rig (639, 584, 1.0f, 0);
    rig.bridge.storeCorrelations (-0.5f, 0.5f);
    for (int i = 0; i < 60; ++i)
        rig.tick (1.0);
    EXPECT_NEAR (rig.display.getMeterValues()[0], -0.5f, 1e-4f);
    juce::Image image (juce::Image::ARGB, 639, 584, true);
    {
        juce::Graphics g (image);
        rig.display.paintCorrelationMeter (g);
    }
    const auto marker = rig.display.getMarkerRect (0).getCentre().toInt();
    EXPECT_EQ (image.getPixelAt (marker.x, marker.y).getAlpha(), 0);

    rig.display.setChannelMode (1);
    {
        juce::Graphics g (image);
        rig.display.paint (g);
    }
    EXPECT_GT (image.getPixelAt (marker.x, marker.y).getAlpha(), 150);
}

TEST (DifferenceDisplay, AModeChangeRepaintsTheMeterAlsoWhileItsMarkersRest)
{
    // Once the markers rest at +1 no tick repaints the meter, so the change of mode asks for it:
    // the markers go with M/S and come back with it, also when no audio plays.
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (scale);
        Rig rig (1278, 1167, scale, 1);
        const auto painted = [&]
        { return paintedPixels (1278, 1167, [&] (juce::Graphics& g) { rig.display.paintCorrelationMeter (g); }); };
        for (int i = 0; i < 6; ++i)
            rig.tick (1000.0);
        ASSERT_TRUE (rig.repaints.empty()) << "the markers rest";
        const auto shown = painted();
        ASSERT_FALSE (shown.empty());

        rig.repaints.clear();
        rig.display.setChannelMode (0);
        EXPECT_TRUE (painted().empty());
        EXPECT_TRUE (covered (shown, rig.repaints)) << "to L/R";

        rig.repaints.clear();
        rig.display.setChannelMode (1);
        EXPECT_EQ (painted(), shown);
        EXPECT_TRUE (covered (shown, rig.repaints)) << "to M/S";
    }
}
