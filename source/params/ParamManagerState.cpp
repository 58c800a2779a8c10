// ParamManager: the plug-in state and the live values as an element.

#include "ParamManager.h"
#include "ParamText.h"

namespace
{
const char* const A_TAG = "A";
const char* const B_TAG = "B";
} // namespace

//==============================================================================
// Writing

void ParamManager::saveActiveValues (juce::XmlElement& e, bool withLogical) const
{
    Preset live (getNumParams());
    copyStateToPreset (live);
    savePresetValuesToXml (live, e, withLogical);
}

void ParamManager::saveState (juce::XmlElement& state)
{
    liveCapture();
    saveActiveValues (state, true);

    auto* list = state.createNewChildElement (PRESETS_TAG);
    list->setAttribute (ACTIVE_ATTRIBUTE, presetIndexToAttribute (currentPreset));
    for (int i = 0; i < getNumPresets(); ++i)
    {
        const auto& p = presets[(size_t)i];
        if (!p.changed)
            continue;

        auto* record = list->createNewChildElement (PRESET_TAG);
        record->setAttribute (PRESET_NUMBER_ATTRIBUTE, presetIndexToAttribute (i));
        record->setAttribute (PRESET_NAME_ATTRIBUTE, p.name);
        // The current preset's values are the state's own.
        if (i != currentPreset)
            savePresetValuesToXml (p, *record, true);
    }

    // The active slot follows the live state; only the inactive one carries values.
    auto writeSlot = [this, &state] (const char* tag, const Preset& slot, bool active)
    {
        auto* e = state.createNewChildElement (tag);
        e->setAttribute (AB_ACTIVE_ATTRIBUTE, active ? 1 : 0);
        if (active)
            return;
        if (abLinked)
            e->setAttribute (AB_LINKED_ATTRIBUTE, 1);
        else
            savePresetValuesToXml (slot, *e, true);
    };
    writeSlot (A_TAG, presetA, !bActive);
    writeSlot (B_TAG, presetB, bActive);
}

//==============================================================================
// Bounds

int ParamManager::getMaxValueAttributes() const
{
    const int strings = (int)getRegisteredStringParameters (MAX_BANDS).size();
    return 2 * (getNumParams() + strings) + 256;
}

bool ParamManager::isReadableValues (const juce::XmlElement& e) const
{
    const int most = getMaxValueAttributes();
    if (e.getNumAttributes() > most)
        return false;
    const auto* logical = e.getChildByName (LOGICAL_TAG);
    return logical == nullptr || logical->getNumAttributes() <= most;
}

bool ParamManager::isReadableState (const juce::XmlElement& state) const
{
    if (!isReadableValues (state))
        return false;

    if (const auto* list = state.getChildByName (PRESETS_TAG))
    {
        int records = 0;
        for (const auto* record : list->getChildWithTagNameIterator (PRESET_TAG))
        {
            if (++records > getMaxStateRecords())
                return false;
            // A record is read for its number, name and values, on itself or on its child.
            if (!isReadableValues (*record) || !isReadableValues (valuesElementOf (*record)))
                return false;
        }
    }

    for (const char* tag : {A_TAG, B_TAG})
        if (const auto* slot = state.getChildByName (tag))
            if (!isReadableValues (*slot))
                return false;

    return true;
}

bool ParamManager::carriesValues (const juce::XmlElement& e) const
{
    const auto* logical = e.getChildByName (LOGICAL_TAG);
    auto carries = [&] (const Parameter& param, const juce::String& name)
    {
        double v = 0.0;
        if (e.hasAttribute (name) && param.textToLogical (e.getStringAttribute (name), v))
            return true;
        return logical != nullptr && logical->hasAttribute (name) &&
               ParamText::readDouble (logical->getStringAttribute (name), v);
    };

    for (int j = 0; j < getNumParams(); ++j)
    {
        const auto* param = (*this)[j];
        if (param->isPlaceholder())
            continue;
        if (carries (*param, param->getInternalName()) ||
            (param->hasLegacyInternalName() && carries (*param, param->getLegacyInternalName())))
            return true;
    }

    for (const auto& name : getRegisteredStringParameters (MAX_BANDS))
        if (e.hasAttribute (name))
            return true;
    return false;
}

//==============================================================================
// Reading

bool ParamManager::loadActiveValues (const juce::XmlElement& e, bool resetMissing)
{
    if (!isReadableValues (e))
        return false;

    Preset t (getNumParams());
    t.partial = e.getBoolAttribute (PRESET_PARTIAL_ATTRIBUTE, false);

    for (int j = 0; j < getNumParams(); ++j)
    {
        const auto* param = (*this)[j];
        const bool keepLive = !resetMissing || t.partial || (param->getFlags() & PARAM_NOT_STORED) != 0;
        t.setLogicalValue (j, keepLive ? param->getLogicalValue() : param->getVisualDefaultValue(), true);
    }

    loadPresetValuesFromXml (t, e);
    setStateFromPreset (t);
    return true;
}

bool ParamManager::loadState (const juce::XmlElement& state)
{
    if (!isReadableState (state))
        return false;

    loadActiveValues (state, true);

    if (const auto* list = state.getChildByName (PRESETS_TAG))
    {
        loadPresetsFromXml (*list, true);

        if (getNumPresets() > 0)
        {
            const int number = list->hasAttribute (ACTIVE_ATTRIBUTE)
                                   ? ParamText::leadingInt (list->getStringAttribute (ACTIVE_ATTRIBUTE))
                                   : 1;
            // A number outside the bank selects its nearest end.
            const int index = juce::jlimit (0, getNumPresets() - 1, presetAttributeToIndex (number));
            if (index != currentPreset)
            {
                currentPreset = index;
                currentPresetChanged = true;
                // The parameters keep the state's values and take that preset's defaults.
                const auto& p = presets[(size_t)index];
                for (int j = 0; j < getNumParams(); ++j)
                    (*this)[j]->setDefaultValueLogical (p.getDefaultValue (j));
            }
        }
    }

    // The inactive slot's element carries its values or the link; the active one only says so.
    auto readSlot = [this, &state] (const char* tag, Preset& slot, bool isB)
    {
        const auto* e = state.getChildByName (tag);
        if (e == nullptr)
            return;
        const bool active = e->getBoolAttribute (AB_ACTIVE_ATTRIBUTE, false);
        if (!active)
        {
            abLinked = e->getBoolAttribute (AB_LINKED_ATTRIBUTE, false);
            if (!abLinked)
                loadPresetValuesFromXml (slot, *e);
        }
        bActive = isB ? active : !active;
    };
    readSlot (A_TAG, presetA, false);
    readSlot (B_TAG, presetB, true);

    // The current preset, factory or user, and the slots hold the restored live state.
    syncPresetFromParameters (true);
    presetLoaded = true;

    // A preset counts as changed, and is written into the next state, exactly when this state
    // lists it: so a state restored and saved again is the same text. (Capturing the live state
    // would otherwise mark a factory preset the saving session never captured into, and leave
    // unmarked a preset whose edits the session had set back.)
    if (const auto* list = state.getChildByName (PRESETS_TAG))
    {
        std::vector<bool> listed (presets.size(), false);
        for (const auto* record : list->getChildWithTagNameIterator (PRESET_TAG))
        {
            const int i = presetAttributeToIndex (recordNumber (*record));
            if (record->hasAttribute (PRESET_NUMBER_ATTRIBUTE) && !isDeletedRecord (*record) && presetIndexValid (i))
                listed[(size_t)i] = true;
        }
        for (size_t i = 0; i < presets.size(); ++i)
            if (listed[i] || (int)i == currentPreset)
                presets[i].changed = listed[i];
    }
    return true;
}
