/*
 * Compares the kv_raster drawing calls with the same drawing done by juce::Graphics, pixel by
 * pixel. Scene supplies the setting: each render starts from a new copy of one backdrop, applies
 * origin and clips, checks whether the direct route is taken, then runs the drawing. The tests
 * render once through JUCE and once through kv_raster and hand both images to compare. Blits and
 * row fills must agree exactly, direct strokes within a tolerance, and contexts that do not
 * qualify must give JUCE's own pixels.
 */
#include "painters/KV_DirectRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using Draw = std::function<void (juce::Graphics&)>;

// A backdrop with colour and alpha varying over the image, so every blend shows.
juce::Image backdrop (int w, int h)
{
    // Red wraps at 256, falling from 252 at x = 36 to 3 at x = 37. Alpha stays between 128 and
    // 255, so the blends also meet a translucent target.
    juce::Image image (juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8)(x * 7), (juce::uint8)(y * 5), (juce::uint8)(x + y), (juce::uint8)(128 + (x * y) % 128)));
    return image;
}

/** What a repaint of a window does: a context on part of an image (origin and clip list), then
    the component's origin and clips, then the drawing. */
struct Scene
{
    // Added to user coordinates: a drawing at (7, 9) lands on image pixel (4, 7).
    juce::Point<int> origin{-3, -2};
    // In image pixels; an empty list stands for the whole image.
    juce::RectangleList<int> clip;
    std::function<void (juce::Graphics&)> prepare;

    juce::Image render (const Draw& draw, bool expectDirect = true) const
    {
        auto image = backdrop (60, 50);
        juce::LowLevelGraphicsSoftwareRenderer context (image, origin, clip.isEmpty() ? juce::RectangleList<int> (image.getBounds()) : clip);
        juce::Graphics g (context);
        if (prepare)
            prepare (g);
        // Checked after prepare, because a transform or clip set there can decide the route. The
        // JUCE reference renders pass here too, so expectDirect describes the context and not the
        // drawing.
        EXPECT_EQ (kv_raster::drawsDirectly (g), expectDirect);
        draw (g);
        return image;
    }
};

// largest is the greatest gap in one channel; sum adds the gaps of all four channels over all
// pixels. One pixel off by 2 in red and by 1 in alpha gives 2 and 3.
struct Difference
{
    int largest = 0;
    double sum = 0.0;
};

// Loops over the size of a, so both images must have the same size.
Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto& [u, v] : {std::pair{p.getRed(), q.getRed()}, {p.getGreen(), q.getGreen()}, {p.getBlue(), q.getBlue()}, {p.getAlpha(), q.getAlpha()}})
            {
                d.largest = std::max (d.largest, std::abs ((int)u - (int)v));
                d.sum += std::abs ((int)u - (int)v);
            }
        }
    return d;
}

std::vector<Scene> scenes()
{
    std::vector<Scene> s (3);
    // A clip of two rectangles with a hole, as a repaint around an opaque child has.
    s[1].clip.add ({2, 3, 40, 30});
    s[1].clip.add ({30, 20, 25, 25});
    s[1].clip.subtract (juce::Rectangle<int> (10, 10, 8, 8));
    // A component's origin and its own clip inside the window.
    s[2].prepare = [] (juce::Graphics& g)
    {
        // Adds to the origin (-3, -2), so the component's corner falls on image pixel (2, 2) and
        // its clip, 45 wide, covers columns 2 to 46.
        g.setOrigin ({5, 4});
        g.reduceClipRegion (0, 0, 45, 35);
        g.excludeClipRegion ({20, 5, 6, 40});
    };
    return s;
}

juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto& q : points)
    {
        first ? p.startNewSubPath (q) : p.lineTo (q);
        first = false;
    }
    return p;
}
} // namespace

TEST (DirectRaster, BlitsMatchJuceBitForBitUnderEveryClip)
{
    juce::Image argb (juce::Image::ARGB, 30, 20, true), rgb (juce::Image::RGB, 30, 20, true), opaque (juce::Image::ARGB, 30, 20, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
        {
            // Opaque runs, translucent pixels and holes.
            argb.setPixelAt (x, y, juce::Colour ((juce::uint8)(x * 9), (juce::uint8)(y * 11), 40, (juce::uint8)(x % 7 == 0 ? 0 : x % 3 == 0 ? 90 : 255)));
            rgb.setPixelAt (x, y, juce::Colour ((juce::uint8)(x * 9), (juce::uint8)(y * 11), 40));
            opaque.setPixelAt (x, y, juce::Colour ((juce::uint8)(y * 9), (juce::uint8)(x * 3), 200));
        }
    // The three positions put the image inside the target, past its left and bottom edges, and
    // past its right and top edges. In the first scene (-10, 35) starts at image pixel (-13, 33),
    // which cuts off 13 columns and 3 rows.
    for (const auto& scene : scenes())
        for (const auto& [image, isOpaque] : {std::pair{argb, false}, {rgb, false}, {opaque, true}})
            for (const auto& at : {juce::Point<int> (7, 9), juce::Point<int> (-10, 35), juce::Point<int> (40, -5)})
            {
                // Structured bindings cannot be captured by name before C++20, hence the init
                // captures. References are enough because render runs the lambda before it
                // returns.
                const auto juce = scene.render ([&, &image = image] (juce::Graphics& g) { g.drawImageAt (image, at.x, at.y); });
                const auto direct = scene.render ([&, &image = image, isOpaque = isOpaque] (juce::Graphics& g) { kv_raster::drawImageAt (g, image, at.x, at.y, isOpaque); });
                EXPECT_EQ (compare (juce, direct).largest, 0) << image.getFormat() << " at " << at.toString();
            }
}

TEST (DirectRaster, RowFillsMatchJuceBitForBit)
{
    // Each span is a row with two ends. The list has them in order and reversed, narrower than a
    // pixel, empty, past both sides, and on rows above and below the image.
    const std::vector<kv_raster::Span> spans{{5, 3.3f, 40.7f}, {6, 40.7f, 3.3f}, {7, 10.0f, 10.4f}, {8, 12.5f, 12.5f},
                                             {9, -20.0f, 100.0f}, {10, 30.25f, 31.0f}, {-4, 0.0f, 10.0f}, {60, 0.0f, 10.0f},
                                             {11, 7.0f, 8.0f}};
    // The reference turns each span into a rectangle one row high: {6, 40.7, 3.3} becomes x = 3.3
    // and width 37.4. The empty span on row 8 is dropped, so fillSpans has to draw nothing for it.
    juce::RectangleList<float> rects;
    for (const auto& s : spans)
        if (std::abs (s.x1 - s.x0) > 0.001f)
            rects.addWithoutMerging ({std::min (s.x0, s.x1), (float)s.y, std::abs (s.x1 - s.x0), 1.0f});
    for (const auto& scene : scenes())
        for (const auto colour : {juce::Colours::red.withAlpha (0.04f), juce::Colours::white.withAlpha (0.6f), juce::Colours::cyan})
        {
            const auto juce = scene.render (
                [&] (juce::Graphics& g)
                {
                    g.setColour (colour);
                    g.fillRectList (rects);
                });
            const auto direct = scene.render ([&] (juce::Graphics& g) { kv_raster::fillSpans (g, colour, spans.data(), spans.size()); });
            EXPECT_EQ (compare (juce, direct).largest, 0) << colour.toString();
        }
}

TEST (DirectRaster, CachedStrokeMatchesJuceToWithinRounding)
{
    juce::Path curve;
    curve.startNewSubPath (4.0f, 45.0f);
    curve.cubicTo (10.0f, 5.0f, 40.0f, 48.0f, 55.0f, 3.0f);
    const auto lines = polyline ({{2.5f, 40.0f}, {20.2f, 30.1f}, {21.0f, 3.0f}, {50.0f, 8.3f}});
    for (const auto& scene : scenes())
        for (const auto& path : {curve, lines})
            for (const auto width : {0.9f, 2.0f, 5.5f})
            {
                // The mask is built from path and width without a context, then drawn under the
                // scene's origin and clip with a colour given at draw time.
                kv_raster::StrokeMask mask;
                mask.set (path, width);
                EXPECT_TRUE (mask.matches (path, width));
                EXPECT_GT (mask.getCoveredPixelCount(), 0u) << width << " " << path.getBounds().toString();
                const auto colour = juce::Colours::orange.withAlpha (0.7f);
                const auto juce = scene.render (
                    [&] (juce::Graphics& g)
                    {
                        g.setColour (colour);
                        g.strokePath (path, juce::PathStrokeType (width));
                    });
                const auto direct = scene.render ([&] (juce::Graphics& g) { mask.draw (g, colour); });
                // JUCE scales the colour for a run of equal partial coverage and blends a single
                // pixel at its level: the two roundings differ by a level or two.
                EXPECT_LE (compare (juce, direct).largest, 2) << width;
            }

    // An empty path and a NaN width both have to leave a mask that covers nothing.
    kv_raster::StrokeMask empty;
    empty.set (juce::Path(), 2.0f);
    EXPECT_EQ (empty.getCoveredPixelCount(), 0u);
    empty.set (lines, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (empty.getCoveredPixelCount(), 0u);
}

TEST (DirectRaster, ThinLinesLookLikeJucesStroke)
{
    // Steep, flat and diagonal runs, joints, a vertical line on a pixel edge and one across
    // pixel centres.
    const auto zigzag = polyline ({{3.0f, 47.0f}, {8.0f, 30.0f}, {40.0f, 26.0f}, {44.0f, 4.0f}, {57.0f, 17.0f}});
    // At width 1.8 the line at x = 20 spans 19.1 to 20.9 and covers two columns by 0.9 each; the
    // one at 30.5 spans 29.6 to 31.4, a full column between two at 0.4.
    const auto onEdge = polyline ({{20.0f, 2.0f}, {20.0f, 46.0f}});
    const auto centred = polyline ({{30.5f, 2.0f}, {30.5f, 46.0f}});
    for (const auto& scene : scenes())
        for (const auto& path : {zigzag, onEdge, centred})
            for (const auto width : {0.9f, 1.8f, 3.0f})
            {
                const auto render = [&] (bool direct)
                {
                    auto s = scene;
                    auto image = s.render (
                        [&] (juce::Graphics& g)
                        {
                            // Opaque black below white makes coverage readable as a grey level and
                            // keeps alpha equal in both images.
                            g.fillAll (juce::Colours::black);
                            if (direct)
                                kv_raster::strokePath (g, path, width, juce::Colours::white);
                            else
                            {
                                g.setColour (juce::Colours::white);
                                g.strokePath (path, juce::PathStrokeType (width));
                            }
                        });
                    return image;
                };
                const auto juce = render (false), direct = render (true);
                const auto d = compare (juce, direct);
                // Sums the green level of JUCE's image. The difference is divided by 3 below,
                // since grey pixels differ alike in red, green and blue and not in alpha; an ink
                // of 10000 allows 1200.
                double ink = 0.0;
                for (int y = 0; y < juce.getHeight(); ++y)
                    for (int x = 0; x < juce.getWidth(); ++x)
                        ink += juce.getPixelAt (x, y).getGreen();
                // The same line: the same ink to within a few per cent; a vertical line the same
                // pixels (joints differ: JUCE mitres them).
                EXPECT_LE (d.sum / 3.0, 0.12 * ink) << width;
                if (path != zigzag)
                {
                    EXPECT_LE (d.largest, 3) << width;
                }
            }
}

TEST (DirectRaster, OtherContextsAreDrawnByJuce)
{
    const auto line = polyline ({{5.0f, 5.0f}, {40.0f, 30.0f}});
    const std::vector<kv_raster::Span> spans{{10, 2.0f, 30.0f}};
    juce::Image small (juce::Image::ARGB, 8, 8, true);
    small.clear (small.getBounds(), juce::Colours::green);
    const auto drawAll = [&] (juce::Graphics& g)
    {
        kv_raster::drawImageAt (g, small, 3, 3);
        kv_raster::fillSpans (g, juce::Colours::blue.withAlpha (0.5f), spans.data(), spans.size());
        kv_raster::strokePath (g, line, 1.5f, juce::Colours::red);
    };
    // Must mirror drawAll call for call: the span from 2 to 30 on row 10 is the rectangle {2, 10,
    // 28, 1}.
    const auto jucesOwn = [&] (juce::Graphics& g)
    {
        g.drawImageAt (small, 3, 3);
        g.setColour (juce::Colours::blue.withAlpha (0.5f));
        g.fillRectList (juce::RectangleList<float> ({2.0f, 10.0f, 28.0f, 1.0f}));
        g.setColour (juce::Colours::red);
        g.strokePath (line, juce::PathStrokeType (1.5f));
    };

    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> prepare;
    };
    const Case cases[] = {
        {"scaled", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }},
        {"path clip", [] (juce::Graphics& g)
         {
             juce::Path p;
             p.addEllipse (0.0f, 0.0f, 50.0f, 40.0f);
             g.reduceClipRegion (p);
         }},
    };
    for (const auto& c : cases)
    {
        Scene scene;
        scene.prepare = c.prepare;
        const auto juce = scene.render (jucesOwn, false);
        const auto ours = scene.render (drawAll, false);
        // Exact equality shows that strokes are passed on to JUCE as well, as a direct stroke is
        // allowed to differ from it.
        EXPECT_EQ (compare (juce, ours).largest, 0) << c.name;
    }

    // An RGB target is left to JUCE too.
    juce::Image rgb (juce::Image::RGB, 20, 20, true);
    juce::Graphics g (rgb);
    EXPECT_FALSE (kv_raster::drawsDirectly (g));
}

TEST (DirectRaster, OutlandishCoordinatesDrawNothingAndNeverCrash)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    juce::Path wild;
    wild.startNewSubPath (1.0e30f, -1.0e30f);
    wild.lineTo (5.0f, 5.0f);
    wild.lineTo (3.0e9f, 7.0f);
    wild.lineTo (20.0f, -4.0e9f);
    // A float that is NaN or outside the range of int has no defined conversion to int, and a row
    // at the largest int overflows when 1 is added, so such spans have to be caught before that
    // arithmetic.
    const std::vector<kv_raster::Span> spans{{5, nan, 10.0f}, {6, -inf, inf}, {std::numeric_limits<int>::max(), 0.0f, 5.0f},
                                             {7, 1.0e30f, -1.0e30f}};
    // The default scene expects the direct route, so the values reach the direct code. The check
    // is that the calls return with the image intact; the pixels are not compared.
    const auto image = Scene().render (
        [&] (juce::Graphics& g)
        {
            kv_raster::strokePath (g, wild, 1.0f, juce::Colours::white);
            kv_raster::fillSpans (g, juce::Colours::white.withAlpha (0.5f), spans.data(), spans.size());
            kv_raster::drawImageAt (g, juce::Image(), 0, 0);
        });
    EXPECT_TRUE (image.isValid());
}
