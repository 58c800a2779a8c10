/*
 * Draws the olive panel and the side shadow itself and hands the edge bulges, grey panel and
 * display to a BraskoBackground made for the call. The panel starts with an opaque body; the
 * lines, frame and optional veil then tint what lies beneath, so their order matters.
 */
#include "painters/FerrinBackground.h"

#include "painters/PanelShapes.h"

using painters::addStop;
using painters::linear;

BraskoBackground FerrinBackground::brasko() const
{
    // Copying the scale on each call lets a change to it reach the forwarded painters; otherwise
    // the display would be drawn at 1.0.
    BraskoBackground shared;
    shared.scale = scale;
    return shared;
}

void FerrinBackground::drawEdges (juce::Graphics& g, juce::Rectangle<float> area, float leftDepth, float topDepth,
                                  float rightDepth, float bottomDepth) const
{
    brasko().drawEdges (g, area, leftDepth, topDepth, rightDepth, bottomDepth);
}

void FerrinBackground::drawRightEdgeShadow (juce::Graphics& g, juce::Rectangle<float> area, float depth) const
{
    if (!area.isFinite() || !std::isfinite (depth) || !(depth > 0.0f))
        return;

    painters::fillSideShadow (g, area.getX(), area.getY(), area.getHeight(), depth);
}

void FerrinBackground::drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                                  bool highlight) const
{
    if (!painters::drawablePanel (area, cornerSize) || !painters::usableScale (scale))
        return;

    const auto top = area.getTopLeft(), bottom = area.getBottomLeft();
    // This gradient runs corner to corner, so its stops are proportions of the diagonal, while
    // those of the two lines below are proportions of the height.
    auto body = linear (juce::Colour (0xff42491c).withMultipliedBrightness (0.95f), top,
                        juce::Colour (0xff292d12).withMultipliedBrightness (0.95f), area.getBottomRight());
    addStop (body, 0.1, juce::Colour (0xff393e18));
    addStop (body, 0.55, juce::Colour (0xff292d12));

    auto path = painters::roundedRectangle (area, cornerSize);
    g.setGradientFill (body);
    g.fillPath (path);

    // A light line along the top and a dark one along the bottom.
    painters::fillFading (g, area, cornerSize, juce::Colours::white.withAlpha (0.1f), top, bottom, 0.012);
    auto bottomLine =
        linear (juce::Colours::black.withAlpha (0.0f), top, juce::Colours::black.withAlpha (0.4f), bottom);
    // Holds the line transparent down to 0.988; without this stop the black would build up over
    // the whole height. On a panel 250 pixels high it darkens the last 3.
    addStop (bottomLine, 0.988, juce::Colours::black.withAlpha (0.0f));
    g.setGradientFill (bottomLine);
    g.fillPath (path);

    painters::fillBevelledFrame (g, path, area, cornerSize, 1.5f, 2.0f, scale, juce::Colour (0x35000000));

    if (highlight)
        painters::fillTopVeil (g, area, cornerSize);
}

void FerrinBackground::drawGreyPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) const
{
    brasko().drawGreyPanel (g, area, cornerSize);
}

void FerrinBackground::drawBraskoDisplay (juce::Graphics& g, juce::Rectangle<float> area) const
{
    brasko().drawBraskoDisplay (g, area);
}
