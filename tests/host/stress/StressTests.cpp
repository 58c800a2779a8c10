// Lumbra's VST3 module under a host that uses it from several threads at once, as DAWs do: an
// audio thread processes blocks (some carrying NaN and infinite samples) while the host's
// thread automates parameters with gestures, selects programs, saves and restores states,
// reads the latency and the tail, and runs its message loop; once without the editor and once
// with it open. The output must stay finite, and the values the host set last must be the
// plug-in's values in the end.
//
// The suite runs this program under a virtual X server; CTest also runs a ThreadSanitizer
// build of it and of the module (tests/tsan), in which any data-race report fails it.
// LUMBRA_STRESS_SECONDS sets how long each run stresses (3 s by default).

#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

constexpr double RATE = 48000.0;
constexpr int MAX_BLOCK = 512;

double stressSeconds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("LUMBRA_STRESS_SECONDS", "3");
    return juce::jlimit (0.2, 600.0, text.getDoubleValue());
}

// The display is opened before any test loads the plug-in (see lumbra_host::openDisplay);
// without one, only the run without the editor takes place.
bool g_haveDisplay = false;

struct DisplayFirst : ::testing::Environment
{
    void SetUp() override
    {
        juce::String error;
        g_haveDisplay = lumbra_host::openDisplay (error);
    }
};
[[maybe_unused]] const auto* const displayFirst = ::testing::AddGlobalTestEnvironment (new DisplayFirst);

// The host's audio thread: blocks of changing sizes (the prepared size at most) of noise,
// every so often with a few NaN or infinite samples, under the host's callback lock as
// juce::AudioProcessorPlayer calls them.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}
    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    juce::int64 getBlocks() const { return blocks.load(); }
    juce::int64 getNonFiniteBlocks() const { return nonFiniteBlocks.load(); }

private:
    void run()
    {
        std::mt19937 rng (11);
        std::normal_distribution<float> noise (0.0f, 0.1f);
        const int sizes[] = {512, 128, 500, 64, 1, 333, 256};
        const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
        juce::AudioBuffer<float> block (2, MAX_BLOCK);
        juce::MidiBuffer midi;

        for (juce::int64 n = 0; running.load(); ++n)
        {
            const int size = sizes[n % juce::int64 (std::size (sizes))];
            block.setSize (2, size, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < size; ++i)
                    block.setSample (c, i, noise (rng));
            if (n % 16 == 5)
                for (int k = 0; k < 3; ++k)
                    block.setSample (k % 2, int (rng() % unsigned (size)), hostile[(n / 16 + k) % 3]);

            {
                const juce::ScopedLock sl (plugin.getCallbackLock());
                plugin.processBlock (block, midi);
            }
            midi.clear();

            if (!lumbra_host::allFinite (block))
                ++nonFiniteBlocks;
            ++blocks;
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running{true};
    std::atomic<juce::int64> blocks{0};
    std::atomic<juce::int64> nonFiniteBlocks{0};
    std::thread thread;
};

// The product's parameters the host automates: every one but the bypass (the host's switch,
// whose value also follows the editor's control) and the wrapper's program parameter.
std::vector<juce::AudioProcessorParameter*> automatedParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
    {
        const auto name = p->getName (1024);
        if (p->isAutomatable() && name != "Bypass Master" && name != "Program")
            result.push_back (p);
    }
    return result;
}

// A value the parameter shows as a text of its own, so that a saved state gives it back
// exactly.
float textValue (juce::AudioProcessorParameter& p, float v) { return p.getValueForText (p.getText (v, 1024)); }

// One automation edit, as a DAW writes it.
void automate (juce::AudioProcessorParameter& p, float v)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (v);
    p.endChangeGesture();
}

// Runs the host's side of the stress for `seconds` while the audio thread processes, then sets
// every automated parameter once more and returns those last values.
std::vector<float> stressFromTheHostThread (juce::AudioPluginInstance& plugin, double seconds, const AudioThread& audio)
{
    auto params = automatedParameters (plugin);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    auto* mm = juce::MessageManager::getInstance();
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);

    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    double sink = 0.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        switch (rng() % 12)
        {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                automate (*params[rng() % params.size()], unit (rng));
                break;
            case 5:
                plugin.setCurrentProgram (int (rng() % unsigned (plugin.getNumPrograms())));
                break;
            case 6:
                plugin.getStateInformation (saved);
                break;
            case 7:
                plugin.setStateInformation (saved.getData(), int (saved.getSize()));
                break;
            case 8:
                sink += plugin.getLatencySamples() + plugin.getTailLengthSeconds();
                break;
            case 9:
            {
                auto* p = plugin.getParameters()[int (rng() % unsigned (plugin.getParameters().size()))];
                sink += p->getValue() + p->getCurrentValueAsText().length();
                break;
            }
            case 10:
                sink += plugin.getCurrentProgram() + plugin.getProgramName (plugin.getCurrentProgram()).length();
                break;
            default:
                mm->runDispatchLoopUntil (1);
                break;
        }
    }
    EXPECT_TRUE (std::isfinite (sink));

    // The last program choice, then the last edits.
    lumbra_host::selectProgram (plugin, int (rng() % 4));
    std::vector<float> last;
    for (auto* p : params)
    {
        last.push_back (textValue (*p, unit (rng)));
        automate (*p, last.back());
    }

    // The audio thread hands the edits to the processor; the message loop to the controller.
    const auto blocksBefore = audio.getBlocks();
    lumbra_host::pumpMessagesUntil ([&] { return audio.getBlocks() > blocksBefore + 8; }, 20000);
    lumbra_host::pumpMessagesUntil ([] { return false; }, 300);
    return last;
}

// A restored value may come back through the parameter's logical value, one rounding away.
void expectTheLastValues (juce::AudioPluginInstance& plugin, const std::vector<float>& last, const char* whose,
                          float tolerance)
{
    const auto params = automatedParameters (plugin);
    ASSERT_EQ (params.size(), last.size());
    for (size_t i = 0; i < params.size(); ++i)
        EXPECT_NEAR (params[i]->getValue(), last[i], tolerance) << whose << ": " << params[i]->getName (1024);
}

void stress (bool withEditor)
{
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), RATE, MAX_BLOCK, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, RATE, MAX_BLOCK));
    ASSERT_GE (lumbra_host::waitForLatencyReport (*plugin), 0);

    std::unique_ptr<lumbra_host::EditorWindow> window;
    if (withEditor)
    {
        window = lumbra_host::EditorWindow::open (*plugin, error);
        ASSERT_NE (window, nullptr) << error;
    }

    std::vector<float> last;
    {
        AudioThread audio (*plugin);
        last = stressFromTheHostThread (*plugin, stressSeconds(), audio);
        audio.stop();
        EXPECT_GT (audio.getBlocks(), 100);
        EXPECT_EQ (audio.getNonFiniteBlocks(), 0) << "of " << audio.getBlocks() << " blocks";
    }
    window.reset();

    // The host's view, and the plug-in's own values as its state carries them into another
    // instance.
    expectTheLastValues (*plugin, last, "host", 0.0f);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    auto other = lumbra_host::load (bundle(), RATE, MAX_BLOCK, error);
    ASSERT_NE (other, nullptr) << error;
    other->setStateInformation (state.getData(), int (state.getSize()));
    lumbra_host::pumpMessagesUntil ([] { return false; }, 200);
    expectTheLastValues (*other, last, "restored", 1.0e-6f);

    // The latency the host holds is the plug-in's own.
    EXPECT_EQ (lumbra_host::waitForLatencyReport (*plugin), lumbra_host::pluginLatency (*plugin));
}
} // namespace

TEST (HostStress, AudioAndHostThreadsTogether) { stress (false); }

TEST (HostStress, AudioAndHostThreadsTogetherWithTheEditorOpen)
{
    if (!g_haveDisplay)
        GTEST_SKIP() << "no display";
    stress (true);
}
