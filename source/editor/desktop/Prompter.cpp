#include "desktop/Prompter.h"

void DesktopPrompter::chooseFile (const FileRequest& request, FileChosen chosen)
{
    // The chooser must live until its callback has run; it is let go afterwards, from a
    // message of its own (not from inside its own callback).
    // The desktop's dialog (zenity, kdialog) is made transient for the window of the chooser's
    // parent once it shows (kdialog is given it as --attach). JUCE's own dialog, used when the desktop has none, would become a child component
    // of the parent instead of a window of its own, so it gets none.
    auto* parent = juce::FileChooser::isPlatformDialogAvailable() ? request.associated : nullptr;
    auto holder = std::make_shared<std::unique_ptr<juce::FileChooser>>();
    *holder = std::make_unique<juce::FileChooser> (request.title, request.startingPoint, request.patterns, true,
                                                   false, parent);

    int flags = juce::FileBrowserComponent::canSelectFiles;
    flags |= request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
    if (request.save && request.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;

    (*holder)->launchAsync (flags,
                            [holder, self = weak_from_this().lock(), chosen = std::move (chosen)] (
                                const juce::FileChooser& chooser)
                            {
                                const auto result = chooser.getResult();
                                juce::MessageManager::callAsync ([holder] { holder->reset(); });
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
