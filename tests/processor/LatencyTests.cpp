#include "TestProduct.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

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

// Whether the thread `tid` of this process sleeps (state S: waiting for a lock, for instance),
// read without allocating.
bool threadSleeps (pid_t tid)
{
    const auto path = "/proc/self/task/" + std::to_string (tid) + "/stat";
    const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[512];
    const auto n = ::read (fd, text, sizeof (text) - 1);
    ::close (fd);
    if (n <= 0)
        return false;
    text[n] = 0;
    // "tid (name) S ...": the state follows the name's last parenthesis.
    const auto* nameEnd = std::strrchr (text, ')');
    return nameEnd != nullptr && nameEnd[1] == ' ' && nameEnd[2] == 'S';
}

// A host that releases and prepares the plug-in on a thread of its own while the plug-in's
// message thread reports a latency to it: in the report (JUCE's listener call, made after JUCE
// has set the latency), it lets the release go, after which the prepare reports its own latency
// (`preparedLatency`), and holds the report until the release has returned or its thread
// sleeps, which it does only while it waits for the report. The host's thread runs from the
// start and is let go by a relaxed store: like a real host's thread, it is not synchronised
// with the message thread, so ThreadSanitizer sees only the order the plug-in makes itself.
struct ReleaseDuringAReport : juce::AudioProcessorListener
{
    ReleaseDuringAReport (QuorvaneLabsAudioProcessor& p, int prepared)
        : processor (p), preparedLatency (prepared), hostThread ([this] { run(); })
    {
    }

    ~ReleaseDuringAReport() override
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
        go.store (true, std::memory_order_relaxed);
        const auto end = juce::Time::getMillisecondCounter() + 10000; // only a fault reaches it
        while (!released && !threadSleeps (tid) && juce::Time::getMillisecondCounter() < end)
            std::this_thread::yield();
        releasedDuringTheReport = released.load();
        reportEnded = true;
    }

    void run()
    {
        tid = ::gettid();
        while (!go.load (std::memory_order_relaxed))
            std::this_thread::yield();
        if (cancelled)
            return;
        processor.releaseResources();
        released = true;
        processor.setNewLatencySamples (preparedLatency);
        prepared = true;
    }

    QuorvaneLabsAudioProcessor& processor;
    const int preparedLatency;
    std::atomic<pid_t> tid{0};
    std::atomic<bool> go{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> reportSeen{false};
    std::atomic<bool> released{false};
    std::atomic<bool> prepared{false};
    std::atomic<bool> releasedDuringTheReport{false};
    std::atomic<bool> reportEnded{false};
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

TEST_F (Latency, AReleaseReturnsOnlyAfterTheReportTheMessageThreadIsMaking)
{
    // JUCE's latency has one writer at a time: the release (and so the prepare after it, on the
    // host's thread) waits for a report that the message thread has begun.
    product.setNewLatencySamples (4095);
    product.watchLatencyFromAudioThread();
    product.removeListener (&listener); // this host alone hears the reports
    ReleaseDuringAReport host (product, 100);
    product.addListener (&host);

    product.setNewLatencySamplesAsync (2047);
    auto* mm = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounter() + 10000; // only a fault reaches it
    while (!(host.reportEnded && host.prepared) && juce::Time::getMillisecondCounter() < end)
        mm->runDispatchLoopUntil (2);
    ASSERT_TRUE (host.reportEnded);
    ASSERT_TRUE (host.prepared);
    product.removeListener (&host);

    EXPECT_FALSE (host.releasedDuringTheReport);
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
