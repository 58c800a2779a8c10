// The maker's local data: export, import, deletion and the write-access check, in the test's
// HOME, directly and through the commands with their prompts (a recorder answers them). The
// file-system failures are provoked so that they hold for root too: a file where a folder
// belongs, a file-size limit, or a rename or removal step replaced by one that fails.

#include "CommandTestSupport.h"
#include "PromptTestSupport.h"
#include "localdata/LocalDataCommands.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace editor_test;
using Outcome = LocalData::Outcome;

namespace
{
juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

struct LocalDataTest : ::testing::Test
{
    void SetUp() override
    {
        data = LocalData();
        folder = data.getFolder();
        ASSERT_TRUE (folder.isAChildOf (home())) << folder.getFullPathName();
        outside = home().getChildFile ("outside");
        desktop = home().getChildFile ("Desktop");
        ASSERT_TRUE (outside.createDirectory());
        ASSERT_TRUE (desktop.createDirectory());
        ASSERT_TRUE (outside.getChildFile ("secret.txt").replaceWithText ("SECRET"));
    }

    /** global.conf, a product file, a file in a subfolder, a link to an outside file and one
        to an outside folder. */
    void fill()
    {
        ASSERT_TRUE (folder.getChildFile ("presets").createDirectory());
        ASSERT_TRUE (folder.getChildFile ("global.conf").replaceWithText ("<global sliderMode=\"1\"/>"));
        ASSERT_TRUE (folder.getChildFile ("Lumbra.conf").replaceWithText ("<Lumbra/>"));
        ASSERT_TRUE (folder.getChildFile ("presets/mine.txt").replaceWithText ("mine"));
        ASSERT_TRUE (outside.getChildFile ("secret.txt").createSymbolicLink (folder.getChildFile ("link.txt"), true));
        ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("linked folder"), true));
    }

    juce::File package (const juce::String& name = "package.zip") const { return desktop.getChildFile (name); }

    /** Temporary folders of ours left beside the data folder. */
    juce::StringArray leftovers() const
    {
        juce::StringArray left;
        for (const auto& name : namesIn (folder.getParentDirectory()))
            if (name.startsWith (data.getTemporaryPrefix()))
                left.add (name);
        return left;
    }

    LocalData data;
    juce::File folder, outside, desktop;
};

/** Rename and remove steps that fail at a chosen call (counted from 1; 0: never). */
struct FailingSteps
{
    int failRename = 0, failRemoveOf = 0;
    juce::String removeMatching; // the removal of an entry with this name fails
    int renames = 0;

    LocalData::FileSteps steps()
    {
        const auto system = LocalData::systemFileSteps();
        return {[this, system] (const juce::File& from, const juce::File& to)
                { return ++renames == failRename ? false : system.rename (from, to); },
                [this, system] (const juce::File& entry, bool isFolder)
                {
                    if (removeMatching.isNotEmpty() && entry.getFileName() == removeMatching)
                        return false;
                    return system.remove (entry, isFolder);
                }};
    }
};

struct Commands
{
    explicit Commands (const LocalData& data)
        : prompter (std::make_shared<RecordingPrompter>()), launcher (std::make_shared<RecordingLauncher>()),
          commands (prompter, launcher, LocalDataCommands::frameworkTexts ("Lumbra"), data)
    {
    }
    std::shared_ptr<RecordingPrompter> prompter;
    std::shared_ptr<RecordingLauncher> launcher;
    LocalDataCommands commands;
};
} // namespace

//==============================================================================
// Export

TEST_F (LocalDataTest, ExportStoresTheRegularFilesAndNothingBehindLinks)
{
    fill();
    const auto before = snapshot (folder);
    ASSERT_TRUE (data.exportTo (package()).ok());

    EXPECT_EQ (zipEntryNames (package()), juce::StringArray ({"Lumbra.conf", "global.conf", "presets/mine.txt"}));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (package().loadFileAsData (bytes));
    EXPECT_FALSE (bytes.toString().contains ("SECRET"));
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_EQ (namesIn (desktop), juce::StringArray ({"package.zip"}));
    EXPECT_EQ (snapshot (outside).at ("secret.txt"), "SECRET");
}

TEST_F (LocalDataTest, ExportWithoutGlobalConfSaysSoAndWritesNothing)
{
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Lumbra.conf").replaceWithText ("<Lumbra/>"));
    // A link named global.conf is not local data either.
    ASSERT_TRUE (outside.getChildFile ("secret.txt").createSymbolicLink (folder.getChildFile ("global.conf"), true));

    Commands c (data);
    c.commands.setStartingFolder (desktop);
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    EXPECT_TRUE (c.prompter->files.empty());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    EXPECT_EQ (c.prompter->messages[0].title, "Can't find local data");
    EXPECT_EQ (c.prompter->messages[0].text, "Error: Invalid local data structure.");
    EXPECT_EQ (data.exportTo (package()).outcome, Outcome::noLocalData);
    EXPECT_TRUE (namesIn (desktop).isEmpty());
}

TEST_F (LocalDataTest, ExportThroughTheChooserReplacesAnEarlierFile)
{
    fill();
    ASSERT_TRUE (package().replaceWithText ("earlier"));
    Commands c (data);
    c.commands.setStartingFolder (desktop);
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->files.size(), 1u);
    const auto& request = c.prompter->files[0].request;
    EXPECT_EQ (request.title, "File to be exported");
    EXPECT_EQ (request.startingPoint, desktop);
    EXPECT_EQ (request.patterns, "*.zip");
    EXPECT_TRUE (request.save && request.warnAboutOverwriting);

    c.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());
    EXPECT_EQ (c.prompter->messageTitles(), juce::StringArray ({"Local data export complete"}));
    EXPECT_EQ (zipEntryNames (package()).size(), 3);
}

TEST_F (LocalDataTest, AFailedExportLeavesTheEarlierFileAndNoPartialFile)
{
    fill();
    // A big file, so the package cannot be written under the file-size limit below.
    juce::MemoryBlock noise (256 * 1024);
    juce::Random random (7);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    ASSERT_TRUE (folder.getChildFile ("presets/big.bin").replaceWithData (noise.getData(), noise.getSize()));
    ASSERT_TRUE (package().replaceWithText ("earlier"));

    struct Case
    {
        const char* name;
        std::function<void (LocalData&)> arrange;
        std::function<void()> restore;
    };
    rlimit saved{};
    getrlimit (RLIMIT_FSIZE, &saved);
    FailingSteps failing;
    const std::vector<Case> cases = {
        {"the disk is full (file-size limit)",
         [&] (LocalData&)
         {
             std::signal (SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             small.rlim_cur = 64 * 1024;
             setrlimit (RLIMIT_FSIZE, &small);
         },
         [&] { setrlimit (RLIMIT_FSIZE, &saved); }},
        {"the rename fails",
         [&] (LocalData& d)
         {
             failing.failRename = 1;
             d.setFileSteps (failing.steps());
         },
         [] {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto d = data;
        c.arrange (d);
        const auto result = d.exportTo (package());
        c.restore();
        EXPECT_EQ (result.outcome, Outcome::exportFailed);
        EXPECT_EQ (package().loadFileAsString(), "earlier");
        EXPECT_EQ (namesIn (desktop), juce::StringArray ({"package.zip"}));
    }

    // A target in a "folder" that is a file: nothing is created anywhere.
    ASSERT_TRUE (desktop.getChildFile ("notes").replaceWithText ("a file"));
    Commands c (data);
    c.commands.setStartingFolder (desktop);
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    c.prompter->pick (desktop.getChildFile ("notes/package.zip"));
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    EXPECT_EQ (c.prompter->messages[0].title, "Local data export failed");
    EXPECT_TRUE (c.prompter->messages[0].text.contains ("could not be written")) << c.prompter->messages[0].text;
    EXPECT_EQ (namesIn (desktop), juce::StringArray ({"notes", "package.zip"}));
    EXPECT_EQ (desktop.getChildFile ("notes").loadFileAsString(), "a file");
}

//==============================================================================
// Import

TEST_F (LocalDataTest, AValidImportReplacesTheFolderAndKeepsTheOldOne)
{
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    const auto exported = snapshot (folder);

    // The data changes after the export; an old backup is there from an earlier import.
    ASSERT_TRUE (folder.getChildFile ("global.conf").replaceWithText ("<global sliderMode=\"0\"/>"));
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("new"));
    ASSERT_TRUE (data.getBackupFolder().getChildFile ("ancient.txt").create());
    const auto current = snapshot (folder);

    Commands c (data);
    c.commands.setStartingFolder (desktop);
    c.commands.importData (nullptr);
    ASSERT_EQ (c.prompter->files.size(), 1u);
    EXPECT_EQ (c.prompter->files[0].request.title, "Select local data package to be imported");
    EXPECT_FALSE (c.prompter->files[0].request.save);
    c.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());

    ASSERT_EQ (c.prompter->messages.size(), 1u);
    EXPECT_EQ (c.prompter->messages[0].title, "Local data import complete");
    auto expected = exported;
    expected.erase ("link.txt");
    expected.erase ("linked folder");
    EXPECT_EQ (snapshot (folder), expected);
    EXPECT_EQ (snapshot (data.getBackupFolder()), current);
    EXPECT_EQ (folder.getParentDirectory().getChildFile ("Quorvane Labs.old"), data.getBackupFolder());
    EXPECT_TRUE (leftovers().isEmpty());
    EXPECT_EQ (snapshot (outside).at ("secret.txt"), "SECRET");
}

TEST_F (LocalDataTest, ImportWithoutLocalDataCreatesTheFolder)
{
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    ASSERT_TRUE (data.remove().ok());
    ASSERT_TRUE (data.importFrom (package()).ok());
    EXPECT_EQ (folder.getChildFile ("presets/mine.txt").loadFileAsString(), "mine");
    EXPECT_FALSE (data.getBackupFolder().exists());
}

TEST_F (LocalDataTest, HostilePackagesAreRefusedAndChangeNothing)
{
    fill();
    const auto before = snapshot (folder);
    const auto outsideBefore = snapshot (outside);
    const auto homeBefore = namesIn (home());
    const std::string conf = "<global/>";
    const std::string zeros (1 << 20, '\0');

    struct Case
    {
        const char* name;
        std::vector<ZipEntrySpec> entries; // empty: `raw` is the file
        std::string raw;
        Outcome outcome;
        juce::String title;
        juce::String detail;
    };
    const juce::String unzipFailed = "Opening file failed", invalid = "Invalid local data package";
    const auto abs = outside.getChildFile ("abs.txt").getFullPathName().toStdString();
    const std::vector<Case> cases = {
        {"a link entry", {{"global.conf", conf}, {"evil", "../../outside/secret.txt", false, -1, 0xA}}, {},
         Outcome::unpackFailed, unzipFailed, "a link or special file"},
        {"a pipe entry", {{"global.conf", conf}, {"pipe", "", false, -1, 0x1}}, {}, Outcome::unpackFailed,
         unzipFailed, "a link or special file"},
        {"../x", {{"global.conf", conf}, {"../x", "x"}}, {}, Outcome::unpackFailed, unzipFailed, "not allowed"},
        {"a/../../x", {{"global.conf", conf}, {"a/../../x", "x"}}, {}, Outcome::unpackFailed, unzipFailed,
         "not allowed"},
        {"..\\x", {{"global.conf", conf}, {"..\\x", "x"}}, {}, Outcome::unpackFailed, unzipFailed, "not allowed"},
        {"/abs", {{"global.conf", conf}, {abs, "x"}}, {}, Outcome::unpackFailed, unzipFailed, "not allowed"},
        {"a control character", {{"global.conf", conf}, {"a\nb", "x"}}, {}, Outcome::unpackFailed, unzipFailed,
         "not allowed"},
        {"a stored entry past its size", {{"global.conf", conf}, {"big", std::string (5000, 'x'), false, 100}}, {},
         Outcome::unpackFailed, unzipFailed, "damaged entry: big"},
        {"a deflated entry past its size", {{"global.conf", conf}, {"bomb", zeros, true, 1000}}, {},
         Outcome::unpackFailed, unzipFailed, "damaged entry: bomb"},
        {"an entry shorter than declared", {{"global.conf", conf}, {"short", "abc", false, 10}}, {},
         Outcome::unpackFailed, unzipFailed, "damaged entry: short"},
        {"the same name twice", {{"global.conf", conf}, {"global.conf", "<other/>"}}, {}, Outcome::unpackFailed,
         unzipFailed, "cannot create global.conf"},
        {"not a zip", {}, "just some text, no package", Outcome::unpackFailed, unzipFailed, "not a zip"},
        {"an empty file", {}, "", Outcome::unpackFailed, unzipFailed, ""},
        {"no global.conf", {{"Lumbra.conf", "<Lumbra/>"}}, {}, Outcome::invalidPackage, invalid, ""},
        {"global.conf a folder", {{"global.conf/", ""}, {"global.conf/x", "x"}}, {}, Outcome::invalidPackage, invalid,
         ""},
        {"global.conf in a subfolder", {{"sub/global.conf", conf}}, {}, Outcome::invalidPackage, invalid, ""},
    };

    // The hand-made packages are read as packages: one without a fault is imported.
    writeZip (package ("good.zip"), {{"global.conf", conf}, {"presets/", ""}, {"presets/z", zeros, true}});
    auto scratch = LocalData (home().getChildFile ("scratch/Quorvane Labs"));
    ASSERT_TRUE (scratch.importFrom (package ("good.zip")).ok());
    EXPECT_EQ (scratch.getFolder().getChildFile ("presets/z").getSize(), (juce::int64)zeros.size());
    package ("good.zip").deleteFile();
    home().getChildFile ("scratch").deleteRecursively();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = package();
        if (c.entries.empty())
        {
            juce::FileOutputStream out (file);
            out.setPosition (0);
            out.truncate();
            out.write (c.raw.data(), c.raw.size());
        }
        else
            writeZip (file, c.entries);

        Commands commands (data);
        commands.commands.importData (nullptr);
        commands.prompter->pick (file);
        ASSERT_TRUE (waitForLocalData());
        ASSERT_EQ (commands.prompter->messages.size(), 1u);
        EXPECT_EQ (commands.prompter->messages[0].title, c.title);
        const auto result = data.importFrom (file);
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_TRUE (result.detail.contains (c.detail)) << result.detail;

        EXPECT_EQ (snapshot (folder), before);
        EXPECT_FALSE (data.getBackupFolder().exists());
        EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");
        EXPECT_EQ (snapshot (outside), outsideBefore);
        EXPECT_FALSE (home().getChildFile (".config/x").exists());
        EXPECT_FALSE (juce::File (juce::String (abs)).exists());
        file.deleteFile();
    }
    EXPECT_EQ (namesIn (home()), homeBefore);
}

TEST_F (LocalDataTest, PackagesBeyondTheLimitsAreRefused)
{
    fill();
    const auto before = snapshot (folder);
    LocalData::Limits small;
    small.maxEntries = 3;
    small.maxTotalBytes = 1000;
    auto limited = data;
    limited.setLimits (small);

    writeZip (package(), {{"global.conf", "<global/>"}, {"a", "a"}, {"b", "b"}, {"c", "c"}});
    EXPECT_EQ (limited.importFrom (package()).outcome, Outcome::unpackFailed);
    writeZip (package(), {{"global.conf", "<global/>"}, {"a", std::string (600, 'a')}, {"b", std::string (600, 'b')}});
    EXPECT_EQ (limited.importFrom (package()).outcome, Outcome::unpackFailed);
    // One entry over its own cap, however small the total.
    small.maxEntryBytes = 100;
    limited.setLimits (small);
    writeZip (package(), {{"global.conf", "<global/>"}, {"a", std::string (101, 'a')}});
    EXPECT_EQ (limited.importFrom (package()).outcome, Outcome::unpackFailed);
    writeZip (package(), {{"global.conf", "<global/>"}, {"a", std::string (100, 'a')}});
    EXPECT_EQ (limited.importFrom (package()).outcome, Outcome::done);
    ASSERT_TRUE (folder.getChildFile ("a").existsAsFile());
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (data.getBackupFolder().moveFileTo (folder));
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_TRUE (leftovers().isEmpty());

    // The same limits hold for an export, so what is exported can be imported.
    EXPECT_EQ (limited.exportTo (desktop.getChildFile ("out.zip")).outcome, Outcome::done);
    small.maxTotalBytes = 10;
    limited.setLimits (small);
    EXPECT_EQ (limited.exportTo (desktop.getChildFile ("out2.zip")).outcome, Outcome::exportFailed);
    EXPECT_FALSE (desktop.getChildFile ("out2.zip").exists());
}

TEST_F (LocalDataTest, AFailureAtEachSwapStepPutsTheOldDataBackAndIsReported)
{
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("new"));
    const auto before = snapshot (folder);

    struct Case
    {
        const char* name;
        FailingSteps failing;
        Outcome outcome;
        const char* title;
    };
    std::vector<Case> cases = {
        {"data to backup", {1, 0, {}, 0}, Outcome::importFailed, "Local data import failed"},
        {"new data in place", {2, 0, {}, 0}, Outcome::importFailed, "Local data import failed"},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (data.getBackupFolder().getChildFile ("stale.txt").create());
        auto d = data;
        d.setFileSteps (c.failing.steps());
        Commands commands (d);
        commands.commands.importData (nullptr);
        commands.prompter->pick (package());
        ASSERT_TRUE (waitForLocalData());
        ASSERT_EQ (commands.prompter->messages.size(), 1u);
        EXPECT_EQ (commands.prompter->messages[0].title, c.title);
        EXPECT_FALSE (commands.prompter->messages[0].text.contains ("complete"));
        EXPECT_EQ (snapshot (folder), before);
        EXPECT_TRUE (leftovers().isEmpty());
    }

    // The swap fails and so does putting the data back: the message says where the data is.
    FailingSteps both;
    both.failRename = 2;
    auto d = data;
    d.setFileSteps ({[&both] (const juce::File& from, const juce::File& to)
                     { return ++both.renames == 1 ? LocalData::systemFileSteps().rename (from, to) : false; },
                     {}});
    Commands commands (d);
    commands.commands.importData (nullptr);
    commands.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (commands.prompter->messages.size(), 1u);
    EXPECT_EQ (commands.prompter->messages[0].title, "Local data import failed");
    // The data waits in the fresh backup that the message names; the previous backup is kept.
    juce::File aside;
    for (const auto& name : namesIn (folder.getParentDirectory()))
        if (name.startsWith (data.getBackupFolder().getFileName() + "."))
            aside = folder.getParentDirectory().getChildFile (name);
    ASSERT_NE (aside, juce::File());
    EXPECT_TRUE (commands.prompter->messages[0].text.contains (aside.getFullPathName()));
    EXPECT_EQ (snapshot (aside), before);
    EXPECT_TRUE (data.getBackupFolder().getChildFile ("stale.txt").existsAsFile());
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (LocalDataTest, APreviousBackupThatCannotGoLeavesTheNewDataInPlace)
{
    // The data moves aside before anything of the old backup is removed: a backup that cannot
    // be replaced costs neither the new nor the previous data.
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("new"));
    const auto before = snapshot (folder);
    ASSERT_TRUE (data.getBackupFolder().createDirectory());
    ASSERT_TRUE (data.getBackupFolder().getChildFile ("stale.txt").replaceWithText ("stale"));

    FailingSteps failing;
    failing.removeMatching = "stale.txt";
    auto d = data;
    d.setFileSteps (failing.steps());
    ASSERT_TRUE (d.importFrom (package()).ok());
    EXPECT_FALSE (folder.getChildFile ("new.txt").exists());
    EXPECT_EQ (folder.getChildFile ("presets/mine.txt").loadFileAsString(), "mine");

    juce::File aside;
    for (const auto& name : namesIn (folder.getParentDirectory()))
        if (name.startsWith (data.getBackupFolder().getFileName() + "."))
            aside = folder.getParentDirectory().getChildFile (name);
    ASSERT_NE (aside, juce::File());
    EXPECT_EQ (snapshot (aside), before);
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (LocalDataTest, ACancelledChooserDoesNothing)
{
    fill();
    const auto before = snapshot (folder);
    Commands c (data);
    c.commands.importData (nullptr);
    c.prompter->pick ({});
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    c.prompter->pick ({});
    ASSERT_TRUE (waitForLocalData());
    EXPECT_TRUE (c.prompter->messages.empty());
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_TRUE (namesIn (desktop).isEmpty());
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST (LocalDataNames, EntryNamesAreSplitOrRefused)
{
    struct Case
    {
        const char* name;
        bool ok;
        const char* parts;
        bool folder;
    };
    const Case cases[] = {
        {"global.conf", true, "global.conf", false},
        {"presets/mine.txt", true, "presets|mine.txt", false},
        {"presets/", true, "presets", true},
        {"a\\b", true, "a|b", false},
        {"", false, "", false},
        {"/etc/passwd", false, "", false},
        {"\\x", false, "", false},
        {"../x", false, "", false},
        {"a/../b", false, "", false},
        {"a/./b", false, "", false},
        {"a//b", false, "", false},
        {"..", false, "", false},
        {"a\tb", false, "", false},
    };
    const LocalData data;
    for (const auto& c : cases)
    {
        juce::StringArray parts;
        bool folder = false;
        EXPECT_EQ (data.splitEntryName (c.name, parts, folder), c.ok) << c.name;
        if (c.ok)
        {
            EXPECT_EQ (parts.joinIntoString ("|"), c.parts) << c.name;
            EXPECT_EQ (folder, c.folder) << c.name;
        }
    }
    juce::StringArray parts;
    bool folder = false;
    EXPECT_FALSE (data.splitEntryName (juce::String::repeatedString ("a/", 40) + "x", parts, folder));
    EXPECT_FALSE (data.splitEntryName (juce::String::repeatedString ("x", 2000), parts, folder));
}

//==============================================================================
// Deletion

TEST_F (LocalDataTest, DeletionAsksTwiceAndFollowsNoLinks)
{
    struct Case
    {
        const char* name;
        std::vector<bool> answers;
        bool deleted;
    };
    const Case cases[] = {
        {"cancel at the first question", {false}, false},
        {"cancel at the second question", {true, false}, false},
        {"yes, totally", {true, true}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        fill();
        const auto before = snapshot (folder);
        Commands commands (data);
        juce::Component page;
        commands.commands.deleteData (&page);
        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            ASSERT_EQ (commands.prompter->questions.size(), i + 1);
            commands.prompter->answer (c.answers[i]);
        }
        ASSERT_TRUE (waitForLocalData());
        EXPECT_EQ (commands.prompter->questions.size(), c.answers.size());

        const auto& first = commands.prompter->questions[0].question;
        EXPECT_EQ (first.title, "Deletion of local data");
        EXPECT_TRUE (first.text.contains ("\"" + juce::SystemStats::getFullUserName() + "\"")) << first.text;
        EXPECT_EQ (first.confirm, "Yes");
        EXPECT_EQ (first.cancel, "Cancel");
        EXPECT_EQ (first.associated, &page);
        if (c.answers.size() > 1)
        {
            const auto& second = commands.prompter->questions[1].question;
            EXPECT_EQ (second.title, "Confirm deletion of local data");
            EXPECT_EQ (second.text, "You are absolutely sure?");
            EXPECT_EQ (second.confirm, "Yes, totally!");
        }

        if (c.deleted)
        {
            EXPECT_FALSE (folder.exists() || folder.isSymbolicLink());
            ASSERT_EQ (commands.prompter->messages.size(), 1u);
            EXPECT_EQ (commands.prompter->messages[0].title, "Local data deleted");
            EXPECT_EQ (commands.prompter->messages[0].text, "Local data has been deleted.");
            EXPECT_EQ (commands.prompter->messages[0].associated, nullptr);
        }
        else
        {
            EXPECT_EQ (snapshot (folder), before);
            EXPECT_TRUE (commands.prompter->messages.empty());
        }
        EXPECT_EQ (snapshot (outside).at ("secret.txt"), "SECRET");
    }
}

TEST_F (LocalDataTest, AFailedDeletionIsReportedAsSuch)
{
    fill();
    FailingSteps failing;
    failing.removeMatching = "Lumbra.conf";
    auto d = data;
    d.setFileSteps (failing.steps());
    Commands commands (d);
    commands.commands.deleteData (nullptr);
    commands.prompter->answer (true);
    commands.prompter->answer (true);
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (commands.prompter->messages.size(), 1u);
    EXPECT_EQ (commands.prompter->messages[0].title, "Local data not deleted");
    EXPECT_TRUE (folder.getChildFile ("Lumbra.conf").existsAsFile());
    EXPECT_EQ (d.remove().outcome, Outcome::deleteFailed);
}

//==============================================================================
// Write access and the file browser

TEST_F (LocalDataTest, AReadOnlyFolderIsMadeWritable)
{
    fill();
    ASSERT_EQ (::chmod (folder.getChildFile ("presets").getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    Commands c (data);
    c.commands.checkWriteAccess();
    ASSERT_TRUE (waitForLocalData());
    EXPECT_TRUE (c.prompter->messages.empty());
    EXPECT_TRUE (c.launcher->started.isEmpty());
    struct stat st;
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_NE (st.st_mode & S_IWUSR, 0u);
    ASSERT_EQ (::stat (folder.getChildFile ("presets").getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_NE (st.st_mode & S_IWUSR, 0u);
    EXPECT_FALSE (folder.getChildFile (".tmp").exists());
    // A missing folder is created.
    folder.deleteRecursively();
    EXPECT_TRUE (data.checkWriteAccess().ok());
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (LocalDataTest, NoWriteAccessWarnsAndShowsTheFolderOnce)
{
    // A file where the folder belongs: no user, root included, can create a file in it.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    Commands c (data);
    c.commands.checkWriteAccess();
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    const auto& warning = c.prompter->messages[0];
    EXPECT_EQ (warning.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (warning.title, "Lumbra");
    EXPECT_EQ (warning.text, "Can't get write access to config directory: " + folder.getFullPathName() +
                                 "\nPlease verify the access rights for your computer user.");
    EXPECT_EQ (warning.button, "OK");
    EXPECT_EQ (warning.associated, nullptr);
    EXPECT_EQ (c.launcher->started, juce::StringArray (folder.getFullPathName()));
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}

TEST_F (LocalDataTest, RevealHandsTheFolderOnAsOneArgumentWhateverItHolds)
{
    // The opener is a script that writes down how many arguments it got and the first one.
    const auto record = home().getChildFile ("args.txt");
    const auto opener = home().getChildFile ("opener.sh");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + record.getFullPathName() +
                                         "'\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    for (const juce::String name : {"plain", "with \"quotes\"", "with $HOME and $(touch pwned)", "with `touch pwned`",
                                    "with 'single' ; rm -rf x &"})
    {
        SCOPED_TRACE (name);
        record.deleteFile();
        const auto strange = home().getChildFile (name).getChildFile ("Quorvane Labs");
        ASSERT_TRUE (strange.createDirectory());
        auto launcher = std::make_shared<DesktopLauncher> (opener.getFullPathName());
        LocalDataCommands commands (std::make_shared<RecordingPrompter>(), launcher,
                                    LocalDataCommands::frameworkTexts ("Lumbra"), LocalData (strange));
        ASSERT_TRUE (commands.reveal());
        ASSERT_TRUE (pumpUntil ([&] { return launcher->getNumRunning() == 0; }, 10000));
        EXPECT_EQ (record.loadFileAsString(), "1\n" + strange.getFullPathName());
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
        EXPECT_FALSE (home().getChildFile ("pwned").exists());
    }
    RecordingLauncher recorder;
    EXPECT_FALSE (recorder.reveal (juce::File ("/tmp/a\nb")));
    EXPECT_TRUE (recorder.started.isEmpty());
}
