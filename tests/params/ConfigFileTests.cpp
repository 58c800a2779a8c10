#include "ConfigFile.h"
#include "GlobalParamList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Every test process runs under a fresh HOME, so the maker folder starts out missing. Each
// test still uses file names of its own.
namespace
{
juce::File makerFolder() { return juce::File (ParamList::getConfigFileFullPath ({})); }
juce::File configFile (const juce::String& name) { return juce::File (ParamList::getConfigFileFullPath (name)); }

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (f.loadFileAsData (block));
    return block;
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void writeRaw (const juce::String& name, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    const auto file = configFile (name);
    if (bytes.isEmpty()) // replaceWithData would delete the file
        ASSERT_TRUE (file.deleteFile() && file.create());
    else
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_EQ (file.getSize(), (juce::int64)bytes.getSize());
}

void writeRaw (const juce::String& name, const juce::String& text) { writeRaw (name, bytesOf (text)); }

// The names and values of a section's attributes, in file order.
juce::StringArray attributesOf (const juce::String& fileName, const juce::String& section)
{
    juce::StringArray out;
    auto root = ConfigFile::parseFile (configFile (fileName));
    if (root == nullptr)
        return out;
    if (auto* e = root->getChildByName (section))
        for (int i = 0; i < e->getNumAttributes(); ++i)
            out.add (e->getAttributeName (i) + "=" + e->getAttributeValue (i));
    return out;
}

juce::StringArray childTags (const juce::String& fileName)
{
    juce::StringArray out;
    if (auto root = ConfigFile::parseFile (configFile (fileName)))
        for (auto* child : root->getChildIterator())
            out.add (child->getTagName());
    return out;
}

TEST (ConfigFile, SettingInAMissingFileCreatesFolderFileRootAndOneSection)
{
    ASSERT_FALSE (makerFolder().exists());

    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("Lumbra.conf", "theme", "selected", "Classic"));

    EXPECT_EQ (bytesOf (configFile ("Lumbra.conf")), bytesOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                              "\r\n"
                                                              "<QuorvaneLabs>\r\n"
                                                              "  <theme selected=\"Classic\"/>\r\n"
                                                              "</QuorvaneLabs>\r\n"));
    // No temporary file is left behind.
    EXPECT_EQ (makerFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (ConfigFile, KeysAppendOrReplaceInPlaceAndSectionsAppendAfterEverythingElse)
{
    writeRaw ("order.conf",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<QuorvaneLabs>\r\n"
              "  <presets><preset _No_=\"1000\" _Name_=\"Mine\" depth=\"3.5\">kept text</preset></presets>\r\n"
              "  <refreshRate fps=\"25\" extra=\"x\"/>\r\n"
              "</QuorvaneLabs>\r\n");
    auto presetsBefore = ConfigFile::parseFile (configFile ("order.conf"))->getChildByName ("presets")->toString();

    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("order.conf", "refreshRate", "mode", "2"));  // appended
    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("order.conf", "refreshRate", "fps", "60"));  // in place
    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("order.conf", "ui_scale", "scale", "1.25")); // new section
    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("order.conf", "ui_scale", "scale", "1.50"));

    EXPECT_EQ (attributesOf ("order.conf", "refreshRate"), juce::StringArray ("fps=60", "extra=x", "mode=2"));
    EXPECT_EQ (attributesOf ("order.conf", "ui_scale"), juce::StringArray ("scale=1.50"));
    EXPECT_EQ (childTags ("order.conf"), juce::StringArray ("presets", "refreshRate", "ui_scale"));
    EXPECT_EQ (ConfigFile::parseFile (configFile ("order.conf"))->getChildByName ("presets")->toString(),
               presetsBefore);
}

TEST (ConfigFile, GettersFindKeysAndFallbackKeysAndLeaveTheDefaultOtherwise)
{
    writeRaw ("read.conf", "<QuorvaneLabs>"
                           "<snap newName=\"1,2\" oldName=\"3,4\" legacyOnly=\"5\" empty=\"\"/>"
                           "<snap newName=\"second section\" onlyInSecond=\"x\"/>"
                           "</QuorvaneLabs>");
    struct Case
    {
        const char* section;
        const char* key;
        const char* fallbackKey;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"snap", "newName", "", true, "1,2"},
        {"snap", "newName", "oldName", true, "1,2"},  // the key wins over the fallback
        {"snap", "renamed", "legacyOnly", true, "5"}, // stored only under the older name
        {"snap", "legacyOnly", "", true, "5"},
        {"snap", "empty", "", true, ""},           // an empty text is still a value
        {"snap", "renamed", "", false, "default"}, // no fallback given
        {"snap", "renamed", "alsoMissing", false, "default"},
        {"snap", "onlyInSecond", "", false, "default"}, // only the first section counts
        {"theme", "selected", "", false, "default"},    // section absent
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.section) + "/" + c.key + "/" + c.fallbackKey);
        juce::String value = "default";
        EXPECT_EQ (ConfigFile::getConfigValue_slow ("read.conf", c.section, c.key, c.fallbackKey, value), c.found);
        EXPECT_EQ (value, c.value);

        if (juce::String (c.fallbackKey).isEmpty())
        {
            juce::String shortForm = "default";
            EXPECT_EQ (ConfigFile::getConfigValue_slow ("read.conf", c.section, c.key, shortForm), c.found);
            EXPECT_EQ (shortForm, c.value);
        }
    }

    // The short form never looks at a fallback.
    juce::String value = "default";
    EXPECT_FALSE (ConfigFile::getConfigValue_slow ("read.conf", "snap", "renamed", value));
    EXPECT_EQ (value, "default");

    // Writing goes to the first of two equal sections too.
    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("read.conf", "snap", "onlyInSecond", "y"));
    EXPECT_EQ (attributesOf ("read.conf", "snap"),
               juce::StringArray ("newName=1,2", "oldName=3,4", "legacyOnly=5", "empty=", "onlyInSecond=y"));
}

TEST (ConfigFile, LookupByHashSearchesOnlyTheFirstMatchingSection)
{
    writeRaw ("hash.conf", "<QuorvaneLabs><shortcuts enabled=\"1\" undo=\"ctrl+z\"/>"
                           "<shortcuts redo=\"ctrl+y\"/></QuorvaneLabs>");
    const int shortcuts = juce::String ("shortcuts").hashCode();

    juce::String value = "none";
    EXPECT_TRUE (
        ConfigFile::getConfigValueByHash_slow ("hash.conf", shortcuts, juce::String ("undo").hashCode(), value));
    EXPECT_EQ (value, "ctrl+z");

    value = "none";
    EXPECT_FALSE (
        ConfigFile::getConfigValueByHash_slow ("hash.conf", shortcuts, juce::String ("redo").hashCode(), value));
    EXPECT_FALSE (ConfigFile::getConfigValueByHash_slow ("hash.conf", juce::String ("theme").hashCode(), 0, value));
    EXPECT_FALSE (ConfigFile::getConfigValueByHash_slow ("missing.conf", shortcuts, 0, value));
    EXPECT_EQ (value, "none");
}

TEST (ConfigFile, AMissingFileIsReadAsNothingAndNotCreatedByReading)
{
    juce::String value = "default";
    EXPECT_FALSE (ConfigFile::getConfigValue_slow ("absent.conf", "theme", "selected", "old", value));
    EXPECT_EQ (value, "default");
    EXPECT_FALSE (configFile ("absent.conf").exists());
    EXPECT_FALSE (makerFolder().exists());

    juce::File file;
    std::unique_ptr<juce::XmlElement> root;
    EXPECT_FALSE (ConfigFile::openConfig ("absent.conf", file, root, false));
    EXPECT_EQ (root, nullptr);
    EXPECT_TRUE (ConfigFile::openConfig ("absent.conf", file, root, true));
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("QuorvaneLabs"));
    EXPECT_EQ (root->getNumChildElements(), 0);
    EXPECT_EQ (file, configFile ("absent.conf"));
    EXPECT_FALSE (file.exists()); // opening alone writes nothing
}

// Files the system did not write, or that were cut short, are neither read nor written.
TEST (ConfigFile, ForeignAndUnparsableFilesStayByteIdentical)
{
    juce::MemoryBlock binary;
    for (int i = 0; i < 64; ++i)
        binary.append ("\xff\x00\x13\x80", 4);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        {"foreign root", bytesOf ("<?xml version=\"1.0\"?>\n<OtherVendor><theme selected=\"Dark\"/></OtherVendor>\n")},
        {"cut short", bytesOf ("<?xml version=\"1.0\"?>\n<QuorvaneLabs><presets><preset _No_=\"1000\"/>")},
        {"unclosed quote", bytesOf ("<QuorvaneLabs><theme selected=\"Dark/></QuorvaneLabs>")},
        {"not XML", bytesOf ("theme=Dark\n")},
        {"empty", juce::MemoryBlock()},
        {"binary", binary},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeRaw ("damaged.conf", c.bytes);

        EXPECT_FALSE (ConfigFile::setConfigValue_slow ("damaged.conf", "theme", "selected", "Classic"));
        juce::String value = "default";
        EXPECT_FALSE (ConfigFile::getConfigValue_slow ("damaged.conf", "theme", "selected", value));
        EXPECT_FALSE (ConfigFile::getConfigValueByHash_slow ("damaged.conf", juce::String ("theme").hashCode(),
                                                             juce::String ("selected").hashCode(), value));
        EXPECT_EQ (value, "default");
        EXPECT_EQ (bytesOf (configFile ("damaged.conf")), c.bytes);

        // openConfig hands out what it parsed (a foreign root), or nothing, and says no.
        juce::File file;
        auto root = std::make_unique<juce::XmlElement> ("previous");
        EXPECT_FALSE (ConfigFile::openConfig ("damaged.conf", file, root, true));
        EXPECT_TRUE (root == nullptr || !root->hasTagName ("QuorvaneLabs"));
    }
}

// The writer indents every element by its depth: with the nesting a file may have bounded, a
// rewrite stays within a fixed amount per element of what it read, and rewriting it again
// adds nothing.
TEST (ConfigFile, RewritesStayProportionalToTheContent)
{
    const int depth = ConfigFile::getFileLimits().maxDepth;
    const int chains = 1000;
    // Foreign content as deep as a file may be, without any white space.
    std::string text = "<QuorvaneLabs>";
    for (int chain = 0; chain < chains; ++chain)
        for (const char* tag : {"<x>", "</x>"})
            for (int i = 1; i < depth; ++i)
                text += tag;
    text += "</QuorvaneLabs>";
    writeRaw ("deep.conf", juce::MemoryBlock (text.data(), text.size()));

    ASSERT_TRUE (ConfigFile::setConfigValue_slow ("deep.conf", "theme", "selected", "Dark"));
    const auto written = configFile ("deep.conf").getSize();
    // Two lines per element, each indented by at most two blanks per level, with CR LF.
    const auto elements = (juce::int64)chains * (depth - 1) + 2;
    EXPECT_LE (written, (juce::int64)text.size() + elements * 2 * (2 * (depth + 1) + 2) + 256);

    ASSERT_TRUE (ConfigFile::setConfigValue_slow ("deep.conf", "theme", "selected", "Rose"));
    EXPECT_EQ (configFile ("deep.conf").getSize(), written);
}

TEST (ConfigFile, NamesThatCouldNotBeReadBackAreRefused)
{
    ASSERT_TRUE (ConfigFile::setConfigValue_slow ("names.conf", "shortcuts", "undo", "ctrl+z"));
    const auto before = bytesOf (configFile ("names.conf"));

    const char* badNames[] = {"", "two words", "1st", "a<b", "x\"y", "-lead", "tab\tkey", "slash/key"};
    for (const char* bad : badNames)
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (ConfigFile::setConfigValue_slow ("names.conf", bad, "key", "v"));
        EXPECT_FALSE (ConfigFile::setConfigValue_slow ("names.conf", "shortcuts", bad, "v"));
        EXPECT_EQ (bytesOf (configFile ("names.conf")), before);
    }
    EXPECT_FALSE (ConfigFile::setConfigValue_slow ("fresh.conf", "shortcuts", "two words", "v"));
    EXPECT_FALSE (configFile ("fresh.conf").exists());

    // Names the system uses, and values of any kind, are fine.
    const juce::String value = "a \"quoted\" <tag> & 'more'\r\nsecond line\t|,;=";
    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("names.conf", "on_load", "AAX_useLegacyPluginID", "1"));
    EXPECT_TRUE (ConfigFile::setConfigValue_slow ("names.conf", "shortcuts", "preset.next_enabled", value));
    juce::String read;
    EXPECT_TRUE (ConfigFile::getConfigValue_slow ("names.conf", "shortcuts", "preset.next_enabled", read));
    EXPECT_EQ (read, value);
}

TEST (ConfigFile, FailuresToCreateOrWriteAreReportedAndLeaveOtherFilesAlone)
{
    // The maker folder cannot be created: a plain file stands where it belongs.
    ASSERT_FALSE (makerFolder().exists());
    ASSERT_TRUE (makerFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (makerFolder().replaceWithText ("not a folder"));

    juce::File file ("/untouched");
    auto root = std::make_unique<juce::XmlElement> ("previous");
    EXPECT_FALSE (ConfigFile::openConfig ("Lumbra.conf", file, root, true));
    EXPECT_EQ (file, juce::File ("/untouched"));
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("previous"));
    EXPECT_FALSE (ConfigFile::setConfigValue_slow ("Lumbra.conf", "theme", "selected", "Classic"));
    EXPECT_EQ (makerFolder().loadFileAsString(), "not a folder");

    ASSERT_TRUE (makerFolder().deleteFile());

    // The write itself fails: the file's folder does not exist.
    EXPECT_FALSE (ConfigFile::setConfigValue_slow ("no-such-folder/x.conf", "theme", "selected", "Classic"));
    EXPECT_FALSE (ConfigFile::saveConfig (configFile ("x.conf"), nullptr));

    // A folder where the file belongs is neither read nor replaced.
    ASSERT_TRUE (configFile ("dir.conf").createDirectory());
    EXPECT_FALSE (ConfigFile::setConfigValue_slow ("dir.conf", "theme", "selected", "Classic"));
    EXPECT_TRUE (configFile ("dir.conf").isDirectory());
}

// A save cut short (the host killed) leaves its temporary file beside the settings file. The
// next save of that file removes such leftovers: files of its own temporaries' naming that no
// writer holds open and that are not brand new. Anything else stays, however it is named.
TEST (ConfigFile, ASaveRemovesTheStaleTemporariesOfItsFile)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    enum Kind
    {
        file,
        folder,
        link
    };
    struct Case
    {
        const char* name;
        Kind kind;
        bool old;  // last changed an hour ago, else just now
        bool held; // open and locked, as a save in progress holds it
        bool removed;
    };
    const Case cases[] = {
        {".stale.conf.tmp-7f3e9a0c1b2d4e5f", file, true, false, true},
        {".stale.conf.tmp-a", file, true, false, true},
        {".stale.conf.tmp-1e2d", file, false, false, false},
        {".stale.conf.tmp-2e2d", file, true, true, false},
        {".stale.conf.tmp-3e2d", folder, true, false, false},
        {".stale.conf.tmp-4e2d", link, true, false, false},
        {".stale.conf.tmp-", file, true, false, false},
        {".stale.conf.tmp-xyz", file, true, false, false},
        {".stale.conf.tmp-7f3e9a0c1b2d4e5f0", file, true, false, false},
        {".other.conf.tmp-5e2d", file, true, false, false},
        {"stale.conf.tmp-6e2d", file, true, false, false},
    };

    std::vector<int> held;
    for (const auto& c : cases)
    {
        const auto path = configFile (c.name).getFullPathName();
        switch (c.kind)
        {
            case file: ASSERT_TRUE (configFile (c.name).replaceWithText ("partial")); break;
            case folder: ASSERT_TRUE (configFile (c.name).createDirectory()); break;
            case link: ASSERT_EQ (::symlink ("stale.conf", path.toRawUTF8()), 0); break;
        }
        if (c.old)
        {
            const timespec hourAgo[] = {{::time (nullptr) - 3600, 0}, {::time (nullptr) - 3600, 0}};
            ASSERT_EQ (::utimensat (AT_FDCWD, path.toRawUTF8(), hourAgo, AT_SYMLINK_NOFOLLOW), 0) << c.name;
        }
        if (c.held)
        {
            held.push_back (::open (path.toRawUTF8(), O_RDWR | O_CLOEXEC));
            ASSERT_EQ (::flock (held.back(), LOCK_EX), 0);
        }
    }

    ASSERT_TRUE (ConfigFile::setConfigValue_slow ("stale.conf", "theme", "selected", "Classic"));
    for (const auto& c : cases)
    {
        struct stat info;
        EXPECT_EQ (::lstat (configFile (c.name).getFullPathName().toRawUTF8(), &info) != 0, c.removed) << c.name;
    }
    for (const int fd : held)
        ::close (fd);
}

TEST (ConfigFile, ReadingAFileDoesNotFollowReferencesToOtherFiles)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    ASSERT_TRUE (configFile ("other.dtd").replaceWithText ("<!ENTITY secret \"TOPSECRET\">"));
    writeRaw ("refs.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE QuorvaneLabs SYSTEM \"other.dtd\">\n"
                           "<QuorvaneLabs><theme selected=\"&secret;\"/></QuorvaneLabs>\n");

    // A file with a document type declaration is not read at all (and so not rewritten).
    juce::String value;
    EXPECT_FALSE (ConfigFile::getConfigValue_slow ("refs.conf", "theme", "selected", value));
    EXPECT_FALSE (value.contains ("TOPSECRET"));
    EXPECT_FALSE (ConfigFile::setConfigValue_slow ("refs.conf", "theme", "selected", "Classic"));
    EXPECT_FALSE (configFile ("refs.conf").loadFileAsString().contains ("Classic"));
}

TEST (ConfigFile, GlobalSettingsKeepConfigurationValuesBesideTheSettings)
{
    GlobalParamList list (1);
    list.addParameter (0, new DiscreteParameter ("sliderMode", "", "", 0, 1, 0, "velocity|linear", 0));
    list.commit();

    // Not bound to a file yet: nothing to read or write.
    juce::String value = "default";
    EXPECT_FALSE (list.setConfigValue ("last_update_check", "time", "1700000000000"));
    EXPECT_FALSE (list.getConfigValue ("last_update_check", "time", value));
    EXPECT_EQ (value, "default");

    list.setConfigFileName ("global.conf");
    EXPECT_TRUE (list.setConfigValue ("last_update_check", "time", "1700000000000"));
    EXPECT_TRUE (list.setConfigValue ("last_update_check", "version", "1.1.0"));
    EXPECT_TRUE (list.getConfigValue ("last_update_check", "time", value));
    EXPECT_EQ (value, "1700000000000");

    // The settings writer and the configuration values leave each other alone.
    ASSERT_TRUE (list[0]->setValueText ("linear"));
    list.saveConfig();
    EXPECT_EQ (childTags ("global.conf"), juce::StringArray ("sliderMode", "last_update_check"));
    EXPECT_EQ (attributesOf ("global.conf", "last_update_check"),
               juce::StringArray ("time=1700000000000", "version=1.1.0"));
    EXPECT_TRUE (list.setConfigValue ("last_update_check", "time", "1800000000000"));
    EXPECT_EQ (ConfigFile::parseFile (configFile ("global.conf"))->getChildByName ("sliderMode")->getAllSubText(),
               "linear");
}
} // namespace
