// Sheets of the settings dialog's look (toggles, text buttons, slider, scroll bar, labels and
// texts) and of the help tips with every kind of body markup, each triangle edge, a tip moved
// onto the screen at its right and at its top edge, and one inside a large target.

#include "Gallery.h"
#include "KV_Geometry.h"
#include "SheetHelpers.h"
#include "help/KV_HelpOverlay.h"
#include "help/KV_HelpTip.h"
#include "help/KV_InstructionsText.h"
#include "settings/KV_Fonts.h"
#include "settings/KV_SettingsLF.h"
#include "settings/KV_SettingsTheming.h"
#include "shortcuts/KV_ShortcutRows.h"

#include <memory>
#include <vector>

namespace
{
using gallery::px;

/** A cell on the settings dialog's background, drawing `paint` over it. */
void addOnDialog (gallery::Canvas& canvas, const KV_SettingsTheme& theme, const juce::String& caption, int w, int h,
                  std::function<void (juce::Graphics&)> paint)
{
    // The closure owns the painter and a copy of the background colour, so it does not depend on
    // the theme reference after this call.
    canvas.add (caption, w, h,
                [paint = std::move (paint), background = theme.background] (juce::Graphics& g)
                {
                    g.fillAll (background);
                    paint (g);
                });
}

// The cells keep references to the controls made here, so those must stay alive and unchanged
// until finish() has drawn them. The look is declared before the controls and is thus destroyed
// after them.
juce::Image drawSettingsControls (float s)
{
    KV_SettingsLF look;
    look.scale = s;
    const auto& theme = look.theme;
    gallery::Canvas canvas;

    // Toggles: each style off, under the mouse, on, on under the mouse.
    struct State
    {
        const char* name;
        bool on, highlighted;
    };
    const State states[] = {{"off", false, false}, {"hover", false, true}, {"on", true, false}, {"on + hover", true, true}};
    // Held by pointer, because the painters keep references to the buttons: the vector may move
    // its pointers as it grows, but the buttons stay where they are.
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
    const auto addToggles = [&] (const juce::String& style, int radioGroup, const juce::String& text, int width)
    {
        for (const auto& st : states)
        {
            auto& t = *toggles.emplace_back (std::make_unique<juce::ToggleButton> (text));
            // With an empty style the property stays unset, so the look draws its default box.
            if (style.isNotEmpty())
                t.getProperties().set (KV_SettingsLF::STYLE_PROPERTY, style);
            // Group 0 means no radio group. In group 3 the "on" and "on + hover" buttons can both
            // stay on, since JUCE switches off the others of a group only among children of one
            // parent, and these have no parent.
            t.setRadioGroupId (radioGroup);
            t.setToggleState (st.on, juce::dontSendNotification);
            t.setSize (px ((float)width, s), px (28, s));
            const bool hover = st.highlighted;
            // The hover state is passed straight to the look, as no mouse is over these buttons.
            // The caption follows from style and group: no style and group 0 gives "check box", no
            // style and group 3 "radio box", a style "radio circle".
            addOnDialog (canvas, theme, (style.isEmpty() ? (radioGroup ? "radio box " : "check box ") : "radio circle ") + juce::String (st.name),
                         t.getWidth(), t.getHeight(), [&look, &t, hover] (juce::Graphics& g) { look.drawToggleButton (g, t, hover, false); });
        }
        canvas.newRow();
    };
    addToggles ({}, 0, "Check for updates", 150);
    addToggles ("radio_circle", 0, "Logarithmic", 120);
    addToggles ({}, 3, "Fine", 80);

    // Text buttons.
    struct ButtonCase
    {
        const char* caption;
        juce::String text;
        bool enabled, on, highlighted;
        int width;
    };
    const auto bin = gallery::glyph (0xF1F8);
    // The last three cases share one glyph as their text and differ in hover or height only.
    const ButtonCase buttons[] = {
        {"button", "Export...", true, false, false, 100},  {"hover", "Export...", true, false, true, 100},
        {"on", "Export...", true, true, false, 100},       {"disabled + hover", "Export...", false, false, true, 100},
        {"icon", bin, true, false, false, 40}, {"icon, hover", bin, true, false, true, 40},
        {"icon, low button", bin, true, false, false, 40},
    };
    // Owned by pointer for the same reason as the toggles: the painters refer to the buttons
    // themselves.
    std::vector<std::unique_ptr<juce::TextButton>> textButtons;
    for (const auto& c : buttons)
    {
        auto& b = *textButtons.emplace_back (std::make_unique<juce::TextButton> (c.text));
        kv_themeTextButton (b, theme);
        b.setEnabled (c.enabled);
        b.setToggleState (c.on, juce::dontSendNotification);
        // The caption decides the height: one containing "low" gives 18 design pixels, the others
        // 28. Rewording a caption can therefore change the drawn button.
        b.setSize (px ((float)c.width, s), px (juce::String (c.caption).contains ("low") ? 18.0f : 28.0f, s));
        const bool hover = c.highlighted;
        addOnDialog (canvas, theme, c.caption, b.getWidth(), b.getHeight(),
                     [&look, &b, hover] (juce::Graphics& g)
                     {
                         // The background colour is looked up on the button, so kv_themeTextButton
                         // must have run before. The on and disabled states are not arguments
                         // either; the look can learn them only from b.
                         look.drawButtonBackground (g, b, b.findColour (juce::TextButton::buttonColourId), hover, false);
                         look.drawButtonText (g, b, hover, false);
                     });
    }
    canvas.newRow();

    // A linear slider with its text box, and one whose box is being typed into.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    // setLookAndFeel does not take ownership, and the pointer is cleared again at the end of this
    // function.
    slider.setLookAndFeel (&look);
    slider.setRange (0.0, 100.0, 0.1);
    slider.setValue (42.5, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, px (60, s), px (24, s));
    slider.setSize (px (220, s), px (28, s));
    // paintEntireComponent draws the children too, which brings the text box into the picture;
    // calling the look's slider method alone would leave it out.
    addOnDialog (canvas, theme, "linear slider", slider.getWidth(), slider.getHeight(),
                 [&slider] (juce::Graphics& g) { slider.paintEntireComponent (g, false); });

    juce::Slider typing (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    typing.setLookAndFeel (&look);
    typing.setRange (0.0, 100.0, 0.1);
    typing.setTextBoxStyle (juce::Slider::TextBoxRight, false, px (60, s), px (24, s));
    typing.setSize (px (220, s), px (28, s));
    // The slider offers no access to its value box, so it is searched for among the children by
    // type. This comes after the look and the text box style are set, as both can make the slider
    // rebuild its box.
    juce::Label* box = nullptr;
    for (auto* child : typing.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    // Without a label the cell simply shows the slider with no open editor.
    if (box != nullptr)
    {
        box->setEditable (true);
        box->showEditor();
        // The text is typed but not committed: false suppresses the change message, so the slider
        // keeps its value while the box shows 7.
        if (auto* editor = box->getCurrentTextEditor())
            editor->setText ("7", false);
    }
    addOnDialog (canvas, theme, "typing into the box", typing.getWidth(), typing.getHeight(),
                 [&typing] (juce::Graphics& g) { typing.paintEntireComponent (g, false); });

    // Scroll-bar thumbs: a normal one and one 2 pixels wide (drawn with zero width).
    juce::ScrollBar bar (true);
    addOnDialog (canvas, theme, "scroll bar", px (10, s), px (80, s),
                 [&] (juce::Graphics& g)
                 { look.drawScrollbar (g, bar, 0, 0, px (10, s), px (80, s), true, px (20, s), px (30, s), false, false); });
    // The 14 and the 2 are raw pixels, not passed through px, so the bar stays 2 pixels wide at
    // scale 2 as well.
    addOnDialog (canvas, theme, "2 px thumb", px (30, s), px (80, s),
                 [&] (juce::Graphics& g) { look.drawScrollbar (g, bar, 14, 0, 2, px (80, s), true, px (20, s), px (30, s), false, false); });
    canvas.newRow();

    // Label, text editor, static text and an instructions text.
    // The sections give their controls the settings look.
    juce::Label label ({}, "Slider Behaviour");
    label.setLookAndFeel (&look);
    kv_themeLabel (label, theme, s, true);
    label.setSize (px (160, s), px (24, s));
    addOnDialog (canvas, theme, "themed label", label.getWidth(), label.getHeight(),
                 [&label] (juce::Graphics& g) { label.paintEntireComponent (g, false); });

    juce::TextEditor editor;
    editor.setLookAndFeel (&look);
    editor.setMultiLine (true);
    editor.setText ("Themed text editor:\nselected words in the accent.");
    kv_themeTextEditor (editor, theme, s);
    editor.setSize (px (200, s), px (48, s));
    // Characters 20 up to, but not including, 34 are "selected words": the first line has 19
    // characters and the line break is number 19.
    editor.setHighlightedRegion ({20, 34});
    addOnDialog (canvas, theme, "themed text editor", editor.getWidth(), editor.getHeight(),
                 [&editor] (juce::Graphics& g) { editor.paintEntireComponent (g, false); });

    KV_StaticTextEditor info;
    info.setLookAndFeel (&look);
    info.setMultiLine (true);
    kv_themeTextEditor (info, theme, s);
    info.setText ("Latency: 4095 samples\nSample rate: 48000 Hz");
    info.setSize (px (200, s), px (48, s));
    addOnDialog (canvas, theme, "static text", info.getWidth(), info.getHeight(),
                 [&info] (juce::Graphics& g) { info.paintEntireComponent (g, false); });

    KV_InstructionsText instructions;
    instructions.setFonts (KV_Fonts::getRegular (13.0f * s), KV_Fonts::getBold (13.0f * s), KV_Fonts::getBold (15.0f * s));
    instructions.setTextColour (theme.dim_text);
    // Covers a heading line, a closed bold pair on each of the next two lines, and a last opening
    // marker that has no partner.
    instructions.setText ("### Local Data\nExport saves a **zip** of your presets and settings.\n"
                          "Import **replaces** them; an **unclosed pair stays as typed.");
    instructions.setSize (px (280, s), px (90, s));
    addOnDialog (canvas, theme, "instructions text", instructions.getWidth(), instructions.getHeight(),
                 [&instructions] (juce::Graphics& g) { instructions.paintEntireComponent (g, false); });

    auto image = canvas.finish();
    // Taken off only after finish(), which still needs the look for drawing. These five are the
    // components that were given it; the toggles, text buttons and scroll bar were drawn by
    // calling the look directly. The casts give the list one common pointer type.
    for (juce::Component* c : {(juce::Component*)&slider, (juce::Component*)&typing, (juce::Component*)&label,
                               (juce::Component*)&editor, (juce::Component*)&info})
        c->setLookAndFeel (nullptr);
    return image;
}

juce::Image drawHelpTips (float s)
{
    gallery::Canvas canvas (juce::Colour (0xff9aa3ab));
    std::vector<std::unique_ptr<KV_HelpTip>> tips; // drawn by finish()

    // The overlay is given the address of rows, so rows is declared first and outlives it.
    KV_ShortcutRows rows;
    rows.addRow ("Active", {{"active", 'E'}});
    rows.addRow ("Depth", {{"depth_down", 'Q'}, {"depth_up", 'W'}});
    // Has to be on before the suffixes are built below, so that the tips name the keys.
    rows.m_enabled = true;
    KV_HelpOverlay overlay;
    overlay.setShortcutEditor (&rows);
    // A provider refers to its keys by id, and these ids must match the ones added to rows. Depth
    // has a pair, down and up; Active has a single one.
    KV_HelpProvider depth;
    depth.shortcutId = "depth_down";
    depth.secondShortcutId = "depth_up";
    KV_HelpProvider active;
    active.shortcutId = "active";

    // A fixed screen keeps the placement of the tips independent of the monitors of the machine
    // that draws the sheet.
    const juce::RectangleList<int> screen ({0, 0, 1920, 1080});
    const auto background = juce::Colour (0xff1a1f23u).brighter (0.1f);

    // As the captions show, side 0 puts the tip below the target, 1 to its left, 2 above, 3 to its
    // right and 4 inside it.
    const auto add = [&] (const juce::String& caption, const juce::String& title, const juce::String& text, int side,
                          juce::Rectangle<int> target)
    {
        auto& tip = *tips.emplace_back (std::make_unique<KV_HelpTip>());
        tip.setScreenAreas ([screen] { return screen; });
        tip.setScale (s);
        tip.setBackgroundColour (background);
        tip.setContent (title, text, target, side);
        // calcBounds takes no arguments and works from what the tip already holds, so screen,
        // scale, content, target and side must be set before it.
        tip.setBounds (tip.calcBounds());
        // The cell shows tip and target with 8 design pixels around them, but at most 40 pixels
        // beyond the screen. The large target below begins at -100, so its cell is cut off at -40.
        const auto shown = tip.getBounds().getUnion (target).expanded ((int)(8 * s)).getIntersection (screen.getBounds().expanded (40));
        gallery::addTipCell (canvas, caption, tip, target, shown);
    };

    const juce::Rectangle<int> knob (900, 500, (int)(60 * s), (int)(60 * s));
    // The shortcut part is ordinary text appended to the body, so it passes through the same
    // markup as the rest.
    add ("below: bold, italic, paragraph, shortcut", "Depth",
         "Sets how **strongly** the correction acts, *per band*.\n\nDrag the handles to shape it." +
             overlay.buildShortcutSuffix (&depth),
         0, knob);
    add ("left: bullets and a note", "Bands",
         "The analysis resolution:\n  - **more** bands: finer detail\n  - fewer bands: *smoother* result\nNote: changing it "
         "**restarts** the analysis.",
         1, knob);
    canvas.newRow();
    add ("above: toggle shortcut", "Active",
         "Switches the correction on and off." + overlay.buildShortcutSuffix (&active), 2, knob);
    // Three line breaks in a row make the two empty lines the text speaks of.
    add ("right: unclosed markers", "Target",
         "An **unclosed pair stays as typed,\nand so does a lone * star.\n\n\nTwo empty lines above.", 3, knob);
    add ("long title, empty body", "A title far too long to fit into the bubble of a help tip, cut with an ellipsis", {}, 0, knob);
    canvas.newRow();
    // At scale 1 the target spans x = 1890 to 1914, which leaves 6 pixels to the screen's right
    // edge.
    add ("near the right edge, moved inside", "Settings", "Opens the settings dialog.", 0,
         {1920 - (int)(30 * s), 500, (int)(24 * s), (int)(22 * s)});
    // The target touches y = 0 and is 30 pixels high at scale 1, so a taller tip centred on it
    // would begin above the screen.
    add ("beside a control at the top edge, kept on screen", "Presets",
         "Steps through the presets.\n\nThe factory presets come first, then the user presets.", 1,
         {1200, 0, (int)(30 * s), (int)(30 * s)});
    // Only the height follows the scale: the target reaches down to y = 300 at scale 1 and to 700
    // at scale 2, while its right edge stays at 900.
    add ("inside a large target: no triangle", "Spectrum Display",
         "Shows the measured and the corrected difference.", 4, {-100, -100, 1000, (int)(400 * s)});
    return canvas.finish();
}

// Both sheets name their scales, so they are drawn at 1 and 2 instead of Registration's default.
const gallery::Registration settingsControls{"settings-controls", &drawSettingsControls, {1.0f, 2.0f}};
const gallery::Registration helpTips{"help-tips", &drawHelpTips, {1.0f, 2.0f}};
} // namespace
