#pragma once

#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "QuorvaneLabsProcessor.h"
#include "desktop/Addresses.h"
#include "desktop/Clipboard.h"
#include "desktop/Launcher.h"
#include "dialogs/EditInstanceNameOverlay.h"
#include "desktop/Prompter.h"
#include "dialogs/QVLDialog.h"
#include "help/DynamicHelpOverlay.h"
#include "net/AsyncUrl.h"
#include "toolbar/ComponentToParamList.h"
#include "toolbar/Curtain.h"
#include "toolbar/CustomToolTipWindow.h"
#include "toolbar/EditorMenu.h"
#include "toolbar/LookAndFeelToolbar.h"
#include "toolbar/LookAndFeelToolbarSymbol.h"
#include "toolbar/PresetComboBox.h"
#include "widgets/BetterSlider.h"
#include "widgets/InfoBanner.h"

#include <atomic>
#include <functional>
#include <set>

/** The maker's base of every plug-in editor, bound to one QuorvaneLabsAudioProcessor (which
    outlives it). It owns what all of the maker's editors share:

    - the toolbar strip across the top: undo and redo, the preset selector with its previous and
      next arrows, the A/B switch and its copy buttons, help and settings, laid out at the
      interface scale (`resized`);
    - the interface scale, shared by all editors of the process through [ui_scale] scale of
      "Lumbra.conf": a new editor opens at the stored scale limited to 1.0 .. 1.5 and does not
      write that limited value back; a scale chosen later is written, and every open editor's
      next tick follows a stored scale that changed (limited to 1.0 .. 2.0);
    - a refresh thread (`TimerThread`) that hands a tick (`timerCallback`) to the message thread
      at the configured rate (5 .. 100 a second) and waits for it, so ticks never pile up;
    - the notice banner over the toolbar, the latency notice and the daily update check against
      the maker's version service (see net/VersionService.h);
    - a black start-up curtain, the tooltip window, and slots for one dialog window and one
      help layer;
    - a process-wide registry of live editors, through which a queued tick finds out whether its
      editor still exists.

    Commands (QuorvaneLabsEditorCommands.cpp, QuorvaneLabsEditorActions.cpp): toolbar clicks,
    the global menu (right click; built by `buildGlobalContextMenu`, shown asynchronously after
    the click has been handled) and the preset selector's menu, both ending in
    `handleContextMenuClick`; Ctrl+C and Ctrl+V; the dialogs, one at a time in a modal window
    (`createDialog`), whose confirmations come back as action strings
    (`actionListenerCallback`); the help layer. Every command ends in the manager and tells the
    host: values (`notifyHost`) and, where the preset list or program changed,
    `updateHostDisplay`; a command whose file step fails tells the host nothing and shows a
    banner instead. Menus, the posted right click and the dialogs' messages hold the editor
    weakly, so an editor gone by then gets nothing. The settings button opens the settings dialog.

    Copy and paste (QuorvaneLabsEditorCopyPaste.cpp): the state text is one line,
    "<Lumbra .../>" with the live value texts (`getStateText`), put on the clipboard by `copy`
    and shown by the share dialog; a paste is applied only when it reads as such a text (see
    `paste`), as one undo step. The instance-name dialog renames the processor itself.

    Binding (QuorvaneLabsEditorBinding.cpp): parameter sliders that report to the editor turn
    moves into parameter changes framed by a host gesture and an undo gesture; the preset
    selector selects presets; `updateSliderMode` applies the slider settings to `m_sliders`;
    the host asks `getControlParameterIndex`. The editor listens to its preset selector only: a
    derived editor registers it with the sliders whose moves it should handle.

    Closing rule: a change message closes only the overlay it comes from: the banner, the help
    layer, or the dialog whose overlay is shown (another overlay's request changes nothing).
    `m_dialog_overlay` is cleared whenever its window is deleted.

    Threads: everything runs on the message thread except the refresh thread, which only posts
    and waits for tick messages. Nothing runs on the audio thread. The tick never waits: the
    processor's callback lock is only tried, the manager's lock is held only to read a few flags,
    the user-slot count is read under UberParamManager::file_guard alone, and no manager command
    runs while the tick holds either. An idle tick changes no component, so it repaints nothing.

    Closing: the destructor first leaves the registry, so any tick still queued touches nothing,
    then stops the refresh thread (which never waits on the message thread for more than one
    10 ms slice) and drops the web request without waiting. It waits for no running tick: ticks
    and the destructor share the message thread, so a tick can only be running when the editor
    is closed from inside its own tick, and that tick stops touching the editor once it is gone.
*/
class QuorvaneLabsEditor : public juce::AudioProcessorEditor,
                           public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public juce::TextEditor::Listener,
                           public juce::ComboBox::Listener,
                           public juce::ChangeListener,
                           public juce::KeyListener,
                           public juce::ActionListener,
                           public AsyncUrl::Listener,
                           public QVLDialog::Listener
{
public:
    /** Sets global setting `index` of the processor to a logical value (notifying its listeners). */
    static void setGlobalSetting (QuorvaneLabsAudioProcessor& processor, int index, double value);

    /** The editor's refresh thread: it never touches the editor, it only posts tick messages
        (TimerThreadMessage) and waits for them. */
    class TimerThread : public juce::Thread
    {
    public:
        TimerThread();
        ~TimerThread() override;

        /** Repeats: sleep one period; wait until the tick posted last has run (at most
            `maxSlices` slices of 10 ms, 500 ms, so that ticks never pile up in the message
            queue); stagger; post the
            next tick. Waiting for the previous tick after the sleep rather than right after
            posting it saves one wake-up per tick: a tick normally runs within its period. */
        void run() override;

        /** How long a tick is waited for, in slices of SLICE_MS. */
        static constexpr int SLICE_MS = 10;
        static constexpr int MAX_SLICES = 50;
        /** The extra wait when an editor handed a tick over in this or the previous millisecond. */
        static constexpr int STAGGER_MS = 2;

        QuorvaneLabsEditor* editor = nullptr; // set before the thread starts
        unsigned int period = 40;             // ms between ticks
        /** How many slices a posted tick is waited for (MAX_SLICES; a test may set its own). */
        std::atomic<int> maxSlices {MAX_SLICES};
        /** How long closing waits for the thread to end before it is killed. */
        static constexpr int STOP_TIMEOUT_MS = 5000;

        /** Millisecond counter at which any editor's thread last handed a tick over. */
        static std::atomic<juce::uint32> last_release_ms;
        /** Runs of any editor's thread that ended on their own (not killed by a stop that timed
            out). */
        static std::atomic<int> runs_ended;
        /** Ticks this thread has posted to the message thread. */
        std::atomic<int> ticks_posted {0};

    private:
        void runTicks();
    };

    class TimerThreadMessage;

    /** Milliseconds since 1970-01-01 UTC: the clock of the 24-hour rules of the update check. */
    using Clock = std::function<juce::int64()>;

    /** The product version this editor belongs to. */
    static constexpr const char* PRODUCT_VERSION = LUMBRA_PRODUCT_VERSION;
    /** One day, the least time between two update requests (unforced) and two update notices. */
    static constexpr juce::int64 UPDATE_INTERVAL_MS = 86400000;
    /** The tick cycle of the update notice, and the point in it where the notice may show. */
    static constexpr int UPDATE_CYCLE_TICKS = 200;
    static constexpr int UPDATE_NOTICE_TICK = 100;
    /** The start-up tick of the update request, and the last tick the start-up counter counts. */
    static constexpr int UPDATE_REQUEST_TICK = 30;
    static constexpr int LAST_STARTUP_TICK = 50;
    /** Display time of the latency notice. */
    static constexpr int LATENCY_NOTICE_MS = 1000;
    /** The refresh rate's limits and default, in ticks per second. */
    static constexpr int MIN_FPS = 5;
    static constexpr int MAX_FPS = 100;
    static constexpr int DEFAULT_FPS = 25;
    /** The design size of the area below the toolbar until a derived editor sets its own. */
    static constexpr int DEFAULT_DESIGN_WIDTH = 400;
    static constexpr int DEFAULT_DESIGN_HEIGHT = 300;

    // Configuration sections and keys of "Lumbra.conf".
    static constexpr const char* UI_SCALE_SECTION = "ui_scale";
    static constexpr const char* SCALE_KEY = "scale";
    static constexpr const char* REFRESH_RATE_SECTION = "refreshRate";
    static constexpr const char* FPS_KEY = "fps";
    static constexpr const char* CURRENT_VERSION_SECTION = "current_version";
    static constexpr const char* LAST_UPDATE_CHECK_SECTION = "last_update_check";
    static constexpr const char* VERSION_KEY = "version";
    static constexpr const char* TIME_KEY = "time";
    static constexpr const char* LAST_POPUP_TIME_KEY = "last_popup_time";
    static constexpr const char* SLIDER_INCREMENT_SECTION = "sliderIncrement";
    static constexpr const char* MODE_KEY = "mode";

    /** The action the update notice sends when it is clicked. */
    static constexpr const char* UPDATE_NOTICE_ACTION = "updateNotificationBanner_download";
    /** The action of the settings' "Check for updates": a request now. */
    static constexpr const char* CHECK_FOR_UPDATE_ACTION = "infoOverlay_checkForUpdate";
    /** Sent by the instance-name dialog after it renamed the processor itself: nothing to do. */
    static constexpr const char* INSTANCE_RENAMED_ACTION = EditInstanceNameOverlay::RENAME_ACTION;
    /** The product's page on the maker's web site (the update notice opens it). */
    static constexpr const char* PRODUCT_PAGE_URL = Addresses::PRODUCT_PAGE;

    // Titles of the preset dialogs.
    static constexpr const char* ADD_USER_PRESET_TITLE = "CREATE USER PRESET";
    static constexpr const char* NO_FREE_SLOT_TITLE = "ALL USER PRESET SLOTS IN USE";
    static constexpr const char* OVERWRITE_USER_PRESET_TITLE = "OVERWRITE USER PRESET";
    static constexpr const char* DELETE_USER_PRESET_TITLE = "DELETE USER PRESET";
    static constexpr const char* OVERWRITE_DEFAULT_TITLE = "OVERWRITE DEFAULT PRESET";
    static constexpr const char* REVERT_DEFAULT_TITLE = "REVERT DEFAULT PRESET";
    /** Titles of the instance-name and share dialogs. */
    static constexpr const char* RENAME_INSTANCE_TITLE = "RENAME INSTANCE";
    static constexpr const char* SHARE_PRESET_TITLE = "SHARE PRESET";

    /** Builds the editor for the processor, registers it and starts its refresh thread. The
        derived editor sets its design size and then calls `setScale` with `m_scale`. */
    explicit QuorvaneLabsEditor (QuorvaneLabsAudioProcessor* processor);
    ~QuorvaneLabsEditor() override;

    //==============================================================================
    // Virtual operations, in the order of the framework's interface. Those marked "hook" do
    // nothing here; the command and binding layers give them their behaviour.

    /** One refresh tick (message thread only): start-up curtain and update request, a scale
        written by another editor, pending parameter changes, global settings, slider mode,
        toolbar state, preset list, latency and update notices, help areas, changed slider
        defaults. Each step changes a component only when its value changed. */
    virtual void timerCallback();

    /** A parameter slider (a BetterSlider bound to an index) moved: its value, the parameter's
        normalised value, goes to the processor (manager with undo, signal path, host). Other
        sliders change nothing. */
    void sliderValueChanged (juce::Slider*) override;
    /** A parameter slider's drag begins: the host gesture, then the undo gesture. */
    void sliderDragStarted (juce::Slider*) override;
    /** ... and ends: the undo gesture closes, then the host gesture. */
    void sliderDragEnded (juce::Slider*) override;
    /** The toolbar: undo, redo and the preset arrows tell the host (values, then display) only
        when the manager did something; the A/B switch and the copy buttons tell it the values;
        help switches the help layer; settings calls `openSettings`. */
    void buttonClicked (juce::Button*) override;
    /** The preset selector chose an item (id = preset index + 1): that preset is selected,
        then the host hears the values and the display. No item, or another box: nothing. */
    void comboBoxChanged (juce::ComboBox*) override;
    /** Ctrl+C and Ctrl+V call `copy` and `paste` and are used up; any other key is not. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    /** A close request: closes the banner, the help layer or the dialog whose overlay sent it,
        and nothing else. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** A confirmed dialog or a notice: see QuorvaneLabsEditorActions.cpp for the table. A
        string that needs a dialog is ignored unless that dialog is the one shown. */
    void actionListenerCallback (const juce::String&) override;
    /** Shows `buildGlobalContextMenu (base)` at the mouse, after dismissing every open menu;
        the choice goes to `contextMenuClicked` with this editor, held weakly. The event is not
        read. */
    virtual void showGlobalContextMenu (const juce::MouseEvent&, const juce::PopupMenu& base);

    /** Sets the interface scale: 1.0, 1.25, 1.5 or a value in (1.5, 2.0]; anything else gives
        1.0. Rescales looks, sliders, banner, help layer and dialog, resizes the editor to the
        design size at that scale plus the toolbar, and repaints. The scale is written to the
        configuration when it differs from the scale the editor had, or after `chooseScale`; a
        call that keeps the scale the editor opened with (its derived constructor's and
        `resized`'s calls) leaves the stored value alone. */
    virtual void setScale (float scale);
    /** Pushes `m_scale` into the looks and into the sliders whose scale differs. */
    virtual void prepareGFXForScale();
    /** `setScale` with the current scale. */
    virtual void forceScale();

    /** The state text (`getStateText`) to the clipboard. Changes nothing else: no parameter,
        no undo step, nothing for the host. */
    virtual void copy();
    /** `paste` with the clipboard's text. */
    virtual void paste();
    /** Applies a state text as one undo step when it is one: the root "Lumbra" (the state
        tag), within the manager's bounds for pasted text, with at least one value the
        parameter set reads. Stored parameters the text lacks go to their defaults (unless it
        carries a true `_Partial_`); "_preset_name" is not read. Then the host hears the values
        and the display. Any other text changes nothing and tells the host nothing. */
    virtual void paste (const juce::String& text);
    /** Called by every tick; a derived editor brings its controls up to date here. */
    virtual void updateControlsState() {}
    /** The slider settings, for every slider of `m_sliders`: velocity dragging exactly for
        slider mode 0 (velocity) without increment mode 1; full-range drag distance and
        velocity sensitivity from the mouse sensitivity (1 .. 200; 100 gives 550 px and 1.35);
        snap by default exactly for increment mode 1. */
    virtual void updateSliderMode (int sliderMode, int mouseSensitivity, int incrementMode);
    /** Makes the text box of every slider of `m_sliders` read-only (same place and size). */
    virtual void disableSliderTextEditing();
    /** A menu command (EditorMenu ids): preset commands and their dialogs, copy, paste, the
        share and instance-name dialogs, default state, interface scale. 0 (dismissed) and unknown ids do nothing. */
    virtual void handleContextMenuClick (int id, juce::Component*);
    /** Fills the help layer with the toolbar's five help areas (each union skips an empty
        rectangle); called when help mode opens and by every tick while it is on. */
    virtual void createHelpContent (DynamicHelpOverlay* helpOverlay);
    /** The settings button: the framework's settings dialog (SettingsOverlay), filled with the
        current settings (QuorvaneLabsEditorSettings.cpp). */
    virtual void openSettings();

    /** A reply of the version service: a version (see VersionService::readVersionReply) is
        stored with the time and compared; anything else stores nothing and clears
        `m_update_available`. A settings dialog that is shown gets the outcome (an empty error
        for a version, a short reason otherwise). */
    void asyncUrlResult (AsyncUrl*, const juce::String& text) override;
    /** The request failed: nothing is stored, nothing is retried; a settings dialog that is
        shown reads "http error status: " and the status (0 without a response). */
    void asyncUrlFault (AsyncUrl*, const juce::String& message) override;
    /** The dialog window's close button: the window is deleted. */
    void qvlDialogClosed (QVLDialog*) override;

    virtual bool switchToInstanceSupported() const { return false; }
    virtual void onInstanceSwitch() {}
    /** Restarts the refresh thread at fps ticks a second, limited to 5 .. 100 (a negative
        value counts as very large): period 1000 / fps ms. Not written to the configuration. */
    virtual void resetTimer (unsigned int fps);
    /** Stops the refresh thread: no tick comes until `resetTimer`, for a caller that ticks the
        editor itself (`timerCallback`). */
    void stopRefresh() { m_timer_thread.stopThread (TimerThread::STOP_TIMEOUT_MS); }

    //==============================================================================
    // juce::Component and juce::AudioProcessorEditor

    /** Opaque black. */
    void paint (juce::Graphics&) override;
    /** The toolbar layout; a derived editor calls it first from its own `resized`. */
    void resized() override;
    /** The host's display scale: kept, passed to the menu look, then JUCE's behaviour. */
    void setScaleFactor (float newScale) override;
    /** A right click on an enabled editor posts the global menu (weakly held), so it opens
        after this event has been handled. */
    void mouseDown (const juce::MouseEvent&) override;
    /** The parameter a control belongs to, for the host: a parameter slider's index (also
        while hidden), else the index `m_component_to_param` maps a showing control to; -1. */
    int getControlParameterIndex (juce::Component&) override;

    //==============================================================================
    // Non-virtual operations

    /** A scale the user chose: written to the configuration even when the editor already
        shows it, then `setScale`. */
    void chooseScale (float scale);

    /** The first slider of `m_sliders` bound to the index (showing or not), else the showing
        control `m_component_to_param` maps to it; null when none. */
    juce::Component* getParameterIndexControl (int index) const;

    /** The state text: "<Lumbra", each stored parameter's value text as an attribute, "/>",
        on one line without declaration. */
    juce::String getStateText() const;

    /** The global menu with the current mouse event, `base`'s items first. */
    void showGlobalContextMenu (const juce::PopupMenu& base);
    /** The global menu: `base`'s items, the scale header and items 20-23 (the current scale
        ticked), the instance item, copy, paste and share, the screenshot item. */
    juce::PopupMenu buildGlobalContextMenu (const juce::PopupMenu& base);
    /** The result of either menu: `handleContextMenuClick` of the editor the component is. */
    static void contextMenuClicked (int result, juce::Component* component);

    /** Shows an overlay in a new dialog window, closing the open one first; the editor hears
        the overlay's close request and actions and the window's close button. The window
        takes the overlay. */
    void createDialog (WindowOverlay* overlay, bool resizable, const juce::String& windowState, bool modal);
    /** Deletes the dialog window, if any, with its overlay. */
    void closeDialog();
    QVLDialog* getDialog() const { return m_dialog; }
    /** The overlay shown in the dialog window; null without one. */
    WindowOverlay* getDialogOverlay() const { return m_dialog_overlay; }

    /** Shows a help layer over the editor (taking it), replacing the one shown; the tooltip
        window is off while it is shown. */
    void addDynamicHelpOverlay (DynamicHelpOverlay* overlay);
    /** Removes and deletes the help layer, if any; the tooltip window comes back. */
    void removeAndDeleteHelpOverlay();
    DynamicHelpOverlay* getHelpOverlay() const { return m_help_overlay; }

    /** What opens web pages and e-mail links (a DesktopLauncher unless replaced). */
    void setLauncher (std::shared_ptr<Launcher> launcher);
    Launcher& getLauncher() const { return *m_launcher; }
    /** The clipboard of copy, paste and the share dialog (a DesktopClipboard unless replaced). */
    void setClipboard (std::shared_ptr<Clipboard> clipboard);
    Clipboard& getClipboard() const { return *m_clipboard; }
    /** What shows file choosers, questions and messages (a DesktopPrompter unless replaced). */
    void setPrompter (std::shared_ptr<Prompter> prompter);
    const std::shared_ptr<Prompter>& getPrompter() const { return m_prompter; }
    /** How the global and the preset menu are shown (tests record them); empty: on screen. */
    void setMenuShower (EditorMenu::Show show);

    /** Shows a banner over the toolbar, replacing the current one. timeoutMs 0: no time limit.
        A message that does not fit one line wraps, and the banner reaches below the toolbar. */
    void showBanner (juce::Colour colour, const juce::String& text, const juce::String& action, bool closable,
                     int timeoutMs);
    /** Removes and deletes the current banner, if any. */
    void removeBanner();
    /** Starts a request to the version service when one is due (more than 24 hours since the
        last accepted reply) or forced. A request still running drops the new one. */
    void checkProductUpdateExists (bool force);
    /** Recomputes `m_latest_version` and `m_update_available` from the stored reply. */
    void refreshLocalProductUpdateInfo();

    /** Points the editor at its processor's manager again, marks every parameter changed for the
        editor and calls `onInstanceSwitch`. */
    void switchToInstance (QuorvaneLabsAudioProcessor* processor);

    /** Replaces the clock of the update check (tests). */
    void setClock (Clock clock);

    /** Registry of live editors; each call takes `m_valid_editors_lock`. */
    static bool valid (QuorvaneLabsEditor* editor);
    /** Counts a use of a registered editor (false, and nothing, when it is not registered). */
    static bool reference (QuorvaneLabsEditor* editor);
    static void dereference (QuorvaneLabsEditor* editor);

    //==============================================================================
    // Read by derived editors and tests

    QuorvaneLabsAudioProcessor& getProcessor() const { return m_processor; }
    float getScale() const { return m_scale; }
    int getToolbarHeight() const { return m_toolbar_height; }
    int getFps() const { return m_fps; }
    InfoBanner* getBanner() const { return m_banner; }
    const juce::String& getLatestVersion() const { return m_latest_version; }
    bool isUpdateAvailable() const { return m_update_available; }
    /** How many lookups of the version service this editor has seen end, in any way: a page
        that started one waits until this count moves, then reads the outcome. */
    int getUpdateOutcomeCount() const { return m_update_outcomes; }
    /** Why the lookup that ended last failed (a short reason: the error status, no reply, an
        unusable reply); empty when it gave a version. */
    const juce::String& getUpdateFailure() const { return m_update_failure; }

    /** A toolbar length at the current scale: floor(k x scale + 0.5). */
    int scaled (int k) const;

protected:
    /** The processor's factory and user preset items: factory presets, then, when a user slot
        holds a preset, a separator and the used user slots (item id = preset index + 1). */
    void fillPresetList();
    /** The update notice, at its point of the tick cycle. */
    void showUpdateNotice();
    /** Removes and deletes one overlay child (banner or help layer). */
    void deleteOverlay (AbstractOverlay* overlay);
    /** A banner that tells the user a command could not be carried out (closable, stays). */
    void showFailureBanner (const juce::String& text);
    /** The banner at the editor's width, as high as its message needs (the toolbar's height
        at least). */
    void placeBanner();
    /** The dialog shown, when its overlay is a T; else null. */
    template <typename T>
    T* shownDialog() const
    {
        return m_dialog != nullptr ? dynamic_cast<T*> (m_dialog_overlay) : nullptr;
    }

    QuorvaneLabsAudioProcessor& m_processor;

    LookAndFeelToolbar m_toolbar_look;
    LookAndFeelToolbarAB m_toolbar_look_ab;
    LookAndFeelToolbarBA m_toolbar_look_ba;
    LookAndFeelToolbarSymbol m_toolbar_look_symbol;
    LookAndFeelOverlay m_overlay_look;
    LookAndFeelContextMenu m_context_menu_look;

    juce::String m_latest_version;
    bool m_update_available = false;
    int m_update_outcomes = 0;
    juce::String m_update_failure;

    TimerThread m_timer_thread;
    AsyncUrl m_async_url;
    Clock m_clock;

    int m_design_width = DEFAULT_DESIGN_WIDTH;
    int m_design_height = DEFAULT_DESIGN_HEIGHT;
    int m_toolbar_height = 28;
    float m_scale = 1.0f;
    float m_host_scale_factor = 1.0f;
    juce::Array<BetterSlider*> m_sliders; // not owned; the derived editor fills it
    bool m_settings_changed = true;
    bool m_show_scale_menu = true;

    CustomToolTipWindow m_tooltip_window;
    Curtain m_curtain;

    juce::ToggleButton m_undo_button;
    juce::ToggleButton m_redo_button;
    juce::ToggleButton m_copy_a_to_b_button;
    juce::ToggleButton m_copy_b_to_a_button;
    juce::ToggleButton m_help_button;
    juce::ToggleButton m_settings_button;
    juce::ToggleButton m_state_a_button;
    juce::ToggleButton m_state_b_button;
    juce::ToggleButton m_prev_preset_button;
    juce::ToggleButton m_next_preset_button;
    PresetComboBox m_preset_combo;
    ComponentToParamList m_component_to_param; // filled by a derived editor

    DynamicHelpOverlay* m_help_overlay = nullptr; // owned; the help layer while help mode is on
    QVLDialog* m_dialog = nullptr;             // owned
    WindowOverlay* m_dialog_overlay = nullptr; // the overlay shown in m_dialog (owned by it)
    InfoBanner* m_banner = nullptr;            // owned
    UberParamManager* m_uber = nullptr;

    int m_tick = 0;
    int m_update_cycle = 0;
    int m_fps = DEFAULT_FPS;
    std::atomic<int> m_in_use {0};

    std::shared_ptr<Launcher> m_launcher;
    std::shared_ptr<Clipboard> m_clipboard;
    std::shared_ptr<Prompter> m_prompter;
    EditorMenu::Show m_show_menu;

private:
    /** The stored scale text as the editor last read or wrote it: a tick follows the stored
        scale only when this text changed. */
    juce::String m_seen_scale_text;
    /** The next setScale writes the scale even when it is unchanged (chooseScale). */
    bool m_write_next_scale = false;
    /** Rank in the order of construction (under the registry lock): the newest live editor's
        dialog look is the process's default look. */
    juce::int64 m_construction_serial = 0;

    /** Tick steps. */
    void followStoredScale();
    void applyPendingParameterChanges();
    void refreshSliderMode();
    void refreshToolbarState();
    void refreshChangedSliderDefaults();

    /** Command steps (QuorvaneLabsEditorActions.cpp). */
    /** notifyHost, then updateHostDisplay when display is set. */
    void tellHost (bool display);
    void tellHostDisplayOnly();
    void addUserPreset (const juce::String& name);
    void overwriteUserPreset (const UberParamManager::UserPresetId& preset, const juce::String& name);
    void deleteUserPreset (const UberParamManager::UserPresetId& preset);
    void openPresetDialog (int id);
    /** The instance-name and share dialogs (QuorvaneLabsEditorCopyPaste.cpp). */
    void openInstanceNameDialog();
    void openShareDialog();
    /** The "changeSettings_" strings of the settings dialog; false for any other string. */
    bool handleSettingsAction (const juce::String& action);
    /** Sets global setting `index` to a logical value (not yet saved). */

    /** The stored configuration value, or `fallback` when absent. */
    juce::String readConfig (const char* section, const char* key, const juce::String& fallback = {}) const;
    /** A stored time in ms (0 when absent or not a number). */
    juce::int64 readStoredTime (const char* key) const;
    /** The stored scale text as a number (a decimal comma reads as a point; no number gives 0). */
    static float parseScale (const juce::String& text);
    juce::int64 now() const;

    static std::set<QuorvaneLabsEditor*> m_valid_editors;
    static juce::CriticalSection m_valid_editors_lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneLabsEditor)
};
