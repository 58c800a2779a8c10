#pragma once

#include "HermiteCubicCurve.h"
#include "KV_Geometry.h"
#include "KV_LinearFade.h"
#include "KV_ListenerList.h"
#include "painters/KV_DirectRaster.h"

#include <vector>

/** Collects the rectangles a component repaints after a change: the area it occupied before,
    and the union of that with the area it occupies now. Used by the handle curve line. */
class KV_SmartRepaint
{
public:
    /** Adds the union of `current` and `last` to `areas` when it is not empty. */
    void repaintUnion()
    {
        const auto u = current.isEmpty() ? last : (last.isEmpty() ? current : current.getUnion (last));
        if (!u.isEmpty())
            areas.add (u);
    }

    juce::Rectangle<int> current;
    juce::Rectangle<int> last;
    juce::Array<juce::Rectangle<int>> areas;
};

/** The smooth curve through a curve editor's handles: takes normalised points, sorts them and
    strokes a cubic Hermite curve through them, sampled once per pixel row (vertical, x as a
    function of y) or column (horizontal), flat from the edges to the first and last point. It
    can add a mirrored copy (vertical only), fades its opacity on its own 20 ms timer and reports
    a double click as a request to add a point there.

    Costs: the path is rebuilt only in setPoints and resized (one vertex per pixel row or
    column; the sample positions are built once per resize); a change repaints only the old area
    and the union of the old and new areas, a fade tick the curve's area; painting strokes the
    prepared path through a stroke mask made once per path and width (kv_raster::StrokeMask), so
    a paint only blends the pixels the line covers.
    Listeners are called in the order they were added. Message thread only. */
class VE_RovadoraRirorivudLine : public juce::Component, public KV_Geometry, private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A double click at `p`, normalised to the drawing area (not clamped). */
        virtual void lineClickedToAddPoint (juce::Point<float> p) = 0;
    };

    VE_RovadoraRirorivudLine();
    ~VE_RovadoraRirorivudLine() override;

    /** Replaces the points (normalised, any order), rebuilds the path and repaints the old
        area and the union of the old and new areas. Points that are not finite are left out. */
    void setPoints (const std::vector<juce::Point<float>>& pts);
    const std::vector<juce::Point<float>>& getPoints() const { return points; }

    /** The stroke colour; its alpha is replaced by the fade's. Does not repaint. */
    void setColor (juce::Colour c) { colour = c; }
    juce::Colour getColor() const { return colour; }

    /** Fades the opacity from `from` to `to` over `ms` (20 ms ticks); a call with the ends of
        the previous one does nothing, so a running fade is not restarted. */
    void fadeLine (float from, float to, float ms);
    float getAlpha() const { return alpha; }
    bool isFading() const { return isTimerRunning(); }

    /** Rebuilds the path from the points, the orientation and the size; does not repaint. */
    void preparePath();
    const juce::Path& getPath() const { return path; }

    /** The rectangle the curve can touch (from the extreme points), for partial repaints. */
    juce::Rectangle<int> calculateLineBounds() const;

    /** The rectangles repainted by the last setPoints or fade tick. */
    const juce::Array<juce::Rectangle<int>>& getRepaintedAreas() const { return repainted; }

    void resized() override;
    void updateBounds() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** One fade tick of 20 ms (the timer's callback; tests call it to step the fade). */
    void timerCallback() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Non-zero: x as a function of y. Set directly by the owner. */
    int vertical = 0;
    /** Vertical orientation only: also draw the curve mirrored left to right. */
    bool mirrored = false;
    float strokeWidth = 2.0f;
    float inset = 1.0f;

private:
    struct Area
    {
        float x, y, w, h;
    };
    Area drawingArea() const;
    void appendCurve (bool mirror);
    void repaintArea (juce::Rectangle<int> r);

    float alpha = 1.0f;
    float fadeFrom = -1.0f;
    float fadeTo = -1.0f;
    juce::Colour colour{0x00000000u};
    juce::Path path;
    kv_raster::StrokeMask stroke;
    std::vector<juce::Point<float>> points;
    std::vector<juce::Point<float>> sorted; // reused by preparePath
    std::vector<float> xSamples;
    std::vector<float> ySamples;
    HermiteCubicCurve<float> curve;
    KV_SmartRepaint repainter;
    juce::Array<juce::Rectangle<int>> repainted;
    KV_LinearFade fade;
    KV_ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VE_RovadoraRirorivudLine)
};
