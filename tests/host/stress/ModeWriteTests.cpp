// The host's last write of the channel mode stands while an audio thread runs blocks back to
// back: JUCE's VST3 hosting hands a write made on the message thread to the plug-in's controller
// at once and to its processor as the latest value of the parameter at the next block, so the
// controller hears every write and the processor the values the blocks caught, in whatever order
// the two threads meet. The host writes a mode, and in half the trials, after some message loop,
// the other mode and the first again in one turn of its message thread. Once a block that began
// after the writes has ended, the plug-in holds the mode written last, and the Target values the
// host reads are the plug-in's, on that mode's scale. Nothing is read within a time.
//
// LUMBRA_MODE_WRITE_TRIALS sets the number of trials (120 by default): a long run is a stress
// test of its own.

#include "TargetScaleChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

int trials()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("LUMBRA_MODE_WRITE_TRIALS", "120");
    return juce::jmax (1, text.getIntValue());
}

// The host's audio thread: blocks of 512 samples of noise under the callback lock, as
// juce::AudioProcessorPlayer calls them, each followed by a pause of 0, 0.7, 1.4 or 2.1 ms.
class BackToBackBlocks
{
public:
    explicit BackToBackBlocks (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}
    ~BackToBackBlocks()
    {
        running = false;
        thread.join();
    }

    // Blocks begun and ended so far.
    juce::int64 begun() const { return blocksBegun.load(); }
    juce::int64 ended() const { return blocksEnded.load(); }

private:
    void run()
    {
        std::mt19937 rng (7);
        const auto noise = lumbra_host::programme (2, 512, 0.1f, 9);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        while (running.load())
        {
            block.makeCopyOf (noise, true);
            ++blocksBegun;
            {
                const juce::ScopedLock sl (plugin.getCallbackLock());
                plugin.processBlock (block, midi);
            }
            midi.clear();
            ++blocksEnded;
            std::this_thread::sleep_for (std::chrono::microseconds (700 * int (rng() % 4)));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running{true};
    std::atomic<juce::int64> blocksBegun{0}, blocksEnded{0};
    std::thread thread;
};
} // namespace

TEST (HostThreads, TheHostsLastWriteOfTheModeStandsWhileBlocksRun)
{
    auto plugin = lumbra_host::loadedAndPrepared (bundle());
    ASSERT_NE (plugin, nullptr);
    auto* chMode = lumbra_host::findParameter (*plugin, "Ch Mode");
    auto* targetValue = lumbra_host::findParameter (*plugin, "Target Value 3");
    ASSERT_NE (chMode, nullptr);
    ASSERT_NE (targetValue, nullptr);

    const juce::String modes[] = {"M/S", "L/R"};
    const juce::String atThreeQuarters[] = {"8.5", "9.0"};
    const float values[] = {chMode->getValueForText (modes[0]), chMode->getValueForText (modes[1])};

    std::mt19937 rng (3);
    const int numTrials = trials();
    int lost = 0, writes = 0, triples = 0;
    BackToBackBlocks audio (*plugin);
    for (int trial = 0; trial < numTrials; ++trial)
    {
        const int first = int (rng() % 2);
        const bool triple = rng() % 2 == 0;
        const int gapMs = int (rng() % 30);

        chMode->setValue (values[first]);
        ++writes;
        if (triple)
        {
            lumbra_host::pumpMessagesUntil ([] { return false; }, gapMs);
            chMode->setValue (values[1 - first]);
            chMode->setValue (values[first]);
            writes += 2;
            ++triples;
        }

        // A block that began after the writes has ended: every block before it has ended too.
        const auto begunBefore = audio.begun();
        ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return audio.ended() > begunBefore; }, 60000));

        // The state the plug-in saves holds the values that waited for it.
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        const auto saved = lumbra_host::pluginElement (state);
        ASSERT_NE (saved, nullptr);
        const auto savedMode = saved->getStringAttribute ("ch_mode");
        const auto scale = targetValue->getText (0.75f, 1024);
        if (savedMode != modes[first] || scale != atThreeQuarters[first])
        {
            ++lost;
            ADD_FAILURE() << "trial " << trial << ": wrote " << modes[first]
                          << (triple
                                  ? ", " + juce::String (gapMs) + " ms, " + modes[1 - first] + " then " + modes[first]
                                  : juce::String())
                          << "; the plug-in holds " << savedMode << ", Target Value 3 at 0.75 reads " << scale;
        }
        lumbra_host::expectTheHostToReadTheSavedTargetValues (*plugin, *saved);
    }
    std::cout << "[ mode writes ] " << lost << " of " << writes << " writes lost in " << numTrials << " trials, "
              << triples << " of them triples" << std::endl;
    EXPECT_EQ (lost, 0);
}
