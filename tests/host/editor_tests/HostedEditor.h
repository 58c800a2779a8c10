#pragma once

// The built module's editor in a host window on the display, driven through the X server as a
// user drives it (real pointer clicks and key strokes made by XTEST), and the window manager
// the tests about keyboard focus run under.

#include "EditorWindow.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <unistd.h>

namespace lumbra_host::testing
{
inline juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

inline void pump (int ms) { lumbra_host::runMessageLoop (ms); }

// Returns once the program that made `window` (a window of a JUCE host's, the plug-in's or this
// process's own) has handled every event the server gave it before the call, and what it posted
// to itself for them in the next `questions - 1` turns of its loop, and the X requests it made
// meanwhile have reached the server: the window is asked a question answered in its turn, with
// a turn of the loop after each answer (bound 10 s a question, which only a program that no
// longer reads its events reaches). `heldBackMs` holds this process back that long in the first
// wait, as a loaded machine does.
inline bool caughtUpWith (const lumbra_host::XInput& x, unsigned long window, int heldBackMs = 0, int questions = 2)
{
    for (int question = 0; question < questions; ++question)
    {
        const auto asked = x.askAfterItsEvents (window);
        const auto answered = [&]
        {
            juce::Thread::sleep (std::exchange (heldBackMs, 0));
            return x.answered (asked);
        };
        if (!lumbra_host::pumpMessagesUntil (answered, 10000))
            return false;
        lumbra_host::runMessageLoop (1);
    }
    return true;
}

// Places in the editor at 100 %: the Settings toolbar button, an empty stretch of the toolbar
// (its right-click menu starts with "Shortcuts..."), the preset selector (its right-click menu
// holds the preset commands) and the Width value box.
inline const juce::Point<int> SETTINGS_BUTTON (598, 14);
inline const juce::Point<int> EMPTY_TOOLBAR (430, 14);
inline const juce::Point<int> PRESET_SELECTOR (170, 14);
inline const juce::Point<int> WIDTH_BOX (523, 558);

// The hosts the editor is shown in: JUCE's VST3 hosting in a bare component or in a document
// window (both embed through XEmbed), and a plain host that is not built on JUCE.
enum class Host
{
    bareComponent,
    documentWindow,
    plainWindow,
};

inline const char* nameOf (Host host)
{
    switch (host)
    {
        case Host::bareComponent:
            return "a bare component of JUCE's";
        case Host::documentWindow:
            return "JUCE's document window";
        case Host::plainWindow:
            return "a plain host's window";
    }
    return "";
}

// The editor as the host shows it, with real input into it.
struct HostedEditor
{
    // `holdStartUp`: the editor's start-up is held before its curtain goes (the module's
    // LUMBRA_HOLD_EDITOR_STARTUP) until the editor is waited for (waitForStartUp).
    explicit HostedEditor (Host host = Host::bareComponent, bool holdStartUp = false)
    {
        if (holdStartUp)
        {
            startUpHold = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("lumbra-start-up-hold", "");
            startUpHold.create();
            ::setenv ("LUMBRA_HOLD_EDITOR_STARTUP", startUpHold.getFullPathName().toRawUTF8(), 1);
        }
        open (host);
        if (picture.isValid())
            waitForStartUp();
        if (x != nullptr && picture.isValid())
        {
            const auto at = origin() + WIDTH_BOX;
            pluginWindow = x->windowAt (at.x, at.y);
        }
    }

    ~HostedEditor()
    {
        if (startUpHold == juce::File())
            return;
        ::unsetenv ("LUMBRA_HOLD_EDITOR_STARTUP");
        startUpHold.deleteFile();
        startUpHeld().deleteFile();
    }

    HostedEditor (const HostedEditor&) = delete;
    HostedEditor& operator= (const HostedEditor&) = delete;

    void open (Host host)
    {
        juce::String error;
        std::string inputError;
        x = lumbra_host::XInput::get (inputError);
        EXPECT_NE (x, nullptr) << inputError;
        if (host == Host::plainWindow)
        {
            plain = lumbra_host::PlainHostWindow::open (bundle(), error);
            EXPECT_NE (plain, nullptr) << error;
            if (plain != nullptr)
            {
                picture = plain->capture (error);
                EXPECT_TRUE (picture.isValid()) << error;
            }
            return;
        }
        plugin = lumbra_host::load (bundle(), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin == nullptr || !lumbra_host::prepare (*plugin, 48000.0, 512))
            return;
        window = lumbra_host::EditorWindow::open (*plugin, error,
                                                  host == Host::documentWindow ? EditorWindow::Kind::documentWindow
                                                                               : EditorWindow::Kind::bareComponent);
        EXPECT_NE (window, nullptr) << error;
        width = lumbra_host::findParameter (*plugin, "Width");
        EXPECT_NE (width, nullptr);
        if (window != nullptr)
        {
            picture = window->capture (error);
            EXPECT_TRUE (picture.isValid()) << error;
        }
    }

    // A new editor's start-up curtain covers it, and takes every click, until the editor's
    // refresh removes it (black, then half transparent for a tick). A loaded machine can hold the
    // refresh back there, and the half-covered picture then stands still, which the capture takes
    // as painted: a click then went to the curtain, and a value typed next went nowhere. The
    // editor is started up once its brightest pixel is bright (its texts and icons), which the
    // curtain keeps below half. Bound 10 s, which only a fault reaches. With the start-up held,
    // the hold is seen to stop it and then let go.
    void waitForStartUp() const
    {
        if (startUpHold != juce::File())
        {
            EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([this] { return startUpHeld().existsAsFile(); }, 10000))
                << "the editor's start-up was not held";
            startUpHold.deleteFile();
        }
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([this] { return startedUp (shownNow()); }, 10000))
            << "the editor's start-up curtain did not go";
    }

    static bool startedUp (const juce::Image& shown)
    {
        if (!shown.isValid())
            return false;
        const juce::Image::BitmapData data (shown, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto c = data.getPixelColour (x, y);
                if (juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) >= 0xc0)
                    return true;
            }
        return false;
    }

    bool ready() const { return x != nullptr && (plain != nullptr || (window != nullptr && width != nullptr)); }

    // The host's top-level window, which holds the plug-in's window.
    unsigned long hostWindow() const { return plain != nullptr ? plain->topLevelWindow() : window->topLevelWindow(); }

    // Where the editor's top-left corner is on the screen (a window manager may have placed
    // the host's window anywhere).
    juce::Point<int> origin() const
    {
        const auto frame = x->boundsOf (hostWindow());
        return juce::Point<int> (frame.x, frame.y) + (plain != nullptr ? juce::Point<int>() : window->editorPosition());
    }

    // What the editor's area shows on the screen now (invalid while it does not show).
    juce::Image shownNow() const { return plain != nullptr ? plain->shownNow() : window->shownNow(); }

    int editorWidth() const
    {
        return plain != nullptr ? x->boundsOf (hostWindow()).width : window->getEditor().getWidth();
    }

    // Width's value as the host reads it.
    juce::String widthText() const
    {
        return plain != nullptr ? plain->parameterText ("Width") : width->getCurrentValueAsText();
    }

    // A click there, handled: returns once the window manager has let it go and the plug-in has
    // handled it (see everyoneCaughtUp).
    void click (juce::Point<int> inEditor, int button = 1) const
    {
        const auto at = origin() + inEditor;
        x->click (at.x, at.y, button);
        EXPECT_TRUE (everyoneCaughtUp()) << "the click was not handled";
    }

    // A double click on the Width box opens its field with the value selected; it returns once
    // the keys typed next come after the clicks, into the field. The two clicks go to the X
    // server at once: it stamps each with its time, which tells a double click, and a test
    // process held up between them (a loaded machine, a sanitizer) made two single clicks of it,
    // the second of which put the caret into the field's selected text. A window manager that
    // focuses the host's window at a click holds each click until it has done so, while keys go
    // on to the editor's window: keys typed before it has let both clicks go reach the editor
    // first, and the second click among them or after them. The server gives the window manager
    // the second click only once it has let the first one go, after a request sent meanwhile,
    // so the window manager is asked once for each click and its answers waited for; and then
    // the X focus is waited for the editor's window (it takes the focus back from the host's,
    // and a fresh editor's field asks for it), where every key after it is its own. `asked` runs
    // after the clicks with 0, and once each request has gone out with its number (1, 2).
    void doubleClickWidth (const std::function<void (int request)>& asked = nullptr) const
    {
        const auto at = origin() + WIDTH_BOX;
        x->click (at.x, at.y);
        x->click (at.x, at.y);
        if (asked)
            asked (0);
        for (int request = 1; request <= 2; ++request)
        {
            const auto sent = [&]
            {
                if (asked)
                    asked (request);
            };
            EXPECT_TRUE (x->waitForWindowManager (10000, sent))
                << "the window manager did not answer request " << request;
        }
        const auto editorWindow = x->windowAt (at.x, at.y);
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return x->focusedWindow() == editorWindow; }, 10000))
            << "the editor's window did not get the keyboard focus; " << describeScreen();
    }

    // Returns once the plug-in has handled every event the server gave it before the call, and
    // what it posted to itself for them (a menu closes in the loop's next turn), and the X
    // requests it made meanwhile have reached the server (see caughtUpWith): a window of the
    // plug-in's then reads as it is. `heldBackMs` holds this process back that long in the first
    // wait, as a loaded machine does.
    bool caughtUp (int heldBackMs = 0) const { return caughtUpWith (*x, pluginWindow, heldBackMs); }

    // Returns once the window manager, and then the plug-in, have handled what came before: a
    // click the window manager held until it had focused the host's window has reached the
    // plug-in and been handled, and so has a window of the plug-in's that it maps. True at once
    // when no window manager runs.
    bool everyoneCaughtUp() const
    {
        return x->waitForWindowManager (10000) && caughtUp() && x->waitForWindowManager (10000);
    }

    // The text typed and Return set Width: true when Width reads `text` once the plug-in has
    // handled the keys, however long the machine takes to let it. `afterTheFirstKey` runs
    // between the first key and the others; `heldBackMs` holds this process (and so the
    // plug-in, whose events the host's message loop reads) back that long once the keys have
    // gone out, as a loaded machine does.
    bool typeIntoWidth (const juce::String& text, const std::function<void()>& afterTheFirstKey = nullptr,
                        int heldBackMs = 0) const
    {
        x->type (text.substring (0, 1).toStdString());
        if (afterTheFirstKey)
            afterTheFirstKey();
        x->type (text.substring (1).toStdString());
        x->key ("Return");
        // The plug-in answers a question asked after the keys once it has handled them; the
        // field hands its text on in the loop's next turn (the editor posts Return to itself).
        EXPECT_TRUE (caughtUpWith (*x, pluginWindow, heldBackMs, 1)) << "the plug-in did not handle the keys";
        return widthText() == text;
    }

    bool typeWidth (const juce::String& text) const
    {
        doubleClickWidth();
        return typeIntoWidth (text);
    }

    // A click there with `button` opens a menu (3, a right click, by default): its window, read
    // once the click has been handled; 0 when none showed.
    unsigned long openMenu (juce::Point<int> inEditor, int button = 3) const
    {
        const auto before = viewableScreenWindows();
        click (inEditor, button);
        unsigned long menu = 0;
        for (const auto w : viewableScreenWindows())
            if (before.count (w) == 0)
                menu = w;
        return menu;
    }

    // What the screen showed, for a failure's message: where the editor was, the window with the
    // keyboard focus, and each viewable window on the screen itself with its place and the
    // titles of the windows it holds (a window manager's frame holds a program's window).
    std::string describeScreen() const
    {
        std::ostringstream out;
        const auto at = origin();
        out << "the editor at " << at.x << "," << at.y << ", the keyboard focus on window 0x" << std::hex
            << x->focusedWindow() << std::dec << "; on the screen:";
        for (const auto w : viewableScreenWindows())
        {
            lumbra_host::xwindows::Place place;
            lumbra_host::xwindows::placeOf (w, place);
            out << "\n  0x" << std::hex << w << std::dec << " at " << place.x << "," << place.y << ", " << place.width
                << " x " << place.height;
            for (const auto child : lumbra_host::xwindows::childrenOf (w))
                if (const auto title = lumbra_host::xwindows::titleOf (child); !title.empty())
                    out << ", holding 0x" << std::hex << child << std::dec << " \"" << title << "\"";
        }
        return out.str();
    }

    // The windows on the screen itself (children of the root window) that are viewable: a
    // window manager's frames, and windows it does not manage, such as menus.
    static std::set<unsigned long> viewableScreenWindows()
    {
        std::set<unsigned long> found;
        for (const auto w : lumbra_host::xwindows::childrenOf (lumbra_host::xwindows::root()))
            if (isViewable (w))
                found.insert (w);
        return found;
    }

    static bool isViewable (unsigned long window)
    {
        lumbra_host::xwindows::Place place;
        return lumbra_host::xwindows::placeOf (window, place) && place.viewable;
    }

    // The one viewable window titled so that the input given opened, read once the window
    // manager and the plug-in have handled it and the window manager has shown the window (an
    // empty one when none or several show).
    lumbra_host::XInput::Window awaitWindow (const std::string& title) const
    {
        EXPECT_TRUE (everyoneCaughtUp());
        const auto all = x->findWindows (title);
        return all.size() == 1 ? all.front() : lumbra_host::XInput::Window();
    }

    // No window titled so shows, read once the input given has been handled.
    bool awaitGone (const std::string& title) const
    {
        EXPECT_TRUE (everyoneCaughtUp());
        return x->findWindows (title).empty();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<lumbra_host::EditorWindow> window;
    std::unique_ptr<lumbra_host::PlainHostWindow> plain;
    lumbra_host::XInput* x = nullptr;
    juce::AudioProcessorParameter* width = nullptr; // of JUCE's hosting
    juce::Image picture;                            // what the editor first showed
    juce::File startUpHold;                         // while it exists, the start-up is held
    unsigned long pluginWindow = 0;                 // the plug-in's X window, under the Width box

private:
    juce::File startUpHeld() const { return startUpHold.getSiblingFile (startUpHold.getFileName() + ".held"); }
};

// A window manager for the tests about keyboard focus: desktops have one, and where the
// keyboard focus goes around a click depends on it. Openbox is started for the suite when no
// window manager runs on the display yet (a developer's desktop keeps its own).
class UnderAWindowManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        auto* x = lumbra_host::XInput::get (error);
        if (x == nullptr || x->windowManagerRuns())
            return;
        // With the library that lets a test hold back the clicks it lets through and slow down
        // how it configures windows.
        clicksControl = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("lumbra-held-clicks", "");
        manager = std::make_unique<juce::ChildProcess>();
        if (!manager->start (juce::StringArray{"env", juce::String ("LD_PRELOAD=") + LUMBRA_HOLD_CLICKS,
                                               "LUMBRA_TEST_HOLD_CLICKS=" + clicksControl.getFullPathName(),
                                               "LUMBRA_TEST_SLOW_CONFIGURE=" + configureControl().getFullPathName(),
                                               "openbox",
                                               "--sm-disable"},
                             0))
        {
            manager.reset();
            return;
        }
        lumbra_host::pumpMessagesUntil ([x] { return x->windowManagerRuns(); }, 5000);
    }

    static void TearDownTestSuite()
    {
        if (manager == nullptr)
            return;
        // Gone from the display before the next test opens windows: a window manager still
        // connected takes them into frames of its own, and the server hands them back, unmapped
        // or moved, once its connection ends.
        clicksControl.deleteFile();
        configureControl().deleteFile();
        manager->kill();
        manager->waitForProcessToFinish (5000);
        manager.reset();
        clicksLog().deleteFile();
        std::string error;
        if (auto* x = lumbra_host::XInput::get (error))
            lumbra_host::pumpMessagesUntil ([x] { return !x->windowManagerRuns(); }, 5000);
    }

    void SetUp() override
    {
        std::string error;
        auto* x = lumbra_host::XInput::get (error);
        ASSERT_NE (x, nullptr) << error;
        ASSERT_TRUE (x->windowManagerRuns()) << "no window manager (scripts/setup.sh installs openbox)";
    }

    // Stops the window manager this suite started (SIGSTOP), or lets it go on (SIGCONT), as a
    // loaded machine holds it back; false when the suite started none (a desktop's own runs).
    static bool holdWindowManager (bool hold)
    {
        if (manager == nullptr)
            return false;
        const auto self = juce::String ((int) getpid());
        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            // /proc/<pid>/stat: pid (name) state ppid ...
            const auto stat = entry.getChildFile ("stat").loadFileAsString();
            const auto parent = stat.fromLastOccurrenceOf (")", false, false).trim().fromFirstOccurrenceOf (" ", false, false);
            if (stat.contains ("(openbox)") && parent.upToFirstOccurrenceOf (" ", false, false) == self)
                return ::kill ((pid_t) entry.getFileName().getIntValue(), hold ? SIGSTOP : SIGCONT) == 0;
        }
        return false;
    }

    // Has the window manager this suite started let the first `letGo` clicks through and hold
    // back the next one (until releaseHeldClick); false when the suite started none.
    static bool holdClickAfter (int letGo)
    {
        if (manager == nullptr)
            return false;
        clicksLog().deleteFile();
        return clicksControl.replaceWithText (juce::String (letGo));
    }

    // Once the window manager holds a click back (true; false when none was held within 10 s),
    // lets it go, and every click after it.
    static bool releaseHeldClick()
    {
        const bool held =
            lumbra_host::pumpMessagesUntil ([] { return clicksLog().loadFileAsString().contains ("held"); }, 10000);
        clicksControl.deleteFile();
        return held;
    }

    // The clicks the window manager let through since holdClickAfter.
    static int clicksLetGo()
    {
        juce::StringArray lines;
        lines.addLines (clicksLog().loadFileAsString());
        int count = 0;
        for (const auto& line : lines)
            count += line == "replayed" ? 1 : 0;
        return count;
    }

    // From now on the window manager stands still `ms` once it has configured a window (0: no
    // longer), as a loaded machine may hold it between two requests; false when the suite started
    // none.
    static bool slowConfiguring (int ms)
    {
        if (manager == nullptr)
            return false;
        return ms > 0 ? configureControl().replaceWithText (juce::String (ms)) : configureControl().deleteFile();
    }

    inline static std::unique_ptr<juce::ChildProcess> manager;
    inline static juce::File clicksControl;

private:
    static juce::File configureControl() { return clicksControl.getSiblingFile (clicksControl.getFileName() + "-configure"); }

    static juce::File clicksLog() { return clicksControl.getFullPathName() + ".log"; }
};
} // namespace lumbra_host::testing
