#pragma once

#include "dialogs/PresetDialogOverlay.h"
#include "widgets/BetterTextEditor.h"

/** What the dialogs that ask for a name share (creating and overwriting a user preset,
    renaming the instance): a labelled name field that takes at most 32 letters, digits,
    blanks and "()-+,", a confirm button and Cancel in button row A, at S(360.5) x S(140.5).

    The confirm button is enabled exactly while the field's text passes the dialog's test
    (`acceptsText`). The button and Return confirm only when the test passes on the text
    found at that moment, so a Return that overtakes the text-change message cannot slip a
    refused name through; confirming (`confirmed`) happens at most once. Cancel asks to be
    closed.

    Message thread only. */
class NameDialogOverlay : public PresetDialogOverlay, public juce::TextEditor::Listener
{
public:
    NameDialogOverlay (const juce::String& title, const juce::String& fieldName, const juce::String& confirmText);
    ~NameDialogOverlay() override;

    /** Frame layout, the name field, button row A; the look takes the scale. */
    void resized() override;
    void buttonClicked (juce::Button*) override;
    /** The confirm button follows the test. */
    void textEditorTextChanged (juce::TextEditor&) override;
    /** Confirms when the text passes the test; otherwise nothing. */
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** Whether the field's text, as typed, may be confirmed. */
    virtual bool acceptsText (const juce::String& text) const = 0;

    BetterTextEditor nameEditor;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;

protected:
    /** The label left of the field. */
    virtual juce::String getFieldLabel() const = 0;
    /** The text passed: the dialog does its part and ends (`finish`). */
    virtual void confirmed() = 0;

    void paintOver (juce::Graphics&) override;
    void refreshConfirmButton();
    void confirm();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameDialogOverlay)
};
