/*
 * Records undo and redo steps in a ring of slots and converts them to and from XML. The push
 * functions build an entry and hand it to push, which stamps it and drops the redoable side;
 * recordParameterChange first tries to merge into the newest step. To undo or redo, an owner peeks
 * at an entry, works out its inverse and passes that to applyUndo or applyRedo, which swap it in
 * and move `current`. Loading parses into a separate list through EntryReader and touches the ring
 * only once everything has passed. Slot arithmetic relies on head, current and tail staying within
 * 0..size-1.
 */
#include "UndoInfo.h"

#include "StringParamList.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const UNDO_TAG = "undo";
const char* const ENTRY_TAG = "ui";
const char* const STRINGS_TAG = "sp";

juce::String numbered (const char* prefix, int i)
{
    return juce::String (prefix) + juce::String (i);
}

// A whole decimal integer within [minValue, maxValue], blanks around it allowed.
bool parseInteger (const juce::String& text, int64_t minValue, int64_t maxValue, int& out)
{
    // Only digits with one optional sign are taken, so "12abc", "1.5" and a lone "-" fail, and out
    // is written only on success.
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    if (! juce::CharacterFunctions::isDigit (*p))
        return false;

    int64_t v = 0;

    while (juce::CharacterFunctions::isDigit (*p))
    {
        v = v * 10 + (p.getAndAdvance() - '0');
        // Checked after each digit: v is at most 2^40 before the next multiplication, so v * 10 +
        // 9 cannot overflow 64 bits however long the text is. The bound lies far above the int
        // range, so 4294967296 gets past here and is turned away by the range check below.
        if (v > (int64_t) 1 << 40)
            return false;
    }

    if (! p.findEndOfWhitespace().isEmpty())
        return false;

    v = negative ? -v : v;
    if (v < minValue || v > maxValue)
        return false;

    // The cast keeps the value only because callers pass bounds that fit an int.
    out = (int) v;
    return true;
}

// A finite number in any decimal form, blanks around it allowed.
bool parseFinite (const juce::String& text, double& out)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    // Requiring a numeric first character and at least one digit keeps out empty text and words
    // such as "nan" or "inf", which the JUCE number reader would otherwise accept.
    if (! (juce::CharacterFunctions::isDigit (*p) || *p == '-' || *p == '+' || *p == '.')
        || ! text.containsAnyOf ("0123456789"))
        return false;

    // readDoubleValue advances p past what it consumed, so the next line can tell whether anything
    // but blanks is left. The finite test catches a number too large for a double.
    out = juce::CharacterFunctions::readDoubleValue (p);
    return p.findEndOfWhitespace().isEmpty() && std::isfinite (out);
}

// Reads one `ui` element into an entry, checking every index, count and number against
// what the ring and its owner allow. A missing attribute reads as 0, false or "", except
// the pairs that a count promises.
struct EntryReader
{
    // Held by reference, so the reader must not outlive the limits it was built with; loadFromXml
    // keeps it for one call.
    const UndoInfo::XmlLimits& limits;
    int numParameters;
    int numBandParameters;
    int maxPairs;
    // Room for two attributes per pair or one per plain parameter, plus eight for the likes of op,
    // pi, n and active. With 10 parameters and 4 band parameters, maxPairs is 10 + 100 * 4 = 410
    // and this is 2 * 410 + 8 = 828.
    int maxAttributes;

    EntryReader (const UndoInfo::XmlLimits& l, int numParams)
        : limits (l),
          numParameters (numParams),
          numBandParameters (juce::jlimit (0, UndoInfo::MAX_BAND_PARAMS, l.numBandParameters)),
          // Every distinct parameter index once: the most any step can hold.
          maxPairs (numParams + UndoInfo::MAX_BANDS * numBandParameters),
          maxAttributes (std::max (numParams, 2 * maxPairs) + 8)
    {
    }

    bool isParameterIndex (int i) const
    {
        if (i >= 0 && i < numParameters)
            return true;

        // Splits a band id into band and k. For 10203 the id is 203, which is band 2 and k = 3, so
        // it is valid only when at least 4 band parameters are registered.
        const int id = i - UndoInfo::FIRST_BAND_PARAM_ID;
        return id >= 0 && id < UndoInfo::MAX_BANDS * UndoInfo::MAX_BAND_PARAMS
               && id % UndoInfo::MAX_BAND_PARAMS < numBandParameters;
    }

    // A missing attribute counts as 0 and passes only if 0 lies in the range. With numPresets at 0
    // the range for a preset index is 0..-1, so even a missing index is refused.
    static bool readInt (const juce::XmlElement& e, const juce::String& name, int64_t lo, int64_t hi, int& out)
    {
        out = 0;
        if (! e.hasAttribute (name))
            return lo <= 0 && 0 <= hi;
        return parseInteger (e.getStringAttribute (name), lo, hi, out);
    }

    static bool readDouble (const juce::XmlElement& e, const juce::String& name, double& out)
    {
        out = 0.0;
        return ! e.hasAttribute (name) || parseFinite (e.getStringAttribute (name), out);
    }

    // Checked again after narrowing, because a number such as 1e300 is finite as a double but not
    // as a float.
    static bool readFloat (const juce::XmlElement& e, const juce::String& name, float& out)
    {
        double d = 0.0;
        if (! readDouble (e, name, d))
            return false;
        out = (float) d;
        return std::isfinite (out);
    }

    // The count limit applies to all attributes present, before names are filtered, so unknown
    // names use it up too. An unknown name is skipped and does not fail the load.
    bool readStrings (const juce::XmlElement& sp, UndoInfo::StringMap& out) const
    {
        const int n = sp.getNumAttributes();
        if (n > limits.maxStringValues)
            return false;

        // A name given twice keeps the later value.
        for (int i = 0; i < n; ++i)
        {
            const auto name = sp.getAttributeName (i);
            if (! limits.isStringName || limits.isStringName (name))
                out[name] = sp.getAttributeValue (i);
        }
        return true;
    }

    bool readWholeState (const juce::XmlElement& ui, UndoInfo::UndoEntry& e) const
    {
        // A linked copy carries no values, so nothing more is read and e.values stays empty.
        // Otherwise values always ends up with numParameters items, absent ones as 0.
        e.linked = ui.getBoolAttribute ("ab");
        if (e.linked)
            return true;

        e.values.resize ((size_t) numParameters);
        for (int i = 0; i < numParameters; ++i)
            if (! readDouble (ui, numbered ("pvl", i), e.values[(size_t) i]))
                return false;

        if (auto* sp = ui.getChildByName (STRINGS_TAG))
            return readStrings (*sp, e.stringValues);
        return true;
    }

    bool readPairs (const juce::XmlElement& ui, UndoInfo::UndoEntry& e) const
    {
        int n = 0;
        // n is bounded by maxPairs before the loop, so a huge count cannot drive it.
        if (! readInt (ui, "n", 0, maxPairs, n))
            return false;

        for (int k = 0; k < n; ++k)
        {
            const auto p = numbered ("p", k), v = numbered ("v", k);
            int index = 0;
            float value = 0.0f;

            // A count beyond the pairs present is malformed.
            if (! ui.hasAttribute (p) || ! ui.hasAttribute (v))
                return false;
            if (! readInt (ui, p, INT32_MIN, INT32_MAX, index) || ! isParameterIndex (index))
                return false;
            if (! readFloat (ui, v, value))
                return false;

            // An index that appears in two pairs keeps the later value, so the map may end up
            // smaller than n.
            e.paramValues[index] = value;
        }
        return true;
    }

    bool read (const juce::XmlElement& ui, UndoInfo::UndoEntry& e) const
    {
        // Tested first, since each lookup below scans the attribute list and the cost grows with
        // its length.
        if (ui.getNumAttributes() > maxAttributes)
            return false;

        e.reset();
        if (! readInt (ui, "op", INT32_MIN, INT32_MAX, e.op))
            return false;

        // Which attributes are read depends on op and must match what saveToXml writes for the
        // same op; a new operation needs a case in both switches.
        switch (e.op)
        {
            case UndoInfo::CHANGE_PARAMETER:
                return readInt (ui, "pi", INT32_MIN, INT32_MAX, e.paramIndex) && isParameterIndex (e.paramIndex)
                       && readFloat (ui, "nv", e.paramValue);

            case UndoInfo::CHANGE_PRESET:
                return readInt (ui, "pi", 0, (int64_t) limits.numPresets - 1, e.index);

            case UndoInfo::RESET_PRESET:
                e.presetName = ui.getStringAttribute ("pn");
                // A whole-state reset always carries its values.
                return readWholeState (ui, e) && ! e.linked;

            case UndoInfo::COPY_AB:
            case UndoInfo::COPY_BA:
                return readWholeState (ui, e);

            case UndoInfo::SET_AB:
                e.isB = ui.getBoolAttribute ("is_b");
                return true;

            case UndoInfo::RENAME_PRESET:
                e.presetName = ui.getStringAttribute ("pn");
                return true;

            case UndoInfo::CHANGE_STRING_PARAMETERS:
                if (auto* sp = ui.getChildByName (STRINGS_TAG))
                    return readStrings (*sp, e.stringValues);
                return true;

            case UndoInfo::ADD_BAND:
            case UndoInfo::REMOVE_BAND:
                return readInt (ui, "pi", 0, UndoInfo::MAX_BANDS - 1, e.index) && readPairs (ui, e);

            case UndoInfo::CHANGE_PARAMETERS:
                return readPairs (ui, e);

            default:
                // Carried as it is; applying it does nothing.
                return true;
        }
    }
};

// A name that cannot be an attribute name is left out: written, it would make the whole
// saved state unreadable.
void writeStrings (juce::XmlElement& ui, const UndoInfo::StringMap& values)
{
    StringParamList::writeToXml (values, *ui.createNewChildElement (STRINGS_TAG));
}
} // namespace

//==============================================================================
UndoInfo::UndoEntry::UndoEntry() : time (juce::Time::getMillisecondCounter()) {}

void UndoInfo::UndoEntry::reset()
{
    // The name is moved aside because assigning a fresh entry clears every field, including op and
    // id; the constructor supplies the new time.
    auto name = std::move (presetName);
    *this = UndoEntry();
    presetName = std::move (name);
}

// For parameter steps the stored value is the one to return to, so the oldest value per index must
// win. A step holding 3 = 0.2 that is glued with 5 = 0.7 becomes CHANGE_PARAMETERS with {3: 0.2,
// 5: 0.7}; gluing 3 again changes nothing.
void UndoInfo::UndoEntry::glueParameterChange (int newIndex, float value)
{
    switch (op)
    {
        case CHANGE_PARAMETER:
            if (paramIndex == newIndex)
                return;
            op = CHANGE_PARAMETERS;
            paramValues[paramIndex] = paramValue;
            paramIndex = 0;
            paramValue = 0.0f;
            paramValues.emplace (newIndex, value);
            return;

        case CHANGE_PARAMETERS:
            // A parameter already held keeps its older value.
            paramValues.emplace (newIndex, value);
            return;

        case ADD_BAND:
            // The opposite rule from parameter steps: the latest value replaces the earlier one.
            paramValues[newIndex] = value;
            return;

        default:
            return;
    }
}

//==============================================================================
UndoInfo::UndoInfo (int numParams, int numSlots, Clock newClock)
    : size (std::max (2, numSlots)), numParameters (std::max (0, numParams))
{
    // One slot is left unused so that a full ring can be told from an empty one, hence the minimum
    // of two slots. The vector keeps this length for good, as slot numbers index it directly.
    entries.resize ((size_t) size);
    setClock (std::move (newClock));
}

void UndoInfo::setClock (Clock newClock)
{
    // An empty std::function would throw when called, so now() relies on m_clock being set here.
    m_clock = newClock ? std::move (newClock) : Clock ([] { return juce::Time::getMillisecondCounter(); });
}

uint32_t UndoInfo::now() const
{
    return m_clock();
}

UndoInfo::EntryId UndoInfo::makeId()
{
    // Skips 0 when the counter wraps, because 0 means no entry.
    if (++m_lastId == 0)
        ++m_lastId;
    return m_lastId;
}

UndoInfo::UndoEntry* UndoInfo::newestUndoable()
{
    return canUndo() ? &entries[(size_t) prev (current)] : nullptr;
}

// Overwrites whatever id and time the entry came with, so a copied or loaded entry gets its own
// identity.
UndoInfo::EntryId UndoInfo::push (UndoEntry&& entry)
{
    entry.id = makeId();
    entry.time = now();

    head = current;
    entries[(size_t) current] = std::move (entry);
    // Setting head to the same slot as current is what drops the redoable entries.
    current = head = next (current);

    // The ring was full, so the oldest entry gives way. With size 4, tail 0 and current 3, the
    // push fills slot 3, both indices wrap to 0 and meet tail, and tail moves to 1, leaving slots
    // 1, 2 and 3.
    if (head == tail)
        tail = next (tail);

    return m_lastId;
}

UndoInfo::EntryId UndoInfo::pushUndoEntry (const UndoEntry& entry)
{
    return push (UndoEntry (entry));
}

void UndoInfo::popUndoEntry()
{
    if (canUndo())
        removeSlot (prev (current));
}

bool UndoInfo::touchUndoEntry()
{
    auto* e = newestUndoable();
    if (e == nullptr)
        return false;
    e->time = now();
    return true;
}

const UndoInfo::UndoEntry& UndoInfo::getUndoItem (int i) const
{
    if (i < 0 || i >= getUndoItemsCount())
        i = 0;
    // Counts back from current with wrap-around: with size 8 and current 1, i = 0 gives slot 0 and
    // i = 1 gives (1 - 2 + 8) % 8 = 7. Check canUndo() first, since with nothing undoable the slot
    // returned is not a recorded step. The reference shows the slot, so later changes to the ring
    // show through it.
    return entries[(size_t) distance (i + 1, current)];
}

const UndoInfo::UndoEntry& UndoInfo::getRedoItem (int i) const
{
    if (i < 0 || i >= getRedoItemsCount())
        i = 0;
    return entries[(size_t) slotAfter (current, i)];
}

bool UndoInfo::peekUndoEntry (UndoEntry& out) const
{
    if (! canUndo())
        return false;
    out = entries[(size_t) prev (current)];
    return true;
}

bool UndoInfo::peekRedoEntry (UndoEntry& out) const
{
    if (! canRedo())
        return false;
    out = entries[(size_t) current];
    return true;
}

bool UndoInfo::applyUndo (const UndoEntry& inverse)
{
    if (! canUndo())
        return false;

    // Once current has stepped back onto this slot, the entry counts as the first redoable one,
    // which is why it must now hold the inverse.
    current = prev (current);
    auto& slot = entries[(size_t) current];
    // Taken before the assignment, which overwrites the slot's id with that of the inverse.
    const auto id = slot.id;
    slot = inverse;
    slot.id = id;
    slot.time = now();
    return true;
}

bool UndoInfo::applyRedo (const UndoEntry& inverse)
{
    if (! canRedo())
        return false;

    auto& slot = entries[(size_t) current];
    const auto id = slot.id;
    slot = inverse;
    slot.id = id;
    slot.time = now();
    // Stepping past the slot puts the inverse on the undoable side, ready for the next undo.
    current = next (current);
    return true;
}

// Merges whatever the age of the newest entry; the time windows apply only in
// recordParameterChange. Entries that are neither parameter steps nor ADD_BAND get a new time but
// no value.
bool UndoInfo::glueChangeParameter (int index, float value)
{
    auto* e = newestUndoable();
    if (e == nullptr)
        return false;

    e->glueParameterChange (index, value);
    e->time = now();
    return true;
}

bool UndoInfo::glueChangeStringParameters (const StringMap& values)
{
    auto* e = newestUndoable();
    if (e == nullptr)
        return false;

    // emplace leaves names already held alone, so the older value survives as the one to return
    // to.
    for (const auto& [name, value] : values)
        e->stringValues.emplace (name, value);
    e->time = now();
    return true;
}

UndoInfo::ChangeRecord UndoInfo::recordParameterChange (int index, float valueBefore, float newValue)
{
    auto* e = newestUndoable();
    if (e == nullptr)
    {
        pushChangeParameter (index, valueBefore);
        return ChangeRecord::pushed;
    }

    const uint32_t t = now();
    // Unsigned subtraction stays right across the wrap: with t = 5 and a stored time of 4294967286
    // it gives 15.
    const uint32_t d = t - e->time; // wraps with the counter
    const bool parameterStep = e->op == CHANGE_PARAMETER || e->op == CHANGE_PARAMETERS;
    const bool holdsIndex = (e->op == CHANGE_PARAMETER && e->paramIndex == index)
                            || (e->op == CHANGE_PARAMETERS && e->paramValues.count (index) > 0);

    // The window slides, because each glued change renews the time: changes at 0, 40 and 80 ms
    // form one step although the last comes 80 ms after the first. A gap of exactly 49 ms still
    // glues.
    if (parameterStep && d <= GLUE_WINDOW_MS)
    {
        e->glueParameterChange (index, valueBefore);
        e->time = t;
        return ChangeRecord::glued;
    }

    // For parameter steps only gaps of 50 to 999 ms get this far, as shorter ones were glued
    // above. No value is stored, since the step already holds the older value that undo must
    // restore.
    if (holdsIndex && d <= REFRESH_WINDOW_MS)
    {
        e->time = t;
        return ChangeRecord::refreshed;
    }

    // Redo of an added band re-applies the values that followed it.
    if (e->op == ADD_BAND && d <= GLUE_WINDOW_MS)
    {
        // Passes newValue, not valueBefore, because this entry collects the values the band ends
        // up with.
        e->glueParameterChange (index, newValue);
        e->time = t;
        return ChangeRecord::glued;
    }

    pushChangeParameter (index, valueBefore);
    return ChangeRecord::pushed;
}

//==============================================================================
UndoInfo::EntryId UndoInfo::pushChangeParameter (int index, float value)
{
    UndoEntry e;
    e.op = CHANGE_PARAMETER;
    e.paramIndex = index;
    e.paramValue = value;
    return push (std::move (e));
}

UndoInfo::EntryId UndoInfo::pushChangePreset (int presetIndex)
{
    UndoEntry e;
    e.op = CHANGE_PRESET;
    e.index = presetIndex;
    return push (std::move (e));
}

UndoInfo::EntryId UndoInfo::pushResetPreset (const juce::String& presetName, const double* values,
                                             const StringMap& stringValues)
{
    UndoEntry e;
    e.op = RESET_PRESET;
    e.presetName = presetName;
    // Copies numParameters doubles, so the pointer must cover that many, but the caller's array
    // need not live on.
    e.values.assign (values, values + numParameters);
    e.stringValues = stringValues;
    return push (std::move (e));
}

UndoInfo::EntryId UndoInfo::pushSetAB (bool isB)
{
    UndoEntry e;
    e.op = SET_AB;
    e.isB = isB;
    return push (std::move (e));
}

UndoInfo::EntryId UndoInfo::pushCopyAB (const double* values, const StringMap& stringValues, bool linked)
{
    return pushCopy (COPY_AB, values, stringValues, linked);
}

UndoInfo::EntryId UndoInfo::pushCopyBA (const double* values, const StringMap& stringValues, bool linked)
{
    return pushCopy (COPY_BA, values, stringValues, linked);
}

UndoInfo::EntryId UndoInfo::pushCopy (UndoOp op, const double* values, const StringMap& stringValues, bool linked)
{
    UndoEntry e;
    e.op = op;
    e.linked = linked;
    // When linked, values is not read at all, and the entry is saved with just its `ab` mark.
    if (! linked)
    {
        e.values.assign (values, values + numParameters);
        e.stringValues = stringValues;
    }
    return push (std::move (e));
}

UndoInfo::EntryId UndoInfo::pushRenamePreset (const juce::String& oldName)
{
    UndoEntry e;
    e.op = RENAME_PRESET;
    e.presetName = oldName;
    return push (std::move (e));
}

UndoInfo::EntryId UndoInfo::pushChangeStringParameters (const StringMap& values)
{
    UndoEntry e;
    e.op = CHANGE_STRING_PARAMETERS;
    e.stringValues = values;
    return push (std::move (e));
}

UndoInfo::EntryId UndoInfo::pushChangeStringParameter (const juce::String& name, const juce::String& value)
{
    return pushChangeStringParameters ({ { name, value } });
}

//==============================================================================
const UndoInfo::UndoEntry* UndoInfo::findEntry (EntryId id) const
{
    if (id == 0)
        return nullptr;

    // Runs from tail to head, so it covers both sides of current. The pointer returned refers to a
    // slot: a removal can shift another entry into it and a push can overwrite it, so keep the id
    // and not the pointer.
    for (int slot = tail; slot != head; slot = next (slot))
        if (entries[(size_t) slot].id == id)
            return &entries[(size_t) slot];
    return nullptr;
}

bool UndoInfo::removeEntry (EntryId id)
{
    if (auto* e = findEntry (id))
    {
        // The entry's offset in the vector is its slot number.
        removeSlot ((int) (e - entries.data()));
        return true;
    }
    return false;
}

// Closes the gap by moving each newer entry down one slot. With tail 0, current 2 and head 4,
// removing slot 1 moves 2 to 1 and 3 to 2, clears slot 3 and leaves head 3 and current 1. Removing
// slot 2 would leave current at 2. The slot must hold an entry between tail and head.
void UndoInfo::removeSlot (int slot)
{
    const bool undoable = distance (tail, slot) < distance (tail, current);

    for (int s = slot; next (s) != head; s = next (s))
        entries[(size_t) s] = std::move (entries[(size_t) next (s)]);

    head = prev (head);
    entries[(size_t) head] = UndoEntry();

    if (undoable)
        current = prev (current);
}

int UndoInfo::erradicatePresetFromHistory (int presetIndex)
{
    // Drops the redoable entries first, so the passes below deal only with undoable ones, numbered
    // from 0 at tail.
    head = current;

    const int n = getUndoItemsCount();
    std::vector<bool> cleared ((size_t) n, false);
    auto entryAt = [this] (int k) -> UndoEntry& { return entries[(size_t) slotAfter (tail, k)]; };

    // Newest to oldest, following which preset was current when each entry was made.
    int selected = presetIndex;
    // Becomes the most recently used other preset found in the history; -1 means none was found.
    int replacement = -1;

    for (int k = n - 1; k >= 0; --k)
    {
        const auto& e = entryAt (k);
        switch (e.op)
        {
            case CHANGE_PRESET:
                // The entry stores the preset to go back to, so anything older was recorded while
                // that preset was selected. Say preset 2 was current, 5 was chosen and a parameter
                // moved, giving [change to 2, parameter]. Deleting 5 clears the parameter step,
                // then sets selected and replacement to 2.
                selected = e.index;
                if (selected == presetIndex)
                    cleared[(size_t) k] = true;
                else if (replacement < 0)
                    replacement = selected;
                break;

            case CHANGE_PARAMETER:
            case RESET_PRESET:
            case RENAME_PRESET:
            case CHANGE_PARAMETERS:
                if (selected == presetIndex)
                    cleared[(size_t) k] = true;
                break;

            default:
                break;
        }
    }

    // Preset changes that would select the preset already selected.
    int q = presetIndex;
    // Clearing steps can leave two preset changes with the same target. Going 2, 5, 2, 5 records
    // targets 2, 5, 2; the first pass clears the 5, and this one clears the older 2, as undoing
    // the newer one already selects it.
    for (int k = n - 1; k >= 0; --k)
    {
        const auto& e = entryAt (k);
        if (cleared[(size_t) k] || e.op != CHANGE_PRESET)
            continue;
        if (e.index == q)
            cleared[(size_t) k] = true;
        else
            q = e.index;
    }

    // Allocated at full ring size, because it takes the place of entries below and the slot
    // arithmetic needs all size slots.
    std::vector<UndoEntry> kept ((size_t) size);
    int count = 0;
    for (int k = 0; k < n; ++k)
        if (! cleared[(size_t) k])
            kept[(size_t) count++] = std::move (entryAt (k));

    // The caller is about to select replacement, so a newest step that only goes back to that
    // preset would do nothing. In the 2, 5, parameter example this empties the history and 2 is
    // returned.
    if (count > 0 && replacement >= 0 && kept[(size_t) count - 1].op == CHANGE_PRESET
        && kept[(size_t) count - 1].index == replacement)
        kept[(size_t) --count] = UndoEntry();

    entries.swap (kept);
    tail = 0;
    current = head = count;

    return replacement >= 0 ? replacement : 0;
}

//==============================================================================
void UndoInfo::saveToXml (juce::XmlElement& parent) const
{
    // Appends without looking for an existing `undo` child, while loading reads the first one, so
    // parent should not already have one.
    auto* undo = parent.createNewChildElement (UNDO_TAG);
    const int count = distance (tail, head);
    // A position counted from tail, not a slot number. The entry there gets the `active` mark from
    // which loading restores the split between undo and redo.
    const int activeK = canUndo() ? getUndoItemsCount() - 1 : -1;

    for (int k = 0; k < count; ++k)
    {
        const auto& e = entries[(size_t) slotAfter (tail, k)];
        auto* ui = undo->createNewChildElement (ENTRY_TAG);
        ui->setAttribute ("op", e.op);

        auto writeWholeState = [&] {
            ui->setAttribute ("ab", e.linked ? 1 : 0);
            if (e.linked)
                return;
            // An entry stored through pushUndoEntry may hold fewer values than numParameters; the
            // ones not written read back as 0.
            const int numValues = std::min (numParameters, (int) e.values.size());
            for (int i = 0; i < numValues; ++i)
                ui->setAttribute (numbered ("pvl", i), e.values[(size_t) i]);
            if (! e.stringValues.empty())
                writeStrings (*ui, e.stringValues);
        };

        auto writePairs = [&] {
            // The pairs must run from p0 and v0 up to n - 1 without a gap, since readPairs rejects
            // a count with a pair missing.
            ui->setAttribute ("n", (int) e.paramValues.size());
            int j = 0;
            for (const auto& [index, value] : e.paramValues)
            {
                ui->setAttribute (numbered ("p", j), index);
                ui->setAttribute (numbered ("v", j), (double) value);
                ++j;
            }
        };

        switch (e.op)
        {
            case CHANGE_PARAMETER:
                ui->setAttribute ("pi", e.paramIndex);
                ui->setAttribute ("nv", (double) e.paramValue);
                break;

            case CHANGE_PRESET:
                ui->setAttribute ("pi", e.index);
                break;

            case RESET_PRESET:
                ui->setAttribute ("pn", e.presetName);
                writeWholeState();
                break;

            case COPY_AB:
            case COPY_BA:
                writeWholeState();
                break;

            case SET_AB:
                ui->setAttribute ("is_b", e.isB ? 1 : 0);
                break;

            case RENAME_PRESET:
                ui->setAttribute ("pn", e.presetName);
                break;

            case CHANGE_STRING_PARAMETERS:
                writeStrings (*ui, e.stringValues);
                break;

            case ADD_BAND:
            case REMOVE_BAND:
                ui->setAttribute ("pi", e.index);
                writePairs();
                break;

            case CHANGE_PARAMETERS:
                writePairs();
                break;

            default:
                break;
        }

        if (k == activeK)
            ui->setAttribute ("active", 1);
    }
}

// The `undo` element comes from a saved host state, so it is checked in full before the
// ring is touched. It is rejected, leaving the ring as it was, when it holds more `ui`
// entries than the ring can keep (size - 1), or any entry has: an attribute that is not a
// whole number (op, pi, n, p%d) or not a finite number (nv, pvl%d, v%d); a parameter index
// outside the parameters and registered band parameters; a preset index outside
// 0..numPresets-1; a band outside 0..99; a pair count above the number of distinct
// parameter indices or above the pairs present; more attributes than any entry can need;
// more string values than limits.maxStringValues; a RESET_PRESET without its values; or,
// over all entries, a sum of squared attribute counts above MAX_LOAD_WORK (it bounds the
// time a hostile element can take; 255 entries of 97 parameter pairs stay well inside).
UndoInfo::LoadResult UndoInfo::loadFromXml (const juce::XmlElement& parent, const XmlLimits& limits)
{
    auto* undo = parent.getChildByName (UNDO_TAG);
    if (undo == nullptr)
        return LoadResult::noElement;

    const EntryReader reader (limits, numParameters);
    // Entries gather here first, so returning early with rejected leaves the ring as it was.
    std::vector<UndoEntry> loaded;
    int active = -1;
    int64_t work = 0;

    for (auto* ui : undo->getChildWithTagNameIterator (ENTRY_TAG))
    {
        if ((int) loaded.size() >= size - 1)
            return LoadResult::rejected;

        // Looking an attribute up walks the element's attribute list, so reading an entry
        // costs about the square of its attribute count; the whole load has a budget.
        for (auto* e : { ui, ui->getChildByName (STRINGS_TAG) })
            if (e != nullptr)
                work += (int64_t) e->getNumAttributes() * e->getNumAttributes();
        // The budget is 2^25 = 33554432. An entry with 97 pairs and four further attributes has
        // 198, or 39204 squared, and 255 of those come to 9997020.
        if (work > MAX_LOAD_WORK)
            return LoadResult::rejected;

        UndoEntry e;
        if (! reader.read (*ui, e))
            return LoadResult::rejected;

        // Appended before the mark is read, so active is one past the marked entry: a mark on the
        // third entry gives 3, which is where current has to stand.
        loaded.push_back (std::move (e));
        if (ui->getBoolAttribute ("active"))
            active = (int) loaded.size();
    }

    for (auto& e : entries)
        e = UndoEntry();
    // Starting from slot 0 makes entry k land in slot k, which lets active serve directly as a
    // slot number.
    head = current = tail = 0;

    // At most size - 1 entries were accepted, so no push here drops one. Each gets a new id and
    // the time of loading, and as m_lastId keeps counting, ids handed out before the load do not
    // carry over to the loaded entries.
    for (auto& e : loaded)
        push (std::move (e));

    // Without a mark every loaded entry stays undoable.
    if (active >= 0)
        current = active;

    return LoadResult::loaded;
}
