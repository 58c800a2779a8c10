/*
 * Draws a smooth curve through normalised points, or a straight line for a single point, with one
 * sample per pixel along its running axis. `setPoints` stores the points, builds the path and
 * repaints around the old and new line; `paint` strokes that path through a cache. The samples
 * come from `resized`, which also rebuilds the path, so points may be set before the component has
 * a size. In vertical mode the axes swap roles: the curve runs along y and its values are x. A
 * timer drives the separate alpha fade and leaves the path alone.
 */
#include "handles/VE_RovadoraRirorivudLine.h"

#include <algorithm>
#include <cmath>

VE_RovadoraRirorivudLine::VE_RovadoraRirorivudLine()
{
    curve.tangentMode = 3;
    curve.limitTangents = true;
    curve.endTangentScale = 0.0f;
    fade.setName ("DragableComponentLine");
}

VE_RovadoraRirorivudLine::~VE_RovadoraRirorivudLine() { stopTimer(); }

// Normalised 0..1 maps onto this area. With a width of 100 and an inset of 5 it runs from 5 to 95,
// so 0.5 lands on 50. A component smaller than its insets gives a size of 0, not a negative one.
VE_RovadoraRirorivudLine::Area VE_RovadoraRirorivudLine::drawingArea() const
{
    return {inset, inset, juce::jmax (0.0f, (float)getWidth() - 2.0f * inset),
            juce::jmax (0.0f, (float)getHeight() - 2.0f * inset)};
}

//==============================================================================
void VE_RovadoraRirorivudLine::preparePath()
{
    path.clear();
    if (points.empty())
        return;

    const auto a = drawingArea();
    // One point defines no curve, so its coordinate across the running axis becomes a straight
    // line over the whole area; the other coordinate is ignored.
    if (points.size() == 1)
    {
        const auto p = points.front();
        if (vertical != 0)
        {
            path.startNewSubPath (a.x + p.x * a.w, a.y);
            path.lineTo (a.x + p.x * a.w, a.y + a.h);
            if (mirrored)
            {
                // The mirror image lies at 1 - x: a line at 0.25 gets a partner at 0.75. Mirroring
                // has an effect in vertical mode only.
                path.startNewSubPath (a.x + (1.0f - p.x) * a.w, a.y);
                path.lineTo (a.x + (1.0f - p.x) * a.w, a.y + a.h);
            }
        }
        else
        {
            path.startNewSubPath (a.x, a.y + p.y * a.h);
            path.lineTo (a.x + a.w, a.y + p.y * a.h);
        }
        return;
    }

    const auto& samples = vertical != 0 ? ySamples : xSamples;
    // Without samples the path stays empty until `resized` fills them and calls this again.
    if ((vertical != 0 ? getHeight() : getWidth()) == 0 || samples.empty())
        return;

    // Sorts a copy, so `points` keeps the caller's order. The sort is stable: points at the same
    // position stay in the order they were given.
    sorted = points;
    if (vertical != 0)
        std::stable_sort (sorted.begin(), sorted.end(), [] (auto p, auto q) { return p.y < q.y; });
    else
        std::stable_sort (sorted.begin(), sorted.end(), [] (auto p, auto q) { return p.x < q.x; });

    // A path stores three numbers per line element, a marker with x and y, and a mirrored curve
    // doubles that: 100 samples reserve 308 or 608.
    path.preallocateSpace ((int)samples.size() * (mirrored && vertical != 0 ? 6 : 3) + 8);
    appendCurve (false);
    if (mirrored && vertical != 0)
        appendCurve (true);
}

// The curve takes the running coordinate first and the value second, so vertical mode swaps x and
// y on the way in and back again when the path is built. Mirroring flips only the value, which
// leaves the sort order valid for both passes.
void VE_RovadoraRirorivudLine::appendCurve (bool mirror)
{
    const auto a = drawingArea();
    curve.clear();
    curve.reserve (sorted.size());
    for (const auto& p : sorted)
    {
        if (vertical != 0)
            curve.addPoint (a.y + p.y * a.h, a.x + (mirror ? 1.0f - p.x : p.x) * a.w);
        else
            curve.addPoint (a.x + p.x * a.w, a.y + p.y * a.h);
    }
    curve.finish();

    // Beyond the first and last point `at` holds their values: flat to the edges.
    const auto& samples = vertical != 0 ? ySamples : xSamples;
    // Each pass opens its own sub-path; otherwise a line would join the end of the first curve to
    // the start of its mirror image.
    bool first = true;
    for (const auto s : samples)
    {
        const auto v = curve.at (s);
        const auto point = vertical != 0 ? juce::Point<float> (v, s) : juce::Point<float> (s, v);
        if (first)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
        first = false;
    }
}

// Estimates the line's area from the extreme points, without walking the path. With a height of
// 100, no inset, a stroke width of 2 and y values of 0.2 and 0.6, the rows run from 18 to 62, and
// the extra pixel per side makes that 17 to 63.
juce::Rectangle<int> VE_RovadoraRirorivudLine::calculateLineBounds() const
{
    if (points.empty())
        return {};

    const auto a = drawingArea();
    const auto t = (int)strokeWidth;
    int left, top, right, bottom;

    if (vertical == 0)
    {
        // Starting with the ends reversed lets the first point in 0..1 set both of them.
        float lo = 1.0f, hi = 0.0f;
        for (const auto& p : points)
        {
            lo = juce::jmin (lo, p.y);
            hi = juce::jmax (hi, p.y);
        }
        left = (int)std::ceil (a.x);
        right = (int)std::ceil (a.x + a.w);
        top = (int)std::ceil (a.y + lo * a.h) - t;
        bottom = (int)std::ceil (a.y + hi * a.h) + t;
    }
    else
    {
        float lo = 1.0f, hi = 0.0f;
        for (const auto& p : points)
        {
            lo = juce::jmin (lo, p.x);
            hi = juce::jmax (hi, p.x);
        }
        if (mirrored)
        {
            // Covers the range and its reflection: 0.2..0.4 mirrors to 0.6..0.8 and gives
            // 0.2..0.8. The copies are needed because `lo` is overwritten before `hi` is computed.
            const auto l = lo, h = hi;
            lo = juce::jmin (l, 1.0f - h);
            hi = juce::jmax (h, 1.0f - l);
        }
        left = (int)std::ceil (a.x + lo * a.w) - t;
        right = (int)std::ceil (a.x + hi * a.w) + t;
        top = (int)std::ceil (a.y);
        bottom = (int)std::ceil (a.y + a.h);
    }

    const juce::Rectangle<int> r (left - 1, top - 1, juce::jmax (0, right - left + 2), juce::jmax (0, bottom - top + 2));
    return r.getIntersection (getLocalBounds());
}

void VE_RovadoraRirorivudLine::repaintArea (juce::Rectangle<int> r)
{
    // Logs the area besides repainting it; `setPoints` and the timer clear the log first, so it
    // holds the areas of the latest update.
    repainted.add (r);
    repaint (r);
}

void VE_RovadoraRirorivudLine::setPoints (const std::vector<juce::Point<float>>& pts)
{
    // Must be measured before the points change, or the old line's pixels could not be found
    // again.
    const auto before = calculateLineBounds();

    points.clear();
    for (const auto& p : pts)
        if (std::isfinite (p.x) && std::isfinite (p.y))
            points.push_back (p);
    preparePath();
    const auto after = calculateLineBounds();

    repainter.areas.clearQuick();
    repainter.last = {};
    if (!before.isEmpty())
    {
        repainter.current = before;
        repainter.areas.add (before);
        repainter.last = before;
    }
    if (!after.isEmpty())
    {
        repainter.current = after;
        // `last` must still hold the old bounds when the union is formed, and takes the new ones
        // only afterwards. If both are equal, the area added above is enough.
        if (after != repainter.last)
            repainter.repaintUnion();
        repainter.last = after;
    }

    repainted.clearQuick();
    for (const auto& r : repainter.areas)
        repaintArea (r);
}

//==============================================================================
void VE_RovadoraRirorivudLine::fadeLine (float from, float to, float ms)
{
    // Repeating the current pair leaves a running fade undisturbed, even when `ms` differs.
    if (from == fadeFrom && to == fadeTo)
        return;

    fadeFrom = from;
    fadeTo = to;
    fade.configure (from, to, ms, 0.0f);
    if (from != to)
        fade.begin();
    else
        fade.resetTo (to);

    if (fade.isFinished())
        stopTimer();
    else
        startTimer (20);
}

void VE_RovadoraRirorivudLine::timerCallback()
{
    alpha = fade.update (20.0f);
    repainted.clearQuick();
    const auto area = calculateLineBounds();
    if (!area.isEmpty())
        repaintArea (area);
    // Checked after the repaint, so the final alpha still reaches the screen.
    if (fade.isFinished())
        stopTimer();
}

//==============================================================================
void VE_RovadoraRirorivudLine::resized()
{
    const auto w = getWidth(), h = getHeight();
    xSamples.resize ((size_t)juce::jmax (0, w));
    ySamples.resize ((size_t)juce::jmax (0, h));
    // Sample i is simply pixel i of the component, counted from its edge and not from the inset.
    for (size_t i = 0; i < xSamples.size(); ++i)
        xSamples[i] = (float)i;
    for (size_t i = 0; i < ySamples.size(); ++i)
        ySamples[i] = (float)i;

    // Without a width the path waits for the next setPoints or resize.
    if (w <= 0)
        return;
    preparePath();
    repaint();
}

void VE_RovadoraRirorivudLine::updateBounds()
{
    const auto r = kv::toPixels (coreBounds, scale);
    if (r != getBounds())
        setBounds (r);
}

void VE_RovadoraRirorivudLine::paint (juce::Graphics& g)
{
    // The line changes far less often than the plot under it is repainted: its stroke is
    // computed once per change of path or width and only blended on each paint.
    const auto width = strokeWidth * kv::scaleOrOne (scale);
    // Colour and alpha are not part of the comparison, so fade steps reuse the stroke, while a
    // scale change alters the width and computes it anew.
    if (!stroke.matches (path, width))
        stroke.set (path, width);
    stroke.draw (g, colour.withAlpha (alpha));
}

void VE_RovadoraRirorivudLine::mouseDoubleClick (const juce::MouseEvent& e)
{
    // An empty drawing area has no position to report.
    const auto a = drawingArea();
    if (a.w <= 0.0f || a.h <= 0.0f)
        return;

    // Inverse of the mapping in `preparePath`: with an inset of 10 and a width of 120, a click at
    // x 60 gives 0.5. Clicks in the inset are passed on unclamped, so x 5 gives -0.05.
    const juce::Point<float> p (((float)e.x - a.x) / a.w, ((float)e.y - a.y) / a.h);
    listeners.call ([p] (Listener& l) { l.lineClickedToAddPoint (p); });
}
