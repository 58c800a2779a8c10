#include "ManagerFileFixture.h"

using namespace manager_fixture;

namespace
{
using SharedConfig = ManagerWithFiles;

int filesInMakerFolder() { return makerFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

TEST_F (SharedConfig, TwoInstancesShareOneCopyAndNoticeEachOthersChanges)
{
    UberParamManager other{makeParams(), "Lumbra.conf"};

    EXPECT_TRUE (upm.setConfigValue ("theme", "selected", "Dark"));
    EXPECT_TRUE (confFile().loadFileAsString().contains ("selected=\"Dark\""));

    // Each instance learns once that the copy was loaded or written.
    EXPECT_TRUE (other.isConfigModified (true, true));
    EXPECT_FALSE (other.isConfigModified (true, true));
    EXPECT_TRUE (upm.isConfigModified (true, true));
    EXPECT_FALSE (upm.isConfigModified (true, true));

    // The other instance reads the value from memory: the disk is not consulted.
    ASSERT_TRUE (confFile().deleteFile());
    juce::String value = "unset";
    EXPECT_TRUE (other.getConfigValue ("theme", "selected", value));
    EXPECT_EQ (value, "Dark");

    // A change by the other instance reaches the first, with its notice.
    EXPECT_TRUE (other.setConfigValue ("theme", "selected", "Light"));
    EXPECT_TRUE (upm.isConfigModified (false, true));
    EXPECT_TRUE (upm.isConfigModified (true, true));
    EXPECT_FALSE (upm.isConfigModified (true, true));
    EXPECT_TRUE (upm.getConfigValue ("theme", "selected", value));
    EXPECT_EQ (value, "Light");

    // The file was gone: the write started from an empty root and holds only that section.
    auto root = ConfigFile::parseFile (confFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "theme");
}

TEST_F (SharedConfig, LookupsFallBackToOlderKeysAndLeaveTheDefaultOtherwise)
{
    writeConf ("<QuorvaneLabs><ui scale_old=\"1.5\" theme=\"Dark\"/></QuorvaneLabs>");

    juce::String value = "default";
    EXPECT_FALSE (upm.getConfigValue ("missing", "scale", value));
    EXPECT_EQ (value, "default");
    EXPECT_FALSE (upm.getConfigValue ("ui", "scale", value));
    EXPECT_EQ (value, "default");
    EXPECT_TRUE (upm.getConfigValue ("ui", "scale", "scale_old", value));
    EXPECT_EQ (value, "1.5");
    EXPECT_TRUE (upm.getConfigValueByHash (juce::String ("ui").hashCode(), juce::String ("theme").hashCode(), value));
    EXPECT_EQ (value, "Dark");
}

TEST_F (SharedConfig, TheFileIsWrittenOnlyWhenAValueChanges)
{
    writeConf ("<QuorvaneLabs><theme selected=\"Dark\"/><presets><preset _No_=\"1000\" _Name_=\"Mine\"/></presets>"
               "</QuorvaneLabs>");
    ASSERT_TRUE (confFile().setLastModificationTime (longAgo()));
    const auto before = bytesOf (confFile());

    // Also the first call of the process, before anything loaded the copy.
    EXPECT_TRUE (upm.setConfigValue ("theme", "selected", "Dark"));
    EXPECT_TRUE (upm.setConfigValue ("theme", "selected", "Dark"));
    EXPECT_EQ (bytesOf (confFile()), before);
    EXPECT_EQ (confFile().getLastModificationTime(), longAgo());

    // A change rewrites the file in one piece, keeping everything else it holds.
    const int revision = UberParamManager::config_root_revision;
    EXPECT_TRUE (upm.setConfigValue ("theme", "selected", "Light"));
    EXPECT_NE (confFile().getLastModificationTime(), longAgo());
    EXPECT_GT (UberParamManager::config_root_revision.load(), revision);
    EXPECT_EQ (liveRecords(), juce::StringArray ("1000=Mine"));
    EXPECT_EQ (filesInMakerFolder(), 1);

    // Names that could not be read back are refused.
    EXPECT_FALSE (upm.setConfigValue ("theme", "two words", "x"));
}

TEST_F (SharedConfig, DamagedAndForeignFilesAreNeverWritten)
{
    const char* texts[] = {"<QuorvaneLabs><theme selected=\"Dark\"", "<Other><theme selected=\"Dark\"/></Other>"};
    for (const char* text : texts)
    {
        SCOPED_TRACE (text);
        clearFiles();
        writeConf (text);
        const auto before = bytesOf (confFile());

        EXPECT_FALSE (upm.setConfigValue ("theme", "selected", "Light"));
        upm.dumpSnapValues (true);
        EXPECT_EQ (bytesOf (confFile()), before);
        EXPECT_EQ (filesInMakerFolder(), 1);
    }
}

// A copy loaded in the same second as a preset save sees the same modification time; its
// next write must still keep the preset.
TEST_F (SharedConfig, AWriteKeepsAPresetSavedInTheSameSecond)
{
    writeConf ("<QuorvaneLabs><theme selected=\"Light\"/></QuorvaneLabs>");
    juce::String value;
    EXPECT_TRUE (upm.getConfigValue ("theme", "selected", value)); // loads the copy

    pm().setCurrentPreset (FIRST_USER, true);
    ASSERT_TRUE (pm().saveCurrentPreset ("Lumbra.conf"));
    ASSERT_TRUE (confFile().setLastModificationTime (UberParamManager::config_file_modification));

    EXPECT_TRUE (upm.setConfigValue ("theme", "selected", "Dark"));
    EXPECT_EQ (liveRecords(), juce::StringArray ("1000=USER001"));
    EXPECT_TRUE (confFile().loadFileAsString().contains ("selected=\"Dark\""));
}

TEST_F (SharedConfig, FileChangesAreSeenWhenCheckedOrAfterTheLastInstanceWent)
{
    writeConf ("<QuorvaneLabs><ui scale=\"1\"/></QuorvaneLabs>");
    juce::String value;
    ASSERT_TRUE (upm.getConfigValue ("ui", "scale", value));
    EXPECT_TRUE (upm.isConfigModified (true, true));

    // Another process rewrites the file: the copy keeps its value until a check re-loads it.
    writeConf ("<QuorvaneLabs><ui scale=\"2\"/></QuorvaneLabs>");
    ASSERT_TRUE (confFile().setLastModificationTime (longAgo (2002)));
    EXPECT_TRUE (upm.getConfigValue ("ui", "scale", value));
    EXPECT_EQ (value, "1");
    EXPECT_FALSE (upm.isConfigModified (false, true)); // nothing in memory moved
    EXPECT_TRUE (upm.isConfigModified (false, false));
    EXPECT_TRUE (upm.getConfigValue ("ui", "scale", value));
    EXPECT_EQ (value, "1");
    EXPECT_TRUE (upm.isConfigModified (true, false));
    EXPECT_TRUE (upm.getConfigValue ("ui", "scale", value));
    EXPECT_EQ (value, "2");
    EXPECT_FALSE (upm.isConfigModified (true, false));
    EXPECT_FALSE (upm.isConfigModified (true, true));

    // After the last instance released the copy, the next read loads the file again.
    writeConf ("<QuorvaneLabs><ui scale=\"3\"/></QuorvaneLabs>");
    ASSERT_TRUE (confFile().setLastModificationTime (longAgo (2003)));
    UberParamManager::cleanupLastInstance();
    EXPECT_EQ (UberParamManager::config_root, nullptr);
    EXPECT_TRUE (upm.getConfigValue ("ui", "scale", value));
    EXPECT_EQ (value, "3");
    EXPECT_TRUE (upm.isConfigModified (true, true));
}

TEST_F (SharedConfig, SnapOverridesReplaceTheGivenListThroughTheBoundedReader)
{
    auto snaps = [this] (int index)
    {
        juce::StringArray out;
        for (double v : p (index).getSnapValueList())
            out.add (juce::String (v));
        return out.joinIntoString (",");
    };

    writeConf ("<QuorvaneLabs><snap depth=\"2,4,6\" Band1_freq=\"100,1000\" timing=\":10:1000:0.0000001L\" "
               "gain_l=\":-12:12:-1\"/></QuorvaneLabs>");

    upm.setSnapValues (DEPTH, "5,10", false);
    EXPECT_EQ (snaps (DEPTH), "0,5,10,20");
    upm.setSnapValues (DEPTH, "5,10", true);
    EXPECT_EQ (snaps (DEPTH), "0,2,4,6,20");
    upm.setSnapValues (MODE, "1", true); // no entry: the given list
    EXPECT_EQ (snaps (MODE), "0,1");

    // Hostile ranges end at the reader's bounds.
    upm.setSnapValues (TIMING, "100", true);
    EXPECT_EQ (p (TIMING).getNumSnapValues(), Parameter::MAX_SNAP_VALUES);
    upm.setSnapValues (GAIN_L, "0", true);
    EXPECT_LE (p (GAIN_L).getNumSnapValues(), 2);

    // Band 0 takes the override; the template, the other static band and dynamic bands take
    // the given list.
    upm.setSnapValues (FREQ1, "200,2000", true);
    EXPECT_EQ (snaps (FREQ1), "20,100,1000,20000");
    EXPECT_EQ (snaps (FREQ2), "20,200,2000,20000");
    ASSERT_TRUE (pm().addDynamicBand());
    EXPECT_EQ (pm()[freqId (2)]->getSnapValues(), p (FREQ2).getSnapValues());

    // A slider map with its snap list, override included.
    upm.setInterpolationMap (DEPTH, "0,5,20", true);
    EXPECT_EQ (snaps (DEPTH), "0,2,4,6,20");
    EXPECT_EQ (p (DEPTH).getInterpolationMap().size(), 3);

    // A scale's list takes the same override, without an entry the given list.
    for (const int index : {DEPTH, GAIN_R})
    {
        p (index).addScale ("0,10,12", "0,0.5,1", "1,2");
        p (index).addScale ("0,5,12", "0,0.5,1", "1,2");
        upm.setScaleSnapValues (index, 1, "7", true);
        p (index).selectScale (1);
    }
    EXPECT_EQ (snaps (DEPTH), "0,2,4,6,20");
    EXPECT_EQ (snaps (GAIN_R), "-12,7,12");
    p (DEPTH).selectScale (0);
    EXPECT_EQ (snaps (DEPTH), "0,1,2,20");
}

TEST_F (SharedConfig, SnapListsAreDumpedOnlyWhereMissingOrDifferent)
{
    writeConf ("<QuorvaneLabs><snap depth=\"1,2\"/></QuorvaneLabs>");
    upm.setSnapValues (FREQ1, "100,1000", false);

    upm.dumpSnapValues (false);
    auto root = ConfigFile::parseFile (confFile());
    ASSERT_NE (root, nullptr);
    const auto* snap = root->getChildByName ("snap");
    ASSERT_NE (snap, nullptr);
    EXPECT_EQ (snap->getStringAttribute ("depth"), "1,2");
    EXPECT_EQ (snap->getStringAttribute ("Band1_freq"), p (FREQ1).getSnapValues());
    EXPECT_EQ (snap->getStringAttribute ("timing"), p (TIMING).getSnapValues());
    EXPECT_FALSE (snap->hasAttribute ("Band2_freq")); // band 1 follows band 0

    // Nothing missing, nothing different: the file stays as it is.
    ASSERT_TRUE (confFile().setLastModificationTime (longAgo()));
    upm.dumpSnapValues (false);
    EXPECT_EQ (confFile().getLastModificationTime(), longAgo());

    upm.dumpSnapValues (true);
    EXPECT_NE (confFile().getLastModificationTime(), longAgo());
    EXPECT_TRUE (confFile().loadFileAsString().contains ("depth=\"" + p (DEPTH).getSnapValues() + "\""));

    ASSERT_TRUE (confFile().setLastModificationTime (longAgo()));
    upm.dumpSnapValues (true);
    EXPECT_EQ (confFile().getLastModificationTime(), longAgo());
}
} // namespace
