// The editor's tooltip window on a display: it listens to the process's mouse events only while
// a tip shows, and a click while a tip shows still dismisses it. Mouse events are fed through
// the window's peer as the window system would deliver them. These tests run under their own
// virtual X server (DISPLAY_TESTS); without a display they are skipped.

#include "BareXServer.h"
#include "PeerMouse.h"
#include "toolbar/CustomToolTipWindow.h"

#include <gtest/gtest.h>

namespace
{
class TooltipWindowOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        owner.setBounds (100, 120, 300, 200);
        button.setBounds (10, 20, 100, 40);
        button.setTooltip ("A tip");
        owner.addAndMakeVisible (button);
        owner.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        owner.setVisible (true);
    }

    void send (juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        lumbra_test::sendMouse (owner, local, eventTime, mods);
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    juce::Component owner;
    juce::TextButton button;
    juce::int64 eventTime = 1;
};

TEST_F (TooltipWindowOnDisplay, AClickWhileATipShowsDismissesIt)
{
    CustomToolTipWindow tip (50);
    // The real pointer rests over the button too: JUCE's fake moves read it.
    const auto overButton = owner.localPointToGlobal (juce::Point<int> (30, 30));
    juce::Desktop::setMousePosition (overButton);
    send ({30.0f, 30.0f});

    tip.displayTip (overButton, "A tip");
    ASSERT_TRUE (tip.isVisible());
    pump (400);
    EXPECT_TRUE (tip.isVisible()) << "the tip stays";

    send ({30.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier);
    send ({30.0f, 30.0f});
    for (int slice = 0; slice < 20 && tip.isVisible(); ++slice)
        pump (100);
    EXPECT_FALSE (tip.isVisible()) << "a click dismisses the tip";
    send ({-50.0f, -50.0f});
}
} // namespace
