#pragma once

#include "LookAndFeelContextMenu.h"
#include "toolbar/EditorMenu.h"

/** The preset selector of the editor's toolbar. A left click opens the list of presets, which
    the editor fills (item id = preset index + 1). A right click, while the box is enabled,
    opens the preset-management menu, whose choice goes to the editor that holds the box
    (QuorvaneLabsEditor::contextMenuClicked with the box's parent, held weakly: an editor gone
    by then gets nothing). The box keeps the five switches that decide which items of that menu
    are enabled; the editor's refresh tick writes them on every tick, and writing them costs
    nothing (no repaint).

    The management menu is built afresh for every right click (`buildManagementMenu`) and
    shown asynchronously through `setMenuShower`'s function; its look is scaled with the box.
    Message thread only. */
class PresetComboBox : public juce::ComboBox
{
public:
    PresetComboBox();
    ~PresetComboBox() override;

    /** A new interface scale lays the box out again; the current one does nothing. */
    virtual void setScale (float s);
    float getScale() const { return m_scale; }

    /** The combo box layout, then the menu look takes the scale. */
    void resized() override;

    /** The combo box's press handling (a left press opens the preset list), then the
        management menu for a right press while the box is enabled. */
    void mouseDown (const juce::MouseEvent& e) override;

    /** The management menu for the current switches: item 1, and with user slots the save,
        overwrite, delete, default and copy items (ids of EditorMenu). */
    juce::PopupMenu buildManagementMenu();

    /** Replaces how the menu is shown (tests); an empty function shows it on the desktop. */
    void setMenuShower (EditorMenu::Show show) { m_show_menu = std::move (show); }

    /** The switches of the management menu, written by the editor's tick. */
    struct MenuState
    {
        bool stateModified = false;    // the live state differs from what a reset restores
        bool currentIsUser = false;    // the current preset is a user slot
        bool currentDeletable = false; // ... that holds a saved preset
        bool userSlotsExist = false;   // the product has user slots at all
        bool defaultSaved = false;     // preset 0 ("Default") was saved, so it can be reverted
    };

    void setMenuState (const MenuState& state) { m_menu_state = state; }
    const MenuState& getMenuState() const { return m_menu_state; }

    LookAndFeelContextMenu& getMenuLook() { return m_menu_look; }

protected:
    LookAndFeelContextMenu m_menu_look;
    MenuState m_menu_state;
    float m_scale = 1.0f;
    EditorMenu::Show m_show_menu;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};
