#include "UberParamManager.h"

void UberParamManager::selectPresetFromHost (int index)
{
    const juce::ScopedLock sl (lock);

    // An empty user slot is not a program the host may select.
    if (paramManager->isEmptyUserPreset (index))
        return;

    selectPresetFromUI (index);
}

void UberParamManager::selectPresetFromUI (int index)
{
    const juce::ScopedLock sl (lock);

    if (!paramManager->presetIndexValid (index))
        return;

    if (undoEnabled)
    {
        undoInfo.pushChangePreset (paramManager->getCurrentPreset());
        undoChanged = true;
    }

    paramManager->setCurrentPreset (index, true);
    refreshCachedFlags();
    setParamChangeFlags (SELECT_PRESET, -1);
}

void UberParamManager::renamePresetFromHost (int index, const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    if (!pm.presetIndexValid (index))
        return;

    // Refused for "Default" before a preset has been applied.
    const bool renamable = index != 0 || pm.presetLoaded;
    if (!renamable || pm.getPresetName (index) == ParamManager::Preset::limitName (name))
        return;

    // The step is recorded only when the name really changes, so a rename that changes
    // nothing keeps the redo history.
    if (index == pm.getCurrentPreset() && undoEnabled)
    {
        undoInfo.pushRenamePreset (pm.getPresetName (index));
        undoChanged = true;
    }

    pm.setPresetName (index, name);
    changedByUser = true;
}

juce::String UberParamManager::getPresetName (int index) const
{
    const juce::ScopedLock sl (lock);

    const auto name = paramManager->getPresetName (index);
    return name.isEmpty() ? juce::String ("N/A") : name;
}
