/*
 * Converts between a master value and the mean of the active band values. One function averages
 * the active entries; the other packs them into local arrays, scales or shifts them, re-centres
 * their mean on the master, then clamps to 0..1 and hands the cut-off part to values not yet
 * pinned. Results are written only at the end, after all of the input has been read, so `out` may
 * be the same array as `stored`.
 */
#include "curves/KV_MasterCoupling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace master_coupling
{
bool meanOfActive (const float* values, const bool* active, int count, float& mean)
{
    float sum = 0.0f;
    int n = 0;
    for (int k = 0; k < count; ++k)
    {
        if (active[k])
        {
            sum += values[k];
            ++n;
        }
    }
    if (n == 0)
        return false;
    mean = sum / (float)n;
    return true;
}

bool valuesFromMaster (const float* stored, const bool* active, int count, float master, bool proportional, float* out)
{
    count = std::min (count, MAX_BANDS);

    // The active bands, in band order.
    int bands[MAX_BANDS];
    float w[MAX_BANDS];
    int n = 0;
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        if (active[k])
        {
            bands[n] = k;
            w[n] = stored[k];
            sum += stored[k];
            ++n;
        }
    }
    if (n == 0)
        return false;
    const float mean = sum / (float)n;

    if (proportional && mean > 0.001f)
    {
        const float largest = *std::max_element (w, w + n);
        // Stored 0.2 and 0.8 with master 0.9 give min (1.8, 1.25) = 1.25, hence 0.25 and 1.0;
        // re-centring makes 0.525 and 1.275, and the clamp below ends at 0.8 and 1.0, mean 0.9.
        float factor = std::min (master / mean, 1.0f / largest);
        if (factor < 0.1f)
            factor = 0.1f;
        for (int i = 0; i < n; ++i)
            w[i] *= factor;
    }
    else if (proportional)
    {
        std::fill (w, w + n, master);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            w[i] += master - mean;
    }

    // Re-centre: a capped or raised factor leaves the mean off the master value.
    float shifted = 0.0f;
    for (int i = 0; i < n; ++i)
        shifted += w[i];
    const float offset = master - shifted / (float)n;
    for (int i = 0; i < n; ++i)
        w[i] += offset;

    // Clamp and spread: every pass pins at least one value, which then takes no further share.
    bool free[MAX_BANDS];
    std::fill (free, free + n, true);
    for (int pass = 0; pass < count; ++pass)
    {
        bool over[MAX_BANDS], under[MAX_BANDS];
        bool any = false;
        for (int i = 0; i < n; ++i)
        {
            over[i] = w[i] > 1.0f;
            under[i] = w[i] < 0.0f;
            any = any || over[i] || under[i];
        }
        if (!any)
            break;

        float excess = 0.0f;
        for (int i = 0; i < n; ++i)
            if (over[i])
                excess += w[i] - 1.0f;
        // Values below 0 add a negative amount, so cuts at both ends offset each other: 1.2 and
        // -0.1 leave 0.1 to share.
        for (int i = 0; i < n; ++i)
            if (under[i])
                excess += w[i];
        int freeCount = 0;
        for (int i = 0; i < n; ++i)
        {
            if (over[i] || under[i])
            {
                w[i] = over[i] ? 1.0f : 0.0f;
                free[i] = false;
            }
            freeCount += free[i] ? 1 : 0;
        }
        // With every value pinned, the remaining excess has no taker and is dropped, so the mean
        // can then miss the master.
        if (freeCount == 0 || std::abs (excess) <= std::numeric_limits<float>::min())
            break;
        const float share = excess / (float)freeCount;
        for (int i = 0; i < n; ++i)
            if (free[i])
                w[i] += share;
    }

    for (int i = 0; i < n; ++i)
        out[bands[i]] = w[i];
    return true;
}
} // namespace master_coupling
