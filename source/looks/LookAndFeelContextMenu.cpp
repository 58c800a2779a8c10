#include "LookAndFeelContextMenu.h"

#include "FontManager.h"
#include "LooksDrawing.h"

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
    layout.createLayoutWithBalancedLineLengths (string, 200.0f);
    return layout;
}
} // namespace LookAndFeelContextMenuHelpers

const std::array<LookColour, 98> LookAndFeelContextMenu::standardColours{{
    LookColour{0x1000100, 0xffffffff}, // TextButton::buttonColourId
    LookColour{0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    LookColour{0x1000103, 0xffffffff}, // TextButton::textColourOnId
    LookColour{0x1000102, 0xffffffff}, // TextButton::textColourOffId
    LookColour{0x1006501, 0xffffffff}, // ToggleButton::textColourId
    LookColour{0x1000200, 0xffe0e0e0}, // TextEditor::backgroundColourId
    LookColour{0x1000201, 0xff000000}, // TextEditor::textColourId
    LookColour{0x1000202, 0xffaaaaaa}, // TextEditor::highlightColourId
    LookColour{0x1000203, 0xff000000}, // TextEditor::highlightedTextColourId
    LookColour{0x1000205, 0x00000000}, // TextEditor::outlineColourId
    LookColour{0x1000206, 0x00000000}, // TextEditor::focusedOutlineColourId
    LookColour{0x1000207, 0x38000000}, // TextEditor::shadowColourId
    LookColour{0x1000204, 0xff000000}, // CaretComponent::caretColourId
    LookColour{0x1000280, 0x00000000}, // Label::backgroundColourId
    LookColour{0x1000281, 0xffffffff}, // Label::textColourId
    LookColour{0x1000282, 0x00000000}, // Label::outlineColourId
    LookColour{0x1000300, 0x00000000}, // ScrollBar::backgroundColourId
    LookColour{0x1000400, 0xffffffff}, // ScrollBar::thumbColourId
    LookColour{0x1000501, 0x4c000000}, // TreeView::linesColourId
    LookColour{0x1000500, 0x00000000}, // TreeView::backgroundColourId
    LookColour{0x1000502, 0x80ff0000}, // TreeView::dragAndDropIndicatorColourId
    LookColour{0x1000700, 0xffffffff}, // PopupMenu::backgroundColourId
    LookColour{0x1000600, 0xff000000}, // PopupMenu::textColourId
    LookColour{0x1000601, 0xff000000}, // PopupMenu::headerTextColourId
    LookColour{0x1000800, 0xff000000}, // PopupMenu::highlightedTextColourId
    LookColour{0x1000900, 0xffe0e0e0}, // PopupMenu::highlightedBackgroundColourId
    LookColour{0x1000d00, 0xffbbbbff}, // ComboBox::buttonColourId
    LookColour{0x1000c00, 0xb2808080}, // ComboBox::outlineColourId
    LookColour{0x1000a00, 0xffffffff}, // ComboBox::textColourId
    LookColour{0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    LookColour{0x1000e00, 0x99000000}, // ComboBox::arrowColourId
    LookColour{0x100e401, 0xffffffff}, // TextPropertyComponent::backgroundColourId
    LookColour{0x100e402, 0xff000000}, // TextPropertyComponent::textColourId
    LookColour{0x100e403, 0xb2808080}, // TextPropertyComponent::outlineColourId
    LookColour{0x1002800, 0xffffffff}, // ListBox::backgroundColourId
    LookColour{0x1002810, 0xb2808080}, // ListBox::outlineColourId
    LookColour{0x1002820, 0xff000000}, // ListBox::textColourId
    LookColour{0x1001200, 0x00000000}, // Slider::backgroundColourId
    LookColour{0x1001300, 0xffffffff}, // Slider::thumbColourId
    LookColour{0x1001310, 0x7fffffff}, // Slider::trackColourId
    LookColour{0x1001311, 0x7f0000ff}, // Slider::rotarySliderFillColourId
    LookColour{0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    LookColour{0x1001400, 0xff000000}, // Slider::textBoxTextColourId
    LookColour{0x1001500, 0xffffffff}, // Slider::textBoxBackgroundColourId
    LookColour{0x1001600, 0xffaaaaaa}, // Slider::textBoxHighlightColourId
    LookColour{0x1001700, 0xb2808080}, // Slider::textBoxOutlineColourId
    LookColour{0x1005700, 0xff777777}, // ResizableWindow::backgroundColourId
    LookColour{0x1001800, 0xffededed}, // AlertWindow::backgroundColourId
    LookColour{0x1001810, 0xff000000}, // AlertWindow::textColourId
    LookColour{0x1001820, 0xff666666}, // AlertWindow::outlineColourId
    LookColour{0x1001900, 0xffeeeeee}, // ProgressBar::backgroundColourId
    LookColour{0x1001a00, 0xffaaaaee}, // ProgressBar::foregroundColourId
    LookColour{0x1001b00, 0xffffffff}, // TooltipWindow::backgroundColourId
    LookColour{0x1001c00, 0xff000000}, // TooltipWindow::textColourId
    LookColour{0x1001c10, 0x4c000000}, // TooltipWindow::outlineColourId
    LookColour{0x1005800, 0x00000000}, // TabbedComponent::backgroundColourId
    LookColour{0x1005801, 0xff777777}, // TabbedComponent::outlineColourId
    LookColour{0x1005812, 0x80000000}, // TabbedButtonBar::tabOutlineColourId
    LookColour{0x1005814, 0x90000000}, // TabbedButtonBar::frontOutlineColourId
    LookColour{0x1003200, 0xfff6f8f9}, // Toolbar::backgroundColourId
    LookColour{0x1003210, 0x4c000000}, // Toolbar::separatorColourId
    LookColour{0x1003220, 0x4c0000ff}, // Toolbar::buttonMouseOverBackgroundColourId
    LookColour{0x1003230, 0x800000ff}, // Toolbar::buttonMouseDownBackgroundColourId
    LookColour{0x1003240, 0xff000000}, // Toolbar::labelTextColourId
    LookColour{0x1003250, 0xffff0000}, // Toolbar::editingModeOutlineColourId
    LookColour{0x1004010, 0xff000000}, // DrawableButton::textColourId
    LookColour{0x1004013, 0xff000000}, // DrawableButton::textColourOnId
    LookColour{0x1004011, 0x00000000}, // DrawableButton::backgroundColourId
    LookColour{0x1004012, 0xaabbbbff}, // DrawableButton::backgroundOnColourId
    LookColour{0x1001f00, 0xcc1111ee}, // HyperlinkButton::textColourId
    LookColour{0x1005400, 0x66000000}, // GroupComponent::outlineColourId
    LookColour{0x1005410, 0xff000000}, // GroupComponent::textColourId
    LookColour{0x1000af0, 0xeeeeeebb}, // BubbleComponent::backgroundColourId
    LookColour{0x1000af1, 0x77000000}, // BubbleComponent::outlineColourId
    LookColour{0x1000540, 0xffaaaaaa}, // DirectoryContentsDisplayComponent::highlightColourId
    LookColour{0x1000541, 0xff000000}, // DirectoryContentsDisplayComponent::textColourId
    LookColour{0x1000284, 0xff000000}, // Label::textWhenEditingColourId
    LookColour{0x1000440, 0x66dddddd}, // LassoComponent::lassoFillColourId
    LookColour{0x1000441, 0x99111111}, // LassoComponent::lassoOutlineColourId
    LookColour{0x1005000, 0xffffffff}, // MidiKeyboardComponent::whiteNoteColourId
    LookColour{0x1005001, 0xff000000}, // MidiKeyboardComponent::blackNoteColourId
    LookColour{0x1005002, 0x66000000}, // MidiKeyboardComponent::keySeparatorLineColourId
    LookColour{0x1005003, 0x80ffff00}, // MidiKeyboardComponent::mouseOverKeyOverlayColourId
    LookColour{0x1005004, 0xffb6b600}, // MidiKeyboardComponent::keyDownOverlayColourId
    LookColour{0x1005005, 0xff000000}, // MidiKeyboardComponent::textLabelColourId
    LookColour{0x1005006, 0xffd3d3d3}, // MidiKeyboardComponent::shadowColourId
    LookColour{0x1005007, 0xff000000}, // no named colour
    LookColour{0x1004500, 0xffffffff}, // CodeEditorComponent::backgroundColourId
    LookColour{0x1004502, 0xffaaaaaa}, // CodeEditorComponent::highlightColourId
    LookColour{0x1004503, 0xff000000}, // CodeEditorComponent::defaultTextColourId
    LookColour{0x1004504, 0x44999999}, // CodeEditorComponent::lineNumberBackgroundId
    LookColour{0x1004505, 0x44000000}, // CodeEditorComponent::lineNumberTextId
    LookColour{0x1007000, 0xffe5e5e5}, // ColourSelector::backgroundColourId
    LookColour{0x1007001, 0xffffffff}, // ColourSelector::labelTextColourId
    LookColour{0x100ad00, 0x00000000}, // KeyMappingEditorComponent::backgroundColourId
    LookColour{0x100ad01, 0xff000000}, // KeyMappingEditorComponent::textColourId
    LookColour{0x1004100, 0xffffffff}, // FileSearchPathListComponent::backgroundColourId
    LookColour{0x1000850, 0xff000000}, // FileChooserDialogBox::titleTextColourId
}};

LookAndFeelContextMenu::LookAndFeelContextMenu() { applyColourTable (*this, standardColours); }

LookAndFeelContextMenu::~LookAndFeelContextMenu() = default;

juce::Typeface::Ptr LookAndFeelContextMenu::getTypefaceForFont (const juce::Font&)
{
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
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (width, height) / 2;
    const auto fontHeight = looks::roundHalfEven (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = width - leftIndent - rightIndent;

    g.setColour (juce::Colour (0x55000000));
    g.drawFittedText (button.getButtonText(), leftIndent + 1, yIndent + 1, textWidth, height - yIndent * 2,
                      juce::Justification::centred, 2);

    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, height - yIndent * 2,
                      juce::Justification::centred, 2);
}

void LookAndFeelContextMenu::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const looks::ScopedOpacity disabled (g, 0.5f, !button.isEnabled());

    drawTickBox (g, button, 4.0f, 4.0f, 20.0f, 20.0f, button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setFont (13.0f);

    const auto width = button.getWidth() - 28;
    const auto height = button.getHeight();
    g.setColour (juce::Colour (0x55000000));
    g.drawFittedText (button.getButtonText(), 27, 1, width, height, juce::Justification::centredLeft, 10);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (button.getButtonText(), 26, 0, width, height, juce::Justification::centredLeft, 10);
}

void LookAndFeelContextMenu::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto height = button.getHeight();
    const juce::Font font (juce::jmin (0.6f * (float)height, 13.0f));
    button.setSize (font.getStringWidth (button.getButtonText()) + juce::jmin (24, height) + 8, height);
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

juce::Font LookAndFeelContextMenu::getPopupMenuFont() { return FontManager::getRegularFont (14.0f * scale, false); }

void LookAndFeelContextMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                const juce::String& text, const juce::String& shortcutKeyText,
                                                const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A faint dark line over a faint light one, at the middle of the item.
        auto r = area.reduced (4, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (0x20000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x10ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    // The opacity stays in force for the tick, the arrow and the texts.
    g.setColour (colour);
    if (!isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    const auto maxFontHeight = (float)area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // Every item has the tick column, ticked or not.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (trunc (5.5f * scale)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float)r.removeFromRight ((int)arrowH).getX();
        const auto cy = (float)(r.getY() + r.getHeight() / 2);
        looks::fillTriangle (g, {x, cy - arrowH * 0.5f}, {x, cy + arrowH * 0.5f}, {x + arrowH * 0.6f, cy});
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void LookAndFeelContextMenu::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         const juce::String& sectionName)
{
    g.setFont (FontManager::getBoldFont (14.0f * scale, false));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.getX() + trunc (4.5f * scale), area.getY(),
                      area.getWidth() - trunc (8.5f * scale), (int)(0.8f * (float)area.getHeight()),
                      juce::Justification::bottomLeft, 1);
}

void LookAndFeelContextMenu::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    const auto w = (float)width;
    const auto h = (float)height;

    g.setGradientFill (juce::ColourGradient (background, 0.0f, h * 0.5f, background.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);

    const auto hw = w * 0.5f;
    const auto arrowW = h * 0.3f;
    const auto y1 = isScrollUpArrow ? h * 0.6f : h * 0.3f;
    const auto y2 = isScrollUpArrow ? h * 0.3f : h * 0.6f;

    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
    looks::fillTriangle (g, {hw - arrowW, y1}, {hw + arrowW, y1}, {hw, y2});
}

void LookAndFeelContextMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // A standard item height only caps the font; it does not set the item height.
    auto font = getPopupMenuFont();
    if (standardMenuItemHeight > 0 && font.getHeight() > (float)standardMenuItemHeight / 1.3f)
        font.setHeight ((float)standardMenuItemHeight / 1.3f);

    idealHeight = looks::roundHalfEven (font.getHeight() * 1.5f);
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

//==============================================================================
// Combo boxes and labels

void LookAndFeelContextMenu::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font LookAndFeelContextMenu::getComboBoxFont (juce::ComboBox& box)
{
    juce::Font font (FontManager::getInstance()->getRegularTypeFace (false));
    font.setHeight (juce::jmin ((float)box.getHeight() * 0.85f, 15.0f));
    return font;
}

juce::Label* LookAndFeelContextMenu::createComboBoxTextBox (juce::ComboBox&)
{
    return new juce::Label (juce::String(), juce::String());
}

void LookAndFeelContextMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void LookAndFeelContextMenu::drawLabel (juce::Graphics&, juce::Label&) {}

juce::Font LookAndFeelContextMenu::getLabelFont (juce::Label&) { return FontManager::getRegularFont (14.0f, false); }

//==============================================================================
// Tooltips

juce::Rectangle<int> LookAndFeelContextMenu::getTooltipBounds (const juce::String& tipText, juce::Point<int>,
                                                               juce::Rectangle<int>)
{
    const auto layout = LookAndFeelContextMenuHelpers::layoutTooltipText (tipText, juce::Colours::black);
    return {0, 0, (int)(layout.getWidth() + 6.0f), (int)(layout.getHeight() + 6.0f)};
}

void LookAndFeelContextMenu::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    LookAndFeelContextMenuHelpers::layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float)width, (float)height));
}
