/*
 * Builds the editor window, lays it out and drives it from one refresh tick. The constructor wires
 * the panel, the watcher and the toolbar buttons, sizes the window, then loads the theme and
 * shortcut rows and polls once so the controls start with current values. After that, each tick
 * runs the editor base first and the watcher's poll second. Layout starts from a fixed design size
 * times m_scale, and toEditor turns design rectangles into window pixels for both the panel and
 * its help area. Clicks on Theme open a menu, while clicks on a button bound to a parameter write
 * that parameter through the processor.
 */
#include "LumbraEditor.h"

#include "KVP.h"

namespace
{
constexpr const char* DELTA_TITLE = "Delta Mode";
constexpr const char* DELTA_TEXT =
    "When active, outputs only the difference between the original and processed signal. This allows you to hear "
    "exactly what Lumbra is adding or removing from your audio.\n\nNote: Delta mode does not include the effects of "
    "the Width control.";
// Must stay equal to the "delta" action id in addShortcutRows. Both are plain strings, so the
// compiler does not notice when they drift apart.
constexpr const char* DELTA_SHORTCUT = "delta";
constexpr const char* THEME_TITLE = "Theme";
constexpr const char* THEME_TEXT =
    "Choose between different visual themes to customize the appearance of the plugin interface. Each theme offers a "
    "unique color scheme for the interface elements and curves.\n\nThe selected theme is automatically synchronized "
    "across all open instances of the plugin and saved with your preferences.";
constexpr const char* DISPLAY_TITLE = "Spectrum Display";
constexpr const char* DISPLAY_TEXT =
    "Shows the applied panning correction in real-time. The white curve displays the original stereo measurement, "
    "while the red curve shows the result after processing. When depth, timing, or target curves are enabled, you "
    "can drag the handles to shape how the processing is applied across different frequencies.\n\nEach curve is "
    "bidirectionally linked with its corresponding main slider (Depth/Timing/Target).\n\nMouse controls:\n- Drag "
    "handles to adjust frequency and value\n- Hold SHIFT while dragging to lock the value (vertical movement "
    "only: the frequency changes)\n- Hold ALT while dragging to lock the frequency (horizontal movement only: the "
    "value changes)\n- Hold CTRL and click to "
    "select/deselect multiple handles\n- Click and drag to draw a selection rectangle\n- Double-click to add or "
    "remove points on the active curve";

// Vector toolbar buttons at scale 1: size, top and the step between neighbours.
constexpr int BUTTON_WIDTH = 24;
constexpr int BUTTON_HEIGHT = 22;
constexpr int BUTTON_TOP = 3;
// One more than BUTTON_WIDTH, which leaves a one pixel gap between neighbours at scale 1.
constexpr int BUTTON_STEP = 25;

// Colour ids of JUCE's text button (its body) and pop-up menu (its background).
constexpr int BUTTON_COLOUR_ID = juce::TextButton::buttonColourId;
constexpr int MENU_BACKGROUND_ID = juce::PopupMenu::backgroundColourId;
} // namespace

// m_assets is declared before m_main_component in the class, so it is constructed before the panel
// receives it and destroyed after the panel. Keep that order.
LumbraEditor::LumbraEditor (LumbraProcessor* processor)
    : KV_EditorBase<LumbraEditor> (processor), m_main_component (m_assets)
{
    applyToolbarColour();

    // Every parameter of the product is watched, in index order.
    for (int index = 0; index < KVP.numParameters; ++index)
        if (m_uber->paramManager->hasParameter (index))
            m_ui_state.watchParameter (index);

    // The panel hears of changes before the editor base: it is the watcher's first listener.
    m_main_component.setEditorRefs (m_uber, processor, &m_ui_state);
    m_ui_state.addListener (this);
    m_main_component.init();
    // Copies the list as it stands after init; a slider added to the panel later would not reach
    // m_sliders. Sliders that are not BetterSlider carry no parameter index and are left out.
    for (auto* slider : m_main_component.m_all_sliders)
        if (auto* bound = dynamic_cast<BetterSlider*> (slider))
            m_sliders.add (bound);
    addAndMakeVisible (m_main_component);

    m_extra_button_1.setAsset (m_assets.button_delta);
    // An index of 0 or above is what makes buttonClicked write a parameter for this button. Theme
    // gets no index here and has its own branch there.
    m_extra_button_1.setParamIndex (KVP.delta, -1);
    m_extra_button_1.setHitTestPadding (0.0f, 0.0f);
    m_extra_button_1.helpTitle = DELTA_TITLE;
    m_extra_button_1.helpText = DELTA_TEXT;
    m_extra_button_1.shortcutId = DELTA_SHORTCUT;
    m_toolbar_buttons.add (&m_extra_button_1);

    m_theme_button.setAsset (m_assets.button_theme);
    m_theme_button.setHitTestPadding (0.0f, 0.0f);
    m_theme_button.helpTitle = THEME_TITLE;
    m_theme_button.helpText = THEME_TEXT;
    m_toolbar_buttons.add (&m_theme_button);

    // A button has to be in m_toolbar_buttons before this loop to receive the look and the
    // listener. The destructor walks the same list to take both away again.
    for (auto* button : m_toolbar_buttons)
    {
        button->setLookAndFeel (&m_toolbar_look);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // The design size has to be known before setScale, because resized compares the window with
    // it. The panel and buttons are already children by now, so this layout places them too.
    setDesignSize();
    setScale (m_scale);

    setUpTheme();
    addShortcutRows();
    initShortcutOverlay();

    // The first tick: every parameter was marked changed for the editor when the framework
    // editor was built, so the poll brings every control to the current values.
    QuorvaneLabsEditor::timerCallback();
    // Comes last because its reports go to the panel and this editor, which need their controls
    // built and their listeners registered.
    m_ui_state.checkForUpdates();
}

LumbraEditor::~LumbraEditor()
{
    m_theme_value.removeListener (this);
    m_ui_state.removeListener (this);
    // m_toolbar_look belongs to this class and is destroyed before the inherited buttons that
    // point to it, so they have to let go of it here.
    for (auto* button : m_toolbar_buttons)
    {
        button->setLookAndFeel (nullptr);
        button->removeListener (this);
    }
    setLookAndFeel (nullptr);
    m_main_component.cleanup();
}

void LumbraEditor::applyToolbarColour()
{
    m_toolbar_colour = toolbarColour();
    // The qualified names reach the framework's own Help and Settings buttons, which the members
    // of the same name hide. Those unqualified ones are coloured in the second loop.
    for (auto* button : {&m_undo_button, &m_redo_button, &m_copy_a_to_b_button, &m_copy_b_to_a_button,
                         &this->QuorvaneLabsEditor::m_help_button, &this->QuorvaneLabsEditor::m_settings_button,
                         &m_state_a_button, &m_state_b_button, &m_prev_preset_button, &m_next_preset_button})
        button->setColour (BUTTON_COLOUR_ID, m_toolbar_colour);
    m_preset_combo.setColour (BUTTON_COLOUR_ID, m_toolbar_colour);
    // darker (0.6f) divides each colour channel by 1.6, so a brightness of 0.38 becomes about 0.24
    // and the menu stands out from the toolbar.
    m_preset_combo.setColour (MENU_BACKGROUND_ID, m_toolbar_colour.darker (0.6f));
    // Changing a colour in a look does not repaint the components that use it, hence the explicit
    // repaints at the end.
    m_toolbar_look.setColour (BUTTON_COLOUR_ID, m_toolbar_colour);
    for (auto* button : {&m_help_button, &m_settings_button})
    {
        button->setColour (BUTTON_COLOUR_ID, m_toolbar_colour);
        button->repaint();
    }
    for (auto* button : m_toolbar_buttons)
        button->repaint();
}

void LumbraEditor::setUpTheme()
{
    // From here m_theme_value is a handle on the shared value, so the assignment below is seen by
    // every other editor referring to it.
    m_theme_value.referTo (m_shared_theme->m_value);
    juce::String name;
    m_uber->getConfigValue (ThemeMenu::CONFIG_SECTION, ThemeMenu::CONFIG_KEY, {}, name);
    // Storing the default makes later reads find a name instead of an empty entry.
    if (name.isEmpty())
    {
        name = ThemeMenu::DEFAULT_THEME;
        m_uber->setConfigValue (ThemeMenu::CONFIG_SECTION, ThemeMenu::CONFIG_KEY, name);
    }
    m_theme_value = name;
    // Applied directly rather than through the listener: it is not registered yet, and assigning a
    // name the shared value already holds sends no change.
    applyThemeFromConfig (name);
    m_theme_value.addListener (this);
}

// Paired rows list the down action before the up action. The fourteen letters all differ; a new
// row needs an unused one, or two actions would carry the same key.
void LumbraEditor::addShortcutRows()
{
    using Action = KV_ShortcutRows::Action;
    m_shortcut_overlay.addRow ("Active", {Action{"active", 'E'}});
    m_shortcut_overlay.addRow ("Delta", {Action{"delta", 'D'}});
    m_shortcut_overlay.addRow ("Depth", {Action{"depth_down", 'Q'}, Action{"depth_up", 'W'}});
    m_shortcut_overlay.addRow ("Timing", {Action{"timing_down", 'A'}, Action{"timing_up", 'S'}});
    m_shortcut_overlay.addRow ("Target", {Action{"target_down", 'Y'}, Action{"target_up", 'X'}});
    m_shortcut_overlay.addRow ("Vovozad", {Action{"vovozad_down", 'R'}, Action{"vovozad_up", 'T'}});
    m_shortcut_overlay.addRow ("Bands", {Action{"bands_down", 'F'}, Action{"bands_up", 'G'}});
    m_shortcut_overlay.addRow ("Width", {Action{"width_down", 'V'}, Action{"width_up", 'B'}});
}

void LumbraEditor::setDesignSize()
{
    // The panel's design space at half size: 639 x 584 (583.5 goes to the even neighbour).
    const auto& frame = KV_Lumbra_Assets::Bounds::main_frame;
    m_design_width = kv::roundHalfEven (frame.getWidth() * 0.5f);
    m_design_height = kv::roundHalfEven (frame.getHeight() * 0.5f);
}

juce::Rectangle<int> LumbraEditor::toEditor (juce::Rectangle<float> design) const
{
    // The toolbar height is added after scaling, so it must already be in window pixels. At 100 %
    // with a 28 pixel toolbar, a design y of 100 becomes 50, then 78.
    return kv::toPixelsHalfEven (design, m_scale).translated (0, m_toolbar_height);
}

void LumbraEditor::resized()
{
    // Has to run first, since the x positions of the framework's buttons are read below. The
    // setScale call further down can enter this method again; that ends once the size matches.
    QuorvaneLabsEditor::resized();

    setDesignSize();
    m_main_component.setBounds (toEditor (KV_Lumbra_Assets::Bounds::main_frame));

    // Help and Settings take the places of the framework's hidden buttons; Theme and Delta
    // follow to the left, one step each.
    const int w = scaled (BUTTON_WIDTH), h = scaled (BUTTON_HEIGHT), y = scaled (BUTTON_TOP), d = scaled (BUTTON_STEP);
    const int helpX = QuorvaneLabsEditor::m_help_button.getX();
    const int settingsX = QuorvaneLabsEditor::m_settings_button.getX();
    // At scale 1 the step is 25, so Theme sits 25 pixels left of Help and Delta 50 pixels left.
    const std::pair<KV_Button*, int> places[] = {{&m_help_button, helpX},
                                                 {&m_settings_button, settingsX},
                                                 {&m_theme_button, helpX - d},
                                                 {&m_extra_button_1, helpX - 2 * d}};
    for (const auto& [button, x] : places)
    {
        // Placed directly, the buttons ignore scale changes: the scale is kept for their drawing.
        button->scale = m_scale;
        button->setModifiedBounds ({x, y, w, h});
    }

    // The editor's size follows the design size (the framework's setScale resizes it, which
    // lays it out again).
    if (getWidth() != scaled (m_design_width) || getHeight() != scaled (m_design_height) + m_toolbar_height)
        setScale (m_scale);

    // Follows the placement because help rectangles are in window pixels and go stale when the
    // scale changes.
    refreshHelpOverlay();
    repaint();
}

void LumbraEditor::addExtraHelpAreas()
{
    // The rectangle is computed from the scale at the time of the call, so the area has to be
    // added anew after a rescale.
    if (auto* overlay = getKvHelpOverlay())
        overlay->addArea ({toEditor (KV_Lumbra_Assets::Bounds::fft), DISPLAY_TITLE, DISPLAY_TEXT, -1});
}

void LumbraEditor::timerCallback()
{
    // The base tick may end up deleting this editor. The safe pointer then turns null, and the
    // poll is skipped instead of touching a destroyed member.
    const juce::Component::SafePointer<LumbraEditor> self (this);
    KV_EditorBase<LumbraEditor>::timerCallback();
    if (self != nullptr)
        m_ui_state.checkForUpdates();
}

void LumbraEditor::buttonClicked (juce::Button* button)
{
    KV_EditorBase<LumbraEditor>::buttonClicked (button);

    if (button == &m_theme_button)
    {
        // Theme is in m_toolbar_buttons as well, so without the return below the loop would also
        // call toggleState on it and disturb the lit state set here.
        m_theme_button.setValue (1.0f);
        showThemeMenu();
        return;
    }
    for (auto* toolbarButton : m_toolbar_buttons)
    {
        if (toolbarButton != button)
            continue;
        // Called before the index test, so a button without a parameter gets the call too but
        // writes nothing. Index 0 is a valid parameter, hence the >= comparison.
        const int state = toolbarButton->toggleState();
        if (toolbarButton->getParamIndex() >= 0)
            m_processor.setParameterNotifyingHost (toolbarButton->getParamIndex(), (float)state);
    }
}

void LumbraEditor::handleContextMenuClick (int id, juce::Component* component)
{
    KV_EditorBase<LumbraEditor>::handleContextMenuClick (id, component);
}

// The processor's editor, defined here because the engine layer does not see the editor.
juce::AudioProcessorEditor* LumbraProcessor::createEditor() { return new LumbraEditor (this); }
