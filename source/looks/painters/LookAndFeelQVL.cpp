/*
 * Paints value markers and tick scales as ring segments around a round control. The single-marker
 * functions share one route: the box becomes a square, the value an angle, and markerWedge builds
 * the shape or returns nothing, which ends the call before a colour is set. The tick scale
 * bypasses those helpers and gathers its wedges in one path, so one gradient spans them all.
 * Shadows are filled before the shapes they belong to, because later fills cover earlier ones.
 */
#include "painters/LookAndFeelQVL.h"

#include <cmath>
#include <optional>

namespace
{
float radians (float degrees) { return degrees * juce::MathConstants<float>::pi / 180.0f; }

/** The square of the box's shorter side: centred across a wide box, at the top of a tall one. */
juce::Rectangle<float> markerSquare (int x, int y, int width, int height)
{
    // The offset is cut to a whole pixel: a 101 by 50 box gives (101.5 - 50) * 0.5 = 25.75, so the
    // square starts 25 pixels in.
    if (width > height)
        return {(float)(x + (int)(((float)width + 0.5f - (float)height) * 0.5f)), (float)y, (float)height,
                (float)height};

    return {(float)x, (float)y, (float)width, (float)width};
}

/** The marker wedge at `angle` in `square`. Its half-angle is 0.048 rad, widened on small
    squares so that its outer chord stays about that of a 0.048 rad wedge on an 83-pixel square.
    None for a square so small that its probe wedge has no width. */
std::optional<juce::Path> markerWedge (juce::Rectangle<float> square, float angle, float innerProportion)
{
    juce::Path path;
    path.addPieSegment (square, -0.0144f, 0.0144f, innerProportion);
    const auto probeWidth = path.getBounds().getWidth();
    // The negated test also refuses a NaN width, and it keeps zero out of the division below.
    if (!(probeWidth > 0.0f))
        return std::nullopt;

    // The probe is about 0.0144 of the side wide: a 50-pixel square gives 0.72, so the half-angle
    // becomes 0.048 * 1.2 / 0.72 = 0.08 and the chord about 4 pixels.
    const auto halfAngle = probeWidth < 1.2f ? 0.048f * 1.2f / probeWidth : 0.048f;
    path.clear();
    path.addPieSegment (square, angle - halfAngle, angle + halfAngle, innerProportion);
    return path;
}
} // namespace

namespace LookAndFeelQVL
{
void drawMarker (juce::Graphics& g, int x, int y, int width, int height, float value, float shadowOffset)
{
    if (!std::isfinite (value) || !std::isfinite (shadowOffset))
        return;

    const auto wedge = markerWedge (markerSquare (x, y, width, height), radians (value * 264.0f - 132.0f), 0.866f);
    if (!wedge)
        return;

    g.setColour (juce::Colour (0x25000000));
    g.fillPath (*wedge, juce::AffineTransform::translation (shadowOffset, shadowOffset));
    g.setColour (juce::Colours::white);
    g.fillPath (*wedge);
}

void drawMarker2 (juce::Graphics& g, int x, int y, int width, int height, float value, float scale)
{
    if (!std::isfinite (value) || !std::isfinite (scale))
        return;

    const auto square = markerSquare (x, y, width, height);
    const auto inset = 9.0f * scale;
    // Clamped at 0: a 30-pixel square at scale 2 would give 30 - 36 = -6, and the empty square
    // then makes markerWedge return nothing.
    const auto side = juce::jmax (square.getWidth() - 2.0f * inset, 0.0f);
    const auto wedge = markerWedge ({square.getX() + inset, square.getY() + inset, side, side},
                                    radians (value * 280.0f - 140.0f), 0.95f);
    if (!wedge)
        return;

    g.setColour (juce::Colour (0xaaffffff));
    g.fillPath (*wedge);
}

void drawMarkersB (juce::Graphics& g, juce::Rectangle<float> area, int steps, float startDegrees, float spanDegrees,
                   juce::Colour tickColour, juce::Colour endShadowColour, float shadowOffset)
{
    if (!area.isFinite() || !std::isfinite (startDegrees) || !std::isfinite (spanDegrees) ||
        !std::isfinite (shadowOffset))
        return;

    // With 0 steps the one tick is both the first and the last.
    const auto step = steps != 0 ? spanDegrees / (float)steps : 0.0f;
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto shadow = juce::AffineTransform::translation (shadowOffset, shadowOffset);

    juce::Path path;
    for (int j = 0; j <= steps; ++j)
    {
        const auto angle = radians (startDegrees + (float)j * step);
        path.addPieSegment (area, angle - 0.01625f, angle + 0.01625f, 0.904f);
    }

    // The gradient runs across the area's width, so a tick's strength follows its x position, not
    // its index.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0x11000000), x, y, juce::Colour (0x33000000), x + w, y, false));
    g.fillPath (path, shadow);
    g.setGradientFill (juce::ColourGradient (tickColour.withMultipliedAlpha (0.1f), x, y, tickColour, x + w, y, false));
    g.fillPath (path);

    path.clear();
    // Grown about the same centre: an offset of 2 turns a width of 100 at x 10 into 102 at x 9.
    const juce::Rectangle<float> endArea (x - shadowOffset / 2.0f, y - shadowOffset / 2.0f,
                                          juce::jmax (w + shadowOffset, 0.0f),
                                          juce::jmax (area.getHeight() + shadowOffset, 0.0f));
    // Multiplying back restores the full span even for negative steps: -2 steps over 264 degrees
    // give -132 * -2 = 264.
    for (const auto degrees : {startDegrees, step * (float)steps + startDegrees})
        path.addPieSegment (endArea, radians (degrees) - 0.0299f, radians (degrees) + 0.0299f, 0.88f);

    g.setColour (endShadowColour);
    g.fillPath (path, shadow);
    g.setColour (tickColour);
    g.fillPath (path);
}

void drawMarkers (juce::Graphics&, juce::Rectangle<float>, int, float, float, juce::Colour, juce::Colour, float) {}
} // namespace LookAndFeelQVL
