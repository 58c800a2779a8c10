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

namespace
{
/** The artwork into a context of the raster's pixels: black first (the artwork is opaque, so
    every pixel ends opaque and the blit is a copy of rows), then the drawing stretched over the
    bounds at the pixel scale. */
void drawRaster (juce::Graphics& raster, const juce::Drawable& drawable, juce::Rectangle<int> bounds, float f)
{
    const auto area = bounds.toFloat();
    raster.fillAll (juce::Colours::black);
    raster.addTransform (juce::AffineTransform::scale (f).translated (-area.getX() * f, -area.getY() * f));
    drawable.drawWithin (raster, area, juce::RectanglePlacement::stretchToFit, 1.0f);
}
} // namespace

juce::Image rasterise (const juce::Drawable& drawable, juce::Rectangle<int> bounds, float f)
{
    const auto size = rasterSize (bounds, f);
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics raster (image);
    drawRaster (raster, drawable, bounds, f);
    return image;
}

KV_RecordedDrawing recordRaster (KV_SvgDocument& document, juce::Rectangle<int> bounds, float f)
{
    if (document.drawable == nullptr || bounds.isEmpty())
        return {};
    // Shared documents may carry another user's transform: the artwork is drawn upright.
    document.drawable->setTransform (document.transform);
    return KV_RecordedDrawing::record (rasterSize (bounds, f),
                                       [&] (juce::Graphics& g) { drawRaster (g, *document.drawable, bounds, f); });
}

KV_RasterCache::Key rasterKey (const KV_SvgDocument& document, juce::Rectangle<int> bounds, float f)
{
    KV_RasterCache::Key key;
    key.source = document.id;
    key.width = (float)bounds.getWidth();
    key.height = (float)bounds.getHeight();
    key.pixelScale = f;
    key.variant = PANEL_RASTER;
    return key;
}

void paint (juce::Graphics& g, KV_SvgDocument& document, juce::Image& image, juce::Rectangle<int> bounds)
{
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1 || document.drawable == nullptr)
        return;

    const float f = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto size = rasterSize (bounds, f);
    const auto area = bounds.toFloat();
    if (!image.isValid() || image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight())
        image = KV_RasterCache::findOrRender (rasterKey (document, bounds, f),
                                              [&]
                                              {
                                                  // Shared documents may carry another user's
                                                  // transform: the artwork is drawn upright.
                                                  document.drawable->setTransform (document.transform);
                                                  return rasterise (*document.drawable, bounds.withZeroOrigin(), f);
                                              });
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
