#include "help/KV_HelpOverlay.h"

#include "KV_Geometry.h"
#include "shortcuts/KV_KeyCodes.h"
#include "shortcuts/KV_ShortcutRows.h"

KV_HelpOverlay::KV_HelpOverlay() { setInterceptsMouseClicks (false, false); }

KV_HelpOverlay::~KV_HelpOverlay() = default;

juce::String KV_HelpOverlay::buildShortcutSuffix (const KV_HelpProvider* provider) const
{
    if (provider == nullptr || provider->shortcutId.isEmpty() || m_shortcut_editor == nullptr ||
        !m_shortcut_editor->m_enabled)
        return {};

    const auto& rows = *m_shortcut_editor;
    if (const auto* row = rows.findRowHolding (provider->shortcutId); row != nullptr && !row->enabled)
        return {};

    const auto keyOf = [&rows] (const juce::String& id)
    {
        const auto* slot = rows.findSlot (id);
        return slot != nullptr ? slot->key : 0;
    };

    if (provider->secondShortcutId.isEmpty())
    {
        // A negative code (only a hand-edited file holds one) is no key either.
        const int key = keyOf (provider->shortcutId);
        if (key <= 0)
            return {};
        if (key == kv_keys::SHIFT_ALONE || key == kv_keys::ALT_ALONE || provider->shortcutId.startsWith ("focus_"))
            return "\n\nShortcut: Hold **" + kv_keys::displayName (key) + "** to temporarily activate";
        return "\n\nShortcut: Press **" + kv_keys::displayName (key) + "** to toggle";
    }

    const int down = keyOf (provider->shortcutId);
    const int up = keyOf (provider->secondShortcutId);
    if (down == 0 && up == 0)
        return {};
    const auto name = [] (int key) { return key > 0 ? kv_keys::displayName (key) : juce::String ("-"); };
    return "\n\nShortcut: **" + name (down) + "** / **" + name (up) + "** to adjust";
}
