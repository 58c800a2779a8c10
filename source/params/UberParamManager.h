#pragma once

#include "ParamManager.h"
#include "ParamSmoother1.h"
#include "UndoInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class GlobalParamList;

// Why a parameter last moved: a word of these bits per parameter (Parameter::getChangeFlags).
// Writers OR bits in; the editor's state watcher reads and clears them.
enum ParamChangeFlags : unsigned int
{
    PASTE_STATE = 0x1,
    SELECT_PRESET = 0x2,
    LOAD_STATE = 0x4,
    FACTORY_DEFAULTS = 0x8,
    FROM_UI = 0x10,
    RESET_PRESET_FROM_UI = 0x20,
    SET_AB_FROM_UI = 0x40,
    INTERNAL_COPY = 0x80,
    FROM_HOST = 0x100,
    UNDO_FROM_UI = 0x200,
    REDO_FROM_UI = 0x400,
    PLUGIN_LOAD = 0x800,
    FROM_DSP = 0x1000,
    ADD_DYNAMIC_BAND = 0x2000,
    DEL_DYNAMIC_BAND = 0x4000,
};

// The live front end of one plug-in instance's parameters. It owns the ParamManager (the
// parameters, the preset bank and the A/B slots) and adds what concurrent callers need: one
// recursive lock, the entry points for values from the host, the signal processing and the
// editor (gestures and undo recording), the change reasons, a lookup by internal name, the
// sample-rate hand-over, and an optional host-order translation table.
//
// Parameters are addressed as in ParamManager::operator[]: 0..count-1 for the static
// parameters, 10000 + band * 100 + k for band parameters. "Every parameter" means the static
// ones.
//
// Locks, always in this order when several are held: `lock`, then config_root_guard, then
// file_guard, then the configuration file's SettingsFileLock (which other processes honour;
// every read, change and write of the file holds it). No code takes `lock` while it holds one
// of the static guards.
//
// The audio thread only tries `lock` (its dispatch and the host's automation go on without
// what they could not do and do it later), and the message thread may wait for it, so
// everything done under `lock` is in-memory work that ends quickly: no file is read or written
// while `lock` is held. Commands that need a file split their
// work with runFileCommand: capture under `lock`, file work under file_guard alone, apply
// under `lock` again.
//
// The operations live in one source file per area:
//   UberParamManager.cpp             construction, value entry, change reasons, sample rate,
//                                    host translation, the file-command shape
//   UberParamManagerHostPresets.cpp  preset selection and renaming from the host, preset names
//   UberParamManagerUndo.cpp         undo, redo and the descriptions of undo steps
// and, beside them, the plug-in state and copy text, the preset and A/B commands, the shared
// configuration values, and the band, string and group commands.
class UberParamManager
{
public:
    using UndoInfo = ::UndoInfo;
    using UndoEntry = UndoInfo::UndoEntry;

    // Slots of the undo ring (it keeps one less step).
    static constexpr int UNDO_RING_SIZE = 256;
    // Smoothing time of the parameter smoother, in seconds.
    static constexpr double SMOOTHING_SECONDS = 0.1;

    // Takes ownership of manager (not null) and binds the configuration file of that name in
    // the maker folder. Every parameter gets the reason PLUGIN_LOAD.
    UberParamManager (ParamManager* manager, const juce::String& configFileName);
    ~UberParamManager();

    //==============================================================================
    // Lookup (no lock)

    // Parameter::getValue of the parameter at the index.
    double getValue (int index) const;
    // The static index of the parameter with that internal name, -1 when there is none. When
    // two parameters share a name, the later index answers.
    int indexByName (const juce::String& internalName) const;

    //==============================================================================
    // Value entry (under `lock`)

    // A value from the host: when it differs from the current normalised value, it is set
    // with the change mask 0xfffb (every consumer but the host), the state counts as changed
    // by the user and the parameter gets FROM_HOST. An equal value, or one that is not a
    // finite number, does nothing. Allocates nothing.
    void setParameterFromHost (int index, float normalised);
    // The same for a value computed by the signal processing: mask 0xfffe, reason FROM_DSP.
    void setParameterFromDSP (int index, float normalised);

    // An editor control grabs the parameter: records its value before the gesture as one undo
    // step (unless undo is off or the parameter is not recorded) and opens the gesture.
    void touchParameterFromUI (int index);
    // A value from the editor. Outside a gesture the change is recorded for undo, merged with
    // the newest step when it follows it closely (see UndoInfo::recordParameterChange); inside
    // one nothing is recorded. The value is always forced into the parameter with the mask
    // 0xffff and the reason FROM_UI. Returns whether a gesture is open on the parameter. A
    // value that is not a finite number is ignored.
    bool changeParameterFromUI (int index, float normalised);
    // The control lets go: when the step the gesture recorded restores exactly the value the
    // parameter has now, the gesture changed nothing and its step is removed, wherever it now
    // is in the history (an undo during the gesture may have turned it into a redo step).
    void releaseParameterFromUI (int index);
    // Applies the pairs in order through changeParameterFromUI (fromUI) or
    // setParameterFromDSP, holding `lock` across the whole list.
    void bulkParameterChange (const std::vector<std::pair<int, float>>& changes, bool fromUI);
    // Every parameter flagged PARAM_FLAT_GAIN_RESET goes to its default value as an editor
    // change; changes made together become one undo step.
    void setFlatGain();

    // Whether a gesture is open on the parameter.
    bool isInGesture (int index) const;

    //==============================================================================
    // Change reasons and masks (no lock)

    // index -1: every parameter.
    void setParamChangeFlags (unsigned int reasons, int index);
    // index -1: the OR over every parameter.
    unsigned int getParamChangeFlags (int index) const;
    void resetParamChangeFlags (int index);
    // Whether any parameter, static or of a dynamic band, has any bit of mask in its change
    // mask. Clears nothing.
    bool isChangedAny (unsigned int mask) const;

    // The names of the set bits in ascending order separated by blanks, or the number in
    // decimal when no known bit is set.
    static juce::String changeFlagsToText (unsigned int reasons);

    //==============================================================================
    // Other services

    // Hands a new rate to the parameters (sample-rate dependent ones, dynamic band copies
    // included, are marked changed) and the smoother. The rate already held does nothing.
    void setSampleRate (double rate);
    double getSampleRate() const { return lastSampleRate; }
    // Parameter::setNewVisualRange; for band 0 of a band parameter also the template that new
    // dynamic bands copy. Under `lock`.
    void setNewVisualRange (int index, double min, double max, double defaultValue, int precision);

    // Host position j wraps parameter table[j]. A table with fewer entries than parameters is
    // refused and changes nothing.
    void setDAWTranslationTable (const std::vector<int>& table);
    // The value times the parameter's host scale factor, or the value when it has none.
    float translateNormalizedValueFromDAW (int index, float value) const;
    // The value divided by the factor and clamped to 0..1, or the value when it has none.
    float translateNormalizedValueToDAW (int index, float value) const;

    // The undo clock (tests): every undo time stamp and glue window reads it.
    void setClock (UndoInfo::Clock clock) { undoInfo.setClock (std::move (clock)); }

    // What a history read from a saved state is checked against: the bank's slot count, the
    // registered band parameters and the string parameters that can exist.
    UndoInfo::XmlLimits getUndoXmlLimits() const;

    //==============================================================================
    // Presets from the host, and preset names

    // Selects a preset as the editor does (selectPresetFromUI); a user slot that holds no
    // saved preset, and an index outside the bank, are ignored.
    void selectPresetFromHost (int index);
    // Records a CHANGE_PRESET step with the previous preset, selects and applies the preset
    // (parameters kept on preset change stay) and reports SELECT_PRESET on every parameter.
    // An index outside the bank changes nothing.
    void selectPresetFromUI (int index);
    // Renames a preset slot. For the current preset the old name is recorded for undo when the
    // name really changes. A changed name marks the preset, the preset list and the state
    // changed. "Default" cannot be renamed before a preset has been applied.
    void renamePresetFromHost (int index, const juce::String& name);
    // The slot's name, "N/A" when it is empty.
    juce::String getPresetName (int index) const;

    //==============================================================================
    // Preset and A/B commands from the editor. Each takes `lock`, records what it overwrites
    // as one undo step (when undo is on), refreshes abEqual and changedByUser and reports its
    // change reason. The commands that read or write the preset file run through
    // runFileCommand: they must not be called by a thread that holds `lock` or a static guard.
    // A command whose file step fails returns false and changes neither the bank nor the
    // history.

    // The current preset's name.
    juce::String getCurrentPresetName() const;
    // Whether any slot of the bank, in use or not, has that name (compared in lower case with
    // ignoreCase).
    bool isPresetNameTaken (const juce::String& name, bool ignoreCase) const;
    // ParamManager::copyStateToPreset under `lock`.
    void copyStateToPreset (ParamManager::Preset& p) const;
    // Applies a preset's values as one RESET_PRESET step; reason INTERNAL_COPY.
    void setStateFromPreset (const ParamManager::Preset& p);

    // Step to the previous or next factory preset or stored user preset as a CHANGE_PRESET
    // step; false, and no step, when there is none. SELECT_PRESET is reported either way.
    bool prevPresetFromUI();
    bool nextPresetFromUI();
    // renamePresetFromHost for the current preset.
    void renameCurrentPresetFromUI (const juce::String& name);
    // Resets the parameters first..last of the current preset to its pristine values as one
    // CHANGE_PARAMETERS step; reason RESET_PRESET_FROM_UI on those parameters only. A range
    // outside the parameters does nothing.
    void resetCurrentPresetFromUIPartially (int first, int last);

    // Switch to slot A or B (a SET_AB step, also when that slot is already active); reason
    // SET_AB_FROM_UI.
    void setAFromUI();
    void setBFromUI();
    // Copy slot A over B, or B over A, and unlink them (a COPY_AB or COPY_BA step holding the
    // overwritten slot as it was, edits made on it included).
    void copyABFromUI();
    void copyBAFromUI();

    // Reads the user presets (and a saved "Default") stored in the configuration file into the
    // bank and applies the current preset (ParamManager::loadGlobalPresets): the file is read
    // under file_guard alone, the bank filled under `lock`. The processor calls it once, right
    // after the factory bank is set up. False, and nothing changes, when the file holds no
    // presets or cannot be read.
    bool loadStoredPresets();
    // Writes the current preset's record. True when written: the preset is then stored and
    // changedByUser false.
    bool saveCurrentUserPresetFromUI();
    // The same under a new name, in one step: the record is written with the name, and only
    // once it is written does the preset take the name (renamePresetFromHost: one rename step
    // when the name changes). False, and nothing changes, when the write fails.
    bool saveCurrentUserPresetFromUI (const juce::String& name);
    // Makes the live state "Default" (preset 0), selects it and writes it. True when written;
    // on failure nothing changes.
    bool saveCurrentPresetAsDefaultFromUI();
    // Saves the live state into another user slot under a name and makes that slot current;
    // the preset that was current drops its unsaved edits. False, and nothing changes, for a
    // slot that is not a user slot other than the current one, or when the write fails.
    bool saveCurrentFactoryPresetAsUserFromUI (int slot, const juce::String& name);
    // The whole "add a user preset": finds the lowest free user slot (no live record in the
    // file, not in use in the bank, not holding a factory preset) and saves into it as
    // saveCurrentFactoryPresetAsUserFromUI does, both under one hold of file_guard. The slot,
    // or -1 when no slot is free or the write failed (nothing changes then).
    int addUserPresetFromUI (const juce::String& name);
    // The slot addUserPresetFromUI would take now, -1 when every user slot is used: the bank is
    // read under `lock`, the file under file_guard (never both at once).
    int findFreeUserSlot() const;
    // Marks a saved "Default" deleted in the file, then selects preset 0 and restores the
    // factory "Default", as one RESET_PRESET step. False, and nothing changes, when the file
    // could not be read or written.
    bool revertDefaultPresetFromUI();
    // Restores the current preset as one RESET_PRESET step: a user preset (and a saved
    // "Default") from its record in the file, any other from the pristine bank. changedByUser
    // false; reason SELECT_PRESET.
    void resetCurrentPresetFromUI();
    // With a user preset current: marks its record deleted, resets the slot (now empty),
    // removes the preset from the undo history and selects the preset the history names.
    // False, and nothing changes, with a factory preset current or when the file could not be
    // read or written.
    bool deleteCurrentUserPreset();

    // A user preset as a dialog names it: its slot and its name when the dialog opened.
    struct UserPresetId
    {
        int index = -1;
        juce::String name;
    };
    // The current preset when it is a user preset, else an id with index -1.
    UserPresetId getCurrentUserPreset() const;
    // Whether the current preset is still the user preset of that id (same slot, same name).
    bool isCurrentUserPreset (const UserPresetId& id) const;
    // The two commands for the preset a dialog named: they act only while that preset is
    // current, checked under `lock` in the same step that captures it, so a preset the host
    // or another control selected meanwhile is never the one changed. False, and nothing
    // changes, when it is not (isCurrentUserPreset tells which) or the file step fails.
    // saveUserPresetFromUI writes the record under newName (the preset takes the name once it
    // is written).
    bool deleteUserPresetFromUI (const UserPresetId& id);
    bool saveUserPresetFromUI (const UserPresetId& id, const juce::String& newName);

    //==============================================================================
    // Undo and redo (under `lock`)

    // Apply one step and leave its inverse in the same slot. False, and nothing changes, when
    // undo is off or there is nothing to undo (redo).
    bool undo();
    bool redo();
    // undoChanged, cleared when clear is true.
    bool isUndoRedoChanged (bool clear);
    // The one-line description of an entry (the flag has no effect on the text).
    juce::String undoEntryToText (const UndoEntry& entry, bool forUndo) const;
    // The step i back from the newest undoable one (i forward from the first redoable one);
    // "" when there is none.
    juce::String getUndoItemText (int i) const;
    juce::String getRedoItemText (int i) const;
    // Applies an entry to the parameters, the preset bank and the A/B slots.
    void loadStateFromUndoEntry (const UndoEntry& entry);
    // Fills inverse with what applying entry will overwrite.
    void saveStateToUndoEntry (UndoEntry& inverse, const UndoEntry& entry) const;

    //==============================================================================
    // Plug-in state and copy text (UberParamManagerState.cpp; under `lock`, no file work)
    //
    // Saved states and pasted text come from outside. Text is read through SafeXml (bounded
    // size and nesting, no document type declarations), elements only within
    // ParamManager::isReadableState / isReadableValues, and a history element only when it
    // passes UndoInfo's checks; what is refused changes nothing.

    // The attribute a share code carries, right after the tag name: the name the user gave.
    static constexpr const char* SHARE_PRESET_NAME_ATTRIBUTE = "_preset_name";

    // Fills a state element: values, changed presets, current preset, A/B slots, then the
    // undo history.
    void saveState (juce::XmlElement& state);
    // Restores a state element of any tag (the caller checks the tag). When undo is on, a
    // history element that passes the checks replaces the history; one that does not leaves
    // the history as it was. Every parameter gets LOAD_STATE. False, and nothing changes,
    // when the element is not readable or carries no value this parameter set reads
    // (ParamManager::carriesValues).
    bool loadState (const juce::XmlElement& state);
    // The live value texts (and string parameters) as attributes of e.
    void getStateForCopy (juce::XmlElement& e) const;
    // Applies a pasted element as one undoable step (a RESET_PRESET entry with the state
    // before); the bank, the current preset and the slots are not touched. Every parameter
    // gets PASTE_STATE. False, and nothing changes, when the element is not readable.
    bool setStateFromPaste (const juce::XmlElement& e, bool resetMissing);

    // The copy text: one line without declaration, "<tag .../>" with the live values; with a
    // preset name it is a share code, the name first as SHARE_PRESET_NAME_ATTRIBUTE. Empty
    // when tag cannot be an XML name.
    juce::String getCopyText (const juce::String& tag, const juce::String& presetName = {}) const;
    // Pastes text: applied as setStateFromPaste only when it reads within SafeXml's bounds
    // for pasted text, its root is exactly tag and it carries at least one value this
    // parameter set reads. Otherwise false, and nothing changes.
    bool setStateFromPasteText (const juce::String& text, const juce::String& tag, bool resetMissing);

    // Bounds of pasted text (a copy text is a few kilobytes).
    static constexpr size_t MAX_PASTE_BYTES = 1u << 20;

    //==============================================================================
    // Band, string and group commands (UberParamManagerCommands.cpp; under `lock`)

    // Adds a dynamic band to every band parameter as one undoable step (ADD_BAND); newBand
    // receives its index. False, and nothing recorded, when no band parameter is registered
    // or the bands are at their most.
    bool addNewDynamicBand (int& newBand);
    // Removes the last dynamic band as one undoable step (REMOVE_BAND with the band's values
    // by band id). False, and nothing recorded, when only static bands remain.
    bool removeLastDynamicBand();
    // Merges string values (band entries and "_Bands_" included). Only entries that change
    // something count: none, and nothing happens. From the editor the old values are
    // recorded (glued into the newest CHANGE_STRING_PARAMETERS step when it is under 50 ms
    // old) and every parameter gets FROM_UI; otherwise FROM_HOST and nothing is recorded.
    void setStringValuesList (const StringParamMap& values, bool fromUI);
    void setStringValue (const juce::String& name, const juce::String& value, bool fromUI);
    // Sorts a group of parameters by value (ParamManager::orderGroupHelper) and applies the
    // changes as editor changes, so they become one undo step.
    void orderGroup (const std::vector<int>& ids, int first, int last);

    //==============================================================================
    // File commands

    // The shape of an editor command that reads or writes a file: capture() runs under `lock`
    // and returns a copy of what the file work needs; fileWork (captured) runs under
    // file_guard with `lock` released, so the audio thread's dispatch never waits for the
    // disk; apply (captured, result) runs under `lock` again. The steps are never nested, so
    // the lock order holds. Not to be called by a thread that already holds `lock` (it is
    // recursive: the file work would then run under it).
    template <typename Capture, typename FileWork, typename Apply>
    void runFileCommand (Capture&& capture, FileWork&& fileWork, Apply&& apply)
    {
        auto captured = [&]
        {
            const juce::ScopedLock sl (lock);
            return capture();
        }();
        if (beforeFileWorkForTests)
            beforeFileWorkForTests();
        auto result = [&]
        {
            const juce::ScopedLock fl (file_guard);
            return fileWork (std::as_const (captured));
        }();
        const juce::ScopedLock sl (lock);
        apply (captured, result);
    }

    //==============================================================================
    // Shared configuration

    // Guards the configuration copy shared by every instance of the process.
    static juce::CriticalSection config_root_guard;
    // Guards the reading and writing of the configuration and preset file.
    static juce::CriticalSection file_guard;
    // Tests: when set, runFileCommand calls it between the capture and the file work, with
    // neither lock held (a test holding file_guard then knows the command waits for it there).
    static inline std::function<void()> beforeFileWorkForTests;

    //==============================================================================
    // Shared configuration values: one parsed copy of the configuration file for every
    // instance of the process, read from memory and written back to the file whenever a value
    // changes. Lock order: `lock` (when the caller holds it), config_root_guard, file_guard.

    // The section of per-parameter snap-list overrides.
    static constexpr const char* SNAP_SECTION = "snap";

    // The parsed root; empty until first used and after cleanupLastInstance.
    static std::unique_ptr<juce::XmlElement> config_root;
    // Grows each time config_root is loaded from or written to the file.
    static std::atomic<int> config_root_revision;
    // The file's modification time when config_root was last loaded.
    static juce::Time config_file_modification;

    // Loads config_root when it is empty or the file changed on disk since it was loaded.
    void syncConfigValues() const;
    // Stores a value and writes the file, only when the value differs from the stored one.
    // Before writing, the file is read again, so what other instances, processes and the
    // preset commands wrote meanwhile is kept. True when the file holds the value afterwards;
    // false when the file could not be read (damaged or foreign files are never written), the
    // names cannot be stored, or the write failed (the copy keeps the value then).
    bool setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value);
    // A value from the copy (loaded first when empty), falling back to fallbackKey when key is
    // absent. value is left as passed when the answer is false.
    bool getConfigValue (const juce::String& section, const juce::String& key, const juce::String& fallbackKey,
                         juce::String& value) const;
    bool getConfigValue (const juce::String& section, const juce::String& key, juce::String& value) const;
    bool getConfigValueByHash (int sectionHash, int keyHash, juce::String& value) const;
    // Whether some instance loaded or wrote the copy since this instance last acknowledged it.
    // cachedOnly compares revisions only (no lock, no disk); otherwise a file changed on disk
    // also counts, and acknowledging re-loads it.
    bool isConfigModified (bool acknowledge, bool cachedOnly);
    // Drops the shared copy (the last instance of the process goes); the next use re-loads.
    static void cleanupLastInstance();
    // Writes every parameter's snap list into the "snap" section: only missing entries, or
    // with overwrite every entry that differs. The file is written only when something changed.
    void dumpSnapValues (bool overwrite);
    // Gives the parameter a snap list; with useOverride an entry of the "snap" section under
    // its internal name wins over list (read through the parameter's bounded reader). For band
    // 0 of a band parameter, the template and every other band get list.
    void setSnapValues (int index, const juce::String& list, bool useOverride);
    // The snap list of one scale of the parameter (Parameter::setScaleSnapValues), with the
    // same override: at construction, or later on the thread that reads snap lists (the
    // editor's, when it applies a channel mode).
    void setScaleSnapValues (int index, int scale, const juce::String& list, bool useOverride);
    // The slider map from values spread evenly over the knob, or placed at positions; with
    // alsoSnap the values are first made the snap list (override on). For band 0 of a band
    // parameter the template gets the same map.
    void setInterpolationMap (int index, const juce::String& values, bool alsoSnap);
    void setInterpolationMap (int index, const juce::String& values, const juce::String& positions, bool alsoSnap);

    //==============================================================================
    // Fields. Public ones are read directly by the processor and the editor.

    const std::unique_ptr<ParamManager> paramManager;
    // Recursive. Guards value entry, undo recording and applying, preset commands and the
    // state operations; the processor enters it around each dispatch pass.
    juce::CriticalSection lock;

    const juce::String configFileName;
    const juce::File configFile;
    int seenConfigRevision = 0;

    // Cached ParamManager::isABEqual() and isChangedByUser(), refreshed as operations go.
    bool abEqual = false;
    bool changedByUser = false;
    // Raised when the undo history changed in a way the editor shows; see isUndoRedoChanged.
    bool undoChanged = false;

    ParamSmoother1 smoother;
    UndoInfo undoInfo;
    bool undoEnabled = true;

    // The processor's global settings; filled by the processor, not owned.
    GlobalParamList* globalParamList = nullptr;

    bool hasDAWTranslation = false;
    // Host position to parameter index, and parameter index to host position (-1: none).
    std::vector<int> dawTranslation;
    std::vector<int> dawTranslationInverse;
    // Per parameter index, a factor between host and parameter normalised values. Nothing in
    // this product fills it.
    std::map<int, float> dawScale;

private:
    // One open or closed gesture of a parameter and the undo step its touch recorded (0:
    // none).
    struct Gesture
    {
        bool open = false;
        UndoInfo::EntryId entry = 0;
    };

    // The parameter at an index of the manager's index space (never null).
    Parameter* param (int index) const { return (*paramManager)[index]; }
    int numParams() const { return paramManager->getNumParams(); }

    // The host and processing entry points share this; it takes `lock`.
    void setFromOutside (int index, float normalised, unsigned int mask, unsigned int reason);
    // abEqual and changedByUser from the ParamManager; for every command of the class.
    void refreshCachedFlags();

    // Preset commands: records a RESET_PRESET step of the live state under that name (when
    // undo is on) and raises undoChanged.
    void pushResetPreset (const juce::String& presetName);
    // The end of a reset: the current preset restored from a record (fromFile) or from the
    // pristine bank, with its undo step, flags and reason.
    void finishResetCurrentPreset (const juce::XmlElement* record, bool fromFile);
    void setABFromUI (bool b);
    bool stepPresetFromUI (bool forward);
    // Writes the current preset's record, under a new name when newName is not null; with an
    // expected preset, only while it is current.
    bool saveCurrentPresetRecord (const juce::String* newName, const UserPresetId* expected = nullptr);
    // deleteCurrentUserPreset; with an expected preset, only while it is current.
    bool deleteCurrentPresetRecord (const UserPresetId* expected);
    // isCurrentUserPreset with `lock` held.
    bool currentIs (const UserPresetId& id) const;
    // Saves the live state into a user slot (-1: the lowest free one) under a name; the slot
    // or -1.
    int saveAsUserPreset (int slot, const juce::String& name);

    // Shared configuration: (re-)loads config_root from the file; config_root_guard held.
    void loadConfigRoot() const;
    // The "snap" section's entry for the parameter's internal name, else list.
    juce::String snapListWithOverride (int index, const juce::String& list) const;

    std::map<juce::String, int> nameToIndex;
    std::map<int, Gesture> gestures;
    double lastSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (UberParamManager)
};
