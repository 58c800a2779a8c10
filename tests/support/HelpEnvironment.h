#pragma once

// What the help mode reads of the desktop, fixed for tests and gallery sheets.

#include "HeadlessPeer.h"
#include "help/KV_HelpOverlay.h"

namespace lumbra_test
{
/** The editor's window has the focus, no button was pressed, nothing drags, and the pointer is
    at `pointer` (screen coordinates; it must outlive the overlays). With `headlessTip` the tip's
    window is a HeadlessPeer (no display needed) and the screen is large; otherwise both are real. */
inline KV_HelpOverlay::Environment fixedHelpEnvironment (const juce::Point<int>& pointer, bool headlessTip)
{
    KV_HelpOverlay::Environment env;
    env.windowHasFocus = [] { return true; };
    env.clickCounter = [] { return 0; };
    env.pointerOnScreen = [&pointer] { return pointer; };
    env.isDragging = [] { return false; };
    if (headlessTip)
    {
        env.tipPeer = [] (juce::Component& c, int flags) { return new HeadlessPeer (c, flags); };
        env.screenAreas = [] { return juce::RectangleList<int> ({0, 0, 4000, 3000}); };
    }
    return env;
}
} // namespace lumbra_test
