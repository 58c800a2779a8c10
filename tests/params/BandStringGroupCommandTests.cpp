// Adding and removing dynamic bands, setting string values and ordering groups as undoable
// steps.

#include "ManagerFixture.h"

using namespace manager_fixture;

namespace
{
class Commands : public Manager
{
protected:
    int addBand()
    {
        int band = -1;
        EXPECT_TRUE (upm.addNewDynamicBand (band));
        return band;
    }
};

TEST_F (Commands, AddedBandIsNamedRecordedAndUndone)
{
    settle();
    ASSERT_EQ (addBand(), 2);
    EXPECT_EQ (pm().getNumBands(), 3);
    EXPECT_EQ (p (freqId (2)).getInternalName(), "Band3_freq");
    const auto strings = pm().getStringParameters();
    EXPECT_EQ (strings.at ("_Bands_"), "3");
    EXPECT_EQ (strings.count ("Band3_freq"), 1u);

    EXPECT_EQ (newest().op, UndoInfo::ADD_BAND);
    EXPECT_EQ (newest().index, 2);
    EXPECT_TRUE (upm.isUndoRedoChanged (false));
    EXPECT_TRUE (upm.changedByUser);
    EXPECT_EQ (upm.abEqual, pm().isABEqual());
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)ADD_DYNAMIC_BAND);
    EXPECT_EQ (upm.getParamChangeFlags (DEPTH), (unsigned)ADD_DYNAMIC_BAND);

    // A change right after the addition belongs to it: redo adds the band with that value.
    change (freqId (2), 5000.0);
    EXPECT_EQ (undoCount(), 1);
    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (pm().getNumBands(), 2);
    ASSERT_TRUE (upm.redo());
    EXPECT_EQ (pm().getNumBands(), 3);
    EXPECT_EQ (p (freqId (2)).getValueText(), "5000");
}

TEST_F (Commands, RemovedBandKeepsItsValuesForUndo)
{
    settle();
    EXPECT_FALSE (upm.removeLastDynamicBand()); // only static bands
    EXPECT_EQ (undoCount(), 0);
    EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);
    EXPECT_FALSE (upm.isUndoRedoChanged (false));

    addBand();
    change (freqId (2), 250.0, 2000);
    const float removed = norm (freqId (2));
    settle();
    ASSERT_TRUE (upm.removeLastDynamicBand());
    EXPECT_EQ (pm().getNumBands(), 2);
    EXPECT_EQ (newest().op, UndoInfo::REMOVE_BAND);
    EXPECT_EQ (newest().index, 2);
    EXPECT_EQ (newest().paramValues, (std::map<int32_t, float>{{freqId (2), removed}}));
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)DEL_DYNAMIC_BAND);
    EXPECT_TRUE (upm.changedByUser);
    EXPECT_EQ (upm.getUndoItemText (0), "Restore dynamic band 3");

    // A band added anew starts from the template, not from the removed band.
    addBand();
    EXPECT_EQ (p (freqId (2)).getValueText(), "1000");

    // Undo removes the new band and brings the removed one back with its value.
    ASSERT_TRUE (upm.undo());
    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (pm().getNumBands(), 3);
    EXPECT_EQ (p (freqId (2)).getValueText(), "250");
}

TEST_F (Commands, BandsStopAtTheirMost)
{
    for (int band = 2; band < BandsParamList::MAX_BANDS; ++band)
        ASSERT_EQ (addBand(), band);
    settle();
    const int steps = undoCount();
    int band = -1;
    EXPECT_FALSE (upm.addNewDynamicBand (band));
    EXPECT_EQ (band, -1);
    EXPECT_EQ (pm().getNumBands(), BandsParamList::MAX_BANDS);
    EXPECT_EQ (undoCount(), steps);
    EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);
}

TEST_F (Commands, WithoutBandParametersNoBandIsAdded)
{
    auto* pm = new ParamManager (1, 1, 0);
    pm->addParameter (0, new Parameter ("depth", "Depth", "dB", 0.0, 20.0, 5.0, 1, "", 0));
    pm->commit();
    UberParamManager bare{pm, "Lumbra.conf"};
    int band = -1;
    EXPECT_FALSE (bare.addNewDynamicBand (band));
    EXPECT_FALSE (bare.removeLastDynamicBand());
    EXPECT_FALSE (bare.undoInfo.canUndo());
}

// Band steps out of step with the bands (a restored history, or bands changed in between
// without a step) are not applied: they would drop or overwrite another band.
TEST_F (Commands, BandStepsForAnotherBandAreNotApplied)
{
    addBand();
    addBand(); // bands 2 and 3
    change (freqId (2), 300.0, 2000);

    UndoInfo::UndoEntry add;
    add.op = UndoInfo::ADD_BAND;
    add.index = 2; // not the last band
    upm.undoInfo.pushUndoEntry (add);
    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (pm().getNumBands(), 4);

    UndoInfo::UndoEntry remove;
    remove.op = UndoInfo::REMOVE_BAND;
    remove.index = 2; // still there
    remove.paramValues = {{freqId (2), 0.0f}};
    upm.undoInfo.pushUndoEntry (remove);
    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (pm().getNumBands(), 4);
    EXPECT_EQ (p (freqId (2)).getValueText(), "300");
}

TEST_F (Commands, StringValuesFromTheEditorGlueWithin50ms)
{
    settle();
    upm.setStringValue ("note", "first", true);
    change (DEPTH, 1.0, 0); // another kind of step in between would stop the glue
    ASSERT_EQ (undoCount(), 2);
    ASSERT_TRUE (upm.undo());

    settle();
    clockMs += 2000;
    upm.setStringValue ("note", "second", true);
    EXPECT_EQ (undoCount(), 2);
    EXPECT_TRUE (upm.isUndoRedoChanged (true));
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)FROM_UI);
    EXPECT_FALSE (upm.abEqual);
    EXPECT_TRUE (upm.changedByUser);

    struct Case
    {
        uint32_t after;
        bool glued;
    };
    for (const Case c : {Case{20, true}, Case{29, true}, Case{50, false}})
    {
        SCOPED_TRACE (c.after);
        const int steps = undoCount();
        clockMs += c.after;
        upm.setStringValuesList ({{"note", "n" + juce::String (clockMs)}, {"other", "o"}}, true);
        EXPECT_EQ (undoCount(), c.glued ? steps : steps + 1);
        EXPECT_EQ (upm.isUndoRedoChanged (true), !c.glued);
    }
    // The glued step keeps the value from before its first change, and names added later.
    const auto& glued = upm.undoInfo.getUndoItem (1);
    EXPECT_EQ (glued.stringValues, (UndoInfo::StringMap{{"note", "first"}, {"other", ""}}));

    // An unchanged value is nothing at all.
    settle();
    const int steps = undoCount();
    upm.setStringValue ("note", pm().getStringParameter ("note"), true);
    EXPECT_EQ (undoCount(), steps);
    EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);
    EXPECT_TRUE (upm.abEqual);
    EXPECT_FALSE (upm.changedByUser);

    // From the host: set, reported, not recorded.
    upm.setStringValue ("note", "host", false);
    EXPECT_EQ (pm().getStringParameter ("note"), "host");
    EXPECT_EQ (undoCount(), steps);
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)FROM_HOST);
    EXPECT_TRUE (upm.changedByUser);
}

TEST_F (Commands, BandCountAsAStringValueIsUndoneToTheCountBefore)
{
    upm.setStringValue ("_Bands_", "4", true);
    EXPECT_EQ (pm().getNumBands(), 4);
    EXPECT_EQ (newest().stringValues, (UndoInfo::StringMap{{"_Bands_", "2"}}));
    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (pm().getNumBands(), 2);
}

TEST_F (Commands, OrderGroupSortsAsOneStep)
{
    change (GAIN_L, 6.0, 2000);
    change (GAIN_R, -6.0, 2000);
    const int steps = undoCount();
    const float high = norm (GAIN_L), low = norm (GAIN_R);

    clockMs += 2000;
    upm.orderGroup ({GAIN_L, GAIN_R}, 0, 0);
    EXPECT_EQ (norm (GAIN_L), low);
    EXPECT_EQ (norm (GAIN_R), high);
    EXPECT_TRUE (pm().isGroupInOrder ({GAIN_L, GAIN_R}));
    EXPECT_EQ (undoCount(), steps + 1);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PARAMETERS);

    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (norm (GAIN_L), high);
    EXPECT_EQ (norm (GAIN_R), low);

    // A group in order changes nothing and records nothing.
    upm.orderGroup ({GAIN_R, GAIN_L}, 0, 0);
    EXPECT_EQ (undoCount(), steps);
}
} // namespace
