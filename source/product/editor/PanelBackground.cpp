#include "PanelBackground.h"

#include "BinaryData.h"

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
        image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        juce::Graphics raster (image);
        raster.addTransform (juce::AffineTransform::scale (f).translated (-area.getX() * f, -area.getY() * f));
        drawable.drawWithin (raster, area, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}
} // namespace panel_background
