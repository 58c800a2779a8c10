#pragma once

#include "DialogLookColours.h"

namespace looks
{
/** Where all three button looks (toolbar, overlay button, dark overlay button) differ from the
    dialog look: white captions and popup text on dark menus, black text fields, grey
    outlines. */
inline constexpr LookColour BUTTON_LOOK_CHANGES[] = {
    {0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    {0x1000200, 0xffffffff}, // TextEditor::backgroundColourId
    {0x1000201, 0xff000000}, // TextEditor::textColourId
    {0x1000202, 0xff000000}, // TextEditor::highlightColourId
    {0x1000203, 0xffffffff}, // TextEditor::highlightedTextColourId
    {0x1000207, 0x38000000}, // TextEditor::shadowColourId
    {0x1000400, 0xffffffff}, // ScrollBar::thumbColourId
    {0x1000600, 0xffffffff}, // PopupMenu::textColourId
    {0x1000601, 0x66ffffff}, // PopupMenu::headerTextColourId
    {0x1000800, 0xffffffff}, // PopupMenu::highlightedTextColourId
    {0x1000900, 0x99222222}, // PopupMenu::highlightedBackgroundColourId
    {0x1000c00, 0x99808080}, // ComboBox::outlineColourId
    {0x1000a00, 0xffffffff}, // ComboBox::textColourId
    {0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    {0x100e403, 0x99808080}, // TextPropertyComponent::outlineColourId
    {0x1002810, 0x99808080}, // ListBox::outlineColourId
    {0x1001310, 0x7fffffff}, // Slider::trackColourId
    {0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    {0x1001600, 0xff000000}, // Slider::textBoxHighlightColourId
    {0x1001700, 0x99808080}, // Slider::textBoxOutlineColourId
    {0x1001810, 0xff000000}, // AlertWindow::textColourId
    {0x1001820, 0xff666666}, // AlertWindow::outlineColourId
    {0x1000540, 0xff000000}, // DirectoryContentsDisplayComponent::highlightColourId
    {0x1004502, 0xff000000}, // CodeEditorComponent::highlightColourId
};

/** The nine ids in which the three button looks differ from one another. */
struct ButtonLookRow
{
    int colourId;
    juce::uint32 toolbar;
    juce::uint32 overlayButton;
    juce::uint32 darkOverlayButton;
};

inline constexpr ButtonLookRow BUTTON_LOOK_ROWS[] = {
    {0x1000100, 0xff666666, 0xffffffff, 0xffffffff}, // TextButton::buttonColourId
    {0x1000103, 0xffffffff, 0xffffffff, 0xff000000}, // TextButton::textColourOnId
    {0x1000102, 0xffffffff, 0xffffffff, 0xaa000000}, // TextButton::textColourOffId
    {0x1006501, 0xffffffff, 0xff000000, 0xff000000}, // ToggleButton::textColourId
    {0x1000206, 0xff666666, 0xffffffff, 0xffffffff}, // TextEditor::focusedOutlineColourId
    {0x1000281, 0xffffffff, 0xff000000, 0xff000000}, // Label::textColourId
    {0x1000700, 0xff323232, 0xff383838, 0xff383838}, // PopupMenu::backgroundColourId
    {0x1001300, 0xff666666, 0xffffffff, 0xffffffff}, // Slider::thumbColourId
    {0x1003210, 0x20000000, 0x4c000000, 0x4c000000}, // Toolbar::separatorColourId
};

/** The table of one button look: the dialog look's ids in its order, with the shared changes
    and that look's column of the nine rows. */
template <juce::uint32 ButtonLookRow::*column>
constexpr std::array<LookColour, 98> buttonLookColours()
{
    constexpr auto numRows = sizeof (BUTTON_LOOK_ROWS) / sizeof (BUTTON_LOOK_ROWS[0]);
    LookColour changes[numRows]{};
    for (std::size_t i = 0; i < numRows; ++i)
        changes[i] = {BUTTON_LOOK_ROWS[i].colourId, BUTTON_LOOK_ROWS[i].*column};

    return withColours (withColours (dialogColours, BUTTON_LOOK_CHANGES), changes);
}

inline constexpr auto toolbarColours = buttonLookColours<&ButtonLookRow::toolbar>();
inline constexpr auto overlayButtonColours = buttonLookColours<&ButtonLookRow::overlayButton>();
inline constexpr auto darkOverlayButtonColours = buttonLookColours<&ButtonLookRow::darkOverlayButton>();
} // namespace looks
