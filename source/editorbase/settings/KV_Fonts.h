#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Open Sans typefaces of the settings dialog and the help tips: Regular, Semibold and
    Italic, made from the embedded font files.

    Each typeface is made once per process, on its first use (the first use is guarded, so two
    threads asking at once still make one), and kept until the module is unloaded; later calls
    only copy a counted reference and set a height, so looks may ask in every paint. They are
    separate from FontManager's typefaces, whose instance the processors delete and remake. */
class KV_Fonts
{
public:
    KV_Fonts() = delete;

    /** Open Sans Regular at the given height (already scaled). */
    static juce::Font getRegular (float height);

    /** Open Sans Semibold at the given height: the settings' and the tips' bold text. */
    static juce::Font getBold (float height);

    /** Open Sans Italic at the given height: italic runs and note lines of the help tips. */
    static juce::Font getItalic (float height);
};
