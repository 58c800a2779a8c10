// Lumbra's help mode on a virtual display (run under xvfb-run with the other *OnDisplay* tests):
// the tip is a real window of its own, placed beside its control and gone when help mode ends.
// The pointer, the window focus and the press counter are still injected (no window manager
// gives the focus on a bare server); the tip's window and the screen areas are the real ones.

#include "BareXServer.h"
#include "HelpEnvironment.h"
#include "LumbraEditor.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

TEST (HelpModeOnDisplay, TheTipIsAWindowBesideItsControlUntilHelpModeEnds)
{
    LUMBRA_SKIP_WITHOUT_DISPLAY();

    auto& desktop = juce::Desktop::getInstance();
    const int windows = desktop.getNumComponents();
    LumbraProcessor processor;
    std::unique_ptr<LumbraEditor> editor (dynamic_cast<LumbraEditor*> (processor.createEditor()));
    editor->setTopLeftPosition (40, 30);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);

    juce::Point<int> pointer;
    editor->setHelpEnvironment (lumbra_test::fixedHelpEnvironment (pointer, false));

    for (int round = 0; round < 2; ++round)
    {
        editor->buttonClicked (&editor->getHelpButton());
        auto* overlay = editor->getKvHelpOverlay();
        ASSERT_NE (overlay, nullptr);
        overlay->stopTimer();
        auto& tip = overlay->getTip();
        ASSERT_NE (tip.getPeer(), nullptr);
        EXPECT_EQ (desktop.getNumComponents(), windows + 2);
        const int flags = tip.getPeer()->getStyleFlags();
        EXPECT_NE (flags & juce::ComponentPeer::windowIgnoresMouseClicks, 0);
        EXPECT_NE (flags & juce::ComponentPeer::windowIgnoresKeyPresses, 0);
        EXPECT_NE (flags & juce::ComponentPeer::windowIsTemporary, 0);

        pointer = editor->localPointToGlobal (editor->getDeltaButton().getBounds().getCentre());
        overlay->timerCallback(); // takes the press counter in
        overlay->timerCallback();
        lumbra_pump::pump (100);
        ASSERT_TRUE (tip.isVisible());
        EXPECT_TRUE (tip.isShowing());
        EXPECT_EQ (tip.getTitle(), "Delta Mode");
        EXPECT_EQ (tip.getTargetArea(), editor->localAreaToGlobal (editor->getDeltaButton().getBounds()));
        EXPECT_EQ (tip.getBounds(), tip.calcBounds());
        // Left of the button (the window's 12-pixel margin reaches it), the bubble on the screen.
        EXPECT_EQ (tip.getBounds().getRight(), tip.getTargetArea().getX());
        EXPECT_TRUE (desktop.getDisplays().getRectangleList (true).containsRectangle (tip.getBounds().reduced (12)));

        if (round == 0)
        {
            editor->buttonClicked (&editor->getHelpButton());
            lumbra_pump::pump (50);
            EXPECT_EQ (editor->getKvHelpOverlay(), nullptr);
            EXPECT_EQ (desktop.getNumComponents(), windows + 1);
            EXPECT_EQ (editor->getHelpButton().getValue(), 0);
        }
    }
    // Closing the editor in help mode.
    editor.reset();
    EXPECT_EQ (desktop.getNumComponents(), windows);
}
