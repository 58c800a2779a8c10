#include "dialogs/AddUserPresetOverlay.h"

AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& title, UberParamManager* manager)
    : PresetDialogOverlay (title, 360.5f, 140.5f), nameEditor ("presetNameEditor"), presetManager (manager)
{
    setUpNameField (nameEditor, this);

    setUpButton (confirmButton, "Create preset");
    setUpButton (cancelButton, "Cancel");
    confirmButton.setEnabled (false);
    resized();
}

AddUserPresetOverlay::~AddUserPresetOverlay()
{
    nameEditor.removeListener (this);
    for (juce::Component* c :
         {(juce::Component*)&nameEditor, (juce::Component*)&confirmButton, (juce::Component*)&cancelButton})
        c->setLookAndFeel (nullptr);
}

juce::String AddUserPresetOverlay::getMessageText() const
{
    return "You are about to create a new global user preset.";
}

void AddUserPresetOverlay::paintOver (juce::Graphics& g)
{
    paintFieldLabel (g, NAME_LABEL);
}

void AddUserPresetOverlay::resized()
{
    WindowOverlay::resized();
    placeNameField (nameEditor);
    placeRowA (confirmButton, cancelButton);
    overlayLook.scale = scale;
}

bool AddUserPresetOverlay::acceptsName (const juce::String& name) const
{
    return name.isNotEmpty() && (presetManager == nullptr || !presetManager->isPresetNameTaken (name, true));
}

void AddUserPresetOverlay::refreshConfirmButton()
{
    confirmButton.setEnabled (acceptsName (nameEditor.getText().trim()));
}

void AddUserPresetOverlay::textEditorTextChanged (juce::TextEditor&) { refreshConfirmButton(); }

void AddUserPresetOverlay::textEditorReturnKeyPressed (juce::TextEditor&) { confirm(); }

void AddUserPresetOverlay::confirm()
{
    refreshConfirmButton();
    if (hasFinished() || !confirmButton.isEnabled())
        return;
    presetName = nameEditor.getText().trim();
    finish (actionPrefix + "add");
}

void AddUserPresetOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        confirm();
    else if (button == &cancelButton)
        finish ({});
}

void AddUserPresetOverlay::setSuggestedPresetName (const juce::String& name) { nameEditor.setText (name, false); }

//==============================================================================
OverwriteUserPresetOverlay::OverwriteUserPresetOverlay (const juce::String& title, UberParamManager* manager)
    : AddUserPresetOverlay (title, manager)
{
    actionPrefix = "overwriteUserPresetOverlay_";
    confirmButton.setButtonText ("Overwrite preset");
}

juce::String OverwriteUserPresetOverlay::getMessageText() const
{
    return "You are about to overwrite the user preset.";
}

void OverwriteUserPresetOverlay::reset (const juce::String& name)
{
    confirmButton.setEnabled (false);
    presetName = name;
    nameEditor.setText (name, false);
    confirmButton.setEnabled (true);
}

bool OverwriteUserPresetOverlay::acceptsName (const juce::String& name) const
{
    if (name.isEmpty())
        return false;
    if (presetManager == nullptr)
        return true;
    return !presetManager->isPresetNameTaken (name, true) || name == presetManager->getCurrentPresetName();
}
