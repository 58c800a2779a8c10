/*
 * Hands the interface scale to the menu's look and turns a right press into an asynchronous
 * management menu. The menu is built from the switches last stored in m_menu_state, so its enabled
 * items are a snapshot taken at the press. The choice goes to a static function of the editor,
 * bound to the box's parent.
 */
#include "toolbar/PresetComboBox.h"

#include "toolbar/QuorvaneLabsEditor.h"

PresetComboBox::PresetComboBox()
{
    setRepaintsOnMouseActivity (false);
    setPaintingIsUnclipped (true);
}

PresetComboBox::~PresetComboBox() = default;

void PresetComboBox::setScale (float s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    // Called directly because a new scale need not change the bounds, and the menu look takes its
    // scale only in resized().
    resized();
}

void PresetComboBox::resized()
{
    juce::ComboBox::resized();
    m_menu_look.scale = m_scale;
}

void PresetComboBox::mouseDown (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseDown (e);
    if (!isEnabled() || !e.mods.isRightButtonDown())
        return;

    EditorMenu::showAsync (
        m_show_menu, buildManagementMenu(), juce::PopupMenu::Options().withTargetComponent (this),
        juce::ModalCallbackFunction::forComponent (&QuorvaneLabsEditor::contextMenuClicked, getParentComponent()));
}

juce::PopupMenu PresetComboBox::buildManagementMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&m_menu_look);
    menu.addItem (EditorMenu::RESET_PRESET, EditorMenu::RESET_PRESET_TEXT, m_menu_state.stateModified);
    // Without user slots the menu ends here, so the default and copy items are absent too, not
    // merely disabled.
    if (!m_menu_state.userSlotsExist)
        return menu;

    menu.addSeparator();
    menu.addItem (EditorMenu::ADD_USER_PRESET, EditorMenu::ADD_USER_PRESET_TEXT);
    menu.addItem (EditorMenu::OVERWRITE_USER_PRESET, EditorMenu::OVERWRITE_USER_PRESET_TEXT,
                  m_menu_state.currentIsUser);
    menu.addItem (EditorMenu::DELETE_USER_PRESET, EditorMenu::DELETE_USER_PRESET_TEXT, m_menu_state.currentDeletable);
    menu.addSeparator();
    menu.addItem (EditorMenu::SAVE_DEFAULT, EditorMenu::SAVE_DEFAULT_TEXT);
    menu.addItem (EditorMenu::REVERT_DEFAULT, EditorMenu::REVERT_DEFAULT_TEXT, m_menu_state.defaultSaved);
    menu.addSeparator();
    menu.addItem (EditorMenu::COPY_STATE, EditorMenu::COPY_STATE_TEXT);
    menu.addItem (EditorMenu::PASTE_STATE, EditorMenu::PASTE_STATE_TEXT);
    menu.addItem (EditorMenu::SHARE_STATE, EditorMenu::SHARE_STATE_TEXT);
    return menu;
}
