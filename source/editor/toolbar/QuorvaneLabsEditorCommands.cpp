/*
 * Carries a user's input to the manager, the host, the clipboard or a dialog. Toolbar buttons call
 * the manager at once and then report to the host, while a right click builds a menu whose chosen
 * id comes back later through a callback and one switch. Preset ids that need confirmation only
 * open a dialog; the change itself follows when the dialog's action string reaches the editor as
 * its listener. One dialog and one help layer exist at a time, each held by a raw pointer, so
 * opening one first removes its predecessor, and closing one clears the pointer before deleting.
 */
#include "dialogs/AddUserPresetOverlay.h"
#include "dialogs/PresetQuestionOverlays.h"
#include "toolbar/QuorvaneLabsEditor.h"

// The user's commands: toolbar clicks, the global menu and the menu ids shared with the
// preset selector's menu, the two shortcuts, the dialog window and the help layer. The action
// strings of confirmed dialogs are in QuorvaneLabsEditorActions.cpp.

//==============================================================================
// Toolbar

void QuorvaneLabsEditor::buttonClicked (juce::Button* button)
{
    // Steps that may find nothing to do: the host hears of them, values and display, only
    // when the manager did something.
    struct Step
    {
        juce::Button* button;
        // These commands return whether they did anything, unlike those of the switch table below,
        // so the two groups need separate member pointer types.
        bool (UberParamManager::*command)();
    };
    for (const auto& step :
         {Step{&m_undo_button, &UberParamManager::undo}, Step{&m_redo_button, &UberParamManager::redo},
          Step{&m_prev_preset_button, &UberParamManager::prevPresetFromUI},
          Step{&m_next_preset_button, &UberParamManager::nextPresetFromUI}})
    {
        if (button == step.button)
        {
            if ((m_uber->*step.command)())
                tellHost (true);
            return;
        }
    }

    // The A/B switch ("State A" is shown while A is live: it switches to B) and the copies: the
    // values change, the program does not.
    struct Switch
    {
        juce::Button* button;
        void (UberParamManager::*command)();
    };
    for (const auto& change : {Switch{&m_state_a_button, &UberParamManager::setBFromUI},
                               Switch{&m_state_b_button, &UberParamManager::setAFromUI},
                               Switch{&m_copy_a_to_b_button, &UberParamManager::copyABFromUI},
                               Switch{&m_copy_b_to_a_button, &UberParamManager::copyBAFromUI}})
    {
        if (button == change.button)
        {
            (m_uber->*change.command)();
            tellHost (false);
            return;
        }
    }

    if (button == &m_help_button)
    {
        // The toggle has flipped before the click arrives.
        if (m_help_button.getToggleState())
        {
            auto* overlay = new DynamicHelpOverlay();
            // Filled before it is shown, so the layer has its areas from the start; the editor's
            // tick calls this again while the layer is up.
            createHelpContent (overlay);
            overlay->setScale (m_scale);
            addDynamicHelpOverlay (overlay);
        }
        else
        {
            removeAndDeleteHelpOverlay();
        }
    }
    else if (button == &m_settings_button)
    {
        openSettings();
    }
}

// Callers pass true where the current program or its name may have changed too (undo, preset
// choice, reset, paste), and false where only values did (A/B, reverting the default).
void QuorvaneLabsEditor::tellHost (bool display)
{
    m_processor.notifyHost();
    if (display)
        m_processor.updateHostDisplay();
}

//==============================================================================
// Global menu

void QuorvaneLabsEditor::mouseDown (const juce::MouseEvent& e)
{
    // A disabled editor offers no menu, and other mouse buttons are left alone.
    if (!isEnabled() || !e.mods.isRightButtonDown())
        return;
    // After this event has been handled, and only for an editor still there.
    juce::MessageManager::callAsync (
        [editor = juce::Component::SafePointer<QuorvaneLabsEditor> (this)]
        {
            if (editor != nullptr)
                editor->showGlobalContextMenu (juce::PopupMenu());
        });
}

// For callers without a mouse event: one is made up from the main mouse source's present state, as
// a single click without a drag, and passed to the other overload.
void QuorvaneLabsEditor::showGlobalContextMenu (const juce::PopupMenu& base)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A null source component means that the point is in screen coordinates.
    const auto position = getLocalPoint (nullptr, source.getScreenPosition());
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (source, position, juce::ModifierKeys::currentModifiers, source.getCurrentPressure(),
                                  source.getCurrentOrientation(), source.getCurrentRotation(),
                                  source.getCurrentTilt (true), source.getCurrentTilt (false), this, this, now,
                                  position, now, 1, false);
    showGlobalContextMenu (event, base);
}

juce::PopupMenu QuorvaneLabsEditor::buildGlobalContextMenu (const juce::PopupMenu& base)
{
    // Works on a copy, so the caller's menu stays as it was; its items come first and the global
    // ones follow.
    juce::PopupMenu menu (base);
    menu.setLookAndFeel (&m_context_menu_look);

    if (m_show_scale_menu)
    {
        menu.addSectionHeader (EditorMenu::SCALE_HEADER_TEXT);
        struct ScaleItem
        {
            int id;
            const char* text;
            float scale;
        };
        // The exact float comparison works because the menu commands pass these same literals to
        // chooseScale. A scale in between, say 1.3, ticks no item.
        for (const auto& item :
             {ScaleItem{EditorMenu::SCALE_100, "100%", 1.0f}, ScaleItem{EditorMenu::SCALE_125, "125%", 1.25f},
              ScaleItem{EditorMenu::SCALE_150, "150%", 1.5f}, ScaleItem{EditorMenu::SCALE_200, "200%", 2.0f}})
            menu.addItem (item.id, item.text, true, m_scale == item.scale);
        menu.addSeparator();
    }

    menu.addItem (EditorMenu::INSTANCE, EditorMenu::INSTANCE_PREFIX + m_processor.getInstanceName());
    menu.addSeparator();
    menu.addItem (EditorMenu::COPY_STATE, EditorMenu::COPY_STATE_TEXT);
    menu.addItem (EditorMenu::PASTE_STATE, EditorMenu::PASTE_STATE_TEXT);
    menu.addItem (EditorMenu::SHARE_STATE, EditorMenu::SHARE_STATE_TEXT);
    menu.addSeparator();
    menu.addItem (EditorMenu::SCREENSHOT, EditorMenu::SCREENSHOT_TEXT);
    return menu;
}

// The event is not read: the menu opens at the mouse position of this moment, given as a target
// area of one pixel.
void QuorvaneLabsEditor::showGlobalContextMenu (const juce::MouseEvent&, const juce::PopupMenu& base)
{
    const auto menu = buildGlobalContextMenu (base);
    // Closes a menu that is still open, so that two never stand side by side.
    juce::PopupMenu::dismissAllActiveMenus();
    const auto at = juce::Desktop::getMousePosition();
    EditorMenu::showAsync (m_show_menu, menu, juce::PopupMenu::Options().withTargetScreenArea ({at.x, at.y, 1, 1}),
                           juce::ModalCallbackFunction::forComponent (&QuorvaneLabsEditor::contextMenuClicked,
                                                                      static_cast<juce::Component*> (this)));
}

void QuorvaneLabsEditor::contextMenuClicked (int result, juce::Component* component)
{
    // The callback holds the component weakly and passes null once it is deleted. The cast then
    // gives null too, so a choice that arrives after the editor has gone does nothing.
    if (auto* editor = dynamic_cast<QuorvaneLabsEditor*> (component))
        editor->handleContextMenuClick (result, component);
}

void QuorvaneLabsEditor::setMenuShower (EditorMenu::Show show)
{
    // Copied here first and moved only on the next line; the other way round, the editor would
    // keep a moved-from function.
    m_show_menu = show;
    m_preset_combo.setMenuShower (std::move (show));
}

void QuorvaneLabsEditor::setLauncher (std::shared_ptr<Launcher> launcher)
{
    // A null launcher is ignored and the present one stays, because the update notice's action
    // calls m_launcher without a check.
    if (launcher != nullptr)
        m_launcher = std::move (launcher);
}

//==============================================================================
// Menu commands

void QuorvaneLabsEditor::handleContextMenuClick (int id, juce::Component*)
{
    // Serves the global menu and the preset selector's menu alike. A menu dismissed without a
    // choice reports 0, which is no item's id, and so ends in the default case.
    switch (id)
    {
        case EditorMenu::RESET_PRESET:
            // No result is looked at here, so the host is told after every reset, even one that
            // changed nothing.
            m_uber->resetCurrentPresetFromUI();
            tellHost (true);
            break;
        case EditorMenu::ADD_USER_PRESET:
        case EditorMenu::OVERWRITE_USER_PRESET:
        case EditorMenu::DELETE_USER_PRESET:
        case EditorMenu::SAVE_DEFAULT:
        case EditorMenu::REVERT_DEFAULT:
            openPresetDialog (id);
            break;
        case EditorMenu::COPY_STATE:
            copy();
            break;
        case EditorMenu::PASTE_STATE:
            paste();
            break;
        case EditorMenu::SHARE_STATE:
            openShareDialog();
            break;
        case EditorMenu::INSTANCE:
            openInstanceNameDialog();
            break;
        case EditorMenu::SCALE_100:
            chooseScale (1.0f);
            break;
        case EditorMenu::SCALE_125:
            chooseScale (1.25f);
            break;
        case EditorMenu::SCALE_150:
            chooseScale (1.5f);
            break;
        case EditorMenu::SCALE_200:
            chooseScale (2.0f);
            break;
        default:
            break;
    }
}

// Changes no preset itself. It picks the dialog for the id, and the work is done in
// actionListenerCallback when the dialog confirms.
void QuorvaneLabsEditor::openPresetDialog (int id)
{
    WindowOverlay* overlay = nullptr;
    switch (id)
    {
        case EditorMenu::ADD_USER_PRESET:
            // The slot is only looked up here; the action looks it up again when it saves.
            if (m_uber->findFreeUserSlot() < 0)
                overlay = new CannotCreatePresetOverlay (NO_FREE_SLOT_TITLE);
            else
                overlay = new AddUserPresetOverlay (ADD_USER_PRESET_TITLE, m_uber);
            break;
        case EditorMenu::OVERWRITE_USER_PRESET:
        case EditorMenu::DELETE_USER_PRESET:
        {
            // The dialog is about the user preset current now (a factory preset current by the
            // time the menu's choice arrives opens nothing), and stays about that one.
            const auto preset = m_uber->getCurrentUserPreset();
            // Returns instead of breaking out: createDialog with a null overlay would still close
            // a dialog that is already open.
            if (preset.index < 0)
                return;
            if (id == EditorMenu::OVERWRITE_USER_PRESET)
            {
                auto* overwrite = new OverwriteUserPresetOverlay (OVERWRITE_USER_PRESET_TITLE, m_uber);
                // The index and name given here are what the dialog hands back on confirmation,
                // where they are checked against the preset that is current then.
                overwrite->reset (preset.index, preset.name);
                overlay = overwrite;
            }
            else
            {
                auto* question = new DeleteUserPresetOverlay (DELETE_USER_PRESET_TITLE);
                question->reset (preset.index, preset.name);
                overlay = question;
            }
            break;
        }
        case EditorMenu::SAVE_DEFAULT:
            overlay = new OverwriteDefaultPresetOverlay (OVERWRITE_DEFAULT_TITLE);
            break;
        case EditorMenu::REVERT_DEFAULT:
            overlay = new RevertDefaultPresetOverlay (REVERT_DEFAULT_TITLE);
            break;
        default:
            return;
    }
    createDialog (overlay, false, {}, true);
}

//==============================================================================
// Shortcuts

bool QuorvaneLabsEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false lets the key travel on to other handlers. Only Ctrl is tested, so
    // Ctrl+Shift+C copies as well.
    if (!key.getModifiers().isCtrlDown())
        return false;
    // Letters come upper case on some systems and lower case on Linux.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar)key.getKeyCode());
    // A lower-case 'c' (code 99) has become 'C' (67) by now, so one comparison covers both forms.
    if (code == 'C')
    {
        copy();
        return true;
    }
    if (code == 'V')
    {
        paste();
        return true;
    }
    return false;
}

//==============================================================================
// Dialog window and closing requests

void QuorvaneLabsEditor::createDialog (WindowOverlay* overlay, bool resizable, const juce::String& windowState,
                                       bool modal)
{
    // Must come before the new pointers are stored, or it would delete the new dialog instead of
    // the old one. It also runs for a null overlay, which therefore just closes.
    closeDialog();
    if (overlay == nullptr)
        return;

    m_dialog_overlay = overlay;
    // The window gets the user's scale times the host's factor: 1.5 in a host at 2.0 gives 3.0.
    m_dialog = new QVLDialog (overlay->getTitle(), *overlay, m_scale * m_host_scale_factor, resizable, windowState,
                              modal, this);

    // The overlay's change message asks for closing, its action strings carry the confirmed
    // command, and the window's listener reports that the window itself was closed.
    overlay->addChangeListener (this);
    overlay->addActionListener (this);
    m_dialog->addListener (this);
}

void QuorvaneLabsEditor::closeDialog()
{
    // The overlay goes with its window, so the pointer to it goes too.
    auto* dialog = m_dialog;
    // Both pointers are cleared before the delete, so a close notice sent during destruction
    // matches nothing and cannot delete the window a second time. With no dialog open, deleting
    // null does nothing.
    m_dialog = nullptr;
    m_dialog_overlay = nullptr;
    delete dialog;
}

void QuorvaneLabsEditor::qvlDialogClosed (QVLDialog* dialog)
{
    // A notice from a window that is no longer the current one is ignored.
    if (dialog != nullptr && dialog == m_dialog)
        closeDialog();
}

void QuorvaneLabsEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (m_banner != nullptr && source == m_banner)
    {
        removeBanner();
    }
    else if (m_help_overlay != nullptr && source == m_help_overlay)
    {
        removeAndDeleteHelpOverlay();
        // The layer closed itself, so the button is still on. Left that way, the next click would
        // only switch it off and the user would need a second one to get help. No notification is
        // sent, since the layer is already gone.
        m_help_button.setToggleState (false, juce::dontSendNotification);
    }
    else if (m_dialog != nullptr && m_dialog_overlay != nullptr &&
             source == static_cast<juce::ChangeBroadcaster*> (m_dialog_overlay))
    {
        closeDialog();
    }
}

//==============================================================================
// Help layer

void QuorvaneLabsEditor::createHelpContent (DynamicHelpOverlay* overlay)
{
    if (overlay == nullptr)
        return;

    // A union skips an empty rectangle (a button without a size).
    const auto unite = [] (std::initializer_list<juce::Component*> components)
    {
        juce::Rectangle<int> area;
        for (auto* c : components)
        {
            const auto bounds = c->getBounds();
            if (bounds.isEmpty())
                continue;
            // The first non-empty rectangle replaces the empty start value, and later ones extend
            // it: (10, 5, 20, 20) and (40, 5, 20, 20) give (10, 5, 50, 20).
            area = area.isEmpty() ? bounds : area.getUnion (bounds);
        }
        return area;
    };

    // The tick refills the same layer again and again, so the old areas have to go first or they
    // would pile up.
    overlay->clearHelpAreas();
    overlay->addHelpArea (unite ({&m_undo_button, &m_redo_button}), "undoRedo", 0, -1);
    overlay->addHelpArea (unite ({&m_prev_preset_button, &m_next_preset_button, &m_preset_combo}), "presetManagement",
                          0, -1);
    // The A pair stands for the B pair as well: hiding a button leaves its bounds in place, so the
    // area holds while B is live.
    overlay->addHelpArea (unite ({&m_copy_a_to_b_button, &m_state_a_button}), "abStates", 0, -1);
    overlay->addHelpArea (m_settings_button.getBounds(), "settings", 0, -1);
    overlay->addHelpArea (m_help_button.getBounds(), "help", 0, -1);
}

void QuorvaneLabsEditor::addDynamicHelpOverlay (DynamicHelpOverlay* overlay)
{
    // Takes over the overlay passed in. The previous layer goes first, and with null that is all
    // that happens.
    removeAndDeleteHelpOverlay();
    if (overlay == nullptr)
        return;

    m_help_overlay = overlay;
    overlay->addChangeListener (this);
    overlay->addActionListener (this);
    overlay->setScale (m_scale);
    overlay->setTipScaleFactor (m_host_scale_factor);
    overlay->setBounds (0, 0, getWidth(), getHeight());
    addAndMakeVisible (overlay);
    // Has to follow the removal above, which switches tooltips back on when it finds a layer. They
    // stay off until this layer is removed.
    m_tooltip_window.setEnabled (false);
}

void QuorvaneLabsEditor::removeAndDeleteHelpOverlay()
{
    if (m_help_overlay == nullptr)
        return;
    auto* overlay = m_help_overlay;
    // Cleared before the deletion, so that a change message from the dying layer no longer matches
    // and the tick finds no layer to fill.
    m_help_overlay = nullptr;
    deleteOverlay (overlay);
    m_tooltip_window.setEnabled (true);
}
