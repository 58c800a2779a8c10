// The hover help on a display: the layer's timing, the tip window and its placement. These
// tests run together under their own virtual X server (DISPLAY_TESTS in tests/CMakeLists.txt);
// the tip is a desktop window. The layer's view of the desktop (focus, cursor, counters,
// drags, message boxes) is injected, and its timer ticks are driven by hand.

#include "BareXServer.h"
#include "EditorTestSupport.h"
#include "help/DynamicHelpOverlay.h"

#include <memory>
#include <vector>

using namespace editor_test;

namespace
{
// Displays with the given user areas while it lives (the first is the main one).
struct ScopedDisplays
{
    // The desktop keeps one list of displays for the process. It is copied here and put back by
    // the destructor, so nested objects have to end in reverse order, as locals do.
    explicit ScopedDisplays (std::initializer_list<juce::Rectangle<int>> areas)
    {
        saved = displays().displays;
        displays().displays.clear();
        for (const auto& area : areas)
        {
            juce::Displays::Display d;
            // Read before the display is added, so the list is empty for the first area alone and
            // just that one becomes the main display.
            d.isMain = displays().displays.isEmpty();
            d.totalArea = area;
            d.userArea = area;
            d.scale = 1.0;
            d.dpi = 96.0;
            displays().displays.add (d);
        }
    }
    ~ScopedDisplays() { displays().displays = saved; }
    // JUCE hands out the list as const; the cast lets a test replace it without real monitors.
    static juce::Displays& displays() { return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()); }
    juce::Array<juce::Displays::Display> saved;
};

// A user help file in a folder of its own.
struct UserFile : ScratchFile
{
    explicit UserFile (const juce::String& text) : ScratchFile ("Lumbra_help.json", text) {}
};

const juce::Rectangle<int> areaA (20, 20, 100, 40);   // "undoRedo"
const juce::Rectangle<int> areaB (300, 20, 100, 40);  // "settings"
const juce::Rectangle<int> areaC (20, 200, 100, 40);  // user file's key or unknown
const juce::Point<int> outside (500, 300);
} // namespace

// The overlay asks its Environment for focus, cursor, counters and drags; the lambdas read this
// fixture's fields, so a test changes a field and then calls tick(). open() has to come first,
// since moveTo() and tick() use the overlay it creates.
class HelpOverlayOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<EditorWindow> (juce::Rectangle<int> (200, 150, 600, 400)); // the overlay covers it
    }

    void TearDown() override
    {
        overlay.reset();
        window.reset();
    }

    /** An overlay over the window with the injected desktop, its timer stopped. */
    DynamicHelpOverlay& open (const juce::File& userFile = {})
    {
        DynamicHelpOverlay::Environment env;
        env.hasKeyboardFocus = [this] { return focus; };
        env.clickCounter = [this] { return clicks; };
        env.wheelCounter = [this] { return wheels; };
        env.cursorOnScreen = [this] { return cursor; };
        env.isDragging = [this] { return dragging; };
        env.showMessage = recordMessagesInto (messages);
        // A path that does not exist keeps a help file the user really has out of the tests.
        env.userHelpFile = userFile != juce::File() ? userFile : juce::File ("/nonexistent/Lumbra_help.json");
        // Called twice in a test, this builds the new overlay before the old one is destroyed,
        // which takes itself out of the window.
        overlay = std::make_unique<DynamicHelpOverlay> (env);
        // The constructor starts the timer; once it is stopped here, the ticks come from tick()
        // alone, also while a test pumps messages.
        overlay->stopTimer();
        overlay->setBounds (window->getLocalBounds());
        window->addAndMakeVisible (*overlay);
        overlay->addHelpArea (areaA, "undoRedo", 0, -1);
        overlay->addHelpArea (areaB, "settings", 0, -1);
        return *overlay;
    }

    // The Environment reports the cursor in screen coordinates, while the areas are given in local
    // ones.
    void moveTo (juce::Point<int> local) { cursor = overlay->localPointToGlobal (local); }

    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            overlay->timerCallback();
    }

    bool tipShown() { return overlay->getTip().isVisible(); }

    /** Ticks until the tip shows: their number, or -1 after `limit`. */
    int ticksUntilShown (int limit = 20)
    {
        // A tip already visible gives 1, so a test that needs a fresh tip has to hide the old one
        // first or check the title as well.
        for (int n = 1; n <= limit; ++n)
        {
            tick();
            if (tipShown())
                return n;
        }
        return -1;
    }

    /** The cursor rests outside every area for `ticks`, then enters `area`. */
    int enterAfterIdle (juce::Rectangle<int> area, int ticks)
    {
        // Three idle ticks are enough to end the quick follow-up, so the tests that want the full
        // dwell of 7 pass 3.
        moveTo (outside);
        tick (ticks);
        moveTo (area.getCentre());
        return ticksUntilShown();
    }

    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<DynamicHelpOverlay> overlay;
    bool focus = true, dragging = false;
    int clicks = 0, wheels = 0;
    juce::Point<int> cursor;
    std::vector<ShownMessage> messages;
};

TEST_F (HelpOverlayOnDisplay, ConstructionPutsAHiddenTipOnTheDesktop)
{
    DynamicHelpOverlay plain;
    EXPECT_TRUE (plain.isTimerRunning());
    // At 100 ms a tick, the seven ticks of the dwell tested below are 0.7 seconds.
    EXPECT_EQ (plain.getTimerInterval(), 100);
    bool clicksOnSelf = true, clicksOnChildren = true;
    plain.getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
    EXPECT_FALSE (clicksOnSelf);
    EXPECT_FALSE (clicksOnChildren);
    EXPECT_EQ (plain.getCachedComponentImage(), nullptr);

    auto& tip = plain.getTip();
    EXPECT_TRUE (tip.isOnDesktop());
    EXPECT_FALSE (tip.isVisible());
    EXPECT_TRUE (tip.isAlwaysOnTop());
    EXPECT_FALSE (tip.isOpaque());
    // The tip must not take clicks or key presses from the control it explains. Comparing through
    // the mask allows the peer to have further flags.
    const auto flags = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                       juce::ComponentPeer::windowIgnoresKeyPresses;
    ASSERT_NE (tip.getPeer(), nullptr);
    EXPECT_EQ (tip.getPeer()->getStyleFlags() & flags, flags);
    EXPECT_EQ (tip.width, 300) << "before the first layout";
    EXPECT_EQ (plain.getSelectedArea(), -1);
    EXPECT_EQ (plain.getShownArea(), -1);
}

TEST_F (HelpOverlayOnDisplay, TheFirstAreaAddedWins)
{
    auto& o = open();
    o.clearHelpAreas();
    EXPECT_EQ (o.getNumHelpAreas(), 0);
    o.addHelpArea ({10, 10, 100, 50}, "first", 2, 7);
    o.addHelpArea ({50, 30, 100, 50}, "second", 0, -1);
    // Right and bottom edges are exclusive: the first area covers x 10 to 109 and y 10 to 59, the
    // second x 50 to 149 and y 30 to 79. (60, 40) lies in both and gives the first.
    const std::pair<juce::Point<int>, int> cases[] = {
        {{10, 10}, 0}, {{109, 59}, 0}, {{60, 40}, 0}, {{110, 40}, 1}, {{149, 79}, 1},
        {{150, 40}, -1}, {{9, 10}, -1}, {{60, 80}, -1},
    };
    for (const auto& [p, index] : cases)
        EXPECT_EQ (o.getHelpAreaIndexBelowCursor (p), index) << p.toString();

    const auto first = o.getHelpArea (0);
    EXPECT_EQ (first.key, "first");
    EXPECT_EQ (first.side, 2);
    EXPECT_EQ (first.spare, 7);
    // An index out of range, above or below, gives an empty area.
    EXPECT_TRUE (o.getHelpArea (2).key.isEmpty());
    EXPECT_TRUE (o.getHelpArea (-1).key.isEmpty());

    o.clearHelpAreas();
    EXPECT_EQ (o.getHelpAreaIndexBelowCursor ({60, 40}), -1);
}

TEST_F (HelpOverlayOnDisplay, ATipOpensOnTheSeventhTickOfRest)
{
    auto& o = open();
    // The tick that first sees the cursor in the area counts as the first, so the tip comes six
    // ticks after it.
    EXPECT_EQ (enterAfterIdle (areaA, 3), 7);
    EXPECT_EQ (o.getShownArea(), 0);
    auto& tip = o.getTip();
    EXPECT_EQ (tip.title, "Undo/Redo");
    EXPECT_TRUE (tip.textEditor.getText().startsWith ("Steps back"));
    EXPECT_EQ (tip.getAlpha(), 1.0f);
    // The target is kept in screen coordinates because the tip is a desktop window and no child of
    // the overlay.
    EXPECT_EQ (tip.target, o.localAreaToGlobal (areaA));
    EXPECT_EQ (tip.arrowSide, 0);

    // Resting on, or moving within, the shown area changes nothing.
    moveTo (areaA.getCentre() + juce::Point<int> (5, 3));
    tick (3);
    EXPECT_TRUE (tipShown());
    EXPECT_EQ (tip.title, "Undo/Redo");
}

TEST_F (HelpOverlayOnDisplay, ATipFollowsAtOnceFromAreaToAreaAndWithinTwoIdleTicks)
{
    auto& o = open();
    ASSERT_EQ (enterAfterIdle (areaA, 3), 7);

    moveTo (areaB.getCentre());
    tick();
    EXPECT_TRUE (tipShown()) << "straight from one area to the next";
    EXPECT_EQ (o.getTip().title, "Settings");

    // The pairs are idle ticks outside and ticks until the tip. After one or two idle ticks it
    // opens on the first tick; the third idle tick brings back the full dwell of 7. The area
    // entered may be the one shown before.
    for (const auto& [idle, expected] : {std::pair<int, int> {1, 1}, {2, 1}, {3, 7}})
    {
        SCOPED_TRACE (idle);
        EXPECT_EQ (enterAfterIdle (areaA, idle), expected);
        EXPECT_EQ (o.getTip().title, "Undo/Redo");
    }
}

TEST_F (HelpOverlayOnDisplay, AClickOrWheelHidesTheTipUntilAnotherArea)
{
    for (const bool wheel : {false, true})
    {
        SCOPED_TRACE (wheel ? "wheel" : "click");
        // The second round gets a new overlay, but clicks is still 1. Its tip opens all the same,
        // as it is a change of the counter that hides a tip and not the value.
        auto& o = open();
        ASSERT_EQ (enterAfterIdle (areaA, 3), 7);
        ++(wheel ? wheels : clicks);
        tick();
        EXPECT_FALSE (tipShown());
        EXPECT_EQ (o.getShownArea(), 0) << "the selection stays";

        tick (10);
        moveTo (areaA.getCentre() + juce::Point<int> (4, 4));
        tick (10);
        EXPECT_FALSE (tipShown()) << "not again for the same area";

        moveTo (areaB.getCentre());
        // Opens on one tick although the last tip vanished some twenty ticks ago: the cursor came
        // straight from one area to the other, without an idle tick.
        tick();
        EXPECT_TRUE (tipShown());
        EXPECT_EQ (o.getTip().title, "Settings");
    }
}

TEST_F (HelpOverlayOnDisplay, ADragHidesTheTipAndClearsTheSelection)
{
    auto& o = open();
    ASSERT_EQ (enterAfterIdle (areaA, 3), 7);

    dragging = true;
    moveTo (areaB.getCentre());
    tick();
    EXPECT_FALSE (tipShown());
    // Unlike a click, a drag also clears the selected and the shown area, so afterwards the cursor
    // has to enter anew.
    EXPECT_EQ (o.getSelectedArea(), -1);
    EXPECT_EQ (o.getShownArea(), -1);
    moveTo (areaB.getCentre() + juce::Point<int> (3, 0));
    tick (10);
    EXPECT_FALSE (tipShown()) << "nothing while the drag goes on";
    EXPECT_EQ (o.getSelectedArea(), -1);

    dragging = false;
    tick (3);
    EXPECT_FALSE (tipShown()) << "nothing until the cursor moves";
    moveTo (areaB.getCentre());
    EXPECT_EQ (ticksUntilShown(), 7);
    EXPECT_EQ (o.getTip().title, "Settings");
}

TEST_F (HelpOverlayOnDisplay, LosingTheFocusHidesTheTipAndRestartsTheDwell)
{
    auto& o = open();
    ASSERT_EQ (enterAfterIdle (areaA, 3), 7);

    focus = false;
    tick (3);
    EXPECT_FALSE (tipShown());
    EXPECT_EQ (o.getSelectedArea(), -1);
    EXPECT_EQ (o.getShownArea(), -1);

    focus = true;
    tick (3);
    EXPECT_FALSE (tipShown()) << "the cursor has to move again";
    moveTo (areaA.getCentre() + juce::Point<int> (2, 2));
    // The dwell counts from the move: the three ticks with the focus back but the cursor at rest
    // do not shorten it.
    EXPECT_EQ (ticksUntilShown(), 7);

    // A cursor that moved to another area meanwhile is seen as entering it.
    focus = false;
    tick();
    moveTo (areaB.getCentre());
    focus = true;
    EXPECT_EQ (ticksUntilShown(), 1) << "within two idle ticks of the last tip";
    EXPECT_EQ (o.getTip().title, "Settings");
}

TEST_F (HelpOverlayOnDisplay, BlindTitlesAndKeysWithoutContent)
{
    const UserFile user (R"({"help": {"blind": {"title": "*BLIND*", "description": "never seen"}}})");
    auto& o = open (user.file);
    o.addHelpArea (areaC, "blind", 0, -1);                  // index 2
    o.addHelpArea ({20, 300, 100, 40}, "nothing_here", 0, -1); // index 3

    EXPECT_EQ (enterAfterIdle (areaC, 3), 7);
    // An entry titled "*BLIND*" goes through the whole sequence, dwell and selection included, but
    // its window is fully transparent. Such an area keeps the quick change to its neighbours
    // without a bubble of its own.
    EXPECT_EQ (o.getTip().getAlpha(), 0.0f) << "an invisible tip";
    EXPECT_EQ (o.getShownArea(), 2);
    moveTo (areaA.getCentre());
    tick();
    EXPECT_TRUE (tipShown()) << "the blind tip counted as shown";
    EXPECT_EQ (o.getTip().getAlpha(), 1.0f);

    EXPECT_EQ (enterAfterIdle ({20, 300, 100, 40}, 3), -1);
    o.clearHelpAreas();
    o.showHelpItem(); // the selected index is out of range now
    EXPECT_FALSE (tipShown());
}

TEST_F (HelpOverlayOnDisplay, ABrokenUserFileOpensTheErrorBoxAndTheRestWorks)
{
    const UserFile user ("{\"help\": [[[");
    auto& o = open (user.file);
    // The box is not opened from the constructor but by a later message, so the message loop has
    // to run before it is seen.
    ASSERT_TRUE (pumpUntil ([&] { return !messages.empty(); }, 2000));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Help.json Error");
    EXPECT_EQ (messages[0].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_TRUE (messages[0].text.contains (": error: ")) << messages[0].text;
    EXPECT_EQ (messages[0].associated, &o);
    EXPECT_EQ (enterAfterIdle (areaA, 3), 7);
    EXPECT_EQ (o.getTip().title, "Undo/Redo");

    // A layer closed before the box could open shows none.
    messages.clear();
    // 5000 brackets exceed the 64 levels, so this file would raise the box too; destroying the
    // overlay before pumping must leave the pending message without effect.
    const UserFile deep (juce::String::repeatedString ("[", 5000));
    open (deep.file);
    overlay.reset();
    pump (50);
    EXPECT_TRUE (messages.empty());
}

TEST_F (HelpOverlayOnDisplay, ScaleAndWidthReachTheTip)
{
    auto& o = open();
    o.setScale (2.0f);
    EXPECT_EQ (o.overlayLook.scale, 2.0f);
    EXPECT_EQ (o.getTip().scale, 2.0f);
    o.setTipScaleFactor (1.5f);
    // The two factors multiply: 2.0 x 1.5 = 3.0. The font is 15 pixels times that scale: 45 at
    // 3.0, and 22.5 rounded up to 23 at 1.5.
    EXPECT_EQ (o.getTip().scale, 3.0f);
    EXPECT_EQ (o.getTip().textEditor.getFont().getHeight(), 45.0f);
    o.setScale (1.0f);
    EXPECT_EQ (o.getTip().scale, 1.5f);
    EXPECT_EQ (o.getTip().textEditor.getFont().getHeight(), 23.0f);
    o.setTipScaleFactor (1.0f);

    const juce::String longText = juce::String::repeatedString ("A description long enough to fill the field. ", 8);
    struct Case
    {
        int overlayWidth, tipWidth, bubbleWidth;
    };
    ASSERT_EQ (enterAfterIdle (areaA, 3), 7);
    o.setSize (1000, 400);
    EXPECT_EQ (o.getSelectedArea(), -1) << "a new layout clears the selection";
    EXPECT_EQ (o.getShownArea(), -1);
    // The tip's width is the overlay's divided by 2.4, cut to whole pixels and at most 360: 720
    // gives 300, 400 gives 166 and 1000 would give 416. The bubble itself is at least 180 wide,
    // hence the last row.
    for (const auto& c : {Case {1000, 360, 360}, Case {720, 300, 300}, Case {600, 250, 250}, Case {432, 180, 180},
                          Case {400, 166, 180}})
    {
        SCOPED_TRACE (c.overlayWidth);
        o.setSize (c.overlayWidth, 400);
        EXPECT_EQ (o.getTip().width, c.tipWidth);
        o.getTip().layoutFor ("T", longText, {500, 400, 100, 40}, 0);
        EXPECT_EQ (o.getTip().getWidth() - 2 * 14, c.bubbleWidth);
    }
}

class HelpTipOnDisplay : public HelpOverlayOnDisplay
{
protected:
    /** The overlay with the tip's nominal width of an unlaid overlay (300). */
    void open()
    {
        HelpOverlayOnDisplay::open();
        // The 600-pixel overlay has set 250, while the positions in these tests are reckoned with
        // 300. Resizing the overlay afterwards would undo this.
        overlay->getTip().width = 300;
    }

    /** The bubble placed for a target and side: the tip's bounds less the margin. */
    juce::Rectangle<int> bubbleFor (juce::Rectangle<int> target, int side)
    {
        auto& tip = overlay->getTip();
        tip.layoutFor ("Title", "A short description of the control.", target, side);
        return tip.getBounds().reduced (tip.getMargin());
    }
};

TEST_F (HelpTipOnDisplay, BubblesSitOnTheirSideWithAMarginOf14)
{
    const ScopedDisplays screen ({{0, 0, 1280, 1024}});
    open();
    const juce::Rectangle<int> target (500, 400, 100, 40);
    auto& tip = overlay->getTip();
    ASSERT_EQ (tip.getMargin(), 14);
    const auto probe = bubbleFor (target, 0);
    const int W = 300, H = 20 + tip.textEditor.getHeight() + 27;
    ASSERT_EQ (probe.getWidth(), W);
    ASSERT_EQ (probe.getHeight(), H);

    // With the target's centre at (550, 420), side 0 is below (550 - 150 = 400, 440 + 14 = 454), 1
    // is to the left (500 - 14 - 300 = 186), 2 above, 3 to the right (600 + 14 = 614), and 4
    // starts 14 pixels below the centre (434), so it covers part of the area.
    const std::pair<int, juce::Point<int>> cases[] = {
        {0, {400, 454}},
        {1, {186, 420 - H / 2}},
        {2, {400, 400 - 14 - H + 1}},
        {3, {614, 420 - H / 2}},
        {4, {400, 434}},
    };
    for (const auto& [side, position] : cases)
    {
        SCOPED_TRACE (side);
        EXPECT_EQ (bubbleFor (target, side).getPosition(), position);
        EXPECT_EQ (tip.screenOverlap, juce::Point<int> ());
        EXPECT_EQ (tip.textEditor.getPosition(), juce::Point<int> (14 + 9, 14 + 18 + 20));
    }
}

TEST_F (HelpTipOnDisplay, BubblesStayOnTheScreen)
{
    const ScopedDisplays screen ({{0, 0, 1280, 1024}});
    open();
    auto& tip = overlay->getTip();
    const int H = bubbleFor ({500, 400, 100, 40}, 0).getHeight();

    // Below the screen: above the area instead.
    EXPECT_EQ (bubbleFor ({500, 990, 100, 20}, 0).getPosition(), juce::Point<int> (400, 990 - 14 - H + 1));
    // Above the screen: below the area instead.
    EXPECT_EQ (bubbleFor ({500, 5, 100, 20}, 2).getPosition(), juce::Point<int> (400, 5 + 20 + 14));
    // Past the left edge: moved right, the arrow keeps pointing at the area.
    EXPECT_EQ (bubbleFor ({10, 400, 40, 20}, 0).getPosition(), juce::Point<int> (0, 434));
    // Centred on x = 30 the bubble would begin at -120, so it is moved by 120; screenOverlap keeps
    // that shift.
    EXPECT_EQ (tip.screenOverlap, juce::Point<int> (120, 0));
    // Left of an area at the left edge: right of it instead.
    EXPECT_EQ (bubbleFor ({100, 400, 40, 20}, 1).getX(), 154);
    // Beside an area at the top: moved down.
    EXPECT_EQ (bubbleFor ({600, 0, 40, 20}, 3).getPosition(), juce::Point<int> (654, 0));
    // Fits neither below nor above: centred on the area.
    const auto centred = bubbleFor ({400, 10, 100, 1000}, 0);
    EXPECT_EQ (centred.getPosition(), juce::Point<int> (450 - 150, 510 - H / 2));
    EXPECT_EQ (tip.screenOverlap, juce::Point<int> ());
    // Below the centre is never moved or flipped: off the screen, it is centred on the area.
    EXPECT_EQ (bubbleFor ({500, 1000, 100, 20}, 4).getPosition(), juce::Point<int> (400, 1010 - H / 2));
}

TEST_F (HelpTipOnDisplay, ScreenOverlapAndTwoDisplays)
{
    const ScopedDisplays screens ({{0, 0, 1000, 800}, {1000, 0, 1000, 800}});
    open();
    auto& tip = overlay->getTip();
    // The shift is what brings the rectangle back: x 1900 to 2100 passes the right edge at 2000 by
    // 100, hence -100. The last rectangle touches no display and gets no shift.
    const std::pair<juce::Rectangle<int>, juce::Point<int>> cases[] = {
        {{100, -30, 200, 100}, {0, 30}},
        {{100, 750, 200, 100}, {0, -50}},
        {{-20, 100, 200, 100}, {20, 0}},
        {{1900, 100, 200, 100}, {-100, 0}},
        {{-20, 750, 200, 100}, {20, -50}},
        {{100, 100, 200, 100}, {0, 0}},
        {{3000, 100, 200, 100}, {0, 0}},
    };
    for (const auto& [r, shift] : cases)
        EXPECT_EQ (tip.getScreenOverlap (r), shift) << r.toString();

    // A bubble inside one display stays beside its area, whatever the other display.
    EXPECT_EQ (bubbleFor ({400, 300, 40, 40}, 3).getX(), 454);
    EXPECT_EQ (bubbleFor ({1400, 300, 40, 40}, 1).getRight(), 1400 - 14);
    // Across the two displays' common edge is on screen too.
    EXPECT_EQ (bubbleFor ({980, 300, 40, 40}, 0).getX(), 1000 - 150);
}

TEST_F (HelpTipOnDisplay, TheAutomaticSideFollowsWhereTheAreaLies)
{
    // The window lies at (200, 150, 600, 400): 18 % and 82 % of its width are 108 and 492.
    const ScopedDisplays screen ({{0, 0, 1280, 1024}});
    open();
    ASSERT_EQ (overlay->getTopLevelComponent()->getScreenBounds(), juce::Rectangle<int> (200, 150, 600, 400));
    auto& tip = overlay->getTip();
    struct Case
    {
        int x, y; // the area's centre relative to the window
        int side;
    };
    // The limits belong to the middle: at 108 and 492 the tip goes below or above, one pixel
    // further out it goes beside the area, towards the window's inside. In the middle, areas near
    // the top get the tip below, those near the bottom above.
    const Case cases[] = {
        {300, 50, 0}, {300, 350, 2}, {108, 50, 0}, {492, 350, 2},
        {107, 50, 3}, {60, 350, 3}, {493, 50, 1}, {560, 200, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        tip.target = juce::Rectangle<int> (200 + c.x - 10, 150 + c.y - 10, 20, 20);
        tip.arrowSide = -1;
        EXPECT_EQ (tip.getArrowPosition(), c.side);
        const auto placed = bubbleFor (tip.target, -1);
        EXPECT_EQ (tip.getArrowPosition(), c.side);
        EXPECT_EQ (placed, bubbleFor (tip.target, c.side));
    }
}

TEST_F (HelpTipOnDisplay, TheArrowPointsAtTheArea)
{
    const ScopedDisplays screen ({{0, 0, 1280, 1024}});
    open();
    auto& tip = overlay->getTip();
    // Draws the tip into a cleared, transparent image, so an alpha of 0 means nothing was painted
    // at that point.
    const auto alphaAt = [&] (juce::Point<int> p)
    {
        juce::Image image (juce::Image::ARGB, tip.getWidth(), tip.getHeight(), true);
        juce::Graphics g (image);
        tip.paintEntireComponent (g, false);
        return (int)image.getPixelAt (p.x, p.y).getAlpha();
    };
    // Probes 9 pixels into the 14-pixel margin on each side's middle.
    const auto top = [&] { return juce::Point<int> (tip.getWidth() / 2, 9); };
    // Functions, because a new layout can change the tip's size. Height - 10 leaves nine pixels
    // outside it, as the 9 does at the top.
    const auto bottom = [&] { return juce::Point<int> (tip.getWidth() / 2, tip.getHeight() - 10); };
    const auto left = [&] { return juce::Point<int> (9, tip.getHeight() / 2); };
    const auto right = [&] { return juce::Point<int> (tip.getWidth() - 10, tip.getHeight() / 2); };
    using Probe = std::function<juce::Point<int>()>;
    // The arrow is on the edge facing the area: a tip below it (side 0) has its arrow on top.
    const std::tuple<int, Probe, Probe> cases[] = {
        {0, top, bottom}, {2, bottom, top}, {1, right, left}, {3, left, right},
    };
    for (const auto& [side, arrow, opposite] : cases)
    {
        SCOPED_TRACE (side);
        bubbleFor ({500, 400, 100, 40}, side);
        EXPECT_EQ (alphaAt (arrow()), 255) << "the arrow";
        EXPECT_EQ (alphaAt (opposite()), 0) << "no arrow on the other side";
    }

    // A tip that lies wholly inside its area has no arrow.
    const ScopedDisplays small ({{0, 0, 800, 600}});
    // The area fills the whole display, so no side has room and the tip is centred inside it.
    bubbleFor ({0, 0, 800, 600}, 0);
    ASSERT_TRUE (tip.target.contains (tip.getScreenBounds()));
    for (const auto& probe : std::vector<Probe> {top, bottom, left, right})
        EXPECT_EQ (alphaAt (probe()), 0);
}
