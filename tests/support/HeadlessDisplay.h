#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumbra_test
{
/** Gives JUCE one 1920 x 1080 display when it found none (no X server), so that components
    which place themselves on a monitor (alert windows, for example) can be built and painted
    into images without a display. Call it on the message thread before building them. */
inline void ensureHeadlessDisplay()
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    if (!displays.displays.isEmpty())
        return;

    juce::Displays::Display display;
    display.isMain = true;
    display.totalArea = {0, 0, 1920, 1080};
    display.userArea = display.totalArea;
    display.scale = 1.0;
    display.dpi = 96.0;
    displays.displays.add (display);
}
} // namespace lumbra_test
