/*
 * Builds the dialogs that ask for a yes or no about a preset, and a notice with a single Ok
 * button. The question class places its buttons by row and turns a click into finish(), with the
 * action for confirm and an empty string for cancel, which sends the close request alone. The
 * buttons also steer the sizing: getControlsTop() reports their top edge, from which
 * fitToMessage() works out how far the dialog must grow. Positions therefore have to be current
 * before a fit.
 */
#include "dialogs/PresetQuestionOverlays.h"

PresetQuestionOverlay::PresetQuestionOverlay (const juce::String& title, float designWidth, float designHeight,
                                              const juce::String& confirmText, const juce::String& actionString,
                                              Row buttonRow)
    : PresetDialogOverlay (title, designWidth, designHeight), action (actionString), row (buttonRow)
{
    setUpButton (confirmButton, confirmText);
    setUpButton (cancelButton, "Cancel");
    // The base constructor's setSize ran before these buttons existed, so they are placed here;
    // row is already set by the initialiser list, and resized() reads it.
    resized();
}

PresetQuestionOverlay::~PresetQuestionOverlay()
{
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void PresetQuestionOverlay::resized()
{
    WindowOverlay::resized();
    if (row == Row::A)
        placeRowA (confirmButton, cancelButton);
    else
        placeRowB (confirmButton, cancelButton);
    overlayLook.scale = scale;
}

void PresetQuestionOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        finish (action);
    else if (button == &cancelButton)
        finish ({});
}

//==============================================================================
OverwriteDefaultPresetOverlay::OverwriteDefaultPresetOverlay (const juce::String& title)
    : PresetQuestionOverlay (title, 330.5f, 140.5f, "Yes, overwrite", OVERWRITE_ACTION, Row::A)
{
}

juce::String OverwriteDefaultPresetOverlay::getMessageText() const
{
    // The line break starts a second line whatever the wrapping width, and that line counts in the
    // height fitToMessage() measures.
    return "You are about to overwrite the default preset. Are you sure?\n"
           "(the default preset can be reset to factory any time).";
}

RevertDefaultPresetOverlay::RevertDefaultPresetOverlay (const juce::String& title)
    : PresetQuestionOverlay (title, 360.5f, 140.5f, "Yes, Delete", REVERT_ACTION, Row::B)
{
}

juce::String RevertDefaultPresetOverlay::getMessageText() const
{
    return "You are about to revert your default preset back to the factory setting, are you sure?";
}

DeleteUserPresetOverlay::DeleteUserPresetOverlay (const juce::String& title)
    : PresetQuestionOverlay (title, 320.5f, 110.5f, "Yes, Delete", DELETE_ACTION, Row::B)
{
}

void DeleteUserPresetOverlay::reset (int index, const juce::String& name)
{
    // The name has to be stored first, since fitToMessage() measures the text from
    // getMessageText(), which quotes it.
    preset = {index, name};
    fitToMessage();
    // If the new name needs no other size, setSize() changes nothing and triggers no repaint, so
    // the former name would stay on screen without this call.
    repaint();
}

juce::String DeleteUserPresetOverlay::getMessageText() const
{
    return "You are about to delete \"" + preset.name + "\", are you sure?";
}

//==============================================================================
CannotCreatePresetOverlay::CannotCreatePresetOverlay (const juce::String& title)
    : PresetDialogOverlay (title, 320.5f, 110.5f)
{
    setUpButton (okButton, "Ok");
    // Must come before the fit: setSize() with an unchanged size does not call resized(), so
    // okButton would still be at y = 0 and a message ending at 60 would add 60 + 12 = 72 pixels at
    // scale 1.
    resized();
    // This can run in the constructor because the class has its own getMessageText() and
    // getControlsTop(), which virtual calls already reach in this body.
    fitToMessage();
}

CannotCreatePresetOverlay::~CannotCreatePresetOverlay() { okButton.setLookAndFeel (nullptr); }

juce::String CannotCreatePresetOverlay::getMessageText() const
{
    return "All available preset slots are already in use. You'll have to delete at least one preset before "
           "creating a new one.";
}

void CannotCreatePresetOverlay::resized()
{
    WindowOverlay::resized();
    const int W = getWidth(), H = getHeight();
    // Anchored to the bottom edge, so height added by fitToMessage() carries the button down and
    // opens the gap below the message.
    okButton.setBounds (W - margin - scaled (80.5f), H - margin - scaled (22.5f), scaled (80.5f), scaled (22.5f));
    overlayLook.scale = scale;
}

void CannotCreatePresetOverlay::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
        finish ({});
}
