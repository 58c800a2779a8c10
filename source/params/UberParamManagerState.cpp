// UberParamManager: the plug-in state for the host, and the copy text.

#include "SafeXml.h"
#include "UberParamManager.h"

void UberParamManager::saveState (juce::XmlElement& state)
{
    const juce::ScopedLock sl (lock);

    paramManager->saveState (state);
    undoInfo.saveToXml (state);
}

bool UberParamManager::loadState (const juce::XmlElement& state)
{
    const juce::ScopedLock sl (lock);

    // A state that holds no value this parameter set can read (only unknown names, or texts
    // that read as nothing) would send every parameter it lacks back to a default.
    if (!paramManager->carriesValues (state) || !paramManager->loadState (state))
        return false;

    // The history is checked whole before it replaces the ring; one that fails the checks
    // leaves the ring as it was, while the values it came with are restored.
    if (undoEnabled)
    {
        undoInfo.loadFromXml (state, getUndoXmlLimits());
        undoChanged = true;
    }

    refreshCachedFlags();
    setParamChangeFlags (LOAD_STATE, -1);
    return true;
}

void UberParamManager::getStateForCopy (juce::XmlElement& e) const
{
    const juce::ScopedLock sl (lock);
    paramManager->saveActiveValues (e, false);
}

bool UberParamManager::setStateFromPaste (const juce::XmlElement& e, bool resetMissing)
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    if (!pm.isReadableValues (e))
        return false;

    if (undoEnabled)
    {
        std::vector<double> live ((size_t)numParams());
        for (int i = 0; i < numParams(); ++i)
            live[(size_t)i] = param (i)->getLogicalValue();
        undoInfo.pushResetPreset (pm.getPresetName (pm.getCurrentPreset()), live.data(), pm.getStringParameters());
        undoChanged = true;
    }

    pm.loadActiveValues (e, resetMissing);

    refreshCachedFlags();
    setParamChangeFlags (PASTE_STATE, -1);
    return true;
}

juce::String UberParamManager::getCopyText (const juce::String& tag, const juce::String& presetName) const
{
    if (!ConfigFile::isValidName (tag))
        return {};

    juce::XmlElement e (tag);
    if (presetName.isNotEmpty())
        e.setAttribute (SHARE_PRESET_NAME_ATTRIBUTE, presetName);
    getStateForCopy (e);
    return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

bool UberParamManager::setStateFromPasteText (const juce::String& text, const juce::String& tag, bool resetMissing)
{
    // Parsed before the lock is taken: the audio thread never waits for it.
    SafeXml::Limits limits;
    limits.maxBytes = MAX_PASTE_BYTES;
    const auto e = SafeXml::parse (text, limits);
    if (e == nullptr || tag.isEmpty() || e->getTagName() != tag)
        return false;

    const juce::ScopedLock sl (lock);
    if (!paramManager->carriesValues (*e))
        return false;
    return setStateFromPaste (*e, resetMissing);
}
