#include "PanelBackground.h"

#include "BinaryData.h"
#include "assets/KV_RasterCache.h"
#include "painters/KV_DirectRaster.h"

#include <cmath>

namespace panel_background
{
namespace
{
// Renderings of the artwork are told apart from other renderings of its document by this.
constexpr int PANEL_RASTER = 0x50414e4c;
} // namespace

std::shared_ptr<KV_SvgDocument> document()
{
    return KV_SvgDocuments::get (std::string (BinaryData::layer_1_bg_svg, (size_t)BinaryData::layer_1_bg_svgSize));
}

std::unique_ptr<juce::Drawable> createDrawable()
{
    return juce::Drawable::createFromImageData (BinaryData::layer_1_bg_svg, (size_t)BinaryData::layer_1_bg_svgSize);
}

juce::Rectangle<int> rasterSize (juce::Rectangle<int> bounds, float f)
{
    return {0, 0, (int)std::ceil ((float)bounds.getWidth() * f), (int)std::ceil ((float)bounds.getHeight() * f)};
}

juce::Image rasterise (const juce::Drawable& drawable, juce::Rectangle<int> bounds, float f)
{
    const auto size = rasterSize (bounds, f);
    const auto area = bounds.toFloat();
    // The artwork covers its whole area opaquely: drawn over black every pixel is opaque, and
    // blitting it onto the window is a copy of rows.
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics raster (image);
    raster.fillAll (juce::Colours::black);
    raster.addTransform (juce::AffineTransform::scale (f).translated (-area.getX() * f, -area.getY() * f));
    drawable.drawWithin (raster, area, juce::RectanglePlacement::stretchToFit, 1.0f);
    return image;
}

void paint (juce::Graphics& g, KV_SvgDocument& document, juce::Image& image, juce::Rectangle<int> bounds)
{
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1 || document.drawable == nullptr)
        return;

    const float f = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto size = rasterSize (bounds, f);
    const auto area = bounds.toFloat();
    if (!image.isValid() || image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight())
    {
        KV_RasterCache::Key key;
        key.source = document.id;
        key.width = area.getWidth();
        key.height = area.getHeight();
        key.pixelScale = f;
        key.variant = PANEL_RASTER;
        image = KV_RasterCache::findOrRender (key,
                                              [&]
                                              {
                                                  // Shared documents may carry another user's
                                                  // transform: the artwork is drawn upright.
                                                  document.drawable->setTransform ({});
                                                  return rasterise (*document.drawable, bounds.withZeroOrigin(), f);
                                              });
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
