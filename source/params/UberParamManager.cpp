/*
 * Takes parameter values from the host, the signal processing and the editor, and keeps undo
 * steps, change reasons and cached flags in step with them. Host and processing values share
 * setFromOutside, which records no undo. Editor values arrive either between touchParameterFromUI
 * and releaseParameterFromUI, where the touch has already recorded the old value, or alone, where
 * changeParameterFromUI records the change itself. These entry points take the recursive lock, so
 * they can call one another while holding it. The remaining code reports change reasons, passes on
 * the sample rate and visual ranges, and translates between host and parameter order.
 */
#include "UberParamManager.h"

#include <algorithm>
#include <cmath>

juce::CriticalSection UberParamManager::config_root_guard;
juce::CriticalSection UberParamManager::file_guard;

namespace
{
// Differs, with a NaN on either side counting as different.
bool differs (float a, float b) { return !(a == b); }

struct ReasonName
{
    unsigned int bit;
    const char* name;
};

// The order of the rows is the order of the names in changeFlagsToText, so a new reason belongs at
// its place by bit value.
constexpr ReasonName REASON_NAMES[] = {
    {PASTE_STATE, "PASTE_STATE"},
    {SELECT_PRESET, "SELECT_PRESET"},
    {LOAD_STATE, "LOAD_STATE"},
    {FACTORY_DEFAULTS, "FACTORY_DEFAULTS"},
    {FROM_UI, "FROM_UI"},
    {RESET_PRESET_FROM_UI, "RESET_PRESET_FROM_UI"},
    {SET_AB_FROM_UI, "SET_AB_FROM_UI"},
    {INTERNAL_COPY, "INTERNAL_COPY"},
    {FROM_HOST, "FROM_HOST"},
    {UNDO_FROM_UI, "UNDO_FROM_UI"},
    {REDO_FROM_UI, "REDO_FROM_UI"},
    {PLUGIN_LOAD, "PLUGIN_LOAD"},
    {FROM_DSP, "FROM_DSP"},
    {ADD_DYNAMIC_BAND, "ADD_DYNAMIC_BAND"},
    {DEL_DYNAMIC_BAND, "DEL_DYNAMIC_BAND"},
};
} // namespace

//==============================================================================
UberParamManager::UberParamManager (ParamManager* manager, const juce::String& fileName)
    : paramManager (manager), configFileName (fileName), configFile (ParamList::getConfigFileFullPath (fileName)),
      smoother (manager->getNumParams(), SMOOTHING_SECONDS), undoInfo (manager->getNumParams(), UNDO_RING_SIZE)
{
    jassert (manager != nullptr);

    setParamChangeFlags (PLUGIN_LOAD, -1);

    // Indices ascend and the assignment overwrites, which is why the later of two equal names wins
    // in indexByName.
    for (int i = 0; i < numParams(); ++i)
        nameToIndex[param (i)->getInternalName()] = i;
}

UberParamManager::~UberParamManager() = default;

//==============================================================================
// Lookup

double UberParamManager::getValue (int index) const { return param (index)->getValue(); }

int UberParamManager::indexByName (const juce::String& internalName) const
{
    const auto it = nameToIndex.find (internalName);
    return it != nameToIndex.end() ? it->second : -1;
}

//==============================================================================
// Value entry

void UberParamManager::setFromOutside (int index, float normalised, unsigned int mask, unsigned int reason)
{
    const juce::ScopedLock sl (lock);

    auto* p = param (index);
    // Incoming NaN and infinity stop here. If the parameter itself held a NaN, differs would
    // report a difference and let a finite value replace it.
    if (p->isPlaceholder() || !std::isfinite (normalised) || !differs (normalised, p->getNormalizedValue()))
        return;

    p->setNormalizedValue (normalised, false, mask);
    abEqual = false;
    changedByUser = true;
    p->addChangeFlags (reason);
}

void UberParamManager::setParameterFromHost (int index, float normalised)
{
    setFromOutside (index, normalised, CHANGE_FROM_HOST, FROM_HOST);
}

void UberParamManager::setParameterFromDSP (int index, float normalised)
{
    setFromOutside (index, normalised, CHANGE_FROM_DSP, FROM_DSP);
}

void UberParamManager::touchParameterFromUI (int index)
{
    const juce::ScopedLock sl (lock);

    auto* p = param (index);
    // An index that names no parameter would leave a step that does nothing, and a history
    // that a later state load refuses.
    if (p->isPlaceholder())
        return;

    // The record may be left from an earlier touch. Clearing its entry matters when this touch
    // records nothing: the release would otherwise look up the older step.
    auto& gesture = gestures[index];
    gesture.entry = 0;

    if (undoEnabled && (p->getFlags() & PARAM_NO_UNDO) == 0)
    {
        gesture.entry = undoInfo.pushChangeParameter (index, p->getNormalizedValue());
        undoChanged = true;
    }
    // Opened even when no step was recorded, because isInGesture reports the grab whether or not
    // undo is on.
    gesture.open = true;
}

bool UberParamManager::isInGesture (int index) const
{
    // changeParameterFromUI calls this with the lock already held, which works only because the
    // lock is recursive.
    const juce::ScopedLock sl (lock);
    const auto it = gestures.find (index);
    return it != gestures.end() && it->second.open;
}

bool UberParamManager::changeParameterFromUI (int index, float normalised)
{
    const juce::ScopedLock sl (lock);

    const bool inGesture = isInGesture (index);
    auto* p = param (index);
    if (!std::isfinite (normalised) || p->isPlaceholder())
        return inGesture;

    // Must be read before the new value is set, since it is what undo restores.
    const float before = p->getNormalizedValue();
    if (!inGesture && undoEnabled && (p->getFlags() & PARAM_NO_UNDO) == 0 && differs (normalised, before))
    {
        // A change merged into the newest step adds no step, so undoChanged is raised only for a
        // pushed one.
        if (undoInfo.recordParameterChange (index, before, normalised) == UndoInfo::ChangeRecord::pushed)
            undoChanged = true;
    }

    // Unlike setFromOutside, this also runs for an equal value, so the flags and the FROM_UI
    // reason are set even when nothing moved.
    p->setNormalizedValue (normalised, true, CHANGE_ALL);
    abEqual = false;
    changedByUser = true;
    p->addChangeFlags (FROM_UI);
    return inGesture;
}

void UberParamManager::releaseParameterFromUI (int index)
{
    const juce::ScopedLock sl (lock);

    const auto it = gestures.find (index);
    if (it == gestures.end())
        return;

    auto& gesture = it->second;
    auto* p = param (index);

    if (undoEnabled && (p->getFlags() & PARAM_NO_UNDO) == 0)
    {
        // The gesture's own step, also when an undo has since turned it into its inverse:
        // it changes nothing when it would set the value the parameter has now.
        const auto* e = undoInfo.findEntry (gesture.entry);
        // Touched at 0.5, dragged to 0.7 and back to 0.5, the step holds 0.5 and is removed;
        // released at 0.7 it stays, and undo returns to 0.5. The entry can be gone by now, hence
        // the null test.
        if (e != nullptr && e->op == UndoInfo::CHANGE_PARAMETER && e->paramIndex == index &&
            e->paramValue == p->getNormalizedValue())
        {
            undoInfo.removeEntry (gesture.entry);
            // The moves during the gesture set abEqual to false, but with the value back where it
            // began the slots may match again, so it is computed afresh.
            abEqual = paramManager->isABEqual();
            undoChanged = true;
        }
    }

    // The record stays in the map, merely closed. With entry at 0, a second release cannot act on
    // the same step.
    gesture.open = false;
    gesture.entry = 0;
}

void UberParamManager::bulkParameterChange (const std::vector<std::pair<int, float>>& changes, bool fromUI)
{
    // Held here as well as in each call, so no other holder of the lock sees the list half
    // applied. If an index occurs twice, the later finite value stands.
    const juce::ScopedLock sl (lock);

    for (const auto& [index, value] : changes)
    {
        if (fromUI)
            changeParameterFromUI (index, value);
        else
            setParameterFromDSP (index, value);
    }
}

void UberParamManager::setFlatGain()
{
    for (int i = 0; i < numParams(); ++i)
    {
        const auto* p = param (i);
        // The default is a logical value, while changeParameterFromUI expects a normalised one.
        if ((p->getFlags() & PARAM_FLAT_GAIN_RESET) != 0)
            changeParameterFromUI (i, p->logicalToNormalized (p->getDefaultValue()));
    }
}

void UberParamManager::refreshCachedFlags()
{
    // Value entry does not call this: it writes false and true into the two flags directly,
    // without a comparison by the manager.
    abEqual = paramManager->isABEqual();
    changedByUser = paramManager->isChangedByUser();
}

//==============================================================================
// Change reasons and masks

void UberParamManager::setParamChangeFlags (unsigned int reasons, int index)
{
    // A single index may also name a band parameter, for example 10203 for band 2, k 3. The loop
    // for -1 reaches only 0 to numParams() - 1.
    if (index != -1)
    {
        param (index)->addChangeFlags (reasons);
        return;
    }
    for (int i = 0; i < numParams(); ++i)
        param (i)->addChangeFlags (reasons);
}

unsigned int UberParamManager::getParamChangeFlags (int index) const
{
    if (index != -1)
        return param (index)->getChangeFlags();

    unsigned int all = 0;
    for (int i = 0; i < numParams(); ++i)
        all |= param (i)->getChangeFlags();
    return all;
}

void UberParamManager::resetParamChangeFlags (int index)
{
    if (index != -1)
    {
        param (index)->resetChangeFlags();
        return;
    }
    for (int i = 0; i < numParams(); ++i)
        param (i)->resetChangeFlags();
}

bool UberParamManager::isChangedAny (unsigned int mask) const
{
    for (int i = 0; i < numParams(); ++i)
        if (param (i)->isChanged (mask))
            return true;

    const auto& pm = *paramManager;
    const int numBands = pm.getNumBands();
    // The first loop covered the static parameters, so bands start at getNumStaticBands() here.
    // With no dynamic bands the inner loop does not run.
    for (int k : pm.getBandParamKeys())
    {
        for (int band = pm.getNumStaticBands(); band < numBands; ++band)
        {
            int staticIndex = -1;
            if (pm.isDynamicBandParam (k, band, staticIndex) && pm.getDynamicBandParam (k, band)->isChanged (mask))
                return true;
        }
    }
    return false;
}

juce::String UberParamManager::changeFlagsToText (unsigned int reasons)
{
    juce::String text;
    for (const auto& r : REASON_NAMES)
        if ((reasons & r.bit) != 0)
            text << r.name << ' ';

    // 0x110 gives "FROM_UI FROM_HOST". A bit without a row is dropped beside known ones, but alone
    // it shows as a number: 0x8000 gives "32768".
    return text.isEmpty() ? juce::String (reasons) : text.trimEnd();
}

//==============================================================================
// Other services

void UberParamManager::setSampleRate (double rate)
{
    // lastSampleRate starts at 0, so the first nonzero rate gets through.
    if (rate == lastSampleRate)
        return;

    paramManager->setSampleRate (rate);
    smoother.setSampleRate (rate);
    lastSampleRate = rate;
}

void UberParamManager::setNewVisualRange (int index, double min, double max, double defaultValue, int precision)
{
    const juce::ScopedLock sl (lock);

    param (index)->setNewVisualRange (min, max, defaultValue, precision);

    int band = 0, k = 0;
    // band and k hold the decoded position only once decodeBandParameter has returned true, so
    // that call must stay first in the condition.
    if (paramManager->decodeBandParameter (index, band, k) && band == 0)
        paramManager->setBaseBandParamNewVisualRange (k, min, max, defaultValue, precision);
}

void UberParamManager::setDAWTranslationTable (const std::vector<int>& table)
{
    const int n = numParams();
    if ((int)table.size() < n)
        return;

    dawTranslation.assign (table.begin(), table.begin() + n);
    dawTranslationInverse.assign ((size_t)n, -1);
    // For three parameters, the table 2, 0, 1 gives the inverse 1, 2, 0. Entries out of range get
    // no inverse, parameters that no position names keep -1, and for a repeated entry the later
    // position wins.
    for (int j = 0; j < n; ++j)
        if (table[(size_t)j] >= 0 && table[(size_t)j] < n)
            dawTranslationInverse[(size_t)table[(size_t)j]] = j;

    hasDAWTranslation = true;
}

float UberParamManager::translateNormalizedValueFromDAW (int index, float value) const
{
    const auto it = dawScale.find (index);
    return it != dawScale.end() ? value * it->second : value;
}

float UberParamManager::translateNormalizedValueToDAW (int index, float value) const
{
    const auto it = dawScale.find (index);
    // With a factor of 0.5, a parameter value of 0.4 becomes 0.8, while 0.8 would become 1.6 and
    // is clamped to 1. The opposite direction does not clamp.
    return it != dawScale.end() ? juce::jlimit (0.0f, 1.0f, value / it->second) : value;
}

UndoInfo::XmlLimits UberParamManager::getUndoXmlLimits() const
{
    UndoInfo::XmlLimits limits;
    limits.numPresets = paramManager->getNumPresets();

    const auto keys = paramManager->getBandParamKeys();
    // Relies on ascending keys: 0, 1, 4 gives 5, one past the highest k.
    limits.numBandParameters = keys.empty() ? 0 : keys.back() + 1;

    // The registered names with every band there can be, plus room for unregistered ones.
    auto names = paramManager->getRegisteredStringParameters (BandsParamList::MAX_BANDS);
    // The size must be taken before the lambda below moves names into itself. The lambda then owns
    // the set, so the limits stay usable after this call returns.
    limits.maxStringValues = (int)names.size() + UndoInfo::XmlLimits().maxStringValues;
    // Only those names are restored from a history, as from the state's values.
    limits.isStringName = [names = std::move (names)] (const juce::String& name) { return names.count (name) > 0; };
    return limits;
}
