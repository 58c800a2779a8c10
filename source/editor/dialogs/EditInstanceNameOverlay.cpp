#include "dialogs/EditInstanceNameOverlay.h"

EditInstanceNameOverlay::EditInstanceNameOverlay (const juce::String& title, QuorvaneLabsAudioProcessor* p)
    : NameDialogOverlay (title, {}, "Rename Instance"), processor (p)
{
    // The listeners hear of the opening text later; the button follows it at once.
    nameEditor.setText (processor != nullptr ? processor->getInstanceName() : juce::String(), true);
    refreshConfirmButton();
}

juce::String EditInstanceNameOverlay::getMessageText() const { return "Rename this specific plugin instance."; }

bool EditInstanceNameOverlay::acceptsText (const juce::String& text) const
{
    // Blanks alone would give the instance an empty name.
    return processor != nullptr && text.trim().isNotEmpty() && processor->isInstanceNameUnique (text);
}

void EditInstanceNameOverlay::confirmed()
{
    processor->setInstanceName (nameEditor.getText().trim(), false);
    finish (RENAME_ACTION);
}

void EditInstanceNameOverlay::reset()
{
    confirmButton.setEnabled (false);
    nameEditor.setText ({}, false);
}
