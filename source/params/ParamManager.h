#pragma once

#include "BandsStringParamList.h"
#include "ConfigFile.h"
#include "ParamList.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// The product's parameter set: every parameter (ParamList), the band and string parameters
// (BandsStringParamList), a bank of presets with a pristine copy of it, the current preset and
// the two comparison slots A and B. Also reads and writes the user presets in the product's
// configuration file, and carries the configuration-file statics (ConfigFile) under its own
// name.
//
// Presets are numbered by index in the bank: index 0 is "Default", then the other factory
// presets, then numUserPresets user slots at the end. Files and states name a preset by a
// number that stays stable when the number of factory presets changes: 1, 2, ... for the
// factory indices and 1000, 1001, ... for the user slots (presetIndexToAttribute).
//
// Set-up, in this order: the constructor, addParameter for every index (and the band
// registrations), commit(), then setFactoryDefaults with the factory-presets document.
//
// No locks: the live parameter manager owns this object and holds its lock around every use;
// the operations that touch the configuration file are also called under its file guard.
// The editor's refresh tick polls isEmptyUserPreset, canNextPreset, canPrevPreset,
// isPresetListChanged and isCurrentPresetChanged without the lock.
//
// Nothing here throws. Bad indices are refused quietly (a preset index outside the bank
// changes nothing; a parameter id outside the set gives the list's placeholder).
class ParamManager : public ParamList, public BandsStringParamList, public ConfigFile
{
public:
    // Attribute and element names of preset records, states and A/B elements.
    static constexpr const char* PRESET_NUMBER_ATTRIBUTE = "_No_";
    static constexpr const char* PRESET_NAME_ATTRIBUTE = "_Name_";
    static constexpr const char* PRESET_DELETED_ATTRIBUTE = "_Deleted_";
    static constexpr const char* PRESET_PARTIAL_ATTRIBUTE = "_Partial_";
    static constexpr const char* AB_ACTIVE_ATTRIBUTE = "_Active_";
    static constexpr const char* AB_LINKED_ATTRIBUTE = "_Linked_";
    static constexpr const char* PRESETS_TAG = "presets";
    static constexpr const char* PRESET_TAG = "preset";
    static constexpr const char* LOGICAL_TAG = "logical";
    static constexpr const char* ACTIVE_ATTRIBUTE = "active";

    // The first preset number of the user slots.
    static constexpr int FIRST_USER_PRESET_NUMBER = 1000;

    // One preset: a logical value per parameter index (with a bit telling whether the preset
    // really holds it), the defaults the parameters take while it is applied, its string
    // parameters and its name.
    struct Preset
    {
        explicit Preset (int numParams);
        Preset (const Preset&) = default;
        // Copies everything but count and partial, which stay the target's.
        Preset& operator= (const Preset& other);

        // Longest name a preset keeps: names read from files, states and hosts are cut there,
        // so what the host is offered as a program name stays within reason.
        static constexpr int MAX_NAME_LENGTH = 100;
        // The name as a preset keeps it (at most MAX_NAME_LENGTH characters).
        static juce::String limitName (const juce::String& name);

        // Stores a different name (limitName) and marks the preset changed; true when the
        // name differed.
        bool setName (const juce::String& newName);
        // Stores a differing value (and marks the preset changed) and sets or clears the
        // presence bit. An index outside 0..count-1 is ignored; a value that is not finite is
        // not stored (the presence bit is still set as asked).
        void setLogicalValue (int index, double value, bool isPresent);
        // 0 for an index outside the preset.
        double getLogicalValue (int index) const;
        bool isPresent (int index) const;
        double getDefaultValue (int index) const;
        // defaults = values; changed cleared.
        void settle();

        StringParamMap stringParameters;
        juce::String name;
        std::vector<double> values;
        std::vector<bool> present;
        std::vector<double> defaults;
        int count;
        bool changed = false;
        bool stored = false;
        bool partial = false;
    };

    ParamManager (int numParams, int numPresets, int numUserPresets);
    ~ParamManager() override;

    //==============================================================================
    // Set-up

    // Finishes the parameter list (automatic snap values), takes the current string
    // parameters as the registered ones and their factory values, names every preset
    // ("Default", "PRST001".., "USER001"..) and captures the current values into it; the
    // result is also the pristine bank and the content of both slots.
    void commit();

    // Loads the factory presets from a "presets" element (records "preset" with "_Name_",
    // optional "_No_" and the values on a child "QuorvaneLabs" or on the record itself) and
    // makes them the pristine bank; applies the current preset and makes it the content of A
    // and B; every parameter's default becomes its value in preset 0.
    void setFactoryDefaults (const juce::XmlElement& presetsElement);
    // The pristine bank (after setFactoryDefaults: the factory presets as read).
    const std::vector<Preset>& getFactoryBank() const { return factoryPresets; }
    // What setFactoryDefaults does, with the bank another manager of the same parameters made
    // from the document (its getFactoryBank): the same presets without reading the document
    // again. A bank of another size changes nothing and returns false.
    bool setFactoryBank (const std::vector<Preset>& bank);
    // The same from the document's text (the embedded factory-presets resource). False, and
    // nothing changes, when the text does not parse.
    bool setFactoryDefaults (const juce::String& presetsDocumentText);

    // Restores the whole bank from the pristine copy, selects preset 0 and applies it, and
    // makes it the content of A and B, A active and linked.
    void resetToFactoryDefaults();

    //==============================================================================
    // Presets and the live parameters

    // Captures every live logical value (all present) and the live string parameters.
    void copyStateToPreset (Preset& p) const;
    void copyParamsToPreset (Preset& p) const { copyStateToPreset (p); }
    // Applies values only (defaults stay), forced; a partial preset sets only the values it
    // holds and merges its string parameters instead of replacing them.
    void setStateFromPreset (const Preset& p);
    // Applies values and defaults. keepFlagged leaves PARAM_KEEP_ON_PRESET_CHANGE parameters
    // alone and, for a partial preset, sets only what it holds and merges its string
    // parameters. force marks every written parameter changed.
    void copyParamsFromPreset (const Preset& p, bool keepFlagged, bool force);
    // The capture taken before the live parameters change: the live state goes into the
    // current preset when it is a user preset, and into the active slot (both while linked).
    void liveCapture();
    // Live capture that also captures into a factory current preset when includeFactory.
    void syncPresetFromParameters (bool includeFactory);

    // Selects and applies a preset (the pristine version of a factory preset other than 0).
    // Nothing happens for an index outside the bank, or for the current one once a preset has
    // been applied.
    void setCurrentPreset (int index, bool keepFlagged);
    // The next or previous factory preset or stored user preset, -1 when there is none.
    int getNextPreset() const;
    int getPrevPreset() const;
    bool nextPreset();
    bool prevPreset();
    bool canNextPreset() const { return getNextPreset() >= 0; }
    bool canPrevPreset() const { return getPrevPreset() >= 0; }

    // Refused (false) for preset 0 until a preset has been applied, and for an index outside
    // the bank; true when the name changed.
    bool setPresetName (int index, const juce::String& name);
    juce::String getPresetName (int index) const;
    // False for a factory index; for a user index, true while the slot is not stored.
    bool isEmptyUserPreset (int index) const;
    bool isUserPresetIndex (int index) const { return index >= numFactoryPresets && index < getNumPresets(); }
    bool presetIndexValid (int index) const { return index >= 0 && index < getNumPresets(); }

    int presetIndexToAttribute (int index) const;
    // -1 for 0 and below; numbers beyond the bank give indices beyond it.
    int presetAttributeToIndex (int number) const;

    // Return the flag, clearing it when reset is true.
    bool isPresetListChanged (bool reset);
    bool isCurrentPresetChanged (bool reset);

    // Restores the current preset from the pristine bank and applies it. True for a user slot
    // and for preset 0; for another factory preset, whether its name changed.
    bool resetCurrentPreset();
    // Restores the values first..last of the current preset from the pristine bank and
    // applies them (parameters kept on preset change excepted). Out of range: nothing.
    void resetCurrentPresetPartially (int first, int last);
    // Whether the live state differs from the pristine version of the current preset.
    bool isChangedByUser() const;
    // Whether the live state differs from what resetting the current preset restores (its
    // original preset, below): whether a reset would change anything. Compares every value,
    // the string parameters and the preset's name; nothing is read from the file.
    bool isChangedFromOriginal() const;

    //==============================================================================
    // A/B slots

    void setAB (bool b);
    void copyAB();
    void copyBA();
    // Whether the live state equals the inactive slot.
    bool isABEqual() const;

    //==============================================================================
    // Parameter lookup

    // A static index, or a band id 10000..19999 (a dynamic band's own parameter, or the static
    // parameter of a static band). Anything else gives the placeholder.
    Parameter* operator[] (int id);
    const Parameter* operator[] (int id) const;
    // Whether the id has a host parameter; hostIndex receives it (for a band id, the static
    // index it stands for).
    bool isParamVisibleToHost (int id, int& hostIndex) const;
    void setSampleRate (double rate);
    void forceChanged (unsigned int mask);

    //==============================================================================
    // Band registry

    // Puts a copy of p's template at each of its static indices (named from the lists when
    // they are not empty, else "Band1_name" / "Band 1 Name"), registers p as band parameter k
    // and records the static indices. Takes p.
    void registerBandsParameterAndParameter (int k, BandsParamList::Param* p,
                                             const std::vector<juce::String>& internalNames,
                                             const std::vector<juce::String>& displayNames);
    // Band and band parameter of a band id or of a registered static index.
    bool decodeBandParameter (int index, int& band, int& k) const;
    // The first band whose parameter k reports (and clears) a change in mask.
    bool isChangedResetBand (int k, int& band, unsigned int mask);
    void forceChangedBand (int band, unsigned int mask);

    //==============================================================================
    // Groups of parameters ordered by value

    bool isGroupInOrder (const std::vector<int>& ids) const;
    // The (id, normalised value) changes that sort the group ascending, for the parameters at
    // offsets first..last beside each member.
    std::vector<std::pair<int, float>> orderGroupHelper (const std::vector<int>& ids, int first, int last) const;

    //==============================================================================
    // Preset records and the configuration file (file names are plain names in the maker
    // folder). A file that cannot be parsed or has another root is never written: it stays as
    // it was and the writer reports false. Files are written through a temporary file.

    // Value texts of every stored parameter, the string parameters, and with withLogical the
    // exact values on the child "logical".
    void savePresetValuesToXml (const Preset& p, juce::XmlElement& e, bool withLogical) const;
    // Reads a record's values into p (over what p holds), marks p stored. An exact "logical"
    // value is kept whenever the parameter's own text for it agrees with the record's text.
    void loadPresetValuesFromXml (Preset& p, const juce::XmlElement& e) const;
    // Reads the first live record of each number of a "presets" element into the bank (the one
    // the writer saves into; later ones are left alone); with skipActive the
    // values (not the name) of the record that "active" names are skipped. Returns the
    // indices whose values were read.
    std::vector<int> loadPresetsFromXml (const juce::XmlElement& presetsElement, bool skipActive);

    // Writes the current preset's record (after capturing the live state). True when written;
    // the preset becomes stored only then (for preset 0, defaultSaved too).
    bool saveCurrentPreset (const juce::String& fileName);
    // Saves the live state into another user slot under a name and makes it current. The
    // current preset drops its unsaved edits. False when slot is not a user slot other than
    // the current one, or the record could not be written.
    bool saveCurrentPresetAs (const juce::String& fileName, int slot, const juce::String& name);
    // Makes the live state preset 0 and writes it; true when written.
    bool saveCurrentPresetAsDefault (const juce::String& fileName);
    // Marks the records of a preset deleted. True when the file holds no live record of it
    // afterwards; false when the file could not be read or written.
    bool deleteUserPreset (const juce::String& fileName, int index);
    // Restores the current preset from the pristine bank, then from its live record, and
    // applies it. True when a record was read.
    bool loadCurrentPreset (const juce::String& fileName);
    // The lowest user slot that is free: without a live record in the file, not holding a
    // factory preset, not in use in the bank. -1 when all are taken.
    int getFreeUserPreset (const juce::String& fileName) const;
    bool hasGlobalPresets (const juce::String& fileName) const;
    // Reads every live record of the file into the bank and applies the current preset; the
    // read values become the presets' defaults, and defaultSaved tells whether the file holds
    // a "Default". True when the file had presets.
    bool loadGlobalPresets (const juce::String& fileName);
    // The same from the file's parsed root: nothing happens unless it is tagged
    // "QuorvaneLabs" and holds a "presets" element.
    bool loadGlobalPresets (const juce::XmlElement& root);
    // Writes every stored user preset with its own values (the current one with the live
    // state) in one write. True when written.
    bool saveGlobalPresets (const juce::String& fileName);
    // Selects preset 0, deletes a saved "Default" from the file and restores the pristine one.
    bool revertDefaultPresetFromUI (const juce::String& fileName);

    //==============================================================================
    // The same file work in two halves, for callers that must not hold the bank's lock while
    // the disk works: what to write is prepared from the bank, and the file is then read or
    // written by static functions that touch nothing of the bank; what they return is applied
    // to the bank afterwards.

    // One preset record ready to be written: its number, its name, and an element carrying the
    // value attributes and the "logical" child as savePresetValuesToXml writes them.
    struct PresetRecord
    {
        int number = 0;
        juce::String name;
        juce::XmlElement values{"values"};
    };

    // The record of preset index i, or of preset p under a number and a name.
    PresetRecord makePresetRecord (int index) const;
    PresetRecord makePresetRecord (const Preset& p, int number, const juce::String& name) const;
    // Writes the records into the file in one write: a record of the same number (deleted or
    // not) is revived and updated in place, others are appended. True when written.
    static bool writePresetRecords (const juce::String& fileName, const std::vector<PresetRecord>& records);
    // Marks every live record of that number deleted; as deleteUserPreset.
    static bool markPresetRecordsDeleted (const juce::String& fileName, int number);
    // A copy of the first live record of that number in a file of ours; null when there is
    // none or the file is missing, damaged or foreign.
    static std::unique_ptr<juce::XmlElement> readPresetRecord (const juce::String& fileName, int number);
    // loadCurrentPreset with the record already read (null: none).
    bool loadCurrentPresetFromRecord (const juce::XmlElement* record);
    // Makes the original preset of an index the pristine preset with a record's name and
    // values read over it, as a reset applies them; null: the pristine preset (the file holds
    // no record of it). The preset commands call it for every record they read, write or
    // delete. An index outside the bank is ignored.
    void setOriginalPreset (int index, const juce::XmlElement* record);
    void setOriginalPreset (int index, const PresetRecord& record);
    // Per preset index, whether the bank has the slot in use or the factory presets fill it.
    std::vector<bool> getUserSlotsInUse() const;
    // getFreeUserPreset over slots already known to be in use.
    static int findFreeUserPreset (const juce::String& fileName, std::vector<bool> inUse, int numFactoryPresets);
    // The numbering for a bank with that many factory presets.
    static int presetIndexToAttribute (int index, int numFactoryPresets);
    static int presetAttributeToIndex (int number, int numFactoryPresets);

    // The plug-in state and the live values as an element (ParamManagerState.cpp). These
    // hide ParamList's saveState / loadState, which the preset bank does not use.
    //
    // A state element carries the live values as a record's values (attributes and the
    // "logical" child), then "presets" (the current preset's number as "active" and a record
    // of every changed preset; the current one only with its number and name), then "A" and
    // "B" ("_Active_", and for the inactive slot "_Linked_" = 1 or its values).
    //
    // States and pasted elements come from outside: an element is read only when it keeps
    // within the bounds of isReadableState / isReadableValues, so reading it costs at most a
    // few hundred thousand attribute look-ups; otherwise nothing is changed.

    // The live values as record values of e (with the "logical" child when withLogical).
    void saveActiveValues (juce::XmlElement& e, bool withLogical) const;
    // Fills a state element: live capture, the live values, "presets", "A" and "B".
    void saveState (juce::XmlElement& state);
    // Sets the live parameters from record values (forced, so every consumer sees every
    // written parameter). resetMissing sends stored parameters that e lacks to their visual
    // default; string parameters that e lacks return to their factory values unless e is
    // partial. False, and nothing changes, when e is not readable.
    bool loadActiveValues (const juce::XmlElement& e, bool resetMissing);
    // Restores values, changed presets, the current preset and the A/B slots from a state
    // element of any tag. The current preset (factory or user) and the active slot take the
    // live values; afterwards exactly the presets the state lists count as changed (so saving
    // again gives the same state). False, and nothing changes, when the element is not
    // readable.
    bool loadState (const juce::XmlElement& state);

    // Most attributes an element of values (or its "logical" child) may carry: twice the
    // stored parameters and string parameters there can be, and some room.
    int getMaxValueAttributes() const;
    // Most "preset" records a state's "presets" element may hold: the bank and some room.
    int getMaxStateRecords() const { return getNumPresets() + 16; }
    bool isReadableValues (const juce::XmlElement& e) const;
    bool isReadableState (const juce::XmlElement& state) const;
    // Whether e carries any value this set reads: under a parameter's internal or legacy name,
    // a text the parameter reads (on e) or a finite number (on its "logical" child), or a
    // string parameter that can be registered. A name with a text that reads as nothing
    // ("nan", "garbage") does not count.
    bool carriesValues (const juce::XmlElement& e) const;

    int getNumPresets() const { return (int)presets.size(); }
    int getNumFactoryPresets() const { return numFactoryPresets; }
    int getNumUserPresets() const { return numUserPresets; }
    int getCurrentPreset() const { return currentPreset; }

    //==============================================================================
    // The bank. Public for the live manager, its undo history and the state code, which
    // change it under the live manager's lock.

    std::vector<Preset> presets;
    // Pristine copy taken by commit and setFactoryDefaults.
    std::vector<Preset> factoryPresets;
    // Per preset, what resetting it restores: the pristine preset, and for a user slot or
    // "Default" with a record in the configuration file, that record read over it. Follows
    // the records this bank reads, writes and deletes (setOriginalPreset); a record that
    // another instance writes meanwhile is seen only when this bank reads it.
    std::vector<Preset> originalPresets;
    int numFactoryPresets;
    int numUserPresets;
    int currentPreset = 0;
    // Set by every operation that applies a preset or a state; never cleared.
    bool presetLoaded = false;
    Preset presetA;
    Preset presetB;
    bool bActive = false;
    bool abLinked = true;
    bool presetListChanged = false;
    bool currentPresetChanged = true;
    // Whether the preset file holds a "Default" the user saved: read from the file by
    // loadGlobalPresets, set by every save of preset 0's record, cleared by a revert that
    // deleted it. (Preset 0 is `stored` from the factory bank on, so that mark cannot tell a
    // saved "Default" from the factory one.)
    bool defaultSaved = false;
    // Static list index to (band parameter k, band).
    std::map<int, std::pair<int, int>> bandRegistry;

private:
    // The element holding a record's values: its child "QuorvaneLabs" when it has one.
    static const juce::XmlElement& valuesElementOf (const juce::XmlElement& record);
    static juce::XmlElement& valuesElementOf (juce::XmlElement& record);
    // A record's "_No_", 0 when absent.
    static int recordNumber (const juce::XmlElement& record);
    static bool isDeletedRecord (const juce::XmlElement& record);
    // The first live record of that number in a "presets" element (the one the writer saves
    // into and readPresetRecord reads); null when there is none.
    static const juce::XmlElement* findLiveRecord (const juce::XmlElement& presetsElement, int number);

    bool isSelectable (int index) const;
    // Whether the live state differs from a preset, or the current preset's name from its name.
    bool liveDiffersFrom (const Preset& reference) const;
    // setOriginalPreset from a name and a record's values (null: the pristine preset).
    void setOriginalPreset (int index, const juce::String& name, const juce::XmlElement* values);
    // Applies the current preset, makes it the content of A and B and every parameter's
    // default its value in preset 0 (after the bank was filled from XML).
    void applyLoadedBank();

    JUCE_DECLARE_NON_COPYABLE (ParamManager)
};
