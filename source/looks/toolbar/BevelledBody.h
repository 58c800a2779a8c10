#pragma once

#include <juce_graphics/juce_graphics.h>

namespace looks
{
/** The bevelled body of the toolbar's controls and of the vector buttons' icon bodies: three
    rounded rectangles in six shades of `base` (outer rim 0.52 to 0.34, light rim 1 to 0.7,
    face 0.64 to 0.36 of its brightness), which leave a one-pixel transparent margin at the left
    and top, a one-pixel light rim at the left and top and a dark rim at the right and bottom.

    Pressed (`down`) darkens all six shades to 0.7; disabled halves the outer rim's alpha and
    the brightness of the other five. The gradients lie at fixed heights of the context (1 to
    h - 1, 1 to h - 3, 2 to h - 3, h being the box height), whatever the box's position: callers
    pass boxes at (0, 0). Insets are whole pixels at every scale; only `cornerSize` scales.
    Draws only; keeps nothing and allocates only JUCE's path storage. */
void drawBevelledBody (juce::Graphics& g, juce::Rectangle<float> box, bool down, bool enabled, juce::Colour base,
                       float cornerSize);
} // namespace looks
