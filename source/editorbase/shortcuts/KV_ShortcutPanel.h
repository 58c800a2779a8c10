#pragma once

#include "shortcuts/KV_ModifierKeyHandler.h"
#include "shortcuts/KV_PointerWatch.h"
#include "shortcuts/KV_ShortcutOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The keyboard side of a product panel: its key handler, the switches the shortcut editor
    copies in (`m_show_focus`, `m_mouse_focus`), the flags the editor and the panel's sliders
    set (`m_dialog_open`, `m_slider_dragging`) and the focus frame. The panel derives from it
    and forwards its key operations and its timer tick:

        bool keyPressed (const juce::KeyPress& k) override { return handleShortcutKey (*this, k); }
        bool keyStateChanged (bool down) override { return handleShortcutKeyState (down); }
        void focusTrackingTick() { trackShortcutFocus (*this); }   // 60 times a second
        void paintOverChildren (juce::Graphics& g) override { paintFocusFrame (g, *this); }

    Keys act while shortcuts are on, nothing holds Ctrl or Alt, no text field has the keyboard
    focus and, in mouse-focus mode, the pointer is over the editor (the panel's parent) or one
    of the panel's sliders is being dragged. The frame shows where keys would act (or while a
    "Shortcuts" or "Settings" dialog is open, with "Show Focus" on).

    The desktop (the focused component and the pointer) is read through `Environment`, which
    tests replace; the pointer comes from `m_pointer_watch`, which follows the editor's mouse
    events and asks the window system only while they cannot tell (see `KV_PointerWatch`).
    Costs: a focus tick compares a few pointers and repaints the panel only when the frame
    changes while "Show Focus" is on; nothing allocates. Message thread only. */
class KV_ShortcutPanel
{
public:
    /** What the panel reads of the desktop. */
    struct Environment
    {
        /** The component holding the keyboard focus, or null. */
        std::function<juce::Component*()> focusedComponent;
        /** The pointer's position on the screen. */
        std::function<juce::Point<int>()> pointerPosition;

        /** JUCE's view of the desktop (the panel itself reads the pointer through its
            `m_pointer_watch`). */
        static Environment desktop();
    };

    KV_ShortcutPanel();
    virtual ~KV_ShortcutPanel() = default;

    /** Takes the shortcut editor's state: every slot's key and its row's switch into the key
        handler's entry of the same action id, then "Enable" and "Mouse Focus" into the
        handler and "Show Focus" and "Mouse Focus" here. */
    void takeShortcutSettings (const KV_ShortcutOverlay& overlay);

    /** Replaces the view of the desktop; an empty function keeps the current one. */
    void setShortcutEnvironment (Environment environment);

    /** The panel's `keyPressed`: Ctrl or Alt held or a text field focused pass the key on;
        otherwise the key handler decides. Returns whether the key is consumed. */
    bool handleShortcutKey (juce::Component& panel, const juce::KeyPress& key);
    /** The panel's `keyStateChanged`: releases toggle keys; always false. */
    bool handleShortcutKeyState (bool isKeyDown) { return m_key_handler.keyStateChanged (isKeyDown); }
    /** One step of focus tracking: the pointer watch follows the panel's parent, the handler's
        focus from the pointer (or a slider drag), then the frame flag; the panel is repainted
        when the flag changes and "Show Focus" is on. */
    void trackShortcutFocus (juce::Component& panel);
    /** The focus frame over the panel's children: 2 pixels along its bounds in the theme's
        accent (slot 0) at alpha 0.6, while it is shown and "Show Focus" is on. */
    void paintFocusFrame (juce::Graphics& g, const juce::Component& panel) const;

    /** Whether the panel or the editor around it holds the keyboard focus. */
    bool keyboardFocusIn (const juce::Component& panel) const;
    /** Whether the pointer is over the editor (the panel's parent); without a parent, whether
        a slider drag is under way. */
    bool pointerFocusOn (const juce::Component& panel) const;

    KV_ModifierKeyHandler m_key_handler;
    /** The focus frame is shown now. */
    bool m_focus_frame_shown = false;
    /** The shortcut editor's "Show Focus" switch. */
    bool m_show_focus = false;
    /** The shortcut editor's "Mouse Focus" switch (the handler holds the same). */
    bool m_mouse_focus = true;
    /** A "Shortcuts" or "Settings" dialog of the editor is open. */
    bool m_dialog_open = false;
    /** One of the panel's sliders is being dragged. */
    bool m_slider_dragging = false;
    /** The pointer as the editor's mouse events tell it (the desktop's default pointer). */
    KV_PointerWatch m_pointer_watch;

private:
    Environment m_environment;
};
