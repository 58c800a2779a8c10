// The editor in the hosts that exist on Linux, under a window manager that focuses a host's
// top-level window at every click (openbox): hosts built on JUCE show it in a document window
// and embed it through XEmbed behind a key-proxy window of theirs, and hosts that are not built
// on JUCE make the plug-in's window a plain child of theirs and speak no XEmbed. Clicks and keys
// are real (XTEST); each table repeats what a user does, with the window manager's, the host's
// and the plug-in's focus changes in the order they come and in an order the test forces, and
// every try must succeed. Last, what an embedded window says to its embedder and does with the
// focus, in orders of X events the test chooses, with a window of this process's JUCE (which the
// plug-in shares) in a window of the test's own.

#include "HostedEditor.h"

#include <gtest/gtest.h>

using namespace lumbra_host::testing;

namespace
{
const Host NEW_HOSTS[] = {Host::documentWindow, Host::plainWindow};

// What a loaded machine holds back: the window manager, which holds the clicks, or a new
// editor's refresh.
enum class Hold
{
    nothing,
    // The window manager stopped from before the double click until the clicks have gone out.
    windowManager,
    // The window manager stopped until the test has asked it (it then finds the first click
    // and the request together), and the second click, which comes to it after the request, held
    // until the test has asked again, or else until the first key has been typed.
    secondClick,
    // A new editor's start-up held before its curtain goes (the window manager goes on as it
    // comes), until the test waits for the editor; a loaded machine holds the editor's refresh.
    startUp,
    // This process, and with it the plug-in's handling of the keys, held back 2.5 s once the
    // keys have gone out, as a loaded machine holds a process back.
    keys,
};
// The orders of the focus changes around a click: the window manager's and the host's as they
// come (30 tries), and with the window manager focusing the host's top-level window once more
// after the plug-in handled the click, as one may do late (a host told to take the focus then
// hands it on as it does; the order is forced, so fewer tries).
struct Order
{
    bool late;
    Hold hold;
    int tries;
    const char* name;
};
const Order ORDERS[] = {
    {false, Hold::nothing, 30, "the focus changes as they come"},
    {true, Hold::nothing, 10, "the window manager's focus change late"},
};
// A value box's orders: those above, two in which a loaded machine holds the window manager
// back, which holds the clicks, while keys typed meanwhile would reach the editor before them,
// one in which it holds a new editor's start-up, whose curtain would take the clicks, and one in
// which it holds the plug-in's handling of the keys.
const Order TYPING_ORDERS[] = {
    ORDERS[0],
    ORDERS[1],
    {false, Hold::windowManager, 5, "the window manager held back until it is waited for"},
    {false, Hold::secondClick, 5, "the second click held back until the window manager is asked again"},
    {false, Hold::startUp, 2, "the editor's start-up held until the test waits for it"},
    {false, Hold::keys, 2, "the plug-in's handling of the keys held back 2.5 s"},
};

// Whether a row holds a new editor's start-up (rows without a `hold` never do).
template <typename Row>
auto holdsTheStartUp (const Row& row, int) -> decltype (row.hold, bool())
{
    return row.hold == Hold::startUp;
}
template <typename Row>
bool holdsTheStartUp (const Row&, long)
{
    return false;
}

// Runs `check` for each host and each row of `rows` (a table whose rows have a `name`), each time
// with a fresh editor in that host.
template <typename Row, size_t count, typename Check>
void inEachHost (const Row (&rows)[count], Check&& check)
{
    for (const auto host : NEW_HOSTS)
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (nameOf (host)) + ", " + row.name);
            HostedEditor e (host, holdsTheStartUp (row, 0));
            ASSERT_TRUE (e.ready());
            check (e, row);
        }
    }
}

// The correlation meter at 100 % (its design rectangle 131.7, 1051, 755 x 14 at half size, below
// the 28-pixel toolbar: x 65.85 to 443.35), whose markers glide towards +1 for a while after the
// editor opened, and ever more slowly as they near it. A marker is 6 pixels wide about its
// value, so at either end of the scale half of it stands beyond the bar (to x 446.35 at +1),
// where its edge's shade changes with every step of the glide: the rectangle takes that in.
const juce::Rectangle<int> METER (62, 553, 385, 9);
} // namespace

TEST_F (UnderAWindowManager, EveryValueTypedIntoAValueBoxArrivesInEachHost)
{
    // A double click on the Width box, a value typed and Return, in each host and each order of
    // the focus changes around the click: every value arrives.
    const auto typeIntoWidth = [] (HostedEditor& e, const auto& order)
    {
        juce::StringArray lost;
        for (int k = 0; k < order.tries; ++k)
        {
            const auto text = juce::String (-4.4 + 0.3 * k, 1);
            const bool managerHeld = (order.hold == Hold::windowManager || order.hold == Hold::secondClick) &&
                                     UnderAWindowManager::holdWindowManager (true);
            const bool clickHeld = order.hold == Hold::secondClick && UnderAWindowManager::holdClickAfter (1);
            // The second click, held back, goes on when the test asks the window manager again,
            // or else between the keys.
            const auto letTheClickGo = [clickHeld]
            {
                if (!clickHeld)
                    return;
                EXPECT_TRUE (UnderAWindowManager::releaseHeldClick()) << "the second click was not held";
                EXPECT_TRUE (
                    lumbra_host::pumpMessagesUntil ([] { return UnderAWindowManager::clicksLetGo() == 2; }, 10000));
            };
            e.doubleClickWidth (
                [&] (int request)
                {
                    if (managerHeld && request == (clickHeld ? 1 : 0))
                        UnderAWindowManager::holdWindowManager (false);
                    if (request == 2)
                        letTheClickGo();
                });
            if (order.late)
            {
                e.x->focus (e.hostWindow());
                pump (100);
            }
            const bool arrived = e.typeIntoWidth (text, letTheClickGo, order.hold == Hold::keys ? 2500 : 0);
            if (!arrived)
            {
                lost.add (text + " (Width read " + e.widthText() + ")");
                e.x->key ("Escape");
                pump (200);
            }
        }
        EXPECT_TRUE (lost.isEmpty()) << lost.size() << " of " << order.tries
                                     << " values lost: " << lost.joinIntoString (", ");
    };
    inEachHost (TYPING_ORDERS, typeIntoWidth);
}

TEST_F (UnderAWindowManager, EveryMenuOpenedByAClickStaysOpenAndTakesTheKeysInEachHost)
{
    // A click on the preset selector opens the preset list, in each host and each order of the
    // focus changes around the click: the menu stays open while the window manager and the host
    // move the focus, and Escape (a key) closes it.
    const auto openThePresetList = [] (HostedEditor& e, const auto& order)
    {
        int notOpened = 0, closedAtOnce = 0, keptOpenByEscape = 0;
        std::string firstNotOpened;
        for (int k = 0; k < order.tries; ++k)
        {
            const auto menu = e.openMenu (PRESET_SELECTOR, 1);
            if (menu == 0)
            {
                if (++notOpened == 1)
                    firstNotOpened = "; when the first did not open, " + e.describeScreen();
                continue;
            }
            if (order.late)
                e.x->focus (e.hostWindow());
            pump (200);
            EXPECT_TRUE (e.caughtUp()) << "the plug-in did not handle the focus change";
            if (!HostedEditor::isViewable (menu))
            {
                ++closedAtOnce;
                continue;
            }
            // Each row's first Escape with this process held back 2.5 s once it has gone out, as
            // a loaded machine holds it: the menu is read once the plug-in has handled the key.
            e.x->key ("Escape");
            EXPECT_TRUE (e.caughtUp (k == 0 ? 2500 : 0)) << "the plug-in did not handle Escape";
            if (HostedEditor::isViewable (menu))
            {
                ++keptOpenByEscape;
                e.click (EMPTY_TOOLBAR);
            }
        }
        EXPECT_EQ (notOpened + closedAtOnce + keptOpenByEscape, 0)
            << "of " << order.tries << " clicks: " << notOpened << " opened no menu, " << closedAtOnce
            << " menus closed at once, " << keptOpenByEscape << " did not close on Escape" << firstNotOpened;
    };
    inEachHost (ORDERS, openThePresetList);
}

TEST_F (UnderAWindowManager, JUCEsDocumentWindowShowsTheWholeEditorWhileTheWindowManagerIsSlow)
{
    // The window manager stands still 300 ms after each size it gives a window, as a loaded
    // machine may hold it between two requests, while JUCE takes the size the server has at each
    // of the window's configure events: the host's document window still shows the whole editor,
    // whose value box takes what is typed.
    ASSERT_TRUE (UnderAWindowManager::slowConfiguring (300));
    HostedEditor e (Host::documentWindow);
    UnderAWindowManager::slowConfiguring (0);
    ASSERT_TRUE (e.ready());
    // Read once the window manager and the host have handled every request and event.
    EXPECT_TRUE (e.x->waitForWindowManager (10000) && caughtUpWith (*e.x, e.hostWindow()));
    const auto smallest = e.window->smallestSinceShown();
    EXPECT_TRUE (smallest.withZeroOrigin().contains (e.window->editorPosition() + WIDTH_BOX))
        << "the host's window took " << smallest.getWidth() << " x " << smallest.getHeight();
    EXPECT_TRUE (e.typeWidth ("2.5")) << "Width reads " << e.widthText() << "; " << e.describeScreen();
}

TEST_F (UnderAWindowManager, OnceAnotherProgramHasTheKeyboardAMenuClosesAndAValueBoxTakesNoKeysInEachHost)
{
    // The window manager gives another program's window the keyboard (as on Alt-Tab) while a
    // menu of the editor is open, or a value box's field: the menu closes, and the keys typed
    // go to that program, not into the field, wherever the pointer is at the time: still over
    // the editor, over the menu, or over the other program's window. Before, the window manager
    // has focused the host's top-level window after the click (as one may do late), where X
    // still gives the keys to the editor under the pointer.
    enum class Pointer
    {
        overTheEditor,
        overTheMenu,
        overTheOtherProgram,
    };
    const struct
    {
        Pointer pointer;
        const char* name;
    } places[] = {
        {Pointer::overTheEditor, "the pointer over the editor"},
        {Pointer::overTheMenu, "the pointer over the menu"},
        {Pointer::overTheOtherProgram, "the pointer over the other program"},
    };
    const auto giveTheKeyboardAway = [] (HostedEditor& e, const auto& place)
    {
        // The window manager places and shows the window in its turn.
        const auto other = e.x->openWindow ("Another program", 300, 200);
        ASSERT_TRUE (e.x->waitForWindowManager (10000) && HostedEditor::isViewable (other))
            << "the other program's window did not show; " << e.describeScreen();
        const auto otherPlace = e.x->boundsOf (other);
        const auto moveThere = [&] (unsigned long menu)
        {
            if (place.pointer == Pointer::overTheMenu && menu != 0)
            {
                const auto m = e.x->boundsOf (menu);
                e.x->moveTo (m.x + m.width / 2, m.y + m.height / 2);
            }
            else if (place.pointer == Pointer::overTheOtherProgram)
            {
                e.x->moveTo (otherPlace.x + otherPlace.width / 2, otherPlace.y + otherPlace.height / 2);
            }
            pump (100);
        };

        const auto menu = e.openMenu (PRESET_SELECTOR, 1);
        ASSERT_NE (menu, 0u) << "the menu did not open; " << e.describeScreen();
        pump (300);
        ASSERT_TRUE (e.caughtUp() && HostedEditor::isViewable (menu)) << "the menu closed at once";
        e.x->focus (e.hostWindow());
        pump (200);
        if (!e.caughtUp() || !HostedEditor::isViewable (menu))
        {
            ADD_FAILURE() << "the menu closed when the host's window took the focus";
            e.x->closeWindow (other);
            return;
        }
        moveThere (menu);
        e.x->focus (other);
        // The menu's own timer (20 times a second) finds the focus gone and closes it, which no
        // question to the plug-in waits for: bound 10 s, which only a menu that stays open reaches.
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return !HostedEditor::isViewable (menu); }, 10000))
            << "the menu stayed open";
        if (HostedEditor::isViewable (menu))
            e.click (EMPTY_TOOLBAR);

        const auto before = e.widthText();
        e.doubleClickWidth();
        e.x->focus (e.hostWindow());
        pump (200);
        EXPECT_TRUE (e.caughtUp()) << "the plug-in did not handle the focus change";
        moveThere (0);
        e.x->focus (other);
        pump (300);
        EXPECT_TRUE (e.caughtUp()) << "the plug-in did not handle the focus change";
        e.x->keyPressesIn (other);
        e.x->type ("2");
        e.x->key ("Return");
        pump (500);
        EXPECT_TRUE (e.caughtUp()) << "the plug-in did not handle the keys";
        EXPECT_EQ (e.widthText(), before) << "the value box took the keys";
        EXPECT_EQ (e.x->keyPressesIn (other), 2) << "the other program did not get the keys";
        e.x->closeWindow (other);
    };
    inEachHost (places, giveTheKeyboardAway);
}

TEST (HostEditor, ShowsTheSameInEachHost)
{
    // The editor a plug-in shows in JUCE's document window and in a plain host's window is the
    // one it shows in the bare component: the same pixels, but for the correlation meter's
    // markers on their way. An editor animates for a while after it opens (its curve lines dim
    // over 200 ms, for as long as a loaded machine takes), so the two are compared side by side,
    // as each shows, until they agree. The pictures are left in build/screenshots to be looked at.
    HostedEditor bare (Host::bareComponent);
    ASSERT_TRUE (bare.ready());
    const juce::Point<int> beside (bare.picture.getWidth() + 40, 0);
    bare.window->moveTo (beside);
    // Read once this process's JUCE has sent the move and a window manager has handled it.
    ASSERT_TRUE (caughtUpWith (*bare.x, bare.hostWindow()) && bare.x->waitForWindowManager (10000) &&
                 bare.origin() == beside)
        << "the bare component's window did not move; " << bare.describeScreen();
    // Off both windows, where it changes neither picture.
    bare.x->moveTo (beside.x / 2, 2 * bare.picture.getHeight());

    const juce::File shots (LUMBRA_SCREENSHOT_DIR);
    ASSERT_TRUE (shots.createDirectory());
    for (const auto host : NEW_HOSTS)
    {
        SCOPED_TRACE (nameOf (host));
        HostedEditor e (host);
        ASSERT_TRUE (e.ready());
        juce::Image shown;
        int differing = -1; // -1: the two do not show at the same size
        juce::Rectangle<int> where;
        lumbra_host::pumpMessagesUntil (
            [&]
            {
                shown = e.shownNow();
                const auto reference = bare.shownNow();
                differing = -1;
                if (!shown.isValid() || !reference.isValid() || shown.getBounds() != reference.getBounds())
                    return false;
                differing = 0;
                for (int y = 0; y < shown.getHeight(); ++y)
                    for (int x = 0; x < shown.getWidth(); ++x)
                        if (!METER.contains (x, y) && shown.getPixelAt (x, y) != reference.getPixelAt (x, y))
                        {
                            ++differing;
                            where = differing == 1 ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({x, y, 1, 1});
                        }
                return differing == 0;
            },
            10000);

        const auto shot = shots.getChildFile (host == Host::documentWindow ? "lumbra-editor-document-window.png"
                                                                           : "lumbra-editor-plain-host.png");
        // Written whole and then renamed: another run of this test may write the same file.
        juce::TemporaryFile temporary (shot);
        {
            juce::FileOutputStream out (temporary.getFile());
            EXPECT_TRUE (shown.isValid() && out.openedOk() && juce::PNGImageFormat().writeImageToStream (shown, out));
        }
        EXPECT_TRUE (temporary.overwriteTargetFileWithTemporary());
        EXPECT_EQ (differing, 0) << "within " << where.toString() << "; " << e.describeScreen();
    }
}

namespace
{
constexpr long XEMBED_EMBEDDED_NOTIFY = 0;
constexpr long XEMBED_REQUEST_FOCUS = 3;
constexpr long XEMBED_FOCUS_IN = 4;
constexpr long XEMBED_FOCUS_OUT = 5;

// A window of this process's own JUCE (whose juce_gui_basics the plug-in shares) embedded in a
// window of the test's own X client, which plays the host: the plug-in's window in a host, with
// the order of what the host says and does chosen by the test.
struct EmbeddedWindow
{
    struct Taker : juce::Component
    {
        Taker() { setWantsKeyboardFocus (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
        void mouseDown (const juce::MouseEvent&) override
        {
            if (onMouseDown)
                onMouseDown();
        }
        std::function<void()> onMouseDown;
    };

    EmbeddedWindow()
    {
        std::string error;
        x = lumbra_host::XInput::get (error);
        if (x == nullptr)
            return;
        host = x->openWindow ("Embedding host", 300, 200, 0, 0);
        other = x->openWindow ("Another program", 300, 200, 400, 0);
        taker.setBounds (0, 0, 200, 150);
        taker.addToDesktop (0, (void*)host);
        taker.setVisible (true);
        // Read once the window has been mapped and a window manager has shown the test's.
        shown = window() != 0 && caughtUp() && x->waitForWindowManager (10000) &&
                HostedEditor::isViewable (window()) && HostedEditor::isViewable (other);
        x->xembedMessagesTo (host);
    }

    ~EmbeddedWindow()
    {
        taker.removeFromDesktop();
        if (x != nullptr)
        {
            x->closeWindow (host);
            x->closeWindow (other);
        }
    }

    unsigned long window() const
    {
        auto* peer = taker.getPeer();
        return peer != nullptr ? (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle() : 0;
    }

    bool ready() const { return x != nullptr && shown; }

    // The window has handled every X event the server gave it before the call, and what it
    // posted to itself for them (see caughtUpWith).
    bool caughtUp() const { return caughtUpWith (*x, window()); }

    // Returns once this process's timers of 20 Hz have come round `turns` times from now, over
    // more than a period: a menu's timer (20 Hz, read in the same rounds) has then seen the focus
    // as it is now at least twice, more than the 10 ms apart after which it closes the menu of a
    // window that has lost the focus. Bound 10 s, which only a loop that runs no timers reaches.
    static bool timersCameRound (int turns = 3)
    {
        struct Turns : juce::Timer
        {
            void timerCallback() override
            {
                last = juce::Time::getMillisecondCounter();
                if (count++ == 0)
                    first = last;
            }
            int count = 0;
            juce::uint32 first = 0, last = 0;
        } timer;
        timer.startTimerHz (20);
        return lumbra_host::pumpMessagesUntil ([&] { return timer.count >= turns && timer.last - timer.first > 50; },
                                               10000);
    }

    // Where `xembed`, the host tells the window that it embeds it (XEMBED_EMBEDDED_NOTIFY), as
    // a host built on JUCE does, and the window handles it.
    void embedWith (bool xembed)
    {
        if (!xembed)
            return;
        x->sendXEmbed (window(), XEMBED_EMBEDDED_NOTIFY, host);
        nudge();
    }

    void pointerOver (unsigned long w) const
    {
        const auto place = x->boundsOf (w);
        x->moveTo (place.x + place.width / 2, place.y + place.height / 2);
    }

    // Moves the pointer to another place over the window, as a user's hand does, and returns
    // once the window has handled it and every event before it.
    void nudge()
    {
        const auto place = x->boundsOf (window());
        nudged = !nudged;
        x->moveTo (place.x + place.width / (nudged ? 3 : 2), place.y + place.height / 2);
        EXPECT_TRUE (caughtUp()) << "the window did not handle its events";
    }

    lumbra_host::XInput* x = nullptr;
    unsigned long host = 0, other = 0;
    bool nudged = false, shown = false;
    Taker taker;
};

} // namespace

TEST (EmbeddedWindow, AsksItsXEmbedEmbedderForTheFocusWhenItTakesIt)
{
    // A window that takes the keyboard focus asks its embedder for it (XEMBED_REQUEST_FOCUS),
    // once, wherever the embedder's XEMBED_EMBEDDED_NOTIFY falls: before, on its way together
    // with the window's own focus-in, or after. A parent that speaks no XEmbed, or an embedder
    // the window was moved out of, is asked nothing.
    enum class Embedder
    {
        knownBefore,
        knownWhileTheFocusInIsOnItsWay,
        knownAfter,
        none,
        movedOutOf,
    };
    const struct
    {
        Embedder embedder;
        const char* name;
        std::vector<long> asked;
    } orders[] = {
        {Embedder::knownBefore, "the embedder known before", {XEMBED_REQUEST_FOCUS}},
        {Embedder::knownWhileTheFocusInIsOnItsWay,
         "the embedder known while the focus-in is on its way",
         {XEMBED_REQUEST_FOCUS}},
        {Embedder::knownAfter, "the embedder known after", {XEMBED_REQUEST_FOCUS}},
        {Embedder::none, "a parent that speaks no XEmbed", {}},
        {Embedder::movedOutOf, "moved out of its embedder", {}},
    };
    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        EmbeddedWindow w;
        ASSERT_TRUE (w.ready());
        const auto notify = [&w] { w.x->sendXEmbed (w.window(), XEMBED_EMBEDDED_NOTIFY, w.host); };
        switch (order.embedder)
        {
            case Embedder::knownBefore:
                notify();
                w.nudge();
                w.taker.grabKeyboardFocus();
                break;
            case Embedder::knownWhileTheFocusInIsOnItsWay:
                notify(); // read with the focus taken, handled after it
                w.taker.grabKeyboardFocus();
                break;
            case Embedder::knownAfter:
                w.taker.grabKeyboardFocus();
                w.nudge();
                notify();
                break;
            case Embedder::none:
                w.taker.grabKeyboardFocus();
                break;
            case Embedder::movedOutOf:
                notify();
                w.nudge();
                w.x->reparent (w.window(), w.other);
                w.nudge();
                w.taker.grabKeyboardFocus();
                break;
        }
        w.nudge();
        EXPECT_TRUE (w.taker.hasKeyboardFocus (true));
        EXPECT_EQ (w.x->xembedMessagesTo (w.host), order.asked);
    }
}

TEST (EmbeddedWindow, TakesTheFocusBackFromAnAncestorAndLosesItToAnotherProgram)
{
    // The window has taken the focus; a window manager gives it to the host's window (an
    // ancestor) while the pointer is over the window: the window takes it back, in a host that
    // speaks XEmbed and in one that does not, whether the window's own focus-in was handled
    // before or only after the host's window took the focus. Then the pointer leaves and another
    // program gets the focus: the window loses it (its menus close), which it learns only as the
    // X focus window.
    for (const bool xembed : {false, true})
    {
        for (const bool focusInLate : {false, true})
        {
            SCOPED_TRACE (juce::String (xembed ? "an embedder speaking XEmbed" : "a plain parent") +
                          (focusInLate ? ", the focus-in handled late" : ", the focus-in handled at once"));
            EmbeddedWindow w;
            ASSERT_TRUE (w.ready());
            w.embedWith (xembed);
            w.taker.grabKeyboardFocus();
            if (!focusInLate)
                w.nudge();
            ASSERT_EQ (w.x->focusedWindow(), w.window());

            w.x->focus (w.host);
            w.nudge();
            EXPECT_EQ (w.x->focusedWindow(), w.window()) << "the host's window kept the focus";
            EXPECT_TRUE (w.taker.hasKeyboardFocus (true));

            w.pointerOver (w.other);
            w.x->focus (w.other);
            EXPECT_TRUE (w.caughtUp() && !w.taker.hasKeyboardFocus (true)) << "the window kept the focus";
            EXPECT_EQ (w.x->focusedWindow(), w.other);
        }
    }
}

TEST (EmbeddedWindow, LosesTheFocusWhenItsEmbedderSaysSoWhereverTheXFocusIs)
{
    // The window has the focus, the pointer rests over it, and its embedder tells it that the
    // focus has gone (XEMBED_FOCUS_OUT): the window loses the focus wherever the X focus is. On
    // the window, which took it itself, the X focus stays (the embedder moves it: JUCE's does
    // right after its message). Given to the host's window (an ancestor) and taken back by the
    // window, before the message was sent or read together with it, the X focus goes back to
    // the host's window, and keys typed once the pointer has left reach the host.
    enum class XFocus
    {
        takenByTheWindow,
        takenBackBefore,
        takenBackWithTheMessage,
    };
    const struct
    {
        XFocus xFocus;
        const char* name;
    } orders[] = {
        {XFocus::takenByTheWindow, "the X focus on the window, which took it"},
        {XFocus::takenBackBefore, "the X focus taken back from the host's window before the message"},
        {XFocus::takenBackWithTheMessage, "the X focus taken back from the host's window read with the message"},
    };
    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        EmbeddedWindow w;
        ASSERT_TRUE (w.ready());
        w.embedWith (true);
        w.taker.grabKeyboardFocus();
        w.nudge();
        ASSERT_EQ (w.x->focusedWindow(), w.window());
        ASSERT_TRUE (w.taker.hasKeyboardFocus (true));
        switch (order.xFocus)
        {
            case XFocus::takenByTheWindow:
                break;
            case XFocus::takenBackBefore:
                w.x->focus (w.host);
                w.nudge();
                ASSERT_EQ (w.x->focusedWindow(), w.window()) << "the host's window kept the focus";
                break;
            case XFocus::takenBackWithTheMessage:
                w.x->focus (w.host); // the window reads its focus-out, and takes the focus back, first
                break;
        }

        w.x->sendXEmbed (w.window(), XEMBED_FOCUS_OUT);
        EXPECT_TRUE (w.caughtUp() && !w.taker.hasKeyboardFocus (true)) << "the window kept the focus";
        if (order.xFocus == XFocus::takenByTheWindow)
        {
            EXPECT_EQ (w.x->focusedWindow(), w.window());
            continue;
        }
        EXPECT_EQ (w.x->focusedWindow(), w.host) << "the X focus did not go back to the host's window";
        w.pointerOver (w.other);
        w.x->keyPressesIn (w.host);
        w.x->key ("a");
        EXPECT_EQ (w.x->keyPressesIn (w.host), 1) << "the key did not reach the host";
    }
}

TEST (EmbeddedWindow, LosesTheFocusThatAWaitForAReplyReadOffTheConnection)
{
    // Another program takes the keyboard while the pointer stays where it is, and the window's
    // loss of the focus reaches this process while it waits for the reply to a question of its
    // own (a menu's timer asks for the pointer's place many times a second): Xlib reads the
    // event into its queue on the way, and the connection then has nothing more to tell. The
    // window learns of the loss all the same, without a further event to wake the loop.
    for (const bool xembed : {false, true})
    {
        SCOPED_TRACE (xembed ? "an embedder speaking XEmbed" : "a plain parent");
        EmbeddedWindow w;
        ASSERT_TRUE (w.ready());
        w.embedWith (xembed);
        w.taker.grabKeyboardFocus();
        w.nudge();
        ASSERT_EQ (w.x->focusedWindow(), w.window());
        ASSERT_TRUE (w.taker.hasKeyboardFocus (true));

        w.x->focus (w.other); // done when it returns: the loss is on its way to this process
        juce::ignoreUnused (juce::Desktop::getMousePosition()); // a question: its reply comes after the loss
        // A message of this process's own, and no X event, wakes the loop; the focus is read once
        // it has run (bound 10 s, which only a loop that runs no messages reaches).
        auto woken = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([woken] { *woken = true; });
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([woken] { return *woken; }, 10000));
        EXPECT_FALSE (w.taker.hasKeyboardFocus (true)) << "the window kept the focus";
    }
}

TEST (EmbeddedWindow, KeepsItsMenuOpenWhileTheEmbedderHandsTheFocusOverLate)
{
    // Another program has the keyboard; a click into the window (which takes the X focus and asks
    // its embedder for it) opens a menu. The embedder, a host built on JUCE, handles the window
    // manager's WM_TAKE_FOCUS for that click only now: it puts the X focus on its key-proxy window
    // inside its own top-level window, and answers the request (the X focus to the window,
    // XEMBED_FOCUS_IN) later still, as a loaded machine may make it. The menu stays open
    // meanwhile and afterwards, and closes once another program has the keyboard.
    EmbeddedWindow w;
    ASSERT_TRUE (w.ready());
    w.embedWith (true);
    const auto keyProxy = w.x->openWindow ("Key proxy", 1, 1, 0, 0);
    w.x->reparent (keyProxy, w.host);
    w.taker.grabKeyboardFocus();
    w.nudge();
    w.x->focus (w.other);
    ASSERT_TRUE (w.caughtUp() && !w.taker.hasKeyboardFocus (true));

    bool open = false;
    w.taker.onMouseDown = [&w, &open]
    {
        juce::PopupMenu menu;
        menu.addItem (1, "One");
        open = true;
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&w.taker), [&open] (int) { open = false; });
    };
    const auto before = HostedEditor::viewableScreenWindows();
    w.x->focus (w.host); // the window manager's, for the click
    const auto place = w.x->boundsOf (w.window());
    w.x->click (place.x + place.width / 2, place.y + place.height / 2);
    ASSERT_TRUE (w.caughtUp() && open && HostedEditor::viewableScreenWindows().size() > before.size())
        << "the menu did not open";
    w.x->xembedMessagesTo (w.host);

    // Each state is read once the window has handled the change and the menu's timer has seen it.
    w.x->focus (keyProxy);
    EXPECT_TRUE (w.caughtUp() && EmbeddedWindow::timersCameRound());
    EXPECT_TRUE (open) << "the menu closed while the embedder had the focus on its key-proxy window";
    w.x->focus (w.window());
    w.x->sendXEmbed (w.window(), XEMBED_FOCUS_IN);
    EXPECT_TRUE (w.caughtUp() && EmbeddedWindow::timersCameRound());
    EXPECT_TRUE (open) << "the menu closed when the embedder handed the focus over";

    w.pointerOver (w.other);
    w.x->focus (w.other);
    EXPECT_TRUE (w.caughtUp() && EmbeddedWindow::timersCameRound());
    EXPECT_FALSE (open) << "the menu stayed open";
    juce::PopupMenu::dismissAllActiveMenus();
    w.x->closeWindow (keyProxy);
}
