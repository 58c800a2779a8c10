// Parameter-change dispatch and host notification of QuorvaneLabsAudioProcessor.
//
// A change bit is taken (tested and cleared) before the product's handler runs, so a value
// that arrives while the handler works leaves its bit set for the next dispatch instead of
// being cleared unseen. The dispatch finds the changed static parameters through their change
// marks (m_dspChangeMarks), which every raise of a processing-side bit sets after the value:
// a block in which nothing changed asks no parameter. A dispatch that cannot take the manager
// lock at once leaves everything marked for the next one and never waits.

#include "QuorvaneLabsProcessor.h"

#include <cmath>
#include <limits>

//==============================================================================
// Dispatch

void QuorvaneLabsAudioProcessor::processMetaParametersChange()
{
    auto& pm = getParamManager();
    for (const int k : m_metaParameters)
        if (pm[k]->isChangedReset (CHANGE_DSP))
            processParameterChange (k);
}

void QuorvaneLabsAudioProcessor::processBandsChanged()
{
    auto& pm = getParamManager();
    if (pm.getNumBands() == m_numBands)
        return;

    processParameterChange (BAND_COUNT_CHANGED);
    m_numBands = pm.getNumBands();
}

bool QuorvaneLabsAudioProcessor::isAudioStarted() const
{
    if (m_hostApplication != nullptr && juce::ReaperExtensions::native.Audio_IsRunning != nullptr)
        return juce::ReaperExtensions::native.Audio_IsRunning() != 0;
    return m_audioRunning.load();
}

int QuorvaneLabsAudioProcessor::dispatchBudget (bool fromAudioThread) const
{
    const int numStatic = getParamManager().getNumParams();
    const int budget = fromAudioThread ? getBlockSize() / SAMPLES_PER_DISPATCHED_PARAMETER : numStatic;

    // A stopped engine processes no blocks that would carry the rest.
    if (budget <= 0 || !isAudioStarted())
        return numStatic;
    return budget;
}

void QuorvaneLabsAudioProcessor::dispatchStatic (int& count, int budget)
{
    auto& pm = getParamManager();
    // Marked parameters in rising index order; those beyond the budget stay marked.
    m_dspChangeMarks.take ([&] (int k)
    {
        if (count >= budget)
            return false;
        if (pm[k]->isChangedReset (CHANGE_DSP))
        {
            processParameterChange (k);
            ++count;
        }
        return true;
    });
}

void QuorvaneLabsAudioProcessor::dispatchDynamicBands (int& count, int budget)
{
    auto& pm = getParamManager();
    if (!pm.hasBandParams() || pm.getNumBands() <= pm.getNumStaticBands())
        return;

    // Parameter by parameter, each with its dynamic bands in order. Looked up key by key, so
    // that nothing is allocated on the audio thread.
    const int numStaticBands = pm.getNumStaticBands();
    for (int k = 0; k < BandsParamList::MAX_BAND_PARAMS && count < budget; ++k)
    {
        const auto* bandParam = pm.getBandParam (k);
        if (bandParam == nullptr)
            continue;

        for (int i = 0; i < bandParam->getNumDynamicBands() && count < budget; ++i)
        {
            auto* p = bandParam->getDynamicParam (i);
            if (p != nullptr && p->isChangedReset (CHANGE_DSP))
            {
                processParameterChange (BandsParamList::makeBandParamId (numStaticBands + i, k));
                ++count;
            }
        }
    }
}

void QuorvaneLabsAudioProcessor::processParametersChange (bool fromAudioThread)
{
    if (hasRemoteDSPBackend())
        return;

    if (fromAudioThread)
        m_audioRunning = true;

    juce::FloatVectorOperations::enableFlushToZeroMode (true);

    processMetaParametersChange();
    processBandsChanged();

    bool appliedHostValues = false;
    {
        // Whoever holds the manager lock (an editor tick, a preset command, a state load) is not
        // waited for: what is marked stays marked for the next block.
        const juce::ScopedTryLock sl (m_paramManager.lock);
        if (!sl.isLocked())
            return;

        appliedHostValues = applyWaitingHostValues();

        const int budget = dispatchBudget (fromAudioThread);

        // A handler may mark further parameters changed: they go in the next pass while budget
        // remains.
        int count = 0;
        for (int pass = 0; pass < MAX_DISPATCH_PASSES; ++pass)
        {
            const int before = count;
            dispatchStatic (count, budget);
            dispatchDynamicBands (count, budget);

            if (count == before || count >= budget)
                break;
        }
    }

    if (appliedHostValues)
        sendMovedValuesToHost();
}

void QuorvaneLabsAudioProcessor::processAllParametersChange()
{
    if (hasRemoteDSPBackend())
        return;

    bool appliedHostValues = false;
    {
        const juce::ScopedLock cl (getCallbackLock());

        juce::FloatVectorOperations::enableFlushToZeroMode (true);
        processMetaParametersChange();
        processBandsChanged();

        const juce::ScopedLock sl (m_paramManager.lock);
        appliedHostValues = applyWaitingHostValues();

        // Every parameter, marked or not.
        auto& pm = getParamManager();
        m_dspChangeMarks.clear();
        for (int k = 0; k < pm.getNumParams(); ++k)
            if (pm[k]->isChangedReset (CHANGE_DSP))
                processParameterChange (k);
        int count = 0;
        dispatchDynamicBands (count, std::numeric_limits<int>::max());
    }

    if (appliedHostValues)
        sendMovedValuesToHost();
}

void QuorvaneLabsAudioProcessor::processParametersChangeFast (int numSamples)
{
    processMetaParametersChange();

    auto& pm = getParamManager();
    const auto slot = m_fastSampleCounter / SAMPLES_PER_DISPATCHED_PARAMETER;
    m_fastSampleCounter += juce::jmax (0, numSamples);

    // Like the budgeted dispatch, it never waits for the manager lock.
    if (const juce::ScopedTryLock sl (m_paramManager.lock); sl.isLocked())
    {
        const int numStatic = pm.getNumParams();
        if (numStatic > 0)
        {
            const int k = (int)(slot % numStatic);
            if (pm[k]->isChangedReset (CHANGE_DSP))
                processParameterChange (k);
        }

        // The band candidates: every dynamic band of every band parameter, in dispatch order.
        int numCandidates = 0;
        if (pm.hasBandParams())
            for (int k = 0; k < BandsParamList::MAX_BAND_PARAMS; ++k)
                if (const auto* bandParam = pm.getBandParam (k))
                    numCandidates += bandParam->getNumDynamicBands();

        int pick = numCandidates > 0 ? (int)(slot % numCandidates) : -1;
        for (int k = 0; pick >= 0 && k < BandsParamList::MAX_BAND_PARAMS; ++k)
        {
            const auto* bandParam = pm.getBandParam (k);
            if (bandParam == nullptr)
                continue;

            if (pick < bandParam->getNumDynamicBands())
            {
                auto* p = bandParam->getDynamicParam (pick);
                if (p != nullptr && p->isChangedReset (CHANGE_DSP))
                    processParameterChange (BandsParamList::makeBandParamId (pm.getNumStaticBands() + pick, k));
                break;
            }
            pick -= bandParam->getNumDynamicBands();
        }
    }

    produceData_Fast();
}

//==============================================================================
// Host values that wait for the manager lock

void QuorvaneLabsAudioProcessor::holdHostValue (int index, float normalised) noexcept
{
    // The value first, then its mark (release): whoever takes the mark sees this value or a
    // later one.
    m_waitingHostValues[size_t (index)].store (normalised, std::memory_order_relaxed);
    m_waitingHostValueIndices.add (index);
    m_latencyUpdater.signal();
}

float QuorvaneLabsAudioProcessor::getWaitingHostValue (int index) const noexcept
{
    return m_waitingHostValues[size_t (index)].load (std::memory_order_relaxed);
}

bool QuorvaneLabsAudioProcessor::applyWaitingHostValues()
{
    bool applied = false;
    m_waitingHostValueIndices.take ([this, &applied] (int index)
    {
        m_paramManager.setParameterFromHost (index, getWaitingHostValue (index));
        applied = true;
        return true;
    });
    return applied;
}

//==============================================================================
// Host notification

int QuorvaneLabsAudioProcessor::hostIndexOf (int id) const
{
    int hostIndex = -1;
    if (!getParamManager().isParamVisibleToHost (id, hostIndex))
        return -1;
    return hostIndex >= 0 && hostIndex < (int)m_hostParameters.size() ? hostIndex : -1;
}

void QuorvaneLabsAudioProcessor::clearHostChange (int id)
{
    const juce::ScopedLock sl (m_paramManager.lock);
    getParamManager()[id]->isChangedReset (CHANGE_HOST);
}

void QuorvaneLabsAudioProcessor::setParameterNotifyingHost (int index, float normalisedValue)
{
    // Nothing that is not a number reaches a parameter, so there is nothing to tell the host.
    if (!std::isfinite (normalisedValue))
        return;

    const bool inGesture = m_paramManager.changeParameterFromUI (index, normalisedValue);

    if (getCallbackLock().tryEnter())
    {
        processParametersChange (false);
        getCallbackLock().exit();
    }

    const int hostIndex = hostIndexOf (index);
    if (hostIndex >= 0)
    {
        auto* hostParameter = m_hostParameters[(size_t)hostIndex];
        const float value = m_paramManager.translateNormalizedValueToDAW (hostIndex, normalisedValue);

        // A single edit (a click, a key, a typed value) is one gesture for the host.
        if (inGesture)
        {
            hostParameter->sendValueChangedMessageToListeners (value);
        }
        else
        {
            hostParameter->beginChangeGesture();
            hostParameter->sendValueChangedMessageToListeners (value);
            hostParameter->endChangeGesture();
        }
    }

    clearHostChange (index);
}

void QuorvaneLabsAudioProcessor::beginParameterChangeGesture (int index)
{
    const int hostIndex = hostIndexOf (index);
    if (hostIndex >= 0)
        m_hostParameters[(size_t)hostIndex]->beginChangeGesture();
}

void QuorvaneLabsAudioProcessor::endParameterChangeGesture (int index)
{
    const int hostIndex = hostIndexOf (index);
    if (hostIndex >= 0)
        m_hostParameters[(size_t)hostIndex]->endChangeGesture();
}

void QuorvaneLabsAudioProcessor::notifyHost()
{
    {
        const juce::ScopedLock cl (getCallbackLock());
        processMetaParametersChange();
    }

    sendChangedValuesToHost();
}

void QuorvaneLabsAudioProcessor::forgetHostChanges()
{
    auto& pm = getParamManager();
    for (int j = 0; j < pm.getNumParams(); ++j)
        pm[j]->isChangedReset (CHANGE_HOST);
}

void QuorvaneLabsAudioProcessor::sendChangedValuesToHost()
{
    auto& pm = getParamManager();
    for (int j = 0; j < pm.getNumParams(); ++j)
    {
        bool changed = false;
        float value = 0.0f;
        {
            const juce::ScopedLock sl (m_paramManager.lock);
            changed = pm[j]->isChangedReset (CHANGE_HOST);
            value = pm[j]->getNormalizedValue();
        }

        const int hostIndex = changed ? hostIndexOf (j) : -1;
        if (hostIndex >= 0)
            m_hostParameters[(size_t)hostIndex]->sendValueChangedMessageToListeners (
                m_paramManager.translateNormalizedValueToDAW (hostIndex, value));
    }
}

void QuorvaneLabsAudioProcessor::updateHostDisplay()
{
    if (getCallbackLock().tryEnter())
    {
        processParametersChange (false);
        getCallbackLock().exit();
    }

    juce::AudioProcessor::updateHostDisplay (juce::AudioProcessorListener::ChangeDetails()
                                                 .withLatencyChanged (true)
                                                 .withParameterInfoChanged (true)
                                                 .withProgramChanged (true)
                                                 .withNonParameterStateChanged (false));
}

void QuorvaneLabsAudioProcessor::setParameterFromDSP (int index, float normalisedValue)
{
    m_paramManager.setParameterFromDSP (index, normalisedValue);

    const int hostIndex = hostIndexOf (index);
    if (hostIndex >= 0 && std::isfinite (normalisedValue))
        m_hostParameters[(size_t)hostIndex]->sendValueChangedMessageToListeners (
            m_paramManager.translateNormalizedValueToDAW (hostIndex, normalisedValue));

    clearHostChange (index);
}

void QuorvaneLabsAudioProcessor::sendParamUpdateToHost (int hostIndex, float value)
{
    if (auto* hostParameter = getHostParameter (hostIndex))
        hostParameter->sendValueChangedMessageToListeners (value);
}

bool QuorvaneLabsAudioProcessor::sendDependentValues()
{
    auto& pm = getParamManager();
    bool sent = false;
    for (const int id : m_dependentParameters)
    {
        auto* p = pm[id];
        if (!p->isChanged (CHANGE_HOST) || !p->isChangedReset (CHANGE_HOST))
            continue;
        const int hostIndex = hostIndexOf (id);
        if (hostIndex < 0)
            continue;
        m_hostParameters[(size_t)hostIndex]->sendValueChangedMessageToListeners (
            m_paramManager.translateNormalizedValueToDAW (hostIndex, p->getNormalizedValue()));
        sent = true;
    }
    return sent;
}

bool QuorvaneLabsAudioProcessor::sendMovedValuesToHost()
{
    if (!sendDependentValues())
        return false;
    m_hostReReadAsked = true;
    m_latencyUpdater.signal();
    return true;
}

void QuorvaneLabsAudioProcessor::askHostToReRead()
{
    juce::AudioProcessor::updateHostDisplay (juce::AudioProcessorListener::ChangeDetails());
}
