/*
 * Runs a dialog with one name field, a confirm button and a cancel button. Edits and attempts to
 * confirm put the field's text through the subclass's acceptsText, and the result becomes the
 * button's enabled state. The button and Return both go through confirm(), which calls the
 * subclass's confirmed() only if that fresh test passed and the dialog has not ended.
 */
#include "dialogs/NameDialogOverlay.h"

NameDialogOverlay::NameDialogOverlay (const juce::String& title, const juce::String& fieldName,
                                      const juce::String& confirmText)
    : PresetDialogOverlay (title, 360.5f, 140.5f), nameEditor (fieldName)
{
    setUpNameField (nameEditor, this);
    setUpButton (confirmButton, confirmText);
    setUpButton (cancelButton, "Cancel");
    // acceptsText is still pure virtual during this constructor, so the test cannot run yet and
    // the button starts disabled.
    confirmButton.setEnabled (false);
    // The setSize in the base constructor cannot reach this override, so the controls get their
    // first bounds here.
    resized();
}

NameDialogOverlay::~NameDialogOverlay()
{
    nameEditor.removeListener (this);
    for (juce::Component* c :
         {(juce::Component*)&nameEditor, (juce::Component*)&confirmButton, (juce::Component*)&cancelButton})
        c->setLookAndFeel (nullptr);
}

void NameDialogOverlay::paintOver (juce::Graphics& g) { paintFieldLabel (g, getFieldLabel()); }

void NameDialogOverlay::resized()
{
    WindowOverlay::resized();
    placeNameField (nameEditor);
    placeRowA (confirmButton, cancelButton);
    overlayLook.scale = scale;
}

void NameDialogOverlay::refreshConfirmButton() { confirmButton.setEnabled (acceptsText (nameEditor.getText())); }

void NameDialogOverlay::textEditorTextChanged (juce::TextEditor&) { refreshConfirmButton(); }

void NameDialogOverlay::textEditorReturnKeyPressed (juce::TextEditor&) { confirm(); }

void NameDialogOverlay::confirm()
{
    refreshConfirmButton();
    if (hasFinished() || !confirmButton.isEnabled())
        return;
    confirmed();
}

void NameDialogOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        confirm();
    else if (button == &cancelButton)
        finish ({});
}
