#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// The carrier of messages between a user interface and a signal side that runs elsewhere.
// Nothing in this product implements it; the data interface only talks through it.
class RemoteDSPBackend
{
public:
    virtual ~RemoteDSPBackend() = default;

    // True when the message was taken.
    virtual bool sendMessage (uint32_t tag, const juce::var& payload) = 0;
    // True when a message was fetched into tag and payload.
    virtual bool receiveMessage (uint32_t& tag, juce::var& payload) = 0;
};

// What a signal side offers to a user interface that may run apart from it.
class AudioProcessorRemoteDSP
{
public:
    virtual ~AudioProcessorRemoteDSP() = default;

    virtual uint64_t getRemoteDSPMaxSize() const = 0;
    // Null detaches. Not owned.
    virtual void setRemoteDSPBackend (RemoteDSPBackend* backend) = 0;
    virtual unsigned int getOutputMetersCount() const = 0;
    virtual juce::String getOutputMeterName (unsigned int index) const = 0;
    virtual float getOutputMeterValue (unsigned int index, bool& isValid) const = 0;
    virtual void queryOutputMetersFromRemoteDSP() = 0;
    // The signal side's handler of one received message; see DataInterface.
    virtual bool processRemoteDSPRequest (uint32_t& tag, juce::var& payload) = 0;
    virtual juce::String getParameterTextForValue (int index, float value) const = 0;
    virtual bool getParameterValueForText (int index, const juce::String& text, float& value) const = 0;
    virtual int getParamIdFromComponent (juce::Component& component) const = 0;
    virtual juce::Component* getComponentFromParamId (int id) const = 0;
    // The item of a slot, produced on the signal side.
    virtual juce::var produceData (int slot) = 0;
    // A control value arriving on the signal side.
    virtual void controlParamChanged (int id, const juce::var& value) = 0;
};

// A slot-based data and control channel between a user interface and the signal side of one
// plug-in instance. The interface asks for data items by slot (requestDataAsync, then
// flushAsyncRequests and getAsyncReply, or requestDataSync) and sends control values
// (setControlParam); the signal side makes the items (produceData) and takes the values
// (controlParamChanged).
//
// Without a backend all of it happens in this process under the processor's callback lock, so
// production never runs during audio processing of the same instance; the audio thread lends
// a hand through produceData_Fast when the interface is waiting for it. With a backend the
// requests, control values and replies travel as tagged messages ("req0", "ctr0", "rep0").
//
// Requests, flushes, replies and control values come from the user-interface thread; the
// request flags are atomic so that every request is produced once.
class DataInterface : public AudioProcessorRemoteDSP
{
public:
    struct MeterInfo
    {
        int type = 0;
        juce::String name;
        int64_t value = 0;
    };

    // Message tags: four characters, the first in the most significant byte.
    static constexpr uint32_t TAG_REQUEST = 0x72657130; // "req0": slot indices, ascending
    static constexpr uint32_t TAG_CONTROL = 0x63747230; // "ctr0": [identifier, value]
    static constexpr uint32_t TAG_REPLY = 0x72657030;   // "rep0": slot, value, slot, value, ...

    // How often a message is offered to a backend before it is given up, and how long to wait
    // between two tries (ms).
    static constexpr int MAX_TRIES = 100;
    static constexpr int RETRY_WAIT_MS = 1;
    // How long the user-interface side waits for the audio thread to start producing for it,
    // and then to finish (ms).
    static constexpr int AUDIO_START_WAIT_MS = 10;
    static constexpr int AUDIO_FINISH_WAIT_MS = 1000;

    // Only meters of type 0 are kept. The second integer is not used.
    DataInterface (int numSlots, int unused, const juce::CriticalSection& callbackLock,
                   std::initializer_list<MeterInfo> meters, uint64_t maxSize);
    ~DataInterface() override;

    //==============================================================================
    // User-interface side

    // Clears every ready bit. Without a backend: true. With one: sends the pending requests as
    // one "req0" message (true when there are none, else whether the backend took it). A
    // request stays pending until its reply arrives, so every flush repeats it.
    bool flushAsyncRequests();
    // Asks for a slot: its ready bit drops and it is marked requested.
    void requestDataAsync (int slot);
    bool local_hasDataRequest() const;
    // Collects replies. Without a backend the requested slots are produced here under the
    // callback lock, with the audio thread's help when it holds the lock; true. With a backend:
    // stores the replies of one "rep0" message; whether a message was received.
    bool getAsyncReply();
    // Produces one slot now. Without a backend under the callback lock: true when the slot gave
    // a value. With a backend: requests it and waits for its reply within the try limits.
    bool requestDataSync (int slot);
    // Without a backend: controlParamChanged under the callback lock. With one: a "ctr0"
    // message, retried within the try limits and then dropped.
    void setControlParam (int id, const juce::var& value);

    // The value and ready bit of a slot; a slot outside the range reads void and not ready.
    const juce::var& getSlotValue (int slot) const;
    bool isDataReady (int slot) const;
    int getNumSlots() const { return m_numSlots; }
    bool hasRemoteDSPBackend() const { return m_backend != nullptr; }

    //==============================================================================
    // Signal side

    // For each requested slot in ascending order, once per request: produceData, and a
    // non-void result becomes the slot value and sets its ready bit.
    void local_produceData();
    // The audio thread's hook, called while it holds the callback lock: when the interface is
    // waiting, it produces the requested slots for it.
    void produceData_Fast();

    //==============================================================================
    // AudioProcessorRemoteDSP

    uint64_t getRemoteDSPMaxSize() const override { return m_maxSize; }
    void setRemoteDSPBackend (RemoteDSPBackend* backend) override { m_backend = backend; }
    unsigned int getOutputMetersCount() const override { return (unsigned int)m_meters.size(); }
    juce::String getOutputMeterName (unsigned int index) const override;
    float getOutputMeterValue (unsigned int index, bool& isValid) const override;
    void queryOutputMetersFromRemoteDSP() override {}
    // "ctr0" [int, value] calls controlParamChanged and empties the message; "req0" with an
    // array is answered in place by a "rep0" reply (slot indices that name no slot are left
    // out). Anything else is refused and left as it is. Takes no lock.
    bool processRemoteDSPRequest (uint32_t& tag, juce::var& payload) override;
    juce::String getParameterTextForValue (int index, float value) const override;
    bool getParameterValueForText (int index, const juce::String& text, float& value) const override;
    int getParamIdFromComponent (juce::Component&) const override { return -1; }
    juce::Component* getComponentFromParamId (int) const override { return nullptr; }
    juce::var produceData (int) override { return {}; }
    void controlParamChanged (int, const juce::var&) override {}

    // Replaces the wait between two tries of a backend exchange (tests).
    void setRetryWait (std::function<void (int)> wait) { m_retryWait = std::move (wait); }

private:
    bool isSlot (int slot) const { return slot >= 0 && slot < m_numSlots; }
    // Consumes a slot's request: true once per request.
    bool takeRequest (int slot);
    void storeValue (int slot, const juce::var& value);
    // Stores the pairs of one "rep0" payload under the data lock.
    void storeReply (const juce::var& payload);
    // One receive from the backend; a reply is stored. Whether a message came.
    bool receiveFromBackend();

    const juce::CriticalSection& m_callbackLock;
    const int m_numSlots;
    std::unique_ptr<juce::var[]> m_values;
    std::unique_ptr<std::atomic<uint32_t>[]> m_requests;
    std::unique_ptr<std::atomic<bool>[]> m_ready;
    juce::CriticalSection m_dataLock;
    RemoteDSPBackend* m_backend = nullptr;
    const uint64_t m_maxSize;
    std::vector<MeterInfo> m_meters;
    std::atomic<uint8_t> m_waiting{0};
    juce::WaitableEvent m_audioStarted;
    juce::WaitableEvent m_audioFinished;
    std::function<void (int)> m_retryWait;

    JUCE_DECLARE_NON_COPYABLE (DataInterface)
};
