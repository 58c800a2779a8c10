/*
 * Passes text straight to and from JUCE's system clipboard, holding no state between calls.
 */
#include "desktop/Clipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

void DesktopClipboard::copyText (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); }

juce::String DesktopClipboard::getText() { return juce::SystemClipboard::getTextFromClipboard(); }
