#pragma once

#include "LookAndFeelOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The desktop window of the editor's "Settings" and "Shortcuts" dialogs: modal (without a
    modal loop), always on top, off the task bar, not resizable, with only a close button, drawn
    by its own LookAndFeelOverlay at the dialog's scale (title bar 26 x scale high); `setScale`
    gives an open window a new scale.

    It follows its owner (the editor) on the screen: every 30 ms it moves by the owner's
    movement since the last look, so a window the user dragged keeps its offset. While the owner
    is not showing (the host hid the editor) the window leaves its modal state and hides; when
    the owner shows again it comes back, modal, at its kept offset. Only the close button (which
    runs the close callback and hides the window) or the owner's next opening of that dialog
    (which deletes this one) ends it.

    The content is not owned unless the caller hands it over (`setContentOwned`). Costs: one
    30 ms timer while an owner is given; message thread only. */
class KV_DialogWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    /** The following timer's interval. */
    static constexpr int FOLLOW_MS = 30;
    /** Title bar height at scale 1. */
    static constexpr int TITLE_BAR_HEIGHT = 26;
    /** The window's background. */
    static constexpr juce::uint32 BACKGROUND = 0xff202020;

    /** Builds, places and shows the window, modal, with the keyboard focus. With an owner the
        window is centred on it and follows it; without one it is centred on the screen. */
    KV_DialogWindow (const juce::String& title, juce::Component* content, juce::Component* owner, float scale,
                     std::function<void()> onClose);
    ~KV_DialogWindow() override;

    /** A new scale for the title bar and its look: the bar becomes 26 x scale high, its title
        and close button are drawn and placed at that scale, and the window grows or shrinks
        below its top-left corner, which stays where it is, so the content keeps its size
        (the caller sizes the content). */
    void setScale (float scale);

    /** The document window's flags without the task-bar flag. */
    int getDesktopWindowStyleFlags() const override;
    /** Leaves the modal state, runs the close callback, hides the window (it is not deleted). */
    void closeButtonPressed() override;
    /** One following step (see the class comment). */
    void timerCallback() override;

    /** The window hid because its owner stopped showing and waits to show again with it. */
    bool isHiddenWithOwner() const { return m_hidden_with_owner; }
    /** The following timer runs (only with an owner). */
    bool isFollowing() const { return isTimerRunning(); }

private:
    static int titleBarHeightFor (float scale);

    juce::Component::SafePointer<juce::Component> m_owner;
    juce::Point<int> m_last_owner_position;
    std::function<void()> m_on_close;
    LookAndFeelOverlay m_overlay_look;
    bool m_hidden_with_owner = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_DialogWindow)
};
