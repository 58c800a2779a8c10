#pragma once

#include "painters/PainterShapes.h"

// Steps that the panel painter classes (Brasko, Ferrin, Glent) have in common.
namespace painters
{
/** Edge bulges inside a box: light ones against the left side (its alpha times 0.9) and the
    top, dark ones against the right side and the bottom, each at `opacity` of its alpha. A side
    whose depth is not a finite number above 0 is left out. */
inline void fillEdgeBulges (juce::Graphics& g, juce::Rectangle<float> area, float leftDepth, float topDepth,
                            float rightDepth, float bottomDepth, juce::Colour light, juce::Colour dark, float opacity)
{
    if (!area.isFinite())
        return;

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto right = area.getRight(), bottom = area.getBottom();
    const auto drawn = [] (float depth) { return std::isfinite (depth) && depth > 0.0f; };

    if (drawn (leftDepth))
    {
        g.setColour (light.withMultipliedAlpha (0.9f).withMultipliedAlpha (opacity));
        g.fillPath (bulge ({x, y}, {x, bottom}, {x + leftDepth, y + 0.3f * h}, {x + leftDepth, y + 0.7f * h}));
    }
    if (drawn (topDepth))
    {
        g.setColour (light.withMultipliedAlpha (opacity));
        g.fillPath (bulge ({x, y}, {right, y}, {x + 0.3f * w, y + topDepth}, {x + 0.7f * w, y + topDepth}));
    }
    if (drawn (rightDepth))
    {
        g.setColour (dark.withMultipliedAlpha (opacity));
        g.fillPath (bulge ({right, y}, {right, bottom}, {right - rightDepth, y + 0.3f * h},
                           {right - rightDepth, y + 0.7f * h}));
    }
    if (drawn (bottomDepth))
    {
        g.setColour (dark.withMultipliedAlpha (opacity));
        g.fillPath (bulge ({x, bottom}, {right, bottom}, {x + 0.3f * w, bottom - bottomDepth},
                           {x + 0.7f * w, bottom - bottomDepth}));
    }
}

/** A shadow along the vertical side at `sideX` of a box, bulging `depth` towards +x (or -x for a
    negative depth) with its control points at 0.4 and 0.8 of the height: a 0x34000000 core, then
    the same bulge stretched twice as far from the side at 0.4 of that alpha. */
inline void fillSideShadow (juce::Graphics& g, float sideX, float y, float h, float depth)
{
    const auto shadow =
        bulge ({sideX, y}, {sideX, y + h}, {sideX + depth, y + 0.4f * h}, {sideX + depth, y + 0.8f * h});
    const juce::Colour colour (0x34000000);
    g.setColour (colour);
    g.fillPath (shadow);
    g.setColour (colour.withMultipliedAlpha (0.4f));
    g.fillPath (shadow, juce::AffineTransform::scale (2.0f, 1.0f, sideX, y));
}

/** Turns `path` (a rounded rectangle of `area`) into the band between it and the area inset by
    (insetX, insetY) with the same corner: even-odd, so an inset outline that has collapsed leaves
    the whole outline filled. */
inline void makeBand (juce::Path& path, juce::Rectangle<float> area, float insetX, float insetY, float cornerSize)
{
    path.addRoundedRectangle (area.reduced (insetX, insetY), cornerSize);
    path.setUsingNonZeroWinding (false);
}

/** A bevelled frame: `path` (the panel's rounded rectangle) becomes the band inside it (see
    makeBand), filled in 0x18ffffff at 0.6 of its alpha, then filled again in `shade` below the
    box's rising diagonal, so it reads light along the top and left and dark along the right and
    bottom. The insets are design pixels at `scale`. */
inline void fillBevelledFrame (juce::Graphics& g, juce::Path& path, juce::Rectangle<float> area, float cornerSize,
                               float insetX, float insetY, float scale, juce::Colour shade)
{
    makeBand (path, area, scaledPixels (insetX, scale), scaledPixels (insetY, scale), cornerSize);
    g.setColour (juce::Colour (0x18ffffff).withMultipliedAlpha (0.6f));
    g.fillPath (path);
    fillPathClipped (g, path, polygon ({area.getBottomLeft(), area.getTopRight(), area.getBottomRight()}), shade);
}

/** Fills the panel's rounded rectangle with `colour` fading along the line from `from` to `to`:
    transparent from `fadedAt` of the way on. */
inline void fillFading (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour colour,
                        juce::Point<float> from, juce::Point<float> to, double fadedAt)
{
    auto fade = linear (colour, from, colour.withAlpha (0.0f), to);
    addStop (fade, fadedAt, colour.withAlpha (0.0f));
    g.setGradientFill (fade);
    g.fillRoundedRectangle (area, cornerSize);
}

/** A white veil (0x18ffffff) over the panel's rounded rectangle, gone from 0.6 of the height. */
inline void fillTopVeil (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    fillFading (g, area, cornerSize, juce::Colour (0x18ffffff), area.getTopLeft(), area.getBottomLeft(), 0.6);
}

/** The drop shadow (two 0x18000000 layers moved right and down) and the well of a display
    well, all sizes in design pixels at `scale`. */
inline void fillWell (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Colour well)
{
    const auto R = [scale] (float k) { return scaledPixels (k, scale); };
    g.setColour (juce::Colour (0x18000000));
    g.fillRoundedRectangle (area.reduced (R (2.0f)).translated (R (0.5f), R (1.0f)), R (5.0f));
    g.fillRoundedRectangle (area.reduced (R (1.0f)).translated (R (0.5f), R (1.0f)), R (4.0f));
    g.setColour (well);
    g.fillRoundedRectangle (area.reduced (R (3.0f)), R (3.0f));
}

/** The strip along a display's bottom that its lower reflection lights: 4.5 design pixels high
    at the left and 7 at the right. */
inline juce::Path lowerReflectionStrip (juce::Rectangle<float> area, float scale)
{
    const auto x = area.getX(), right = area.getRight(), bottom = area.getBottom();
    return polygon ({{x, bottom - scaledPixels (4.5f, scale)},
                     {right, bottom - scaledPixels (7.0f, scale)},
                     {right, bottom},
                     {x, bottom}});
}

/** True when a panel can be drawn: a box with area and a finite corner size. */
inline bool drawablePanel (juce::Rectangle<float> area, float cornerSize)
{
    return hasArea (area) && std::isfinite (cornerSize);
}
} // namespace painters
