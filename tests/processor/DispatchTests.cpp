#include "AllocationCounter.h"
#include "TestProduct.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <thread>

using namespace test_product;
using Event = RecordingListener::Event;

namespace
{
class Dispatch : public ::testing::Test
{
protected:
    Dispatch() { product.addListener (&listener); }
    ~Dispatch() override { product.removeListener (&listener); }

    Parameter& param (int index) { return *product.getParamManager()[index]; }
    // A host edit (automation) to a value the parameter does not have yet.
    void hostEdit (int index, float v = 0.75f) { product.getParameters()[index]->setValue (v); }
    void addDynamicBand()
    {
        const juce::ScopedLock sl (product.m_paramManager.lock);
        ASSERT_TRUE (product.getParamManager().addDynamicBand());
    }

    TestProduct product;
    RecordingListener listener;
};

std::vector<int> range (int first, int last)
{
    std::vector<int> ids;
    for (int i = first; i <= last; ++i)
        ids.push_back (i);
    return ids;
}

// Holds the callback lock on another thread, as the audio thread does while it processes.
class AudioThreadBusy
{
public:
    explicit AudioThreadBusy (const juce::CriticalSection& lock)
        : thread (
              [&]
              {
                  const juce::ScopedLock sl (lock);
                  held.signal();
                  release.wait();
              })
    {
        held.wait();
    }

    ~AudioThreadBusy()
    {
        release.signal();
        thread.join();
    }

private:
    juce::WaitableEvent held, release;
    std::thread thread;
};

// Holds the parameter manager's lock on another thread, as an editor tick, a preset command or a
// state load does, until released or until a few seconds have passed (so that a dispatch that
// waits for it ends the test instead of hanging it).
class ManagerLockHeldElsewhere
{
public:
    explicit ManagerLockHeldElsewhere (const juce::CriticalSection& lock)
        : thread (
              [&]
              {
                  const juce::ScopedLock sl (lock);
                  held.signal();
                  waitedOut = !release.wait (5000);
              })
    {
        held.wait();
    }

    // True when it had to let go because this thread waited for the lock.
    bool release_()
    {
        release.signal();
        if (thread.joinable())
            thread.join();
        return waitedOut;
    }

    ~ManagerLockHeldElsewhere() { release_(); }

private:
    juce::WaitableEvent held, release;
    bool waitedOut = false;
    std::thread thread;
};
} // namespace

// While another thread holds the manager's lock, blocks go on without waiting and without
// reading changes; what they could not read is read by the next block that gets the lock: the
// latest value of each parameter, in rising index order.
TEST_F (Dispatch, BlocksNeverWaitForTheManagerLockAndLoseNoChange)
{
    product.prepareAndSettle (512);
    ManagerLockHeldElsewhere busy (product.m_paramManager.lock);

    // Automation given on the audio thread (this one) meanwhile waits; the host reads it.
    hostEdit (MODE, 1.0f);
    hostEdit (GAIN, 0.25f);
    hostEdit (GAIN, 0.625f);
    EXPECT_FLOAT_EQ (0.625f, product.getParameters()[GAIN]->getValue());
    for (int block = 0; block < 3; ++block)
        product.runBlock (512);
    const bool blocksWaited = busy.release_();
    EXPECT_FALSE (blocksWaited);
    EXPECT_TRUE (product.takeDispatched().empty());

    product.runBlock (512);
    EXPECT_EQ (std::vector<int> ({GAIN, MODE}), product.takeDispatched());
    EXPECT_FLOAT_EQ (0.625f, param (GAIN).getNormalizedValue());
    EXPECT_FLOAT_EQ (1.0f, param (MODE).getNormalizedValue());
    EXPECT_DOUBLE_EQ (juce::Decibels::decibelsToGain (6.0), product.gain);
}

TEST_F (Dispatch, ABurstIsSpreadOverBlocksInRisingOrderWithMetaParametersFirst)
{
    product.prepareAndSettle (128); // 4 per block

    for (int i : {FILLER + 10, FILLER + 2, (int)GAIN, (int)META2, FILLER + 1, (int)MODE, (int)FILLER, FILLER + 5})
        hostEdit (i);

    product.runBlock (128);
    EXPECT_EQ (std::vector<int> ({META2, GAIN, MODE, FILLER, FILLER + 1}), product.takeDispatched());
    product.runBlock (128);
    EXPECT_EQ (std::vector<int> ({FILLER + 2, FILLER + 5, FILLER + 10}), product.takeDispatched());
    product.runBlock (128);
    EXPECT_TRUE (product.takeDispatched().empty());

    // A meta parameter is never held back by the budget.
    for (int i = FILLER; i < FILLER + 6; ++i)
        hostEdit (i, 0.25f);
    product.runBlock (128);
    product.takeDispatched();
    hostEdit (META);
    product.runBlock (128);
    EXPECT_EQ (std::vector<int> ({META, FILLER + 4, FILLER + 5}), product.takeDispatched());
}

TEST_F (Dispatch, BlocksBelow32SamplesDispatchEverything)
{
    product.prepareAndSettle (16);
    for (int i = FILLER; i < META2; ++i)
        hostEdit (i);

    product.runBlock (16);
    EXPECT_EQ (range (FILLER, META2 - 1), product.takeDispatched());
}

TEST_F (Dispatch, TheBandCountGoesFirstAndOncePerChange)
{
    // The first dispatch of an instance with bands announces the band count.
    product.setRateAndBufferSizeDetails (44100.0, 128);
    product.prepareToPlay (44100.0, 128);
    product.runBlock (128);
    auto first = product.takeDispatched();
    ASSERT_FALSE (first.empty());
    EXPECT_EQ (QuorvaneLabsAudioProcessor::BAND_COUNT_CHANGED, first[2]); // after the two meta parameters
    product.processAllParametersChange();
    product.takeDispatched();

    addDynamicBand();
    product.m_paramManager.changeParameterFromUI (freqId (2), 0.3f);
    product.m_paramManager.changeParameterFromUI (freqId (0), 0.3f); // static band 0
    product.runBlock (128);
    EXPECT_EQ (std::vector<int> ({QuorvaneLabsAudioProcessor::BAND_COUNT_CHANGED, FREQ1, freqId (2)}),
               product.takeDispatched());
    product.runBlock (128);
    EXPECT_TRUE (product.takeDispatched().empty());

    // Dynamic bands share the budget and come after the static parameters.
    for (int i = FILLER; i < FILLER + 4; ++i)
        hostEdit (i);
    product.m_paramManager.changeParameterFromUI (freqId (2), 0.6f);
    product.runBlock (128);
    EXPECT_EQ (range (FILLER, FILLER + 3), product.takeDispatched());
    product.runBlock (128);
    EXPECT_EQ (std::vector<int> ({freqId (2)}), product.takeDispatched());
}

TEST_F (Dispatch, ChangesMadeByTheHandlerGoInLaterPassesOfTheSameCall)
{
    product.prepareAndSettle (256); // 8 per block
    product.onChange = [this] (int id)
    {
        if (id > FILLER + 2 && id <= FILLER + 5)
            hostEdit (id - 1);
    };

    hostEdit (FILLER + 5);
    product.runBlock (256);
    EXPECT_EQ (std::vector<int> ({FILLER + 5, FILLER + 4, FILLER + 3}), product.takeDispatched());
    product.runBlock (256);
    EXPECT_EQ (std::vector<int> ({FILLER + 2}), product.takeDispatched());
}

TEST_F (Dispatch, HandlersOfStaticAndBandParametersRunUnderTheManagerLock)
{
    // Whether the dispatching thread holds a lock: another thread cannot take it then.
    auto heldHere = [] (const juce::CriticalSection& lock)
    {
        bool taken = false;
        std::thread probe (
            [&]
            {
                taken = lock.tryEnter();
                if (taken)
                    lock.exit();
            });
        probe.join();
        return !taken;
    };

    std::map<int, std::pair<bool, bool>> seen; // id -> (callback lock, manager lock)
    product.onChange = [&] (int id) {
        seen[id] = {heldHere (product.getCallbackLock()), heldHere (product.m_paramManager.lock)};
    };

    addDynamicBand();
    product.m_paramManager.changeParameterFromUI (freqId (2), 0.2f);
    product.processAllParametersChange();
    EXPECT_EQ (std::make_pair (true, false), seen[META]);
    EXPECT_EQ (std::make_pair (true, false), seen[QuorvaneLabsAudioProcessor::BAND_COUNT_CHANGED]);
    EXPECT_EQ (std::make_pair (true, true), seen[GAIN]);
    EXPECT_EQ (std::make_pair (true, true), seen[freqId (2)]);

    seen.clear();
    product.setParameterNotifyingHost (META2, 0.5f);
    product.setParameterNotifyingHost (MODE, 0.5f);
    EXPECT_EQ (std::make_pair (true, false), seen[META2]);
    EXPECT_EQ (std::make_pair (true, true), seen[MODE]);
}

TEST_F (Dispatch, EditorEditsAreOneHostGestureUnlessAGestureIsOpen)
{
    // With the audio stopped the edit still reaches the product at once.
    const float v = param (GAIN).logicalToNormalized (-6.0);
    product.setParameterNotifyingHost (GAIN, v);
    EXPECT_DOUBLE_EQ (juce::Decibels::decibelsToGain (-6.0), product.gain);
    EXPECT_EQ (std::vector<Event> ({{RecordingListener::BEGIN, GAIN, 0.0f},
                                    {RecordingListener::VALUE, GAIN, v},
                                    {RecordingListener::END, GAIN, 0.0f}}),
               listener.events);
    EXPECT_FALSE (param (GAIN).isChanged (CHANGE_HOST));
    EXPECT_TRUE (param (GAIN).isChanged (CHANGE_EDITOR));

    // A drag: the editor opens the gesture, the values follow without further gestures.
    listener.events.clear();
    product.m_paramManager.touchParameterFromUI (MODE);
    product.beginParameterChangeGesture (MODE);
    product.setParameterNotifyingHost (MODE, 0.5f);
    product.setParameterNotifyingHost (MODE, 1.0f);
    product.endParameterChangeGesture (MODE);
    product.m_paramManager.releaseParameterFromUI (MODE);
    EXPECT_EQ (std::vector<Event> ({{RecordingListener::BEGIN, MODE, 0.0f},
                                    {RecordingListener::VALUE, MODE, 0.5f},
                                    {RecordingListener::VALUE, MODE, 1.0f},
                                    {RecordingListener::END, MODE, 0.0f}}),
               listener.events);

    // A static band addressed by its band id is its host parameter; a dynamic band has none.
    listener.events.clear();
    product.setParameterNotifyingHost (freqId (1), 0.25f);
    EXPECT_EQ (3u, listener.events.size());
    EXPECT_EQ (FREQ2, listener.events[1].index);

    addDynamicBand();
    listener.events.clear();
    product.beginParameterChangeGesture (freqId (2));
    product.setParameterNotifyingHost (freqId (2), 0.25f);
    EXPECT_TRUE (listener.events.empty());
    EXPECT_FALSE (product.getParamManager()[freqId (2)]->isChanged (CHANGE_HOST));

    // Not a number: nothing changes and the host hears nothing.
    product.setParameterNotifyingHost (GAIN, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (listener.events.empty());
}

TEST_F (Dispatch, NotifyHostSendsWhatTheHostHasNotSeenOnce)
{
    product.notifyHost();
    listener.events.clear();
    product.takeDispatched();

    product.m_paramManager.selectPresetFromUI (2);
    product.notifyHost();

    std::set<int> sent;
    for (const auto& e : listener.events)
    {
        EXPECT_EQ (RecordingListener::VALUE, e.kind);
        EXPECT_TRUE (sent.insert (e.index).second) << e.index;
        EXPECT_EQ (product.getParameters()[e.index]->getValue(), e.value);
    }
    EXPECT_TRUE (sent.count (GAIN) == 1 && sent.count (MODE) == 1 && sent.count (META) == 1);
    // The meta step ran as well.
    EXPECT_EQ (std::vector<int> ({META, META2}), product.takeDispatched());

    listener.events.clear();
    product.notifyHost();
    EXPECT_TRUE (listener.events.empty());
}

TEST_F (Dispatch, TheEditorSideOnlyTriesTheCallbackLock)
{
    product.prepareAndSettle (512);
    listener.changes.clear();
    {
        AudioThreadBusy busy (product.getCallbackLock());

        product.setParameterNotifyingHost (GAIN, 0.25f);
        product.setCurrentProgram (1);
        product.updateHostDisplay();
        EXPECT_TRUE (product.takeDispatched().empty());

        // The host hears of the edit all the same (the program's values it reads itself).
        ASSERT_EQ (3u, listener.events.size());
        EXPECT_EQ (RecordingListener::BEGIN, listener.events[0].kind);
        EXPECT_EQ (RecordingListener::END, listener.events[2].kind);
        ASSERT_EQ (1u, listener.changes.size());
        EXPECT_TRUE (listener.changes[0].latencyChanged);
        EXPECT_TRUE (listener.changes[0].parameterInfoChanged);
        EXPECT_TRUE (listener.changes[0].programChanged);
        EXPECT_FALSE (listener.changes[0].nonParameterStateChanged);
    }

    // The next block dispatches what was left.
    product.runBlock (512);
    const auto ids = product.takeDispatched();
    EXPECT_NE (ids.end(), std::find (ids.begin(), ids.end(), GAIN));
    EXPECT_NE (ids.end(), std::find (ids.begin(), ids.end(), META));
    EXPECT_DOUBLE_EQ (juce::Decibels::decibelsToGain (6.0), product.gain);
}

TEST_F (Dispatch, ARemoteBackendTakesOverTheDispatch)
{
    struct Silent : RemoteDSPBackend
    {
        bool sendMessage (uint32_t, const juce::var&) override { return true; }
        bool receiveMessage (uint32_t&, juce::var&) override { return false; }
    } backend;

    product.prepareAndSettle (128);
    product.setRemoteDSPBackend (&backend);
    hostEdit (GAIN);
    product.runBlock (128);
    product.processAllParametersChange();
    product.setParameterNotifyingHost (MODE, 1.0f);
    EXPECT_TRUE (product.takeDispatched().empty());

    product.setRemoteDSPBackend (nullptr);
    product.runBlock (128);
    EXPECT_EQ (std::vector<int> ({GAIN, MODE}), product.takeDispatched());
}

TEST_F (Dispatch, TheAudioThreadDispatchesWithoutAllocating)
{
    product.prepareAndSettle (256);
    addDynamicBand();
    product.runBlock (256);
    product.takeDispatched();

    juce::AudioBuffer<float> floats (2, 256);
    juce::AudioBuffer<double> doubles (2, 256);
    floats.clear();
    doubles.clear();

    lumbra_test::ScopedAllocationCount allocations;
    for (int i = FILLER; i < FILLER + 12; ++i)
        hostEdit (i);
    hostEdit (META);
    product.m_paramManager.setParameterFromHost (freqId (2), 0.4f);
    product.runBlock (floats);
    product.runBlock (doubles);
    product.runBlock (floats);
    EXPECT_EQ (0, allocations.count());
    EXPECT_EQ (14, product.numDispatched);
}

TEST (DispatchBase, TheFloatPathRunsTheDoublePathOnACopy)
{
    // A product that processes double precision only: out = 2 x in on the first channel.
    struct DoubleOnly : TestProduct
    {
        using TestProduct::processBlock;
        void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m, bool bypassed) override
        {
            QuorvaneLabsAudioProcessor::processBlock (b, m, bypassed);
        }
        void processBlock (juce::AudioBuffer<double>& b, juce::MidiBuffer&, bool) override
        {
            b.applyGain (0, 0, b.getNumSamples(), 2.0);
            channels = b.getNumChannels();
        }
        int channels = 0;
    } product;

    product.prepareAndSettle (64);
    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, 0.25f);

    lumbra_test::ScopedAllocationCount allocations;
    product.runBlock (buffer);
    EXPECT_EQ (0, allocations.count());
    EXPECT_EQ (2, product.channels);
    EXPECT_EQ (0.5f, buffer.getSample (0, 63));
    EXPECT_EQ (0.25f, buffer.getSample (1, 0));
}
