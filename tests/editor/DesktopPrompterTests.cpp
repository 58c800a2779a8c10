// The desktop's prompter: its file chooser is the desktop's dialog program (zenity, or kdialog),
// found on PATH, started without forking the host's process, read from its output and
// collected once it has ended.

#include "EditorTestSupport.h"
#include "ForkRefusal.h"
#include "StandInPrograms.h"
#include "desktop/Prompter.h"

#include <cstdlib>
#include <optional>

using namespace editor_test;

namespace
{
/** PATH with `folder` in front, and the working directory (the chooser moves it to the folder
    it starts in), put back afterwards. */
struct SearchPathInFront
{
    explicit SearchPathInFront (const juce::File& folder)
    {
        const char* path = std::getenv ("PATH");
        if (path != nullptr)
            previousPath = path;
        ::setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }
    ~SearchPathInFront()
    {
        ::setenv ("PATH", previousPath.toRawUTF8(), 1);
        workingDirectory.setAsCurrentWorkingDirectory();
    }

    juce::String previousPath;
    const juce::File workingDirectory = juce::File::getCurrentWorkingDirectory();
};
} // namespace

TEST (DesktopPrompter, StartsTheDesktopsFileChooserWithoutForkingAndCollectsIt)
{
    // Stand-ins for both dialog programs: each records itself and its arguments, then answers
    // with a file as the real ones do, on its output.
    ScratchFile scratch ("programs");
    ASSERT_TRUE (scratch.file.createDirectory());
    const auto record = scratch.folder.getChildFile ("record.txt");
    const auto arguments = scratch.folder.getChildFile ("arguments.txt");
    const auto answer = scratch.folder.getChildFile ("chosen settings.zip");
    for (const auto* program : {"zenity", "kdialog"})
        writeScript (scratch.file.getChildFile (program),
                     "printf '%s\\n' \"$@\" > '" + arguments.getFullPathName() + "'\n" +
                         scriptRecordsItself (InheritableDescriptor::number, record) + "printf '%s\\n' '" +
                         answer.getFullPathName() + "'\n");

    const SearchPathInFront path (scratch.file);
    const InheritableDescriptor hostDescriptor;
    const lumbra_test::ScopedForkRefusal refusal;

    // JUCE looks for the programs with "which" once per process, then starts the one it found.
    ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
    std::optional<juce::File> chosen;
    {
        auto prompter = std::make_shared<DesktopPrompter>();
        prompter->chooseFile ({"Export settings", scratch.folder.getChildFile ("settings.zip"), "*.zip", true, true},
                              [&chosen] (const juce::File& file) { chosen = file; });
    }
    ASSERT_TRUE (pumpUntil ([&] { return chosen.has_value(); }, 10000));
    EXPECT_EQ (*chosen, answer);
    EXPECT_EQ (refusal.refused(), 0);
    EXPECT_TRUE (juce::StringArray::fromLines (arguments.loadFileAsString()).contains ("--title=Export settings"));

    // The dialog has only its output, a pipe the chooser reads, of the host's descriptors, and
    // it is collected.
    const RecordedProgram dialog (record);
    EXPECT_EQ (dialog.watchedDescriptor, "closed");
    EXPECT_TRUE (dialog.output.startsWith ("pipe:")) << dialog.output;
    EXPECT_EQ (dialog.errorOutput, "/dev/null");
    EXPECT_TRUE (pumpUntil ([&] { return isCollected (dialog.pid); }, 10000)) << "pid " << dialog.pid;
}
