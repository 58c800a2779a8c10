/*
 * Carries data items and control values between a user interface and a signal side, directly under
 * the callback lock when m_backend is null and as tagged messages when it is set. A request is a
 * flag per slot: requestDataAsync raises it, takeRequest lowers it for whichever thread gets there
 * first, and storeValue then publishes the result. In process, getAsyncReply has local_produceData
 * run on its own thread or, through produceData_Fast, on the audio thread. With a backend,
 * flushAsyncRequests sends the raised flags, processRemoteDSPRequest answers them on the signal
 * side, and storeReply lowers them as the pairs arrive.
 */
#include "DataInterface.h"

DataInterface::DataInterface (int numSlots, int unused, const juce::CriticalSection& callbackLock,
                              std::initializer_list<MeterInfo> meters, uint64_t maxSize)
    : m_callbackLock (callbackLock), m_numSlots (juce::jmax (0, numSlots)),
      m_values (std::make_unique<juce::var[]> ((size_t)m_numSlots)),
      m_requests (std::make_unique<std::atomic<uint32_t>[]> ((size_t)m_numSlots)),
      m_ready (std::make_unique<std::atomic<bool>[]> ((size_t)m_numSlots)), m_maxSize (maxSize),
      m_retryWait ([] (int ms) { juce::Thread::sleep (ms); })
{
    juce::ignoreUnused (unused);

    for (int i = 0; i < m_numSlots; ++i)
    {
        m_requests[(size_t)i].store (0);
        m_ready[(size_t)i].store (false);
    }

    for (const auto& m : meters)
        if (m.type == 0)
            m_meters.push_back (m);
}

DataInterface::~DataInterface() = default;

//==============================================================================
// User-interface side

bool DataInterface::flushAsyncRequests()
{
    // Only the flags drop, the stored values stay; results reported by isDataReady have to be
    // picked up before the next flush.
    for (int i = 0; i < m_numSlots; ++i)
        m_ready[(size_t)i].store (false);

    if (m_backend == nullptr)
        return true;

    juce::Array<juce::var> pending;
    for (int i = 0; i < m_numSlots; ++i)
        if (m_requests[(size_t)i].load() != 0)
            pending.add (i);

    if (pending.isEmpty())
        return true;

    return m_backend->sendMessage (TAG_REQUEST, juce::var (pending));
}

void DataInterface::requestDataAsync (int slot)
{
    if (!isSlot (slot))
        return;

    // The ready flag drops before the request goes up: in the other order the audio thread could
    // produce in between and have its fresh ready flag wiped.
    m_ready[(size_t)slot].store (false);
    m_requests[(size_t)slot].exchange (1);
}

bool DataInterface::local_hasDataRequest() const
{
    for (int i = 0; i < m_numSlots; ++i)
        if (m_requests[(size_t)i].load() != 0)
            return true;
    return false;
}

bool DataInterface::getAsyncReply()
{
    if (m_backend != nullptr)
        return receiveFromBackend();

    if (!local_hasDataRequest())
        return true;

    if (m_callbackLock.tryEnter())
    {
        local_produceData();
        m_callbackLock.exit();
        return true;
    }

    // The audio thread holds the lock: ask it to produce for us at its next hook, and take the
    // lock ourselves when it does not answer in time.
    m_audioStarted.reset();
    // Both events are cleared before m_waiting goes up, so a late signal from an earlier round is
    // not taken for this one and no new signal is lost.
    m_audioFinished.reset();
    m_waiting.exchange (1);
    const bool started = m_audioStarted.wait (AUDIO_START_WAIT_MS);
    // Later hooks now skip the work, but one already past its check runs to its end, which is why
    // the finish is awaited separately.
    m_waiting.exchange (0);

    if (started && m_audioFinished.wait (AUDIO_FINISH_WAIT_MS))
        return true;

    // Slots the audio thread has already taken are not produced again, because their flags are
    // down.
    const juce::ScopedLock sl (m_callbackLock);
    local_produceData();
    return true;
}

bool DataInterface::requestDataSync (int slot)
{
    if (!isSlot (slot))
        return false;

    if (m_backend == nullptr)
    {
        const juce::ScopedLock sl (m_callbackLock);
        const auto value = produceData (slot);
        // A void result leaves the slot's earlier value and ready flag as they were.
        if (value.isVoid())
            return false;
        storeValue (slot, value);
        return true;
    }

    m_ready[(size_t)slot].store (false);
    m_requests[(size_t)slot].exchange (1);

    // Gives up at the 100th refused send, after 99 waits of 1 ms; messages that arrive between
    // tries are fetched meanwhile.
    for (int failures = 0; !flushAsyncRequests();)
    {
        if (++failures >= MAX_TRIES)
            return false;
        m_retryWait (RETRY_WAIT_MS);
        receiveFromBackend();
    }

    for (int tries = 0; tries < MAX_TRIES; ++tries)
    {
        if (receiveFromBackend())
            return true;
        flushAsyncRequests();
        m_retryWait (RETRY_WAIT_MS);
    }
    return false;
}

void DataInterface::setControlParam (int id, const juce::var& value)
{
    if (m_backend == nullptr)
    {
        const juce::ScopedLock sl (m_callbackLock);
        controlParamChanged (id, value);
        return;
    }

    const juce::var message (juce::Array<juce::var>{id, value});
    for (int tries = 0; tries < MAX_TRIES; ++tries)
    {
        if (m_backend->sendMessage (TAG_CONTROL, message))
            return;
        m_retryWait (RETRY_WAIT_MS);
        receiveFromBackend();
    }
}

const juce::var& DataInterface::getSlotValue (int slot) const
{
    static const juce::var none;
    return isSlot (slot) ? m_values[(size_t)slot] : none;
}

bool DataInterface::isDataReady (int slot) const { return isSlot (slot) && m_ready[(size_t)slot].load(); }

//==============================================================================
// Signal side

void DataInterface::local_produceData()
{
    for (int i = 0; i < m_numSlots; ++i)
    {
        // The flag is consumed before producing, so a request raised during produceData survives
        // for the next pass; a void result still spends the request.
        if (!takeRequest (i))
            continue;

        const auto value = produceData (i);
        if (!value.isVoid())
            storeValue (i, value);
    }
}

void DataInterface::produceData_Fast()
{
    if (m_waiting.load() == 0)
        return;

    // Signalled before the work, so the waiting side moves from its 10 ms start limit to the 1000
    // ms finish limit.
    m_audioStarted.signal();
    local_produceData();
    m_audioFinished.signal();
}

bool DataInterface::processRemoteDSPRequest (uint32_t& tag, juce::var& payload)
{
    if (tag == TAG_CONTROL)
    {
        const auto* items = payload.getArray();
        if (items == nullptr || items->size() != 2 || !items->getReference (0).isInt())
            return false;

        controlParamChanged ((int)items->getReference (0), items->getReference (1));
        tag = 0;
        payload = juce::var();
        return true;
    }

    if (tag == TAG_REQUEST)
    {
        const auto* items = payload.getArray();
        if (items == nullptr)
            return false;

        juce::Array<juce::var> reply;
        for (const auto& item : *items)
        {
            if (!item.isInt() || !isSlot ((int)item))
                continue;
            reply.add (item);
            // Void results are sent too, so the receiver can lower the request: [1, 3] is answered
            // by [1, value, 3, value].
            reply.add (produceData ((int)item));
        }
        tag = TAG_REPLY;
        // Replaced only after the loop, since items points into the old payload.
        payload = juce::var (reply);
        return true;
    }

    return false;
}

//==============================================================================
// AudioProcessorRemoteDSP

juce::String DataInterface::getOutputMeterName (unsigned int index) const
{
    return index < m_meters.size() ? m_meters[index].name : juce::String();
}

float DataInterface::getOutputMeterValue (unsigned int, bool&) const { return 0.0f; }

juce::String DataInterface::getParameterTextForValue (int, float value) const { return juce::String (value); }

bool DataInterface::getParameterValueForText (int, const juce::String& text, float& value) const
{
    // Text without a leading number gives 0 and still counts as converted; "3.5 dB" gives 3.5.
    value = text.getFloatValue();
    return true;
}

//==============================================================================

bool DataInterface::takeRequest (int slot)
{
    // The compare-exchange lets just one of two competing threads see the 1 and win the slot.
    uint32_t expected = 1;
    return m_requests[(size_t)slot].compare_exchange_strong (expected, 0);
}

void DataInterface::storeValue (int slot, const juce::var& value)
{
    // The value is written before the flag, so a thread that sees the slot ready also sees its
    // value.
    m_values[(size_t)slot] = value;
    m_ready[(size_t)slot].store (true);
}

void DataInterface::storeReply (const juce::var& payload)
{
    const auto* items = payload.getArray();
    if (items == nullptr)
        return;

    const juce::ScopedLock sl (m_dataLock);
    // An unpaired last item is ignored: five items give the pairs at 0 and 2.
    for (int i = 0; i + 1 < items->size(); i += 2)
    {
        const auto& slotItem = items->getReference (i);
        // The range check must precede takeRequest, which indexes unchecked. A second reply to a
        // repeated request finds the flag down and is dropped.
        if (!slotItem.isInt() || !isSlot ((int)slotItem) || !takeRequest ((int)slotItem))
            continue;

        const auto& value = items->getReference (i + 1);
        if (!value.isVoid())
            storeValue ((int)slotItem, value);
    }
}

bool DataInterface::receiveFromBackend()
{
    uint32_t tag = 0;
    juce::var payload;
    if (!m_backend->receiveMessage (tag, payload))
        return false;

    // Messages with other tags are consumed without effect but still count as received.
    if (tag == TAG_REPLY)
        storeReply (payload);
    return true;
}
