#include "plot/KV_FrequencyToPx.h"

#include <cmath>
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

bool KV_FrequencyToPx::map (const arma::Col<double>& values, arma::Col<double>& out) const
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    if (values.n_elem != gridFrequencies.n_elem || !isUsableGrid (gridFrequencies))
    {
        out.set_size (pointFrequencies.n_elem);
        out.fill (nan);
        return false;
    }

    // Both axes ascend: the monotonic form of the interpolation, NaN outside the grid.
    arma::interp1 (gridFrequencies, values, pointFrequencies, out, "*linear", nan);

    const auto range = maxValue - minValue;
    for (auto& v : out)
    {
        if (std::isnan (v))
            continue;
        v = range != 0.0 ? (v - minValue) / range : 0.0;
        if (invert && range != 0.0)
            v = 1.0 - v;
        v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    }
    return true;
}
