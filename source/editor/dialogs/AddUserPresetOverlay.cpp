#include "dialogs/AddUserPresetOverlay.h"

#include "FontManager.h"

#include <cmath>

AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& title, UberParamManager* manager)
    : PresetDialogOverlay (title, 360.5f, 140.5f), nameEditor ("presetNameEditor"), presetManager (manager)
{
    nameEditor.setLookAndFeel (&overlayLook);
    nameEditor.setInputRestrictions (MAX_NAME_LENGTH, NAME_CHARACTERS);
    nameEditor.setWantsKeyboardFocus (true);
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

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
    drawText (g, NAME_LABEL, margin, scaled (67.5f), scaled (110.5f), scaled (21.5f), false,
              juce::Justification::centredLeft, true, juce::Colours::black, 14.0f * scale);
}

void AddUserPresetOverlay::resized()
{
    WindowOverlay::resized();
    nameEditor.setBounds (getWidth() - margin - scaled (232.5f), scaled (66.5f), scaled (230.5f), scaled (20.5f));
    // All of the text, not only what is typed next, so a new scale shows a name already there
    // at the new size.
    const auto font = FontManager::getRegularFont (14.0f * scale, false);
    nameEditor.applyFontToAllText (font);
    // The text sits in the middle of the field at every scale.
    nameEditor.setIndents (scaled (4.5f),
                           juce::jmax (0, (nameEditor.getHeight() - (int)std::ceil (font.getHeight())) / 2));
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
