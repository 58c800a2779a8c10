// Sheets of the dialog, variant, icon-glyph and context-menu looks.

#include "FontManager.h"
#include "Gallery.h"
#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "LookAndFeelOverlaySymbol.h"
#include "LookAndFeelOverlayVariants.h"
#include "SheetHelpers.h"

namespace
{
using namespace gallery;

//==============================================================================
juce::Image drawDialogControls (float s)
{
    // Declared ahead of the canvas and the components because locals are destroyed in reverse
    // order: the components go first, and the look they point to goes last.
    LookAndFeelOverlay look;
    look.scale = s;
    gallery::Canvas canvas;

    juce::TextButton button ("Save preset");
    button.setLookAndFeel (&look);
    button.setSize (px (110, s), px (28, s));
    // One button serves three cells. Its own state stays unchanged; the highlighted and pressed
    // flags go in as arguments, so no mouse is needed. The callbacks capture by reference, so
    // button and look have to stay alive for as long as the canvas may run them.
    canvas.add ("button", button.getWidth(), button.getHeight(),
                [&] (juce::Graphics& g) { paintTextButton (look, g, button, false, false); });
    canvas.add ("highlighted", button.getWidth(), button.getHeight(),
                [&] (juce::Graphics& g) { paintTextButton (look, g, button, true, false); });
    canvas.add ("pressed", button.getWidth(), button.getHeight(),
                [&] (juce::Graphics& g) { paintTextButton (look, g, button, true, true); });

    // Being disabled is a state of the component, not an argument of the paint call, so it takes a
    // second button. Disabling the first one could also change its earlier cells if their
    // callbacks run later, since they refer to the live object.
    juce::TextButton disabled ("Disabled");
    disabled.setLookAndFeel (&look);
    disabled.setSize (button.getWidth(), button.getHeight());
    disabled.setEnabled (false);
    canvas.add ("disabled", disabled.getWidth(), disabled.getHeight(),
                [&] (juce::Graphics& g) { paintTextButton (look, g, disabled, false, false); });

    juce::TextButton noBody ("No body");
    noBody.setLookAndFeel (&look);
    noBody.setSize (button.getWidth(), button.getHeight());
    // A colour set on the component takes precedence over the look's colour for the same id, so
    // this affects one button and leaves the other cells alone.
    noBody.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    canvas.add ("transparent button colour", noBody.getWidth(), noBody.getHeight(),
                [&] (juce::Graphics& g) { paintTextButton (look, g, noBody, false, false); });
    canvas.newRow();

    juce::ToggleButton toggleOff ("Snap to grid"), toggleOn ("Show tips"), toggleDisabled ("Disabled");
    for (auto* toggle : {&toggleOff, &toggleOn, &toggleDisabled})
    {
        toggle->setLookAndFeel (&look);
        toggle->setSize (px (130, s), px (24, s));
    }
    // toggleDisabled is switched on as well, so its cell shows the tick in the disabled state.
    // dontSendNotification changes the state without calling listeners.
    toggleOn.setToggleState (true, juce::dontSendNotification);
    toggleDisabled.setToggleState (true, juce::dontSendNotification);
    toggleDisabled.setEnabled (false);
    canvas.addComponent ("toggle off", toggleOff);
    canvas.addComponent ("toggle on", toggleOn);
    canvas.addComponent ("toggle disabled", toggleDisabled);

    juce::ComboBox box;
    box.setLookAndFeel (&look);
    // Ids count up from the 1 given here, so the items get 1, 2 and 3, and selecting id 2 below
    // shows "Vinyl Step 1 L-R". An id of 0 is not available for an item, because ComboBox uses it
    // for "nothing selected".
    box.addItemList ({"Default", "Vinyl Step 1 L-R", "Wide Compacter"}, 1);
    box.setSelectedId (2, juce::dontSendNotification);
    box.setSize (px (160, s), px (28, s));
    canvas.addComponent ("combo box", box);
    canvas.newRow();

    juce::Label label ({}, "Label text");
    label.setLookAndFeel (&look);
    label.setSize (px (120, s), px (24, s));
    canvas.addComponent ("label", label);

    juce::Label disabledLabel ({}, "Disabled label");
    disabledLabel.setLookAndFeel (&look);
    disabledLabel.setSize (px (120, s), px (24, s));
    disabledLabel.setEnabled (false);
    canvas.addComponent ("disabled label", disabledLabel);

    juce::TextEditor editor;
    editor.setLookAndFeel (&look);
    editor.setSize (px (180, s), px (26, s));
    // setFont() applies to text inserted afterwards, so it has to come before setText(); the other
    // way round the text would keep the editor's default font. The text colour is also taken at
    // insertion, which is why the look is attached first.
    editor.setFont (FontManager::getRegularFont (14.0f * s, false));
    editor.setText ("My preset");
    canvas.addComponent ("text field", editor);

    juce::TextEditor disabledEditor;
    disabledEditor.setLookAndFeel (&look);
    disabledEditor.setSize (px (180, s), px (26, s));
    disabledEditor.setFont (FontManager::getRegularFont (14.0f * s, false));
    disabledEditor.setText ("Disabled field");
    disabledEditor.setEnabled (false);
    canvas.addComponent ("disabled text field", disabledEditor);
    canvas.newRow();

    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
    slider.setLookAndFeel (&look);
    // The range must be set before the value. A new Slider runs from 0 to 10, so 42 would be
    // clipped to 10 and stay there. With the range in place and a step of 1, the value is 42,
    // which is 42 % of the way along the bar.
    slider.setRange (0.0, 100.0, 1.0);
    slider.setValue (42.0, juce::dontSendNotification);
    slider.setSize (px (140, s), px (24, s));
    canvas.addComponent ("linear bar slider", slider);

    const auto tick = px (15, s);
    // Four boxes, each followed by a gap. With a tick of 15 and a gap of 10 the step is 25, the
    // cell is 100 wide, and the boxes start at 0, 25, 50 and 75.
    canvas.add ("tick boxes: plain, highlighted, pressed, ticked", 4 * (tick + px (10, s)), tick + px (8, s),
                [&] (juce::Graphics& g)
                {
                    const auto step = (float)(tick + px (10, s));
                    // The four flags are ticked, enabled, highlighted and pressed, in that order.
                    // The third box is therefore pressed without being highlighted, and the fourth
                    // is ticked and highlighted together. The label only fills the component
                    // parameter.
                    look.drawTickBox (g, label, 0.0f, 2.0f, (float)tick, (float)tick, false, true, false, false);
                    look.drawTickBox (g, label, step, 2.0f, (float)tick, (float)tick, false, true, true, false);
                    look.drawTickBox (g, label, 2 * step, 2.0f, (float)tick, (float)tick, false, true, false, true);
                    look.drawTickBox (g, label, 3 * step, 2.0f, (float)tick, (float)tick, true, true, true, false);
                });

    // The image is finished while the look is still attached; detaching earlier would let anything
    // drawn in finish() fall back to the default look.
    auto image = canvas.finish();
    // The casts give the braced list one element type, without which the loop does not compile.
    // The list is kept by hand: a component added to this sheet with setLookAndFeel() belongs here
    // too, because JUCE asserts when a look is destroyed while components still use it.
    for (juce::Component* c :
         {(juce::Component*)&button, (juce::Component*)&disabled, (juce::Component*)&noBody,
          (juce::Component*)&toggleOff, (juce::Component*)&toggleOn, (juce::Component*)&toggleDisabled,
          (juce::Component*)&box, (juce::Component*)&label, (juce::Component*)&disabledLabel, (juce::Component*)&editor,
          (juce::Component*)&disabledEditor, (juce::Component*)&slider})
        c->setLookAndFeel (nullptr);
    return image;
}

//==============================================================================
juce::Image drawDialogWindows (float s)
{
    LookAndFeelOverlay look;
    look.scale = s;
    gallery::Canvas canvas;

    // Message boxes are built by the default look, which the editor keeps at its scale.
    auto& previousDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    // The default look is global to the process, while this one is a local variable. It has to be
    // put back before the function returns, so an early return added below would leave the default
    // pointing at a destroyed object.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    // createAlertWindow() returns a new window that the caller owns, hence the unique_ptr. The
    // number of buttons is passed separately from their texts and has to agree with them: 2 here
    // with the third text empty, 1 for the next box.
    std::unique_ptr<juce::AlertWindow> confirmation (look.createAlertWindow (
        "Cannot find local data", "The folder of the local data does not exist any more. Create it again?", "Create",
        "Cancel", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
    confirmation->setLookAndFeel (&look);
    canvas.addComponent ("message box, two buttons", *confirmation);

    std::unique_ptr<juce::AlertWindow> information (
        look.createAlertWindow ("Opening file failed", "The file could not be read.", "OK", {}, {},
                                juce::MessageBoxIconType::WarningIcon, 1, nullptr));
    information->setLookAndFeel (&look);
    canvas.addComponent ("message box, one button", *information);
    canvas.newRow();

    // The last argument keeps the window off the desktop, so no system window opens and it can be
    // painted into a cell like an ordinary component.
    juce::DocumentWindow window ("Settings", juce::Colour (0xffeeeeee), juce::DocumentWindow::allButtons, false);
    window.setLookAndFeel (&look);
    // With a native title bar the operating system would draw the bar and its buttons, and the
    // look would have no part in it.
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (px (30.5f, s));
    window.setSize (px (320, s), px (90, s));
    canvas.addComponent ("dialog window (close button only)", window);

    addTooltip (canvas, look, "Drag up or down to change the value; double-click to reset it.");
    canvas.newRow();

    // The state of a row is part of its description, set by chained calls. That lets ticked,
    // highlighted, inactive and submenu rows stand together in one still image.
    addMenu (canvas, "pop-up menu (framework items)", look,
             {header ("Presets"), item ("Default").tick(), item ("Vinyl Step 1 L-R", "Ctrl+1"),
              item ("Wide Compacter").highlight(), separator(), item ("Inactive item").inactive(),
              item ("More").withSubMenu()});
    addScrollArrows (canvas, look, s);

    auto image = canvas.finish();
    confirmation->setLookAndFeel (nullptr);
    information->setLookAndFeel (nullptr);
    window.setLookAndFeel (nullptr);
    // Left to their unique_ptrs, the message boxes would be destroyed at the end of the function,
    // after the default look has been switched back. Resetting them here keeps their whole life
    // under the default they were built with.
    confirmation.reset();
    information.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault);
    return image;
}

//==============================================================================
juce::Image drawDialogVariants (float s)
{
    LfTextEditor textLook;
    LfBubbleTextEditor bubbleLook;
    LookAndFeelOverlayCheckbox checkLook;
    LfColourComboButton colourLook;
    LookAndFeelOverlayComboButton comboLook;
    // The five looks are different types, so the loop reaches their scale through the shared base
    // class. It runs before a component is attached, so none of them is set up with a look at the
    // wrong scale.
    for (juce::ScalableLookAndFeel* look :
         {(juce::ScalableLookAndFeel*)&textLook, (juce::ScalableLookAndFeel*)&bubbleLook,
          (juce::ScalableLookAndFeel*)&checkLook, (juce::ScalableLookAndFeel*)&colourLook,
          (juce::ScalableLookAndFeel*)&comboLook})
        look->scale = s;
    gallery::Canvas canvas;
    std::vector<juce::Component*> attached;

    juce::TextEditor shareCode;
    shareCode.setLookAndFeel (&textLook);
    shareCode.setMultiLine (true);
    // Read-only blocks editing by the user, not by code, so the setText() below still fills the
    // field.
    shareCode.setReadOnly (true);
    shareCode.setFont (FontManager::getRegularFont (13.0f * s, false));
    shareCode.setText ("LMBR1:eJyrVkrLz1eyUkpKLFKqBQAfXwRT");
    shareCode.setSize (px (220, s), px (48, s));
    canvas.addComponent ("LfTextEditor: share-code field", shareCode);

    juce::Label textLabel ({}, "Label");
    textLabel.setLookAndFeel (&textLook);
    textLabel.setSize (px (100, s), px (24, s));
    canvas.addComponent ("LfTextEditor: label", textLabel);

    juce::TextEditor bubbleText;
    bubbleText.setLookAndFeel (&bubbleLook);
    bubbleText.setFont (FontManager::getRegularFont (15.0f * s, false));
    bubbleText.setText ("Help bubble text");
    bubbleText.setSize (px (160, s), px (26, s));
    canvas.addComponent ("LfBubbleTextEditor: field", bubbleText);

    juce::Label bubbleLabel ({}, "Disabled, still black");
    bubbleLabel.setLookAndFeel (&bubbleLook);
    // The disabled state is the point of this cell: the caption expects the text to stay black
    // regardless. Without this line it would be an ordinary label and show nothing about that.
    bubbleLabel.setEnabled (false);
    bubbleLabel.setSize (px (160, s), px (24, s));
    canvas.addComponent ("LfBubbleTextEditor: label", bubbleLabel);
    canvas.newRow();

    juce::ToggleButton checkOff ("Check for updates"), checkOn ("Send usage data"), checkDisabled ("Disabled");
    for (auto* toggle : {&checkOff, &checkOn, &checkDisabled})
    {
        toggle->setLookAndFeel (&checkLook);
        toggle->setSize (px (160, s), px (26, s));
    }
    checkOn.setToggleState (true, juce::dontSendNotification);
    checkDisabled.setToggleState (true, juce::dontSendNotification);
    checkDisabled.setEnabled (false);
    canvas.addComponent ("check box off", checkOff);
    canvas.addComponent ("check box on", checkOn);
    canvas.addComponent ("check box disabled", checkDisabled);
    canvas.newRow();

    juce::TextButton swatch ("unused");
    swatch.setLookAndFeel (&colourLook);
    // The colour is stored under textColourOnId although the button stays off, a state in which
    // JUCE's stock text drawing reads textColourOffId. The id must therefore match the one that
    // LfColourComboButton reads.
    swatch.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffc87533));
    swatch.setSize (px (60, s), px (28, s));
    canvas.addComponent ("LfColourComboButton", swatch);

    juce::TextButton comboButton ("Theme: Copper");
    comboButton.setLookAndFeel (&comboLook);
    comboButton.setSize (px (150, s), px (28, s));
    // addComponent() is handed the button itself here, so the highlighted and pressed flags come
    // from its real state, which is idle, and not from arguments as with paintTextButton().
    canvas.addComponent ("LookAndFeelOverlayComboButton", comboButton);

    auto image = canvas.finish();
    for (juce::Component* c :
         {(juce::Component*)&shareCode, (juce::Component*)&textLabel, (juce::Component*)&bubbleText,
          (juce::Component*)&bubbleLabel, (juce::Component*)&checkOff, (juce::Component*)&checkOn,
          (juce::Component*)&checkDisabled, (juce::Component*)&swatch, (juce::Component*)&comboButton})
        c->setLookAndFeel (nullptr);
    return image;
}

//==============================================================================
juce::Image drawSymbolLook (float s)
{
    LookAndFeelOverlaySymbol look;
    look.scale = s;
    gallery::Canvas canvas;
    // The vector owns the buttons through pointers, so they keep their addresses when it grows,
    // and references handed to the canvas stay valid.
    std::vector<std::unique_ptr<juce::Button>> buttons;

    for (const auto codePoint : {0xf00d, 0xf062, 0xf063, 0xf060, 0xf061, 0xf0d8, 0xf0d7, 0xf128, 0xf013})
    {
        auto toggle = std::make_unique<juce::ToggleButton> (glyph (codePoint));
        toggle->setLookAndFeel (&look);
        // Colour ids are plain integers, so a ToggleButton can carry an id that belongs to
        // TextButton. Its own id would be ToggleButton::textColourId, which is not set here.
        toggle->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff333333));
        toggle->setSize (px (24, s), px (24, s));
        // The caption is built from the number, not from the glyph: 0xf00d becomes "f00d", then
        // "U+F00D". The button has to be passed on before the move below, which leaves toggle
        // null.
        canvas.addComponent ("U+" + juce::String::toHexString (codePoint).toUpperCase(), *toggle);
        buttons.push_back (std::move (toggle));
    }

    // The code point is the same as in the first cell of the row, so the enabled and disabled
    // looks can be compared directly.
    auto disabledToggle = std::make_unique<juce::ToggleButton> (glyph (0xf00d));
    disabledToggle->setLookAndFeel (&look);
    disabledToggle->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff333333));
    disabledToggle->setSize (px (24, s), px (24, s));
    disabledToggle->setEnabled (false);
    canvas.addComponent ("disabled", *disabledToggle);
    buttons.push_back (std::move (disabledToggle));
    canvas.newRow();

    for (const auto codePoint : {0xf0ac, 0xf09a, 0xf1f8, 0xf07c})
    {
        auto button = std::make_unique<juce::TextButton> (glyph (codePoint));
        button->setLookAndFeel (&look);
        button->setSize (px (40, s), px (30, s));
        // The callback needs a pointer of its own. The unique_ptr is emptied by the move and goes
        // out of scope with this pass of the loop, so capturing it by reference would dangle; the
        // button itself lives on in the vector.
        auto* raw = button.get();
        canvas.add ("U+" + juce::String::toHexString (codePoint).toUpperCase() + " button", raw->getWidth(),
                    raw->getHeight(),
                    [&look, raw] (juce::Graphics& g) { paintTextButton (look, g, *raw, false, false); });
        buttons.push_back (std::move (button));
    }

    auto image = canvas.finish();
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
    return image;
}

//==============================================================================
juce::Image drawContextMenuLook (float s)
{
    LookAndFeelContextMenu look;
    look.scale = s;
    gallery::Canvas canvas;

    addMenu (canvas, "context menu", look,
             {header ("User Interface Scale"), item ("100%").tick(), item ("150%").highlight(), item ("200%"),
              separator(), item ("Instance name..."), item ("Copy state", "Ctrl+C"),
              item ("Paste state", "Ctrl+V").inactive(), item ("Share").withSubMenu(), separator(),
              item ("Save screenshot")});

    // The look as a theme sets it: dark background, white text.
    LookAndFeelContextMenu themed;
    // A separate look object, because colours set on a look apply to everything drawn with it.
    // Setting them on the first one could recolour the plain menu, the scroll arrows and the
    // tooltip as well.
    themed.scale = s;
    // Five colour ids are replaced; the others keep the values that LookAndFeelContextMenu gives
    // them.
    themed.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff2b2b2b));
    themed.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    themed.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffaaaaaa));
    themed.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff505050));
    themed.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    addMenu (canvas, "with theme colours", themed,
             {header ("Presets"), item ("Save", "Ctrl+S"), item ("Rename...").highlight(), item ("Delete").inactive(),
              separator(), item ("Reset to factory").withSubMenu()});
    addScrollArrows (canvas, look, s);
    canvas.newRow();

    addTooltip (canvas, look, "Copies the whole state to the clipboard as text");

    juce::ToggleButton toggle ("Toggle (text only)");
    toggle.setLookAndFeel (&look);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    toggle.setSize (px (160, s), px (28, s));
    canvas.addComponent ("toggle button", toggle);

    juce::TextButton button ("Text button");
    button.setLookAndFeel (&look);
    button.setSize (px (120, s), px (28, s));
    canvas.add ("text button (white text)", button.getWidth(), button.getHeight(),
                [&] (juce::Graphics& g)
                {
                    // The text is white, so the grey has to be laid down first, in the same
                    // callback, to make it visible.
                    g.fillAll (juce::Colour (0xff555555));
                    paintTextButton (look, g, button, false, false);
                });

    auto image = canvas.finish();
    // These two buttons are the only components attached to a look in this function; the menus,
    // arrows and tooltip are handed the look as an argument.
    toggle.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
    return image;
}

// Objects at namespace scope are constructed as the program starts, with no call from here.
// Nothing refers to them by name, so a linker may drop this object file if it is taken from a
// static library. They stand below the functions whose addresses they take.
const gallery::Registration dialogControls{"looks-dialog-controls", &drawDialogControls};
const gallery::Registration dialogWindows{"looks-dialog-windows", &drawDialogWindows};
const gallery::Registration dialogVariants{"looks-dialog-variants", &drawDialogVariants};
const gallery::Registration symbolLook{"looks-symbol", &drawSymbolLook};
const gallery::Registration contextMenuLook{"looks-context-menu", &drawContextMenuLook};
} // namespace
