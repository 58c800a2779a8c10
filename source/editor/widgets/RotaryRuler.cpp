/*
 * Draws a knob's tick scale from pie wedges. resized() fixes the square m_area, createTickPath()
 * and createMarkPath() build their wedges from it and the public settings, and paint() fills each
 * path twice, first as a shadow and then in the tick colour. Angles are kept in degrees and turned
 * into radians only when a wedge or ring is added to a path.
 */
#include "widgets/RotaryRuler.h"

#include <cmath>

namespace
{
float radians (float degrees) { return degrees * juce::MathConstants<float>::pi / 180.0f; }

constexpr float TICK_RING = 0.904f;
constexpr float MARK_RING = 0.88f;
constexpr float RING_RING = 0.79f;
const juce::Colour RING_COLOUR (0x44000000);

// A wedge of the ring in `area` around `degrees`, `halfWidth` radians to each side.
void addWedge (juce::Path& path, juce::Rectangle<float> area, float degrees, float halfWidth, float ring)
{
    // A NaN or infinite m_value ends up here as a non-finite angle; it is left out rather than put
    // into the path.
    if (!std::isfinite (degrees))
        return;
    const auto a = radians (degrees);
    path.addPieSegment (area, a - halfWidth, a + halfWidth, ring);
}

// A horizontal gradient across `area` from a tenth of the colour's alpha to the colour, or
// back (reversed), or the plain colour for any other style.
juce::FillType tickFill (int style, juce::Colour colour, juce::Rectangle<float> area)
{
    if (style != 0 && style != 1)
        return juce::FillType (colour);
    auto faint = colour.withAlpha (0.1f);
    auto full = colour;
    // Style 0 is faint at the left and full at the right; style 1 swaps the two ends.
    if (style == 1)
        std::swap (faint, full);
    return juce::FillType (juce::ColourGradient (faint, area.getX(), area.getY(), full, area.getRight(), area.getY(), false));
}
} // namespace

RotaryRuler::RotaryRuler()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

bool RotaryRuler::setVisualRange (float lo, float hi)
{
    if (lo == m_visual_min && hi == m_visual_max)
        return false;
    m_visual_min = lo;
    m_visual_max = hi;
    repaint();
    return true;
}

void RotaryRuler::resized()
{
    // m_area is computed only here, so a change to m_inset, m_scale or m_max_diameter moves the
    // square at the next resized(), not at a repaint.
    m_area = squareFor ((float)getWidth(), (float)getHeight(), m_max_diameter, m_inset * effectiveScale());
}

juce::Rectangle<float> RotaryRuler::squareFor (float w, float h, float maxDiameter, float margin)
{
    float side = w;
    float x = 0.0f;
    if (w > h)
    {
        side = h;
        x = (w - h + 0.5f) / 2.0f;
    }
    if (maxDiameter > 0.0f && maxDiameter < side)
    {
        // Centres the reduced square in whole pixels. For w = 100, h = 60, maxDiameter = 40 and
        // margin = 5, x goes from 20.25 to 30.25 and the result is (35.25, 5, 30, 30).
        x += (float)(int)((side - maxDiameter) / 2.0f + 0.5f);
        side = maxDiameter;
    }
    const auto inner = juce::jmax (0.0f, side - 2.0f * margin);
    return {x + margin, margin, inner, inner};
}

RotaryRuler::HalfWidths RotaryRuler::halfWidthsFor (float size)
{
    // Smaller scales get wider angles, since the same angle covers fewer pixels on a smaller
    // circle.
    if (size < 60.0f)
        return {0.02576f, 0.6f * 0.0644f};
    if (size < 80.0f)
        return {0.02208f, 0.6f * 0.0552f};
    return {0.0184f, 0.6f * 0.046f};
}

float RotaryRuler::tickAngle (int k) const
{
    // Avoids a division by zero; createTickPath() then draws its one tick at the start angle.
    if (m_tick_count < 1)
        return m_start_angle;
    return m_start_angle + (float)k * m_angle_range / (float)m_tick_count;
}

juce::Path RotaryRuler::createTickPath() const
{
    juce::Path path;
    if (m_area.isEmpty())
        return path;
    const auto d = halfWidthsFor (m_area.getWidth() / effectiveScale()).tick;
    // The end is inclusive because m_tick_count counts intervals: 48 of them over 264 degrees give
    // 49 ticks, 5.5 degrees apart.
    for (int k = 0; k <= juce::jmax (0, m_tick_count); ++k)
        addWedge (path, m_area, tickAngle (k), d, TICK_RING);
    return path;
}

juce::Path RotaryRuler::createMarkPath() const
{
    juce::Path path;
    if (m_area.isEmpty())
        return path;
    const auto s = effectiveScale();
    const auto e = halfWidthsFor (m_area.getWidth() / s).mark;
    const auto area = m_area.expanded (s / 2.0f);
    addWedge (path, area, m_start_angle, e, MARK_RING);
    addWedge (path, area, tickAngle (juce::jmax (0, m_tick_count)), e, MARK_RING);

    // An empty visual range has no place for a value.
    const auto span = m_visual_max - m_visual_min;
    // Dividing by the signed span also serves an inverted range: with lo = 1, hi = 0 and value
    // 0.25, -0.75 * 264 / -1 = 198, which puts the mark at 66 degrees.
    if (m_value > 0.0f && span != 0.0f)
        addWedge (path, area, m_start_angle + (m_value - m_visual_min) * m_angle_range / span, e, MARK_RING);
    return path;
}

void RotaryRuler::paint (juce::Graphics& g)
{
    if (m_area.isEmpty())
        return;
    const auto s = effectiveScale();
    const auto shadow = juce::AffineTransform::translation (s, s);

    const auto ticks = createTickPath();
    g.setFillType (tickFill (m_style, m_shadow_colour, m_area));
    g.fillPath (ticks, shadow);
    g.setFillType (tickFill (m_style, m_tick_colour, m_area));
    g.fillPath (ticks);

    const auto marks = createMarkPath();
    g.setColour (m_shadow_colour);
    g.fillPath (marks, shadow);
    g.setColour (m_tick_colour);
    g.fillPath (marks);

    if (m_draw_ring)
    {
        const auto ringArea = m_area.reduced (7.0f * s);
        if (!ringArea.isEmpty())
        {
            juce::Path ring;
            // The ring reaches 5 degrees past the first and last tick.
            ring.addPieSegment (ringArea, radians (m_start_angle - 5.0f), radians (m_start_angle + m_angle_range + 5.0f),
                                RING_RING);
            g.setColour (RING_COLOUR);
            g.fillPath (ring);
        }
    }
}
