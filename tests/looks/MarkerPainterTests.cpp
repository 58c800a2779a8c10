/*
 * Checks the marker and scale painters of LookAndFeelQVL by drawing them into software images and
 * measuring the pixels that come out. Most tests walk a table of cases: each case is painted
 * enlarged through Zoomed, then measured along a ring around the centre or by the bounds of its
 * ink, and compared with worked-out geometry. Enlarging comes first because wedges a few pixels
 * wide could not be measured finely enough at their natural size. Where the colour left in the
 * graphics context matters, a small probe rectangle is filled after the painter has run and its
 * pixel is read back.
 */
#include "LooksTestSupport.h"
#include "painters/LookAndFeelQVL.h"

#include <cmath>
#include <limits>

using namespace looks_test;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Case tables give angles in degrees, while the ring measurements take radians; 180 gives pi.
float radians (float degrees) { return degrees * pi / 180.0f; }

using Painter = std::function<void (juce::Graphics&)>;

/** Paints in painter coordinates `zoom` times enlarged, over a backdrop. */
struct Zoomed
{
    // The image is the painter's area times the zoom, rounded to whole pixels, so 100 x 100 at
    // zoom 4 becomes 400 x 400. Shapes are rasterised at the enlarged size rather than scaled up
    // afterwards, which keeps their edges sharp enough to measure.
    Zoomed (int w, int h, float zoomFactor, const Painter& paint, juce::Colour backdrop = juce::Colours::black)
        : zoom (zoomFactor),
          image (render (juce::roundToInt ((float)w * zoom), juce::roundToInt ((float)h * zoom), backdrop,
                         [&] (juce::Graphics& g)
                         {
                             // Must come before the paint call, since a transform affects just the
                             // drawing that follows it. The backdrop has already been filled by
                             // then, in unscaled pixels.
                             g.addTransform (juce::AffineTransform::scale (zoom));
                             paint (g);
                         }))
    {
    }

    /** The grey level at a point of painter coordinates. */
    int levelAt (juce::Point<float> p) const
    {
        // Reads the single image pixel that contains the point, without interpolation. Green
        // stands for the grey level, so this suits grey drawings. A point outside the image reads
        // as 0, because JUCE returns a transparent colour there.
        return image.getPixelAt ((int)std::floor (p.x * zoom), (int)std::floor (p.y * zoom)).getGreen();
    }

    /** The grey level at an angle (0 up, clockwise) and radius from a centre. */
    int levelAt (juce::Point<float> centre, float angle, float radius) const
    {
        // Screen y grows downwards, hence the minus before the cosine: angle 0 lands above the
        // centre and pi / 2 to its right. Angles beyond a full half turn need no wrapping, as sine
        // and cosine are periodic.
        return levelAt (centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle)));
    }

    /** The angles, within 0.5 rad of `around`, at which the ring of a radius is brighter than a
        level: first and last. Empty (0, 0) when there are none. */
    juce::Range<float> angularExtent (juce::Point<float> centre, float radius, float around, int level = 128) const
    {
        float first = 0.0f, last = 0.0f;
        bool found = false;
        for (float a = around - 0.5f; a <= around + 0.5f; a += 0.0005f)
            if (levelAt (centre, a, radius) > level)
            {
                if (!found)
                    first = a;
                last = a;
                found = true;
            }
        return {first, last};
    }

    // Has to stay declared before the image: members are initialised in declaration order, and the
    // image's initialiser reads the zoom for its size and its transform.
    float zoom;
    juce::Image image;
};

// With a tolerance of 0, a difference of a single level in red, green or blue already counts as
// ink. It is meant for images rendered over black.
bool isBlank (const juce::Image& image) { return inkBounds (image, differsFrom (juce::Colours::black, 0)).isEmpty(); }
} // namespace

// The expected degrees are (value - 0.5) times a sweep of 264 for drawMarker and 280 for
// drawMarker2. So 0.25 gives -0.25 x 264 = -66, and 1.5 gives 264, well past the 132 at which a
// clamped value would stop.
TEST (MarkerPainters, MarkersPointAtTheirValuesAngleWithoutClamping)
{
    struct Case
    {
        const char* name;
        bool second;
        float value;
        float degrees;
    };
    const Case cases[] = {
        {"0", false, 0.0f, -132.0f},       {"0.25", false, 0.25f, -66.0f},    {"0.5", false, 0.5f, 0.0f},
        {"1", false, 1.0f, 132.0f},        {"1.5", false, 1.5f, 264.0f},      {"second, 0", true, 0.0f, -140.0f},
        {"second, 0.5", true, 0.5f, 0.0f}, {"second, 1", true, 1.0f, 140.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Zoomed zoomed (100, 100, 4.0f,
                             [&] (juce::Graphics& g)
                             {
                                 // The last argument means different things: a scale for
                                 // drawMarker2, a shadow offset for drawMarker. An offset of 0
                                 // keeps the shadow out of the measurement.
                                 if (c.second)
                                     LookAndFeelQVL::drawMarker2 (g, 0, 0, 100, 100, c.value, 1.0f);
                                 else
                                     LookAndFeelQVL::drawMarker (g, 0, 0, 100, 100, c.value, 0.0f);
                             });

        // Mid-ring radii: 0.933 of 50, and 0.975 of the inset square's 41.
        const auto radius = c.second ? 40.0f : 46.6f;
        const auto extent = zoomed.angularExtent ({50.0f, 50.0f}, radius, radians (c.degrees));
        // An ASSERT rather than an EXPECT: with no wedge found the extent is (0, 0), and its
        // centre would pass by accident for a case at 0 degrees. A failure here ends the whole
        // test, so later cases do not run.
        ASSERT_FALSE (extent.isEmpty());
        EXPECT_NEAR (extent.getStart() + extent.getLength() / 2.0f, radians (c.degrees), 0.005f);
        // The point straight across the centre must stay black, which tells a one-sided wedge from
        // a line drawn through the centre.
        EXPECT_EQ (zoomed.levelAt ({50.0f, 50.0f}, radians (c.degrees) + pi, radius), 0);
        // White, or white at 0xaa.
        EXPECT_NEAR (zoomed.levelAt ({50.0f, 50.0f}, radians (c.degrees), radius), c.second ? 0xaa : 0xff, 1);
    }
}

// The half angles hold the width at the rim near four pixels: side 40 gives 2 x 0.1 x 20 = 4, and
// an inset side of 42 gives 2 x 0.0952 x 21, also about 4. At side 100 the plain 0.048 rad already
// gives 4.8.
TEST (MarkerPainters, WedgesKeepAboutFourPixelsOnSmallSquares)
{
    struct Case
    {
        const char* name;
        bool second;
        int side;
        float halfAngle;
    };
    // 0.048 rad down to a side of about 83, then widened to 0.048 x 1.2 / (side x sin 0.0144).
    const Case cases[] = {
        {"side 100", false, 100, 0.048f},
        {"side 40", false, 40, 0.1f},
        {"second, side 100 inset to 82", true, 100, 0.048f},
        {"second, side 60 inset to 42", true, 60, 0.0952f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Makes the image 800 pixels wide whatever the side, so one angular tolerance fits small
        // and large squares alike.
        const auto zoom = 800.0f / (float)c.side;
        const Zoomed zoomed (c.side, c.side, zoom,
                             [&] (juce::Graphics& g)
                             {
                                 if (c.second)
                                     LookAndFeelQVL::drawMarker2 (g, 0, 0, c.side, c.side, 0.5f, 1.0f);
                                 else
                                     LookAndFeelQVL::drawMarker (g, 0, 0, c.side, c.side, 0.5f, 0.0f);
                             });
        const auto centre = juce::Point<float> ((float)c.side, (float)c.side) / 2.0f;
        // The second marker's square is inset by 9 on each side at scale 1, so a side of 60 leaves
        // a radius of 30 - 9 = 21.
        const auto outer = c.second ? (float)c.side / 2.0f - 9.0f : (float)c.side / 2.0f;
        // The level 0x50 lies a little under half of both white and 0xaa, so the wedge edge is
        // found near its half-covered pixels for either marker.
        const auto extent = zoomed.angularExtent (centre, outer * (c.second ? 0.975f : 0.933f), 0.0f, 0x50);
        EXPECT_NEAR (extent.getLength() / 2.0f, c.halfAngle, 0.006f);
    }
}

TEST (MarkerPainters, MarkerSquarePerBoxAndInset)
{
    struct Case
    {
        const char* name;
        bool second;
        // Used by drawMarker2 alone; the drawMarker cases carry 1 as a filler.
        float scale;
        juce::Rectangle<int> box;
        // The square expected inside the box, in painter coordinates. A 200 x 100 box at x 10
        // gives 10 + (200 - 100) / 2 = 60; with width 203 the half difference of 51.5 drops to 51,
        // giving 61. For the second marker the inset is 9 x scale per side, so 60 at scale 2
        // leaves 60 - 36 = 24.
        juce::Rectangle<float> square;
    };
    const Case cases[] = {
        {"wide box: centred", false, 1.0f, {10, 20, 200, 100}, {60, 20, 100, 100}},
        {"wide box, odd difference: rounded down", false, 1.0f, {10, 20, 203, 100}, {61, 20, 100, 100}},
        {"tall box: at the top", false, 1.0f, {10, 20, 100, 200}, {10, 20, 100, 100}},
        {"second at scale 1", true, 1.0f, {0, 0, 60, 60}, {9, 9, 42, 42}},
        {"second at scale 2", true, 2.0f, {0, 0, 60, 60}, {18, 18, 24, 24}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Value 0.5 points straight up: the wedge runs down from the square's top at its centre.
        const Zoomed zoomed (
            240, 240, 4.0f,
            [&] (juce::Graphics& g)
            {
                const auto& b = c.box;
                if (c.second)
                    LookAndFeelQVL::drawMarker2 (g, b.getX(), b.getY(), b.getWidth(), b.getHeight(), 0.5f, c.scale);
                else
                    LookAndFeelQVL::drawMarker (g, b.getX(), b.getY(), b.getWidth(), b.getHeight(), 0.5f, 0.0f);
            });
        // Dividing by the zoom brings the bounds back to painter coordinates, in steps of a
        // quarter pixel.
        const auto ink = inkBounds (zoomed.image, brighterThan (0x50)).toFloat() / zoomed.zoom;
        const auto inner = c.second ? 0.95f : 0.866f;
        EXPECT_NEAR (ink.getCentreX(), c.square.getCentreX(), 0.2f);
        EXPECT_NEAR (ink.getY(), c.square.getY(), 0.3f);
        // The wedge ends at the inner radius, a fraction of half the side. For the first case that
        // is 20 + 50 x (1 - 0.866) = 26.7.
        EXPECT_NEAR (ink.getBottom(), c.square.getY() + c.square.getHeight() / 2.0f * (1.0f - inner), 0.3f);
    }
}

TEST (MarkerPainters, ShadowFollowsTheOffsetAndColoursStaySet)
{
    const juce::Colour grey (0xff808080);
    for (const auto offset : {0.0f, 3.0f})
    {
        // Value 0.67 gives 0.17 x 264, about 45 degrees. The offset moves the shadow down and
        // right, at right angles to the wedge, so it shows beside the wedge instead of being
        // covered by it.
        SCOPED_TRACE (offset);
        // At value 0.67 the wedge points up and right, across the shadow's offset.
        const auto image = render (100, 100, grey,
                                   [&] (juce::Graphics& g)
                                   {
                                       LookAndFeelQVL::drawMarker (g, 0, 0, 100, 100, 0.67f, offset);
                                       // The painter leaves its white set.
                                       g.fillRect (0, 99, 1, 1);
                                   });
        // 119 is about midway between the grey 128 and the shadow's 109, so faint edge pixels are
        // left out on both sides.
        const auto shadow = inkBounds (image, darkerThan (119));
        EXPECT_EQ (shadow.isEmpty(), offset == 0.0f);
        if (!shadow.isEmpty())
        {
            EXPECT_EQ (darkestLevel (image), blendOverGrey (0x80, 0, (float)0x25 / 255.0f));
            // 191 is midway between the grey 128 and white. The area stops at row 90 because the
            // white probe pixel at (0, 99) would otherwise stretch the wedge's bounds.
            const auto wedge = inkBounds (image, brighterThan (191), {0, 0, 100, 90});
            EXPECT_NEAR (shadow.getCentreX() - wedge.getCentreX(), 3, 1);
            EXPECT_NEAR (shadow.getCentreY() - wedge.getCentreY(), 3, 1);
        }
        EXPECT_EQ (image.getPixelAt (0, 99), juce::Colours::white);
    }

    const auto second = render (60, 60, juce::Colours::black,
                                [] (juce::Graphics& g)
                                {
                                    // The inset square spans 9 to 51, so the probe in the corner
                                    // at (0, 59) is untouched by the marker and shows just the
                                    // colour left set, white at 0xaa over black.
                                    LookAndFeelQVL::drawMarker2 (g, 0, 0, 60, 60, 0.0f, 1.0f);
                                    g.fillRect (0, 59, 1, 1);
                                });
    EXPECT_NEAR (second.getPixelAt (0, 59).getGreen(), 0xaa, 1);
}

// The scale starts at -135 degrees and sweeps 270, so 4 steps put ticks 270 / 4 = 67.5 degrees
// apart, five in total. The gaps are probed about midway between neighbours.
TEST (MarkerPainters, ScaleTicksAndWideEndTicks)
{
    struct Case
    {
        const char* name;
        int steps;
        std::vector<float> ticks;  // degrees with a tick
        std::vector<float> gaps;   // degrees without one
        std::vector<float> ends;   // degrees with an end tick
        std::vector<float> noEnds; // degrees without one
    };
    const Case cases[] = {
        {"4 steps",
         4,
         {-135.0f, -67.5f, 0.0f, 67.5f, 135.0f},
         {-101.0f, -34.0f, 34.0f, 101.0f},
         {-135.0f, 135.0f},
         {0.0f}},
        {"no steps: end ticks only", -1, {}, {-67.5f, 0.0f, 67.5f}, {-135.0f, 135.0f}, {0.0f}},
        {"0 steps: one tick at the start", 0, {-135.0f}, {0.0f, 135.0f}, {-135.0f}, {0.0f, 135.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Zoomed zoomed (200, 200, 4.0f,
                             [&] (juce::Graphics& g)
                             {
                                 LookAndFeelQVL::drawMarkersB (g, {0.0f, 0.0f, 200.0f, 200.0f}, c.steps, -135.0f,
                                                               270.0f, juce::Colours::white, juce::Colours::black,
                                                               2.0f);
                                 // The corner lies about 141 from the centre, outside the scale's
                                 // radius of 100, so no tick can colour it.
                                 g.fillRect (0, 0, 1, 1); // in the tick colour, left set
                             });
        const juce::Point<float> centre (100.0f, 100.0f);

        // Ticks fill 0.904 to 1 of the radius, faded in from the left; end ticks 0.88 to 1, opaque.
        for (const auto degrees : c.ticks)
            EXPECT_GT (zoomed.levelAt (centre, radians (degrees), 95.0f), 20) << degrees;
        for (const auto degrees : c.gaps)
            EXPECT_EQ (zoomed.levelAt (centre, radians (degrees), 95.0f), 0) << degrees;
        for (const auto degrees : c.ends)
        {
            // Radius 89.5 falls between the inner ends of the two kinds, 88 for end ticks and 90.4
            // for ordinary ticks, so it meets end ticks alone. Radius 95 crosses both, which is
            // why the case without steps lists no gap at its ends.
            EXPECT_EQ (zoomed.levelAt (centre, radians (degrees), 89.5f), 255) << degrees;
            const auto extent = zoomed.angularExtent (centre, 89.5f, radians (degrees));
            EXPECT_NEAR (extent.getLength() / 2.0f, 0.0299f, 0.003f) << degrees;
        }
        for (const auto degrees : c.noEnds)
            EXPECT_EQ (zoomed.levelAt (centre, radians (degrees), 89.5f), 0) << degrees;
        EXPECT_EQ (zoomed.image.getPixelAt (0, 0), juce::Colours::white);
    }

    // Ticks are narrower than end ticks: 0.01625 rad each side.
    const Zoomed zoomed (200, 200, 4.0f,
                         [] (juce::Graphics& g)
                         {
                             LookAndFeelQVL::drawMarkersB (g, {0.0f, 0.0f, 200.0f, 200.0f}, 4, -135.0f, 270.0f,
                                                           juce::Colours::white, juce::Colours::black, 2.0f);
                         });
    // Ordinary ticks are faded, so the threshold is lower than the default of 128.
    const auto tick = zoomed.angularExtent ({100.0f, 100.0f}, 95.0f, radians (67.5f), 0x40);
    EXPECT_NEAR (tick.getLength() / 2.0f, 0.01625f, 0.003f);
}

TEST (MarkerPainters, DegenerateInputsDrawNothingAndDrawMarkersNeverDraws)
{
    // The painters in the table capture these two by reference, so they must be declared before it
    // and outlive its use.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Painter paint;
    };
    // The sizes hit the inset's limits: 18 - 2 x 9 leaves 0 and 30 - 2 x 18 leaves -6. A NaN
    // shadow offset is expected to suppress the whole marker, not just its shadow. The drawMarkers
    // case has ordinary arguments and must still leave the image blank.
    const Case cases[] = {
        {"marker, no height", [] (juce::Graphics& g) { LookAndFeelQVL::drawMarker (g, 0, 0, 100, 0, 0.5f, 1.0f); }},
        {"marker, no width", [] (juce::Graphics& g) { LookAndFeelQVL::drawMarker (g, 0, 0, 0, 100, 0.5f, 1.0f); }},
        {"marker, value NaN", [&] (juce::Graphics& g) { LookAndFeelQVL::drawMarker (g, 0, 0, 100, 100, nan, 1.0f); }},
        {"marker, value infinite",
         [&] (juce::Graphics& g) { LookAndFeelQVL::drawMarker (g, 0, 0, 100, 100, inf, 1.0f); }},
        {"marker, offset NaN", [&] (juce::Graphics& g) { LookAndFeelQVL::drawMarker (g, 0, 0, 100, 100, 0.5f, nan); }},
        {"second, 18 x 18 at scale 1",
         [] (juce::Graphics& g) { LookAndFeelQVL::drawMarker2 (g, 0, 0, 18, 18, 0.5f, 1.0f); }},
        {"second, 30 x 30 at scale 2",
         [] (juce::Graphics& g) { LookAndFeelQVL::drawMarker2 (g, 0, 0, 30, 30, 0.5f, 2.0f); }},
        {"second, scale NaN", [&] (juce::Graphics& g) { LookAndFeelQVL::drawMarker2 (g, 0, 0, 100, 100, 0.5f, nan); }},
        {"second, value NaN", [&] (juce::Graphics& g) { LookAndFeelQVL::drawMarker2 (g, 0, 0, 100, 100, nan, 1.0f); }},
        {"scale, start NaN",
         [&] (juce::Graphics& g)
         {
             LookAndFeelQVL::drawMarkersB (g, {0.0f, 0.0f, 100.0f, 100.0f}, 4, nan, 270.0f, juce::Colours::white,
                                           juce::Colours::black, 1.0f);
         }},
        {"drawMarkers",
         [] (juce::Graphics& g)
         {
             LookAndFeelQVL::drawMarkers (g, {0.0f, 0.0f, 100.0f, 100.0f}, 4, -135.0f, 270.0f, juce::Colours::white,
                                          juce::Colours::black, 1.0f);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (isBlank (render (100, 100, juce::Colours::black, c.paint)));
    }

    // drawMarkers leaves the context's colour alone.
    const auto image = render (10, 10, juce::Colours::black,
                               [] (juce::Graphics& g)
                               {
                                   // Red is neither of the colours passed to drawMarkers, so a
                                   // probe of another colour would reveal that the call had
                                   // changed the context.
                                   g.setColour (juce::Colours::red);
                                   LookAndFeelQVL::drawMarkers (g, {0.0f, 0.0f, 10.0f, 10.0f}, 4, -135.0f, 270.0f,
                                                                juce::Colours::white, juce::Colours::black, 1.0f);
                                   g.fillRect (0, 0, 1, 1);
                               });
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
}
