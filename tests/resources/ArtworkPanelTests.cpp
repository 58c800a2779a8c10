// The panel background lines up with what the display draws over it: rendered at its design
// size (1278 x 1167, one pixel per unit), the plot frame lies on the plot rectangle, the meter
// slot on the meter rectangle, the grid on the scale's knots and frequencies; the value scales
// under the plot mark the knots at the same places.

#include "ArtworkCatalogue.h"
#include "ArtworkTestSupport.h"

#include <gtest/gtest.h>

using namespace lumbra_artwork;
using namespace artwork_test;

namespace
{
const juce::Image& panel()
{
    static const juce::Image image = renderFile (resourceText ("layer_1_bg_svg"), 1278, 1167);
    return image;
}

/** The position of the brightest pixel along a row (or a column) between two coordinates. */
int brightestAlong (bool row, int fixed, int from, int to)
{
    const juce::Image::BitmapData data (panel(), juce::Image::BitmapData::readOnly);
    int best = from;
    float bestValue = -1;
    for (int i = from; i <= to; ++i)
    {
        const auto v = row ? brightness (data, i, fixed) : brightness (data, fixed, i);
        if (v > bestValue)
        {
            bestValue = v;
            best = i;
        }
    }
    return best;
}

/** Where a row (or column), scanned from `from` towards `to`, first darkens by a fifth of the
    contrast between the pixel at `from` and the pixel at `to`: the edge of a darker area. */
int edgeOfDarkerArea (bool row, int fixed, int from, int to)
{
    const juce::Image::BitmapData data (panel(), juce::Image::BitmapData::readOnly);
    const auto at = [&] (int i) { return row ? brightness (data, i, fixed) : brightness (data, fixed, i); };
    const float threshold = at (from) - 0.2f * (at (from) - at (to));
    const int step = from < to ? 1 : -1;
    for (int i = from; i != to; i += step)
        if (at (i) < threshold)
            return i;
    return to;
}

float knotX (float position) { return 133.0f + position * 752.0f; }

float frequencyY (float hz) { return 159.189f + (1.0f - std::log10 (hz / 20.0f) / 3.0f) * 890.843f; }

const float knotPositions[] = {1.0f, 0.9375f, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0625f, 0.0f};
} // namespace

TEST (ArtworkPanel, PlotFrameLiesOnThePlotRectangle)
{
    const auto fft = layoutBounds ("fft");
    for (int y : {300, 600, 900})
    {
        SCOPED_TRACE (y);
        EXPECT_NEAR (brightestAlong (true, y, (int)fft.getX() - 6, (int)fft.getX() + 6), fft.getX(), 1.0);
        EXPECT_NEAR (brightestAlong (true, y, (int)fft.getRight() - 6, (int)fft.getRight() + 6), fft.getRight(), 1.0);
    }
    for (int x : {200, 460, 760})
    {
        SCOPED_TRACE (x);
        EXPECT_NEAR (brightestAlong (false, x, (int)fft.getY() - 6, (int)fft.getY() + 6), fft.getY(), 1.0);
        EXPECT_NEAR (brightestAlong (false, x, (int)fft.getBottom() - 6, (int)fft.getBottom() + 1), fft.getBottom(), 1.0);
    }
}

TEST (ArtworkPanel, MeterSlotLiesOnTheMeterRectangle)
{
    // The slot is darker than the bezel around it; its top edge meets the plot frame.
    const auto meter = layoutBounds ("correlation_meter");
    const int y = (int)meter.getCentreY();
    EXPECT_NEAR (edgeOfDarkerArea (true, y, (int)meter.getX() - 5, 500), meter.getX(), 1.0);
    EXPECT_NEAR (edgeOfDarkerArea (true, y, (int)meter.getRight() + 5, 500), meter.getRight() - 1, 1.0);
    for (int x : {250, 470, 740}) // between the slot's quarter marks
    {
        SCOPED_TRACE (x);
        EXPECT_NEAR (edgeOfDarkerArea (false, x, (int)meter.getBottom() + 1, y), meter.getBottom() - 1, 1.0);
    }
}

TEST (ArtworkPanel, GridLinesLieOnTheKnotsAndTheDecades)
{
    for (float p : knotPositions)
    {
        if (p == 0.0f || p == 1.0f)
            continue; // the frame
        SCOPED_TRACE (p);
        const int x = juce::roundToInt (knotX (p));
        for (int y : {250, 700})
        {
            EXPECT_NEAR (brightestAlong (true, y, x - 8, x + 8), knotX (p), 1.0);
        }
    }
    for (float hz : {100.0f, 1000.0f, 10000.0f, 50.0f, 3000.0f})
    {
        SCOPED_TRACE (hz);
        const int y = juce::roundToInt (frequencyY (hz));
        EXPECT_NEAR (brightestAlong (false, 290, y - 8, y + 8), frequencyY (hz), 1.0);
    }
}

TEST (ArtworkPanel, ValueScalesMarkTheKnotsUnderThePlot)
{
    const auto strip = layoutBounds ("text_curve_bottom");
    for (const char* resource : {"text_db_svg", "text_r_svg"})
    {
        SCOPED_TRACE (resource);
        juce::Image image (juce::Image::ARGB, 1278, 1167, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            drawWithin (g, drawableFromText (resourceText (resource)).get(), strip);
        }
        // Labels are runs of inked columns; letters of one label are closer than 6 pixels.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        std::vector<std::pair<int, int>> runs;
        int gap = 1000;
        for (int x = 0; x < 1278; ++x)
        {
            bool ink = false;
            for (int y = (int)strip.getY(); y < (int)strip.getBottom() + 1 && !ink; ++y)
                ink = data.getPixelColour (x, y).getAlpha() > 60;
            if (ink)
            {
                if (gap >= 6)
                    runs.push_back ({x, x});
                runs.back().second = x;
                gap = 0;
            }
            else
                ++gap;
        }
        ASSERT_EQ (runs.size(), 11u);
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const float expected = knotX (knotPositions[10 - i]);
            EXPECT_GE ((float)runs[i].first, strip.getX() - 1);
            EXPECT_LE ((float)runs[i].second, strip.getRight() + 1);
            if (i == 0 || i == 10)
            {
                EXPECT_NEAR ((runs[i].first + runs[i].second + 1) / 2.0f, expected, 10.0f) << "end label, kept inside";
            }
            else
                EXPECT_NEAR ((runs[i].first + runs[i].second + 1) / 2.0f, expected, 1.5f) << "label " << i;
        }
    }
}
