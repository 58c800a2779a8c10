// The plug-in state for the host and the copy text: round trips, restores into a fresh
// manager, copy and paste, and what outside input may not do.

#include "ManagerFixture.h"
#include "SafeXml.h"

#include <functional>
#include <string>

using namespace manager_fixture;

namespace
{
// Root element name for the states and pastes in these tests. The name matters: a paste with
// another root, or with the same letters in another case, is refused by the bad-paste test below.
const juce::String TAG ("Lumbra");

// Everything a state carries, as one comparable value.
struct Picture
{
    std::vector<juce::String> texts; // value texts, static parameters and band 2
    // Kept beside the texts because a text is rounded for display: two different numbers can read
    // the same.
    std::vector<double> values;
    int numBands = 0;
    StringParamMap strings;
    int current = 0;
    std::vector<juce::String> names;
    std::vector<std::vector<double>> bank;
    bool bActive = false, abLinked = false;
    std::vector<double> slotA, slotB;
    int undo = 0, redo = 0;
    std::vector<juce::String> undoTexts, redoTexts;

    // Doubles are compared exactly, with no tolerance, so a restore that merely came close to the
    // saved number counts as a difference. A new field in Picture has to be added here as well, or
    // a change in it goes unnoticed.
    bool operator== (const Picture& o) const
    {
        return texts == o.texts && values == o.values && numBands == o.numBands && strings == o.strings &&
               current == o.current && names == o.names && bank == o.bank && bActive == o.bActive &&
               abLinked == o.abLinked && slotA == o.slotA && slotB == o.slotB && undo == o.undo && redo == o.redo &&
               undoTexts == o.undoTexts && redoTexts == o.redoTexts;
    }
};

// Copies what it reads, so a picture stays as it was while the manager moves on. The bank is read
// as stored: live edits not yet captured into it show up in values and texts but not in bank.
Picture pictureOf (UberParamManager& m)
{
    auto& pm = *m.paramManager;
    Picture s;
    for (int i = 0; i < NUM_PARAMS; ++i)
    {
        s.values.push_back (pm[i]->getLogicalValue());
        s.texts.push_back (pm[i]->getValueText());
    }
    // Bands count from 0 here, so index 2 is the third band. The fixture's sets start with two
    // bands, and the guard keeps the lookup away from a band that is not there.
    if (pm.getNumBands() > 2)
        s.texts.push_back (pm[freqId (2)]->getValueText());
    s.numBands = pm.getNumBands();
    s.strings = pm.getStringParameters();
    s.current = pm.getCurrentPreset();
    for (int i = 0; i < pm.getNumPresets(); ++i)
    {
        s.names.push_back (pm.getPresetName (i));
        s.bank.push_back (pm.presets[(size_t)i].values);
    }
    s.bActive = pm.bActive;
    s.abLinked = pm.abLinked;
    s.slotA = pm.presetA.values;
    s.slotB = pm.presetB.values;
    s.undo = m.undoInfo.getUndoItemsCount();
    s.redo = m.undoInfo.getRedoItemsCount();
    for (int i = 0; i < s.undo; ++i)
        s.undoTexts.push_back (m.getUndoItemText (i));
    for (int i = 0; i < s.redo; ++i)
        s.redoTexts.push_back (m.getRedoItemText (i));
    return s;
}

std::unique_ptr<juce::XmlElement> stateOf (UberParamManager& m)
{
    auto state = std::make_unique<juce::XmlElement> (TAG);
    m.saveState (*state);
    return state;
}

// Adds a second manager to the fixture's own. It has its own parameter set from makeParams(), so
// whatever it shows after a load came through the state and not through shared objects.
class State : public Manager
{
protected:
    // A history of several kinds, a renamed factory preset, an edited user preset as the
    // current one, a third band, an edited string parameter and unlinked slots with B active.
    void buildSession()
    {
        // Makes nine undo steps: select, depth, rename, select, timing, note, new band, left gain,
        // mode. The clock moves on by 2000 ms between them so that they are not glued together;
        // the band's frequency change has no such gap and joins the step before it.
        upm.selectPresetFromUI (1);
        change (DEPTH, 7.5, 2000);
        upm.renamePresetFromHost (1, "Gentle & \"mine\"");
        clockMs += 2000;
        upm.selectPresetFromUI (FIRST_USER);
        change (TIMING, 300.0, 2000);
        clockMs += 2000;
        upm.setStringValue ("note", "edited <text>", true);
        int band = -1;
        clockMs += 2000;
        // A failing ASSERT leaves just this function, not the test that called it. The caller's
        // own checks of the step counts then catch a session that was cut short.
        ASSERT_TRUE (upm.addNewDynamicBand (band));
        change (freqId (2), 2000.0); // glued into the band step
        // copyAB leaves the slots unlinked, so the gain change made after switching to B stays out
        // of A and the two slots hold different values when the state is saved.
        pm().copyAB();
        pm().setAB (true);
        change (GAIN_L, 3.0, 2000);
        change (MODE, 1.0, 2000);
        ASSERT_TRUE (upm.undo()); // one step left to redo
    }

    UberParamManager fresh{makeParams(), "Lumbra.conf"};
};

TEST_F (State, RoundTripRestoresEverythingIntoAFreshManager)
{
    buildSession();
    const auto state = stateOf (upm);
    const auto before = pictureOf (upm); // saving captured the live state into the bank
    // Nine steps were made and the last one, the mode change, was undone: eight left to undo and
    // one to redo.
    ASSERT_EQ (before.undo, 8);
    ASSERT_EQ (before.redo, 1);

    // The form: values, then presets, A, B and undo.
    ASSERT_EQ (state->getNumChildElements(), 5);
    const char* order[] = {"logical", "presets", "A", "B", "undo"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (state->getChildElement (i)->getTagName(), order[i]);
    EXPECT_EQ (state->getStringAttribute ("timing"), "300");
    // Attribute names count bands from 1 while freqId counts from 0, so index 2 is written as
    // Band3.
    EXPECT_EQ (state->getStringAttribute ("Band3_freq"), pm()[freqId (2)]->getValueText());
    EXPECT_EQ (state->getStringAttribute ("_Bands_"), "3");
    EXPECT_FALSE (state->hasAttribute ("_No_") || state->hasAttribute ("_Name_"));
    const auto* presets = state->getChildByName ("presets");
    // Presets are written by number, not by bank index: a factory preset has its index plus one,
    // and the user presets start at 1000. Index 1 is therefore number 2 in the record below.
    EXPECT_EQ (presets->getIntAttribute ("active"), 1000);
    ASSERT_EQ (presets->getNumChildElements(), 2); // the renamed preset and the current one
    EXPECT_EQ (presets->getChildElement (0)->getIntAttribute ("_No_"), 2);
    EXPECT_EQ (presets->getChildElement (0)->getStringAttribute ("_Name_"), "Gentle & \"mine\"");
    // The depth of 7.5 set while this preset was current is not here. Selecting another preset
    // dropped that edit, so the record holds the preset's own 4.0 together with the new name.
    EXPECT_EQ (presets->getChildElement (0)->getStringAttribute ("depth"), "4.0");
    EXPECT_EQ (presets->getChildElement (1)->getIntAttribute ("_No_"), 1000);
    // The current preset needs no values in its record, because the live ones already stand on the
    // state element itself.
    EXPECT_EQ (presets->getChildElement (1)->getNumAttributes(), 2); // number and name only

    // Through text, as a host stores it, into a manager that never saw the session.
    const auto text = state->toString();
    const auto parsed = SafeXml::parse (text);
    ASSERT_NE (parsed, nullptr);
    // Clears what building the manager may have raised, so the check after the load sees the
    // load's own flag and nothing older.
    fresh.resetParamChangeFlags (-1);
    ASSERT_TRUE (fresh.loadState (*parsed));

    const auto restored = pictureOf (fresh);
    EXPECT_TRUE (restored == before);
    EXPECT_EQ (fresh.getParamChangeFlags (-1), (unsigned)LOAD_STATE);
    EXPECT_TRUE (fresh.isUndoRedoChanged (false));
    // abEqual and changedByUser are kept as fields in the manager. A load has to bring them up to
    // date, so each is compared with the answer worked out anew from the restored parameters.
    EXPECT_EQ (fresh.abEqual, fresh.paramManager->isABEqual());
    EXPECT_EQ (fresh.changedByUser, fresh.paramManager->isChangedByUser());
    EXPECT_TRUE (fresh.paramManager->presetLoaded);

    // And both behave alike through the whole history, back and forth.
    auto stepBoth = [&] (const std::function<bool (UberParamManager&)>& step)
    {
        int steps = 0;
        for (;;)
        {
            // Both managers take the step before either result is looked at, which keeps them
            // level. The loop ends when both report nothing left to do; if just one does, the
            // ASSERT ends the lambda.
            const bool a = step (upm), b = step (fresh);
            ASSERT_EQ (a, b);
            if (!a)
                break;
            ++steps;
            ASSERT_TRUE (pictureOf (upm) == pictureOf (fresh)) << "after step " << steps;
        }
    };
    stepBoth ([] (UberParamManager& m) { return m.undo(); });
    // Undoing the eight steps also takes back both preset selections, which leads to the preset
    // the session started from. The redo run that follows makes nine steps: these eight and the
    // one that was already waiting.
    EXPECT_EQ (fresh.paramManager->getCurrentPreset(), 0);
    stepBoth ([] (UberParamManager& m) { return m.redo(); });
    EXPECT_EQ (fresh.paramManager->getNumBands(), 3);
}

// A host saves, restores and saves again (a session reopened and saved unchanged): the state
// comes back as the same text, whatever the session did before the first save. (The history
// of a session whose every step was undone is left aside: such a history is restored with its
// steps undoable, as saved states have always been read.)
TEST_F (State, ARestoredStateIsSavedAgainAsTheSameText)
{
    // Each session runs on a new manager, so none inherits edits or history from the one before.
    // The text of the first save is loaded into a second manager, and what that one saves goes
    // into a third.
    const std::pair<const char*, std::function<void (UberParamManager&)>> sessions[] = {
        {"nothing", [] (UberParamManager&) {}},
        {"a paste on a factory preset",
         [] (UberParamManager& m) { ASSERT_TRUE (m.setStateFromPasteText ("<Lumbra depth=\"12.0\"/>", TAG, true)); }},
        {"a partial paste",
         [] (UberParamManager& m)
         { ASSERT_TRUE (m.setStateFromPasteText ("<Lumbra _Partial_=\"1\" timing=\"300\"/>", TAG, true)); }},
        {"pastes on both slots",
         [] (UberParamManager& m)
         {
             ASSERT_TRUE (m.setStateFromPasteText ("<Lumbra depth=\"12.0\"/>", TAG, true));
             // Moves to slot B between the pastes, so that each slot has received a paste of its
             // own by the time the state is saved.
             m.setBFromUI();
             ASSERT_TRUE (m.setStateFromPasteText ("<Lumbra depth=\"3.0\"/>", TAG, true));
         }},
        {"an edit from the editor", [] (UberParamManager& m) { m.changeParameterFromUI (DEPTH, 0.25f); }},
        {"an edit from the host", [] (UberParamManager& m) { m.setParameterFromHost (TIMING, 0.75f); }},
        {"a user preset edited and set back",
         [] (UberParamManager& m)
         {
             m.selectPresetFromUI (FIRST_USER);
             const float before = m.paramManager->operator[] (TIMING)->getNormalizedValue();
             m.changeParameterFromUI (TIMING, 0.9f);
             // Captures the 0.9 into the bank before the value goes back. The preset has then been
             // written to although it ends with its old value, which must not make the saved text
             // differ after a restore.
             m.paramManager->liveCapture();
             m.changeParameterFromUI (TIMING, before);
         }},
        {"a preset renamed and named back",
         [] (UberParamManager& m)
         {
             m.renamePresetFromHost (1, "Other");
             // Gentle is the name this preset started with, so the bank ends as it began while the
             // history holds the renames.
             m.renamePresetFromHost (1, "Gentle");
         }},
    };
    for (const auto& [what, session] : sessions)
    {
        SCOPED_TRACE (what);
        UberParamManager first{makeParams(), "Lumbra.conf"};
        session (first);
        const auto saved = stateOf (first)->toString();

        UberParamManager second{makeParams(), "Lumbra.conf"};
        ASSERT_TRUE (second.loadState (*SafeXml::parse (saved)));
        const auto again = stateOf (second)->toString();
        EXPECT_EQ (again, saved);

        UberParamManager third{makeParams(), "Lumbra.conf"};
        ASSERT_TRUE (third.loadState (*SafeXml::parse (again)));
        EXPECT_EQ (stateOf (third)->toString(), again);
    }
}

// The active slot is written as a bare marker because its values are the live ones on the state.
// The other slot carries values just when the slots are unlinked; a linked one is filled from the
// live values on loading.
TEST_F (State, SlotsAreWrittenAndRestoredByWhichIsActiveAndLinked)
{
    struct Case
    {
        bool b;      // B active
        bool linked; // slots linked
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}})
    {
        SCOPED_TRACE (testing::Message() << "B active " << c.b << ", linked " << c.linked);
        UberParamManager m{makeParams(), "Lumbra.conf"};
        auto& pm = *m.paramManager;
        // A new manager starts with linked slots, and copyAB is what separates them.
        if (!c.linked)
            pm.copyAB();
        pm.setAB (c.b);
        pm[DEPTH]->setLogicalValue (12.5, true); // the live state, in the active slot only
        // Read before the save and used for the unlinked cases, where the inactive slot has to
        // come back with this old depth and not with the live 12.5.
        const double inactiveDepth = (c.b ? pm.presetA : pm.presetB).getLogicalValue (DEPTH);

        const auto state = stateOf (m);
        const auto* a = state->getChildByName ("A");
        const auto* b = state->getChildByName ("B");
        const auto* inactive = c.b ? a : b;
        const auto* active = c.b ? b : a;
        EXPECT_EQ (a->getStringAttribute ("_Active_"), c.b ? "0" : "1");
        EXPECT_EQ (b->getStringAttribute ("_Active_"), c.b ? "1" : "0");
        EXPECT_EQ (active->getNumAttributes(), 1);
        EXPECT_EQ (active->getNumChildElements(), 0);
        EXPECT_EQ (inactive->getStringAttribute ("_Linked_"), c.linked ? "1" : "");
        // An unlinked slot has its values in two forms, like the state itself: texts as attributes
        // and numbers in a logical child.
        EXPECT_EQ (inactive->hasAttribute ("depth"), !c.linked);
        EXPECT_EQ (inactive->getChildByName ("logical") != nullptr, !c.linked);

        UberParamManager other{makeParams(), "Lumbra.conf"};
        ASSERT_TRUE (other.loadState (*state));
        auto& o = *other.paramManager;
        EXPECT_EQ (o.bActive, c.b);
        EXPECT_EQ (o.abLinked, c.linked);
        EXPECT_EQ (o[DEPTH]->getLogicalValue(), 12.5);
        EXPECT_EQ ((c.b ? o.presetB : o.presetA).getLogicalValue (DEPTH), 12.5);
        EXPECT_EQ ((c.b ? o.presetA : o.presetB).getLogicalValue (DEPTH), c.linked ? 12.5 : inactiveDepth);
    }
}

// Numbers are turned into bank indexes and held inside the bank: "3" gives index 2, 0 and -7 give
// the first preset, and 5000 and a number too large for 32 bits give the last. Text that is no
// number ends at the first preset, while a state without the element leaves the selection alone.
TEST_F (State, ActivePresetNumberSelectsWithinTheBankAndBringsItsDefaults)
{
    struct Case
    {
        const char* active; // "" for no "presets" element
        int index;
    };
    for (const Case c :
         {Case{"0", 0}, Case{"-7", 0}, Case{"3", 2}, Case{"1000", FIRST_USER}, Case{"5000", NUM_PRESETS - 1},
          Case{"99999999999", NUM_PRESETS - 1}, Case{"two", 0}, Case{"", 2}})
    {
        SCOPED_TRACE (c.active);
        UberParamManager m{makeParams(), "Lumbra.conf"};
        // Starting away from the first preset makes a fallback to index 0 differ from a selection
        // that was simply kept.
        m.paramManager->setCurrentPreset (2, true);
        juce::XmlElement state (TAG);
        state.setAttribute ("depth", "12.0");
        if (*c.active != 0)
            state.createNewChildElement ("presets")->setAttribute ("active", c.active);

        ASSERT_TRUE (m.loadState (state));
        auto& o = *m.paramManager;
        EXPECT_EQ (o.getCurrentPreset(), c.index);
        EXPECT_EQ (o[DEPTH]->getLogicalValue(), 12.0);
        // Selecting the preset also brings its defaults to the live parameters, though the depth
        // itself comes from the state.
        EXPECT_EQ (o[DEPTH]->getDefaultValue(), o.presets[(size_t)c.index].getDefaultValue (DEPTH));
        EXPECT_EQ (o.presets[(size_t)c.index].getLogicalValue (DEPTH), 12.0); // captured
    }
}

TEST_F (State, StateWithoutPresetsOrSlotsKeepsThem)
{
    upm.selectPresetFromUI (3);
    pm().copyAB();
    pm().setAB (true);
    // A copy, so the comparison after the load is with the old contents of the slot and not with
    // the slot itself.
    const auto slotA = pm().presetA.values;

    juce::XmlElement state (TAG);
    state.setAttribute ("depth", "1.0");
    ASSERT_TRUE (upm.loadState (state));
    EXPECT_EQ (pm().getCurrentPreset(), 3);
    EXPECT_TRUE (pm().bActive);
    EXPECT_FALSE (pm().abLinked);
    EXPECT_EQ (pm().presetA.values, slotA);
    EXPECT_EQ (value (DEPTH), 1.0);
    // Missing stored parameters return to their visual defaults, missing strings to factory.
    EXPECT_EQ (value (TIMING), p (TIMING).getVisualDefaultValue());
    EXPECT_EQ (pm().getStringParameter ("note"), "plain");
}

// A load swaps the whole history instead of adding to it. One step is saved, two more make three,
// and the load brings the count back to one.
TEST_F (State, HistoryIsReplacedOnlyWhenUndoIsOnAndItPassesItsChecks)
{
    change (DEPTH, 3.0);
    auto state = stateOf (upm); // one undoable step
    change (TIMING, 200.0, 2000);
    change (TIMING, 100.0, 2000);
    ASSERT_EQ (undoCount(), 3);

    ASSERT_TRUE (upm.loadState (*state));
    EXPECT_EQ (undoCount(), 1);
    EXPECT_EQ (upm.getUndoItemText (0), "Change \"Depth\" parameter value back to 10.0 dB");

    // A history naming a parameter that does not exist: the values are restored, the
    // history stays as it was.
    change (TIMING, 200.0, 2000);
    state->getChildByName ("undo")->getChildElement (0)->setAttribute ("pi", 99);
    // A new depth shows that this second load did take effect, even though its history was turned
    // down.
    state->setAttribute ("depth", "2.0");
    ASSERT_TRUE (upm.loadState (*state));
    EXPECT_EQ (value (DEPTH), 2.0);
    EXPECT_EQ (undoCount(), 2);

    upm.undoEnabled = false;
    change (TIMING, 300.0, 2000);
    // Counted after the change, so the check does not depend on whether a change is recorded while
    // undo is off. The state loaded next comes from a manager without edits; taking over its
    // history would empty this one.
    const auto history = upm.undoInfo.getUndoItemsCount();
    ASSERT_TRUE (upm.loadState (*stateOf (fresh)));
    EXPECT_EQ (upm.undoInfo.getUndoItemsCount(), history);
}

// Both forms of a value are spoiled, the text on the state and the number in logical, so neither
// can stand in for the other; 1e999 is too large for a double and reads as infinity. The mode
// beside them is still read, so one bad number does not spoil the load.
TEST_F (State, NumbersThatAreNotFiniteLeaveTheStartValue)
{
    change (TIMING, 300.0, 2000);
    juce::XmlElement state (TAG);
    state.setAttribute ("depth", "nan");
    state.setAttribute ("timing", "inf");
    state.setAttribute ("ch_mode", "L/R");
    auto* logical = state.createNewChildElement ("logical");
    logical->setAttribute ("depth", "-inf");
    logical->setAttribute ("timing", "1e999");
    ASSERT_TRUE (upm.loadState (state));
    EXPECT_EQ (value (DEPTH), p (DEPTH).getVisualDefaultValue());
    EXPECT_EQ (value (TIMING), p (TIMING).getVisualDefaultValue());
    EXPECT_EQ (value (MODE), 0.0);
}

// States and pastes beyond what this parameter set can hold change nothing at all.
TEST_F (State, OversizedStatesAndPastesAreRefusedWhole)
{
    // The cases need what this session leaves behind: an inactive slot A with values of its own
    // and a first preset record to overload.
    buildSession();
    const auto good = stateOf (upm);
    const int most = pm().getMaxValueAttributes();

    // Adds n attributes under names that the parameter set does not use. The bound counts
    // attributes, known or not.
    auto crowd = [] (juce::XmlElement& e, int n)
    {
        for (int i = 0; i < n; ++i)
            e.setAttribute ("x" + juce::String (i), i);
    };

    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> spoil;
        bool pasteReadsIt; // a paste reads the element's values only
    };
    const Case cases[] = {
        {"attributes on the state", [&] (juce::XmlElement& s) { crowd (s, most + 1); }, true},
        {"attributes on logical", [&] (juce::XmlElement& s) { crowd (*s.getChildByName ("logical"), most + 1); }, true},
        {"attributes on a slot", [&] (juce::XmlElement& s) { crowd (*s.getChildByName ("A"), most + 1); }, false},
        {"attributes on a record",
         [&] (juce::XmlElement& s) { crowd (*s.getChildByName ("presets")->getChildElement (0), most + 1); }, false},
        {"attributes in a record's values",
         [&] (juce::XmlElement& s)
         {
             auto* record = s.getChildByName ("presets")->getChildElement (0);
             crowd (*record->createNewChildElement ("QuorvaneLabs"), most + 1);
         },
         false},
        {"records",
         [&] (juce::XmlElement& s)
         {
             auto* list = s.getChildByName ("presets");
             // The state already has two records, so adding the full permitted number goes two
             // past the bound.
             for (int i = 0; i < pm().getMaxStateRecords(); ++i)
                 list->createNewChildElement ("preset")->setAttribute ("_No_", 1000);
         },
         false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A deep copy, so each case spoils a good state and not the leavings of the case before.
        juce::XmlElement state (*good);
        // Differs from the live depth, so a load that applied part of the state before refusing it
        // would show in the picture.
        state.setAttribute ("depth", "1.0");
        c.spoil (state);

        // Has to come before the attempt: the checks below expect no flags at all, and those left
        // by earlier work would make them fail.
        settle();
        const auto before = pictureOf (upm);
        EXPECT_FALSE (upm.loadState (state));
        // For the other cases a paste would succeed, since it does not look at slots or preset
        // records, and it would change the values the picture is compared with.
        if (c.pasteReadsIt)
        {
            EXPECT_FALSE (upm.setStateFromPaste (state, true));
        }
        EXPECT_TRUE (pictureOf (upm) == before);
        EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);
        EXPECT_FALSE (upm.isUndoRedoChanged (false));
    }

    // At the bounds themselves everything is still read.
    juce::XmlElement state (*good);
    // Fills the element up to exactly the bound, counting the attributes it already has, so an
    // off-by-one in the check would refuse this state.
    crowd (state, most - state.getNumAttributes());
    ASSERT_TRUE (upm.loadState (state));
}

//==============================================================================
// Copy text

TEST_F (State, CopyTextIsOneLineOfValueTexts)
{
    // Quotes and angle brackets have to come out escaped, or the text could not be read back as a
    // paste.
    upm.setStringValue ("note", "a \"quoted\" <note>", true);
    const auto text = upm.getCopyText (TAG);
    EXPECT_EQ (text, "<Lumbra depth=\"10.0\" timing=\"187\" ch_mode=\"M/S\" gain_l=\"0.0\" gain_r=\"0.0\" "
                     "locked=\"0.00\" rate_dep=\"0.00\" Band1_freq=\"1000\" Band2_freq=\"1000\" _Bands_=\"2\" "
                     "note=\"a &quot;quoted&quot; &lt;note&gt;\"/>");

    juce::XmlElement e (TAG);
    upm.getStateForCopy (e);
    // Without children there are no unrounded numbers, presets, slots or history in a copy. A
    // paste therefore gets the values as they are displayed.
    EXPECT_EQ (e.getNumChildElements(), 0);
    for (const char* absent : {"_No_", "_Name_", "_Partial_", "_preset_name"})
        EXPECT_FALSE (e.hasAttribute (absent)) << absent;

    // A share code puts the name first.
    const auto share = upm.getCopyText (TAG, "My \"mix\"");
    EXPECT_TRUE (share.startsWith ("<Lumbra _preset_name=\"My &quot;mix&quot;\" depth=\"10.0\" ")) << share;
    EXPECT_FALSE (share.containsAnyOf ("\r\n"));

    // An element name cannot contain spaces, so no text is made at all.
    EXPECT_EQ (upm.getCopyText ("not a tag"), "");
}

TEST_F (State, PasteAppliesTheValuesAsOneUndoableStep)
{
    // Copied from another instance with other values and a share name.
    UberParamManager other{makeParams(), "Lumbra.conf"};
    other.paramManager->setCurrentPreset (2, true);
    other.setStringValue ("note", "theirs", false);
    auto text = other.getCopyText (TAG, "Shared");
    // The match includes the space before the name and the exact value text of preset index 2. If
    // that text changes, nothing is cut out and the checks on the missing parameter fail.
    text = text.replace (" timing=\"50\"", ""); // one stored parameter missing

    upm.selectPresetFromUI (1);
    change (TIMING, 300.0, 2000);
    // Unlinks the slots, so that slot B has contents of its own which the paste must leave alone.
    pm().copyAB();
    const auto bank = pictureOf (upm).bank;
    const auto slotB = pm().presetB.values;

    // Both rounds start from the same values because the undo at the end of the first takes its
    // paste back. Timing is the one difference: it stays at 300 in the first round and goes to its
    // visual default in the second.
    for (const bool resetMissing : {false, true})
    {
        SCOPED_TRACE (resetMissing);
        settle();
        const double timing = value (TIMING);
        // White space around the element is accepted, as text copied out of a message often has
        // it.
        ASSERT_TRUE (upm.setStateFromPasteText ("\n  " + text + "\n", TAG, resetMissing));

        EXPECT_EQ (value (DEPTH), 6.0);
        EXPECT_EQ (value (MODE), 0.0);
        EXPECT_EQ (value (TIMING), resetMissing ? p (TIMING).getVisualDefaultValue() : timing);
        EXPECT_EQ (pm().getStringParameter ("note"), "theirs");
        EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)PASTE_STATE);
        EXPECT_EQ (p (DEPTH).getChangeMask() & 0x7u, 0x7u); // every consumer sees it
        EXPECT_TRUE (upm.isUndoRedoChanged (false));
        EXPECT_EQ (upm.changedByUser, pm().isChangedByUser());
        EXPECT_EQ (newest().op, UndoInfo::RESET_PRESET);
        EXPECT_EQ (newest().presetName, "Gentle");
        // The bank, the current preset and the slots are not touched.
        EXPECT_EQ (pm().getCurrentPreset(), 1);
        EXPECT_EQ (pictureOf (upm).bank, bank);
        EXPECT_EQ (pm().presetB.values, slotB);

        // One undo takes back the numbers and the string together, which shows that the paste was
        // recorded as a single step.
        ASSERT_TRUE (upm.undo());
        EXPECT_EQ (value (DEPTH), 4.0);
        EXPECT_EQ (value (TIMING), timing);
        EXPECT_EQ (pm().getStringParameter ("note"), "plain");
    }
}

TEST_F (State, PartialPasteSetsOnlyWhatItCarries)
{
    upm.setStringValue ("extra", "kept", false);
    change (TIMING, 300.0, 2000);
    // The last argument asks for missing parameters to be reset, but the _Partial_ mark in the
    // text outweighs it: timing stays at 300 and the extra string is kept.
    ASSERT_TRUE (upm.setStateFromPasteText ("<Lumbra _Partial_=\"1\" depth=\"2.5\" note=\"new\"/>", TAG, true));
    EXPECT_EQ (value (DEPTH), 2.5);
    EXPECT_EQ (p (TIMING).getValueText(), "300");
    EXPECT_EQ (pm().getStringParameter ("note"), "new");
    EXPECT_EQ (pm().getStringParameter ("extra"), "kept");
}

TEST_F (State, BadPastesChangeNothing)
{
    // The depth differs from the live 10.0, so a damaged text that was applied after all would
    // change the picture.
    const juce::String good = upm.getCopyText (TAG).replace ("depth=\"10.0\"", "depth=\"3.0\"");
    // Opens 100000 elements without closing one. A parser that went one call deeper for each would
    // run out of stack, so the nesting has to be refused early.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Lumbra>";

    struct Case
    {
        const char* what;
        juce::String text;
    };
    // The cases cover the stages a paste goes through: size and form of the text, the root name,
    // and whether at least one value can be used. The padding of 1 << 20 is 1048576 characters,
    // enough to pass the size limit by itself.
    const Case cases[] = {
        {"empty", ""},
        {"plain text", "depth=3"},
        {"truncated", good.dropLastCharacters (3)},
        {"another root", good.replace ("<Lumbra ", "<Other ")},
        {"the root in another case", good.replace ("<Lumbra ", "<lumbra ")},
        {"nothing this set reads", "<Lumbra volume=\"3\" _preset_name=\"x\"/>"},
        {"known names without a readable value",
         "<Lumbra depth=\"nan\" timing=\"soon\"><logical depth=\"inf\"/></Lumbra>"},
        {"an empty element", "<Lumbra/>"},
        {"a document type with entities",
         "<!DOCTYPE Lumbra [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><Lumbra depth=\"&x;\"/>"},
        {"a comment", "<Lumbra depth=\"3.0\"><!-- hello --></Lumbra>"},
        {"an unknown entity", "<Lumbra depth=\"3&zz;\"/>"},
        {"deep nesting", juce::String (deep)},
        {"oversized", "<Lumbra depth=\"3.0\" pad=\"" + juce::String::repeatedString ("x", 1 << 20) + "\"/>"},
        {"trailing text", good + " and more"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settle();
        const auto before = pictureOf (upm);
        EXPECT_FALSE (upm.setStateFromPasteText (c.text, TAG, true));
        EXPECT_TRUE (pictureOf (upm) == before);
        EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);
        EXPECT_FALSE (upm.isUndoRedoChanged (false));
        EXPECT_FALSE (p (DEPTH).isChanged (CHANGE_ALL));
    }

    // The undamaged text is accepted, so the cases built from it were refused for their damage and
    // not for something in the text they share.
    ASSERT_TRUE (upm.setStateFromPasteText (good, TAG, true));
    EXPECT_EQ (value (DEPTH), 3.0);
}

// A history holds string values under any name the editor used; a saved one must still
// read back, and restores only the names the state itself restores (the registered ones).
TEST_F (State, HistoryRestoresOnlyStringNamesTheStateCanHold)
{
    upm.setStringValue ("two words", "x", true); // cannot be an attribute name
    upm.setStringValue ("extra", "y", true);     // not registered
    upm.setStringValue ("note", "z", true);
    // The three changes come without a pause and form one step. Its text lists the names in
    // alphabetical order, not in the order they were set; a name that had no value before is
    // removed, while note goes back to its old one.
    EXPECT_EQ (upm.getUndoItemText (0), "Remove \"extra\" parameter value and set \"note\" parameter value back "
                                        "to \"plain\" and remove \"two words\" parameter value");

    const auto parsed = SafeXml::parse (stateOf (upm)->toString());
    ASSERT_NE (parsed, nullptr);
    ASSERT_TRUE (fresh.loadState (*parsed));
    // The step survives with the part that can be restored. Dropping the two other names must
    // neither lose the step nor make the whole history fail its checks.
    ASSERT_EQ (fresh.undoInfo.getUndoItemsCount(), 1);
    EXPECT_EQ (fresh.getUndoItemText (0), "Set \"note\" parameter value back to \"plain\"");
}
} // namespace
