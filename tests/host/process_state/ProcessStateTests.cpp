// The host's process as the module leaves it. A plug-in runs inside the DAW's process: a file
// limit, working directory, environment variable, locale, signal disposition or rand() state it
// changes is changed for the DAW and every other plug-in of the session. A raw host of the
// tests' own records its process state, then loads the module, makes instances, opens an editor
// on the display, types into it, opens the file chooser and a link (stand-ins for the desktop's
// programs on PATH), closes everything and unloads, and compares the state after each step.

#include "HostedEditor.h"
#include "ProcessCalls.h"
#include "ProcessState.h"
#include "RawPlugin.h"
#include "SanitizedRuntime.h"
#include "StandInPrograms.h"

#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

#if LUMBRA_TEST_LEAK_CHECKED
    #include <sanitizer/lsan_interface.h>
#endif

using namespace lumbra_host::testing;
using lumbra_host_tests::ProcessState;

namespace
{
// Places in the Settings dialog at 100 %, from the dialog's top-left corner: its sections' rows
// in the navigation column (under the 26-pixel title bar and the window's 1-pixel border), and
// the buttons "Import..." of Local Data and "User manual" of Help in a section's body.
juce::Point<int> settingsRow (int section) { return {1 + 60, 1 + 26 + 8 + 28 * section + 14}; }
constexpr int LOCAL_DATA = 3, HELP = 5;
const juce::Point<int> SECTION_BODY (1 + 120 + 1 + 12 + 20, 1 + 26 + 8 + 6 + 8);
const juce::Point<int> IMPORT_BUTTON = SECTION_BODY + juce::Point<int> (40, 280 + 11);
const juce::Point<int> USER_MANUAL = SECTION_BODY + juce::Point<int> (40, 28 + 11);

// The host's side of an instance: its name, and a handler that takes the edits.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct Application : lumbra_host::OnStack<Steinberg::Vst::IHostApplication>
{
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        std::memset (name, 0, sizeof (Steinberg::Vst::String128));
        name[0] = 'H';
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }
};

struct Handler : lumbra_host::OnStack<Steinberg::Vst::IComponentHandler>
{
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }
};
#pragma GCC diagnostic pop

// Two instances of the module's effect, made as a host makes them, and ended as a host ends
// them when they go (a test that returns early leaves none behind).
struct TwoInstances
{
    ~TwoInstances()
    {
        for (auto& instance : instances)
            instance.end();
    }

    bool create (lumbra_host::RawModule& module)
    {
        Steinberg::TUID effect{};
        if (!module.findEffect (effect))
            return false;
        for (auto& instance : instances)
            if (!instance.create (*module.factory(), effect, &application, &handler))
                return false;
        return true;
    }

    Application application;
    Handler handler;
    lumbra_host::RawInstance instances[2];
};

// A folder of stand-ins for the desktop's programs, in front of PATH: the file chooser's dialog
// (zenity), which cancels unless told how else to end (`dialogEnds`, its script's last lines),
// and the opener (xdg-open); each records itself and its arguments, the dialog once its first
// lines (`dialogBegins`) have run.
struct DesktopStandIns
{
    explicit DesktopStandIns (const juce::String& dialogEnds = "exit 1\n", const juce::String& dialogBegins = {})
    {
        EXPECT_TRUE (folder.createDirectory());
        for (const juce::String program : {"zenity", "xdg-open"})
            lumbra_test::writeScript (
                folder.getChildFile (program),
                (program == "zenity" ? dialogBegins : juce::String()) + "printf '%s\\n' \"$@\" > '" +
                    arguments (program).getFullPathName() + "'\n" +
                    lumbra_test::scriptRecordsItself (lumbra_test::InheritableDescriptor::number, record (program)) +
                    (program == "zenity" ? dialogEnds : "exit 1\n"));
        path = std::make_unique<lumbra_test::SearchPathInFront> (folder);
    }
    ~DesktopStandIns()
    {
        path.reset();
        folder.deleteRecursively();
    }

    juce::File record (const juce::String& program) const { return folder.getChildFile (program + ".record"); }
    juce::File arguments (const juce::String& program) const { return folder.getChildFile (program + ".arguments"); }

    // The program's record once it has been started.
    std::optional<lumbra_test::RecordedProgram> awaitStarted (const juce::String& program) const
    {
        if (!lumbra_host::pumpMessagesUntil ([&] { return record (program).existsAsFile(); }, 10000))
            return {};
        return lumbra_test::RecordedProgram (record (program));
    }

    // The program's record once it has been started, and once it has ended and been collected.
    std::optional<lumbra_test::RecordedProgram> awaitEnded (const juce::String& program) const
    {
        const auto started = awaitStarted (program);
        if (!started.has_value())
            return {};
        const auto& recorded = *started;
        if (!lumbra_host::pumpMessagesUntil ([&] { return lumbra_test::isCollected (recorded.pid); }, 10000))
            return {};
        return recorded;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("lumbra-desktop-programs", "");
    std::unique_ptr<lumbra_test::SearchPathInFront> path;
};

// Settings, Local Data, "Import...": the file chooser's dialog starts. The Settings window (its
// id and place; id 0 when it did not show). The clicks reach the plug-in before the window has
// painted: the plain host serves nothing the plug-in posted to itself meanwhile, so its repaint
// timer never comes round, as on a loaded machine whose timer thread has not run yet (the
// navigation took a click only where a paint had placed its rows, and the chooser did not open
// in about one run in ten of this program on a loaded machine).
lumbra_host::XInput::Window clickImport (HostedEditor& e)
{
    e.plain->holdPostedMessages (true);
    e.click (SETTINGS_BUTTON);
    const auto settings = e.awaitWindow ("Settings");
    if (settings.id != 0)
        for (const auto at : {settingsRow (LOCAL_DATA), IMPORT_BUTTON})
        {
            e.x->click (settings.x + at.x, settings.y + at.y);
            EXPECT_TRUE (e.everyoneCaughtUp());
        }
    e.plain->holdPostedMessages (false);
    return settings;
}
} // namespace

TEST (HostProcess, IsLeftAsTheModuleFoundItFromLoadingToUnloading)
{
    // The host's own settings first: the display open, stand-ins on PATH, SIGPIPE ignored as
    // many hosts have it, a soft file limit under JUCE's 8192 (a desktop session's 1024), no
    // WINDOWID, rand() seeded.
    juce::String error;
    ASSERT_TRUE (lumbra_host::openDisplay (error)) << error;
    const DesktopStandIns desktop;
    const lumbra_test::HostLikeSignals hostSignals;
    const lumbra_test::InheritableDescriptor hostDescriptor;
    rlimit files{};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = juce::jmin<rlim_t> (files.rlim_max, 1024);
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &files), 0);
    ::unsetenv ("WINDOWID");
    std::srand (ProcessState::seed);
    const auto before = ProcessState::read();
    const auto localeChangesBefore = lumbra_test::localeChanges();
    const auto unchangedAfter = [&before] (const char* step)
    { EXPECT_EQ (ProcessState::read().changesSince (before), "") << "after " << step; };

    lumbra_host::RawModule module;
    ASSERT_TRUE (module.open (bundle()));
    unchangedAfter ("loading the module");

    TwoInstances two;
    ASSERT_TRUE (two.create (module));
    unchangedAfter ("making two instances");

    {
        HostedEditor e (Host::plainWindow);
        ASSERT_TRUE (e.ready());
        unchangedAfter ("opening an editor");

        // No locale is set while keys are typed (JUCE set the user's around every key press).
        const auto localeChangesBeforeTyping = lumbra_test::localeChanges();
        EXPECT_TRUE (e.typeWidth ("2.5")) << "Width reads " << e.widthText();
        EXPECT_EQ (lumbra_test::localeChanges() - localeChangesBeforeTyping, 0) << "while typing";
        unchangedAfter ("typing into a value box");

        // Settings, Local Data, "Import...": the desktop's file chooser, which is cancelled.
        const auto settings = clickImport (e);
        ASSERT_NE (settings.id, 0u);
        const auto clickInDialog = [&] (juce::Point<int> at)
        {
            e.x->click (settings.x + at.x, settings.y + at.y);
            EXPECT_TRUE (e.everyoneCaughtUp());
        };
        const auto chooser = desktop.awaitEnded ("zenity");
        ASSERT_TRUE (chooser.has_value()) << "the file chooser's dialog did not start and end";
        EXPECT_TRUE (e.everyoneCaughtUp());
        unchangedAfter ("the file chooser");

        // Its folder came through its arguments, and it begins with no signal of the host's
        // ignored or blocked and none of its descriptors but the output.
        const auto arguments = juce::StringArray::fromLines (desktop.arguments ("zenity").loadFileAsString().trim());
        EXPECT_TRUE (arguments.joinIntoString ("\n").contains ("\n--filename=/")) << arguments.joinIntoString (" ");
        EXPECT_EQ (chooser->ignoredSignals, lumbra_test::NO_SIGNALS);
        EXPECT_EQ (chooser->blockedSignals, lumbra_test::NO_SIGNALS);
        EXPECT_EQ (chooser->watchedDescriptor, "closed");

        // Help, "User manual": the opener, given the address.
        clickInDialog (settingsRow (HELP));
        clickInDialog (USER_MANUAL);
        const auto opener = desktop.awaitEnded ("xdg-open");
        ASSERT_TRUE (opener.has_value()) << "the opener did not start and end";
        EXPECT_TRUE (desktop.arguments ("xdg-open").loadFileAsString().startsWith ("https://"));
        EXPECT_EQ (opener->ignoredSignals, lumbra_test::NO_SIGNALS);
        EXPECT_EQ (opener->blockedSignals, lumbra_test::NO_SIGNALS);
        unchangedAfter ("a link");

        // The chooser changed nothing of the host's run loop from inside its dispatch (it
        // registered its X connection when the click opened it and took it back from a message).
        EXPECT_EQ (e.plain->runLoopChangesInsideItsDispatch().joinIntoString ("; "), "");
    }
    unchangedAfter ("closing the editor");

    for (auto& instance : two.instances)
        instance.end();
    unchangedAfter ("ending the instances");
    module.close();
    unchangedAfter ("unloading the module");

    EXPECT_EQ (lumbra_test::localeChanges() - localeChangesBefore, 0);
    // JUCE's chooser waited for its dialog's pid again and sent it SIGKILL after it had been
    // collected, when the pid may already have been another process's.
    EXPECT_EQ (lumbra_test::callsOnCollectedProcesses(), 0);
}

TEST (HostProcess, CollectsTheGsettingsCheckThatJUCEStopsWaitingFor)
{
    // JUCE's dark-mode check, made when the module's first editor opens (and its display-scale
    // check, where the X settings do not tell), starts /usr/bin/gsettings and waits 200 ms for it
    // on the message thread. One that took longer stayed a zombie of the host for as long as the
    // host ran. A stand-in that takes 300 ms is started in its place.
    if (!lumbra_test::processCallsAreCounted())
        GTEST_SKIP() << "the sanitizers' runtimes own posix_spawnp: no stand-in can take the place of gsettings";
    ASSERT_TRUE (juce::File ("/usr/bin/gsettings").existsAsFile())
        << "JUCE's checks start only an existing /usr/bin/gsettings (Debian package libglib2.0-bin)";
    juce::String error;
    ASSERT_TRUE (lumbra_host::openDisplay (error)) << error;
    const auto childrenBefore = lumbra_test::childrenOfThisProcess();

    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumbra-gsettings", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto pids = folder.getChildFile ("pids");
    const auto standIn = folder.getChildFile ("gsettings");
    lumbra_test::writeScript (standIn, "echo $$ >> '" + pids.getFullPathName() + "'\nsleep 0.3\necho \"'Adwaita'\"\n");
    {
        const lumbra_test::ScopedStandInFor slow ("/usr/bin/gsettings", standIn.getFullPathName().toStdString());
        lumbra_host::RawModule module;
        ASSERT_TRUE (module.open (bundle()));
        {
            HostedEditor e (Host::plainWindow);
            ASSERT_TRUE (e.ready());
            const auto started = juce::StringArray::fromLines (pids.loadFileAsString().trim());
            ASSERT_FALSE (started.isEmpty()) << "no check of the module's started gsettings";
            for (const auto& pid : started)
                EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
                    [&] { return lumbra_test::isCollected (pid.getIntValue()); }, 10000))
                    << "gsettings " << pid << " is left in state " << lumbra_test::processState (pid.getIntValue());
        }
        module.close();
    }
    EXPECT_EQ (lumbra_test::childrenOfThisProcess().joinIntoString (", "), childrenBefore.joinIntoString (", "));
    folder.deleteRecursively();
}

TEST (HostProcess, EndsAndCollectsTheFileDialogStillOpenWhenTheLastInstanceEnds)
{
    // The user quits the DAW while the Local Data dialog is open: the host closes the editor,
    // then ends its instances. JUCE's chooser waits for its dialog's answer, so zenity stayed on
    // screen after the DAW had gone, neither ended nor collected. While another instance lives
    // the dialog stays open (the user may still answer it); when the last instance ends, the
    // dialog is ended (SIGTERM to it alone; SIGKILL when it ignores that) and collected before
    // the host's call returns, and the host has no child left. The dialog's pidfd is opened when
    // it starts. In a host where pidfd_open fails (at its descriptor limit: EMFILE; or on a kernel
    // without pidfds) the end still waits for the dialog and collects it: it sent both signals at
    // once and left the dialog a zombie.
    struct Row
    {
        const char* what;
        juce::String dialogEnds; // the stand-in dialog's last lines: it stays open
        bool pidfds;
    };
    const Row rows[] = {
        {"a dialog that SIGTERM ends", "exec sleep 600\n", true},
        {"a dialog that ignores SIGTERM", "trap '' TERM\nexec sleep 600\n", true},
        {"a dialog that SIGTERM ends, no pidfd", "exec sleep 600\n", false},
        {"a dialog that ignores SIGTERM, no pidfd", "trap '' TERM\nexec sleep 600\n", false},
    };
    juce::String error;
    ASSERT_TRUE (lumbra_host::openDisplay (error)) << error;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto childrenBefore = lumbra_test::childrenOfThisProcess();
        const DesktopStandIns desktop (row.dialogEnds);
        lumbra_test::forgetOpenedPidfds();
        std::optional<lumbra_test::ScopedNoPidfds> noPidfds;
        if (!row.pidfds)
            noPidfds.emplace();
        lumbra_host::RawModule module;
        ASSERT_TRUE (module.open (bundle()));
        TwoInstances two;
        ASSERT_TRUE (two.create (module));

        std::optional<lumbra_test::RecordedProgram> dialog;
        {
            HostedEditor e (Host::plainWindow);
            ASSERT_TRUE (e.ready());
            ASSERT_NE (clickImport (e).id, 0u);
            dialog = desktop.awaitStarted ("zenity");
            ASSERT_TRUE (dialog.has_value()) << "the file chooser's dialog did not start";
        }
        EXPECT_EQ (lumbra_test::pidfdsOpenedFor (dialog->pid), row.pidfds ? 1 : 0) << "pidfds opened for the dialog";
        const auto stillOpen = [&] (const char* after)
        {
            const auto state = lumbra_test::processState (dialog->pid);
            EXPECT_TRUE (state != 0 && state != 'Z') << "the dialog is in state " << state << " after " << after;
        };
        stillOpen ("the editor closed");
        two.instances[0].end();
        stillOpen ("an instance ended, another lives");

        two.instances[1].end();
        EXPECT_TRUE (lumbra_test::isCollected (dialog->pid))
            << "the dialog is in state " << lumbra_test::processState (dialog->pid) << " after the last instance ended";
        module.close();
        EXPECT_EQ (lumbra_test::childrenOfThisProcess().joinIntoString (", "), childrenBefore.joinIntoString (", "));
        if (row.pidfds)
        {
            EXPECT_EQ (lumbra_test::pidfdsOpenedFor (dialog->pid), 1) << "pidfds opened for the dialog";
        }
    }
}

namespace
{
// While it lives, LeakSanitizer ignores what this thread allocates (and what that holds): the
// instances a host leaves alive when it unloads the module are the host's leak, never freed.
struct HostLeaksWhatItMakes
{
    HostLeaksWhatItMakes()
    {
#if LUMBRA_TEST_LEAK_CHECKED
        __lsan_disable();
#endif
    }
    ~HostLeaksWhatItMakes()
    {
#if LUMBRA_TEST_LEAK_CHECKED
        __lsan_enable();
#endif
    }
};
} // namespace

TEST (HostProcess, LeavesNoThreadOrProgramWhenTheHostUnloadsItWithInstancesAlive)
{
    // A host closes the editor while the file chooser's dialog is being started, then leaves the
    // module (ModuleExit) and unloads it without ending its two instances (a test of this program
    // whose assertion returned early did). With the editor gone the module's own message thread
    // ran again, and it, JUCE's timer thread and the dialog were left running in code the unload
    // took away: the next test died with a SEGV whose pc was an address of the unloaded module.
    // The module's last ModuleExit ends them as the last instance's release would: no thread of
    // the module is left, the dialog (which had not started yet) is ended and collected, and the
    // library really goes where nothing keeps it loaded (under the sanitizers).
    // A stopped thread is not gone yet: JUCE's stopThread returns once the thread has cleared its
    // handle, while it still runs the rest of its entry in the module's code. Under load one was
    // still there after the unload. Here every thread of the module lingers after its routine,
    // as the scheduler may leave it: ModuleExit returns only once each stopped thread has ended.
    const lumbra_test::ScopedThreadsLingerAtTheirEnd lingering ("Lumbra.so", 300);
    juce::String error;
    ASSERT_TRUE (lumbra_host::openDisplay (error)) << error;
    const auto threadsBefore = lumbra_test::threadsOfThisProcess();
    const auto childrenBefore = lumbra_test::childrenOfThisProcess();
    // The dialog starts (records itself) only once the test writes to its pipe, which it never does.
    const auto pipe =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumbra-dialog", "");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const DesktopStandIns desktop ("exec sleep 600\n", "read line < '" + pipe.getFullPathName() + "'\n");
    {
        const HostLeaksWhatItMakes leaks;
        lumbra_host::RawModule module;
        ASSERT_TRUE (module.open (bundle()));
        TwoInstances two;
        ASSERT_TRUE (two.create (module));
        {
            HostedEditor e (Host::plainWindow);
            ASSERT_TRUE (e.ready());
            ASSERT_NE (clickImport (e).id, 0u);
            EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
                [] { return lumbra_test::childrenOfThisProcess().joinIntoString (",").contains (" zenity"); }, 10000))
                << "the chooser started no dialog; " << e.describeScreen();
        }
        module.close();
        for (auto& instance : two.instances)
            instance = {}; // gone with the module's code: never ended
    }
    EXPECT_EQ (lumbra_test::threadsOfThisProcess().joinIntoString (", "), threadsBefore.joinIntoString (", "));
    EXPECT_EQ (lumbra_test::childrenOfThisProcess().joinIntoString (", "), childrenBefore.joinIntoString (", "));
    EXPECT_FALSE (desktop.record ("zenity").existsAsFile()) << "the dialog started";
    if (LUMBRA_TEST_SANITIZED)
    {
        EXPECT_FALSE (lumbra_test::isMapped ("Lumbra.so")) << "the module is still loaded";
    }
    pipe.deleteFile();
}

namespace juce
{
// The patched juce_core's end of every program a ChildProcess started (declared where it is
// used: JUCE's headers are not changed), called by JUCE's shutdown.
void juce_endChildProcesses();
} // namespace juce

TEST (HostProcess, EndsAndCollectsAProgramStillRunningAtShutdownWithOrWithoutAPidfd)
{
    // JUCE's shutdown ends every program a ChildProcess started that still runs (this program's
    // JUCE is patched as the module's): SIGTERM, up to 500 ms for it to end, SIGKILL and up to
    // 500 ms more, collected as soon as it has ended. The pidfd it waits through is opened as
    // the program starts, when its pid cannot be another process's yet. Where pidfd_open fails
    // (a host at its descriptor limit: EMFILE), the end still waits, with waitpid, and collects:
    // it sent both signals at once and left the program a zombie.
    struct Row
    {
        const char* what;
        const char* script;
        bool pidfds;
    };
    const Row rows[] = {
        {"a program that SIGTERM ends", "exec sleep 600", true},
        {"a program that ignores SIGTERM", "trap '' TERM; exec sleep 600", true},
        {"a program that SIGTERM ends, no pidfd", "exec sleep 600", false},
        {"a program that ignores SIGTERM, no pidfd", "trap '' TERM; exec sleep 600", false},
    };
    const auto pidFile =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumbra-pid", "");
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto childrenBefore = lumbra_test::childrenOfThisProcess();
        lumbra_test::forgetOpenedPidfds();
        std::optional<lumbra_test::ScopedNoPidfds> noPidfds;
        if (!row.pidfds)
            noPidfds.emplace();
        pidFile.deleteFile();
        int pid = 0;
        {
            juce::ChildProcess program;
            ASSERT_TRUE (program.start (
                juce::StringArray{"/bin/sh", "-c", "echo $$ > '" + pidFile.getFullPathName() + "'; " + row.script}, 0));
            ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return pidFile.getSize() > 0; }, 10000));
            pid = pidFile.loadFileAsString().getIntValue();
            EXPECT_EQ (lumbra_test::pidfdsOpenedFor (pid), row.pidfds ? 1 : 0) << "pidfds opened as it started";
        } // its ChildProcess goes: the program is JUCE's to collect
        juce::juce_endChildProcesses();
        EXPECT_TRUE (lumbra_test::isCollected (pid)) << "the program is in state " << lumbra_test::processState (pid);
        EXPECT_EQ (lumbra_test::childrenOfThisProcess().joinIntoString (", "), childrenBefore.joinIntoString (", "));
    }
    pidFile.deleteFile();
}

TEST (HostProcess, AProgramsExitStatusCountsOnlyWhenItExitedThatWay)
{
    // getExitCode gives the status a program exited with; any other end reads as 0xffffffff,
    // never as 0 (success): ended by a signal, or collected by the kernel in a host that ignores
    // SIGCHLD (waitpid finds no such child, ECHILD, and the status is lost). JUCE read all of
    // these as 0. A pid found no longer a child is never waited for or signalled again: it may be
    // another process's by then.
    struct Row
    {
        const char* what;
        const char* script;
        bool childSignalIgnored;
        juce::uint32 exitCode;
    };
    const Row rows[] = {
        {"exits with 0", "exit 0", false, 0},
        {"exits with 3", "exit 3", false, 3},
        {"ended by SIGKILL", "kill -KILL $$", false, 0xffffffff},
        {"exits with 0, SIGCHLD ignored", "exit 0", true, 0xffffffff},
        {"exits with 3, SIGCHLD ignored", "exit 3", true, 0xffffffff},
    };
    const auto pidFile =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumbra-pid", "");
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        std::optional<lumbra_test::ChildSignalIgnored> ignored;
        if (row.childSignalIgnored)
            ignored.emplace();
        const auto callsBefore = lumbra_test::callsOnCollectedProcesses();
        pidFile.deleteFile();

        juce::ChildProcess program;
        ASSERT_TRUE (program.start (
            juce::StringArray{"/bin/sh", "-c", "echo $$ > '" + pidFile.getFullPathName() + "'; " + row.script}, 0));
        // Its end is read first by getExitCode, then again and by isRunning and kill.
        ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return pidFile.getSize() > 0; }, 10000));
        const auto pid = pidFile.loadFileAsString().getIntValue();
        ASSERT_TRUE (lumbra_host::pumpMessagesUntil (
            [&] {
                return row.childSignalIgnored ? lumbra_test::isCollected (pid) : lumbra_test::processState (pid) == 'Z';
            },
            10000));
        EXPECT_EQ (program.getExitCode(), row.exitCode);
        EXPECT_EQ (program.getExitCode(), row.exitCode);
        EXPECT_FALSE (program.isRunning());
        EXPECT_TRUE (program.kill());
        EXPECT_EQ (lumbra_test::callsOnCollectedProcesses() - callsBefore, 0);
    }
    pidFile.deleteFile();
}
