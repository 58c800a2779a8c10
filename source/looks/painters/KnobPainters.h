#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Knob painters of the painter library: rotary knobs drawn for a slider in three styles, on
    one shared body, with a faint noise texture (see KnobTexture.h) that turns with the pointer.
    Free functions without state; each paints into the context it is given and allocates only
    JUCE's path and gradient storage. They run on whatever thread paints.

    Common to the styled painters (drawQVLKnobB, drawQVLChickenKnob, drawQVLChickenKnobB):
    - The pointer sweeps 264 degrees: -132 at the slider's minimum, straight up at mid-range,
      +132 at its maximum; the slider's skew and rotary parameters are not consulted and values
      beyond the range turn further. A slider whose range is empty or whose value is not finite
      points at the minimum.
    - The knob square: a box wider than tall gives a square of its height centred across it; a
      `limit` above 0 and below the square's side shrinks it to a centred square of that side;
      a box taller than wide keeps its width and the knob sits at its top.
    - The texture and some gradients are anchored at the context's origin, so pass boxes in the
      slider's own coordinates (top-left at 0, 0).
    - A square without area, or a scale that is not finite and positive, draws nothing.
    - The 7-argument forms are the 8-argument forms with limit 0 (none). */
namespace LookAndFeelQVL
{
/** Draw nothing (kept for callers of the plain knob). */
void drawQVLKnob (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float scale);
void drawQVLKnob (juce::Graphics& g, int x, int y, int width, int height, int limit, juce::Slider& slider, float scale);

/** The shared knob body in `body`: outer and drop shadows (growing with the scale), a bevelled
    rim, the face and a sheen. Leaves the sheen gradient as the context's fill. */
void drawQVLKnobBBase (juce::Graphics& g, const juce::Rectangle<float>& body, float scale);

/** A dark knob with a bevelled rim, a white glow, grip notches (35 per unit of scale), a centre
    cap and white pointer marks. Its proportions depend on the box width over the scale: below
    70 small, below 77 medium, else large. Restores clip and opacity but leaves the cap gradient
    as the context's fill. */
void drawQVLKnobB (juce::Graphics& g, int x, int y, int width, int height, int limit, juce::Slider& slider,
                   float scale);
void drawQVLKnobB (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float scale);

/** A knob carrying a pointed blade of flat faces lit by the pointer's angle, over shadows of
    which trunc(4 x scale) grow with the scale. Restores the graphics state fully. */
void drawQVLChickenKnob (juce::Graphics& g, int x, int y, int width, int height, int limit, juce::Slider& slider,
                         float scale);
void drawQVLChickenKnob (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float scale);

/** A blade knob with curved blade sides, an oval hub and eight fixed shadows. Restores the
    graphics state fully. */
void drawQVLChickenKnobB (juce::Graphics& g, int x, int y, int width, int height, int limit, juce::Slider& slider,
                          float scale);
void drawQVLChickenKnobB (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float scale);

/** The light level of a face whose light angle is `lightAngle` when the knob points at `angle`
    (radians): (cos (angle - lightAngle) + 1) / 2, squared when `squared` is set. 1 when the two
    agree, 0 when they are opposite. */
float getBrightness (float angle, float lightAngle, bool squared);
} // namespace LookAndFeelQVL
