// Sheets of the vector kit: themed assets (kit-assets).

#include "Gallery.h"
#include "KitTestArt.h"

namespace
{
void tick (juce::Timer& timer, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        timer.timerCallback();
}

/** A cell with the knob on the product's panel colour, with a margin of 6 % around it. */
void addKnob (gallery::Canvas& canvas, const juce::String& caption, std::shared_ptr<KV_Asset> knob)
{
    const auto margin = juce::roundToInt ((float)knob->getWidth() * 0.06f);
    canvas.add (caption, knob->getWidth() + 2 * margin, knob->getHeight() + 2 * margin, [knob, margin] (juce::Graphics& g) {
        g.fillAll (KV::FFT_LINES);
        g.setOrigin (margin, margin);
        knob->paint (g);
    });
}

/** One row: a knob in `theme` (hover state in `hover`) at three angles, bypassed, and half-way
    through a cross-fade to its hover state. */
void addKnobRow (gallery::Canvas& canvas, const juce::String& name, const kit_art::KnobTheme& theme,
                 const kit_art::KnobTheme& hover, float scale)
{
    for (const float angle : {-135.0f, 0.0f, 135.0f})
    {
        std::shared_ptr<KV_Asset> knob = kit_art::makeKnob (theme, hover);
        knob->setScale (scale);
        knob->setAngle (angle);
        addKnob (canvas, name + " " + juce::String ((int)angle) + juce::String::fromUTF8 ("\xc2\xb0"), knob);
    }

    std::shared_ptr<KV_Asset> bypassed = kit_art::makeKnob (theme, hover);
    bypassed->setScale (scale);
    bypassed->setAngle (45.0f);
    bypassed->setBypass (true, 200);
    for (int i = 0; i < bypassed->getNumStacks(); ++i)
        for (int k = 0; k < bypassed->getNumLayers (i); ++k)
            tick (bypassed->getStack (i)->getLayer (k)->getFade(), 13);
    addKnob (canvas, "bypassed", bypassed);

    std::shared_ptr<KV_Asset> fading = kit_art::makeKnob (theme, hover);
    fading->setScale (scale);
    fading->setAngle (-45.0f);
    fading->crossFadeToStack (1, 400.0f);
    for (int i = 0; i < fading->getNumStacks(); ++i)
        tick (fading->getStack (i)->getFade(), 12);
    addKnob (canvas, "cross-fade 50 %", fading);
    canvas.newRow();
}

juce::Image drawAssets (float scale)
{
    // The knobs point at these colours for as long as the sheet is drawn.
    static const auto blue = kit_art::blueTheme();
    static const kit_art::KnobTheme blueHover{KV::NO::BLUE, KV::WHITE, KV::BLUE_DARK};
    static const auto copper = kit_art::copperTheme();
    static const kit_art::KnobTheme copperHover{KV::CO::BRASS, KV::WHITE, KV::CO::COPPER_DARK};

    gallery::Canvas canvas;
    addKnobRow (canvas, "Classic", blue, blueHover, scale);
    addKnobRow (canvas, "Copper", copper, copperHover, scale);
    return canvas.finish();
}

const gallery::Registration assets{"kit-assets", &drawAssets};
} // namespace
