/*
 * Checks that number texts and settings files do not change when the process locale writes
 * decimals with a comma. The fixture switches LC_NUMERIC before each test and restores it
 * afterwards, since the setting holds for the whole process. The tests then format and parse
 * parameter values and send one through a file and back.
 */
#include "FrequencyParameter.h"
#include "GlobalParamList.h"
#include "Parameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Puts the process into a comma-decimal LC_NUMERIC, as some hosts do. Uses an installed
// German locale when there is one, else compiles one into the test's home folder.
class CommaDecimalLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tryLocale())
        {
            const juce::File dir =
                juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("locale");
            dir.createDirectory();
            const juce::String command =
                "localedef -c -i de_DE -f UTF-8 '" + dir.getFullPathName() + "/de_DE.UTF-8' >/dev/null 2>&1";
            // The exit status is not used; the second tryLocale() decides whether the build
            // worked.
            std::system (command.toRawUTF8());
            // Copied into a string before setenv, which may invalidate the pointer from getenv.
            if (const char* before = std::getenv ("LOCPATH"))
                previousLocalePath = before;
            setLocalePath = true;
            setenv ("LOCPATH", dir.getFullPathName().toRawUTF8(), 1);
            if (!tryLocale())
                GTEST_SKIP() << "no comma-decimal locale available (de_DE.UTF-8 neither installed nor buildable)";
        }
    }

    // The locale path goes with the test: processes started later would inherit it (and glibc
    // keeps memory for it in every one of them).
    void TearDown() override
    {
        // Runs after a skipped SetUp too, so the environment is restored in that case as well. An
        // empty earlier LOCPATH is treated like an unset one.
        std::setlocale (LC_NUMERIC, "C");
        if (setLocalePath && previousLocalePath.empty())
            unsetenv ("LOCPATH");
        else if (setLocalePath)
            setenv ("LOCPATH", previousLocalePath.c_str(), 1);
    }

    bool setLocalePath = false;
    std::string previousLocalePath;

    static bool tryLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        {
            if (std::setlocale (LC_NUMERIC, name) != nullptr)
            {
                // An accepted name does not prove a decimal comma, so a number is printed to see:
                // 2.5 must come out as "2,5".
                char text[16];
                std::snprintf (text, sizeof (text), "%.1f", 2.5);
                if (juce::String (text) == "2,5")
                    return true;
            }
        }
        // A locale that was accepted but printed no comma may still be active here.
        std::setlocale (LC_NUMERIC, "C");
        return false;
    }
};

TEST_F (CommaDecimalLocale, TextsAreTheSameAsInTheCLocale)
{
    Parameter pct ("amount", "", "%", 0.0, 100.0, 50.0, 1, "", 0);
    // Both values are ties at one decimal and round upward: 42.25 gives 42.3 and -0.25 gives -0.2.
    // Plain printf rounding to even would give 42.2.
    EXPECT_EQ (pct.logicalToTextLabel (42.25), "42.3 %");
    EXPECT_EQ (pct.logicalToText (-0.25), "-0.2");

    for (const char* text : {"2.5", "2,5", " 2.5 %"})
    {
        double out = 0.0;
        EXPECT_TRUE (pct.textToLogical (text, out)) << text;
        EXPECT_DOUBLE_EQ (out, 2.5) << text;
    }

    FrequencyParameter f ("freq", "", 20.0, 20000.0, 1000.0, 0, "", 0);
    EXPECT_EQ (f.logicalToTextLabel (2650.0), "2.7 kHz");
    double hz = 0.0;
    EXPECT_TRUE (f.textToLogical ("2.5k", hz));
    EXPECT_DOUBLE_EQ (hz, 2500.0);
    EXPECT_TRUE (f.textToLogical ("2,5 kHz", hz));
    EXPECT_DOUBLE_EQ (hz, 2500.0);

    pct.setSnapValues ("0.5,25.25");
    // The comma separates entries here, so 0.5 written as "0,5" would read as two values. The
    // range ends 0 and 100 are added, and 25.25 is rounded to 25.3.
    EXPECT_EQ (pct.getSnapValues(), "0.0,0.5,25.3,100.0");
    pct.setInterpolationMap ("0,10,100");
    EXPECT_FLOAT_EQ (pct.getInterpolationMap().getPoints()[1].first, 0.5f);
}

TEST_F (CommaDecimalLocale, SettingsFilesReadBackUnchanged)
{
    ParamList list (1);
    list.addParameter (0, new Parameter ("gain", "", "dB", -24.0, 24.0, 0.0, 2, "", 0));
    ASSERT_TRUE (list[0]->setValueText ("-3.75"));
    ASSERT_TRUE (list.saveState ("locale.conf", false));

    auto root = juce::XmlDocument::parse (juce::File (ParamList::getConfigFileFullPath ("locale.conf")));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("gain")->getAllSubText(), "-3.75");

    ParamList again (1);
    again.addParameter (0, new Parameter ("gain", "", "dB", -24.0, 24.0, 0.0, 2, "", 0));
    again.loadState (juce::String ("locale.conf"));
    // The new list starts at 0.0, so this value can only come from the file. It fits the two
    // decimals stored, so nothing is lost to rounding.
    EXPECT_DOUBLE_EQ (again[0]->getLogicalValue(), -3.75);
}
} // namespace
