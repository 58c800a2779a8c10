#pragma once

#include "KV_Lumbra_Assets.h"
#include "KV_MainComponentBase.h"
#include "PluginProcessor.h"
#include "TargetCurveMirror.h"
#include "curves/KV_Drag_Component_Base.h"
#include "display/LumbraDifferenceDisplay.h"

/** Lumbra's panel below the editor's toolbar: the five knobs (Depth, Bands/Octave, Timing,
    Target, VoVozad), the Width slider, the two handle fields, the eight buttons (Active, L/R,
    M/S, the three curve selectors, VoVozad, Width Pre), the three curve editors and the two
    curve labels, over the panel artwork.

    Every control is bound to its parameter with its help texts; the keys are registered with
    the key handler. Parameter values reach the panel only through the UI-state watcher
    (`uiStateChanged`): buttons, bypassed looks, the curve selection (which also gives the two
    handle fields to that curve's editor) and the curve labels follow them, and sliders are set
    without notification so that nothing echoes back. Edits leave only through the processor
    (`setParameterNotifyingHost`), as undoable user edits the host is told of. The Target values
    take each channel mode's scale from the parameters themselves, whatever changes the mode. A
    click on the L/R or M/S button (also on the mode already active) sets the mode and mirrors
    the Target curve on the new mode's scale (position x before the click to 1 - x), and its
    knob follows; a mode change the host makes does not, so what the plug-in plays follows the
    host's data alone.

    Painting: the background raster (see PanelBackground.h), then the display's plot and, in M/S
    mode, its correlation meter (`paintPlot`, `paintCorrelationMeter`), with the curve editors
    and the controls as children above.

    Calling order (fixed by the editor): constructor, `setEditorRefs`, `init`, `setScale`; the
    callbacks; `cleanup`; destructor.

    Costs: `init` builds 97 sliders' bindings; a report is a short fixed sequence without
    allocation. The background document is taken from the process on the first non-empty layout
    and its raster from the process's renderings (see PanelBackground.h). Message thread only. */
class KV_Lumbra_Main_Component : public KV_MainComponentBase<KV_Lumbra_Main_Component>
{
public:
    explicit KV_Lumbra_Main_Component (KV_Lumbra_Assets& assets);
    ~KV_Lumbra_Main_Component() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Drags also select the curve of a master knob and track `m_master_knob_dragging`. */
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    /** Stores the scale and passes it to every control, label and curve editor. */
    void setScale (float scale) override;

    void buttonClicked (juce::Button* button) override;
    void uiStateChanged (int index, double value, unsigned int reasons) override;

    /** Takes the editor's references: the panel listens to the watcher, the display bridge
        starts publishing. */
    void setEditorRefs (UberParamManager* paramManager, LumbraProcessor* processor, KV_UI_State* uiState);
    /** Binds and adds every control, registers the keys, starts the 60 Hz ticks. */
    void init();
    /** Stops the ticks, lets go of the parameter manager and the processor; the display bridge
        stops publishing. */
    void cleanup();

    /** The product's part of the 60 Hz tick (after the focus tracking): the display reads the
        engine's curves and correlations and repaints the plot and, in M/S, the meter while they
        move; then the emphasis of the three curve editors, fade requests only (see
        KV_CurveEmphasis.h). */
    void timerCallbackDerived();
    /** Re-colours the three curve editors (handles, line, selection band) from the active
        theme: Timing, Depth, Target (the editor base calls this after applying a theme). */
    void updateThemeColors();
    /** The view at its core bounds times the scale times 0.5, each rounded half to even. */
    void updateBounds() override;
    /** Repaints only the asset that changed its look. */
    void assetNeedsRepaint (KV_Asset* asset) override;
    /** The display follows the channel mode: rest value, difference map and meter. */
    void updatePxMapping() { m_display.setChannelMode (m_channel_mode); }
    /** Takes the background document (once) and lets go of the raster, which the next paint
        takes for the new size; repaints. */
    void renderSvgBackground();
    /** The display's difference plot and correlation meter, painted over the background. */
    void paintPlot (juce::Graphics& g) { m_display.paintPlot (g); }
    void paintCorrelationMeter (juce::Graphics& g) { m_display.paintCorrelationMeter (g); }

    /** Sliders of a master knob (its rotary slider or value box). */
    bool isDepthSlider (const juce::Slider* slider) const { return owns (m_depth_knob, slider); }
    bool isTimingSlider (const juce::Slider* slider) const { return owns (m_timing_knob, slider); }
    bool isTargetSlider (const juce::Slider* slider) const { return owns (m_target_knob, slider); }

    float getScale() const { return scale; }

    /** Where the pointer is, relative to the panel (the curve emphasis's "inside" test); by
        default the pointer watch's position (the one the focus tracking of the same tick
        read). Tests replace it. */
    std::function<juce::Point<int>()> pointerPosition = [this]
    { return getLocalPoint (nullptr, m_pointer_watch.screenPosition()); };

    KV_Slider m_depth_knob;
    KV_Slider m_width_slider;
    KV_Slider m_handle_freq_field;
    KV_Slider m_handle_value_field;
    KV_Slider m_bands_knob;
    KV_Slider m_timing_knob;
    KV_Slider m_target_knob;
    KV_Slider m_vovozad_knob;
    KV_Button m_active_button;
    KV_Button m_lr_button;
    KV_Button m_ms_button;
    KV_Button m_depth_curve_button;
    KV_Button m_timing_curve_button;
    KV_Button m_target_curve_button;
    KV_Button m_vovozad_button;
    KV_Button m_width_pre_button;
    KV_Lumbra_Timing_Drag_Component m_timing_editor;
    KV_Lumbra_Depth_Drag_Component m_depth_editor;
    KV_Lumbra_Target_Drag_Component m_target_editor;
    /** The difference plot and the correlation meter, in the panel's coordinates. */
    LumbraDifferenceDisplay m_display{[this] (juce::Rectangle<int> area) { repaint (area); }};
    /** Not owned; set from `setEditorRefs` to `cleanup`. */
    LumbraProcessor* m_processor = nullptr;
    /** From the start to the end of a drag on a master knob's slider. */
    bool m_master_knob_dragging = false;
    KV_Lumbra_Assets* m_assets;

private:
    /** The last mirror of the Target curve a mode click made, so that the next gives it back
        exactly. */
    TargetCurveMirror m_target_mirror;

    static bool owns (const KV_Slider& control, const juce::Slider* slider);
    /** The display bridge's listening flag (when there is a processor with a bridge). */
    void setDisplayListening (bool listening);
    /** Help texts of every control. */
    void setHelpTexts();
    /** The key registrations, in matching order. */
    void registerKeys();
    /** Writes a parameter as a host-notified user edit, from its logical value. */
    void setLogical (int index, double value);

    void channelModeChanged (float value);
    /** Every slider bound to one of the Target values shows its text on the mode in force. */
    void showTargetTextsOfTheMode();
    void curveSelectionChanged (float value);
    /** A click on L/R (0) or M/S (1): the mode set and the Target curve mirrored on its scale. */
    void modeClicked (int mode);
    /** The two handle fields to the editor of that curve (0 Depth, 1 Timing, 2 Target). */
    void giveFieldsTo (int curve);
    void updateVovozadLook();
    void selectCurveLines (int selected);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Lumbra_Main_Component)
};
