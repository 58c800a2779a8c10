// Several processes (two DAWs, a DAW and a plug-in scanner) saving into the same settings files
// at the same moment: every save that reports success is in the file afterwards, and a user
// slot that one process took is never taken by another.
//
// The test starts its own program several times over the same home folder; each run does its
// share of the saves in SharedSettingsRace.OneWriter and prints what it saved.

#include "ConfigFile.h"
#include "GlobalParamList.h"
#include "UberParamManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

namespace
{
constexpr const char* KEEP_HOME = "LUMBRA_TEST_KEEP_HOME";
// "<writer number> <saves>" for a run started by the race.
constexpr const char* WRITER = "LUMBRA_TEST_SETTINGS_WRITER";

constexpr int WRITERS = 4;
constexpr int SAVES = 8;
constexpr int USER_SLOTS = WRITERS * SAVES + 4;
constexpr int FACTORY = 2;

juce::File maker() { return juce::File (ParamList::getConfigFileFullPath ({})); }
juce::File startFile() { return maker().getSiblingFile ("race-start"); }
juce::File readyFile (int writer) { return maker().getSiblingFile ("race-ready-" + juce::String (writer)); }

ParamManager* makeBank()
{
    auto* pm = new ParamManager (1, FACTORY + USER_SLOTS, USER_SLOTS);
    pm->addParameter (0, new Parameter ("gain", "Gain", "dB", -12.0, 12.0, 0.0, 1, "", 0));
    pm->commit();
    EXPECT_TRUE (pm->setFactoryDefaults (juce::String ("<presets><preset _Name_=\"Default\"><QuorvaneLabs gain=\"0.0\"/>"
                                                       "</preset><preset _Name_=\"Loud\"><QuorvaneLabs gain=\"6.0\"/>"
                                                       "</preset></presets>")));
    return pm;
}

juce::String keyFor (int writer, int save) { return "w" + juce::String (writer) + "_" + juce::String (save); }
juce::String nameFor (int writer, int save) { return "Preset " + keyFor (writer, save); }
} // namespace

// One writer of the race below; skipped unless the race started it.
TEST (SharedSettingsRace, OneWriter)
{
    const char* task = std::getenv (WRITER);
    if (task == nullptr)
        GTEST_SKIP() << "run by SeveralProcessesSavingAtOnceLoseNothing";
    const auto words = juce::StringArray::fromTokens (task, false);
    ASSERT_EQ (words.size(), 2);
    const int writer = words[0].getIntValue();
    const int saves = words[1].getIntValue();

    UberParamManager upm (makeBank(), "Lumbra.conf");
    upm.loadStoredPresets();
    GlobalParamList globals (1);
    globals.addParameter (0, new DiscreteParameter ("checkForUpdate", "Check", "", 0, 1, 1, "", 0));
    globals.setConfigFileName ("global.conf");

    // Everybody starts together.
    ASSERT_TRUE (readyFile (writer).create());
    for (int i = 0; i < 30000 && !startFile().exists(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_TRUE (startFile().exists());

    for (int k = 0; k < saves; ++k)
    {
        // A user preset in the lowest free slot, a shared configuration value of the product and
        // a value and the settings of the maker-wide file: each a read, a change and a write.
        upm.changeParameterFromUI (0, float (k) / float (saves));
        const int slot = upm.addUserPresetFromUI (nameFor (writer, k));
        std::printf ("preset %d %s\n", upm.paramManager->presetIndexToAttribute (slot), nameFor (writer, k).toRawUTF8());
        std::printf ("config %d\n", upm.setConfigValue ("race", keyFor (writer, k), "1") ? 1 : 0);
        std::printf ("global %d\n", globals.setConfigValue ("race", keyFor (writer, k), "1") ? 1 : 0);
        std::printf ("settings %d\n", globals.saveConfig() ? 1 : 0);
        std::fflush (stdout);
    }
}

TEST (SharedSettingsRace, SeveralProcessesSavingAtOnceLoseNothing)
{
    ASSERT_TRUE (maker().createDirectory());
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    std::vector<std::unique_ptr<juce::ChildProcess>> writers;
    for (int w = 0; w < WRITERS; ++w)
    {
        ASSERT_EQ (0, ::setenv (KEEP_HOME, "1", 1));
        ASSERT_EQ (0, ::setenv (WRITER, (juce::String (w) + " " + juce::String (SAVES)).toRawUTF8(), 1));
        writers.push_back (std::make_unique<juce::ChildProcess>());
        const bool started = writers.back()->start (juce::StringArray (self, "--gtest_filter=SharedSettingsRace.OneWriter"));
        ::unsetenv (KEEP_HOME);
        ::unsetenv (WRITER);
        ASSERT_TRUE (started);
    }

    auto allReady = [&]
    {
        for (int w = 0; w < WRITERS; ++w)
            if (!readyFile (w).exists())
                return false;
        return true;
    };
    for (int i = 0; i < 60000 && !allReady(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_TRUE (allReady());
    ASSERT_TRUE (startFile().create());

    // What each writer says it saved: preset number -> name, and how many other saves succeeded.
    std::map<int, juce::StringArray> claimed;
    std::map<juce::String, int> succeeded;
    for (auto& child : writers)
    {
        const auto output = child->readAllProcessOutput();
        ASSERT_TRUE (child->waitForProcessToFinish (120000));
        EXPECT_EQ (0u, child->getExitCode()) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        for (const auto& line : juce::StringArray::fromLines (output))
        {
            const auto words = juce::StringArray::fromTokens (line, false);
            if (words[0] == "preset" && words.size() == 4)
                claimed[words[1].getIntValue()].add (words[2] + " " + words[3]);
            else if (words.size() == 2 && (words[0] == "config" || words[0] == "global" || words[0] == "settings"))
                succeeded[words[0]] += words[1].getIntValue();
        }
    }

    // Every preset got a slot of its own, and the file holds each under that slot.
    EXPECT_EQ (claimed.count (-1), 0u) << "saves that found no slot";
    std::map<int, juce::String> stored;
    const auto conf = ConfigFile::parseFile (maker().getChildFile ("Lumbra.conf"));
    ASSERT_NE (conf, nullptr);
    if (const auto* list = conf->getChildByName ("presets"))
        for (const auto* record : list->getChildWithTagNameIterator ("preset"))
            if (!record->getBoolAttribute ("_Deleted_"))
                stored[record->getIntAttribute ("_No_")] = record->getStringAttribute ("_Name_");
    EXPECT_EQ (stored.size(), size_t (WRITERS * SAVES));
    for (const auto& [number, names] : claimed)
    {
        EXPECT_EQ (names.size(), 1) << "slot " << number << " taken by " << names.joinIntoString (", ");
        EXPECT_EQ (stored[number], names[0]) << "slot " << number;
    }

    // Every value is in the files, and every save said so.
    const auto global = ConfigFile::parseFile (maker().getChildFile ("global.conf"));
    ASSERT_NE (global, nullptr);
    for (int w = 0; w < WRITERS; ++w)
        for (int k = 0; k < SAVES; ++k)
        {
            juce::String value;
            EXPECT_TRUE (ConfigFile::getConfigValue_xml (conf.get(), "race", keyFor (w, k), value)) << keyFor (w, k);
            EXPECT_TRUE (ConfigFile::getConfigValue_xml (global.get(), "race", keyFor (w, k), value)) << keyFor (w, k);
        }
    EXPECT_NE (global->getChildByName ("checkForUpdate"), nullptr);
    for (const char* kind : {"config", "global", "settings"})
        EXPECT_EQ (succeeded[kind], WRITERS * SAVES) << kind;

    // Nothing is left beside the files.
    for (const auto& f : maker().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        EXPECT_TRUE (f.getFileName() == "Lumbra.conf" || f.getFileName() == "global.conf") << f.getFileName();
}
