/*
 * Sends both focus events to the base class's focusLost, so the base focusGained does not run when
 * this field gains focus.
 */
#include "widgets/BetterTextEditor.h"

BetterTextEditor::BetterTextEditor (const juce::String& componentName) : juce::TextEditor (componentName, 0)
{
    setRepaintsOnMouseActivity (false);
}

BetterTextEditor::~BetterTextEditor() = default;

void BetterTextEditor::focusGained (juce::Component::FocusChangeType cause) { juce::TextEditor::focusLost (cause); }

void BetterTextEditor::focusLost (juce::Component::FocusChangeType cause) { juce::TextEditor::focusLost (cause); }
