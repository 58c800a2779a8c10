#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dialogs' text field: a juce::TextEditor without a password character that does not
    repaint on mouse activity, and that handles gaining the keyboard focus as the base class
    handles losing it (no select-all on focus; its listeners hear a focus loss either way).
    No members of its own; message thread only. */
class BetterTextEditor : public juce::TextEditor
{
public:
    explicit BetterTextEditor (const juce::String& componentName);
    ~BetterTextEditor() override;

    void focusGained (juce::Component::FocusChangeType cause) override;
    void focusLost (juce::Component::FocusChangeType cause) override;
};
