// The vector kit's controls (kit-controls): asset buttons per state and bypassed, the toolbar's
// icon buttons, asset sliders at their minimum, middle and maximum with their value labels, the
// product's L/R button and Depth knob from the product's asset set,
// an infinity label, the kit's popup menu and toggles.

#include "KV_Lumbra_Assets.h"
#include "Gallery.h"
#include "KitTestArt.h"
#include "SheetHelpers.h"
#include "assets/KV_AssetManager.h"
#include "buttons/KV_Button.h"
#include "sliders/KV_Slider.h"

#include <cmath>
#include <cstring>

namespace
{
using namespace gallery;

// Builds one sheet of the kit's controls in fixed states. Helpers make the assets and wrap sliders
// in panels; drawControls sets scale, value and bypass on each control, steps its fades by hand
// and queues a cell that refers to it. Nothing is painted until finish(), so the controls, their
// assets and the look must live until then and must already be in the state to show. The teardown
// after finish() detaches the look and deletes the asset manager, in readiness for the run at the
// next scale.
int size (const char* svg) { return (int)std::strlen (svg); }

// Steps a timer without waiting: main runs no message loop while sheets are drawn, so a started
// fade would not advance by itself. Calling through the juce::Timer base works for any timer
// class.
void tick (juce::Timer& timer, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        timer.timerCallback();
}

/** Ends every fade of an asset's stacks and layers. */
void settle (KV_Asset& asset)
{
    // A stack and each of its layers have separate fades, so both levels are stepped. The 60 ticks
    // are a fixed number, not a test for the end: a fade that takes longer would be painted
    // part-way.
    for (int i = 0; i < asset.getNumStacks(); ++i)
    {
        tick (asset.getStack (i)->getFade(), 60);
        for (int k = 0; k < asset.getNumLayers (i); ++k)
            tick (asset.getStack (i)->getLayer (k)->getFade(), 60);
    }
}

// The theme colours the artwork's placeholders take; the assets point at them.
struct Theme
{
    // The assets are given the addresses of these fields, not their values, so a Theme must stay
    // in place for as long as an asset may read it.
    juce::Colour dark = KV::CO::COPPER_DARK;
    juce::Colour lit = KV::CO::COPPER;
    juce::Colour accent = KV::BLUE;
    juce::Colour white = KV::WHITE;
};

const Theme& theme()
{
    // Being static, it keeps those addresses valid after the function that builds an asset has
    // returned, and all assets share the one set of colours.
    static const Theme t;
    return t;
}

/** A power button of two states (grey face, coloured layer that bypass fades out), built by the
    manager under its own name. */
std::shared_ptr<KV_Asset> powerButton (const juce::String& name)
{
    // Placeholders and colours pair up by position: RED_DARK takes the theme's dark and RED its
    // lit. Both lists must keep the same length and order.
    const std::vector<juce::Colour> placeholders{KV::RED_DARK, KV::RED};
    const std::vector<const juce::Colour*> colours{&theme().dark, &theme().lit};
    const ButtonLayerDef base (kit_art::buttonBase, size (kit_art::buttonBase), "base", {}, {}, 1.0f);
    const ButtonLayerDef off (kit_art::buttonOff, size (kit_art::buttonOff), "off", placeholders, colours, 0.0f);
    const ButtonLayerDef on (kit_art::buttonOn, size (kit_art::buttonOn), "on", placeholders, colours, 0.0f);
    // Each inner list is one stack and its index is the button's value: 0 shows base with off, 1
    // shows base with on.
    return KV_AssetManager::getInstance()->createButtonAsset (name, {{base, off}, {base, on}});
}

/** The test knob (grey track, coloured ring that bypass fades out, turning cap). */
std::shared_ptr<KV_Asset> knob (const juce::String& name)
{
    // Paired by position as in powerButton: REPLACE1 becomes lit, REPLACE2 white and REPLACE3
    // dark.
    const std::vector<juce::Colour> placeholders{KV::REPLACE1, KV::REPLACE2, KV::REPLACE3};
    const std::vector<const juce::Colour*> colours{&theme().lit, &theme().white, &theme().dark};
    // The last argument is 0 for the ring alone, the layer that bypass fades out; track and cap
    // have 1 and stay. The flag before the placeholders is true for the cap alone, the layer that
    // turns.
    const AssetLayerDef base (kit_art::knobBase, size (kit_art::knobBase), "", false, placeholders, colours, 1.0f);
    const AssetLayerDef ring (kit_art::knobRing, size (kit_art::knobRing), "", false, placeholders, colours, 0.0f);
    const AssetLayerDef cap (kit_art::knobCap, size (kit_art::knobCap), "", true, placeholders, colours, 1.0f);
    return KV_AssetManager::getInstance()->createAsset (name, {{base, ring, cap}});
}

std::shared_ptr<KV_Asset> sliderAsset (const juce::String& name, const char* svg)
{
    return KV_AssetManager::getInstance()->createSliderAsset (name, svg, size (svg), "", {KV::REPLACE1},
                                                              {&theme().accent}, 1.0f);
}

//==============================================================================
// The product's L/R button and Depth knob, from the product's asset set in the theme of COLORS
// (Classic). Every control gets an asset of its own: a set is built for it, and the asset
// outlives the set in the control that holds it. The asset's rectangle is moved from its place
// on the panel to the cell's origin.

std::shared_ptr<KV_Asset> productAsset (std::shared_ptr<KV_Asset> KV_Lumbra_Assets::*handle)
{
    // The pointer to member lets one function serve any asset of the set, here the button and the
    // knob. Copying the shared pointer out adds an owner, so the asset survives when the set is
    // destroyed on return.
    const KV_Lumbra_Assets set;
    auto asset = set.*handle;
    asset->setCoreBounds (asset->coreBounds.withZeroOrigin());
    return asset;
}

/** The label text of a gain: minus infinity at 0, else decibels. */
void gainText (double value, juce::String* text)
{
    *text = value <= 0.0 ? juce::String::fromUTF8 ("-\xe2\x88\x9e dB")
                         : juce::String (20.0 * std::log10 (value), 1) + " dB";
}

/** A panel of the product's background holding the sliders of one wrapper. */
struct Panel : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (KV::BG);
        // The track is empty unless a caller sets it, which only the fader cells do. A corner
        // radius of half the height gives it round ends.
        if (!track.isEmpty())
        {
            g.setColour (KV::FFT_LINES);
            g.fillRoundedRectangle (track, track.getHeight() * 0.5f);
        }
    }

    // The wrapper is not a child of the panel itself: place() adds its sliders to the panel one by
    // one, and those are what gets painted.
    KV_Slider wrapper;
    juce::Rectangle<float> track;
};

/** A wrapper of one asset-drawn slider, with a value label under it when `label`. */
std::unique_ptr<Panel> sliderPanel (KV_Slider::Type type, std::shared_ptr<KV_Asset> asset, bool label)
{
    auto panel = std::make_unique<Panel>();
    auto& w = panel->wrapper;
    w.addSlider (type);
    w.setAsset (std::move (asset));
    if (label)
    {
        w.addSlider (KV_Slider::ValueLabel);
        w.setLabelBoundsOffset (0.0f, 16.0f, 96.0f, 28.0f);
    }
    return panel;
}

/** Lays out a panel's sliders at the scale, shows them at `value` and its label. */
void place (Panel& panel, float scale, double value, bool showLabel, juce::Rectangle<int> panelDesign)
{
    // The wrapper gets the scale before its sliders are shown, and the panel's design rectangle is
    // turned into pixels at the same scale, so both must come from the one argument.
    auto& w = panel.wrapper;
    w.setScale (scale);
    panel.setBounds (kv::toPixels (panelDesign.toFloat(), scale));
    for (auto& d : w.sliders)
    {
        // Each slider of the wrapper, the value label included, gets the same range, text function
        // and value, so the label agrees with the knob above it.
        panel.addAndMakeVisible (*d.slider);
        d.slider->setRange (0.0, 1.0);
        d.slider->setStringConvert (&gainText);
        d.slider->setValue (value, juce::dontSendNotification);
        // Asks for the text again once function and value are both in place, so it does not depend
        // on setValue having changed anything, as at 0. With gainText 0.5 reads "-6.0 dB", 1.0
        // reads "0.0 dB" and 0 the infinity sign.
        d.slider->updateText();
    }
    w.setVisible (true);
    // Pass true only for a panel that sliderPanel built with a label; the callers use the same
    // flag in both calls.
    if (showLabel)
        w.setLabelVisible (true, true);
}

// No scale is passed along: the look carries it, so its setScale must have been called before.
void addMenu (Canvas& canvas, KV_LookAndFeel& look)
{
    gallery::addMenu (canvas, "menu", look,
                      {header ("Color Themes"), item ("Classic").tick(), item ("Nordic").highlight(), item ("Copper"),
                       separator(), item ("Help", "F1"), item ("Disabled").inactive(), item ("More").withSubMenu(),
                       item ("Highlighted submenu").withSubMenu().highlight()});
}

juce::Image drawControls (float scale)
{
    Canvas canvas (KV::FFT_LINES.brighter (0.6f));
    // The cells hold references to the objects owned by these two lists. Moving a unique_ptr into
    // a list leaves the object where it is, so a reference taken before the move stays good.
    std::vector<std::unique_ptr<juce::Component>> keep;
    std::vector<std::unique_ptr<Panel>> panels;

    // Asset buttons: off, on, bypassed off and on, half-way through switching on.
    {
        const struct
        {
            const char* caption;
            int state;
            bool bypassed;
            int fadeTicks; // -1: settled
        } states[] = {{"button off", 0, false, -1},
                      {"button on", 1, false, -1},
                      {"bypassed off", 0, true, -1},
                      {"bypassed on", 1, true, -1},
                      {"switching on, 50 %", 1, false, 12}};
        for (const auto& s : states)
        {
            auto button = std::make_unique<KV_Button> ("power");
            // The caption is part of the name, which gives each cell an asset of its own; the
            // fades belong to the asset, so cells sharing one could not show different moments.
            const auto asset = powerButton (juce::String ("power ") + s.caption);
            button->setAsset (asset);
            button->setScale (scale);
            // Starting from 0 makes the change to 1 a real switch, whose fade the ticks below then
            // carry on.
            button->setValue (0.0f);
            button->setValue ((float)s.state);
            button->setBypass (s.bypassed, 200);
            // Runs after value and bypass are set, so that it ends the fades of both. The half-way
            // cell steps only the stacks, which cross-fade the two states, and leaves them at 12
            // ticks.
            if (s.fadeTicks < 0)
                settle (*asset);
            else
                for (int i = 0; i < asset->getNumStacks(); ++i)
                    tick (asset->getStack (i)->getFade(), s.fadeTicks);
            auto& b = *button;
            // The paint function fills the background first, which addComponent would not do, so
            // see-through parts of the button show the product's colour and not the sheet's.
            canvas.add (s.caption, b.getWidth(), b.getHeight(),
                        [&b] (juce::Graphics& g)
                        {
                            g.fillAll (KV::BG);
                            b.paintEntireComponent (g, false);
                        });
            keep.push_back (std::move (button));
        }
        canvas.newRow();
    }

    // The toolbar's icon buttons: help and settings, off, on, pressed and disabled.
    for (const auto& [code, name] : {std::pair<int, const char*> (0xf128, "help"), {0xf013, "settings"}})
    {
        for (const auto* look : {"off", "on", "pressed", "disabled"})
        {
            auto button = std::make_unique<KV_Button> (name);
            auto& b = *button;
            b.iconCode = code;
            // These buttons get no asset to take their states from, so the count is set by hand:
            // two, off and on.
            b.numStacks = 2;
            b.iconFade.configure (0.0f, 0.0f, 1.0f, 0.0f);
            // Puts the fade at rest before the first setValue, so that only the "on" cell, which
            // ticks it below, shows it moved.
            b.iconFade.finish();
            b.iconOffColour = KV::TOOLBAR_OFF;
            b.iconOnColour = KV::YELLOW;
            b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff666666));
            b.setScale (scale);
            b.setSize (px (30, scale), px (26, scale));
            b.setValue (0.0f);
            // Wrapped in a juce::String to compare the text; == on two char pointers would compare
            // addresses.
            if (juce::String (look) == "on")
            {
                b.setValue (1.0f);
                tick (b.iconFade, 18);
            }
            if (juce::String (look) == "pressed")
                b.setState (juce::Button::buttonDown);
            if (juce::String (look) == "disabled")
                b.setEnabled (false);
            canvas.add (juce::String (name) + " " + look, b.getWidth(), b.getHeight(),
                        [&b] (juce::Graphics& g)
                        {
                            g.fillAll (juce::Colour (0xff2b2e31));
                            b.paintEntireComponent (g, false);
                        });
            keep.push_back (std::move (button));
        }
    }
    canvas.newRow();

    // Asset sliders at the minimum, the middle and the maximum.
    const struct
    {
        const char* caption;
        double value;
    } positions[] = {{"min", 0.0}, {"mid", 0.5}, {"max", 1.0}};
    for (const auto& p : positions)
    {
        auto panel = sliderPanel (KV_Slider::Rotary, knob (juce::String ("knob ") + p.caption), true);
        // The sweep is 270 degrees with its middle at 0, so min, mid and max show both ends and
        // the centre.
        panel->wrapper.setRotaryParameters (-135.0f, 135.0f, true);
        place (*panel, scale, p.value, true, {0, 0, 200, 260});
        auto& ref = *panel;
        canvas.add (juce::String ("knob ") + p.caption, ref.getWidth(), ref.getHeight(),
                    [&ref] (juce::Graphics& g) { ref.paintEntireComponent (g, false); });
        panels.push_back (std::move (panel));
    }
    for (const auto& p : positions)
    {
        auto cap = sliderAsset (juce::String ("fader ") + p.caption, kit_art::faderCap);
        // The cap's rectangle equals the panel's design size of 240 x 48, and the track below is
        // centred on the same area; change the three together.
        cap->setCoreBounds ({0.0f, 0.0f, 240.0f, 48.0f});
        auto panel = sliderPanel (KV_Slider::Bar, cap, false);
        panel->wrapper.setLinearDirection (KV_LookAndFeel::moveRight);
        place (*panel, scale, p.value, false, {0, 0, 240, 48});
        // Worked out in design units and then halved and scaled to pixels: 240 x 12 centred on
        // (120, 24) starts at y 18, which at scale 1 gives 120 x 6 px at y 9.
        panel->track = juce::Rectangle<float> (0.0f, 0.0f, 240.0f, 12.0f).withCentre ({120.0f, 24.0f}) * scale * 0.5f;
        auto& ref = *panel;
        canvas.add (juce::String ("fader ") + p.caption, ref.getWidth(), ref.getHeight(),
                    [&ref] (juce::Graphics& g) { ref.paintEntireComponent (g, false); });
        panels.push_back (std::move (panel));
    }
    for (const auto& p : positions)
    {
        auto panel =
            sliderPanel (KV_Slider::Bar, sliderAsset (juce::String ("lamp ") + p.caption, kit_art::lamp), false);
        panel->wrapper.setLinearDirection (KV_LookAndFeel::fadeIn);
        place (*panel, scale, p.value, false, {0, 0, 40, 40});
        auto& ref = *panel;
        canvas.add (juce::String ("lamp ") + p.caption, ref.getWidth(), ref.getHeight(),
                    [&ref] (juce::Graphics& g) { ref.paintEntireComponent (g, false); });
        panels.push_back (std::move (panel));
    }
    canvas.newRow();

    // The product's L/R button and Depth knob.
    for (const auto& [caption, state, bypassed] : {std::tuple<const char*, int, bool> ("L/R off", 0, false),
                                                   {"L/R on", 1, false},
                                                   {"L/R on, bypassed", 1, true}})
    {
        auto button = std::make_unique<KV_Button> ("button_lr");
        const auto asset = productAsset (&KV_Lumbra_Assets::button_lr);
        button->setAsset (asset);
        button->setScale (scale);
        button->setValue ((float)state);
        button->setBypass (bypassed, 200);
        // Needed before finish() paints: otherwise the bypassed cell would show its fade at the
        // start and look like the one before it.
        settle (*asset);
        auto& b = *button;
        canvas.add (caption, b.getWidth(), b.getHeight(),
                    [&b] (juce::Graphics& g)
                    {
                        g.fillAll (COLORS[LumbraColor::background]);
                        b.paintEntireComponent (g, false);
                    });
        keep.push_back (std::move (button));
    }
    for (const auto& [caption, value, bypassed] : {std::tuple<const char*, double, bool> ("Depth min", 0.0, false),
                                                   {"Depth mid", 0.5, false},
                                                   {"Depth max", 1.0, false},
                                                   {"Depth bypassed", 0.7, true}})
    {
        const auto asset = productAsset (&KV_Lumbra_Assets::slider_depth);
        // The shared pointer is passed as a copy, so the local one still reaches the same asset
        // for settle() below.
        auto panel = sliderPanel (KV_Slider::Rotary, asset, true);
        panel->wrapper.setRotaryParameters (-150.0f, 150.0f, true);
        place (*panel, scale, value, true, {0, 0, 200, 260});
        // Bypass comes after place() and before settle(), which then runs its fade to the end. The
        // label of this 0.7 cell reads "-3.1 dB".
        panel->wrapper.setBypass (bypassed, 200);
        settle (*asset);
        auto& ref = *panel;
        canvas.add (caption, ref.getWidth(), ref.getHeight(),
                    [&ref] (juce::Graphics& g) { ref.paintEntireComponent (g, false); });
        panels.push_back (std::move (panel));
    }
    canvas.newRow();

    // Labels: the infinity sign larger, and a plain value; the kit's menu and toggles.
    auto look = std::make_unique<KV_LookAndFeel>();
    look->setScale (scale);
    look->setColour (juce::Label::backgroundColourId, juce::Colour (0xff1f1f1f));
    // The infinity sign is written as UTF-8 bytes, so the texts must go through fromUTF8; a plain
    // juce::String from a char pointer expects ASCII.
    for (const auto* text : {"-\xe2\x88\x9e dB", "+\xe2\x88\x9e", "-12.5 dB"})
    {
        auto label = std::make_unique<juce::Label> (juce::String(), juce::String::fromUTF8 (text));
        // The label keeps a plain pointer and does not own the look, hence the loop at the end
        // that takes it away again.
        label->setLookAndFeel (look.get());
        label->setJustificationType (juce::Justification::centred);
        label->setSize (px (48, scale), px (14, scale));
        auto& l = *label;
        canvas.add (juce::String ("label ") + juce::String::fromUTF8 (text), l.getWidth(), l.getHeight(),
                    [&l] (juce::Graphics& g) { l.paintEntireComponent (g, false); });
        keep.push_back (std::move (label));
    }

    addMenu (canvas, *look);

    for (const auto& [text, on, enabled] : {std::tuple<const char*, bool, bool> ("Snap to grid", false, true),
                                            {"Show tips", true, true},
                                            {"Disabled", true, false}})
    {
        auto toggle = std::make_unique<juce::ToggleButton> (text);
        toggle->setLookAndFeel (look.get());
        toggle->setToggleState (on, juce::dontSendNotification);
        toggle->setEnabled (enabled);
        toggle->setSize (px (130, scale), px (26, scale));
        auto& t = *toggle;
        canvas.add (juce::String ("toggle ") + text, t.getWidth(), t.getHeight(),
                    [&t] (juce::Graphics& g)
                    {
                        g.fillAll (KV::BG);
                        t.paintEntireComponent (g, false);
                    });
        keep.push_back (std::move (toggle));
    }

    auto image = canvas.finish();
    // The look is declared after keep and so is destroyed first; JUCE requires that no component
    // still uses a look when it goes. This must follow finish(), which paints with it.
    for (auto& c : keep)
        c->setLookAndFeel (nullptr);
    // Asset names carry no scale, so the run at the next scale asks for the same ones; deleting
    // the manager lets it build them afresh.
    KV_AssetManager::deleteInstance();
    return image;
}

const gallery::Registration controls{"kit-controls", &drawControls};
} // namespace
