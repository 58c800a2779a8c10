#include "HostCallDeferral.h"
#include "TestProduct.h"

#include <atomic>
#include <thread>

using namespace test_product;

namespace
{
class Latency : public ::testing::Test
{
protected:
    Latency() { product.addListener (&listener); }
    ~Latency() override { product.removeListener (&listener); }

    int latencyReports() const
    {
        int n = 0;
        for (const auto& c : listener.changes)
            n += c.latencyChanged ? 1 : 0;
        return n;
    }

    TestProduct product;
    RecordingListener listener;
};

// The VST3 wrapper in front of a host that locks inside its callbacks: the host's UI thread,
// holding the host's lock, releases and prepares the plug-in (the prepare reports its own latency,
// `preparedLatency`), while the plug-in's message thread reports a latency, and the wrapper's
// call into the host (restartComponent) waits for the host's lock. The call is made as the
// wrapper makes it: deferred while a HostCallDeferral scope is open on the reporting thread. It
// lets the release go and then waits for the host's lock, that is until the release and the
// prepare have returned; it gives up only at a bound no run reaches unless the release waits for
// the call. The host's thread is let go by a relaxed store: like a real host's thread, it is not
// synchronised with the message thread, so ThreadSanitizer sees only the order the plug-in makes.
struct ReleaseWhileAReportCallsTheHost : juce::AudioProcessorListener
{
    ReleaseWhileAReportCallsTheHost (QuorvaneLabsAudioProcessor& p, int prepared)
        : processor (p), preparedLatency (prepared), hostThread ([this] { run(); })
    {
    }

    ~ReleaseWhileAReportCallsTheHost() override
    {
        if (!go.load (std::memory_order_relaxed))
        {
            cancelled = true;
            go.store (true, std::memory_order_relaxed);
        }
        hostThread.join();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The first report only (the prepare's report comes here too, on the host's thread).
        if (!details.latencyChanged || reportSeen.exchange (true))
            return;
        deferred = HostCallDeferral::defer (
            [] (void* self) { static_cast<ReleaseWhileAReportCallsTheHost*> (self)->callTheHost(); }, this);
        if (!deferred)
            callTheHost();
    }

    // restartComponent: the host lets its UI thread go and takes its lock, which that thread
    // holds until it has released and prepared the plug-in.
    void callTheHost()
    {
        go.store (true, std::memory_order_relaxed);
        const auto end = juce::Time::getMillisecondCounter() + 10000; // only a fault reaches it
        while (!prepared && juce::Time::getMillisecondCounter() < end)
            std::this_thread::yield();
        preparedDuringTheCall = prepared.load();
        callEnded = true;
    }

    void run()
    {
        while (!go.load (std::memory_order_relaxed))
            std::this_thread::yield();
        if (cancelled)
            return;
        processor.releaseResources();
        processor.setNewLatencySamples (preparedLatency);
        prepared = true;
    }

    QuorvaneLabsAudioProcessor& processor;
    const int preparedLatency;
    std::atomic<bool> go{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> reportSeen{false};
    std::atomic<bool> deferred{false};
    std::atomic<bool> prepared{false};
    std::atomic<bool> preparedDuringTheCall{false};
    std::atomic<bool> callEnded{false};
    std::thread hostThread;
};

// A host play head at a fixed position.
struct HostPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (4800);
        info.setBpm (98.0);
        info.setIsPlaying (true);
        return info;
    }
};
} // namespace

TEST_F (Latency, ChangesAreReportedToTheHostAndFlaggedOnlyForEditorEdits)
{
    // A new rate or the host: reported, not flagged.
    product.setNewLatencySamples (4095);
    EXPECT_EQ (4095, product.getLatencySamples());
    EXPECT_EQ (4095, product.getLatencyReported());
    EXPECT_EQ (1, latencyReports());
    EXPECT_FALSE (product.isLatencyChanged (false));

    // The latency already reported: nothing at all.
    product.m_paramManager.changeParameterFromUI (MODE, 1.0f);
    product.setNewLatencySamples (4095);
    EXPECT_EQ (1, latencyReports());
    EXPECT_FALSE (product.isLatencyChanged (false));

    // After an editor edit a change raises the flag; a peek leaves it, the editor's read
    // consumes it.
    product.setNewLatencySamples (2047);
    EXPECT_EQ (2, latencyReports());
    EXPECT_TRUE (product.isLatencyChanged (false));
    EXPECT_TRUE (product.isLatencyChanged (true));
    EXPECT_FALSE (product.isLatencyChanged (true));

    // Reasons cleared (the editor has seen the edit): a change is not flagged.
    product.m_paramManager.resetParamChangeFlags (-1);
    product.setNewLatencySamples (0);
    EXPECT_EQ (0, product.getLatencySamples());
    EXPECT_FALSE (product.isLatencyChanged (true));
}

TEST_F (Latency, AChangeFoundOnTheAudioThreadReachesTheHostFromTheMessageThread)
{
    auto deliver = [this] (int timeoutMs)
    {
        auto* mm = juce::MessageManager::getInstance();
        const auto end = juce::Time::getMillisecondCounter() + juce::uint32 (timeoutMs);
        while (product.getLatencySamples() != product.getLatencyReported() && juce::Time::getMillisecondCounter() < end)
            mm->runDispatchLoopUntil (2);
    };

    product.setNewLatencySamples (4095);
    product.watchLatencyFromAudioThread();

    // Stored and flagged at once; the host hears of it only from the message loop.
    product.m_paramManager.changeParameterFromUI (MODE, 1.0f);
    product.setNewLatencySamplesAsync (2047);
    EXPECT_EQ (2047, product.getLatencyReported());
    EXPECT_TRUE (product.isLatencyChanged (true));
    EXPECT_EQ (4095, product.getLatencySamples());
    EXPECT_EQ (1, latencyReports());
    deliver (5000);
    EXPECT_EQ (2047, product.getLatencySamples());
    EXPECT_EQ (2, latencyReports());

    // The latency already stored: no flag, no report.
    product.setNewLatencySamplesAsync (2047);
    EXPECT_FALSE (product.isLatencyChanged (false));

    // Released, nothing is reported; the next prepare reports its own latency, and a latency
    // stored meanwhile is not reported after it.
    product.releaseResources();
    product.setNewLatencySamplesAsync (100);
    deliver (200);
    EXPECT_EQ (2047, product.getLatencySamples());
    product.setNewLatencySamples (2047);
    product.watchLatencyFromAudioThread();
    deliver (200);
    EXPECT_EQ (2047, product.getLatencySamples());
    EXPECT_EQ (2047, product.getLatencyReported());
    EXPECT_EQ (2, latencyReports());
}

TEST_F (Latency, AReleaseWaitsForTheReportToSetTheLatencyButNotForItsCallIntoTheHost)
{
    // JUCE's latency has one writer at a time: the release (and so the prepare after it, on the
    // host's thread) comes after a report the message thread has begun has set it. The report
    // calls the host only once it has let its lock go, so a host that takes a lock of its own in
    // that call while its UI thread, holding that lock, releases the plug-in does not hang.
    product.setNewLatencySamples (4095);
    product.watchLatencyFromAudioThread();
    product.removeListener (&listener); // this host alone hears the reports
    ReleaseWhileAReportCallsTheHost host (product, 100);
    product.addListener (&host);

    product.setNewLatencySamplesAsync (2047);
    auto* mm = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounter() + 20000; // only a fault reaches it
    while (!(host.callEnded && host.prepared) && juce::Time::getMillisecondCounter() < end)
        mm->runDispatchLoopUntil (2);
    ASSERT_TRUE (host.callEnded);
    ASSERT_TRUE (host.prepared);
    product.removeListener (&host);

    EXPECT_TRUE (host.deferred);
    EXPECT_TRUE (host.preparedDuringTheCall);
    // The prepare's report came last.
    EXPECT_EQ (100, product.getLatencySamples());
}

TEST_F (Latency, TheFlagStaysSetUntilConsumed)
{
    product.m_paramManager.changeParameterFromUI (GAIN, 0.6f);
    product.setNewLatencySamples (100);
    product.m_paramManager.resetParamChangeFlags (-1);
    product.setNewLatencySamples (200);
    EXPECT_TRUE (product.isLatencyChanged (true));
}

TEST_F (Latency, ThePlayHeadWrapsTheHosts)
{
    product.setPlayHead (nullptr);
    auto* wrapper = product.getPlayHead();
    ASSERT_NE (nullptr, wrapper);
    EXPECT_FALSE (wrapper->getPosition().hasValue());
    EXPECT_FALSE (wrapper->canControlTransport());
    wrapper->transportPlay (true);
    wrapper->transportRecord (true);
    wrapper->transportRewind();

    HostPlayHead host;
    product.setPlayHead (&host);
    ASSERT_NE (nullptr, product.getPlayHead());
    const auto position = product.getPlayHead()->getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (4800, *position->getTimeInSamples());
    EXPECT_EQ (98.0, *position->getBpm());
    EXPECT_TRUE (position->getIsPlaying());
}

TEST_F (Latency, PrepareAndReleaseStopTheAudioEngine)
{
    product.prepareAndSettle (128);
    EXPECT_FALSE (product.isAudioStarted());
    product.runBlock (128);
    EXPECT_TRUE (product.isAudioStarted());
    product.releaseResources();
    EXPECT_FALSE (product.isAudioStarted());

    product.prepareAndSettle (128, 48000.0);
    EXPECT_EQ (48000.0, product.m_sampleRate);
    EXPECT_EQ (48000.0, product.m_paramManager.getSampleRate());
}
