/*
 * Adds one or two level arcs to a rotary slider. The setters store an ordered range and call
 * preparePathsAndDraw(), which picks the sweep and has buildArcs() rebuild both paths and repaint
 * the area they touch. Painting only fills the stored paths, so whatever changes their geometry,
 * such as m_inset or m_thickness, needs a rebuild to show.
 */
#include "widgets/RotaryVUSlider.h"

#include "painters/LookAndFeelQVL.h"

namespace
{
float radians (float degrees) { return degrees * juce::MathConstants<float>::pi / 180.0f; }
} // namespace

RotaryVUSlider::RotaryVUSlider (const juce::String& name) : BetterSlider (name) {}

RotaryVUSlider::VURange RotaryVUSlider::ordered (float a, float b)
{
    // NaN counts as 0.
    const auto clamp = [] (float v) { return v >= 0.0f ? juce::jmin (v, 1.0f) : 0.0f; };
    // Clamping comes before sorting, so (1.2, 0.3) becomes 0.3 to 1.
    a = clamp (a);
    b = clamp (b);
    return {juce::jmin (a, b), juce::jmax (a, b)};
}

void RotaryVUSlider::setVUValue (float a, float b, bool noRedraw)
{
    const auto range = ordered (a, b);
    if (range == m_range1)
        return;
    m_range1 = range;
    // With noRedraw the range is stored but m_arc1 keeps its old shape until the next rebuild;
    // repeating the same range does not trigger one, as the test above returns first.
    if (!noRedraw)
        preparePathsAndDraw();
}

void RotaryVUSlider::setVUValue2 (float a, float b, bool showSecond)
{
    const auto range = ordered (a, b);
    if (range == m_range2 && showSecond == m_show_range2)
        return;
    m_range2 = range;
    m_show_range2 = showSecond;
    preparePathsAndDraw();
}

void RotaryVUSlider::preparePathsAndDraw() { buildArcs (-132.0f, 264.0f); }

void RotaryVUSlider::buildArcs (float startDegrees, float spanDegrees)
{
    const auto previous = m_arc_bounds;
    m_arc1.clear();
    m_arc2.clear();

    const auto scale = getScale() > 0.0f ? getScale() : 1.0f;
    const auto square = RotaryRuler::squareFor ((float)getWidth(), (float)juce::jmax (0, getHeight() - getTextBoxHeight()),
                                                0.0f, m_inset * scale);
    if (!square.isEmpty())
    {
        // The inner edge as a share of the outer radius: a thickness of 1 gives 0.88, and larger
        // values fill towards the centre.
        const auto ring = juce::jlimit (0.0f, 1.0f, 1.0f - 0.12f * m_thickness);
        const auto add = [&] (juce::Path& path, VURange range)
        {
            // With a start of -132 and a span of 264, a range of 0.25 to 0.5 runs from -66 to 0
            // degrees.
            if (!range.isEmpty())
                path.addPieSegment (square, radians (range.lo * spanDegrees + startDegrees),
                                    radians (range.hi * spanDegrees + startDegrees), ring);
        };
        add (m_arc1, m_range1);
        if (m_show_range2)
            add (m_arc2, m_range2);
    }

    m_arc_bounds = m_arc1.getBounds().getUnion (m_arc2.getBounds());
    // The old bounds are included so that a shrinking or vanishing arc is erased too.
    const auto dirty = previous.getUnion (m_arc_bounds);
    if (!dirty.isEmpty())
        repaint (dirty.getSmallestIntegerContainer().expanded (1));
}

void RotaryVUSlider::resized()
{
    BetterSlider::resized();
    preparePathsAndDraw();
}

void RotaryVUSlider::paint (juce::Graphics& g)
{
    if (!m_paint_over_children)
        paintLayers (g, false);
}

void RotaryVUSlider::paintOverChildren (juce::Graphics& g)
{
    if (m_paint_over_children)
        paintLayers (g, false);
}

void RotaryVUSlider::paintLayers (juce::Graphics& g, bool secondMarker)
{
    // m_body_after decides whether the slider's body lies under the dot and arcs or covers them;
    // the marker is drawn last in both cases.
    if (!m_body_after)
        juce::Slider::paint (g);
    paintDot (g);

    if (!m_range1.isEmpty())
    {
        g.setColour (m_range_colour);
        g.fillPath (m_arc1);
    }
    if (m_show_range2 && !m_range2.isEmpty())
    {
        g.setColour (m_range2_colour);
        g.fillPath (m_arc2);
    }

    if (m_body_after)
        juce::Slider::paint (g);

    if (!m_draw_marker)
        return;
    if (secondMarker)
        LookAndFeelQVL::drawMarker2 (g, 0, 0, getWidth(), getHeight() - getTextBoxHeight(), m_marker_value, getScale());
    else
        paintMarker (g);
}

RotaryVUSlider2::RotaryVUSlider2 (const juce::String& name) : RotaryVUSlider (name) {}

// A wider sweep than the base class, 140 degrees to each side of the top.
void RotaryVUSlider2::preparePathsAndDraw() { buildArcs (-140.0f, 280.0f); }

void RotaryVUSlider2::paint (juce::Graphics& g) { paintLayers (g, true); }
