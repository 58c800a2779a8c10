#pragma once

#include "LookColourTable.h"

namespace looks
{
/** The dialog look's colour table (`LookAndFeelOverlay::standardColours`), in the order it is
    applied. The tables of the dialog look's variants and of the context-menu look hold the
    same ids in the same order (or a part of them) and are written as changes to this one. */
inline constexpr std::array<LookColour, 98> dialogColours{{
    LookColour{0x1000100, 0xff111111}, // TextButton::buttonColourId
    LookColour{0x1000101, 0xff111111}, // TextButton::buttonOnColourId
    LookColour{0x1000103, 0xff111111}, // TextButton::textColourOnId
    LookColour{0x1000102, 0xff111111}, // TextButton::textColourOffId
    LookColour{0x1006501, 0xff000000}, // ToggleButton::textColourId
    LookColour{0x1000200, 0xfff2f2f2}, // TextEditor::backgroundColourId
    LookColour{0x1000201, 0xff101010}, // TextEditor::textColourId
    LookColour{0x1000202, 0x20000000}, // TextEditor::highlightColourId
    LookColour{0x1000203, 0xff000000}, // TextEditor::highlightedTextColourId
    LookColour{0x1000205, 0x00000000}, // TextEditor::outlineColourId
    LookColour{0x1000206, 0x00000000}, // TextEditor::focusedOutlineColourId
    LookColour{0x1000207, 0x30000000}, // TextEditor::shadowColourId
    LookColour{0x1000204, 0xff000000}, // CaretComponent::caretColourId
    LookColour{0x1000280, 0x00000000}, // Label::backgroundColourId
    LookColour{0x1000281, 0xff000000}, // Label::textColourId
    LookColour{0x1000282, 0x00000000}, // Label::outlineColourId
    LookColour{0x1000300, 0x00000000}, // ScrollBar::backgroundColourId
    LookColour{0x1000400, 0xaa222222}, // ScrollBar::thumbColourId
    LookColour{0x1000501, 0x4c000000}, // TreeView::linesColourId
    LookColour{0x1000500, 0x00000000}, // TreeView::backgroundColourId
    LookColour{0x1000502, 0x80ff0000}, // TreeView::dragAndDropIndicatorColourId
    LookColour{0x1000700, 0xfff4f4f4}, // PopupMenu::backgroundColourId
    LookColour{0x1000600, 0xff101010}, // PopupMenu::textColourId
    LookColour{0x1000601, 0xff000000}, // PopupMenu::headerTextColourId
    LookColour{0x1000800, 0xff000000}, // PopupMenu::highlightedTextColourId
    LookColour{0x1000900, 0x30222222}, // PopupMenu::highlightedBackgroundColourId
    LookColour{0x1000d00, 0xffbbbbff}, // ComboBox::buttonColourId
    LookColour{0x1000c00, 0x00000000}, // ComboBox::outlineColourId
    LookColour{0x1000a00, 0xff101010}, // ComboBox::textColourId
    LookColour{0x1000b00, 0xfff0f0f0}, // ComboBox::backgroundColourId
    LookColour{0x1000e00, 0x99000000}, // ComboBox::arrowColourId
    LookColour{0x100e401, 0xffffffff}, // TextPropertyComponent::backgroundColourId
    LookColour{0x100e402, 0xff000000}, // TextPropertyComponent::textColourId
    LookColour{0x100e403, 0x00000000}, // TextPropertyComponent::outlineColourId
    LookColour{0x1002800, 0xffffffff}, // ListBox::backgroundColourId
    LookColour{0x1002810, 0x00000000}, // ListBox::outlineColourId
    LookColour{0x1002820, 0xff000000}, // ListBox::textColourId
    LookColour{0x1001200, 0x00000000}, // Slider::backgroundColourId
    LookColour{0x1001300, 0x00000000}, // Slider::thumbColourId
    LookColour{0x1001310, 0x00ffffff}, // Slider::trackColourId
    LookColour{0x1001311, 0x7f0000ff}, // Slider::rotarySliderFillColourId
    LookColour{0x1001312, 0x00000000}, // Slider::rotarySliderOutlineColourId
    LookColour{0x1001400, 0xff000000}, // Slider::textBoxTextColourId
    LookColour{0x1001500, 0xffffffff}, // Slider::textBoxBackgroundColourId
    LookColour{0x1001600, 0x00000000}, // Slider::textBoxHighlightColourId
    LookColour{0x1001700, 0x00000000}, // Slider::textBoxOutlineColourId
    LookColour{0x1005700, 0xff777777}, // ResizableWindow::backgroundColourId
    LookColour{0x1001800, 0xffededed}, // AlertWindow::backgroundColourId
    LookColour{0x1001810, 0xff111111}, // AlertWindow::textColourId
    LookColour{0x1001820, 0xffffffff}, // AlertWindow::outlineColourId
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
    LookColour{0x1000540, 0xa0000000}, // DirectoryContentsDisplayComponent::highlightColourId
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
} // namespace looks
