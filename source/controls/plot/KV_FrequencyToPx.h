#pragma once

#include <armadillo>

#include <vector>

/** Resamples one display curve from the engine's frequency grid onto the display's logarithmic
    frequency axis and normalises its values to 0..1 (NaN where a display point lies outside the
    grid). The owner fills the fields once (init does it in one call) before the first map.

    Costs: which two grid points each display point lies between, and its weight, depend on the
    two frequency lists only: map works them out when either list changed since its last call
    (it compares them) and then interpolates each point with two multiplications, exactly as
    Armadillo's monotonic linear interp1 would. It allocates nothing when `out` already has the
    number of display points and the lists are unchanged. It never throws: a curve that does not
    fit the grid maps to NaN. Plain data, one thread. */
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

private:
    /** A display point between grid points `left` and `right`, at `weight` from the left one;
        `outside` the grid's range. */
    struct Tap
    {
        arma::uword left = 0;
        arma::uword right = 0;
        double weight = 0.0;
        bool outside = true;
    };
    /** The taps of the current lists; false when the grid is not usable. */
    bool updateTaps() const;

    mutable std::vector<Tap> taps;
    mutable arma::Col<double> tapsGrid;
    mutable arma::Col<double> tapsPoints;
    mutable bool tapsUsable = false;
    mutable bool tapsMade = false;
};
