#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The outlines the settings dialog draws, as SVG path data (our own drawings): a computer
    mouse seen from above (its two buttons and body as holes in the outline) and the maker's
    logo, a ring with a tail. Read with `juce::Drawable::parseSVGPath`. */
extern const char* const mousePathData;
extern const char* const logoPathData;

/** The settings dialog's mouse switch: which mouse button drags continuously and which in
    steps. A toggle button drawn as a mouse between two words, "Continuous" on the left and
    "Stepped" on the right while it is on, the other way round while it is off; an engraved
    look (a white copy one pixel higher). Repaints on mouse activity; lays nothing out.
    Message thread only; the path is parsed once, at construction. */
class MouseToggleButton : public juce::ToggleButton
{
public:
    MouseToggleButton();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override {}

    /** The left and the right word for a toggle state. */
    static juce::String leftWord (bool on) { return on ? "Continuous" : "Stepped"; }
    static juce::String rightWord (bool on) { return on ? "Stepped" : "Continuous"; }

private:
    juce::Path mouse;
};

/** The blue dot with an exclamation mark beside the "Updates" button while an update is
    known. Paints its bounds only; lays nothing out. */
class MenuMarker : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
    void resized() override {}
};
