#include "TestProduct.h"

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
