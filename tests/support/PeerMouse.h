#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumbra_test
{
/** Feeds one mouse event to a window on the desktop as the window system would deliver it:
    the main mouse at `local` (a point of the window's component; outside it too, as when the
    pointer leaves the window) with these buttons and modifiers. Each call takes the next
    event time from `time`. Needs the window's peer (a display). */
inline void sendMouse (juce::Component& window, juce::Point<float> local, juce::int64& time,
                       juce::ModifierKeys mods = {})
{
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, ++time);
}
/** A left click at a point of a component that is showing, delivered to the window it lies
    in: the pointer moves there, presses and releases. */
inline void clickOnDisplay (juce::Component& target, juce::Point<int> local, juce::int64& time)
{
    auto* window = target.getTopLevelComponent();
    const auto at = window->getLocalPoint (&target, local).toFloat();
    sendMouse (*window, at, time);
    sendMouse (*window, at, time, juce::ModifierKeys::leftButtonModifier);
    sendMouse (*window, at, time);
}

/** The same in the middle of the component. */
inline void clickOnDisplay (juce::Component& target, juce::int64& time)
{
    clickOnDisplay (target, target.getLocalBounds().getCentre(), time);
}
} // namespace lumbra_test
