#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** How the framework asks the user something and tells the user something: a file to open or
    to save, a message with one button, a question with a confirm and a cancel button. Every
    form is asynchronous: the call returns at once and the answer comes later, on the message
    thread, through the function passed in; nothing ever runs a nested message loop.

    The dialogs and the local-data commands hold a Prompter instead of calling JUCE's file
    chooser and alert windows, so tests put a recorder in its place that picks or cancels
    files, answers questions and keeps the messages. `DesktopPrompter` is the real one.

    A callback may arrive after the component that asked is gone: it must hold what it needs
    (a SafePointer to a component, shared pointers to the rest). Message thread only. */
class Prompter
{
public:
    virtual ~Prompter() = default;

    /** A file to open or to save. `associated`: the component it is asked from, whose window
        the dialog belongs to and stays in front of; may be null, and is used only during the
        call. */
    struct FileRequest
    {
        juce::String title;
        juce::File startingPoint;
        juce::String patterns; // e.g. "*.zip"
        bool save = false;
        bool warnAboutOverwriting = false;
        juce::Component* associated = nullptr;
    };
    /** The chosen file; a default juce::File when the user cancelled. */
    using FileChosen = std::function<void (const juce::File&)>;

    /** A message box with one button. `associated` places it over that component; it is held
        weakly and may be null. */
    struct Message
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title, text;
        juce::Component* associated = nullptr;
        juce::String button = "Ok";
    };

    /** A question: `confirm` answers true, `cancel` (or closing the box) false. */
    struct Question
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::QuestionIcon;
        juce::String title, text, confirm, cancel;
        juce::Component* associated = nullptr;
    };
    using Answered = std::function<void (bool confirmed)>;

    virtual void chooseFile (const FileRequest& request, FileChosen chosen) = 0;
    virtual void showMessage (const Message& message) = 0;
    virtual void ask (const Question& question, Answered answered) = 0;
};

/** The desktop's prompts: JUCE's native file chooser (`FileChooser::launchAsync`, kept alive
    until its callback has run; the patched JUCE makes the dialog's window transient for the
    window of the request's associated component once it shows) and asynchronous alert windows (`AlertWindow::showAsync`). A
    prompter made with std::make_shared keeps itself alive until each of its prompts has been
    answered, so that the answer can still be followed by a message after its owner let go. */
class DesktopPrompter : public Prompter, public std::enable_shared_from_this<DesktopPrompter>
{
public:
    void chooseFile (const FileRequest& request, FileChosen chosen) override;
    void showMessage (const Message& message) override;
    void ask (const Question& question, Answered answered) override;
};
