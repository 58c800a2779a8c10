// Host parameters and programs of QuorvaneLabsAudioProcessor.

#include "QuorvaneLabsProcessor.h"

#include <chrono>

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

float HostParameter::getValue() const
{
    if (isBypass())
        return (owner.m_hostBypass.load() || isOn (param().getNormalizedValue())) ? 1.0f : 0.0f;

    return owner.m_paramManager.translateNormalizedValueToDAW (index, param().getNormalizedValue());
}

void HostParameter::setValue (float newValue)
{
    // The host's switch only: the editor's bypass control keeps its own value.
    if (isBypass())
    {
        owner.m_hostBypass = isOn (newValue);
        return;
    }

    owner.m_paramManager.setParameterFromHost (index,
                                               owner.m_paramManager.translateNormalizedValueFromDAW (index, newValue));
}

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

juce::String HostParameter::getCurrentValueAsText() const { return param().getValueText(); }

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
    m_paramManager.selectPresetFromHost (index);

    // Dispatch now when the audio thread is not processing; otherwise its next block does.
    if (getCallbackLock().tryEnter())
    {
        if (!hasRemoteDSPBackend())
            processParametersChange (false);
        getCallbackLock().exit();
    }

    // The host learns the program's values: without an editor nothing else would tell it, and
    // its view of every parameter would stay at the previous program's values. The wrapper
    // hands values to the host at once only on the message thread. When that is the plug-in's
    // own (no editor has attached the host's run loop), this host thread waits while it sends
    // them, so that the two never work on the wrapper's edit controller at once.
    if (juce::MessageManager::existsAndIsCurrentThread() || !m_hostValuesUpdater.sendAndWait (HOST_VALUES_WAIT_MS))
        sendChangedValuesToHost();
}

bool QuorvaneLabsAudioProcessor::HostValuesAsyncUpdater::sendAndWait (int waitMs)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        request = Request::waiting;
    }
    triggerAsyncUpdate();

    std::unique_lock<std::mutex> lock (mutex);
    if (changed.wait_for (lock, std::chrono::milliseconds (waitMs), [this] { return request != Request::waiting; }))
    {
        // Begun: it only sends values, so it ends.
        changed.wait (lock, [this] { return request == Request::sent; });
        return true;
    }
    request = Request::withdrawn;
    return false;
}

void QuorvaneLabsAudioProcessor::HostValuesAsyncUpdater::handleAsyncUpdate()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (request != Request::waiting)
            return;
        request = Request::sending;
    }
    changed.notify_all();

    owner.sendChangedValuesToHost();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        request = Request::sent;
    }
    changed.notify_all();
}

const juce::String QuorvaneLabsAudioProcessor::getProgramName (int index)
{
    return m_paramManager.getPresetName (index);
}

void QuorvaneLabsAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    m_paramManager.renamePresetFromHost (index, newName);
}
