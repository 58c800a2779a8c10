#include "desktop/Prompter.h"

#include <algorithm>
#include <vector>

namespace
{
/** The file choosers whose dialogs are open. Each is let go after its callback, from a message
    of its own (not from inside the callback); those still open when JUCE shuts down (the last
    instance of the module ended while a dialog was open) go with this list, which ends their
    dialogs. */
class OpenChoosers : private juce::DeletedAtShutdown
{
public:
    ~OpenChoosers() override { clearSingletonInstance(); }

    static void keep (std::unique_ptr<juce::FileChooser> chooser)
    {
        getInstance()->choosers.push_back (std::move (chooser));
    }

    static void letGo (const juce::FileChooser* chooser)
    {
        if (auto* open = getInstanceWithoutCreating())
        {
            auto& list = open->choosers;
            list.erase (std::remove_if (list.begin(), list.end(), [chooser] (const auto& c) { return c.get() == chooser; }),
                        list.end());
        }
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (OpenChoosers)

private:
    std::vector<std::unique_ptr<juce::FileChooser>> choosers;
};

JUCE_IMPLEMENT_SINGLETON (OpenChoosers)
} // namespace

void DesktopPrompter::chooseFile (const FileRequest& request, FileChosen chosen)
{
    // The desktop's dialog (zenity, kdialog) is made transient for the window of the chooser's
    // parent once it shows (kdialog is given it as --attach). JUCE's own dialog, used when the
    // desktop has none, would become a child component of the parent instead of a window of its
    // own, so it gets none.
    auto* parent = juce::FileChooser::isPlatformDialogAvailable() ? request.associated : nullptr;
    auto chooser = std::make_unique<juce::FileChooser> (request.title, request.startingPoint, request.patterns, true,
                                                        false, parent);

    int flags = juce::FileBrowserComponent::canSelectFiles;
    flags |= request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
    if (request.save && request.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;

    // The chooser must live until its callback has run.
    auto& launched = *chooser;
    OpenChoosers::keep (std::move (chooser));
    launched.launchAsync (flags,
                          [self = weak_from_this().lock(), chosen = std::move (chosen)] (const juce::FileChooser& done)
                          {
                              const auto result = done.getResult();
                              juce::MessageManager::callAsync ([finished = &done] { OpenChoosers::letGo (finished); });
                              if (chosen)
                                  chosen (result);
                          });
}

void DesktopPrompter::showMessage (const Message& message)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (message.icon)
                                      .withTitle (message.title)
                                      .withMessage (message.text)
                                      .withButton (message.button)
                                      .withAssociatedComponent (message.associated),
                                  nullptr);
}

void DesktopPrompter::ask (const Question& question, Answered answered)
{
    // With two buttons, the first answers 1 and the second (and closing the box) 0.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (question.icon)
                                      .withTitle (question.title)
                                      .withMessage (question.text)
                                      .withButton (question.confirm)
                                      .withButton (question.cancel)
                                      .withAssociatedComponent (question.associated),
                                  [self = weak_from_this().lock(), answered = std::move (answered)] (int result)
                                  {
                                      if (answered)
                                          answered (result == 1);
                                  });
}
