#pragma once

#include "net/AsyncUrl.h"
#include "widgets/AsyncMessageBox.h"

#include "PumpUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <vector>

namespace editor_test
{
/** The stand-still of every `pump` (LUMBRA_TEST_STARVE_MS, see PumpUntil.h). */
inline int starveMs() { return lumbra_test::starveMs(); }

/** Runs the message loop for `ms` milliseconds (every message queued by then runs), after the
    stand-still. */
inline void pump (int ms) { lumbra_test::runHeldBackLoop (ms); }

/** Runs the message loop until `done` holds; false after `timeoutMs` (it never stands still). */
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    return lumbra_test::pumpUntil (done, timeoutMs);
}

/** Milliseconds a call takes. */
inline double millisecondsOf (const std::function<void()>& call)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    if (starveMs() > 0)
        juce::Thread::sleep (starveMs());
    call();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** For its lifetime, every web request's worker stops once its transfer has ended, before it
    reports, until the test lets it go (`letGo`); a worker that waited 10 s for that gives up
    and is counted. A call that returns while a worker is held did not wait for it. */
struct HeldUrlWorkers
{
    HeldUrlWorkers()
    {
        UrlWorker::afterTransferForTests = [this]
        {
            if (!released.wait (10000))
                ++gaveUp;
        };
    }
    ~HeldUrlWorkers()
    {
        letGo();
        EXPECT_TRUE (AsyncUrl::waitForAllWorkers (30000));
        UrlWorker::afterTransferForTests = nullptr;
    }
    HeldUrlWorkers (const HeldUrlWorkers&) = delete;
    HeldUrlWorkers& operator= (const HeldUrlWorkers&) = delete;

    void letGo() { released.signal(); }

    juce::WaitableEvent released {true};
    std::atomic<int> gaveUp {0};
};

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
