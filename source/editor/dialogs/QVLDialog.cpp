/*
 * Puts one overlay into a desktop window and, when given a component to follow, keeps the window
 * beside it. The constructor scales, fills and places the window before showing it; from then on
 * each timer step compares the followed component's screen position with lastFollowedPosition. The
 * window does not delete itself: the close button leaves that to the listeners.
 */
#include "dialogs/QVLDialog.h"

QVLDialog::QVLDialog (const juce::String& title, WindowOverlay& overlay, float s, bool resizable,
                      const juce::String& windowState, bool isModalWindow, juce::Component* followed)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee), juce::DocumentWindow::closeButton, true),
      modal (isModalWindow)
{
    setResizable (false, false);
    // Done before the content goes in, because setContentOwned() sizes the window around the
    // overlay and the title bar, whose height is set here.
    applyScale (s);

    overlay.setScale (s);
    overlay.setBufferedToImage (false);

    setLookAndFeel (&look);
    setTitleBarTextCentred (false);
    setUsingNativeTitleBar (false);
    setContentOwned (&overlay, true);

    setResizable (resizable, false);
    if (resizable)
    {
        const auto all = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        setResizeLimits ((int)(400.5f * s), (int)(260.5f * s), all.getWidth(), all.getHeight());
    }

    setDropShadowEnabled (true);
    setOpaque (true);
    setRepaintsOnMouseActivity (false);
    setAlwaysOnTop (true);

    // Placed before it shows: a window manager keeps a window shown at one place there for a
    // while after the window asked to move.
    if (windowState.isEmpty() || !restoreWindowStateFromString (windowState))
    {
        if (followed != nullptr)
            centreAroundComponent (followed, getWidth(), getHeight());
        else
            centreWithSize (getWidth(), getHeight());
    }

    setVisible (true);
    if (modal)
        enterModalState (false, nullptr, false);

    followedComponent = followed;
    if (followed != nullptr)
    {
        lastFollowedPosition = followed->getScreenPosition();
        startTimer (30);
    }
}

QVLDialog::~QVLDialog()
{
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
    // look is a member and is destroyed before the base class, which must not go on using it.
    setLookAndFeel (nullptr);
}

void QVLDialog::setScale (float s)
{
    if (s != scale)
        applyScale (s);
}

void QVLDialog::applyScale (float s)
{
    scale = s;
    look.scale = s;
    setTitleBarHeight ((int)(30.5f * s));
    resized();
}

void QVLDialog::closeButtonPressed()
{
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.qvlDialogClosed (this); });
}

int QVLDialog::getDesktopWindowStyleFlags() const
{
    auto flags = juce::DocumentWindow::getDesktopWindowStyleFlags();
    if (modal)
        flags &= ~juce::ComponentPeer::windowAppearsOnTaskbar;
    return flags;
}

void QVLDialog::timerCallback()
{
    auto* followed = followedComponent.getComponent();
    if (followed == nullptr)
        return;

    // A modal always-on-top window must not stay on the screen alone while the host hides
    // the editor.
    if (!followed->isShowing())
    {
        if (isVisible())
        {
            // Marks a hide made here, so that the timer does not bring back a window that other
            // code has hidden.
            hiddenWithFollowed = true;
            setVisible (false);
        }
        return;
    }
    if (hiddenWithFollowed)
    {
        hiddenWithFollowed = false;
        setVisible (true);
        // JUCE ends the modal state of a component that gets hidden, so it is entered again.
        if (modal && !isCurrentlyModal (false))
            enterModalState (false, nullptr, false);
    }

    const auto p = followed->getScreenPosition();
    if (p != lastFollowedPosition)
    {
        // Adds the movement, not the position: a move from (100, 100) to (130, 90) shifts a window
        // at (300, 200) to (330, 190), wherever the user had dragged it.
        setTopLeftPosition (getPosition() + (p - lastFollowedPosition));
        lastFollowedPosition = p;
    }
}
