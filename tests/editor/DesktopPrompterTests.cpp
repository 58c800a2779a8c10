// The desktop's prompter: its file chooser is the desktop's dialog program (zenity, or kdialog),
// found on PATH, started without forking the host's process, given what it needs through its
// arguments alone, read from its output and collected once it has ended.

#include "BareXServer.h"
#include "CommandTestSupport.h"
#include "EditorTestSupport.h"
#include "ForkRefusal.h"
#include "PromptTestSupport.h"
#include "StandInPrograms.h"
#include "desktop/Prompter.h"
#include "localdata/LocalDataCommands.h"

#include <cstdlib>
#include <optional>

using namespace editor_test;
using lumbra_test::HostLikeSignals;
using lumbra_test::InheritableDescriptor;
using lumbra_test::isCollected;
using lumbra_test::NO_SIGNALS;
using lumbra_test::RecordedProgram;
using lumbra_test::scriptRecordsItself;
using lumbra_test::SearchPathInFront;
using lumbra_test::writeScript;

namespace
{
/** Stand-ins for both dialog programs, in a folder put in front of PATH: each records itself and
    its arguments, then answers with `answer` on its output as the real ones do (an empty answer
    is a cancel). */
struct DialogStandIns
{
    explicit DialogStandIns (const juce::String& answer)
    {
        EXPECT_TRUE (programs.file.createDirectory());
        for (const auto* program : {"zenity", "kdialog"})
            writeScript (programs.file.getChildFile (program),
                         "printf '%s\\n' \"$@\" > '" + argumentsFile().getFullPathName() + "'\n" +
                             scriptRecordsItself (InheritableDescriptor::number, record()) +
                             (answer.isEmpty() ? juce::String ("exit 1\n") : "printf '%s\\n' '" + answer + "'\n"));
    }

    juce::File record() const { return programs.folder.getChildFile ("record.txt"); }
    juce::File argumentsFile() const { return programs.folder.getChildFile ("arguments.txt"); }
    juce::StringArray arguments() const
    {
        return juce::StringArray::fromLines (argumentsFile().loadFileAsString().trim());
    }
    juce::String argumentStarting (const juce::String& start) const
    {
        for (const auto& a : arguments())
            if (a.startsWith (start))
                return a.substring (start.length());
        return "(none)";
    }

    ScratchFile programs{"programs"};
    SearchPathInFront path{programs.file};
};

/** Asks the desktop's prompter for a file and waits for the answer (10 s at most). */
std::optional<juce::File> chooseFile (const Prompter::FileRequest& request)
{
    std::optional<juce::File> chosen;
    {
        auto prompter = std::make_shared<DesktopPrompter>();
        prompter->chooseFile (request, [&chosen] (const juce::File& file) { chosen = file; });
    }
    pumpUntil ([&] { return chosen.has_value(); }, 10000);
    return chosen;
}
} // namespace

TEST (DesktopPrompter, StartsTheDesktopsFileChooserWithoutForkingAndCollectsIt)
{
    // JUCE looks for the programs along PATH, then starts the one it found. The dialog begins with none of the host's
    // descriptors but its output, a pipe the chooser reads, and with no signal of the host's ignored or blocked.
    ScratchFile scratch ("answer");
    const auto answer = scratch.folder.getChildFile ("chosen settings.zip");
    const DialogStandIns dialogs (answer.getFullPathName());
    const InheritableDescriptor hostDescriptor;
    const HostLikeSignals hostSignals;
    const lumbra_test::ScopedForkRefusal refusal;

    ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
    const auto chosen =
        chooseFile ({"Export settings", scratch.folder.getChildFile ("settings.zip"), "*.zip", true, true});
    ASSERT_TRUE (chosen.has_value());
    EXPECT_EQ (chosen->getFullPathName(), answer.getFullPathName());
    EXPECT_EQ (refusal.refused(), 0);
    EXPECT_TRUE (dialogs.arguments().contains ("--title=Export settings"));

    const RecordedProgram dialog (dialogs.record());
    EXPECT_EQ (dialog.watchedDescriptor, "closed");
    EXPECT_TRUE (dialog.output.startsWith ("pipe:")) << dialog.output;
    EXPECT_EQ (dialog.errorOutput, "/dev/null");
    EXPECT_EQ (dialog.ignoredSignals, NO_SIGNALS);
    EXPECT_EQ (dialog.blockedSignals, NO_SIGNALS);
    EXPECT_TRUE (pumpUntil ([&] { return isCollected (dialog.pid); }, 10000)) << "pid " << dialog.pid;
}

TEST (DesktopPrompterOnDisplay, InAHostThatIgnoresSIGCHLDShowsTheDialogProgramOrElseJUCEsOwnDialog)
{
    // A host may ignore SIGCHLD: the kernel then collects each child as it ends, and its exit
    // status is lost. JUCE asked "which" whether zenity and kdialog were there and read the lost
    // status as success: with neither installed it started a zenity that was not there, and the
    // user saw nothing. The chooser now runs the dialog program found along PATH, and JUCE's own
    // dialog when there is none.
    LUMBRA_SKIP_WITHOUT_DISPLAY();
    ScratchFile scratch ("answer");
    const auto answer = scratch.folder.getChildFile ("chosen settings.zip");
    const Prompter::FileRequest request{"Import settings", scratch.folder, "*.zip", false, false};
    const lumbra_test::ChildSignalIgnored ignored;
    {
        SCOPED_TRACE ("zenity on PATH");
        const DialogStandIns dialogs (answer.getFullPathName());
        const auto chosen = chooseFile (request);
        ASSERT_TRUE (chosen.has_value());
        EXPECT_EQ (chosen->getFullPathName(), answer.getFullPathName());
        EXPECT_TRUE (dialogs.record().existsAsFile());
    }
    {
        SCOPED_TRACE ("neither zenity nor kdialog on PATH, which is");
        ScratchFile programs ("programs");
        ASSERT_TRUE (programs.file.createDirectory());
        ASSERT_TRUE (juce::File ("/usr/bin/which").createSymbolicLink (programs.file.getChildFile ("which"), true));
        const lumbra_test::SearchPathOf path (programs.file);
        std::optional<juce::File> chosen;
        std::make_shared<DesktopPrompter>()->chooseFile (request,
                                                         [&chosen] (const juce::File& file) { chosen = file; });
        juce::FileChooserDialogBox* box = nullptr;
        pumpUntil (
            [&]
            {
                box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
                return box != nullptr || chosen.has_value();
            },
            10000);
        ASSERT_NE (box, nullptr) << (chosen.has_value() ? "the chooser answered without a dialog" : "no dialog showed");
        box->exitModalState (0);
        ASSERT_TRUE (pumpUntil ([&] { return chosen.has_value(); }, 10000));
        EXPECT_EQ (chosen->getFullPathName(), "");
    }
}

TEST (DesktopPrompter, GivesTheDialogItsFolderAndFileThroughItsArgumentsAndLeavesTheHostsAsTheyWere)
{
    // The dialog starts in the folder JUCE chose and proposes the file name JUCE proposed, none
    // when it starts at a folder (one absolute path, with a trailing separator when there is no
    // name; a relative answer reads from that folder), with the title, the filter and
    // for a save the overwrite question; the host's working directory and environment stay as
    // they were (JUCE moved the one there and put WINDOWID into the other, for good).
    ScratchFile scratch ("start");
    ASSERT_TRUE (scratch.file.createDirectory());
    const auto folder = scratch.file;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    struct Row
    {
        const char* what;
        juce::File startingPoint;
        bool save;
        juce::String filename; // the --filename argument expected
        juce::File startFolder;
    };
    const Row rows[] = {
        {"an existing folder", folder, false, folder.getFullPathName() + "/", folder},
        {"a file in an existing folder", folder.getChildFile ("settings.zip"), true,
         folder.getChildFile ("settings.zip").getFullPathName(), folder},
        {"a file in a missing folder", folder.getChildFile ("missing/settings.zip"), true,
         home.getChildFile ("settings.zip").getFullPathName(), home},
    };
    const juce::String answered = "relative answer.zip";
    const DialogStandIns dialogs (answered);
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    ::unsetenv ("WINDOWID");
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto chosen = chooseFile ({"Import settings", row.startingPoint, "*.zip", row.save, row.save});
        ASSERT_TRUE (chosen.has_value());
        EXPECT_EQ (chosen->getFullPathName(), row.startFolder.getChildFile (answered).getFullPathName());
        EXPECT_EQ (dialogs.argumentStarting ("--filename="), row.filename);
        const auto arguments = dialogs.arguments();
        EXPECT_TRUE (arguments.contains ("--title=Import settings"));
        EXPECT_TRUE (arguments.contains ("--file-filter=*.zip"));
        EXPECT_EQ (arguments.contains ("--save"), row.save);
        EXPECT_EQ (arguments.contains ("--confirm-overwrite"), row.save);
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory().getFullPathName(), workingDirectory.getFullPathName());
        EXPECT_EQ (std::getenv ("WINDOWID"), nullptr);
        // The dialog's own working directory is the host's: it is given the folder, not moved.
        EXPECT_EQ (juce::File (RecordedProgram (dialogs.record()).workingDirectory).getFullPathName(),
                   workingDirectory.getFullPathName());
    }
}

TEST (DesktopPrompter, LocalDataChoosersStartInTheDesktopFolderOrElseInTheHomeFolderWithNoName)
{
    // Local Data's Export Zip and Import Zip start in the desktop folder (~/Desktop in a home
    // without XDG user folders), and where there is none, or a file of that name (what Return in
    // Export wrote when it proposed "Desktop"), in the home folder: a folder, so the dialog
    // proposes no name. The dialog is cancelled each time; a second export starts as the first.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto desktop = home.getChildFile ("Desktop");
    const LocalData data;
    ASSERT_TRUE (data.getFolder().createDirectory());
    ASSERT_TRUE (data.getFolder().getChildFile ("global.conf").replaceWithText ("<global/>"));
    const struct
    {
        const char* what;
        std::function<bool()> arrange;
        juce::String filename; // the --filename argument expected
    } rows[] = {
        {"no desktop folder", [&] { return !desktop.exists(); }, home.getFullPathName() + "/"},
        {"a file named Desktop", [&] { return desktop.replaceWithText ("PK"); }, home.getFullPathName() + "/"},
        {"a desktop folder", [&] { return desktop.deleteFile() && desktop.createDirectory(); },
         desktop.getFullPathName() + "/"},
    };
    const DialogStandIns dialogs ({});
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_TRUE (row.arrange());
        const auto before = snapshot (home);
        LocalDataCommands commands (std::make_shared<DesktopPrompter>(), std::make_shared<RecordingLauncher>(),
                                    LocalDataCommands::frameworkTexts ("Lumbra"), data);
        const struct
        {
            const char* command;
            std::function<void (LocalDataCommands::Finished)> run;
        } steps[] = {
            {"Export", [&] (LocalDataCommands::Finished f) { commands.exportData (nullptr, std::move (f)); }},
            {"Import", [&] (LocalDataCommands::Finished f) { commands.importData (nullptr, std::move (f)); }},
            {"Export again", [&] (LocalDataCommands::Finished f) { commands.exportData (nullptr, std::move (f)); }},
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.command);
            ASSERT_TRUE (dialogs.argumentsFile().deleteFile());
            bool finished = false;
            step.run ([&finished] { finished = true; });
            ASSERT_TRUE (pumpUntil ([&] { return finished; }, 10000));
            EXPECT_EQ (dialogs.argumentStarting ("--filename="), row.filename);
        }
        EXPECT_EQ (snapshot (home), before);
    }
}

TEST (DesktopPrompterOnDisplay, GivesKdialogTheWindowItIsAskedFromAndZenityNone)
{
    // kdialog takes the window the dialog belongs to as --attach: the window of the component the
    // request names, or with none, the active window of the process (none here). zenity's file
    // dialog ignores --attach, so it gets none; the module makes its window transient for that
    // window once it shows (HostDialogs' test with the real zenity under a window manager).
    LUMBRA_SKIP_WITHOUT_DISPLAY();
    const DialogStandIns dialogs ({});
    juce::Component window, inside;
    window.setSize (200, 100);
    window.addAndMakeVisible (inside);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    const auto handle = juce::String ((juce::uint64) (juce::pointer_sized_uint)window.getPeer()->getNativeHandle());

    // The argument after --attach, "(none)" without one.
    const auto attached = [&]
    {
        const auto arguments = dialogs.arguments();
        const auto at = arguments.indexOf ("--attach");
        return at >= 0 ? arguments[at + 1] : dialogs.argumentStarting ("--attach=");
    };
    const struct
    {
        const char* what;
        bool kde;
        juce::Component* associated;
        juce::String attached;
    } rows[] = {
        {"kdialog, asked from a component", true, &inside, handle},
        {"kdialog, asked from none", true, nullptr, "(none)"},
        {"zenity, asked from a component", false, &inside, "(none)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ::setenv ("KDE_FULL_SESSION", row.kde ? "true" : "false", 1);
        const Prompter::FileRequest request{"Import settings", {}, "*.zip", false, false, row.associated};
        ASSERT_TRUE (chooseFile (request).has_value());
        EXPECT_EQ (dialogs.arguments()[0], row.kde ? "--title=Import settings" : "--file-selection");
        EXPECT_EQ (attached(), row.attached);
    }
    ::unsetenv ("KDE_FULL_SESSION");
}
