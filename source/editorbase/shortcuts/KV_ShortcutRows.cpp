/*
 * Keeps the shortcut rows and their switches in step with one section of the configuration. Rows
 * are declared with addRow, which already picks up stored values; loadAll reads them again and
 * storeAll writes them back. Both run through the same two helpers, which turn a missing manager
 * into empty text or no write. Lookups by action id share one linear search.
 */
#include "shortcuts/KV_ShortcutRows.h"

#include "UberParamManager.h"
#include "shortcuts/KV_KeyCodes.h"

juce::String KV_ShortcutRows::stored (const juce::String& key) const
{
    juce::String value;
    if (m_params != nullptr)
        m_params->getConfigValue (SECTION, key, value);
    return value;
}

void KV_ShortcutRows::storeValue (const juce::String& key, const juce::String& value)
{
    if (m_params != nullptr)
        m_params->setConfigValue (SECTION, key, value);
}

int KV_ShortcutRows::storedKeyOr (const juce::String& actionId, int fallback) const
{
    const auto value = stored (actionId);
    // The fallback is returned as given; only stored codes are normalised. Stored "0" is not
    // empty, so it does not bring the default back.
    return value.isEmpty() ? fallback : kv_keys::normalise (value.getIntValue());
}

void KV_ShortcutRows::addRow (const juce::String& label, std::initializer_list<Action> slots)
{
    RowDef row;
    row.label = label;
    for (const auto& [actionId, defaultKey] : slots)
        row.slots.push_back ({actionId, defaultKey, storedKeyOr (actionId, defaultKey)});
    if (!row.slots.empty())
        row.enabledKey = row.slots.front().actionId + "_enabled";
    if (row.enabledKey.isNotEmpty())
        row.enabled = stored (row.enabledKey) != "0";
    m_rows.push_back (std::move (row));
}

void KV_ShortcutRows::loadAll()
{
    if (m_params == nullptr)
        return;

    for (auto& row : m_rows)
    {
        for (auto& slot : row.slots)
            slot.key = storedKeyOr (slot.actionId, slot.defaultKey);
        // A missing value turns the row on again, unlike the three switches below, which keep what
        // they hold.
        if (row.enabledKey.isNotEmpty())
            row.enabled = stored (row.enabledKey) != "0";
    }

    const auto readSwitch = [this] (const char* key, bool& value)
    {
        const auto text = stored (key);
        if (text.isNotEmpty())
            value = text == "1";
    };
    readSwitch (ENABLED_KEY, m_enabled);
    readSwitch (SHOW_FOCUS_KEY, m_show_focus);
    readSwitch (MOUSE_FOCUS_KEY, m_mouse_focus);
}

void KV_ShortcutRows::storeAll()
{
    if (m_params == nullptr)
        return;

    for (const auto& row : m_rows)
    {
        // A cleared key is written as "0" rather than left out, so the next load does not restore
        // the default.
        for (const auto& slot : row.slots)
            storeValue (slot.actionId, juce::String (slot.key));
        if (row.enabledKey.isNotEmpty())
            storeValue (row.enabledKey, row.enabled ? "1" : "0");
    }
}

KV_ShortcutRows::Found KV_ShortcutRows::find (const juce::String& actionId) const
{
    for (const auto& row : m_rows)
        for (const auto& slot : row.slots)
            if (slot.actionId == actionId)
                return {&row, &slot};
    // Both pointers stay null. A row pointer that was found can dangle once addRow grows m_rows.
    return {};
}

const KV_ShortcutRows::SlotDef* KV_ShortcutRows::findSlot (const juce::String& actionId) const { return find (actionId).slot; }

const KV_ShortcutRows::RowDef* KV_ShortcutRows::findRowHolding (const juce::String& actionId) const
{
    return find (actionId).row;
}
