#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The undo history of one plug-in instance: a fixed ring of entries, each describing what
// must be applied to go back over one user-visible step. The live parameter manager holds
// one and exposes it as its nested `UndoInfo` (`using UndoInfo = ::UndoInfo;`); it records
// into the ring, applies its entries and saves it with the plug-in state.
//
// The undoable entries are the slots from `tail` up to but excluding `current`, oldest
// first; the redoable ones run from `current` up to but excluding `head`. The ring holds at
// most size - 1 entries; a push into a full ring drops the oldest.
//
// Times come from a millisecond clock that can be replaced (tests); by default it is
// juce::Time::getMillisecondCounter(). No lock of its own: the owner serialises access.
class UndoInfo
{
public:
    // What an entry does when applied.
    enum UndoOp : int32_t
    {
        CHANGE_PARAMETER = 1,
        CHANGE_PRESET = 2,
        RESET_PRESET = 3,
        SET_AB = 4,
        COPY_AB = 5,
        COPY_BA = 6,
        RENAME_PRESET = 7,
        CHANGE_PARAMETERS = 8,
        CHANGE_STRING_PARAMETERS = 9,
        ADD_BAND = 10,
        REMOVE_BAND = 11
    };

    using StringMap = std::map<juce::String, juce::String>;
    using Clock = std::function<uint32_t()>;

    // Identity of a recorded step. The ring gives every push a new one; the step keeps it
    // while it moves through the ring and while undo and redo swap it for its inverse, so an
    // owner can find "its" entry again without relying on ring positions. 0 is no entry.
    using EntryId = uint32_t;

    // Quick successive changes merge into one step (see recordParameterChange).
    static constexpr uint32_t GLUE_WINDOW_MS = 49;
    static constexpr uint32_t REFRESH_WINDOW_MS = 999;

    // Band parameter ids: 10000 + band x 100 + k.
    static constexpr int FIRST_BAND_PARAM_ID = 10000;
    static constexpr int MAX_BANDS = 100;
    static constexpr int MAX_BAND_PARAMS = 100;

    // Budget of a history load: the sum over entries of their squared attribute counts.
    static constexpr int64_t MAX_LOAD_WORK = (int64_t) 1 << 25;

    class UndoEntry
    {
    public:
        UndoEntry();

        // Clears every field but presetName; time becomes now.
        void reset();

        // Merges a parameter value into this entry without touching its time.
        void glueParameterChange (int index, float value);

        juce::String presetName;
        int32_t paramIndex = 0;
        float paramValue = 0.0f;
        std::vector<double> values;
        int32_t index = 0;
        bool isB = false;
        bool linked = false;
        std::map<int32_t, float> paramValues;
        StringMap stringValues;
        int32_t op = 0;
        uint32_t time = 0;

        EntryId id = 0;
    };

    // What recordParameterChange did with a change.
    enum class ChangeRecord
    {
        pushed,    // a new CHANGE_PARAMETER step
        glued,     // merged into the newest step
        refreshed  // the newest step already covers it; only its time moved on
    };

    // What loadFromXml did.
    enum class LoadResult
    {
        noElement, // no `undo` child: the ring is untouched
        loaded,    // the ring now holds exactly the loaded entries
        rejected   // the element was malformed or out of range: the ring is untouched
    };

    // Facts the ring cannot know itself, against which a loaded history is checked.
    struct XmlLimits
    {
        int numPresets = 0;        // valid preset indices are 0..numPresets-1
        int numBandParameters = 0; // band parameters registered (k = 0..numBandParameters-1)
        int maxStringValues = 256;
        // The string parameters a loaded step may name; values under other names are left
        // out of the step (a state restores no other names either). Empty: any name.
        std::function<bool (const juce::String&)> isStringName = {};
    };

    // size: number of slots (at least 2); numParameters: the length of `values` in entries
    // that carry whole states. An empty clock means juce::Time::getMillisecondCounter().
    UndoInfo (int numParameters, int size, Clock clock = {});

    void setClock (Clock newClock);
    uint32_t now() const;

    //==============================================================================
    // Stores a copy of the entry at `current`, stamped with a new id and the time now, and
    // makes it the newest entry; every redoable entry is dropped. Returns the id.
    EntryId pushUndoEntry (const UndoEntry& entry);
    // Withdraws the newest undoable entry (the one just pushed); redoable entries stay.
    void popUndoEntry();
    // Sets the time of the newest undoable entry to now; false when nothing is undoable.
    bool touchUndoEntry();

    bool canUndo() const { return current != tail; }
    bool canRedo() const { return head != current; }
    int getUndoItemsCount() const { return distance (tail, current); }
    int getRedoItemsCount() const { return distance (current, head); }

    // i steps back from the newest undoable entry (forward from `current`); an i outside the
    // count is treated as 0.
    const UndoEntry& getUndoItem (int i) const;
    const UndoEntry& getRedoItem (int i) const;

    bool peekUndoEntry (UndoEntry& out) const;
    bool peekRedoEntry (UndoEntry& out) const;

    // Undo: steps `current` back and stores the inverse in that slot. Redo: stores the
    // inverse at `current` and steps forward. The slot keeps its id; the time becomes now.
    bool applyUndo (const UndoEntry& inverse);
    bool applyRedo (const UndoEntry& inverse);

    // Merges a parameter value into the newest undoable entry and sets its time to now.
    bool glueChangeParameter (int index, float value);
    // Adds the names the newest undoable entry does not hold yet; its time becomes now.
    bool glueChangeStringParameters (const StringMap& values);

    // An editor change of parameter `index` outside a gesture, from valueBefore to newValue:
    // glued into the newest step when it came within GLUE_WINDOW_MS of it, only refreshing
    // that step's time when it changes a parameter the step already holds within
    // REFRESH_WINDOW_MS, otherwise pushed as a new CHANGE_PARAMETER step.
    ChangeRecord recordParameterChange (int index, float valueBefore, float newValue);

    EntryId pushChangeParameter (int index, float value);
    EntryId pushChangePreset (int presetIndex);
    // Takes numParameters values.
    EntryId pushResetPreset (const juce::String& presetName, const double* values, const StringMap& stringValues);
    EntryId pushSetAB (bool isB);
    // Values (numParameters of them) and string values are kept only when not linked.
    EntryId pushCopyAB (const double* values, const StringMap& stringValues, bool linked);
    EntryId pushCopyBA (const double* values, const StringMap& stringValues, bool linked);
    EntryId pushRenamePreset (const juce::String& oldName);
    EntryId pushChangeStringParameters (const StringMap& values);
    EntryId pushChangeStringParameter (const juce::String& name, const juce::String& value);

    // The entry with this id, wherever it is in the ring (undoable or redoable); nullptr when
    // it is gone.
    const UndoEntry* findEntry (EntryId id) const;
    // Removes the entry with this id; the others keep their order and side of `current`.
    bool removeEntry (EntryId id);

    // Removes the history of preset presetIndex, which is being deleted while current, and
    // returns the preset to select instead (0 when there is none).
    int erradicatePresetFromHistory (int presetIndex);

    // Appends an `undo` element with one `ui` child per entry, oldest first.
    void saveToXml (juce::XmlElement& parent) const;
    // Replaces the ring with the history of the first `undo` child. Nothing is changed when
    // there is none or when it fails the checks (see UndoInfo.cpp).
    LoadResult loadFromXml (const juce::XmlElement& parent, const XmlLimits& limits);

    //==============================================================================
    std::vector<UndoEntry> entries;
    int size;
    int numParameters;
    int head = 0;
    int current = 0;
    int tail = 0;

private:
    int next (int slot) const { return slot + 1 < size ? slot + 1 : 0; }
    int prev (int slot) const { return slot > 0 ? slot - 1 : size - 1; }
    int distance (int from, int to) const { return (to - from + size) % size; }
    int slotAfter (int from, int steps) const { return (from + steps) % size; }

    UndoEntry* newestUndoable();
    EntryId push (UndoEntry&& entry);
    // A COPY_AB or COPY_BA step (see pushCopyAB).
    EntryId pushCopy (UndoOp op, const double* values, const StringMap& stringValues, bool linked);
    void removeSlot (int slot);
    EntryId makeId();

    Clock m_clock;
    EntryId m_lastId = 0;
};
