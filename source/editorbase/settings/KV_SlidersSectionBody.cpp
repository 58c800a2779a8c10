/*
 * Lets the user choose between velocity and linear dragging, set the mouse sensitivity and swap
 * the two click behaviours. The constructor fills the controls from the processor's global
 * parameters and the stored configuration, and only then attaches the callbacks. From there each
 * handler stores its new value and passes the mode and sensitivity to the editor through
 * updateSliderMode. The handlers do nothing unless both the processor and the editor are given.
 */
#include "settings/KV_SlidersSectionBody.h"

#include "settings/KV_Fonts.h"
#include "toolbar/QuorvaneLabsEditor.h"

namespace
{
using Processor = QuorvaneLabsAudioProcessor;

// Reads the parameter's present value, so a handler can pass on the settings its own control does
// not hold. The index is used unchecked.
int global (Processor& processor, int index) { return processor.m_globalParams[index]->getValueInt(); }
} // namespace

KV_SlidersSectionBody::KV_SlidersSectionBody (KV_SettingsLF* look, QuorvaneLabsAudioProcessor* processor,
                                              QuorvaneLabsEditor* editor)
    : KV_SectionBody (look, true), m_processor (processor), m_editor (editor)
{
    // Sharing group 1 with m_linear makes the two exclusive: switching one on switches the other
    // off.
    m_velocity.setRadioGroupId (1);
    m_velocity.setTooltip ("Velocity: Control movement depends on mouse speed.");
    m_linear.setRadioGroupId (1);
    m_linear.setTooltip ("Linear: Control movement proportional to mouse movement.");

    m_sensitivity.setSliderStyle (juce::Slider::LinearBarVertical);
    // The step of 1 keeps the value whole, so the cast to int in sensitivityChanged loses nothing.
    m_sensitivity.setRange (1.0, 200.0, 1.0);
    m_sensitivity.setDoubleClickReturnValue (true, 100.0);
    m_sensitivity.setTextValueSuffix ("%");
    m_sensitivity.setTooltip ("Linear mode mouse sensitivity.");

    m_description.setText ("By default, left click drags continuously while right click steps to snap values. "
                           "Enable swap to invert this.",
                           juce::dontSendNotification);
    m_description.setJustificationType (juce::Justification::topLeft);
    m_swap.setClickingTogglesState (true);

    for (auto* label : {&m_drag_label, &m_sensitivity_label, &m_mouse_label})
        label->setBorderSize ({});

    // Without a processor the controls keep their initial states. The values are set without
    // notification, so showing the stored settings does not write them back.
    if (m_processor != nullptr)
    {
        const int mode = global (*m_processor, Processor::SLIDER_MODE);
        // A stored mode other than 0 or 1 leaves both buttons off.
        m_velocity.setToggleState (mode == 0, juce::dontSendNotification);
        m_linear.setToggleState (mode == 1, juce::dontSendNotification);
        m_sensitivity.setValue (global (*m_processor, Processor::MOUSE_SENSITIVITY), juce::dontSendNotification);
        juce::String swap;
        const bool stored = m_processor->m_paramManager.getConfigValue (QuorvaneLabsEditor::SLIDER_INCREMENT_SECTION,
                                                                        QuorvaneLabsEditor::MODE_KEY, {}, swap);
        // Only a stored "1" switches the swap on; a missing value counts as off.
        m_swap.setToggleState (stored && swap == "1", juce::dontSendNotification);
    }

    m_velocity.onClick = [this] { modeClicked(); };
    m_linear.onClick = [this] { modeClicked(); };
    m_sensitivity.onValueChange = [this] { sensitivityChanged(); };
    m_swap.onClick = [this] { swapClicked(); };

    // The list's type is spelled out because the controls are of different classes and need a
    // common base pointer.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &m_drag_label, &m_velocity, &m_linear, &m_sensitivity_label, &m_sensitivity, &m_mouse_label,
             &m_description, &m_swap})
        adopt (*child);
}

// Runs while the child controls still exist, as members are destroyed only after this body.
KV_SlidersSectionBody::~KV_SlidersSectionBody() { releaseLooks(); }

// Both radio buttons call this. The mode is read from m_linear alone, so it does not matter which
// of them sent the click.
void KV_SlidersSectionBody::modeClicked()
{
    if (m_processor == nullptr || m_editor == nullptr)
        return;
    const int mode = m_linear.getToggleState() ? 1 : 0;
    // The setting is written before saveConfig runs, so that the save includes the new mode.
    QuorvaneLabsEditor::setGlobalSetting (*m_processor, Processor::SLIDER_MODE, mode);
    m_editor->updateSliderMode (mode, global (*m_processor, Processor::MOUSE_SENSITIVITY), 0);
    m_processor->m_globalParams.saveConfig();
}

void KV_SlidersSectionBody::sensitivityChanged()
{
    if (m_processor == nullptr || m_editor == nullptr)
        return;
    const int value = (int)m_sensitivity.getValue();
    QuorvaneLabsEditor::setGlobalSetting (*m_processor, Processor::MOUSE_SENSITIVITY, value);
    m_editor->updateSliderMode (global (*m_processor, Processor::SLIDER_MODE), value, 0);
    m_processor->m_globalParams.saveConfig();
}

void KV_SlidersSectionBody::swapClicked()
{
    if (m_processor == nullptr || m_editor == nullptr)
        return;
    const bool on = m_swap.getToggleState();
    // Stored as text under the same section and key the constructor reads, in the "1" form it
    // compares with. Unlike the mode and sensitivity, the swap is not a global parameter.
    m_processor->m_paramManager.setConfigValue (QuorvaneLabsEditor::SLIDER_INCREMENT_SECTION,
                                                QuorvaneLabsEditor::MODE_KEY, on ? "1" : "0");
    m_editor->updateSliderMode (global (*m_processor, Processor::SLIDER_MODE),
                                global (*m_processor, Processor::MOUSE_SENSITIVITY), on ? 1 : 0);
}

// The description's font depends on scale(), so this has to run again after a scale change as well
// as after a new theme.
void KV_SlidersSectionBody::applyTheme()
{
    for (auto* label : {&m_drag_label, &m_sensitivity_label, &m_mouse_label})
        themeLabel (*label);
    // Set by hand rather than with themeLabel, to give the explanation a dimmer colour and its own
    // 12-point base size.
    m_description.setColour (juce::Label::textColourId, m_theme.dim_text);
    m_description.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    m_description.setFont (KV_Fonts::getRegular (12.0f * scale()));
    for (auto* toggle : {&m_velocity, &m_linear, &m_swap})
        themeToggle (*toggle);
    m_sensitivity.setColour (juce::Slider::backgroundColourId, m_theme.button);
    m_sensitivity.setColour (juce::Slider::trackColourId, m_theme.accent);
    m_sensitivity.setColour (juce::Slider::thumbColourId, m_theme.accent);
    m_sensitivity.setColour (juce::Slider::textBoxTextColourId, m_theme.text);
    m_sensitivity.setColour (juce::Slider::textBoxBackgroundColourId, m_theme.button);
    m_sensitivity.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

// Where px returns its argument unchanged, the rows and gaps add up to 213 pixels; a new row or
// gap raises that total, so the height given to this body must grow with it.
void KV_SlidersSectionBody::resized()
{
    KV_SectionRows rows (getLocalBounds());
    m_drag_label.setBounds (rows.row (px (22)));
    rows.gap (px (10));
    // One row shared from the left: 100 for velocity, a gap of 4, then 100 for linear, each passed
    // through px.
    auto modes = rows.row (px (22));
    m_velocity.setBounds (modes.removeFromLeft (px (100)));
    modes.removeFromLeft (px (4));
    m_linear.setBounds (modes.removeFromLeft (px (100)));
    rows.gap (px (10));
    m_sensitivity_label.setBounds (rows.row (px (22)));
    // Half a gap ties a label to the control below it, while full gaps separate the groups.
    rows.gap (px (10) / 2);
    m_sensitivity.setBounds (rows.row (px (24)).withWidth (juce::jmax (0, px (80))));
    rows.gap (px (10));
    m_mouse_label.setBounds (rows.row (px (22)));
    rows.gap (px (10) / 2);
    m_description.setBounds (rows.row (px (34)));
    rows.gap (px (10) / 2);
    m_swap.setBounds (rows.row (px (22)));
}
