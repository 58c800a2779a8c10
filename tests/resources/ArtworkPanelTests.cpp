// The panel background lines up with what the display draws over it: rendered at its design
// size (1278 x 1167, one pixel per unit), the plot frame lies on the plot rectangle, the meter
// slot on the meter rectangle, the grid on the scale's knots and frequencies; the value scales
// under the plot mark the knots at the same places, and the Target titles above it mark their
// mode's values at the Target handles' knob positions.

#include "ArtworkCatalogue.h"
#include "ArtworkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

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

/** A label strip drawn at its place on a panel-sized image. */
juce::Image drawStrip (const char* resource, juce::Rectangle<float> strip)
{
    juce::Image image (juce::Image::ARGB, 1278, 1167, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawWithin (g, drawableFromText (resourceText (resource)).get(), strip);
    return image;
}

/** The labels of a strip as runs of inked columns (first and last column); letters of one
    label are closer than 6 pixels. */
std::vector<std::pair<int, int>> labelRuns (const juce::Image& image, juce::Rectangle<float> strip)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<std::pair<int, int>> runs;
    int gap = 1000;
    for (int x = 0; x < image.getWidth(); ++x)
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
    return runs;
}

float centreOf (const std::pair<int, int>& run) { return (run.first + run.second + 1) / 2.0f; }

/** Whether two images hold the same pixels in the columns of a run, over the strip's rows. */
bool samePixels (const juce::Image& a, const juce::Image& b, const std::pair<int, int>& run,
                 juce::Rectangle<float> strip)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int x = run.first; x <= run.second; ++x)
        for (int y = (int)strip.getY(); y < (int)strip.getBottom() + 1; ++y)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}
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
        const auto runs = labelRuns (drawStrip (resource, strip), strip);
        ASSERT_EQ (runs.size(), 11u);
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const float expected = knotX (knotPositions[10 - i]);
            EXPECT_GE ((float)runs[i].first, strip.getX() - 1);
            EXPECT_LE ((float)runs[i].second, strip.getRight() + 1);
            if (i == 0 || i == 10)
            {
                EXPECT_NEAR (centreOf (runs[i]), expected, 10.0f) << "end label, kept inside";
            }
            else
                EXPECT_NEAR (centreOf (runs[i]), expected, 1.5f) << "label " << i;
        }
    }
}

TEST (ArtworkPanel, TargetTitlesMarkTheirModesValuesAtTheKnobPositions)
{
    // Both modes place the Target handles on the right half of the plot, 509 + p x 377 at knob
    // position p; the L/R title mirrors its marks onto the left half as well. The marks are
    // the values of each mode's map at those positions: 0, 3, 6, 9, 20 and infinity in L/R,
    // 0, 2.2, 4.8, 8.5, 20 and infinity in M/S. Where the two values differ, the M/S mark is
    // two digits and a point against one digit, and where they agree it is drawn the same.
    struct Mark
    {
        float position;
        const char* lr;
        const char* ms;
    };
    const Mark marks[] = {{0.0f, "0", "0"},    {0.25f, "3", "2.2"},  {0.5f, "6", "4.8"},
                          {0.75f, "9", "8.5"}, {0.875f, "20", "20"}, {1.0f, "inf", "inf"}};
    const auto strip = layoutBounds ("text_curve_top");
    const auto lrImage = drawStrip ("text_target_curve_lr_svg", strip);
    const auto msImage = drawStrip ("text_target_curve_ms_svg", strip);

    // The marks right of the centre line (the title and the mirrored L/R marks lie left of it).
    const auto rightHalf = [] (std::vector<std::pair<int, int>> runs)
    {
        runs.erase (std::remove_if (runs.begin(), runs.end(), [] (const auto& r) { return centreOf (r) < 500.0f; }),
                    runs.end());
        return runs;
    };
    const auto lr = rightHalf (labelRuns (lrImage, strip));
    const auto ms = rightHalf (labelRuns (msImage, strip));
    ASSERT_EQ (lr.size(), 6u);
    ASSERT_EQ (ms.size(), 6u);

    const int digit = lr[0].second - lr[0].first + 1; // the "0"
    for (size_t i = 0; i < 6; ++i)
    {
        const auto& m = marks[i];
        SCOPED_TRACE (juce::String (m.lr) + " / " + m.ms);
        const float expected = 509.0f + m.position * 377.0f;
        const float tolerance = m.position == 1.0f ? 10.0f : 1.5f; // the end mark is kept inside
        EXPECT_NEAR (centreOf (lr[i]), expected, tolerance);
        EXPECT_NEAR (centreOf (ms[i]), expected, tolerance);

        const int lrWidth = lr[i].second - lr[i].first + 1, msWidth = ms[i].second - ms[i].first + 1;
        if (juce::String (m.lr) == m.ms)
        {
            EXPECT_EQ (lr[i], ms[i]);
            EXPECT_TRUE (samePixels (lrImage, msImage, lr[i], strip));
        }
        else
        {
            EXPECT_NEAR (lrWidth, digit, 2) << "one digit";
            EXPECT_GT (msWidth, 2 * digit) << "two digits and a point";
            EXPECT_LT (msWidth, 3 * digit);
        }
    }
}
