#pragma once

#include "QuorvaneLabsProcessor.h"
#include "dialogs/PresetDialogOverlay.h"
#include "widgets/BetterTextEditor.h"

/** The dialog that renames the plug-in instance ("RENAME INSTANCE"): a name field of at most
    32 letters, digits, blanks and "()-+,", and "Rename Instance" / "Cancel". It opens with the
    instance's current name, which the character rule does not apply to.

    Name test, run on every edit, on opening, and again by the button and by Return: the
    field's text must hold something other than blanks, and no live instance, this one
    included, may carry exactly that text, blanks and letter case as typed
    (QuorvaneLabsAudioProcessor::isInstanceNameUnique). So the opening name, the instance's
    own, leaves the button disabled, and a name another instance carries cannot be given by
    Return either. Renaming gives the processor the text trimmed of outer blanks, under its
    own rule (a trimmed name another instance carries and that ends in a digit after a blank
    is numbered afresh; any other clash keeps the old name), then sends
    "editInstanceNamerOverlay_rename" (no receiver needs it) and asks to be closed.

    The processor is not owned and must outlive the dialog; the registry lock is taken by
    each test. Message thread only. */
class EditInstanceNameOverlay : public PresetDialogOverlay, public juce::TextEditor::Listener
{
public:
    static constexpr const char* RENAME_ACTION = "editInstanceNamerOverlay_rename";
    static constexpr const char* NAME_LABEL = "Instance name:";

    EditInstanceNameOverlay (const juce::String& title, QuorvaneLabsAudioProcessor* processor);
    ~EditInstanceNameOverlay() override;

    /** Frame layout, the name field, button row A; the look takes the scale. */
    void resized() override;
    void buttonClicked (juce::Button*) override;
    /** The confirm button follows the name test. */
    void textEditorTextChanged (juce::TextEditor&) override;
    /** Renames when the name passes the test; otherwise nothing. */
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** Whether a text as typed may be given to the processor. */
    bool acceptsName (const juce::String& text) const;
    /** Renames (see above); nothing when the test fails or the dialog has ended. */
    void changeName();
    /** Disables the button and empties the field without a change notification. */
    void reset();

    BetterTextEditor nameEditor;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;

protected:
    juce::String getMessageText() const override;
    /** The label "Instance name:" left of the field. */
    void paintOver (juce::Graphics&) override;
    void refreshConfirmButton();

private:
    QuorvaneLabsAudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditInstanceNameOverlay)
};
