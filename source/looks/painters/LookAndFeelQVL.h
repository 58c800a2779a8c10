#pragma once

#include <juce_graphics/juce_graphics.h>

/** The painter library: free drawing functions without state for rotary controls. Each paints
    into the context it is given and leaves the last colour or fill it used set there; none
    reduces the clip. Angles are 0 at 12 o'clock and grow clockwise. They allocate only JUCE's
    path storage and run on whatever thread paints (the message thread for the editor). */
namespace LookAndFeelQVL
{
/** One value marker: a thin white wedge of a ring (inner radius 0.866 of the outer) with a
    0x25000000 shadow moved right and down by `shadowOffset` (callers pass their interface
    scale). Values 0, 0.5 and 1 point at -132, 0 and +132 degrees; values are not clamped.
    The marker lies in the square of the box's shorter side: centred across a wide box, at the
    top of a tall one. It keeps an outer chord of about 4 pixels on squares under about 83
    pixels. A box without area, or a value or offset that is not finite, draws nothing. */
void drawMarker (juce::Graphics& g, int x, int y, int width, int height, float value, float shadowOffset);

/** A marker of the second style: values 0 and 1 at -140 and +140 degrees, a thinner ring
    (0.95), the marker square inset by 9 x `scale` on every side, filled once in 0xaaffffff
    without shadow. A square that the inset leaves without area draws nothing, as does a value
    or scale that is not finite. */
void drawMarker2 (juce::Graphics& g, int x, int y, int width, int height, float value, float scale);

/** A scale of `steps` + 1 evenly spaced tick wedges from `startDegrees` over `spanDegrees` in
    the ellipse inscribed in `area` (ring 0.904), faded in from the left (tick colour at 0.1 of
    its alpha to full) over a faint shadow moved by `shadowOffset`; then two wider end ticks
    (ring 0.88) at the first and last tick in `tickColour` over `endShadowColour`. Fewer than 0
    steps draw the end ticks only. 0 steps draw one tick at the start with both end ticks on
    it. Angles, area or offset that are not finite draw nothing. */
void drawMarkersB (juce::Graphics& g, juce::Rectangle<float> area, int steps, float startDegrees, float spanDegrees,
                   juce::Colour tickColour, juce::Colour endShadowColour, float shadowOffset);

/** Takes drawMarkersB's arguments and draws nothing. */
void drawMarkers (juce::Graphics& g, juce::Rectangle<float> area, int steps, float startDegrees, float spanDegrees,
                  juce::Colour tickColour, juce::Colour endShadowColour, float shadowOffset);
} // namespace LookAndFeelQVL

// The rest of the painter library: display backgrounds, knobs and the panel painter classes.
#include "painters/BraskoBackground.h"
#include "painters/DisplayBackgrounds.h"
#include "painters/FerrinBackground.h"
#include "painters/GlentBackground.h"
#include "painters/KnobPainters.h"
