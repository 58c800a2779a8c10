// The FFTW wisdom job (a background thread named "lumbra wisdom" that measures FFT plans and
// writes them to a file) against a host that is done with the module while it measures: neither
// the module's unload nor the end of the host's process waits for the measurement in hand, and a
// job told to stop writes nothing. An offline render starts no job: its plans wait for the next
// real-time prepare.

#include "LumbraUnderTest.h"
#include "ProcessProbes.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace lumbra_host_tests;

namespace
{
constexpr const char* THREAD_NAME = "lumbra wisdom";
// Set for the test's own program run again as a host process.
constexpr const char* CHILD = "LUMBRA_TEST_WISDOM_HOST_PROCESS";
// Every measurement of the job is held this long, standing in for the longest one FFTW makes
// (which nothing can cut short): a host that waited for it would take at least this long.
constexpr int HOLD_MS = 8000;

juce::Array<juce::File> wisdomFilesUnderHome()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .findChildFiles (juce::File::findFiles, true, "*.wisdom");
}

// What a host does when it is done with the module: the instance goes, then the module (JUCE's
// hosting lets go of the modules it opened when it shuts down: ModuleExit, then dlclose).
void unloadModule (std::unique_ptr<juce::AudioPluginInstance>& plugin)
{
    plugin.reset();
    juce::DeletedAtShutdown::deleteAll();
}

bool processesAudio (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 512; ++s)
                block.setSample (c, s, 0.25f * std::sin (0.05f * float (s + 512 * i) + float (c)));
        plugin.processBlock (block, midi);
    }
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 512; ++s)
            if (!std::isfinite (block.getSample (c, s)))
                return false;
    return true;
}

struct WisdomJob : public ::testing::Test
{
    // The test launcher switches the job off; here it runs, every measurement held.
    const ScopedVariable on{"LUMBRA_NO_WISDOM_JOB", nullptr};
    const ScopedVariable hold{"LUMBRA_HOLD_WISDOM_MEASUREMENT_MS", std::to_string (HOLD_MS).c_str()};
};
} // namespace

TEST_F (WisdomJob, AnUnloadWhileItMeasuresReturnsAtOnceAndTheJobEndsWritingNothing)
{
    // A module an earlier test of this process left loaded (with the job off) goes first.
    juce::DeletedAtShutdown::deleteAll();
    ASSERT_EQ (threadsNamed (THREAD_NAME), 0);
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 1; }, 10000))
        << "the job did not start";
    std::this_thread::sleep_for (std::chrono::milliseconds (100)); // inside a measurement

    const auto start = juce::Time::getMillisecondCounterHiRes();
    unloadModule (plugin);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, HOLD_MS / 2.0);

    // Loaded again while the stopped job still measures, the module works.
    EXPECT_EQ (threadsNamed (THREAD_NAME), 1);
    plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    EXPECT_TRUE (processesAudio (*plugin));
    unloadModule (plugin);

    // The job ends after the measurement in hand (before: it went on measuring and wrote).
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }, 2 * HOLD_MS))
        << "the job did not end";
    EXPECT_TRUE (wisdomFilesUnderHome().isEmpty()) << "a stopped job wrote wisdom";
}

// The part that runs as a host process of its own.
TEST_F (WisdomJob, AHostProcessThatEndsWhileTheJobMeasures)
{
    if (std::getenv (CHILD) == nullptr)
        GTEST_SKIP() << "run by AHostProcessEndsWithoutWaitingForTheMeasurementInHand";
    // It plays a moment in real time and ends while the job measures what the prepare planned.
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 1; }, 10000))
        << "the job did not start";
    EXPECT_TRUE (processesAudio (*plugin));
}

TEST_F (WisdomJob, AHostProcessEndsWithoutWaitingForTheMeasurementInHand)
{
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    const auto home = folder.getChildFile ("lumbra-test-home");
    ASSERT_TRUE (home.createDirectory());
    const ScopedVariable child (CHILD, "1");
    const ScopedVariable childHome ("HOME", home.getFullPathName().toRawUTF8());

    juce::ChildProcess host;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (
        host.start (juce::StringArray{self, "--gtest_filter=WisdomJob.AHostProcessThatEndsWhileTheJobMeasures"}));
    const auto output = host.readAllProcessOutput();
    ASSERT_TRUE (host.waitForProcessToFinish (4 * HOLD_MS));
    const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_EQ (host.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    // The measurement began after the process started: waiting for it takes longer than this.
    EXPECT_LT (ms, double (HOLD_MS)) << "the process waited for the job";
    EXPECT_TRUE (home.findChildFiles (juce::File::findFiles, true, "*.wisdom").isEmpty())
        << "a stopped job wrote wisdom";
    folder.deleteRecursively();
}

TEST_F (WisdomJob, AnOfflineRenderStartsNoJobTheNextRealTimePrepareDoes)
{
    // lumbra-render plays the file offline, as a DAW's bounce: nothing is measured meanwhile,
    // and nothing is left to measure at its end.
    juce::DeletedAtShutdown::deleteAll();
    ASSERT_EQ (threadsNamed (THREAD_NAME), 0);
    juce::String error;
    const auto most = mostThreadsNamedDuringARender (THREAD_NAME, bundle(), error);
    ASSERT_EQ (error, "");
    EXPECT_EQ (most, 0) << "the job ran during an offline render";
    EXPECT_EQ (threadsNamed (THREAD_NAME), 0);

    // The plans it made wait for a real-time prepare, which has them measured.
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 1; }, 10000))
        << "the job did not start";
    unloadModule (plugin);
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }, 2 * HOLD_MS))
        << "the job did not end";
}
