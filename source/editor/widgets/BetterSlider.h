#pragma once

#include "widgets/ParamManagerComponent.h"
#include "widgets/RotaryRuler.h"

/** The parameter-bound slider. Its value is the bound parameter's normalised value; range,
    steps, default, texts and snap points come from the parameter (`setParameterInfo`).

    - Snapping: while a mouse button is held, values snap to the parameter's snap points on
      plain drags in snap-by-default mode and on Ctrl- or right-button drags otherwise; values
      set by code never snap.
    - Wheel: free steps of the parameter's increment (a tenth with Shift), one interval for a
      stepped parameter, or steps through the snap points (with Ctrl, or without it in
      snap-by-default mode); trackpad deltas are accumulated. Each step is framed by one
      drag-start and one drag-end notification, so the editor opens one host gesture and one
      undo step for it.
    - Double-click or Alt-click returns the default; typed text the parameter cannot read is
      ignored.

    The slider's range is always ordered (min below max) even where the parameter's visual
    range comes swapped; the ruler keeps the pair as given. Buffered to an image, no repaint
    on mouse activity; message thread only. */
class BetterSlider : public juce::Slider, public ParamManagerComponent
{
public:
    using StringConvert = void (*) (double value, juce::String* text);

    explicit BetterSlider (const juce::String& name);
    ~BetterSlider() override;

    /** Binds the slider: range, interval, value (without notification), wheel increment and
        the default for double- and Alt-clicks. Called again when the default changed. */
    void setParameterInfo (Parameter* parameter, int index) override;

    void setStringConvert (StringConvert convert) { m_string_convert = convert; }

    /** Sets the value after the snap rule (values set by code pass unchanged). */
    void setValue (double value, juce::NotificationType notification);

    /** A value was sent with asynchronous notification and the listeners have not heard it
        yet: the bound parameter still holds an older value, so any report of that parameter
        that arrives meanwhile is older than this slider's value. */
    bool hasUndeliveredValue() const { return m_delivery.pending; }
    void valueChanged() override { m_delivery.pending = true; }

    /** The interface scale; a change passes it to the ruler and lays the slider out again. */
    void setScale (float scale);
    float getScale() const { return m_scale; }

    double snapValue (double value, juce::Slider::DragMode) override;
    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    /** Opens the menu of snap points (asynchronously); nothing while it is open. */
    void showPopup();
    static void popupMenuFinishedCallback (int result, BetterSlider* slider);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override {}
    void visibilityChanged() override {}
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    RotaryRuler& getRuler() { return m_ruler; }

    bool m_draw_dot = false;            // paint the dot overlay
    juce::Colour m_dot_colour {juce::Colours::black};
    bool m_draw_marker = false;         // paint the value marker overlay
    float m_marker_value = 0.5f;
    juce::Rectangle<float> m_dot_area;  // where the dot goes, when not empty
    bool m_snap_by_default = false;     // snap points apply without a modifier
    bool m_fine_wheel_disabled = false; // Shift does not make wheel steps finer

protected:
    /** The value marker (with `m_draw_marker`) in the square above the text box, and the dot
        overlay (with `m_draw_dot`); `paintOverChildren` paints the body, then these two. */
    void paintMarker (juce::Graphics&);
    void paintDot (juce::Graphics&);

    /** The normalised position of snap value i. */
    double snapPosition (int i) const;
    void wheelStep (const juce::MouseEvent&, double newValue);

    RotaryRuler m_ruler;
    float m_scale = 1.0f;
    StringConvert m_string_convert = nullptr;
    double m_increment = 0.05;
    double m_wheel_accumulator = 0.0;
    bool m_mouse_down = false;
    int m_last_mods = 0;
    bool m_popup_open = false;
    bool m_wheel_press = false; // the press handling of a wheel step is running

private:
    /** Hears every delivery of a change, after the slider's other listeners (it is the first
        one added, and JUCE calls the last added first): the value has been delivered. */
    struct Delivery : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { pending = false; }
        bool pending = false;
    } m_delivery;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};
