// The pointer watch on a display: the pointer from the editor's mouse events while they place it
// over the editor, from the desktop otherwise (at most once per tick), and the panel's focus
// tracking following it. Mouse events are fed through the window's peer as the window system
// would deliver them. These tests run under their own virtual X server (DISPLAY_TESTS); without
// a display they are skipped.

#include "BareXServer.h"
#include "PeerMouse.h"
#include "shortcuts/KV_PointerWatch.h"
#include "shortcuts/KV_ShortcutPanel.h"

#include <gtest/gtest.h>

namespace
{
class PointerWatchOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        editor.setBounds (100, 120, 300, 200);
        child.setBounds (10, 20, 100, 50);
        editor.addAndMakeVisible (child);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
    }

    void TearDown() override
    {
        // Leaves the window with the pointer outside for the next test.
        if (editor.getPeer() != nullptr)
            send ({-50, -50});
    }

    void send (juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        lumbra_test::sendMouse (editor, local, eventTime, mods);
    }

    juce::Point<int> screen (int x, int y) const { return editor.localPointToGlobal (juce::Point<int> (x, y)); }

    juce::Component editor, child;
    juce::int64 eventTime = 1;
    juce::Point<int> desktop{5, 5};
    int asked = 0;
    juce::uint32 now = 1000;
    KV_PointerWatch watch{[this]
                          {
                              ++asked;
                              return desktop;
                          },
                          [this] { return now; }};
};

TEST_F (PointerWatchOnDisplay, AsksTheDesktopUntilAnEventPlacesThePointerOverTheEditor)
{
    watch.watch (&editor);

    // An answer outside the editor stands until an event comes or RECHECK_MS have passed: the
    // pointer comes back over the window only with an event.
    EXPECT_EQ (watch.screenPosition(), desktop);
    desktop = {7, 7};
    EXPECT_EQ (watch.screenPosition(), juce::Point<int> (5, 5));
    EXPECT_EQ (asked, 1);
    now += KV_PointerWatch::RECHECK_MS;
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (asked, 2);

    // An answer over the editor before any event stands for nothing: every read outside a tick
    // asks, a tick asks once.
    desktop = screen (30, 40);
    EXPECT_EQ (watch.screenPosition(), juce::Point<int> (7, 7)) << "the answer outside still stands";
    now += KV_PointerWatch::RECHECK_MS;
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (asked, 4) << "outside a tick every read asks";
    {
        const KV_PointerWatch::Tick tick (watch);
        EXPECT_EQ (watch.screenPosition(), desktop);
        desktop = screen (31, 40);
        EXPECT_EQ (watch.screenPosition(), screen (30, 40)) << "one answer per tick";
    }
    EXPECT_EQ (asked, 5);

    struct Case
    {
        juce::Point<float> local;
        const char* where;
    };
    for (const auto& c : {Case{{20.0f, 30.0f}, "over a child"}, Case{{200.0f, 150.0f}, "over the editor itself"},
                          Case{{200.5f, 150.4f}, "between pixels"}})
    {
        send (c.local);
        asked = 0;
        EXPECT_EQ (watch.screenPosition(), editor.localPointToGlobal (c.local).roundToInt()) << c.where;
        EXPECT_EQ (asked, 0) << c.where;
    }

    // The pointer leaves the window: the exit places it outside, which stands until the next
    // check.
    send ({-20.0f, 40.0f});
    asked = 0;
    desktop = {3, 4};
    EXPECT_EQ (watch.screenPosition(), screen (-20, 40));
    EXPECT_EQ (asked, 0);
    now += KV_PointerWatch::RECHECK_MS;
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (asked, 1);
    // An event over the editor takes over at once.
    send ({60.0f, 70.0f});
    EXPECT_EQ (watch.screenPosition(), screen (60, 70));
    EXPECT_EQ (asked, 1);
}

TEST_F (PointerWatchOnDisplay, ADragFromTheEditorIsFollowedOutsideIt)
{
    watch.watch (&editor);
    send ({20.0f, 30.0f});
    send ({20.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier);
    send ({400.0f, -30.0f}, juce::ModifierKeys::leftButtonModifier);
    asked = 0;
    EXPECT_EQ (watch.screenPosition(), screen (400, -30));
    EXPECT_EQ (asked, 0);
    send ({400.0f, -30.0f}); // released outside: the editor hears of the exit there
    EXPECT_EQ (watch.screenPosition(), screen (400, -30));
    EXPECT_EQ (asked, 0);
    now += KV_PointerWatch::RECHECK_MS;
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (asked, 1);
}

TEST_F (PointerWatchOnDisplay, AnOldEventPositionIsConfirmedByTheDesktop)
{
    watch.watch (&editor);
    send ({50.0f, 60.0f});
    const auto atEvent = screen (50, 60);

    // Confirmed: the events still tell, and the next check comes after another interval.
    now += KV_PointerWatch::RECHECK_MS;
    desktop = atEvent;
    asked = 0;
    EXPECT_EQ (watch.screenPosition(), atEvent);
    EXPECT_EQ (watch.screenPosition(), atEvent);
    EXPECT_EQ (asked, 1);

    // Moved without an event reaching the editor (another client grabbed the pointer): the
    // desktop answers from then on, until the next event (an answer outside the editor stands
    // for RECHECK_MS).
    now += KV_PointerWatch::RECHECK_MS;
    desktop = {9, 9};
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (asked, 2);
    send ({51.0f, 60.0f});
    EXPECT_EQ (watch.screenPosition(), screen (51, 60));
    EXPECT_EQ (asked, 2);
}

TEST_F (PointerWatchOnDisplay, AModalComponentOrAHiddenEditorHandsOverToTheDesktop)
{
    watch.watch (&editor);
    send ({50.0f, 60.0f});
    {
        juce::Component modal;
        modal.enterModalState (false);
        asked = 0;
        EXPECT_EQ (watch.screenPosition(), desktop) << "a modal component holds back the editor's events";
        EXPECT_EQ (asked, 1);
        modal.exitModalState (0);
    }
    EXPECT_EQ (watch.screenPosition(), desktop) << "until the next event";

    send ({50.0f, 60.0f});
    editor.setVisible (false);
    asked = 0;
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (asked, 1);
    editor.setVisible (true);

    send ({50.0f, 60.0f});
    watch.watch (&child); // another component: nothing known of it yet
    asked = 0;
    EXPECT_EQ (watch.screenPosition(), desktop);
    EXPECT_EQ (asked, 1);
}

// The panel's focus tracking reads its pointer watch, which follows the panel's parent.
TEST_F (PointerWatchOnDisplay, FocusTrackingFollowsThePointerOverTheEditor)
{
    struct Panel : juce::Component, KV_ShortcutPanel
    {
    } panel;
    panel.setBounds (0, 20, 300, 180);
    editor.addAndMakeVisible (panel);
    panel.setShortcutEnvironment ({[] { return nullptr; }, {}});

    // Before any event the desktop is asked: the pointer is parked far from the editor.
    juce::Desktop::setMousePosition ({5, 5});
    panel.trackShortcutFocus (panel);
    EXPECT_EQ (panel.m_pointer_watch.getWatched(), &editor);
    EXPECT_FALSE (panel.pointerFocusOn (panel));

    struct Step
    {
        juce::Point<float> local;
        bool focus;
    };
    for (const auto& s : {Step{{150.0f, 10.0f}, true}, Step{{150.0f, 100.0f}, true}, Step{{-30.0f, 10.0f}, false},
                          Step{{299.0f, 199.0f}, true}, Step{{300.0f, 199.0f}, false}})
    {
        send (s.local);
        panel.trackShortcutFocus (panel);
        EXPECT_EQ (panel.pointerFocusOn (panel), s.focus) << s.local.toString();
    }
}
} // namespace
