#include "dialogs/AddUserPresetOverlay.h"
#include "dialogs/PresetQuestionOverlays.h"
#include "toolbar/QuorvaneLabsEditor.h"

// The action strings through which confirmed dialogs and notices reach the manager and the
// processor. A string that comes from a dialog is carried out only while that dialog is the
// one shown (its action arrives before its close request, so it still is); any other string
// is ignored.
//
//   "addUserPresetOverlay_add"                the name into the lowest free user slot, found and
//                                             written in one step; host display
//   "overwriteUserPresetOverlay_add"          the user preset the dialog names written (under a
//                                             new name in one step, then host display)
//   "deleteUserPresetOverlay_delete"          the user preset the dialog names deleted; values,
//                                             display
// The last two act only while the dialog's preset is still the current one (a host's program
// change may select another while the dialog is open); otherwise nothing changes and a banner
// says so.
//   "revertDefaultPresetOverlay_revert"       the saved "Default" dropped; values
//   "overwriteDefaultPresetOverlay_overwrite" the live state saved as "Default"; host not told
//   "changeSettings_..."                      the settings dialog's values (see
//                                             QuorvaneLabsEditorSettings.cpp)
//   "infoOverlay_checkForUpdate"              an update request now
//   "updateNotificationBanner_download"       the product page through the launcher
//
// A step whose file work fails is not taken as done: the host is not told, and a banner says
// what failed.

namespace
{
const juce::Colour FAILURE_COLOUR = juce::Colours::orangered.withSaturation (0.6f);
// "<what> was not <done>" + FILE_PROBLEM: one line at the editor's width, but for long names.
constexpr const char* FILE_PROBLEM = ": the preset file (Lumbra.conf) could not be written.";

juce::String notCurrent (const char* nothing, const juce::String& name)
{
    return juce::String (nothing) + ": \"" + name + "\" is no longer the current preset.";
}
} // namespace

void QuorvaneLabsEditor::actionListenerCallback (const juce::String& action)
{
    if (handleSettingsAction (action))
        return;
    if (action == AddUserPresetOverlay::ADD_ACTION)
    {
        // The overwrite dialog is an add dialog too, but not this one.
        auto* dialog = shownDialog<AddUserPresetOverlay>();
        if (dialog != nullptr && dynamic_cast<OverwriteUserPresetOverlay*> (dialog) == nullptr)
            addUserPreset (dialog->getPresetName());
    }
    else if (action == OverwriteUserPresetOverlay::OVERWRITE_ACTION)
    {
        if (auto* dialog = shownDialog<OverwriteUserPresetOverlay>())
            overwriteUserPreset (dialog->getPreset(), dialog->getPresetName());
    }
    else if (action == DeleteUserPresetOverlay::DELETE_ACTION)
    {
        if (auto* dialog = shownDialog<DeleteUserPresetOverlay>())
            deleteUserPreset (dialog->getPreset());
    }
    else if (action == RevertDefaultPresetOverlay::REVERT_ACTION)
    {
        if (shownDialog<RevertDefaultPresetOverlay>() != nullptr)
        {
            if (m_uber->revertDefaultPresetFromUI())
                tellHost (false);
            else
                showFailureBanner ("The default preset was not reverted" + juce::String (FILE_PROBLEM));
        }
    }
    else if (action == OverwriteDefaultPresetOverlay::OVERWRITE_ACTION)
    {
        if (shownDialog<OverwriteDefaultPresetOverlay>() != nullptr && !m_uber->saveCurrentPresetAsDefaultFromUI())
            showFailureBanner ("The default preset was not saved" + juce::String (FILE_PROBLEM));
    }
    else if (action == CHECK_FOR_UPDATE_ACTION)
    {
        checkProductUpdateExists (true);
    }
    else if (action == UPDATE_NOTICE_ACTION)
    {
        m_launcher->open (PRODUCT_PAGE_URL);
    }
    // INSTANCE_RENAMED_ACTION and anything else: nothing.
}

void QuorvaneLabsEditor::addUserPreset (const juce::String& name)
{
    if (m_uber->addUserPresetFromUI (name) >= 0)
    {
        tellHostDisplayOnly();
        return;
    }
    // Every slot taken meanwhile (by another instance) is no failure of ours: nothing is
    // saved and nothing is said. A free slot that could not be written is.
    if (m_uber->findFreeUserSlot() >= 0)
        showFailureBanner ("The preset \"" + name + "\" was not created" + juce::String (FILE_PROBLEM));
}

void QuorvaneLabsEditor::overwriteUserPreset (const UberParamManager::UserPresetId& preset, const juce::String& name)
{
    // Only the user preset the dialog names, while it is current: the live state is its state
    // then. (A factory preset is never overwritten: its record would change it for good.)
    if (m_uber->saveUserPresetFromUI (preset, name))
    {
        if (name != preset.name)
            tellHostDisplayOnly();
    }
    else if (!m_uber->isCurrentUserPreset (preset))
    {
        showFailureBanner (notCurrent ("Nothing was saved", preset.name));
    }
    else
    {
        showFailureBanner ("The preset was not saved" + juce::String (FILE_PROBLEM));
    }
}

void QuorvaneLabsEditor::deleteUserPreset (const UberParamManager::UserPresetId& preset)
{
    if (m_uber->deleteUserPresetFromUI (preset))
        tellHost (true);
    else if (!m_uber->isCurrentUserPreset (preset))
        showFailureBanner (notCurrent ("Nothing was deleted", preset.name));
    else
        showFailureBanner ("The preset was not deleted" + juce::String (FILE_PROBLEM));
}

void QuorvaneLabsEditor::tellHostDisplayOnly() { m_processor.updateHostDisplay(); }

void QuorvaneLabsEditor::showFailureBanner (const juce::String& text)
{
    showBanner (FAILURE_COLOUR, text, {}, true, 0);
}
