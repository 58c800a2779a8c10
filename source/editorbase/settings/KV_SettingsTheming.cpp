/*
 * Copies theme colours and scaled fonts onto single controls and switches off the interaction that
 * settings controls should not have. The controls keep no link to the theme or scale, so the
 * theming functions have to be called again after either changes.
 */
#include "settings/KV_SettingsTheming.h"

#include "settings/KV_Fonts.h"

void kv_themeLabel (juce::Label& label, const KV_SettingsTheme& theme, float scale, bool bold)
{
    label.setColour (juce::Label::textColourId, theme.text);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setFont (bold ? KV_Fonts::getBold (15.0f * scale) : KV_Fonts::getRegular (15.0f * scale));
}

void kv_themeTextEditor (juce::TextEditor& editor, const KV_SettingsTheme& theme, float scale)
{
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, theme.text);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Translucent, so the selected text stays legible over the accent.
    editor.setColour (juce::TextEditor::highlightColourId, theme.accent.withAlpha (0.3f));
    // Set on the editor, so that its own scroll bar finds them.
    editor.setColour (juce::ScrollBar::thumbColourId, theme.accent.withAlpha (0.6f));
    editor.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    editor.applyFontToAllText (KV_Fonts::getRegular (13.0f * scale), true);
}

// Takes no scale, as it sets colours only. On and off text share one colour, so only the fill
// marks the state.
void kv_themeTextButton (juce::TextButton& button, const KV_SettingsTheme& theme)
{
    button.setColour (juce::TextButton::buttonColourId, theme.button);
    button.setColour (juce::TextButton::buttonOnColourId, theme.accent);
    button.setColour (juce::TextButton::textColourOnId, theme.text);
    button.setColour (juce::TextButton::textColourOffId, theme.text);
}

void kv_enableHoverOnButtons (juce::Component& parent)
{
    // The cast also matches toggle buttons, which derive from juce::Button; other children are
    // left alone.
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->setRepaintsOnMouseActivity (true);
            button->setWantsKeyboardFocus (false);
            // Needed besides the line above: a click on a component that refuses the focus would
            // otherwise offer it to its parents.
            button->setMouseClickGrabsKeyboardFocus (false);
        }
}

// The 0 means no password character, so the text appears as it is.
KV_StaticTextEditor::KV_StaticTextEditor() : juce::TextEditor (juce::String(), 0)
{
    setReadOnly (true);
    setCaretVisible (false);
    setSelectAllWhenFocused (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}
