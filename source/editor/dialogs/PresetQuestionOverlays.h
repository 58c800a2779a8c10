#pragma once

#include "UberParamManager.h"
#include "dialogs/PresetDialogOverlay.h"

/** A preset dialog that asks one question: a confirm button and "Cancel" in row A or B. The
    confirm button sends the dialog's action and asks to be closed; Cancel only asks to be
    closed. Message thread only. */
class PresetQuestionOverlay : public PresetDialogOverlay
{
public:
    enum class Row
    {
        A,
        B
    };

    PresetQuestionOverlay (const juce::String& title, float designWidth, float designHeight,
                           const juce::String& confirmText, const juce::String& action, Row row);
    ~PresetQuestionOverlay() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    juce::TextButton confirmButton;
    juce::TextButton cancelButton;

protected:
    int getControlsTop() const override { return confirmButton.getY(); }

private:
    juce::String action;
    Row row;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetQuestionOverlay)
};

/** "OVERWRITE DEFAULT PRESET": "Yes, overwrite" sends "overwriteDefaultPresetOverlay_overwrite". */
class OverwriteDefaultPresetOverlay : public PresetQuestionOverlay
{
public:
    static constexpr const char* OVERWRITE_ACTION = "overwriteDefaultPresetOverlay_overwrite";
    explicit OverwriteDefaultPresetOverlay (const juce::String& title);

protected:
    juce::String getMessageText() const override;
};

/** "REVERT DEFAULT PRESET": "Yes, Delete" sends "revertDefaultPresetOverlay_revert". */
class RevertDefaultPresetOverlay : public PresetQuestionOverlay
{
public:
    static constexpr const char* REVERT_ACTION = "revertDefaultPresetOverlay_revert";
    explicit RevertDefaultPresetOverlay (const juce::String& title);

protected:
    juce::String getMessageText() const override;
};

/** "DELETE USER PRESET": names the preset in its question; "Yes, Delete" sends
    "deleteUserPresetOverlay_delete". The dialog keeps the preset it was opened for
    (`getPreset`): the editor deletes that one, and only while it is still current. */
class DeleteUserPresetOverlay : public PresetQuestionOverlay
{
public:
    static constexpr const char* DELETE_ACTION = "deleteUserPresetOverlay_delete";
    explicit DeleteUserPresetOverlay (const juce::String& title);

    /** The preset the question is about: its slot and its name. */
    void reset (int index, const juce::String& name);
    const UberParamManager::UserPresetId& getPreset() const { return preset; }

protected:
    juce::String getMessageText() const override;

private:
    UberParamManager::UserPresetId preset;
};

/** "ALL USER PRESET SLOTS IN USE": a notice with "Ok", which only asks to be closed. */
class CannotCreatePresetOverlay : public PresetDialogOverlay
{
public:
    explicit CannotCreatePresetOverlay (const juce::String& title);
    ~CannotCreatePresetOverlay() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    juce::TextButton okButton;

protected:
    juce::String getMessageText() const override;
    int getControlsTop() const override { return okButton.getY(); }
};
