#pragma once

#include "widgets/BetterSlider.h"

/** A rotary parameter slider that fills one or two value ranges on its knob's track, like a
    level indication: ring segments from lo to hi in the square above the text box (as the
    ruler's square, inset by `m_inset` x scale), at the angles of the value marker. The
    framework offers it; the product does not show one.

    Setting a range stores it and rebuilds the arcs only when it changed, and repaints only
    the union of the old and the new arcs' bounds. Painting, in `paintOverChildren` (or in
    `paint` with `m_paint_over_children` off): the slider body (after the ranges with
    `m_body_after`), the dot overlay, range 1, range 2 while shown, then the value marker.
    Message thread only; rebuilding allocates path storage. */
class RotaryVUSlider : public BetterSlider
{
public:
    /** A normalised range, lo <= hi; empty when lo == hi. */
    struct VURange
    {
        float lo = 0.0f;
        float hi = 0.0f;
        bool isEmpty() const { return lo == hi; }
        bool operator== (const VURange& o) const { return lo == o.lo && hi == o.hi; }
        bool operator!= (const VURange& o) const { return !(*this == o); }
    };

    explicit RotaryVUSlider (const juce::String& name);

    /** Range 1 from a and b, each clamped to 0..1, in order. A change is stored and, unless
        noRedraw is set, drawn (`preparePathsAndDraw`). */
    void setVUValue (float a, float b, bool noRedraw);

    /** Range 2 likewise, and whether it is shown; a change of either is drawn. */
    void setVUValue2 (float a, float b, bool showSecond);

    /** Rebuilds the arcs from the stored ranges and repaints what they covered and cover. */
    virtual void preparePathsAndDraw();

    VURange getVURange() const { return m_range1; }
    VURange getVURange2() const { return m_range2; }
    bool isRange2Shown() const { return m_show_range2; }

    /** The bounds of the arcs built last (empty without any). */
    juce::Rectangle<float> getArcBounds() const { return m_arc_bounds; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    bool m_paint_over_children = true; // paint in paintOverChildren, not in paint
    float m_thickness = 1.0f;          // ring thickness: inner ring 1 - 0.12 x thickness
    float m_inset = 0.0f;              // multiplied by the slider's scale
    bool m_body_after = false;         // paint the body after the ranges
    juce::Colour m_range_colour {0xffff0000};
    juce::Colour m_range2_colour {0x00000000};

protected:
    /** Builds the arcs for a dial whose value 0 lies at startDegrees and 1 at startDegrees +
        spanDegrees (0 up, clockwise), and repaints. A slider without area gets none. */
    void buildArcs (float startDegrees, float spanDegrees);

    /** Body, dot, ranges and marker in the configured order; the marker of the second style
        with secondMarker. */
    void paintLayers (juce::Graphics&, bool secondMarker);

private:
    static VURange ordered (float a, float b);

    VURange m_range1 {1.0f, 1.0f};
    VURange m_range2;
    bool m_show_range2 = false;
    juce::Path m_arc1, m_arc2;
    juce::Rectangle<float> m_arc_bounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider)
};

/** The range slider of the second style: it paints in `paint` only, its arcs and its marker
    at the angles of `LookAndFeelQVL::drawMarker2` (values 0 and 1 at -140 and +140 degrees). */
class RotaryVUSlider2 : public RotaryVUSlider
{
public:
    explicit RotaryVUSlider2 (const juce::String& name);

    void preparePathsAndDraw() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider2)
};
