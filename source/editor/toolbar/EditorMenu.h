#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one id space of the editor's global menu and the preset selector's management menu
    (both end in QuorvaneLabsEditor::handleContextMenuClick), with the items' texts, and the
    seam through which both menus are shown. */
namespace EditorMenu
{
enum Id
{
    DISMISSED = 0,
    RESET_PRESET = 1,
    ADD_USER_PRESET = 2,
    OVERWRITE_USER_PRESET = 3,
    DELETE_USER_PRESET = 4,
    COPY_STATE = 5,
    PASTE_STATE = 6,
    SHARE_STATE = 7,
    SAVE_DEFAULT = 8,
    REVERT_DEFAULT = 9,
    SCALE_100 = 20,
    SCALE_125 = 21,
    SCALE_150 = 22,
    SCALE_200 = 23,
    INSTANCE = 99,
    SCREENSHOT = 9100
};

constexpr const char* RESET_PRESET_TEXT = "Reset to Original State";
constexpr const char* ADD_USER_PRESET_TEXT = "Save As New Global User Preset...";
constexpr const char* OVERWRITE_USER_PRESET_TEXT = "Overwrite/Rename Selected User Preset...";
constexpr const char* DELETE_USER_PRESET_TEXT = "Delete Selected User Preset";
constexpr const char* COPY_STATE_TEXT = "Copy State (Ctrl+C)";
constexpr const char* PASTE_STATE_TEXT = "Paste State (Ctrl+V)";
constexpr const char* SHARE_STATE_TEXT = "Share State...";
constexpr const char* SAVE_DEFAULT_TEXT = "Save As Default State";
constexpr const char* REVERT_DEFAULT_TEXT = "Revert Default State To Factory Setting";
constexpr const char* SCALE_HEADER_TEXT = "User Interface Scale";
constexpr const char* INSTANCE_PREFIX = "Instance: ";
constexpr const char* SCREENSHOT_TEXT = "Save Screenshot to Desktop";

/** Shows a built menu asynchronously; the callback (owned by the function from then on, as by
    juce::PopupMenu::showMenuAsync) receives the chosen id, 0 for a dismissed menu. An empty
    function shows the menu on the desktop; tests record instead. */
using Show = std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&,
                                 juce::ModalComponentManager::Callback*)>;

/** `show` when set, else juce::PopupMenu::showMenuAsync. */
inline void showAsync (const Show& show, const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                       juce::ModalComponentManager::Callback* callback)
{
    if (show)
        show (menu, options, callback);
    else
        juce::PopupMenu (menu).showMenuAsync (options, callback);
}
} // namespace EditorMenu
