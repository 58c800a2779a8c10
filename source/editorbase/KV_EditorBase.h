#pragma once

#include "KV_Screenshot.h"
#include "KV_UI_State.h"
#include "buttons/KV_Button.h"
#include "help/KV_HelpOverlay.h"
#include "settings/KV_DialogWindow.h"
#include "settings/KV_SettingsContent.h"
#include "settings/KV_SettingsOverlay.h"
#include "shortcuts/KV_ShortcutOverlay.h"
#include "sliders/KV_LookAndFeel.h"
#include "themes/ThemeMenu.h"
#include "themes/Themes.h"
#include "toolbar/QuorvaneLabsEditor.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The generic editor layer between the maker's framework editor and a product's editor, which
    passes itself as `ProductEditor` (`class LumbraEditor : public KV_EditorBase<LumbraEditor>`).

    It keeps the framework's toolbar, refresh tick, interface scale, presets and global menu, and:
    - replaces the framework's help and settings buttons (hidden; their places stay) with vector
      buttons of its own (glyphs U+F128 and U+F013), and switches the tooltip window off;
    - owns four more toolbar button slots for the product (`m_extra_button_1`, `m_theme_button`
      and two more) and the list of those it uses (`m_toolbar_buttons`): a button bound to a
      parameter shows the parameter's value, which reaches it through the UI-state watcher;
    - owns the watcher `m_ui_state` and is one of its listeners (after the product's panel);
    - sets the refresh rate to 60 ticks a second (stored in [refreshRate] fps on every opening);
    - looks once a second whether another process rewrote "Lumbra.conf", so that a scale stored
      there is followed like one stored by an instance of this process;
    - puts "Shortcuts..." before the framework's items of the right-click menu, and saves
      screenshots of the editor to the user's desktop ("Save Screenshot to Desktop").

    The product provides, through the template argument: `m_main_component` (a component with
    `setScale (float)`; it takes the keyboard focus from the editor's background; its lists
    `m_buttons` and `m_sliders` of controls with help), `m_assets` (`applyTheme` and its
    derived colours) and `addExtraHelpAreas()`; the panel is a `KV_ShortcutPanel`, whose key
    handler `applyShortcuts` keeps up with the shortcut editor, and it has
    `updateThemeColors()`. The Help button switches help mode (`toggleKvHelp`, see
    KV_HelpOverlay); the product refreshes it on every layout (`refreshHelpOverlay`).

    Themes: the Theme button's menu (`showThemeMenu`) stores the choice in "theme"/"selected",
    applies it here (`applyThemeFromConfig`: the assets, the menu and dialog looks, the glyph
    buttons, the panel) and sets the selected-theme value the open editors share, so every
    other editor applies it when its `valueChanged` hears of it.

    Dialogs: "Settings" (`showKvSettings`, a KV_SettingsOverlay filled by
    `buildSettingsContent`) and "Shortcuts" (`showShortcutDialog`) open in KV_DialogWindows that
    follow the editor; the panel's `m_dialog_open` is set while one is open.

    Costs: what the framework editor costs, plus one watcher poll per tick (see KV_UI_State) and
    the product's panel. The right-click menu is posted, holding the editor weakly, so it opens
    after the click has been handled and never for an editor gone by then. Message thread only. */
template <class ProductEditor>
class KV_EditorBase : public QuorvaneLabsEditor, public KV_UI_State::Listener, public juce::Value::Listener
{
public:
    /** Menu ids: the "Shortcuts" dialog, and the framework's screenshot item. */
    static constexpr int SHORTCUTS_MENU_ID = 9001;
    static constexpr int SCREENSHOT_MENU_ID = EditorMenu::SCREENSHOT;
    /** The refresh rate every editor of this layer runs at, in ticks per second. */
    static constexpr int REFRESH_RATE = 60;
    /** Icon glyphs of the help and settings buttons. */
    static constexpr int HELP_GLYPH = 0xf128;
    static constexpr int SETTINGS_GLYPH = 0xf013;

    /** How long a key step shows the stepped control's value label. */
    static constexpr int STEP_FLASH_MS = 1000;

    /** How often the tick looks whether another process rewrote the configuration file. */
    static constexpr juce::uint32 CONFIG_LOOK_MS = 1000;

    /** Local time, for the screenshot's name. */
    using ScreenshotClock = std::function<juce::Time()>;

    explicit KV_EditorBase (QuorvaneLabsAudioProcessor* processor)
        : QuorvaneLabsEditor (processor), m_extra_button_1 ({}), m_extra_button_2 ({}), m_theme_button ({}),
          m_extra_button_3 ({}), m_help_button ({}), m_settings_button ({}), m_ui_state (m_uber)
    {
        m_tooltip_window.setEnabled (false);

        setUpGlyphButton (m_help_button, HELP_GLYPH, "Help",
                          "Click to toggle the help mode. Hover over any control to see a description.");
        QuorvaneLabsEditor::m_help_button.setVisible (false);
        setUpGlyphButton (m_settings_button, SETTINGS_GLYPH, "Settings", "Open the plugin settings dialog.");
        QuorvaneLabsEditor::m_settings_button.setVisible (false);

        m_uber->setConfigValue (REFRESH_RATE_SECTION, FPS_KEY, juce::String (REFRESH_RATE));
        resetTimer ((unsigned int)REFRESH_RATE);
    }

    ~KV_EditorBase() override
    {
        // The product editor has let go of the watcher and the theme value already; the members
        // go in reverse order, the framework editor last (it stops the refresh thread first).
        // The help overlay goes first, with its tip window.
        m_help_overlay.reset();
        // The dialogs go first: their contents may use the editor while they are destroyed.
        m_settings_window.reset();
        m_shortcut_window.reset();
        m_help_button.removeListener (this);
        m_settings_button.removeListener (this);
    }

    //==============================================================================
    // The framework's operations

    /** Once a second, first re-reads "Lumbra.conf" when another process rewrote it (the
        instances of this process share one copy of it), so that the framework's tick follows a
        scale stored there as it follows one stored by an instance of this process; then the
        framework's tick. */
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now - m_last_config_look >= CONFIG_LOOK_MS)
        {
            m_last_config_look = now;
            m_uber->syncConfigValues();
        }
        QuorvaneLabsEditor::timerCallback();
    }

    /** Right button: posts the right-click menu (`buildContextMenu`'s items, then the
        framework's) for an enabled editor. Other buttons: the product's panel takes the
        keyboard focus, then the framework's handling. */
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
        {
            if (isEnabled())
                postContextMenu();
            return;
        }
        product().m_main_component.grabKeyboardFocus();
        QuorvaneLabsEditor::mouseDown (e);
    }

    void focusGained (juce::Component::FocusChangeType) override { product().m_main_component.grabKeyboardFocus(); }

    /** Help and settings go to their hooks; every other button to the framework. */
    void buttonClicked (juce::Button* button) override
    {
        if (button == &m_help_button)
            toggleKvHelp();
        else if (button == &m_settings_button)
            showKvSettings();
        else
            QuorvaneLabsEditor::buttonClicked (button);
    }

    /** The framework's looks and sliders, then the product's panel, then an open settings
        dialog (rescaled at once, title bar included; the shortcut dialog keeps its size). */
    void prepareGFXForScale() override
    {
        QuorvaneLabsEditor::prepareGFXForScale();
        product().m_main_component.setScale (m_scale);
        rescaleSettings();
    }

    /** Nothing: the controls follow their parameters through `m_ui_state`. */
    void updateControlsState() override {}

    /** 9001 opens the shortcut dialog, 9100 saves a screenshot; others go to the framework. */
    void handleContextMenuClick (int id, juce::Component* component) override
    {
        if (id == SCREENSHOT_MENU_ID)
            saveScreenshot();
        else if (id == SHORTCUTS_MENU_ID)
            openShortcuts();
        else
            QuorvaneLabsEditor::handleContextMenuClick (id, component);
    }

    //==============================================================================
    // Listeners

    /** Every product toolbar button bound to the parameter shows its value, truncated towards
        zero; the reasons are not looked at. */
    void uiStateChanged (int index, double value, unsigned int) override
    {
        for (auto* button : m_toolbar_buttons)
            if (button != nullptr && button->getParamIndex() == index)
                button->setValue ((float)(int)value);
    }

    /** The shared selected-theme value changed (this editor's choice or another's): its
        theme is applied. Other values are ignored. */
    void valueChanged (juce::Value& value) override
    {
        if (value.refersToSameSourceAs (m_theme_value))
            applyThemeFromConfig (value.toString());
    }

    //==============================================================================
    // Operations

    /** The items the right-click menu shows before the framework's: "Shortcuts..." and a
        separator. */
    static juce::PopupMenu buildContextMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (SHORTCUTS_MENU_ID, "Shortcuts...", true, false);
        menu.addSeparator();
        return menu;
    }

    /** A picture of the whole editor at its current pixel size, saved on the user's desktop
        (see KV_Screenshot). Returns the file, or a default File when nothing could be written;
        either way nothing is shown. */
    juce::File saveScreenshot()
    {
        const auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f);
        const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
        return KV_Screenshot::save (image, desktop, QuorvaneLabsAudioProcessor::PRODUCT_NAME, m_screenshot_clock());
    }

    /** Replaces the clock of the screenshot's name (tests). */
    void setScreenshotClock (ScreenshotClock clock)
    {
        if (clock)
            m_screenshot_clock = std::move (clock);
    }

    /** Applies the named theme (any name but the ten gives Classic): the product's assets and
        `COLORS`, the menu colours M (background brightened by 0.1) and H (M brightened by 0.15)
        in `m_look` and the framework's menu looks, the glyph buttons' colours, the panel's
        theme colours; then everything is repainted. Nothing is stored. */
    void applyThemeFromConfig (const juce::String& name)
    {
        auto& assets = product().m_assets;
        assets.applyTheme (Themes::createByName (name));
        const auto menu = ThemeMenu::menuBackground (assets.m_background_colour);
        const auto highlight = ThemeMenu::menuHighlight (menu);

        m_look.backgroundColour = menu;
        m_look.accentColour = assets.m_accent_colour;
        m_look.highlightColour = highlight;
        m_shortcut_overlay.repaint();

        m_toolbar_look.setColour (juce::PopupMenu::backgroundColourId, menu);
        ThemeMenu::applyContextMenuColours (m_context_menu_look, menu, highlight);
        ThemeMenu::applyContextMenuColours (m_preset_combo.getMenuLook(), menu, highlight);

        for (auto* button : {&m_help_button, &m_settings_button})
        {
            button->iconOnColour = assets.m_toolbar_on_colour;
            button->iconOffColour = KV::TOOLBAR_OFF;
        }
        product().m_main_component.updateThemeColors();
        refreshHelpOverlay(); // the tip's colour, while help mode is on

        if (m_settings_window != nullptr)
            if (auto* content = m_settings_window->getContentComponent())
                content->repaint();
        for (auto* child : getChildren())
            child->repaint();
        repaint();
    }

    /** Opens the theme menu at the Theme button (the product has lit it): ten themes with
        swatches, the stored one ticked. The result comes to `themeMenuFinished` for an editor
        still open. */
    void showThemeMenu()
    {
        m_look.setScale (m_scale);
        m_look.hostScaleFactor = m_host_scale_factor;
        auto menu = ThemeMenu::build (storedThemeName(), m_scale, &m_toolbar_look);
        menu.setLookAndFeel (&m_look);
        const auto options = juce::PopupMenu::Options()
                                 .withTargetComponent (&m_theme_button)
                                 .withTargetScreenArea (m_theme_button.getScreenBounds());
        EditorMenu::showAsync (m_show_menu, menu, options,
                               juce::ModalCallbackFunction::create (
                                   [editor = juce::Component::SafePointer<KV_EditorBase> (this)] (int id)
                                   {
                                       if (editor != nullptr)
                                           editor->themeMenuFinished (id);
                                   }));
    }

    /** The theme menu's result: a theme (1001 to 1010) is stored, set as the shared value
        (which tells the other editors) and applied here; in every case the Theme button goes
        off. */
    void themeMenuFinished (int id)
    {
        const auto name = ThemeMenu::nameForId (id);
        if (name.isNotEmpty())
        {
            m_uber->setConfigValue (ThemeMenu::CONFIG_SECTION, ThemeMenu::CONFIG_KEY, name);
            m_theme_value = name;
            applyThemeFromConfig (name);
        }
        m_theme_button.setValue (0.0f);
    }

    /** The stored theme name; "Classic" when nothing (or nothing but "") is stored. */
    juce::String storedThemeName() const
    {
        juce::String name;
        m_uber->getConfigValue (ThemeMenu::CONFIG_SECTION, ThemeMenu::CONFIG_KEY, {}, name);
        return name.isEmpty() ? juce::String (ThemeMenu::DEFAULT_THEME) : name;
    }

    /** Opens the "Settings" dialog: a window that was open before is deleted without its
        close callback; a fresh overlay at s = interface scale x host factor, 460 x 360 x s,
        filled by `buildSettingsContent`, showing its first section, in a dialog window that
        follows the editor. The Settings button stays lit and the panel's `m_dialog_open` set
        until the window's close button. */
    void showKvSettings()
    {
        if (m_settings_window != nullptr)
        {
            m_settings_window->exitModalState (0);
            m_settings_window.reset();
        }
        const float s = m_scale * m_host_scale_factor;
        m_look.setScale (m_scale);
        m_look.hostScaleFactor = m_host_scale_factor;

        auto overlay = std::make_unique<KV_SettingsOverlay> (m_uber);
        overlay->setEditorLook (&m_look);
        overlay->setScale (s);
        overlay->setSize ((int)((float)KV_SettingsOverlay::WIDTH * s), (int)((float)KV_SettingsOverlay::HEIGHT * s));
        buildSettingsContent (*overlay);
        if (!overlay->getSections().empty())
            overlay->showSection (0);
        overlay->resized();

        product().m_main_component.m_dialog_open = true;
        m_settings_button.setValue (1.0f);
        auto* content = overlay.get();
        // The editor owns its dialog windows: their callbacks never outlive it.
        m_settings_window =
            std::make_unique<KV_DialogWindow> ("Settings", content, this, s, [this] { settingsDialogClosed(); });
        m_settings_window->setContentOwned (overlay.release(), true);
    }

    /** Fills a fresh overlay with the seven settings sections (KV_SettingsContent): the
        settings look at s = interface scale x host factor in the colours of the active theme,
        each body added with its design height and a scale callback that re-themes and lays it
        out again (`KV_SectionBody::rescale`). The sections use the editor's launcher, prompter
        and clock. */
    void buildSettingsContent (KV_SettingsOverlay& overlay)
    {
        auto& look = overlay.getSettingsLook();
        look.scale = m_scale * m_host_scale_factor;
        auto sections = KV_SettingsContent::build ({&look, &m_processor, this, m_launcher, m_prompter, m_clock},
                                                   KV_SettingsContent::themeFromColours());
        for (auto& section : sections)
        {
            const int index = overlay.addSection (section.title);
            auto* body = section.body.get();
            overlay.addCustomComponent (index, std::move (section.body), section.designHeight,
                                        [body] (float) { body->rescale(); });
        }
    }

    KV_DialogWindow* getSettingsWindow() const { return m_settings_window.get(); }
    KV_DialogWindow* getShortcutWindow() const { return m_shortcut_window.get(); }
    KV_LookAndFeel& getLook() { return m_look; }
    juce::LookAndFeel& getContextMenuLook() { return m_context_menu_look; }

    /** Switches help mode: the Help button's state flips; turning on, a help overlay covers
        the editor (its tip window on the desktop, its 100 ms poll running) with the entries of
        `refreshHelpOverlay`; turning off, the overlay and its tip window are deleted. */
    void toggleKvHelp()
    {
        m_help_button.toggleState();
        m_help_button.repaint();
        if (m_help_overlay == nullptr)
        {
            m_help_overlay = std::make_unique<KV_HelpOverlay> (m_help_environment);
            m_help_overlay->start();
            m_help_overlay->setShortcutEditor (&m_shortcut_overlay);
            refreshHelpOverlay();
            addAndMakeVisible (*m_help_overlay);
        }
        else
        {
            removeChildComponent (m_help_overlay.get());
            m_help_overlay.reset();
        }
    }

    /** While help mode is on: the scales, the tip's colour (the theme background brightened
        by 0.1), the entries (`registerHelpProviders`, then the product's `addExtraHelpAreas`)
        and the overlay's bounds (the whole editor). The product runs it on every layout. */
    void refreshHelpOverlay()
    {
        if (m_help_overlay == nullptr)
            return;
        m_help_overlay->setScales (m_scale, m_host_scale_factor);
        m_help_overlay->getTip().setBackgroundColour (product().m_assets.m_background_colour.brighter (0.1f));
        registerHelpProviders();
        product().addExtraHelpAreas();
        m_help_overlay->setBounds (0, 0, getWidth(), getHeight());
    }

    /** Rebuilds the help overlay's entries; nothing while help mode is off. */
    void registerHelpProviders()
    {
        if (m_help_overlay != nullptr)
            fillHelpEntries (*m_help_overlay);
    }

    /** The help areas of every entry as placed now (the framework's help layer reads them). */
    void genHelpAreas()
    {
        KV_HelpOverlay entries;
        fillHelpEntries (entries);
        m_help_areas = entries.toAreas();
    }

    /** The framework's help areas, then the generated ones (keyed by their titles). Only the
        framework's own help button, which is hidden, opens that layer. */
    void createHelpContent (DynamicHelpOverlay* overlay) override
    {
        QuorvaneLabsEditor::createHelpContent (overlay);
        if (overlay == nullptr)
            return;
        genHelpAreas();
        for (const auto& area : m_help_areas)
            overlay->addHelpArea (area.area, area.title, area.side);
    }

    /** What help overlays made from now on read of the desktop (tests). */
    void setHelpEnvironment (KV_HelpOverlay::Environment environment) { m_help_environment = std::move (environment); }
    /** The help overlay while help mode is on, else null. */
    KV_HelpOverlay* getKvHelpOverlay() const { return m_help_overlay.get(); }
    const std::vector<KV_HelpArea>& getGeneratedHelpAreas() const { return m_help_areas; }
    /** Binds the shortcut editor to the configuration (once the product has added its rows):
        the stored keys and switches are read and `applyShortcuts` runs, now and after every
        change the user makes in the "Shortcuts" dialog; every key step then flashes the value
        label of the panel's sliders bound to the stepped parameter. */
    void initShortcutOverlay()
    {
        m_shortcut_overlay.bind (m_uber, [this] { applyShortcuts(); });
        // A key step shows the stepped control's value for a second.
        product().m_main_component.m_key_handler.setOnStep (
            [this] (int index)
            {
                for (auto* slider : product().m_main_component.m_sliders)
                    if (slider != nullptr && slider->getParamIndex() == index)
                        slider->flashLabel (STEP_FLASH_MS);
            });
    }
    /** Copies the shortcut editor's keys and switches into the panel's key handler. */
    void applyShortcuts() { product().m_main_component.takeShortcutSettings (m_shortcut_overlay); }

    KV_UI_State& getUiState() { return m_ui_state; }
    KV_ShortcutOverlay& getShortcutOverlay() { return m_shortcut_overlay; }
    const juce::Array<KV_Button*>& getToolbarButtons() const { return m_toolbar_buttons; }
    KV_Button& getHelpButton() { return m_help_button; }
    KV_Button& getSettingsButton() { return m_settings_button; }
    KV_Button& getThemeButton() { return m_theme_button; }
    /** The four product button slots in declaration order (tests). */
    std::array<KV_Button*, 4> getProductButtonSlots()
    {
        return {&m_extra_button_1, &m_extra_button_2, &m_theme_button, &m_extra_button_3};
    }

protected:
    /** "Shortcuts...": the overlay takes the look and the scale f = interface scale x host
        scale factor and is sized for the dialog, which `showShortcutDialog` opens. */
    void openShortcuts()
    {
        const float f = m_scale * m_host_scale_factor;
        m_look.setScale (m_scale);
        m_shortcut_overlay.setLookAndFeel (&m_look);
        m_shortcut_overlay.setScale (f);
        m_shortcut_overlay.setSize (m_shortcut_overlay.sizeFor (f).getWidth(),
                                    m_shortcut_overlay.sizeFor (f).getHeight());
        showShortcutDialog (f);
    }

    /** The "Shortcuts" dialog window around `m_shortcut_overlay` at scale f, following the
        editor; the panel's `m_dialog_open` is set until its close button. A dialog open before
        goes once the new one exists. */
    void showShortcutDialog (float f)
    {
        product().m_main_component.m_dialog_open = true;
        // The old window lets go of the overlay first, so that it never lays it out again.
        if (m_shortcut_window != nullptr)
            m_shortcut_window->clearContentComponent();
        auto window = std::make_unique<KV_DialogWindow> ("Shortcuts", &m_shortcut_overlay, this, f,
                                                         [this] { shortcutDialogClosed(); });
        std::swap (window, m_shortcut_window);
    }

    /** The close callbacks of the two dialogs. */
    void shortcutDialogClosed() { product().m_main_component.m_dialog_open = false; }
    void settingsDialogClosed()
    {
        product().m_main_component.m_dialog_open = false;
        m_settings_button.setValue (0.0f);
    }

    /** An open settings dialog follows the interface scale as if it had opened at it: with
        f = interface scale x host factor, the window's title bar takes f (`KV_DialogWindow::
        setScale`), the overlay becomes 460 x 360 x f with `setScale (f)`, and the window fits it
        below its top-left corner. */
    void rescaleSettings()
    {
        if (m_settings_window == nullptr)
            return;
        auto* overlay = dynamic_cast<KV_SettingsOverlay*> (m_settings_window->getContentComponent());
        if (overlay == nullptr)
            return;
        const float f = m_scale * m_host_scale_factor;
        m_settings_window->setScale (f);
        overlay->setSize ((int)((float)KV_SettingsOverlay::WIDTH * f), (int)((float)KV_SettingsOverlay::HEIGHT * f));
        overlay->setScale (f);
        m_settings_window->setContentComponentSize (overlay->getWidth(), overlay->getHeight());
    }

    KV_Button m_extra_button_1;
    KV_Button m_extra_button_2;
    KV_Button m_theme_button;
    KV_Button m_extra_button_3;
    KV_Button m_help_button;
    KV_Button m_settings_button;
    /** The product's toolbar buttons in the order it adds them; not owned. */
    juce::Array<KV_Button*> m_toolbar_buttons;
    KV_UI_State m_ui_state;
    /** The help areas `genHelpAreas` made last. */
    std::vector<KV_HelpArea> m_help_areas;
    /** The toolbar button colour the product sets; transparent black until then. */
    juce::Colour m_toolbar_colour;
    /** Refers to the shared selected-theme value once the product has set it up. */
    juce::Value m_theme_value;
    /** The open "Shortcuts" and "Settings" dialogs, or none. */
    std::unique_ptr<KV_DialogWindow> m_shortcut_window;
    std::unique_ptr<KV_DialogWindow> m_settings_window;
    /** The look of the theme menu and the dialogs. */
    KV_LookAndFeel m_look;
    KV_ShortcutOverlay m_shortcut_overlay;
    /** The help overlay while help mode is on (deleted first, with its tip window). */
    std::unique_ptr<KV_HelpOverlay> m_help_overlay;

private:
    ProductEditor& product() { return static_cast<ProductEditor&> (*this); }

    void setUpGlyphButton (KV_Button& button, int glyph, const char* title, const char* text)
    {
        button.iconCode = glyph;
        button.numStacks = 2;
        button.iconFade.configure (0.0f, 0.0f, 1.0f, 0.0f);
        button.iconFade.finish();
        button.setValue (0.0f);
        button.helpTitle = title;
        button.helpText = text;
        button.setHitTestPadding (0.0f, 0.0f);
        button.addListener (this);
        addAndMakeVisible (button);
    }

    /** The help entries: the panel's buttons and sliders (below the toolbar), the product's
        toolbar buttons, the framework toolbar's three groups, Help and Settings. */
    void fillHelpEntries (KV_HelpOverlay& overlay)
    {
        const int w = getWidth(), h = getHeight(), toolbar = m_toolbar_height;
        auto& panel = product().m_main_component;
        overlay.clearEntries();
        overlay.addButtons (panel.m_buttons, toolbar, w, h);
        overlay.addButtons (m_toolbar_buttons, 0, w, h);
        overlay.addSliders (panel.m_sliders, toolbar, w, h);

        using Bounds = std::initializer_list<juce::Rectangle<int>>;
        const auto unite = [] (Bounds all) { return KV_HelpOverlay::unionOf (all); };
        overlay.addArea (
            {unite ({m_undo_button.getBounds(), m_redo_button.getBounds()}), UNDO_REDO_TITLE, UNDO_REDO_TEXT, 0});
        overlay.addArea (
            {unite ({m_preset_combo.getBounds(), m_prev_preset_button.getBounds(), m_next_preset_button.getBounds()}),
             PRESETS_TITLE, PRESETS_TEXT, 0});
        // A and B (and their two copy buttons) take turns in one place each.
        overlay.addArea ({unite ({m_state_a_button.getBounds(), m_state_b_button.getBounds(),
                                  m_copy_a_to_b_button.getBounds(), m_copy_b_to_a_button.getBounds()}),
                          AB_TITLE, AB_TEXT, 0});

        overlay.addProvider (m_help_button, 0, KV_HelpOverlay::sideFor (m_help_button.getBounds(), w, h));
        m_settings_button.helpTitle = SETTINGS_TITLE;
        m_settings_button.helpText = SETTINGS_HELP_TEXT;
        overlay.addProvider (m_settings_button, 0, KV_HelpOverlay::sideFor (m_settings_button.getBounds(), w, h));
    }

    static constexpr const char* UNDO_REDO_TITLE = "Undo / Redo";
    static constexpr const char* UNDO_REDO_TEXT =
        "Use the undo/redo buttons to recall previous/next parameter changes.\n\nCertain parameter changes are not "
        "tracked (e.g. Bypass).";
    static constexpr const char* PRESETS_TITLE = "Preset Management";
    static constexpr const char* PRESETS_TEXT =
        "The preset drop-down offers quick access to factory settings and user presets.\n\nUse the arrow buttons to "
        "cycle through presets.\n\n**Right-click** for advanced options: save, rename, delete user presets, "
        "copy/paste state.";
    static constexpr const char* AB_TITLE = "A/B Compare";
    static constexpr const char* AB_TEXT =
        "A/B allows to compare two alternative parameter states.\n\nUse the copy buttons to transfer one state to "
        "the other.";
    static constexpr const char* SETTINGS_TITLE = "Settings";
    static constexpr const char* SETTINGS_HELP_TEXT =
        "Opens the settings: slider behaviour and mouse sensitivity, interface scale, processing information, "
        "export, import and deletion of local data, update checks, help links and information about the plugin.";

    /** After this event has been handled, and only for an editor still there. */
    void postContextMenu()
    {
        juce::MessageManager::callAsync (
            [editor = juce::Component::SafePointer<KV_EditorBase> (this)]
            {
                if (editor != nullptr)
                    editor->showGlobalContextMenu (buildContextMenu());
            });
    }

    ScreenshotClock m_screenshot_clock = [] { return juce::Time::getCurrentTime(); };
    KV_HelpOverlay::Environment m_help_environment;
    juce::uint32 m_last_config_look = juce::Time::getMillisecondCounter();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_EditorBase)
};
