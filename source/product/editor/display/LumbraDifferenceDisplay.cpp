#include "LumbraDifferenceDisplay.h"

#include "KV_Lumbra_Assets.h"
#include "assets/KV_Palette.h"
#include "painters/KV_DirectRaster.h"

#include <cmath>

namespace
{
// The display's frame: the bridge needs three columns (frequencies, measured, corrected), two
// of which are plotted.
constexpr int REQUIRED_COLUMNS = 3;
constexpr int PLOTTED_CURVES = 2;
constexpr int MAX_PIXEL_ROWS = 1024;

constexpr float SMOOTHING = 0.2f;
constexpr float WEIGHT_NEW = 0.7f;
constexpr float WEIGHT_IDLE = 0.8f;
constexpr double PLOT_REPAINT_MS = 4200.0;

constexpr double MIN_FREQUENCY = 20.0;
constexpr double MAX_FREQUENCY = 20000.0;
constexpr double MIN_DB = -90.0;
constexpr double MAX_DB = 90.0;

constexpr float METER_FOLLOW = 0.3f;
constexpr float METER_MOTION_FOLLOW = 0.4f;
constexpr double METER_HOLD_MS = 200.0;
constexpr double METER_GLIDE_MS = 2000.0;
constexpr float TRAIL_PER_MOTION = 40.0f;

constexpr float FILL_ALPHA = 0.04f;
constexpr float MARKER_ALPHA = 0.8f;
constexpr float STROKE_WIDTH = 1.8f;

// The difference-to-position knots of the two channel modes (positive differences left).
constexpr double POSITIONS[] = {1.0, 0.9375, 0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125, 0.0625, 0.0};
constexpr double KNOTS_LR[] = {-90, -20, -9, -6, -3, 0, 3, 6, 9, 20, 90};
constexpr double KNOTS_MS[] = {-90, -20, -8.5, -4.8, -2.2, 0, 2.2, 4.8, 8.5, 20, 90};

using Bounds = KV_Lumbra_Assets::Bounds;
} // namespace

LumbraDifferenceDisplay::LumbraDifferenceDisplay (Repainter repainter, Clock clock)
    : m_curve_colours{KV::WHITE, KV::RED},
      m_repainter (std::move (repainter)),
      m_clock (clock ? std::move (clock) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); }))
{
    m_plot_data.minColumns = REQUIRED_COLUMNS;
    m_plot_data.maxCurves = PLOTTED_CURVES;
    m_plot_data.restValue = 0.0;
    m_last_tick_ms = m_clock();
    updatePxMapping();
}

void LumbraDifferenceDisplay::setSource (KV_Algorithm_GUI_Bridge* bridge, std::function<double()> holdSeconds)
{
    m_bridge = bridge;
    m_hold_seconds = std::move (holdSeconds);
}

void LumbraDifferenceDisplay::setScale (float scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_paths_dirty = true;
}

void LumbraDifferenceDisplay::resized (int width, int height)
{
    m_width = width;
    m_height = height;
    m_freq_to_px.isInitialised = false;
    m_freq_to_px.gridFrequencies.reset();
    m_freq_to_px.pointFrequencies.reset();
    m_paths_dirty = true;
}

void LumbraDifferenceDisplay::setChannelMode (int mode)
{
    const bool meterWasShown = m_channel_mode == 1;
    m_channel_mode = mode;
    m_plot_data.restValue = mode == 1 ? MIN_DB : 0.0;
    updatePxMapping();
    m_paths_dirty = true;

    // The meter comes and goes with M/S here: once its markers rest no tick repaints it.
    if ((mode == 1) != meterWasShown)
    {
        m_repainter (getMeterRepaintArea());
        m_meter_painted = mode == 1 ? getMeterInk() : juce::Rectangle<int>();
    }
}

void LumbraDifferenceDisplay::updatePxMapping()
{
    const auto* knots = m_channel_mode == 1 ? KNOTS_MS : KNOTS_LR;
    m_px_map.setMapping (arma::Col<double> (knots, 11), arma::Col<double> (POSITIONS, 11));
}

//==============================================================================
void LumbraDifferenceDisplay::updatePlotFromBridge()
{
    if (m_bridge == nullptr || m_width < 1 || m_height < 1)
        return;

    const auto now = m_clock();
    m_tick_ms = now - m_last_tick_ms;
    m_last_tick_ms = now;

    // The bridge's own hand-over: the slot copied here is never one the audio thread writes.
    if (m_bridge->readData (m_bridge_curves))
        if (m_plot_data.updateFromBridge (m_bridge_curves))
            m_plot_data.applySmoothingFilter (SMOOTHING);

    const auto hold = m_hold_seconds ? m_hold_seconds() : 0.0;
    m_plot_data.updateDisplayData (m_tick_ms, WEIGHT_NEW, WEIGHT_IDLE, (float)hold);

    // Also after a size change or the first delivery (whose first frame moves nothing), so a
    // steady curve is drawn at the new width.
    const auto hasCurves = (int)m_plot_data.getLatestData().size() >= REQUIRED_COLUMNS;
    if (m_plot_data.displayChanged || (hasCurves && !m_freq_to_px.isInitialised))
    {
        if (!m_freq_to_px.isInitialised)
            buildPixelRows();
        if (m_freq_to_px.isInitialised)
            m_plot_data.getPlotMatrix (m_freq_to_px, PLOTTED_CURVES, m_plot_matrix, &m_px_map, false, MIN_DB, MAX_DB);
        m_plot_data.displayChanged = false;
        m_paths_dirty = true;
    }

    // Only a picture that changed is repainted, and only where the plot paints now or painted at
    // its last repaint.
    if (hasCurves && m_plot_data.getMsSinceData() < PLOT_REPAINT_MS && m_paths_dirty)
    {
        const auto ink = getPlotInk();
        m_repainter (ink.getUnion (m_plot_painted));
        m_plot_painted = ink;
    }

    updateMeter();
}

void LumbraDifferenceDisplay::buildPixelRows()
{
    const auto& latest = m_plot_data.getLatestData();
    if (latest.empty())
        return;
    const int n = juce::jmin (m_width, MAX_PIXEL_ROWS);
    // One row (a panel one pixel wide) gives a single frequency and a matrix of one column,
    // which draws nothing; makePointFrequencies never divides by n - 1 = 0.
    m_freq_to_px.init (n, MIN_FREQUENCY, MAX_FREQUENCY, MIN_DB, MAX_DB, false, latest[0]);
}

void LumbraDifferenceDisplay::updateMeter()
{
    const float raw[2] = {m_bridge->inputCorrelation.load (std::memory_order_relaxed),
                          m_bridge->outputCorrelation.load (std::memory_order_relaxed)};
    // A value that is no number counts as a change (the meter stays awake) but enters the
    // smoothing as full correlation, so it cannot poison the markers.
    bool changed = false;
    float value[2];
    for (int i = 0; i < 2; ++i)
    {
        changed = changed || !(raw[i] == m_meter_last_raw[(size_t)i]);
        value[i] = std::isfinite (raw[i]) ? raw[i] : 1.0f;
    }
    if (changed)
    {
        m_meter_last_raw = {raw[0], raw[1]};
        m_meter_idle_ms = 0.0;
    }
    else
    {
        m_meter_idle_ms += m_tick_ms;
    }

    auto a = 1.0;
    if (m_meter_idle_ms > METER_HOLD_MS)
        a = juce::jmax (0.0, 1.0 - (m_meter_idle_ms - METER_HOLD_MS) / METER_GLIDE_MS);

    for (size_t i = 0; i < 2; ++i)
    {
        auto s = m_meter_smoothed[i] + METER_FOLLOW * (value[i] - m_meter_smoothed[i]);
        if (a < 1.0)
            s = (float)(a * s + (1.0 - a));
        m_meter_smoothed[i] = s;
        m_meter_motion[i] += METER_MOTION_FOLLOW * ((s - m_meter_previous[i]) - m_meter_motion[i]);
        m_meter_previous[i] = s;
    }

    // The tick that ends the glide still moves the markers (to +1): it is repainted too.
    const auto moved = a > 0.0 || m_meter_gliding;
    m_meter_gliding = a > 0.0;
    if (m_channel_mode == 1 && moved)
    {
        m_repainter (getMeterRepaintArea());
        m_meter_painted = getMeterInk();
    }
}

//==============================================================================
juce::Rectangle<int> LumbraDifferenceDisplay::toPixelsOutwards (juce::Rectangle<float> design) const
{
    const auto k = getDrawFactor();
    const auto left = (int)std::floor (design.getX() * k);
    const auto top = (int)std::floor (design.getY() * k);
    const auto right = (int)std::ceil (design.getX() * k + design.getWidth() * k);
    const auto bottom = (int)std::ceil (design.getY() * k + design.getHeight() * k);
    return {left, top, right - left, bottom - top};
}

juce::Rectangle<int> LumbraDifferenceDisplay::getPlotRepaintArea() const { return toPixelsOutwards (Bounds::fft); }

juce::Rectangle<int> LumbraDifferenceDisplay::getPlotInk()
{
    buildRows();
    return m_ink;
}

juce::Rectangle<int> LumbraDifferenceDisplay::getMeterInk() const
{
    juce::Rectangle<float> ink;
    for (int i = 0; i < 2; ++i)
        ink = ink.getUnion (getMarkerRect (i)).getUnion (getTrailRect (i));
    return ink.getSmallestIntegerContainer();
}

juce::Rectangle<int> LumbraDifferenceDisplay::getMeterRepaintArea() const
{
    // Markers at the ends reach half their width beyond the meter, trails their length: what
    // was painted at the last repaint is covered too, so that nothing of it stays behind.
    return toPixelsOutwards (Bounds::correlation_meter).getUnion (getMeterInk()).getUnion (m_meter_painted);
}

//==============================================================================
bool LumbraDifferenceDisplay::canDraw() const
{
    return (int)m_plot_data.getLatestData().size() >= REQUIRED_COLUMNS && m_plot_matrix.n_rows >= 1
           && m_plot_matrix.n_cols > 1;
}

float LumbraDifferenceDisplay::getReferenceX() const
{
    const auto plot = Bounds::fft * getDrawFactor();
    return m_channel_mode == 1 ? plot.getRight() : plot.getCentreX();
}

void LumbraDifferenceDisplay::buildRows()
{
    if (!m_paths_dirty)
        return;
    m_paths_dirty = false;
    m_rows.clear();
    for (auto& p : m_stroke_paths)
        p.clear();
    m_stroke_paths_made = false;
    m_ink = {};
    for (auto& points : m_line_points)
        points.clear();
    for (auto& spans : m_fill_spans)
        spans.clear();
    if (!canDraw())
        return;

    const auto plot = Bounds::fft * getDrawFactor();
    const auto n = (int)m_plot_matrix.n_cols;
    const auto curves = juce::jmin ((int)m_plot_matrix.n_rows, PLOTTED_CURVES);
    const auto xr = getReferenceX();
    const auto last = (float)(n - 1);

    // x of curve c at column position t (0 at the bottom edge, n - 1 at the top edge).
    const auto column = [&] (int c, int j)
    {
        const auto v = m_plot_matrix ((arma::uword)c, (arma::uword)j);
        // A pixel frequency outside the engine's grid has no value: it sits on the reference.
        return std::isfinite (v) ? plot.getX() + (float)juce::jlimit (0.0, 1.0, v) * plot.getWidth() : xr;
    };
    const auto at = [&] (int c, float t)
    {
        t = juce::jlimit (0.0f, last, t);
        const auto j = juce::jmin ((int)t, n - 2);
        const auto f = t - (float)j;
        return column (c, j) + f * (column (c, j + 1) - column (c, j));
    };
    // Column position of a y in the plot.
    const auto columnAt = [&] (float y) { return (1.0f - (y - plot.getY()) / plot.getHeight()) * last; };

    const auto top = (int)std::floor (plot.getY());
    const auto bottom = (int)std::ceil (plot.getBottom());
    m_rows.reserve ((size_t)juce::jmax (0, bottom - top));
    for (auto& spans : m_fill_spans)
        spans.reserve ((size_t)juce::jmax (0, bottom - top));
    for (int y = top; y < bottom; ++y)
    {
        const auto y0 = juce::jmax ((float)y, plot.getY());
        const auto y1 = juce::jmin ((float)y + 1.0f, plot.getBottom());
        if (y1 <= y0)
            continue;
        Row row{y, {xr, xr}};
        for (int c = 0; c < curves; ++c)
            row.x[(size_t)c] = at (c, columnAt (0.5f * (y0 + y1)));
        m_rows.push_back (row);
        m_fill_spans[0].push_back ({y, row.x[0], row.x[1]});
        m_fill_spans[1].push_back ({y, row.x[1], xr});
    }

    // The lines: one vertex per column (antialiased in both directions when stroked).
    auto x0 = xr, x1 = xr;
    for (int c = 0; c < curves && c < 2; ++c)
    {
        auto& points = m_line_points[(size_t)c];
        points.resize ((size_t)n);
        for (int j = 0; j < n; ++j)
        {
            const auto x = column (c, j);
            points[(size_t)j] = {x, plot.getY() + (1.0f - (float)j / last) * plot.getHeight()};
            x0 = juce::jmin (x0, x);
            x1 = juce::jmax (x1, x);
        }
    }

    // What the plot paints: the fills reach from the curves to the reference line, the lines,
    // antialiased, a pixel beyond their half width on either side of their vertices.
    for (const auto& row : m_rows)
        for (const auto x : row.x)
        {
            x0 = juce::jmin (x0, x);
            x1 = juce::jmax (x1, x);
        }
    const auto reach = 0.5f * STROKE_WIDTH * getDrawFactor() + 1.0f;
    m_ink = juce::Rectangle<float>::leftTopRightBottom (x0 - reach, plot.getY() - reach, x1 + reach, plot.getBottom() + reach)
                .getSmallestIntegerContainer();
}

const std::vector<LumbraDifferenceDisplay::Row>& LumbraDifferenceDisplay::getRows()
{
    buildRows();
    return m_rows;
}

const juce::Path& LumbraDifferenceDisplay::getStrokePath (int c)
{
    buildRows();
    if (!m_stroke_paths_made)
    {
        m_stroke_paths_made = true;
        for (size_t k = 0; k < 2; ++k)
        {
            auto& path = m_stroke_paths[k];
            path.clear();
            const auto& points = m_line_points[k];
            path.preallocateSpace (3 * (int)points.size());
            for (size_t j = 0; j < points.size(); ++j)
            {
                if (j == 0)
                    path.startNewSubPath (points[j]);
                else
                    path.lineTo (points[j]);
            }
        }
    }
    return m_stroke_paths[(size_t)juce::jlimit (0, 1, c)];
}


void LumbraDifferenceDisplay::paint (juce::Graphics& g)
{
    paintPlot (g);
    if (m_channel_mode == 1)
        paintCorrelationMeter (g);
}

void LumbraDifferenceDisplay::paintPlot (juce::Graphics& g)
{
    if (!canDraw())
        return;
    buildRows();
    // What this paint leaves on the screen is erased by the next repaint of the plot.
    m_plot_painted = m_plot_painted.getUnion (getPlotInk());

    // The fills: the white tint where exactly one of the two fills lies (between the curves),
    // then the corrected curve's fill up to the reference line in red.
    const juce::Colour colours[2] = {m_curve_colours[0].withAlpha (FILL_ALPHA), m_curve_colours[1].withAlpha (FILL_ALPHA)};
    for (size_t c = 0; c < 2; ++c)
        kv_raster::fillSpans (g, colours[c], m_fill_spans[c].data(), m_fill_spans[c].size());

    for (size_t c = 0; c < 2; ++c)
        if (!m_line_points[c].empty())
            kv_raster::strokePolyline (g, m_line_points[c].data(), m_line_points[c].size(), STROKE_WIDTH * getDrawFactor(),
                                       m_curve_colours[c]);
}

juce::Rectangle<float> LumbraDifferenceDisplay::getMarkerRect (int i) const
{
    const auto k = getDrawFactor();
    const auto meter = Bounds::correlation_meter * k;
    const auto hw = 5.0f * k;
    const auto height = 0.7f * meter.getHeight();
    const auto top = meter.getY() + meter.getHeight() * 0.5f - height * 0.5f;
    const auto q = juce::jlimit (0.0f, 1.0f, (m_meter_smoothed[(size_t)juce::jlimit (0, 1, i)] + 1.0f) * 0.5f);
    const auto x0 = meter.getX() + q * meter.getWidth();
    return {x0 - hw, top, 2.0f * hw, height};
}

juce::Rectangle<float> LumbraDifferenceDisplay::getTrailRect (int i) const
{
    const auto k = getDrawFactor();
    const auto m = m_meter_motion[(size_t)juce::jlimit (0, 1, i)];
    const auto length = std::abs (m) * TRAIL_PER_MOTION * k;
    if (!(length > 1.0f))
        return {};
    const auto marker = getMarkerRect (i);
    const auto x0 = marker.getCentreX();
    const auto hw = marker.getWidth() * 0.5f;
    return {(m > 0.0f ? x0 - length : x0) - hw, marker.getY(), length + 2.0f * hw, marker.getHeight()};
}

void LumbraDifferenceDisplay::paintCorrelationMeter (juce::Graphics& g)
{
    if (m_channel_mode != 1)
        return;
    const auto corner = 2.0f * getDrawFactor();
    const juce::Colour colours[2] = {KV::WHITE, KV::RED};
    for (int i = 0; i < 2; ++i)
    {
        const auto trail = getTrailRect (i);
        if (!trail.isEmpty())
        {
            g.setColour (colours[i].withAlpha (FILL_ALPHA));
            g.fillRoundedRectangle (trail, corner);
        }
        g.setColour (colours[i].withAlpha (MARKER_ALPHA));
        g.fillRoundedRectangle (getMarkerRect (i), corner);
    }
}
