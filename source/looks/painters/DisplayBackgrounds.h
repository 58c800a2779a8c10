#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Display-background painters of the painter library: dark, recessed screens inside lit
    frames, to stand behind meters and plots. Free functions without state: each paints into the
    context it is given, in that context's pixels, and allocates only JUCE's path and gradient
    storage. They run on whatever thread paints. The scale argument is the interface scale
    (1.0 at design size). */
namespace LookAndFeelQVL
{
/** A bezel of seven rounded layers around a near-black screen with a soft drop shadow, over
    the box (x, y, width, height). Without `fullStrength` every layer and the screen are drawn
    at 0.3 of their alpha. With `reflection` a faint white veil (0x10ffffff, whatever the
    strength) covers the top of the bezel, reaching further down on the left than on the right.
    Insets of the outer five layers and the screen are fixed pixels; those of the two inner
    layers and the shadow radius follow the scale. Ends by setting the context's opacity to 1.
    A box without area, or a scale that is not finite and positive, draws nothing. */
void drawLargeDisplayBackground (juce::Graphics& g, int x, int y, int width, int height, bool fullStrength, float scale,
                                 bool reflection);

/** A thin framed panel over `box`: a gradient frame of `scale` pixels whose upper-left half is
    shaded darker, a near-black gap, and a rounded inner panel with a vertical gradient that is
    brightest near its top. Both gradients are anchored at the context's origin (0, 0), not at
    the box. A box without height, or a scale that is not finite and positive, draws nothing. */
void drawDisplayBackground (juce::Graphics& g, const juce::Rectangle<int>& box, float scale);

/** drawDisplayBackground over the component's local bounds (0, 0, width, height). */
void drawDisplayBackground (juce::Graphics& g, juce::Component& component, float scale);

/** The framed panel in the Glent style: tighter corners, a hard step halfway down the frame,
    and a flat brighter band at the top of the panel. Its gradients move with the box. A box
    without height, or a scale that is not finite and positive, draws nothing. */
void drawGlentDisplayBackground (juce::Graphics& g, const juce::Rectangle<int>& box, float scale);
} // namespace LookAndFeelQVL
