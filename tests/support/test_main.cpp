#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Shared main of the test programs: refuses to run against the user's real home folder
// and sets up JUCE's message manager for the tests that need one.
int main (int argc, char** argv)
{
    const char* home = std::getenv ("HOME");
    if (home == nullptr || juce::String (home).contains ("lumbra-test-home") == false)
    {
        std::fprintf (stderr, "Refusing to run: HOME must be a fresh test folder (run through CTest).\n");
        return 2;
    }

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
