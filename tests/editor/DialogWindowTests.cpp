// The dialog window on a display. These tests run together under their own virtual X server
// (see tests/CMakeLists.txt, DISPLAY_TESTS); without a display they are skipped.

#include "BareXServer.h"
#include "EditorTestSupport.h"
#include "dialogs/QVLDialog.h"

#include <memory>
#include <vector>

using namespace editor_test;

namespace
{
// A dialog that sizes itself from its scale, as the real dialogs do.
struct SizedOverlay : WindowOverlay
{
    SizedOverlay() : WindowOverlay ("Save Preset") {}
    void setScale (float s) override
    {
        WindowOverlay::setScale (s);
        setSize (scaled (300.5f), scaled (120.5f));
    }
};

struct Closed : QVLDialog::Listener
{
    int calls = 0;
    std::function<void()> react;
    void qvlDialogClosed (QVLDialog*) override
    {
        ++calls;
        if (react)
            react();
    }
};

std::unique_ptr<QVLDialog> openDialog (float scale, bool modal, juce::Component* followed, const juce::String& state = {})
{
    auto* overlay = new SizedOverlay();
    return std::make_unique<QVLDialog> (overlay->getTitle(), *overlay, scale, false, state, modal, followed);
}
} // namespace

class QVLDialogOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
    }
};

TEST_F (QVLDialogOnDisplay, TitleBarScaleAndWindowKind)
{
    for (const float scale : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (scale);
        for (const bool modal : {true, false})
        {
            auto dialog = openDialog (scale, modal, nullptr);
            EXPECT_EQ (dialog->getTitleBarHeight(), (int)(30.5f * scale));
            EXPECT_EQ (dialog->getName(), "Save Preset");
            EXPECT_TRUE (dialog->isVisible());
            EXPECT_TRUE (dialog->isAlwaysOnTop());
            EXPECT_FALSE (dialog->isResizable());
            EXPECT_EQ (dialog->isCurrentlyModal (false), modal);
            EXPECT_EQ ((dialog->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar) != 0, !modal);
            EXPECT_FALSE (dialog->isFollowing()) << "no followed component, no timer";

            auto* content = dynamic_cast<WindowOverlay*> (dialog->getContentComponent());
            ASSERT_NE (content, nullptr);
            EXPECT_EQ (content->getScale(), scale);
            EXPECT_EQ (content->getCachedComponentImage(), nullptr) << "not buffered inside the window";
            EXPECT_EQ (dialog->getHeight(),
                       content->getHeight() + (int)(30.5f * scale) + dialog->getBorderThickness().getTopAndBottom());

            // Centred on the screen with an empty window state.
            const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
            EXPECT_NEAR (dialog->getBounds().getCentreX(), screen.getCentreX(), 1);
            EXPECT_NEAR (dialog->getBounds().getCentreY(), screen.getCentreY(), 1);
        }
    }

    auto dialog = openDialog (1.0f, true, nullptr);
    dialog->setScale (2.0f);
    EXPECT_EQ (dialog->getTitleBarHeight(), 61);
}

TEST_F (QVLDialogOnDisplay, AWindowStateRestoresThePosition)
{
    auto dialog = openDialog (1.0f, true, nullptr, "140 130 300 150");
    EXPECT_EQ (dialog->getPosition(), juce::Point<int> (140, 130));
}

TEST_F (QVLDialogOnDisplay, OpensCentredOnTheComponentItFollowsUnlessAWindowStateIsRestored)
{
    // Placed before it shows: a window shown at the screen's centre and moved onto the editor
    // afterwards is seen at its first place for a while under a window manager.
    EditorWindow editor;
    auto dialog = openDialog (1.0f, true, &editor);
    const auto centre = editor.getScreenBounds().getCentre();
    EXPECT_NEAR (dialog->getBounds().getCentreX(), centre.x, 1);
    EXPECT_NEAR (dialog->getBounds().getCentreY(), centre.y, 1);

    auto restored = openDialog (1.0f, true, &editor, "140 130 300 150");
    EXPECT_EQ (restored->getPosition(), juce::Point<int> (140, 130));
}

TEST_F (QVLDialogOnDisplay, TheCloseButtonOnlyTellsTheListeners)
{
    auto dialog = openDialog (1.0f, true, nullptr);
    auto* close = dialog->getCloseButton();
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (dialog->getMinimiseButton(), nullptr);
    EXPECT_EQ (dialog->getMaximiseButton(), nullptr);

    close->triggerClick();
    pump (50);
    EXPECT_TRUE (dialog->isVisible()) << "without a listener the window stays";

    // JUCE calls the last-added listener first: the deleting one ends the calls.
    Closed first, deleting;
    deleting.react = [&] { dialog.reset(); };
    dialog->addListener (&first);
    dialog->addListener (&deleting);
    close->triggerClick();
    pump (50);
    EXPECT_EQ (deleting.calls, 1);
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (first.calls, 0);
}

TEST_F (QVLDialogOnDisplay, FollowsTheEditorAndHidesWithIt)
{
    // The X server answers in its own time on a busy machine: wait for each state, within limits.
    EditorWindow editor;
    auto dialog = openDialog (1.0f, true, &editor);
    EXPECT_TRUE (dialog->isFollowing());
    pump (100);
    const auto start = dialog->getPosition();

    editor.setTopLeftPosition (editor.getPosition() + juce::Point<int> (37, -21));
    const auto moved = start + juce::Point<int> (37, -21);
    EXPECT_TRUE (pumpUntil ([&] { return dialog->getPosition() == moved; }, 3000)) << dialog->getPosition().toString();

    // The host hides the editor: the dialog goes with it and comes back with it, modal again.
    editor.setVisible (false);
    EXPECT_TRUE (pumpUntil ([&] { return !dialog->isVisible(); }, 3000));
    editor.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return dialog->isVisible(); }, 3000));
    EXPECT_TRUE (dialog->isCurrentlyModal (false));
    EXPECT_EQ (dialog->getPosition(), moved);
}
