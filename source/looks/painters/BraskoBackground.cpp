/*
 * Builds up the panels and the display from overlapping fills, back to front, so changing the
 * order of the calls changes the picture. Shapes, bevels and shadows come from the `painters`
 * helpers; the methods here choose colours, gradient stops and design sizes. They don't call one
 * another, and the state they share is `scale`, which the blue panel and the display test before
 * drawing.
 */
#include "painters/BraskoBackground.h"

#include "painters/PanelShapes.h"

using painters::addStop;
using painters::linear;

void BraskoBackground::drawEdges (juce::Graphics& g, juce::Rectangle<float> area, float leftDepth, float topDepth,
                                  float rightDepth, float bottomDepth) const
{
    painters::fillEdgeBulges (g, area, leftDepth, topDepth, rightDepth, bottomDepth, juce::Colour (0x2bffffff),
                              juce::Colour (0x34000000), 1.0f);
}

void BraskoBackground::drawBluePanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                                      bool highlight) const
{
    if (!painters::drawablePanel (area, cornerSize) || !painters::usableScale (scale))
        return;

    const juce::Colour blue (0xff264980);
    auto body = linear (blue, area.getTopLeft(), blue.withMultipliedBrightness (0.82f), area.getBottomLeft());
    // Repeating the start colour at 0.1 holds the gradient flat: on a panel 200 pixels high the
    // darkening starts 20 pixels down.
    if (highlight)
        addStop (body, 0.1, blue);

    auto path = painters::roundedRectangle (area, cornerSize);
    g.setGradientFill (body);
    g.fillPath (path);

    painters::fillBevelledFrame (g, path, area, cornerSize, 1.2f, 1.8f, scale, juce::Colour (0x34000000));

    if (highlight)
        painters::fillTopVeil (g, area, cornerSize);
}

void BraskoBackground::drawGreyPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) const
{
    // The scale is not tested because nothing here is sized by it.
    if (!painters::drawablePanel (area, cornerSize))
        return;

    const juce::Colour grey (0xff1f1f1f);
    auto body = linear (grey.withMultipliedBrightness (1.5f), area.getTopLeft(), grey, area.getBottomLeft());
    addStop (body, 0.07, grey.withMultipliedBrightness (1.05f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (area, cornerSize);

    painters::fillFading (g, area, cornerSize, juce::Colour (0x19ffffff).withMultipliedAlpha (0.4f), area.getTopLeft(),
                          area.getBottomRight(), 0.5);
}

void BraskoBackground::drawBraskoDisplay (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (!painters::hasArea (area) || !painters::usableScale (scale))
        return;

    const auto R = [this] (float k) { return painters::scaledPixels (k, scale); };
    painters::fillWell (g, area, scale, juce::Colour (0xff000000));

    // Glow, fading out R (10) below the box's top (not the glow rectangle's).
    const juce::Colour light (0x1df0f0f0);
    // The gradient starts at the box's top but the filled shape starts R (4) lower: at scale 1 the
    // glow first shows at 60% of its full strength.
    auto path = painters::roundedRectangle (area.reduced (R (4.0f)), R (2.0f));
    g.setGradientFill (linear (light.withMultipliedAlpha (3.5f), area.getTopLeft(), light.withAlpha (0.0f),
                               area.getTopLeft().translated (0.0f, R (10.0f))));
    g.fillPath (path);

    // Rim, and its lower reflection.
    path.addRoundedRectangle (area.reduced (R (5.0f), R (4.8f)), R (1.0f));
    // The path still holds the glow's outline, so even-odd filling leaves just the ring between
    // the two: one pixel wide at scale 1, where the insets are 4 and 5.
    path.setUsingNonZeroWinding (false);
    g.setColour (light);
    g.fillPath (path);
    painters::fillPathClipped (g, path, painters::lowerReflectionStrip (area, scale), light.withMultipliedAlpha (1.5f));
}
