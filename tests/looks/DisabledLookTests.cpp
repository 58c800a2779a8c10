/*
 * Measures how much fainter the looks draw a disabled control than an enabled one. Each case draws
 * the same control twice over a plain ground, strongestLevel picks the level that stands out most
 * in a chosen area, and the disabled level must lie the stated fraction of the way from the ground
 * to the enabled one. Controls are shared between cases, so withEnabled puts their state back
 * after drawing. A second test draws one inactive menu item and bounds the darkness of its parts.
 */
#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "LookAndFeelOverlaySymbol.h"
#include "LookAndFeelOverlayVariants.h"
#include "LooksTestSupport.h"

#include <functional>

using namespace looks_test;

namespace
{
/** The grey level of the pixel that lies farthest from the background level. */
int strongestLevel (const juce::Image& image, int background, juce::Rectangle<int> area)
{
    // Starting from the background means that a blank area returns the background itself. The
    // comparison is strict, so of two levels equally far away, say 105 and 95 around 100, the
    // first in row order stays.
    int strongest = background;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto level = (int)image.getPixelAt (x, y).getGreen();
            if (std::abs (level - background) > std::abs (strongest - background))
                strongest = level;
        }
    return strongest;
}

const juce::String symbolGlyph = juce::String::charToString ((juce::juce_wchar)0xf00d);
} // namespace

// A disabled control is drawn at a fraction of its strength: the pixel that stands out most
// from the background lies that fraction of the way from the background to where it lies when
// enabled. Large scales make the glyph stems solid.
TEST (DisabledLooks, AreDrawnAtTheirFractionOfStrength)
{
    // background fills the image and is also the reference for both levels. area limits the
    // search: the dialog toggle leaves out the left 60 columns, and the body cases read a single
    // pixel.
    struct Case
    {
        const char* name;
        float strength;
        int background; // grey level
        juce::Rectangle<int> area;
        std::function<void (juce::Graphics&, bool enabled)> draw;
    };

    LookAndFeelOverlay overlay;
    LookAndFeelOverlaySymbol symbol;
    LookAndFeelContextMenu menu;
    LfBubbleTextEditor bubble;
    LookAndFeelOverlayCheckbox checkbox;
    // The casts give the list one element type; the five different pointer types could not be
    // deduced into an initializer list.
    for (juce::ScalableLookAndFeel* look :
         {(juce::ScalableLookAndFeel*)&overlay, (juce::ScalableLookAndFeel*)&symbol, (juce::ScalableLookAndFeel*)&menu,
          (juce::ScalableLookAndFeel*)&bubble, (juce::ScalableLookAndFeel*)&checkbox})
        look->scale = 3.0f;

    juce::TextButton textButton ("HH");
    textButton.setSize (200, 100);
    textButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    textButton.setColour (juce::TextButton::textColourOffId, juce::Colours::black);

    juce::ToggleButton toggle ("HH");
    toggle.setSize (200, 100);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::black);

    juce::ToggleButton symbolToggle (symbolGlyph);
    symbolToggle.setSize (200, 100);
    // JUCE stores component colours by id for any component class, so a toggle button can carry
    // the text colour id of TextButton.
    symbolToggle.setColour (juce::TextButton::textColourOffId, juce::Colours::black);

    juce::Label label ({}, "HH");
    label.setSize (200, 100);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, juce::Colours::black);

    juce::Component plain;

    // Restoring true keeps the cases independent: toggle and label each serve two looks.
    const auto withEnabled = [] (juce::Component& component, bool enabled, std::function<void()> draw)
    {
        component.setEnabled (enabled);
        draw();
        component.setEnabled (true);
    };

    const Case cases[] = {
        {"dialog button text: half alpha",
         0.5f,
         255,
         {0, 0, 200, 100},
         [&] (juce::Graphics& g, bool enabled)
         { withEnabled (textButton, enabled, [&] { overlay.drawButtonText (g, textButton, false, false); }); }},
        {"dialog button body: 40 %",
         0.4f,
         0,
         {100, 50, 1, 1},
         [&] (juce::Graphics& g, bool enabled)
         { overlay.drawAwesomeButtonBackground (g, 0.0f, 0.0f, 200.0f, 100.0f, false, false, enabled); }},
        {"dialog label: half alpha",
         0.5f,
         255,
         {0, 0, 200, 100},
         [&] (juce::Graphics& g, bool enabled)
         { withEnabled (label, enabled, [&] { overlay.drawLabel (g, label); }); }},
        {"dialog toggle: half opacity",
         0.5f,
         255,
         {60, 0, 140, 100},
         [&] (juce::Graphics& g, bool enabled)
         { withEnabled (toggle, enabled, [&] { overlay.drawToggleButton (g, toggle, false, false); }); }},
        {"check box body: 40 %",
         0.4f,
         0,
         {100, 53, 1, 1},
         [&] (juce::Graphics& g, bool enabled)
         {
             // The isEnabled argument of drawTickBox stays true in both drawings, so the fading
             // has to come from the component's state.
             withEnabled (plain, enabled,
                          [&]
                          { checkbox.drawTickBox (g, plain, 0.0f, 0.0f, 200.0f, 97.0f, false, true, false, false); });
         }},
        {"symbol toggle: half opacity and half alpha",
         0.25f,
         255,
         {0, 0, 200, 100},
         [&] (juce::Graphics& g, bool enabled)
         { withEnabled (symbolToggle, enabled, [&] { symbol.drawToggleButton (g, symbolToggle, false, false); }); }},
        {"menu toggle: half opacity",
         0.5f,
         255,
         {0, 0, 200, 100},
         [&] (juce::Graphics& g, bool enabled)
         { withEnabled (toggle, enabled, [&] { menu.drawToggleButton (g, toggle, false, false); }); }},
        {"inactive menu item: 30 %",
         0.3f,
         255,
         {0, 0, 200, 100},
         [&] (juce::Graphics& g, bool enabled) {
             // Here enabled goes in as the item's active flag, since a menu item has no component
             // to disable.
             menu.drawPopupMenuItem (g, {0, 0, 200, 100}, false, enabled, false, true, false, "HH", {}, nullptr,
                                     nullptr);
         }},
        {"bubble label: full alpha",
         1.0f,
         255,
         {0, 0, 200, 100},
         [&] (juce::Graphics& g, bool enabled) { withEnabled (label, enabled, [&] { bubble.drawLabel (g, label); }); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto background = juce::Colour::greyLevel ((float)c.background / 255.0f);
        const auto enabled = render (200, 100, background, [&] (juce::Graphics& g) { c.draw (g, true); });
        const auto disabled = render (200, 100, background, [&] (juce::Graphics& g) { c.draw (g, false); });

        const auto enabledLevel = strongestLevel (enabled, c.background, c.area);
        // Without a clear contrast both levels would lie near the background and the next check
        // would pass for any strength.
        ASSERT_GT (std::abs (enabledLevel - c.background), 150);
        // Black on white gives about 128 at half strength, 191 at 0.25 and 179 at 0.3; a body
        // level of 200 on black gives 80 at 0.4.
        EXPECT_NEAR (strongestLevel (disabled, c.background, c.area),
                     blendOverGrey (c.background, enabledLevel, c.strength), 3);
    }
}

TEST (DisabledLooks, InactiveMenuItemPartsAllDrawAtThirtyPercent)
{
    LookAndFeelContextMenu menu;
    const juce::Rectangle<int> item (0, 0, 300, 21);
    const auto image = render (
        300, 21, juce::Colours::white,
        [&] (juce::Graphics& g)
        { menu.drawPopupMenuItem (g, item, false, false, false, true, true, "Paste", "Ctrl+V", nullptr, nullptr); });

    // The tick, the text, the shortcut and the sub-menu arrow: none darker than black at 30 %.
    const auto faintest = blendOverGrey (255, 0, 0.3f);
    // One area per part, clear of the item's top and bottom rows. A part drawn at full strength
    // shows up in its own area even when the others are faint.
    const juce::Rectangle<int> parts[] = {{1, 1, 23, 19}, {24, 1, 60, 19}, {200, 1, 80, 19}, {285, 1, 14, 19}};
    for (const auto& part : parts)
    {
        SCOPED_TRACE (part.toString());
        const auto darkest = darkestLevel (image, part);
        // The upper bound proves that something was drawn; the lower one allows 2 levels below 255
        // x 0.7, about 179.
        EXPECT_LT (darkest, 250);
        EXPECT_GE (darkest, faintest - 2);
    }
}
