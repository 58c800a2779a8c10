#include "dialogs/EditInstanceNameOverlay.h"

EditInstanceNameOverlay::EditInstanceNameOverlay (const juce::String& title, QuorvaneLabsAudioProcessor* p)
    : PresetDialogOverlay (title, 360.5f, 140.5f), nameEditor (juce::String()), processor (p)
{
    setUpNameField (nameEditor, this);
    setUpButton (confirmButton, "Rename Instance");
    setUpButton (cancelButton, "Cancel");

    // The listeners hear of the opening text later; the button follows it at once.
    nameEditor.setText (processor != nullptr ? processor->getInstanceName() : juce::String(), true);
    refreshConfirmButton();
    resized();
}

EditInstanceNameOverlay::~EditInstanceNameOverlay()
{
    nameEditor.removeListener (this);
    for (juce::Component* c :
         {(juce::Component*)&nameEditor, (juce::Component*)&confirmButton, (juce::Component*)&cancelButton})
        c->setLookAndFeel (nullptr);
}

juce::String EditInstanceNameOverlay::getMessageText() const { return "Rename this specific plugin instance."; }

void EditInstanceNameOverlay::paintOver (juce::Graphics& g) { paintFieldLabel (g, NAME_LABEL); }

void EditInstanceNameOverlay::resized()
{
    WindowOverlay::resized();
    placeNameField (nameEditor);
    placeRowA (confirmButton, cancelButton);
    overlayLook.scale = scale;
}

bool EditInstanceNameOverlay::acceptsName (const juce::String& text) const
{
    // Blanks alone would give the instance an empty name.
    return processor != nullptr && text.trim().isNotEmpty() && processor->isInstanceNameUnique (text);
}

void EditInstanceNameOverlay::refreshConfirmButton() { confirmButton.setEnabled (acceptsName (nameEditor.getText())); }

void EditInstanceNameOverlay::textEditorTextChanged (juce::TextEditor&) { refreshConfirmButton(); }

void EditInstanceNameOverlay::textEditorReturnKeyPressed (juce::TextEditor&) { changeName(); }

void EditInstanceNameOverlay::changeName()
{
    // The test runs on the text found now: a Return that overtakes the change message, or an
    // instance that took the name meanwhile, cannot slip past it.
    refreshConfirmButton();
    if (hasFinished() || !confirmButton.isEnabled())
        return;
    processor->setInstanceName (nameEditor.getText().trim(), false);
    finish (RENAME_ACTION);
}

void EditInstanceNameOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        changeName();
    else if (button == &cancelButton)
        finish ({});
}

void EditInstanceNameOverlay::reset()
{
    confirmButton.setEnabled (false);
    nameEditor.setText ({}, false);
}
