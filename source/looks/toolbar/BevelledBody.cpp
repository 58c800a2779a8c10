/*
 * Paints a raised body by stacking three rounded rectangles, each leaving edges of the one beneath
 * uncovered as rims. The pressed and disabled states change only the shades, never the geometry.
 */
#include "BevelledBody.h"

namespace looks
{
void drawBevelledBody (juce::Graphics& g, juce::Rectangle<float> box, bool down, bool enabled, juce::Colour base,
                       float cornerSize)
{
    // Outer rim top and bottom, light rim top and bottom, face top and bottom.
    juce::Colour shades[] = {
        base.withMultipliedBrightness (0.52f),
        base.withMultipliedBrightness (0.34f),
        base,
        base.withMultipliedBrightness (0.7f),
        base.withMultipliedBrightness (0.64f),
        base.withMultipliedBrightness (0.36f),
    };

    if (down)
        for (auto& shade : shades)
            shade = shade.withMultipliedBrightness (0.7f);

    // Applied on top of the pressed shades, so the factors multiply: the face's top shade ends
    // near 0.64 * 0.7 * 0.5 = 0.224 of the base brightness.
    if (!enabled)
    {
        shades[0] = shades[0].withMultipliedAlpha (0.5f);
        for (int i = 1; i < 6; ++i)
            shades[i] = shades[i].withMultipliedBrightness (0.5f);
    }

    const auto x = box.getX();
    const auto y = box.getY();
    const auto w = box.getWidth();
    const auto h = box.getHeight();

    const auto fill =
        [&] (int shade, float gradientTop, float gradientBottom, float left, float top, float width, float height)
    {
        g.setGradientFill (
            juce::ColourGradient (shades[shade], 0.0f, gradientTop, shades[shade + 1], 0.0f, gradientBottom, false));
        g.fillRoundedRectangle (left, top, juce::jmax (width, 0.0f), juce::jmax (height, 0.0f), cornerSize);
    };

    // Order matters, as each fill covers the last: for a 20-pixel box at x 0 they span 1 to 19, 1
    // to 17 and 2 to 18, leaving the light rim at 1 to 2 and the dark one at 18 to 19.
    fill (0, 1.0f, h - 1.0f, x + 1.0f, y + 1.0f, w - 2.0f, h - 1.0f);
    fill (2, 1.0f, h - 3.0f, x + 1.0f, y + 1.0f, w - 4.0f, h - 2.0f);
    fill (4, 2.0f, h - 3.0f, x + 2.0f, y + 2.0f, w - 4.0f, h - 3.0f);
}
} // namespace looks
