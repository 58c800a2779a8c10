#include "PanelBackground.h"

#include "BinaryData.h"
#include "painters/KV_DirectRaster.h"

#include <cmath>

namespace panel_background
{
std::unique_ptr<juce::Drawable> createDrawable()
{
    return juce::Drawable::createFromImageData (BinaryData::layer_1_bg_svg, (size_t)BinaryData::layer_1_bg_svgSize);
}

juce::Rectangle<int> rasterSize (juce::Rectangle<int> bounds, float f)
{
    return {0, 0, (int)std::ceil ((float)bounds.getWidth() * f), (int)std::ceil ((float)bounds.getHeight() * f)};
}

void paint (juce::Graphics& g, const juce::Drawable& drawable, juce::Image& image, juce::Rectangle<int> bounds)
{
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return;

    const float f = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto size = rasterSize (bounds, f);
    const auto area = bounds.toFloat();
    if (!image.isValid() || image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight())
    {
        // The artwork covers its whole area opaquely: drawn over black every pixel is opaque,
        // and blitting it onto the window is a copy of rows.
        image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        juce::Graphics raster (image);
        raster.fillAll (juce::Colours::black);
        raster.addTransform (juce::AffineTransform::scale (f).translated (-area.getX() * f, -area.getY() * f));
        drawable.drawWithin (raster, area, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    // One raster pixel per context pixel: copied under the clip only.
    if (f == 1.0f)
    {
        kv_raster::drawImageAt (g, image, bounds.getX(), bounds.getY(), true);
        return;
    }
    // Only the raster's pixels under the clip, 1:1 onto the device pixels: JUCE then blits a
    // region the size of the repainted rectangle, not one of the whole panel.
    const auto clip = g.getClipBounds().getIntersection (bounds) - bounds.getPosition();
    const auto pixels = (clip.toFloat() * f).getSmallestIntegerContainer().getIntersection (image.getBounds());
    if (pixels.isEmpty())
        return;
    g.drawImageTransformed (image.getClippedImage (pixels), juce::AffineTransform::translation ((float)pixels.getX(), (float)pixels.getY())
                                                                .scaled (1.0f / f)
                                                                .translated (area.getX(), area.getY()));
}
} // namespace panel_background
