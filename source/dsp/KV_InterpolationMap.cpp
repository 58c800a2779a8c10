#include "KV_InterpolationMap.h"

#include <algorithm>
#include <stdexcept>

namespace
{
[[noreturn]] void throw_out_of_bounds()
{
    throw std::out_of_range ("Mat::operator(): index out of bounds");
}

// What both searches share: fewer than two breakpoints throw, a value at or above x_{n-2}
// takes the top interval, any other value (NaN too) the one search (value, xs, n) finds; the
// result is remembered in `last`.
template <typename Search>
std::size_t find_interval_with (const arma::Col<double>& x, std::size_t& last, double value, Search search)
{
    const std::size_t n = x.n_elem;
    if (n < 2)
        throw_out_of_bounds();

    const double* xs = x.memptr();
    last = value >= xs[n - 2] ? n - 2 : search (value, xs, n);
    return last;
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
    // From the remembered interval down or up to the one holding v.
    const auto search = [this] (double v, const double* xs, std::size_t n)
    {
        std::size_t c = lastInterval;
        bool scan_forward = true;
        if (c >= n - 1)
        {
            // Stale interval: start again from the bottom.
            c = 0;
            scan_forward = ! (v < xs[0]);
        }
        else if (v < xs[c])
        {
            scan_forward = false;
            while (c > 0)
            {
                --c;
                if (xs[c] <= v)
                    break;
            }
        }

        if (scan_forward)
            while (c < n - 2 && v > xs[c + 1])
                ++c;
        return c;
    };
    return find_interval_with (x, lastInterval, value, search);
}

std::size_t KV_InterpolationMap::findIntervalBinary (double value) const
{
    const auto search = [] (double v, const double* xs, std::size_t n)
    {
        const auto j = static_cast<std::size_t> (std::lower_bound (xs, xs + n, v) - xs);
        if (j == 0)
            return std::size_t (0);
        if (j < n)
            return std::min (xs[j] == v ? j : j - 1, n - 2);
        return n - 2;
    };
    return find_interval_with (x, lastInterval, value, search);
}

double KV_InterpolationMap::process (double value, bool extrapolate) const
{
    const std::size_t i = findInterval (value);
    // findInterval keeps i + 1 below x's length; y is checked here.
    if (i + 1 >= y.n_elem)
        throw_out_of_bounds();
    const double* xs = x.memptr();
    const double* ys = y.memptr();
    const double x0 = xs[i];
    const double x1 = xs[i + 1];
    const double y0 = ys[i];
    const double y1 = ys[i + 1];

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
