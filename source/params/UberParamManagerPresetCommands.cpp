// UberParamManager: the preset and A/B commands of the editor.
//
// Commands that read or write the preset file split their work with runFileCommand: what the
// file step needs is taken from the bank under `lock`, the file is read or written under
// file_guard alone, and the bank changes under `lock` once the file step has succeeded. A
// failed file step leaves the bank and the undo history as they were. Should the current
// preset have moved on in between (a program change from the host), the bank is left to that
// selection.

#include "UberParamManager.h"

#include "SettingsFileLock.h"

//==============================================================================
// Names and plain copies

juce::String UberParamManager::getCurrentPresetName() const
{
    const juce::ScopedLock sl (lock);
    return paramManager->getPresetName (paramManager->getCurrentPreset());
}

// The scan goes through the whole bank, unused slots and the current preset included, so the
// current preset's own name counts as taken.
bool UberParamManager::isPresetNameTaken (const juce::String& name, bool ignoreCase) const
{
    const juce::ScopedLock sl (lock);

    // A name is compared as a preset would keep it.
    const juce::String limited = ParamManager::Preset::limitName (name);
    // With ignoreCase both sides are lowered, here and in the loop, so "LEAD" finds a preset named
    // "Lead".
    const juce::String wanted = ignoreCase ? limited.toLowerCase() : limited;
    for (const auto& p : paramManager->presets)
        if ((ignoreCase ? p.name.toLowerCase() : p.name) == wanted)
            return true;
    return false;
}

void UberParamManager::copyStateToPreset (ParamManager::Preset& p) const
{
    const juce::ScopedLock sl (lock);
    paramManager->copyStateToPreset (p);
}

// Reads the live values, so it has to run before the caller overwrites them. It takes no lock of
// its own: callers hold `lock` around both this call and the change that follows.
void UberParamManager::pushResetPreset (const juce::String& presetName)
{
    if (!undoEnabled)
        return;

    // One logical value for each parameter, in index order. The entry is handed a bare pointer
    // without a length, so the vector must hold exactly numParams() values.
    std::vector<double> values ((size_t)numParams());
    for (int i = 0; i < numParams(); ++i)
        values[(size_t)i] = param (i)->getLogicalValue();

    undoInfo.pushResetPreset (presetName, values.data(), paramManager->getStringParameters());
    undoChanged = true;
}

// Applies p to the live state while the current preset stays selected. The undo step is therefore
// a reset of that preset, recorded under its name, and not a change of preset.
void UberParamManager::setStateFromPreset (const ParamManager::Preset& p)
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    pushResetPreset (pm.getPresetName (pm.getCurrentPreset()));
    pm.setStateFromPreset (p);
    refreshCachedFlags();
    setParamChangeFlags (INTERNAL_COPY, -1);
}

//==============================================================================
// Selecting, stepping, renaming

bool UberParamManager::stepPresetFromUI (bool forward)
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    // A negative target means that there is no preset to step to in this direction.
    const int target = forward ? pm.getNextPreset() : pm.getPrevPreset();

    // Where there is nowhere to go nothing is recorded, so the redo steps stay too.
    if (target >= 0)
    {
        if (undoEnabled)
        {
            // Pushed before the switch because the entry holds the preset being left: stepping
            // from 3 to 4 records 3.
            undoInfo.pushChangePreset (pm.getCurrentPreset());
            undoChanged = true;
        }
        pm.setCurrentPreset (target, true);
    }

    // Reached with or without a step, so the flags are raised even when the preset stayed the
    // same. The return value tells the two cases apart.
    refreshCachedFlags();
    setParamChangeFlags (SELECT_PRESET, -1);
    return target >= 0;
}

bool UberParamManager::prevPresetFromUI() { return stepPresetFromUI (false); }

bool UberParamManager::nextPresetFromUI() { return stepPresetFromUI (true); }

void UberParamManager::renameCurrentPresetFromUI (const juce::String& name)
{
    // Held from reading the current index to the end of the rename, so a program change from the
    // host can't slip in between and have the wrong preset renamed. renamePresetFromHost takes the
    // same lock again, which a JUCE critical section allows on one thread.
    const juce::ScopedLock sl (lock);
    renamePresetFromHost (paramManager->getCurrentPreset(), name);
}

// Both ends of the range are included: first 4 and last 6 reset parameters 4, 5 and 6. A range
// that is reversed or reaches outside the parameters is refused before the undo history is
// touched.
void UberParamManager::resetCurrentPresetFromUIPartially (int first, int last)
{
    const juce::ScopedLock sl (lock);

    if (first < 0 || first > last || last >= numParams())
        return;

    if (undoEnabled)
    {
        // The old values of the whole range go into one entry, so a single undo brings them all
        // back. They are normalized values keyed by parameter index, unlike the logical ones of
        // pushResetPreset.
        UndoEntry entry;
        entry.op = UndoInfo::CHANGE_PARAMETERS;
        for (int i = first; i <= last; ++i)
            entry.paramValues[i] = param (i)->getNormalizedValue();
        undoInfo.pushUndoEntry (entry);
        undoChanged = true;
    }

    paramManager->resetCurrentPresetPartially (first, last);
    abEqual = paramManager->isABEqual();
    changedByUser = true;

    // The flag goes to the parameters of the range alone; the others were not reset.
    for (int i = first; i <= last; ++i)
        param (i)->addChangeFlags (RESET_PRESET_FROM_UI);
}

//==============================================================================
// A/B

void UberParamManager::setABFromUI (bool b)
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    if (undoEnabled)
    {
        // Holds the side that was active before the switch, so it has to be pushed ahead of setAB.
        undoInfo.pushSetAB (pm.bActive);
        undoChanged = true;
    }

    pm.setAB (b);
    // Read after the switch, so that the flag describes the side that is now active.
    changedByUser = pm.isChangedByUser();
    setParamChangeFlags (SET_AB_FROM_UI, -1);
}

void UberParamManager::setAFromUI() { setABFromUI (false); }

void UberParamManager::setBFromUI() { setABFromUI (true); }

void UberParamManager::copyABFromUI()
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    if (undoEnabled)
    {
        // The active slot takes the live edits first, so that undoing the copy brings them
        // back when B is the slot being overwritten.
        pm.liveCapture();
        // B is what copyAB overwrites, so its values, its strings and the link state are recorded
        // before the copy.
        undoInfo.pushCopyAB (pm.presetB.values.data(), pm.presetB.stringParameters, pm.abLinked);
        undoChanged = true;
    }

    pm.copyAB();
    // Right after a copy both sides hold the same state, so no comparison is needed.
    abEqual = true;
}

void UberParamManager::copyBAFromUI()
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    if (undoEnabled)
    {
        // The mirror case of copyABFromUI: A is overwritten here, so when A is active its live
        // edits must be in the slot before it is recorded.
        pm.liveCapture();
        undoInfo.pushCopyBA (pm.presetA.values.data(), pm.presetA.stringParameters, pm.abLinked);
        undoChanged = true;
    }

    pm.copyBA();
    abEqual = true;
}

//==============================================================================
// Stored presets

bool UberParamManager::loadStoredPresets()
{
    std::unique_ptr<juce::XmlElement> root;
    {
        // The guard ends with this block, so the file is parsed without `lock`, and file_guard is
        // free again before `lock` is taken for the bank.
        const juce::ScopedLock fl (file_guard);
        root = ConfigFile::parseFile (configFile);
    }
    if (root == nullptr)
        return false;

    const juce::ScopedLock sl (lock);
    if (!paramManager->loadGlobalPresets (*root))
        return false;
    refreshCachedFlags();
    return true;
}

//==============================================================================
// Saving

bool UberParamManager::saveCurrentUserPresetFromUI() { return saveCurrentPresetRecord (nullptr); }

bool UberParamManager::saveCurrentUserPresetFromUI (const juce::String& name) { return saveCurrentPresetRecord (&name); }

bool UberParamManager::saveUserPresetFromUI (const UserPresetId& id, const juce::String& newName)
{
    return saveCurrentPresetRecord (&newName, &id);
}

// The identity is the index together with the name. The editor can hand it back later to
// saveUserPresetFromUI or deleteUserPresetFromUI, which refuse to act if another preset is current
// by then. An empty id is returned when the current preset is not a user preset.
UberParamManager::UserPresetId UberParamManager::getCurrentUserPreset() const
{
    const juce::ScopedLock sl (lock);
    const auto& pm = *paramManager;
    const int current = pm.getCurrentPreset();
    if (!pm.isUserPresetIndex (current))
        return {};
    return {current, pm.getPresetName (current)};
}

bool UberParamManager::isCurrentUserPreset (const UserPresetId& id) const
{
    const juce::ScopedLock sl (lock);
    return currentIs (id);
}

// Takes no lock, so callers must hold `lock`. Index and name both have to match: an id of {5,
// "Lead"} fails once another preset is selected, and also once preset 5 is renamed.
bool UberParamManager::currentIs (const UserPresetId& id) const
{
    const auto& pm = *paramManager;
    return pm.isUserPresetIndex (id.index) && pm.getCurrentPreset() == id.index &&
           pm.getPresetName (id.index) == id.name;
}

// A null newName keeps the present name, and a null expected accepts whichever preset is current.
// The result is false when the capture is refused and when the file could not be written.
bool UberParamManager::saveCurrentPresetRecord (const juce::String* newName, const UserPresetId* expected)
{
    struct Captured
    {
        // Stays -1 when the capture is refused; the file step tests it first and so doesn't write
        // the empty record.
        int index = -1;
        ParamManager::PresetRecord record;
    };

    bool saved = false;
    // The last step sets `saved` by reference and the value is returned right below, so all steps
    // have to be finished when this call returns.
    runFileCommand (
        [this, newName, expected]
        {
            auto& pm = *paramManager;
            Captured c;
            if (!pm.presetIndexValid (pm.getCurrentPreset()) || (expected != nullptr && !currentIs (*expected)))
                return c;
            c.index = pm.getCurrentPreset();
            // The record is made from the preset in the bank, so the live edits have to be
            // captured into it first.
            pm.liveCapture();
            c.record = pm.makePresetRecord (c.index);
            // Only the record gets the new name at this point. The preset in the bank keeps its
            // old one, so a failed write needs no undoing.
            if (newName != nullptr)
                c.record.name = ParamManager::Preset::limitName (*newName);
            return c;
        },
        [this] (const Captured& c)
        { return c.index >= 0 && ParamManager::writePresetRecords (configFileName, {c.record}); },
        [this, &saved, newName] (const Captured& c, bool written)
        {
            saved = written;
            if (!written)
                return;
            paramManager->setOriginalPreset (c.index, c.record);

            // The name is taken only now that the file holds it.
            if (newName != nullptr)
                renamePresetFromHost (c.index, *newName);

            auto& pm = *paramManager;
            auto& p = pm.presets[(size_t)c.index];
            // The list is marked as changed only when the preset becomes a stored one; saving it
            // again leaves the mark alone.
            if (!p.stored)
            {
                p.stored = true;
                pm.presetListChanged = true;
            }
            if (c.index == 0)
                pm.defaultSaved = true;
            // Has to come after the rename, which sets changedByUser to true. If another preset
            // was selected meanwhile, the flag belongs to that one and is left alone.
            if (pm.getCurrentPreset() == c.index)
                changedByUser = false;
        });
    return saved;
}

// Writes the live state, whichever preset it belongs to, into the record of preset 0, and then
// makes preset 0 current.
bool UberParamManager::saveCurrentPresetAsDefaultFromUI()
{
    struct Captured
    {
        explicit Captured (int numParams) : live (numParams) {}
        bool valid = false;
        ParamManager::Preset live;
        ParamManager::PresetRecord record;
    };

    bool saved = false;
    runFileCommand (
        [this]
        {
            auto& pm = *paramManager;
            Captured c (numParams());
            if (pm.getNumPresets() == 0)
                return c;
            c.valid = true;
            pm.copyStateToPreset (c.live);
            // Number and name are those of preset 0, so "Default" keeps its identity and the name
            // of the current preset is not carried over.
            c.record = pm.makePresetRecord (c.live, pm.presetIndexToAttribute (0), pm.getPresetName (0));
            return c;
        },
        [this] (const Captured& c) { return c.valid && ParamManager::writePresetRecords (configFileName, {c.record}); },
        [this, &saved] (const Captured& c, bool written)
        {
            saved = written;
            if (!written)
                return;

            auto& pm = *paramManager;
            pm.setOriginalPreset (0, c.record);
            // This reference is still used after setCurrentPreset and liveCapture, so neither may
            // resize the preset list.
            auto& preset0 = pm.presets[0];
            for (int i = 0; i < numParams(); ++i)
                preset0.setLogicalValue (i, c.live.getLogicalValue (i), true);
            preset0.stringParameters = c.live.stringParameters;

            // Preset 0 has its new values by now, so the switch finds the saved state there. It is
            // skipped when preset 0 is already current and has been applied.
            if (pm.getCurrentPreset() != 0 || !pm.presetLoaded)
                pm.setCurrentPreset (0, false);
            pm.liveCapture();

            if (!preset0.stored)
            {
                preset0.stored = true;
                pm.presetListChanged = true;
            }
            pm.defaultSaved = true;
        });
    return saved;
}

// Saves the live state to another user slot and selects it. A requestedSlot below 0 asks for a
// free slot to be found. Returns the slot used, or -1 if the slot is refused, none is free, the
// file lock is not obtained or the write fails.
int UberParamManager::saveAsUserPreset (int requestedSlot, const juce::String& name)
{
    struct Captured
    {
        explicit Captured (int numParams) : live (numParams) {}
        bool valid = false;
        int current = 0;
        bool currentIsUser = false;
        int currentNumber = 0;
        int numFactory = 0;
        std::vector<bool> inUse;
        ParamManager::Preset live;
        ParamManager::PresetRecord record;
    };

    // Carries the chosen slot from the file step to the bank step, along with the stored record of
    // the preset that is being left.
    struct FileResult
    {
        int slot = -1;
        bool written = false;
        std::unique_ptr<juce::XmlElement> currentRecord;
    };

    int result = -1;
    runFileCommand (
        [this, requestedSlot, &name]
        {
            auto& pm = *paramManager;
            Captured c (numParams());
            c.current = pm.getCurrentPreset();
            // A requested slot must be a user slot other than the current one: with preset 12
            // current, a request for 12 leaves c.valid false and the result at -1.
            if (requestedSlot >= 0 && (!pm.isUserPresetIndex (requestedSlot) || requestedSlot == c.current))
                return c;

            c.valid = true;
            c.currentIsUser = pm.isUserPresetIndex (c.current);
            c.currentNumber = pm.presetIndexToAttribute (c.current);
            c.numFactory = pm.getNumFactoryPresets();
            c.inUse = pm.getUserSlotsInUse();
            // The slot of the current preset is never a new one.
            if (pm.presetIndexValid (c.current))
                c.inUse[(size_t)c.current] = true;

            pm.copyStateToPreset (c.live);
            // The number 0 is provisional: the slot is not known until the file step, which puts
            // the real number into its own copy.
            c.record = pm.makePresetRecord (c.live, 0, name);
            return c;
        },
        [this, requestedSlot] (const Captured& c)
        {
            FileResult r;
            if (!c.valid)
                return r;

            // Finding the slot and writing it happen under one hold of file_guard and of the
            // file's lock, so no other instance, in this process or another, can take the slot
            // in between: the file is read again under the lock before the slot is chosen.
            const SettingsFileLock guard (configFile);
            if (!guard.isHeld())
                return r;
            // The slots in use matter to the search alone. A slot that was asked for by index is
            // taken even if it holds a preset, which is then overwritten.
            r.slot = requestedSlot >= 0 ? requestedSlot
                                        : ParamManager::findFreeUserPreset (configFileName, c.inUse, c.numFactory);
            if (r.slot < 0)
                return r;

            // The preset that is current drops its unsaved edits: its record is read back.
            if (c.currentIsUser)
                r.currentRecord = ParamManager::readPresetRecord (configFileName, c.currentNumber);

            auto record = c.record;
            // Uses the captured factory count, since this step runs without `lock` and must not
            // read the bank.
            record.number = ParamManager::presetIndexToAttribute (r.slot, c.numFactory);
            r.written = ParamManager::writePresetRecords (configFileName, {record});
            return r;
        },
        [this, &name, &result] (const Captured& c, const FileResult& r)
        {
            if (!r.written)
                return;

            auto& pm = *paramManager;
            pm.setOriginalPreset (r.slot, c.record);
            auto& target = pm.presets[(size_t)r.slot];
            for (int i = 0; i < numParams(); ++i)
                target.setLogicalValue (i, c.live.getLogicalValue (i), true);
            target.stringParameters = c.live.stringParameters;
            target.setName (name);

            // Must happen before the new slot is selected, because both calls act on the current
            // preset. The edits are not lost, as the target was filled from c.live: saving preset
            // 3 to slot 9 puts 3 back to its saved state and leaves the edits in 9.
            if (pm.getCurrentPreset() == c.current)
            {
                if (c.currentIsUser)
                    pm.loadCurrentPresetFromRecord (r.currentRecord.get());
                else
                    pm.resetCurrentPreset();
            }

            pm.setCurrentPreset (r.slot, false);
            pm.liveCapture();
            target.stored = true;
            pm.presetListChanged = true;
            result = r.slot;
        });
    return result;
}

// A negative slot is turned away here, since saveAsUserPreset would take it as a request for a
// free one.
bool UberParamManager::saveCurrentFactoryPresetAsUserFromUI (int slot, const juce::String& name)
{
    return slot >= 0 && saveAsUserPreset (slot, name) == slot;
}

int UberParamManager::addUserPresetFromUI (const juce::String& name) { return saveAsUserPreset (-1, name); }

// The answer is a snapshot: both locks are released on return and the slot can be taken
// afterwards. saveAsUserPreset therefore does its own search and doesn't rely on this one.
int UberParamManager::findFreeUserSlot() const
{
    std::vector<bool> inUse;
    int numFactory = 0;
    {
        const juce::ScopedLock sl (lock);
        inUse = paramManager->getUserSlotsInUse();
        numFactory = paramManager->getNumFactoryPresets();
    }
    const juce::ScopedLock fl (file_guard);
    return ParamManager::findFreeUserPreset (configFileName, std::move (inUse), numFactory);
}

//==============================================================================
// Resetting, reverting, deleting

void UberParamManager::finishResetCurrentPreset (const juce::XmlElement* record, bool fromFile)
{
    auto& pm = *paramManager;
    // Must precede the reset below, as it records the values that are about to be replaced.
    pushResetPreset (pm.getPresetName (pm.getCurrentPreset()));

    if (fromFile)
        pm.loadCurrentPresetFromRecord (record);
    else
        pm.resetCurrentPreset();

    abEqual = pm.isABEqual();
    changedByUser = false;
    setParamChangeFlags (SELECT_PRESET, -1);
}

void UberParamManager::resetCurrentPresetFromUI()
{
    struct Captured
    {
        int index = -1;
        int number = 0; // 0: restored from the pristine bank
    };

    // A user preset, and a saved "Default", come back from their record in the file.
    auto capture = [this]
    {
        const auto& pm = *paramManager;
        const int current = pm.getCurrentPreset();
        const bool fromFile =
            pm.isUserPresetIndex (current) || (current == 0 && pm.getNumPresets() > 0 && pm.presets[0].stored);
        return Captured{current, fromFile ? pm.presetIndexToAttribute (current) : 0};
    };

    {
        const juce::ScopedLock sl (lock);
        // A preset that needs no file is reset at once under this one hold of `lock`, without
        // going through the file step.
        if (capture().number == 0)
        {
            finishResetCurrentPreset (nullptr, false);
            return;
        }
    }

    // The capture runs again because `lock` was released in between and another preset may be
    // current. If that one needs no file, its number is 0, the file step returns null and the last
    // step restores it from the pristine bank.
    runFileCommand (
        capture,
        [this] (const Captured& c)
        {
            return c.number != 0 ? ParamManager::readPresetRecord (configFileName, c.number)
                                 : std::unique_ptr<juce::XmlElement>();
        },
        [this] (const Captured& c, const std::unique_ptr<juce::XmlElement>& record)
        {
            if (paramManager->getCurrentPreset() == c.index)
                finishResetCurrentPreset (record.get(), c.number != 0);
        });
}

bool UberParamManager::revertDefaultPresetFromUI()
{
    bool reverted = false;
    // A number of 0 stands for an empty bank and makes the file step fail, so nothing is changed
    // and the result is false.
    runFileCommand ([this] { return paramManager->getNumPresets() > 0 ? paramManager->presetIndexToAttribute (0) : 0; },
                    [this] (int number)
                    { return number != 0 && ParamManager::markPresetRecordsDeleted (configFileName, number); },
                    [this, &reverted] (int, bool deleted)
                    {
                        reverted = deleted;
                        if (!deleted)
                            return;

                        auto& pm = *paramManager;
                        pm.defaultSaved = false;
                        pm.setOriginalPreset (0, nullptr);
                        // The step restores the values as they are now into "Default", under its own name.
                        pushResetPreset (pm.getPresetName (0));
                        // resetCurrentPreset acts on the current preset, so preset 0 has to be
                        // selected before it is called.
                        if (pm.getCurrentPreset() != 0 || !pm.presetLoaded)
                            pm.setCurrentPreset (0, false);
                        pm.resetCurrentPreset();
                        refreshCachedFlags();
                    });
    return reverted;
}

bool UberParamManager::deleteCurrentUserPreset() { return deleteCurrentPresetRecord (nullptr); }

bool UberParamManager::deleteUserPresetFromUI (const UserPresetId& id) { return deleteCurrentPresetRecord (&id); }

// Marks the record as deleted in the file first and clears the slot only if that worked. A null
// expected accepts whichever user preset is current; otherwise index and name must both match.
bool UberParamManager::deleteCurrentPresetRecord (const UserPresetId* expected)
{
    struct Captured
    {
        int index = -1;
        int number = 0;
    };

    bool deleted = false;
    runFileCommand (
        [this, expected]
        {
            const auto& pm = *paramManager;
            const int current = pm.getCurrentPreset();
            if (!pm.isUserPresetIndex (current) || (expected != nullptr && !currentIs (*expected)))
                return Captured{};
            return Captured{current, pm.presetIndexToAttribute (current)};
        },
        [this] (const Captured& c)
        { return c.index >= 0 && ParamManager::markPresetRecordsDeleted (configFileName, c.number); },
        [this, &deleted] (const Captured& c, bool marked)
        {
            deleted = marked;
            if (!marked)
                return;

            auto& pm = *paramManager;
            pm.setOriginalPreset (c.index, nullptr);
            if (pm.getCurrentPreset() != c.index)
            {
                // No longer current: only the slot goes back to its pristine, unused state.
                pm.presets[(size_t)c.index] = pm.factoryPresets[(size_t)c.index];
                pm.presetListChanged = true;
                return;
            }

            // The slot has no live record any more: it resets to pristine and unused.
            finishResetCurrentPreset (nullptr, true);
            // Runs after finishResetCurrentPreset, so that the undo step pushed there is already
            // in the history when the deleted preset is removed from it. The call also returns the
            // preset to select next.
            const int select = undoInfo.erradicatePresetFromHistory (c.index);
            undoChanged = true;
            pm.setCurrentPreset (select, true);
            refreshCachedFlags();
        });
    return deleted;
}
