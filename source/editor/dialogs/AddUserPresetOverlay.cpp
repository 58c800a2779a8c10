/*
 * Supplies the name test and the confirm step for creating and overwriting a user preset. The base
 * dialog calls acceptsText on edits and again on confirming; it trims the text and hands it to the
 * virtual acceptsName, which the overwriting dialog relaxes for the preset's own name. confirmed()
 * stores the trimmed name before finish() sends the action, so the receiver finds it in place.
 */
#include "dialogs/AddUserPresetOverlay.h"

AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& title, UberParamManager* manager)
    : NameDialogOverlay (title, "presetNameEditor", "Create preset"), presetManager (manager)
{
}

juce::String AddUserPresetOverlay::getMessageText() const
{
    return "You are about to create a new global user preset.";
}

bool AddUserPresetOverlay::acceptsText (const juce::String& text) const { return acceptsName (text.trim()); }

bool AddUserPresetOverlay::acceptsName (const juce::String& name) const
{
    return name.isNotEmpty() && (presetManager == nullptr || !presetManager->isPresetNameTaken (name, true));
}

void AddUserPresetOverlay::confirmed()
{
    presetName = nameEditor.getText().trim();
    finish (actionPrefix + "add");
}

void AddUserPresetOverlay::setSuggestedPresetName (const juce::String& name) { nameEditor.setText (name, false); }

//==============================================================================
OverwriteUserPresetOverlay::OverwriteUserPresetOverlay (const juce::String& title, UberParamManager* manager)
    : AddUserPresetOverlay (title, manager)
{
    // confirmed() appends "add" to this, which gives the string in OVERWRITE_ACTION, so a change
    // to one needs the other.
    actionPrefix = "overwriteUserPresetOverlay_";
    confirmButton.setButtonText ("Overwrite preset");
}

juce::String OverwriteUserPresetOverlay::getMessageText() const
{
    return "You are about to overwrite the user preset.";
}

void OverwriteUserPresetOverlay::reset (int index, const juce::String& name)
{
    confirmButton.setEnabled (false);
    preset = {index, name};
    presetName = name;
    nameEditor.setText (name, false);
    // setText with false notifies no listener, so nothing else would enable the button; confirm()
    // still tests the text again.
    confirmButton.setEnabled (true);
}

bool OverwriteUserPresetOverlay::acceptsName (const juce::String& name) const
{
    if (name.isEmpty())
        return false;
    if (presetManager == nullptr)
        return true;
    // When "Lead" is being overwritten, "Lead" passes by the second test, but "LEAD" is refused
    // because the preset itself already takes it.
    return !presetManager->isPresetNameTaken (name, true) || name == preset.name;
}
