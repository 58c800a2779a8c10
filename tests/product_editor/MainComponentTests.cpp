// Lumbra's panel in-process (no display): what `init` binds and registers, the reactions to
// parameter reports, clicks and drags, and the mouse.

#include "AllocationCounter.h"
#include "CommandTestSupport.h"
#include "HeadlessPeer.h"
#include "KVP.h"
#include "LumbraEditor.h"
#include "MessagePump.h"
#include "PanelBackground.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
void pump (int ms = 20) { lumbra_pump::pump (ms); }

// The processor's messages to the host, by host index.
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values.push_back ({index, value});
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    std::vector<std::pair<int, float>> values;
    std::map<int, int> begun, ended;
};

// A processor and its open editor, ticked by hand.
struct Opened
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor{dynamic_cast<LumbraEditor*> (processor->createEditor())};

    ~Opened() { editor.reset(); }

    KV_Lumbra_Main_Component& panel() { return editor->getMainComponent(); }
    UberParamManager& manager() { return processor->m_paramManager; }
    Parameter& param (int index) { return *processor->getParamManager()[index]; }
    /** The watcher's poll, as a tick makes it. */
    void poll() { editor->getUiState().checkForUpdates(); }
    /** A host change (FROM_HOST), reported at the next poll. */
    void fromHost (int index, float normalised)
    {
        manager().setParameterFromHost (index, normalised);
        poll();
    }
    float normalised (int index) { return param (index).getNormalizedValue(); }
};

std::vector<juce::Slider*> controlSliders (KV_Lumbra_Main_Component& panel)
{
    std::vector<juce::Slider*> list;
    for (auto* control : panel.m_sliders)
        for (auto& d : control->sliders)
            list.push_back (d.slider.get());
    return list;
}

int indexOf (juce::Slider* slider) { return dynamic_cast<BetterSlider&> (*slider).getParameterIndex(); }
} // namespace

TEST (LumbraPanel, InitBindsTheControlsInTheirOrder)
{
    Opened o;
    auto& p = o.panel();

    const std::vector<std::pair<KV_Slider*, int>> sliders = {
        {&p.m_depth_knob, KVP.depth},   {&p.m_bands_knob, KVP.bands},     {&p.m_timing_knob, KVP.timing},
        {&p.m_target_knob, KVP.target}, {&p.m_vovozad_knob, KVP.vovozad}, {&p.m_width_slider, KVP.width},
        {&p.m_handle_freq_field, -1},   {&p.m_handle_value_field, -1}};
    ASSERT_EQ (p.m_sliders.size(), (int)sliders.size());
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        EXPECT_EQ (p.m_sliders[(int)i], sliders[i].first) << i;
        // The handle fields are unbound (hidden) from the first report on.
        EXPECT_EQ (sliders[i].first->getParamIndex(), sliders[i].second) << i;
    }
    EXPECT_EQ (p.m_handle_freq_field.name, "slider_handle_freq");
    EXPECT_EQ (p.m_handle_value_field.name, "slider_handle_value");
    EXPECT_FALSE (p.m_handle_freq_field.isVisible());
    EXPECT_FALSE (p.m_handle_value_field.isVisible());

    const std::vector<std::pair<KV_Button*, int>> buttons = {{&p.m_active_button, KVP.active},
                                                             {&p.m_lr_button, KVP.ch_mode},
                                                             {&p.m_ms_button, KVP.ch_mode},
                                                             {&p.m_depth_curve_button, KVP.curve_selection},
                                                             {&p.m_timing_curve_button, KVP.curve_selection},
                                                             {&p.m_target_curve_button, KVP.curve_selection},
                                                             {&p.m_vovozad_button, KVP.vovozad_active},
                                                             {&p.m_width_pre_button, KVP.width_pre}};
    ASSERT_EQ (p.m_buttons.size(), (int)buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        EXPECT_EQ (p.m_buttons[(int)i], buttons[i].first) << i;
        EXPECT_EQ (buttons[i].first->getParamIndex(), buttons[i].second) << i;
        EXPECT_EQ (buttons[i].first->getParentComponent(), &p) << i;
        EXPECT_TRUE (buttons[i].first->isVisible()) << i;
    }

    // 97 sliders: the band sliders of Depth, Timing and Target band by band (Active,
    // Frequency, Value), then the controls' own (knob before value box); each reports to the
    // panel under its parameter's display name.
    std::vector<int> expected;
    for (const auto* lists : {&KVP.bandDepthActive, &KVP.bandTimingActive, &KVP.bandTargetActive})
    {
        const auto& active = *lists;
        const int n = (int)active.size();
        const auto& freq = lists == &KVP.bandDepthActive    ? KVP.bandDepthFreq
                           : lists == &KVP.bandTimingActive ? KVP.bandTimingFreq
                                                            : KVP.bandTargetFreq;
        const auto& value = lists == &KVP.bandDepthActive    ? KVP.bandDepthValue
                            : lists == &KVP.bandTimingActive ? KVP.bandTimingValue
                                                             : KVP.bandTargetValue;
        for (int k = 0; k < n; ++k)
            expected.insert (expected.end(), {active[(size_t)k], freq[(size_t)k], value[(size_t)k]});
    }
    ASSERT_EQ (expected.size(), 84u);
    for (auto* slider : controlSliders (p))
        expected.push_back (indexOf (slider));
    ASSERT_EQ (p.m_all_sliders.size(), 97);
    for (int i = 0; i < 97; ++i)
    {
        auto* slider = p.m_all_sliders[i];
        if (i < 84)
            EXPECT_EQ (indexOf (slider), expected[(size_t)i]) << i;
        else
            EXPECT_EQ (slider, controlSliders (p)[(size_t)(i - 84)]) << i;
        EXPECT_EQ (slider->getParentComponent(), &p) << i;
        if (i < 84)
        {
            EXPECT_TRUE (slider->getBounds().isEmpty()) << "band sliders are never seen: " << i;
        }
        const int bound = indexOf (slider);
        if (bound >= 0)
        {
            EXPECT_EQ (slider->getName(), o.param (bound).getName()) << i;
        }
    }
    for (const int depthBand : {0, 11})
        EXPECT_EQ (p.m_all_sliders[depthBand * 3 + 2]->getName(),
                   o.param (KVP.bandDepthValue[(size_t)depthBand]).getName());
    // The editor's slider list takes them all.
    EXPECT_EQ (o.editor->getParameterIndexControl (KVP.bandTargetValue[7]), p.m_all_sliders[83]);

    // Knob graphics: Depth turns through 300 degrees, the other four through 270.
    for (const auto& [knob, angle] :
         {std::pair{&p.m_depth_knob, 150.0f}, std::pair{&p.m_bands_knob, 135.0f}, std::pair{&p.m_timing_knob, 135.0f},
          std::pair{&p.m_target_knob, 135.0f}, std::pair{&p.m_vovozad_knob, 135.0f}})
    {
        ASSERT_EQ (knob->sliders.size(), 2u);
        EXPECT_EQ (knob->sliders[0].type, KV_Slider::Rotary);
        EXPECT_EQ (knob->sliders[1].type, KV_Slider::ValueLabel);
        EXPECT_EQ (knob->sliders[0].lookAndFeel->getRotaryStart(), -angle) << knob->name;
        EXPECT_EQ (knob->sliders[0].lookAndFeel->getRotaryEnd(), angle) << knob->name;
    }

    // The curve editors lie over the plot with their master knob and the two fields; the curve
    // labels are shown.
    EXPECT_EQ (p.m_depth_editor.m_master_slider, &p.m_depth_knob);
    EXPECT_EQ (p.m_timing_editor.m_master_slider, &p.m_timing_knob);
    EXPECT_EQ (p.m_target_editor.m_master_slider, &p.m_target_knob);
    EXPECT_EQ (p.m_target_editor.m_freq_field, &p.m_handle_freq_field);
    EXPECT_EQ (p.m_depth_editor.getBounds(), juce::Rectangle<int> (34, 54, 422, 495));
    EXPECT_EQ (p.m_depth_editor.m_watched_params.size(), 37u);
    EXPECT_EQ (o.editor->getAssets().text_curve_top->getParentComponent(), &p);
    EXPECT_EQ (o.editor->getAssets().text_curve_bottom->getParentComponent(), &p);
    // The panel ticks 60 times a second: in the editor's refresh tick, which runs at that rate.
    EXPECT_TRUE (p.followsEditorTicks());
    EXPECT_FALSE (p.isTimerRunning());
}

TEST (LumbraPanel, HelpTextsAndKeys)
{
    Opened o;
    auto& p = o.panel();
    const struct
    {
        KV_HelpProvider* control;
        const char *title, *id, *secondId, *start;
    } help[] = {
        {&p.m_depth_knob, "Depth", "depth_down", "depth_up", "Sets how strongly"},
        {&p.m_bands_knob, "Bands/Octave", "bands_down", "bands_up", "Determines the resolution"},
        {&p.m_timing_knob, "Timing", "timing_down", "timing_up", "Adjusts how quickly"},
        {&p.m_target_knob, "Target Threshold", "target_down", "target_up", "Sets the target threshold in dB."},
        {&p.m_vovozad_knob, "VoVozad Amount", "vovozad_down", "vovozad_up", "Controls the overall scaling"},
        {&p.m_width_slider, "Width", "width_down", "width_up", "Controls the stereo width"},
        {&p.m_active_button, "Active", "active", "", "When enabled, Lumbra processes"},
        {&p.m_lr_button, "Channel Mode L/R", "", "", "In this mode, Lumbra operates"},
        {&p.m_ms_button, "Channel Mode M/S", "", "", "In this mode, Lumbra processes"},
        {&p.m_vovozad_button, "VoVozad", "", "", "When enabled, VoVozad applies"},
        {&p.m_width_pre_button, "Width Pre", "", "", "Determines whether the Width"},
        {&p.m_depth_curve_button, "Depth Curve", "", "", "Shows or hides the depth"},
        {&p.m_timing_curve_button, "Timing Curve", "", "", "Shows or hides the timing"},
        {&p.m_target_curve_button, "Target Curve", "", "", "Shows or hides the frequency-dependent"},
        {&p.m_handle_freq_field, "Handle Frequency", "", "", "This field displays the current frequency"},
        {&p.m_handle_value_field, "Handle Value", "", "", "This field displays the current value"},
    };
    for (const auto& h : help)
    {
        SCOPED_TRACE (h.title);
        EXPECT_EQ (h.control->helpTitle, h.title);
        EXPECT_EQ (h.control->shortcutId, h.id);
        EXPECT_EQ (h.control->secondShortcutId, h.secondId);
        EXPECT_TRUE (h.control->helpText.startsWith (h.start));
        EXPECT_FALSE (h.control->helpText.contains ("\n\n\n"));
    }
    EXPECT_TRUE (p.m_vovozad_knob.helpText.contains (juce::String::fromUTF8 ("120\xc2\xb0 of phase")));
    EXPECT_TRUE (p.m_lr_button.helpText.endsWith ("Each additional click toggles the inversion."));
    // One line feed between the two mode paragraphs of the Target curve's text.
    EXPECT_TRUE (p.m_target_curve_button.helpText.contains ("natural width.\nIn M/S mode"));
    EXPECT_EQ (p.m_depth_knob.helpText.upToFirstOccurrenceOf ("\n\n", false, false).length() > 0, true);
    EXPECT_TRUE (p.m_depth_knob.helpText.endsWith ("scaling them up or down."));

    // Toggles before steps, "delta" before "active"; the steps in their order.
    const auto& keys = p.m_key_handler;
    EXPECT_EQ (keys.m_params, &o.manager());
    EXPECT_EQ (keys.m_processor, o.processor.get());
    ASSERT_EQ (keys.m_toggle_keys.size(), 2u);
    EXPECT_EQ (keys.m_toggle_keys[0].id, "delta");
    EXPECT_EQ (keys.m_toggle_keys[0].key, 'D');
    EXPECT_EQ (keys.m_toggle_keys[0].paramIndex, KVP.delta);
    EXPECT_EQ (keys.m_toggle_keys[1].id, "active");
    EXPECT_EQ (keys.m_toggle_keys[1].key, 'E');
    EXPECT_EQ (keys.m_toggle_keys[1].paramIndex, KVP.active);
    for (const auto& t : keys.m_toggle_keys)
        EXPECT_TRUE (t.enabled && !t.down);
    const struct
    {
        int key, index, step;
        const char* id;
    } steps[] = {{'W', KVP.depth, 1, "depth_up"},     {'Q', KVP.depth, -1, "depth_down"},
                 {'S', KVP.timing, 1, "timing_up"},   {'A', KVP.timing, -1, "timing_down"},
                 {'X', KVP.target, 1, "target_up"},   {'Y', KVP.target, -1, "target_down"},
                 {'T', KVP.vovozad, 1, "vovozad_up"}, {'R', KVP.vovozad, -1, "vovozad_down"},
                 {'G', KVP.bands, 1, "bands_up"},     {'F', KVP.bands, -1, "bands_down"},
                 {'B', KVP.width, 1, "width_up"},     {'V', KVP.width, -1, "width_down"}};
    ASSERT_EQ (keys.m_step_keys.size(), std::size (steps));
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& k = keys.m_step_keys[i];
        EXPECT_EQ (k.key, steps[i].key) << i;
        EXPECT_EQ (k.paramIndex, steps[i].index) << i;
        EXPECT_EQ (k.step, steps[i].step) << i;
        EXPECT_EQ (k.id, steps[i].id) << i;
        EXPECT_TRUE (k.enabled) << i;
    }
}

TEST (LumbraPanel, TheTargetCurveIsMirroredOnlyByAClickOnAModeButton)
{
    Opened o;
    auto& p = o.panel();
    const auto& bands = KVP.bandTargetValue;
    // Distinct values, so that a mirror shows.
    for (size_t b = 0; b < bands.size(); ++b)
        o.manager().setParameterFromHost (bands[b], 0.1f + 0.1f * (float)b);
    o.poll();
    auto snapshot = [&]
    {
        std::vector<double> v;
        for (const int band : bands)
            v.push_back (o.normalised (band));
        return v;
    };
    // The dB the bands stand for: a mode change that mirrors nothing keeps them.
    auto decibels = [&]
    {
        std::vector<double> v;
        for (const int band : bands)
            v.push_back (o.param (band).getLogicalValue());
        return v;
    };
    auto expectNear = [] (const std::vector<double>& a, const std::vector<double>& b, bool mirrored)
    {
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR (a[i], mirrored ? 1.0 - b[i] : b[i], 1.0e-5) << i;
    };
    const float lr = 0.0f, ms = o.param (KVP.ch_mode).logicalToNormalized (1.0);

    // In each mode, a click on the active mode's button mirrors every band (v -> 1 - v); the
    // next restores them. A mode change from the host keeps every band's dB (on the other
    // mode's scale their knob positions differ), and changing back restores the positions.
    auto click = [&] (KV_Button& button)
    {
        button.triggerClick();
        pump (5);
        o.poll();
    };
    for (const auto& [mode, button, other] : {std::tuple{ms, &p.m_ms_button, lr}, std::tuple{lr, &p.m_lr_button, ms}})
    {
        click (*button);
        const auto original = snapshot();
        for (const bool mirrored : {true, false})
        {
            click (*button);
            EXPECT_EQ (o.normalised (KVP.ch_mode), mode);
            expectNear (snapshot(), original, mirrored);
        }
        const auto dB = decibels();
        o.fromHost (KVP.ch_mode, other);
        EXPECT_EQ (decibels(), dB);
        o.fromHost (KVP.ch_mode, mode);
        EXPECT_EQ (decibels(), dB);
        expectNear (snapshot(), original, false);
    }

    // Reports without FROM_UI mirror nothing, whatever else they carry, and the editor tells
    // the host nothing.
    HostLog host;
    o.processor->addListener (&host);
    const auto original = decibels();
    for (const unsigned int reasons :
         {(unsigned int)FROM_HOST, (unsigned int)(FROM_HOST | LOAD_STATE), (unsigned int)LOAD_STATE, 0u})
    {
        SCOPED_TRACE (reasons);
        for (const float mode : {lr, ms, ms})
        {
            o.manager().setParameterFromHost (KVP.ch_mode, mode);
            p.uiStateChanged (KVP.ch_mode, o.param (KVP.ch_mode).getValue(), reasons);
            EXPECT_EQ (decibels(), original);
        }
    }
    EXPECT_TRUE (host.values.empty());
    o.processor->removeListener (&host);
}

TEST (LumbraPanel, TheChannelModeSetsTheTargetMapsButtonsAndLabels)
{
    Opened o;
    auto& p = o.panel();
    auto& assets = o.editor->getAssets();
    const float ms = o.param (KVP.ch_mode).logicalToNormalized (1.0);
    // Buttons, label, plot mode and the Target values' scale (knob position 0.75 and the snap
    // points) follow every mode change, a click's or the host's.
    const struct
    {
        KV_Button* click; // null: the host changes the mode
        float mode;
        double atThreeQuarters;
        int snaps, channel;
    } cases[] = {{&p.m_ms_button, ms, 8.5, 18, 1},   {nullptr, 0.0f, 9.0, 11, 0},
                 {&p.m_lr_button, 0.0f, 9.0, 11, 0}, {nullptr, ms, 8.5, 18, 1},
                 {&p.m_ms_button, ms, 8.5, 18, 1},   {&p.m_lr_button, 0.0f, 9.0, 11, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.click != nullptr ? "click " : "host ") + juce::String (c.mode));
        if (c.click != nullptr)
        {
            c.click->triggerClick();
            pump (5);
            o.poll();
        }
        else
        {
            o.fromHost (KVP.ch_mode, c.mode);
        }
        EXPECT_EQ (o.normalised (KVP.ch_mode), c.mode);
        EXPECT_EQ (p.m_channel_mode, c.channel);
        EXPECT_EQ (p.m_lr_button.getValue(), 1 - c.channel);
        EXPECT_EQ (p.m_ms_button.getValue(), c.channel);
        EXPECT_EQ (p.m_target_editor.m_plot_mode, c.channel == 1 ? 1 : 2);
        EXPECT_EQ (assets.text_curve_bottom->getStack (c.channel)->getAlpha(), 1.0f);
        EXPECT_EQ (assets.text_curve_bottom->getStack (1 - c.channel)->getAlpha(), 0.0f);
        for (const int index : {KVP.target, KVP.bandTargetValue[0], KVP.bandTargetValue[7]})
        {
            EXPECT_NEAR (o.param (index).normalizedToLogical (0.75f), c.atThreeQuarters, 1.0e-4) << index;
            EXPECT_EQ (o.param (index).getNumSnapValues(), c.snaps) << index;
        }
    }

    // The curve title follows the mode only while Target is selected.
    const float target = o.param (KVP.curve_selection).logicalToNormalized (2.0);
    const float timing = o.param (KVP.curve_selection).logicalToNormalized (1.0);
    const struct
    {
        float selection, mode;
        int title;
    } titles[] = {{target, 0.0f, 2}, {target, ms, 3}, {timing, 0.0f, 1}, {timing, ms, 1}};
    for (const auto& t : titles)
    {
        o.fromHost (KVP.curve_selection, t.selection);
        o.fromHost (KVP.ch_mode, t.mode);
        for (int s = 0; s < 4; ++s)
            for (int tick = 0; tick < 30; ++tick) // 300 ms at 60 Hz, and then some
                assets.text_curve_top->getStack (s)->getFade().timerCallback();
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ (assets.text_curve_top->getStack (s)->getAlpha(), s == t.title ? 1.0f : 0.0f) << s;
    }
}

TEST (LumbraPanel, ActiveAndVovozadDecideTheBypassedLooks)
{
    Opened o;
    auto& p = o.panel();
    const float ms = o.param (KVP.ch_mode).logicalToNormalized (1.0);
    auto bypassed = [] (KV_Slider* s) { return s->getAsset() != nullptr && s->getAsset()->isBypassed(); };
    const struct
    {
        float active, mode, vovozadActive;
        bool others, vovozadButton, vovozadKnob;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, true, true, true},  {0.0f, ms, 1.0f, true, true, true},
        {1.0f, 0.0f, 1.0f, false, true, true}, {1.0f, ms, 0.0f, false, false, true},
        {1.0f, ms, 1.0f, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.active) + " " + juce::String (c.mode) + " " + juce::String (c.vovozadActive));
        o.manager().setParameterFromHost (KVP.ch_mode, c.mode);
        o.manager().setParameterFromHost (KVP.vovozad_active, c.vovozadActive);
        o.fromHost (KVP.active, c.active);
        EXPECT_EQ (p.m_active_button.getValue(), (int)c.active);
        for (auto* knob : {&p.m_depth_knob, &p.m_bands_knob, &p.m_timing_knob, &p.m_target_knob})
            EXPECT_EQ (bypassed (knob), c.others) << knob->name;
        for (auto* button : p.m_buttons)
        {
            if (button != &p.m_vovozad_button)
            {
                EXPECT_EQ (button->getAsset()->isBypassed(), c.others) << button->getName();
            }
        }
        EXPECT_EQ (p.m_vovozad_button.getAsset()->isBypassed(), c.vovozadButton);
        EXPECT_EQ (bypassed (&p.m_vovozad_knob), c.vovozadKnob);
    }
}

TEST (LumbraPanel, ClicksBecomeHostNotifiedEdits)
{
    Opened o;
    auto& p = o.panel();
    HostLog host;
    o.processor->addListener (&host);
    const struct
    {
        KV_Button* button;
        int index;
        double after;
    } cases[] = {
        {&p.m_active_button, KVP.active, 0.0},
        {&p.m_active_button, KVP.active, 1.0},
        {&p.m_lr_button, KVP.ch_mode, 0.0},
        {&p.m_ms_button, KVP.ch_mode, 1.0},
        {&p.m_target_curve_button, KVP.curve_selection, 2.0},
        {&p.m_timing_curve_button, KVP.curve_selection, 1.0},
        {&p.m_depth_curve_button, KVP.curve_selection, 0.0},
        {&p.m_vovozad_button, KVP.vovozad_active, 1.0 - o.param (KVP.vovozad_active).getValue()},
        {&p.m_width_pre_button, KVP.width_pre, 1.0 - o.param (KVP.width_pre).getValue()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button->helpTitle + " " + juce::String (c.after));
        c.button->triggerClick();
        pump (5);
        EXPECT_EQ (o.param (c.index).getValue(), c.after);
        o.poll();
        EXPECT_EQ (c.button->getValue(), c.index == KVP.curve_selection || c.index == KVP.ch_mode ? 1 : (int)c.after);
    }
    EXPECT_FALSE (host.values.empty());
    // The selected curve's editor lies in front.
    const float target = o.param (KVP.curve_selection).logicalToNormalized (2.0);
    o.fromHost (KVP.curve_selection, target);
    EXPECT_EQ (p.getIndexOfChildComponent (&p.m_target_editor), p.getNumChildComponents() - 1);
    o.processor->removeListener (&host);

    // The Width Pre button takes presses only 13.5 % inside its left and right edges.
    auto& pre = p.m_width_pre_button;
    const int w = pre.getWidth(), h = pre.getHeight();
    ASSERT_GT (w, 20);
    for (const auto& [fx, hit] : {std::pair{0.10f, false}, std::pair{0.16f, true}, std::pair{0.5f, true},
                                  std::pair{0.84f, true}, std::pair{0.90f, false}})
        EXPECT_EQ (pre.hitTest ((int)((float)w * fx), h / 2), hit) << fx;
}

TEST (LumbraPanel, DragsAreHostGesturesAndMasterKnobsSelectTheirCurve)
{
    Opened o;
    auto& p = o.panel();
    HostLog host;
    o.processor->addListener (&host);

    // Every panel slider (knobs, value boxes, bar sliders, band sliders) brackets its edits in
    // one host gesture.
    o.fromHost (KVP.curve_selection, 0.0f);
    for (auto* slider : p.m_all_sliders)
    {
        const int index = indexOf (slider);
        if (index < 0)
            continue;
        host.begun.clear();
        host.ended.clear();
        p.sliderDragStarted (slider);
        EXPECT_TRUE (p.m_slider_dragging);
        const bool master = p.isDepthSlider (slider) || p.isTimingSlider (slider) || p.isTargetSlider (slider);
        EXPECT_EQ (p.m_master_knob_dragging, master) << slider->getName();
        slider->setValue (slider->getValue() > 0.5 ? 0.25 : 0.75, juce::sendNotificationSync);
        p.sliderDragEnded (slider);
        EXPECT_FALSE (p.m_slider_dragging);
        EXPECT_FALSE (p.m_master_knob_dragging);
        EXPECT_EQ (host.begun[index], 1) << slider->getName();
        EXPECT_EQ (host.ended[index], 1) << slider->getName();
        EXPECT_FALSE (o.manager().isInGesture (index)) << slider->getName();
    }

    // A drag on the Timing knob's value box selects the Timing curve and, before the first
    // value change, deselects every Timing handle and unbinds both handle fields (bound to the
    // Depth curve's selection before).
    o.fromHost (KVP.curve_selection, 0.0f);
    p.m_depth_editor.getHandle (2)->setState (VE_RovadoraRirorivud::Selected);
    p.m_depth_editor.dcStackSelectionChanged (p.m_depth_editor.m_stack.get());
    p.m_timing_editor.getHandle (2)->setState (VE_RovadoraRirorivud::Selected);
    p.m_timing_editor.dcStackSelectionChanged (p.m_timing_editor.m_stack.get());
    EXPECT_EQ (p.m_handle_freq_field.getParamIndex(), KVP.bandDepthFreq[2]);
    EXPECT_EQ (p.m_handle_value_field.getParamIndex(), KVP.bandDepthValue[2]);
    auto* box = p.m_timing_knob.sliders[1].slider.get();
    p.sliderDragStarted (box);
    EXPECT_EQ (o.param (KVP.curve_selection).getValue(), 1.0);
    EXPECT_TRUE (o.manager().isInGesture (KVP.timing));
    EXPECT_EQ (p.m_timing_editor.getHandle (2)->getState(), VE_RovadoraRirorivud::Normal);
    EXPECT_EQ (p.m_handle_freq_field.getParamIndex(), -1);
    EXPECT_EQ (p.m_handle_value_field.getParamIndex(), -1);
    p.sliderDragEnded (box);
    o.processor->removeListener (&host);

    // A band slider's change with notification is an undoable user edit of its band.
    const int band = KVP.bandDepthValue[4];
    juce::Slider* slider = nullptr;
    for (auto* s : p.m_all_sliders)
        if (indexOf (s) == band)
            slider = s;
    ASSERT_NE (slider, nullptr);
    const float before = o.normalised (band);
    slider->setValue (before > 0.5f ? 0.2 : 0.8, juce::sendNotificationSync);
    EXPECT_NEAR (o.normalised (band), before > 0.5f ? 0.2f : 0.8f, 1.0e-6f);
    EXPECT_TRUE (o.manager().undo());
    EXPECT_NEAR (o.normalised (band), before, 1.0e-6f);

    // A slider the panel does not list is ignored.
    juce::Slider stranger;
    p.sliderValueChanged (&stranger);
    p.sliderDragStarted (&stranger);
    EXPECT_FALSE (p.m_slider_dragging);
}

TEST (LumbraPanel, MouseFocusContextMenuAndCleanup)
{
    Opened o;
    auto& p = o.panel();
    editor_test::MenuRecorder menus;
    o.editor->setMenuShower (menus.shower());
    lumbra_test::HeadlessWindow window;
    window.setBounds (o.editor->getLocalBounds());
    window.addAndMakeVisible (*o.editor);
    window.addToDesktop (0);

    juce::TextEditor other;
    window.addAndMakeVisible (other);
    for (const auto mods : {editor_test::LEFT_BUTTON, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier)})
    {
        other.grabKeyboardFocus();
        ASSERT_TRUE (other.hasKeyboardFocus (false));
        p.mouseDown (editor_test::pressOn (p, mods));
        EXPECT_TRUE (p.hasKeyboardFocus (false));
    }

    // A right click leaves the focus and posts the editor's menu.
    other.grabKeyboardFocus();
    p.mouseDown (editor_test::pressOn (p, editor_test::RIGHT_BUTTON));
    EXPECT_TRUE (other.hasKeyboardFocus (false));
    EXPECT_TRUE (menus.shown.empty());
    pump();
    ASSERT_EQ (menus.shown.size(), 1u);
    const auto entries = editor_test::entriesOf (menus.shown[0].menu);
    ASSERT_GT (entries.size(), 2u);
    EXPECT_EQ (entries[0], (editor_test::MenuEntry{9001, "Shortcuts...", true, false, false, false}));
    EXPECT_TRUE (entries[1].separator);
    EXPECT_EQ (entries.back().id, EditorMenu::SCREENSHOT);

    // A right click on a curve editor, on the empty plot (its handle container) or on a handle
    // reaches the panel too, and selects nothing.
    p.m_depth_editor.mouseDown (editor_test::pressOn (p.m_depth_editor, editor_test::RIGHT_BUTTON));
    pump();
    EXPECT_EQ (menus.shown.size(), 2u);
    auto& stack = *p.m_timing_editor.m_stack;
    stack.mouseDown (editor_test::pressOn (stack, editor_test::RIGHT_BUTTON));
    pump();
    EXPECT_EQ (menus.shown.size(), 3u);
    auto& handle = *p.m_target_editor.getHandle (4);
    handle.mouseDown (editor_test::pressOn (handle, editor_test::RIGHT_BUTTON));
    pump();
    EXPECT_EQ (menus.shown.size(), 4u);
    EXPECT_EQ (handle.getState(), VE_RovadoraRirorivud::Normal);
    window.removeChildComponent (o.editor.get());
    window.removeChildComponent (&other);

    // Closed before the posted call runs: nothing shows.
    p.mouseDown (editor_test::pressOn (p, editor_test::RIGHT_BUTTON));
    auto* bridge = o.processor->m_plugin.m_guiBridge.get();
    EXPECT_TRUE (bridge->listening);
    o.editor.reset();
    pump();
    EXPECT_EQ (menus.shown.size(), 4u);
    EXPECT_FALSE (bridge->listening);

    // After cleanup the timer is stopped and the references are gone.
    Opened again;
    again.panel().cleanup();
    EXPECT_FALSE (again.panel().isTimerRunning());
    EXPECT_EQ (again.panel().m_processor, nullptr);
    EXPECT_EQ (again.panel().m_param_manager, nullptr);
    EXPECT_FALSE (again.processor->m_plugin.m_guiBridge->listening);
}

TEST (LumbraPanel, ReportsAllocateNothingButForAChannelModeChange)
{
    Opened o;
    auto& p = o.panel();
    // Host automation of a curve's master knob moves that curve's handles (their band sliders
    // post notifications and the curve is rebuilt): the masters are reported before counting
    // only, the band reports that follow put the handles back where their parameters say.
    const auto isMaster = [] (int index) { return index == KVP.depth || index == KVP.timing || index == KVP.target; };
    auto reportAll = [&] (bool masters)
    {
        for (int index = 0; index < KVP.numParameters; ++index)
            if (index != KVP.ch_mode && (masters || !isMaster (index)))
                p.uiStateChanged (index, o.param (index).getValue(), FROM_HOST);
    };
    reportAll (true); // timers and fades have been started once
    reportAll (false);
    lumbra_test::ScopedAllocationCount allocations;
    reportAll (false);
    EXPECT_EQ (allocations.count(), 0);
}

TEST (LumbraPanel, ControlsArePlacedAtHalfTheirDesignRectangleTimesTheScale)
{
    Opened o;
    auto& p = o.panel();
    const struct
    {
        juce::Component* control;
        juce::Rectangle<int> at1, at2;
    } cases[] = {
        {p.m_depth_knob.sliders[0].slider.get(), {506, 177, 100, 100}, {1013, 354, 200, 200}},
        {&p.m_lr_button, {523, 111, 36, 36}, {1046, 222, 72, 72}},
        {&p.m_width_pre_button, {490, 490, 65, 36}, {981, 981, 130, 72}},
        {p.m_width_slider.sliders[0].slider.get(), {494, 522, 58, 17}, {988, 1045, 116, 34}},
        {&p.m_target_editor, {34, 54, 422, 495}, {68, 107, 843, 990}},
        {o.editor->getAssets().text_curve_top.get(), {61, 64, 387, 8}, {122, 127, 774, 15}},
    };
    // The same scale again lays everything out again, to the same places.
    for (const float scale : {2.0f, 1.0f, 1.0f, 2.0f})
    {
        o.editor->setScale (scale);
        for (const auto& c : cases)
            EXPECT_EQ (c.control->getBounds(), scale == 1.0f ? c.at1 : c.at2)
                << c.control->getName() << " at " << scale;
    }
}

// The panel is opaque, so the artwork must cover every pixel; a repaint of a part blits only
// the raster under the clip, which must land on the same device pixels as a full paint, at
// whole and fractional pixel scales.
TEST (LumbraPanel, BackgroundIsOpaqueAndAClippedPaintMatchesTheFullPaint)
{
    Opened o;
    EXPECT_TRUE (o.panel().isOpaque());

    auto document = panel_background::document();
    ASSERT_NE (document, nullptr);
    const juce::Rectangle<int> bounds (0, 0, 213, 195);
    const juce::Rectangle<int> clip (37, 21, 61, 45);
    for (const float f : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (f);
        const auto size = panel_background::rasterSize (bounds, f);
        juce::Image cache;
        const auto draw = [&] (bool clipped)
        {
            juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (f));
            if (clipped)
                g.reduceClipRegion (clip);
            panel_background::paint (g, *document, cache, bounds);
            return image;
        };
        const auto full = draw (false);
        const auto part = draw (true);

        int transparent = 0, differing = 0;
        for (int y = 0; y < full.getHeight(); ++y)
            for (int x = 0; x < full.getWidth(); ++x)
                transparent += full.getPixelAt (x, y).getAlpha() != 255 ? 1 : 0;
        // Whole device pixels inside the clip.
        const auto inside = (clip.toFloat() * f).reduced (1.0f).getSmallestIntegerContainer();
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                differing += full.getPixelAt (x, y) != part.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (transparent, 0);
        EXPECT_EQ (differing, 0);
        EXPECT_EQ (part.getPixelAt (0, 0).getAlpha(), 0); // outside the clip: nothing drawn
    }
}
