#pragma once

#include "shortcuts/KV_ShortcutRows.h"
#include "sliders/KV_LookAndFeel.h"
#include "toolbar/EditorMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

/** The shortcut editor, the content of the "Shortcuts" dialog: one row per shortcut action
    with its label, one key box per key (two for a down/up pair) and the row's switch, under
    the switches "Enable", "Show Focus" and "Mouse Focus". A left click on a key box makes it
    wait for a key (a key press, or Shift or Alt held alone, found by a 33 ms poll of the
    modifier keys); a right click offers "Reset to Default (...)" and "Clear". Every change is
    stored at once in the configuration section "shortcuts" (see KV_ShortcutRows) and reported
    through the change callback, which the editor uses to copy the state into the panel's key
    handler (`getAssignments` and the three switches).

    Drawn with the three colours of its KV_LookAndFeel (the component's own look-and-feel,
    which the editor sets when it opens the dialog; without it nothing is drawn): background,
    accent and highlight. The click areas come from the last paint, so a click before the
    first paint does nothing.

    Costs: a paint rebuilds the click areas (small maps) and draws about fifty texts; the poll
    runs only while a key box waits and while the overlay is showing. The key box's menu is
    shown asynchronously and its result holds the overlay weakly. Message thread only. */
class KV_ShortcutOverlay : public juce::Component,
                           public KV_ShortcutRows,
                           public juce::KeyListener,
                           public juce::Timer
{
public:
    /** Width and row height of the dialog content at scale 1, and the height beyond the rows. */
    static constexpr int WIDTH = 280;
    static constexpr int ROW_HEIGHT = 30;
    static constexpr int EXTRA_HEIGHT = 170;
    /** The modifier poll's interval while a key box waits. */
    static constexpr int POLL_MS = 33;

    /** Menu items of a key box's context menu. */
    enum MenuItem
    {
        RESET_TO_DEFAULT = 1,
        CLEAR = 2
    };

    static constexpr const char* HINT_TEXT = "Click to assign. Right-click to reset/clear.";
    static constexpr const char* INFO_TEXT =
        "Shortcuts work great in combination with mouse adjustments. With both hands on the keyboard, you can quickly "
        "tune parameters without reaching for the mouse. Enable \"Show Focus\" to see when shortcuts are active.";

    /** The three switches above the rows, in their order on screen. */
    enum Switch
    {
        ENABLE_SWITCH = 0,
        SHOW_FOCUS_SWITCH = 1,
        MOUSE_FOCUS_SWITCH = 2
    };

    /** What the panel's key handler takes over for one slot (see `getAssignments`). */
    struct Assignment
    {
        juce::String actionId;
        int key = 0;
        bool enabled = true;
    };

    /** The modifier keys held now (the poll's source). */
    using ModifierSource = std::function<juce::ModifierKeys()>;

    KV_ShortcutOverlay();
    ~KV_ShortcutOverlay() override;

    //==============================================================================
    // Binding (the editor, once its rows are added)

    /** Binds the configuration and the change callback, reads the configuration (`loadAll`)
        and calls the callback once, so the panel starts from the stored state. */
    void bind (UberParamManager* params, std::function<void()> onChange);

    /** Called after every change the user makes (and by `bind`); may be empty. */
    void setOnChange (std::function<void()> onChange) { m_on_change = std::move (onChange); }

    /** For every slot, in row order: its action id, its key and the switch of the first row
        holding that action id. The editor copies these into the panel's key handler entries
        of the same action id (the last slot of an id gives its key), then `m_enabled` and
        `m_mouse_focus` into the handler and `m_show_focus`, `m_mouse_focus` into the panel. */
    std::vector<Assignment> getAssignments() const;

    //==============================================================================
    // Dialog geometry

    /** The dialog content's size at scale f: 280 x f by (30 x rows + 170) x f, each truncated. */
    juce::Rectangle<int> sizeFor (float f) const;

    /** The dialog scale (sizes that follow the dialog rather than the look); repaints. */
    void setScale (float s);
    float getScale() const { return m_scale; }

    /** The component's own look when it is a KV_LookAndFeel, else null (nothing is drawn). */
    KV_LookAndFeel* getLook() const;

    //==============================================================================
    // Editing

    /** Gives the waiting key box the key (a lower-case letter as its upper-case code; 0 clears
        it); a key above 0 is first taken from every other slot holding it. Ends the wait,
        stores everything and reports the change. Without a waiting box nothing happens. */
    void assignKey (int key);

    /** The waiting key box as (row, slot), or (-1, -1). */
    std::pair<int, int> getSelection() const { return {m_selected_row, m_selected_slot}; }

    /** The click areas of the last paint (empty before the first). */
    juce::Rectangle<int> getSlotArea (int row, int slot) const;
    juce::Rectangle<int> getRowSwitchArea (int row) const;
    juce::Rectangle<int> getSwitchArea (Switch which) const { return m_switch_areas[(size_t)which]; }

    /** The context menu of a key box: "Reset to Default (<default key>)" and "Clear". */
    juce::PopupMenu buildKeyMenu (int row, int slot) const;

    /** Replaces the way the key box's menu is shown (tests record instead). */
    void setMenuShower (EditorMenu::Show show) { m_show_menu = std::move (show); }

    /** Replaces the poll's view of the modifier keys (real-time modifiers by default). */
    void setModifierSource (ModifierSource source);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    using juce::Component::keyPressed;
    /** A waiting box takes every key: Escape ends the wait, Delete and Backspace clear the
        slot, Tab, Return and Ctrl+key are ignored, any other key is assigned. Without a waiting
        box keys are not consumed. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    /** The modifier poll: Shift alone assigns "Shift", Alt alone "Alt". The wait ends (and the
        poll stops) when no box waits or the overlay is no longer showing. */
    void timerCallback() override;

private:
    bool hasValidSelection() const;
    void select (int row, int slot);
    void cancelSelection();
    void changed();
    void storeSwitch (const char* key, bool on);
    void showKeyMenu (int row, int slot);
    void applyMenuResult (int row, int slot, int result);

    std::function<void()> m_on_change;
    KV_LookAndFeel m_menu_look;
    int m_selected_row = -1;
    int m_selected_slot = -1;
    std::map<std::pair<int, int>, juce::Rectangle<int>> m_slot_areas;
    std::map<int, juce::Rectangle<int>> m_row_switch_areas;
    std::array<juce::Rectangle<int>, 3> m_switch_areas;
    float m_scale = 1.0f;

    EditorMenu::Show m_show_menu;
    ModifierSource m_modifiers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_ShortcutOverlay)
};
