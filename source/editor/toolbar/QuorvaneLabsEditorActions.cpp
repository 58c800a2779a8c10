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
//   "overwriteUserPresetOverlay_add"          the current user preset written (under a new name
//                                             in one step, then host display)
//   "deleteUserPresetOverlay_delete"          the current user preset deleted; values, display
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
constexpr const char* FILE_PROBLEM = " The preset file (Lumbra.conf) could not be written; nothing was changed.";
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
            overwriteUserPreset (dialog->getPresetName());
    }
    else if (action == DeleteUserPresetOverlay::DELETE_ACTION)
    {
        if (shownDialog<DeleteUserPresetOverlay>() != nullptr && isCurrentPresetUser())
        {
            if (m_uber->deleteCurrentUserPreset())
                tellHost (true);
            else
                showFailureBanner ("The preset could not be deleted." + juce::String (FILE_PROBLEM));
        }
    }
    else if (action == RevertDefaultPresetOverlay::REVERT_ACTION)
    {
        if (shownDialog<RevertDefaultPresetOverlay>() != nullptr)
        {
            if (m_uber->revertDefaultPresetFromUI())
                tellHost (false);
            else
                showFailureBanner ("The default preset could not be reverted." + juce::String (FILE_PROBLEM));
        }
    }
    else if (action == OverwriteDefaultPresetOverlay::OVERWRITE_ACTION)
    {
        if (shownDialog<OverwriteDefaultPresetOverlay>() != nullptr && !m_uber->saveCurrentPresetAsDefaultFromUI())
            showFailureBanner ("The default preset could not be saved." + juce::String (FILE_PROBLEM));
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

bool QuorvaneLabsEditor::isCurrentPresetUser() const
{
    const juce::ScopedLock sl (m_uber->lock);
    const auto& presets = *m_uber->paramManager;
    return presets.isUserPresetIndex (presets.getCurrentPreset());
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
        showFailureBanner ("The preset \"" + name + "\" could not be created." + juce::String (FILE_PROBLEM));
}

void QuorvaneLabsEditor::overwriteUserPreset (const juce::String& name)
{
    // Only a user preset is overwritten: a factory preset's record would change it for good.
    if (!isCurrentPresetUser())
        return;

    const bool renaming = name != m_uber->getCurrentPresetName();
    const bool saved = renaming ? m_uber->saveCurrentUserPresetFromUI (name) : m_uber->saveCurrentUserPresetFromUI();
    if (!saved)
        showFailureBanner ("The preset could not be saved." + juce::String (FILE_PROBLEM));
    else if (renaming)
        tellHostDisplayOnly();
}

void QuorvaneLabsEditor::tellHostDisplayOnly() { m_processor.updateHostDisplay(); }

void QuorvaneLabsEditor::showFailureBanner (const juce::String& text)
{
    showBanner (FAILURE_COLOUR, text, {}, true, 0);
}
