/*
 * Paints the Glent panels and display by laying translucent light and shadow over a base fill,
 * with proportional gradient stops for broad shading and rounded design sizes for fine detail. The
 * coloured panel derives its body from the caller's colour through `shade`, while the grey panel
 * and display use fixed colours. Bulges, wells and frames come from the `painters` helpers. The
 * order of fills within a method matters, because later ones tint earlier ones; the methods keep
 * nothing between calls.
 */
#include "painters/GlentBackground.h"

#include "painters/PanelShapes.h"

using painters::addStop;
using painters::linear;
using painters::radial;

namespace
{
/** The colour with its brightness and then its saturation multiplied. */
juce::Colour shade (juce::Colour base, float brightness, float saturation)
{
    // JUCE limits brightness to full, so a colour at 0.8 multiplied by 1.5 ends at 1.0, not 1.2.
    return base.withMultipliedBrightness (brightness).withMultipliedSaturation (saturation);
}
} // namespace

void GlentBackground::drawEdges (juce::Graphics& g, juce::Rectangle<float> area, float leftDepth, float topDepth,
                                 float rightDepth, float bottomDepth, float opacity) const
{
    if (!std::isfinite (opacity))
        return;

    painters::fillEdgeBulges (g, area, leftDepth, topDepth, rightDepth, bottomDepth, juce::Colour (0x2bffffff),
                              juce::Colour (0x36000000), opacity);
}

void GlentBackground::drawRightEdgeShadow (juce::Graphics& g, juce::Rectangle<float> area, float depth) const
{
    if (!area.isFinite() || !std::isfinite (depth) || !(depth > 0.0f))
        return;

    // Starting at the right side puts the shadow outside the box, as if the box cast it: for x 10
    // and width 100 it begins at 110.
    painters::fillSideShadow (g, area.getRight(), area.getY(), area.getHeight(), depth);
}

void GlentBackground::drawRotatedEdge (juce::Graphics& g, juce::Rectangle<float> area, float angleDegrees) const
{
    if (!area.isFinite() || !std::isfinite (angleDegrees))
        return;

    const auto y = area.getY(), h = area.getHeight(), bottom = area.getBottom();
    const auto cx = area.getX() + 0.5f * area.getWidth();
    const auto half = 0.5f * area.getWidth();
    // Both bulges share the box's vertical centre line and this one transform, so they still meet
    // when turned. The pivot is the box's centre, and positive angles turn clockwise: at 90
    // degrees the light half lies on top and the dark half below. The centre line keeps the box's
    // height as its length at any angle.
    const auto turn =
        juce::AffineTransform::rotation (angleDegrees * juce::MathConstants<float>::pi / 180.0f, cx, y + 0.5f * h);

    g.setColour (juce::Colour (0x2bffffff).withMultipliedAlpha (0.9f));
    g.fillPath (painters::bulge ({cx, y}, {cx, bottom}, {cx - half, y + 0.3f * h}, {cx - half, y + 0.7f * h}), turn);
    g.setColour (juce::Colour (0x34000000));
    g.fillPath (painters::bulge ({cx, y}, {cx, bottom}, {cx + half, y + 0.3f * h}, {cx + half, y + 0.7f * h}), turn);
}

void GlentBackground::drawColouredPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                                         juce::Colour colour) const
{
    if (!painters::drawablePanel (area, cornerSize) || !painters::usableScale (scale))
        return;

    const auto R = [this] (float k) { return painters::scaledPixels (k, scale); };
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // Body.
    auto body =
        linear (shade (colour, 1.5f, 0.8f), area.getTopLeft(), shade (colour, 0.4f, 1.0f), area.getBottomLeft());
    // The drop from 1.5 to 1.05 within the first hundredth makes a bright line at the top, 3
    // pixels deep on a panel 300 high. The stop at 0.99 likewise leaves a dark line at the bottom.
    addStop (body, 0.01, shade (colour, 1.05f, 0.99f));
    addStop (body, 0.5, shade (colour, 1.1f, 1.0f));
    addStop (body, 0.8, shade (colour, 0.91f, 1.0f));
    addStop (body, 0.99, shade (colour, 0.8f, 1.0f));
    auto path = painters::roundedRectangle (area, cornerSize);
    g.setGradientFill (body);
    g.fillPath (path);

    // Rim with its bevel.
    painters::fillBevelledFrame (g, path, area, cornerSize, 1.2f, 2.0f, scale, juce::Colour (0x34000000));

    // A bright arc in the rounded top-left corner.
    const juce::Colour glint (0xe7ffffff);
    auto corner = radial (glint.withMultipliedAlpha (0.0f), {x + R (8.0f), y + R (8.0f)},
                          glint.withMultipliedAlpha (0.6f), {x, y});
    // At scale 1 the radius is the diagonal of an 8-pixel square, about 11.3, and 0.71 of that is
    // 8. The light therefore begins where the circle touches the panel's sides and shows just in
    // the corner outside it.
    addStop (corner, 0.71, glint.withMultipliedAlpha (0.0f));
    g.setGradientFill (corner);
    g.fillRoundedRectangle ({x, y, R (10.0f), R (10.0f)}, cornerSize);

    // Top sheen.
    const juce::Colour white (0x18ffffff);
    painters::fillFading (g, area, cornerSize, white.withMultipliedAlpha (0.3f), area.getTopLeft(),
                          area.getBottomLeft(), 0.5);

    // A wide, flat ellipse of light near the top.
    const auto glow = radial (white.withMultipliedAlpha (0.5f), {x + 0.48f * w, y + R (10.0f)},
                              white.withMultipliedAlpha (0.0f), {x + 0.48f * w, area.getBottom() + R (10.0f)});
    // The transform changes the gradient, not the filled panel. The circle's radius equals the
    // height, so the ellipse reaches 4 heights sideways and 0.8 vertically. Scaling about the
    // middle also moves its centre from 0.48 to 0.42 of the width.
    g.setFillType (
        juce::FillType (glow).transformed (juce::AffineTransform::scale (4.0f, 0.8f, x + 0.5f * w, y + 0.15f * h)));
    g.fillRoundedRectangle (area, cornerSize);
}

void GlentBackground::drawGreyPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) const
{
    if (!painters::drawablePanel (area, cornerSize))
        return;

    // The first two stops lie 2.058 and 2.94 pixels below the top whatever the height; on low
    // panels they pass the 0.07 stop, and beyond the end they are placed at the end.
    const juce::Colour grey (0xff1a1a1a);
    // Divides by the height, so the guard must come first. The first stop passes 0.07 on panels
    // lower than 29.4 pixels, the second on those lower than 42.
    const auto t = 294.0f / area.getHeight();
    auto body = linear (grey.withMultipliedBrightness (1.9f), area.getTopLeft(), grey, area.getBottomLeft());
    addStop (body, (double)(0.007f * t), shade (grey, 1.5f, 1.0f));
    addStop (body, (double)(0.01f * t), shade (grey, 1.1f, 1.0f));
    addStop (body, 0.07, grey.withMultipliedBrightness (1.05f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (area, cornerSize);

    painters::fillFading (g, area, cornerSize, juce::Colour (0x19ffffff).withMultipliedAlpha (0.2f), area.getTopLeft(),
                          area.getBottomRight(), 0.5);
}

void GlentBackground::drawLargeDisplay (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (!painters::hasArea (area) || !painters::usableScale (scale))
        return;

    const auto R = [this] (float k) { return painters::scaledPixels (k, scale); };
    const juce::Colour shadow (0x18000000), light (0x29f0f0f0);
    painters::fillWell (g, area, scale, juce::Colour (0xff090909));

    // Glow from the top.
    auto path = painters::roundedRectangle (area.reduced (R (4.0f)), R (2.0f));
    // At scale 1 the fade is 8 pixels long, 7.5 rounded up, and the filled shape starts 4 down, so
    // the glow first shows at half strength.
    g.setGradientFill (linear (light.withMultipliedAlpha (5.0f), area.getTopLeft(), light.withMultipliedAlpha (0.0f),
                               area.getTopLeft().translated (0.0f, R (7.5f))));
    g.fillPath (path);

    // Rim, brighter just above the bottom.
    painters::makeBand (path, area, R (5.2f), R (5.0f), R (1.0f));
    auto rim = linear (light.withMultipliedAlpha (0.5f), area.getTopLeft(), light.withMultipliedAlpha (0.4f),
                       area.getBottomLeft());
    addStop (rim, 0.97, light.withMultipliedAlpha (1.4f));
    // This dip cuts a fine gap between the bright peak and the rim's last stretch: on a box 500
    // high the peak is at 485, the dip at 490 and the full `light` colour at 491.
    addStop (rim, 0.98, light.withMultipliedAlpha (0.4f));
    addStop (rim, 0.982, light);
    g.setGradientFill (rim);
    g.fillPath (path);

    // Shaded towards the right.
    auto rightShade = linear (shadow.withMultipliedAlpha (0.0f), area.getTopLeft(), shadow.withMultipliedAlpha (5.0f),
                              area.getTopRight());
    addStop (rightShade, 0.94, shadow.withMultipliedAlpha (4.0f));
    g.setGradientFill (rightShade);
    // Filling the same band again shades the rim alone and leaves the well as it is.
    g.fillPath (path);

    painters::fillPathClipped (g, path, painters::lowerReflectionStrip (area, scale), light.withMultipliedAlpha (0.5f));
}

void GlentBackground::drawDisplay (juce::Graphics& g, juce::Rectangle<float> area) const { drawLargeDisplay (g, area); }
