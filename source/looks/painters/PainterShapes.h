#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <initializer_list>

// Small shape and gradient helpers shared by the painters of this folder.
namespace painters
{
/** k design pixels at an interface scale as whole pixels, halves rounded away from zero (so a
    negative multiple rounds symmetrically). */
inline float scaledPixels (float k, float scale) noexcept { return std::round (k * scale); }

/** Adds a gradient stop. JUCE asserts on stops outside 0..1, so the position is clamped first:
    a stop beyond the end then lands at the end after every stop already there, and one before
    the start replaces the start colour, which is where JUCE itself puts them, so the pixels are
    those of an unclamped stop. A position that is not a number is left out. */
inline void addStop (juce::ColourGradient& gradient, double position, juce::Colour colour)
{
    if (std::isnan (position))
        return;

    gradient.addColour (juce::jlimit (0.0, 1.0, position), colour);
}

/** A linear gradient from colour a at point pa to colour b at point pb. */
inline juce::ColourGradient linear (juce::Colour a, juce::Point<float> pa, juce::Colour b, juce::Point<float> pb)
{
    return juce::ColourGradient (a, pa, b, pb, false);
}

/** A radial gradient: colour a at the centre, colour b at the distance of point edge. */
inline juce::ColourGradient radial (juce::Colour a, juce::Point<float> centre, juce::Colour b, juce::Point<float> edge)
{
    return juce::ColourGradient (a, centre, b, edge, true);
}

/** A closed path from `from`, one cubic curve with control points c1 and c2 to `to`, and the
    straight line back: thickest (0.75 of the control points' distance from the line) halfway
    when the control points lie at 0.3 and 0.7 of the way. */
inline juce::Path bulge (juce::Point<float> from, juce::Point<float> to, juce::Point<float> c1, juce::Point<float> c2)
{
    juce::Path path;
    path.startNewSubPath (from);
    path.cubicTo (c1, c2, to);
    path.closeSubPath();
    return path;
}

/** A rounded rectangle path with the same corner size in both directions. */
inline juce::Path roundedRectangle (juce::Rectangle<float> area, float cornerSize)
{
    juce::Path path;
    path.addRoundedRectangle (area, cornerSize);
    return path;
}

/** A closed polygon through the points of a range, in order. */
template <typename Points>
juce::Path polygon (const Points& points)
{
    juce::Path path;
    bool first = true;
    for (const juce::Point<float> p : points)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
    path.closeSubPath();
    return path;
}

inline juce::Path polygon (std::initializer_list<juce::Point<float>> points)
{
    return polygon<std::initializer_list<juce::Point<float>>> (points);
}

/** Fills a path in a colour where it lies inside `clip`; the clip is restored afterwards. */
inline void fillPathClipped (juce::Graphics& g, const juce::Path& path, const juce::Path& clip, juce::Colour colour)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);
    g.setColour (colour);
    g.fillPath (path);
}

/** True for an interface scale that gives sizes: finite and positive. */
inline bool usableScale (float scale) noexcept { return std::isfinite (scale) && scale > 0.0f; }

/** True for a box with a finite, positive width and height. */
inline bool hasArea (juce::Rectangle<float> box) noexcept
{
    return box.isFinite() && box.getWidth() > 0.0f && box.getHeight() > 0.0f;
}
} // namespace painters
