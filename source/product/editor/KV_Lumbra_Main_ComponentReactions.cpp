// The panel's reactions: parameter reports from the watcher, button clicks and slider drags.

#include "KVP.h"
#include "KV_Lumbra_Main_Component.h"
#include "LumbraParameters.h"

#include <algorithm>
#include <cmath>

namespace
{
// Fade times, in ms.
constexpr int BYPASS_MS = 200;
constexpr float TITLE_FADE_MS = 300.0f;

// Stacks of the curve title: Depth, Timing, Target in L/R, Target in M/S.
constexpr int TITLE_TARGET_LR = 2;
constexpr int TITLE_TARGET_MS = 3;
} // namespace

//==============================================================================
// Parameter reports

void KV_Lumbra_Main_Component::uiStateChanged (int index, double, unsigned int reasons)
{
    auto* manager = m_param_manager;
    auto* parameter = manager != nullptr ? (*manager->paramManager)[index] : nullptr;
    if (parameter == nullptr)
        return;
    const auto v = (float)parameter->getValue();
    const auto n = parameter->getNormalizedValue();

    if (index == KVP.active)
    {
        const int a = (int)v;
        m_active_button.setValue ((float)a);
        const bool off = a != 1;
        for (auto* control : m_sliders)
            control->setBypass (off, BYPASS_MS);
        for (auto* button : m_buttons)
            button->setBypass (off, BYPASS_MS);
    }
    else if (index == KVP.ch_mode)
    {
        channelModeChanged (v);
    }
    else if (index == KVP.curve_selection)
    {
        curveSelectionChanged (v);
    }
    else
    {
        for (auto* button : m_buttons)
            if (button->getParamIndex() == index)
                button->setValue (v);
    }

    // The curve editors own their parameters (the master knobs included); every other slider
    // follows without notification, so nothing is sent back.
    if (m_depth_editor.m_watched_params.count (index) != 0)
        m_depth_editor.parameterChanged (index, n, reasons);
    else if (m_timing_editor.m_watched_params.count (index) != 0)
        m_timing_editor.parameterChanged (index, n, reasons);
    else if (m_target_editor.m_watched_params.count (index) != 0)
        m_target_editor.parameterChanged (index, n, reasons);
    else
        for (auto* slider : m_all_sliders)
            if (auto* bound = dynamic_cast<BetterSlider*> (slider);
                bound != nullptr && bound->getParameterIndex() == index)
                bound->setValue (bound->snapValue (n, juce::Slider::notDragging), juce::dontSendNotification);

    updateVovozadLook();
}

void KV_Lumbra_Main_Component::updateVovozadLook()
{
    auto* manager = m_param_manager;
    const bool lrMode = manager->getValue (KVP.ch_mode) == 0.0;
    const bool inactive = manager->getValue (KVP.active) == 0.0;
    if (lrMode || inactive)
    {
        m_vovozad_button.setBypass (true, BYPASS_MS);
        m_vovozad_knob.setBypass (true, BYPASS_MS);
        return;
    }
    m_vovozad_button.setBypass (false, BYPASS_MS);
    m_vovozad_knob.setBypass (manager->getValue (KVP.vovozad_active) == 0.0, BYPASS_MS);
}

void KV_Lumbra_Main_Component::channelModeChanged (float v)
{
    // The Target values took the mode's scale with the mode itself (the parameters do that,
    // whatever changed the mode, editor open or closed); their reports move the handles.
    m_channel_mode = (int)v;
    updatePxMapping();

    const bool msMode = v != 0.0f;
    // The mode's snap lists on the Target values: a list stored for one in the "snap" section of
    // the configuration replaces the mode's own, as it stands now (nothing but the editor reads
    // snap lists, so they are read here, off the audio thread).
    const int mode = msMode ? 1 : 0;
    for (const int id : LumbraParameters::getModeScaledIds())
        m_param_manager->setScaleSnapValues (id, mode, LumbraParameters::getTargetScale (mode).snaps, true);
    showTargetTextsOfTheMode();

    m_lr_button.setValue (msMode ? 0.0f : 1.0f);
    m_ms_button.setValue (msMode ? 1.0f : 0.0f);
    if (auto& bottom = m_assets->text_curve_bottom)
        bottom->setStack (msMode ? 1 : 0, true);
    m_target_editor.setPlotMode (msMode ? 1 : 2);
    m_target_editor.deselectAllHandles();
    if (m_param_manager->getValue (KVP.curve_selection) == 2.0)
        if (auto& top = m_assets->text_curve_top)
            top->crossFadeToStack (msMode ? TITLE_TARGET_MS : TITLE_TARGET_LR, TITLE_FADE_MS);
}

void KV_Lumbra_Main_Component::showTargetTextsOfTheMode()
{
    // A Target value whose knob position the mode left where it was reads another dB now, and a
    // slider updates its text only when its value moves.
    const auto& ids = LumbraParameters::getModeScaledIds();
    for (auto* slider : m_all_sliders)
        if (auto* bound = dynamic_cast<BetterSlider*> (slider);
            bound != nullptr && std::find (ids.begin(), ids.end(), bound->getParameterIndex()) != ids.end())
        {
            bound->updateText();
            bound->repaint();
        }
}

void KV_Lumbra_Main_Component::curveSelectionChanged (float v)
{
    for (auto* button : {&m_depth_curve_button, &m_timing_curve_button, &m_target_curve_button})
        button->setValue (v);
    const int selected = (int)v;
    if ((float)selected != v || selected < 0 || selected > 2)
        return;

    juce::Component* editors[] = {&m_depth_editor, &m_timing_editor, &m_target_editor};
    editors[selected]->toFront (true);
    giveFieldsTo (selected);
    selectCurveLines (selected);
    int title = selected;
    if (selected == 2)
        title = m_param_manager->getValue (KVP.ch_mode) == 0.0 ? TITLE_TARGET_LR : TITLE_TARGET_MS;
    if (auto& top = m_assets->text_curve_top)
        top->crossFadeToStack (title, TITLE_FADE_MS);
}

void KV_Lumbra_Main_Component::giveFieldsTo (int curve)
{
    // Taken from the others first, so that the new owner's binding is the one that stands.
    m_depth_editor.setFieldsOwner (false);
    m_timing_editor.setFieldsOwner (false);
    m_target_editor.setFieldsOwner (false);
    if (curve == 0)
        m_depth_editor.setFieldsOwner (true);
    else if (curve == 1)
        m_timing_editor.setFieldsOwner (true);
    else if (curve == 2)
        m_target_editor.setFieldsOwner (true);
}

void KV_Lumbra_Main_Component::selectCurveLines (int selected)
{
    m_depth_editor.showCurveLine (selected == 0);
    m_timing_editor.showCurveLine (selected == 1);
    m_target_editor.showCurveLine (selected == 2);
}

//==============================================================================
// Clicks

void KV_Lumbra_Main_Component::setLogical (int index, double value)
{
    if (m_processor == nullptr || m_param_manager == nullptr)
        return;
    if (auto* parameter = (*m_param_manager->paramManager)[index])
        m_processor->setParameterNotifyingHost (index, parameter->logicalToNormalized (value));
}

void KV_Lumbra_Main_Component::modeClicked (int mode)
{
    if (m_processor == nullptr || m_param_manager == nullptr)
        return;
    auto& params = *m_param_manager->paramManager;
    const auto& bands = KVP.bandTargetValue;
    const int from = params[KVP.ch_mode]->getValueInt();

    // Each band goes from position x on the scale in force to 1 - x on the new mode's scale.
    TargetCurveMirror::Positions before{}, after{};
    for (size_t k = 0; k < before.size(); ++k)
        before[k] = params[bands[k]]->getNormalizedValue();
    const auto mirrored = m_target_mirror.mirrored (before);

    if (mode != from)
    {
        // Before the mode changes, each band takes, on the scale it has, the dB it is to read on
        // the new one: what plays goes straight to it, and the undo step records the band's
        // position from before the click ahead of the mode. An undo sets the mode first (its
        // index is lower), which moves the bands, and then gives them those positions exactly.
        for (size_t k = 0; k < before.size(); ++k)
        {
            float position = params[bands[k]]->normalizedOnScale (mirrored[k], mode, from);
            // Where the two scales cross, that is the position the band has: an edit that
            // changes nothing records nothing, so the band moves by the least step instead.
            if (position == before[k])
                position = std::nextafter (position, position < 0.5f ? 1.0f : 0.0f);
            m_processor->setParameterNotifyingHost (bands[k], position);
        }
        setLogical (KVP.ch_mode, mode);
    }
    // Each band at its mirrored position on the mode in force (after a mode change, the new
    // scale may have left it a rounding step away).
    for (size_t k = 0; k < before.size(); ++k)
    {
        m_processor->setParameterNotifyingHost (bands[k], mirrored[k]);
        after[k] = params[bands[k]]->getNormalizedValue();
    }
    m_target_mirror.remember (before, after);
    // The host hears of the values the mode moved that the click did not set (the knob's).
    m_processor->sendMovedValuesToHost();

    // The knob stands for the mirrored curve: the mean of its active bands, set as the
    // editor's own handle edits set it (the master records no undo step), unless the knob or
    // the host drives the curve at this moment.
    if (!m_target_editor.acceptHandleEdit())
        return;
    float sum = 0.0f;
    int count = 0;
    for (size_t k = 0; k < KVP.bandTargetValue.size(); ++k)
        if (params[KVP.bandTargetActive[k]]->getValue() > 0.5)
        {
            sum += params[KVP.bandTargetValue[k]]->getNormalizedValue();
            ++count;
        }
    if (count > 0)
        m_processor->setParameterNotifyingHost (KVP.target, sum / (float)count);
}

void KV_Lumbra_Main_Component::buttonClicked (juce::Button* button)
{
    if (button == &m_lr_button)
        modeClicked (0);
    else if (button == &m_ms_button)
        modeClicked (1);
    else if (button == &m_depth_curve_button || button == &m_timing_curve_button || button == &m_target_curve_button)
    {
        const int selected = button == &m_depth_curve_button ? 0 : button == &m_timing_curve_button ? 1 : 2;
        setLogical (KVP.curve_selection, selected);
        selectCurveLines (selected);
    }
    else if (button == &m_active_button)
        setLogical (KVP.active, m_active_button.toggleState());
    else
        for (auto* own : m_buttons)
            if (own == button)
                setLogical (own->getParamIndex(), own->toggleState());
}

//==============================================================================
// Drags

void KV_Lumbra_Main_Component::sliderDragStarted (juce::Slider* slider)
{
    const bool depth = isDepthSlider (slider), timing = isTimingSlider (slider), target = isTargetSlider (slider);
    if (depth || timing || target)
    {
        m_master_knob_dragging = true;
        const int curve = depth ? 0 : timing ? 1 : 2;
        setLogical (KVP.curve_selection, curve);
        // The knob moves the whole curve: no handle stays selected, the fields hide at once.
        giveFieldsTo (curve);
        if (depth && m_depth_editor.hasHandles())
            m_depth_editor.deselectAllHandles();
        else if (timing && m_timing_editor.hasHandles())
            m_timing_editor.deselectAllHandles();
        else if (target && m_target_editor.hasHandles())
            m_target_editor.deselectAllHandles();
    }
    KV_MainComponentBase::sliderDragStarted (slider);
}

void KV_Lumbra_Main_Component::sliderDragEnded (juce::Slider* slider)
{
    if (isDepthSlider (slider) || isTimingSlider (slider) || isTargetSlider (slider))
        m_master_knob_dragging = false;
    KV_MainComponentBase::sliderDragEnded (slider);
}
