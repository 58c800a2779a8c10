/*
 * Exercises undo and redo through the manager: parameters, presets, A/B slots, string values and
 * bands must come back, and each step must have the right menu text. A test either changes
 * something through the manager or pushes a hand-built entry into its history, then steps back and
 * forth. An undo replaces the entry with an inverse built from the state at that moment, so the
 * redo text and redo entry show what was captured. A redo must then lead back to the state before
 * the undo. Timing matters as well, because changes that follow each other closely merge into one
 * step.
 */
#include "ManagerFixture.h"

#include <string>

using namespace manager_fixture;

namespace
{
using Entry = UndoInfo::UndoEntry;

// Sets the op alone and leaves the other fields at their defaults, so each case fills in just what
// its op uses.
Entry makeEntry (int op)
{
    Entry e;
    e.op = op;
    return e;
}

// paramValues is a map, so entries end up ordered by parameter index whatever order the pairs are
// written in. The case listing TIMING before DEPTH therefore expects Depth first in its text.
Entry parameters (std::initializer_list<std::pair<const int, float>> pairs)
{
    auto e = makeEntry (UndoInfo::CHANGE_PARAMETERS);
    e.paramValues = pairs;
    return e;
}

// An empty value stands for a name that did not exist, which is why such items read as "Remove".
// Names are kept sorted: {b, a} is described as a, then b.
Entry strings (UndoInfo::StringMap values)
{
    auto e = makeEntry (UndoInfo::CHANGE_STRING_PARAMETERS);
    e.stringValues = std::move (values);
    return e;
}

class UndoRedo : public Manager
{
protected:
    // Every parameter's logical value, the current preset's name and the live string values.
    struct Snapshot
    {
        std::vector<double> values;
        juce::String name;
        StringParamMap strings;
        bool operator== (const Snapshot& o) const
        {
            // Doubles are compared exactly, without a tolerance, so even a small drift after an
            // undo and redo counts as a difference.
            return values == o.values && name == o.name && strings == o.strings;
        }
    };

    // Everything is copied out, so a snapshot taken before a step can still be compared after the
    // live state has changed.
    Snapshot snapshot()
    {
        Snapshot s;
        for (int i = 0; i < NUM_PARAMS; ++i)
            s.values.push_back (value (i));
        s.name = pm().getPresetName (pm().getCurrentPreset());
        s.strings = pm().getStringParameters();
        return s;
    }

    // Undo, checking what every step reports.
    void undoStep()
    {
        settle();
        // A failed ASSERT leaves this helper only, and the calling test runs on. The helper has to
        // return void for the macro to compile.
        ASSERT_TRUE (upm.undo());
        EXPECT_TRUE (upm.isUndoRedoChanged (false));
        // The whole mask is compared, so a bit left from an earlier change would fail here just
        // like a missing one. The flags are read for one parameter and also with -1, which names
        // no single parameter.
        EXPECT_EQ (upm.getParamChangeFlags (DEPTH), (unsigned)UNDO_FROM_UI);
        EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)UNDO_FROM_UI);
        // The manager keeps its own copies of these two states; after a step they must already
        // agree with what the parameter manager reports.
        EXPECT_EQ (upm.abEqual, pm().isABEqual());
        EXPECT_EQ (upm.changedByUser, pm().isChangedByUser());
    }

    // Mirrors undoStep with the redo flag. It needs an earlier undo with no new change since,
    // because a push drops whatever was redoable.
    void redoStep()
    {
        settle();
        ASSERT_TRUE (upm.redo());
        EXPECT_TRUE (upm.isUndoRedoChanged (false));
        EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)REDO_FROM_UI);
        EXPECT_EQ (upm.abEqual, pm().isABEqual());
        EXPECT_EQ (upm.changedByUser, pm().isChangedByUser());
    }
};

TEST_F (UndoRedo, EmptyHistoryOrUndoOffDoesNothing)
{
    EXPECT_EQ (upm.getUndoItemText (0), "");
    EXPECT_EQ (upm.getRedoItemText (0), "");
    EXPECT_FALSE (upm.undo());
    EXPECT_FALSE (upm.redo());
    EXPECT_FALSE (upm.isUndoRedoChanged (false));
    // The refused calls above must not mark an undo or redo as the source of a change, so the
    // initial flag is still there.
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)PLUGIN_LOAD);

    change (DEPTH, 12.0);
    // Switching undo off refuses the call but keeps the recorded entry, so the undo after
    // switching it on again succeeds. The redo which that undo makes possible is then refused in
    // the same way.
    upm.undoEnabled = false;
    EXPECT_FALSE (upm.undo());
    EXPECT_DOUBLE_EQ (upm.getValue (DEPTH), 12.0);
    upm.undoEnabled = true;
    EXPECT_TRUE (upm.undo());
    upm.undoEnabled = false;
    EXPECT_FALSE (upm.redo());
}

// Each step's menu text, for undo and redo alike.
TEST_F (UndoRedo, DescriptionsOfEveryStep)
{
    auto resetPreset = makeEntry (UndoInfo::RESET_PRESET);
    resetPreset.presetName = "Gentle";
    auto renamePreset = makeEntry (UndoInfo::RENAME_PRESET);
    renamePreset.presetName = "Old";
    // The value is normalized, as entries store it: 0.25 reads as 5.0 dB for Depth and 1.0 as M/S
    // for Mode.
    auto changeParameter = [] (int index, float v)
    {
        auto e = makeEntry (UndoInfo::CHANGE_PARAMETER);
        e.paramIndex = index;
        e.paramValue = v;
        return e;
    };
    // Presets and bands share the index field. Both count from 0, but band texts count from 1, so
    // index 2 reads as "band 3".
    auto withIndex = [] (int op, int index)
    {
        auto e = makeEntry (op);
        e.index = index;
        return e;
    };
    // The flag lands in a different field per op: isB for SET_AB, linked for the two copies. A
    // linked copy overwrote nothing worth restoring, hence its separate "Revert" wording.
    auto ab = [] (int op, bool flag)
    {
        auto e = makeEntry (op);
        (op == UndoInfo::SET_AB ? e.isB : e.linked) = flag;
        return e;
    };

    // Expected for six parameters and for seven. Five are listed without a mark; from six on, the
    // list stops after the sixth and ends in "<...>".
    const char* six = "Change \"Depth\" to 5.0 dB and \"Timing\" to 100 ms and \"Mode\" to M/S and \"Gain L\" to "
                      "0.0 dB and \"Gain R\" to 6.0 dB and \"Locked\" to 0.50 <...>";
    // Source for the truncation cases. A string of 16 or more characters shows its first 16
    // followed by dots, even at exactly 16, while 15 characters appear whole.
    const juce::String letters26 = "abcdefghijklmnopqrstuvwxyz";

    struct Case
    {
        Entry entry;
        juce::String text;
    };
    // The texts say what taking the step does, so ADD_BAND reads as "Remove". Preset 99 does not
    // exist and gives an empty name; an empty parameter list and the unknown ops 0 and 12 give no
    // text at all.
    const Case cases[] = {
        {changeParameter (DEPTH, 0.25f), "Change \"Depth\" parameter value back to 5.0 dB"},
        {changeParameter (MODE, 1.0f), "Change \"Mode\" parameter value back to M/S"},
        {changeParameter (freqId (1), 0.0f), "Change \"Band 2 Freq\" parameter value back to 20 Hz"},
        {withIndex (UndoInfo::CHANGE_PRESET, 2), "Change the current preset back to \"Vinyl\""},
        {withIndex (UndoInfo::CHANGE_PRESET, 99), "Change the current preset back to \"\""},
        {resetPreset, "Restore \"Gentle\" preset values"},
        {ab (UndoInfo::SET_AB, true), "Restore A/B back to B"},
        {ab (UndoInfo::SET_AB, false), "Restore A/B back to A"},
        {ab (UndoInfo::COPY_AB, true), "Revert A>B to initial state"},
        {ab (UndoInfo::COPY_AB, false), "Restore overwritten values by copy A>B operation"},
        {ab (UndoInfo::COPY_BA, true), "Revert B>A to initial state"},
        {ab (UndoInfo::COPY_BA, false), "Restore overwritten values by copy B>A operation"},
        {renamePreset, "Restore the preset name back to \"Old\""},
        {parameters ({{TIMING, 0.5f}, {DEPTH, 0.25f}}), "Change \"Depth\" to 5.0 dB and \"Timing\" to 100 ms"},
        {parameters ({{DEPTH, 0.25f}, {TIMING, 0.5f}, {MODE, 1.0f}, {GAIN_L, 0.5f}, {GAIN_R, 0.75f}}),
         "Change \"Depth\" to 5.0 dB and \"Timing\" to 100 ms and \"Mode\" to M/S and \"Gain L\" to 0.0 dB and "
         "\"Gain R\" to 6.0 dB"},
        {parameters ({{DEPTH, 0.25f}, {TIMING, 0.5f}, {MODE, 1.0f}, {GAIN_L, 0.5f}, {GAIN_R, 0.75f}, {LOCKED, 0.5f}}),
         six},
        {parameters ({{DEPTH, 0.25f},
                      {TIMING, 0.5f},
                      {MODE, 1.0f},
                      {GAIN_L, 0.5f},
                      {GAIN_R, 0.75f},
                      {LOCKED, 0.5f},
                      {RATE, 0.25f}}),
         six},
        {parameters ({}), ""},
        {strings ({{"note", "old"}}), "Set \"note\" parameter value back to \"old\""},
        {strings ({{"b", "x"}, {"a", ""}}), "Remove \"a\" parameter value and set \"b\" parameter value back to \"x\""},
        {strings ({{"note", letters26}}), "Set \"note\" parameter value back to \"abcdefghijklmnop...\""},
        {strings ({{"note", letters26.substring (0, 16)}}),
         "Set \"note\" parameter value back to \"abcdefghijklmnop...\""},
        {strings ({{"note", letters26.substring (0, 15)}}), "Set \"note\" parameter value back to \"abcdefghijklmno\""},
        {strings ({{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", "4"}, {"e", "5"}, {"f", "6"}, {"g", "7"}}),
         "Set \"a\" parameter value back to \"1\" and set \"b\" parameter value back to \"2\" and remove \"c\" "
         "parameter value and set \"d\" parameter value back to \"4\" and set \"e\" parameter value back to \"5\" "
         "and set \"f\" parameter value back to \"6\" and set \"g\" parameter value back to \"7\" <...>"},
        {withIndex (UndoInfo::ADD_BAND, 0), "Remove dynamic band 1"},
        {withIndex (UndoInfo::REMOVE_BAND, 2), "Restore dynamic band 3"},
        {makeEntry (0), ""},
        {makeEntry (12), ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.toStdString());
        EXPECT_EQ (upm.undoEntryToText (c.entry, true), c.text);
        EXPECT_EQ (upm.undoEntryToText (c.entry, false), c.text);
    }

    // An eighth string item is not listed either.
    auto eight = strings ({{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", "4"}, {"e", "5"}, {"f", "6"}, {"g", "7"}});
    // Seven items already end in the mark. The added "h" sorts last in the map, so it is the one
    // cut and the text must stay the same.
    const auto seven = upm.undoEntryToText (eight, true);
    eight.stringValues["h"] = "8";
    EXPECT_EQ (upm.undoEntryToText (eight, true), seven);
}

TEST_F (UndoRedo, ItemTextsStepThroughTheHistory)
{
    change (DEPTH, 12.0);
    // The gap of 2000 lies beyond the 1000 ms in which a repeated change of the same parameter
    // only refreshes its entry. With a shorter gap, the two Depth changes would be a single step.
    change (DEPTH, 14.0, 2000);
    change (TIMING, 300.0, 2000);
    ASSERT_TRUE (upm.undo());

    EXPECT_EQ (upm.getUndoItemText (0), "Change \"Depth\" parameter value back to 12.0 dB");
    EXPECT_EQ (upm.getUndoItemText (1), "Change \"Depth\" parameter value back to 10.0 dB");
    // Positions past the end or below 0 give an empty text, although the ring itself reads an
    // out-of-range position as the newest entry.
    EXPECT_EQ (upm.getUndoItemText (2), "");
    EXPECT_EQ (upm.getUndoItemText (-1), "");
    // The redo entry holds the value in force when the undo ran, 300 ms, not the older one the
    // undo restored.
    EXPECT_EQ (upm.getRedoItemText (0), "Change \"Timing\" parameter value back to 300 ms");
    EXPECT_EQ (upm.getRedoItemText (1), "");
}

TEST_F (UndoRedo, ParameterStepSwapsWithItsInverse)
{
    const float before = norm (DEPTH);
    change (DEPTH, 12.0);

    undoStep();
    EXPECT_DOUBLE_EQ (value (DEPTH), 10.0);
    EXPECT_EQ (p (DEPTH).getChangeMask(), (unsigned)CHANGE_ALL);
    EXPECT_EQ (upm.getRedoItemText (0), "Change \"Depth\" parameter value back to 12.0 dB");

    redoStep();
    EXPECT_DOUBLE_EQ (upm.getValue (DEPTH), 12.0);
    ASSERT_EQ (undoCount(), 1);
    // After undo and redo the entry holds the very same normalized float as at first, so repeated
    // stepping does not drift.
    EXPECT_EQ (newest().paramValue, before);
    EXPECT_EQ (redoCount(), 0);

    // Two parameters glued into one step come back together.
    change (DEPTH, 3.0, 2000);
    // A gap of 20 is inside the 50 ms window in which a change of another parameter joins the
    // newest entry. The 2000 before it keeps the pair apart from the earlier Depth step.
    change (TIMING, 300.0, 20);
    EXPECT_EQ (upm.getUndoItemText (0), "Change \"Depth\" to 12.0 dB and \"Timing\" to 187 ms");
    undoStep();
    EXPECT_DOUBLE_EQ (upm.getValue (DEPTH), 12.0);
    // The entry keeps a normalized float, so the logical value may come back slightly rounded;
    // hence the tolerance.
    EXPECT_NEAR (value (TIMING), 187.0, 1e-3);
    EXPECT_EQ (upm.getRedoItemText (0), "Change \"Depth\" to 3.0 dB and \"Timing\" to 300 ms");
    redoStep();
    EXPECT_DOUBLE_EQ (upm.getValue (DEPTH), 3.0);
    EXPECT_NEAR (value (TIMING), 300.0, 1e-3);
}

TEST_F (UndoRedo, PresetSelectionAndRename)
{
    upm.selectPresetFromUI (2);
    EXPECT_DOUBLE_EQ (value (DEPTH), 6.0);
    EXPECT_EQ (upm.getUndoItemText (0), "Change the current preset back to \"Default\"");

    undoStep();
    EXPECT_EQ (pm().getCurrentPreset(), 0);
    EXPECT_DOUBLE_EQ (value (DEPTH), 10.0);
    // The inverse names the preset that was left by the undo, so the redo text says "Vinyl" where
    // the undo text said "Default".
    EXPECT_EQ (upm.getRedoItemText (0), "Change the current preset back to \"Vinyl\"");
    redoStep();
    EXPECT_EQ (pm().getCurrentPreset(), 2);
    EXPECT_DOUBLE_EQ (value (DEPTH), 6.0);

    upm.renamePresetFromHost (2, "Shellac");
    EXPECT_EQ (upm.getUndoItemText (0), "Restore the preset name back to \"Vinyl\"");
    undoStep();
    EXPECT_EQ (upm.getPresetName (2), "Vinyl");
    EXPECT_EQ (upm.getRedoItemText (0), "Restore the preset name back to \"Shellac\"");
    redoStep();
    EXPECT_EQ (upm.getPresetName (2), "Shellac");
}

TEST_F (UndoRedo, ResetPresetRestoresValuesNameAndStrings)
{
    upm.selectPresetFromUI (1);
    std::vector<double> old (NUM_PARAMS);
    // The fractions run from 0.0625 to 0.9375 in steps of 0.125 and repeat after eight parameters.
    // Neighbours thus get different fractions, and a value restored to the wrong index is likely
    // to show.
    for (int i = 0; i < NUM_PARAMS; ++i)
        old[(size_t)i] = p (i).normalizedToLogical (0.125f * (float)(i % 8) + 0.0625f);
    // No reset is carried out here; the entry alone supplies the earlier values, name and string
    // that the undo must bring in.
    upm.undoInfo.pushResetPreset ("Before", old.data(), {{"note", "earlier"}});
    const auto live = snapshot();

    undoStep();
    for (int i = 0; i < NUM_PARAMS; ++i)
        EXPECT_DOUBLE_EQ (value (i), old[(size_t)i]) << i;
    EXPECT_EQ (pm().getPresetName (1), "Before");
    EXPECT_EQ (pm().getStringParameter ("note"), "earlier");
    EXPECT_EQ (upm.getRedoItemText (0), "Restore \"Gentle\" preset values");

    redoStep();
    EXPECT_TRUE (snapshot() == live);

    // "Default" before any preset was applied keeps its name; an entry with fewer values
    // (as a damaged state could give) sets what it has.
    UberParamManager fresh (makeParams(), "Lumbra.conf");
    auto e = makeEntry (UndoInfo::RESET_PRESET);
    e.presetName = "Other";
    e.values = {2.0, 20.0};
    fresh.undoInfo.pushUndoEntry (e);
    ASSERT_TRUE (fresh.undo());
    EXPECT_EQ (fresh.getPresetName (0), "Default");
    EXPECT_DOUBLE_EQ ((*fresh.paramManager)[DEPTH]->getLogicalValue(), 2.0);
    // MODE lies beyond the two values the entry carries, so the undo must leave it alone instead
    // of reading past the end.
    EXPECT_DOUBLE_EQ ((*fresh.paramManager)[MODE]->getLogicalValue(), 1.0);
}

TEST_F (UndoRedo, SetABSwitchesBackAndCapturesTheLiveState)
{
    // The slots are unlinked so that A and B can hold different values, which the checks on 10.0
    // and 13.0 depend on.
    pm().abLinked = false;
    pm().setAB (true);
    upm.undoInfo.pushSetAB (false);
    p (DEPTH).setLogicalValue (13.0, false); // an edit on B that the slot has not seen yet

    undoStep(); // back to A; B keeps the live edit
    EXPECT_FALSE (pm().bActive);
    // Undo has to store the live parameters in slot B before it loads A. Otherwise the 13.0 would
    // be lost and the redo below could not bring it back.
    EXPECT_DOUBLE_EQ (pm().presetB.getLogicalValue (DEPTH), 13.0);
    EXPECT_DOUBLE_EQ (value (DEPTH), 10.0);
    EXPECT_EQ (upm.getRedoItemText (0), "Restore A/B back to B");

    redoStep();
    EXPECT_TRUE (pm().bActive);
    EXPECT_DOUBLE_EQ (value (DEPTH), 13.0);
}

TEST_F (UndoRedo, CopyStepsRestoreTheOverwrittenSlot)
{
    struct Case
    {
        int op;        // COPY_AB or COPY_BA
        bool bActive;  // which slot is live when the step is undone
        bool intoLive; // the saved values go to the live parameters, else into the slot
    };
    // COPY_AB overwrites B and COPY_BA overwrites A. The saved values go to the live parameters
    // exactly when the overwritten slot is the active one, as for COPY_AB with B active.
    const Case cases[] = {
        {UndoInfo::COPY_AB, false, false},
        {UndoInfo::COPY_AB, true, true},
        {UndoInfo::COPY_BA, false, true},
        {UndoInfo::COPY_BA, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.op) + (c.bActive ? " B active" : " A active"));
        // A new manager for each case keeps one case's slots and history out of the next. The
        // local pm below hides the fixture's function of that name.
        UberParamManager m (makeParams(), "Lumbra.conf");
        auto& pm = *m.paramManager;
        pm.setAB (c.bActive);
        pm.abLinked = false;
        // slot is the one the copy overwrote and the undo restores; other is the copy's source,
        // which must stay untouched.
        auto& slot = c.op == UndoInfo::COPY_AB ? pm.presetB : pm.presetA;
        auto& other = c.op == UndoInfo::COPY_AB ? pm.presetA : pm.presetB;
        const auto slotBefore = slot.values;

        std::vector<double> saved (NUM_PARAMS);
        for (int i = 0; i < NUM_PARAMS; ++i)
            saved[(size_t)i] = pm[i]->normalizedToLogical (0.3f);
        if (c.op == UndoInfo::COPY_AB)
            m.undoInfo.pushCopyAB (saved.data(), {{"note", "saved"}}, false);
        else
            m.undoInfo.pushCopyBA (saved.data(), {{"note", "saved"}}, false);

        const double liveDepth = pm[DEPTH]->getLogicalValue();
        const auto otherBefore = other.values;
        ASSERT_TRUE (m.undo());
        EXPECT_FALSE (pm.abLinked);
        EXPECT_EQ (other.values, otherBefore);
        if (c.intoLive)
        {
            EXPECT_DOUBLE_EQ (pm[DEPTH]->getLogicalValue(), saved[DEPTH]);
            EXPECT_EQ (pm.getStringParameter ("note"), "saved");
        }
        else
        {
            EXPECT_DOUBLE_EQ (slot.getLogicalValue (DEPTH), saved[DEPTH]);
            EXPECT_TRUE (slot.changed);
            EXPECT_TRUE (slot.isPresent (TIMING));
            EXPECT_EQ (slot.stringParameters.at ("note"), "saved");
            // With the overwritten slot inactive, the undo must not be heard: the live parameters
            // keep their values.
            EXPECT_DOUBLE_EQ (pm[DEPTH]->getLogicalValue(), liveDepth);
        }

        // The redo step holds what the slot held before the undo.
        UndoInfo::UndoEntry redo;
        // Peeked before the redo runs, because the redo replaces this entry with its own inverse.
        // The local copy keeps the content for the checks that follow.
        ASSERT_TRUE (m.undoInfo.peekRedoEntry (redo));
        EXPECT_EQ (redo.op, c.op);
        EXPECT_FALSE (redo.linked);
        ASSERT_TRUE (m.redo());
        // When the overwritten slot is live, the undo replaced the live parameters instead of the
        // slot's stored values, so slotBefore is no reference for those cases.
        if (!c.intoLive)
        {
            EXPECT_EQ (redo.values, slotBefore);
            EXPECT_EQ (slot.values, slotBefore);
        }
    }

    // A copy recorded while the slots were linked: undo only links them again.
    pm().abLinked = false;
    // A linked entry carries no values, so a null pointer is accepted for them here.
    upm.undoInfo.pushCopyAB (nullptr, {}, true);
    const auto live = snapshot();
    const auto slotB = pm().presetB.values;
    EXPECT_EQ (upm.getUndoItemText (0), "Revert A>B to initial state");
    undoStep();
    EXPECT_TRUE (pm().abLinked);
    EXPECT_TRUE (snapshot() == live);
    EXPECT_EQ (pm().presetB.values, slotB);
    // The slots were unlinked when the undo ran, so the inverse has linked set to false and gets
    // the other wording.
    EXPECT_EQ (upm.getRedoItemText (0), "Restore overwritten values by copy A>B operation");
}

TEST_F (UndoRedo, StringStepRestoresOldValuesAndRemovesNewNames)
{
    pm().setStringParameters ({{"note", "new"}});
    // Only "note" exists at this point. The undo therefore creates "other", and its inverse has to
    // record that name as empty so that the redo removes it again.
    upm.undoInfo.pushChangeStringParameters ({{"note", "old"}, {"other", "x"}});

    undoStep();
    EXPECT_EQ (pm().getStringParameter ("note"), "old");
    EXPECT_EQ (pm().getStringParameter ("other"), "x");
    EXPECT_EQ (upm.getRedoItemText (0),
               "Set \"note\" parameter value back to \"new\" and remove \"other\" parameter value");

    redoStep();
    EXPECT_EQ (pm().getStringParameter ("note"), "new");
    EXPECT_EQ (pm().getStringParameter ("other"), "");
}

TEST_F (UndoRedo, BandStepsRemoveAndRestoreTheBand)
{
    // There are two bands to begin with, so the new one has index 2. The band is added on the
    // parameter manager and the test pushes the matching entry itself.
    ASSERT_TRUE (pm().addDynamicBand());
    auto added = makeEntry (UndoInfo::ADD_BAND);
    added.index = 2;
    // The test never sets 0.3 on the live band, so finding it there after the redo shows that the
    // value came from the entry.
    added.paramValues = {{freqId (2), 0.3f}};
    upm.undoInfo.pushUndoEntry (added);
    EXPECT_EQ (upm.getUndoItemText (0), "Remove dynamic band 3");

    undoStep();
    EXPECT_EQ (pm().getNumBands(), 2);
    UndoInfo::UndoEntry redo;
    ASSERT_TRUE (upm.undoInfo.peekRedoEntry (redo));
    // Undoing an added band turns the entry into its opposite op, with index and values carried
    // over unchanged. The redo needs those values to rebuild the band, and turns the op back into
    // ADD_BAND.
    EXPECT_EQ (redo.op, UndoInfo::REMOVE_BAND);
    EXPECT_EQ (redo.index, 2);
    EXPECT_EQ (redo.paramValues, added.paramValues);
    EXPECT_EQ (upm.getRedoItemText (0), "Restore dynamic band 3");

    redoStep();
    EXPECT_EQ (pm().getNumBands(), 3);
    EXPECT_EQ (norm (freqId (2)), 0.3f);
    EXPECT_EQ (newest().op, UndoInfo::ADD_BAND);
}

TEST_F (UndoRedo, UnknownStepsMoveThePositionOnly)
{
    for (int op : {0, 12})
    {
        SCOPED_TRACE (op);
        upm.undoInfo.pushUndoEntry (makeEntry (op));
        const auto live = snapshot();
        // An op the manager does not know still counts as a successful step, with the usual flags.
        // If it were refused, the older entries behind it could never be reached.
        undoStep();
        EXPECT_TRUE (snapshot() == live);
        EXPECT_EQ (redoCount(), 1);
        EXPECT_EQ (upm.getRedoItemText (0), "");
        redoStep();
        // The inverse keeps the unknown op number, so the entry is the same kind of step after
        // going back and forth.
        EXPECT_EQ (newest().op, op);
    }
}
} // namespace
