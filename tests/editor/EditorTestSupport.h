#pragma once

#include "widgets/AsyncMessageBox.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace editor_test
{
/** Runs the message loop for `ms` milliseconds. */
inline void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Runs the message loop until `done` holds; false after `timeoutMs`. */
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        pump (5);
    }
    return true;
}

/** Milliseconds a call takes. */
inline double millisecondsOf (const std::function<void()>& call)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** A stand-in for the editor: a window of its own on the desktop (needs a display). */
struct EditorWindow : juce::Component
{
    explicit EditorWindow (juce::Rectangle<int> bounds = {200, 150, 400, 300})
    {
        setBounds (bounds);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }
    ~EditorWindow() override { removeFromDesktop(); }
};

/** What a widget's message box was asked to show. */
struct ShownMessage
{
    juce::MessageBoxIconType icon;
    juce::String title, text;
    juce::Component* associated;
};

/** A message-box function that records into `log` instead of opening a window. */
inline AsyncMessageBox::Show recordMessagesInto (std::vector<ShownMessage>& log)
{
    return [&log] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                   juce::Component* associated) { log.push_back ({icon, title, text, associated}); };
}

/** A file in a fresh folder of the temporary directory, removed with the folder afterwards. */
struct ScratchFile
{
    explicit ScratchFile (const juce::String& name, const juce::String& text = {})
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumbra-test", "");
        folder.createDirectory();
        file = folder.getChildFile (name);
        if (text.isNotEmpty())
            write (text);
    }
    ~ScratchFile() { folder.deleteRecursively(); }

    void write (const juce::String& text) const { EXPECT_TRUE (file.replaceWithText (text)); }

    juce::File folder, file;
};
} // namespace editor_test
