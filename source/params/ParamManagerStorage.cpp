// ParamManager: preset records, the factory presets and the user presets in the configuration
// file.

#include "ParamManager.h"
#include "ParamText.h"
#include "SettingsFileLock.h"

#include <algorithm>

namespace
{
// Values read from files, states and pasted text are kept inside the parameter's range.
double clampToRange (const Parameter& param, double v)
{
    return std::max (param.getMinValue(), std::min (param.getMaxValue(), v));
}

// An exact value read from a "logical" child; a text that is not a finite number is absent.
bool readLogical (const juce::XmlElement* logical, const juce::String& name, double& out)
{
    // The two tests come first so that a missing child or attribute leaves out untouched and reads
    // as absent, not as an empty text handed to the number parser.
    if (logical == nullptr || !logical->hasAttribute (name))
        return false;
    return ParamText::readDouble (logical->getStringAttribute (name), out);
}

// Whether the exact value v agrees with a stored text that read as `converted`: the
// parameter's own text for v is that text, or reads back as the same value. The parameter's
// text conversion decides, not a plain decimal rounding: a frequency of 5052 Hz is stored as
// "5100", and the text "5100" agrees with it.
bool textAgrees (const Parameter& param, double v, const juce::String& text, double converted)
{
    // Two spellings of one value agree as well: if the stored text is "0.50" and the parameter
    // writes "0.5", the strings differ, but both read back as the same number. The comparison can
    // be exact because both numbers come from the same textToLogical.
    const juce::String own = param.logicalToText (v);
    if (own == text)
        return true;
    double back = 0.0;
    return param.textToLogical (own, back) && back == converted;
}
} // namespace

//==============================================================================
// Records

const juce::XmlElement& ParamManager::valuesElementOf (const juce::XmlElement& record)
{
    // Values may stand on a nested root element or on the record itself. Number, name and deleted
    // mark are read from the record in both layouts. The reference points into the record and is
    // valid only as long as the record is.
    const auto* inner = record.getChildByName (XML_ROOT_TAG);
    return inner != nullptr ? *inner : record;
}

juce::XmlElement& ParamManager::valuesElementOf (juce::XmlElement& record)
{
    // Writable twin of the lookup above. It must choose the same element, or writePresetRecords
    // would put values where loading does not look.
    auto* inner = record.getChildByName (XML_ROOT_TAG);
    return inner != nullptr ? *inner : record;
}

int ParamManager::recordNumber (const juce::XmlElement& record)
{
    // A record without the attribute gives 0. Callers that must tell this from a written number
    // test for the attribute themselves, as loadPresetsFromXml does before it counts on its own.
    if (!record.hasAttribute (PRESET_NUMBER_ATTRIBUTE))
        return 0;
    return ParamText::leadingInt (record.getStringAttribute (PRESET_NUMBER_ATTRIBUTE));
}

bool ParamManager::isDeletedRecord (const juce::XmlElement& record)
{
    return record.getBoolAttribute (PRESET_DELETED_ATTRIBUTE, false);
}

void ParamManager::savePresetValuesToXml (const Preset& p, juce::XmlElement& e, bool withLogical) const
{
    juce::XmlElement* logical = nullptr;
    if (withLogical)
    {
        // An existing child is reused because reading takes the first child with this tag; values
        // written into a second one would be ignored.
        logical = e.getChildByName (LOGICAL_TAG);
        if (logical == nullptr)
            logical = e.createNewChildElement (LOGICAL_TAG);
    }

    for (int j = 0; j < getNumParams(); ++j)
    {
        const auto* param = (*this)[j];
        // Loading skips placeholders only, so a value with PARAM_NOT_STORED is not written here
        // but is still taken from an element that has it.
        if (param->isPlaceholder() || (param->getFlags() & PARAM_NOT_STORED) != 0)
            continue;
        const juce::String name = param->getInternalName();
        if (!isValidName (name))
            continue;

        const double v = p.getLogicalValue (j);
        // The attribute holds the parameter's own text, which may be rounded, and the child holds
        // the number itself. For 5052 Hz the attribute says "5100", and only the child lets
        // loading return to 5052.
        e.setAttribute (name, param->logicalToText (v));
        if (logical != nullptr)
            logical->setAttribute (name, ParamText::formatShortest (v));
    }

    writeToXml (p.stringParameters, e);
}

// Reads a preset on top of what p already holds. For each parameter the exact value is tried
// first, then the text, then the legacy name; a parameter found nowhere keeps its value in p.
// Callers therefore fill p with the wanted fallback first, as loadActiveValues and
// setOriginalPreset do.
void ParamManager::loadPresetValuesFromXml (Preset& p, const juce::XmlElement& e) const
{
    const auto* logical = e.getChildByName (LOGICAL_TAG);
    p.partial = e.getBoolAttribute (PRESET_PARTIAL_ATTRIBUTE, false);

    for (int j = 0; j < getNumParams(); ++j)
    {
        const auto* param = (*this)[j];
        if (param->isPlaceholder())
            continue;

        double v = p.getLogicalValue (j);
        bool found = false;
        const juce::String name = param->getInternalName();

        double exact = 0.0;
        // The exact value must be in v before the text is looked at, since the text is judged
        // against it. With 5052 here and "5100" as text, v stays 5052; if the text was edited to
        // "8000", neither test in textAgrees holds and v becomes 8000.
        if (readLogical (logical, name, exact))
        {
            v = clampToRange (*param, exact);
            found = true;
        }

        bool tryLegacy = !found;
        if (e.hasAttribute (name))
        {
            const juce::String text = e.getStringAttribute (name);
            double converted = 0.0;
            if (param->textToLogical (text, converted))
            {
                found = true;
                // The exact value stays while the text agrees with it; a text that says
                // something else was edited and wins.
                if (!textAgrees (*param, v, text, converted))
                    v = clampToRange (*param, converted);
                tryLegacy = false;
            }
            else
            {
                found = false;
                tryLegacy = true;
            }
        }

        // The legacy name is a fallback for when the current name gave nothing or its text could
        // not be read. Here the order is reversed: a readable text is used at once, and the exact
        // value only if that text is missing or unreadable.
        if (tryLegacy && param->hasLegacyInternalName())
        {
            const juce::String legacy = param->getLegacyInternalName();
            bool legacyRead = false;
            if (e.hasAttribute (legacy))
            {
                double converted = 0.0;
                legacyRead = param->textToLogical (e.getStringAttribute (legacy), converted);
                if (legacyRead)
                    v = clampToRange (*param, converted);
                found = legacyRead;
            }
            if (!legacyRead && readLogical (logical, legacy, exact))
            {
                v = clampToRange (*param, exact);
                found = true;
            }
        }

        // In a partial preset the last argument is true only for parameters the element supplied;
        // in a full preset it is true for the kept values too.
        p.setLogicalValue (j, v, found || !p.partial);
    }

    // Unlike the numeric values, string parameters do not keep what p held: they restart from the
    // factory strings, or from none in a partial preset, before the element's own are read over
    // them.
    p.stringParameters = p.partial ? StringParamMap() : getFactoryDefaultsStringParameters();
    // The band count comes from the element and decides how many names are looked up, so it is
    // limited: a negative count becomes 0 and one above MAX_BANDS becomes MAX_BANDS.
    const int numBands = juce::jlimit (0, (int)MAX_BANDS, ParamText::leadingInt (e.getStringAttribute (bandsKey)));
    readFromXml (e, getRegisteredStringParameters (numBands), p.stringParameters);

    p.stored = true;
}

// Reads the records into the bank and returns the indices whose values were loaded, in document
// order. Deleted, out of range, repeated and skipped active records are not in the result. Presets
// without a record stay as they were.
std::vector<int> ParamManager::loadPresetsFromXml (const juce::XmlElement& presetsElement, bool skipActive)
{
    std::vector<int> read;
    // Without the attribute the active number is 1, the same fallback loadState uses, so both
    // settle on the same preset.
    const int activeNumber = presetsElement.hasAttribute (ACTIVE_ATTRIBUTE)
                                 ? ParamText::leadingInt (presetsElement.getStringAttribute (ACTIVE_ATTRIBUTE))
                                 : 1;
    const int activeIndex = presetAttributeToIndex (activeNumber);

    // The first live record of a number is the one: the writer saves into it and the record
    // reader reads it (later ones, in a file edited by hand, are left alone).
    std::vector<bool> seen (presets.size(), false);
    // Stands in for the number of a record that has none: three such records, all loaded, become
    // numbers 1, 2 and 3.
    int running = 1;
    for (const auto* record : presetsElement.getChildWithTagNameIterator (PRESET_TAG))
    {
        if (isDeletedRecord (*record))
            continue;

        const int number = record->hasAttribute (PRESET_NUMBER_ATTRIBUTE) ? recordNumber (*record) : running;
        const int i = presetAttributeToIndex (number);
        // The range test must come first, because seen has one entry per preset and i is used to
        // index it.
        if (!presetIndexValid (i) || seen[(size_t)i])
            continue;
        seen[(size_t)i] = true;

        auto& p = presets[(size_t)i];
        if (p.setName (record->getStringAttribute (PRESET_NAME_ATTRIBUTE)))
            presetListChanged = true;

        // saveState writes the active record with a name but no values, as these are on the state
        // itself. The name is therefore taken above, while loading values from such a record would
        // only reset the preset's string parameters.
        if (skipActive && i == activeIndex)
            continue;

        loadPresetValuesFromXml (p, valuesElementOf (*record));
        read.push_back (i);
        ++running;
    }
    return read;
}

//==============================================================================
// Factory presets

void ParamManager::setFactoryDefaults (const juce::XmlElement& presetsElement)
{
    loadPresetsFromXml (presetsElement, false);
    for (auto& p : presets)
        p.settle();
    // Both copies are taken after settle, so they hold the settled presets. factoryPresets is the
    // base setOriginalPreset starts from; originalPresets begins equal to it and later takes on
    // what the configuration file holds.
    factoryPresets = presets;
    originalPresets = presets;
    applyLoadedBank();
}

bool ParamManager::setFactoryBank (const std::vector<Preset>& bank)
{
    // A bank of another size is refused before anything changes, so the loop can index both
    // vectors with the same i.
    if (bank.size() != presets.size())
        return false;
    for (size_t i = 0; i < bank.size(); ++i)
    {
        // The names must be compared before the assignment below, which replaces the old one.
        if (presets[i].name != bank[i].name)
            presetListChanged = true;
        presets[i] = bank[i];
        // The flag is set on its own so that the result does not depend on what the assignment of
        // a Preset copies.
        presets[i].partial = bank[i].partial;
        presets[i].settle();
    }
    factoryPresets = presets;
    originalPresets = presets;
    applyLoadedBank();
    return true;
}

bool ParamManager::setFactoryDefaults (const juce::String& presetsDocumentText)
{
    // Parsed from the text alone: nothing outside it is read.
    juce::XmlDocument document (presetsDocumentText);
    // The root's tag is not checked: the root itself is taken as the list, and its direct children
    // as the preset records. A text that does not parse leaves the bank as it was.
    const auto root = document.getDocumentElement();
    if (root == nullptr)
        return false;
    setFactoryDefaults (*root);
    return true;
}

void ParamManager::applyLoadedBank()
{
    // A valid current index also proves that the bank is not empty, which the use of presets[0]
    // below relies on.
    if (!presetIndexValid (currentPreset))
        return;

    copyParamsFromPreset (presets[(size_t)currentPreset], false, true);
    // Both A/B slots restart from the current preset, so what they held before the bank was loaded
    // is dropped.
    presetA = presets[(size_t)currentPreset];
    presetB = presets[(size_t)currentPreset];

    // The parameters' defaults come from preset 0, whichever preset is current; loadState is
    // different and takes them from the preset it selects.
    for (int j = 0; j < getNumParams(); ++j)
        (*this)[j]->setDefaultValueLogical (presets[0].getDefaultValue (j));
}

//==============================================================================
// The configuration file

ParamManager::PresetRecord ParamManager::makePresetRecord (const Preset& p, int number, const juce::String& name) const
{
    // The record holds the values as XML. The same record can thus go to the file and then to
    // setOriginalPreset, so both read the same texts.
    PresetRecord record;
    record.number = number;
    record.name = name;
    savePresetValuesToXml (p, record.values, true);
    return record;
}

ParamManager::PresetRecord ParamManager::makePresetRecord (int index) const
{
    if (!presetIndexValid (index))
        return {};
    const auto& p = presets[(size_t)index];
    return makePresetRecord (p, presetIndexToAttribute (index), p.name);
}

bool ParamManager::writePresetRecords (const juce::String& fileName, const std::vector<PresetRecord>& records)
{
    if (fileName.isEmpty())
        return false;
    // Read, changed and written under the lock every process takes for this file.
    const SettingsFileLock guard (juce::File (getConfigFileFullPath (fileName)));
    // The guard lives until the method returns, so the save at the end is still covered by it.
    // Without the lock nothing is read or written.
    if (!guard.isHeld())
        return false;

    // A missing file starts as a fresh root; one that does not parse or has another root is
    // refused and left as it is.
    juce::File file;
    std::unique_ptr<juce::XmlElement> root;
    if (!openConfig (fileName, file, root, true))
        return false;

    auto* list = root->getChildByName (PRESETS_TAG);
    if (list == nullptr)
        list = root->createNewChildElement (PRESETS_TAG);

    for (const auto& r : records)
    {
        juce::XmlElement* record = nullptr;
        // The first record with the number is taken even if it is marked deleted. Once revived, it
        // is also the first live one, which is the one the readers pick.
        for (auto* candidate : list->getChildWithTagNameIterator (PRESET_TAG))
        {
            if (recordNumber (*candidate) == r.number)
            {
                record = candidate;
                break;
            }
        }

        if (record != nullptr)
        {
            // A deleted number is revived in place.
            if (isDeletedRecord (*record))
                record->setAttribute (PRESET_DELETED_ATTRIBUTE, 0);
            record->setAttribute (PRESET_NAME_ATTRIBUTE, r.name);
        }
        else
        {
            record = list->createNewChildElement (PRESET_TAG);
            record->setAttribute (PRESET_NUMBER_ATTRIBUTE, r.number);
            record->setAttribute (PRESET_NAME_ATTRIBUTE, r.name);
        }

        // Values go where the readers look for them: each attribute replaced where it stands
        // or appended, and the "logical" child reused.
        auto& target = valuesElementOf (*record);
        // Attributes the new values do not mention stay in the file, for example those of
        // parameters this bank does not know.
        for (int i = 0; i < r.values.getNumAttributes(); ++i)
            target.setAttribute (r.values.getAttributeName (i), r.values.getAttributeValue (i));

        // Texts and exact values must be replaced together. If an old exact 5052 stayed beside a
        // new text "5100", loading would find that they agree and bring back 5052 instead of 5100.
        if (const auto* exact = r.values.getChildByName (LOGICAL_TAG))
        {
            auto* logical = target.getChildByName (LOGICAL_TAG);
            if (logical == nullptr)
                logical = target.createNewChildElement (LOGICAL_TAG);
            for (int i = 0; i < exact->getNumAttributes(); ++i)
                logical->setAttribute (exact->getAttributeName (i), exact->getAttributeValue (i));
        }
    }

    // The file is saved once, after the last record, so a return before this point leaves it
    // unchanged.
    return saveConfig (file, root.get());
}

bool ParamManager::saveCurrentPreset (const juce::String& fileName)
{
    if (!presetIndexValid (currentPreset))
        return false;

    // The record is built from the bank, so the live values must be captured into the current
    // preset first.
    liveCapture();
    const auto record = makePresetRecord (currentPreset);
    if (!writePresetRecords (fileName, {record}))
        return false;
    // Done only after the write succeeded, so a failed save does not change what a later reset
    // goes back to.
    setOriginalPreset (currentPreset, record);

    auto& p = presets[(size_t)currentPreset];
    if (!p.stored)
    {
        p.stored = true;
        presetListChanged = true;
    }
    if (currentPreset == 0)
        defaultSaved = true;
    return true;
}

bool ParamManager::saveCurrentPresetAs (const juce::String& fileName, int slot, const juce::String& name)
{
    if (!isUserPresetIndex (slot) || slot == currentPreset)
        return false;

    auto& target = presets[(size_t)slot];
    // The live values must reach the target before the current preset is reloaded or reset below,
    // because that overwrites the parameters.
    copyStateToPreset (target);
    target.setName (name);

    // The preset that was current drops its unsaved edits.
    if (isUserPresetIndex (currentPreset))
        loadCurrentPreset (fileName);
    else
        resetCurrentPreset();

    // saveCurrentPreset works on the current preset, so the switch to the slot has to come before
    // it.
    setCurrentPreset (slot, false);
    const bool saved = saveCurrentPreset (fileName);
    // Set even when the write failed, since the slot in the bank already has its new name and
    // values.
    presetListChanged = true;
    return saved;
}

bool ParamManager::saveCurrentPresetAsDefault (const juce::String& fileName)
{
    if (presets.empty())
        return false;

    // The live values go into preset 0 before the switch, so that the switch finds them there.
    copyStateToPreset (presets[0]);
    if (currentPreset != 0 || !presetLoaded)
        setCurrentPreset (0, false);
    return saveCurrentPreset (fileName);
}

// Returns true when no live record with this number is left in the file, which includes a missing
// file or list. It returns false for an empty name, a lock not held, a file that does not parse or
// has another root, or a failed save.
bool ParamManager::markPresetRecordsDeleted (const juce::String& fileName, int number)
{
    if (fileName.isEmpty())
        return false;

    const juce::File file (getConfigFileFullPath (fileName));
    if (!file.exists())
        return true;

    const SettingsFileLock guard (file);
    if (!guard.isHeld())
        return false;
    // Asked again under the lock, because another process may have removed the file since the
    // first test.
    if (!file.exists())
        return true;

    const auto root = parseFile (file);
    if (root == nullptr || !root->hasTagName (XML_ROOT_TAG))
        return false;

    auto* list = root->getChildByName (PRESETS_TAG);
    if (list == nullptr)
        return true;

    bool marked = false;
    // The loop does not stop at the first match: if a number occurs twice, a second live record
    // left unmarked would become the one that is read next time.
    for (auto* record : list->getChildWithTagNameIterator (PRESET_TAG))
    {
        if (recordNumber (*record) == number && !isDeletedRecord (*record))
        {
            record->setAttribute (PRESET_DELETED_ATTRIBUTE, 1);
            marked = true;
        }
    }

    return !marked || saveConfig (file, root.get());
}

bool ParamManager::deleteUserPreset (const juce::String& fileName, int index)
{
    // The index is tested before the file is touched, and the original below is reset only once
    // the file agrees. The preset in the bank is left as it is; the caller resets it, as
    // revertDefaultPresetFromUI does.
    if (!presetIndexValid (index) || !markPresetRecordsDeleted (fileName, presetIndexToAttribute (index)))
        return false;
    setOriginalPreset (index, nullptr);
    return true;
}

std::unique_ptr<juce::XmlElement> ParamManager::readPresetRecord (const juce::String& fileName, int number)
{
    if (fileName.isEmpty())
        return nullptr;

    const auto root = parseFile (juce::File (getConfigFileFullPath (fileName)));
    const auto* list =
        root != nullptr && root->hasTagName (XML_ROOT_TAG) ? root->getChildByName (PRESETS_TAG) : nullptr;
    if (list == nullptr)
        return nullptr;

    const auto* record = findLiveRecord (*list, number);
    // A copy is returned because the parsed document, which owns the record, is destroyed on
    // return.
    return record != nullptr ? std::make_unique<juce::XmlElement> (*record) : nullptr;
}

const juce::XmlElement* ParamManager::findLiveRecord (const juce::XmlElement& presetsElement, int number)
{
    for (const auto* record : presetsElement.getChildWithTagNameIterator (PRESET_TAG))
        if (recordNumber (*record) == number && !isDeletedRecord (*record))
            return record;
    return nullptr;
}

bool ParamManager::loadCurrentPresetFromRecord (const juce::XmlElement* record)
{
    // The reset comes first because loading keeps whatever the record does not mention, and that
    // should not be the unsaved edits.
    resetCurrentPreset();
    if (!presetIndexValid (currentPreset))
        return false;

    auto& p = presets[(size_t)currentPreset];
    if (record != nullptr)
    {
        if (p.setName (record->getStringAttribute (PRESET_NAME_ATTRIBUTE)))
            presetListChanged = true;
        loadPresetValuesFromXml (p, valuesElementOf (*record));
        p.changed = false;
    }

    // Also done without a record, so the parameters then take the preset as the reset left it. The
    // false returned in that case means only that no record was there.
    copyParamsFromPreset (p, false, true);
    setOriginalPreset (currentPreset, record);
    return record != nullptr;
}

void ParamManager::setOriginalPreset (int index, const juce::XmlElement* record)
{
    if (record == nullptr)
        setOriginalPreset (index, {}, nullptr);
    else
        setOriginalPreset (index, record->getStringAttribute (PRESET_NAME_ATTRIBUTE), &valuesElementOf (*record));
}

void ParamManager::setOriginalPreset (int index, const PresetRecord& record)
{
    setOriginalPreset (index, record.name, &record.values);
}

void ParamManager::setOriginalPreset (int index, const juce::String& name, const juce::XmlElement* values)
{
    if (!presetIndexValid (index))
        return;

    // As loadCurrentPresetFromRecord builds the preset it applies.
    auto& original = originalPresets[(size_t)index];
    // Starting from the factory preset gives a value missing from the record its factory value.
    // With no values at all the original is the factory preset, name included.
    original = factoryPresets[(size_t)index];
    if (values != nullptr)
    {
        original.setName (name);
        loadPresetValuesFromXml (original, *values);
    }
}

bool ParamManager::loadCurrentPreset (const juce::String& fileName)
{
    const auto record = presetIndexValid (currentPreset)
                            ? readPresetRecord (fileName, presetIndexToAttribute (currentPreset))
                            : nullptr;
    return loadCurrentPresetFromRecord (record.get());
}

std::vector<bool> ParamManager::getUserSlotsInUse() const
{
    // Entries below numFactoryPresets stay false; findFreeUserPreset does not offer them because
    // its search starts after the factory presets.
    std::vector<bool> inUse ((size_t)getNumPresets(), false);

    // A slot in use in the bank, and a slot that the factory presets fill, are never free,
    // whatever the file holds.
    for (int i = numFactoryPresets; i < getNumPresets(); ++i)
        inUse[(size_t)i] = presets[(size_t)i].stored || factoryPresets[(size_t)i].stored;
    return inUse;
}

// inUse is taken by value, so slots used in the file can be marked here without changing the
// caller's list. With 3 factory presets, 6 entries and slots 3 and 4 in use, the result is 5; if 5
// is used as well, it is -1.
int ParamManager::findFreeUserPreset (const juce::String& fileName, std::vector<bool> inUse, int numFactory)
{
    const int numPresets = (int)inUse.size();

    if (fileName.isNotEmpty())
    {
        const auto root = parseFile (juce::File (getConfigFileFullPath (fileName)));
        if (const auto* list = root != nullptr ? root->getChildByName (PRESETS_TAG) : nullptr)
        {
            for (const auto* record : list->getChildWithTagNameIterator (PRESET_TAG))
            {
                if (isDeletedRecord (*record))
                    continue;
                const int i = presetAttributeToIndex (recordNumber (*record), numFactory);
                if (i >= 0 && i < numPresets)
                    inUse[(size_t)i] = true;
            }
        }
    }

    for (int i = juce::jmax (0, numFactory); i < numPresets; ++i)
        if (!inUse[(size_t)i])
            return i;
    return -1;
}

int ParamManager::getFreeUserPreset (const juce::String& fileName) const
{
    return findFreeUserPreset (fileName, getUserSlotsInUse(), numFactoryPresets);
}

bool ParamManager::hasGlobalPresets (const juce::String& fileName) const
{
    if (fileName.isEmpty())
        return false;
    const auto root = parseFile (juce::File (getConfigFileFullPath (fileName)));
    return root != nullptr && root->hasTagName (XML_ROOT_TAG) && root->getChildByName (PRESETS_TAG) != nullptr;
}

bool ParamManager::loadGlobalPresets (const juce::String& fileName)
{
    if (fileName.isEmpty())
        return false;
    const auto root = parseFile (juce::File (getConfigFileFullPath (fileName)));
    return root != nullptr && loadGlobalPresets (*root);
}

bool ParamManager::loadGlobalPresets (const juce::XmlElement& root)
{
    if (!root.hasTagName (XML_ROOT_TAG))
        return false;
    const auto* list = root.getChildByName (PRESETS_TAG);
    if (list == nullptr)
        return false;

    const auto read = loadPresetsFromXml (*list, false);
    // Index 0 is in the result only if the list has a live record for it, so this tells whether
    // the file holds a saved default.
    defaultSaved = std::find (read.begin(), read.end(), 0) != read.end();
    // What a reset of "Default" or of a user slot would read from this file.
    for (int i = 0; i < getNumPresets(); ++i)
        if (i == 0 || isUserPresetIndex (i))
            setOriginalPreset (i, findLiveRecord (*list, presetIndexToAttribute (i)));
    // Settled before applyLoadedBank, which copies the current preset to the parameters and to
    // both A/B slots.
    for (auto& p : presets)
        p.settle();
    applyLoadedBank();
    return true;
}

bool ParamManager::saveGlobalPresets (const juce::String& fileName)
{
    // Each stored user preset is written with its own values; only the current one takes the
    // live state.
    liveCapture();

    std::vector<int> indices;
    for (int j = numFactoryPresets; j < getNumPresets(); ++j)
        if (presets[(size_t)j].stored)
            indices.push_back (j);

    // With no stored user preset this counts as success, and the file is neither created nor
    // touched.
    if (indices.empty())
        return true;

    std::vector<PresetRecord> records;
    for (int j : indices)
        records.push_back (makePresetRecord (j));
    if (!writePresetRecords (fileName, records))
        return false;
    // records was filled in the order of indices, so entry k of one belongs to entry k of the
    // other. This runs only after the write succeeded.
    for (size_t k = 0; k < indices.size(); ++k)
        setOriginalPreset (indices[k], records[k]);
    return true;
}

bool ParamManager::revertDefaultPresetFromUI (const juce::String& fileName)
{
    if (!presets.empty() && (currentPreset != 0 || !presetLoaded))
        setCurrentPreset (0, false);
    // The record is deleted before the reset because deleting turns the original of preset 0 back
    // into the factory one. If the deletion fails, defaultSaved keeps its value.
    if (deleteUserPreset (fileName, 0))
        defaultSaved = false;
    return resetCurrentPreset();
}
