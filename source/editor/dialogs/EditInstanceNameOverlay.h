#pragma once

#include "QuorvaneLabsProcessor.h"
#include "dialogs/NameDialogOverlay.h"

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
class EditInstanceNameOverlay : public NameDialogOverlay
{
public:
    static constexpr const char* RENAME_ACTION = "editInstanceNamerOverlay_rename";
    static constexpr const char* NAME_LABEL = "Instance name:";

    EditInstanceNameOverlay (const juce::String& title, QuorvaneLabsAudioProcessor* processor);

    bool acceptsText (const juce::String& text) const override;
    /** The rename (see above), when the test passes and the dialog has not ended. */
    void changeName() { confirm(); }
    /** Disables the button and empties the field without a change notification. */
    void reset();

protected:
    juce::String getMessageText() const override;
    juce::String getFieldLabel() const override { return NAME_LABEL; }
    void confirmed() override;

private:
    QuorvaneLabsAudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditInstanceNameOverlay)
};
