#pragma once

#include "dialogs/WindowOverlay.h"

/** The small always-on-top desktop window that hosts one WindowOverlay: the framework's own
    title bar (left-aligned title, close button only), optional modality without a modal loop
    (a modal window also stays off the task bar), and a 30 ms timer that keeps the window at
    its offset from the component it follows (the editor) when the host moves that.

    While the followed component is not showing (the host hid the editor), the window hides
    too and comes back with it, so a modal always-on-top window is never left alone on the
    screen. The followed component is watched through a SafePointer; once it is gone the
    window stops following.

    The close button only tells the listeners (the editor deletes the window); the window owns
    its content overlay. Message thread only; the timer runs only while a component is
    followed. */
class QVLDialog : public juce::DocumentWindow, private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The title bar's close button was pressed. */
        virtual void qvlDialogClosed (QVLDialog* dialog) = 0;
    };

    /** Builds, places and shows the window and takes ownership of the overlay. A windowState
        that restores nothing (an empty one) centres the window on the followed component, or
        on the screen without one; resizable windows are limited to 400.5 x 260.5 x scale at
        least. */
    QVLDialog (const juce::String& title, WindowOverlay& overlay, float scale, bool resizable,
               const juce::String& windowState, bool modal, juce::Component* followedComponent);
    ~QVLDialog() override;

    /** A new scale: the window's look and its title bar (30.5 x scale high). The content
        overlay gets its own setScale from the caller. */
    void setScale (float s);
    float getScale() const { return scale; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    bool isModal() const { return modal; }

    /** The following timer runs (only while a component is followed). */
    bool isFollowing() const { return isTimerRunning(); }

    /** Tells the listeners (stopping when one of them deletes the window); does not close. */
    void closeButtonPressed() override;

    /** The document window's flags, without the task-bar flag when modal. */
    int getDesktopWindowStyleFlags() const override;

    /** One following step: move by the followed component's movement since the last step;
        hide while it is not showing, show again with it. */
    void timerCallback() override;

private:
    void applyScale (float s);

    bool modal;
    juce::ListenerList<Listener> listeners;
    LookAndFeelOverlay look;
    float scale = 1.0f;
    juce::Component::SafePointer<juce::Component> followedComponent;
    juce::Point<int> lastFollowedPosition;
    bool hiddenWithFollowed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVLDialog)
};
