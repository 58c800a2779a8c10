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
        std::string error;
        if (lumbra_test::openBareXServer (error) == nullptr)
            GTEST_SKIP() << error;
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
    send ({30.0f, 30.0f}); // over the button
    for (const bool click : {false, true})
    {
        tip.displayTip (owner.localPointToGlobal (juce::Point<int> (30, 30)), "A tip");
        ASSERT_TRUE (tip.isVisible());
        if (click)
        {
            send ({200.0f, 150.0f});
            send ({200.0f, 150.0f}, juce::ModifierKeys::leftButtonModifier);
            send ({200.0f, 150.0f});
        }
        pump (400);
        EXPECT_EQ (tip.isVisible(), !click) << (click ? "a click dismisses the tip" : "the tip stays");
    }
    send ({-50.0f, -50.0f});
}
} // namespace
