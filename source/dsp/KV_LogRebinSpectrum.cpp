#include "KV_LogRebinSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
constexpr double A4_HZ = 440.0;

// The same error Armadillo raises for an element access out of range.
[[noreturn]] void throw_out_of_bounds()
{
    throw std::out_of_range ("Mat::operator(): index out of bounds");
}

arma::Col<double> range_endpoints (double fmin, double fmax)
{
    if (fmin < fmax)
        return arma::Col<double> ({ fmin, fmax });
    if (fmin == fmax)
        return arma::Col<double> ({ fmin });
    return arma::Col<double>();
}

// Sorted, exact duplicates removed.
arma::Col<double> sorted_distinct (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    values.erase (std::unique (values.begin(), values.end()), values.end());
    return arma::Col<double> (values);
}
} // namespace

arma::Col<double> KV_LogRebinSpectrum::calculate_note_frequencies (double fmin, double fmax, double bands_per_octave)
{
    if (! (bands_per_octave > 0.0))
        return range_endpoints (fmin, fmax);

    const double base = std::pow (2.0, 1.0 / bands_per_octave);
    const double log_base = std::log (base);
    const double kmin = std::ceil (std::log (fmin / A4_HZ) / log_base);
    const double kmax = std::floor (std::log (fmax / A4_HZ) / log_base);

    // A range reaching 0 Hz (or infinity) has no finite note grid; it is treated as a range
    // without notes rather than looping without end.
    if (! std::isfinite (kmin) || ! std::isfinite (kmax) || kmax < kmin)
        return range_endpoints (fmin, fmax);

    std::vector<double> notes;
    notes.reserve (static_cast<std::size_t> (kmax - kmin) + 1);
    for (auto k = static_cast<std::int64_t> (kmin); k <= static_cast<std::int64_t> (kmax); ++k)
    {
        const double f = A4_HZ * std::pow (base, static_cast<double> (k));
        if (fmin <= f && f <= fmax)
            notes.push_back (f);
    }
    return arma::Col<double> (notes);
}

void KV_LogRebinSpectrum::build_edges (const arma::Col<double>& centres, double fmin, double fmax,
                                       arma::Col<double>& geometric_means)
{
    const arma::uword n = centres.n_elem;
    geometric_means.set_size (n - 1);
    for (arma::uword j = 0; j + 1 < n; ++j)
        geometric_means[j] = std::sqrt (centres[j] * centres[j + 1]);

    std::vector<double> edges;
    edges.reserve (n + 1);
    edges.push_back (centres[0]);
    edges.insert (edges.end(), geometric_means.begin(), geometric_means.end());
    edges.push_back (centres[n - 1]);
    band_edges = sorted_distinct (std::move (edges));
    band_edges[0] = fmin;
    band_edges[band_edges.n_elem - 1] = fmax;

    const double* bins_begin = bin_freqs.memptr();
    const double* bins_end = bins_begin + bin_freqs.n_elem;
    edge_bins.set_size (band_edges.n_elem);
    for (arma::uword e = 0; e < band_edges.n_elem; ++e)
        edge_bins[e] = static_cast<arma::u64> (std::lower_bound (bins_begin, bins_end, band_edges[e]) - bins_begin);
}

arma::Col<double> KV_LogRebinSpectrum::init (const arma::Col<double>& new_bin_freqs, double fmin, double fmax,
                                             double bands_per_octave, int max_difference)
{
    bin_freqs = new_bin_freqs;
    max_diff = max_difference >= 3 ? 3 : (max_difference == 2 ? 2 : 1);

    // The note grid plus both ends of the range, inside the range. (A grid of no note or one
    // note reduces to the same set.)
    const arma::Col<double> notes = calculate_note_frequencies (fmin, fmax, bands_per_octave);
    std::vector<double> candidates;
    candidates.reserve (notes.n_elem + 2);
    candidates.push_back (fmin);
    candidates.insert (candidates.end(), notes.begin(), notes.end());
    candidates.push_back (fmax);
    candidates.erase (std::remove_if (candidates.begin(), candidates.end(),
                                      [=] (double c) { return ! (fmin <= c && c <= fmax); }),
                      candidates.end());
    arma::Col<double> centres = sorted_distinct (std::move (candidates));

    if (centres.n_elem < 2)
    {
        // Empty or inverted range: one band over every bin.
        band_centres = arma::Col<double> ({ (fmin + fmax) * 0.5 });
        band_edges = arma::Col<double> ({ fmin, fmax });
        edge_bins = arma::Col<arma::u64> ({ 0, static_cast<arma::u64> (bin_freqs.n_elem) });
        return band_centres;
    }

    arma::Col<double> geometric_means;
    build_edges (centres, fmin, fmax, geometric_means);

    // Low-frequency replacement: find the first band holding more than max_diff bins, and
    // whether a narrower band follows it somewhere above.
    const arma::uword num_bands = edge_bins.n_elem - 1;
    const auto limit = static_cast<arma::u64> (max_diff);
    arma::uword first_wide = num_bands;
    bool narrow_after_wide = false;
    for (arma::uword j = 0; j < num_bands; ++j)
    {
        const arma::u64 count = edge_bins[j + 1] - edge_bins[j];
        if (first_wide == num_bands)
        {
            if (count > limit)
                first_wide = j;
        }
        else if (count <= limit)
        {
            narrow_after_wide = true;
            break;
        }
    }

    if (narrow_after_wide && first_wide < geometric_means.n_elem)
    {
        const double upper = geometric_means[first_wide];
        std::vector<double> replaced;
        for (const double f : bin_freqs)
            if (fmin < f && f <= upper)
                replaced.push_back (f);

        if (! replaced.empty())
        {
            replaced.push_back (fmin);
            for (const double c : centres)
                if (c > upper)
                    replaced.push_back (c);
            replaced.push_back (fmax);
            centres = sorted_distinct (std::move (replaced));
            build_edges (centres, fmin, fmax, geometric_means);
        }
    }

    band_centres = centres;
    return band_centres;
}

double KV_LogRebinSpectrum::interpolate_at (double frequency, const arma::Col<double>& input) const
{
    const arma::uword n = bin_freqs.n_elem;
    if (n == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (n == 1 || frequency <= bin_freqs[0])
        return input (0);
    if (frequency >= bin_freqs[n - 1])
        return input (n - 1);

    arma::uword k = 1;
    while (k < n - 1 && bin_freqs[k] < frequency)
        ++k;
    const double u = (frequency - bin_freqs[k - 1]) / (bin_freqs[k] - bin_freqs[k - 1]);
    return (1.0 - u) * input (k - 1) + u * input (k);
}

void KV_LogRebinSpectrum::calc (const arma::Col<double>& input, arma::Col<double>& output) const
{
    const arma::uword num_bands = band_centres.n_elem;
    for (arma::uword j = 0; j < num_bands; ++j)
    {
        const arma::u64 lo = edge_bins (j);
        const arma::u64 hi = edge_bins (j + 1);
        const auto count = static_cast<std::int64_t> (hi) - static_cast<std::int64_t> (lo);

        double value;
        if (count < max_diff)
        {
            value = interpolate_at (band_centres[j], input);
        }
        else
        {
            if (hi > input.n_elem)
                throw_out_of_bounds();
            const double* bins = input.memptr();
            double sum = 0.0;
            for (arma::u64 k = lo; k < hi; ++k)
                sum += bins[k];
            value = sum / static_cast<double> (count);
        }
        output (j) = value;
    }
}

void KV_LogRebinSpectrum::test()
{
    struct Run
    {
        const char* title;
        arma::Col<double> freqs;
        arma::Col<double> amps;
        double fmin, fmax, bands;
        int max_difference;
    };

    const auto print = [] (const char* label, const arma::Col<double>& v) {
        std::cout << label;
        if (v.n_elem > 12)
            std::cout << v.n_elem << " values, " << v.min() << " .. " << v.max();
        else
            for (const double x : v)
                std::cout << x << " ";
        std::cout << "\n";
    };

    const double pi = arma::datum::pi;
    std::vector<Run> runs;
    runs.push_back ({ "log-spaced, 1 + sine", arma::logspace<arma::Col<double>> (2.0, 3.0, 50),
                      1.0 + arma::sin (arma::linspace<arma::Col<double>> (0.0, 4.0 * pi, 50)), 100.0, 1000.0, 12.0,
                      2 });
    runs.push_back ({ "log-spaced, cosine",
                      arma::logspace<arma::Col<double>> (std::log10 (50.0), std::log10 (2000.0), 80),
                      arma::cos (arma::linspace<arma::Col<double>> (0.0, 4.0 * pi, 80)), 50.0, 2000.0, 6.0, 1 });
    runs.push_back ({ "log-spaced, decaying",
                      arma::logspace<arma::Col<double>> (std::log10 (200.0), std::log10 (800.0), 40),
                      arma::exp (-arma::linspace<arma::Col<double>> (0.0, 3.0, 40)), 200.0, 800.0, 24.0, 3 });
    runs.push_back ({ "hand-listed",
                      arma::Col<double> ({ 100, 120, 150, 200, 300, 450, 600, 750, 900, 1000 }),
                      arma::Col<double> ({ 1, 1.2, 0.8, 1.5, 0.9, 1.1, 0.7, 1.3, 0.6, 1.0 }), 100.0, 1000.0, 12.0, 2 });
    arma::Col<double> listed (30);
    for (arma::uword j = 0; j < listed.n_elem; ++j)
        listed[j] = 1.0 + 0.1 * double (j % 5);
    runs.push_back ({ "evenly spaced", arma::linspace<arma::Col<double>> (440.0, 880.0, 30), listed, 440.0, 880.0,
                      12.0, 1 });

    std::cout << "KV_LogRebinSpectrum test\n";
    for (const auto& run : runs)
    {
        std::cout << "\n" << run.title << ": fmin " << run.fmin << ", fmax " << run.fmax << ", bands/octave "
                  << run.bands << ", max difference " << run.max_difference << "\n";
        const arma::Col<double> centres = init (run.freqs, run.fmin, run.fmax, run.bands, run.max_difference);
        arma::Col<double> result (centres.n_elem, arma::fill::zeros);
        calc (run.amps, result);
        print ("Frequencies: ", run.freqs);
        print ("Amplitudes: ", run.amps);
        print ("Band centres: ", centres);
        print ("Result: ", result);
    }
}
