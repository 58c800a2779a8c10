#pragma once

#include <armadillo>

#include <cstddef>

// Piecewise-linear map through breakpoints (x_k, y_k) with ascending x. Made for repeated
// lookups of slowly moving values: it remembers the interval used last and searches linearly
// from there for maps of up to 64 breakpoints, by bisection for larger ones. Outside the
// breakpoint range a lookup either holds the end values or extends the end segments.
//
// Lookups allocate nothing (processVector() returns a new column). They write the remembered
// interval, also through const, so one map belongs to one thread. Fewer than two breakpoints,
// or a y column shorter than x where a lookup needs the missing value, throw std::out_of_range.
class KV_InterpolationMap
{
public:
    static constexpr std::size_t LINEAR_SEARCH_MAX = 64;

    KV_InterpolationMap() = default;

    // Copies the breakpoints and forgets the remembered interval. Neither order nor sizes are
    // checked: x must ascend, hold at least two values, and y must be at least as long.
    void setMapping (const arma::Col<double>& new_x, const arma::Col<double>& new_y);

    // Index i of the interval [x_i, x_i+1] for `value`, by the linear search from the
    // remembered interval (up to 64 breakpoints) or by findIntervalBinary (more).
    std::size_t findInterval (double value) const;
    // The largest i <= n - 2 with x_i <= value, 0 below the range.
    std::size_t findIntervalBinary (double value) const;

    double process (double value, bool extrapolate) const;
    arma::Col<double> processVector (const arma::Col<double>& values, bool extrapolate) const;

    std::size_t getLastInterval() const { return lastInterval; }
    const arma::Col<double>& getX() const { return x; }
    const arma::Col<double>& getY() const { return y; }

private:
    std::size_t findIntervalLinear (double value) const;

    mutable std::size_t lastInterval = 0;
    arma::Col<double> x;
    arma::Col<double> y;
};
