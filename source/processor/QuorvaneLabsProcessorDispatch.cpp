// Parameter-change dispatch and host notification of QuorvaneLabsAudioProcessor.
//
// A change bit is taken (tested and cleared) before the product's handler runs, so a value
// that arrives while the handler works leaves its bit set for the next dispatch instead of
// being cleared unseen. The dispatch finds the changed static parameters through their change
// marks (m_dspChangeMarks), which every raise of a processing-side bit sets after the value:
// a block in which nothing changed asks no parameter. A dispatch that cannot take the manager
// lock at once leaves everything marked for the next one and never waits.

#include "ParamText.h"
#include "QuorvaneLabsProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

bool QuorvaneLabsAudioProcessor::dispatchWhileAudioStopped()
{
    if (isAudioStarted())
        return false;
    const juce::ScopedTryLock cl (getCallbackLock());
    if (!cl.isLocked())
        return false;
    processParametersChange (false);
    return true;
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

    {
        // Whoever holds the manager lock (an editor tick, a preset command, a state load) is not
        // waited for: what is marked stays marked for the next block.
        const juce::ScopedTryLock sl (m_paramManager.lock);
        if (!sl.isLocked())
            return;

        applyWaitingHostValues();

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
}

void QuorvaneLabsAudioProcessor::processAllParametersChange()
{
    if (hasRemoteDSPBackend())
        return;

    {
        const juce::ScopedLock cl (getCallbackLock());

        juce::FloatVectorOperations::enableFlushToZeroMode (true);
        processMetaParametersChange();
        processBandsChanged();

        const juce::ScopedLock sl (m_paramManager.lock);
        applyWaitingHostValues();

        // Every parameter, marked or not.
        auto& pm = getParamManager();
        m_dspChangeMarks.clear();
        for (int k = 0; k < pm.getNumParams(); ++k)
            if (pm[k]->isChangedReset (CHANGE_DSP))
                processParameterChange (k);
        int count = 0;
        dispatchDynamicBands (count, std::numeric_limits<int>::max());
    }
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

namespace
{
// The ticket bits a waiting host value's slot keeps.
constexpr std::uint32_t TICKET_BITS_MASK = 0x7fffffffu;

// The value in the low 32 bits of a waiting host value's slot.
float valueOfSlot (std::uint64_t slot) noexcept
{
    const auto bits = std::uint32_t (slot);
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

std::uint64_t QuorvaneLabsAudioProcessor::takeHostValueTicket() noexcept
{
    return m_hostValueTickets.fetch_add (1) + 1;
}

std::uint64_t QuorvaneLabsAudioProcessor::ticketOfWaitingValue (std::uint64_t slot) const noexcept
{
    // Read after the slot: the latest ticket is at least the slot's.
    const auto latest = m_hostValueTickets.load();
    const auto bits = std::uint32_t (slot >> HOST_VALUE_TICKET_SHIFT);
    return latest - ((std::uint32_t (latest) - bits) & TICKET_BITS_MASK);
}

void QuorvaneLabsAudioProcessor::holdHostValue (int index, float normalised, std::uint64_t ticket) noexcept
{
    // A value of the parameter with a later ticket was set: this one never stands.
    if (ticket <= m_appliedHostValueTickets[size_t (index)].load())
        return;

    // The value, its flag and its ticket in one exchange, unless a value with a later ticket
    // waits; then the index to visit (release): whoever takes the index finds this value or a
    // later one.
    std::uint32_t bits = 0;
    std::memcpy (&bits, &normalised, sizeof (bits));
    const auto held = ((ticket & TICKET_BITS_MASK) << HOST_VALUE_TICKET_SHIFT) | WAITING_HOST_VALUE | bits;
    auto& slot = m_waitingHostValues[size_t (index)];
    auto waiting = slot.load();
    do
    {
        if ((waiting & WAITING_HOST_VALUE) != 0 && ticketOfWaitingValue (waiting) > ticket)
            return;
    } while (!slot.compare_exchange_weak (waiting, held));
    m_waitingHostValueIndices.add (index);
    m_latencyUpdater.signal();
}

bool QuorvaneLabsAudioProcessor::isHostValueWaiting (int index) const noexcept
{
    return (m_waitingHostValues[size_t (index)].load() & WAITING_HOST_VALUE) != 0;
}

float QuorvaneLabsAudioProcessor::getWaitingHostValue (int index) const noexcept
{
    return valueOfSlot (m_waitingHostValues[size_t (index)].load());
}

float QuorvaneLabsAudioProcessor::hostNormalisedValue (int index) const noexcept
{
    return isHostValueWaiting (index) ? getWaitingHostValue (index) : getParamManager()[index]->getNormalizedValue();
}

bool QuorvaneLabsAudioProcessor::applyHostValue (int index, float normalised, std::uint64_t ticket)
{
    auto& applied = m_appliedHostValueTickets[size_t (index)];
    if (ticket <= applied.load())
        return false;
    applied.store (ticket);
    m_paramManager.setParameterFromHost (index, normalised);
    return true;
}

bool QuorvaneLabsAudioProcessor::applyWaitingHostValues()
{
    // Not again from inside a value it applies (the manager lock is recursive).
    if (m_applyingWaitingHostValues)
        return false;
    const juce::ScopedValueSetter<bool> applying (m_applyingWaitingHostValues, true);

    // The waiting values in the order of their tickets: the set gives them by index.
    m_waitingOrder.clear();
    m_waitingHostValueIndices.take ([this] (int index)
    {
        const auto waiting = m_waitingHostValues[size_t (index)].load();
        if ((waiting & WAITING_HOST_VALUE) != 0)
            m_waitingOrder.emplace_back (ticketOfWaitingValue (waiting), index);
        return true;
    });
    std::sort (m_waitingOrder.begin(), m_waitingOrder.end());

    bool applied = false;
    bool deferRest = false;
    for (const auto& entry : m_waitingOrder)
    {
        auto& slot = m_waitingHostValues[size_t (entry.second)];
        auto waiting = slot.load();
        if ((waiting & WAITING_HOST_VALUE) == 0)
            continue;

        // A slot that no longer holds the ticket it was sorted by took a newer value since the
        // order was made, which may have come after entries that follow: it is not applied in
        // its predecessor's place. It and every entry after it wait for the next pass (the newer
        // value's holder visits its slot again and signals the message thread; the others go
        // back into the set), which sorts them by the tickets they hold then.
        deferRest = deferRest || (waiting >> HOST_VALUE_TICKET_SHIFT) != (entry.first & TICKET_BITS_MASK);
        if (deferRest)
        {
            m_waitingHostValueIndices.add (entry.second);
            continue;
        }

        // A value with a later ticket set meanwhile stands.
        applied = applyHostValue (entry.second, valueOfSlot (waiting), entry.first) || applied;

        // Still waiting only when a newer value came meanwhile: its holder visits it again.
        slot.compare_exchange_strong (waiting, waiting & ~WAITING_HOST_VALUE);
    }
    return applied;
}

void QuorvaneLabsAudioProcessor::dropWaitingHostValues() noexcept
{
    m_waitingHostValueIndices.clear();
    for (int k = 0; k < getParamManager().getNumParams(); ++k)
        m_waitingHostValues[size_t (k)].fetch_and (~WAITING_HOST_VALUE);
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
    dispatchWhileAudioStopped();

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
    followSettingsLatency();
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
    // While the audio engine runs, its next block runs the meta step.
    if (!isAudioStarted())
    {
        const juce::ScopedTryLock cl (getCallbackLock());
        if (cl.isLocked())
            processMetaParametersChange();
    }

    sendChangedValuesToHost();
    followSettingsLatency();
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
    dispatchWhileAudioStopped();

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

void QuorvaneLabsAudioProcessor::setScaleFollowers (int driverId, std::vector<int> followerIds)
{
    m_scaleDriver = driverId;
    m_scaleFollowers = std::move (followerIds);
}

bool QuorvaneLabsAudioProcessor::sendMovedValuesToHost()
{
    auto& pm = getParamManager();
    bool sent = false;
    for (const int id : m_scaleFollowers)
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

    // Where the message thread is not the host's UI thread, the wrapper keeps them for the host
    // to read again; on the host's UI thread this has it read them now.
    if (sent)
        juce::AudioProcessor::updateHostDisplay (juce::AudioProcessorListener::ChangeDetails());
    return sent;
}

//==============================================================================
// What a host value of the driver does to the followers' host values

int QuorvaneLabsAudioProcessor::scaleOfDriverValue (float hostValue) const
{
    const auto& driver = *getParamManager()[m_scaleDriver];
    const double logical = driver.normalizedToLogical (m_paramManager.translateNormalizedValueFromDAW (m_scaleDriver, hostValue));
    return ParamText::roundHalfUpToInt (juce::jlimit (driver.getVisualMin(), driver.getVisualMax(), logical));
}

int QuorvaneLabsAudioProcessor::scaleFollowerIdOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto* hostParameter = dynamic_cast<const QuorvaneLabsAudioProcessorParameter*> (&parameter);
    if (hostParameter == nullptr)
        return -1;
    const int id = hostParameter->getManagerIndex();
    return std::find (m_scaleFollowers.begin(), m_scaleFollowers.end(), id) != m_scaleFollowers.end() ? id : -1;
}

bool QuorvaneLabsAudioProcessor::movesOtherValues (const juce::AudioProcessorParameter& parameter) const
{
    const auto* hostParameter = dynamic_cast<const QuorvaneLabsAudioProcessorParameter*> (&parameter);
    return hostParameter != nullptr && m_scaleDriver >= 0 && hostParameter->getManagerIndex() == m_scaleDriver &&
           !m_scaleFollowers.empty();
}

float QuorvaneLabsAudioProcessor::valueAfterMove (const juce::AudioProcessorParameter& mover, float before, float after,
                                                  const juce::AudioProcessorParameter& follower, float held) const
{
    const int id = scaleFollowerIdOf (follower);
    if (!movesOtherValues (mover) || id < 0 || !std::isfinite (before) || !std::isfinite (after) || !std::isfinite (held))
        return held;

    return onScale (id, held, scaleOfDriverValue (before), scaleOfDriverValue (after));
}

float QuorvaneLabsAudioProcessor::valueForProcessor (const juce::AudioProcessorParameter& follower, float value,
                                                     const std::function<float (const juce::AudioProcessorParameter&)>& heldValueOf) const
{
    const int id = scaleFollowerIdOf (follower);
    const int driverHostIndex = m_scaleDriver >= 0 ? hostIndexOf (m_scaleDriver) : -1;
    if (id < 0 || driverHostIndex < 0 || !std::isfinite (value) || follower.getValue() == value)
        return value;

    const auto& driver = *m_hostParameters[(size_t)driverHostIndex];
    const float held = heldValueOf (driver);
    if (!std::isfinite (held))
        return value;
    return onScale (id, value, scaleOfDriverValue (held), scaleOfDriverValue (driver.getValue()));
}

float QuorvaneLabsAudioProcessor::onScale (int id, float hostValue, int from, int to) const
{
    if (from == to)
        return hostValue;
    const float moved = getParamManager()[id]->normalizedOnScale (m_paramManager.translateNormalizedValueFromDAW (id, hostValue), from, to);
    return m_paramManager.translateNormalizedValueToDAW (id, moved);
}
