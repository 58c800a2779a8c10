// The help mode's overlay over a stand-in editor: which entry's tip the pointer shows (controls
// before areas, the smallest area, hidden and untitled controls skipped), how presses, drags and
// the window focus hide it, the tip's window, and how the lists are filled. The desktop (focus,
// press counter, pointer, drag state) is injected and the poll is fired by hand.

#include "HeadlessDisplay.h"
#include "HeadlessPeer.h"
#include "ProductShortcutRows.h"
#include "buttons/KV_Button.h"
#include "help/KV_HelpOverlay.h"
#include "shortcuts/KV_ShortcutRows.h"
#include "sliders/KV_Slider.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int TOOLBAR = 28;
const juce::Point<int> WINDOW_AT (100, 50);

void setHelp (KV_HelpProvider& p, const char* title, const char* text, const char* id = "", const char* id2 = "")
{
    p.helpTitle = title;
    p.helpText = text;
    p.shortcutId = id;
    p.secondShortcutId = id2;
}

/** A stand-in editor on a headless window at (100, 50): a 28-pixel toolbar with one button
    whose clickable area is padded, and below it a panel with a button inside a large display
    area, an untitled and a hidden button there too, and a knob. The overlay covers it all, its
    poll stopped; the tip's window is headless and the screen is large. */
struct Editor
{
    lumbra_test::HeadlessWindow window;
    juce::Component panel;
    KV_Button toolbarButton{"toolbar"}, panelButton{"panel"}, untitled{"untitled"}, hidden{"hidden"};
    KV_Slider knob;
    KV_ShortcutRows rows;
    std::unique_ptr<KV_HelpOverlay> overlay;

    bool focus = true, dragging = false;
    int clicks = 0;
    juce::Point<int> pointer; // in the editor's coordinates

    const juce::Rectangle<int> display{40, 60, 400, 300};  // editor coordinates
    const juce::Rectangle<int> inner{100, 100, 100, 100};  // a smaller area inside the display
    const juce::Rectangle<int> twin{100, 100, 100, 100};   // the same size: the earlier one wins

    Editor()
    {
        lumbra_test::ensureHeadlessDisplay();
        window.setBounds ({WINDOW_AT.x, WINDOW_AT.y, 640, 600});
        window.addToDesktop (0);
        window.addAndMakeVisible (toolbarButton);
        toolbarButton.setBounds (500, 2, 40, 24);
        toolbarButton.setHitTestPadding (0.25f, 0.0f); // clickable x 510 .. 529
        setHelp (toolbarButton, "Toolbar", "A toolbar button.", "delta");

        window.addAndMakeVisible (panel);
        panel.setBounds (0, TOOLBAR, 640, 572);
        for (auto* b : {&panelButton, &untitled, &hidden})
            panel.addAndMakeVisible (*b);
        panelButton.setBounds (300, 100, 40, 30); // clickable (padding 1/4): editor 310, 135 .. 329, 150
        setHelp (panelButton, "Active", "Switches the correction.", "active");
        untitled.setBounds (300, 200, 40, 30);
        setHelp (untitled, "", "A description without a title.");
        hidden.setBounds (300, 260, 40, 30);
        setHelp (hidden, "Hidden", "Never shown.");
        hidden.setVisible (false);

        knob.addSlider (KV_Slider::Rotary);
        panel.addAndMakeVisible (*knob.sliders[0].slider);
        knob.setLabelBounds ({1000, 100, 120, 120}); // at scale 1: 500, 50, 60, 60 -> editor y 78
        knob.setScale (1.0f);
        knob.setVisible (true);
        setHelp (knob, "Depth", "How strongly it corrects.", "depth_down", "depth_up");

        lumbra_test::addProductShortcutRows (rows);
        rows.m_enabled = true;

        KV_HelpOverlay::Environment env;
        env.windowHasFocus = [this] { return focus; };
        env.clickCounter = [this] { return clicks; };
        env.pointerOnScreen = [this] { return pointer + WINDOW_AT; };
        env.isDragging = [this] { return dragging; };
        env.tipPeer = [] (juce::Component& c, int flags) { return new lumbra_test::HeadlessPeer (c, flags); };
        env.screenAreas = [] { return juce::RectangleList<int> ({-10000, -10000, 20000, 20000}); };
        overlay = std::make_unique<KV_HelpOverlay> (env);
        overlay->start();
        overlay->stopTimer(); // fired by hand
        overlay->setShortcutEditor (&rows);
        fill();
        window.addAndMakeVisible (*overlay);
        overlay->setBounds (window.getLocalBounds());
        poll(); // takes the press counter in
    }

    ~Editor()
    {
        overlay.reset();
        window.removeFromDesktop();
    }

    void fill()
    {
        const int w = window.getWidth(), h = window.getHeight();
        overlay->clearEntries();
        overlay->addButtons (juce::Array<KV_Button*>{&panelButton, &untitled, &hidden, nullptr}, TOOLBAR, w, h);
        overlay->addButtons (std::vector<KV_Button*>{&toolbarButton}, 0, w, h);
        // Listed by hand although untitled (as if its title was cleared later): it shows nothing.
        overlay->addProvider (untitled, TOOLBAR, 0);
        overlay->addSliders (juce::Array<KV_Slider*>{&knob}, TOOLBAR, w, h);
        overlay->addArea ({display, "Display", "The display.", -1});
        overlay->addArea ({inner, "Inner", "A smaller area.", 0});
        overlay->addArea ({twin, "Twin", "As large as Inner.", 0});
    }

    KV_HelpTip& tip() { return overlay->getTip(); }
    void poll() { overlay->timerCallback(); }
    void pollAt (juce::Point<int> p)
    {
        pointer = p;
        poll();
    }
    /** The shown tip's title, or "-" while the tip is hidden. */
    juce::String shown() { return tip().isVisible() ? tip().getTitle() : juce::String ("-"); }
};
} // namespace

TEST (HelpOverlay, ThePointerShowsTheTipOfTheControlOrTheSmallestAreaUnderIt)
{
    struct Case
    {
        const char* what;
        juce::Point<int> pointer;
        const char* title;
        int id;
        juce::Rectangle<int> target; // editor coordinates
        int side;
    };
    Editor e;
    const Case cases[] = {
        {"panel button inside the display", {315, 140}, "Active", 0, {310, 135, 20, 16}, 0},
        {"its clickable part's last pixel", {329, 150}, "Active", 0, {310, 135, 20, 16}, 0},
        {"just below it: the display", {329, 151}, "Display", 10000, e.display, -1},
        {"its padding: the display", {305, 130}, "Display", 10000, e.display, -1},
        {"untitled button: the area under it", {310, 230}, "Display", 10000, e.display, -1},
        {"hidden button: the area under it", {310, 290}, "Display", 10000, e.display, -1},
        {"two areas: the smaller", {150, 150}, "Inner", 10001, e.inner, 0},
        {"knob (slider entry)", {530, 100}, "Depth", 20000, {500, 78, 60, 60}, 1},
        {"toolbar button's clickable part", {515, 10}, "Toolbar", 2, {510, 2, 20, 24}, 1},
        {"toolbar button's padding", {505, 10}, "-", -1, {}, 0},
        {"nothing", {600, 500}, "-", -1, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        e.pollAt (c.pointer);
        EXPECT_EQ (e.shown(), c.title);
        EXPECT_EQ (e.overlay->getShownId(), c.id);
        if (c.id < 0)
            continue;
        EXPECT_EQ (e.tip().getTargetArea(), c.target + WINDOW_AT); // screen coordinates
        EXPECT_EQ (e.tip().getSide(), c.side);
        EXPECT_EQ (e.tip().getBounds(), e.tip().calcBounds());
    }
}

TEST (HelpOverlay, ControlTextsEndWithTheirShortcutSentencesAndAreasKeepTheirs)
{
    Editor e;
    e.pollAt ({315, 140});
    EXPECT_EQ (e.tip().getText(), "Switches the correction.\n\nShortcut: Press **E** to toggle");
    e.pollAt ({530, 100});
    EXPECT_EQ (e.tip().getText(), "How strongly it corrects.\n\nShortcut: **Q** / **W** to adjust");
    e.pollAt ({60, 300});
    EXPECT_EQ (e.tip().getText(), "The display.");

    // Shortcuts off: the texts alone, read when the tip opens.
    e.rows.m_enabled = false;
    e.pollAt ({315, 140});
    EXPECT_EQ (e.tip().getText(), "Switches the correction.");
}

TEST (HelpOverlay, APressHidesTheTipUntilTheNextPollAlsoDuringADragOnTheControl)
{
    Editor e;
    e.pollAt ({315, 140});
    ASSERT_EQ (e.shown(), "Active");

    ++e.clicks;
    e.poll();
    EXPECT_EQ (e.shown(), "-");
    e.dragging = true; // the press starts a drag on this control: its tip comes back and stays
    e.poll();
    EXPECT_EQ (e.shown(), "Active");
    e.pollAt ({320, 140});
    EXPECT_EQ (e.shown(), "Active");

    // Two presses between polls count as one.
    e.clicks += 2;
    e.poll();
    EXPECT_EQ (e.shown(), "-");
    e.poll();
    EXPECT_EQ (e.shown(), "Active");
}

TEST (HelpOverlay, NoNewTipOpensDuringADrag)
{
    Editor e;
    e.dragging = true;
    e.pollAt ({600, 500}); // from a place without help ...
    e.pollAt ({315, 140}); // ... onto a control
    EXPECT_EQ (e.shown(), "-");
    EXPECT_EQ (e.overlay->getShownId(), -1);
    e.pollAt ({150, 150}); // and onto an area
    EXPECT_EQ (e.shown(), "-");

    // A tip open before the drag is forgotten once the pointer leaves every entry.
    e.dragging = false;
    e.pollAt ({315, 140});
    ASSERT_EQ (e.shown(), "Active");
    e.dragging = true;
    e.pollAt ({600, 500});
    e.pollAt ({315, 140});
    EXPECT_EQ (e.shown(), "-");

    e.dragging = false; // the drag ends
    e.poll();
    EXPECT_EQ (e.shown(), "Active");
}

TEST (HelpOverlay, AnotherWindowsFocusOrAHiddenOverlayHidesTheTip)
{
    Editor e;
    e.pollAt ({315, 140});
    ASSERT_EQ (e.shown(), "Active");

    e.focus = false;
    e.poll();
    EXPECT_EQ (e.shown(), "-");
    EXPECT_EQ (e.overlay->getShownId(), -1);
    e.poll();
    EXPECT_EQ (e.shown(), "-");
    e.focus = true;
    e.poll();
    EXPECT_EQ (e.shown(), "Active");

    e.overlay->setVisible (false);
    e.poll();
    EXPECT_EQ (e.shown(), "-");
    e.overlay->setVisible (true);
    e.poll();
    EXPECT_EQ (e.shown(), "Active");
}

TEST (HelpOverlay, TheTipIsAWindowOfItsOwnThatGoesWithTheOverlay)
{
    const int before = juce::Desktop::getInstance().getNumComponents();
    {
        Editor e; // its own window plus the tip's
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before + 2);
        auto* peer = e.tip().getPeer();
        ASSERT_NE (peer, nullptr);
        const int flags = peer->getStyleFlags();
        EXPECT_NE (flags & juce::ComponentPeer::windowIgnoresMouseClicks, 0);
        EXPECT_NE (flags & juce::ComponentPeer::windowIgnoresKeyPresses, 0);
        EXPECT_NE (flags & juce::ComponentPeer::windowIsTemporary, 0);
        EXPECT_TRUE (e.tip().isAlwaysOnTop());
        EXPECT_FALSE (e.tip().isVisible());
        bool self = true, children = true; // the overlay is no target for the mouse
        e.overlay->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);

        KV_HelpOverlay idle; // not started: no window, no poll
        EXPECT_FALSE (idle.getTip().isOnDesktop());
        EXPECT_FALSE (idle.isTimerRunning());
        e.overlay->start();
        EXPECT_TRUE (e.overlay->isTimerRunning());
        EXPECT_EQ (e.overlay->getTimerInterval(), 100);

        e.overlay.reset();
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before + 1);
    }
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before);
}

TEST (HelpOverlay, SidesFollowTheEntrysCentreInTheEditor)
{
    struct Case
    {
        juce::Rectangle<int> area;
        int side;
    };
    // In a 640 x 600 editor: quarters at 160 and 480, half height 300.
    const Case cases[] = {
        {{0, 0, 318, 10}, 3},    // centre x 159
        {{0, 0, 320, 10}, 0},    // centre x 160, upper half
        {{470, 0, 20, 10}, 0},   // centre x 480
        {{470, 0, 22, 10}, 1},   // centre x 481
        {{300, 290, 10, 19}, 0}, // centre y 299
        {{300, 290, 10, 20}, 2}, // centre y 300
        {{0, 590, 318, 10}, 3},  // left beats below
    };
    for (const auto& c : cases)
        EXPECT_EQ (KV_HelpOverlay::sideFor (c.area, 640, 600), c.side) << c.area.toString();
}

TEST (HelpOverlay, ListsTakeTitledControlsWithTheirAreasAndSides)
{
    Editor e;
    const auto& providers = e.overlay->getProviders();
    // The panel's titled buttons (hidden or not; the untitled one and the null entry are left
    // out), the toolbar button, then the one listed by hand.
    ASSERT_EQ (providers.size(), 4u);
    EXPECT_EQ (providers[0].component.getComponent(), &e.panelButton);
    EXPECT_EQ (providers[0].yOffset, TOOLBAR);
    EXPECT_EQ (providers[0].side, 0); // centre 320, 143: middle, upper half
    EXPECT_EQ (providers[1].component.getComponent(), &e.hidden);
    EXPECT_EQ (providers[2].component.getComponent(), &e.toolbarButton);
    EXPECT_EQ (providers[2].yOffset, 0);
    EXPECT_EQ (providers[2].side, 1); // hit bounds 510 .. 529: right quarter
    EXPECT_EQ (providers[3].component.getComponent(), &e.untitled);

    // Slider areas: design bounds at half size times the scale, below the toolbar.
    struct Case
    {
        float scale;
        juce::Rectangle<int> area;
        int side;
    };
    const Case cases[] = {{1.0f, {500, 78, 60, 60}, 1}, {2.0f, {1000, 128, 120, 120}, 1}, {-1.0f, {500, 78, 60, 60}, 1},
                          {0.25f, {125, 40, 15, 15}, 3}};
    for (const auto& c : cases)
    {
        e.knob.scale = c.scale;
        e.fill();
        ASSERT_EQ (e.overlay->getSliders().size(), 1u);
        EXPECT_EQ (e.overlay->getSliders()[0].area, c.area) << c.scale;
        EXPECT_EQ (e.overlay->getSliders()[0].side, c.side) << c.scale;
    }
    e.knob.helpTitle = {};
    e.fill();
    EXPECT_TRUE (e.overlay->getSliders().empty());

    // Unions leave empty rectangles out.
    EXPECT_EQ (KV_HelpOverlay::unionOf ({{10, 10, 0, 20}, {20, 5, 10, 10}, {40, 8, 5, 5}, {0, 0, 30, 0}}),
               juce::Rectangle<int> (20, 5, 25, 10));
    EXPECT_TRUE (KV_HelpOverlay::unionOf ({{1, 1, 0, 0}}).isEmpty());
}

TEST (HelpOverlay, PlainAreasListEveryShownEntryWhereItIs)
{
    Editor e;
    const auto areas = e.overlay->toAreas();
    juce::StringArray titles;
    for (const auto& a : areas)
        titles.add (a.title);
    EXPECT_EQ (titles.joinIntoString (","), "Active,Toolbar,Depth,Display,Inner,Twin");
    EXPECT_EQ (areas[0].area, juce::Rectangle<int> (310, 135, 20, 16));
    EXPECT_EQ (areas[0].text, "Switches the correction.\n\nShortcut: Press **E** to toggle");
}
