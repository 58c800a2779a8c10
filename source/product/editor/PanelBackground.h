#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The panel's background artwork (the embedded `layer_1_bg_svg`, 1278 x 1167 design units),
    parsed once per panel and rasterised once per pixel size and density.

    `paint` blits the part of a cached image of the drawable (stretched over the given bounds)
    that lies under the clip, one raster pixel per device pixel; the image is
    drawn again only when it is invalid (after `invalidate`, i.e. a resize) or its pixel size no
    longer matches the bounds times the context's physical pixel scale. The display paints its
    plot and meter over it.

    Costs: `createDrawable` parses about 220 kB of SVG (a few ms); a re-raster allocates one
    ARGB image of the panel's physical size (the artwork is opaque: drawn over black, it blits
    as a copy of rows, kv_raster); a cached paint is one blit of the clip's area. Message thread
    only. */
namespace panel_background
{
/** The artwork as a drawable; null when the embedded data does not parse. */
std::unique_ptr<juce::Drawable> createDrawable();

/** Draws `drawable` into `bounds` (stretched to fit) through the raster cache `image`, which it
    (re)renders when it is invalid or not of the bounds' physical pixel size. Nothing for empty
    bounds. */
void paint (juce::Graphics& g, const juce::Drawable& drawable, juce::Image& image, juce::Rectangle<int> bounds);

/** The physical pixel size of the raster for `bounds` at pixel scale `f`: each side rounded up. */
juce::Rectangle<int> rasterSize (juce::Rectangle<int> bounds, float f);
} // namespace panel_background
