#include "plot/KV_OGL_PlotData.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
/** dest = source, reusing dest's storage when the lengths match. */
void copyColumn (arma::Col<double>& dest, const arma::Col<double>& source)
{
    if (dest.n_elem == source.n_elem)
        std::copy (source.begin(), source.end(), dest.begin());
    else
        dest = source;
}

/** dest = source column by column, in place while the column count and lengths hold. */
void copyColumns (std::vector<arma::Col<double>>& dest, const std::vector<arma::Col<double>>& source)
{
    if (dest.size() != source.size())
    {
        dest = source;
        return;
    }
    for (size_t k = 0; k < source.size(); ++k)
        copyColumn (dest[k], source[k]);
}
} // namespace

bool KV_OGL_PlotData::updateFromBridge (const std::vector<arma::Col<double>>& curves)
{
    if ((int)curves.size() < minColumns || curves.empty())
        return false;

    // A grid the interpolation cannot use, or a curve of another length, would throw in the
    // display's timer: refused.
    const auto& grid = curves.front();
    if (!KV_FrequencyToPx::isUsableGrid (grid))
        return false;
    for (size_t k = 1; k < curves.size(); ++k)
        if (curves[k].n_elem != grid.n_elem)
            return false;

    copyColumns (latestData, curves);
    for (size_t k = 1; k < latestData.size(); ++k)
        for (auto& v : latestData[k])
            if (!std::isfinite (v))
                v = restValue;

    newDataForSmoothing = true;
    newDataForDisplay = true;
    msSinceData = 0.0;
    return true;
}

void KV_OGL_PlotData::ensureSmoothingBufferSize()
{
    if (smoothingBuffer.size() != latestData.size())
        smoothingBuffer = latestData;
}

void KV_OGL_PlotData::ensureDisplayBufferSize()
{
    if (displayBuffer.size() != smoothingBuffer.size())
        displayBuffer = smoothingBuffer;
}

void KV_OGL_PlotData::applySmoothingFilter (float a)
{
    if (!newDataForSmoothing || !hasData())
        return;

    if (smoothingBuffer.size() != latestData.size())
    {
        smoothingBuffer = latestData; // the first delivery enters unchanged
    }
    else
    {
        copyColumn (smoothingBuffer[0], latestData[0]);
        const auto keep = (double)a;
        const auto take = (double)(1.0f - a);
        for (size_t k = 1; k < latestData.size(); ++k)
        {
            auto& smoothed = smoothingBuffer[k];
            const auto& latest = latestData[k];
            if (smoothed.n_elem != latest.n_elem)
            {
                smoothed = latest; // a curve of a new length starts afresh
                continue;
            }
            for (arma::uword i = 0; i < latest.n_elem; ++i)
                smoothed[i] = keep * smoothed[i] + take * latest[i];
        }
    }

    newDataForSmoothing = false;
}

void KV_OGL_PlotData::updateDisplayData (double dtMs, float weight, float idleWeight, float holdSeconds)
{
    if (!hasData())
        return;

    ensureDisplayBufferSize();
    // The frame that takes a delivery shows it: its time came before the delivery did, so it is
    // not time without one, however long the frame was (a message thread held up by its host).
    if (!newDataForDisplay)
        msSinceData += dtMs;

    const auto w = (double)(newDataForDisplay ? weight : idleWeight);
    const auto holdMs = (double)holdSeconds * 1000.0 > 100.0 ? (double)holdSeconds * 1000.0 : 100.0;
    decay = msSinceData <= holdMs ? 1.0 : juce::jmax (0.0, 1.0 - (msSinceData - holdMs) / 2000.0);

    bool changed = false;
    for (size_t k = 1; k < displayBuffer.size(); ++k)
    {
        auto& shown = displayBuffer[k];
        const auto& target = smoothingBuffer[k];
        if (shown.n_elem != target.n_elem)
        {
            shown = target;
            changed = true;
            continue;
        }

        double largest = 0.0;
        for (arma::uword i = 0; i < shown.n_elem; ++i)
        {
            const auto next = decay * ((1.0 - w) * target[i] + w * shown[i]) + (1.0 - decay) * restValue;
            largest = juce::jmax (largest, std::abs (next - shown[i]));
            shown[i] = next;
        }
        changed = changed || largest > 1e-6;
    }

    displayChanged = changed;
    newDataForDisplay = false;
}

void KV_OGL_PlotData::getPlotMatrix (KV_FrequencyToPx& mapper, int, arma::Mat<double>& out, KV_InterpolationMap* valueMap,
                                     bool hideFloor, double minValue, double maxValue)
{
    if (!hasData())
        return;

    ensureDisplayBufferSize();
    const auto curves = juce::jmin (maxCurves, (int)smoothingBuffer.size() - 1, (int)displayBuffer.size() - 1);
    if (curves <= 0)
        return;

    // A map of fewer than two breakpoints cannot be read (it would throw): left out.
    const auto* map = valueMap != nullptr && valueMap->getX().n_elem >= 2 && valueMap->getY().n_elem >= valueMap->getX().n_elem
                          ? valueMap
                          : nullptr;
    const auto points = mapper.pointFrequencies.n_elem;
    if (out.n_rows != (arma::uword)curves || out.n_cols != points)
        out.set_size ((arma::uword)curves, points);

    // Column-major: row r of column j is out[r + j * curves].
    auto* o = out.memptr();
    for (int r = 0; r < curves; ++r)
    {
        mapper.map (displayBuffer[(size_t)r + 1], mapped);
        const auto* m = mapped.memptr();
        for (arma::uword j = 0; j < points; ++j)
        {
            auto v = m[j];
            if (map != nullptr && !std::isnan (v))
                v = map->process (juce::jlimit (minValue, maxValue, minValue + (maxValue - minValue) * v), false);
            if (hideFloor && v < 0.001)
                v = -0.01;
            o[(arma::uword)r + j * (arma::uword)curves] = v;
        }
    }
}
