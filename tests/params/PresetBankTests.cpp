#include "PresetFixture.h"

#include <climits>

using namespace preset_fixture;

namespace
{
TEST (PresetBank, NumbersNamesAndConstants)
{
    EXPECT_STREQ (ParamManager::XML_ROOT_TAG, "QuorvaneLabs");
    EXPECT_STREQ (ParamManager::DEFAULT_DIRECTORY, "Quorvane Labs");
    // The configuration-file statics answer under the manager's name too.
    juce::String v = "unchanged";
    EXPECT_FALSE (ParamManager::getConfigValue_slow ("missing.conf", "s", "k", v));
    EXPECT_EQ (v, "unchanged");

    auto pm = makeBank (false);
    struct Case
    {
        int index, number;
    };
    for (const Case c : {Case{0, 1}, Case{3, 4}, Case{4, 1000}, Case{23, 1019}})
    {
        EXPECT_EQ (pm->presetIndexToAttribute (c.index), c.number);
        EXPECT_EQ (pm->presetAttributeToIndex (c.number), c.index);
    }
    EXPECT_EQ (pm->presetAttributeToIndex (0), -1);
    // Numbers read from files stay within int arithmetic.
    EXPECT_GE (pm->presetAttributeToIndex (INT_MAX), pm->getNumPresets());
    EXPECT_LT (pm->presetAttributeToIndex (INT_MIN), 0);

    // Before the factory presets, commit's names.
    juce::StringArray names;
    for (int i = 0; i < pm->getNumPresets(); ++i)
        names.add (pm->getPresetName (i));
    EXPECT_EQ (names.joinIntoString (","), "Default,PRST001,PRST002,PRST003,USER001,USER002,USER003,USER004,USER005,"
                                           "USER006,USER007,USER008,USER009,USER010,USER011,USER012,USER013,USER014,"
                                           "USER015,USER016,USER017,USER018,USER019,USER020");
    EXPECT_FALSE (pm->presets[0].changed);
    EXPECT_FALSE (pm->presets[0].stored);
    EXPECT_DOUBLE_EQ (pm->presets[5].getLogicalValue (DEPTH), 5.0);
    EXPECT_EQ (pm->presetA.name, "Default");
}

TEST (PresetBank, FactoryPresetsBecomeThePristineBankAndTheDefaults)
{
    auto pm = makeBank (true, true);

    EXPECT_EQ (pm->getPresetName (1), "Default L-R");
    EXPECT_EQ (pm->getPresetName (3), "Steps");
    // The fifth record fills the first user slot and counts there as a stored user preset.
    EXPECT_EQ (pm->getPresetName (FIRST_USER), "Wide");
    EXPECT_FALSE (pm->isEmptyUserPreset (FIRST_USER));
    EXPECT_TRUE (pm->isEmptyUserPreset (FIRST_USER + 1));
    EXPECT_FALSE (pm->isEmptyUserPreset (1));
    EXPECT_EQ (pm->getPresetName (FIRST_USER + 1), "USER002");

    // The current preset (0) is applied, and its values are every parameter's default.
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 10.0);
    EXPECT_DOUBLE_EQ ((*pm)[DEPTH]->getDefaultValue(), 10.0);
    EXPECT_DOUBLE_EQ ((*pm)[FREQ2]->getDefaultValue(), 5000.0);
    EXPECT_EQ ((*pm)[MODE]->getValueText(), "M/S");
    EXPECT_DOUBLE_EQ (pm->presetB.getLogicalValue (TIMING), 187.0);
    EXPECT_DOUBLE_EQ (pm->factoryPresets[2].getLogicalValue (DEPTH), 6.0);
    EXPECT_FALSE (pm->presets[2].changed);
    EXPECT_FALSE (pm->presetLoaded);

    // "Default" keeps its name until a preset has been applied.
    EXPECT_FALSE (pm->setPresetName (0, "Mine"));
    EXPECT_TRUE (pm->setPresetName (2, "Renamed"));
    EXPECT_TRUE (pm->isPresetListChanged (true));
    EXPECT_FALSE (pm->isPresetListChanged (true));
    EXPECT_FALSE (pm->setPresetName (2, "Renamed"));
    pm->setCurrentPreset (0, true);
    EXPECT_TRUE (pm->setPresetName (0, "Mine"));

    // A document that does not parse changes nothing.
    auto untouched = makeBank (false);
    EXPECT_FALSE (untouched->setFactoryDefaults (juce::String ("<presets><preset")));
    EXPECT_EQ (untouched->getPresetName (1), "PRST001");
    EXPECT_DOUBLE_EQ (value (*untouched, DEPTH), 5.0);
}

TEST (PresetBank, SelectingAppliesFactoryPresetsPristineAndKeepsUserEdits)
{
    auto pm = makeBank();

    // The first selection of the current preset applies it; after that it does nothing.
    clearChanges (*pm);
    pm->setCurrentPreset (0, true);
    EXPECT_EQ (countChanged (*pm), NUM_PARAMS - 1); // all but the kept one
    EXPECT_TRUE (pm->isCurrentPresetChanged (true));
    clearChanges (*pm);
    pm->setCurrentPreset (0, true);
    EXPECT_EQ (countChanged (*pm), 0);
    EXPECT_FALSE (pm->isCurrentPresetChanged (true));

    // Out of the bank: nothing.
    for (int bad : {-1, NUM_PRESETS, INT_MAX})
        pm->setCurrentPreset (bad, true);
    EXPECT_EQ (pm->getCurrentPreset(), 0);

    // Edits of a factory preset are lost when another preset is selected.
    pm->setCurrentPreset (2, true);
    EXPECT_TRUE (pm->isCurrentPresetChanged (true));
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 6.0);
    set (*pm, DEPTH, 1.5);
    pm->setCurrentPreset (1, true);
    pm->setCurrentPreset (2, true);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 6.0);

    // Edits of a user preset survive.
    pm->setCurrentPreset (FIRST_USER + 2, true);
    set (*pm, DEPTH, 1.5);
    pm->setCurrentPreset (1, true);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 8.5);
    pm->setCurrentPreset (FIRST_USER + 2, true);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 1.5);
}

TEST (PresetBank, KeptParametersAndPartialPresets)
{
    auto pm = makeBank();
    pm->setCurrentPreset (0, true);
    set (*pm, VIEW, 2.0);

    // keepFlagged leaves the kept parameter's value and default alone.
    pm->setCurrentPreset (1, true);
    EXPECT_DOUBLE_EQ (value (*pm, VIEW), 2.0);
    EXPECT_DOUBLE_EQ ((*pm)[VIEW]->getDefaultValue(), 0.0);
    // A reset applies everything.
    pm->resetCurrentPreset();
    EXPECT_DOUBLE_EQ (value (*pm, VIEW), 1.0);
    EXPECT_DOUBLE_EQ ((*pm)[VIEW]->getDefaultValue(), 1.0);

    // A record marked partial that holds only depth and a string parameter.
    auto record = juce::parseXML ("<QuorvaneLabs _Partial_=\"1\" depth=\"3.0\" note=\"partial\" other=\"x\"/>");
    ASSERT_NE (record, nullptr);
    auto& slot = pm->presets[FIRST_USER + 3];
    pm->loadPresetValuesFromXml (slot, *record);
    EXPECT_TRUE (slot.partial);
    EXPECT_TRUE (slot.stored);
    for (int j = 0; j < NUM_PARAMS; ++j)
        EXPECT_EQ (slot.isPresent (j), j == DEPTH) << j;
    EXPECT_EQ (slot.stringParameters, (StringParamMap{{"note", "partial"}}));

    const double timing = value (*pm, TIMING);
    pm->setStringParameters ({{"extra", "kept"}});
    pm->setCurrentPreset (FIRST_USER + 3, true);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 3.0);
    EXPECT_DOUBLE_EQ (value (*pm, TIMING), timing);
    EXPECT_EQ (pm->getStringParameter ("note"), "partial");
    EXPECT_EQ (pm->getStringParameter ("extra"), "kept");
}

TEST (PresetBank, SteppingSkipsEmptyUserSlots)
{
    auto pm = makeBank();
    pm->setCurrentPreset (3, true);
    EXPECT_FALSE (pm->canNextPreset());
    EXPECT_FALSE (pm->nextPreset());
    EXPECT_EQ (pm->getCurrentPreset(), 3);

    pm->presets[FIRST_USER + 5].stored = true;
    EXPECT_EQ (pm->getNextPreset(), FIRST_USER + 5);
    EXPECT_TRUE (pm->nextPreset());
    EXPECT_EQ (pm->getCurrentPreset(), FIRST_USER + 5);
    EXPECT_EQ (pm->getPrevPreset(), 3);
    EXPECT_TRUE (pm->prevPreset());
    EXPECT_EQ (pm->getCurrentPreset(), 3);

    pm->setCurrentPreset (0, true);
    EXPECT_FALSE (pm->canPrevPreset());
    EXPECT_FALSE (pm->prevPreset());
}

TEST (PresetBank, ResettingAndChangedByUser)
{
    auto pm = makeBank (true, true);

    // A factory preset: reset restores it, and answers whether its name changed.
    pm->setCurrentPreset (2, false);
    EXPECT_FALSE (pm->isChangedByUser());
    set (*pm, DEPTH, 1.0);
    EXPECT_TRUE (pm->isChangedByUser());
    EXPECT_FALSE (pm->resetCurrentPreset());
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 6.0);
    EXPECT_FALSE (pm->isChangedByUser());
    pm->setPresetName (2, "Other");
    EXPECT_TRUE (pm->isChangedByUser());
    EXPECT_TRUE (pm->resetCurrentPreset());
    EXPECT_EQ (pm->getPresetName (2), "Vinyl");
    pm->setStringParameters ({{"note", "edited"}});
    EXPECT_TRUE (pm->isChangedByUser());

    // A user slot in use loses it.
    pm->setCurrentPreset (FIRST_USER + 1, true);
    pm->presets[FIRST_USER + 1].stored = true;
    EXPECT_TRUE (pm->resetCurrentPreset());
    EXPECT_FALSE (pm->presets[FIRST_USER + 1].stored);
    EXPECT_FALSE (pm->presets[FIRST_USER + 1].changed);

    // The user slot that a factory preset fills comes back as that preset and stays in use.
    pm->setCurrentPreset (FIRST_USER, true);
    set (*pm, DEPTH, 2.0);
    EXPECT_TRUE (pm->resetCurrentPreset());
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 7.0);
    EXPECT_TRUE (pm->presets[FIRST_USER].stored);

    // Partially: the values in the range only, kept parameters excepted.
    pm->setCurrentPreset (1, true);
    set (*pm, DEPTH, 1.0);
    set (*pm, TIMING, 20.0);
    set (*pm, VIEW, 2.0);
    pm->resetCurrentPresetPartially (TIMING, VIEW);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 1.0);
    EXPECT_DOUBLE_EQ (value (*pm, TIMING), 500.0);
    EXPECT_DOUBLE_EQ (value (*pm, VIEW), 2.0);
    EXPECT_DOUBLE_EQ (pm->presets[1].getLogicalValue (VIEW), 1.0);
    pm->resetCurrentPresetPartially (VIEW, TIMING);  // reversed: nothing
    pm->resetCurrentPresetPartially (0, NUM_PARAMS); // beyond the list: nothing
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 1.0);
}

TEST (PresetBank, ComparisonSlots)
{
    auto pm = makeBank();
    pm->setCurrentPreset (0, true);

    // Linked: switching changes nothing.
    set (*pm, DEPTH, 3.0);
    pm->setAB (true);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 3.0);
    pm->setAB (false);
    EXPECT_TRUE (pm->abLinked);

    // A copied over B unlinks; B then keeps the state of the copy.
    pm->copyAB();
    EXPECT_FALSE (pm->abLinked);
    EXPECT_TRUE (pm->isABEqual());
    set (*pm, DEPTH, 4.0);
    pm->setStringParameters ({{"note", "in A"}});
    EXPECT_FALSE (pm->isABEqual());
    clearChanges (*pm);
    pm->setAB (true);
    EXPECT_TRUE (pm->bActive);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 3.0);
    EXPECT_EQ (pm->getStringParameter ("note"), "plain");
    // Switching marks only what moved.
    EXPECT_TRUE ((*pm)[DEPTH]->isChanged (CHANGE_DSP));
    EXPECT_FALSE ((*pm)[TIMING]->isChanged (CHANGE_DSP));
    pm->setAB (false);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 4.0);
    EXPECT_EQ (pm->getStringParameter ("note"), "in A");

    // B copied over A while A is active applies it.
    pm->setAB (true);
    set (*pm, DEPTH, 9.0);
    pm->setAB (false);
    pm->copyBA();
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 9.0);
    EXPECT_TRUE (pm->isABEqual());

    // The factory reset brings everything back: preset 0, A active and linked.
    pm->setCurrentPreset (2, true);
    pm->setAB (true);
    pm->resetToFactoryDefaults();
    EXPECT_EQ (pm->getCurrentPreset(), 0);
    EXPECT_FALSE (pm->bActive);
    EXPECT_TRUE (pm->abLinked);
    EXPECT_DOUBLE_EQ (value (*pm, DEPTH), 10.0);
    EXPECT_DOUBLE_EQ (pm->presetB.getLogicalValue (DEPTH), 10.0);
    EXPECT_TRUE (pm->isABEqual());
}

TEST (PresetBank, BandIdsResolveToStaticCopiesOrDynamicBands)
{
    auto pm = makeBank (false);

    EXPECT_EQ ((*pm)[FREQ1]->getInternalName(), "Band1_freq");
    EXPECT_EQ ((*pm)[FREQ1]->getName(), "Band 1 Freq");
    EXPECT_EQ ((*pm)[FREQ2]->getInternalName(), "Band2_freq");
    EXPECT_EQ ((*pm)[10000 + 100 + 0], (*pm)[FREQ2]);
    EXPECT_EQ ((*pm)[10000 + 0 + 5]->getInternalName(), "invalid"); // k not registered
    EXPECT_EQ ((*pm)[10000 + 200]->getInternalName(), "invalid");   // no third band yet

    int band = -1, k = -1;
    EXPECT_TRUE (pm->decodeBandParameter (FREQ2, band, k));
    EXPECT_EQ (band, 1);
    EXPECT_EQ (k, 0);
    EXPECT_FALSE (pm->decodeBandParameter (DEPTH, band, k));

    struct Case
    {
        int id;
        bool visible;
        int hostIndex;
    };
    ASSERT_TRUE (pm->addDynamicBand());
    for (const Case c :
         {Case{DEPTH, true, DEPTH}, Case{NUM_PARAMS - 1, true, NUM_PARAMS - 1}, Case{10100, true, FREQ2},
          Case{10200, false, -1}, Case{10005, false, -1}, Case{NUM_PARAMS, false, NUM_PARAMS}, Case{-1, false, -1}})
    {
        SCOPED_TRACE (c.id);
        int hostIndex = 12345;
        EXPECT_EQ (pm->isParamVisibleToHost (c.id, hostIndex), c.visible);
        EXPECT_EQ (hostIndex, c.hostIndex);
    }

    // The dynamic third band has its own parameter.
    auto* third = (*pm)[10200];
    EXPECT_EQ (third->getInternalName(), "Band3_freq");
    EXPECT_NE (third->getFlags() & PARAM_DYNAMIC_BAND_COPY, 0u);

    clearChanges (*pm);
    third->isChangedReset (0xffffffffu);
    pm->forceChangedBand (1, CHANGE_EDITOR);
    EXPECT_TRUE ((*pm)[FREQ2]->isChanged (CHANGE_EDITOR));
    EXPECT_FALSE ((*pm)[FREQ1]->isChanged (CHANGE_EDITOR));
    third->forceChanged (CHANGE_DSP);
    EXPECT_TRUE (pm->isChangedResetBand (0, band, CHANGE_EDITOR));
    EXPECT_EQ (band, 1);
    EXPECT_TRUE (pm->isChangedResetBand (0, band, CHANGE_DSP));
    EXPECT_EQ (band, 2);
    EXPECT_FALSE (pm->isChangedResetBand (0, band, CHANGE_DSP | CHANGE_EDITOR));

    // The whole-set change marks reach the dynamic band.
    pm->forceChanged (CHANGE_HOST);
    EXPECT_TRUE (third->isChanged (CHANGE_HOST));
}

TEST (PresetBank, GroupsOrderedByValue)
{
    auto pm = makeBank (false);
    auto setNorm = [&] (int id, float v) { (*pm)[id]->setNormalizedValue (v, true, CHANGE_ALL); };

    setNorm (DEPTH, 0.2f);
    setNorm (TIMING, 0.2f);
    setNorm (MODE, 1.0f);
    EXPECT_TRUE (pm->isGroupInOrder ({DEPTH, TIMING, MODE}));
    EXPECT_TRUE (pm->isGroupInOrder ({}));
    EXPECT_FALSE (pm->isGroupInOrder ({MODE, DEPTH}));

    setNorm (FREQ1, 0.7f);
    setNorm (FREQ2, 0.3f);
    const auto changes = pm->orderGroupHelper ({FREQ1, FREQ2}, 0, 0);
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0].first, FREQ1);
    EXPECT_FLOAT_EQ (changes[0].second, 0.3f);
    EXPECT_EQ (changes[1].first, FREQ2);
    EXPECT_FLOAT_EQ (changes[1].second, 0.7f);
}
} // namespace
