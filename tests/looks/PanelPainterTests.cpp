/*
 * Tests the background painters in two ways. Where geometry, plain colours or gradient stops
 * matter, `record` runs a draw call against a context that draws nothing, and the test picks
 * operations out by kind or colour and compares their paths. Where the blended result matters,
 * `render` makes a real image and the test looks at its pixels. Painters come from `at`, which
 * sets their scale, and many draws use the shared `panel`. Expected sizes rest on the rounding
 * that the first test pins down, so a change there moves numbers in later tests too.
 */
#include "LooksTestSupport.h"
#include "PainterRecorder.h"
#include "painters/BraskoBackground.h"
#include "painters/FerrinBackground.h"
#include "painters/GlentBackground.h"
#include "painters/PainterShapes.h"

#include <limits>

using namespace looks_test;

namespace
{
using Kind = PainterRecorder::Kind;

// Returned by value, so that a painter can be made, used and dropped within one expression.
template <typename Painter>
Painter at (float scale)
{
    Painter painter;
    painter.scale = scale;
    return painter;
}

// Off the origin and wider than high, so a painter that ignores the position or swaps the axes
// gives other bounds. Its right edge is 110 and its bottom 80, which leaves a margin inside the
// 130 x 100 images used below.
const juce::Rectangle<float> panel (10, 20, 100, 60);
} // namespace

TEST (PanelPainters, ScaledSizesAreWholePixelsWithHalvesAwayFromZero)
{
    const float ks[] = {0.5f, 1, 1.2f, 1.5f, 1.8f, 2, 3, 4, 4.5f, 4.8f, 5, 7, 10};
    // Each row lines up with `ks` by index. At scale 1.5, for example, 1.5 becomes 2.25 and so 2,
    // while 5 becomes 7.5 and so 8.
    const std::pair<float, std::vector<float>> table[] = {
        {1.0f, {1, 1, 1, 2, 2, 2, 3, 4, 5, 5, 5, 7, 10}},
        {1.5f, {1, 2, 2, 2, 3, 3, 5, 6, 7, 7, 8, 11, 15}},
        {2.0f, {1, 2, 2, 3, 4, 4, 6, 8, 9, 10, 10, 14, 20}},
    };
    for (const auto& [scale, expected] : table)
        for (size_t i = 0; i < std::size (ks); ++i)
            EXPECT_EQ (painters::scaledPixels (ks[i], scale), expected[i]) << ks[i] << " at " << scale;

    EXPECT_EQ (painters::scaledPixels (-4.5f, 1.0f), -5.0f);
    EXPECT_EQ (painters::scaledPixels (7.5f, 1.0f), 8.0f);
    EXPECT_EQ (painters::scaledPixels (1.2f, 1.25f), 2.0f);
    // As a float, 5.2 is slightly too small, and only the product rounded to float is exactly 6.5,
    // which gives 7. Kept in double, the product would stay just under 6.5 and give 6.
    EXPECT_EQ (painters::scaledPixels (5.2f, 1.25f), 7.0f);
}

// The frame is recorded as one path of two outlines, the panel and its inside, filled in a faint
// white. Its thickness at the sides can differ from that at top and bottom, and each is rounded on
// its own.
TEST (PanelPainters, FrameBandsFollowTheScale)
{
    struct Case
    {
        const char* name;
        float scale;
        float sides, topAndBottom;
    };
    // The olive sides go from 2 to 3 pixels, as a size of 1.5 does: 1.5 rounds up to 2, and
    // doubled it is 3. The coloured sides at scale 1.25 fit a size of 1.2, since 1.2 * 1.25 = 1.5
    // gives 2.
    const Case cases[] = {
        {"blue", 1.0f, 1, 2}, {"olive", 1.0f, 2, 2}, {"coloured", 1.0f, 1, 2},
        {"blue", 2.0f, 2, 4}, {"olive", 2.0f, 3, 4}, {"coloured", 1.25f, 2, 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.scale));
        const auto recorder = record (
            [&] (juce::Graphics& g)
            {
                const juce::String name (c.name);
                if (name == "blue")
                    at<BraskoBackground> (c.scale).drawBluePanel (g, panel, 4.0f, false);
                else if (name == "olive")
                    at<FerrinBackground> (c.scale).drawPanel (g, panel, 4.0f, false);
                else
                    at<GlentBackground> (c.scale).drawColouredPanel (g, panel, 4.0f, juce::Colours::teal);
            });
        // The alpha is 24 * 0.6 = 14.4, rounded to 14 = 0x0e. Only the light band has this colour,
        // so the darker one drawn over it is not in the list.
        const auto bands = recorder.fillsIn (juce::Colour (0x18ffffff).withMultipliedAlpha (0.6f));
        ASSERT_EQ (bands.size(), 1u);
        EXPECT_EQ (bands[0].fill.colour.getAlpha(), 0x0e);
        // With even-odd filling the inner outline cuts a hole. Under the non-zero rule, two
        // outlines running the same way would fill the whole panel.
        EXPECT_FALSE (bands[0].path.isUsingNonZeroWinding());
        const auto outlines = subPathBounds (bands[0].path);
        ASSERT_EQ (outlines.size(), 2u);
        EXPECT_TRUE (nearRectangle (outlines[0], panel));
        EXPECT_TRUE (nearRectangle (outlines[1], panel.reduced (c.sides, c.topAndBottom)));

        // The same band again, darkened below the rising diagonal only.
        const auto clips = recorder.of (Kind::clip);
        // The clip is the lower right triangle, here (10, 80), (110, 20), (110, 80).
        ASSERT_EQ (clips.size(), 1u);
        EXPECT_EQ (
            pathPoints (clips[0].path),
            (std::vector<juce::Point<float>>{panel.getBottomLeft(), panel.getTopRight(), panel.getBottomRight()}));
    }
}

TEST (PanelPainters, ATinyPanelIsCoveredEntirelyByItsFrame)
{
    // At scale 2 the blue frame is 2 pixels at the sides and 4 at the top: a 4 x 8 panel has no
    // inside, so every pixel carries the frame's light above the diagonal and its shade below.
    const juce::Colour backdrop (0xff000000);
    const juce::Rectangle<float> tiny (0, 0, 4, 8);
    const auto framed = render (
        4, 8, backdrop, [&] (juce::Graphics& g) { at<BraskoBackground> (2.0f).drawBluePanel (g, tiny, 0.0f, false); });
    // The reference for the blending: the same vertical gradient without a frame. The expected
    // pixels are worked out from it, so the body colours have to agree with those of the painter.
    const auto bodyOnly = render (
        4, 8, backdrop,
        [&] (juce::Graphics& g)
        {
            const juce::Colour blue (0xff264980);
            g.setGradientFill (juce::ColourGradient (blue, 0, 0, blue.withMultipliedBrightness (0.82f), 0, 8, false));
            g.fillRect (tiny);
        });

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The diagonal runs from (0, 8) to (4, 0): y = 8 - 2 x.
            const auto above = (float)y + 1.0f <= 8.0f - 2.0f * ((float)x + 1.0f);
            // A pixel counts as above when its lower right corner is, and as below when its upper
            // left corner is. Those the diagonal crosses are partly shaded and meet neither test:
            // (3, 0) is skipped, while (3, 2) is the first one below in its column.
            const auto below = (float)y >= 8.0f - 2.0f * (float)x;
            const auto body = bodyOnly.getPixelAt (x, y);
            // 14 is the alpha of the light band, 0x0e.
            const auto lit = body.interpolatedWith (juce::Colours::white, 14.0f / 255.0f);
            if (above)
            {
                EXPECT_TRUE (nearColour (framed.getPixelAt (x, y), lit, 1)) << x << ", " << y;
            }
            if (below)
            {
                // The shade goes on top of the light, so the two blends are chained in that order.
                // Each of them rounds, hence the wider tolerance of 2.
                EXPECT_TRUE (nearColour (framed.getPixelAt (x, y),
                                         lit.interpolatedWith (juce::Colours::black, 52.0f / 255.0f), 2))
                    << x << ", " << y;
            }
        }
}

// Two translucent black shapes lie under the well, both moved right and down. `R (k)` in the notes
// below is `k` times the scale, rounded as in `scaledPixels`.
TEST (PanelPainters, DisplayWellShadowsSitRightAndDown)
{
    struct Case
    {
        float scale;
        float dx, dy;                 // R (0.5), R (1)
        float outerInset, innerInset; // R (2), R (1)
    };
    // At scale 2 the offset is (1, 2), because 0.5 * 2 is 1. The first shadow is then the panel
    // inset by 4 and moved, from (10, 20, 100, 60) to (15, 26, 92, 52).
    const Case cases[] = {{1.0f, 1, 1, 2, 1}, {2.0f, 1, 2, 4, 2}, {1.5f, 1, 2, 3, 2}};

    for (const auto& c : cases)
        for (const auto glent : {false, true})
        {
            SCOPED_TRACE (juce::String (glent ? "Glent" : "Brasko") + " at " + juce::String (c.scale));
            const auto recorder = record (
                [&] (juce::Graphics& g)
                {
                    if (glent)
                        at<GlentBackground> (c.scale).drawLargeDisplay (g, panel);
                    else
                        at<BraskoBackground> (c.scale).drawBraskoDisplay (g, panel);
                });
            // Both shadows share one colour, so only their order tells them apart: the more deeply
            // inset one is painted first.
            const auto shadows = recorder.fillsIn (juce::Colour (0x18000000));
            ASSERT_EQ (shadows.size(), 2u);
            EXPECT_TRUE (
                nearRectangle (shadows[0].path.getBounds(), panel.reduced (c.outerInset).translated (c.dx, c.dy)));
            EXPECT_TRUE (
                nearRectangle (shadows[1].path.getBounds(), panel.reduced (c.innerInset).translated (c.dx, c.dy)));
        }
}

TEST (PanelPainters, GlentDisplayAtDesignSize)
{
    const auto recorder = record ([] (juce::Graphics& g) { at<GlentBackground> (1.0f).drawLargeDisplay (g, panel); });

    // The glow fades out 8 pixels below the top of the box (R (7.5)).
    const auto glow = recorder.gradientFillsFrom (juce::Colour (0x29f0f0f0).withMultipliedAlpha (5.0f));
    ASSERT_EQ (glow.size(), 1u);
    EXPECT_EQ (glow[0].fill.gradient->point1, panel.getTopLeft());
    EXPECT_EQ (glow[0].fill.gradient->point2, panel.getTopLeft().translated (0, 8));
    // The alpha of 0x29 is 41, and 41 * 5 = 205 = 0xcd, still below the limit of 255.
    EXPECT_EQ (glow[0].fill.gradient->getColour (0).getAlpha(), 0xcd);

    // The rim's inner edge: inset 5 all round at scale 1 (R (5.2) = R (5) = 5).
    const auto clips = recorder.of (Kind::clip);
    ASSERT_EQ (clips.size(), 1u);
    // The strip along the bottom has a slanted upper edge: 5 pixels above the bottom at the left
    // and 7 at the right, so from (10, 75) to (110, 73).
    const auto strip = pathPoints (clips[0].path);
    const auto bottom = panel.getBottom();
    EXPECT_EQ (strip, (std::vector<juce::Point<float>>{{panel.getX(), bottom - 5},
                                                       {panel.getRight(), bottom - 7},
                                                       panel.getBottomRight(),
                                                       panel.getBottomLeft()}));
    // Taking the last fill relies on the rim being painted after everything else in the well.
    const auto band = subPathBounds (recorder.of (Kind::fill).back().path);
    ASSERT_EQ (band.size(), 2u);
    EXPECT_TRUE (nearRectangle (band[1], panel.reduced (5)));
}

TEST (PanelPainters, EdgeBulgesOnlyForPositiveDepths)
{
    // A comparison with NaN is false, so a test for `depth > 0` skips it, while one that leaves
    // early on `depth <= 0` would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto brasko = at<BraskoBackground> (1.0f);
    const auto glent = at<GlentBackground> (1.0f);

    // Nothing for depths of 0 or less (or not numbers).
    EXPECT_TRUE (
        record ([&] (juce::Graphics& g) { brasko.drawEdges (g, panel, 0, -3, -0.5f, nan); }).operations.empty());
    EXPECT_TRUE (
        record ([&] (juce::Graphics& g) { glent.drawEdges (g, panel, -1, 0, nan, -8, 1.0f); }).operations.empty());

    // One positive depth: one bulge inside the box against that side, 3/4 of the depth thick.
    struct Case
    {
        const char* side;
        int index;
        juce::Rectangle<float> bounds;
        juce::uint32 brasko, glent;
    };
    // A depth of 8 makes a bulge 6 thick, so the right one covers x from 104 to 110 and the bottom
    // one y from 74 to 80.
    const float d = 8, t = 0.75f * d;
    const Case cases[] = {
        {"left", 0, {panel.getX(), panel.getY(), t, panel.getHeight()}, 0x27ffffff, 0x27ffffff},
        {"top", 1, {panel.getX(), panel.getY(), panel.getWidth(), t}, 0x2bffffff, 0x2bffffff},
        {"right", 2, {panel.getRight() - t, panel.getY(), t, panel.getHeight()}, 0x34000000, 0x36000000},
        {"bottom", 3, {panel.getX(), panel.getBottom() - t, panel.getWidth(), t}, 0x34000000, 0x36000000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        // All sides start at 0 and one is raised, so exactly one fill is expected. The index
        // follows the argument order of `drawEdges`: left, top, right, bottom.
        float depths[4] = {};
        depths[c.index] = d;
        for (const auto isGlent : {false, true})
        {
            const auto fills = record (
                                   [&] (juce::Graphics& g)
                                   {
                                       if (isGlent)
                                           glent.drawEdges (g, panel, depths[0], depths[1], depths[2], depths[3], 1.0f);
                                       else
                                           brasko.drawEdges (g, panel, depths[0], depths[1], depths[2], depths[3]);
                                   })
                                   .of (Kind::fill);
            ASSERT_EQ (fills.size(), 1u);
            EXPECT_EQ (fills[0].fill.colour.getARGB(), isGlent ? c.glent : c.brasko);
            // The flattened outline is measured because `Path::getBounds` also counts control
            // points, which can lie beyond the curve and would make the bulge look too thick.
            EXPECT_TRUE (nearRectangle (filledBounds (fills[0].path), c.bounds, 0.05f));
        }
    }

    // Glent's opacity scales all four; at 0 nothing shows.
    const auto grey = juce::Colour (0xff505050);
    // At opacity 0 a painter may still issue fills with no alpha, so this compares pixels and not
    // the list of operations.
    const auto untouched = render (130, 100, grey, [] (juce::Graphics&) {});
    const auto faded =
        render (130, 100, grey, [&] (juce::Graphics& g) { glent.drawEdges (g, panel, 8, 8, 8, 8, 0.0f); });
    EXPECT_TRUE (samePixels (faded, untouched));
    const auto half =
        record ([&] (juce::Graphics& g) { glent.drawEdges (g, panel, 8, 8, 8, 8, 0.5f); }).of (Kind::fill);
    ASSERT_EQ (half.size(), 4u);
    // 39 * 0.5 = 19.5 becomes 20, and 43 * 0.5 = 21.5 becomes 22; cutting off the fraction would
    // give one less for each.
    EXPECT_EQ (half[0].fill.colour.getAlpha(), 0x14); // 0x27 at half
    EXPECT_EQ (half[1].fill.colour.getAlpha(), 0x16); // 0x2b at half
}

// Both painters have a `drawRightEdgeShadow`, but they start at different sides of the box: Glent
// at its right edge, x = 60, and Ferrin at its left, x = 20. From there each shadow reaches 1.5 *
// 16 = 24 pixels to the right, to x = 84 and x = 44.
TEST (PanelPainters, EdgeShadowsFallRightwardsWithinOneAndAHalfDepths)
{
    const juce::Rectangle<float> box (20, 10, 40, 80);
    const float depth = 16;
    const auto white = juce::Colours::white;

    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&, float)> paint;
        float from; // the side the shadow falls from
    };
    const Case cases[] = {
        {"Glent, outside the right edge",
         [&] (juce::Graphics& g, float d) { at<GlentBackground> (1.0f).drawRightEdgeShadow (g, box, d); },
         box.getRight()},
        {"Ferrin, from the left side",
         [&] (juce::Graphics& g, float d) { at<FerrinBackground> (1.0f).drawRightEdgeShadow (g, box, d); }, box.getX()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = render (120, 100, white, [&] (juce::Graphics& g) { c.paint (g, depth); });
        const auto ink = inkBounds (image, differsFrom (white, 0));
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_GE (ink.getX(), (int)c.from);
        EXPECT_LE (ink.getRight(), (int)std::ceil (c.from + 1.5f * depth));
        // Together with the upper limit this lets the ink end only at the full reach or one pixel
        // short of it, where the tip may be too faint to change a pixel.
        EXPECT_GE (ink.getRight(), (int)(c.from + 1.5f * depth) - 1);
        // Fullest below the middle: at 57.5 % of the height.
        const auto deepest = inkBounds (image, differsFrom (white, 0), {(int)c.from + 22, 0, 2, 100});
        EXPECT_NEAR ((float)deepest.getCentreY(), box.getY() + 0.575f * box.getHeight(), 3.0f);

        for (const auto d : {0.0f, -4.0f})
            EXPECT_TRUE (record ([&] (juce::Graphics& g) { c.paint (g, d); }).operations.empty());
    }
}

// Unturned, the left half is light and the right half dark. Positive angles turn clockwise on
// screen, so at 90 degrees the light half is on top, and at 180 the two have changed places.
TEST (PanelPainters, RotatedEdgeTurnsItsLightHalf)
{
    const juce::Rectangle<float> box (0, 0, 100, 100);
    const juce::Colour grey (0xff808080);
    struct Case
    {
        float degrees;
        juce::Point<int> light, dark;
    };
    const Case cases[] = {
        {0.0f, {30, 50}, {70, 50}},
        {180.0f, {70, 50}, {30, 50}},
        {90.0f, {50, 30}, {50, 70}},
    };
    for (const auto& c : cases)
    {
        const auto image =
            render (100, 100, grey,
                    [&] (juce::Graphics& g) { at<GlentBackground> (1.0f).drawRotatedEdge (g, box, c.degrees); });
        // The backdrop is a neutral mid grey, which leaves room both ways, so one channel is
        // enough to tell lighter from darker.
        EXPECT_GT (image.getPixelAt (c.light.x, c.light.y).getGreen(), grey.getGreen()) << c.degrees;
        EXPECT_LT (image.getPixelAt (c.dark.x, c.dark.y).getGreen(), grey.getGreen()) << c.degrees;
        EXPECT_EQ (image.getPixelAt (5, 5), grey) << c.degrees; // outside the lens
    }
}

// Two stops sit at fixed distances in pixels and one at a fixed fraction, so their order depends
// on the height. At 100 the pixel stops come first; at 40 the second is at 2.94 / 40 = 0.0735 and
// passes the one at 0.07.
TEST (PanelPainters, GlentGreyPanelKeepsItsStopsInOrderOfPosition)
{
    // Stops in painting order: start 0x31, 2.058 px 0x27, 2.94 px 0x1d, 0.07 0x1b, end 0x1a.
    struct Case
    {
        float height;
        std::vector<std::pair<double, int>> stops; // (position, grey level)
    };
    // The changes of order fall at 2.94 / 0.07 = 42 and 2.058 / 0.07 = 29.4. A position past the
    // end is held at 1: 2.94 / 2.5 = 1.176. Stops at the same position keep the order in which
    // they were added, so they follow the end colour, which was there first.
    const Case cases[] = {
        {100.0f, {{0, 0x31}, {0.02058, 0x27}, {0.0294, 0x1d}, {0.07, 0x1b}, {1, 0x1a}}},
        {40.0f, {{0, 0x31}, {0.05145, 0x27}, {0.07, 0x1b}, {0.0735, 0x1d}, {1, 0x1a}}}, // below 42
        {20.0f, {{0, 0x31}, {0.07, 0x1b}, {0.1029, 0x27}, {0.147, 0x1d}, {1, 0x1a}}},   // below 29.4
        {2.5f, {{0, 0x31}, {0.07, 0x1b}, {0.8232, 0x27}, {1, 0x1a}, {1, 0x1d}}},        // below 2.94: at the end
        {2.0f, {{0, 0x31}, {0.07, 0x1b}, {1, 0x1a}, {1, 0x27}, {1, 0x1d}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        const auto fills = record ([&] (juce::Graphics& g)
                                   { at<GlentBackground> (1.0f).drawGreyPanel (g, panel.withHeight (c.height), 3.0f); })
                               .of (Kind::fill);
        // The body comes first and the sheen over it; the checks below rely on this order.
        ASSERT_EQ (fills.size(), 2u);
        const auto& gradient = *fills[0].fill.gradient;
        ASSERT_EQ (gradient.getNumColours(), (int)c.stops.size());
        for (int i = 0; i < gradient.getNumColours(); ++i)
        {
            EXPECT_NEAR (gradient.getColourPosition (i), c.stops[(size_t)i].first, 1e-4) << i;
            EXPECT_EQ (gradient.getColour (i).getGreen(), c.stops[(size_t)i].second) << i;
            EXPECT_EQ (gradient.getColour (i).getAlpha(), 0xff) << i;
        }
        // The sheen fades out by the middle of the diagonal.
        EXPECT_EQ (fills[1].fill.gradient->getColour (0).getAlpha(), 0x05);
    }

    // A height of 0 has to be caught before the stops are placed, since a position such as 2.058 /
    // height would have no value.
    EXPECT_TRUE (
        record ([] (juce::Graphics& g) { at<GlentBackground> (1.0f).drawGreyPanel (g, panel.withHeight (0), 3.0f); })
            .operations.empty());
}

// Painters reached through different classes or names have to give identical pixels for the same
// scale, box and depths, so a change to one of a pair has to reach the other.
TEST (PanelPainters, SharedAndAliasedPaintersGiveTheSamePixels)
{
    const juce::Colour backdrop (0xff2e3440);
    const auto draw = [&] (std::function<void (juce::Graphics&)> paint) { return render (130, 100, backdrop, paint); };
    const auto brasko = at<BraskoBackground> (1.5f);
    const auto ferrin = at<FerrinBackground> (1.5f);
    const auto glent = at<GlentBackground> (1.5f);

    EXPECT_TRUE (samePixels (draw ([&] (juce::Graphics& g) { brasko.drawEdges (g, panel, 5, 6, 7, 8); }),
                             draw ([&] (juce::Graphics& g) { ferrin.drawEdges (g, panel, 5, 6, 7, 8); })));
    EXPECT_TRUE (samePixels (draw ([&] (juce::Graphics& g) { brasko.drawGreyPanel (g, panel, 5); }),
                             draw ([&] (juce::Graphics& g) { ferrin.drawGreyPanel (g, panel, 5); })));
    EXPECT_TRUE (samePixels (draw ([&] (juce::Graphics& g) { brasko.drawBraskoDisplay (g, panel); }),
                             draw ([&] (juce::Graphics& g) { ferrin.drawBraskoDisplay (g, panel); })));
    EXPECT_TRUE (samePixels (draw ([&] (juce::Graphics& g) { glent.drawDisplay (g, panel); }),
                             draw ([&] (juce::Graphics& g) { glent.drawLargeDisplay (g, panel); })));

    // A different scale makes a different well: the shared painters do read the object's scale.
    EXPECT_FALSE (
        samePixels (draw ([&] (juce::Graphics& g) { brasko.drawBraskoDisplay (g, panel); }),
                    draw ([&] (juce::Graphics& g) { at<FerrinBackground> (1.0f).drawBraskoDisplay (g, panel); })));
}

// These painters narrow the clip while they work, and a caller who goes on drawing in the same
// context must not be cut off by it.
TEST (PanelPainters, ClipIsAsBeforeAfterPaintersThatReduceIt)
{
    const std::function<void (juce::Graphics&)> painters[] = {
        [] (juce::Graphics& g) { at<GlentBackground> (1.0f).drawColouredPanel (g, panel, 4, juce::Colours::orange); },
        [] (juce::Graphics& g) { at<GlentBackground> (1.0f).drawLargeDisplay (g, panel); },
        [] (juce::Graphics& g) { at<BraskoBackground> (1.0f).drawBluePanel (g, panel, 4, true); },
        [] (juce::Graphics& g) { at<BraskoBackground> (1.0f).drawBraskoDisplay (g, panel); },
        [] (juce::Graphics& g) { at<FerrinBackground> (1.0f).drawPanel (g, panel, 4, true); },
    };
    for (size_t i = 0; i < std::size (painters); ++i)
    {
        const auto image = render (130, 100, juce::Colours::black,
                                   [&] (juce::Graphics& g)
                                   {
                                       painters[i](g);
                                       g.setColour (juce::Colours::red);
                                       g.fillAll();
                                   });
        // `fillAll` covers just the current clip. A clip left behind would therefore keep some
        // pixels black or in the panel's colours, and any pixel that is not red fails the test.
        EXPECT_TRUE (inkBounds (image, differsFrom (juce::Colours::red, 0)).isEmpty()) << i;
    }
}

// The third area has a valid width and height and only its x is NaN, so a check for an empty size
// alone would let it through.
TEST (PanelPainters, PanelsWithoutAreaDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& area : {juce::Rectangle<float> (0, 0, 0, 50), juce::Rectangle<float> (0, 0, 50, 0),
                             juce::Rectangle<float> (nan, 0, 50, 50)})
    {
        // One recorder takes all the calls, and its list holds clips and images as well as fills.
        // A painter therefore has to return before it narrows the clip, not just before it paints.
        EXPECT_TRUE (record (
                         [&] (juce::Graphics& g)
                         {
                             at<BraskoBackground> (1.0f).drawBluePanel (g, area, 3, true);
                             at<BraskoBackground> (1.0f).drawGreyPanel (g, area, 3);
                             at<BraskoBackground> (1.0f).drawBraskoDisplay (g, area);
                             at<FerrinBackground> (1.0f).drawPanel (g, area, 3, true);
                             at<GlentBackground> (1.0f).drawColouredPanel (g, area, 3, juce::Colours::blue);
                             at<GlentBackground> (1.0f).drawGreyPanel (g, area, 3);
                             at<GlentBackground> (1.0f).drawLargeDisplay (g, area);
                         })
                         .operations.empty())
            << area.toString();
    }
}
