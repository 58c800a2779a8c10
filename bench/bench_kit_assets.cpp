// The vector kit's asset layers: what a paint of a knob layer costs with the layer's rendering
// cache, beside JUCE drawing the same drawable straight into the window, at 100 x 100 pixels
// (interface scale 1) and 200 x 200 (scale 2).
//
// - KitLayerDirect: the drawable drawn directly, at a fixed angle (no cache).
// - KitLayerCached: the layer's paint at a fixed angle (a cache hit: one image composite).
// - KitLayerRotatingDirect: a new angle every paint, drawn directly.
// - KitLayerRotatingCached: a new angle every paint through the layer (render into the cache,
//   then composite).
// Artwork: the flat cap of the kit tests' knob (two circles and a rounded bar), or a busier
// drawing (a gradient disc and 60 stroked tick marks); drawn into a 256 x 256 window image.

#include "KitTestArt.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{
/** Artwork with more to rasterise than the flat cap: 60 stroked tick marks around a ring with a
    radial gradient, as a knob scale or an outlined label has. */
std::string busyArtwork()
{
    juce::String svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="200px" viewBox="0 0 200 200">)svg"
                       R"svg(<defs><radialGradient id="g" cx="100" cy="100" r="90" gradientUnits="userSpaceOnUse">)svg"
                       R"svg(<stop offset="0" stop-color="#4887c6"/><stop offset="1" stop-color="#1e3e5c"/></radialGradient></defs>)svg"
                       R"svg(<circle cx="100" cy="100" r="70" fill="url(#g)"/>)svg";
    for (int i = 0; i < 60; ++i)
    {
        const auto a = juce::degreesToRadians (6.0f * (float)i);
        svg << "<line x1=\"" << 100.0f + 76.0f * std::sin (a) << "\" y1=\"" << 100.0f - 76.0f * std::cos (a) << "\" x2=\""
            << 100.0f + 92.0f * std::sin (a) << "\" y2=\"" << 100.0f - 92.0f * std::cos (a)
            << "\" stroke=\"#f3e2d4\" stroke-width=\"3\" stroke-linecap=\"round\"/>";
    }
    return (svg + "</svg>").toStdString();
}

struct Rig
{
    Rig (int pixels, bool busy)
        : area (10.0f, 10.0f, (float)pixels, (float)pixels),
          window (juce::Image::ARGB, 256, 256, true, juce::SoftwareImageType())
    {
        artwork = busy ? busyArtwork() : std::string (kit_art::knobCap);
        layer = kit_art::svgLayer (artwork.c_str(), theme, true, 1.0f);
        layer->setBoundsFloat (area);
        const auto text = KV_AssetLayer::replaceSvgColors (
            artwork.c_str(), {{KV::REPLACE1, theme.ring}, {KV::REPLACE2, theme.pointer}, {KV::REPLACE3, theme.cap}});
        direct = juce::Drawable::createFromSVG (*juce::parseXML (text));
        fit = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit ({200.0f, 200.0f}, area);
    }

    void setDirectAngle (float degrees)
    {
        direct->setTransform (juce::AffineTransform::rotation (juce::degreesToRadians (degrees), 100.0f, 100.0f));
    }

    juce::ScopedJuceInitialiser_GUI juce;
    kit_art::KnobTheme theme = kit_art::blueTheme();
    std::string artwork;
    juce::Rectangle<float> area;
    juce::Image window;
    std::unique_ptr<KV_AssetLayer> layer;
    std::unique_ptr<juce::Drawable> direct;
    juce::AffineTransform fit;
};

void KitLayerDirect (benchmark::State& state)
{
    Rig rig ((int)state.range (0), state.range (1) != 0);
    juce::Graphics g (rig.window);
    rig.setDirectAngle (30.0f);
    for (auto _ : state)
        rig.direct->draw (g, 1.0f, rig.fit);
}

void KitLayerCached (benchmark::State& state)
{
    Rig rig ((int)state.range (0), state.range (1) != 0);
    juce::Graphics g (rig.window);
    rig.layer->setAngle (30.0f);
    for (auto _ : state)
        rig.layer->paint (g, 1.0f);
    state.counters["renders"] = rig.layer->getRenderCount();
}

void KitLayerRotatingDirect (benchmark::State& state)
{
    Rig rig ((int)state.range (0), state.range (1) != 0);
    juce::Graphics g (rig.window);
    float angle = 0.0f;
    for (auto _ : state)
    {
        rig.setDirectAngle (angle += 1.0f);
        rig.direct->draw (g, 1.0f, rig.fit);
    }
}

void KitLayerRotatingCached (benchmark::State& state)
{
    Rig rig ((int)state.range (0), state.range (1) != 0);
    juce::Graphics g (rig.window);
    float angle = 0.0f;
    for (auto _ : state)
    {
        rig.layer->setAngle (angle += 1.0f);
        rig.layer->paint (g, 1.0f);
    }
}
} // namespace

// Arguments: pixels, busy artwork (0: the flat cap).
BENCHMARK (KitLayerDirect)->ArgsProduct ({{100, 200}, {0, 1}});
BENCHMARK (KitLayerCached)->ArgsProduct ({{100, 200}, {0, 1}});
BENCHMARK (KitLayerRotatingDirect)->ArgsProduct ({{100, 200}, {0, 1}});
BENCHMARK (KitLayerRotatingCached)->ArgsProduct ({{100, 200}, {0, 1}});
