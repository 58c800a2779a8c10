// The direct drawing paths against JUCE's own: a cached stroke of a polyline of one vertex per
// pixel row over a plot-sized area (smooth, and jagged as raw noise would be), a fill of pixel-row runs, and an
// opaque image blit, each into an ARGB image as a window's repaint draws.
//
//   build/bench/lumbra_bench --benchmark_filter=DirectRaster

#include "painters/KV_DirectRaster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int W = 377, H = 447;

// The generator's fixed seed gives the same path on each call, so both sides of a comparison
// stroke identical vertices.
juce::Path plotLine (bool jagged)
{
    juce::Path p;
    juce::Random random (5);
    const int n = 639;
    for (int j = 0; j < n; ++j)
    {
        // Dividing by n - 1 lands the ends on the area's edges: j = 0 gives y = 447 and j = 638
        // gives y = 0, in steps of about 0.7 pixel.
        const auto y = (float)H * (1.0f - (float)j / (float)(n - 1));
        auto x = 0.5f * W + 60.0f * std::sin ((float)j * 0.02f);
        // Shifts a vertex by up to 8 pixels either way. With the sine's 60 around 188.5, x stays
        // between about 120 and 257, so nothing is clipped at the sides.
        if (jagged)
            x += 16.0f * (random.nextFloat() - 0.5f);
        if (j == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }
    return p;
}

// A line that changes every frame: JUCE's stroke (0) against the distance-antialiased one (1).
void DirectRasterLiveStroke (benchmark::State& state)
{
    const auto direct = state.range (0) == 1;
    const auto path = plotLine (state.range (1) == 1);
    juce::Image image (juce::Image::ARGB, W, H, true);
    // Image and context are made once, outside the timed loop, so only the strokes are timed; they
    // pile up on an image that is not cleared between iterations.
    juce::Graphics g (image);
    for (auto _ : state)
    {
        if (direct)
            kv_raster::strokePath (g, path, 0.9f, juce::Colours::red);
        else
        {
            g.setColour (juce::Colours::red);
            g.strokePath (path, juce::PathStrokeType (0.9f));
        }
    }
}

void DirectRasterStroke (benchmark::State& state)
{
    const auto direct = state.range (0) == 1;
    const auto path = plotLine (state.range (1) == 1);
    juce::Image image (juce::Image::ARGB, W, H, true);
    juce::Graphics g (image);
    kv_raster::StrokeMask mask;
    // The mask is built before timing starts, so the direct case measures drawing alone, while
    // JUCE's case strokes the path anew in each iteration.
    mask.set (path, 0.9f);
    for (auto _ : state)
    {
        if (direct)
            mask.draw (g, juce::Colours::red);
        else
        {
            g.setColour (juce::Colours::red);
            g.strokePath (path, juce::PathStrokeType (0.9f));
        }
    }
}

void DirectRasterSpans (benchmark::State& state)
{
    const auto direct = state.range (0) == 1;
    std::vector<kv_raster::Span> spans;
    juce::RectangleList<float> rects;
    for (int y = 0; y < H; ++y)
    {
        // The fractional ends leave partly covered pixels: row 0 runs from 188.8 to 376.5.
        const auto x0 = 0.5f * W + 60.0f * std::sin ((float)y * 0.03f) + 0.3f;
        spans.push_back ({y, x0, (float)W - 0.5f});
        // The same runs as the spans, one rectangle per row, kept unmerged.
        rects.addWithoutMerging ({x0, (float)y, (float)W - 0.5f - x0, 1.0f});
    }
    juce::Image image (juce::Image::ARGB, W, H, true);
    juce::Graphics g (image);
    // Being translucent, the colour has to be blended with what the image already holds.
    const auto colour = juce::Colours::red.withAlpha (0.04f);
    for (auto _ : state)
    {
        if (direct)
            kv_raster::fillSpans (g, colour, spans.data(), spans.size());
        else
        {
            g.setColour (colour);
            g.fillRectList (rects);
        }
    }
}

void DirectRasterBlit (benchmark::State& state)
{
    const auto direct = state.range (0) == 1;
    juce::Image source (juce::Image::ARGB, W, H, false);
    // The image was created uncleared; this sets each pixel to an opaque colour.
    source.clear (source.getBounds(), juce::Colours::darkgrey);
    juce::Image image (juce::Image::ARGB, W, H, true);
    juce::Graphics g (image);
    for (auto _ : state)
    {
        if (direct)
            kv_raster::drawImageAt (g, source, 0, 0, true);
        else
            g.drawImageAt (source, 0, 0);
    }
}
} // namespace

// The product makes four runs: the first argument picks the drawing path, the second the smooth or
// jagged line.
BENCHMARK (DirectRasterLiveStroke)->ArgsProduct ({{0, 1}, {0, 1}})->Unit (benchmark::kMicrosecond);
BENCHMARK (DirectRasterStroke)->ArgsProduct ({{0, 1}, {0, 1}})->Unit (benchmark::kMicrosecond);
BENCHMARK (DirectRasterSpans)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (DirectRasterBlit)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
