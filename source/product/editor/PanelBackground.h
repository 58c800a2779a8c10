#pragma once

#include "assets/KV_RasterCache.h"
#include "assets/KV_SvgDocuments.h"
#include "painters/KV_RecordedDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The panel's background artwork (the embedded `layer_1_bg_svg`, 1278 x 1167 design units),
    parsed once per process and rasterised once per process and pixel size.

    `paint` blits the part of a raster of the artwork (stretched over the given bounds) that lies
    under the clip, one raster pixel per device pixel. The raster comes from the process's
    renderings (KV_RasterCache), keyed by the artwork's document and the bounds' physical pixel
    size, so every panel of the process, an editor opened again and a size chosen again find it
    made; the caller's `image` holds the one it shows and is exchanged only when the pixel size
    changes. The artwork takes no theme colours: the theme is not part of the key. The display
    paints its plot and meter over it.

    Costs: the first `document` parses about 45 kB of SVG (a few ms); a raster not yet made
    allocates one ARGB image of the panel's physical size and draws the artwork into it (about
    14 ms at 100 %, 60 ms at 200 %; the artwork is opaque: drawn over black, it blits as a copy
    of rows, kv_raster); a paint is one blit of the clip's area. Message thread only. */
namespace panel_background
{
/** The artwork's document, shared by the process; null when the embedded data does not parse. */
std::shared_ptr<KV_SvgDocument> document();

/** A new drawable of the artwork (for measuring its parsing and rasterising alone). */
std::unique_ptr<juce::Drawable> createDrawable();

/** Draws the artwork into `bounds` (stretched to fit) from the process's raster of the bounds'
    physical pixel size at the context's pixel scale (made for the bounds' size at the origin),
    held in `image` (fetched or made when it is invalid or of another size). Nothing for empty
    bounds or a document without a drawable. */
void paint (juce::Graphics& g, KV_SvgDocument& document, juce::Image& image, juce::Rectangle<int> bounds);

/** The raster of the drawable for `bounds` at pixel scale `f`, as `paint` blits it: an opaque ARGB
    image of rasterSize (bounds, f). */
juce::Image rasterise (const juce::Drawable& drawable, juce::Rectangle<int> bounds, float f);

/** The drawing of `rasterise`, recorded to be rasterised later on any thread (KV_RecordedDrawing
    gives the same pixels). Message thread. */
KV_RecordedDrawing recordRaster (KV_SvgDocument& document, juce::Rectangle<int> bounds, float f);

/** The key of the process's raster of the document for `bounds` at pixel scale `f`, as `paint`
    looks it up. */
KV_RasterCache::Key rasterKey (const KV_SvgDocument& document, juce::Rectangle<int> bounds, float f);

/** The physical pixel size of the raster for `bounds` at pixel scale `f`: each side rounded up. */
juce::Rectangle<int> rasterSize (juce::Rectangle<int> bounds, float f);
} // namespace panel_background
