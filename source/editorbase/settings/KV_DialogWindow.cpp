/*
 * Shows a modal dialog and ties it to another component's place and visibility. The constructor
 * sizes, places and shows the window; from then on timerCallback moves, hides and restores it.
 * m_hidden_with_owner tells a hide caused by the owner from one by the close button, so that only
 * the former is undone.
 */
#include "settings/KV_DialogWindow.h"

KV_DialogWindow::KV_DialogWindow (const juce::String& title, juce::Component* content, juce::Component* owner,
                                  float scale, std::function<void()> onClose)
    : juce::DocumentWindow (title, juce::Colour (BACKGROUND), juce::DocumentWindow::closeButton, true), m_owner (owner),
      m_on_close (std::move (onClose))
{
    m_overlay_look.scale = scale;
    setLookAndFeel (&m_overlay_look);

    setUsingNativeTitleBar (false);
    // Set before the content is, because the window's size is made from the content plus the title
    // bar.
    setTitleBarHeight (titleBarHeightFor (scale));
    setContentNonOwned (content, true);

    setResizable (false, false);
    setDropShadowEnabled (true);
    setAlwaysOnTop (true);

    if (owner != nullptr)
    {
        centreAroundComponent (owner, getWidth(), getHeight());
        // Recorded before the first timer step, which would otherwise take the owner's whole
        // position for a movement.
        m_last_owner_position = owner->getScreenPosition();
        startTimer (FOLLOW_MS);
    }
    else
    {
        centreWithSize (getWidth(), getHeight());
    }

    setVisible (true);
    enterModalState (false, nullptr, false);
    toFront (true);
    grabKeyboardFocus();
}

KV_DialogWindow::~KV_DialogWindow()
{
    exitModalState (0);
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
    // The look is a member and is destroyed before the base class, which must not be left pointing
    // to it.
    setLookAndFeel (nullptr);
}

void KV_DialogWindow::setScale (float scale)
{
    m_overlay_look.scale = scale;
    // Read while the old bar height still applies. From scale 1 to 1.5 the bar goes from 26 to 39
    // and the content keeps this size.
    const auto content = getContentComponentBorder().subtractedFrom (getLocalBounds());
    setTitleBarHeight (titleBarHeightFor (scale));
    setContentComponentSize (content.getWidth(), content.getHeight());
    repaint();
}

int KV_DialogWindow::titleBarHeightFor (float scale) { return (int)((float)TITLE_BAR_HEIGHT * scale); }

int KV_DialogWindow::getDesktopWindowStyleFlags() const
{
    return juce::DocumentWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

void KV_DialogWindow::closeButtonPressed()
{
    m_hidden_with_owner = false;
    exitModalState (0);
    // The callback may delete this window, so members are not touched afterwards unless the
    // pointer still holds.
    const juce::Component::SafePointer<KV_DialogWindow> self (this);
    if (m_on_close)
        m_on_close();
    if (self != nullptr)
        setVisible (false);
}

void KV_DialogWindow::timerCallback()
{
    auto* owner = m_owner.getComponent();
    if (owner == nullptr || !owner->isShowing())
    {
        // A modal always-on-top window must not stay alone on the screen while the host hides
        // the editor; it comes back with the editor.
        if (isVisible())
        {
            // With the owner deleted the flag stays false, as nothing is left to bring the window
            // back.
            m_hidden_with_owner = owner != nullptr;
            exitModalState (0);
            setVisible (false);
        }
        return;
    }

    const auto p = owner->getScreenPosition();
    if (p != m_last_owner_position)
    {
        // An owner going from (100, 100) to (130, 90) takes a window at (400, 300) to (430, 290).
        // This comes before the window is shown again, so it reappears in the right place.
        setTopLeftPosition (getPosition() + (p - m_last_owner_position));
        m_last_owner_position = p;
    }

    if (m_hidden_with_owner)
    {
        m_hidden_with_owner = false;
        setVisible (true);
        if (!isCurrentlyModal (false))
            enterModalState (false, nullptr, false);
        toFront (true);
    }
}
