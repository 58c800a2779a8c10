// UberParamManager: band, string and group commands.

#include "UberParamManager.h"

bool UberParamManager::addNewDynamicBand (int& newBand)
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    if (pm.getNumBands() >= BandsParamList::MAX_BANDS || !pm.addDynamicBand())
        return false;

    newBand = pm.getNumBands() - 1;
    if (undoEnabled)
    {
        UndoEntry e;
        e.op = UndoInfo::ADD_BAND;
        e.index = newBand;
        undoInfo.pushUndoEntry (e);
        undoChanged = true;
    }

    abEqual = pm.isABEqual();
    changedByUser = true;
    setParamChangeFlags (ADD_DYNAMIC_BAND, -1);
    return true;
}

bool UberParamManager::removeLastDynamicBand()
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;
    const int n = pm.getNumBands();
    if (n == 0 || n - 1 < pm.getNumStaticBands())
        return false;

    // The band is dynamic: its parameters are the band parameters' own copies.
    const int band = n - 1;
    UndoEntry e;
    e.op = UndoInfo::REMOVE_BAND;
    e.index = band;
    for (int k : pm.getBandParamKeys())
    {
        int staticIndex = -1;
        if (pm.isDynamicBandParam (k, band, staticIndex))
            e.paramValues[BandsParamList::makeBandParamId (band, k)] =
                pm.getDynamicBandParam (k, band)->getNormalizedValue();
    }

    if (!pm.removeLastBand())
        return false;

    if (undoEnabled)
    {
        undoInfo.pushUndoEntry (e);
        undoChanged = true;
    }

    abEqual = pm.isABEqual();
    changedByUser = true;
    setParamChangeFlags (DEL_DYNAMIC_BAND, -1);
    return true;
}

void UberParamManager::setStringValuesList (const StringParamMap& values, bool fromUI)
{
    const juce::ScopedLock sl (lock);

    auto& pm = *paramManager;

    // Old values as the whole string view shows them, band entries included, so that an undo
    // restores what was really there ("" for a name that had none).
    const auto live = pm.getStringParameters();
    StringParamMap old;
    for (const auto& [name, value] : values)
    {
        const auto it = live.find (name);
        const juce::String before = it != live.end() ? it->second : juce::String();
        if (before != value)
            old[name] = before;
    }
    if (old.empty())
        return;

    pm.setStringParameters (values);

    if (fromUI)
    {
        if (undoEnabled)
        {
            const bool glue = undoInfo.canUndo() && undoInfo.getUndoItem (0).op == UndoInfo::CHANGE_STRING_PARAMETERS &&
                              undoInfo.now() - undoInfo.getUndoItem (0).time <= UndoInfo::GLUE_WINDOW_MS;
            if (glue)
            {
                undoInfo.glueChangeStringParameters (old);
            }
            else
            {
                undoInfo.pushChangeStringParameters (old);
                undoChanged = true;
            }
        }
        setParamChangeFlags (FROM_UI, -1);
    }
    else
    {
        setParamChangeFlags (FROM_HOST, -1);
    }

    abEqual = false;
    changedByUser = true;
}

void UberParamManager::setStringValue (const juce::String& name, const juce::String& value, bool fromUI)
{
    setStringValuesList ({{name, value}}, fromUI);
}

void UberParamManager::orderGroup (const std::vector<int>& ids, int first, int last)
{
    // The sort reads band parameters, which a state restore on another thread may replace:
    // it is made under the lock too.
    const juce::ScopedLock sl (lock);

    for (const auto& [id, value] : paramManager->orderGroupHelper (ids, first, last))
        changeParameterFromUI (id, value);
}
