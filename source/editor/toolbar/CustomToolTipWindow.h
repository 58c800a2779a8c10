#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltip window: JUCE's tooltip window that offers a tip only while it is
    enabled (JUCE's own window ignores that), the host process is in the foreground, no mouse
    button is held and the component under the mouse is not blocked by a modal component.

    It hears the mouse events of the whole process (a click or the wheel dismisses a shown tip)
    only while a tip shows: JUCE's window listens all the time, although it ignores every event
    while hidden, and a global listener makes the desktop poll the pointer ten times a second.
    Costs JUCE's tooltip timer (about eight mouse look-ups a second), plus the desktop's ten
    while a tip shows; message thread only. */
class CustomToolTipWindow : public juce::TooltipWindow
{
public:
    /** No parent component: the window goes on the desktop when it shows a tip. */
    explicit CustomToolTipWindow (int millisecondsBeforeTipAppears = 700);
    ~CustomToolTipWindow() override;

    /** The component's tooltip, or "" when one of the conditions above does not hold. */
    juce::String getTipFor (juce::Component&) override;
    /** Listens to the process's mouse events while shown. */
    void visibilityChanged() override;

private:
    /** JUCE's window listened (the main mouse can hover). */
    const bool m_listens_globally;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToolTipWindow)
};
