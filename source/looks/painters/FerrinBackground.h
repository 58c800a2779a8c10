#pragma once

#include "painters/BraskoBackground.h"

/** Panel painters in the Ferrin style: an olive panel with a bevelled frame and a shadow that
    falls to the right of an edge, beside the grey panel, edge bulges and display well, which are
    exactly Brasko's (see BraskoBackground.h for what all painters share). */
class FerrinBackground
{
public:
    /** The interface scale (1.0 draws design sizes); read by drawPanel and drawBraskoDisplay. */
    float scale = 1.0f;

    /** What BraskoBackground::drawEdges draws. */
    void drawEdges (juce::Graphics& g, juce::Rectangle<float> area, float leftDepth, float topDepth, float rightDepth,
                    float bottomDepth) const;

    /** A shadow falling rightwards from the box's left side, thickest (three quarters of `depth`)
        at 0.575 of the height, over a fainter halo twice as deep. Nothing for a depth of 0 or
        less. */
    void drawRightEdgeShadow (juce::Graphics& g, juce::Rectangle<float> area, float depth) const;

    /** The olive panel, shaded along its diagonal, with a light line at the top, a dark line at
        the bottom and a frame light along the top and left and dark along the right and bottom;
        `highlight` lays a white veil over the upper 0.6 of the panel. */
    void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, bool highlight) const;

    /** What BraskoBackground::drawGreyPanel draws. */
    void drawGreyPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) const;

    /** What BraskoBackground::drawBraskoDisplay draws at this object's scale. */
    void drawBraskoDisplay (juce::Graphics& g, juce::Rectangle<float> area) const;

private:
    BraskoBackground brasko() const;
};
