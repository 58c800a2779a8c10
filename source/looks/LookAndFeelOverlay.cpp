/*
 * Paints and measures the dialogs' controls, windows, tooltips and menus, with sizes mostly
 * multiplied by the inherited scale at the moment of each call. The constructor loads the colour
 * table first, and later drawing reads those colours back through findColour on the control or on
 * the look itself. Bodies are built from stacked fills, each inset further than the last, so the
 * order of the fill calls makes the shadow, the white rim and the face. Several methods work in
 * pairs that must agree: combo box text placement decides where its arrow goes, and tooltip bounds
 * and painting share one layout routine.
 */
#include "LookAndFeelOverlay.h"

#include "DialogLookColours.h"
#include "FontManager.h"
#include "LooksDrawing.h"

using looks::trunc;

// The entry count is part of the array's type, so a table of another length needs the 98 changed
// here and in the class declaration together.
const std::array<LookColour, 98> LookAndFeelOverlay::standardColours = looks::dialogColours;

// The colours go in at construction, so they are in place before the findColour calls in the
// drawing methods look for them.
LookAndFeelOverlay::LookAndFeelOverlay() { applyColourTable (*this, standardColours); }

LookAndFeelOverlay::~LookAndFeelOverlay() = default;

//==============================================================================
// Fonts

juce::Typeface::Ptr LookAndFeelOverlay::getTypefaceForFont (const juce::Font&)
{
    // The requested font is ignored, so a bold or italic request that reaches this method gets the
    // regular face as well. Bold titles and menu headers in this class ask FontManager for the
    // bold font themselves.
    return FontManager::getInstance()->getRegularTypeFace (false);
}

juce::Font LookAndFeelOverlay::getTextButtonFont (juce::TextButton&)
{
    // The size is worked out on each call, so a changed scale takes effect at the next paint: 14
    // at scale 1, 21 at scale 1.5.
    return FontManager::getRegularFont (14.0f * scale, false);
}

juce::Font LookAndFeelOverlay::getAlertWindowTitleFont()
{
    // The V4 title size (18, drawn in the regular typeface), grown with the scale like the header.
    return FontManager::getRegularFont (18.0f * scale, false);
}

juce::Font LookAndFeelOverlay::getAlertWindowMessageFont()
{
    return FontManager::getRegularFont (14.0f * scale, false);
}

juce::Font LookAndFeelOverlay::getAlertWindowFont() { return FontManager::getRegularFont (14.0f * scale, false); }

// Both getIdealPopupMenuItemSize and drawPopupMenuItem start from this font and then apply the
// same height cap, so a change here alters measuring and drawing together.
juce::Font LookAndFeelOverlay::getPopupMenuFont() { return FontManager::getRegularFont (14.0f * scale, false); }

juce::Font LookAndFeelOverlay::getLabelFont (juce::Label&)
{
    // The label's own font is not consulted. Since drawLabel takes its font from here, calling
    // setFont on a label does not change how this look paints it.
    return FontManager::getRegularFont (14.0f * scale, false);
}

juce::Font LookAndFeelOverlay::getComboBoxFont (juce::ComboBox&)
{
    // Combo box texts keep their design size at every scale.
    return FontManager::getRegularFont (14.0f, false);
}

//==============================================================================
// Buttons

void LookAndFeelOverlay::drawAwesomeButtonBackground (juce::Graphics& g, float x, float y, float width, float height,
                                                      bool highlighted, bool down, bool enabled)
{
    // The object needs its name: an unnamed temporary would be destroyed at the end of this
    // statement, before any of the fills below.
    const looks::ScopedOpacity disabled (g, 0.4f, !enabled);
    // Negative sizes become zero, so a control squeezed below nothing yields an empty body instead
    // of an inverted rectangle.
    const auto w = juce::jmax (width, 0.0f);
    const auto h = juce::jmax (height, 0.0f);
    const juce::Rectangle<float> body (x, y, w, h);

    g.setColour (juce::Colour (0x33000000));
    g.fillRoundedRectangle (body, 3.0f * scale);
    // The second shadow layer, half a pixel down and right, is left out while pressed, which makes
    // the button look pushed flat.
    if (!down)
        g.fillRoundedRectangle (body.translated (0.5f, 0.5f), 4.0f * scale);

    // White is inset by one pixel and the gradient below by two, which leaves a one pixel white
    // rim. These insets stay the same at every scale; only the corner radii grow.
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (body.reduced (1.0f), 3.0f * scale);

    // Pressed is tested before highlighted because a button held down usually has the mouse over
    // it too; the other order would show the bright hover face during a click.
    if (down)
        g.setGradientFill (looks::faceGradient (0xffe7e7e7, 0xffd9d9d9, height));
    else if (highlighted)
        g.setGradientFill (looks::faceGradient (0xfff9f9f9, 0xffebebeb, height));
    else
        g.setGradientFill (looks::faceGradient (0xffeaeaea, 0xffdddddd, height));
    g.fillRoundedRectangle (body.reduced (2.0f), 3.0f * scale);
}

// The colour passed in is ignored and the button's normal colour is looked up instead. JUCE passes
// the "on" colour for a toggled button, so a button's toggle state has no influence on its body
// here.
void LookAndFeelOverlay::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A transparent button colour hides the body; any other colour gives the grey body.
    if (button.findColour (juce::TextButton::buttonColourId).isTransparent())
        return;

    drawAwesomeButtonBackground (g, 0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight(),
                                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, button.isEnabled());
}

void LookAndFeelOverlay::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The font is put on the graphics context first, as the arguments of the helper below carry
    // none.
    g.setFont (getTextButtonFont (button));
    looks::drawEmbossedButtonText (g, button, scale);
}

void LookAndFeelOverlay::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool,
                                           bool shouldDrawButtonAsDown)
{
    const auto t = 15.0f * scale;
    // Covers the tick box and the text alike, as it lives until the method returns. drawTickBox
    // does no fading of its own.
    const looks::ScopedOpacity disabled (g, 0.5f, !button.isEnabled());

    // The tick box always shows its highlighted face.
    drawTickBox (g, button, 0.0f, 2.0f, t, t, button.getToggleState(), button.isEnabled(), true,
                 shouldDrawButtonAsDown);

    g.setFont (FontManager::getRegularFont (14.0f * scale, false));

    // With trunc dropping fractions, scale 1 gives textX = 15 + 3 = 18 and x = 4 + 18 = 22, clear
    // of the tick box, which is 17 wide. At scale 2 the values are 30 + 7 = 37 and 9 + 37 = 46,
    // beside a box 34 wide.
    const auto textX = trunc (t) + trunc (3.5f * scale);
    const auto x = trunc (4.5f * scale) + textX;
    const auto width = button.getWidth() - textX;

    // The white copy lies one pixel above the coloured text.
    g.setColour (juce::Colours::white);
    g.drawFittedText (button.getButtonText(), x, 0, width, button.getHeight(), juce::Justification::centredLeft, 10);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (button.getButtonText(), x, 1, width, button.getHeight(), juce::Justification::centredLeft, 10);
}

void LookAndFeelOverlay::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    // The height feeds both the measuring font and the extra room, and is itself kept. At scale 1
    // a height of 20 gives a font of 12 and adds 20 + 8 = 28 to the text width; from 24 upwards
    // the extra room stays at 24 + 8 = 32.
    const auto height = button.getHeight();
    const juce::Font font (juce::jmin (0.6f * (float)height, 13.0f));
    const auto width = font.getStringWidth (button.getButtonText()) +
                       trunc (((float)juce::jmin (height, 24) + 0.5f) * scale) + trunc (8.5f * scale);
    button.setSize (width, height);
}

// The component and its enabled flag are unused, so a caller that wants a disabled box to look
// faded must lower the opacity first, as drawToggleButton does.
void LookAndFeelOverlay::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                      bool ticked, bool, bool shouldDrawButtonAsHighlighted,
                                      bool shouldDrawButtonAsDown)
{
    const auto s = scale;
    // The box is larger than the size asked for and sits lower. For the toggle button at scale 1,
    // y = 2 and a size of 15 become y = 3 and 17 by 17.
    const juce::Rectangle<float> box (x, y + s, w + 2.0f * s, h + 2.0f * s);

    g.setColour (juce::Colour (0x22000000));
    // Two translucent ellipses overlap, so the shadow is darker in the middle and fades at its
    // outer pixel.
    g.fillEllipse (box.reduced (1.0f).translated (0.5f, 1.0f));
    g.fillEllipse (box.reduced (2.0f).translated (0.5f, 1.0f));

    g.setColour (juce::Colours::white);
    g.fillEllipse (box.reduced (2.0f));

    // Only the highlighted face differs; pressed and plain share the darker one.
    if (shouldDrawButtonAsHighlighted && !shouldDrawButtonAsDown)
        g.setGradientFill (looks::faceGradient (0xfff9f9f9, 0xffebebeb, h));
    else
        g.setGradientFill (looks::faceGradient (0xffe7e7e7, 0xffd9d9d9, h));
    // The face is inset 3.5 pixels against 2 for the white disc, leaving a white ring of 1.5
    // pixels. The size is held at zero or above for very small boxes.
    g.fillEllipse (x + 3.5f, y + s + 3.5f, juce::jmax (w + 2.0f * s - 7.0f, 0.0f),
                   juce::jmax (h + 2.0f * s - 7.0f, 0.0f));

    if (ticked)
    {
        // The inset grows with the scale so the dot keeps its proportion: a 17 wide box gets a dot
        // of 17 - 12 = 5, and at scale 2 a 34 wide box gets one of 10.
        const auto k = 6.0f * s;
        g.setColour (juce::Colour (0x22000000));
        g.fillEllipse (box.reduced (k).translated (1.0f, 1.0f));
        g.setColour (juce::Colours::black);
        g.fillEllipse (box.reduced (k));
    }
}

//==============================================================================
// Combo boxes

void LookAndFeelOverlay::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                       int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // Highlighted is passed as false, so a combo box does not react to the mouse being over it,
    // only to being pressed.
    drawAwesomeButtonBackground (g, 0.0f, 0.0f, (float)width, (float)height, false, isButtonDown, box.isEnabled());

    // JUCE passes the area to the right of the text label as the button rectangle, so these
    // numbers depend on positionComboBoxText. At scale 1 the label ends 16 pixels before the right
    // edge; the arrow then starts 2 pixels into that strip, is 16 - 8 = 8 wide, and in a box 24
    // high is 24 - 20 = 4 high.
    const auto a = trunc (10.5f * scale);
    const auto b = trunc (4.5f * scale);
    const auto c = trunc (2.5f * scale);
    const auto left = (float)(buttonX + b - c);
    const auto top = (float)(buttonY + a);
    // Without the lower limit of zero, a small combo box would turn the arrow inside out.
    const auto arrowW = (float)juce::jmax (buttonW - 2 * b, 0);
    const auto arrowH = (float)juce::jmax (buttonH - 2 * a, 0);

    juce::Path arrow;
    arrow.addTriangle (left, top, left + arrowW, top, left + arrowW / 2.0f, top + arrowH);

    g.setColour (juce::Colours::white);
    // The white copy goes first and lies lower by one scaled pixel, so only its lower edge shows
    // beneath the grey arrow.
    g.fillPath (arrow, juce::AffineTransform::translation (0.0f, scale));
    g.setColour (juce::Colour (0xff808080));
    g.fillPath (arrow);
}

juce::Label* LookAndFeelOverlay::createComboBoxTextBox (juce::ComboBox&)
{
    // Only a bare label is made here, and the combo box takes ownership of it. Its bounds and font
    // come later from positionComboBoxText.
    return new juce::Label (juce::String(), juce::String());
}

void LookAndFeelOverlay::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label's right edge also marks where the arrow area begins. At scale 1 it is 8 + (width -
    // 24) = width - 16, so changing these numbers moves and resizes the arrow in drawComboBox.
    label.setBounds (trunc (8.5f * scale), trunc (2.5f * scale), box.getWidth() - trunc (24.5f * scale),
                     box.getHeight() - trunc (4.5f * scale));
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
// Labels, text fields, sliders

void LookAndFeelOverlay::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled before the editing check, so it is still painted behind an open
    // editor while the label's own text is held back.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
        return;

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);

    // The whole label is used (no border), and text is never squeezed horizontally.
    const auto lines = juce::jmax (1, (int)((float)label.getHeight() / font.getHeight()));
    g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(), lines,
                      1.0f);
}

void LookAndFeelOverlay::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor is filled with a transparent colour, so whatever lies behind it shows
    // through. The editor's own background colour is not used.
    g.setColour (editor.isEnabled() ? juce::Colours::white : juce::Colours::transparentBlack);
    g.fillRect (0, 0, width, height);
}

void LookAndFeelOverlay::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;

    // Passing true also counts focus held by a child component. A read-only field keeps the plain
    // outline even when focused, since nothing can be typed into it.
    if (editor.hasKeyboardFocus (true) && !editor.isReadOnly())
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
    else
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId).withMultipliedAlpha (0.75f));
    g.drawRect (0, 0, width, height, 1);

    g.setOpacity (1.0f);
    const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);
    // The extra pixel of height pushes the outermost bottom row of the bevel below the field. Two
    // shadow rows show at the top but one at the bottom, so the field looks sunken.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 1, 2, shadow, shadow, true, true);
}

// The slider positions and the style are ignored, so this drawing stays the same whatever the
// value.
void LookAndFeelOverlay::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    // A linear slider in this look is a framed, bevelled well without track or thumb.
    g.setColour (slider.findColour (juce::TextEditor::focusedOutlineColourId));
    g.drawRect (0, 0, width, height, 2);

    g.setOpacity (1.0f);
    const auto shadow = slider.findColour (juce::TextEditor::shadowColourId).withMultipliedAlpha (0.75f);
    // Of the four bevel rows at the bottom, the extra height pushes the two strongest below the
    // slider, so the shadow weighs on the top edge.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 4, shadow, shadow, true, true);
}

// Builds the value label, which the slider takes over. The TextEditor colours are set on the label
// because JUCE hands a label's explicit colours on to the editor it opens for typing.
juce::Label* LookAndFeelOverlay::createSliderTextBox (juce::Slider& slider)
{
    const auto isBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);

    auto* label = new juce::Label (juce::String(), juce::String());
    label->setFont (FontManager::getRegularFont (14.0f, false));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    // For a bar the text box lies over the slider itself, so its background must be transparent or
    // it would hide the bar.
    label->setColour (juce::Label::backgroundColourId, isBar ? juce::Colours::transparentBlack : boxBackground);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // withAlpha replaces the colour's own alpha, so outside a bar the editor is solid even if the
    // text box colour is see-through. Over a bar it stays at 0.7.
    label->setColour (juce::TextEditor::backgroundColourId, boxBackground.withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    label->setSize (50, 20);
    return label;
}

//==============================================================================
// Message boxes

void LookAndFeelOverlay::playAlertSound()
{
    // Message boxes make no sound.
}

// Each button carries the result the message box reports: a lone button gives 0, two give 1 and 0,
// three give 1, 2 and 0. Escape therefore leads to 0 in each of these cases. Any other count adds
// no button at all.
juce::AlertWindow* LookAndFeelOverlay::createAlertWindow (const juce::String& title, const juce::String& message,
                                                          const juce::String& button1, const juce::String& button2,
                                                          const juce::String& button3,
                                                          juce::MessageBoxIconType iconType, int numButtons,
                                                          juce::Component* associatedComponent)
{
    auto* window = new juce::AlertWindow (title, message, iconType, associatedComponent);
    // Not opaque, so that the rounded corners show what lies behind.
    window->setOpaque (false);

    if (numButtons == 1)
    {
        window->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey),
                           juce::KeyPress (juce::KeyPress::returnKey));
        return window;
    }

    // The first letter of a button's text, in lower case, serves as its shortcut.
    const juce::KeyPress key1 ((int)juce::CharacterFunctions::toLowerCase (button1[0]), 0, 0);
    juce::KeyPress key2 ((int)juce::CharacterFunctions::toLowerCase (button2[0]), 0, 0);
    // Two buttons with the same initial, such as "Save" and "Skip", would both claim the key. The
    // first keeps it and the second is left without a letter.
    if (key1 == key2)
        key2 = juce::KeyPress();

    if (numButtons == 2)
    {
        window->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), key1);
        window->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), key2);
    }
    else if (numButtons == 3)
    {
        // With three buttons Return is not bound to any of them, and the third answers to Escape
        // but has no letter.
        window->addButton (button1, 1, key1);
        window->addButton (button2, 2, key2);
        window->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }

    return window;
}

void LookAndFeelOverlay::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                       const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto s = scale;
    const auto bounds = alert.getLocalBounds().toFloat();
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    // The header's measures count from here, two pixels below the window's top, while the fills of
    // the box itself count from y.
    const auto top = y + 2.0f;

    // Shadow, white rim and grey body are nested at insets of 1, 2 and 3 pixels, with radii
    // shrinking from 6 to 4 times the scale so the curves stay roughly parallel.
    g.setColour (juce::Colour (0x22000000));
    g.fillRoundedRectangle (x + 1.0f, y + 2.0f, w - 2.0f, h - 2.0f, 6.0f * s);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (x + 2.0f, y + 2.0f, w - 4.0f, h - 4.0f, 5.0f * s);
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (x + 3.0f, y + 3.0f, w - 6.0f, h - 6.0f, 4.0f * s);

    // Header: a gradient whose lower corners are squared off by the body colour.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeeeeee), 0.0f, top + (float)trunc (6.5f * s),
                                             juce::Colour (0xffd1d1d1), 0.0f, top + (float)trunc (32.5f * s), false));
    g.fillRoundedRectangle (x + 3.0f, y + 3.0f, w - 6.0f, (float)trunc (40.5f * s), 4.0f * s);
    g.setColour (juce::Colour (0xffeeeeee));
    // At scale 1 the header fill runs from 3 to 43 and this rectangle from 35 to 75, so it covers
    // the header's rounded lower corners and leaves a straight edge at 35.
    g.fillRect (x + 3.5f, top + 33.0f * s, w - 6.0f, 40.0f * s);

    // The rule under the header: five fading lines, four at design size.
    static constexpr juce::uint32 SCALED_RULE[] = {0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000};
    static constexpr juce::uint32 DESIGN_RULE[] = {0x99000000, 0x55000000, 0x22000000, 0x11000000};
    // The half pixel centres a line of thickness 1 on one pixel row at scale 1, at 2 + 32 + 0.5 =
    // 34.5, so it stays sharp.
    const auto lineY = top + 32.0f * s + 0.5f;
    const auto* rule = s == 1.0f ? DESIGN_RULE : SCALED_RULE;
    // The count must follow the table chosen above: five steps through the design table would read
    // past its four entries.
    const auto numLines = s == 1.0f ? 4 : 5;

    for (int k = 0; k < numLines; ++k)
    {
        g.setColour (juce::Colour (rule[k]));
        g.drawLine (x + 3.0f, lineY + (float)k, x + w - 3.5f, lineY + (float)k, 1.0f);
    }

    g.setColour (juce::Colours::white);
    // Painted last, at the height of the rule's first line and slightly longer, so it covers that
    // line and the fainter ones remain visible below as a shadow.
    g.drawLine (x + 2.5f, lineY, x + w - 2.5f, lineY, 1.0f);

    // No icon, whatever the icon type.
    textLayout.draw (g, textArea.translated (0, trunc (0.5f * s)).toFloat());
}

// No flags means no shadow from the window system; the box's only shadow is the one drawAlertBox
// paints.
int LookAndFeelOverlay::getAlertBoxWindowFlags() { return 0; }

int LookAndFeelOverlay::getAlertWindowButtonHeight() { return trunc (22.5f * scale); }

//==============================================================================
// Desktop dialog windows

void LookAndFeelOverlay::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int, const juce::Image*, bool)
{
    const auto s = scale;

    // The bar's look depends on the scale and not on its height: at scale 1 the gradient runs from
    // 6 to 32 and the flat grey takes over at 33.5. The icon and the request for a left-hand title
    // are ignored, as the title is left-aligned in any case.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, (float)trunc (6.5f * s),
                                             juce::Colour (0xffd1d1d1), 0.0f, (float)trunc (32.5f * s), false));
    g.fillRect (0.0f, 0.0f, (float)w, (float)(2 * h));
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0.5f, 33.0f * s + 0.5f, (float)(w - 2), (float)(2 * h));

    g.setFont (FontManager::getBoldFont (16.0f * s, false));

    // The white copy lies one pixel below the title.
    const auto textX = trunc (10.5f * s) + titleSpaceX;
    g.setColour (juce::Colours::white);
    g.drawText (window.getName(), textX, 1, w, h, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff111111));
    g.drawText (window.getName(), textX, 0, w, h, juce::Justification::centredLeft, true);
}

// Minimise and maximise requests get a null pointer, so such windows have a close button at most.
// The caller owns the returned button.
juce::Button* LookAndFeelOverlay::createDocumentWindowButton (int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    const juce::Colour colour (0xff050505);
    // One colour for normal, hover and pressed means the cross does not change under the mouse.
    auto* button = new juce::ShapeButton ("close", colour, colour, colour);

    juce::Path cross;
    // The coordinates are only relative, since the button scales its shape to its bounds; what
    // counts is the stroke of 0.1 against a span of 0.5.
    cross.addLineSegment (juce::Line<float> (0.25f, 0.25f, 0.75f, 0.75f), 0.1f);
    cross.addLineSegment (juce::Line<float> (0.75f, 0.25f, 0.25f, 0.75f), 0.1f);
    button->setShape (cross, true, true, false);
    return button;
}

void LookAndFeelOverlay::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                        int titleBarW, int titleBarH, juce::Button*, juce::Button*,
                                                        juce::Button* closeButton, bool)
{
    // A window may have been created without a close button, and the other two buttons are never
    // positioned here.
    if (closeButton == nullptr)
        return;

    // Integer division rounds down. A bar 32 high at scale 1 gives bw = 32 - 4 = 28 and bh = 12,
    // so the button starts 28 + 7 + 3 = 38 pixels before the bar's right end, leaves a gap of 10
    // there, and sits 11 below its top.
    const auto bw = titleBarH - titleBarH / 8;
    const auto bh = (int)(titleBarH / 2.6);
    closeButton->setBounds (titleBarX + titleBarW - bw - bw / 4 - trunc (3.5f * scale), titleBarY + bh - 1, bw, bh);
}

std::unique_ptr<juce::DropShadower> LookAndFeelOverlay::createDropShadowerForComponent (juce::Component&)
{
    // With no offset the shadow is even on all sides. Its radius is 1 at scale 1 and 3 at scale 2.
    return std::make_unique<juce::DropShadower> (
        juce::DropShadow (juce::Colours::black, trunc (1.5f * scale), juce::Point<int> (0, 0)));
}

//==============================================================================
// Tooltips

juce::TextLayout LookAndFeelOverlay::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::left);
    string.append (text, FontManager::getRegularFont (14.0f * scale, false), colour);

    juce::TextLayout layout;
    // Lines wrap at 300 pixels at scale 1, with breaks chosen to give lines of similar length.
    // Because measuring and drawing both come through here, the breaks found in one match the
    // other.
    layout.createLayoutWithBalancedLineLengths (string, (float)trunc (300.5f * scale));
    return layout;
}

juce::Rectangle<int> LookAndFeelOverlay::getTooltipBounds (const juce::String& tipText, juce::Point<int>,
                                                           juce::Rectangle<int>)
{
    // The tooltip window places the rectangle; no margin is added.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Only the size matters at this point, which is why the layout above could be made in any
    // colour.
    return {0, 0, (int)layout.getWidth(), (int)layout.getHeight()};
}

void LookAndFeelOverlay::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The text is laid out afresh on each paint instead of being kept from getTooltipBounds; the
    // same font and wrap width give the same lines.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float)width, (float)height));
}

//==============================================================================
// Pop-up menus

void LookAndFeelOverlay::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void LookAndFeelOverlay::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    looks::drawPopupMenuScrollArrow (g, width, height, isScrollUpArrow,
                                     findColour (juce::PopupMenu::backgroundColourId),
                                     findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
}

void LookAndFeelOverlay::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setFont (FontManager::getBoldFont (14.0f * scale, false));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text stands at the bottom of the upper four fifths of the row, so a row 20 high leaves 4
    // pixels free beneath it. The side margins are 12 on the left and 4 on the right.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int)((float)area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

void LookAndFeelOverlay::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // A separator takes half a standard row, 11 for a height of 22, or 10 when no standard height
    // is given.
    if (isSeparator)
    {
        idealWidth = trunc (50.5f * scale);
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();
    // The font may fill at most 1 / 1.3 of a fixed row: a standard height of 13 caps it at 10.
    // Without a standard height the row follows the font instead, so 14 gives 18.2, rounded to 18.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float)standardMenuItemHeight / 1.3f)
        font.setHeight ((float)standardMenuItemHeight / 1.3f);

    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);
    // Two row heights are added to the text width as room at its sides, so taller rows also make
    // wider menus.
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void LookAndFeelOverlay::drawPopupMenuItem (juce::Graphics& g, int width, int height, bool isSeparator, bool isActive,
                                            bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            juce::Image* image, const juce::Colour* textColour)
{
    const auto halfHeight = height / 2;

    if (isSeparator)
    {
        // A dark line with a faint white one a pixel below it reads as an engraved groove.
        g.setColour (juce::Colour (0x55000000));
        g.drawLine (5.0f, (float)halfHeight + 0.5f, (float)(width - 5), (float)halfHeight + 0.5f);
        g.setColour (juce::Colour (0x22ffffff));
        g.drawLine (5.0f, (float)halfHeight + 1.5f, (float)(width - 5), (float)halfHeight + 1.5f);
        return;
    }

    // No colour is set after this call, so the tick, arrow, text and shortcut are drawn with
    // whatever it leaves on the graphics context.
    looks::beginPopupMenuRow (g, *this, juce::Rectangle<int> (width, height).reduced (1), isActive, isHighlighted,
                              textColour);

    auto font = getPopupMenuFont();
    // The same 1.3 limit as in getIdealPopupMenuItemSize, here against the actual row height.
    if (font.getHeight() > (float)height / 1.3f)
        font.setHeight ((float)height / 1.3f);
    g.setFont (font);

    // The left column grows with the row: a height of 20 gives 25, with 21 by 18 of it for an
    // image or tick.
    const auto leftBorder = (height * 5) / 4;
    const auto rightBorder = 4;

    // An image takes the place of the tick, so a ticked item with an image shows no tick. Images
    // are shrunk to fit but not enlarged.
    if (image != nullptr)
    {
        g.drawImageWithin (*image, 2, 1, leftBorder - 4, height - 2,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, false);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        const auto tickArea = juce::Rectangle<float> (2.0f, 1.0f, (float)(leftBorder - 4), (float)(height - 2))
                                  .reduced ((float)height / 5.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * font.getAscent();
        const auto x = (float)(width - height * 0.6f);
        const auto cy = (float)halfHeight;
        looks::fillTriangle (g, {x, cy - arrowH * 0.5f}, {x, cy + arrowH * 0.5f}, {x + arrowH * 0.6f, cy});
    }

    // For a row 20 high the text gets width - (25 + 4 + 20) = width - 49, which keeps it clear of
    // the submenu arrow's column.
    g.drawFittedText (text, leftBorder, 0, width - (leftBorder + rightBorder + height), height,
                      juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // A copy of the font is altered, at three quarters of the height and slightly narrowed.
        // The shortcut is right-aligned and reserves only half a row height, so it ends further
        // right than the item text can.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, leftBorder, 0, width - (leftBorder + rightBorder + height / 2), height,
                    juce::Justification::centredRight, true);
    }
}
