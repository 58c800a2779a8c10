// The panel artwork: parsing the embedded SVG (once per process) and rasterising it at the
// panel's size at 100 % and 200 % (once per process, size and pixel density), against blitting
// the raster (every paint).

#include "PanelBackground.h"

#include <benchmark/benchmark.h>

namespace
{
// The panel at 100 %: 639 x 584 pixels.
const juce::Rectangle<int> PANEL (0, 0, 639, 584);

void PanelBackgroundParse (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
        benchmark::DoNotOptimize (panel_background::createDrawable());
}

void PanelBackgroundRaster (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const float scale = (float)state.range (0);
    const auto drawable = panel_background::createDrawable();
    for (auto _ : state)
        benchmark::DoNotOptimize (panel_background::rasterise (*drawable, PANEL, scale));
}

void PanelBackgroundCachedPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto document = panel_background::document();
    juce::Image target (juce::Image::ARGB, PANEL.getWidth(), PANEL.getHeight(), true);
    juce::Image cache;
    {
        juce::Graphics g (target);
        panel_background::paint (g, *document, cache, PANEL);
    }
    for (auto _ : state)
    {
        juce::Graphics g (target);
        panel_background::paint (g, *document, cache, PANEL);
    }
}
} // namespace

BENCHMARK (PanelBackgroundParse)->Unit (benchmark::kMillisecond);
BENCHMARK (PanelBackgroundRaster)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (PanelBackgroundCachedPaint)->Unit (benchmark::kMillisecond);
