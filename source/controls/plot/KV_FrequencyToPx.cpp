/*
 * A curve sampled on one frequency grid is turned into heights between 0 and 1 at logarithmically
 * spaced display points. map asks updateTaps for each point's two grid indices and weight, blends
 * the two values, then scales, inverts and clamps the result. The taps are cached in mutable
 * members beside copies of the lists they came from, so a const map call still writes to the
 * object. The value range and `invert` are read afresh on each call and need no rebuild.
 */
#include "plot/KV_FrequencyToPx.h"

#include <cmath>
#include <cstring>
#include <limits>

void KV_FrequencyToPx::init (int n, double minF, double maxF, double minV, double maxV, bool shouldInvert,
                             const arma::Col<double>& grid)
{
    numPoints = n;
    minFrequency = minF;
    maxFrequency = maxF;
    minValue = minV;
    maxValue = maxV;
    invert = shouldInvert;
    gridFrequencies = grid;
    makePointFrequencies (n, minF, maxF, pointFrequencies);
    isInitialised = true;
}

void KV_FrequencyToPx::makePointFrequencies (int n, double minF, double maxF, arma::Col<double>& out)
{
    if (n <= 0)
    {
        out.reset();
        return;
    }

    out.set_size ((arma::uword)n);
    // Set apart from the loop, so a single point never reaches the division by n - 1 = 0. For 20
    // to 20000 with n = 4 the ratio is 1000 and the points are 20, 200, 2000 and 20000.
    out[0] = minF;
    const auto ratio = maxF / minF;
    for (int i = 1; i < n; ++i)
        out[(arma::uword)i] = minF * std::pow (ratio, (double)i / (double)(n - 1));
}

bool KV_FrequencyToPx::isUsableGrid (const arma::Col<double>& grid)
{
    if (grid.n_elem < 2)
        return false;
    for (arma::uword i = 0; i < grid.n_elem; ++i)
        if (!std::isfinite (grid[i]) || (i > 0 && !(grid[i] > grid[i - 1])))
            return false;
    return true;
}

namespace
{
bool sameValues (const arma::Col<double>& a, const arma::Col<double>& b)
{
    // Comparing bytes makes identical NaNs equal, so a list holding one does not force a rebuild
    // on every call.
    return a.n_elem == b.n_elem && (a.n_elem == 0 || std::memcmp (a.memptr(), b.memptr(), a.n_elem * sizeof (double)) == 0);
}
} // namespace

bool KV_FrequencyToPx::updateTaps() const
{
    // An unusable grid is remembered too and is not checked again until a list changes.
    if (tapsMade && sameValues (tapsGrid, gridFrequencies) && sameValues (tapsPoints, pointFrequencies))
        return tapsUsable;

    tapsMade = true;
    tapsGrid = gridFrequencies;
    tapsPoints = pointFrequencies;
    tapsUsable = isUsableGrid (gridFrequencies);
    // A fresh Tap is `outside`, which is what points skipped in the loop below remain.
    taps.assign (pointFrequencies.n_elem, Tap());
    if (!tapsUsable)
        return false;

    // For each display point the nearest grid point and the neighbour on the point's other
    // side, searched onwards from the previous point's (both lists ascend); the weight is the
    // distance to the left one over the distance between the two: the interpolation of
    // Armadillo's interp1 with its "*linear" method, step for step.
    const auto* grid = gridFrequencies.memptr();
    const auto n = gridFrequencies.n_elem;
    const auto lowest = grid[0], highest = grid[n - 1];
    arma::uword nearest = 0;
    for (arma::uword i = 0; i < pointFrequencies.n_elem; ++i)
    {
        const auto f = pointFrequencies[i];
        auto& tap = taps[i];
        if (f < lowest || f > highest)
            continue;
        auto nearestError = std::numeric_limits<double>::infinity();
        for (auto j = nearest; j < n; ++j)
        {
            const auto error = std::abs (grid[j] - f);
            // Distances shrink and then grow along an ascending grid, so the first one that is no
            // smaller ends the search; a tie keeps the lower grid point.
            if (error >= nearestError)
                break;
            nearestError = error;
            nearest = j;
        }
        // On the grid 100, 200, 400, f = 250 is nearest to 200, which lies below it, so the other
        // is 400. The distances are 50 and 150, giving weight 50 / 200 = 0.25.
        auto other = grid[nearest] - f <= 0.0 ? (nearest + 1 < n ? nearest + 1 : nearest) : (nearest >= 1 ? nearest - 1 : nearest);
        auto left = nearest, right = other;
        auto leftError = nearestError, rightError = std::abs (grid[other] - f);
        if (left > right)
        {
            std::swap (left, right);
            std::swap (leftError, rightError);
        }
        tap.left = left;
        tap.right = right;
        // At the last grid point both indices are the same and both distances 0; the test avoids 0
        // / 0.
        tap.weight = leftError > 0.0 ? leftError / (leftError + rightError) : 0.0;
        tap.outside = false;
    }
    return true;
}

bool KV_FrequencyToPx::map (const arma::Col<double>& values, arma::Col<double>& out) const
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    if (out.n_elem != pointFrequencies.n_elem)
        out.set_size (pointFrequencies.n_elem);
    if (values.n_elem != gridFrequencies.n_elem || !updateTaps())
    {
        out.fill (nan);
        return false;
    }

    const auto range = maxValue - minValue;
    const auto* y = values.memptr();
    for (arma::uword i = 0; i < out.n_elem; ++i)
    {
        const auto& tap = taps[i];
        if (tap.outside)
        {
            out[i] = nan;
            continue;
        }
        auto v = (1.0 - tap.weight) * y[tap.left] + tap.weight * y[tap.right];
        // Leaves before the range test, which would turn a NaN into 0 when the range is empty.
        if (std::isnan (v))
        {
            out[i] = v;
            continue;
        }
        // With the range -90 to 90, a value of 45 gives 135 / 180 = 0.75, or 0.25 inverted.
        v = range != 0.0 ? (v - minValue) / range : 0.0;
        if (invert && range != 0.0)
            v = 1.0 - v;
        out[i] = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    }
    return true;
}
