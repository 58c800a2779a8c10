#pragma once

#include "DialogLookColours.h"

namespace looks
{
/** Where the context menu's colours differ from the dialog look's: a white menu with black
    text and a light grey highlight, white button and label texts, grey outlines. */
inline constexpr LookColour CONTEXT_MENU_CHANGES[] = {
    {0x1000100, 0xffffffff}, // TextButton::buttonColourId
    {0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    {0x1000103, 0xffffffff}, // TextButton::textColourOnId
    {0x1000102, 0xffffffff}, // TextButton::textColourOffId
    {0x1006501, 0xffffffff}, // ToggleButton::textColourId
    {0x1000200, 0xffe0e0e0}, // TextEditor::backgroundColourId
    {0x1000201, 0xff000000}, // TextEditor::textColourId
    {0x1000202, 0xffaaaaaa}, // TextEditor::highlightColourId
    {0x1000207, 0x38000000}, // TextEditor::shadowColourId
    {0x1000281, 0xffffffff}, // Label::textColourId
    {0x1000400, 0xffffffff}, // ScrollBar::thumbColourId
    {0x1000700, 0xffffffff}, // PopupMenu::backgroundColourId
    {0x1000600, 0xff000000}, // PopupMenu::textColourId
    {0x1000900, 0xffe0e0e0}, // PopupMenu::highlightedBackgroundColourId
    {0x1000c00, 0xb2808080}, // ComboBox::outlineColourId
    {0x1000a00, 0xffffffff}, // ComboBox::textColourId
    {0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    {0x100e403, 0xb2808080}, // TextPropertyComponent::outlineColourId
    {0x1002810, 0xb2808080}, // ListBox::outlineColourId
    {0x1001300, 0xffffffff}, // Slider::thumbColourId
    {0x1001310, 0x7fffffff}, // Slider::trackColourId
    {0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    {0x1001600, 0xffaaaaaa}, // Slider::textBoxHighlightColourId
    {0x1001700, 0xb2808080}, // Slider::textBoxOutlineColourId
    {0x1001810, 0xff000000}, // AlertWindow::textColourId
    {0x1001820, 0xff666666}, // AlertWindow::outlineColourId
    {0x1000540, 0xffaaaaaa}, // DirectoryContentsDisplayComponent::highlightColourId
    {0x1004502, 0xffaaaaaa}, // CodeEditorComponent::highlightColourId
};

/** The context menu's table (`LookAndFeelContextMenu::standardColours`): the same ids in the
    same order as the dialog look's. */
inline constexpr auto contextMenuColours = withColours (dialogColours, CONTEXT_MENU_CHANGES);

/** Where the vector kit's control look (asset sliders, value labels, dark menus) differs from
    the context menu: light grey label text in a near-black outline, and a near-black menu with
    white text, translucent white section headers and a dark grey highlight. */
inline constexpr LookColour KIT_CONTROL_CHANGES[] = {
    {0x1000281, 0xffd9d8d9}, // Label::textColourId
    {0x1000282, 0xff111111}, // Label::outlineColourId
    {0x1000700, 0xff151515}, // PopupMenu::backgroundColourId
    {0x1000600, 0xffffffff}, // PopupMenu::textColourId
    {0x1000601, 0x66ffffff}, // PopupMenu::headerTextColourId
    {0x1000800, 0xffffffff}, // PopupMenu::highlightedTextColourId
    {0x1000900, 0xff323232}, // PopupMenu::highlightedBackgroundColourId
};

/** The vector kit's control look's table (`KV_LookAndFeel`), 98 colours over the V4 defaults. */
inline constexpr auto kitControlColours = withColours (contextMenuColours, KIT_CONTROL_CHANGES);
} // namespace looks
