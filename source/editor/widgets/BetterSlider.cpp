/*
 * Turns drags, wheel movement, typed text and menu choices into normalised values of one bound
 * parameter. Drags run through juce::Slider, which asks snapValue for the final value; that method
 * reads the button and modifier state the mouse handlers recorded just before. The wheel works out
 * its own target, and wheelStep then sends it between a simulated press and release. The snap
 * point menu answers later through a static callback, so the slider may be gone or rebound by
 * then.
 */
#include "widgets/BetterSlider.h"

#include "Parameter.h"
#include "painters/LookAndFeelQVL.h"

namespace
{
// A trackpad's deltas are scaled by this before they count as wheel notches.
constexpr double SMOOTH_WHEEL_FACTOR = 25.6;
// Accumulated trackpad movement that makes one step through the snap points.
constexpr double SMOOTH_SNAP_THRESHOLD = 1.2;

bool isInverted (const Parameter* p) { return p != nullptr && (p->getFlags() & PARAM_INVERTED) != 0; }

// The event of a wheel step without modifiers, so that its press handling starts a drag and
// nothing else (Alt would reset the value to the default, a right button open the menu).
juce::MouseEvent withoutModifiers (const juce::MouseEvent& e)
{
    return juce::MouseEvent (e.source, e.position, juce::ModifierKeys(), e.pressure, e.orientation, e.rotation, e.tiltX,
                             e.tiltY, e.eventComponent, e.originalComponent, e.eventTime, e.mouseDownPosition,
                             e.mouseDownTime, 1, false);
}
} // namespace

BetterSlider::BetterSlider (const juce::String& name) : juce::Slider (name)
{
    setRepaintsOnMouseActivity (false);
    setOpaque (false);
    setBufferedToImage (true);
    addListener (&m_delivery);
}

BetterSlider::~BetterSlider()
{
    // The listener is a member and is destroyed before the base class, so it leaves the slider's
    // list while it still exists.
    removeListener (&m_delivery);
    if (m_popup_open)
        juce::PopupMenu::dismissAllActiveMenus();
}

void BetterSlider::setParameterInfo (Parameter* p, int index)
{
    m_parameter = p;
    m_parameter_index = index;
    // Unbinding stops here: range, value and text box setting stay as the last parameter left
    // them.
    if (p == nullptr)
        return;

    float lo = 0.0f, hi = 1.0f;
    p->getVisualRangeNormalized (lo, hi);
    m_ruler.setVisualRange (lo, hi);

    // juce::Slider needs min < max: the ordered pair, and 0..1 for an empty range.
    double minimum = juce::jmin (lo, hi), maximum = juce::jmax (lo, hi);
    if (!(minimum < maximum))
    {
        minimum = 0.0;
        maximum = 1.0;
    }
    // Five steps give an interval of 1 / 4 = 0.25; zero or one step gives 0, which juce::Slider
    // treats as continuous. The range is set before the value because juce::Slider clamps a new
    // value to its current range.
    const int steps = p->getStepsCount();
    setRange (minimum, maximum, steps > 1 ? 1.0 / (steps - 1) : 0.0);
    juce::Slider::setValue (snapValue (p->getNormalizedValue(), notDragging), juce::dontSendNotification);
    m_increment = (double)p->getIncrement (true);
    setDoubleClickReturnValue (true, (double)p->logicalToNormalized (p->getDefaultValue()), juce::ModifierKeys::altModifier);
    if (steps == 0)
        setTextBoxIsEditable (true);
}

void BetterSlider::setValue (double value, juce::NotificationType notification)
{
    juce::Slider::setValue (snapValue (value, notDragging), notification);
}

void BetterSlider::setScale (float scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // Setting unchanged bounds does not trigger a layout, so the ruler is laid out directly when
    // only the scale differs.
    if (m_ruler.m_scale != scale)
    {
        m_ruler.m_scale = scale;
        m_ruler.resized();
    }
    resized();
}

double BetterSlider::snapValue (double value, juce::Slider::DragMode)
{
    // The press of a wheel step must not move the value (the step sets it afterwards).
    if (m_wheel_press)
        return getValue();

    if (m_parameter != nullptr && m_parameter->getNumSnapValues() > 0 && m_mouse_down)
    {
        // The modifier reverses the mode: with snapping by default, a plain drag gives true !=
        // false and snaps, while a Ctrl drag gives true != true and stays free.
        const bool inverted = (m_last_mods & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier)) != 0;
        if (m_snap_by_default != inverted)
            return m_parameter->snapNormalizedValue ((float)value);
    }
    return value;
}

juce::String BetterSlider::getTextFromValue (double value)
{
    if (m_string_convert != nullptr)
    {
        juce::String text;
        m_string_convert (value, &text);
        return text;
    }
    if (m_parameter != nullptr)
        return m_parameter->normalizedToTextLabel ((float)value);
    return juce::String (value, 2);
}

double BetterSlider::getValueFromText (const juce::String& text)
{
    float value = 0.0f;
    if (m_parameter != nullptr && m_parameter->textToNormalizedFromUI (text, value))
        return value;
    return getValue();
}

// Needs a bound parameter and an index inside its snap list; neither is checked here, so callers
// do it.
double BetterSlider::snapPosition (int i) const
{
    return (double)m_parameter->logicalToNormalized (m_parameter->getSnapValueList()[i]);
}

void BetterSlider::mouseDown (const juce::MouseEvent& e)
{
    // Both fields are set before the base call, because the base class may already move the value
    // during the press and snapValue reads them.
    m_mouse_down = true;
    m_last_mods = e.mods.getRawFlags();
    juce::Slider::mouseDown (e);
}

void BetterSlider::mouseDrag (const juce::MouseEvent& e)
{
    m_mouse_down = true;
    m_last_mods = e.mods.getRawFlags();
    juce::Slider::mouseDrag (e);
}

void BetterSlider::mouseUp (const juce::MouseEvent& e)
{
    // The flag drops only after the base class has handled the release, so snapping still applies
    // during it.
    juce::Slider::mouseUp (e);
    m_mouse_down = false;
}

void BetterSlider::mouseEnter (const juce::MouseEvent& e)
{
    // Leftover trackpad movement from an earlier visit must not count towards the next step.
    m_wheel_accumulator = 0.0;
    juce::Slider::mouseEnter (e);
}

void BetterSlider::mouseExit (const juce::MouseEvent& e)
{
    m_wheel_accumulator = 0.0;
    juce::Slider::mouseExit (e);
}

void BetterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const double dy = wheel.deltaY;
    if (dy == 0.0)
        return; // horizontal-only wheel events are swallowed

    // As juce::Slider does: a disabled slider (or one without wheel) leaves the wheel to its parent.
    if (!isEnabled() || !isScrollWheelEnabled())
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    const bool inverted = isInverted (m_parameter);
    const double current = getValue();
    const int snapCount = m_parameter != nullptr ? m_parameter->getNumSnapValues() : 0;
    double newValue = current;

    if (snapCount > 0 && e.mods.isCtrlDown() != m_snap_by_default)
    {
        int i = m_parameter->snapNormalizedValueToIndex ((float)current);
        const double c = snapPosition (i);

        int d = dy > 0.0 ? 1 : -1;
        if (wheel.isSmooth)
        {
            // Movement adds up with its sign until it reaches the threshold. With deltas of 0.02
            // the sum goes 0.512, 1.024, 1.536: the third event makes one step, and the 0.336
            // beyond the threshold is dropped.
            const double a = m_wheel_accumulator + SMOOTH_WHEEL_FACTOR * dy;
            if (std::abs (a) < SMOOTH_SNAP_THRESHOLD)
            {
                m_wheel_accumulator = a;
                return; // not a step yet
            }
            d = a > 0.0 ? 1 : -1;
            m_wheel_accumulator = 0.0;
        }
        if (inverted && m_snap_by_default)
            d = -d;
        if (wheel.isReversed)
            d = -d;

        // The first step lands on the nearest point in its direction. Compared at the
        // parameter's precision: a value that came from a snap point sits exactly on it.
        const auto here = (float)current;
        // With points at 0, 0.5 and 1 and a value of 0.4 whose nearest point is 0.5, a step up
        // keeps that index and lands on 0.5, while a step down moves on to 0. From exactly 0.5, up
        // goes to 1. The clamp below holds the index at either end of the list.
        if (d > 0 && here >= (float)c)
            ++i;
        else if (d < 0 && here <= (float)c)
            --i;
        newValue = snapPosition (juce::jlimit (0, snapCount - 1, i));
    }
    else
    {
        double delta = 0.0;
        if (getInterval() > 0.0)
        {
            if (wheel.isSmooth)
                return; // a trackpad does not step a stepped parameter
            delta = dy > 0.0 ? getInterval() : -getInterval();
        }
        else
        {
            // With an increment of 0.05 a wheel notch moves 0.05 whatever its delta, or 0.005 with
            // Shift; a trackpad delta of 0.02 moves 0.512 * 0.05 = 0.0256.
            delta = (wheel.isSmooth ? SMOOTH_WHEEL_FACTOR * dy : (dy > 0.0 ? 1.0 : -1.0)) * m_increment;
            if (e.mods.isShiftDown() && !e.mods.isCtrlDown() && !m_fine_wheel_disabled)
                delta *= 0.1;
        }
        if (inverted)
            delta = -delta;
        if (wheel.isReversed)
            delta = -delta;
        newValue = current + delta;
    }

    wheelStep (e, juce::jlimit (getMinimum(), getMaximum(), newValue));
}

// Calls the base handlers directly, so m_mouse_down is left alone and the step does not count as a
// held button. The change is sent synchronously because an asynchronous one would reach listeners
// after the drag-end notification, outside the gesture.
void BetterSlider::wheelStep (const juce::MouseEvent& e, double newValue)
{
    const auto plain = withoutModifiers (e);
    m_wheel_press = true;
    juce::Slider::mouseDown (plain); // drag-start notification
    m_wheel_press = false;
    juce::Slider::setValue (snapValue (newValue, notDragging), juce::sendNotificationSync);
    juce::Slider::mouseUp (plain); // drag-end notification
}

void BetterSlider::showPopup()
{
    if (m_popup_open || m_parameter == nullptr)
        return;

    // Item ids are the snap index plus one, since a menu result of 0 means it was dismissed
    // without a choice.
    const int current = m_parameter->snapNormalizedValueToIndex ((float)getValue()) + 1;
    const auto& snaps = m_parameter->getSnapValueList();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    for (int k = 0; k < snaps.size(); ++k)
        menu.addItem (k + 1, m_parameter->logicalToTextLabel (snaps[k]), true, k + 1 == current);

    m_popup_open = true;
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withItemThatMustBeVisible (current)
                            .withMinimumWidth (getWidth())
                            .withMaximumNumColumns (1)
                            .withStandardItemHeight (juce::jlimit (12, 24, getHeight())),
                        juce::ModalCallbackFunction::forComponent (popupMenuFinishedCallback, this));
}

void BetterSlider::popupMenuFinishedCallback (int result, BetterSlider* slider)
{
    // The callback receives null when the slider was deleted while the menu was open.
    if (slider == nullptr)
        return;
    slider->m_popup_open = false;
    if (result == 0 || slider->m_parameter == nullptr)
        return;

    // Discards any text still being typed, so that it cannot replace the chosen value afterwards.
    // The current item is looked up again because the value may have changed since the menu
    // opened.
    slider->hideTextBox (true);
    const int current = slider->m_parameter->snapNormalizedValueToIndex ((float)slider->getValue()) + 1;
    if (result == current || result <= 0 || result > slider->m_parameter->getNumSnapValues())
        return;
    slider->setValue (slider->snapPosition (result - 1), juce::sendNotificationSync);
}

void BetterSlider::paintOverChildren (juce::Graphics& g)
{
    // The header's paint() is empty, so the slider body is drawn here, on top of its children.
    juce::Slider::paint (g);
    paintMarker (g);
    paintDot (g);
}

void BetterSlider::paintMarker (juce::Graphics& g)
{
    if (m_draw_marker)
        LookAndFeelQVL::drawMarker (g, 0, 0, getWidth(), getHeight() - getTextBoxHeight(), m_marker_value, m_scale);
}

void BetterSlider::paintDot (juce::Graphics& g)
{
    if (!m_draw_dot || m_dot_colour.isTransparent())
        return;

    g.setColour (m_dot_colour);
    if (!m_dot_area.isEmpty())
    {
        g.fillEllipse (m_dot_area);
    }
    else if (getWidth() == 54)
    {
        g.fillEllipse (15.786f, 14.286f, 21.429f, 21.429f);
    }
    else
    {
        // A text box 35 wide gives d = 10, so a slider 60 wide gets an ellipse 40 wide starting at
        // x = 9. The lower limit of 0 keeps the size from going negative when the insets exceed
        // the space.
        const float d = (float)getTextBoxWidth() / 3.5f;
        g.fillEllipse (d - 1.0f, d, juce::jmax (0.0f, (float)getWidth() - 2.0f * d),
                       juce::jmax (0.0f, (float)getTextBoxHeight() - 2.0f * d));
    }
}

void BetterSlider::resized()
{
    juce::Slider::resized();
    m_ruler.setBounds (getLocalBounds().withHeight (juce::jmax (0, getHeight() - getTextBoxHeight())));
}
