#pragma once

#include "KV_Lumbra_Assets.h"
#include "curves/KV_Drag_Component_Traits.h"
#include "handles/VE_RovadoraRirorivudLine.h"
#include "handles/VE_RovadoraRirorivudStack.h"
#include "sliders/KV_Slider.h"
#include "widgets/BetterSlider.h"

#include <memory>
#include <set>
#include <vector>

class UberParamManager;

/** One curve editor of the panel (Depth, Timing or Target, by `Traits`): a transparent
    component over the plot that will hold a draggable handle per band and the curve line
    through them, and that holds one hidden parameter slider per band parameter (Active,
    Frequency, Value), through which its edits reach the parameters.

    In its present form it has no handle container yet: `init` binds the band sliders and
    collects the watched parameter indices, `parameterChanged` lets the band sliders, the master
    knob and the handle fields follow their parameters, `setPlotMode` stores the mode,
    `deselectAllHandles` unbinds (hides) the two handle fields, and a right click is passed up to
    the panel. The panel lists the band sliders with its own, so their value changes and drags
    become parameter edits there.

    Costs: 3 x N unbound sliders at construction; nothing is painted. Message thread only. */
template <class PluginTraits, class Traits>
class KV_Drag_Component_Base : public juce::Component,
                               public juce::Timer,
                               public KV_Geometry,
                               public juce::Slider::Listener
{
public:
    using Processor = typename PluginTraits::Processor;
    using Assets = typename PluginTraits::Assets;
    static constexpr int NUM_BANDS = Traits::NUM_BANDS;

    /** Plot modes: the whole plot; the right half; the right half mirrored into the left. */
    enum PlotMode
    {
        FULL = 0,
        RIGHT_HALF = 1,
        RIGHT_HALF_MIRRORED = 2
    };

    KV_Drag_Component_Base()
    {
        m_band_sliders.resize ((size_t)NUM_BANDS);
        for (auto& band : m_band_sliders)
            for (int j = 0; j < 3; ++j)
                band.push_back (std::make_unique<BetterSlider> (juce::String()));
        setInterceptsMouseClicks (true, true);
    }

    ~KV_Drag_Component_Base() override
    {
        stopTimer();
        setLookAndFeel (nullptr);
        for (auto* slider : m_band_slider_list)
            slider->setLookAndFeel (nullptr);
    }

    /** Binds every band slider to its band parameter (band by band: Active, Frequency, Value)
        and lists it; the Frequency and Value sliders become hidden children. */
    void init (UberParamManager* manager, Processor* processor, Assets* assets)
    {
        m_param_manager = manager;
        m_processor = processor;
        m_assets = assets;
        m_watched_params.clear();
        m_band_slider_list.clearQuick();
        if (manager == nullptr)
            return;
        m_watched_params.insert (Traits::master());
        const std::vector<int>* lists[] = {&Traits::active(), &Traits::freq(), &Traits::value()};
        for (int k = 0; k < NUM_BANDS; ++k)
        {
            for (int j = 0; j < 3; ++j)
            {
                const int index = (*lists[j])[(size_t)k];
                auto* slider = m_band_sliders[(size_t)k][(size_t)j].get();
                slider->setParameterInfo ((*manager->paramManager)[index], index);
                m_watched_params.insert (index);
                if (j > 0)
                    addChildComponent (slider);
                m_band_slider_list.add (slider);
            }
        }
        m_line.fadeLine (1.0f, 0.3f, 200.0f);
    }

    /** A parameter of this curve changed: the slider bound to it (band slider, master knob, a
        bound handle field) follows without notification. */
    void parameterChanged (int index, float normalised, unsigned int)
    {
        if (m_master_slider != nullptr && index == Traits::master())
            m_master_slider->setValue (normalised, juce::dontSendNotification);
        for (auto* field : {m_freq_field, m_value_field})
            if (field != nullptr && field->getParamIndex() == index)
                field->setValue (normalised, juce::dontSendNotification);
        for (auto* slider : m_band_slider_list)
            if (slider->getParameterIndex() == index)
                slider->setValue (slider->snapValue (normalised, juce::Slider::notDragging),
                                  juce::dontSendNotification);
    }

    /** Stores the mode (Target); the handles and the line follow it once they exist. */
    void setPlotMode (int mode)
    {
        if (mode != m_plot_mode)
            m_plot_mode = mode;
    }

    /** Fades the curve line in (0.3 to 1) or out (1 to 0.3) over 200 ms. */
    void showCurveLine (bool shown)
    {
        if (shown)
            m_line.fadeLine (0.3f, 1.0f, 200.0f);
        else
            m_line.fadeLine (1.0f, 0.3f, 200.0f);
    }

    /** No handle stays selected; the two handle fields are unbound (hidden). */
    void deselectAllHandles()
    {
        for (auto* field : {m_freq_field, m_value_field})
            if (field != nullptr)
                field->setParamManager (m_param_manager, -1);
    }

    /** The core bounds times the scale times 0.5, each rounded to the nearest integer. */
    void updateBounds() override
    {
        const float f = kv::designToPixels (scale);
        const juce::Rectangle<int> r (
            juce::roundToInt (coreBounds.getX() * f), juce::roundToInt (coreBounds.getY() * f),
            juce::roundToInt (coreBounds.getWidth() * f), juce::roundToInt (coreBounds.getHeight() * f));
        if (r != getBounds())
            setBounds (r);
    }

    /** A right click goes to the panel (its context menu); everything else is ignored. */
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            if (auto* parent = getParentComponent())
                parent->mouseDown (e.getEventRelativeTo (parent));
    }

    void paint (juce::Graphics&) override {}
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback() override {}

    /** Whether this curve's editor has its handle container (not yet). */
    bool hasHandles() const { return m_stack != nullptr; }

    std::unique_ptr<VE_RovadoraRirorivudStack> m_stack;
    VE_RovadoraRirorivudLine m_line;
    /** Every band slider, band by band (Active, Frequency, Value); not owning. */
    juce::Array<BetterSlider*> m_band_slider_list;
    std::vector<std::vector<std::unique_ptr<BetterSlider>>> m_band_sliders;
    UberParamManager* m_param_manager = nullptr;
    Processor* m_processor = nullptr;
    KV_Slider* m_master_slider = nullptr;
    KV_Slider* m_freq_field = nullptr;
    KV_Slider* m_value_field = nullptr;
    int m_change_source = 0;
    Assets* m_assets = nullptr;
    /** The master parameter and every band parameter of this curve. */
    std::set<int> m_watched_params;
    int m_plot_mode = FULL;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Drag_Component_Base)
};

class KV_Lumbra_Depth_Drag_Component : public KV_Drag_Component_Base<LumbraPluginDragTraits, DepthDragTraits>
{
};
class KV_Lumbra_Timing_Drag_Component : public KV_Drag_Component_Base<LumbraPluginDragTraits, TimingDragTraits>
{
};
class KV_Lumbra_Target_Drag_Component : public KV_Drag_Component_Base<LumbraPluginDragTraits, TargetDragTraits>
{
};
