#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>
#include <vector>

class UberParamManager;

/** What the "Shortcuts" dialog edits, without the dialog: the product's shortcut rows (a
    label and one key slot for a toggle, two for a down/up pair), each row's switch, and the
    three switches "Enable", "Show Focus" and "Mouse Focus"; read from and written to the
    section "shortcuts" of the product's configuration file. The shortcut editor keeps its
    state here, and the help tips read it for their shortcut sentences.

    Key codes are those of kv_keys (letters as upper-case codes). Without a bound parameter
    manager nothing is read or stored and the defaults stay. Reading and storing go through
    the manager's configuration copy (a file write only for a value that changed); message
    thread only. */
class KV_ShortcutRows
{
public:
    /** One assignable key. */
    struct SlotDef
    {
        /** Names the panel's key handler entry and the configuration key ("depth_down"). */
        juce::String actionId;
        int defaultKey = 0;
        /** The key now assigned; 0 for none. */
        int key = 0;
    };

    /** One action row. */
    struct RowDef
    {
        juce::String label;
        /** One slot for a toggle; two for a step pair, down first. */
        std::vector<SlotDef> slots;
        bool enabled = true;
        /** The configuration key of the row's switch: the first slot's action id + "_enabled". */
        juce::String enabledKey;
    };

    /** An (action id, default key) pair as `addRow` takes it: `Action{"depth_down", 'Q'}`. */
    using Action = std::pair<juce::String, int>;

    static constexpr const char* SECTION = "shortcuts";
    static constexpr const char* ENABLED_KEY = "enabled";
    static constexpr const char* SHOW_FOCUS_KEY = "visualize_focus";
    static constexpr const char* MOUSE_FOCUS_KEY = "mouse_focus";

    virtual ~KV_ShortcutRows() = default;

    /** The manager whose configuration holds the section; may be null (nothing read or stored). */
    void setParamManager (UberParamManager* params) { m_params = params; }
    UberParamManager* getParamManager() const { return m_params; }

    /** Appends a row with one slot per (action id, default key) pair. A slot takes a stored
        non-empty value, else its default key; the row is off only when "0" is stored under its
        enabled key. */
    void addRow (const juce::String& label, std::initializer_list<Action> slots);

    /** Reads every slot's key, every row's switch and the three switches from the configuration.
        A stored value that is not a number reads as 0 (no key); a stored lower-case letter code
        reads as the upper-case one. The three switches are on only with a stored "1" and keep
        their values when nothing is stored. */
    void loadAll();

    /** Stores every slot's key as decimal text under its action id and every row's switch as
        "1" or "0" under its enabled key. */
    void storeAll();

    /** The first slot, in row order, with this action id; null when none. */
    const SlotDef* findSlot (const juce::String& actionId) const;

    /** The first row holding a slot with this action id; null when none. */
    const RowDef* findRowHolding (const juce::String& actionId) const;

    const std::vector<RowDef>& getRows() const { return m_rows; }

    /** The rows in the order added. */
    std::vector<RowDef> m_rows;
    /** "Enable": shortcuts act at all (off until the user turns it on). */
    bool m_enabled = false;
    /** "Show Focus": the panel draws its focus frame. */
    bool m_show_focus = true;
    /** "Mouse Focus": keys act only while the pointer is over the editor. */
    bool m_mouse_focus = true;

protected:
    /** Stores one value of the section (nothing without a manager). */
    void storeValue (const juce::String& key, const juce::String& value);

private:
    struct Found
    {
        const RowDef* row = nullptr;
        const SlotDef* slot = nullptr;
    };
    /** The first row holding a slot with this action id, and that slot. */
    Found find (const juce::String& actionId) const;

    /** The stored value of a key, or empty (also without a manager). */
    juce::String stored (const juce::String& key) const;
    int storedKeyOr (const juce::String& actionId, int fallback) const;

    UberParamManager* m_params = nullptr;
};
