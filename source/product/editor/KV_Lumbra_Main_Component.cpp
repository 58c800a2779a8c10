/*
 * Builds the plug-in's main panel and connects it to the parameters, the engine's display bridge
 * and the keyboard. init works from small tables, one row per control, and files the results in
 * m_sliders, m_buttons and m_all_sliders, which later steps walk to attach listeners and pass on
 * the scale. The processor and parameter manager are only borrowed between setEditorRefs and
 * cleanup, so both methods set or clear them in a fixed order. Painting goes from the cached
 * background to the display, with the child components on top.
 */
#include "KV_Lumbra_Main_Component.h"

#include "KVP.h"
#include "PanelBackground.h"

namespace
{
// Key codes of the default keys.
constexpr int KEY_DELTA = 'D';
// D and E do not appear in the step table of registerKeys; a letter used in both places would
// stand for two actions.
constexpr int KEY_ACTIVE = 'E';

// The value box under a knob, in design units.
constexpr float VALUE_BOX_WIDTH = 96.0f;
// One size serves all five knobs; only the offsets dx and dy in init's table differ.
constexpr float VALUE_BOX_HEIGHT = 28.0f;

// The Width Pre button's clickable area: cut from each side, as fractions of its size.
constexpr float PRE_PADDING_X = 0.135f;
constexpr float PRE_PADDING_Y = 0.243f;
} // namespace

// The parameters and the processor are not known yet, so binding waits for init. The assets come
// in by reference, so m_assets is not null, but the object has to outlive the panel because the
// destructor still reads it.
KV_Lumbra_Main_Component::KV_Lumbra_Main_Component (KV_Lumbra_Assets& assets)
    : m_active_button ({}), m_lr_button ({}), m_ms_button ({}), m_depth_curve_button ({}), m_timing_curve_button ({}),
      m_target_curve_button ({}), m_vovozad_button ({}), m_width_pre_button ({}), m_assets (&assets)
{
    setInterceptsMouseClicks (true, true);
    // The background artwork covers the whole panel opaquely: JUCE then paints nothing of the
    // editor under it on the display's repaints.
    setOpaque (true);
}

KV_Lumbra_Main_Component::~KV_Lumbra_Main_Component()
{
    // The two labels are held by the assets object and not by the panel, so they can still exist
    // after the panel is gone. Without this step they would be left with a pointer to a dead
    // listener. Either label may be null.
    for (auto* label : {m_assets->text_curve_top.get(), m_assets->text_curve_bottom.get()})
        if (label != nullptr)
            label->removeListener (this);
}

// Has to run before init, which hands these pointers on to the sliders, the curve editors and the
// key handler. A null uiState is not listened to, and a null processor leaves the display without
// a source.
void KV_Lumbra_Main_Component::setEditorRefs (UberParamManager* paramManager, LumbraProcessor* processor,
                                              KV_UI_State* uiState)
{
    m_processor = processor;
    m_param_manager = paramManager;
    m_ui_state = uiState;
    if (uiState != nullptr)
        uiState->addListener (this);
    // Reads m_processor, so it comes after the assignment above; called earlier it would find null
    // and leave the flag as it was.
    setDisplayListening (true);
    // The display receives the bridge as a bare pointer and a callback that captures the processor
    // pointer for the tail length. Neither keeps its target alive, so cleanup has to replace both
    // before the processor goes away.
    if (processor != nullptr)
        m_display.setSource (processor->m_plugin.m_guiBridge.get(),
                             [processor] { return processor->getTailLengthSeconds(); });
}

void KV_Lumbra_Main_Component::setDisplayListening (bool listening)
{
    if (m_processor != nullptr)
        if (auto* bridge = m_processor->m_plugin.m_guiBridge.get())
            bridge->listening = listening;
}

// Undoes setEditorRefs while the processor still exists. Parameter reports and clicks that arrive
// afterwards find m_param_manager null and return without doing anything.
void KV_Lumbra_Main_Component::cleanup()
{
    // The ticks stop first because each one uses the display's source and the parameter manager,
    // which the next lines take away.
    stopTicking();
    m_display.setSource (nullptr, {});
    m_param_manager = nullptr;
    // Still needs m_processor to reach the bridge, so that pointer is cleared only after this
    // call; swapped, the listening flag would stay on.
    setDisplayListening (false);
    m_processor = nullptr;
}

// The order matters: the controls get their sliders, the curve editors are wired to them, then all
// sliders are collected and given listeners. It is meant to run once per panel, since the lists
// and the key table are appended to and not cleared.
void KV_Lumbra_Main_Component::init()
{
    setWantsKeyboardFocus (true);
    // Gives the display the channel mode the panel starts with; later changes reach it through
    // channelModeChanged.
    updatePxMapping();
    auto* manager = m_param_manager;

    // The five knobs: a rotary slider drawn by the knob asset, and its value box below.
    struct Knob
    {
        KV_Slider& control;
        int index;
        std::shared_ptr<KV_Asset> asset;
        // angle is half the sweep: the knob turns from -angle to angle, so Depth covers 300 and
        // the other four 270. dx and dy shift the value box.
        float angle, dx, dy;
    };
    const Knob knobs[] = {{m_depth_knob, KVP.depth, m_assets->slider_depth, 150.0f, 0.0f, 16.0f},
                          {m_bands_knob, KVP.bands, m_assets->slider_bands, 135.0f, 0.0f, 10.0f},
                          {m_timing_knob, KVP.timing, m_assets->slider_timing, 135.0f, 0.0f, 5.0f},
                          {m_target_knob, KVP.target, m_assets->slider_target, 135.0f, 0.0f, 5.0f},
                          {m_vovozad_knob, KVP.vovozad, m_assets->slider_vovozad, 135.0f, -6.0f, 5.0f}};
    for (const auto& knob : knobs)
    {
        knob.control.addSlider (KV_Slider::Rotary);
        knob.control.setAsset (knob.asset);
        knob.control.setRotaryParameters (-knob.angle, knob.angle, true);
        // A second slider on the same parameter. Both end up in control.sliders, so a drag on the
        // value box counts as a drag of the knob, just as one on the rotary does.
        knob.control.addSlider (KV_Slider::ValueLabel);
        knob.control.setLabelBoundsOffset (knob.dx, knob.dy, VALUE_BOX_WIDTH, VALUE_BOX_HEIGHT);
        knob.control.setParamManager (manager, knob.index);
        // setScale, the collection into m_all_sliders further down and the bypassed look in
        // uiStateChanged all walk this list, so a control left out would miss all three.
        m_sliders.add (&knob.control);
    }

    // The Width slider and the two handle fields: bar sliders with their value box. The fields
    // keep fixed names while the curve editors re-bind them to other bands.
    struct Bar
    {
        KV_Slider& control;
        // For the two handle fields this is only the starting parameter, taken from band 0 of the
        // Depth curve.
        int index;
        const juce::Rectangle<float>& area;
        // Null leaves the control's name as it is, which is the case for Width.
        const char* name;
    };
    const Bar bars[] = {
        {m_width_slider, KVP.width, KV_Lumbra_Assets::Bounds::width, nullptr},
        {m_handle_freq_field, KVP.bandDepthFreq[0], KV_Lumbra_Assets::Bounds::handle_freq, "slider_handle_freq"},
        {m_handle_value_field, KVP.bandDepthValue[0], KV_Lumbra_Assets::Bounds::handle_value, "slider_handle_value"}};
    for (const auto& bar : bars)
    {
        bar.control.addSlider (KV_Slider::BarWithTextBox);
        bar.control.setLabelBounds (bar.area);
        bar.control.setParamManager (manager, bar.index);
        if (bar.name != nullptr)
            bar.control.name = bar.name;
        m_sliders.add (&bar.control);
    }

    // The eight buttons. L/R and M/S show the channel mode through the panel, not their binding.
    struct ButtonDef
    {
        KV_Button& button;
        std::shared_ptr<KV_Asset> asset;
        // Several buttons may share an index: the three curve selectors all sit on curve_selection
        // and are told apart by onValue, 0 for Depth, 1 for Timing and 2 for Target, the same
        // numbers buttonClicked writes. The other buttons pass -1.
        int index, onValue;
    };
    const ButtonDef buttons[] = {{m_active_button, m_assets->button_active, KVP.active, -1},
                                 {m_lr_button, m_assets->button_lr, KVP.ch_mode, -1},
                                 {m_ms_button, m_assets->button_ms, KVP.ch_mode, -1},
                                 {m_depth_curve_button, m_assets->button_depth, KVP.curve_selection, 0},
                                 {m_timing_curve_button, m_assets->button_timing, KVP.curve_selection, 1},
                                 {m_target_curve_button, m_assets->button_target, KVP.curve_selection, 2},
                                 {m_vovozad_button, m_assets->button_vovozad, KVP.vovozad_active, -1},
                                 {m_width_pre_button, m_assets->button_pre, KVP.width_pre, -1}};
    for (const auto& def : buttons)
    {
        def.button.setAsset (def.asset);
        def.button.setParamIndex (def.index, def.onValue);
        m_buttons.add (&def.button);
    }
    // With 0.135 cut left and right and 0.243 cut at top and bottom, the clickable part is 1 - 2 x
    // 0.135 = 73% of the button's width and 1 - 2 x 0.243 = 51.4% of its height.
    m_width_pre_button.setHitTestPadding (PRE_PADDING_X, PRE_PADDING_Y);

    setHelpTexts();

    // The curve title and the value-axis label.
    for (auto* label : {m_assets->text_curve_top.get(), m_assets->text_curve_bottom.get()})
    {
        if (label == nullptr)
            continue;
        // Added before the curve editors and the sliders, so the label starts out below them in
        // JUCE's child order.
        addAndMakeVisible (*label);
        label->addListener (this);
    }

    // The curve editors, Depth, Timing, Target, each over the plot with its master knob and
    // the two shared handle fields.
    if (manager != nullptr && (*manager->paramManager)[KVP.ch_mode] != nullptr)
        m_target_editor.setPlotMode ((*manager->paramManager)[KVP.ch_mode]->getValue() == 0.0 ? 2 : 1);
    // The editor is taken as auto because the three editors are different classes that offer the
    // same members.
    auto wire = [this, manager] (auto& editor, KV_Slider& master)
    {
        editor.init (manager, m_processor, m_assets);
        editor.coreBounds = KV_Lumbra_Assets::Bounds::selection;
        // Works from coreBounds, so it follows the assignment. All three editors get the same area
        // and lie on top of one another.
        editor.updateBounds();
        editor.m_master_slider = &master;
        editor.m_freq_field = &m_handle_freq_field;
        editor.m_value_field = &m_handle_value_field;
        // The fields are shared, so all three editors listen to the same two sliders; giveFieldsTo
        // settles which editor owns them at a given moment. The empty check is needed because
        // front() on an empty list is undefined.
        for (auto* field : {&m_handle_freq_field, &m_handle_value_field})
            if (!field->sliders.empty())
                field->sliders.front().slider->addListener (&editor);
        // Puts this editor's band sliders into the panel's list, so that the loop further down
        // listens to them, shows them and names them like the rest.
        for (auto* slider : editor.m_band_slider_list)
            m_all_sliders.add (slider);
        addAndMakeVisible (editor);
    };
    wire (m_depth_editor, m_depth_knob);
    wire (m_timing_editor, m_timing_knob);
    wire (m_target_editor, m_target_knob);

    // The controls' own sliders after the band sliders; all of them report here.
    for (auto* control : m_sliders)
        for (auto& d : control->sliders)
            m_all_sliders.add (d.slider.get());
    for (auto* slider : m_all_sliders)
    {
        slider->addListener (this);
        addAndMakeVisible (slider);
        // Only a BetterSlider bound to a parameter takes the parameter's name; a slider that fails
        // either test keeps its own.
        if (auto* bound = dynamic_cast<BetterSlider*> (slider))
            if (auto* parameter = bound->getParameter())
                slider->setName (parameter->getName());
    }

    for (auto* button : m_buttons)
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    registerKeys();
    // Comes last, because a tick reads the display, the Active button and all three curve editors,
    // which have to be wired by then.
    startTicking();
}

void KV_Lumbra_Main_Component::registerKeys()
{
    // The handler gets its own copies of both pointers here, so setEditorRefs must already have
    // run.
    m_key_handler.m_params = m_param_manager;
    m_key_handler.m_processor = m_processor;
    m_key_handler.m_toggle_keys.push_back ({KEY_DELTA, KVP.delta, false, "delta", true});
    m_key_handler.m_toggle_keys.push_back ({KEY_ACTIVE, KVP.active, false, "active", true});
    const struct
    {
        // step is the direction, and each parameter has one row of each sign: W raises Depth, Q
        // lowers it.
        int key, index, step;
        // The same strings stand in setHelpTexts as shortcut ids, so a renamed id has to change in
        // both places.
        const char* id;
    } steps[] = {{'W', KVP.depth, 1, "depth_up"},     {'Q', KVP.depth, -1, "depth_down"},
                 {'S', KVP.timing, 1, "timing_up"},   {'A', KVP.timing, -1, "timing_down"},
                 {'X', KVP.target, 1, "target_up"},   {'Y', KVP.target, -1, "target_down"},
                 {'T', KVP.vovozad, 1, "vovozad_up"}, {'R', KVP.vovozad, -1, "vovozad_down"},
                 {'G', KVP.bands, 1, "bands_up"},     {'F', KVP.bands, -1, "bands_down"},
                 {'B', KVP.width, 1, "width_up"},     {'V', KVP.width, -1, "width_down"}};
    for (const auto& s : steps)
        m_key_handler.addKeyStep (s.key, s.index, s.step, s.id);
}

// m_sliders and m_buttons are empty until init has run, so a scale set before that reaches none of
// the controls.
void KV_Lumbra_Main_Component::setScale (float newScale)
{
    KV_Geometry::setScale (newScale);
    for (auto* control : m_sliders)
        control->setScale (newScale);
    for (auto* button : m_buttons)
        button->setScale (newScale);
    // The labels belong to the assets and are in neither list, so they have to be scaled
    // separately.
    for (auto* label : {m_assets->text_curve_top.get(), m_assets->text_curve_bottom.get()})
        if (label != nullptr)
            label->setScale (newScale);
    m_timing_editor.setScale (newScale);
    m_depth_editor.setScale (newScale);
    m_target_editor.setScale (newScale);
    m_display.setScale (newScale);
}

// Compares addresses and not parameters, so it accepts a knob's rotary slider and its value box
// but not a band slider of the same curve. The drag callbacks rely on this to tell a master knob
// from other sliders.
bool KV_Lumbra_Main_Component::owns (const KV_Slider& control, const juce::Slider* slider)
{
    for (const auto& d : control.sliders)
        if (d.slider.get() == slider)
            return true;
    return false;
}

//==============================================================================
// Background

void KV_Lumbra_Main_Component::renderSvgBackground()
{
    // With an empty size the document is not fetched; until a real layout arrives, paint covers
    // the missing document with black.
    if (getWidth() < 1 || getHeight() < 1)
        return;
    if (m_background_document == nullptr)
        m_background_document = panel_background::document();
    // A raster fits one size only. Emptying it makes the next paint obtain one for the new bounds,
    // while the document is kept and reused.
    m_background_image = {};
    repaint();
}

void KV_Lumbra_Main_Component::resized()
{
    renderSvgBackground();
    // Runs on every layout, even when renderSvgBackground returned early for an empty size, so the
    // display's size does not lag behind the panel's.
    m_display.resized (getWidth(), getHeight());
}

void KV_Lumbra_Main_Component::paint (juce::Graphics& g)
{
    // The constructor declared the panel opaque, so JUCE does not paint what lies behind it. Each
    // pixel has to be filled here, with or without a document.
    if (m_background_document == nullptr)
        g.fillAll (juce::Colours::black);
    else
        panel_background::paint (g, *m_background_document, m_background_image, getLocalBounds());
    // Follows the background, which would otherwise cover it. The curve editors and controls are
    // children, and JUCE paints those after this method returns.
    m_display.paint (g);
}

//==============================================================================
// Help texts

void KV_Lumbra_Main_Component::setHelpTexts()
{
    // Shared ending of the Depth, Timing and Target texts. Two plain char pointers cannot be
    // joined with +, so each of those rows starts with a juce::String.
    static constexpr const char* SHIFT_SCALING =
        "Hold SHIFT while dragging for multiplicative scaling mode, which preserves the relative proportions between "
        "curve points while scaling them up or down.";
    const struct
    {
        // A reference to the common base lets knobs, bar sliders, fields and buttons share one
        // table.
        KV_HelpProvider& control;
        const char* title;
        // The VoVozad row builds its first part with fromUTF8 because of the degree sign, two
        // bytes in UTF-8; juce::String's plain char constructor expects ASCII. Other text with
        // such characters needs the same treatment.
        juce::String text;
        // Where a control has a pair of step keys, id names the one that lowers the value and
        // secondId the one that raises it.
        const char* id;
        const char* secondId;
    } help[] = {
        {m_depth_knob, "Depth",
         juce::String ("Sets how strongly Lumbra applies correction. Higher values result in more processing. In L/R "
                       "mode: centers panning more. In M/S mode: reduces stereo width more.\n\n"
                       "This knob is bidirectionally linked to the Depth curve and represents the average value of "
                       "all activated drag handles, making it easy to apply general depth adjustments.\n\n") +
             SHIFT_SCALING,
         "depth_down", "depth_up"},
        {m_bands_knob, "Bands/Octave",
         "Determines the resolution of the full-spectrum analysis engine. Higher values provide finer frequency "
         "resolution, allowing more detailed control over individual frequency regions throughout the complete "
         "spectral range.",
         "bands_down", "bands_up"},
        {m_timing_knob, "Timing",
         juce::String ("Adjusts how quickly Lumbra responds to changes in the audio signal. Lower values result in "
                       "faster response; higher values create slower, smoother processing. This knob is "
                       "bidirectionally linked to the Timing curve and represents the average value of all activated "
                       "drag handles, making it easy to apply general timing adjustments.\n\n") +
             SHIFT_SCALING,
         "timing_down", "timing_up"},
        {m_target_knob, "Target Threshold",
         juce::String ("Sets the target threshold in dB.\n\n"
                       "In L/R mode: Minimum panning difference to correct. Lower values correct smaller differences "
                       "(more centered result), higher values allow more panning to remain.\n\n"
                       "In M/S mode: Maximum allowed Side level relative to Mid. Higher values reduce Side more "
                       "aggressively (narrower/mono), lower values allow more Side content (wider).\n\n"
                       "Note: The effect direction differs between modes - in L/R, lower Target = more centered; in "
                       "M/S, higher Target = narrower.\n\n"
                       "This knob is bidirectionally linked to the Target curve and represents the average value of "
                       "all activated drag handles, making it easy to apply general target adjustments.\n\n") +
             SHIFT_SCALING,
         "target_down", "target_up"},
        {m_vovozad_knob, "VoVozad Amount",
         juce::String::fromUTF8 ("Controls the overall scaling of VoVozad compensation. At 100%, VoVozad restores up "
                                 "to 120\xc2\xb0 of phase coherence.\n\n") +
             "VoVozad is closely linked to the Timing curve - it uses the same frequency-dependent timing to track how "
             "Lumbra's correction evolves over time. The effect is most noticeable in the bass range, where energy "
             "loss "
             "from stereo width reduction is most audible. VoVozad restores the natural punch and presence that would "
             "otherwise be lost in mono playback systems.\n\n"
             "Note: Only active when VoVozad button is enabled and in M/S mode.",
         "vovozad_down", "vovozad_up"},
        {m_width_slider, "Width",
         "Controls the stereo width by applying gain to the Side signal in dB. Negative values reduce stereo width "
         "(narrower), 0 dB keeps the original width, and positive values expand stereo width (wider).",
         "width_down", "width_up"},
        {m_active_button, "Active",
         "When enabled, Lumbra processes the stereo image to improve mono compatibility and control stereo width. "
         "When disabled, the signal passes through unprocessed.",
         "active", ""},
        {m_lr_button, "Channel Mode L/R",
         "In this mode, Lumbra operates on the Left and Right channels, analyzing the panning difference between "
         "them. The Target threshold sets the minimum panning width to process - only panning exceeding this "
         "threshold is reduced by the Depth control. This brings excessively panned elements closer to center while "
         "maintaining the overall stereo field, improving mono compatibility while preserving stereo width.\n\n"
         "Note: This mode uses minimum-phase filtering with lower latency than M/S mode.\n\n"
         "Tip: Click the L/R button again while already in L/R mode to invert the Target curve. Each additional "
         "click toggles the inversion.",
         "", ""},
        {m_ms_button, "Channel Mode M/S",
         "In this mode, Lumbra processes in Mid/Side domain. It measures the relative level difference between Side "
         "and Mid signals (S-M in dB). The Target threshold sets the maximum allowed side content relative to mid - "
         "side content exceeding this level is reduced by the Depth control. This allows active correlation "
         "control, shaping the stereo correlation into your desired range.\n\n"
         "Note: This mode uses linear-phase filtering with higher latency than L/R mode.\n\n"
         "Tip: Click the M/S button again while already in M/S mode to invert the Target curve. Each additional "
         "click toggles the inversion.",
         "", ""},
        {m_vovozad_button, "VoVozad",
         "When enabled, VoVozad applies phase and energy compensation in frequency regions where Lumbra's stereo "
         "width correction causes a loss of energy. Whenever Lumbra reduces Side content, some energy is lost due to "
         "partial cancellation between Mid and Side components. VoVozad restores this energy by dynamically "
         "realigning the phase of the uncorrelated signal.\n\n"
         "Note: Only available in M/S mode.",
         "", ""},
        {m_width_pre_button, "Width Pre",
         "Determines whether the Width control is applied before or after Lumbra's processing.\n\n"
         "When enabled (Pre): Width is applied to the input signal before analysis and processing. When disabled "
         "(Post): Width is applied after Lumbra's processing, allowing you to shape the stereo field independently "
         "of the correction.",
         "", ""},
        {m_depth_curve_button, "Depth Curve",
         "Shows or hides the depth processing curve in the spectrum display. When active, you can adjust how the "
         "depth curve affects different frequency regions.\n\n"
         "This curve is bidirectionally linked with the main Depth slider - adjusting either will update the other.",
         "", ""},
        {m_timing_curve_button, "Timing Curve",
         "Shows or hides the timing/speed curve in the spectrum display. When active, you can adjust how quickly "
         "different frequency regions respond to changes.\n\n"
         "This curve is bidirectionally linked with the main Timing slider - adjusting either will update the other.",
         "", ""},
        {m_target_curve_button, "Target Curve",
         "Shows or hides the frequency-dependent target threshold curve in the spectrum display. When active, you "
         "can shape the target threshold across different frequency regions.\n\n"
         "In L/R mode: Sets the minimum panning width that will be processed at each frequency. Lower values "
         "preserve more natural width.\n"
         "In M/S mode: Sets the maximum allowed side content relative to mid at each frequency. Lower values create "
         "a more centered image.\n\n"
         "This curve is bidirectionally linked with the main Target slider - adjusting either will update the other.",
         "", ""},
        {m_handle_freq_field, "Handle Frequency",
         "This field displays the current frequency of the selected handle and allows direct numeric input. The "
         "value automatically updates when dragging handles in the spectrum display.\n\n"
         "Note: Only visible when a single handle is selected.",
         "", ""},
        {m_handle_value_field, "Handle Value",
         "This field displays the current value of the selected handle and allows direct numeric input. The value "
         "automatically updates when dragging handles in the spectrum display and is bidirectionally linked with the "
         "master sliders.\n\n"
         "Note: Only visible when a single handle is selected.",
         "", ""},
    };
    // Each row carries its own control, so rows can be moved or added freely; a control without a
    // row keeps its help fields as they are.
    for (const auto& h : help)
    {
        h.control.helpTitle = h.title;
        h.control.helpText = h.text;
        h.control.shortcutId = h.id;
        h.control.secondShortcutId = h.secondId;
    }
}
