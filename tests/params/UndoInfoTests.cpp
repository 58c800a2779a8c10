#include "UndoInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The live manager exposes the ring under its own name.
struct ManagerLike
{
    using UndoInfo = ::UndoInfo;
};
static_assert (std::is_same_v<ManagerLike::UndoInfo::UndoEntry, UndoInfo::UndoEntry>);

constexpr int NUM_PARAMS = 4;
constexpr int NUM_PRESETS = 24;

class UndoRing : public ::testing::Test
{
protected:
    uint32_t clockMs = 5000;
    UndoInfo ring { NUM_PARAMS, 256, [this] { return clockMs; } };

    void pushParams (int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            ring.pushChangeParameter (i, 0.5f);
    }

    // Undoable entries oldest first, as "op:index" words (index = paramIndex or index).
    std::string describeUndoable() const
    {
        std::string s;
        for (int i = ring.getUndoItemsCount() - 1; i >= 0; --i)
        {
            const auto& e = ring.getUndoItem (i);
            s += std::to_string (e.op) + ":" + std::to_string (e.op == 1 ? e.paramIndex : e.index) + " ";
        }
        return s;
    }

    std::unique_ptr<juce::XmlElement> save() const
    {
        auto state = std::make_unique<juce::XmlElement> ("Lumbra");
        ring.saveToXml (*state);
        return state;
    }

    UndoInfo::LoadResult load (const juce::XmlElement& state)
    {
        return ring.loadFromXml (state, { NUM_PRESETS, 0 });
    }
};
} // namespace

TEST_F (UndoRing, EmptyHistoryDoesNothing)
{
    UndoInfo::UndoEntry out;
    EXPECT_FALSE (ring.canUndo());
    EXPECT_FALSE (ring.canRedo());
    EXPECT_EQ (ring.getUndoItemsCount() + ring.getRedoItemsCount(), 0);
    EXPECT_FALSE (ring.peekUndoEntry (out));
    EXPECT_FALSE (ring.peekRedoEntry (out));
    EXPECT_FALSE (ring.touchUndoEntry());
    EXPECT_FALSE (ring.glueChangeParameter (1, 0.5f));
    EXPECT_FALSE (ring.applyUndo (out));
    EXPECT_FALSE (ring.applyRedo (out));
    ring.popUndoEntry();
    EXPECT_EQ (ring.head, 0);

    auto state = save();
    auto* undo = state->getChildByName ("undo");
    ASSERT_NE (undo, nullptr);
    EXPECT_EQ (undo->getNumChildElements(), 0);
}

TEST_F (UndoRing, FullRingDropsTheOldestAndWrapsAround)
{
    pushParams (0, 256);
    EXPECT_EQ (ring.getUndoItemsCount(), 255);
    EXPECT_EQ (ring.getUndoItem (254).paramIndex, 1); // entry 0 is gone
    EXPECT_EQ (ring.getUndoItem (0).paramIndex, 255);

    pushParams (256, 44); // 300 pushes: the positions have wrapped
    EXPECT_EQ (ring.getUndoItemsCount(), 255);
    EXPECT_EQ (ring.getUndoItem (254).paramIndex, 45);
    EXPECT_EQ (ring.getUndoItem (0).paramIndex, 299);
    EXPECT_EQ (ring.getUndoItem (255).paramIndex, 299); // out of range reads as 0
    EXPECT_EQ (ring.getUndoItem (-1).paramIndex, 299);

    // Undo and redo across the wrap; a push after an undo drops what was redoable.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (ring.applyUndo (ring.getUndoItem (0)));
    EXPECT_EQ (ring.getUndoItemsCount(), 155);
    EXPECT_EQ (ring.getRedoItemsCount(), 100);
    EXPECT_EQ (ring.getRedoItem (0).paramIndex, 200);
    EXPECT_EQ (ring.getRedoItem (99).paramIndex, 299);
    ASSERT_TRUE (ring.applyRedo (ring.getRedoItem (0)));
    ring.pushChangeParameter (1000, 0.0f);
    EXPECT_EQ (ring.getRedoItemsCount(), 0);
    EXPECT_EQ (ring.getUndoItemsCount(), 157);
    EXPECT_EQ (ring.getUndoItem (0).paramIndex, 1000);

    // Withdrawing the entry just pushed.
    ring.popUndoEntry();
    EXPECT_EQ (ring.getUndoItemsCount(), 156);
    EXPECT_EQ (ring.getUndoItem (0).paramIndex, 200);
}

TEST_F (UndoRing, UndoStoresTheInverseInTheSameSlot)
{
    ring.pushChangeParameter (2, 0.25f);
    UndoInfo::UndoEntry inverse;
    inverse.op = UndoInfo::CHANGE_PARAMETER;
    inverse.paramIndex = 2;
    inverse.paramValue = 0.75f;

    ASSERT_TRUE (ring.applyUndo (inverse));
    UndoInfo::UndoEntry redo;
    ASSERT_TRUE (ring.peekRedoEntry (redo));
    EXPECT_EQ (redo.paramValue, 0.75f);
    EXPECT_FALSE (ring.canUndo());

    inverse.paramValue = 0.25f;
    ASSERT_TRUE (ring.applyRedo (inverse));
    EXPECT_EQ (ring.getUndoItem (0).paramValue, 0.25f);
    EXPECT_FALSE (ring.canRedo());
}

// An editor change of parameter 1 (from 0.1 to 0.9), `delay` ms after the newest entry.
TEST_F (UndoRing, QuickSuccessiveChangesMergeWithinTheGlueWindows)
{
    using R = UndoInfo::ChangeRecord;
    struct Case
    {
        // The newest entry: "p1" CHANGE_PARAMETER of 1, "p2" of 2, "p2p3" and "p1p2"
        // CHANGE_PARAMETERS, "band" ADD_BAND, "ab" SET_AB.
        const char* newest;
        uint32_t delay;
        R expected;
        int entries;
    };
    const Case cases[] = {
        { "p1", 30, R::glued, 1 },     { "p1", 49, R::glued, 1 },     { "p1", 50, R::refreshed, 1 },
        { "p1", 999, R::refreshed, 1 }, { "p1", 1000, R::pushed, 2 },  { "p2", 20, R::glued, 1 },
        { "p2", 50, R::pushed, 2 },     { "p2p3", 49, R::glued, 1 },   { "p2p3", 300, R::pushed, 2 },
        { "p1p2", 300, R::refreshed, 1 }, { "band", 49, R::glued, 1 }, { "band", 50, R::pushed, 2 },
        { "ab", 10, R::pushed, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.newest) + " after " + std::to_string (c.delay) + " ms");
        UndoInfo r (NUM_PARAMS, 8, [this] { return clockMs; });
        const std::string newest = c.newest;
        clockMs = 0xfffffff0u; // the counter wraps inside every window
        if (newest == "ab")
            r.pushSetAB (true);
        else if (newest == "band")
        {
            UndoInfo::UndoEntry e;
            e.op = UndoInfo::ADD_BAND;
            r.pushUndoEntry (e);
        }
        else
        {
            r.pushChangeParameter (newest[1] - '0', 0.3f);
            if (newest.size() > 2)
                r.glueChangeParameter (newest[3] - '0', 0.4f);
        }

        clockMs += c.delay;
        EXPECT_EQ (r.recordParameterChange (1, 0.1f, 0.9f), c.expected);
        EXPECT_EQ (r.getUndoItemsCount(), c.entries);

        const auto& e = r.getUndoItem (0);
        EXPECT_EQ (e.time, clockMs);
        if (c.expected == R::pushed)
        {
            EXPECT_TRUE (e.op == UndoInfo::CHANGE_PARAMETER && e.paramIndex == 1 && e.paramValue == 0.1f);
        }
        else if (newest == "p1")
        {
            EXPECT_TRUE (e.op == UndoInfo::CHANGE_PARAMETER && e.paramValue == 0.3f); // the older value stays
        }
        else if (newest == "band")
        {
            EXPECT_EQ (e.paramValues.at (1), 0.9f); // the new value, for the redo of the band
        }
        else if (c.expected == R::glued)
        {
            EXPECT_EQ (e.paramValues.at (1), 0.1f);
        }
    }

    // A drag with values 500 ms apart stays one step: every refresh restarts the window.
    UndoInfo r (NUM_PARAMS, 8, [this] { return clockMs; });
    for (int i = 0; i < 10; ++i, clockMs += 500)
        r.recordParameterChange (0, 0.0f, 1.0f);
    EXPECT_EQ (r.getUndoItemsCount(), 1);
}

TEST_F (UndoRing, GluedChangeOfAnotherParameterKeepsEveryFirstValue)
{
    ring.pushChangeParameter (1, 0.1f);
    ring.glueChangeParameter (2, 0.2f);
    ring.glueChangeParameter (1, 0.9f);
    ring.glueChangeParameter (2, 0.9f);
    const auto& e = ring.getUndoItem (0);
    EXPECT_EQ (e.op, UndoInfo::CHANGE_PARAMETERS);
    EXPECT_EQ (e.paramIndex, 0);
    EXPECT_EQ (e.paramValues, (std::map<int32_t, float> { { 1, 0.1f }, { 2, 0.2f } }));

    ring.pushChangeStringParameter ("a", "old");
    ring.glueChangeStringParameters ({ { "a", "newer" }, { "b", "" } });
    EXPECT_EQ (ring.getUndoItem (0).stringValues, (UndoInfo::StringMap { { "a", "old" }, { "b", "" } }));
}

// A gesture remembers the id of the entry its touch pushed; its release removes that entry
// wherever undo and redo have moved it.
TEST_F (UndoRing, EntryIsFoundAndRemovedByIdentityAcrossUndo)
{
    ring.pushChangePreset (3);                              // D
    const auto gesture = ring.pushChangeParameter (1, 0.5f); // E, the gesture's touch
    ring.pushSetAB (true);                                   // F, while the gesture runs

    // Undo F: E is the newest undoable entry again, F's inverse is redoable.
    UndoInfo::UndoEntry inverse;
    inverse.op = UndoInfo::SET_AB;
    ASSERT_TRUE (ring.applyUndo (inverse));
    ASSERT_NE (ring.findEntry (gesture), nullptr);
    EXPECT_TRUE (ring.removeEntry (gesture));
    EXPECT_EQ (describeUndoable(), "2:3 ");
    EXPECT_EQ (ring.getRedoItemsCount(), 1);
    EXPECT_EQ (ring.getRedoItem (0).op, UndoInfo::SET_AB);
    EXPECT_FALSE (ring.removeEntry (gesture));

    // Undo of the gesture's own entry: the slot holds its inverse and keeps the identity.
    const auto g2 = ring.pushChangeParameter (2, 0.5f);
    ring.pushChangeParameter (0, 0.5f);
    inverse.op = UndoInfo::CHANGE_PARAMETER;
    inverse.paramIndex = 0;
    ring.applyUndo (inverse);
    inverse.paramIndex = 2;
    inverse.paramValue = 0.8f;
    ring.applyUndo (inverse);
    ASSERT_NE (ring.findEntry (g2), nullptr);
    EXPECT_EQ (ring.findEntry (g2)->paramValue, 0.8f);
    EXPECT_TRUE (ring.removeEntry (g2));
    EXPECT_EQ (describeUndoable(), "2:3 ");
    EXPECT_EQ (ring.getRedoItemsCount(), 1);
    EXPECT_EQ (ring.getRedoItem (0).paramIndex, 0);

    // Withdrawing after an undo takes the newest undoable entry and leaves the redoable one.
    ring.popUndoEntry();
    EXPECT_FALSE (ring.canUndo());
    EXPECT_EQ (ring.getRedoItemsCount(), 1);
}

TEST_F (UndoRing, DeletedPresetLeavesTheHistory)
{
    EXPECT_EQ (ring.erradicatePresetFromHistory (5), 0);
    EXPECT_FALSE (ring.canUndo());

    // On A the user changes a1, selects X, changes x1, selects C, changes c1, selects X
    // again, changes x2 and deletes X (A = 4, X = 5, C = 6; parameters 10, 11, 12, 13).
    const int A = 4, X = 5, C = 6;
    ring.pushChangeParameter (10, 0.0f);
    ring.pushChangePreset (A);
    ring.pushChangeParameter (11, 0.0f);
    ring.pushChangePreset (X);
    ring.pushChangeParameter (12, 0.0f);
    ring.pushChangePreset (C);
    ring.pushChangeParameter (13, 0.0f);
    ring.applyUndo (ring.getUndoItem (0)); // a redoable entry is dropped too

    EXPECT_EQ (ring.erradicatePresetFromHistory (X), C);
    EXPECT_EQ (describeUndoable(), "1:10 2:4 1:12 ");
    EXPECT_FALSE (ring.canRedo());
    EXPECT_EQ (ring.tail, 0);
}

TEST_F (UndoRing, XmlRoundTripKeepsEveryEntryAndTheActiveMark)
{
    const double values[NUM_PARAMS] = { 0.5, -12.25, 1000.0, 1.0e-7 };
    ring.pushChangeParameter (3, 0.123456f);
    ring.pushChangePreset (7);
    ring.pushResetPreset ("Warm & \"wide\"", values, { { "k", "v" } });
    ring.pushSetAB (true);
    ring.pushCopyAB (values, {}, false);
    ring.pushCopyBA (values, { { "x", "y" } }, true);
    ring.pushRenamePreset ("Old <name>");
    ring.pushChangeParameter (0, 0.25f);
    ring.glueChangeParameter (2, 0.75f);
    ring.pushChangeStringParameters ({});
    UndoInfo::UndoEntry band;
    band.op = UndoInfo::REMOVE_BAND;
    band.index = 2;
    band.paramValues = { { 0, 0.5f } };
    ring.pushUndoEntry (band);
    UndoInfo::UndoEntry odd;
    odd.op = 42;
    ring.pushUndoEntry (odd);
    ring.applyUndo (ring.getUndoItem (0)); // 10 undoable, 1 redoable

    const auto state = save();
    const auto* undo = state->getChildByName ("undo");
    ASSERT_EQ (undo->getNumChildElements(), 11);
    EXPECT_EQ (undo->getChildElement (9)->getIntAttribute ("active"), 1);
    EXPECT_FALSE (undo->getChildElement (8)->hasAttribute ("active"));
    EXPECT_TRUE (undo->getChildElement (8)->getChildByName ("sp") != nullptr); // op 9, even when empty

    // Loading into a ring with history replaces it.
    UndoInfo loaded (NUM_PARAMS, 256, [this] { return clockMs; });
    loaded.pushChangePreset (1);
    ASSERT_EQ (loaded.loadFromXml (*state, { NUM_PRESETS, 1 }), UndoInfo::LoadResult::loaded);
    EXPECT_EQ (loaded.getUndoItemsCount(), 10);
    EXPECT_EQ (loaded.getRedoItemsCount(), 1);

    for (int k = 0; k < 11; ++k)
    {
        SCOPED_TRACE (k);
        const auto& a = ring.entries[(size_t) k];
        const auto& b = loaded.entries[(size_t) k];
        EXPECT_EQ (a.op, b.op);
        EXPECT_EQ (a.presetName, b.presetName);
        EXPECT_EQ (a.paramIndex, b.paramIndex);
        EXPECT_EQ (a.paramValue, b.paramValue);
        EXPECT_EQ (a.values, b.values);
        EXPECT_EQ (a.index, b.index);
        EXPECT_EQ (a.isB, b.isB);
        EXPECT_EQ (a.linked, b.linked);
        EXPECT_EQ (a.paramValues, b.paramValues);
        EXPECT_EQ (a.stringValues, b.stringValues);
        EXPECT_EQ (b.time, clockMs);
    }

    // Saved after undoing every step: no mark, so every loaded entry is undoable.
    while (ring.canUndo())
        ring.applyUndo (ring.getUndoItem (0));
    const auto allUndone = save();
    for (auto* ui : allUndone->getChildByName ("undo")->getChildIterator())
        EXPECT_FALSE (ui->hasAttribute ("active"));
    ASSERT_EQ (loaded.loadFromXml (*allUndone, { NUM_PRESETS, 1 }), UndoInfo::LoadResult::loaded);
    EXPECT_EQ (loaded.getUndoItemsCount(), 11);
    EXPECT_FALSE (loaded.canRedo());

    // Missing attributes read as 0, false or "".
    const auto sparse = juce::parseXML (R"(<s><undo><ui op="1"/><x/><ui/><ui op="2" active="1"/></undo></s>)");
    ASSERT_EQ (load (*sparse), UndoInfo::LoadResult::loaded);
    EXPECT_EQ (describeUndoable(), "1:0 0:0 2:0 ");
    EXPECT_EQ (ring.getUndoItem (2).paramValue, 0.0f);

    // No `undo` element: nothing happens.
    EXPECT_EQ (load (juce::XmlElement ("s")), UndoInfo::LoadResult::noElement);
    EXPECT_EQ (ring.getUndoItemsCount(), 3);
}

TEST_F (UndoRing, MalformedOrOutOfRangeHistoryIsRejectedAndTheRingKept)
{
    pushParams (0, 3);
    ring.applyUndo (ring.getUndoItem (0));

    auto many = [] (const char* entry, int count) {
        juce::String s;
        for (int i = 0; i < count; ++i)
            s << entry;
        return s;
    };
    juce::String manyAttributes ("<ui op=\"8\" n=\"0\"");
    for (int i = 0; i < 100; ++i)
        manyAttributes << " x" << i << "=\"0\"";
    manyAttributes << "/>";
    juce::String manyStrings ("<ui op=\"9\"><sp");
    for (int i = 0; i < 300; ++i)
        manyStrings << " s" << i << "=\"0\"";
    manyStrings << "/></ui>";

    const juce::String cases[] = {
        "<ui op=\"2\" pi=\"24\"/>",                        // preset past the bank
        "<ui op=\"2\" pi=\"-1\"/>",                        // negative preset
        "<ui op=\"1\" pi=\"4\" nv=\"0.5\"/>",              // parameter past the list
        "<ui op=\"1\" pi=\"10000\" nv=\"0.5\"/>",          // band id with no band parameter
        "<ui op=\"1\" pi=\"4294967296\" nv=\"0.5\"/>",     // would wrap to 0
        "<ui op=\"1\" pi=\"1\" nv=\"nan\"/>",
        "<ui op=\"1\" pi=\"1\" nv=\"-inf\"/>",
        "<ui op=\"1\" pi=\"1\" nv=\"1e300\"/>",            // finite double, infinite float
        "<ui op=\"1\" pi=\"1x\" nv=\"0.5\"/>",
        "<ui op=\"abc\"/>",
        "<ui op=\"5\" ab=\"0\" pvl2=\"1e999\"/>",
        "<ui op=\"3\" pn=\"x\" ab=\"1\"/>",                // a reset without its values
        "<ui op=\"8\" n=\"2000000000\"/>",                 // huge count
        "<ui op=\"8\" n=\"5\" p0=\"0\" v0=\"0\"/>",        // count past the pairs present
        "<ui op=\"8\" n=\"1\" p0=\"0\"/>",
        "<ui op=\"8\" n=\"-1\"/>",
        "<ui op=\"8\" n=\"1\" p0=\"9\" v0=\"0\"/>",
        "<ui op=\"10\" pi=\"100\" n=\"0\"/>",               // band past the last
        manyAttributes,
        manyStrings,
        many ("<ui op=\"2\" pi=\"1\"/>", 255),              // 256 entries: more than the ring keeps
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.toStdString());
        const auto state = juce::parseXML ("<s><undo><ui op=\"7\" pn=\"ok\"/>" + c + "</undo></s>");
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (load (*state), UndoInfo::LoadResult::rejected);
        EXPECT_EQ (describeUndoable(), "1:0 1:1 ");
        EXPECT_EQ (ring.getRedoItemsCount(), 1);
    }

    // Many entries, each within its own limits, whose attributes together would take long to
    // look up (every lookup walks the attribute list).
    {
        UndoInfo big (97, 256);
        juce::XmlElement state ("s");
        auto* undo = state.createNewChildElement ("undo");
        juce::XmlElement ui ("ui");
        ui.setAttribute ("op", 8);
        for (int i = 0; i < 400; ++i)
            ui.setAttribute ("x" + juce::String (i), 0);
        for (int k = 0; k < 255; ++k)
            undo->addChildElement (new juce::XmlElement (ui));
        EXPECT_EQ (big.loadFromXml (state, { NUM_PRESETS, 5 }), UndoInfo::LoadResult::rejected);
        for (int i = 0; i < 100; ++i)
            ui.removeAttribute ("x" + juce::String (i));
        undo->deleteAllChildElements();
        for (int k = 0; k < 255; ++k)
            undo->addChildElement (new juce::XmlElement (ui));
        EXPECT_EQ (big.loadFromXml (state, { NUM_PRESETS, 5 }), UndoInfo::LoadResult::loaded);
    }

    // The limits: the last preset, a registered band parameter, 255 entries.
    const auto atLimits = juce::parseXML ("<s><undo><ui op=\"2\" pi=\"23\"/><ui op=\"1\" pi=\"10201\" nv=\"1\"/>"
                                          + many ("<ui op=\"4\"/>", 253) + "</undo></s>");
    EXPECT_EQ (ring.loadFromXml (*atLimits, { NUM_PRESETS, 2 }), UndoInfo::LoadResult::loaded);
    EXPECT_EQ (ring.getUndoItemsCount(), 255);
}
