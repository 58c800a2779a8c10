// Sheets of the vector kit: themed assets (kit-assets) and the curve-editing parts
// (kit-curve-editor).

#include "Gallery.h"
#include "KitTestArt.h"
#include "handles/VE_RovadoraRirorivudStack.h"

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

//==============================================================================
// The handles' looks: the ring in the curve's colour, white when selected, yellow under the
// mouse. Every handle has its own asset, so each shows its own state.
const juce::Colour& handleNormal()
{
    static const juce::Colour c = KV::RED;
    return c;
}
const juce::Colour& handleSelected()
{
    static const juce::Colour c = KV::WHITE;
    return c;
}
const juce::Colour& handleHover()
{
    static const juce::Colour c = KV::YELLOW;
    return c;
}

/** A curve editor as the product builds one: a handle stack over a 600 x 400 design area with
    the curve line under it, on the panel colour. */
struct CurveEditor : juce::Component
{
    CurveEditor (float scale, const std::vector<juce::Point<float>>& params, bool vertical, bool mirrored)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, 600.0f, 400.0f);
        setBounds (kv::toPixels (area, scale));

        addAndMakeVisible (line);
        line.vertical = vertical ? 1 : 0;
        line.mirrored = mirrored;
        line.setColor (KV::RED);
        line.setCoreBounds (area);
        line.setScale (scale);

        addAndMakeVisible (stack);
        stack.setCoreBounds (area);
        stack.setScale (scale);
        for (size_t i = 0; i < params.size(); ++i)
        {
            auto handle = std::make_unique<VE_RovadoraRirorivud> ((int)i);
            std::shared_ptr<KV_Asset> asset = kit_art::makeHandle (handleNormal(), handleSelected(), handleHover());
            handle->setAsset (asset);
            handle->setScale (scale);
            handle->setSize ((int)asset->getWidth (0), (int)asset->getHeight (0));
            stack.addHandle (std::move (handle));
        }
        stack.setDCBounds (area);
        for (size_t i = 0; i < params.size(); ++i)
            stack.handles[i]->setParam (params[i].x, params[i].y);
        updateLine();
    }

    /** The line through the active handles' centres, normalised to its drawing area. */
    void updateLine()
    {
        std::vector<juce::Point<float>> points;
        const auto w = (float)line.getWidth() - 2.0f * line.inset, h = (float)line.getHeight() - 2.0f * line.inset;
        for (auto& handle : stack.handles)
        {
            if (!handle->isActive())
                continue;
            const auto c = handle->getBounds().toFloat().getCentre();
            points.push_back ({(c.x - line.inset) / w, (c.y - line.inset) / h});
        }
        line.setPoints (points);
    }

    void paint (juce::Graphics& g) override { g.fillAll (KV::BG); }

    VE_RovadoraRirorivudLine line;
    VE_RovadoraRirorivudStack stack;
};

void addEditor (gallery::Canvas& canvas, const juce::String& caption, std::shared_ptr<CurveEditor> editor)
{
    canvas.add (caption, editor->getWidth(), editor->getHeight(),
                [editor] (juce::Graphics& g) { editor->paintEntireComponent (g, false); });
}

juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::Point<float> down, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1,
                             pos != down);
}

juce::Image drawCurveEditor (float scale)
{
    const std::vector<juce::Point<float>> params{{0.15f, 0.08f}, {0.7f, 0.3f}, {0.35f, 0.62f}, {0.8f, 0.92f}};
    gallery::Canvas canvas;

    // The three looks of a handle, at the handle's size.
    {
        const auto looks = std::make_shared<CurveEditor> (scale, params, true, false);
        looks->stack.handles[0]->setState (VE_RovadoraRirorivud::Normal);
        looks->stack.handles[1]->setState (VE_RovadoraRirorivud::Selected);
        looks->stack.handles[2]->setState (VE_RovadoraRirorivud::Hover);
        looks->stack.handles[3]->setActive (false);
        looks->updateLine();
        addEditor (canvas, "handles: normal, selected, hover (4th retired)", looks);
    }

    addEditor (canvas, "curve through 4 handles", std::make_shared<CurveEditor> (scale, params, true, false));
    addEditor (canvas, "mirrored", std::make_shared<CurveEditor> (scale, std::vector<juce::Point<float>>{{0.2f, 0.15f}, {0.4f, 0.5f}, {0.1f, 0.85f}}, true, true));

    addEditor (canvas, "one point, mirrored",
               std::make_shared<CurveEditor> (scale, std::vector<juce::Point<float>>{{0.3f, 0.4f}}, true, true));
    addEditor (canvas, "horizontal", std::make_shared<CurveEditor> (scale, std::vector<juce::Point<float>>{{0.1f, 0.8f}, {0.5f, 0.2f}, {0.9f, 0.6f}}, false, false));

    // A rubber band half-way: the two upper handles are inside it.
    {
        const auto band = std::make_shared<CurveEditor> (scale, params, true, false);
        auto& stack = band->stack;
        const juce::Point<float> from (stack.getWidth() * 0.05f, stack.getHeight() * 0.02f);
        const juce::Point<float> to (stack.getWidth() * 0.9f, stack.getHeight() * 0.45f);
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        stack.mouseDown (mouseAt (stack, from, from, left));
        stack.mouseDrag (mouseAt (stack, to, from, left));
        addEditor (canvas, "rubber band", band);
    }
    return canvas.finish();
}

const gallery::Registration curveEditor{"kit-curve-editor", &drawCurveEditor};
} // namespace
