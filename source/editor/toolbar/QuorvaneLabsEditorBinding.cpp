#include "toolbar/QuorvaneLabsEditor.h"

// Controls bound to parameters: parameter sliders and the preset selector, the slider settings,
// and which parameter a control belongs to for the host.

namespace
{
// The parameter index of a bound parameter slider; -1 for any other slider.
int boundIndex (juce::Slider* slider)
{
    auto* bound = dynamic_cast<BetterSlider*> (slider);
    return bound != nullptr ? bound->getParameterIndex() : -1;
}
} // namespace

void QuorvaneLabsEditor::sliderValueChanged (juce::Slider* slider)
{
    const int index = boundIndex (slider);
    if (index >= 0)
        m_processor.setParameterNotifyingHost (index, (float)slider->getValue());
}

void QuorvaneLabsEditor::sliderDragStarted (juce::Slider* slider)
{
    // The host's gesture encloses the undo gesture.
    const int index = boundIndex (slider);
    if (index < 0)
        return;
    m_processor.beginParameterChangeGesture (index);
    m_uber->touchParameterFromUI (index);
}

void QuorvaneLabsEditor::sliderDragEnded (juce::Slider* slider)
{
    const int index = boundIndex (slider);
    if (index < 0)
        return;
    m_uber->releaseParameterFromUI (index);
    m_processor.endParameterChangeGesture (index);
}

void QuorvaneLabsEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &m_preset_combo)
        return;
    const int id = m_preset_combo.getSelectedId();
    if (id == 0)
        return;
    m_uber->selectPresetFromUI (id - 1);
    tellHost (true);
}

void QuorvaneLabsEditor::updateSliderMode (int sliderMode, int mouseSensitivity, int incrementMode)
{
    // Single precision, as the settings dialog shows the figures: sensitivity 100 gives a
    // full-range drag of 550 px and a velocity sensitivity of 1.35.
    const bool snapByDefault = incrementMode == 1;
    const bool velocity = sliderMode == 0 && !snapByDefault;
    const float k = 1.0f - (float)mouseSensitivity / 200.0f;
    const int dragDistance = (int)(800.0f * k) + 150;
    const float velocitySensitivity = (1.0f - k) * 1.5f + 0.6f;
    // No key swaps the drag mode; the modifiers are those it would take.
    const auto swapModifiers = (juce::ModifierKeys::Flags)(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);

    for (auto* slider : m_sliders)
    {
        slider->setVelocityBasedMode (velocity);
        slider->setMouseDragSensitivity (dragDistance);
        slider->setVelocityModeParameters (velocitySensitivity, 1, 0.02, false, swapModifiers);
        slider->m_snap_by_default = snapByDefault;
    }
}

void QuorvaneLabsEditor::disableSliderTextEditing()
{
    for (auto* slider : m_sliders)
        slider->setTextBoxStyle (slider->getTextBoxPosition(), true, slider->getTextBoxWidth(),
                                 slider->getTextBoxHeight());
}

int QuorvaneLabsEditor::getControlParameterIndex (juce::Component& control)
{
    if (auto* bound = dynamic_cast<ParamManagerComponent*> (&control))
        return bound->getParameterIndex();
    return m_component_to_param.getParameter (&control);
}

juce::Component* QuorvaneLabsEditor::getParameterIndexControl (int index) const
{
    for (auto* slider : m_sliders)
        if (slider->getParameterIndex() == index)
            return slider;
    return m_component_to_param.getComponent (index);
}
