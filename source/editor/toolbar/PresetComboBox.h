#pragma once

#include "LookAndFeelContextMenu.h"

/** The preset selector of the editor's toolbar. A left click opens the list of presets, which
    the editor fills (item id = preset index + 1). The box also keeps the five switches that
    decide which items of its preset-management menu are enabled; the editor's refresh tick
    writes them on every tick, and writing them costs nothing (no repaint).

    The management menu's look is scaled with the box. Message thread only. */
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

    /** The switches of the management menu, written by the editor's tick. */
    struct MenuState
    {
        bool stateModified = false;   // the live state differs from the stored preset
        bool currentIsUser = false;   // the current preset is a user slot
        bool currentDeletable = false; // ... that holds a saved preset
        bool userSlotsExist = false;  // the product has user slots at all
        bool defaultSaved = false;    // preset 0 ("Default") was saved, so it can be reverted
    };

    void setMenuState (const MenuState& state) { m_menu_state = state; }
    const MenuState& getMenuState() const { return m_menu_state; }

    LookAndFeelContextMenu& getMenuLook() { return m_menu_look; }

protected:
    LookAndFeelContextMenu m_menu_look;
    MenuState m_menu_state;
    float m_scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};
