// The settings and shortcut dialogs' window on a display: its kind, title bar and placement,
// following the editor, hiding with it and coming back with it, and its close button. These
// tests run together under their own virtual X server (tests/CMakeLists.txt, DISPLAY_TESTS);
// without a display they are skipped.

#include "BareXServer.h"
#include "settings/KV_DialogWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class KV_DialogWindowOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        owner.setBounds (100, 120, 400, 300);
        owner.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        owner.setVisible (true);
        content.setSize (200, 100);
    }

    std::unique_ptr<KV_DialogWindow> open (float scale, juce::Component* followed)
    {
        return std::make_unique<KV_DialogWindow> ("Settings", &content, followed, scale, [this] { ++closes; });
    }

    juce::Component owner, content;
    int closes = 0;
};

TEST_F (KV_DialogWindowOnDisplay, KindTitleBarAndPlacement)
{
    for (const float scale : {1.0f, 1.5f})
    {
        auto dialog = open (scale, &owner);
        EXPECT_EQ (dialog->getTitleBarHeight(), (int)(26 * scale));
        EXPECT_EQ (dialog->getName(), "Settings");
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_TRUE (dialog->isAlwaysOnTop());
        EXPECT_FALSE (dialog->isResizable());
        EXPECT_TRUE (dialog->isCurrentlyModal (false));
        EXPECT_EQ (dialog->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
        EXPECT_TRUE (dialog->isFollowing());
        EXPECT_EQ (dialog->getContentComponent(), &content);
        EXPECT_NEAR (dialog->getBounds().getCentreX(), owner.getScreenBounds().getCentreX(), 1);
        EXPECT_NEAR (dialog->getBounds().getCentreY(), owner.getScreenBounds().getCentreY(), 1);
    }
    EXPECT_EQ (closes, 0) << "deleting a dialog does not run its close callback";
    EXPECT_EQ (content.getParentComponent(), nullptr) << "the content is not owned";

    auto alone = open (1.0f, nullptr);
    EXPECT_FALSE (alone->isFollowing());
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (alone->getBounds().getCentreX(), screen.getCentreX(), 1);
}

TEST_F (KV_DialogWindowOnDisplay, FollowsTheEditorAndKeepsAnOffsetTheUserGaveIt)
{
    auto dialog = open (1.0f, &owner);
    const auto start = dialog->getPosition();

    owner.setTopLeftPosition (140, 150);
    dialog->timerCallback();
    EXPECT_EQ (dialog->getPosition(), start + juce::Point<int> (40, 30));

    // The user drags the dialog; the offset stays when the editor moves again.
    dialog->setTopLeftPosition (10, 20);
    dialog->timerCallback();
    EXPECT_EQ (dialog->getPosition(), juce::Point<int> (10, 20));
    owner.setTopLeftPosition (130, 150);
    dialog->timerCallback();
    EXPECT_EQ (dialog->getPosition(), juce::Point<int> (0, 20));
}

TEST_F (KV_DialogWindowOnDisplay, HidesWithTheEditorAndComesBackWithIt)
{
    auto dialog = open (1.0f, &owner);
    const auto start = dialog->getPosition();

    owner.setVisible (false);
    dialog->timerCallback();
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_FALSE (dialog->isCurrentlyModal (false));
    EXPECT_TRUE (dialog->isHiddenWithOwner());
    EXPECT_EQ (closes, 0) << "hiding is not closing";
    EXPECT_TRUE (dialog->isFollowing());

    // The editor comes back somewhere else: so does the dialog, modal again, at its offset.
    owner.setTopLeftPosition (90, 100);
    owner.setVisible (true);
    dialog->timerCallback();
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (dialog->isCurrentlyModal (false));
    EXPECT_FALSE (dialog->isHiddenWithOwner());
    EXPECT_EQ (dialog->getPosition(), start + juce::Point<int> (-10, -20));
    EXPECT_EQ (closes, 0);
}

TEST_F (KV_DialogWindowOnDisplay, TheCloseButtonClosesUntilTheNextOpening)
{
    auto dialog = open (1.0f, &owner);
    dialog->closeButtonPressed();
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_FALSE (dialog->isCurrentlyModal (false));

    // A closed dialog does not come back with the editor.
    owner.setVisible (false);
    dialog->timerCallback();
    owner.setVisible (true);
    dialog->timerCallback();
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (closes, 1);

    // A dialog the editor hid and that is then closed by its holder's next opening: gone.
    auto second = open (1.0f, &owner);
    owner.setVisible (false);
    second->timerCallback();
    second.reset();
    EXPECT_EQ (closes, 1);
}
} // namespace
