#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A tick scale around a rotary knob. Every BetterSlider holds one and keeps its bounds,
    scale and visual range current; whether an owner shows it is the owner's choice (nothing
    in the product does). Buffered to an image; it ignores the mouse. Its owner writes the
    public settings and repaints. */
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

    juce::Rectangle<float> getArea() const { return m_area; }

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
    juce::Rectangle<float> m_area;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryRuler)
};
