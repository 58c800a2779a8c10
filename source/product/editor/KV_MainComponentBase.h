#pragma once

#include "KV_Geometry.h"
#include "KV_UI_State.h"
#include "assets/KV_Asset.h"
#include "buttons/KV_Button.h"
#include "shortcuts/KV_ShortcutPanel.h"
#include "sliders/KV_Slider.h"
#include "toolbar/QuorvaneLabsEditor.h"
#include "widgets/BetterSlider.h"

#include <memory>

/** The generic base of a product's panel (the component below the editor's toolbar); the
    product passes its panel class as `P` (`class KV_Lumbra_Main_Component : public
    KV_MainComponentBase<KV_Lumbra_Main_Component>`).

    It holds the panel's control lists (`m_sliders`, `m_buttons`, and `m_all_sliders`: every
    parameter slider whose edits it forwards), the key handler with its focus flags, the
    references to the parameter manager and the watcher, and the background storage. It turns
    every value change of a listed slider into a host-notified user edit
    (`setParameterNotifyingHost` of P's `m_processor`) and every drag into one host gesture
    around an undo gesture; a left or middle press takes the keyboard focus; a right press posts
    the editor's right-click menu ("Shortcuts..." and a separator before the editor's items),
    holding the editor weakly. Its tick, 60 a second from `startTicking` to `stopTicking`, runs
    the focus tracking, then P's `timerCallbackDerived`: from the panel's own timer, or, while
    the editor follows (`followEditorTicks`, when its refresh tick runs at the same rate), from
    the editor's tick (`editorTick`), so that one wake-up of the message thread serves both.
    The keyboard shortcuts (the key handler, its switches and focus flags, the focus frame drawn
    over the children) are its `KV_ShortcutPanel` side.

    P supplies `buttonClicked`, `uiStateChanged`, `timerCallbackDerived` and `m_processor`.

    Costs: a slider notification is a linear search of `m_all_sliders` (97 entries in this
    product) and one parameter write; nothing else runs unless the product asks. Message thread
    only. */
template <class P>
class KV_MainComponentBase : public juce::Component,
                             public KV_ShortcutPanel,
                             public KV_Geometry,
                             public juce::Timer,
                             public juce::Button::Listener,
                             public juce::Slider::Listener,
                             public KV_UI_State::Listener,
                             public KV_Asset::Listener
{
public:
    /** The right-click menu's own item. */
    static constexpr int SHORTCUTS_MENU_ID = 9001;

    KV_MainComponentBase() = default;

    ~KV_MainComponentBase() override
    {
        if (m_ui_state != nullptr)
            m_ui_state->removeListener (this);
        stopTimer();
        setLookAndFeel (nullptr);
        m_background_image = {};
        m_background_document.reset();
        m_sliders.clear();
        m_buttons.clear();
        m_all_sliders.clear();
    }

    //==============================================================================
    /** A value change of a listed slider: its parameter takes the slider's value (normalised)
        as a user edit that the host is told of. Other sliders are ignored, and so is a
        notification whose value the parameter already holds (a knob of several sliders, or an
        asynchronous notification delivered after the value came back, would otherwise write the
        same value again, each time an edit for undo and the host). */
    void sliderValueChanged (juce::Slider* slider) override
    {
        const int p = parameterIndexOf (slider);
        if (p < 0 || processor() == nullptr)
            return;
        const auto value = (float)slider->getValue();
        if (m_param_manager != nullptr)
            if (auto* parameter = (*m_param_manager->paramManager)[p]; parameter != nullptr && parameter->getNormalizedValue() == value)
                return;
        processor()->setParameterNotifyingHost (p, value);
    }

    /** The start of a drag of a listed slider: a host gesture, then an undo gesture. */
    void sliderDragStarted (juce::Slider* slider) override
    {
        const int p = parameterIndexOf (slider);
        if (p < 0 || processor() == nullptr)
            return;
        processor()->beginParameterChangeGesture (p);
        if (m_param_manager != nullptr)
            m_param_manager->touchParameterFromUI (p);
        m_slider_dragging = true;
    }

    /** The end of a drag of a listed slider: the undo gesture, then the host gesture end. */
    void sliderDragEnded (juce::Slider* slider) override
    {
        const int p = parameterIndexOf (slider);
        if (p < 0 || processor() == nullptr)
            return;
        if (m_param_manager != nullptr)
            m_param_manager->releaseParameterFromUI (p);
        processor()->endParameterChangeGesture (p);
        m_slider_dragging = false;
    }

    /** The panel's tick rate. */
    static constexpr int TICK_HZ = 60;

    /** The ticks start: from the panel's own timer unless the editor's tick drives them. */
    void startTicking()
    {
        m_ticking = true;
        if (!m_follows_editor)
            startTimerHz (TICK_HZ);
    }

    /** No tick reaches the panel any more, from its timer or the editor's. */
    void stopTicking()
    {
        m_ticking = false;
        stopTimer();
    }

    /** Whether the editor's refresh tick drives the panel's ticks (`editorTick`) in place of
        the panel's own timer; the editor follows when it ticks at TICK_HZ. */
    void followEditorTicks (bool follow)
    {
        m_follows_editor = follow;
        if (follow)
            stopTimer();
        else if (m_ticking && !isTimerRunning())
            startTimerHz (TICK_HZ);
    }
    bool followsEditorTicks() const { return m_follows_editor; }

    /** The editor's refresh tick: the panel's tick while it follows the editor and ticks. */
    void editorTick()
    {
        if (m_follows_editor && m_ticking)
            timerCallback();
    }

    /** A panel asset changed its look: the whole panel repaints. */
    void assetNeedsRepaint (KV_Asset*) override { repaint(); }

    /** Focus tracking, then the product's display update; the two read the pointer from the
        pointer watch, which asks the window system at most once in the tick. */
    void timerCallback() override
    {
        const KV_PointerWatch::Tick tick (m_pointer_watch);
        focusTrackingTick();
        static_cast<P*> (this)->timerCallbackDerived();
    }

    /** Left or middle button: the panel takes the keyboard focus. Right button: the editor's
        right-click menu, posted (see the class notes); the focus stays. */
    void mouseDown (const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown())
        {
            grabKeyboardFocus();
            return;
        }
        auto* editor = findParentComponentOfClass<QuorvaneLabsEditor>();
        if (editor == nullptr)
            return;
        juce::MessageManager::callAsync (
            [weak = juce::Component::SafePointer<QuorvaneLabsEditor> (editor)]
            {
                if (auto* e = weak.getComponent())
                    e->showGlobalContextMenu (menuEventFor (*e), buildContextMenu());
            });
    }

    /** The keyboard shortcuts (see KV_ShortcutPanel); a consumed key goes no further. */
    bool keyPressed (const juce::KeyPress& key) override { return handleShortcutKey (*this, key); }
    /** Releases held toggle keys; key state changes always pass on. */
    bool keyStateChanged (bool isKeyDown) override { return handleShortcutKeyState (isKeyDown); }
    /** One step of keyboard focus tracking: the key handler's focus and the focus frame. */
    void focusTrackingTick() { trackShortcutFocus (*this); }
    /** The focus frame over the children, while shown and "Show Focus" is on. */
    void paintOverChildren (juce::Graphics& g) override { paintFocusFrame (g, *this); }

    /** "Shortcuts..." and a separator: the items the panel's menu shows before the editor's. */
    static juce::PopupMenu buildContextMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (SHORTCUTS_MENU_ID, "Shortcuts...", true, false);
        menu.addSeparator();
        return menu;
    }

    //==============================================================================
    /** The product's slider controls and buttons (not owned). */
    juce::Array<KV_Slider*> m_sliders;
    juce::Array<KV_Button*> m_buttons;
    /** Every parameter slider whose edits the panel forwards (not owned). */
    juce::Array<juce::Slider*> m_all_sliders;
    UberParamManager* m_param_manager = nullptr;
    KV_UI_State* m_ui_state = nullptr;
    /** The vector background (the process's document, taken on first use) and the raster of
        it the panel shows (the process's, of the panel's pixel size). */
    std::shared_ptr<KV_SvgDocument> m_background_document;
    juce::Image m_background_image;
    /** 0 in L/R mode, 1 in M/S mode. */
    int m_channel_mode = 0;
    /** From startTicking to stopTicking. */
    bool m_ticking = false;
    /** The editor's tick drives the panel's (followEditorTicks). */
    bool m_follows_editor = false;

protected:
    /** The parameter index of a listed slider; -1 for a slider that is not listed. */
    int parameterIndexOf (juce::Slider* slider) const
    {
        if (!m_all_sliders.contains (slider))
            return -1;
        auto* bound = dynamic_cast<BetterSlider*> (slider);
        return bound != nullptr ? bound->getParameterIndex() : -1;
    }

private:
    auto* processor() { return static_cast<P*> (this)->m_processor; }

    /** A plain press at the editor's origin from the main mouse source, made now. */
    static juce::MouseEvent menuEventFor (juce::Component& editor)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &editor,
                                 &editor, now, {}, now, 1, false);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_MainComponentBase)
};
