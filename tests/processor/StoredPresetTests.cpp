#include "TestProduct.h"

#include <cstdlib>
#include <memory>

using namespace test_product;

namespace
{
double value (TestProduct& p, int index) { return p.getParamManager()[index]->getValue(); }

void edit (TestProduct& p, int index, double logical)
{
    p.setParameterNotifyingHost (index, p.getParamManager()[index]->logicalToNormalized (logical));
}

// What one instance leaves in the file: the user preset "Mine" with gain 9 dB and a saved
// "Default" with gain -5 dB.
void saveUserPresetAndDefault()
{
    TestProduct a;
    edit (a, GAIN, 9.0);
    ASSERT_EQ (FIRST_USER, a.m_paramManager.addUserPresetFromUI ("Mine"));
    a.m_paramManager.selectPresetFromUI (0);
    edit (a, GAIN, -5.0);
    ASSERT_TRUE (a.m_paramManager.saveCurrentPresetAsDefaultFromUI());
}

// What a new instance must find: both presets with their values, "Default" applied.
void expectStoredPresetsCameBack (TestProduct& b)
{
    EXPECT_EQ (juce::String ("Mine"), b.getProgramName (FIRST_USER));
    EXPECT_FALSE (b.getParamManager().isEmptyUserPreset (FIRST_USER));
    EXPECT_EQ (0, b.getCurrentProgram());
    EXPECT_DOUBLE_EQ (-5.0, value (b, GAIN));
    EXPECT_NEAR (-5.0, b.getParamManager()[GAIN]->getDefaultValue(), 1e-5);

    b.setCurrentProgram (FIRST_USER);
    EXPECT_DOUBLE_EQ (9.0, value (b, GAIN));
}

// A host state from another instance: program 3 renamed, gain 3 dB on "Default".
juce::MemoryBlock hostState()
{
    TestProduct x;
    x.changeProgramName (FIRST_USER, "Theirs");
    x.setCurrentProgram (0);
    edit (x, GAIN, 3.0);
    juce::MemoryBlock blob;
    x.getStateInformation (blob);
    return blob;
}

constexpr const char* KEEP_HOME = "LUMBRA_TEST_KEEP_HOME";
} // namespace

TEST (StoredPresets, ComeBackInEveryLaterInstanceAndTheHostStateWins)
{
    saveUserPresetAndDefault();

    TestProduct b;
    expectStoredPresetsCameBack (b);

    const auto blob = hostState();
    TestProduct c;
    c.setStateInformation (blob.getData(), (int)blob.getSize());
    EXPECT_EQ (juce::String ("Theirs"), c.getProgramName (FIRST_USER));
    EXPECT_EQ (0, c.getCurrentProgram());
    EXPECT_DOUBLE_EQ (3.0, value (c, GAIN));
}

// The second half of the next test, run by it in a fresh process over the same home folder.
TEST (StoredPresets, SeenByAFreshProcess)
{
    if (std::getenv (KEEP_HOME) == nullptr)
        GTEST_SKIP() << "run by ComeBackAfterARestart";

    TestProduct b;
    expectStoredPresetsCameBack (b);
}

TEST (StoredPresets, ComeBackAfterARestart)
{
    saveUserPresetAndDefault();

    // The same program, started again over the same home folder, which it keeps.
    ASSERT_EQ (0, ::setenv (KEEP_HOME, "1", 1));
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray (self, "--gtest_filter=StoredPresets.SeenByAFreshProcess"));
    ::unsetenv (KEEP_HOME);
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (120000));
    EXPECT_EQ (0u, child.getExitCode()) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

// A name read from the file is cut to a length a host can show; so is one the host gives.
TEST (StoredPresets, LongNamesAreCut)
{
    const juce::String longName = juce::String::repeatedString ("n", 100000);
    ASSERT_TRUE (juce::File (ParamList::getConfigFileFullPath ({})).createDirectory());
    ASSERT_TRUE (juce::File (ParamList::getConfigFileFullPath ("Lumbra.conf"))
                     .replaceWithText ("<QuorvaneLabs><presets><preset _No_=\"1000\" _Name_=\"" + longName +
                                       "\" gain=\"1.0\"/></presets></QuorvaneLabs>"));

    TestProduct p;
    EXPECT_EQ (juce::String::repeatedString ("n", ParamManager::Preset::MAX_NAME_LENGTH),
               p.getProgramName (FIRST_USER));

    p.changeProgramName (1, juce::String::repeatedString ("h", 500));
    EXPECT_EQ (ParamManager::Preset::MAX_NAME_LENGTH, p.getProgramName (1).length());
}
