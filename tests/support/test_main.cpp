#include "BareXServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace
{
// Every test starts with an empty home folder, also when a whole program runs in one process.
class FreshHomePerTest : public ::testing::EmptyTestEventListener
{
public:
    explicit FreshHomePerTest (juce::File homeFolder) : home (std::move (homeFolder)) {}

    void OnTestStart (const ::testing::TestInfo&) override
    {
        for (const auto& entry : home.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                                                      juce::File::FollowSymlinks::no))
            entry.deleteRecursively();
        for (const auto& entry : home.findChildFiles (juce::File::findFilesAndDirectories, false, ".*",
                                                      juce::File::FollowSymlinks::no))
            entry.deleteRecursively();
    }

private:
    juce::File home;
};

// The one time limit of a test program: a test that runs past it, or a program that takes that
// long to reach its first test or, after a test, the next one or its exit, is taken as hung, and
// the program ends there with exit code 124, naming what did not end. A whole program's time
// grows with its number of tests and with the machine's load, so CTest gives the entries that
// run a program as a whole no time limit of their own; one test's time is bounded. The bound is
// what only a hang reaches on a slow or busy machine (LUMBRA_TEST_HANG_SECONDS, 600 s by default,
// as CTest gives each test it runs on its own).
class HangWatch
{
public:
    // The watch lives until the process ends (it is never deleted): its thread also watches the
    // program's exit.
    static HangWatch& start()
    {
        static auto* const watch = new HangWatch();
        return *watch;
    }

    void enter (std::string what)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        phase = std::move (what);
        phaseStart = std::chrono::steady_clock::now();
        ++phases;
        changed.notify_one();
    }

private:
    HangWatch()
    {
        const char* setting = std::getenv ("LUMBRA_TEST_HANG_SECONDS");
        if (setting != nullptr && std::atoi (setting) > 0)
            seconds = std::atoi (setting);
        phase = "The program's start";
        phaseStart = std::chrono::steady_clock::now();
        std::thread ([this] {
            pthread_setname_np (pthread_self(), "hang watch");
            watch();
        }).detach();
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);
        for (;;)
        {
            const auto seen = phases;
            if (changed.wait_until (lock, phaseStart + std::chrono::seconds (seconds), [&] { return phases != seen; }))
                continue;
            std::fflush (stdout);
            std::fprintf (stderr, "\n%s has not ended in %d s, the time only a hang takes "
                                  "(LUMBRA_TEST_HANG_SECONDS): the program ends here.\n",
                          phase.c_str(), seconds);
            std::fflush (stderr);
            std::_Exit (124);
        }
    }

    int seconds = 600;
    std::mutex mutex;
    std::condition_variable changed;
    std::string phase;
    std::chrono::steady_clock::time_point phaseStart;
    unsigned long phases = 0;
};

// Tells the hang watch where the program is (gtest owns and deletes the listeners it is given;
// the watch outlives them).
class HangWatchPhases : public ::testing::EmptyTestEventListener
{
public:
    explicit HangWatchPhases (HangWatch& w) : watch (w) {}

    void OnTestStart (const ::testing::TestInfo& test) override
    {
        watch.enter (std::string ("The test ") + test.test_suite_name() + "." + test.name());
    }

    void OnTestEnd (const ::testing::TestInfo& test) override
    {
        watch.enter (std::string ("What follows the test ") + test.test_suite_name() + "." + test.name());
    }

private:
    HangWatch& watch;
};
} // namespace

// Shared main of the test programs: refuses to run against the user's real home folder,
// empties that folder before every test and sets up JUCE's message manager for the tests
// that need one. With a display, the window-manager atoms are made before JUCE connects to it
// (see BareXServer.h), so any test may open windows, in any order, when a whole program runs
// on one display. A test that starts its own program again as a second process (to see what a
// restart finds) sets LUMBRA_TEST_KEEP_HOME for it: that run keeps the files it finds. Every
// test, and the program's start and end, runs under the hang watch above.
int main (int argc, char** argv)
{
    auto& hangWatch = HangWatch::start();
    const char* home = std::getenv ("HOME");
    if (home == nullptr || juce::String (home).contains ("lumbra-test-home") == false)
    {
        std::fprintf (stderr, "Refusing to run: HOME must be a fresh test folder (run through CTest).\n");
        return 2;
    }

    if (std::getenv ("DISPLAY") != nullptr)
    {
        std::string noDisplay;
        lumbra_test::openBareXServer (noDisplay);
    }

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new HangWatchPhases (hangWatch));
    if (std::getenv ("LUMBRA_TEST_KEEP_HOME") == nullptr)
        ::testing::UnitTest::GetInstance()->listeners().Append (
            new FreshHomePerTest (juce::File (juce::String (home))));
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
