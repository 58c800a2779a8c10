#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltip window: JUCE's tooltip window that offers a tip only while it is
    enabled (JUCE's own window ignores that), the host process is in the foreground, no mouse
    button is held and the component under the mouse is not blocked by a modal component.
    Costs JUCE's tooltip timer (about eight mouse look-ups a second); message thread only. */
class CustomToolTipWindow : public juce::TooltipWindow
{
public:
    /** No parent component: the window goes on the desktop when it shows a tip. */
    explicit CustomToolTipWindow (int millisecondsBeforeTipAppears = 700);
    ~CustomToolTipWindow() override;

    /** The component's tooltip, or "" when one of the conditions above does not hold. */
    juce::String getTipFor (juce::Component&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToolTipWindow)
};
