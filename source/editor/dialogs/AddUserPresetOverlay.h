#pragma once

#include "UberParamManager.h"
#include "dialogs/NameDialogOverlay.h"

/** The dialog that asks for the name of a new user preset ("CREATE USER PRESET"): a name
    field of at most 32 letters, digits, blanks and "()-+,", and "Create preset" / "Cancel".

    The confirm button is enabled exactly while the name, trimmed, is acceptable
    (`acceptsName`: not empty, and no preset of the bank has it in any letter case). Return in
    the field confirms exactly when the button would: it tests the text it finds, so a Return
    that overtakes the text-change message cannot slip a taken name through. Confirming stores
    the trimmed name (`getPresetName`, read by the editor on the action), sends
    "addUserPresetOverlay_add" and asks to be closed.

    The manager is not owned and only asked for names (under its lock). Message thread only. */
class AddUserPresetOverlay : public NameDialogOverlay
{
public:
    static constexpr const char* ADD_ACTION = "addUserPresetOverlay_add";
    static constexpr const char* NAME_LABEL = "New preset name:";

    AddUserPresetOverlay (const juce::String& title, UberParamManager* manager);

    /** Puts a name into the field without a change notification. */
    void setSuggestedPresetName (const juce::String& name);

    /** The confirmed name (trimmed); empty until confirmed. */
    const juce::String& getPresetName() const { return presetName; }

    /** `acceptsName` of the trimmed text. */
    bool acceptsText (const juce::String& text) const override;
    /** Whether a trimmed name may be confirmed. */
    virtual bool acceptsName (const juce::String& trimmedName) const;

protected:
    juce::String getMessageText() const override;
    juce::String getFieldLabel() const override { return NAME_LABEL; }
    /** Stores the trimmed name and sends the action. */
    void confirmed() override;

    juce::String presetName;
    juce::String actionPrefix{"addUserPresetOverlay_"};
    UberParamManager* presetManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddUserPresetOverlay)
};

/** The dialog that overwrites the current user preset, under its name or a new one
    ("OVERWRITE USER PRESET"; "Overwrite preset" / "Cancel"). `reset` names the preset (the
    current one when the dialog opens) and puts its name into the field. A name is accepted
    when it is not empty and either no preset has it in any letter case or it is exactly that
    preset's name. Confirming sends "overwriteUserPresetOverlay_add"; the editor overwrites the
    preset the dialog names (`getPreset`), and only while it is still current. */
class OverwriteUserPresetOverlay : public AddUserPresetOverlay
{
public:
    static constexpr const char* OVERWRITE_ACTION = "overwriteUserPresetOverlay_add";

    OverwriteUserPresetOverlay (const juce::String& title, UberParamManager* manager);

    /** The preset to overwrite: its name into the field (no change notification); the button
        is enabled. */
    void reset (int index, const juce::String& name);
    const UberParamManager::UserPresetId& getPreset() const { return preset; }

    bool acceptsName (const juce::String& trimmedName) const override;

protected:
    juce::String getMessageText() const override;

private:
    UberParamManager::UserPresetId preset;
};
