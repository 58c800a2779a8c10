#include "KV_InterpolationMap.h"

#include <algorithm>
#include <stdexcept>

namespace
{
[[noreturn]] void throw_out_of_bounds()
{
    throw std::out_of_range ("Mat::operator(): index out of bounds");
}
} // namespace

void KV_InterpolationMap::setMapping (const arma::Col<double>& new_x, const arma::Col<double>& new_y)
{
    if (&new_x != &x)
        x = new_x;
    if (&new_y != &y)
        y = new_y;
    lastInterval = 0;
}

std::size_t KV_InterpolationMap::findInterval (double value) const
{
    return x.n_elem > LINEAR_SEARCH_MAX ? findIntervalBinary (value) : findIntervalLinear (value);
}

std::size_t KV_InterpolationMap::findIntervalLinear (double value) const
{
    const std::size_t n = x.n_elem;
    if (n < 2)
        throw_out_of_bounds();

    const double* xs = x.memptr();
    std::size_t c = n - 2;
    if (! (value >= xs[n - 2]))
    {
        c = lastInterval;
        bool scan_forward = true;
        if (c >= n - 1)
        {
            // Stale interval: start again from the bottom.
            c = 0;
            scan_forward = ! (value < xs[0]);
        }
        else if (value < xs[c])
        {
            scan_forward = false;
            while (c > 0)
            {
                --c;
                if (xs[c] <= value)
                    break;
            }
        }

        if (scan_forward)
            while (c < n - 2 && value > xs[c + 1])
                ++c;
    }

    lastInterval = c;
    return c;
}

std::size_t KV_InterpolationMap::findIntervalBinary (double value) const
{
    const std::size_t n = x.n_elem;
    if (n < 2)
        throw_out_of_bounds();

    const double* xs = x.memptr();
    std::size_t result = n - 2;
    if (! (value >= xs[n - 2]))
    {
        const auto j = static_cast<std::size_t> (std::lower_bound (xs, xs + n, value) - xs);
        if (j == 0)
            result = 0;
        else if (j < n)
            result = std::min (xs[j] == value ? j : j - 1, n - 2);
    }

    lastInterval = result;
    return result;
}

double KV_InterpolationMap::process (double value, bool extrapolate) const
{
    const std::size_t i = findInterval (value);
    const double x0 = x (i);
    const double x1 = x (i + 1);
    const double y0 = y (i);
    const double y1 = y (i + 1);

    if (! extrapolate)
    {
        if (value < x0)
            return y0;
        if (value > x1)
            return y1;
    }
    return y0 + ((y1 - y0) / (x1 - x0)) * (value - x0);
}

arma::Col<double> KV_InterpolationMap::processVector (const arma::Col<double>& values, bool extrapolate) const
{
    arma::Col<double> out (values.n_elem, arma::fill::zeros);
    for (arma::uword j = 0; j < values.n_elem; ++j)
        out[j] = process (values[j], extrapolate);
    return out;
}
