#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/** Fast drawing of what the editor repaints many times a second: an opaque image blit, thin
    translucent fills made of pixel rows, thin lines, and strokes that stay the same from frame
    to frame.

    When the graphics context is JUCE's software renderer drawing into an ARGB image with a plain
    integer translation and a clip made of rectangles (every repaint of a window on Linux at a
    pixel scale of 1), these write the pixels directly, with JUCE's own pixel arithmetic: an
    image blit copies its opaque rows (JUCE blends every pixel even when the image is opaque), a
    fill of pixel rows is blended row by row without building an edge table, a thin line is
    antialiased row by row along its length instead of scan-converting its outline, and a
    cached stroke blends the coverage JUCE computed for it once. In every other case (a
    transformed or vector context, a path- or image-shaped clip, a target that is not ARGB) they
    call the matching juce::Graphics operation, so the picture is the same either way: bit for
    bit for the blit and the row fills, to within two levels of 255 for the cached stroke, and
    within the rounding of the antialiasing for a thin line.

    Costs: no allocation while drawing (a per-thread scratch buffer for strokes grows to the
    largest area stroked); a blit costs a copy of the clipped area, a row fill one blend per
    covered pixel, a thin line a few operations per pixel it covers, a cached stroke one
    blend per pixel it touches. Building a
    StrokeMask strokes its path once with JUCE into an alpha image of the path's size. Any
    thread, one graphics context at a time. */
namespace kv_raster
{
/** One run of a fill, one pixel row high, in the context's coordinates: row y, from x0 to x1
    (any order; fractional ends cover their end pixels in part). */
struct Span
{
    int y;
    float x0;
    float x1;
};

/** Draws the image with its top-left corner at (x, y) at full opacity, as
    juce::Graphics::drawImageAt does. With `opaque` the caller vouches that every pixel of an
    ARGB image has alpha 255 (drawn over an opaque fill, say), and its rows are copied as they
    are; without it, opaque runs are found pixel by pixel. */
void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y, bool opaque = false);

/** Strokes a path of straight lines at the width (ends cut square) in the colour, each pixel
    row (or column, where a segment runs flatter than 45 degrees) crossing the line taking the
    part of the line's crossing it holds: the picture of
    juce::Graphics::strokePath with a default juce::PathStrokeType to within the rounding of
    the antialiasing, at a fraction of its cost for a thin line that changes every frame. A
    path with curves and a line wider than 8 pixels are handed to JUCE. */
void strokePath (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour);

/** strokePath of one open polyline through `count` points (in the context's coordinates): the
    same pixels, without a juce::Path to build and walk. Where the context is not drawn on
    directly, JUCE strokes the polyline as a path. */
void strokePolyline (juce::Graphics& g, const juce::Point<float>* points, std::size_t count, float width,
                     juce::Colour colour);

/** Fills the runs with the colour (its alpha included), as filling the union of their
    rectangles would. */
void fillSpans (juce::Graphics& g, juce::Colour colour, const Span* spans, std::size_t count);

/** True when the context is drawn on directly (for tests and benchmarks). */
bool drawsDirectly (juce::Graphics& g);

/** The stroke of a path that is drawn many times unchanged (a curve line over a live plot):
    JUCE strokes it once into an alpha mask, and each draw blends the colour through the mask's
    covered pixels only. */
class StrokeMask
{
public:
    /** Strokes the path (in the coordinates it will be drawn in) with a default
        juce::PathStrokeType of the width. An empty path or a width that is not positive gives an
        empty mask. */
    void set (const juce::Path& path, float width);
    /** True after set with the same path and width (a cheap check before rebuilding). */
    bool matches (const juce::Path& path, float width) const { return width == m_width && path == m_path; }
    void clear();

    /** Draws the stroke in the colour (its alpha included), as juce::Graphics::strokePath would. */
    void draw (juce::Graphics& g, juce::Colour colour) const;

    /** Pixels with any coverage (for tests). */
    std::size_t getCoveredPixelCount() const { return m_levels.size(); }

private:
    struct Run
    {
        int y, x, count;
        std::size_t offset;
    };
    juce::Path m_path;
    float m_width = 0.0f;
    std::vector<Run> m_runs;
    std::vector<std::uint8_t> m_levels;
};
} // namespace kv_raster
