#pragma once

#include <juce_graphics/juce_graphics.h>

/** Panel painters in the Brasko style: a blue panel with a bevelled frame, a neutral grey
    panel, light and shadow bulges along a panel's edges, and a recessed black display well.

    Each painter draws a fixed sequence of fills over a box in the context's pixels and keeps
    nothing: it allocates only JUCE's path and gradient storage and runs on whatever thread
    paints. The box, corner sizes and depths are used as passed; insets, offsets and corners
    derived from `scale` are whole pixels (k x scale rounded, halves away from zero). Painters
    restore any clip they reduce and leave the last colour or fill they used set on the context.
    A box, corner size or depth that is not finite, or a box without area for the panels and
    the well, draws nothing. */
class BraskoBackground
{
public:
    /** The interface scale (1.0 draws design sizes); read by drawBluePanel and drawBraskoDisplay. */
    float scale = 1.0f;

    /** Light bulges inside the left (alpha 0x27) and top (0x2b) sides, shadow bulges (0x34000000)
        inside the right and bottom sides: each three quarters of its depth thick at the middle of
        its side, thinning to nothing at the corners. A side whose depth is 0 or less is left
        out. */
    void drawEdges (juce::Graphics& g, juce::Rectangle<float> area, float leftDepth, float topDepth, float rightDepth,
                    float bottomDepth) const;

    /** The blue panel (0xff264980 darkening downwards) with a frame light along the top and left
        and dark along the right and bottom; `highlight` keeps the top tenth at full colour and
        lays a white veil over the upper 0.6 of the panel. */
    void drawBluePanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, bool highlight) const;

    /** A dark grey panel with a bright top strip and a sheen from the top-left corner that has
        faded out by the middle of the diagonal. */
    void drawGreyPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) const;

    /** A black display well with a soft drop shadow, a glow fading down from the box's top, a lit
        rim and a reflection along the bottom that is higher at the right. */
    void drawBraskoDisplay (juce::Graphics& g, juce::Rectangle<float> area) const;
};
