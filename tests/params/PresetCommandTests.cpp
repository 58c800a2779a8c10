#include "ManagerFileFixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace manager_fixture;

namespace
{
const juce::String CONF = "Lumbra.conf";

class PresetCommands : public ManagerWithFiles
{
protected:
    // A saved user preset is current (depth 3.75 in its record), the next user slot is in use
    // too, and the live depth has been edited to 7.5. (Depths are exact as normalised floats.)
    void startOnEditedUserPreset()
    {
        upm.selectPresetFromUI (FIRST_USER);
        change (DEPTH, 3.75);
        ASSERT_TRUE (upm.saveCurrentUserPresetFromUI());
        pm().presets[FIRST_USER + 1].stored = true;
        change (DEPTH, 7.5, 5000);
    }

    // Blocks the configuration file: a folder stands at its path.
    static void blockFile()
    {
        confFile().deleteFile();
        ASSERT_TRUE (confFile().createDirectory());
    }

    int currentPreset() { return pm().getCurrentPreset(); }
};

// Every command: the step it records, the reason every parameter reports, and what undoing
// the step restores.
TEST_F (PresetCommands, EachCommandIsOneStepWithItsReason)
{
    struct Case
    {
        const char* name;
        std::function<void (UberParamManager&)> command;
        int op;             // the step recorded; 0: none
        unsigned reason;    // reported on every parameter; 0: none
        char changedByUser; // 'k' kept, 'r' refreshed, 'f' false
        char abEqual;       // 'k' kept, 'r' refreshed, 't' true
    };

    const Case cases[] = {
        {"select another", [] (UberParamManager& u) { u.selectPresetFromUI (2); }, UndoInfo::CHANGE_PRESET,
         SELECT_PRESET, 'r', 'r'},
        {"select the current", [] (UberParamManager& u) { u.selectPresetFromUI (FIRST_USER); }, UndoInfo::CHANGE_PRESET,
         SELECT_PRESET, 'r', 'r'},
        {"next", [] (UberParamManager& u) { EXPECT_TRUE (u.nextPresetFromUI()); }, UndoInfo::CHANGE_PRESET,
         SELECT_PRESET, 'r', 'r'},
        {"previous", [] (UberParamManager& u) { EXPECT_TRUE (u.prevPresetFromUI()); }, UndoInfo::CHANGE_PRESET,
         SELECT_PRESET, 'r', 'r'},
        {"B", [] (UberParamManager& u) { u.setBFromUI(); }, UndoInfo::SET_AB, SET_AB_FROM_UI, 'r', 'k'},
        {"A while A is active", [] (UberParamManager& u) { u.setAFromUI(); }, UndoInfo::SET_AB, SET_AB_FROM_UI, 'r',
         'k'},
        {"copy A>B", [] (UberParamManager& u) { u.copyABFromUI(); }, UndoInfo::COPY_AB, 0, 'k', 't'},
        {"copy B>A", [] (UberParamManager& u) { u.copyBAFromUI(); }, UndoInfo::COPY_BA, 0, 'k', 't'},
        {"rename", [] (UberParamManager& u) { u.renameCurrentPresetFromUI ("Soft"); }, UndoInfo::RENAME_PRESET, 0, 'k',
         'k'},
        {"reset", [] (UberParamManager& u) { u.resetCurrentPresetFromUI(); }, UndoInfo::RESET_PRESET, SELECT_PRESET,
         'f', 'r'},
        {"state from a preset", [] (UberParamManager& u) { u.setStateFromPreset (u.paramManager->presets[3]); },
         UndoInfo::RESET_PRESET, INTERNAL_COPY, 'r', 'r'},
        {"revert Default", [] (UberParamManager& u) { EXPECT_TRUE (u.revertDefaultPresetFromUI()); },
         UndoInfo::RESET_PRESET, 0, 'r', 'r'},
        {"save", [] (UberParamManager& u) { EXPECT_TRUE (u.saveCurrentUserPresetFromUI()); }, 0, 0, 'f', 'k'},
        {"save under a new name", [] (UberParamManager& u) { EXPECT_TRUE (u.saveCurrentUserPresetFromUI ("Soft")); },
         UndoInfo::RENAME_PRESET, 0, 'f', 'k'},
        {"save as Default", [] (UberParamManager& u) { EXPECT_TRUE (u.saveCurrentPresetAsDefaultFromUI()); }, 0, 0, 'k',
         'k'},
        {"add a user preset", [] (UberParamManager& u) { EXPECT_EQ (u.addUserPresetFromUI ("New"), FIRST_USER + 2); },
         0, 0, 'k', 'k'},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearFiles();
        pm().resetToFactoryDefaults();
        startOnEditedUserPreset();
        const juce::String name = upm.getCurrentPresetName();
        const int steps = undoCount();
        settle();
        upm.changedByUser = true; // what a command keeps stays as it was
        upm.abEqual = false;

        c.command (upm);

        EXPECT_EQ (undoCount(), steps + (c.op != 0 ? 1 : 0));
        if (c.op != 0)
        {
            EXPECT_EQ (newest().op, c.op);
        }
        EXPECT_EQ (upm.isUndoRedoChanged (true), c.op != 0);
        for (int i = 0; i < NUM_PARAMS; ++i)
            EXPECT_EQ (upm.getParamChangeFlags (i), c.reason) << i;

        const auto expectFlag = [] (char rule, bool actual, bool refreshed)
        {
            if (rule == 'r')
                EXPECT_EQ (actual, refreshed);
            else
                EXPECT_EQ (actual, rule == 't');
        };
        expectFlag (c.changedByUser == 'k' ? 't' : c.changedByUser, upm.changedByUser, pm().isChangedByUser());
        expectFlag (c.abEqual == 'k' ? 'f' : c.abEqual, upm.abEqual, pm().isABEqual());

        // Undoing the step brings the edited value back, under the same preset name.
        if (c.op != 0)
        {
            EXPECT_TRUE (upm.undo());
            EXPECT_DOUBLE_EQ (value (DEPTH), 7.5);
            // Reverting "Default" leaves it current; its step keeps its name.
            EXPECT_EQ (upm.getCurrentPresetName(), currentPreset() == 0 ? juce::String ("Default") : name);
        }
    }
}

// Whether a reset would change the live state, told without the file: after every command,
// isChangedFromOriginal answers what resetCurrentPresetFromUI then does.
TEST_F (PresetCommands, ChangedFromOriginalTellsWhetherAResetChangesTheLiveState)
{
    struct Case
    {
        const char* name;
        std::function<void (UberParamManager&)> command;
        bool changed; // what a reset then changes
    };
    const auto stateOf = [] (UberParamManager& u)
    {
        juce::XmlElement state ("state");
        u.paramManager->saveActiveValues (state, true);
        return state.toString() + u.getCurrentPresetName();
    };
    const Case cases[] = {
        {"the edited user preset", [] (UberParamManager&) {}, true},
        {"a factory preset", [] (UberParamManager& u) { u.selectPresetFromUI (2); }, false},
        {"away and back: the bank keeps the edit",
         [] (UberParamManager& u)
         {
             u.selectPresetFromUI (2);
             u.selectPresetFromUI (FIRST_USER);
         },
         true},
        {"next: a slot in use without a record", [] (UberParamManager& u) { EXPECT_TRUE (u.nextPresetFromUI()); },
         false},
        {"B", [] (UberParamManager& u) { u.setBFromUI(); }, true},
        {"renamed", [] (UberParamManager& u) { u.renameCurrentPresetFromUI ("Soft"); }, true},
        {"reset", [] (UberParamManager& u) { u.resetCurrentPresetFromUI(); }, false},
        {"reset, then the same value from the editor",
         [] (UberParamManager& u)
         {
             u.resetCurrentPresetFromUI();
             u.changeParameterFromUI (DEPTH, (*u.paramManager)[DEPTH]->getNormalizedValue());
         },
         false},
        {"saved", [] (UberParamManager& u) { EXPECT_TRUE (u.saveCurrentUserPresetFromUI()); }, false},
        {"saved under a new name", [] (UberParamManager& u) { EXPECT_TRUE (u.saveCurrentUserPresetFromUI ("Soft")); },
         false},
        {"saved as \"Default\"", [] (UberParamManager& u) { EXPECT_TRUE (u.saveCurrentPresetAsDefaultFromUI()); },
         false},
        {"saved as \"Default\", changed and reverted",
         [] (UberParamManager& u)
         {
             EXPECT_TRUE (u.saveCurrentPresetAsDefaultFromUI());
             u.changeParameterFromUI (DEPTH, 0.5f);
             EXPECT_TRUE (u.revertDefaultPresetFromUI());
         },
         false},
        {"added as a user preset", [] (UberParamManager& u) { EXPECT_GE (u.addUserPresetFromUI ("New"), 0); }, false},
        {"added, then the user preset it came from",
         [] (UberParamManager& u)
         {
             EXPECT_GE (u.addUserPresetFromUI ("New"), 0);
             u.selectPresetFromUI (FIRST_USER);
         },
         false},
        {"deleted: the factory preset before it",
         [] (UberParamManager& u) { EXPECT_TRUE (u.deleteCurrentUserPreset()); }, false},
        {"its state loaded again",
         [] (UberParamManager& u)
         {
             juce::XmlElement state ("state");
             u.saveState (state);
             u.selectPresetFromUI (1);
             EXPECT_TRUE (u.loadState (state));
         },
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearFiles();
        pm().resetToFactoryDefaults();
        startOnEditedUserPreset();

        c.command (upm);
        EXPECT_EQ (pm().isChangedFromOriginal(), c.changed);
        const auto before = stateOf (upm);
        upm.resetCurrentPresetFromUI();
        EXPECT_EQ (stateOf (upm) != before, c.changed);
        EXPECT_FALSE (pm().isChangedFromOriginal());
    }

    // A manager made afresh reads the saved presets from the file.
    clearFiles();
    pm().resetToFactoryDefaults();
    startOnEditedUserPreset();
    upm.selectPresetFromUI (2);
    ASSERT_TRUE (upm.saveCurrentPresetAsDefaultFromUI());
    UberParamManager fresh (makeParams(), CONF);
    ASSERT_TRUE (fresh.loadStoredPresets());
    for (const int preset : {FIRST_USER, 0})
    {
        SCOPED_TRACE (preset);
        fresh.selectPresetFromUI (preset);
        EXPECT_FALSE (fresh.paramManager->isChangedFromOriginal());
        EXPECT_TRUE (fresh.paramManager->isChangedByUser()) << "the pristine bank is another matter";
    }
}

TEST_F (PresetCommands, PartialResetRecordsAndReportsTheResetParametersOnly)
{
    upm.selectPresetFromUI (1);
    change (DEPTH, 12.5);
    change (TIMING, 900.0, 5000);
    change (MODE, 1.0, 5000);
    const double timing = value (TIMING);
    settle();

    upm.resetCurrentPresetFromUIPartially (DEPTH, TIMING);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PARAMETERS);
    EXPECT_EQ (newest().paramValues.size(), 2u);
    EXPECT_DOUBLE_EQ (value (DEPTH), 4.0);
    EXPECT_DOUBLE_EQ (value (TIMING), 500.0);
    EXPECT_DOUBLE_EQ (value (MODE), 1.0);
    EXPECT_TRUE (upm.changedByUser);
    EXPECT_EQ (upm.getParamChangeFlags (DEPTH), (unsigned)RESET_PRESET_FROM_UI);
    EXPECT_EQ (upm.getParamChangeFlags (TIMING), (unsigned)RESET_PRESET_FROM_UI);
    EXPECT_EQ (upm.getParamChangeFlags (MODE), 0u);

    EXPECT_TRUE (upm.undo());
    EXPECT_DOUBLE_EQ (value (DEPTH), 12.5);
    EXPECT_DOUBLE_EQ (value (TIMING), timing);

    // Ranges outside the parameters do nothing.
    const int steps = undoCount();
    for (auto [first, last] : {std::pair{-1, 0}, {2, 1}, {0, NUM_PARAMS}})
        upm.resetCurrentPresetFromUIPartially (first, last);
    EXPECT_EQ (undoCount(), steps);
}

TEST_F (PresetCommands, SteppingPastTheEndsRecordsNothingAndKeepsRedo)
{
    change (DEPTH, 12.5);
    change (DEPTH, 17.5, 5000);
    ASSERT_TRUE (upm.undo());
    ASSERT_EQ (redoCount(), 1);
    settle();

    EXPECT_FALSE (upm.prevPresetFromUI()); // "Default" is first
    EXPECT_EQ (redoCount(), 1);
    EXPECT_FALSE (upm.isUndoRedoChanged (true));
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)SELECT_PRESET);

    // No stored user preset after the last factory one.
    upm.selectPresetFromUI (FIRST_USER - 1);
    const int steps = undoCount();
    EXPECT_FALSE (upm.nextPresetFromUI());
    EXPECT_EQ (undoCount(), steps);
    EXPECT_EQ (currentPreset(), FIRST_USER - 1);
}

TEST_F (PresetCommands, UndoingACopyBringsBackTheEditsOfTheOverwrittenSlot)
{
    upm.copyABFromUI(); // unlinks the slots
    upm.setBFromUI();
    change (DEPTH, 3.75, 5000);
    upm.setAFromUI();
    change (DEPTH, 15.0, 5000);

    // B is active with an edit the slot has not captured yet; copying A over it loses it...
    upm.setBFromUI();
    change (DEPTH, 1.25, 5000);
    upm.copyABFromUI();
    EXPECT_DOUBLE_EQ (value (DEPTH), 15.0);
    EXPECT_EQ (upm.getUndoItemText (0), "Restore overwritten values by copy A>B operation");

    // ...until the copy is undone.
    EXPECT_TRUE (upm.undo());
    EXPECT_DOUBLE_EQ (value (DEPTH), 1.25);
}

TEST_F (PresetCommands, NamesOfTheBank)
{
    EXPECT_EQ (upm.getCurrentPresetName(), "Default");
    EXPECT_TRUE (upm.isPresetNameTaken ("USER003", false)); // slot not in use
    EXPECT_FALSE (upm.isPresetNameTaken ("default", false));
    EXPECT_TRUE (upm.isPresetNameTaken ("default", true));
    EXPECT_FALSE (upm.isPresetNameTaken ("Nothing", true));

    ParamManager::Preset copy (NUM_PARAMS);
    change (DEPTH, 12.5);
    upm.copyStateToPreset (copy);
    EXPECT_DOUBLE_EQ (copy.getLogicalValue (DEPTH), 12.5);
}

TEST_F (PresetCommands, AUserPresetIsAddedToTheLowestFreeSlot)
{
    upm.selectPresetFromUI (1);
    change (DEPTH, 12.5);
    const int steps = undoCount();

    EXPECT_EQ (upm.addUserPresetFromUI ("First"), FIRST_USER);
    EXPECT_EQ (currentPreset(), FIRST_USER);
    EXPECT_EQ (upm.getCurrentPresetName(), "First");
    EXPECT_DOUBLE_EQ (value (DEPTH), 12.5);
    EXPECT_FALSE (pm().isEmptyUserPreset (FIRST_USER));
    EXPECT_DOUBLE_EQ (pm().presets[1].getLogicalValue (DEPTH), 4.0); // the factory preset keeps its values
    EXPECT_EQ (liveRecords(), juce::StringArray ("1000=First"));
    EXPECT_EQ (undoCount(), steps);

    // Another instance saved into the next slot meanwhile: that slot is skipped.
    UberParamManager other{makeParams(), CONF};
    other.selectPresetFromUI (FIRST_USER + 1);
    ASSERT_TRUE (other.saveCurrentUserPresetFromUI());

    // The current user preset drops its unsaved edit; the new preset keeps it.
    change (DEPTH, 2.5, 5000);
    EXPECT_EQ (upm.addUserPresetFromUI ("Second"), FIRST_USER + 2);
    EXPECT_DOUBLE_EQ (value (DEPTH), 2.5);
    EXPECT_DOUBLE_EQ (pm().presets[FIRST_USER].getLogicalValue (DEPTH), 12.5);
    EXPECT_EQ (liveRecords(), juce::StringArray ({"1000=First", "1001=USER002", "1002=Second"}));

    EXPECT_EQ (upm.addUserPresetFromUI ("Third"), FIRST_USER + 3);
    const auto before = bytesOf (confFile());
    EXPECT_EQ (upm.addUserPresetFromUI ("Fourth"), -1);
    EXPECT_EQ (currentPreset(), FIRST_USER + 3);
    EXPECT_EQ (bytesOf (confFile()), before);

    // A slot is given explicitly only when it is a user slot other than the current one.
    EXPECT_FALSE (upm.saveCurrentFactoryPresetAsUserFromUI (1, "Factory"));
    EXPECT_FALSE (upm.saveCurrentFactoryPresetAsUserFromUI (FIRST_USER + 3, "Current"));
    EXPECT_TRUE (upm.saveCurrentFactoryPresetAsUserFromUI (FIRST_USER, "Over"));
    EXPECT_EQ (upm.getCurrentPresetName(), "Over");
}

TEST_F (PresetCommands, AUserSlotHoldingAFactoryPresetIsNotOffered)
{
    const juce::String withFifth =
        juce::String (factoryDocument())
            .replace ("</presets>", "<preset _Name_=\"Wide\"><QuorvaneLabs depth=\"7.0\"/></preset></presets>");
    ASSERT_TRUE (pm().setFactoryDefaults (withFifth));
    ASSERT_EQ (pm().getPresetName (FIRST_USER), "Wide");

    EXPECT_EQ (upm.addUserPresetFromUI ("Mine"), FIRST_USER + 1);
    EXPECT_EQ (pm().getPresetName (FIRST_USER), "Wide");
}

// A command whose file step fails reports it and changes neither the bank nor the history.
TEST_F (PresetCommands, FailedFileStepsChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<bool (UberParamManager&)> command;
        bool needsFolder; // fails when the maker folder cannot be made (else there is nothing to delete)
    };
    const Case cases[] = {
        {"save", [] (UberParamManager& u) { return u.saveCurrentUserPresetFromUI(); }, true},
        {"save under a new name", [] (UberParamManager& u) { return u.saveCurrentUserPresetFromUI ("Soft"); }, true},
        {"save as Default", [] (UberParamManager& u) { return u.saveCurrentPresetAsDefaultFromUI(); }, true},
        {"add", [] (UberParamManager& u) { return u.addUserPresetFromUI ("New") >= 0; }, true},
        {"save into a slot",
         [] (UberParamManager& u) { return u.saveCurrentFactoryPresetAsUserFromUI (FIRST_USER + 2, "New"); }, true},
        {"revert Default", [] (UberParamManager& u) { return u.revertDefaultPresetFromUI(); }, false},
        {"delete", [] (UberParamManager& u) { return u.deleteCurrentUserPreset(); }, false},
    };

    // The maker folder cannot be made, a folder stands where the file belongs, or the file
    // is damaged.
    const std::function<void()> blocks[] = {[]
                                            {
                                                clearFiles();
                                                ASSERT_TRUE (makerFolder().replaceWithText ("not a folder"));
                                            },
                                            [] { blockFile(); }, [] { writeConf ("<QuorvaneLabs><presets>"); }};

    for (const auto& c : cases)
    {
        for (size_t b = c.needsFolder ? 0 : 1; b < std::size (blocks); ++b)
        {
            SCOPED_TRACE (juce::String (c.name) + " " + juce::String ((int)b));
            clearFiles();
            pm().resetToFactoryDefaults();
            startOnEditedUserPreset();
            blocks[b]();

            const int steps = undoCount();
            const auto stored = pm().getUserSlotsInUse();
            const bool defaultStored = pm().presets[0].stored;
            const auto name = upm.getCurrentPresetName();
            settle();

            EXPECT_FALSE (c.command (upm));
            EXPECT_EQ (currentPreset(), FIRST_USER);
            EXPECT_EQ (upm.getCurrentPresetName(), name);
            EXPECT_FALSE (pm().defaultSaved);
            EXPECT_DOUBLE_EQ (value (DEPTH), 7.5);
            EXPECT_EQ (pm().getUserSlotsInUse(), stored);
            EXPECT_EQ (pm().presets[0].stored, defaultStored);
            EXPECT_EQ (undoCount(), steps);
            EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);
        }
    }
}

// The mark of a "Default" the user saved (the factory "Default" is a stored preset as well).
TEST_F (PresetCommands, DefaultMarkFollowsTheFile)
{
    ASSERT_TRUE (pm().presets[0].stored);
    EXPECT_FALSE (pm().defaultSaved);

    // Saving a user preset or writing a damaged file does not set it.
    startOnEditedUserPreset();
    EXPECT_FALSE (pm().defaultSaved);
    ASSERT_TRUE (upm.saveCurrentPresetAsDefaultFromUI());
    EXPECT_TRUE (pm().defaultSaved);

    // A new instance reads it from the file, and only a live "Default" record counts.
    const auto loadedMark = []
    {
        UberParamManager other (makeParams(), "Lumbra.conf");
        EXPECT_TRUE (other.loadStoredPresets());
        return other.paramManager->defaultSaved;
    };
    EXPECT_TRUE (loadedMark());
    ASSERT_TRUE (upm.revertDefaultPresetFromUI());
    EXPECT_FALSE (pm().defaultSaved);
    EXPECT_FALSE (loadedMark());

    // The current "Default" saved as the current preset counts too.
    upm.selectPresetFromUI (0);
    ASSERT_TRUE (upm.saveCurrentUserPresetFromUI());
    EXPECT_TRUE (pm().defaultSaved);
    EXPECT_TRUE (loadedMark());

    // A revert that cannot write keeps it.
    writeConf ("<QuorvaneLabs><presets>");
    EXPECT_FALSE (upm.revertDefaultPresetFromUI());
    EXPECT_TRUE (pm().defaultSaved);
}

TEST_F (PresetCommands, SavingUnderANewNameWritesTheNameFirst)
{
    startOnEditedUserPreset();
    const auto before = liveRecords();
    ASSERT_TRUE (upm.saveCurrentUserPresetFromUI ("Soft"));
    EXPECT_EQ (upm.getCurrentPresetName(), "Soft");
    EXPECT_TRUE (liveRecords().contains (juce::String (pm().presetIndexToAttribute (FIRST_USER)) + "=Soft"));
    EXPECT_EQ (liveRecords().size(), before.size());
    EXPECT_FALSE (upm.changedByUser);
    EXPECT_TRUE (pm().isPresetListChanged (true));

    // The same name records no step.
    const int steps = undoCount();
    ASSERT_TRUE (upm.saveCurrentUserPresetFromUI ("Soft"));
    EXPECT_EQ (undoCount(), steps);
}

TEST_F (PresetCommands, DefaultIsSavedResetAndReverted)
{
    upm.selectPresetFromUI (2);
    change (DEPTH, 2.5);
    ASSERT_TRUE (upm.saveCurrentPresetAsDefaultFromUI());
    EXPECT_EQ (currentPreset(), 0);
    EXPECT_EQ (liveRecords(), juce::StringArray ("1=Default"));

    change (DEPTH, 8.75, 5000);
    upm.resetCurrentPresetFromUI();
    EXPECT_DOUBLE_EQ (value (DEPTH), 2.5);
    EXPECT_FALSE (upm.changedByUser);

    // Reverting restores the factory "Default", also for later resets.
    change (DEPTH, 8.75, 5000);
    ASSERT_TRUE (upm.revertDefaultPresetFromUI());
    EXPECT_DOUBLE_EQ (value (DEPTH), 10.0);
    EXPECT_TRUE (liveRecords().isEmpty());
    EXPECT_EQ (newest().op, UndoInfo::RESET_PRESET);
    change (DEPTH, 17.5, 5000);
    upm.resetCurrentPresetFromUI();
    EXPECT_DOUBLE_EQ (value (DEPTH), 10.0);

    // Undoing the reset and the revert brings the edits back.
    EXPECT_TRUE (upm.undo());
    EXPECT_DOUBLE_EQ (value (DEPTH), 17.5);
    EXPECT_TRUE (upm.undo());
    EXPECT_TRUE (upm.undo());
    EXPECT_DOUBLE_EQ (value (DEPTH), 8.75);
    EXPECT_EQ (upm.getCurrentPresetName(), "Default");
}

TEST_F (PresetCommands, DeletingEmptiesTheSlotAndRemovesItFromTheHistory)
{
    upm.selectPresetFromUI (2);
    upm.selectPresetFromUI (FIRST_USER);
    change (DEPTH, 3.75);
    ASSERT_TRUE (upm.saveCurrentUserPresetFromUI());
    change (DEPTH, 8.75, 5000);

    ASSERT_TRUE (upm.deleteCurrentUserPreset());
    EXPECT_TRUE (pm().isEmptyUserPreset (FIRST_USER));
    EXPECT_TRUE (liveRecords().isEmpty());
    EXPECT_EQ (currentPreset(), 2);
    EXPECT_DOUBLE_EQ (value (DEPTH), 6.0);
    EXPECT_EQ (pm().getFreeUserPreset (CONF), FIRST_USER);
    EXPECT_FALSE (pm().canNextPreset() && pm().getNextPreset() >= FIRST_USER);
    for (int i = 0; i < undoCount(); ++i)
    {
        const auto& e = upm.undoInfo.getUndoItem (i);
        EXPECT_FALSE (e.op == UndoInfo::CHANGE_PRESET && e.index == FIRST_USER);
        EXPECT_NE (e.op, UndoInfo::CHANGE_PARAMETER);
    }

    // With a factory preset current nothing happens.
    const int steps = undoCount();
    EXPECT_FALSE (upm.deleteCurrentUserPreset());
    EXPECT_EQ (undoCount(), steps);
    EXPECT_EQ (currentPreset(), 2);
}

// The commands for the preset a dialog names act only while that preset is current, with that
// name.
TEST_F (PresetCommands, NamedPresetCommandsActOnlyOnTheCurrentPresetOfThatName)
{
    startOnEditedUserPreset();
    pm().presets[FIRST_USER].setName ("Alpha");
    const UberParamManager::UserPresetId alpha{FIRST_USER, "Alpha"};
    EXPECT_EQ (upm.getCurrentUserPreset().index, FIRST_USER);
    EXPECT_EQ (upm.getCurrentUserPreset().name, "Alpha");

    struct Case
    {
        const char* name;
        UberParamManager::UserPresetId id;
    };
    const Case others[] = {
        {"another slot", {FIRST_USER + 1, "Alpha"}},
        {"another name", {FIRST_USER, "alpha"}},
        {"a factory preset", {2, upm.getPresetName (2)}},
        {"none", {}},
    };
    for (const auto& c : others)
    {
        SCOPED_TRACE (c.name);
        const auto file = confFile().loadFileAsString();
        const int steps = undoCount();
        EXPECT_FALSE (upm.isCurrentUserPreset (c.id));
        EXPECT_FALSE (upm.saveUserPresetFromUI (c.id, "Beta"));
        EXPECT_FALSE (upm.deleteUserPresetFromUI (c.id));
        EXPECT_EQ (confFile().loadFileAsString(), file);
        EXPECT_EQ (undoCount(), steps);
        EXPECT_EQ (currentPreset(), FIRST_USER);
        EXPECT_EQ (upm.getPresetName (FIRST_USER), "Alpha");
        EXPECT_DOUBLE_EQ (value (DEPTH), 7.5);
    }

    // Its own id: saved under the new name, then (under that name) deleted.
    EXPECT_TRUE (upm.isCurrentUserPreset (alpha));
    EXPECT_TRUE (upm.saveUserPresetFromUI (alpha, "Beta"));
    EXPECT_EQ (upm.getPresetName (FIRST_USER), "Beta");
    EXPECT_FALSE (upm.deleteUserPresetFromUI (alpha)) << "renamed: no longer the preset of that id";
    EXPECT_TRUE (upm.deleteUserPresetFromUI ({FIRST_USER, "Beta"}));
    EXPECT_TRUE (pm().isEmptyUserPreset (FIRST_USER));
    EXPECT_EQ (upm.getCurrentUserPreset().index, -1);
}

// While a preset command works on the file, the audio thread takes the manager's lock at once.
// The test holds the file guard, as another instance's file work would: the command then
// waits in its file step until the test lets go. The audio side tries the lock once the
// command has taken its capture and let go of the manager's lock on its way to that step.
TEST_F (PresetCommands, TheAudioSideIsNotBlockedDuringPresetFileWork)
{
    upm.selectPresetFromUI (FIRST_USER);

    juce::WaitableEvent captured;
    struct Hook
    {
        explicit Hook (juce::WaitableEvent& e) { UberParamManager::beforeFileWorkForTests = [&e] { e.signal(); }; }
        ~Hook() { UberParamManager::beforeFileWorkForTests = nullptr; }
    } hook (captured);

    std::atomic<bool> finished{false};
    bool saved = false;
    std::thread editor;
    {
        const juce::ScopedLock fl (UberParamManager::file_guard);
        editor = std::thread (
            [&]
            {
                saved = upm.saveCurrentUserPresetFromUI();
                finished = true;
            });
        captured.wait();
        EXPECT_FALSE (finished);

        bool audioTookLock = false;
        std::thread audio (
            [&]
            {
                const juce::ScopedTryLock sl (upm.lock);
                audioTookLock = sl.isLocked();
                if (audioTookLock)
                    upm.setParameterFromDSP (TIMING, 0.25f);
            });
        audio.join();
        EXPECT_TRUE (audioTookLock);
    }
    editor.join();

    EXPECT_TRUE (saved);
    EXPECT_EQ (norm (TIMING), 0.25f);
    EXPECT_FALSE (pm().isEmptyUserPreset (FIRST_USER));
}
} // namespace
