/*
 * Paints and measures the toolbar's controls when JUCE calls the overrides below. Colours come
 * from findColour on the component, or on the look itself where the callback gets no component,
 * and design sizes are mostly multiplied by `scale` at the moment of use. Buttons, toggles and
 * combo boxes share one body through drawAwesomeButtonBackground, and button and toggle captions
 * share drawShadowedCaption, which expects its caller to have set the font. Some methods work in
 * pairs and must change together: getIdealPopupMenuItemSize reserves the room that
 * drawPopupMenuItem divides up, and getTooltipBounds measures the same layout that drawTooltip
 * paints.
 */
#include "LookAndFeelToolbar.h"

#include "FontManager.h"
#include "LooksDrawing.h"
#include "toolbar/BevelledBody.h"
#include "toolbar/ButtonLookColours.h"

using looks::trunc;

// The count of 98 is part of the type, so adding a colour to the source table means changing the
// array size in the header too.
const std::array<LookColour, 98> LookAndFeelToolbar::standardColours = looks::toolbarColours;

LookAndFeelToolbar::LookAndFeelToolbar() { applyColourTable (*this, standardColours); }

LookAndFeelToolbar::~LookAndFeelToolbar() = default;

//==============================================================================
// Fonts

juce::Typeface::Ptr LookAndFeelToolbar::getTypefaceForFont (const juce::Font&)
{
    // The requested font is ignored, so a bold or differently named font also resolves to this
    // regular face.
    return FontManager::getInstance()->getRegularTypeFace (false);
}

juce::Font LookAndFeelToolbar::getTextButtonFont (juce::TextButton&)
{
    return FontManager::getRegularFont (14.0f, false);
}

juce::Font LookAndFeelToolbar::getComboBoxFont (juce::ComboBox&)
{
    return FontManager::getRegularFont (14.0f * scale, false);
}

juce::Font LookAndFeelToolbar::getLabelFont (juce::Label&)
{
    return FontManager::getRegularFont (14.0f * scale, false);
}

juce::Font LookAndFeelToolbar::getPopupMenuFont() { return FontManager::getRegularFont (14.0f * scale, false); }

//==============================================================================
// Buttons

void LookAndFeelToolbar::drawAwesomeButtonBackground (juce::Graphics& g, float x, float y, float width, float height,
                                                      bool, bool down, bool enabled, juce::Colour baseColour)
{
    // The hover flag is dropped here, so callers can pass it on without any visible effect.
    looks::drawBevelledBody (g, {x, y, width, height}, down, enabled, baseColour, 3.0f * scale);
}

void LookAndFeelToolbar::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The colour argument (the on-colour of a toggled text button) is not used: the body keeps
    // the button colour in every toggle state.
    drawAwesomeButtonBackground (g, 0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight(),
                                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, button.isEnabled(),
                                 button.findColour (juce::TextButton::buttonColourId));
}

// Sets colours but no font: the caller must choose the font on the context first, or the caption
// appears in whatever font was set before.
void LookAndFeelToolbar::drawShadowedCaption (juce::Graphics& g, juce::Button& button, juce::Colour shadowColour)
{
    // The indent is 30 percent of the height but at most 4 pixels. A button 20 high gives 6, cut
    // to 4, and leaves 12 for the text; one 10 high gives 3 and leaves 4.
    const auto v = juce::jmin (4, button.proportionOfHeight (0.3f));
    // Two pixels narrower than the button: the caption's box starts at x = 1 and keeps one pixel
    // free on both sides, while the shadow's box starts at 2 and ends exactly at the right edge.
    const auto width = button.getWidth() - 2;
    const auto height = button.getHeight() - 2 * v;

    // The shadow goes first so that the caption covers it where the two overlap.
    g.setColour (shadowColour);
    g.drawFittedText (button.getButtonText(), 2, v + 1, width, height, juce::Justification::centred, 2);
    g.setColour (looks::buttonTextColour (button));
    g.drawFittedText (button.getButtonText(), 1, v, width, height, juce::Justification::centred, 2);
}

void LookAndFeelToolbar::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // withHeight replaces the fixed 14 of getTextButtonFont, so at scale 2 the caption is 28 high.
    // A subclass that overrides that method can change the typeface or style this way, but not the
    // height.
    g.setFont (getTextButtonFont (button).withHeight (14.0f * scale));
    // The colour is in ARGB order: black at 0x55 of 0xff, which is one third opaque.
    drawShadowedCaption (g, button, juce::Colour (0x55000000));
}

void LookAndFeelToolbar::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A toggle that is on shows the pressed body.
    drawAwesomeButtonBackground (g, 0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight(),
                                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown || button.getToggleState(),
                                 button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));

    // The context's own font at 14 x scale: its typeface comes from the default look.
    g.setFont (14.0f * scale);
    drawShadowedCaption (g, button, juce::Colour (0x55000000));
}

void LookAndFeelToolbar::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    looks::fitToggleWidthToText (button);
}

// Left empty on purpose of the design: this look shows a toggle's state by the pressed body in
// drawToggleButton, so the base look's tick box must not appear.
void LookAndFeelToolbar::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float, bool, bool, bool,
                                      bool)
{
}

//==============================================================================
// Text fields

void LookAndFeelToolbar::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The corner radius stays at 2 pixels at any scale, in step with the outline, which is not
    // scaled either.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, 2.0f);
}

void LookAndFeelToolbar::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The framework's classic outline and bevel, unscaled.
    juce::LookAndFeel_V2::drawTextEditorOutline (g, width, height, editor);
}

//==============================================================================
// Pop-up menus

void LookAndFeelToolbar::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = (float)width;
    const auto h = (float)height;

    // Read from the look, since this callback gets no component. The value may be the one
    // drawComboBox stored when a combo box was last painted.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // A faint dark frame goes round the whole menu first. The light lines that follow then cover
    // its top and left edges, which leaves the dark tone on the right and bottom and gives a
    // raised look.
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.drawRect (0, 0, width, height, 1);

    g.setColour (juce::Colours::white.withAlpha (0.2f));
    // A line of thickness 1 is centred on its coordinates, so at y = 0 half of it falls outside
    // the menu and the highlight covers half of the first pixel row. The left line starts at 1 so
    // that the corner is not lightened twice along its length.
    g.drawLine (0.0f, 0.0f, w, 0.0f, 1.0f);
    g.drawLine (0.0f, 1.0f, 0.0f, h - 1.0f, 1.0f);
}

void LookAndFeelToolbar::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // A separator gets half the standard height, for example 12 for 24, or 10 when the menu gives
    // no positive standard height.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // The row height follows the font alone, whatever standard height the menu asks for.
    const auto font = FontManager::getRegularFont (14.0f * scale, false);
    // With a font 14 high the row is 21 high and the width is the text plus 42. When drawn, the
    // row loses one pixel on each side, leaving 19 by text plus 40; the icon column takes 23 of
    // that, and the rest holds the text, right margin and submenu arrow.
    idealHeight = looks::roundHalfEven (1.5f * font.getHeight());
    idealWidth = font.getStringWidth (text) + 2 * idealHeight;
}

void LookAndFeelToolbar::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // Two one-pixel rules from half the height, inside the item only: items of one pixel or
        // less keep their rules within themselves, an empty item draws nothing.
        const auto inset = trunc (15.5f * scale);
        // The jmax calls turn a width smaller than both insets, or a negative height, into an
        // empty rectangle, for which the fills below draw nothing.
        auto r = juce::Rectangle<int> (area.getX() + inset, area.getY(), juce::jmax (0, area.getWidth() - 2 * inset),
                                       juce::jmax (0, area.getHeight()));
        // For a height of 12 this skips 5 rows, so the rules land on rows 5 and 6. For a height of
        // 1 the formula gives -1, which is limited to 0: the first rule takes the single row and
        // the second finds nothing left.
        r.removeFromTop (juce::jlimit (0, r.getHeight(), r.getHeight() / 2 - 1));

        // A dark rule directly above a light one reads as an engraved groove.
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x22ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto r = area.reduced (1);
    // Must come before the rest of the row: this method sets no colour itself after this call, so
    // arrow, text and shortcut use the colour that the row and icon helpers leave in the context.
    looks::beginPopupMenuRow (g, *this, r, isActive, isHighlighted, textColour);

    const auto font = FontManager::getRegularFont (14.0f * scale, false);
    g.setFont (font);

    // Every row has the icon column, so texts start at the same x.
    const auto column = juce::jmin (r.getWidth(), (5 * r.getHeight()) / 4);
    // For a row of 19 pixels at scale 1 the column is 95 / 4 = 23 wide, and taking 4 off each side
    // leaves an icon area of 15 by 11.
    const auto iconArea =
        juce::Rectangle<int> (r.getX(), r.getY(), column, r.getHeight()).reduced (trunc (4.5f * scale));
    auto textArea = r.withTrimmedLeft (column);

    looks::drawPopupMenuIconOrTick (g, *this, iconArea.toFloat(), icon, isTicked);

    if (hasSubMenu)
    {
        // The arrow's strip is cut from the right of the text area before the text is drawn, so
        // text and shortcut end to its left. With an ascent of 10 the strip is 6 wide; the
        // triangle is 6 high and its tip lies 3.6 pixels right of its base, inside the strip.
        const auto arrowSize = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float)textArea.removeFromRight (juce::jmin (trunc (arrowSize), textArea.getWidth())).getX();
        const auto cy = (float)(r.getY() + r.getHeight() / 2);
        looks::fillTriangle (g, {x, cy - arrowSize / 2.0f}, {x, cy + arrowSize / 2.0f}, {x + 0.6f * arrowSize, cy});
    }

    textArea.removeFromRight (juce::jmin (trunc (3.5f * scale), textArea.getWidth()));

    // The icon helper has had the context in between, so the row font is set again instead of
    // being relied on.
    g.setFont (font);
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    // The shortcut shares the text's area, aligned to the other end, and no room is set aside for
    // it here. The row must be wide enough for both.
    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (FontManager::getRegularFont (11.0f * scale, false));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

void LookAndFeelToolbar::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setFont (FontManager::getBoldFont (14.0f * scale, false));
    g.setColour (juce::Colour (0xffdddddd));
    // The title sits at the bottom of the upper three quarters of the area, so a header 28 high
    // has its text end at 21 and keeps a gap above the first item.
    g.drawFittedText (sectionName, area.getX() + trunc (4.0f * scale), area.getY(),
                      area.getWidth() - trunc (8.0f * scale), trunc (0.75f * (float)area.getHeight()),
                      juce::Justification::bottomLeft, 1);
}

void LookAndFeelToolbar::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // The arrow's background is the same look colour that drawPopupMenuBackground fills with, so
    // the scroll zone blends into the list.
    looks::drawPopupMenuScrollArrow (g, width, height, isScrollUpArrow,
                                     findColour (juce::PopupMenu::backgroundColourId),
                                     findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
}

//==============================================================================
// Combo boxes and labels

void LookAndFeelToolbar::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    // Never pressed, no arrow.
    drawAwesomeButtonBackground (g, 0.0f, 0.0f, (float)width, (float)height, false, false, box.isEnabled(),
                                 box.findColour (juce::TextButton::buttonColourId));

    // The list that this look draws next takes the box's popup colour.
    setColour (juce::PopupMenu::backgroundColourId, box.findColour (juce::PopupMenu::backgroundColourId));
}

juce::Label* LookAndFeelToolbar::createComboBoxTextBox (juce::ComboBox&)
{
    // Ownership passes to the combo box, which deletes the label. Its place and font are set later
    // by positionComboBoxText.
    return new juce::Label (juce::String(), juce::String());
}

void LookAndFeelToolbar::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // At scale 1 the label starts at x = 8 and is 16 narrower than the box, so 8 pixels stay free
    // on both sides. No arrow is drawn, so no further room is kept at the right.
    label.setBounds (trunc (8.5f * scale), 1, box.getWidth() - trunc (16.5f * scale), box.getHeight() - 2);
    // drawLabel paints with getLabelFont and not with the label's own font, so a change of text
    // size must be made in both font methods.
    label.setFont (getComboBoxFont (box));
}

// Replaces one setting of the base look's options and keeps the others. Menu item IDs are not 0,
// so 0 stands for no item.
juce::PopupMenu::Options LookAndFeelToolbar::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The list opens at its top, not scrolled to the selected preset.
    return juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label).withItemThatMustBeVisible (0);
}

void LookAndFeelToolbar::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is edited its text editor shows the text; painting it here as well would
    // show it twice.
    if (label.isBeingEdited())
        return;

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);
    // As many whole lines as fit: a label 40 high with a font 14 high gets 2. A label lower than
    // one line would give 0, so the minimum is 1.
    const auto lines = juce::jmax (1, trunc ((float)label.getHeight() / font.getHeight()));
    g.setFont (font);

    // The shadow lies exactly under the text; the text fills the whole label (no border).
    for (const auto colour : {juce::Colour (0x55000000), label.findColour (juce::Label::textColourId)})
    {
        // Multiplying keeps the colours' own transparency: on a disabled label the shadow falls
        // from one third to one sixth, and an opaque text colour to one half.
        g.setColour (colour.withMultipliedAlpha (alpha));
        g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(),
                          lines, label.getMinimumHorizontalScale());
    }
}

//==============================================================================
// Tooltips

juce::TextLayout LookAndFeelToolbar::layoutTooltipText (const juce::String& text, const juce::Colour& colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, FontManager::getRegularFont (13.0f * scale, false), colour);

    juce::TextLayout layout;
    // Both the measuring and the painting pass come through here, so they break lines at the same
    // places as long as `scale` does not change between them.
    layout.createLayoutWithBalancedLineLengths (string, (float)trunc (360.5f * scale));
    return layout;
}

juce::Rectangle<int> LookAndFeelToolbar::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int>)
{
    // The colour has no influence on the size, so any value serves for measuring.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    const auto offset = trunc (10.5f * scale);
    // The margins are added to the layout's truncated size: at scale 1 a layout of 100.7 by 15.2
    // gives a tip of 116 by 23. The centred text then shares the margin between opposite sides.
    return {screenPos.x + offset, screenPos.y + offset, trunc (layout.getWidth()) + trunc (16.5f * scale),
            trunc (layout.getHeight()) + trunc (8.5f * scale)};
}

void LookAndFeelToolbar::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The layout is built anew with the real text colour, because getTooltipBounds keeps nothing
    // from its own pass.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float)width, (float)height));
}
