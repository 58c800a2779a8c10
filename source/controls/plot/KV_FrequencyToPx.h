#pragma once

#include <armadillo>

/** Resamples one display curve from the engine's frequency grid onto the display's logarithmic
    frequency axis and normalises its values to 0..1 (NaN where a display point lies outside the
    grid). The owner fills the fields once (init does it in one call) before the first map.

    Costs: map interpolates linearly and allocates nothing when `out` already has the number of
    display points. It never throws: a curve that does not fit the grid maps to NaN. Plain
    data, one thread. */
class KV_FrequencyToPx
{
public:
    /** Fills every field, computes the display frequencies and sets isInitialised. */
    void init (int numPoints, double minFrequency, double maxFrequency, double minValue, double maxValue, bool invert,
               const arma::Col<double>& gridFrequencies);

    /** n frequencies from minF to maxF, evenly spaced on a logarithmic axis: point i is
        minF x (maxF / minF)^(i / (n - 1)). One point is minF; none for n <= 0. */
    static void makePointFrequencies (int n, double minF, double maxF, arma::Col<double>& out);

    /** One value per display point into `out`: linear interpolation of (gridFrequencies, values)
        at pointFrequencies, NaN outside the grid's range, then (v - minValue) / (maxValue -
        minValue) held to 0..1 (1 - that with `invert`; 0 when the range is empty). Returns false,
        with every point NaN, when `values` does not match a grid of at least two ascending,
        finite frequencies. */
    bool map (const arma::Col<double>& values, arma::Col<double>& out) const;

    /** Whether `grid` holds at least two finite frequencies in strictly ascending order. */
    static bool isUsableGrid (const arma::Col<double>& grid);

    bool isInitialised = false;
    int numPoints = 0;
    double minFrequency = 20.0;
    double maxFrequency = 20000.0;
    double minValue = -90.0;
    double maxValue = 90.0;
    bool invert = false;
    arma::Col<double> gridFrequencies;
    arma::Col<double> pointFrequencies;
};
