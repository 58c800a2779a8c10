// Geometry of the artwork: turning layers stay centred, the knob scales span their rotary
// ranges with the stated marks, and the curve handles are a dot of radius 8 and a ring of outer
// radius 13. Measured on images rendered at four times the design size.

#include "ArtworkCatalogue.h"
#include "ArtworkTestSupport.h"

#include <gtest/gtest.h>

using namespace lumbra_artwork;
using namespace artwork_test;

namespace
{
constexpr float zoom = 4.0f;

juce::Image renderZoomed (const char* resource, float angle = 0.0f)
{
    const auto* f = findFile (resource);
    return renderFile (resourceText (resource), f->width * zoom, f->height * zoom, angle);
}

/** Alpha 0..1 at a point given in design units from the centre of a zoomed image. */
float alphaAt (const juce::Image& image, float radius, float degrees)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto a = juce::degreesToRadians (degrees);
    const auto x = (int)(image.getWidth() / 2.0f + radius * zoom * std::sin (a));
    const auto y = (int)(image.getHeight() / 2.0f - radius * zoom * std::cos (a));
    if (!juce::isPositiveAndBelow (x, image.getWidth()) || !juce::isPositiveAndBelow (y, image.getHeight()))
        return 0.0f;
    return data.getPixelColour (x, y).getFloatAlpha();
}
} // namespace

TEST (ArtworkGeometry, TurningLayersStayCentredInTheirViewBox)
{
    for (const char* resource : {"knob_big_ring_1_svg", "knob_big_top_3_svg", "knob_medium_ring_1_svg",
                                 "knob_medium_top_3_svg", "knob_small_ring_1_svg", "knob_small_top_3_svg"})
    {
        SCOPED_TRACE (resource);
        for (float angle : {0.0f, 90.0f, 135.0f, 270.0f})
        {
            const auto image = renderZoomed (resource, angle);
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
            const float c = image.getWidth() / 2.0f;
            float left = (float)image.getWidth(), right = 0, reach = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (data.getPixelColour (x, y).getAlpha() > 0)
                    {
                        left = juce::jmin (left, (float)x);
                        right = juce::jmax (right, (float)x + 1);
                        reach = juce::jmax (reach, std::hypot (x + 0.5f - c, y + 0.5f - c));
                    }
            // Nothing leaves the inscribed circle, so no angle clips the drawing.
            EXPECT_LE (reach, c + 1.0f) << "at " << angle << " degrees";
            if (angle == 0.0f)
            {
                EXPECT_NEAR ((left + right) / 2, c, zoom) << "left and right extent";
            }
        }
    }
}

TEST (ArtworkGeometry, KnobScalesSpanTheRotaryRanges)
{
    struct Scale
    {
        const char* resource;
        float radius; // where the marks are sampled, in design units from the centre
        int marks;
        float sweep;
    };
    const Scale scales[] = {
        {"knob_big_0_svg", 94.0f, 11, 300.0f},       // the major marks of the Depth knob
        {"knob_medium_0_svg", 56.0f, 7, 270.0f},     // one per step of Bands/Octave
        {"knob_small_11_270_0_svg", 34.0f, 11, 270.0f},
    };
    for (const auto& s : scales)
    {
        SCOPED_TRACE (s.resource);
        const auto image = renderZoomed (s.resource);
        std::vector<float> centres;
        float runStart = 0;
        bool inside = false;
        for (float a = -180.0f; a <= 180.0f; a += 0.25f)
        {
            const bool on = alphaAt (image, s.radius, a) > 0.3f;
            if (on && !inside)
                runStart = a;
            if (!on && inside)
                centres.push_back ((runStart + a - 0.25f) / 2);
            inside = on;
        }
        ASSERT_EQ ((int)centres.size(), s.marks);
        EXPECT_NEAR (centres.front(), -s.sweep / 2, 1.5f);
        EXPECT_NEAR (centres.back(), s.sweep / 2, 1.5f);
        for (size_t i = 1; i < centres.size(); ++i)
        {
            EXPECT_NEAR (centres[i] - centres[i - 1], s.sweep / (float)(s.marks - 1), 1.5f);
        }
    }
}

TEST (ArtworkGeometry, HandlesAreADotAndARingInThePlaceholderColour)
{
    const auto dot = renderZoomed ("drag_handle_svg");
    const auto ring = renderZoomed ("drag_handle_ring_svg");
    for (float a = 0.0f; a < 360.0f; a += 15.0f)
    {
        SCOPED_TRACE (a);
        EXPECT_GT (alphaAt (dot, 7.3f, a), 0.9f);
        EXPECT_LT (alphaAt (dot, 8.7f, a), 0.1f);
        EXPECT_GT (alphaAt (ring, 12.3f, a), 0.9f);
        EXPECT_LT (alphaAt (ring, 9.0f, a), 0.1f) << "the ring leaves room for the dot";
    }
    // The ring touches the edges of its 26 x 26 box; beyond radius 13 there is only the corners.
    for (float a : {45.0f, 135.0f, 225.0f, 315.0f})
    {
        SCOPED_TRACE (a);
        EXPECT_LT (alphaAt (ring, 13.7f, a), 0.1f);
    }
    const juce::Image::BitmapData data (dot, juce::Image::BitmapData::readOnly);
    const auto c = data.getPixelColour ((int)(13 * zoom), (int)(17 * zoom));
    const auto red = KV::RED;
    EXPECT_NEAR (c.getRed(), red.getRed(), 24);
    EXPECT_NEAR (c.getGreen(), red.getGreen(), 24);
    EXPECT_NEAR (c.getBlue(), red.getBlue(), 24);
}
