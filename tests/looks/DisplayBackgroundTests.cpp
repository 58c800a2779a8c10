/*
 * Checks the painters of the display backgrounds, largely through a recorder that takes the place
 * of the drawing context and keeps fills and clips with their paths and colours. The tests pick
 * the operations of one kind and rely on their order: a fill's index says which layer it is.
 * Geometry and gradient stops are read from the records, while effects of blending and position
 * are compared between rendered images. The last tests feed in boxes and scales that leave little
 * or no room to draw.
 */
#include "LooksTestSupport.h"
#include "PainterRecorder.h"
#include "painters/DisplayBackgrounds.h"

using namespace looks_test;

namespace
{
using Kind = PainterRecorder::Kind;

// The recorder is itself a low-level graphics context, so the painter runs unchanged and leaves a
// list of operations in place of pixels.
PainterRecorder recordLarge (int x, int y, int w, int h, bool full, float scale, bool reflection)
{
    PainterRecorder recorder;
    juce::Graphics g (recorder);
    LookAndFeelQVL::drawLargeDisplayBackground (g, x, y, w, h, full, scale, reflection);
    return recorder;
}

/** The stops of a gradient as (position, colour) pairs. */
std::vector<std::pair<double, juce::uint32>> stopsOf (const juce::ColourGradient& gradient)
{
    std::vector<std::pair<double, juce::uint32>> stops;
    for (int i = 0; i < gradient.getNumColours(); ++i)
        stops.push_back ({gradient.getColourPosition (i), gradient.getColour (i).getARGB()});
    return stops;
}

void expectStops (const juce::ColourGradient& gradient, const std::vector<std::pair<double, juce::uint32>>& expected)
{
    const auto actual = stopsOf (gradient);
    // A failed ASSERT returns from this helper and not from the calling test; it keeps the loop
    // from reading past the end of the expected list.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].first, expected[i].first, 1e-4) << "stop " << i;
        // Compared as hex text so that a failure shows ARGB digits. Going through int64 keeps a
        // colour with its top bit set, such as 0xff282828, positive.
        EXPECT_EQ (juce::String::toHexString ((juce::int64)actual[i].second),
                   juce::String::toHexString ((juce::int64)expected[i].second))
            << "stop " << i;
    }
}
} // namespace

TEST (LargeDisplayBackground, LayersAndScreenTakeThreeTenthsOfTheirAlphaWithoutFullStrength)
{
    // Layer colours (top, bottom) in painting order, then the screen's.
    const std::pair<juce::uint32, juce::uint32> layers[] = {
        {0x300c0c0c, 0x700c0c0c}, {0xff333333, 0xff333333}, {0xff282828, 0xff282828}, {0xff181818, 0xff181818},
        {0xff1f1f1f, 0xff1f1f1f}, {0xff404040, 0xff252525}, {0xff222222, 0xff222222}};

    for (const auto full : {true, false})
    {
        SCOPED_TRACE (full ? "full strength" : "faint");
        const auto alpha = full ? 1.0f : 0.3f;
        const auto recorder = recordLarge (10, 20, 300, 120, full, 1.0f, true);
        const auto fills = recorder.of (Kind::fill);
        // Seven layers, at least one fill for the shadow, the screen and the reflection make ten
        // fills or more, so the indices taken from the front and from the back below cannot
        // overlap.
        ASSERT_GT (fills.size(), std::size (layers) + 2);

        for (size_t i = 0; i < std::size (layers); ++i)
        {
            // At 0.3 the top of the first layer goes from alpha 0x30 = 48 to about 14. Equal
            // colours stay equal when scaled, so the comparison below still tells the flat layers
            // from the two gradients, the first and the sixth.
            const auto top = juce::Colour (layers[i].first).withMultipliedAlpha (alpha);
            const auto bottom = juce::Colour (layers[i].second).withMultipliedAlpha (alpha);
            const auto& fill = fills[i].fill;
            if (top == bottom)
                EXPECT_EQ (fill.colour, top) << "layer " << i + 1;
            else
            {
                ASSERT_TRUE (fill.isGradient()) << "layer " << i + 1;
                EXPECT_EQ (fill.gradient->getColour (0), top);
                EXPECT_EQ (fill.gradient->getColour (1), bottom);
            }
        }
        if (!full)
        {
            EXPECT_EQ (fills[1].fill.colour.getAlpha(), 76); // 0xff333333 at 30 % (76.5, as JUCE rounds it)
        }

        // The shadow ends with the screen's flat fill; the reflection comes last, unchanged.
        const auto screen = fills[fills.size() - 2];
        EXPECT_EQ (screen.fill.colour, juce::Colour (0xff0b0b0b).withMultipliedAlpha (alpha));
        EXPECT_EQ (fills.back().fill.colour, juce::Colour (0x10ffffff));
    }
}

TEST (LargeDisplayBackground, ReflectionReachesFurtherDownOnTheLeft)
{
    struct Case
    {
        int width;
        float scale;
        float leftDepth;  // Yl + d
        float rightDepth; // Yr + d
    };
    // The right edge reaches less far the wider the box is: 33 at 90, 30 at 100 and 5 + 5 at 600.
    // At scale 2 the limit for d is a width of 200, so 600 still counts as wide: 139 + 10 = 149
    // and 10 + 10 = 20.
    const Case cases[] = {
        {600, 1.0f, 74.0f, 10.0f}, // d 5, Yr 5, Yl 69
        {100, 1.0f, 69.0f, 30.0f}, // not wider than 100 s: d 0
        {90, 1.0f, 69.0f, 33.0f},
        {600, 2.0f, 149.0f, 20.0f}, // Yl round (138.6), Yr round (9.9), d 10
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " at " + juce::String (c.scale));
        const auto recorder = recordLarge (10, 20, c.width, 200, true, c.scale, true);
        const auto clips = recorder.of (Kind::clip);
        ASSERT_EQ (clips.size(), 1u);
        const auto points = pathPoints (clips[0].path);
        ASSERT_EQ (points.size(), 4u);
        const float x = 10, y = 20, w = (float)c.width;
        // The corners run clockwise from the top left, so the slanted lower edge joins the two
        // depths.
        EXPECT_EQ (points[0], juce::Point<float> (x, y));
        EXPECT_EQ (points[1], juce::Point<float> (x + w, y));
        EXPECT_EQ (points[2], juce::Point<float> (x + w, y + c.rightDepth));
        EXPECT_EQ (points[3], juce::Point<float> (x, y + c.leftDepth));
    }

    // Without the reflection no clip is set at all, which shows that the one clip above belongs to
    // it.
    EXPECT_TRUE (recordLarge (10, 20, 600, 200, true, 1.0f, false).of (Kind::clip).empty());
}

TEST (LargeDisplayBackground, InnerLayersAndTheShadowFollowTheScale)
{
    const float x = 10, y = 20, w = 300, h = 120;
    // The shadow radius is 6 s rounded with halves away from zero: 4.5 gives 5.
    for (const auto& [s, radius] : {std::pair{1.0f, 6.0f}, std::pair{2.0f, 12.0f}, std::pair{0.75f, 5.0f}})
    {
        SCOPED_TRACE (s);
        const auto fills = recordLarge (10, 20, 300, 120, true, s, false).of (Kind::fill);
        // The first five layers keep their offsets in pixels at each scale; the last two grow with
        // it. At s = 2 the sixth is {16, 26, 284, 106}.
        const juce::Rectangle<float> expected[] = {{x, y, w, h},
                                                   {x + 2, y + 2, w - 3, h - 3},
                                                   {x + 1, y + 1, w - 3, h - 3},
                                                   {x + 2, y + 2, w - 4, h - 4},
                                                   {x + 3, y + 3, w - 6, h - 6},
                                                   {x + 3 * s, y + 3 * s, w - 8 * s, h - 7 * s},
                                                   {x + 4 * s, y + 4 * s, w - 8 * s, h - 8 * s}};
        for (size_t i = 0; i < std::size (expected); ++i)
            EXPECT_TRUE (nearRectangle (fills[i].path.getBounds(), expected[i])) << "layer " << i + 1;

        // The screen (x + 6, y + 6, w - 12, h - 12) is shadowed: the flat core is the screen
        // reduced by half the radius, the blur spreads the radius past the screen.
        const juce::Rectangle<float> screen (x + 6, y + 6, w - 12, h - 12);
        // The reflection is off here, so the last fill is the screen's flat core. At s = 1 the
        // screen {16, 26, 288, 108} shrinks by 3 on each side to {19, 29, 282, 102}.
        EXPECT_TRUE (nearRectangle (fills.back().path.getBounds(), screen.reduced (radius / 2)));
        // Union of the fills after the layers. At s = 1 it comes to {10, 20, 300, 120}, the box
        // itself; at s = 2 the radius of 12 carries it 6 pixels past the box on each side.
        juce::Rectangle<float> shadow;
        for (size_t i = std::size (expected); i < fills.size(); ++i)
            shadow = shadow.isEmpty() ? fills[i].path.getBounds() : shadow.getUnion (fills[i].path.getBounds());
        EXPECT_TRUE (nearRectangle (shadow, screen.expanded (radius)));
    }
}

TEST (LargeDisplayBackground, ReflectionVeilIsFaintWhiteAtEitherStrength)
{
    for (const auto full : {true, false})
    {
        const auto draw = [full] (bool reflection)
        {
            return render (320, 140, juce::Colour (0xff303030),
                           [&] (juce::Graphics& g) {
                               LookAndFeelQVL::drawLargeDisplayBackground (g, 10, 10, 300, 120, full, 1.0f, reflection);
                           });
        };
        const auto plain = draw (false);
        const auto veiled = draw (true);

        // On layer 2 inside the veil (left, near the top) the veil adds 0x10 of white.
        const auto before = plain.getPixelAt (40, 30);
        const auto after = veiled.getPixelAt (40, 30);
        // The expected colour is worked out from the same pixel without the veil, so it holds at
        // either strength: a level of 11 rises by 244 x 16 / 255 to about 26.
        EXPECT_TRUE (nearColour (after, before.interpolatedWith (juce::Colours::white, 16.0f / 255.0f), 1)) << full;
        // Below the veil nothing changes.
        EXPECT_EQ (plain.getPixelAt (300, 100), veiled.getPixelAt (300, 100));
    }
}

TEST (DisplayBackground, FrameGapAndPanelOfTheBox)
{
    const auto recorder =
        record ([] (juce::Graphics& g)
                { LookAndFeelQVL::drawDisplayBackground (g, juce::Rectangle<int> (0, 0, 200, 100), 1.0f); });
    const auto fills = recorder.of (Kind::fill);
    ASSERT_EQ (fills.size(), 4u); // gap, frame, bevel, panel

    EXPECT_TRUE (nearRectangle (fills[0].path.getBounds(), {2, 1, 196, 98}));
    EXPECT_EQ (fills[0].fill.colour, juce::Colour (0xff101010));

    // The frame: the working box's outline around the gap.
    const auto frame = subPathBounds (fills[1].path);
    ASSERT_EQ (frame.size(), 2u);
    EXPECT_TRUE (nearRectangle (frame[1], {1, 0, 198, 100}));
    // Two outlines under even-odd winding leave the inner one as a hole, so the frame does not
    // paint over the gap.
    EXPECT_FALSE (fills[1].path.isUsingNonZeroWinding());
    expectStops (*fills[1].fill.gradient, {{0.0, 0x40868686}, {0.5, 0x40868686}, {1.0, 0x40737373}});

    // The bevel darkens the frame above the rising diagonal of the working box.
    const auto clips = recorder.of (Kind::clip);
    ASSERT_EQ (clips.size(), 1u);
    // The triangle spans the working box {1, 0, 198, 100} from bottom left to top right to top
    // left.
    EXPECT_EQ (pathPoints (clips[0].path), (std::vector<juce::Point<float>>{{1, 100}, {199, 0}, {1, 0}}));
    EXPECT_EQ (fills[2].fill.colour, juce::Colour (0x60000000));

    // The working box reduced by 2.5 and 2: 1 + 2.5 = 3.5 and 198 - 5 = 193.
    EXPECT_TRUE (nearRectangle (fills[3].path.getBounds(), {3.5f, 2, 193, 96}));
    // Distances in pixels are divided by the height of 100: 2.8 gives 0.028 and 4.8 gives 0.048.
    expectStops (*fills[3].fill.gradient, {{0.0, 0xff282828},
                                           {0.028, 0xff252525},
                                           {0.048, 0xff181818},
                                           {0.4, 0xff161616},
                                           {0.6, 0xff121212},
                                           {1.0, 0xff121212}});
}

TEST (DisplayBackground, GlentGradientsMoveWithTheBoxTheOthersStayAtTheOrigin)
{
    using Painter = void (*) (juce::Graphics&, const juce::Rectangle<int>&, float);
    // The exact function type of Painter selects the overload that takes a rectangle, as
    // drawDisplayBackground also has one for a component.
    const std::pair<Painter, bool> painters[] = {{&LookAndFeelQVL::drawDisplayBackground, false},
                                                 {&LookAndFeelQVL::drawGlentDisplayBackground, true}};

    for (const auto& [paint, follows] : painters)
    {
        SCOPED_TRACE (follows ? "Glent" : "plain");
        const auto fills = record ([&, paint = paint] (juce::Graphics& g) { paint (g, {20, 50, 200, 100}, 1.0f); }).of (Kind::fill);
        ASSERT_EQ (fills.size(), 4u);
        // Fill 1 is the frame and fill 3 the panel. The Glent start is the working box's corner,
        // 20 + 1 and 50; the other painter starts at the origin, so a box placed lower meets
        // another part of the same gradient.
        for (const auto index : {1, 3})
        {
            const auto& gradient = *fills[(size_t)index].fill.gradient;
            const auto start = follows ? juce::Point<float> (21, 50) : juce::Point<float>();
            EXPECT_EQ (gradient.point1, start);
            EXPECT_EQ (gradient.point2, start.translated (0, 100));
        }

        // In pixels: the same box 50 pixels lower looks the same only where gradients follow.
        const auto at = [&, paint = paint] (int top)
        {
            return render (240, 100, juce::Colours::black,
                           [&] (juce::Graphics& g) {
                               paint (g, {20, top, 200, 40}, 1.0f);
                           })
                .getClippedImage ({0, top, 240, 40});
        };
        // getClippedImage gives a view on the full image; createCopy turns each view into an image
        // of its own. The plain painter must come out different, so the check works in both
        // directions.
        EXPECT_EQ (samePixels (at (0).createCopy(), at (50).createCopy()), follows);
    }
}

TEST (DisplayBackground, GlentFrameStepsAndItsPanelHoldsAFlatBand)
{
    const auto fills =
        record ([] (juce::Graphics& g)
                { LookAndFeelQVL::drawGlentDisplayBackground (g, juce::Rectangle<int> (0, 0, 200, 100), 2.0f); })
            .of (Kind::fill);
    ASSERT_EQ (fills.size(), 4u);
    expectStops (*fills[1].fill.gradient,
                 {{0.0, 0x40808080}, {0.5, 0x40808080}, {0.52, 0x40737373}, {1.0, 0x40737373}});
    // At scale 2 the stops at 3 s and 6 s lie 6 and 12 pixels down a length of 100, giving 0.06
    // and 0.12. Equal colours at 0.12 and 0.48 make the flat band.
    expectStops (*fills[3].fill.gradient, {{0.0, 0xff2b2b2b},
                                           {0.06, 0xff2a2a2a},
                                           {0.12, 0xff1e1e1e},
                                           {0.48, 0xff1e1e1e},
                                           {0.52, 0xff121212},
                                           {1.0, 0xff121212}});
    EXPECT_TRUE (nearRectangle (fills[3].path.getBounds(), {7, 4, 186, 92})); // box (2, 0, 196, 100) reduced by (5, 4)
}

TEST (DisplayBackground, ComponentFormPaintsTheRectangleFormOverItsBounds)
{
    juce::Component component;
    component.setSize (300, 120);
    const auto viaComponent =
        render (300, 120, juce::Colours::grey,
                [&] (juce::Graphics& g) { LookAndFeelQVL::drawDisplayBackground (g, component, 1.5f); });
    const auto viaRectangle =
        render (300, 120, juce::Colours::grey,
                [&] (juce::Graphics& g)
                { LookAndFeelQVL::drawDisplayBackground (g, juce::Rectangle<int> (0, 0, 300, 120), 1.5f); });
    EXPECT_TRUE (samePixels (viaComponent, viaRectangle));
}

TEST (DisplayBackground, BoxesWithoutAreaOrScalesThatGiveNoSizeDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An empty operation list is stricter than a lack of fills: a clip left without a fill fails
    // too.
    const auto nothing = [] (auto paint) { return record (paint).operations.empty(); };

    for (const auto& [w, h, s] : {std::tuple{0, 100, 1.0f}, std::tuple{100, 0, 1.0f}, std::tuple{-5, 100, 1.0f},
                                  std::tuple{100, -5, 1.0f}, std::tuple{100, 100, nan}, std::tuple{100, 100, 0.0f}})
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h) + " at " + juce::String (s));
        EXPECT_TRUE (nothing ([&, w = w, h = h, s = s] (juce::Graphics& g)
                              { LookAndFeelQVL::drawLargeDisplayBackground (g, 0, 0, w, h, true, s, true); }));
        // Written as !(s > 0) because s <= 0 is false for NaN. The cases with a width of 0 or -5
        // at scale 1 are put to the large background alone.
        if (h <= 0 || !(s > 0))
        {
            EXPECT_TRUE (
                nothing ([&, w = w, h = h, s = s] (juce::Graphics& g)
                         { LookAndFeelQVL::drawDisplayBackground (g, juce::Rectangle<int> (0, 0, w, h), s); }));
            EXPECT_TRUE (
                nothing ([&, w = w, h = h, s = s] (juce::Graphics& g)
                         { LookAndFeelQVL::drawGlentDisplayBackground (g, juce::Rectangle<int> (0, 0, w, h), s); }));
        }
    }
}

TEST (DisplayBackground, StopsOfLowBoxesStayWithinTheGradient)
{
    // 2.8 s and 4.8 s (3 s and 6 s) pixels lie beyond the end of a gradient 2 pixels long: they
    // are placed at the end, in order, and the gradient keeps its ends.
    for (const auto glent : {false, true})
    {
        const auto fills = record (
                               [glent] (juce::Graphics& g)
                               {
                                   const juce::Rectangle<int> box (0, 0, 100, 2);
                                   if (glent)
                                       LookAndFeelQVL::drawGlentDisplayBackground (g, box, 1.0f);
                                   else
                                       LookAndFeelQVL::drawDisplayBackground (g, box, 1.0f);
                               })
                               .of (Kind::fill);
        ASSERT_EQ (fills.size(), 4u);
        const auto stops = stopsOf (*fills[3].fill.gradient);
        ASSERT_EQ (stops.size(), 6u);
        // With a height of 2, a stop at 2.8 pixels would have position 1.4 and has to be held at
        // 1. Neighbours may then share a position, so each is only required not to lie before its
        // predecessor.
        for (size_t i = 0; i < stops.size(); ++i)
        {
            EXPECT_GE (stops[i].first, 0.0);
            EXPECT_LE (stops[i].first, 1.0);
            if (i > 0)
            {
                EXPECT_GE (stops[i].first, stops[i - 1].first);
            }
        }
        // The first stop must keep its own colour even when later stops crowd at the end.
        EXPECT_EQ (stops.front().second, glent ? 0xff2b2b2bu : 0xff282828u);
    }
}
