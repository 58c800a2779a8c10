#include "InterpolationMap.h"

#include <cstddef>

float InterpolationMap::linear_to_interpolation (float position) const { return lookup (position, true); }

float InterpolationMap::interpolation_to_linear (float value) const { return lookup (value, false); }

// Forward: positions are searched and values interpolated; backward the other way round.
// Single precision throughout. Outside 0..1 (or with a single pair hit exactly) the input
// comes back unchanged: the map does not clamp.
float InterpolationMap::lookup (float x, bool forward) const
{
    if (points.empty())
        return x;

    auto from = [&] (std::size_t i) { return forward ? points[i].first : points[i].second; };
    auto to = [&] (std::size_t i) { return forward ? points[i].second : points[i].first; };
    const std::size_t k = points.size();

    if (x >= 0.0f && x < from (0))
        return x / from (0) * to (0);

    if (x <= 1.0f && x > from (k - 1))
        return to (k - 1) + (x - from (k - 1)) / (1.0f - from (k - 1)) * (1.0f - to (k - 1));

    for (std::size_t i = 0; i + 1 < k; ++i)
    {
        const float a = from (i);
        const float b = from (i + 1);
        if (a <= x && x <= b)
        {
            // Two pairs at the same place would divide zero by zero.
            if (b == a)
                return to (i);
            return to (i) + (x - a) / (b - a) * (to (i + 1) - to (i));
        }
    }

    return x;
}
