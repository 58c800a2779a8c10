// The FFTW wisdom job (a background thread named "lumbra wisdom" that measures FFT plans and
// writes them to a file) against a host that is done with the module while it measures: neither
// the module's unload nor the end of the host's process waits for the measurement in hand, a
// job told to stop writes nothing, and the module is finalised only on the host's threads (a
// job the unload stopped keeps it loaded; one that ended its work lets the host unload it). An
// offline render starts no job: its plans wait for the next real-time prepare.

#include "LumbraUnderTest.h"
#include "ProcessProbes.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using namespace lumbra_host_tests;

namespace
{
constexpr const char* THREAD_NAME = "lumbra wisdom";
// Set for the test's own program run again as a host process.
constexpr const char* CHILD = "LUMBRA_TEST_WISDOM_HOST_PROCESS";
// The module's hold of its measurements (see HeldMeasurements).
constexpr const char* HOLD = "LUMBRA_HOLD_WISDOM_MEASUREMENT";
// Set: the module's job skips every measurement, as if FFTW could not plan the shape.
constexpr const char* SKIP = "LUMBRA_SKIP_WISDOM_MEASUREMENT";
// Longer than any unload, load or whole host process of these tests takes on the slowest
// machine: only a host that waits for the measurement in hand reaches it.
constexpr int WATCHDOG_MS = 120000;
// Longer than a job takes to start, load FFTW and begin its first measurement.
constexpr int START_MS = 30000;

// True once a measurement of the job is held (in this process, or in the host process that
// inherited the hold).
bool measurementHeld()
{
    const char* path = std::getenv (HOLD);
    if (path == nullptr)
        return false;
    const juce::File file (juce::String::fromUTF8 (path));
    return file.getSiblingFile (file.getFileName() + ".held").existsAsFile();
}

// Every measurement of the job is held until release(), standing in for the longest one FFTW
// makes (which nothing can cut short): a host that waited for the measurement in hand would wait
// until the release. A watchdog releases it after WATCHDOG_MS and says so, so that such a host
// fails the test rather than hanging it. Host processes started meanwhile inherit the hold.
class HeldMeasurements
{
public:
    HeldMeasurements()
    {
        file.create();
        variable = std::make_unique<ScopedVariable> (HOLD, file.getFullPathName().toRawUTF8());
        watchdog = std::thread (
            [this]
            {
                std::unique_lock<std::mutex> guard (lock);
                if (!releasing.wait_for (guard, std::chrono::milliseconds (WATCHDOG_MS), [this] { return released; }))
                {
                    bitten = true;
                    file.deleteFile();
                }
            });
    }
    ~HeldMeasurements()
    {
        release();
        watchdog.join();
        file.getSiblingFile (file.getFileName() + ".held").deleteFile();
    }
    HeldMeasurements (const HeldMeasurements&) = delete;
    HeldMeasurements& operator= (const HeldMeasurements&) = delete;

    void release()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            released = true;
        }
        releasing.notify_all();
        file.deleteFile();
    }
    bool releasedByTheWatchdog() const { return bitten.load(); }

private:
    const juce::File file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumbra-wisdom-hold", "");
    std::unique_ptr<ScopedVariable> variable;
    std::mutex lock;
    std::condition_variable releasing;
    bool released = false;
    std::atomic<bool> bitten{false};
    std::thread watchdog;
};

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

// Runs the test `name` of this program (one that skips unless CHILD is set) as a host process of
// its own, in a home folder of its own. The tests that leave the module to a stopped job run
// this way: the module then stays loaded until their process ends, while every test of this
// process finds it unloaded.
struct HostProcessRun
{
    bool passed = false;
    juce::String output;
    bool wroteWisdom = false;
};

HostProcessRun runAsHostProcess (const juce::String& name)
{
    HostProcessRun run;
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    const auto home = folder.getChildFile ("lumbra-test-home");
    if (!home.createDirectory())
    {
        run.output = "no home folder";
        return run;
    }
    {
        const ScopedVariable child (CHILD, "1");
        const ScopedVariable childHome ("HOME", home.getFullPathName().toRawUTF8());
        juce::ChildProcess host;
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        if (host.start (juce::StringArray{self, "--gtest_filter=WisdomJob." + name}))
        {
            run.output = host.readAllProcessOutput();
            run.passed = host.waitForProcessToFinish (WATCHDOG_MS) && host.getExitCode() == 0 &&
                         run.output.contains ("[  PASSED  ] 1 test");
        }
    }
    run.wroteWisdom = !home.findChildFiles (juce::File::findFiles, true, "*.wisdom").isEmpty();
    folder.deleteRecursively();
    return run;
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
    // The test launcher switches the job off; here it runs, every measurement held (in a host
    // process started by a test, by that test's hold).
    const ScopedVariable on{"LUMBRA_NO_WISDOM_JOB", nullptr};
    const std::unique_ptr<HeldMeasurements> held =
        std::getenv (CHILD) == nullptr ? std::make_unique<HeldMeasurements>() : nullptr;
};
} // namespace

// The part that runs as a host process of its own.
TEST_F (WisdomJob, AnUnloadWhileTheJobMeasures)
{
    if (std::getenv (CHILD) == nullptr)
        GTEST_SKIP() << "run by AnUnloadWhileItMeasuresReturnsAtOnceAndTheJobEndsWritingNothing";
    HeldMeasurements held;
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil (measurementHeld, START_MS)) << "the job did not start measuring";

    // The unload returns while the measurement is held.
    unloadModule (plugin);
    EXPECT_FALSE (held.releasedByTheWatchdog()) << "the unload waited for the measurement in hand";

    // Loaded again while the stopped job still measures, the module works.
    EXPECT_EQ (threadsNamed (THREAD_NAME), 1);
    plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    EXPECT_TRUE (processesAudio (*plugin));
    unloadModule (plugin);
    EXPECT_FALSE (held.releasedByTheWatchdog()) << "the module waited for the measurement in hand";

    // The job ends after the measurement in hand (before: it went on measuring and wrote). It
    // keeps the module the host let go of: letting go of the last reference would finalise the
    // module on the job's thread, whenever the job ends, while the host may be ending its
    // process (before: it did, and a process that ended meanwhile could crash in its exit).
    // This process ends with the module loaded, finalising it on its own thread.
    held.release();
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }))
        << "the job did not end";
    EXPECT_TRUE (mapsFileInside (bundle())) << "the stopped job let go of the module the host had unloaded";
    EXPECT_TRUE (wisdomFilesUnderHome().isEmpty()) << "a stopped job wrote wisdom";
}

TEST_F (WisdomJob, AnUnloadWhileItMeasuresReturnsAtOnceAndTheJobEndsWritingNothing)
{
    const auto run = runAsHostProcess ("AnUnloadWhileTheJobMeasures");
    EXPECT_TRUE (run.passed) << run.output;
    EXPECT_FALSE (run.wroteWisdom) << "a stopped job wrote wisdom";
}

// A host process of its own: it plays a moment in real time and ends while the job measures
// what the prepare planned.
TEST_F (WisdomJob, AHostProcessThatEndsWhileTheJobMeasures)
{
    if (std::getenv (CHILD) == nullptr)
        GTEST_SKIP() << "run by AHostProcessEndsWithoutWaitingForTheMeasurementInHand";
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil (measurementHeld, START_MS)) << "the job did not start measuring";
    EXPECT_TRUE (processesAudio (*plugin));
}

TEST_F (WisdomJob, AHostProcessEndsWithoutWaitingForTheMeasurementInHand)
{
    // The process ends while its job's measurement is held by this test: one that waited for it
    // would end only at the watchdog's release.
    const auto run = runAsHostProcess ("AHostProcessThatEndsWhileTheJobMeasures");
    EXPECT_TRUE (run.passed) << run.output;
    EXPECT_FALSE (held->releasedByTheWatchdog()) << "the process waited for the job";
    EXPECT_FALSE (run.wroteWisdom) << "a stopped job wrote wisdom";
}

TEST_F (WisdomJob, AnOfflineRenderStartsNoJobTheNextRealTimePrepareDoes)
{
    // lumbra-render plays the file offline, as a DAW's bounce: nothing is measured meanwhile,
    // and nothing is left to measure at its end. (A job it started would stay, held.)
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
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil (measurementHeld, START_MS)) << "the job did not start measuring";

    // A job that ends its work (here skipping the measurements, not to measure for real) lets
    // go of the module, which the host's unload then takes out of the process.
    {
        const ScopedVariable skip (SKIP, "1");
        held->release();
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([] { return threadsNamed (THREAD_NAME) == 0; }))
            << "the job did not end";
    }
    unloadModule (plugin);
    if (modulesOfThisBuildUnload())
        EXPECT_FALSE (mapsFileInside (bundle())) << "the module stayed loaded after its job had ended";
}
