/*
 * Turns each request on the local data into a chain of callbacks: a chooser or question answers, a
 * job goes to LocalDataWorker, and the job's Result comes back to tell(), which picks and
 * completes the message. Export and import share onChosenFile(); deletion and the write check post
 * their own jobs. The lambdas capture the shared context and copies of what they need instead of
 * `this`, so the command object may be gone when they run. In commands that take a `finished`
 * callback, each path ends in end(), after any message has been handed over.
 */
#include "localdata/LocalDataCommands.h"

#include "localdata/LocalDataWorker.h"

namespace
{
using Outcome = LocalData::Outcome;

/** A job that never lets an exception reach the worker: one (out of memory) counts as the
    failure given. */
LocalDataWorker::Job guarded (std::function<LocalData::Result()> work, Outcome failure)
{
    // `work` moves into the returned lambda, so the job owns what it captured, such as the shared
    // context and the chosen file, until the worker has dropped it.
    return [work = std::move (work), failure]
    {
        try
        {
            return work();
        }
        catch (...)
        {
            // The catch takes exceptions of every type, so this detail is also what anything other
            // than a failed allocation is reported with. tell() prints it only for the outcomes it
            // counts as our own failures.
            return LocalData::Result{failure, "not enough memory"};
        }
    };
}
// The commands' `finished` argument defaults to an empty function, and calling an empty
// std::function throws; callbacks therefore go through this check.
void end (const LocalDataCommands::Finished& finished)
{
    if (finished)
        finished();
}
} // namespace

// Builds the table once per call. The "%s" marks stay in the texts here; tell() fills them in when
// a result is known, because the folder and the file names can differ from one result to the next.
LocalDataCommands::Texts LocalDataCommands::frameworkTexts (const juce::String& productName)
{
    using Icon = juce::MessageBoxIconType;
    Texts t;
    t.exportChooserTitle = "File to be exported";
    t.importChooserTitle = "Select local data package to be imported";
    t.noLocalData = {Icon::NoIcon, "Can't find local data", "Error: Invalid local data structure."};
    t.exportComplete = {Icon::NoIcon, "Local data export complete", "The local data package has been exported."};
    t.exportLeftOut = "These files were left out, because a local data package cannot hold their names or sizes: %s";
    t.exportFailed = {Icon::NoIcon, "Local data export failed",
                      "The local data package could not be written. A file that was already there is unchanged."};
    t.unpackFailed = {Icon::NoIcon, "Opening file failed", "Failed to unzip the provided file."};
    t.invalidPackage = {Icon::NoIcon, "Invalid local data package",
                        "The file doesn't appear to be a valid local data package. Only packages created via the "
                        "export function can be imported."};
    t.importComplete = {Icon::NoIcon, "Local data import complete",
                        "The local data package has been imported. Reload the plugin to apply."};
    t.importBackup = "The previous local data is kept in the folder \"%s\".";
    t.importFailed = {Icon::NoIcon, "Local data import failed",
                      "The local data could not be replaced. Your previous local data is unchanged."};
    t.importDataInBackup = {Icon::WarningIcon, "Local data import failed",
                            "The local data could not be replaced, and the previous local data could not be put "
                            "back either: it is in the folder \"%s\"."};
    t.firstQuestion = {Icon::QuestionIcon, "Deletion of local data",
                       "\"" + juce::SystemStats::getFullUserName() +
                           "\", do you really want to delete all of your settings and presets of every Quorvane "
                           "Labs plug-in?",
                       "Yes", "Cancel", nullptr};
    // The title also works as a switch: deleteData() skips this question when it is empty, so that
    // a single "Yes" deletes.
    t.secondQuestion = {Icon::QuestionIcon, "Confirm deletion of local data", "You are absolutely sure?",
                        "Yes, totally!", "Cancel", nullptr};
    t.deleted = {Icon::NoIcon, "Local data deleted", "Local data has been deleted."};
    t.deleteFailed = {Icon::NoIcon, "Local data not deleted",
                      "Some of the local data could not be deleted; what is left is unchanged."};
    // The product name is the title of both write warnings. As tell() shows nothing for a notice
    // with an empty title, an empty product name would silence them.
    t.noWriteAccess = {Icon::WarningIcon, productName,
                       "Can't get write access to config directory: %s\n"
                       "Please verify the access rights for your computer user."};
    t.noWriteAccessButton = "OK";
    t.readOnlyData = {Icon::WarningIcon, productName,
                      "Some of the local data in %s is write-protected, so changes to it are not saved. Remove the "
                      "protection if they are to be saved."};
    return t;
}

// The texts and the data description are put into one shared context that is const from then on,
// so jobs on the worker and callbacks on the message thread can read it at the same time without a
// lock.
LocalDataCommands::LocalDataCommands (std::shared_ptr<Prompter> prompterToUse, std::shared_ptr<Launcher> launcher,
                                      Texts texts, const LocalData& data)
    : prompter (std::move (prompterToUse)),
      context (std::make_shared<Context> (Context{std::move (launcher), std::move (texts), data})),
      startingFolder (juce::File::getSpecialLocation (juce::File::userDesktopDirectory))
{
}

juce::File LocalDataCommands::chooserStart() const
{
    return startingFolder.isDirectory() ? startingFolder
                                        : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// Chooses the notice by outcome, fills in the folder, appends what the result adds (files left
// out, the backup's place, the failure's detail) and hands the whole to the prompter. `associated`
// may be null, when the component has gone or the message belongs to none.
void LocalDataCommands::tell (Prompter& prompter, const Context& c, const LocalData::Result& result,
                              const Notice& success, juce::Component* associated)
{
    // Success is the starting value, and the switch has no default: an outcome added to the enum
    // without a case here would be announced as a success.
    const Notice* notice = &success;
    switch (result.outcome)
    {
        case Outcome::done: break;
        case Outcome::noLocalData: notice = &c.texts.noLocalData; break;
        case Outcome::unpackFailed: notice = &c.texts.unpackFailed; break;
        case Outcome::invalidPackage: notice = &c.texts.invalidPackage; break;
        case Outcome::importFailed: notice = &c.texts.importFailed; break;
        case Outcome::importDataInBackup: notice = &c.texts.importDataInBackup; break;
        case Outcome::exportFailed: notice = &c.texts.exportFailed; break;
        case Outcome::deleteFailed: notice = &c.texts.deleteFailed; break;
        case Outcome::noWriteAccess: notice = &c.texts.noWriteAccess; break;
        case Outcome::readOnlyData: notice = &c.texts.readOnlyData; break;
    }
    // Leaves before anything is appended, so an empty title suppresses the details as well as the
    // notice itself.
    if (notice->title.isEmpty())
        return;

    // "%s" names the folder the user has to look at.
    const auto folder = result.outcome == Outcome::importDataInBackup
                            ? (result.place != juce::File() ? result.place : c.data.getBackupFolder())
                            : c.data.getDataPlace();
    // Replaced before the additions below are appended, so a file name that happens to contain
    // "%s" is shown as it is. A text without the mark passes through unchanged.
    auto text = notice->text.replace ("%s", folder.getFullPathName());

    // What a finished export left out, and where an import kept the previous data.
    if (result.ok() && !result.names.isEmpty() && c.texts.exportLeftOut.isNotEmpty())
    {
        juce::StringArray shown;
        // At most ten names are spelled out, to keep the message readable. With 13 files left out,
        // ten are quoted and the text ends in " and 3 more"; with exactly ten, nothing is added.
        for (int i = 0; i < juce::jmin (10, result.names.size()); ++i)
            shown.add ("\"" + result.names[i] + "\"");
        auto names = shown.joinIntoString (", ");
        if (result.names.size() > shown.size())
            names << " and " << (result.names.size() - shown.size()) << " more";
        text << "\n\n" << c.texts.exportLeftOut.replace ("%s", names);
    }
    if (result.ok() && result.place != juce::File() && c.texts.importBackup.isNotEmpty())
        text << "\n\n" << c.texts.importBackup.replace ("%s", result.place.getFullPathName());

    // The refusals of outside input keep their fixed words; our own failures say what failed.
    const bool ownFailure = result.outcome == Outcome::importFailed || result.outcome == Outcome::importDataInBackup ||
                            result.outcome == Outcome::exportFailed || result.outcome == Outcome::deleteFailed ||
                            result.outcome == Outcome::readOnlyData;
    // For readOnlyData this line is what names the protected files, so a table that clears
    // `appendDetail` loses them. The missing write access is not in the list above, so its detail
    // is not shown.
    if (ownFailure && c.texts.appendDetail && result.detail.isNotEmpty())
        text << "\n(" << result.detail << ")";
    const auto button = result.outcome == Outcome::noWriteAccess || result.outcome == Outcome::readOnlyData
                            ? c.texts.noWriteAccessButton
                            : juce::String ("Ok");
    prompter.showMessage ({notice->icon, notice->title, text, associated, button});
}

// The steps that export and import have in common. `success` and `request` come in by reference
// but are copied before the chooser opens, since the answer can arrive long after the caller has
// returned.
void LocalDataCommands::onChosenFile (const std::shared_ptr<Prompter>& prompter, Shared c,
                                      const Prompter::FileRequest& request,
                                      juce::Component::SafePointer<juce::Component> where,
                                      std::function<LocalData::Result (const LocalData&, const juce::File&)> work,
                                      Outcome failure, const Notice& success, Finished finished)
{
    auto asked = request;
    // Read from the SafePointer only now: export reaches this point after a trip to the worker,
    // during which the page may have closed, and then the chooser gets a null component.
    asked.associated = where.getComponent();
    prompter->chooseFile (
        asked,
        [weak = WeakPrompter (prompter), c, where, work = std::move (work), failure, success,
         finished] (const juce::File& file)
        {
            // An empty file means the chooser was cancelled: no message, but the page still hears
            // that the command has ended.
            if (file == juce::File())
            {
                end (finished);
                return;
            }
            // The work is done even when no prompter is left to tell how it ended.
            LocalDataWorker::post (guarded ([c, work, file] { return work (c->data, file); }, failure),
                                   [p = weak.lock(), c, where, success, finished] (const LocalData::Result& result)
                                   {
                                       // The prompter was locked when the file was chosen, so it
                                       // stays alive while the job runs. If it had gone by then,
                                       // the work is still done and only the message is dropped.
                                       if (p != nullptr)
                                           tell (*p, *c, result, success, where.getComponent());
                                       end (finished);
                                   });
        });
}

// Takes two trips to the worker: the first looks for the data, so that nobody picks a target for
// an export that cannot start, and the second writes the package.
void LocalDataCommands::exportData (juce::Component* associated, Finished finished)
{
    auto c = context;
    const Prompter::FileRequest request{c->texts.exportChooserTitle, chooserStart(), "*.zip", true, true};
    juce::Component::SafePointer<juce::Component> where (associated);
    LocalDataWorker::post (
        guarded ([c] { return LocalData::Result{c->data.hasLocalData() ? Outcome::done : Outcome::noLocalData, {}}; },
                 Outcome::noLocalData),
        [p = prompter, c, request, where, finished] (const LocalData::Result& found)
        {
            if (!found.ok())
            {
                // The empty success notice is never shown, because this branch is reached only
                // with a failed result.
                tell (*p, *c, found, {}, where.getComponent());
                end (finished);
            }
            else
                onChosenFile (p, c, request, where,
                              [] (const LocalData& d, const juce::File& f) { return d.exportTo (f); },
                              Outcome::exportFailed, c->texts.exportComplete, finished);
        });
}

// Opens the chooser at once, without a look at the present data, since a package may also be
// imported where there is none yet.
void LocalDataCommands::importData (juce::Component* associated, Finished finished)
{
    onChosenFile (prompter, context, {context->texts.importChooserTitle, chooserStart(), "*.zip", false, false},
                  associated, [] (const LocalData& d, const juce::File& f) { return d.importFrom (f); },
                  Outcome::importFailed, context->texts.importComplete, std::move (finished));
}

void LocalDataCommands::deleteData (juce::Component* associated, Finished finished)
{
    auto c = context;
    auto first = c->texts.firstQuestion;
    first.associated = associated;
    juce::Component::SafePointer<juce::Component> where (associated);

    // Held by the prompter's pending answers, so it takes the prompter as an argument.
    auto remove = [c, finished] (std::shared_ptr<Prompter> p)
    {
        // The job holds the context and not the page, so a confirmed deletion runs to its end even
        // if the page closes.
        LocalDataWorker::post (guarded ([c] { return c->data.remove(); }, Outcome::deleteFailed),
                               [p, c, finished] (const LocalData::Result& result)
                               {
                                   if (p != nullptr)
                                       tell (*p, *c, result, c->texts.deleted, nullptr);
                                   end (finished);
                               });
    };
    prompter->ask (first,
                   [weak = WeakPrompter (prompter), c, where, remove, finished] (bool yes)
                   {
                       if (!yes)
                           return end (finished);
                       auto p = weak.lock();
                       // Tested before the prompter is: with no second question to ask, the first
                       // "Yes" is enough and the deletion runs even if `p` is null.
                       if (c->texts.secondQuestion.title.isEmpty())
                           return remove (p);
                       // Without the second question's answer nothing is deleted.
                       if (p == nullptr)
                           return end (finished);
                       auto second = c->texts.secondQuestion;
                       // Read again from the SafePointer, because the page may have closed while
                       // the first question was open.
                       second.associated = where.getComponent();
                       p->ask (second,
                               [weak, remove, finished] (bool sure)
                               {
                                   if (!sure)
                                       return end (finished);
                                   // Locked afresh instead of capturing `p`, which would make the
                                   // prompter's pending answer own the prompter. Both
                                   // confirmations are given here, so a null result costs only the
                                   // closing message.
                                   remove (weak.lock());
                               });
                   });
}

// Passes on the folder as configured, which may be a link, whereas the messages name the place it
// leads to. The result is the launcher's own.
bool LocalDataCommands::reveal() { return context->launcher->reveal (context->data.getFolder()); }

// Silent when all is well, so it can run without the user having asked for it. An exception in the
// check counts as missing write access.
void LocalDataCommands::checkWriteAccess()
{
    LocalDataWorker::post (guarded ([c = context] { return c->data.checkWriteAccess(); }, Outcome::noWriteAccess),
                           [p = prompter, c = context] (const LocalData::Result& result)
                           {
                               if (result.ok())
                                   return;
                               tell (*p, *c, result, {}, nullptr);
                               // Only a folder that cannot be written is opened; protected files
                               // inside a writable one get the warning alone. This does not depend
                               // on the message: with an empty title in the texts the folder is
                               // still revealed.
                               if (result.outcome == Outcome::noWriteAccess)
                                   c->launcher->reveal (c->data.getFolder());
                           });
}
