#include "AllocationCounter.h"
#include "ManagerFixture.h"
#include "PresetFixture.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

using namespace manager_fixture;

namespace
{
static_assert (std::is_same_v<UberParamManager::UndoInfo, ::UndoInfo>);

TEST_F (Manager, ConstructionMarksPluginLoadAndIndexesNames)
{
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)PLUGIN_LOAD);
    for (int i = 0; i < NUM_PARAMS; ++i)
        EXPECT_EQ (upm.getParamChangeFlags (i), (unsigned)PLUGIN_LOAD);

    EXPECT_FALSE (upm.abEqual);
    EXPECT_FALSE (upm.changedByUser);
    EXPECT_FALSE (upm.isUndoRedoChanged (false));
    EXPECT_TRUE (upm.undoEnabled);
    EXPECT_FALSE (upm.undoInfo.canUndo());
    EXPECT_EQ (upm.undoInfo.size, 256);
    EXPECT_EQ (upm.undoInfo.numParameters, NUM_PARAMS);
    EXPECT_EQ (upm.smoother.getCount(), NUM_PARAMS);
    EXPECT_EQ (upm.getSampleRate(), 0.0);
    EXPECT_EQ (upm.globalParamList, nullptr);
    EXPECT_FALSE (upm.hasDAWTranslation);
    EXPECT_EQ (upm.configFileName, "Lumbra.conf");
    EXPECT_EQ (upm.configFile.getFileName(), "Lumbra.conf");
    EXPECT_EQ (upm.configFile.getParentDirectory().getFileName(), "Quorvane Labs");
    EXPECT_EQ (upm.seenConfigRevision, 0);

    // An unknown name answers -1, which names no parameter (0 would be "depth").
    struct Case
    {
        const char* name;
        int index;
    };
    for (const Case c : {Case{"depth", DEPTH}, Case{"ch_mode", MODE}, Case{"Band2_freq", FREQ2}, Case{"freq", -1},
                         Case{"Band3_freq", -1}, Case{"", -1}, Case{"Depth", -1}})
        EXPECT_EQ (upm.indexByName (c.name), c.index) << c.name;
    EXPECT_TRUE (p (upm.indexByName ("nothing")).isPlaceholder());

    EXPECT_DOUBLE_EQ (upm.getValue (DEPTH), 10.0);
    p (FREQ2).setLogicalValue (2500.4, false);
    EXPECT_DOUBLE_EQ (upm.getValue (freqId (1)), 2500.0); // rounded to the precision
}

TEST_F (Manager, HostAndDspValuesCarryTheirMasksAndReasons)
{
    struct Case
    {
        bool fromHost;
        int index;  // as given
        int target; // the parameter it reaches
        unsigned int mask, reason;
    };
    const Case cases[] = {
        {true, DEPTH, DEPTH, CHANGE_FROM_HOST, FROM_HOST},
        {false, DEPTH, DEPTH, CHANGE_FROM_DSP, FROM_DSP},
        {true, freqId (1), FREQ2, CHANGE_FROM_HOST, FROM_HOST},
        {false, freqId (0), FREQ1, CHANGE_FROM_DSP, FROM_DSP},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        settle();
        const float v = norm (c.target) < 0.5f ? 0.75f : 0.25f;
        if (c.fromHost)
            upm.setParameterFromHost (c.index, v);
        else
            upm.setParameterFromDSP (c.index, v);

        EXPECT_EQ (norm (c.target), v);
        EXPECT_EQ (p (c.target).getChangeMask(), c.mask);
        EXPECT_EQ (upm.getParamChangeFlags (c.target), c.reason);
        EXPECT_EQ (upm.getParamChangeFlags (-1), c.reason);
        EXPECT_FALSE (upm.abEqual);
        EXPECT_TRUE (upm.changedByUser);
        EXPECT_FALSE (upm.undoInfo.canUndo());

        // The same value again, or no number at all, changes nothing.
        settle();
        for (float again : {v, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        {
            if (c.fromHost)
                upm.setParameterFromHost (c.index, again);
            else
                upm.setParameterFromDSP (c.index, again);
        }
        EXPECT_EQ (norm (c.target), v);
        EXPECT_EQ (p (c.target).getChangeMask(), 0u);
        EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);
        EXPECT_TRUE (upm.abEqual);
        EXPECT_FALSE (upm.changedByUser);
    }

    // An index that names no parameter reports nothing.
    settle();
    upm.setParameterFromHost (NUM_PARAMS, 0.5f);
    upm.setParameterFromDSP (freqId (5), 0.5f);
    EXPECT_FALSE (upm.changedByUser);
}

TEST_F (Manager, HostAndDspEntryAllocateNothing)
{
    upm.setParameterFromHost (DEPTH, 0.1f); // first use of the lock outside the count
    lumbra_test::ScopedAllocationCount allocations;
    for (int i = 0; i < 100; ++i)
    {
        upm.setParameterFromHost (DEPTH, (float)i / 100.0f);
        upm.setParameterFromDSP (TIMING, (float)i / 100.0f);
        upm.setParameterFromHost (freqId (1), (float)i / 100.0f);
    }
    EXPECT_EQ (allocations.count(), 0);
}

TEST_F (Manager, EditorValueIsForcedAndRecordedOnce)
{
    settle();
    // The value the parameter already has: forced and reported, but no undo step.
    EXPECT_FALSE (upm.changeParameterFromUI (DEPTH, norm (DEPTH)));
    EXPECT_EQ (p (DEPTH).getChangeMask(), (unsigned)CHANGE_ALL);
    EXPECT_EQ (upm.getParamChangeFlags (DEPTH), (unsigned)FROM_UI);
    EXPECT_FALSE (upm.abEqual);
    EXPECT_TRUE (upm.changedByUser);
    EXPECT_EQ (undoCount(), 0);
    EXPECT_FALSE (upm.isUndoRedoChanged (false));

    // A new value: one CHANGE_PARAMETER step holding the value before.
    const float before = norm (DEPTH);
    EXPECT_FALSE (upm.changeParameterFromUI (DEPTH, normFor (DEPTH, 12.0)));
    EXPECT_DOUBLE_EQ (upm.getValue (DEPTH), 12.0);
    ASSERT_EQ (undoCount(), 1);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PARAMETER);
    EXPECT_EQ (newest().paramIndex, DEPTH);
    EXPECT_EQ (newest().paramValue, before);
    EXPECT_EQ (newest().time, clockMs);
    EXPECT_TRUE (upm.isUndoRedoChanged (true));

    // No number: ignored altogether.
    settle();
    upm.changeParameterFromUI (DEPTH, std::numeric_limits<float>::quiet_NaN());
    EXPECT_DOUBLE_EQ (upm.getValue (DEPTH), 12.0);
    EXPECT_EQ (undoCount(), 1);
    EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);

    // An index that names no parameter records nothing (a saved history holding it would be
    // refused on load).
    upm.touchParameterFromUI (NUM_PARAMS + 3);
    upm.changeParameterFromUI (NUM_PARAMS + 3, 0.5f);
    upm.releaseParameterFromUI (NUM_PARAMS + 3);
    EXPECT_EQ (undoCount(), 1);
}

// A change of DEPTH, then a second change `gap` ms later (of DEPTH or of TIMING).
TEST_F (Manager, QuickEditsGlueIntoOneStep)
{
    struct Case
    {
        bool sameParameter;
        uint32_t gap;
        int steps;
        int newestOp;
    };
    const Case cases[] = {
        {true, 30, 1, UndoInfo::CHANGE_PARAMETER},   {true, 49, 1, UndoInfo::CHANGE_PARAMETER},
        {true, 50, 1, UndoInfo::CHANGE_PARAMETER},   {true, 300, 1, UndoInfo::CHANGE_PARAMETER},
        {true, 999, 1, UndoInfo::CHANGE_PARAMETER},  {true, 1000, 2, UndoInfo::CHANGE_PARAMETER},
        {true, 1500, 2, UndoInfo::CHANGE_PARAMETER}, {false, 20, 1, UndoInfo::CHANGE_PARAMETERS},
        {false, 49, 1, UndoInfo::CHANGE_PARAMETERS}, {false, 50, 2, UndoInfo::CHANGE_PARAMETER},
        {false, 300, 2, UndoInfo::CHANGE_PARAMETER},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.sameParameter ? "same" : "other") + " after " + std::to_string (c.gap));
        UberParamManager m (makeParams(), "Lumbra.conf");
        uint32_t now = 0xffffff00u; // the counter wraps inside the windows
        m.setClock ([&now] { return now; });
        auto& pm = *m.paramManager;
        const float depthBefore = pm[DEPTH]->getNormalizedValue();
        const float timingBefore = pm[TIMING]->getNormalizedValue();

        m.changeParameterFromUI (DEPTH, 0.9f);
        m.isUndoRedoChanged (true);
        now += c.gap;
        m.changeParameterFromUI (c.sameParameter ? DEPTH : TIMING, 0.1f);

        ASSERT_EQ (m.undoInfo.getUndoItemsCount(), c.steps);
        const auto& e = m.undoInfo.getUndoItem (0);
        EXPECT_EQ (e.op, c.newestOp);
        EXPECT_EQ (e.time, now);
        // Only a new step tells the editor.
        EXPECT_EQ (m.isUndoRedoChanged (false), c.steps == 2);

        if (c.steps == 1 && c.sameParameter)
        {
            EXPECT_EQ (e.paramValue, depthBefore); // the first old value stays
        }
        if (c.newestOp == UndoInfo::CHANGE_PARAMETERS)
        {
            EXPECT_EQ (e.paramValues.size(), 2u);
            EXPECT_EQ (e.paramValues.at (DEPTH), depthBefore);
            EXPECT_EQ (e.paramValues.at (TIMING), timingBefore);
        }
    }
}

TEST_F (Manager, DragWithPausesUnderASecondStaysOneStep)
{
    for (int i = 0; i < 8; ++i)
        change (DEPTH, 1.0 + i, 600);
    EXPECT_EQ (undoCount(), 1);
    change (DEPTH, 15.0, 1000);
    EXPECT_EQ (undoCount(), 2);
}

TEST_F (Manager, EditRightAfterAnAddedBandGoesIntoThatStep)
{
    UndoInfo::UndoEntry band;
    band.op = UndoInfo::ADD_BAND;
    band.index = 2;
    upm.undoInfo.pushUndoEntry (band);

    change (DEPTH, 12.0, 20);
    ASSERT_EQ (undoCount(), 1);
    EXPECT_EQ (newest().op, UndoInfo::ADD_BAND);
    EXPECT_EQ (newest().paramValues.at (DEPTH), normFor (DEPTH, 12.0)); // the new value

    change (DEPTH, 14.0, 60);
    EXPECT_EQ (undoCount(), 2);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PARAMETER);
}

TEST_F (Manager, GestureRecordsOneStepAndReleaseDropsItWhenNothingChanged)
{
    const float start = norm (DEPTH);

    // Released at another value: exactly one step, holding the value before the touch.
    upm.touchParameterFromUI (DEPTH);
    EXPECT_TRUE (upm.isInGesture (DEPTH));
    EXPECT_EQ (undoCount(), 1);
    for (double v : {11.0, 12.0, 13.0})
        EXPECT_TRUE (upm.changeParameterFromUI (DEPTH, normFor (DEPTH, v)));
    upm.releaseParameterFromUI (DEPTH);
    EXPECT_FALSE (upm.isInGesture (DEPTH));
    ASSERT_EQ (undoCount(), 1);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PARAMETER);
    EXPECT_EQ (newest().paramValue, start);
    EXPECT_FALSE (upm.changeParameterFromUI (DEPTH, normFor (DEPTH, 13.0)));

    // Released where it started: the history is as before the touch, except that the touch
    // dropped what was redoable.
    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (redoCount(), 1);
    clockMs += 5000;
    settle();
    upm.touchParameterFromUI (DEPTH);
    upm.changeParameterFromUI (DEPTH, normFor (DEPTH, 3.0));
    upm.changeParameterFromUI (DEPTH, start);
    upm.abEqual = false;
    upm.releaseParameterFromUI (DEPTH);
    EXPECT_EQ (undoCount(), 0);
    EXPECT_EQ (redoCount(), 0);
    EXPECT_TRUE (upm.isUndoRedoChanged (false));
    EXPECT_EQ (upm.abEqual, pm().isABEqual());

    // A release without a touch only clears the mark; a second touch pushes another step.
    upm.releaseParameterFromUI (TIMING);
    EXPECT_EQ (undoCount(), 0);
    upm.touchParameterFromUI (TIMING);
    upm.touchParameterFromUI (TIMING);
    EXPECT_EQ (undoCount(), 2);
}

// The release must take away the gesture's own step, not whatever step is newest by then.
TEST_F (Manager, ReleaseFindsTheGesturesOwnStep)
{
    struct Case
    {
        const char* what;
        bool undoDuringGesture;
        bool otherStepDuringGesture;
        double releaseAt; // 10 is where the gesture started
        int undoable, redoable;
    };
    const Case cases[] = {
        // Undo turned the gesture's step into a redo step to 12: released at 12 it would
        // redo nothing and goes; released elsewhere it stays.
        {"undone, released where the redo leads", true, false, 12.0, 2, 0},
        {"undone, released elsewhere", true, false, 14.0, 2, 1},
        {"undone, released at the start", true, false, 10.0, 2, 1},
        // The newest undoable step then holds 8: it is not the gesture's and stays.
        {"undone, released at the earlier value", true, false, 8.0, 2, 1},
        // Another step was pushed after the touch: the gesture's step is not the newest.
        {"other step, released at the start", false, true, 10.0, 3, 0},
        {"other step, released elsewhere", false, true, 14.0, 4, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UberParamManager m (makeParams(), "Lumbra.conf");
        uint32_t now = 1000;
        m.setClock ([&now] { return now; });
        auto& pm = *m.paramManager;
        auto setDepth = [&] (double v) { m.changeParameterFromUI (DEPTH, pm[DEPTH]->logicalToNormalized (v)); };

        // An earlier step of the same parameter, 10 -> 8 -> 10 (it holds 10 and then 8).
        setDepth (8.0);
        now += 2000;
        setDepth (10.0);
        now += 2000;
        ASSERT_EQ (m.undoInfo.getUndoItemsCount(), 2);

        m.touchParameterFromUI (DEPTH);
        setDepth (12.0);
        if (c.undoDuringGesture)
        {
            ASSERT_TRUE (m.undo()); // back to 10; the slot now redoes 12
            EXPECT_DOUBLE_EQ (pm[DEPTH]->getLogicalValue(), 10.0);
        }
        if (c.otherStepDuringGesture)
        {
            now += 2000;
            m.changeParameterFromUI (TIMING, 0.9f);
        }
        setDepth (c.releaseAt);
        m.releaseParameterFromUI (DEPTH);

        EXPECT_EQ (m.undoInfo.getUndoItemsCount(), c.undoable);
        EXPECT_EQ (m.undoInfo.getRedoItemsCount(), c.redoable);
        // The earlier steps of DEPTH are all still there.
        EXPECT_EQ (m.undoInfo.getUndoItem (c.undoable - 1).paramValue, pm[DEPTH]->logicalToNormalized (10.0));
        EXPECT_EQ (m.undoInfo.getUndoItem (c.undoable - 2).paramValue, pm[DEPTH]->logicalToNormalized (8.0));
        if (c.otherStepDuringGesture)
        {
            EXPECT_EQ (m.undoInfo.getUndoItem (0).paramIndex, TIMING);
        }
    }
}

TEST_F (Manager, NoUndoParameterIsSetButNeverRecorded)
{
    clockMs += 5000;
    change (DEPTH, 12.0);
    clockMs += 5000;
    settle();

    upm.touchParameterFromUI (LOCKED);
    EXPECT_TRUE (upm.changeParameterFromUI (LOCKED, 0.5f));
    upm.releaseParameterFromUI (LOCKED);
    change (LOCKED, 0.25, 5000);
    change (LOCKED, 0.0, 5000);

    EXPECT_EQ (undoCount(), 1);
    EXPECT_EQ (newest().paramIndex, DEPTH);
    EXPECT_FALSE (upm.isUndoRedoChanged (false));
    EXPECT_EQ (p (LOCKED).getChangeMask(), (unsigned)CHANGE_ALL);
    EXPECT_EQ (upm.getParamChangeFlags (LOCKED), (unsigned)FROM_UI);

    // Undo off: nothing is recorded by anyone.
    upm.undoEnabled = false;
    upm.touchParameterFromUI (TIMING);
    change (TIMING, 300.0, 5000);
    upm.releaseParameterFromUI (TIMING);
    EXPECT_EQ (undoCount(), 1);
    EXPECT_FALSE (upm.undo());
}

TEST_F (Manager, BulkChangesAndFlatGainBecomeOneStep)
{
    settle();
    upm.bulkParameterChange ({{DEPTH, 0.1f}, {TIMING, 0.2f}, {freqId (1), 0.3f}}, true);
    ASSERT_EQ (undoCount(), 1);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PARAMETERS);
    EXPECT_EQ (newest().paramValues.size(), 3u);
    EXPECT_EQ (newest().paramValues.count (freqId (1)), 1u);
    EXPECT_EQ (norm (FREQ2), 0.3f);

    settle();
    upm.bulkParameterChange ({{MODE, 1.0f}, {GAIN_L, 0.9f}}, false);
    EXPECT_EQ (undoCount(), 1);
    EXPECT_EQ (p (GAIN_L).getChangeMask(), (unsigned)CHANGE_FROM_DSP);
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)FROM_DSP);

    // Both flat-gain parameters back to their defaults as one editor step.
    change (GAIN_R, -6.0, 5000);
    clockMs += 5000;
    const float gainL = norm (GAIN_L), gainR = norm (GAIN_R);
    settle();
    upm.setFlatGain();
    EXPECT_DOUBLE_EQ (value (GAIN_L), 0.0);
    EXPECT_DOUBLE_EQ (value (GAIN_R), 0.0);
    EXPECT_EQ (undoCount(), 3);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PARAMETERS);
    EXPECT_EQ (newest().paramValues.at (GAIN_L), gainL);
    EXPECT_EQ (newest().paramValues.at (GAIN_R), gainR);
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)FROM_UI);
    ASSERT_TRUE (upm.undo());
    EXPECT_EQ (norm (GAIN_L), gainL);
    EXPECT_EQ (norm (GAIN_R), gainR);

    // Without flat-gain parameters the command does nothing.
    UberParamManager plain (preset_fixture::makeBank().release(), "Lumbra.conf");
    plain.setFlatGain();
    EXPECT_EQ (plain.getParamChangeFlags (-1), (unsigned)PLUGIN_LOAD);
    EXPECT_FALSE (plain.undoInfo.canUndo());
}

TEST_F (Manager, ChangeReasonsAndMasks)
{
    settle();
    upm.setParamChangeFlags (SELECT_PRESET, -1);
    upm.setParamChangeFlags (FROM_HOST, MODE);
    upm.setParamChangeFlags (UNDO_FROM_UI, freqId (1));
    EXPECT_EQ (upm.getParamChangeFlags (DEPTH), (unsigned)SELECT_PRESET);
    EXPECT_EQ (upm.getParamChangeFlags (MODE), (unsigned)(SELECT_PRESET | FROM_HOST));
    EXPECT_EQ (upm.getParamChangeFlags (FREQ2), (unsigned)(SELECT_PRESET | UNDO_FROM_UI));
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)(SELECT_PRESET | FROM_HOST | UNDO_FROM_UI));
    upm.resetParamChangeFlags (MODE);
    EXPECT_EQ (upm.getParamChangeFlags (MODE), 0u);
    upm.resetParamChangeFlags (-1);
    EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);

    struct Text
    {
        unsigned int reasons;
        const char* text;
    };
    for (const Text t : {Text{PLUGIN_LOAD, "PLUGIN_LOAD"}, Text{0x11, "PASTE_STATE FROM_UI"},
                         Text{0x7fff, "PASTE_STATE SELECT_PRESET LOAD_STATE FACTORY_DEFAULTS FROM_UI "
                                      "RESET_PRESET_FROM_UI SET_AB_FROM_UI INTERNAL_COPY FROM_HOST UNDO_FROM_UI "
                                      "REDO_FROM_UI PLUGIN_LOAD FROM_DSP ADD_DYNAMIC_BAND DEL_DYNAMIC_BAND"},
                         Text{0, "0"}, Text{0x8000, "32768"}, Text{0x8010, "FROM_UI"}})
        EXPECT_EQ (UberParamManager::changeFlagsToText (t.reasons), t.text);

    // isChangedAny looks at dynamic bands too and clears nothing.
    ASSERT_TRUE (pm().addDynamicBand());
    settle();
    pm()[freqId (2)]->isChangedReset (0xffffffffu);
    EXPECT_FALSE (upm.isChangedAny (CHANGE_DSP));
    pm()[freqId (2)]->forceChanged (CHANGE_DSP);
    EXPECT_TRUE (upm.isChangedAny (CHANGE_DSP));
    EXPECT_FALSE (upm.isChangedAny (CHANGE_EDITOR));
    EXPECT_TRUE (upm.isChangedAny (CHANGE_DSP));
    pm()[freqId (2)]->isChangedReset (CHANGE_DSP);
    p (MODE).forceChanged (CHANGE_HOST);
    EXPECT_TRUE (upm.isChangedAny (CHANGE_HOST));
    EXPECT_FALSE (upm.isChangedAny (CHANGE_DSP));
}

TEST_F (Manager, SampleRateReachesRateDependentParametersAndTheSmoother)
{
    ASSERT_TRUE (pm().addDynamicBand());
    settle();
    pm()[freqId (2)]->isChangedReset (0xffffffffu);

    upm.setSampleRate (100.0);
    EXPECT_EQ (upm.getSampleRate(), 100.0);
    for (int i : {(int)RATE, (int)FREQ1, (int)FREQ2, freqId (2)})
        EXPECT_EQ (p (i).getChangeMask(), (unsigned)CHANGE_ALL) << i;
    for (int i : {DEPTH, TIMING, LOCKED})
        EXPECT_EQ (p (i).getChangeMask(), 0u) << i;

    // The smoother ramps at the new rate.
    ParamSmoother1 at100 (1, UberParamManager::SMOOTHING_SECONDS), atDefault (1, UberParamManager::SMOOTHING_SECONDS);
    at100.setSampleRate (100.0);
    for (auto* s : {&upm.smoother, &at100, &atDefault})
    {
        s->pushParamChange (0, 1.0);
        for (int i = 0; i < 5; ++i)
            s->applySmoothing();
    }
    EXPECT_EQ (upm.smoother[0], at100[0]);
    EXPECT_NE (upm.smoother[0], atDefault[0]);

    // The same rate again forces nothing.
    settle();
    pm()[freqId (2)]->isChangedReset (0xffffffffu);
    upm.setSampleRate (100.0);
    EXPECT_FALSE (upm.isChangedAny (0xffffffffu));
}

TEST_F (Manager, VisualRangeOfBandZeroReachesNewBands)
{
    upm.setNewVisualRange (FREQ1, 100.0, 5000.0, 1000.0, 1);
    EXPECT_DOUBLE_EQ (p (FREQ1).getVisualMax(), 5000.0);
    EXPECT_DOUBLE_EQ (p (FREQ2).getVisualMax(), 20000.0);
    ASSERT_TRUE (pm().addDynamicBand());
    EXPECT_DOUBLE_EQ (p (freqId (2)).getVisualMax(), 5000.0);
    EXPECT_EQ (p (freqId (2)).getPrecision(), 1);

    // Band 1 is not the template.
    upm.setNewVisualRange (freqId (1), 200.0, 4000.0, 1000.0, 0);
    EXPECT_DOUBLE_EQ (p (FREQ2).getVisualMin(), 200.0);
    ASSERT_TRUE (pm().addDynamicBand());
    EXPECT_DOUBLE_EQ (p (freqId (3)).getVisualMin(), 100.0);
}

TEST_F (Manager, HostTranslationTable)
{
    // Too short: refused.
    upm.setDAWTranslationTable ({0, 1, 2});
    EXPECT_FALSE (upm.hasDAWTranslation);
    EXPECT_TRUE (upm.dawTranslation.empty());

    std::vector<int> table;
    for (int j = 0; j < NUM_PARAMS; ++j)
        table.push_back (NUM_PARAMS - 1 - j);
    table.push_back (77); // beyond the parameters: not kept
    upm.setDAWTranslationTable (table);
    EXPECT_TRUE (upm.hasDAWTranslation);
    ASSERT_EQ ((int)upm.dawTranslation.size(), NUM_PARAMS);
    EXPECT_EQ (upm.dawTranslation[0], NUM_PARAMS - 1);
    EXPECT_EQ (upm.dawTranslationInverse[NUM_PARAMS - 1], 0);
    EXPECT_EQ (upm.dawTranslationInverse[0], NUM_PARAMS - 1);

    // Without factors both translations return their argument.
    for (int i : {0, 3, (int)NUM_PARAMS, -1, freqId (0)})
        for (float v : {0.0f, 0.3f, 1.0f})
        {
            EXPECT_EQ (upm.translateNormalizedValueFromDAW (i, v), v);
            EXPECT_EQ (upm.translateNormalizedValueToDAW (i, v), v);
        }
    upm.dawScale[DEPTH] = 0.5f;
    EXPECT_FLOAT_EQ (upm.translateNormalizedValueFromDAW (DEPTH, 0.8f), 0.4f);
    EXPECT_FLOAT_EQ (upm.translateNormalizedValueToDAW (DEPTH, 0.4f), 0.8f);
    EXPECT_FLOAT_EQ (upm.translateNormalizedValueToDAW (DEPTH, 0.8f), 1.0f);
}

TEST_F (Manager, PresetSelectionFromTheHost)
{
    // An empty user slot, or a number outside the bank, is not selected.
    settle();
    for (int index : {FIRST_USER, NUM_PRESETS, -1})
        upm.selectPresetFromHost (index);
    EXPECT_EQ (pm().getCurrentPreset(), 0);
    EXPECT_EQ (undoCount(), 0);
    EXPECT_EQ (upm.getParamChangeFlags (-1), 0u);

    upm.selectPresetFromHost (2);
    EXPECT_EQ (pm().getCurrentPreset(), 2);
    EXPECT_DOUBLE_EQ (value (DEPTH), 6.0);
    ASSERT_EQ (undoCount(), 1);
    EXPECT_EQ (newest().op, UndoInfo::CHANGE_PRESET);
    EXPECT_EQ (newest().index, 0);
    EXPECT_TRUE (upm.isUndoRedoChanged (false));
    EXPECT_EQ (upm.getParamChangeFlags (DEPTH), (unsigned)SELECT_PRESET);
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)SELECT_PRESET);
    EXPECT_EQ (p (DEPTH).getChangeMask() & CHANGE_ALL, (unsigned)CHANGE_ALL);
    EXPECT_FALSE (upm.changedByUser);
    EXPECT_EQ (upm.abEqual, pm().isABEqual());

    // Selecting the current preset is still a step and a reported selection.
    settle();
    upm.selectPresetFromUI (2);
    EXPECT_EQ (undoCount(), 2);
    EXPECT_EQ (newest().index, 2);
    EXPECT_EQ (upm.getParamChangeFlags (-1), (unsigned)SELECT_PRESET);

    // A stored user slot can be selected.
    pm().presets[FIRST_USER].stored = true;
    upm.selectPresetFromHost (FIRST_USER);
    EXPECT_EQ (pm().getCurrentPreset(), FIRST_USER);
}

TEST_F (Manager, PresetRenamingFromTheHost)
{
    // "Default" before any preset was applied keeps its name.
    upm.renamePresetFromHost (0, "Mine");
    EXPECT_EQ (upm.getPresetName (0), "Default");
    EXPECT_EQ (undoCount(), 0);
    EXPECT_FALSE (upm.changedByUser);

    upm.selectPresetFromUI (1);
    ASSERT_TRUE (upm.undo());
    ASSERT_EQ (redoCount(), 1);
    pm().isPresetListChanged (true);
    settle();

    // The current preset under its own name: no step, and the redo step survives.
    upm.renamePresetFromHost (0, "Default");
    EXPECT_EQ (undoCount(), 0);
    EXPECT_EQ (redoCount(), 1);
    EXPECT_FALSE (upm.changedByUser);
    EXPECT_FALSE (upm.isUndoRedoChanged (false));

    // A new name for the current preset: a step with the old name.
    upm.renamePresetFromHost (0, "Mine");
    EXPECT_EQ (upm.getPresetName (0), "Mine");
    ASSERT_EQ (undoCount(), 1);
    EXPECT_EQ (newest().op, UndoInfo::RENAME_PRESET);
    EXPECT_EQ (newest().presetName, "Default");
    EXPECT_TRUE (upm.changedByUser);
    EXPECT_TRUE (upm.isUndoRedoChanged (false));
    EXPECT_TRUE (pm().presets[0].changed);
    EXPECT_TRUE (pm().isPresetListChanged (true));

    // Another preset: renamed without a step.
    settle();
    upm.renamePresetFromHost (3, "Stairs");
    EXPECT_EQ (upm.getPresetName (3), "Stairs");
    EXPECT_EQ (undoCount(), 1);
    EXPECT_TRUE (upm.changedByUser);
    EXPECT_TRUE (pm().isPresetListChanged (true));
    upm.renamePresetFromHost (NUM_PRESETS, "Nowhere");

    // An empty name reads as "N/A".
    upm.renamePresetFromHost (3, "");
    EXPECT_EQ (upm.getPresetName (3), "N/A");
    EXPECT_EQ (upm.getPresetName (NUM_PRESETS), "N/A");
}

TEST_F (Manager, UndoLimitsForALoadedHistoryFollowTheBank)
{
    const auto limits = upm.getUndoXmlLimits();
    EXPECT_EQ (limits.numPresets, NUM_PRESETS);
    EXPECT_EQ (limits.numBandParameters, 1);
    EXPECT_GE (limits.maxStringValues, 256 + 2 + 97); // note, _Bands_, bands 3..99

    // A saved history with a preset step beyond the bank is refused as a whole.
    juce::XmlElement state ("Lumbra");
    auto* undo = state.createNewChildElement ("undo");
    auto* ok = undo->createNewChildElement ("ui");
    ok->setAttribute ("op", UndoInfo::CHANGE_PRESET);
    ok->setAttribute ("pi", NUM_PRESETS - 1);
    EXPECT_EQ (upm.undoInfo.loadFromXml (state, limits), UndoInfo::LoadResult::loaded);
    auto* bad = undo->createNewChildElement ("ui");
    bad->setAttribute ("op", UndoInfo::CHANGE_PRESET);
    bad->setAttribute ("pi", NUM_PRESETS);
    EXPECT_EQ (upm.undoInfo.loadFromXml (state, limits), UndoInfo::LoadResult::rejected);
    EXPECT_EQ (undoCount(), 1);
}

// A file command runs its file work under file_guard alone: meanwhile the audio side takes
// the manager's lock at once and enters its values.
TEST_F (Manager, FileWorkRunsWithoutTheManagerLock)
{
    std::atomic<bool> lockFreeDuringCapture{true}, lockFreeDuringFileWork{false}, guardHeld{false};
    std::atomic<bool> lockFreeDuringApply{true};

    auto otherThreadCanTake = [] (juce::CriticalSection& cs)
    {
        bool took = false;
        std::thread t (
            [&]
            {
                took = cs.tryEnter();
                if (took)
                    cs.exit();
            });
        t.join();
        return took;
    };

    upm.runFileCommand (
        [&]
        {
            lockFreeDuringCapture = otherThreadCanTake (upm.lock);
            return juce::String ("captured");
        },
        [&] (const juce::String& captured)
        {
            guardHeld = !otherThreadCanTake (UberParamManager::file_guard);
            lockFreeDuringFileWork = otherThreadCanTake (upm.lock);

            // An audio block: a dispatch pass under the lock, and a value from the processing.
            std::thread audio (
                [&]
                {
                    const juce::ScopedTryLock sl (upm.lock);
                    if (sl.isLocked())
                    {
                        upm.setParameterFromDSP (TIMING, 0.25f);
                        p (TIMING).isChangedReset (CHANGE_DSP);
                    }
                });
            audio.join();
            return captured + " written";
        },
        [&] (const juce::String& captured, const juce::String& result)
        {
            lockFreeDuringApply = otherThreadCanTake (upm.lock);
            EXPECT_EQ (captured, "captured");
            EXPECT_EQ (result, "captured written");
        });

    EXPECT_FALSE (lockFreeDuringCapture);
    EXPECT_TRUE (guardHeld);
    EXPECT_TRUE (lockFreeDuringFileWork);
    EXPECT_FALSE (lockFreeDuringApply);
    EXPECT_EQ (norm (TIMING), 0.25f);
    EXPECT_EQ (upm.getParamChangeFlags (TIMING) & FROM_DSP, (unsigned)FROM_DSP);
}
} // namespace
