#include "DataInterface.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <thread>
#include <vector>

namespace
{
constexpr uint32_t REQ = DataInterface::TAG_REQUEST;
constexpr uint32_t CTR = DataInterface::TAG_CONTROL;
constexpr uint32_t REP = DataInterface::TAG_REPLY;

juce::var list (std::initializer_list<juce::var> items) { return juce::var (juce::Array<juce::var> (items)); }

// Four slots: slot s produces s * 10, except slot 2, which has nothing to give. Counts its
// productions and records the control values it receives.
struct LockHolder
{
    juce::CriticalSection callbackLock;
};

class Channel : public LockHolder, public DataInterface
{
public:
    explicit Channel (std::initializer_list<MeterInfo> meters = {}) : DataInterface (4, 0, callbackLock, meters, 8192)
    {
        setRetryWait ([this] (int ms) { waitedMs += ms; });
    }

    juce::var produceData (int slot) override
    {
        ++produced[slot];
        return slot == 2 ? juce::var() : juce::var (slot * 10);
    }

    void controlParamChanged (int id, const juce::var& value) override { controls.push_back ({id, value}); }

    std::map<int, int> produced;
    std::vector<std::pair<int, juce::var>> controls;
    int waitedMs = 0;
};

// Two message queues, one to the signal side and one back. serve() runs every queued message
// through a signal side's handler and queues its replies; with `autoServe` a send is served at
// once. `refusals` sends are refused first.
class TwoQueueBackend : public RemoteDSPBackend
{
public:
    struct Message
    {
        uint32_t tag;
        juce::var payload;
    };

    bool sendMessage (uint32_t tag, const juce::var& payload) override
    {
        if (refusals > 0)
        {
            --refusals;
            return false;
        }
        toSignal.push_back ({tag, payload});
        sent.push_back ({tag, payload});
        if (autoServe != nullptr)
            serve (*autoServe);
        return true;
    }

    bool receiveMessage (uint32_t& tag, juce::var& payload) override
    {
        if (toInterface.empty())
            return false;
        tag = toInterface.front().tag;
        payload = toInterface.front().payload;
        toInterface.pop_front();
        return true;
    }

    void serve (DataInterface& signalSide)
    {
        while (!toSignal.empty())
        {
            auto m = toSignal.front();
            toSignal.pop_front();
            if (signalSide.processRemoteDSPRequest (m.tag, m.payload) && m.tag == REP)
                toInterface.push_back (m);
        }
    }

    std::deque<Message> toSignal, toInterface;
    std::vector<Message> sent;
    DataInterface* autoServe = nullptr;
    int refusals = 0;
};
} // namespace

TEST (DataInterface, WithoutSlotsEveryOperationIsANoOp)
{
    juce::CriticalSection lock;
    DataInterface none (0, 0, lock, {{0, "Out L", 0}, {1, "Peak", 0}, {0, "Out R", 0}}, 8192);

    EXPECT_TRUE (none.flushAsyncRequests());
    EXPECT_FALSE (none.local_hasDataRequest());
    EXPECT_TRUE (none.getAsyncReply());
    none.requestDataAsync (0);
    EXPECT_FALSE (none.local_hasDataRequest());
    EXPECT_FALSE (none.requestDataSync (0));
    EXPECT_TRUE (none.getSlotValue (0).isVoid());
    EXPECT_FALSE (none.isDataReady (0));

    // Only meters of type 0 are kept, in order.
    ASSERT_EQ (2u, none.getOutputMetersCount());
    EXPECT_EQ (juce::String ("Out L"), none.getOutputMeterName (0));
    EXPECT_EQ (juce::String ("Out R"), none.getOutputMeterName (1));
    bool valid = false;
    EXPECT_EQ (0.0f, none.getOutputMeterValue (0, valid));
    EXPECT_FALSE (valid);
    EXPECT_EQ (8192u, none.getRemoteDSPMaxSize());

    float value = 0.0f;
    EXPECT_TRUE (none.getParameterValueForText (3, "2.5", value));
    EXPECT_EQ (2.5f, value);
    EXPECT_EQ (juce::String ("0.25"), none.getParameterTextForValue (7, 0.25f));
    EXPECT_EQ (nullptr, none.getComponentFromParamId (1));
}

TEST (DataInterface, LocalRequestsAreProducedOncePerRequestUnderTheCallbackLock)
{
    Channel c;
    c.requestDataAsync (1);
    c.requestDataAsync (1);
    c.requestDataAsync (2);
    EXPECT_TRUE (c.local_hasDataRequest());

    EXPECT_TRUE (c.getAsyncReply());
    EXPECT_EQ (1, c.produced[1]);
    EXPECT_EQ (1, c.produced[2]);
    EXPECT_EQ (0, c.produced[0]);
    EXPECT_FALSE (c.local_hasDataRequest());
    EXPECT_TRUE (c.isDataReady (1));
    EXPECT_EQ (juce::var (10), c.getSlotValue (1));
    // A void result consumes the request without a value.
    EXPECT_FALSE (c.isDataReady (2));

    // Nothing requested: a reply is at hand at once and nothing is produced again.
    EXPECT_TRUE (c.getAsyncReply());
    EXPECT_EQ (1, c.produced[1]);

    // The flush drops the ready bits, the values stay.
    EXPECT_TRUE (c.flushAsyncRequests());
    EXPECT_FALSE (c.isDataReady (1));
    EXPECT_EQ (juce::var (10), c.getSlotValue (1));

    EXPECT_TRUE (c.requestDataSync (3));
    EXPECT_EQ (juce::var (30), c.getSlotValue (3));
    EXPECT_FALSE (c.requestDataSync (2));
    EXPECT_FALSE (c.requestDataSync (4));

    c.setControlParam (5, "x");
    ASSERT_EQ (1u, c.controls.size());
    EXPECT_EQ (5, c.controls[0].first);
}

TEST (DataInterface, TheAudioThreadProducesForAWaitingInterface)
{
    Channel c;
    c.requestDataAsync (1);

    // Nobody waits: the hook does nothing.
    c.produceData_Fast();
    EXPECT_EQ (0, c.produced[1]);
    EXPECT_TRUE (c.local_hasDataRequest());

    // The audio thread holds the callback lock and calls its hook until the request is served
    // (or gives up after a while, when the interface then takes the lock itself).
    juce::WaitableEvent locked;
    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (c.callbackLock);
            locked.signal();
            for (int i = 0; i < 1000000 && c.local_hasDataRequest(); ++i)
                c.produceData_Fast();
        });
    locked.wait();

    EXPECT_TRUE (c.getAsyncReply());
    audio.join();
    EXPECT_EQ (1, c.produced[1]);
    EXPECT_TRUE (c.isDataReady (1));
}

TEST (DataInterface, RequestsTravelToTheSignalSideAndRepliesBack)
{
    Channel ui, signal;
    TwoQueueBackend backend;
    ui.setRemoteDSPBackend (&backend);
    EXPECT_TRUE (ui.hasRemoteDSPBackend());

    // Nothing pending: no message.
    EXPECT_TRUE (ui.flushAsyncRequests());
    EXPECT_TRUE (backend.sent.empty());

    ui.requestDataAsync (3);
    ui.requestDataAsync (1);
    EXPECT_TRUE (ui.flushAsyncRequests());
    ASSERT_EQ (1u, backend.sent.size());
    EXPECT_EQ (REQ, backend.sent[0].tag);
    EXPECT_EQ (list ({1, 3}), backend.sent[0].payload);

    // Pending requests are repeated by every flush until their replies arrive.
    EXPECT_TRUE (ui.flushAsyncRequests());
    EXPECT_EQ (2u, backend.sent.size());
    backend.toSignal.pop_back();

    backend.serve (signal);
    EXPECT_EQ (1, signal.produced[1]);
    EXPECT_EQ (1, signal.produced[3]);
    EXPECT_TRUE (ui.produced.empty());

    EXPECT_TRUE (ui.getAsyncReply());
    EXPECT_TRUE (ui.isDataReady (1));
    EXPECT_TRUE (ui.isDataReady (3));
    EXPECT_EQ (juce::var (30), ui.getSlotValue (3));
    EXPECT_FALSE (ui.local_hasDataRequest());
    EXPECT_FALSE (ui.getAsyncReply()); // no further message

    EXPECT_TRUE (ui.flushAsyncRequests());
    EXPECT_EQ (2u, backend.sent.size());
}

TEST (DataInterface, RepliesForUnrequestedOrUnknownSlotsAreIgnored)
{
    Channel ui;
    TwoQueueBackend backend;
    ui.setRemoteDSPBackend (&backend);
    ui.requestDataAsync (1);

    // Slot 0 is not requested, 9 and -1 name no slot, "x" is no index, the trailing 3 has no value.
    backend.toInterface.push_back ({REP, list ({0, 5, 9, 90, -1, 7, "x", 1, 1, 11, 3})});
    EXPECT_TRUE (ui.getAsyncReply());
    EXPECT_FALSE (ui.isDataReady (0));
    EXPECT_TRUE (ui.getSlotValue (0).isVoid());
    EXPECT_TRUE (ui.isDataReady (1));
    EXPECT_EQ (juce::var (11), ui.getSlotValue (1));
    EXPECT_FALSE (ui.isDataReady (3));

    // A second reply for the same request finds it consumed.
    backend.toInterface.push_back ({REP, list ({1, 12})});
    EXPECT_TRUE (ui.getAsyncReply());
    EXPECT_EQ (juce::var (11), ui.getSlotValue (1));
}

TEST (DataInterface, TheSignalSideHandlerAcceptsOnlyWellFormedMessages)
{
    Channel signal;

    struct Case
    {
        uint32_t tag;
        juce::var payload;
        bool accepted;
    };
    const Case cases[] = {
        {CTR, list ({4}), false},     {CTR, list ({4, 1.5, 2}), false}, {CTR, list ({"4", 1.5}), false},
        {CTR, juce::var (4), false},  {REQ, juce::var (1), false},      {0x12345678, list ({1}), false},
        {CTR, list ({4, 1.5}), true},
    };

    for (const auto& c : cases)
    {
        auto tag = c.tag;
        auto payload = c.payload;
        EXPECT_EQ (c.accepted, signal.processRemoteDSPRequest (tag, payload)) << juce::JSON::toString (c.payload);
        if (!c.accepted)
        {
            EXPECT_EQ (c.tag, tag);
            EXPECT_EQ (c.payload, payload);
        }
        else
        {
            EXPECT_EQ (0u, tag);
            EXPECT_TRUE (payload.isVoid());
        }
    }
    ASSERT_EQ (1u, signal.controls.size());
    EXPECT_EQ (4, signal.controls[0].first);
    EXPECT_EQ (juce::var (1.5), signal.controls[0].second);

    // A request is answered in place; indices that name no slot and non-ints are left out.
    uint32_t tag = REQ;
    juce::var payload = list ({2, 7, "a", 0});
    EXPECT_TRUE (signal.processRemoteDSPRequest (tag, payload));
    EXPECT_EQ (REP, tag);
    EXPECT_EQ (list ({2, juce::var(), 0, 0}), payload);
}

TEST (DataInterface, SynchronousExchangesRetryWithinTheirLimits)
{
    Channel ui, signal;
    TwoQueueBackend backend;
    backend.autoServe = &signal;
    ui.setRemoteDSPBackend (&backend);

    EXPECT_TRUE (ui.requestDataSync (3));
    EXPECT_EQ (juce::var (30), ui.getSlotValue (3));
    EXPECT_TRUE (ui.isDataReady (3));

    ui.setControlParam (8, 0.5);
    ASSERT_EQ (1u, signal.controls.size());
    EXPECT_EQ (8, signal.controls[0].first);

    // A few refusals are retried.
    backend.refusals = 3;
    EXPECT_TRUE (ui.requestDataSync (1));
    EXPECT_EQ (3, ui.waitedMs);

    // A backend that never takes a message: 100 tries, then false (the request), or dropped
    // (the control value).
    backend.refusals = 1000000;
    ui.waitedMs = 0;
    EXPECT_FALSE (ui.requestDataSync (1));
    EXPECT_EQ (99, ui.waitedMs);
    ui.waitedMs = 0;
    ui.setControlParam (9, 1.0);
    EXPECT_EQ (100, ui.waitedMs);
    EXPECT_EQ (1u, signal.controls.size());

    // Taken but never answered: 100 collections, then false.
    backend.refusals = 0;
    backend.autoServe = nullptr;
    ui.waitedMs = 0;
    EXPECT_FALSE (ui.requestDataSync (0));
    EXPECT_EQ (100, ui.waitedMs);
}
