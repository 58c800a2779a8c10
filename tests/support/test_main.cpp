#include "BareXServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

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
} // namespace

// Shared main of the test programs: refuses to run against the user's real home folder,
// empties that folder before every test and sets up JUCE's message manager for the tests
// that need one. With a display, the window-manager atoms are made before JUCE connects to it
// (see BareXServer.h), so any test may open windows, in any order, when a whole program runs
// on one display. A test that starts its own program again as a second process (to see what a
// restart finds) sets LUMBRA_TEST_KEEP_HOME for it: that run keeps the files it finds.
int main (int argc, char** argv)
{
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
    if (std::getenv ("LUMBRA_TEST_KEEP_HOME") == nullptr)
        ::testing::UnitTest::GetInstance()->listeners().Append (
            new FreshHomePerTest (juce::File (juce::String (home))));
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
