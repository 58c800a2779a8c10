// Host parameters and programs of QuorvaneLabsAudioProcessor.

#include "QuorvaneLabsProcessor.h"

#include <cmath>

namespace
{
// Not 0, with a NaN counting as not 0.
bool isOn (float v) { return !(v == 0.0f); }
} // namespace

using HostParameter = QuorvaneLabsAudioProcessor::QuorvaneLabsAudioProcessorParameter;

HostParameter::QuorvaneLabsAudioProcessorParameter (QuorvaneLabsAudioProcessor& o, int managerIndex)
    : owner (o), index (managerIndex)
{
}

const Parameter& HostParameter::param() const { return *owner.getParamManager()[index]; }

bool HostParameter::isBypass() const { return owner.m_bypassParameter == this; }

float HostParameter::normalisedValue() const
{
    return owner.isHostValueWaiting (index) ? owner.getWaitingHostValue (index) : param().getNormalizedValue();
}

float HostParameter::getValue() const
{
    if (isBypass())
        return (owner.m_hostBypass.load() || isOn (param().getNormalizedValue())) ? 1.0f : 0.0f;

    return owner.m_paramManager.translateNormalizedValueToDAW (index, normalisedValue());
}

void HostParameter::setValue (float newValue) { owner.setHostValueOf (*this, newValue, owner.takeHostValueTicket()); }

float HostParameter::getDefaultValue() const
{
    const auto& p = param();
    return owner.m_paramManager.translateNormalizedValueToDAW (index, p.logicalToNormalized (p.getDefaultValue()));
}

juce::String HostParameter::getName (int) const { return param().getName(); }

juce::String HostParameter::getLabel() const { return param().getLabel(); }

int HostParameter::getNumSteps() const
{
    return isDiscrete() ? param().getStepsCount() : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool HostParameter::isDiscrete() const { return param().getStepsCount() != 0; }

bool HostParameter::isBoolean() const { return param().getStepsCount() == 2; }

juce::String HostParameter::getText (float normalisedValue, int) const
{
    return param().normalizedToText (owner.m_paramManager.translateNormalizedValueFromDAW (index, normalisedValue));
}

float HostParameter::getValueForText (const juce::String& text) const
{
    float normalised = 0.0f;
    if (param().textToNormalized (text, normalised))
        return owner.m_paramManager.translateNormalizedValueToDAW (index, normalised);

    // Not a value of this parameter: the host keeps what it has.
    return getValue();
}

bool HostParameter::isOrientationInverted() const { return (param().getFlags() & PARAM_INVERTED) != 0; }

bool HostParameter::isAutomatable() const { return (param().getFlags() & PARAM_NOT_AUTOMATABLE) == 0; }

bool HostParameter::isMetaParameter() const { return (param().getFlags() & PARAM_META) != 0; }

juce::String HostParameter::getCurrentValueAsText() const
{
    return owner.isHostValueWaiting (index) ? param().normalizedToText (owner.getWaitingHostValue (index))
                                            : param().getValueText();
}

juce::StringArray HostParameter::getAllValueStrings() const
{
    const auto& p = param();
    juce::StringArray texts;
    if (p.getStepsCount() != 0)
        for (int v = p.getMinValueInt(); v <= p.getMaxValueInt(); ++v)
            texts.add (p.logicalToText ((double)v));
    return texts;
}

//==============================================================================
// Host values in the order of their tickets

void QuorvaneLabsAudioProcessor::setHostValue (juce::AudioProcessorParameter& parameter, float value,
                                               std::uint64_t ticket)
{
    if (auto* hostParameter = dynamic_cast<QuorvaneLabsAudioProcessorParameter*> (&parameter))
        setHostValueOf (*hostParameter, value, ticket);
    else
        parameter.setValue (value);
}

void QuorvaneLabsAudioProcessor::setHostValueOf (QuorvaneLabsAudioProcessorParameter& parameter, float newValue,
                                                 std::uint64_t ticket)
{
    // The host's switch only: the editor's bypass control keeps its own value.
    if (parameter.isBypass())
    {
        m_hostBypass = isOn (newValue);
        return;
    }

    const int index = parameter.getManagerIndex();
    const float normalised = m_paramManager.translateNormalizedValueFromDAW (index, newValue);
    if (!std::isfinite (normalised))
        return;

    {
        // The wrapper calls this on the audio thread for automation: it never waits for the
        // manager lock. A value that cannot be set now waits, in the order of its ticket among
        // the ones waiting; the waiting ones come first, and a value with a later ticket among
        // them stands over this one.
        const juce::ScopedTryLock sl (m_paramManager.lock);
        if (!sl.isLocked())
        {
            holdHostValue (index, normalised, ticket);
            followSettingsLatency();
            return;
        }
        applyWaitingHostValues();
        applyHostValue (index, normalised, ticket);
    }
    followSettingsLatency();
    // The values this one moved (a channel mode moves the Target values' knob positions) are not
    // sent: the host learns them from the controller, which moves them with the host's value.
}

//==============================================================================
// Processor operations

juce::AudioProcessorParameter* QuorvaneLabsAudioProcessor::getBypassParameter() const { return m_bypassParameter; }

QuorvaneLabsAudioProcessor::QuorvaneLabsAudioProcessorParameter*
QuorvaneLabsAudioProcessor::getHostParameter (int hostIndex) const
{
    return hostIndex >= 0 && hostIndex < (int)m_hostParameters.size() ? m_hostParameters[(size_t)hostIndex] : nullptr;
}

int QuorvaneLabsAudioProcessor::getNumPrograms() { return getParamManager().getNumPresets(); }

int QuorvaneLabsAudioProcessor::getCurrentProgram() { return getParamManager().getCurrentPreset(); }

void QuorvaneLabsAudioProcessor::setCurrentProgram (int index)
{
    {
        // The host values that wait came first.
        const juce::ScopedLock sl (m_paramManager.lock);
        applyWaitingHostValues();
        const auto& pm = getParamManager();
        const bool selects = pm.presetIndexValid (index) && !pm.isEmptyUserPreset (index);
        m_paramManager.selectPresetFromHost (index);
        if (selects)
            forgetHostChanges();
    }

    // Dispatch now while the audio engine does not run; otherwise its next block does.
    dispatchWhileAudioStopped();
    followSettingsLatency();
}

const juce::String QuorvaneLabsAudioProcessor::getProgramName (int index)
{
    return m_paramManager.getPresetName (index);
}

void QuorvaneLabsAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    m_paramManager.renamePresetFromHost (index, newName);
}
