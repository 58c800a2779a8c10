/*
 * Lays a faint, turned crop of one shared noise image over a path. A failed decode raises no
 * error: it travels on as an invalid image, which the drawing step tests for and skips.
 */
#include "painters/KnobTexture.h"

#include <BinaryData.h>

namespace KnobTexture
{
const juce::Image& get()
{
    // Held here rather than in juce::ImageCache, whose time-out would drop it between paints.
    static const juce::Image texture = decode (BinaryData::Knob_Noise_png, (size_t)BinaryData::Knob_Noise_pngSize);
    return texture;
}

juce::Image decode (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    return juce::ImageFileFormat::loadFrom (data, size);
}

void drawOverlay (juce::Graphics& g, const juce::Path& clip, const juce::Image& texture, int cropWidth, int cropHeight,
                  float angle, juce::Point<float> centre)
{
    if (!texture.isValid())
        return;

    // The crop is cut to the texture's bounds, and jmax turns a negative size into an empty crop,
    // which the next test catches.
    const auto crop = texture.getClippedImage ({0, 0, juce::jmax (0, cropWidth), juce::jmax (0, cropHeight)});
    if (!crop.isValid())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);
    g.setOpacity (0.08f);
    g.drawImageTransformed (crop, juce::AffineTransform::rotation (angle, centre.x, centre.y), false);
}
} // namespace KnobTexture
