#pragma once

#include "desktop/Launcher.h"
#include "desktop/Prompter.h"
#include "localdata/LocalData.h"

#include <functional>
#include <memory>

/** What a settings page does with the maker's local data when the user asks: the file
    choosers, the two questions before a deletion, the work itself (on LocalDataWorker, off
    the message thread) and the message that tells how it ended, the folder shown in the file
    browser, and the write-access warning. The words come from a `Texts` table, so each page
    keeps its own; `frameworkTexts` are those of the framework's settings dialog.

    Each command returns at once. Its later steps hold only shared copies of what they need
    (the prompter, the launcher, the texts, the folder) and a SafePointer to the component the
    messages belong to, so a command the user started still ends, and says so, when the page
    has been closed meanwhile. What a prompter keeps for its answer holds the prompter itself
    weakly, so a question or chooser never answered keeps nothing alive in a cycle; the
    prompter's owner (or a prompter that keeps itself while it asks, as DesktopPrompter does)
    holds it. Message thread only. */
class LocalDataCommands
{
public:
    /** A message: its icon, title and text. */
    struct Notice
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title, text;
    };

    struct Texts
    {
        juce::String exportChooserTitle, importChooserTitle;
        Notice noLocalData, exportComplete, exportFailed;
        /** Added to exportComplete's text when files were left out; "%s" stands for them. */
        juce::String exportLeftOut;
        /** importDataInBackup: "%s" stands for the backup folder's path. */
        Notice unpackFailed, invalidPackage, importComplete, importFailed, importDataInBackup;
        /** Added to importComplete's text when the previous data was kept; "%s" stands for the
            backup folder's path. */
        juce::String importBackup;
        /** The two questions before a deletion (the first names the user). */
        Prompter::Question firstQuestion, secondQuestion;
        Notice deleted, deleteFailed;
        /** The write-access warning; "%s" in its text stands for the folder's path. */
        Notice noWriteAccess;
        /** The warning about write-protected files in a writable folder ("%s" as above); the
            detail names them. */
        Notice readOnlyData;
        juce::String noWriteAccessButton = "OK";
        /** Our own failures (not the refusals of a package) end with a line that says what
            failed when set. */
        bool appendDetail = true;
    };

    /** The words of the framework's settings dialog. */
    static Texts frameworkTexts (const juce::String& productName);

    LocalDataCommands (std::shared_ptr<Prompter> prompter, std::shared_ptr<Launcher> launcher, Texts texts,
                       const LocalData& data = LocalData());

    /** Where the file choosers start (the desktop unless a test says otherwise) when that is a
        folder; else they start in the home folder. */
    void setStartingFolder (const juce::File& folder) { startingFolder = folder; }

    /** Runs on the message thread once a command has ended in any way (cancelled, refused,
        done or failed), after its message was handed to the prompter; a page keeps its
        buttons disabled until then. */
    using Finished = std::function<void()>;

    /** Without local data (looked for off the message thread too), the "no local data"
        message; else a save chooser and, for a
        chosen file, the export and its message. `associated` is where the messages go. */
    void exportData (juce::Component* associated, Finished finished = {});
    /** An open chooser and, for a chosen file, the import and its message. */
    void importData (juce::Component* associated, Finished finished = {});
    /** The first question, then the second unless its title is empty, and, after both were
        confirmed, the deletion and its message (not tied to a component). */
    void deleteData (juce::Component* associated, Finished finished = {});
    /** Opens the data folder in the desktop's file browser through the launcher. */
    bool reveal();
    /** Checks write access off the message thread, changing no permission; when it is
        missing, the warning (not tied to a component) and the folder shown in the file
        browser; when files in the folder are write-protected, the warning that names them. */
    void checkWriteAccess();

    const LocalData& getData() const { return context->data; }

private:
    /** What every step needs besides the prompter. */
    struct Context
    {
        std::shared_ptr<Launcher> launcher;
        Texts texts;
        LocalData data;
    };
    using Shared = std::shared_ptr<const Context>;
    using WeakPrompter = std::weak_ptr<Prompter>;

    /** A chooser; for a chosen file, `work` on the worker and then the message. */
    static void onChosenFile (const std::shared_ptr<Prompter>& prompter, Shared context,
                              const Prompter::FileRequest& request,
                              juce::Component::SafePointer<juce::Component> where,
                              std::function<LocalData::Result (const LocalData&, const juce::File&)> work,
                              LocalData::Outcome failure, const Notice& success, Finished finished);
    /** Shows the message for a result (no message for a failure kind the texts leave empty). */
    static void tell (Prompter& prompter, const Context& context, const LocalData::Result& result,
                      const Notice& success, juce::Component* associated);

    /** The folder a chooser starts in now: the starting folder while it is one, else the home
        folder. A chooser given a start that is no folder proposes its name for the file, and a
        desktop need not have a desktop folder: Export proposed "Desktop" in the home folder,
        and Return wrote the package as a file of that name. A folder gets no name proposed. */
    juce::File chooserStart() const;

    std::shared_ptr<Prompter> prompter;
    Shared context;
    juce::File startingFolder;
};
