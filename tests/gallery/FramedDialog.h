#pragma once

#include "SheetHelpers.h"
#include "dialogs/WindowOverlay.h"

namespace gallery
{
/** A framework dialog as its window shows it: the overlay, drawn unbuffered at a scale, under
    the framework title bar (the window is not put on the desktop). */
struct FramedDialog
{
    FramedDialog (WindowOverlay& overlay, float scale)
        : frame (overlay.getTitle(), prepared (overlay, scale), scale, (int)(30.5f * scale), juce::Colour (0xffeeeeee)),
          window (frame.window)
    {
    }

    static juce::Component& prepared (WindowOverlay& overlay, float scale)
    {
        overlay.setScale (scale);
        overlay.setBufferedToImage (false);
        return overlay;
    }

    FramedWindow frame;
    juce::DocumentWindow& window;
};
} // namespace gallery
