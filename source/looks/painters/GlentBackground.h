#pragma once

#include <juce_graphics/juce_graphics.h>

/** Panel painters in the Glent style: edge bulges, a shadow outside a box's right edge, a lens
    turned by any angle, a coloured panel with a bevelled rim, glint, sheen and glow, a grey
    panel with a thin bright top band, and a recessed display well.

    Like the Brasko and Ferrin painters (see BraskoBackground.h) each draws a fixed sequence of
    fills over a box in the context's pixels, keeps nothing, allocates only JUCE's path and
    gradient storage and runs on whatever thread paints. Sizes derived from `scale` are whole
    pixels (k x scale rounded, halves away from zero). Clip and transform are as before a call;
    the last colour or fill used stays set. A box, corner size, depth or angle that is not
    finite, or a box without area for the panels and the display, draws nothing. */
class GlentBackground
{
public:
    /** The interface scale (1.0 draws design sizes); read by drawColouredPanel, drawLargeDisplay
        and drawDisplay. */
    float scale = 1.0f;

    /** Light bulges inside the left (alpha 0x27) and top (0x2b) edges and dark ones (0x36000000)
        inside the right and bottom edges, all at `opacity` of their alpha. A side whose depth is
        0 or less is left out. */
    void drawEdges (juce::Graphics& g, juce::Rectangle<float> area, float leftDepth, float topDepth, float rightDepth,
                    float bottomDepth, float opacity) const;

    /** A shadow outside the box's right edge, fullest at 57.5 % of the height: a 0x34000000 core
        reaching 0.75 x `depth` out and a fainter halo twice as far (within 1.5 x `depth`), so the
        caller leaves room there. Nothing for a depth of 0 or less. */
    void drawRightEdgeShadow (juce::Graphics& g, juce::Rectangle<float> area, float depth) const;

    /** A lens across the box, 0.75 of its width across at mid-height, light on the left half and
        dark on the right, turned by `angleDegrees` (clockwise) about the box centre. */
    void drawRotatedEdge (juce::Graphics& g, juce::Rectangle<float> area, float angleDegrees) const;

    /** A panel body shaded from `colour`, with a bevelled rim, a glint in the top-left corner, a
        top sheen and a wide flat glow near the top. */
    void drawColouredPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                            juce::Colour colour) const;

    /** A dark grey panel with a thin bright band about 3 pixels deep along the top (whatever the
        height) and a diagonal sheen that has faded out by the middle of the diagonal. */
    void drawGreyPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) const;

    /** A recessed display well: a drop shadow below and to the right, the near-black well, a glow
        fading down from the top, a lit rim shaded towards the right, and a reflection strip along
        the bottom. */
    void drawLargeDisplay (juce::Graphics& g, juce::Rectangle<float> area) const;

    /** The same as drawLargeDisplay. */
    void drawDisplay (juce::Graphics& g, juce::Rectangle<float> area) const;
};
