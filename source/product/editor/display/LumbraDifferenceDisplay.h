#pragma once

#include "KV_Algorithm_GUI_Bridge.h"
#include "KV_Geometry.h"
#include "painters/KV_DirectRaster.h"
#include "KV_InterpolationMap.h"
#include "plot/KV_FrequencyToPx.h"
#include "plot/KV_OGL_PlotData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The panel's live display: the measured (white) and corrected (red) stereo difference over a
    logarithmic frequency axis running upwards from 20 Hz to 20 kHz, each filled towards the
    reference line of the channel mode (the centre in L/R, the right edge in M/S), and in M/S the
    correlation meter below the plot with the input and output markers and their motion trails.

    The panel owns one, forwards its 60 Hz tick to updatePlotFromBridge, its size and scale, and
    paints it over the panel background. Everything is in the panel's coordinates: design
    rectangles of KV_Lumbra_Assets::Bounds times k = scale x 0.5 (0.5 while the scale is unset).

    The engine's curves are taken through the bridge's own hand-over (readData), which never
    copies a slot the audio thread writes and never waits; the correlations are relaxed loads.

    Seams: a millisecond clock (juce::Time::getMillisecondCounterHiRes by default) and the
    repaint call that receives every rectangle a tick asks for (the panel's repaint).

    Costs: a tick with new data copies three columns of 500 doubles (no allocation once sized);
    the pixel-row matrix (at most 2 x 1024) is recomputed only when the displayed curves moved
    by more than 1e-6, and the drawn rows only when the matrix, the scale or the mode changed.
    The translucent fills are horizontal spans, one per pixel row of the plot (whole pixels
    with partly covered end pixels), collected per colour when the rows change and blended row
    by row straight into the window's pixels, and the two lines are antialiased there from each
    pixel's distance to them (kv_raster; JUCE draws both where that is not possible).
    A tick repaints the plot only when its picture changed (the curves moved, or the size, scale
    or mode changed) while data came within 4200 ms, and only where the plot paints now or
    painted at its last repaint (the fills reach from the curves to the reference line, so
    curves near it repaint a narrow band); in M/S the meter rectangle with what its markers
    cover now and covered at its last repaint (until its glide to +1 ends). Message thread
    only. */
class LumbraDifferenceDisplay
{
public:
    using Clock = std::function<double()>;
    using Repainter = std::function<void (juce::Rectangle<int>)>;

    /** Needs the repaint call; an empty clock means the high-resolution millisecond counter. */
    explicit LumbraDifferenceDisplay (Repainter repainter, Clock clock = {});

    /** The bridge to read and the processor's latency in seconds (the hold before the decay);
        a null bridge stops the ticks. */
    void setSource (KV_Algorithm_GUI_Bridge* bridge, std::function<double()> holdSeconds);

    /** The interface scale (not above 0 while unset: drawn as at 100 %). */
    void setScale (float scale);
    /** The panel's new size: the pixel rows are rebuilt on the next display change. */
    void resized (int width, int height);

    /** 0 L/R, 1 M/S: the rest value of the curves (0 dB or -90 dB), the difference map and the
        meter; a change to or from M/S asks for the meter's repaint at once. */
    void setChannelMode (int mode);
    int getChannelMode() const { return m_channel_mode; }

    /** One display tick: reads the bridge, eases the displayed curves, recomputes the matrix
        when they moved, smooths the meter and asks for the repaints. */
    void updatePlotFromBridge();
    /** Rebuilds the difference-to-position map for the channel mode. */
    void updatePxMapping();

    /** The plot, then (in M/S) the meter. */
    void paint (juce::Graphics& g);
    void paintPlot (juce::Graphics& g);
    /** Nothing unless in M/S. */
    void paintCorrelationMeter (juce::Graphics& g);

    /** The draw factor k. */
    float getDrawFactor() const { return kv::designToPixels (m_scale); }
    /** A design rectangle in panel pixels, rounded outwards. */
    juce::Rectangle<int> toPixelsOutwards (juce::Rectangle<float> design) const;
    /** The plot's rectangle, rounded outwards. */
    juce::Rectangle<int> getPlotRepaintArea() const;
    /** The pixels the plot paints now (its fills and lines), rounded outwards. */
    juce::Rectangle<int> getPlotInk();
    /** The meter's rectangle, with what its markers and trails cover now and covered at its
        last repaint (the markers at the ends reach beyond it). */
    juce::Rectangle<int> getMeterRepaintArea() const;

    //==============================================================================
    // Read by tests.
    const arma::Mat<double>& getPlotMatrix() const { return m_plot_matrix; }
    const KV_OGL_PlotData& getPlotData() const { return m_plot_data; }
    const KV_FrequencyToPx& getFrequencyMap() const { return m_freq_to_px; }
    const KV_InterpolationMap& getPxMap() const { return m_px_map; }
    double getTickMs() const { return m_tick_ms; }
    std::array<float, 2> getMeterValues() const { return m_meter_smoothed; }
    std::array<float, 2> getMeterMotion() const { return m_meter_motion; }
    /** The marker's left x and the trail's rectangle (empty when not drawn) of meter value i. */
    juce::Rectangle<float> getMarkerRect (int i) const;
    juce::Rectangle<float> getTrailRect (int i) const;
    /** The reference x of the fills. */
    float getReferenceX() const;

    /** One pixel row of the plot's fills: the x of each curve at the row's centre. Curve 2
        (red) is filled from its x to the reference x, and the white tint lies between the two
        x, where exactly one of the two fills would lie. */
    struct Row
    {
        int y;
        std::array<float, 2> x;
    };
    /** The fill rows of the last matrix (empty when nothing is drawn). */
    const std::vector<Row>& getRows();
    /** The line of curve c (0 or 1): a vertex per matrix column, column 0 at the bottom. */
    const juce::Path& getStrokePath (int c);

    /** The curve colours: white and red of the fixed palette. */
    std::array<juce::Colour, 2> m_curve_colours;

private:
    bool canDraw() const;
    void buildPixelRows();
    void buildRows();
    void updateMeter();
    /** The pixels the markers and trails cover now, rounded outwards. */
    juce::Rectangle<int> getMeterInk() const;

    Repainter m_repainter;
    Clock m_clock;
    KV_Algorithm_GUI_Bridge* m_bridge = nullptr;
    std::function<double()> m_hold_seconds;

    KV_OGL_PlotData m_plot_data;
    KV_FrequencyToPx m_freq_to_px;
    KV_InterpolationMap m_px_map;
    arma::Mat<double> m_plot_matrix;
    std::vector<arma::Col<double>> m_bridge_curves;
    double m_last_tick_ms = 0.0;
    double m_tick_ms = 0.0;
    std::array<float, 2> m_meter_smoothed{1.0f, 1.0f};
    std::array<float, 2> m_meter_motion{0.0f, 0.0f};
    std::array<float, 2> m_meter_previous{1.0f, 1.0f};
    std::array<float, 2> m_meter_last_raw{1.0f, 1.0f};
    double m_meter_idle_ms = 0.0;
    bool m_meter_gliding = false;
    // What the plot covered at its last repaint, and what paints since have covered.
    juce::Rectangle<int> m_plot_painted;
    // What the markers and trails covered at the last meter repaint.
    juce::Rectangle<int> m_meter_painted;

    int m_channel_mode = 0;
    float m_scale = -1.0f;
    int m_width = 0;
    int m_height = 0;

    // The pixel rows of the last matrix, scale and mode.
    bool m_paths_dirty = true;
    std::vector<Row> m_rows;
    std::array<std::vector<juce::Point<float>>, 2> m_line_points;
    // The lines as paths, made on request (getStrokePath).
    std::array<juce::Path, 2> m_stroke_paths;
    bool m_stroke_paths_made = false;
    // What the plot of the last rows paints (getPlotInk).
    juce::Rectangle<int> m_ink;
    std::array<std::vector<kv_raster::Span>, 2> m_fill_spans;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumbraDifferenceDisplay)
};
