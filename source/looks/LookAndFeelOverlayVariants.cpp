#include "LookAndFeelOverlayVariants.h"

#include "FontAwesomeIcons.h"
#include "FontManager.h"
#include "LooksDrawing.h"

using looks::trunc;

namespace
{
/** Draws the label's text fitted into the whole label with as many lines as fit. */
void drawLabelText (juce::Graphics& g, juce::Label& label, const juce::Font& font)
{
    g.setFont (font);
    const auto lines = juce::jmax (1, (int)((float)label.getHeight() / font.getHeight()));
    g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(), lines,
                      label.getMinimumHorizontalScale());
}
} // namespace

//==============================================================================
const std::array<LookColour, 98> LfTextEditor::standardColours{{
    LookColour{0x1000100, 0xffffffff}, // TextButton::buttonColourId
    LookColour{0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    LookColour{0x1000103, 0xff111111}, // TextButton::textColourOnId
    LookColour{0x1000102, 0xff111111}, // TextButton::textColourOffId
    LookColour{0x1006501, 0xff000000}, // ToggleButton::textColourId
    LookColour{0x1000200, 0xffe3e3e3}, // TextEditor::backgroundColourId
    LookColour{0x1000201, 0xff111111}, // TextEditor::textColourId
    LookColour{0x1000202, 0x20000000}, // TextEditor::highlightColourId
    LookColour{0x1000203, 0xff111111}, // TextEditor::highlightedTextColourId
    LookColour{0x1000205, 0x00000000}, // TextEditor::outlineColourId
    LookColour{0x1000206, 0x00000000}, // TextEditor::focusedOutlineColourId
    LookColour{0x1000207, 0x50000000}, // TextEditor::shadowColourId
    LookColour{0x1000204, 0xff111111}, // CaretComponent::caretColourId
    LookColour{0x1000280, 0x00000000}, // Label::backgroundColourId
    LookColour{0x1000281, 0xff111111}, // Label::textColourId
    LookColour{0x1000282, 0x00000000}, // Label::outlineColourId
    LookColour{0x1000300, 0x00000000}, // ScrollBar::backgroundColourId
    LookColour{0x1000400, 0xaa222222}, // ScrollBar::thumbColourId
    LookColour{0x1000501, 0x4c000000}, // TreeView::linesColourId
    LookColour{0x1000500, 0x00000000}, // TreeView::backgroundColourId
    LookColour{0x1000502, 0x80ff0000}, // TreeView::dragAndDropIndicatorColourId
    LookColour{0x1000700, 0xff383838}, // PopupMenu::backgroundColourId
    LookColour{0x1000600, 0xffffffff}, // PopupMenu::textColourId
    LookColour{0x1000601, 0x66ffffff}, // PopupMenu::headerTextColourId
    LookColour{0x1000800, 0xffffffff}, // PopupMenu::highlightedTextColourId
    LookColour{0x1000900, 0x99222222}, // PopupMenu::highlightedBackgroundColourId
    LookColour{0x1000d00, 0xffbbbbff}, // ComboBox::buttonColourId
    LookColour{0x1000c00, 0x00000000}, // ComboBox::outlineColourId
    LookColour{0x1000a00, 0xffffffff}, // ComboBox::textColourId
    LookColour{0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    LookColour{0x1000e00, 0x99000000}, // ComboBox::arrowColourId
    LookColour{0x100e401, 0xffffffff}, // TextPropertyComponent::backgroundColourId
    LookColour{0x100e402, 0xff000000}, // TextPropertyComponent::textColourId
    LookColour{0x100e403, 0x00000000}, // TextPropertyComponent::outlineColourId
    LookColour{0x1002800, 0xffffffff}, // ListBox::backgroundColourId
    LookColour{0x1002810, 0x00000000}, // ListBox::outlineColourId
    LookColour{0x1002820, 0xff000000}, // ListBox::textColourId
    LookColour{0x1001200, 0x00000000}, // Slider::backgroundColourId
    LookColour{0x1001300, 0xffffffff}, // Slider::thumbColourId
    LookColour{0x1001310, 0x7fffffff}, // Slider::trackColourId
    LookColour{0x1001311, 0x7f0000ff}, // Slider::rotarySliderFillColourId
    LookColour{0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    LookColour{0x1001400, 0xff000000}, // Slider::textBoxTextColourId
    LookColour{0x1001500, 0xffffffff}, // Slider::textBoxBackgroundColourId
    LookColour{0x1001600, 0x20000000}, // Slider::textBoxHighlightColourId
    LookColour{0x1001700, 0x00000000}, // Slider::textBoxOutlineColourId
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
    LookColour{0x1000540, 0x20000000}, // DirectoryContentsDisplayComponent::highlightColourId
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
    LookColour{0x1004502, 0x20000000}, // CodeEditorComponent::highlightColourId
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

LfTextEditor::LfTextEditor() { applyColourTable (*this, standardColours); }

void LfTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0, 0, width, height);
}

void LfTextEditor::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // Neither frame nor bevel.
    g.setColour (juce::Colours::transparentBlack);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LfTextEditor::getLabelFont (juce::Label&) { return FontManager::getRegularFont (15.0f * scale, false); }

void LfTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (!label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        drawLabelText (g, label, getLabelFont (label));
        g.setColour (juce::Colours::black);
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds(), 1);
}

//==============================================================================
const std::array<LookColour, 79> LfBubbleTextEditor::standardColours{{
    LookColour{0x1000100, 0xffffffff}, // TextButton::buttonColourId
    LookColour{0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    LookColour{0x1000103, 0xff111111}, // TextButton::textColourOnId
    LookColour{0x1000102, 0xff111111}, // TextButton::textColourOffId
    LookColour{0x1006501, 0xff000000}, // ToggleButton::textColourId
    LookColour{0x1000200, 0xffe3e3e3}, // TextEditor::backgroundColourId
    LookColour{0x1000201, 0xff000000}, // TextEditor::textColourId
    LookColour{0x1000202, 0x20000000}, // TextEditor::highlightColourId
    LookColour{0x1000203, 0xff111111}, // TextEditor::highlightedTextColourId
    LookColour{0x1000205, 0x00000000}, // TextEditor::outlineColourId
    LookColour{0x1000206, 0x00000000}, // TextEditor::focusedOutlineColourId
    LookColour{0x1000207, 0x50000000}, // TextEditor::shadowColourId
    LookColour{0x1000204, 0xff111111}, // CaretComponent::caretColourId
    LookColour{0x1000280, 0x00000000}, // Label::backgroundColourId
    LookColour{0x1000281, 0xff000000}, // Label::textColourId
    LookColour{0x1000282, 0x00000000}, // Label::outlineColourId
    LookColour{0x1000300, 0x00000000}, // ScrollBar::backgroundColourId
    LookColour{0x1000400, 0xaa222222}, // ScrollBar::thumbColourId
    LookColour{0x1000501, 0x4c000000}, // TreeView::linesColourId
    LookColour{0x1000500, 0x00000000}, // TreeView::backgroundColourId
    LookColour{0x1000502, 0x80ff0000}, // TreeView::dragAndDropIndicatorColourId
    LookColour{0x1000700, 0xff383838}, // PopupMenu::backgroundColourId
    LookColour{0x1000600, 0xffffffff}, // PopupMenu::textColourId
    LookColour{0x1000601, 0x66ffffff}, // PopupMenu::headerTextColourId
    LookColour{0x1000800, 0xffffffff}, // PopupMenu::highlightedTextColourId
    LookColour{0x1000900, 0x99222222}, // PopupMenu::highlightedBackgroundColourId
    LookColour{0x1000d00, 0xffbbbbff}, // ComboBox::buttonColourId
    LookColour{0x1000c00, 0x00000000}, // ComboBox::outlineColourId
    LookColour{0x1000a00, 0xffffffff}, // ComboBox::textColourId
    LookColour{0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    LookColour{0x1000e00, 0x99000000}, // ComboBox::arrowColourId
    LookColour{0x100e401, 0xffffffff}, // TextPropertyComponent::backgroundColourId
    LookColour{0x100e402, 0xff000000}, // TextPropertyComponent::textColourId
    LookColour{0x100e403, 0x00000000}, // TextPropertyComponent::outlineColourId
    LookColour{0x1002800, 0xffffffff}, // ListBox::backgroundColourId
    LookColour{0x1002810, 0x00000000}, // ListBox::outlineColourId
    LookColour{0x1002820, 0xff000000}, // ListBox::textColourId
    LookColour{0x1001200, 0x00000000}, // Slider::backgroundColourId
    LookColour{0x1001300, 0xffffffff}, // Slider::thumbColourId
    LookColour{0x1001310, 0x7fffffff}, // Slider::trackColourId
    LookColour{0x1001311, 0x7f0000ff}, // Slider::rotarySliderFillColourId
    LookColour{0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    LookColour{0x1001400, 0xff000000}, // Slider::textBoxTextColourId
    LookColour{0x1001500, 0xffffffff}, // Slider::textBoxBackgroundColourId
    LookColour{0x1001600, 0x20000000}, // Slider::textBoxHighlightColourId
    LookColour{0x1001700, 0x00000000}, // Slider::textBoxOutlineColourId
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
    LookColour{0x1000540, 0x20000000}, // DirectoryContentsDisplayComponent::highlightColourId
    LookColour{0x1000541, 0xff000000}, // DirectoryContentsDisplayComponent::textColourId
    LookColour{0x1000284, 0xff000000}, // Label::textWhenEditingColourId
    LookColour{0x1004100, 0xffffffff}, // FileSearchPathListComponent::backgroundColourId
    LookColour{0x1000850, 0xff000000}, // FileChooserDialogBox::titleTextColourId
}};

LfBubbleTextEditor::LfBubbleTextEditor() { applyColourTable (*this, standardColours); }

void LfBubbleTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, width, height);
}

void LfBubbleTextEditor::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::Font LfBubbleTextEditor::getLabelFont (juce::Label&)
{
    return FontManager::getRegularFont (15.0f * scale, false);
}

void LfBubbleTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // No background; the text is black at full alpha, enabled or not.
    if (!label.isBeingEdited())
    {
        g.setColour (juce::Colours::black);
        drawLabelText (g, label, FontManager::getRegularFont (15.0f * scale, false));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds(), 1);
}

//==============================================================================
const std::array<LookColour, 79> LookAndFeelOverlayCheckbox::standardColours{{
    LookColour{0x1000100, 0xffffffff}, // TextButton::buttonColourId
    LookColour{0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    LookColour{0x1000103, 0xff111111}, // TextButton::textColourOnId
    LookColour{0x1000102, 0xff111111}, // TextButton::textColourOffId
    LookColour{0x1006501, 0xff000000}, // ToggleButton::textColourId
    LookColour{0x1000200, 0xffe3e3e3}, // TextEditor::backgroundColourId
    LookColour{0x1000201, 0xff111111}, // TextEditor::textColourId
    LookColour{0x1000202, 0x20000000}, // TextEditor::highlightColourId
    LookColour{0x1000203, 0xff111111}, // TextEditor::highlightedTextColourId
    LookColour{0x1000205, 0x00000000}, // TextEditor::outlineColourId
    LookColour{0x1000206, 0x00000000}, // TextEditor::focusedOutlineColourId
    LookColour{0x1000207, 0x50000000}, // TextEditor::shadowColourId
    LookColour{0x1000204, 0xff111111}, // CaretComponent::caretColourId
    LookColour{0x1000280, 0x00000000}, // Label::backgroundColourId
    LookColour{0x1000281, 0xff111111}, // Label::textColourId
    LookColour{0x1000282, 0x00000000}, // Label::outlineColourId
    LookColour{0x1000300, 0x00000000}, // ScrollBar::backgroundColourId
    LookColour{0x1000400, 0xaa222222}, // ScrollBar::thumbColourId
    LookColour{0x1000501, 0x4c000000}, // TreeView::linesColourId
    LookColour{0x1000500, 0x00000000}, // TreeView::backgroundColourId
    LookColour{0x1000502, 0x80ff0000}, // TreeView::dragAndDropIndicatorColourId
    LookColour{0x1000700, 0xff383838}, // PopupMenu::backgroundColourId
    LookColour{0x1000600, 0xffffffff}, // PopupMenu::textColourId
    LookColour{0x1000601, 0x66ffffff}, // PopupMenu::headerTextColourId
    LookColour{0x1000800, 0xffffffff}, // PopupMenu::highlightedTextColourId
    LookColour{0x1000900, 0x99222222}, // PopupMenu::highlightedBackgroundColourId
    LookColour{0x1000d00, 0xffbbbbff}, // ComboBox::buttonColourId
    LookColour{0x1000c00, 0x00000000}, // ComboBox::outlineColourId
    LookColour{0x1000a00, 0xffffffff}, // ComboBox::textColourId
    LookColour{0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    LookColour{0x1000e00, 0x99000000}, // ComboBox::arrowColourId
    LookColour{0x100e401, 0xffffffff}, // TextPropertyComponent::backgroundColourId
    LookColour{0x100e402, 0xff000000}, // TextPropertyComponent::textColourId
    LookColour{0x100e403, 0x00000000}, // TextPropertyComponent::outlineColourId
    LookColour{0x1002800, 0xffffffff}, // ListBox::backgroundColourId
    LookColour{0x1002810, 0x00000000}, // ListBox::outlineColourId
    LookColour{0x1002820, 0xff000000}, // ListBox::textColourId
    LookColour{0x1001200, 0x00000000}, // Slider::backgroundColourId
    LookColour{0x1001300, 0xffffffff}, // Slider::thumbColourId
    LookColour{0x1001310, 0x7fffffff}, // Slider::trackColourId
    LookColour{0x1001311, 0x7f0000ff}, // Slider::rotarySliderFillColourId
    LookColour{0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    LookColour{0x1001400, 0xff000000}, // Slider::textBoxTextColourId
    LookColour{0x1001500, 0xffffffff}, // Slider::textBoxBackgroundColourId
    LookColour{0x1001600, 0x20000000}, // Slider::textBoxHighlightColourId
    LookColour{0x1001700, 0x00000000}, // Slider::textBoxOutlineColourId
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
    LookColour{0x1000540, 0x20000000}, // DirectoryContentsDisplayComponent::highlightColourId
    LookColour{0x1000541, 0xff000000}, // DirectoryContentsDisplayComponent::textColourId
    LookColour{0x1000284, 0xff000000}, // Label::textWhenEditingColourId
    LookColour{0x1004100, 0xffffffff}, // FileSearchPathListComponent::backgroundColourId
    LookColour{0x1000850, 0xff000000}, // FileChooserDialogBox::titleTextColourId
}};

LookAndFeelOverlayCheckbox::LookAndFeelOverlayCheckbox() { applyColourTable (*this, standardColours); }

void LookAndFeelOverlayCheckbox::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                              float h, bool ticked, bool, bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    // A square button body three pixels lower than asked.
    drawAwesomeButtonBackground (g, x, y + 3.0f, w, h, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                                 component.isEnabled());

    if (!ticked)
        return;

    constexpr int checkMark = 0xf00c;
    const auto k = 10.0f * scale;
    const juce::Rectangle<float> area (x - k, y + 3.0f - k, juce::jmax (w + 2.0f * k, 0.0f),
                                       juce::jmax (h + 2.0f * k, 0.0f));

    // A faint copy one pixel right of and below the black glyph.
    g.setColour (juce::Colour (0x22000000));
    FontAwesomeIcons::drawIcon (g, checkMark, 13.0f * scale, area.translated (2.0f, -1.0f));
    g.setColour (juce::Colours::black);
    FontAwesomeIcons::drawIcon (g, checkMark, 13.0f * scale, area.translated (1.0f, -2.0f));
}

//==============================================================================
void LfColourComboButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat().reduced (6.0f * scale), 4.0f * scale);
}

//==============================================================================
void LookAndFeelOverlayComboButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto s = scale;
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    g.setFont (FontManager::getRegularFont (14.0f * s, false));
    g.setColour (button.findColour (juce::ComboBox::textColourId));
    g.drawFittedText (button.getButtonText(), trunc (8.5f * s), trunc (2.5f * s), width - trunc (26.5f * s),
                      height - trunc (6.5f * s), juce::Justification::centredLeft, 1, 1.0f);

    const auto right = (float)width;
    const auto baseY = (float)trunc ((float)trunc (2.5f * s) + 8.0f * s);
    looks::fillTriangle (g, {right - 12.0f * s, baseY}, {right - 6.0f * s, baseY},
                         {right - 9.0f * s, baseY + 5.0f * s});
}
