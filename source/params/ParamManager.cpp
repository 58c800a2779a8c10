/*
 * Keeps a bank of presets in step with the live parameters. State flows two ways: liveCapture
 * copies the live values into the current user preset and the A/B slots, and copyParamsFromPreset
 * writes a preset back to the live parameters. Operations that replace the live state by selecting
 * a preset or switching or copying slots capture first, so that edits are not lost. Resets and
 * change checks compare with or copy from the pristine banks that commit fills, so commit has to
 * run before them. Lookups also accept band ids, which lead either to a list slot or to a dynamic
 * band's own parameter.
 */
#include "ParamManager.h"

#include "ParamText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Differs, with a NaN on either side counting as different.
bool differs (double a, double b) { return !(a == b); }
} // namespace

//==============================================================================
// ParamManager::Preset

ParamManager::Preset::Preset (int numParams)
    : values ((size_t)juce::jmax (0, numParams), 0.0), present ((size_t)juce::jmax (0, numParams), false),
      defaults ((size_t)juce::jmax (0, numParams), 0.0), count (juce::jmax (0, numParams))
{
}

// The vectors are replaced whole while count stays, so their sizes can come to differ from count
// when the two presets were made for different numbers of parameters.
ParamManager::Preset& ParamManager::Preset::operator= (const Preset& other)
{
    if (&other == this)
        return *this;
    stringParameters = other.stringParameters;
    name = other.name;
    values = other.values;
    present = other.present;
    defaults = other.defaults;
    changed = other.changed;
    stored = other.stored;
    return *this;
}

juce::String ParamManager::Preset::limitName (const juce::String& name)
{
    return name.length() > MAX_NAME_LENGTH ? name.substring (0, MAX_NAME_LENGTH) : name;
}

bool ParamManager::Preset::setName (const juce::String& wanted)
{
    const auto newName = limitName (wanted);
    if (newName == name)
        return false;
    name = newName;
    changed = true;
    return true;
}

void ParamManager::Preset::setLogicalValue (int index, double value, bool isPresent)
{
    // Checked against the vectors as well as count, because assignment can leave them with a
    // different size.
    if (index < 0 || index >= count || (size_t)index >= values.size() || (size_t)index >= present.size())
        return;

    // Only a new value marks the preset changed; a flip of the presence bit alone does not.
    if (std::isfinite (value) && differs (values[(size_t)index], value))
    {
        values[(size_t)index] = value;
        changed = true;
    }
    present[(size_t)index] = isPresent;
}

double ParamManager::Preset::getLogicalValue (int index) const
{
    if (index < 0 || index >= count || (size_t)index >= values.size())
        return 0.0;
    return values[(size_t)index];
}

bool ParamManager::Preset::isPresent (int index) const
{
    if (index < 0 || index >= count || (size_t)index >= present.size())
        return false;
    return present[(size_t)index];
}

double ParamManager::Preset::getDefaultValue (int index) const
{
    if (index < 0 || index >= count || (size_t)index >= defaults.size())
        return 0.0;
    return defaults[(size_t)index];
}

void ParamManager::Preset::settle()
{
    changed = false;
    defaults = values;
}

//==============================================================================
// Construction and set-up

ParamManager::ParamManager (int numParams, int numPresets, int numUsers)
    : ParamList (numParams), numFactoryPresets (0), numUserPresets (0), presetA (numParams), presetB (numParams)
{
    const int bankSize = juce::jmax (0, numPresets);
    // The user slots are cut to the bank size, so neither number can go below zero: 100 presets
    // with 30 user slots leave 70 factory presets.
    numUserPresets = juce::jlimit (0, bankSize, numUsers);
    numFactoryPresets = bankSize - numUserPresets;

    presets.assign ((size_t)bankSize, Preset (numParams));
    factoryPresets.assign ((size_t)bankSize, Preset (numParams));
    originalPresets.assign ((size_t)bankSize, Preset (numParams));
}

ParamManager::~ParamManager() = default;

void ParamManager::commit()
{
    ParamList::commit();
    registerStringParameters (getStringValues());

    for (int i = 0; i < getNumPresets(); ++i)
    {
        auto& p = presets[(size_t)i];
        juce::String name;
        // With 3 factory presets the names run "Default", "PRST001", "PRST002", "USER001": user
        // numbering starts again at 1, hence the + 1.
        if (i == 0)
            name = "Default";
        else if (i < numFactoryPresets)
            name = "PRST" + juce::String (i).paddedLeft ('0', 3);
        else
            name = "USER" + juce::String (i - numFactoryPresets + 1).paddedLeft ('0', 3);
        p.setName (name);
        copyStateToPreset (p);
    }

    // Naming and capturing have marked the presets changed. Settling them before the copies below
    // are taken keeps that mark out of the pristine banks and the slots too.
    for (auto& p : presets)
        p.settle();

    factoryPresets = presets;
    originalPresets = presets;
    if (!presets.empty())
    {
        presetA = presets[0];
        presetB = presets[0];
    }
}

void ParamManager::resetToFactoryDefaults()
{
    // The bank has to be restored before preset 0 is applied and copied into the slots, otherwise
    // both would take its edited values.
    presets = factoryPresets;
    bActive = false;
    currentPreset = 0;
    if (!presets.empty())
    {
        copyParamsFromPreset (presets[0], false, true);
        presetA = presets[0];
        presetB = presets[0];
    }
    abLinked = true;
}

//==============================================================================
// Presets and the live parameters

void ParamManager::copyStateToPreset (Preset& p) const
{
    // Every index is captured as present. An empty slot in the list reads as the placeholder, so
    // the loop needs no null check.
    for (int j = 0; j < getNumParams(); ++j)
        p.setLogicalValue (j, (*this)[j]->getLogicalValue(), true);
    p.stringParameters = getStringParameters();
}

void ParamManager::setStateFromPreset (const Preset& p)
{
    for (int j = 0; j < getNumParams(); ++j)
        if (!p.partial || p.isPresent (j))
            (*this)[j]->setLogicalValue (p.getLogicalValue (j), true);

    if (p.partial)
        setStringParameters (p.stringParameters);
    else
        overwriteStringParameters (p.stringParameters);
}

void ParamManager::copyParamsFromPreset (const Preset& p, bool keepFlagged, bool force)
{
    // Partial presets are applied partially only when keepFlagged is set. With keepFlagged false
    // all values are written, including those the preset does not hold, and the string parameters
    // are replaced.
    const bool onlyPresent = keepFlagged && p.partial;
    for (int j = 0; j < getNumParams(); ++j)
    {
        auto* param = (*this)[j];
        if (keepFlagged && (param->getFlags() & PARAM_KEEP_ON_PRESET_CHANGE) != 0)
            continue;
        if (onlyPresent && !p.isPresent (j))
            continue;
        param->setLogicalValue (p.getLogicalValue (j), force);
        // The default moves along with the value. A parameter skipped above keeps both its value
        // and its old default.
        param->setDefaultValueLogical (p.getDefaultValue (j));
    }

    if (onlyPresent)
        setStringParameters (p.stringParameters);
    else
        overwriteStringParameters (p.stringParameters);
}

void ParamManager::liveCapture()
{
    // A factory preset is left alone here, so edits made on one live only in the parameters and
    // the slots unless syncPresetFromParameters is asked to include it.
    if (isUserPresetIndex (currentPreset))
        copyStateToPreset (presets[(size_t)currentPreset]);

    // While linked, both slots follow the live state; once copyAB or copyBA has unlinked them,
    // only the active one does.
    if (abLinked)
    {
        copyStateToPreset (presetA);
        copyStateToPreset (presetB);
    }
    else
    {
        copyStateToPreset (bActive ? presetB : presetA);
    }
}

void ParamManager::syncPresetFromParameters (bool includeFactory)
{
    // User presets are left out of this test because liveCapture stores them anyway.
    if (includeFactory && presetIndexValid (currentPreset) && !isUserPresetIndex (currentPreset))
        copyStateToPreset (presets[(size_t)currentPreset]);
    liveCapture();
}

void ParamManager::setCurrentPreset (int index, bool keepFlagged)
{
    if (!presetIndexValid (index))
        return;
    // Until something has been applied, presetLoaded is false and the current index passes, so
    // preset 0 can be applied although it is already current at start.
    if (index == currentPreset && presetLoaded)
        return;

    // Must come before the new values are applied: afterwards the edits to the preset being left
    // could no longer be read.
    liveCapture();

    // Factory presets from 1 up come from the pristine bank, so edits captured into them do not
    // return on selection. Preset 0 and the user slots come from the working bank, which holds
    // what was stored there.
    const bool pristine = index > 0 && index < numFactoryPresets;
    copyParamsFromPreset (pristine ? factoryPresets[(size_t)index] : presets[(size_t)index], keepFlagged, true);

    if (index != currentPreset)
    {
        currentPreset = index;
        currentPresetChanged = true;
    }
    presetLoaded = true;
}

bool ParamManager::isSelectable (int index) const
{
    if (!presetIndexValid (index))
        return false;
    // User slots count only once stored, so stepping passes over the empty ones.
    return index < numFactoryPresets || presets[(size_t)index].stored;
}

int ParamManager::getNextPreset() const
{
    // Does not wrap round: after the last selectable preset the answer is -1. The clamp keeps a
    // negative current index from starting below 0.
    for (int i = juce::jmax (0, currentPreset + 1); i < getNumPresets(); ++i)
        if (isSelectable (i))
            return i;
    return -1;
}

int ParamManager::getPrevPreset() const
{
    // Clamped to the bank first: with 10 presets and a current index of 12 the search starts at 9.
    for (int i = juce::jmin (getNumPresets(), currentPreset) - 1; i >= 0; --i)
        if (isSelectable (i))
            return i;
    return -1;
}

bool ParamManager::nextPreset()
{
    const int next = getNextPreset();
    if (next < 0)
        return false;
    setCurrentPreset (next, true);
    return true;
}

bool ParamManager::prevPreset()
{
    const int prev = getPrevPreset();
    if (prev < 0)
        return false;
    setCurrentPreset (prev, true);
    return true;
}

bool ParamManager::setPresetName (int index, const juce::String& name)
{
    if (!presetIndexValid (index) || (index == 0 && !presetLoaded))
        return false;
    if (!presets[(size_t)index].setName (name))
        return false;
    presetListChanged = true;
    return true;
}

juce::String ParamManager::getPresetName (int index) const
{
    return presetIndexValid (index) ? presets[(size_t)index].name : juce::String();
}

bool ParamManager::isEmptyUserPreset (int index) const
{
    if (index >= 0 && index < numFactoryPresets)
        return false;
    // Any index outside the bank, negative ones included, counts as empty.
    return !presetIndexValid (index) || !presets[(size_t)index].stored;
}

int ParamManager::presetIndexToAttribute (int index) const { return presetIndexToAttribute (index, numFactoryPresets); }

int ParamManager::presetIndexToAttribute (int index, int numFactory)
{
    if (index < numFactory)
        return index + 1;
    // With 40 factory presets, index 0 becomes 1, index 39 becomes 40, and the user slots at 40
    // and 42 become 1000 and 1002.
    return FIRST_USER_PRESET_NUMBER + (index - numFactory);
}

int ParamManager::presetAttributeToIndex (int number) const
{
    return presetAttributeToIndex (number, numFactoryPresets);
}

int ParamManager::presetAttributeToIndex (int number, int numFactory)
{
    // Numbers come from files and states: keep the arithmetic inside int.
    const long long n = number;
    // The reverse mapping: with 40 factory presets, 1002 gives 1002 - 1000 + 40 = 42, and 3 gives
    // 2.
    const long long index = n >= FIRST_USER_PRESET_NUMBER ? n - FIRST_USER_PRESET_NUMBER + numFactory : n - 1;
    return (int)juce::jlimit ((long long)INT_MIN, (long long)INT_MAX, index);
}

bool ParamManager::isPresetListChanged (bool reset)
{
    const bool was = presetListChanged;
    if (reset)
        presetListChanged = false;
    return was;
}

bool ParamManager::isCurrentPresetChanged (bool reset)
{
    const bool was = currentPresetChanged;
    if (reset)
        currentPresetChanged = false;
    return was;
}

bool ParamManager::resetCurrentPreset()
{
    if (!presetIndexValid (currentPreset))
        return false;

    auto& p = presets[(size_t)currentPreset];
    const auto& pristine = factoryPresets[(size_t)currentPreset];
    // Copied before the assignment below overwrites it, since p refers to the bank entry itself.
    const juce::String oldName = p.name;
    p = pristine;
    const bool nameChanged = oldName != p.name;
    if (nameChanged)
        presetListChanged = true;

    copyParamsFromPreset (p, false, true);

    if (currentPreset == 0 || isUserPresetIndex (currentPreset))
    {
        // The captured preset now equals the pristine one, so it no longer counts as edited.
        // Clearing stored on a factory preset 0 does not hide it from stepping, because
        // isSelectable ignores the mark for factory indices.
        p.changed = false;
        // A user slot that the factory presets fill stays in use: resetting it brings the
        // factory preset back rather than emptying the slot.
        p.stored = isUserPresetIndex (currentPreset) && pristine.stored;
        return true;
    }
    return nameChanged;
}

void ParamManager::resetCurrentPresetPartially (int first, int last)
{
    if (!presetIndexValid (currentPreset) || first < 0 || first > last || last >= getNumParams())
        return;

    auto& p = presets[(size_t)currentPreset];
    const auto& pristine = factoryPresets[(size_t)currentPreset];
    // Bounds are inclusive: first 3 and last 5 restore three values. The preset takes the pristine
    // value even for parameters flagged to be kept; only the live ones are spared below.
    for (int j = first; j <= last; ++j)
        p.setLogicalValue (j, pristine.getLogicalValue (j), true);

    for (int j = first; j <= last; ++j)
    {
        auto* param = (*this)[j];
        if ((param->getFlags() & PARAM_KEEP_ON_PRESET_CHANGE) == 0)
            param->setLogicalValue (p.getLogicalValue (j), true);
    }
}

bool ParamManager::isChangedByUser() const
{
    return presetIndexValid (currentPreset) && liveDiffersFrom (factoryPresets[(size_t)currentPreset]);
}

bool ParamManager::isChangedFromOriginal() const
{
    return presetIndexValid (currentPreset) && liveDiffersFrom (originalPresets[(size_t)currentPreset]);
}

bool ParamManager::liveDiffersFrom (const Preset& reference) const
{
    // Uses currentPreset without checking it, so callers must test presetIndexValid first, as the
    // two functions above do.
    if (presets[(size_t)currentPreset].name != reference.name)
        return true;

    // The comparison is exact, with no tolerance, and a NaN on either side counts as a difference.
    for (int j = 0; j < getNumParams(); ++j)
        if (differs ((*this)[j]->getLogicalValue(), reference.getLogicalValue (j)))
            return true;

    return getStringParameters() != reference.stringParameters;
}

//==============================================================================
// A/B slots

void ParamManager::setAB (bool b)
{
    // The capture relies on bActive still naming the slot being left, so the flag is switched
    // last. Flipping it earlier would write the live state over the slot about to be applied.
    liveCapture();
    copyParamsFromPreset (b ? presetB : presetA, false, false);
    bActive = b;
}

void ParamManager::copyAB()
{
    // Brings the active slot up to date first. If A is active, B then receives the current edits;
    // if B is active, its edits are captured and then replaced by A, and the live parameters must
    // follow.
    liveCapture();
    presetB = presetA;
    if (bActive)
        copyParamsFromPreset (presetB, false, true);
    // From here on the slots may differ, so later captures must reach only the active one.
    abLinked = false;
}

void ParamManager::copyBA()
{
    liveCapture();
    presetA = presetB;
    if (!bActive)
        copyParamsFromPreset (presetA, false, true);
    abLinked = false;
}

bool ParamManager::isABEqual() const
{
    // The active slot may be out of date between captures, so the live parameters stand in for it.
    const auto& inactive = bActive ? presetA : presetB;
    for (int j = 0; j < getNumParams(); ++j)
        if (differs ((*this)[j]->getLogicalValue(), inactive.getLogicalValue (j)))
            return false;
    return getStringParameters() == inactive.stringParameters;
}

//==============================================================================
// Parameter lookup

Parameter* ParamManager::operator[] (int id)
{
    // Shares the const lookup; casting const away is valid because this object is not const here.
    // ParamList's operator is not virtual, so a lookup through a ParamList reference does not
    // decode band ids.
    return const_cast<Parameter*> (static_cast<const ParamManager&> (*this)[id]);
}

const Parameter* ParamManager::operator[] (int id) const
{
    int band = 0, k = 0;
    if (!decodeBandParamId (id, band, k))
        return ParamList::operator[] (id);

    // Starts at -1 so that, if no static index is filled in, the list lookup ends at the
    // placeholder.
    int staticIndex = -1;
    if (isDynamicBandParam (k, band, staticIndex))
        return getDynamicBandParam (k, band);
    return ParamList::operator[] (staticIndex);
}

bool ParamManager::isParamVisibleToHost (int id, int& hostIndex) const
{
    hostIndex = id;
    int band = 0, k = 0;
    if (!decodeBandParamId (id, band, k))
        return paramIndexValid (id);

    int staticIndex = -1;
    const bool dynamic = isDynamicBandParam (k, band, staticIndex);
    // Written even when the answer is false, so hostIndex means something only when the function
    // returns true.
    hostIndex = staticIndex;
    // Only a band id that stands for a static parameter has a host parameter.
    return !dynamic && paramIndexValid (staticIndex);
}

void ParamManager::setSampleRate (double rate)
{
    ParamList::setSampleRate (rate);
    // Dynamic bands have parameters of their own outside the list, which the base call does not
    // reach.
    forceChangedDynamicBands (CHANGE_ALL, PARAM_SAMPLE_RATE_DEPENDENT);
}

void ParamManager::forceChanged (unsigned int mask)
{
    ParamList::forceChanged (mask);
    forceChangedDynamicBands (mask);
}

//==============================================================================
// Band registry

void ParamManager::registerBandsParameterAndParameter (int k, BandsParamList::Param* p,
                                                       const std::vector<juce::String>& internalNames,
                                                       const std::vector<juce::String>& displayNames)
{
    if (p == nullptr)
        return;

    const Parameter* base = p->getBase();
    // Taken as a copy because p may be deleted by a refused registration, while the loops still
    // need the indices.
    const std::vector<int> indices = p->getStaticIndices();

    // registerBandsParameter refuses (and deletes) what it cannot hold: find out first, so
    // that no copies are placed for a band parameter that is not registered.
    if (base == nullptr || k < 0 || k >= MAX_BAND_PARAMS || indices.size() > (size_t)MAX_BANDS)
    {
        registerBandsParameter (k, p);
        return;
    }

    for (size_t j = 0; j < indices.size(); ++j)
    {
        auto* q = base->duplicate();
        // Falls back band by band: with three names for five bands, the last two get generated
        // names.
        const juce::String internalName = internalNames.empty() || j >= internalNames.size()
                                              ? p->getDynamicParamName ((int)j, true)
                                              : internalNames[j];
        const juce::String displayName =
            displayNames.empty() || j >= displayNames.size() ? p->getDynamicParamName ((int)j, false) : displayNames[j];
        q->setNames (internalName, displayName);
        // A refused copy stays with this function, so it is deleted here; an accepted one belongs
        // to the list.
        if (!addParameter (indices[j], q))
            delete q;
    }

    if (!registerBandsParameter (k, p))
        return;

    // Only after a successful registration, so the registry never gains an entry for a refused
    // band parameter. It stores k first, then the band.
    for (size_t j = 0; j < indices.size(); ++j)
        bandRegistry[indices[j]] = {k, (int)j};
}

bool ParamManager::decodeBandParameter (int index, int& band, int& k) const
{
    if (decodeBandParamId (index, band, k))
        return true;

    const auto it = bandRegistry.find (index);
    if (it == bandRegistry.end())
        return false;
    k = it->second.first;
    band = it->second.second;
    return true;
}

bool ParamManager::isChangedResetBand (int k, int& band, unsigned int mask)
{
    const int numBands = getNumBands();
    for (int b = 0; b < numBands; ++b)
    {
        int staticIndex = -1;
        Parameter* q =
            isDynamicBandParam (k, b, staticIndex) ? getDynamicBandParam (k, b) : ParamList::operator[] (staticIndex);
        // Stops at the first hit and leaves later bands marked. If bands 1 and 4 changed,
        // successive calls give 1, then 4, then false, so a caller repeats until false to see them
        // all.
        if (q->isChangedReset (mask))
        {
            band = b;
            return true;
        }
    }
    return false;
}

void ParamManager::forceChangedBand (int band, unsigned int mask)
{
    // Static bands are found through the registry, which holds list indices only; the second loop
    // covers the parameters of dynamic bands.
    for (const auto& [index, kb] : bandRegistry)
        if (kb.second == band)
            ParamList::operator[] (index)->forceChanged (mask);

    for (int k : getBandParamKeys())
    {
        int staticIndex = -1;
        if (isDynamicBandParam (k, band, staticIndex))
            getDynamicBandParam (k, band)->forceChanged (mask);
    }
}

//==============================================================================
// Groups

bool ParamManager::isGroupInOrder (const std::vector<int>& ids) const
{
    // Equal neighbours are in order, and a group of fewer than two members is as well: 0.2, 0.2,
    // 0.5 gives true.
    for (size_t i = 1; i < ids.size(); ++i)
        if ((*this)[ids[i - 1]]->getNormalizedValue() > (*this)[ids[i]]->getNormalizedValue())
            return false;
    return true;
}

std::vector<std::pair<int, float>> ParamManager::orderGroupHelper (const std::vector<int>& ids, int first,
                                                                   int last) const
{
    std::vector<std::pair<int, float>> out;
    if (first > last)
        return out;

    std::vector<std::pair<float, int>> sorted;
    sorted.reserve (ids.size());
    for (int id : ids)
        sorted.emplace_back ((*this)[id]->getNormalizedValue(), id);
    // Only the values are compared, so members with equal values may come out in either order.
    std::sort (sorted.begin(), sorted.end(),
               [] (const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });

    // The member at place k receives the values of the k-th smallest. Ids 10, 20, 30 at 0.7, 0.2,
    // 0.5 sort to 20, 30, 10; with offsets 0 to 1, 10 gets 0.2 and 11 gets the value of 21.
    // Nothing is written here: the list is complete before a caller applies it, so no value is
    // read after being overwritten.
    for (size_t k = 0; k < ids.size(); ++k)
        for (int o = first; o <= last; ++o)
            out.emplace_back (ids[k] + o, (*this)[sorted[k].second + o]->getNormalizedValue());
    return out;
}
