#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A tick scale around a rotary knob. Every BetterSlider holds one and keeps its bounds,
    scale and visual range current; whether an owner shows it is the owner's choice (nothing
    in the product does). Buffered to an image; it ignores the mouse. Its owner writes the
    public settings and repaints.

    The scale is `m_tick_count` + 1 thin wedges from `m_start_angle` over `m_angle_range`
    (degrees, 0 up, clockwise) with a shadow moved right and down by the interface scale, two
    wider end marks, a value mark at `m_value` (when above 0 and the visual range is not
    empty) and, with `m_draw_ring`, a dark ring under it. Tick widths follow the drawn size at
    scale 1: wider wedges below 60 and below 80 pixels. A scale of 0 or below counts as 1;
    fewer than one tick interval gives one tick at the start, with both end marks on it.
    Painting allocates path storage only. */
class RotaryRuler : public juce::Component
{
public:
    RotaryRuler();

    /** The parameter's visual range as the parameter gives it (normalised; lo above hi for an
        inverted parameter). Repaints when it changed; returns whether it did. */
    bool setVisualRange (float lo, float hi);

    /** The square the scale is drawn in: as wide as the ruler (or as high, when it is wider
        than high, then centred horizontally), at most `m_max_diameter`, inset by `m_inset`. */
    void resized() override;

    void paint (juce::Graphics&) override;

    /** The square of a w x h box that a rotary scale uses: the box's shorter side, centred
        across a wide box and at the top of a tall one (x = (w - h + 0.5) / 2), at most
        maxDiameter when that is above 0, then inset by margin on every side (size not below 0). */
    static juce::Rectangle<float> squareFor (float w, float h, float maxDiameter, float margin);

    juce::Rectangle<float> getArea() const { return m_area; }

    /** The tick wedges and the marks as paint fills them (before the shadow's offset). */
    juce::Path createTickPath() const;
    juce::Path createMarkPath() const;

    /** Half-angles in radians of a tick and of a mark for an area `size` pixels wide at scale 1. */
    struct HalfWidths
    {
        float tick;
        float mark;
    };
    static HalfWidths halfWidthsFor (float size);

    float m_start_angle = -132.0f; // degrees, 0 = up, clockwise
    float m_end_angle = 132.0f;
    float m_angle_range = 264.0f;
    float m_inset = 0.0f;          // multiplied by m_scale
    float m_value = -1.0f;         // a value mark at this normalised value when above 0
    float m_visual_min = 0.0f;
    float m_visual_max = 1.0f;
    bool m_draw_ring = false;
    int m_tick_count = 48;         // tick intervals
    float m_scale = 1.0f;
    juce::Colour m_tick_colour {0xddffffff};
    juce::Colour m_shadow_colour {0x55000000};
    int m_style = 0;               // tick gradient style
    float m_max_diameter = 0.0f;   // 0: none

private:
    float effectiveScale() const { return m_scale > 0.0f ? m_scale : 1.0f; }
    float tickAngle (int k) const;

    juce::Rectangle<float> m_area;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryRuler)
};
