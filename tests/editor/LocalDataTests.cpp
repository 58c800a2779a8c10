// The maker's local data: export, import, deletion and the write-access check, in the test's
// HOME, directly and through the commands with their prompts (a recorder answers them). The
// file-system failures are provoked so that they hold for root too: a file where a folder
// belongs, a file-size limit, or a rename or removal step replaced by one that fails.

#include "CommandTestSupport.h"
#include "PromptTestSupport.h"
#include "desktop/ChildReaper.h"
#include "localdata/LocalDataCommands.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace editor_test;
using Outcome = LocalData::Outcome;

namespace
{
juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// Gives each test a data folder, an "outside" folder that nothing may touch and a "desktop" for
// packages, all below the test's home. SetUp works out the data folder's path but does not create
// it: a test calls fill() or creates the folder itself, and some put a file or a link in its
// place.
struct LocalDataTest : ::testing::Test
{
    void SetUp() override
    {
        data = LocalData();
        folder = data.getFolder();
        // The tests delete this folder recursively and change modes in it, so it must lie below
        // the test's home. A fatal failure in SetUp keeps the test body from running, which means
        // that no real settings folder is ever worked on.
        ASSERT_TRUE (folder.isAChildOf (home())) << folder.getFullPathName();
        outside = home().getChildFile ("outside");
        desktop = home().getChildFile ("Desktop");
        ASSERT_TRUE (outside.createDirectory());
        ASSERT_TRUE (desktop.createDirectory());
        // The word is a marker. Tests look for it in a package's bytes and compare this file
        // afterwards, so they notice both a link that was read through and one that was written or
        // deleted through.
        ASSERT_TRUE (outside.getChildFile ("secret.txt").replaceWithText ("SECRET"));
    }

    /** global.conf, a product file, a file in a subfolder, a link to an outside file and one
        to an outside folder. */
    void fill()
    {
        // Creating the subfolder creates the data folder above it too, so this step comes before
        // the files.
        ASSERT_TRUE (folder.getChildFile ("presets").createDirectory());
        ASSERT_TRUE (folder.getChildFile ("global.conf").replaceWithText ("<global sliderMode=\"1\"/>"));
        ASSERT_TRUE (folder.getChildFile ("Lumbra.conf").replaceWithText ("<Lumbra/>"));
        ASSERT_TRUE (folder.getChildFile ("presets/mine.txt").replaceWithText ("mine"));
        // JUCE calls this on the target and takes the link to be made as the argument: link.txt
        // points to secret.txt, not the other way round. The `true` replaces an entry that is
        // already there.
        ASSERT_TRUE (outside.getChildFile ("secret.txt").createSymbolicLink (folder.getChildFile ("link.txt"), true));
        ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("linked folder"), true));
    }

    juce::File package (const juce::String& name = "package.zip") const { return desktop.getChildFile (name); }

    /** The backups beside the data folder. */
    juce::StringArray backups() const
    {
        juce::StringArray found;
        // Matched by prefix, not by the exact name, so that a second, numbered backup would be
        // listed too. Tests compare the result with exactly one name, "Quorvane Labs.old", or with
        // none.
        for (const auto& name : namesIn (folder.getParentDirectory()))
            if (name.startsWith (folder.getFileName() + LocalData::BACKUP_SUFFIX))
                found.add (name);
        return found;
    }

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

/** Rename and remove steps that fail at a chosen call (counted from 1; 0: never), and a
    write step that runs out of disk space after a number of bytes (-1: never). */
struct FailingSteps
{
    // The swap test fills this struct by position: {2, 0, {}, 0} means failRename 2, no name to
    // match and no renames counted yet, with spaceLeft keeping its -1. A member added or moved
    // here shifts those values.
    int failRename = 0, failRemoveOf = 0;
    juce::String removeMatching; // the removal of an entry with this name fails
    int renames = 0;
    long long spaceLeft = -1;

    // The steps returned hold a pointer to this object and count in its members. It must therefore
    // outlive each LocalData that was given them and must not be moved or copied in between, or
    // the calls would count in the wrong place.
    LocalData::FileSteps steps()
    {
        const auto system = LocalData::systemFileSteps();
        // Exactly one call fails, because the counter goes on after it. With failRename at 2 the
        // first rename is done, the second is refused and the third is done again, which is what
        // lets an import put the old data back after a failed swap.
        return {[this, system] (const juce::File& from, const juce::File& to)
                { return ++renames == failRename ? false : system.rename (from, to); },
                [this, system] (const juce::File& entry, bool isFolder)
                {
                    if (removeMatching.isNotEmpty() && entry.getFileName() == removeMatching)
                        return false;
                    return system.remove (entry, isFolder);
                },
                [this, system] (int fd, const void* data, size_t size)
                {
                    // A write that does not fit is refused whole and takes nothing from the space
                    // left. With 100 bytes left, writes of 60 and 30 pass and leave 10; one of 20
                    // then fails, while one of 10 would still pass. ENOSPC is set because the
                    // tests expect the reason to be told as missing disk space.
                    if (spaceLeft >= 0 && (long long)size > spaceLeft)
                    {
                        errno = ENOSPC;
                        return false;
                    }
                    if (spaceLeft >= 0)
                        spaceLeft -= (long long)size;
                    return system.write (fd, data, size);
                }};
    }
};

// Bundles the commands with the recorders that answer and note their prompts. `commands` is
// declared last because members are initialised in declaration order and it is built from the two
// pointers above it. The test keeps its own share of both, so it can answer prompts and read what
// was started.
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

// Nor what saves and checks cut short leave behind: a settings file's temporary file, the
// write check's probe.
TEST_F (LocalDataTest, ExportStoresTheRegularFilesAndNothingBehindLinksNorLeftovers)
{
    fill();
    // These names begin with a dot and have ".tmp" in them. The dot alone is not what excludes a
    // file: another test exports ".hidden" and gets it back.
    for (const char* leftover : {".Lumbra.conf.tmp-3ac19f", ".global.conf.tmp-7", "presets/.mine.txt.tmp-e0", ".tmp"})
        ASSERT_TRUE (folder.getChildFile (leftover).replaceWithText ("<QuorvaneLabs"));
    const auto before = snapshot (folder);
    const auto result = data.exportTo (package());
    ASSERT_TRUE (result.ok());
    // `names` lists what an export had to leave out. Links and leftovers are passed over without
    // being listed there, unlike files whose names or sizes a package cannot hold.
    EXPECT_TRUE (result.names.isEmpty()) << result.names.joinIntoString (", ");

    EXPECT_EQ (zipEntryNames (package()), juce::StringArray ({"Lumbra.conf", "global.conf", "presets/mine.txt"}));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (package().loadFileAsData (bytes));
    EXPECT_FALSE (bytes.toString().contains ("SECRET"));
    EXPECT_EQ (snapshot (folder), before);
    // No temporary file may stay beside the finished package either.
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
    // Export looks at the data before it opens its chooser, so a test has to wait here before it
    // can expect a prompt. Import opens its chooser within the call, and the import tests pick a
    // file straight away.
    ASSERT_TRUE (waitForLocalData());
    // The missing data is found before the user is asked for a file name, so there is one message
    // and no chooser.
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
    // An existing file under the chosen name makes this a replacement. The chooser was asked to
    // warn about overwriting, so the command itself puts no further question and shows just the
    // final message.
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
    // Random bytes hardly compress, so the package stays near 262144 bytes and exceeds both the
    // 65536 allowed by the file-size limit and the 102400 of the full disk. A file of equal bytes
    // would shrink below both and the export would succeed. The fixed seed makes each run the
    // same.
    juce::Random random (7);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    ASSERT_TRUE (folder.getChildFile ("presets/big.bin").replaceWithData (noise.getData(), noise.getSize()));
    ASSERT_TRUE (package().replaceWithText ("earlier"));

    struct Case
    {
        const char* name;
        std::function<void (LocalData&)> arrange;
        std::function<void()> restore;
        const char* detail;
    };
    rlimit saved{};
    getrlimit (RLIMIT_FSIZE, &saved);
    // Declared outside the cases because the steps made from them point back to them, and they
    // must live until the last export has run.
    FailingSteps failing, full;
    full.spaceLeft = 100 * 1024;
    const std::vector<Case> cases = {
        {"a file-size limit",
         [&] (LocalData&)
         {
             // Exceeding the limit raises SIGXFSZ, whose default action ends the process. With the
             // signal ignored, the write fails with an error instead, and that is the failure to
             // be reported.
             std::signal (SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // Just the soft limit is lowered. The hard limit stays, so restore() may raise the
             // soft one again without special rights.
             small.rlim_cur = 64 * 1024;
             setrlimit (RLIMIT_FSIZE, &small);
         },
         [&] { setrlimit (RLIMIT_FSIZE, &saved); }, "the file is larger than the system allows"},
        {"the disk is full", [&] (LocalData& d) { d.setFileSteps (full.steps()); }, [] {},
         "there is not enough free space on the disk"},
        {"the rename fails",
         [&] (LocalData& d)
         {
             // The first rename of an export is the one that puts the finished package in the
             // place of the earlier file. When it fails, the earlier file must still be whole and
             // the new one must be gone.
             failing.failRename = 1;
             d.setFileSteps (failing.steps());
         },
         [] {}, "cannot replace"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh copy for each case, so that the steps set by one case do not reach the next.
        auto d = data;
        c.arrange (d);
        const auto result = d.exportTo (package());
        // The limit holds for the whole process, so it is lifted before the checks, which may have
        // output of their own to write.
        c.restore();
        EXPECT_EQ (result.outcome, Outcome::exportFailed);
        EXPECT_TRUE (result.detail.contains (c.detail)) << result.detail;
        EXPECT_EQ (package().loadFileAsString(), "earlier");
        EXPECT_EQ (namesIn (desktop), juce::StringArray ({"package.zip"}));
    }

    // A target in a "folder" that is a file: nothing is created anywhere.
    ASSERT_TRUE (desktop.getChildFile ("notes").replaceWithText ("a file"));
    Commands c (data);
    c.commands.setStartingFolder (desktop);
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    // The parent of the chosen path, "notes", is a plain file, so no package or temporary file can
    // be created there. The two names found on the desktop afterwards show that nothing was put
    // elsewhere instead.
    c.prompter->pick (desktop.getChildFile ("notes/package.zip"));
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    EXPECT_EQ (c.prompter->messages[0].title, "Local data export failed");
    EXPECT_TRUE (c.prompter->messages[0].text.contains ("could not be written")) << c.prompter->messages[0].text;
    EXPECT_EQ (namesIn (desktop), juce::StringArray ({"notes", "package.zip"}));
    EXPECT_EQ (desktop.getChildFile ("notes").loadFileAsString(), "a file");
}

namespace
{
/** What stands at a path, looked at without opening it (a pipe would block a reader). */
std::string kindOf (const juce::File& f)
{
    // lstat looks at the entry itself. With stat, a link would be described as its target, and a
    // link replaced by a file would go unnoticed.
    struct stat st;
    const auto path = f.getFullPathName().toStdString();
    if (::lstat (path.c_str(), &st) != 0)
        return "nothing";
    if (S_ISLNK (st.st_mode))
        return "link to " + f.getLinkedTarget().getFullPathName().toStdString();
    if (S_ISFIFO (st.st_mode))
        return "pipe";
    if (S_ISSOCK (st.st_mode))
        return "socket";
    if (S_ISDIR (st.st_mode))
        return "folder";
    if (S_ISCHR (st.st_mode))
        return "device";
    // Mode and content are both in the text, so one comparison of before and after shows a change
    // of either. The mode is printed in decimal: a file of mode 0444 holding "locked" gives "file
    // 292: locked", since 4*64 + 4*8 + 4 is 292.
    return "file " + std::to_string (st.st_mode & 07777) + ": " + f.loadFileAsString().toStdString();
}

/** A socket bound at the path (left there when the descriptor closes). */
bool bindSocket (const juce::File& f)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto path = f.getFullPathName().toStdString();
    // The structure starts zeroed and its last byte is never written, so the path ends with a
    // zero. The path must fit into sun_path, which on Linux has 108 bytes with that zero.
    std::strncpy (address.sun_path, path.c_str(), sizeof (address.sun_path) - 1);
    const bool bound = ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::close (fd);
    return bound;
}

/** Writes a file whose path may hold any bytes. */
bool writeRaw (const std::string& path, const std::string& content)
{
    // Opened by the bytes of the path, because a juce::String holds Unicode text and cannot carry
    // a name such as "bad\xff.txt" unchanged.
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write (fd, content.data(), content.size()) == (ssize_t)content.size();
    // close() stands first so that the descriptor is closed after a short write as well. Its own
    // result counts too, since a file system may report a failed write only then.
    return ::close (fd) == 0 && ok;
}
} // namespace

TEST_F (LocalDataTest, ExportRefusesWhatIsNoFileOfTheUsersAndWritesThroughALink)
{
    fill();
    const auto dataBefore = snapshot (folder);
    ASSERT_TRUE (outside.getChildFile ("real.zip").replaceWithText ("earlier"));
    // A mode that a newly created file would not normally have. Finding 0600 again at the end
    // shows that the permissions were kept and did not merely happen to match.
    ASSERT_EQ (::chmod (outside.getChildFile ("real.zip").getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* name;
        std::function<juce::File()> arrange; // the file the user chooses
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"a pipe",
         [&]
         {
             // Opening a pipe for writing blocks until there is a reader, so the refusal has to
             // come from looking at what the entry is, not from trying to write to it.
             const auto f = desktop.getChildFile ("pipe.zip");
             EXPECT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0644), 0);
             return f;
         },
         "a device, pipe or socket"},
        {"a socket",
         [&]
         {
             const auto f = desktop.getChildFile ("socket.zip");
             EXPECT_TRUE (bindSocket (f));
             return f;
         },
         "a device, pipe or socket"},
        {"a link to a device",
         [&]
         {
             // The device is reached through a link, so the kind of the link's target decides. The
             // check below that /dev/null is still a device matters when the tests run as root,
             // who could replace it by a file.
             const auto f = desktop.getChildFile ("null.zip");
             EXPECT_TRUE (juce::File ("/dev/null").createSymbolicLink (f, true));
             return f;
         },
         "a device, pipe or socket"},
        {"a folder",
         [&]
         {
             const auto f = desktop.getChildFile ("folder.zip");
             EXPECT_TRUE (f.createDirectory());
             return f;
         },
         "a folder"},
        {"a link to nothing",
         [&]
         {
             const auto f = desktop.getChildFile ("gone.zip");
             EXPECT_TRUE (desktop.getChildFile ("nothing").createSymbolicLink (f, true));
             return f;
         },
         "a link to nothing"},
        {"a write-protected file",
         [&]
         {
             // Replacing a file by a rename needs rights on its folder, not on the file, and root
             // may write to it in any case. Neither would stop at mode 0444, so the protection has
             // to be looked for.
             const auto f = desktop.getChildFile ("locked.zip");
             EXPECT_TRUE (f.replaceWithText ("locked"));
             EXPECT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0444), 0);
             return f;
         },
         "write-protected"},
        {"the data's own global.conf", [&] { return folder.getChildFile ("global.conf"); },
         "inside the local data folder"},
        {"a new file in the data folder", [&] { return folder.getChildFile ("presets/package.zip"); },
         "inside the local data folder"},
        {"a link to a file of the data",
         [&]
         {
             // The chosen path lies on the desktop, but writing through the link would overwrite
             // Lumbra.conf. What counts is where the link leads.
             const auto f = desktop.getChildFile ("conf.zip");
             EXPECT_TRUE (folder.getChildFile ("Lumbra.conf").createSymbolicLink (f, true));
             return f;
         },
         "inside the local data folder"},
        {"a file in a folder that is a link to the data",
         [&]
         {
             // Here the file does not exist yet and has no link of its own; its folder is the
             // link. The parent has to be resolved as well to see that the package would land in
             // the data.
             EXPECT_TRUE (folder.createSymbolicLink (desktop.getChildFile ("data"), true));
             return desktop.getChildFile ("data/package.zip");
         },
         "inside the local data folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases create their files when they are arranged, and these stay on the desktop for
        // the later cases. That is why the state to compare with is taken anew in each round,
        // after this call.
        const auto chosen = c.arrange();
        const auto before = kindOf (chosen);
        const auto desktopBefore = namesIn (desktop);
        const auto result = data.exportTo (chosen);
        EXPECT_EQ (result.outcome, Outcome::exportFailed);
        EXPECT_TRUE (result.detail.contains (c.detail)) << result.detail;
        EXPECT_EQ (kindOf (chosen), before);
        EXPECT_EQ (kindOf (juce::File ("/dev/null")), "device");
        EXPECT_EQ (namesIn (desktop), desktopBefore);
        EXPECT_EQ (snapshot (folder), dataBefore);
    }

    // The message says why.
    Commands c (data);
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    c.prompter->pick (folder.getChildFile ("global.conf"));
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    EXPECT_EQ (c.prompter->messages[0].title, "Local data export failed");
    EXPECT_TRUE (c.prompter->messages[0].text.endsWith ("\n(the chosen file is inside the local data folder)"))
        << c.prompter->messages[0].text;

    // A link to a file is written through: the link stays, the file gets the package and
    // keeps its permissions.
    const auto link = desktop.getChildFile ("link.zip");
    ASSERT_TRUE (outside.getChildFile ("real.zip").createSymbolicLink (link, true));
    ASSERT_TRUE (data.exportTo (link).ok());
    EXPECT_EQ (kindOf (link), "link to " + outside.getChildFile ("real.zip").getFullPathName().toStdString());
    // The export went to the file behind the link: it now holds the three files that fill() made,
    // in place of "earlier".
    EXPECT_EQ (zipEntryNames (outside.getChildFile ("real.zip")).size(), 3);
    struct stat st;
    ASSERT_EQ (::stat (outside.getChildFile ("real.zip").getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 07777, 0600u);
    EXPECT_EQ (snapshot (folder), dataBefore);

    // Emptying the home folder before the next test leaves sockets where they are.
    for (const auto* name : {"pipe.zip", "socket.zip"})
        ::unlink (desktop.getChildFile (name).getFullPathName().toRawUTF8());
}

namespace
{
/** Runs `run` in a child process with mounts of its own in which `folder` is also seen at
    `at` (a bind mount, as root or in a user namespace of its own), and returns its exit code;
    -1 when the system allows no such mount. */
int withBindMount (const juce::File& folder, const juce::File& at, const std::function<int()>& run)
{
    // Read before the fork, in the namespace the process starts in. After a new user namespace is
    // made, the calls return a placeholder id until the maps are written, and it is the outer ids
    // that the maps need.
    const auto uid = ::getuid(), gid = ::getgid();
    // The mounts are made in a child so that they end with it and this process never sees them. A
    // failed expectation in the child would not reach the test either, so the child reports
    // through its exit code, and `run` must not return 255, which stands for "no mount possible".
    const pid_t child = ::fork();
    if (child == 0)
    {
        auto writeFile = [] (const char* path, const std::string& text)
        {
            // Opened without O_CREAT, since the files under /proc exist. Each map has to be given
            // in a single write, so a short write counts as a failure and is not continued.
            const int fd = ::open (path, O_WRONLY | O_CLOEXEC);
            const bool ok = fd >= 0 && ::write (fd, text.data(), text.size()) == (ssize_t)text.size();
            if (fd >= 0)
                ::close (fd);
            return ok;
        };
        // With the rights for it, a mount namespace is enough. Without them the call fails, and a
        // user namespace is made together with the mount namespace, in which the process may
        // mount.
        if (::unshare (CLONE_NEWNS) != 0)
        {
            // The order matters: a process without privileges may write gid_map only after
            // setgroups has been denied. With uid 1000 the uid map reads "0 1000 1": id 0 inside
            // stands for 1000 outside, for a range of one id.
            if (::unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile ("/proc/self/setgroups", "deny") ||
                !writeFile ("/proc/self/uid_map", "0 " + std::to_string (uid) + " 1") ||
                !writeFile ("/proc/self/gid_map", "0 " + std::to_string (gid) + " 1"))
                ::_exit (255);
        }
        // Makes the mounts private first, all the way down, so that the bind mount does not spread
        // to the namespace the child came from. _exit then ends the child without running exit
        // handlers or flushing buffers it shares in copy with the test process.
        if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount (folder.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8(), nullptr, MS_BIND,
                     nullptr) != 0)
            ::_exit (255);
        ::_exit (run());
    }
    int status = 0;
    // A child that was killed by a signal, could not be started or left with 255 gives -1. The
    // caller takes a negative code as a reason to skip, not to fail.
    if (child < 0 || ::waitpid (child, &status, 0) != child || !WIFEXITED (status) || WEXITSTATUS (status) == 255)
        return -1;
    return WEXITSTATUS (status);
}
} // namespace

// The data folder is told by what it is, not by its path: a second path to it (a bind mount,
// which no link resolution sees through) is inside it too.
TEST_F (LocalDataTest, ExportRefusesTheDataFolderUnderAnotherPath)
{
    fill();
    const auto before = snapshot (folder);
    const auto mounted = home().getChildFile ("mounted");
    ASSERT_TRUE (mounted.createDirectory());

    const int code = withBindMount (folder, mounted,
                                    [&]
                                    {
                                        // Runs in the child, where `mounted` shows the content of
                                        // the data folder. Comparing paths cannot find that out:
                                        // no part of this path is a link, and it shares no folder
                                        // with the data below home.
                                        const auto result = data.exportTo (mounted.getChildFile ("package.zip"));
                                        if (result.ok())
                                            return 1;
                                        return result.outcome == Outcome::exportFailed &&
                                                       result.detail.contains ("inside the local data folder")
                                                   ? 0
                                                   : 2;
                                    });
    if (code < 0)
        GTEST_SKIP() << "no bind mount can be made here";
    EXPECT_EQ (code, 0) << "1: exported into the data folder, 2: refused for another reason";
    EXPECT_EQ (snapshot (folder), before);
    // Seen from this process the folder was never mounted on, so a file in it would mean that the
    // export had written to the desktop side of the path.
    EXPECT_TRUE (namesIn (mounted).isEmpty());
}

TEST_F (LocalDataTest, EveryExportImportsAgainAndNamesWhatItLeftOut)
{
    // Beside ordinary files, names and sizes that a package cannot carry back.
    ASSERT_TRUE (folder.getChildFile ("presets").createDirectory());
    const auto root = folder.getFullPathName().toStdString() + "/";
    ASSERT_TRUE (writeRaw (root + "global.conf", "<global/>"));
    ASSERT_TRUE (writeRaw (root + "presets/mine.txt", "mine"));
    ASSERT_TRUE (writeRaw (root + ".hidden", "hidden"));
    // The literal is split after \xbc because a hexadecimal escape runs on as long as hexadecimal
    // digits follow, and the "be" of "ber" would be taken into it.
    ASSERT_TRUE (writeRaw (root + "\xc3\xbc" "ber \xe2\x82\xac.txt", "utf-8"));
    ASSERT_TRUE (writeRaw (root + "new\nline.txt", "newline"));
    ASSERT_TRUE (writeRaw (root + "bad\xff.txt", "no utf-8"));
    // A legal file name here, but reading a package takes a backslash as a separator: the file
    // would come back as "b" in a folder "a". It is left out instead.
    ASSERT_TRUE (writeRaw (root + "a\\b", "backslash"));
    // 2000 bytes against the 1000 set as the largest entry below. A single file that is too big is
    // left out and named; it does not make the export fail.
    ASSERT_TRUE (writeRaw (root + "big.bin", std::string (2000, 'b')));
    std::string deep = "d";
    // Starts from "d" and adds 32 more, so the path has 33 folders and 65 characters, with
    // deep.txt below them.
    for (int i = 1; i < 33; ++i)
        deep += "/d";
    ASSERT_TRUE (folder.getChildFile (deep).createDirectory());
    ASSERT_TRUE (writeRaw (root + deep + "/deep.txt", "33 folders down"));
    std::string longPath;
    // Six names of 200 characters, "k…" to "p…", with five slashes make 1205 characters. Each name
    // alone is one the file system accepts; it is the path that is too long for a package.
    for (int i = 0; i < 6; ++i)
        longPath += (i == 0 ? "" : "/") + std::string (200, (char)('k' + i));
    ASSERT_TRUE (folder.getChildFile (longPath).createDirectory());
    ASSERT_TRUE (writeRaw (root + longPath + "/long.txt", "over 1024 bytes of path"));

    LocalData::Limits limits;
    limits.maxEntryBytes = 1000;
    auto d = data;
    d.setLimits (limits);
    const auto result = d.exportTo (package());
    ASSERT_TRUE (result.ok()) << result.detail;
    juce::StringArray leftOut = result.names;
    // Both lists are sorted the same way, with case counted, so the order in which the export met
    // the files does not matter.
    leftOut.sort (false);
    juce::StringArray expected;
    // Bytes that cannot be shown are written as a backslash, "x" and two hexadecimal digits. These
    // strings hold that text itself: the newline, byte 0A, is reported as the four characters
    // \x0A.
    for (const juce::String name : {"a\\b", "bad\\xFF.txt", "big.bin", "new\\x0Aline.txt"})
        expected.add (name);
    // 63 characters are 32 times "d" and 31 slashes, so the folder reported is the 32nd, one above
    // the deepest. The export names the folder it does not go below, with a slash at the end, and
    // not the files under it.
    expected.add (juce::String (deep.substr (0, 63)) + "/");
    expected.add (juce::String (longPath) + "/"); // a folder whose files' paths are too long
    expected.sort (false);
    EXPECT_EQ (leftOut, expected) << leftOut.joinIntoString ("|");

    // What was exported comes back exactly.
    auto scratch = LocalData (home().getChildFile ("scratch/Quorvane Labs"));
    scratch.setLimits (limits);
    const auto imported = scratch.importFrom (package());
    ASSERT_TRUE (imported.ok()) << imported.detail;
    // The chains of folders that led to files left out are not here: a folder comes back when
    // something in it was exported. The file with the leading dot is back, and so is the name in
    // UTF-8.
    const Tree back = {{".hidden", "hidden"},
                       {"global.conf", "<global/>"},
                       {"presets", "<dir>"},
                       {"presets/mine.txt", "mine"},
                       {"\xc3\xbc" "ber \xe2\x82\xac.txt", "utf-8"}};
    EXPECT_EQ (snapshot (scratch.getFolder()), back);

    // The message names what was left out.
    Commands c (d);
    // Runs with the copy that has the small limits, so that the same files are left out as above
    // and the message has names to show.
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    c.prompter->pick (package ("again.zip"));
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    const auto& text = c.prompter->messages[0].text;
    EXPECT_EQ (c.prompter->messages[0].title, "Local data export complete");
    EXPECT_TRUE (text.startsWith ("The local data package has been exported.\n\nThese files were left out, because "
                                  "a local data package cannot hold their names or sizes: "))
        << text;
    for (const auto& name : {"\"a\\b\"", "\"bad\\xFF.txt\"", "\"big.bin\"", "\"new\\x0Aline.txt\""})
        EXPECT_TRUE (text.contains (name)) << name << " in " << text;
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
    // Creating the file creates the backup folder as well. ancient.txt is a trace of an earlier
    // import: the backup is compared as a whole with `current` below, so the old backup must have
    // been removed and not merged with.
    ASSERT_TRUE (data.getBackupFolder().getChildFile ("ancient.txt").create());
    const auto current = snapshot (folder);

    Commands c (data);
    c.commands.setStartingFolder (desktop);
    c.commands.importData (nullptr);
    // No waiting is needed before this check, since the chooser is opened within importData().
    ASSERT_EQ (c.prompter->files.size(), 1u);
    EXPECT_EQ (c.prompter->files[0].request.title, "Select local data package to be imported");
    EXPECT_FALSE (c.prompter->files[0].request.save);
    c.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());

    ASSERT_EQ (c.prompter->messages.size(), 1u);
    EXPECT_EQ (c.prompter->messages[0].title, "Local data import complete");
    // It says where the previous data is, and offers no button that is not there.
    EXPECT_EQ (c.prompter->messages[0].text, "The local data package has been imported. Reload the plugin to apply."
                                             "\n\nThe previous local data is kept in the folder \"" +
                                                 data.getBackupFolder().getFullPathName() + "\".");
    // A package holds no links, so the imported folder is what was exported without the two. The
    // backup is the old folder moved as it was, and it still has both.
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
    // A backup is made of data that is replaced. After remove() there was none, so there is no
    // empty backup folder either.
    EXPECT_FALSE (data.getBackupFolder().exists());
}

TEST_F (LocalDataTest, HostilePackagesAreRefusedAndChangeNothing)
{
    fill();
    const auto before = snapshot (folder);
    const auto outsideBefore = snapshot (outside);
    // Taken before the trial import creates its "scratch" folder, which is why that folder is
    // deleted before the cases begin. The comparison at the end would otherwise fail on it.
    const auto homeBefore = namesIn (home());
    const std::string conf = "<global/>";
    // 1048576 zero bytes, which deflate to very little. The case that declares 1000 bytes for them
    // shows that unpacking stops at the declared size and does not go on as long as there is data.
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
    // An absolute path that the test may really write to. Were the entry's name followed, the file
    // would appear here, and the loop checks that it does not.
    const auto abs = outside.getChildFile ("abs.txt").getFullPathName().toStdString();
    // Entries are filled by position: name, content, whether deflated, declared size, file type
    // and CRC-32. In the damaged cases a single value disagrees with the content: "short" declares
    // 10 bytes and holds 3, "big" declares 100 and holds 5000. Details are compared by what they
    // contain, so an empty one accepts any text.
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
        {"a stored entry whose CRC-32 is wrong", {{"global.conf", conf, false, -1, 0, 0x1234}}, {},
         Outcome::unpackFailed, unzipFailed, "damaged entry: global.conf"},
        {"a deflated entry whose CRC-32 is wrong", {{"global.conf", conf}, {"z", zeros, true, -1, 0, 1}}, {},
         Outcome::unpackFailed, unzipFailed, "damaged entry: z"},
        {"a name that is no UTF-8", {{"global.conf", conf}, {"bad\xff", "x"}}, {}, Outcome::unpackFailed,
         unzipFailed, "not allowed: bad\\xFF"},
        {"a file where a folder is needed", {{"global.conf", conf}, {"a", "x"}, {"a/b", "y"}}, {},
         Outcome::unpackFailed, unzipFailed, "cannot create the folder a/b"},
        {"not a zip", {}, "just some text, no package", Outcome::unpackFailed, unzipFailed, "not a zip"},
        {"an empty file", {}, "", Outcome::unpackFailed, unzipFailed, ""},
        {"no global.conf", {{"Lumbra.conf", "<Lumbra/>"}}, {}, Outcome::invalidPackage, invalid, ""},
        {"global.conf a folder", {{"global.conf/", ""}, {"global.conf/x", "x"}}, {}, Outcome::invalidPackage, invalid,
         ""},
        {"global.conf in a subfolder", {{"sub/global.conf", conf}}, {}, Outcome::invalidPackage, invalid, ""},
    };

    // The hand-made packages are read as packages: one without a fault is imported.
    writeZip (package ("good.zip"), {{"global.conf", conf}, {"presets/", ""}, {"presets/z", zeros, true}});
    // Without this check the refusals below could come from a fault in how the test writes its
    // packages. It is imported into another folder, so that the data compared in the loop stays as
    // it is.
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
            // A FileOutputStream continues at the end of an existing file, so the position is set
            // back and the rest cut off. For the empty package nothing is written, yet opening the
            // stream has created the file.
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
        // The same package once more without the prompts, for the outcome and the detail. The
        // checks that follow therefore cover both attempts.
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
    // Besides the places checked one by one, no new entry may have appeared directly in the home
    // folder after the last case.
    EXPECT_EQ (namesIn (home()), homeBefore);
}

TEST_F (LocalDataTest, PackagesBeyondTheLimitsAreRefused)
{
    fill();
    const auto before = snapshot (folder);
    LocalData::Limits small;
    // Four entries exceed this by one. In the second package the entries of 600 bytes each fit
    // alone, but with the 9 of global.conf they make 1209, over the total of 1000.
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
    // Given again because the limits were changed after the first call. The pair of packages then
    // marks the edge: an entry of 101 bytes is refused, one of exactly 100 is taken, and both stay
    // far below the total.
    limited.setLimits (small);
    writeZip (package(), {{"global.conf", "<global/>"}, {"a", std::string (101, 'a')}});
    EXPECT_EQ (limited.importFrom (package()).outcome, Outcome::unpackFailed);
    writeZip (package(), {{"global.conf", "<global/>"}, {"a", std::string (100, 'a')}});
    EXPECT_EQ (limited.importFrom (package()).outcome, Outcome::done);
    ASSERT_TRUE (folder.getChildFile ("a").existsAsFile());
    ASSERT_TRUE (folder.deleteRecursively());
    // The last import succeeded, so the original data now lies in the backup. It is moved back by
    // hand, after the imported folder has gone, for the export part to have the data of fill().
    ASSERT_TRUE (data.getBackupFolder().moveFileTo (folder));
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_TRUE (leftovers().isEmpty());

    // The same limits hold for an export, so what is exported can be imported.
    EXPECT_EQ (limited.exportTo (desktop.getChildFile ("out.zip")).outcome, Outcome::done);
    // The three files of fill() have 24, 9 and 4 bytes, 37 together. They passed the limits above
    // and exceed this one. Too large a total fails the export as a whole, whereas one file over
    // its own limit is just left out.
    small.maxTotalBytes = 10;
    limited.setLimits (small);
    EXPECT_EQ (limited.exportTo (desktop.getChildFile ("out2.zip")).outcome, Outcome::exportFailed);
    EXPECT_FALSE (desktop.getChildFile ("out2.zip").exists());
}

TEST_F (LocalDataTest, AFailureAtEachSwapStepPutsTheOldDataBackAndIsReported)
{
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    // Makes the present data differ from the package. Were the imported files left in place after
    // a failure, the comparison with `before` would show it.
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("new"));
    const auto before = snapshot (folder);

    struct Case
    {
        const char* name;
        FailingSteps failing;
        Outcome outcome;
        const char* title;
    };
    // The number is the rename that fails. With 1 the data never leaves its place. With 2 the data
    // has already been moved to the backup, and it takes a third rename, which is allowed, to put
    // it back.
    std::vector<Case> cases = {
        {"data to backup", {1, 0, {}, 0}, Outcome::importFailed, "Local data import failed"},
        {"new data in place", {2, 0, {}, 0}, Outcome::importFailed, "Local data import failed"},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An earlier backup is there in each round, so the import has to deal with it before the
        // swap that fails.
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
    auto d = data;
    // Just the first rename is carried out, the one that moves the data to the backup. The second,
    // which would bring in the new data, and any that follows fail, so the data cannot return to
    // its place.
    d.setFileSteps ({[&both] (const juce::File& from, const juce::File& to)
                     { return ++both.renames == 1 ? LocalData::systemFileSteps().rename (from, to) : false; },
                     {},
                     {}});
    Commands commands (d);
    commands.commands.importData (nullptr);
    commands.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (commands.prompter->messages.size(), 1u);
    EXPECT_EQ (commands.prompter->messages[0].title, "Local data import failed");
    // The data waits in the backup folder, which the message names; there is no other.
    EXPECT_TRUE (commands.prompter->messages[0].text.contains (data.getBackupFolder().getFullPathName()))
        << commands.prompter->messages[0].text;
    EXPECT_EQ (snapshot (data.getBackupFolder()), before);
    // The place is empty: neither half of the new data nor a copy of the old is there, and the one
    // full copy is the backup checked above.
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (backups(), juce::StringArray ({"Quorvane Labs.old"}));
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (LocalDataTest, APreviousBackupThatCannotGoStopsTheImportBeforeAnythingIsReplaced)
{
    // Only one backup is kept: when the previous one cannot be removed, the import stops
    // before the data is touched and says which folder is in the way.
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("new"));
    const auto before = snapshot (folder);
    ASSERT_TRUE (data.getBackupFolder().createDirectory());
    ASSERT_TRUE (data.getBackupFolder().getChildFile ("stale.txt").replaceWithText ("stale"));

    FailingSteps failing;
    // The backup folder cannot be removed as long as this one file in it refuses to go. The
    // failure is tied to a name and not to a count, so it hits however many removals come before
    // it.
    failing.removeMatching = "stale.txt";
    auto d = data;
    d.setFileSteps (failing.steps());
    Commands commands (d);
    commands.commands.importData (nullptr);
    commands.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (commands.prompter->messages.size(), 1u);
    const auto& message = commands.prompter->messages[0];
    EXPECT_EQ (message.title, "Local data import failed");
    EXPECT_TRUE (message.text.contains ("Your previous local data is unchanged")) << message.text;
    EXPECT_TRUE (message.text.contains (data.getBackupFolder().getFullPathName() + " could not be removed"))
        << message.text;
    // The failed clearing comes before the first rename. The data is therefore not moved and put
    // back but never touched.
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_EQ (backups(), juce::StringArray ({"Quorvane Labs.old"}));
    EXPECT_TRUE (leftovers().isEmpty());

    // Once it can go, every import leaves the one backup of the data it replaced.
    for (int round = 0; round < 3; ++round)
    {
        // The number makes the data different in each round. The backup must then match the data
        // of this very round; one kept from the round before would hold another number. `data` has
        // the system's own steps, so stale.txt can go now.
        ASSERT_TRUE (folder.getChildFile ("round.txt").replaceWithText (juce::String (round)));
        const auto replaced = snapshot (folder);
        const auto result = data.importFrom (package());
        ASSERT_TRUE (result.ok()) << result.detail;
        EXPECT_EQ (result.place, data.getBackupFolder());
        EXPECT_EQ (snapshot (data.getBackupFolder()), replaced);
        EXPECT_EQ (backups(), juce::StringArray ({"Quorvane Labs.old"}));
    }
}

TEST_F (LocalDataTest, ADamagedPackageIsRefusedAndReplacesNothing)
{
    // One byte of the stored Lumbra.conf changed, sizes as they were.
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (package().loadFileAsData (bytes));
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto at = text.find ("<Lumbra/>");
    // Holds as long as the export stores so small a file uncompressed. If it were deflated, the
    // text would not be found and the test would end here instead of damaging some other byte.
    ASSERT_NE (at, std::string::npos);
    // Index 6 from the "<" is the last letter of the name: "<Lumbra/>" becomes "<Lumbrb/>". The
    // length stays the same, so the sizes agree and it takes the checksum to notice the change.
    static_cast<char*> (bytes.getData())[at + 6] = 'b';
    ASSERT_TRUE (package().replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("new"));
    const auto before = snapshot (folder);

    const auto result = data.importFrom (package());
    EXPECT_EQ (result.outcome, Outcome::unpackFailed);
    EXPECT_EQ (result.detail, "damaged entry: Lumbra.conf");
    Commands c (data);
    c.commands.importData (nullptr);
    c.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    EXPECT_EQ (c.prompter->messages[0].title, "Opening file failed");
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_TRUE (backups().isEmpty());
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (LocalDataTest, AFullDiskDuringAnImportIsToldAsSuchAndReplacesNothing)
{
    fill();
    // 300000 equal bytes make a small package but need their full size when unpacked. The package
    // can be read without trouble, and the lack of space shows while this file is being written.
    ASSERT_TRUE (folder.getChildFile ("presets/big.bin").replaceWithData (std::string (300000, 'x').data(), 300000));
    ASSERT_TRUE (data.exportTo (package()).ok());
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("new"));
    const auto before = snapshot (folder);

    FailingSteps full;
    // Enough for the 37 bytes of the other files of fill(), in whatever order they come, and too
    // little for the 300000 of big.bin. That is why the message can be expected to name this file.
    full.spaceLeft = 100000;
    auto d = data;
    d.setFileSteps (full.steps());
    Commands c (d);
    c.commands.importData (nullptr);
    c.prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (c.prompter->messages.size(), 1u);
    // The title differs from that of a damaged package, "Opening file failed": the package is in
    // order here and it is the disk that has no room.
    EXPECT_EQ (c.prompter->messages[0].title, "Local data import failed");
    EXPECT_EQ (c.prompter->messages[0].text,
               "The local data could not be replaced. Your previous local data is unchanged.\n"
               "(cannot write presets/big.bin: there is not enough free space on the disk)");
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_TRUE (backups().isEmpty());
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (LocalDataTest, AnImportIntoADataFolderThatIsALinkGoesWhereItLeadsAndKeepsTheLink)
{
    const auto synced = outside.getChildFile ("synced");
    ASSERT_TRUE (synced.createDirectory());
    const auto real = synced.getChildFile ("QL data");
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());

    // The package to import.
    auto source = LocalData (home().getChildFile ("source/Quorvane Labs"));
    // The package comes from a separate data folder because the real one has to be free for the
    // links made in the cases.
    ASSERT_TRUE (source.getFolder().createDirectory());
    ASSERT_TRUE (source.getFolder().getChildFile ("global.conf").replaceWithText ("<global imported=\"1\"/>"));
    ASSERT_TRUE (source.exportTo (package()).ok());
    const auto importedTree = snapshot (source.getFolder());

    struct Case
    {
        const char* name;
        std::string link; // what the link holds
        bool hasData;
    };
    const std::vector<Case> cases = {
        {"an absolute link", real.getFullPathName().toStdString(), true},
        {"a relative link", "../outside/synced/QL data", true},
        {"a link to a folder not made yet", real.getFullPathName().toStdString(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Takes away the data and the backup of the previous case. In the last case the link then
        // leads to a folder that does not exist.
        ASSERT_TRUE (synced.deleteRecursively() && synced.createDirectory());
        // Made with symlink() so that the text of the link is exactly the one given. A relative
        // link is resolved from the folder the link stands in, so "../outside" leads from the
        // parent of the data folder to the one in home.
        ASSERT_EQ (::symlink (c.link.c_str(), folder.getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (data.getDataPlace(), real);
        Tree previous;
        if (c.hasData)
        {
            ASSERT_TRUE (real.createDirectory());
            ASSERT_TRUE (real.getChildFile ("global.conf").replaceWithText ("<global previous=\"1\"/>"));
            previous = snapshot (real);
        }

        Commands commands (data);
        commands.commands.importData (nullptr);
        commands.prompter->pick (package());
        ASSERT_TRUE (waitForLocalData());
        ASSERT_EQ (commands.prompter->messages.size(), 1u);
        EXPECT_EQ (commands.prompter->messages[0].title, "Local data import complete");

        char held[4096] = {};
        // readlink() adds no ending zero. The zeroed buffer and the size reduced by one make sure
        // that there is one.
        ASSERT_GT (::readlink (folder.getFullPathName().toRawUTF8(), held, sizeof (held) - 1), 0);
        EXPECT_EQ (std::string (held), c.link);
        EXPECT_EQ (snapshot (real), importedTree);
        // The backup stands beside the folder the link leads to and takes that folder's name, "QL
        // data", not that of the link.
        const auto backup = synced.getChildFile ("QL data.old");
        EXPECT_EQ (data.getBackupFolder(), backup);
        if (c.hasData)
        {
            EXPECT_EQ (snapshot (backup), previous);
            EXPECT_TRUE (commands.prompter->messages[0].text.contains (backup.getFullPathName()));
        }
        // Without earlier data there is nothing to keep, so the imported folder stands alone. No
        // temporary folder may be left at this end or, by the next check, beside the link.
        EXPECT_EQ (namesIn (synced), c.hasData ? juce::StringArray ({"QL data", "QL data.old"})
                                                : juce::StringArray ({"QL data"}));
        EXPECT_EQ (namesIn (folder.getParentDirectory()), juce::StringArray ({"Quorvane Labs"}));
        // Removes the link and not the folder behind it. While the link stands, the next case
        // could not make its own.
        ASSERT_TRUE (folder.deleteFile());
    }
}

// Only a folder is replaced: when the data folder is a file, or a link to anything but a
// folder, the import changes nothing and says so.
TEST_F (LocalDataTest, AnImportWhereTheDataFolderIsNoFolderChangesNothing)
{
    auto source = LocalData (home().getChildFile ("source/Quorvane Labs"));
    ASSERT_TRUE (source.getFolder().createDirectory());
    ASSERT_TRUE (source.getFolder().getChildFile ("global.conf").replaceWithText ("<global imported=\"1\"/>"));
    ASSERT_TRUE (source.exportTo (package()).ok());
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    const auto elsewhere = outside.getChildFile ("global.conf");

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"a link to a file", [&] { ASSERT_TRUE (elsewhere.createSymbolicLink (folder, true)); }},
        {"a link to a link to a file",
         [&]
         {
             ASSERT_TRUE (elsewhere.createSymbolicLink (outside.getChildFile ("via"), true));
             ASSERT_TRUE (outside.getChildFile ("via").createSymbolicLink (folder, true));
         }},
        {"a link to a device", [&] { ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (folder, true)); }},
        {"a file", [&] { ASSERT_TRUE (folder.replaceWithText ("<global mine=\"1\"/>")); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Written anew in each round so that a case does not depend on what the one before left.
        // It has to exist before arrange(), which makes links to it.
        ASSERT_TRUE (elsewhere.replaceWithText ("<global mine=\"1\"/>"));
        c.arrange();
        const auto outsideBefore = snapshot (outside);
        const auto parentBefore = namesIn (folder.getParentDirectory());
        struct stat link;
        ASSERT_EQ (::lstat (folder.getFullPathName().toRawUTF8(), &link), 0);

        Commands commands (data);
        commands.commands.importData (nullptr);
        commands.prompter->pick (package());
        ASSERT_TRUE (waitForLocalData());
        ASSERT_EQ (commands.prompter->messages.size(), 1u);
        EXPECT_EQ (commands.prompter->messages[0].title, "Local data import failed");
        EXPECT_TRUE (commands.prompter->messages[0].text.contains ("is not a folder"))
            << commands.prompter->messages[0].text;

        EXPECT_EQ (snapshot (outside), outsideBefore);
        EXPECT_EQ (namesIn (folder.getParentDirectory()), parentBefore);
        struct stat after;
        ASSERT_EQ (::lstat (folder.getFullPathName().toRawUTF8(), &after), 0);
        // Content alone would not show that an entry was replaced by an equal one. The same inode
        // number and mode as before mean that the link or file itself was left in its place.
        EXPECT_EQ (after.st_ino, link.st_ino);
        EXPECT_EQ (after.st_mode, link.st_mode);
        ASSERT_TRUE (folder.deleteFile());
        // Just the second case makes "via"; in the others there is nothing to delete and the call
        // has no effect.
        outside.getChildFile ("via").deleteFile();
    }
}

TEST_F (LocalDataTest, APendingPromptKeepsNoCommandAlive)
{
    fill();
    ASSERT_TRUE (data.exportTo (package()).ok());
    std::weak_ptr<RecordingPrompter> watched;
    {
        auto prompter = std::make_shared<RecordingPrompter>();
        // A weak pointer watches without keeping the prompter alive. The recorded prompts hold
        // callbacks; if one of them owned the commands, and these the prompter, the two would keep
        // each other alive and the pointer would not expire.
        watched = prompter;
        LocalDataCommands commands (prompter, std::make_shared<RecordingLauncher>(),
                                    LocalDataCommands::frameworkTexts ("Lumbra"), data);
        commands.importData (nullptr);
        commands.exportData (nullptr);
        commands.deleteData (nullptr);
        ASSERT_TRUE (waitForLocalData());
        // Two choosers, of import and export, and the first question of the deletion are open and
        // unanswered when the block ends. Without the wait above the export would not have got as
        // far as its chooser.
        ASSERT_EQ (prompter->files.size(), 2u);
        ASSERT_EQ (prompter->questions.size(), 1u);
    }
    // Neither the commands nor the prompter with its unanswered prompts are left.
    EXPECT_TRUE (watched.expired());

    // A prompter that lives on still ends the command of a page that has gone, and says so.
    auto prompter = std::make_shared<RecordingPrompter>();
    {
        LocalDataCommands commands (prompter, std::make_shared<RecordingLauncher>(),
                                    LocalDataCommands::frameworkTexts ("Lumbra"), data);
        commands.importData (nullptr);
    }
    // The commands object has been destroyed by now, so what runs after the choice must carry all
    // it needs with it.
    prompter->pick (package());
    ASSERT_TRUE (waitForLocalData());
    EXPECT_EQ (prompter->messageTitles(), juce::StringArray ({"Local data import complete"}));
}

TEST_F (LocalDataTest, ACancelledChooserDoesNothing)
{
    fill();
    const auto before = snapshot (folder);
    Commands c (data);
    c.commands.importData (nullptr);
    // An empty file is how a cancelled chooser answers. The export's chooser opens after its look
    // at the data, hence the wait before the second one is cancelled.
    c.prompter->pick ({});
    c.commands.exportData (nullptr);
    ASSERT_TRUE (waitForLocalData());
    c.prompter->pick ({});
    ASSERT_TRUE (waitForLocalData());
    EXPECT_TRUE (c.prompter->messages.empty());
    EXPECT_EQ (snapshot (folder), before);
    EXPECT_TRUE (namesIn (desktop).isEmpty()) << namesIn (desktop).joinIntoString ("|");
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
        {"\xc3\xbc" "ber/\xe2\x82\xac.txt", true, "\xc3\xbc" "ber|\xe2\x82\xac.txt", false}, // UTF-8
        {"bad\xff", false, "", false},                                                 // no UTF-8
        {"a\xc0\xaf" "b", false, "", false},                                               // an overlong "/"
        {"\xed\xa0\x80", false, "", false},                                             // a surrogate
        {"a\x7f", false, "", false},                                                    // DEL
    };
    const LocalData data;
    for (const auto& c : cases)
    {
        juce::StringArray parts;
        bool folder = false;
        // The length is passed along with the bytes, so a name is judged as it stands in a
        // package, before any conversion to text could replace bytes that are not valid UTF-8.
        EXPECT_EQ (data.splitEntryName (c.name, std::strlen (c.name), parts, folder), c.ok) << c.name;
        // For a refused name the parts and the folder mark are not compared; a caller should not
        // rely on them.
        if (c.ok)
        {
            EXPECT_EQ (parts.joinIntoString ("|"), juce::String::fromUTF8 (c.parts)) << c.name;
            EXPECT_EQ (folder, c.folder) << c.name;
        }
    }
    juce::StringArray parts;
    bool folder = false;
    // 40 times "a/" and an "x" are 41 parts in 81 characters, so it is the depth that is refused.
    // The next name is a single part of 2000 characters, refused for its length.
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
        // The last round may have left the data in place or deleted it. Both lead to the same
        // start: an empty place, filled again.
        folder.deleteRecursively();
        fill();
        const auto before = snapshot (folder);
        Commands commands (data);
        juce::Component page;
        commands.commands.deleteData (&page);
        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            // Checked before each answer, so the second question must appear because of the first
            // "yes". After the loop the count must equal the number of answers: a refusal at the
            // first question leads to no second one.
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
        // The question belongs to the page that asked for the deletion, while the closing message
        // below is tied to no component.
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
            // exists() follows a link, so a link to nothing would count as absent. The second
            // condition catches one that was left.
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
    // Answers both questions in a row: the second is put as soon as the first has been answered,
    // within that call.
    commands.prompter->answer (true);
    commands.prompter->answer (true);
    ASSERT_TRUE (waitForLocalData());
    ASSERT_EQ (commands.prompter->messages.size(), 1u);
    EXPECT_EQ (commands.prompter->messages[0].title, "Local data not deleted");
    // Checks just the file that refused to go. What became of the other files is left open, so the
    // message may not promise that the data is unchanged.
    EXPECT_TRUE (folder.getChildFile ("Lumbra.conf").existsAsFile());
    EXPECT_EQ (d.remove().outcome, Outcome::deleteFailed);
}

//==============================================================================
// Write access and the file browser

TEST_F (LocalDataTest, WriteProtectedDataIsReportedAndNoModeIsChanged)
{
    // Collects the permission bits by file name, skipping what does not exist. Taken before and
    // after the check, the maps show that it did not make anything writable on its own.
    const auto modes = [this]
    {
        std::map<std::string, unsigned> found;
        struct stat st;
        for (const auto& f : {folder, folder.getChildFile ("presets"), folder.getChildFile ("presets/mine.txt"),
                              folder.getChildFile ("Lumbra.conf"), folder.getChildFile ("global.conf")})
            if (::lstat (f.getFullPathName().toRawUTF8(), &st) == 0)
                found[f.getFileName().toStdString()] = st.st_mode & 07777;
        return found;
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<juce::String, unsigned>> protect; // relative path (empty: the folder), mode
        Outcome outcome;
        juce::String text; // the warning's text after the folder's path
        bool reveals;
    };
    const std::vector<Case> cases = {
        {"a write-protected settings file", {{"Lumbra.conf", 0444}}, Outcome::readOnlyData,
         " is write-protected, so changes to it are not saved. Remove the protection if they are to be saved.\n"
         "(Lumbra.conf)",
         false},
        {"a write-protected folder and file in it", {{"presets/mine.txt", 0444}, {"presets", 0555}},
         Outcome::readOnlyData,
         " is write-protected, so changes to it are not saved. Remove the protection if they are to be saved.\n"
         "(presets/, presets/mine.txt)",
         false},
        {"the data folder write-protected", {{"", 0555}}, Outcome::noWriteAccess,
         "\nPlease verify the access rights for your computer user.", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        fill();
        for (const auto& [path, mode] : c.protect)
            ASSERT_EQ (::chmod ((path.isEmpty() ? folder : folder.getChildFile (path)).getFullPathName().toRawUTF8(),
                                mode),
                       0);
        const auto before = modes();

        EXPECT_EQ (data.checkWriteAccess().outcome, c.outcome);
        Commands commands (data);
        commands.commands.checkWriteAccess();
        ASSERT_TRUE (waitForLocalData());
        ASSERT_EQ (commands.prompter->messages.size(), 1u);
        const auto& warning = commands.prompter->messages[0];
        EXPECT_EQ (warning.icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (warning.title, "Lumbra");
        EXPECT_TRUE (warning.text.endsWith (folder.getFullPathName() + c.text)) << warning.text;
        EXPECT_EQ (warning.button, "OK");
        // The folder is shown when nothing can be created in it. Single protected files or
        // subfolders are named in the warning and nothing is opened.
        EXPECT_EQ (commands.launcher->started.size(), c.reveals ? 1 : 0);

        EXPECT_EQ (modes(), before);
        EXPECT_FALSE (folder.getChildFile (".tmp").exists());
        // Gives back the write permission that deleteRecursively() needs in the next round:
        // entries can be removed from a folder just when the folder itself is writable.
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
        ASSERT_EQ (::chmod (folder.getChildFile ("presets").getFullPathName().toRawUTF8(), 0755), 0);
    }

    // Writable data says nothing, and a missing folder is created.
    Commands commands (data);
    commands.commands.checkWriteAccess();
    ASSERT_TRUE (waitForLocalData());
    EXPECT_TRUE (commands.prompter->messages.empty());
    folder.deleteRecursively();
    // The check does more than look: a missing data folder is created and counts as writable.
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
    // The opener gets the path of the data folder once, even though a file stands there. The check
    // must not replace that file, as the next line confirms.
    EXPECT_EQ (c.launcher->started, juce::StringArray (folder.getFullPathName()));
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}

TEST_F (LocalDataTest, RevealHandsTheFolderOnAsOneArgumentWhateverItHolds)
{
    // The opener is a script that writes down how many arguments it got and the first one.
    const auto record = home().getChildFile ("args.txt");
    const auto opener = home().getChildFile ("opener.sh");
    // The last argument asks for plain newlines. JUCE writes CR LF by default, and the carriage
    // return would become part of the interpreter's name in the first line, so the script could
    // not be started.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + record.getFullPathName() +
                                         "'\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    for (const juce::String name : {"plain", "with \"quotes\"", "with $HOME and $(touch pwned)", "with `touch pwned`",
                                    "with 'single' ; rm -rf x &"})
    {
        SCOPED_TRACE (name);
        record.deleteFile();
        // The odd name is that of the parent; the data folder keeps its usual name below it. The
        // path handed on contains the quotes, dollar signs or semicolons all the same.
        const auto strange = home().getChildFile (name).getChildFile ("Quorvane Labs");
        ASSERT_TRUE (strange.createDirectory());
        auto launcher = std::make_shared<DesktopLauncher> (opener.getFullPathName());
        LocalDataCommands commands (std::make_shared<RecordingPrompter>(), launcher,
                                    LocalDataCommands::frameworkTexts ("Lumbra"), LocalData (strange));
        ASSERT_TRUE (commands.reveal());
        // Once the opener has been collected it has ended, so its record is complete. Waiting for
        // the file to exist could read it between its creation and the text.
        ASSERT_TRUE (pumpUntil ([] { return ChildReaper::getNumWaiting() == 0; }, 10000));
        EXPECT_EQ (record.loadFileAsString(), "1\n" + strange.getFullPathName());
        // A shell that acted on the name would run "touch pwned" in the folder it inherits from
        // the test, or in home; both are checked.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
        EXPECT_FALSE (home().getChildFile ("pwned").exists());
    }
    RecordingLauncher recorder;
    // A path with a newline is turned down before anything is started, so the recorder's list
    // stays empty.
    EXPECT_FALSE (recorder.reveal (juce::File ("/tmp/a\nb")));
    EXPECT_TRUE (recorder.started.isEmpty());
}
