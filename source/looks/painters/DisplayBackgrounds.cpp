#include "painters/DisplayBackgrounds.h"

#include "painters/PainterShapes.h"

#include <cmath>
#include <vector>

namespace
{
using painters::addStop;

struct Layer
{
    juce::Rectangle<float> area;
    float corner;
    juce::uint32 top;
    juce::uint32 bottom;
};

/** A gradient stop of a framed display: a proportion of the box height, or, `inPixels`, a
    distance from the gradient's start in design pixels. */
struct Stop
{
    float position;
    float brightness;
    bool inPixels = false;
};

/** What tells the two framed display backgrounds apart. */
struct FramedStyle
{
    float corner;                 // of the frame's outline and the panel, in design pixels
    bool gradientsFollowBox;      // else they are anchored at the context's origin
    std::vector<Stop> frameStops; // the first and the last are the ends
    std::vector<Stop> panelStops; // the same
};

/** A gradient of brightnesses of `base` down the box: the first and last stops are its ends,
    those in between are added in order. */
juce::ColourGradient brightnessGradient (juce::Colour base, juce::Point<float> start, float length, float scale,
                                         const std::vector<Stop>& stops)
{
    auto gradient =
        painters::linear (base.withMultipliedBrightness (stops.front().brightness), start,
                          base.withMultipliedBrightness (stops.back().brightness), start.translated (0.0f, length));
    for (size_t i = 1; i + 1 < stops.size(); ++i)
    {
        const auto& stop = stops[i];
        addStop (gradient, stop.inPixels ? (double)(stop.position * scale / length) : (double)stop.position,
                 base.withMultipliedBrightness (stop.brightness));
    }
    return gradient;
}

void drawFramedDisplay (juce::Graphics& g, const juce::Rectangle<int>& area, float s, const FramedStyle& style)
{
    if (!painters::usableScale (s))
        return;

    const auto box = area.toFloat().reduced (s, 0.0f);
    if (!(box.getHeight() > 0.0f))
        return;

    const juce::Point<float> start = style.gradientsFollowBox ? box.getPosition() : juce::Point<float>();

    // Gap, then the frame: the box's rounded outline around the gap, even-odd.
    juce::Path path;
    path.setUsingNonZeroWinding (true);
    path.addRectangle (box.reduced (s, s));
    g.setColour (juce::Colour (0xff101010));
    g.fillPath (path);

    path.setUsingNonZeroWinding (false);
    path.addRoundedRectangle (box, style.corner * s);
    g.setGradientFill (brightnessGradient (juce::Colour (0x40404040), start, box.getHeight(), s, style.frameStops));
    g.fillPath (path);

    // Bevel: the frame above the box's rising diagonal is darkened.
    painters::fillPathClipped (g, path, painters::polygon ({box.getBottomLeft(), box.getTopRight(), box.getTopLeft()}),
                               juce::Colour (0x60000000));

    // Panel.
    path.clear();
    path.setUsingNonZeroWinding (true);
    path.addRoundedRectangle (box.reduced (2.5f * s, 2.0f * s), style.corner * s);
    g.setGradientFill (brightnessGradient (juce::Colour (0xff101010), start, box.getHeight(), s, style.panelStops));
    g.fillPath (path);
}
} // namespace

namespace LookAndFeelQVL
{
void drawLargeDisplayBackground (juce::Graphics& g, int x, int y, int width, int height, bool fullStrength, float scale,
                                 bool reflection)
{
    if (width <= 0 || height <= 0 || !painters::usableScale (scale))
        return;

    const auto s = scale;
    const auto alpha = fullStrength ? 1.0f : 0.3f;
    const auto fx = (float)x, fy = (float)y, w = (float)width, h = (float)height;
    const auto rect = [] (float left, float top, float rw, float rh)
    { return juce::Rectangle<float> (left, top, juce::jmax (0.0f, rw), juce::jmax (0.0f, rh)); };

    const Layer layers[] = {
        {rect (fx, fy, w, h), 9.0f, 0x300c0c0c, 0x700c0c0c},
        {rect (fx + 2, fy + 2, w - 3, h - 3), 8.0f, 0xff333333, 0xff333333},
        {rect (fx + 1, fy + 1, w - 3, h - 3), 8.0f, 0xff282828, 0xff282828},
        {rect (fx + 2, fy + 2, w - 4, h - 4), 7.0f, 0xff181818, 0xff181818},
        {rect (fx + 3, fy + 3, w - 6, h - 6), 6.0f, 0xff1f1f1f, 0xff1f1f1f},
        {rect (fx + 3 * s, fy + 3 * s, w - 8 * s, h - 7 * s), 5.0f, 0xff404040, 0xff252525},
        {rect (fx + 4 * s, fy + 4 * s, w - 8 * s, h - 8 * s), 5.0f, 0xff222222, 0xff222222},
    };

    for (const auto& layer : layers)
    {
        const auto top = juce::Colour (layer.top).withMultipliedAlpha (alpha);
        const auto bottom = juce::Colour (layer.bottom).withMultipliedAlpha (alpha);
        if (top == bottom)
            g.setColour (top);
        else
            g.setGradientFill (painters::linear (top, layer.area.getTopLeft(), bottom, layer.area.getBottomLeft()));
        g.fillRoundedRectangle (layer.area, layer.corner);
    }

    // The screen: a square-cornered shadow that covers it and spreads past it by the radius.
    const auto shadowRadius = (int)painters::scaledPixels (6.0f, s);
    const auto screenColour = juce::Colour (0xff0b0b0b).withMultipliedAlpha (alpha);
    const juce::Rectangle<int> screen (x + 6, y + 6, juce::jmax (0, width - 12), juce::jmax (0, height - 12));
    if (shadowRadius > 0)
    {
        juce::DropShadow (screenColour, shadowRadius, {}).drawForRectangle (g, screen);
    }
    else
    {
        g.setColour (screenColour);
        g.fillRect (screen);
    }

    if (reflection)
    {
        const auto d = w > 100.0f * s ? 5.0f * s : 0.0f;
        const auto rightDepth = std::round (60.0f / w * 60.0f * s * 0.75f * 1.1f);
        const auto leftDepth = std::round (60.0f * s * 1.05f * 1.1f);
        painters::fillPathClipped (
            g,
            [&]
            {
                juce::Path veil;
                veil.addRoundedRectangle (layers[1].area, 8.0f);
                return veil;
            }(),
            painters::polygon ({{fx, fy}, {fx + w, fy}, {fx + w, fy + rightDepth + d}, {fx, fy + leftDepth + d}}),
            juce::Colour (0x10ffffff));
    }

    g.setOpacity (1.0f);
}

void drawDisplayBackground (juce::Graphics& g, const juce::Rectangle<int>& box, float scale)
{
    static const FramedStyle style{
        2.5f,
        false,
        {{0.0f, 2.1f}, {0.5f, 2.1f}, {1.0f, 1.8f}},
        {{0.0f, 2.5f}, {2.8f, 2.3f, true}, {4.8f, 1.5f, true}, {0.4f, 1.4f}, {0.6f, 1.1f}, {1.0f, 1.1f}}};
    drawFramedDisplay (g, box, scale, style);
}

void drawDisplayBackground (juce::Graphics& g, juce::Component& component, float scale)
{
    drawDisplayBackground (g, component.getLocalBounds(), scale);
}

void drawGlentDisplayBackground (juce::Graphics& g, const juce::Rectangle<int>& box, float scale)
{
    static const FramedStyle style{
        1.5f,
        true,
        {{0.0f, 2.0f}, {0.5f, 2.0f}, {0.52f, 1.8f}, {1.0f, 1.8f}},
        {{0.0f, 2.7f}, {3.0f, 2.6f, true}, {6.0f, 1.85f, true}, {0.48f, 1.85f}, {0.52f, 1.1f}, {1.0f, 1.1f}}};
    drawFramedDisplay (g, box, scale, style);
}
} // namespace LookAndFeelQVL
