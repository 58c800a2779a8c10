/*
 * Paints flat pop-up menus, text buttons, toggle labels and tooltips. The constructor fills the
 * look's colour map, which the menu and tooltip methods query each time they paint, and the fonts
 * are built on FontManager's typefaces. Measuring and painting come in pairs that must be changed
 * together: getIdealPopupMenuItemSize and drawPopupMenuItem both start from getPopupMenuFont and
 * limit it to a height divided by 1.3, and getTooltipBounds and drawTooltip share one text layout.
 * Some overrides are empty on purpose of drawing nothing, such as those for button backgrounds,
 * tick boxes and combo boxes.
 */
#include "LookAndFeelContextMenu.h"

#include "FontManager.h"
#include "LooksDrawing.h"
#include "MenuLookColours.h"

using looks::trunc;

namespace LookAndFeelContextMenuHelpers
{
/** Tooltip text: centred, regular 14 (not scaled), balanced lines of at most 200 pixels. */
static juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, FontManager::getRegularFont (14.0f, false), colour);

    juce::TextLayout layout;
    // Balancing evens out the line lengths, where a plain layout would fill each line and could
    // leave a very short last one.
    layout.createLayoutWithBalancedLineLengths (string, 200.0f);
    return layout;
}
} // namespace LookAndFeelContextMenuHelpers

const std::array<LookColour, 98> LookAndFeelContextMenu::standardColours = looks::contextMenuColours;

LookAndFeelContextMenu::LookAndFeelContextMenu() { applyColourTable (*this, standardColours); }

LookAndFeelContextMenu::~LookAndFeelContextMenu() = default;

juce::Typeface::Ptr LookAndFeelContextMenu::getTypefaceForFont (const juce::Font&)
{
    // The requested font is ignored, so one that asks this look for its typeface gets the regular
    // upright face even when it is marked bold or italic.
    return FontManager::getInstance()->getRegularTypeFace (false);
}

//==============================================================================
// Buttons

void LookAndFeelContextMenu::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void LookAndFeelContextMenu::drawAwesomeButtonBackground (juce::Graphics&, float, float, float, float, bool, bool) {}

juce::Font LookAndFeelContextMenu::getTextButtonFont (juce::TextButton&)
{
    return FontManager::getRegularFont (14.0f, false);
}

void LookAndFeelContextMenu::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button);
    g.setFont (font);

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // At most 4 pixels above and below; buttons too low for that give up 30 percent of their
    // height instead.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (width, height) / 2;
    const auto fontHeight = looks::roundHalfEven (font.getHeight() * 0.6f);
    // A side joined to another button gets a smaller indent. For a 100 by 24 button, cornerSize is
    // 12 and fontHeight is 8 (0.6 * 14, rounded), so a free side is indented by min (8, 2 + 12 /
    // 2) = 8 and a joined one by min (8, 2 + 12 / 4) = 5. With both sides free the text is 84
    // wide.
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = width - leftIndent - rightIndent;

    // The translucent black copy, one pixel right and down, is a shadow; it goes first so that the
    // coloured text covers it.
    g.setColour (juce::Colour (0x55000000));
    g.drawFittedText (button.getButtonText(), leftIndent + 1, yIndent + 1, textWidth, height - yIndent * 2,
                      juce::Justification::centred, 2);

    g.setColour (looks::buttonTextColour (button));
    g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, height - yIndent * 2,
                      juce::Justification::centred, 2);
}

void LookAndFeelContextMenu::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Named so that it lives until the method returns; an unnamed temporary would end with this
    // statement, before anything is drawn.
    const looks::ScopedOpacity disabled (g, 0.5f, !button.isEnabled());

    // A virtual call: the version in this class paints nothing, so the toggle shows only its label
    // unless a subclass draws the box.
    drawTickBox (g, button, 4.0f, 4.0f, 20.0f, 20.0f, button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Sets the height only; the typeface stays the one the context already has.
    g.setFont (13.0f);

    // The label starts at 26, two pixels after the box area (4 + 20), and ends two pixels before
    // the right edge: a button 128 wide has text from 26 to 126, and its shadow reaches 127.
    const auto width = button.getWidth() - 28;
    const auto height = button.getHeight();
    g.setColour (juce::Colour (0x55000000));
    g.drawFittedText (button.getButtonText(), 27, 1, width, height, juce::Justification::centredLeft, 10);
    // Asked of the button rather than the look, so a colour set on that one button takes
    // precedence.
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (button.getButtonText(), 26, 0, width, height, juce::Justification::centredLeft, 10);
}

void LookAndFeelContextMenu::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    looks::fitToggleWidthToText (button);
}

void LookAndFeelContextMenu::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float, bool, bool,
                                          bool, bool)
{
}

//==============================================================================
// Pop-up menus

void LookAndFeelContextMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

// Item measuring and item painting both call this, so an override changes the two together.
juce::Font LookAndFeelContextMenu::getPopupMenuFont() { return FontManager::getRegularFont (14.0f * scale, false); }

void LookAndFeelContextMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                const juce::String& text, const juce::String& shortcutKeyText,
                                                const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A faint dark line over a faint light one, at the middle of the item.
        looks::drawPopupMenuSeparator (g, area, 4, juce::Colour (0x20000000), juce::Colour (0x10ffffff));
        return;
    }

    auto r = area.reduced (1);
    looks::beginPopupMenuRow (g, *this, r, isActive, isHighlighted, textColour);

    auto font = getPopupMenuFont();
    // Uses the full item height, not the reduced row. At scale 1 an item of the ideal height, 21,
    // allows about 16.2, so the font of 14 is left alone.
    const auto maxFontHeight = (float)area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // Every item has the tick column, ticked or not.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (trunc (5.5f * scale)).toFloat();

    // The tick column is a quarter wider than the row is high, 25 for a row of 20, before the
    // inset. It has been cut from `r`, so the text keeps clear of it.
    looks::drawPopupMenuIconOrTick (g, *this, iconArea, icon, isTicked);

    // The arrow is sized from a fresh menu font, so it does not shrink when the local `font` was
    // capped.
    if (hasSubMenu)
        looks::drawPopupMenuSubMenuArrow (g, r, 0.6f * getPopupMenuFont().getAscent());

    looks::drawPopupMenuItemText (g, r, font, text, shortcutKeyText);
}

void LookAndFeelContextMenu::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         const juce::String& sectionName)
{
    g.setFont (FontManager::getBoldFont (14.0f * scale, false));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text sits at the bottom of the upper 80 percent of the area: a header 20 high has a text
    // box of 16 and 4 pixels free below it.
    g.drawFittedText (sectionName, area.getX() + trunc (4.5f * scale), area.getY(),
                      area.getWidth() - trunc (8.5f * scale), (int)(0.8f * (float)area.getHeight()),
                      juce::Justification::bottomLeft, 1);
}

void LookAndFeelContextMenu::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // withAlpha replaces the alpha of the text colour, so the arrow is half transparent whatever
    // alpha the theme gave it.
    looks::drawPopupMenuScrollArrow (g, width, height, isScrollUpArrow,
                                     findColour (juce::PopupMenu::backgroundColourId),
                                     findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
}

void LookAndFeelContextMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // The text plays no part here. A standard height of 24 gives a separator of 12; zero or
        // less means there is no standard height, and gives 10.
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // A standard item height only caps the font; it does not set the item height.
    auto font = getPopupMenuFont();
    if (standardMenuItemHeight > 0 && font.getHeight() > (float)standardMenuItemHeight / 1.3f)
        font.setHeight ((float)standardMenuItemHeight / 1.3f);

    // Uncapped at scale 1 this gives 14 * 1.5 = 21, and 42 pixels on top of the text width. A
    // standard height of 13 caps the font at 10, and the item becomes 15 high, more than the
    // standard.
    idealHeight = looks::roundHalfEven (font.getHeight() * 1.5f);
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

//==============================================================================
// Combo boxes and labels

void LookAndFeelContextMenu::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font LookAndFeelContextMenu::getComboBoxFont (juce::ComboBox& box)
{
    juce::Font font (FontManager::getInstance()->getRegularTypeFace (false));
    // A box 10 high gets a font of 8.5; from 18 pixels up the limit of 15 applies.
    font.setHeight (juce::jmin ((float)box.getHeight() * 0.85f, 15.0f));
    return font;
}

juce::Label* LookAndFeelContextMenu::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the returned label and deletes it.
    return new juce::Label (juce::String(), juce::String());
}

void LookAndFeelContextMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    // The font depends on the box height, so it is set again whenever the label is positioned,
    // which JUCE does on each resize.
    label.setFont (getComboBoxFont (box));
}

// A label leaves its painting to the look, so this empty body means labels using this look show no
// text of their own.
void LookAndFeelContextMenu::drawLabel (juce::Graphics&, juce::Label&) {}

juce::Font LookAndFeelContextMenu::getLabelFont (juce::Label&) { return FontManager::getRegularFont (14.0f, false); }

//==============================================================================
// Tooltips

juce::Rectangle<int> LookAndFeelContextMenu::getTooltipBounds (const juce::String& tipText, juce::Point<int>,
                                                               juce::Rectangle<int>)
{
    // The colour does not affect the size of the layout, so any would do here.
    const auto layout = LookAndFeelContextMenuHelpers::layoutTooltipText (tipText, juce::Colours::black);
    // The rectangle always starts at the origin; only its size follows the text. The 6 extra
    // pixels are added before truncation, so a layout of 100.7 by 16.9 gives 106 by 22.
    return {0, 0, (int)(layout.getWidth() + 6.0f), (int)(layout.getHeight() + 6.0f)};
}

void LookAndFeelContextMenu::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The layout is centred in the whole tooltip, which leaves about three of the extra pixels on
    // each side, clear of the one-pixel outline.
    LookAndFeelContextMenuHelpers::layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float)width, (float)height));
}
