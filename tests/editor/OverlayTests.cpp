/*
 * Drives the overlays and the info banner directly and checks what they lay out, paint and send.
 * The overlay tests set a scale, then read layout and paint counts, look scales, margins or the
 * pixels of a snapshot. The banner tests feed in clock values, clicks and button events and read
 * the outcome from a ChangeLog registered as listener. JUCE delivers change and action messages
 * asynchronously, so a banner test has to pump the message loop, or dispatch the pending messages
 * by hand, before it counts them.
 */
#include "../looks/LooksTestSupport.h"
#include "EditorTestSupport.h"
#include "HeadlessDisplay.h"
#include "dialogs/WindowOverlay.h"
#include "widgets/InfoBanner.h"

#include <vector>

using namespace editor_test;
using namespace looks_test;

namespace
{
// Counts layouts and paints; `paint` runs only when the buffered image was invalidated.
template <typename Base>
struct Counting : Base
{
    using Base::Base;
    int layouts = 0;
    int paints = 0;
    void resized() override
    {
        // Base still does its own work after the count, so the counted overlay lays out and paints
        // like the class it wraps.
        ++layouts;
        Base::resized();
    }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        Base::paint (g);
    }
};

struct PlainOverlay : AbstractOverlay
{
};

// JUCE merges change messages that are still pending into one delivery, so `changes` counts
// deliveries, not calls. Actions are kept one by one with their text.
struct ChangeLog : juce::ChangeListener, juce::ActionListener
{
    int changes = 0;
    std::vector<juce::String> actions;
    double firstChangeMs = -1.0;
    // Taken when the log is built. A test that times something started earlier has to overwrite it
    // with its own starting point.
    double startMs = juce::Time::getMillisecondCounterHiRes();
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // The old value is compared, so the time is stored for the first delivery alone; later
        // ones just raise the count.
        if (changes++ == 0)
            firstChangeMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    }
    void actionListenerCallback (const juce::String& a) override { actions.push_back (a); }
};

// A finished left click on `c`: press and release share one position and time, the click count is
// 1 and nothing was dragged. The y of 10 lies inside a banner 28 px high, so only x decides what
// is hit.
juce::MouseEvent clickAt (juce::Component& c, float x)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (x, 10.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, at, now, 1, false);
}

constexpr int BACKGROUND = 0xee;
} // namespace

class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override { lumbra_test::ensureHeadlessDisplay(); }
};

TEST_F (OverlayTest, SetScaleWithTheCurrentScaleDoesNothing)
{
    // Painted through a parent, so that the buffered image is used while it stays valid.
    juce::Component parent;
    parent.setSize (100, 40);
    Counting<PlainOverlay> overlay;
    parent.addAndMakeVisible (overlay);
    overlay.setSize (100, 40);
    // The paint counts below mean something only with a buffer: without one, each snapshot would
    // paint the overlay again.
    ASSERT_NE (overlay.getCachedComponentImage(), nullptr) << "overlays are buffered";

    snapshot (parent, juce::Colours::black);
    snapshot (parent, juce::Colours::black);
    // The counts so far are the baseline, so the checks below don't depend on how many layouts the
    // setup took.
    const int layouts = overlay.layouts, paints = overlay.paints;
    EXPECT_EQ (paints, 1) << "the second snapshot comes from the buffer";

    overlay.setScale (1.0f);
    snapshot (parent, juce::Colours::black);
    EXPECT_EQ (overlay.layouts, layouts);
    EXPECT_EQ (overlay.paints, paints) << "no repaint";

    // A real change gives exactly one layout and one paint, which also shows that the buffer was
    // invalidated.
    overlay.setScale (1.5f);
    snapshot (parent, juce::Colours::black);
    EXPECT_EQ (overlay.layouts, layouts + 1);
    EXPECT_EQ (overlay.paints, paints + 1);
    EXPECT_EQ (overlay.getScale(), 1.5f);
}

TEST_F (OverlayTest, WindowOverlayScalesItsLooksEvenAtTheCurrentScale)
{
    Counting<WindowOverlay> overlay ("Title");
    overlay.setSize (100, 40);
    // The looks get a wrong scale on purpose. If setScale returned early at the current scale of
    // 1, the button and symbol looks would still read 3 afterwards.
    overlay.buttonLook.scale = 3.0f;
    overlay.symbolLook.scale = 3.0f;
    overlay.bigLabelLook.scale = 3.0f;
    overlay.overlayLook.scale = 3.0f;
    overlay.setScale (1.0f);
    EXPECT_EQ (overlay.layouts, 1) << "setSize laid it out once; the current scale not again";
    EXPECT_EQ (overlay.buttonLook.scale, 1.0f);
    EXPECT_EQ (overlay.symbolLook.scale, 1.0f);
    EXPECT_EQ (overlay.bigLabelLook.scale, 3.0f) << "the dialogs scale their other looks themselves";
    EXPECT_EQ (overlay.overlayLook.scale, 3.0f);
    EXPECT_EQ (overlay.getTitle(), "Title");
}

TEST_F (OverlayTest, MarginIsFourteenAndAHalfScaledDown)
{
    // The product is cut off, not rounded: 14.5 x 1.25 = 18.125 gives 18 and 14.5 x 1.5 = 21.75
    // gives 21. At 2 the half counts, giving 29 where 14 x 2 would give 28.
    const std::pair<float, int> cases[] = {{1.0f, 14}, {1.25f, 18}, {1.5f, 21}, {2.0f, 29}};
    for (const auto& [scale, margin] : cases)
    {
        WindowOverlay overlay ("T");
        overlay.setScale (scale);
        EXPECT_EQ (overlay.getMargin(), margin) << scale;
        EXPECT_EQ (overlay.scaled (14.5f), margin);
    }
}

TEST_F (OverlayTest, FrameShadingAlongTheTop)
{
    struct Case
    {
        float scale;
        int firstX;                  // the shading's first column
        std::vector<int> lineAlphas; // rows 1.. (row 0 is under the highlight)
    };
    const Case cases[] = {
        {1.0f, 0, {0x55, 0x22, 0x11}},
        {1.25f, 1, {0x50, 0x20, 0x10, 0x09}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        WindowOverlay overlay ("T");
        overlay.setScale (c.scale);
        overlay.setBounds (0, 0, 120, 40);
        const auto image = snapshot (overlay, juce::Colours::red);
        dump (image, "frame@" + juce::String (c.scale));

        // Body: the dialog grey everywhere below the shading.
        EXPECT_TRUE (nearColour (image.getPixelAt (60, 30), juce::Colour (0xffeeeeee)));
        const int rows = (int)c.lineAlphas.size();
        // This is the first row past the shading, row 4 at scale 1 and row 5 at 1.25, so one
        // shading line too many would show here.
        EXPECT_TRUE (nearColour (image.getPixelAt (60, rows + 1), juce::Colour (0xffeeeeee)));

        // Each shading line darkens the grey by its alpha, from the first column on.
        for (int row = 1; row <= rows; ++row)
        {
            // Row 1 takes entry 0. At scale 1 its alpha is 0x55 / 255 = 1/3, so the grey 238 drops
            // to about 159. All expected colours are greys, so comparing one channel is enough.
            const auto expected = blendOverGrey (BACKGROUND, 0, (float)c.lineAlphas[(size_t)row - 1] / 255.0f);
            EXPECT_NEAR (image.getPixelAt (60, row).getGreen(), expected, 2) << "row " << row;
            EXPECT_NEAR (image.getPixelAt (c.firstX, row).getGreen(), expected, 2) << "first column, row " << row;
            if (c.firstX > 0)
            {
                EXPECT_EQ (image.getPixelAt (0, row).getGreen(), BACKGROUND) << "column 0 unshaded, row " << row;
            }
        }

        // Row 0: the darkest line first, the white highlight over it last.
        const auto under = blendOverGrey (BACKGROUND, 0, (float)0x99 / 255.0f);
        // The order matters: black at 0x99 / 255 = 0.6 takes 238 to about 95, and the white on top
        // lifts that to about 244. The other way round the result would be near 102, far outside
        // the tolerance of 2.
        EXPECT_NEAR (image.getPixelAt (60, 0).getGreen(), blendOverGrey (under, 255, (float)0xee / 255.0f), 2);
    }
}

TEST_F (OverlayTest, BannerClosesAfterItsTime)
{
    // The test says when the timer looks at the clock, and what the clock reads then; the
    // message loop does not run, so JUCE's own timer does not look meanwhile.
    InfoBanner banner (juce::Colours::greenyellow, "Plugin latency changed to 512 samples.", {}, true, 1000);
    ChangeLog log;
    banner.addChangeListener (&log);
    EXPECT_EQ (banner.getDisplayTime(), 1000);
    EXPECT_TRUE (banner.isWaitingToClose());
    const auto shownAt = banner.getShownAt();

    struct Look
    {
        int at;      // ms after the banner showed
        int changes; // close requests by then
    };
    // The limit is inclusive: at 999 ms the banner still waits, at exactly 1000 ms it asks to
    // close. The looks must stay in rising order, because they share one banner and its count.
    for (const auto& look : {Look{0, 0}, Look{800, 0}, Look{999, 0}, Look{1000, 1}})
    {
        SCOPED_TRACE (look.at);
        banner.checkDisplayTime (shownAt + (juce::uint32)look.at);
        // Delivers a pending change message here and now, without running the message loop, which
        // would let the real timer in.
        banner.dispatchPendingMessages();
        EXPECT_EQ (log.changes, look.changes) << "an early tick waits for the rest; the first one after it ends it";
        EXPECT_EQ (banner.isWaitingToClose(), look.changes == 0) << "no tick after the one that ends it";
    }

    // JUCE's own timer closes a banner too, never before its time (the machine can only make it
    // later).
    const auto before = juce::Time::getMillisecondCounterHiRes();
    InfoBanner timed (juce::Colours::greenyellow, "Plugin latency changed to 512 samples.", {}, true, 100);
    ChangeLog timedLog;
    // The start is moved back to before the banner was built. Counting from the log's own
    // construction would begin too late and could measure less than the banner's real display
    // time.
    timedLog.startMs = before;
    timed.addChangeListener (&timedLog);
    ASSERT_TRUE (pumpUntil ([&] { return timedLog.changes > 0; }, 10000));
    // 5 ms of slack below the 100 ms display time. There is no upper limit here apart from the 10
    // seconds of the wait above.
    EXPECT_GE (timedLog.firstChangeMs, 95.0);
    EXPECT_EQ (timedLog.changes, 1);
    EXPECT_FALSE (timed.isWaitingToClose());
}

TEST_F (OverlayTest, BannerClicks)
{
    struct Case
    {
        const char* name;
        const char* action;
        float x;
        int changes;
        size_t actions;
    };
    // A 400 px banner: the rightmost 34 px (x >= 366) ignore clicks.
    const Case cases[] = {
        {"no action: a click closes", "", 10.0f, 1, 0},
        {"no action: just left of the dead end", "", 365.0f, 1, 0},
        {"no action: at the dead end", "", 366.0f, 0, 0},
        {"no action: the right edge", "", 399.0f, 0, 0},
        {"action: a click sends it and keeps the banner", "updateNotificationBanner_download", 10.0f, 0, 1},
        {"action: at the dead end", "updateNotificationBanner_download", 370.0f, 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same results are expected with and without the close button: a click on the banner's
        // body doesn't depend on it.
        for (const bool closable : {true, false})
        {
            // A display time of 0 doesn't close the banner by itself, or the cases that expect no
            // change would fail after the pump.
            InfoBanner banner (juce::Colours::yellowgreen, "Notice", c.action, closable, 0);
            banner.setBounds (0, 0, 400, 28);
            ChangeLog log;
            banner.addChangeListener (&log);
            banner.addActionListener (&log);

            banner.mouseUp (clickAt (banner, c.x));
            // Both kinds of message arrive through the loop, so the counts, zeros included, say
            // something only after it has run.
            pump (30);
            EXPECT_EQ (log.changes, c.changes);
            EXPECT_EQ (log.actions.size(), c.actions);
            if (!log.actions.empty())
            {
                EXPECT_EQ (log.actions.front(), c.action);
            }
        }
    }
}

TEST_F (OverlayTest, BannerCloseGlyph)
{
    struct Case
    {
        bool closable;
        float scale;
        juce::Rectangle<int> button;
    };
    // The numbers fit a width of 20.5, an inset of 3.5 and a height cut of 6.5, each times the
    // scale and cut off: 20, 3 and 6 at scale 1, then 41, 7 and 13 at scale 2.
    const Case cases[] = {
        {true, 1.0f, {400 - 20 - 3, 3, 20, 28 - 6}},
        {true, 2.0f, {400 - 41 - 7, 7, 41, 56 - 13}},
        {false, 2.0f, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + (c.closable ? " closable" : " not closable"));
        InfoBanner banner (juce::Colours::yellowgreen, "Version 1.2.0 now available!", {}, c.closable, 0);
        banner.setScale (c.scale);
        banner.setBounds (0, 0, 400, (int)(28 * c.scale));
        EXPECT_EQ (banner.isClosable(), c.closable);
        EXPECT_TRUE (banner.isOpaque());

        const auto image = snapshot (banner, juce::Colours::red);
        dump (image, "banner@" + juce::String (c.scale) + (c.closable ? "-closable" : ""));
        const auto strip = juce::Colours::yellowgreen.brighter (2.0f);
        // Wide enough for the larger button, which with its inset takes 41 + 7 = 48 px. The notice
        // text must end before this area, since its ink would be counted as glyph.
        const auto rightEnd = juce::Rectangle<int> (400 - 60, 0, 60, banner.getHeight());
        if (c.closable)
        {
            EXPECT_EQ (banner.getCloseButton().getBounds(), c.button);
            const auto glyph = inkBounds (image, differsFrom (strip, 40), rightEnd);
            EXPECT_FALSE (glyph.isEmpty());
            EXPECT_TRUE (c.button.contains (glyph)) << glyph.toString();
        }
        else
        {
            EXPECT_TRUE (inkBounds (image, differsFrom (strip, 40), rightEnd).isEmpty()) << "no glyph";
        }

        // The text keeps its unscaled inset of (6, 3).
        const auto text = inkBounds (image, darkerThan (100), {0, 0, 200, banner.getHeight()});
        // The same limits hold at both scales, as the inset doesn't grow. The first letter may
        // start up to 3 px further right, for the space a font leaves beside it.
        EXPECT_GE (text.getX(), 6);
        EXPECT_LT (text.getX(), 10);
        EXPECT_GE (text.getY(), 3);
    }
}

TEST_F (OverlayTest, BannerCloseClickDuringAnAnimationIsIgnored)
{
    InfoBanner banner (juce::Colours::greenyellow, "Notice", {}, true, 0);
    banner.setBounds (0, 0, 400, 28);
    ChangeLog log;
    banner.addChangeListener (&log);

    // The desktop's animator is shared, so moving an unrelated component is enough to make the
    // banner ignore its close button.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    juce::Component scratch;
    scratch.setBounds (0, 0, 10, 10);
    animator.animateComponent (&scratch, {50, 0, 10, 10}, 1.0f, 2000, false, 1.0, 1.0);
    ASSERT_TRUE (animator.isAnimating());

    // The click is handled here and now: the message loop, which the animation's own timer
    // ends after its time, does not run between the look above and the click.
    banner.buttonClicked (&banner.getCloseButton());
    // Gives a close request that was sent in spite of the animation time to arrive; without the
    // pump the zero would prove nothing.
    pump (50);
    EXPECT_EQ (log.changes, 0);

    // With false the component stays where it is instead of jumping to its end position. The next
    // click then closes the banner with a count of 1, so the ignored click was neither kept for
    // later nor harmful to the button.
    animator.cancelAllAnimations (false);
    banner.buttonClicked (&banner.getCloseButton());
    pump (50);
    EXPECT_EQ (log.changes, 1);
}
