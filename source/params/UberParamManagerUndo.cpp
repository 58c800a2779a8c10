/*
 * Steps the parameter state back and forth through a history held in undoInfo, and words each
 * history item for display. An entry stores the values to return to, not the change that was made.
 * Undo and redo peek at the next entry, build its inverse from the current state, apply the entry
 * and then hand the inverse to the history, so the step can be reversed. The op of an entry
 * selects a case in three switches (apply, invert, describe), which must agree on the fields that
 * op uses; a new op needs a case in each.
 */
#include "UberParamManager.h"

#include <algorithm>

namespace
{
// Being a juce::String, this lets the descriptions join literals with +, which two plain literals
// cannot do.
const juce::String QUOTE ("\"");

// A multi-item description stops after this many items with " <...>".
constexpr int MAX_PARAMETER_ITEMS = 6;
constexpr int MAX_STRING_ITEMS = 7;
// String values longer than this are cut to one character more, followed by "...".
constexpr int MAX_STRING_VALUE_LENGTH = 15;
} // namespace

//==============================================================================
// Undo and redo

bool UberParamManager::undo()
{
    const juce::ScopedLock sl (lock);

    // The order matters: the inverse has to be saved before the entry is loaded, or it would
    // record the values just restored. For example, if a parameter went from 0.2 to 0.7, the entry
    // holds 0.2; the inverse takes the live 0.7, the load writes 0.2, and applyUndo receives the
    // inverse holding 0.7 for a later redo.
    UndoEntry entry;
    if (!undoEnabled || !undoInfo.peekUndoEntry (entry))
        return false;

    UndoEntry inverse;
    saveStateToUndoEntry (inverse, entry);
    loadStateFromUndoEntry (entry);
    undoInfo.applyUndo (inverse);

    // Comes after the load so that the refresh and the change flags see the restored values.
    refreshCachedFlags();
    undoChanged = true;
    setParamChangeFlags (UNDO_FROM_UI, -1);
    return true;
}

// Mirrors undo with the entry taken from the redo side. That entry is itself an inverse in the
// same format, so the same save and load functions serve both directions.
bool UberParamManager::redo()
{
    const juce::ScopedLock sl (lock);

    UndoEntry entry;
    if (!undoEnabled || !undoInfo.peekRedoEntry (entry))
        return false;

    UndoEntry inverse;
    saveStateToUndoEntry (inverse, entry);
    loadStateFromUndoEntry (entry);
    undoInfo.applyRedo (inverse);

    refreshCachedFlags();
    undoChanged = true;
    setParamChangeFlags (REDO_FROM_UI, -1);
    return true;
}

// Passing clear as true consumes the flag: later calls return false until another history change
// sets it again.
bool UberParamManager::isUndoRedoChanged (bool clear)
{
    const bool was = undoChanged;
    if (clear)
        undoChanged = false;
    return was;
}

//==============================================================================
// Applying an entry and recording its inverse

void UberParamManager::loadStateFromUndoEntry (const UndoEntry& e)
{
    // Undo and redo already hold this lock; juce::CriticalSection is re-entrant, so the same
    // thread can take it again.
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    const int n = numParams();

    auto setNormalizedValues = [&]
    {
        for (const auto& [index, value] : e.paramValues)
            param (index)->setNormalizedValue (value, true, CHANGE_ALL);
    };

    // A state's values into the live parameters; an entry read from a state may hold fewer.
    auto setLogicalValues = [&]
    {
        // The smaller count keeps both indexes in range. With 12 parameters and an entry of 10
        // values, parameters 0 to 9 are written and 10 and 11 keep their present values.
        const int count = std::min (n, (int)e.values.size());
        for (int i = 0; i < count; ++i)
            param (i)->setLogicalValue (e.values[(size_t)i], true);
    };

    // A state's values into an inactive slot, as capturing the live state would store them.
    auto fillSlot = [&] (ParamManager::Preset& slot)
    {
        const int count = std::min (n, (int)e.values.size());
        for (int i = 0; i < count; ++i)
            slot.setLogicalValue (i, e.values[(size_t)i], true);
        slot.stringParameters = e.stringValues;
    };

    // At preset index 0 with no preset loaded, the name stays as it is and the entry's name is
    // ignored.
    auto renameCurrent = [&]
    {
        if (pm.getCurrentPreset() != 0 || pm.presetLoaded)
            pm.setPresetName (pm.getCurrentPreset(), e.presetName);
    };

    switch (e.op)
    {
        case UndoInfo::CHANGE_PARAMETER:
            param (e.paramIndex)->setNormalizedValue (e.paramValue, true, CHANGE_ALL);
            break;

        case UndoInfo::CHANGE_PRESET:
            pm.setCurrentPreset (e.index, true);
            break;

        case UndoInfo::RESET_PRESET:
            setLogicalValues();
            renameCurrent();
            pm.setStringParameters (e.stringValues);
            break;

        case UndoInfo::SET_AB:
            pm.setAB (e.isB);
            break;

        case UndoInfo::COPY_AB:
            // The link flag is restored in either case. An entry marked linked carries no values,
            // because the slots were linked when it was captured, so there is nothing more to
            // write.
            pm.abLinked = e.linked;
            if (e.linked)
                break;
            // The active side lives in the parameters themselves and the other side in its stored
            // slot. Undoing a copy onto B therefore writes the live parameters while B is active,
            // and presetB while A is active.
            if (pm.bActive)
            {
                setLogicalValues();
                pm.setStringParameters (e.stringValues);
            }
            else
            {
                fillSlot (pm.presetB);
            }
            break;

        case UndoInfo::COPY_BA:
            pm.abLinked = e.linked;
            if (e.linked)
                break;
            // The reverse of COPY_AB: here the target is A, which is the stored slot exactly when
            // B is active.
            if (pm.bActive)
            {
                fillSlot (pm.presetA);
            }
            else
            {
                setLogicalValues();
                pm.setStringParameters (e.stringValues);
            }
            break;

        case UndoInfo::RENAME_PRESET:
            renameCurrent();
            break;

        case UndoInfo::CHANGE_PARAMETERS:
            setNormalizedValues();
            break;

        case UndoInfo::CHANGE_STRING_PARAMETERS:
            pm.setStringParameters (e.stringValues);
            break;

        // A band step applies only to the band it names: the last band, or the one to add
        // next. Out of step with the bands (a history restored from a state, or bands changed
        // by a preset or the host in between), it would drop another band or write the
        // removed band's values into a band that is still there.
        case UndoInfo::ADD_BAND:
            // Undoing an added band removes it. With 3 bands, an entry with index 2 matches 3 - 1
            // and leaves 2 bands.
            if (e.index == pm.getNumBands() - 1)
                pm.removeLastBand();
            break;

        case UndoInfo::REMOVE_BAND:
            // Continuing that example, the inverse has index 2, which equals the 2 bands now
            // present, so the band is added again. Its values are written only if addDynamicBand
            // succeeds, as they belong to the new band.
            if (e.index == pm.getNumBands() && pm.addDynamicBand())
                setNormalizedValues();
            break;

        default:
            break;
    }
}

void UberParamManager::saveStateToUndoEntry (UndoEntry& inverse, const UndoEntry& e) const
{
    const juce::ScopedLock sl (lock);

    const auto& pm = *paramManager;
    const int n = numParams();

    // Clears whatever the caller passed in, so fields that the op does not use hold their
    // defaults.
    inverse = UndoEntry();
    inverse.op = e.op;

    auto captureLive = [&]
    {
        inverse.values.resize ((size_t)n);
        for (int i = 0; i < n; ++i)
            inverse.values[(size_t)i] = param (i)->getLogicalValue();
        inverse.stringValues = pm.getStringParameters();
    };

    auto captureSlot = [&] (const ParamManager::Preset& slot)
    {
        // The flag is recorded even when unlinked, since applying the entry writes it back. Linked
        // slots need no values, as the apply step stops after the flag.
        inverse.linked = pm.abLinked;
        if (pm.abLinked)
            return;
        inverse.values.resize ((size_t)n);
        for (int i = 0; i < n; ++i)
            inverse.values[(size_t)i] = slot.getLogicalValue (i);
        inverse.stringValues = slot.stringParameters;
    };

    switch (e.op)
    {
        case UndoInfo::CHANGE_PARAMETER:
            inverse.paramIndex = e.paramIndex;
            inverse.paramValue = param (e.paramIndex)->getNormalizedValue();
            break;

        case UndoInfo::CHANGE_PRESET:
            // The index alone is enough here, because applying the entry goes through
            // setCurrentPreset.
            inverse.index = pm.getCurrentPreset();
            break;

        case UndoInfo::RESET_PRESET:
            captureLive();
            inverse.presetName = pm.getPresetName (pm.getCurrentPreset());
            break;

        case UndoInfo::SET_AB:
            inverse.isB = pm.bActive;
            break;

        case UndoInfo::COPY_AB:
            captureSlot (pm.presetB);
            break;

        case UndoInfo::COPY_BA:
            captureSlot (pm.presetA);
            break;

        case UndoInfo::RENAME_PRESET:
            inverse.presetName = pm.getPresetName (pm.getCurrentPreset());
            break;

        case UndoInfo::CHANGE_PARAMETERS:
            // Reads just the parameters named in the entry, so an entry for parameters 3 and 7
            // gives an inverse for 3 and 7.
            for (const auto& [index, value] : e.paramValues)
                inverse.paramValues[index] = param (index)->getNormalizedValue();
            break;

        case UndoInfo::CHANGE_STRING_PARAMETERS:
        {
            const auto live = pm.getStringParameters();
            for (const auto& [name, value] : e.stringValues)
            {
                const auto it = live.find (name);
                // A name that has no live value is recorded with an empty string, which the
                // description words as a removal.
                inverse.stringValues[name] = it != live.end() ? it->second : juce::String();
            }
            break;
        }

        case UndoInfo::ADD_BAND:
            // Band steps swap their op, unlike the others, because the opposite of removing a band
            // is adding one. The index and the band's values are carried over from the entry, so a
            // later re-add has values to write.
            inverse.op = UndoInfo::REMOVE_BAND;
            inverse.index = e.index;
            inverse.paramValues = e.paramValues;
            break;

        case UndoInfo::REMOVE_BAND:
            inverse.op = UndoInfo::ADD_BAND;
            inverse.index = e.index;
            inverse.paramValues = e.paramValues;
            break;

        default:
            break;
    }
}

//==============================================================================
// Descriptions

juce::String UberParamManager::undoEntryToText (const UndoEntry& e, bool) const
{
    const juce::ScopedLock sl (lock);

    // Descriptions say what applying the entry will do, which is why an ADD_BAND entry reads as a
    // removal.
    auto nameOf = [this] (int index) { return QUOTE + param (index)->getName() + QUOTE; };
    auto textOf = [this] (int index, float value)
    {
        const auto* p = param (index);
        auto text = p->normalizedToText (value);
        if (p->getLabel().isNotEmpty())
            text << " " << p->getLabel();
        return text;
    };

    switch (e.op)
    {
        case UndoInfo::CHANGE_PARAMETER:
            return "Change " + nameOf (e.paramIndex) + " parameter value back to " +
                   textOf (e.paramIndex, e.paramValue);

        case UndoInfo::CHANGE_PRESET:
            return "Change the current preset back to " + QUOTE + paramManager->getPresetName (e.index) + QUOTE;

        case UndoInfo::RESET_PRESET:
            return "Restore " + QUOTE + e.presetName + QUOTE + " preset values";

        case UndoInfo::SET_AB:
            return juce::String ("Restore A/B back to ") + (e.isB ? "B" : "A");

        case UndoInfo::COPY_AB:
            return e.linked ? "Revert A>B to initial state" : "Restore overwritten values by copy A>B operation";

        case UndoInfo::COPY_BA:
            return e.linked ? "Revert B>A to initial state" : "Restore overwritten values by copy B>A operation";

        case UndoInfo::RENAME_PRESET:
            return "Restore the preset name back to " + QUOTE + e.presetName + QUOTE;

        case UndoInfo::CHANGE_PARAMETERS:
        {
            juce::String text;
            int items = 0;
            // Builds one sentence: the first item opens with "Change" and the rest are joined by
            // "and". An entry without items gives an empty text.
            for (const auto& [index, value] : e.paramValues)
            {
                text << (items == 0 ? "Change " : " and ") << nameOf (index) << " to " << textOf (index, value);
                if (++items == MAX_PARAMETER_ITEMS)
                    return text + " <...>";
            }
            return text;
        }

        case UndoInfo::CHANGE_STRING_PARAMETERS:
        {
            juce::String text;
            int items = 0;
            for (const auto& [name, value] : e.stringValues)
            {
                const bool first = items == 0;
                if (value.isNotEmpty())
                {
                    // The end index of substring is exclusive, so a 20-character value shows its
                    // first 16 characters and then the dots.
                    const auto shown = value.length() > MAX_STRING_VALUE_LENGTH
                                           ? value.substring (0, MAX_STRING_VALUE_LENGTH + 1) + "..."
                                           : value;
                    text << (first ? "Set " : " and set ") << QUOTE << name << QUOTE << " parameter value back to "
                         << QUOTE << shown << QUOTE;
                }
                else
                {
                    text << (first ? "Remove " : " and remove ") << QUOTE << name << QUOTE << " parameter value";
                }
                if (++items == MAX_STRING_ITEMS)
                    return text + " <...>";
            }
            return text;
        }

        case UndoInfo::ADD_BAND:
            // Band indexes count from zero and the text from one: index 2 reads as band 3.
            return "Remove dynamic band " + juce::String (e.index + 1);

        case UndoInfo::REMOVE_BAND:
            return "Restore dynamic band " + juce::String (e.index + 1);

        default:
            return {};
    }
}

juce::String UberParamManager::getUndoItemText (int i) const
{
    const juce::ScopedLock sl (lock);

    // An index outside the history gives an empty text. The lock is held from the check through
    // the wording, so the count and the item read belong to the same history.
    if (i < 0 || i >= undoInfo.getUndoItemsCount())
        return {};
    return undoEntryToText (undoInfo.getUndoItem (i), true);
}

juce::String UberParamManager::getRedoItemText (int i) const
{
    const juce::ScopedLock sl (lock);

    if (i < 0 || i >= undoInfo.getRedoItemsCount())
        return {};
    return undoEntryToText (undoInfo.getRedoItem (i), false);
}
