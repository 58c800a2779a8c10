/*
 * Reduces a spectrum to bands centred on a note grid tuned to 440 Hz. init builds the centres,
 * puts band edges at the geometric means between them and turns each edge into a bin index; it may
 * then replace low centres by bin frequencies and build the edges again. calc uses only those
 * stored tables: it averages the bins of a wide band and interpolates at the centre of a narrow
 * one. The work lists are kept as members so that reserve can size them ahead of init.
 */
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

void append_range_endpoints (double fmin, double fmax, std::vector<double>& out)
{
    // Equal limits give one value, inverted or NaN limits none.
    if (fmin <= fmax)
        out.push_back (fmin);
    if (fmin < fmax)
        out.push_back (fmax);
}

// Sorted, exact duplicates removed, in place.
void sort_distinct (std::vector<double>& values)
{
    std::sort (values.begin(), values.end());
    values.erase (std::unique (values.begin(), values.end()), values.end());
}

void copy_into (const std::vector<double>& values, arma::Col<double>& out)
{
    out.set_size (values.size());
    std::copy (values.begin(), values.end(), out.begin());
}

// How many notes of the grid lie between fmin and fmax, or -1 when the grid has none there.
double note_count (double fmin, double fmax, double bands_per_octave, double& kmin)
{
    // The negated test also turns away a NaN.
    if (! (bands_per_octave > 0.0))
        return -1.0;
    const double log_base = std::log (std::pow (2.0, 1.0 / bands_per_octave));
    // Note k lies at 440 * 2^(k / bands_per_octave), so the logs of the limits in that base bound
    // k. For 100 to 1000 Hz at 12 bands per octave they are about -25.65 and 14.21, which gives k
    // from -25 to 14 and a count of 40.
    kmin = std::ceil (std::log (fmin / A4_HZ) / log_base);
    const double kmax = std::floor (std::log (fmax / A4_HZ) / log_base);
    // A range reaching 0 Hz (or infinity) has no finite note grid; it is treated as a range
    // without notes rather than looping without end.
    if (! std::isfinite (kmin) || ! std::isfinite (kmax) || kmax < kmin)
        return -1.0;
    return kmax - kmin + 1.0;
}
} // namespace

void KV_LogRebinSpectrum::append_note_frequencies (double fmin, double fmax, double bands_per_octave,
                                                   std::vector<double>& notes)
{
    double kmin = 0.0;
    const double count = note_count (fmin, fmax, bands_per_octave, kmin);
    if (count < 0.0)
    {
        append_range_endpoints (fmin, fmax, notes);
        return;
    }

    const double base = std::pow (2.0, 1.0 / bands_per_octave);
    const auto first = static_cast<std::int64_t> (kmin);
    const auto last = first + static_cast<std::int64_t> (count) - 1;
    for (auto k = first; k <= last; ++k)
    {
        // The frequency is tested again because rounding in log and pow can put a note at the
        // limit slightly outside the range.
        const double f = A4_HZ * std::pow (base, static_cast<double> (k));
        if (fmin <= f && f <= fmax)
            notes.push_back (f);
    }
}

arma::Col<double> KV_LogRebinSpectrum::calculate_note_frequencies (double fmin, double fmax, double bands_per_octave)
{
    std::vector<double> notes;
    append_note_frequencies (fmin, fmax, bands_per_octave, notes);
    return arma::Col<double> (notes);
}

arma::uword KV_LogRebinSpectrum::max_band_count (arma::uword num_bins, double fmin, double fmax,
                                                 double max_bands_per_octave)
{
    double kmin = 0.0;
    const double notes = note_count (fmin, fmax, max_bands_per_octave, kmin);
    // Upper bound for the centres init can produce: each bin as a replaced centre, each note of
    // the grid, and the two ends of the range. The note count grows with the bands per octave, so
    // the largest setting has to be passed.
    return num_bins + static_cast<arma::uword> (notes > 0.0 ? notes : 0.0) + 2;
}

void KV_LogRebinSpectrum::reserve (arma::uword max_bins, double fmin, double fmax, double max_bands_per_octave)
{
    const arma::uword bands = max_band_count (max_bins, fmin, fmax, max_bands_per_octave);
    for (auto* list : { &m_centres, &m_means, &m_edges, &m_replaced })
        list->reserve (bands + 1);
    // These columns get a size but no contents, so an init has to follow before calc. Edges need
    // one element more than bands.
    bin_freqs.set_size (max_bins);
    band_centres.set_size (bands);
    band_edges.set_size (bands + 1);
    edge_bins.set_size (bands + 1);
}

void KV_LogRebinSpectrum::build_edges (double fmin, double fmax)
{
    const std::size_t n = m_centres.size();
    m_means.clear();
    // Centres 100, 200 and 400 give the means 141.4 and 282.8, and so the edges 100, 141.4, 282.8
    // and 400 around three bands. The geometric mean is the midpoint on a log axis.
    for (std::size_t j = 0; j + 1 < n; ++j)
        m_means.push_back (std::sqrt (m_centres[j] * m_centres[j + 1]));

    m_edges.clear();
    m_edges.push_back (m_centres[0]);
    m_edges.insert (m_edges.end(), m_means.begin(), m_means.end());
    m_edges.push_back (m_centres[n - 1]);
    sort_distinct (m_edges);
    m_edges.front() = fmin;
    m_edges.back() = fmax;
    copy_into (m_edges, band_edges);

    const double* bins_begin = bin_freqs.memptr();
    const double* bins_end = bins_begin + bin_freqs.n_elem;
    edge_bins.set_size (band_edges.n_elem);
    // Index of the first bin at or above the edge, which needs ascending bin frequencies. Band j
    // then holds the bins from edge_bins[j] up to but not including edge_bins[j + 1], so
    // neighbouring bands share no bin and a bin exactly on fmax stays outside the top band.
    for (arma::uword e = 0; e < band_edges.n_elem; ++e)
        edge_bins[e] = static_cast<arma::u64> (std::lower_bound (bins_begin, bins_end, band_edges[e]) - bins_begin);
}

arma::Col<double> KV_LogRebinSpectrum::init (const arma::Col<double>& new_bin_freqs, double fmin, double fmax,
                                             double bands_per_octave, int max_difference)
{
    arma::Col<double> centres;
    init (new_bin_freqs, fmin, fmax, bands_per_octave, max_difference, centres);
    return centres;
}

void KV_LogRebinSpectrum::init (const arma::Col<double>& new_bin_freqs, double fmin, double fmax,
                                double bands_per_octave, int max_difference, arma::Col<double>& centres)
{
    if (&new_bin_freqs != &bin_freqs)
        bin_freqs = new_bin_freqs;
    // Limited to 1 to 3: zero and negative settings act as 1, larger ones as 3.
    max_diff = max_difference >= 3 ? 3 : (max_difference == 2 ? 2 : 1);

    // The note grid plus both ends of the range, inside the range. (A grid of no note or one
    // note reduces to the same set.)
    m_centres.clear();
    m_centres.push_back (fmin);
    append_note_frequencies (fmin, fmax, bands_per_octave, m_centres);
    m_centres.push_back (fmax);
    // The negated test drops NaN centres as well. With fmin above fmax nothing passes it, which
    // leads to the single band below.
    m_centres.erase (std::remove_if (m_centres.begin(), m_centres.end(),
                                     [=] (double c) { return ! (fmin <= c && c <= fmax); }),
                     m_centres.end());
    // Duplicates have to go, since two equal centres would enclose a band of no width. fmin and
    // fmax often appear twice here, as the note list can contain them too.
    sort_distinct (m_centres);

    if (m_centres.size() < 2)
    {
        // Empty or inverted range: one band over every bin.
        band_centres.set_size (1);
        band_centres[0] = (fmin + fmax) * 0.5;
        band_edges.set_size (2);
        band_edges[0] = fmin;
        band_edges[1] = fmax;
        edge_bins.set_size (2);
        edge_bins[0] = 0;
        // calc averages all bins through these two indices, or interpolates at the middle of the
        // range when there are fewer than max_diff bins.
        edge_bins[1] = static_cast<arma::u64> (bin_freqs.n_elem);
        centres = band_centres;
        count_bins_read();
        return;
    }

    build_edges (fmin, fmax);

    // Low-frequency replacement: find the first band holding more than max_diff bins, and
    // whether a narrower band follows it somewhere above.
    const arma::uword num_bands = edge_bins.n_elem - 1;
    const auto limit = static_cast<arma::u64> (max_diff);
    // num_bands stands for no wide band found yet. With a limit of 1, bin counts of 1, 2, 1, 3 set
    // first_wide to 1 and find the narrow band after it; counts of 0, 1, 2, 3 leave the centres as
    // they are.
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

    if (narrow_after_wide && first_wide < m_means.size())
    {
        // The mean above centre first_wide is the upper edge of that band. Up to there the bins
        // themselves become centres; note centres above it are kept.
        const double upper = m_means[first_wide];
        m_replaced.clear();
        for (const double f : bin_freqs)
            if (fmin < f && f <= upper)
                m_replaced.push_back (f);

        if (! m_replaced.empty())
        {
            m_replaced.push_back (fmin);
            for (const double c : m_centres)
                if (c > upper)
                    m_replaced.push_back (c);
            m_replaced.push_back (fmax);
            sort_distinct (m_replaced);
            // Swapping exchanges the storage of the two lists, so both keep their reserved
            // capacity.
            m_centres.swap (m_replaced);
            // The edges and bin indices still describe the old centres. For bins at 100, 110 and
            // 120 the new edges are about 104.9 and 114.9, so the band around 110 holds just that
            // bin.
            build_edges (fmin, fmax);
        }
    }

    copy_into (m_centres, band_centres);
    centres = band_centres;
    count_bins_read();
}

// Sets bins_read to one more than the highest input index calc will use, which is the input length
// it needs. The band test and the search repeat those of calc and interpolate_at, so a change
// there has to be made here too.
void KV_LogRebinSpectrum::count_bins_read()
{
    // What calc reads: a wide band its bins, a narrow one the two bins around its centre (or
    // an end bin) as interpolate_at finds them.
    const arma::uword n = bin_freqs.n_elem;
    bins_read = 0;
    for (arma::uword j = 0; j < band_centres.n_elem; ++j)
    {
        const arma::u64 lo = edge_bins (j);
        const arma::u64 hi = edge_bins (j + 1);
        if (static_cast<std::int64_t> (hi) - static_cast<std::int64_t> (lo) >= max_diff)
        {
            bins_read = std::max<arma::uword> (bins_read, arma::uword (hi));
            continue;
        }
        const double frequency = band_centres[j];
        if (n == 0)
            continue;
        if (n == 1 || frequency <= bin_freqs[0])
        {
            bins_read = std::max<arma::uword> (bins_read, 1);
            continue;
        }
        if (frequency >= bin_freqs[n - 1])
        {
            bins_read = n;
            continue;
        }
        arma::uword k = 1;
        while (k < n - 1 && bin_freqs[k] < frequency)
            ++k;
        // Interpolation reads bins k - 1 and k, hence k + 1 elements.
        bins_read = std::max (bins_read, k + 1);
    }
}

double KV_LogRebinSpectrum::interpolate_at (double frequency, const arma::Col<double>& input) const
{
    const arma::uword n = bin_freqs.n_elem;
    if (n == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Outside the bin range the nearest end bin is held, not extrapolated.
    if (n == 1 || frequency <= bin_freqs[0])
        return input (0);
    if (frequency >= bin_freqs[n - 1])
        return input (n - 1);

    arma::uword k = 1;
    while (k < n - 1 && bin_freqs[k] < frequency)
        ++k;
    // The search leaves bin k - 1 below the frequency and bin k at or above it, so the divisor is
    // positive. For 105 between bins at 100 and 120, u is 0.25 and the result takes three quarters
    // of the lower bin.
    const double u = (frequency - bin_freqs[k - 1]) / (bin_freqs[k] - bin_freqs[k - 1]);
    return (1.0 - u) * input (k - 1) + u * input (k);
}

// Writes one value per band and does not resize output, which must already hold as many elements
// as there are centres. It has to be a different column from input, since values are written while
// later bands still read their bins.
void KV_LogRebinSpectrum::calc (const arma::Col<double>& input, arma::Col<double>& output) const
{
    const arma::uword num_bands = band_centres.n_elem;
    for (arma::uword j = 0; j < num_bands; ++j)
    {
        const arma::u64 lo = edge_bins (j);
        const arma::u64 hi = edge_bins (j + 1);
        const auto count = static_cast<std::int64_t> (hi) - static_cast<std::int64_t> (lo);

        double value;
        // A count equal to max_diff is averaged. With max_diff at 1 only empty bands are
        // interpolated, and the division below never sees a count of 0.
        if (count < max_diff)
        {
            value = interpolate_at (band_centres[j], input);
        }
        else
        {
            // The loop reads through a raw pointer without bounds checks, so a short input has to
            // be caught first.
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

// Each run goes through init on this object, so its previous bands are lost and those of the last
// run remain.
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
        // Sized from the returned centres, because the band count is known only after init.
        arma::Col<double> result (centres.n_elem, arma::fill::zeros);
        calc (run.amps, result);
        print ("Frequencies: ", run.freqs);
        print ("Amplitudes: ", run.amps);
        print ("Band centres: ", centres);
        print ("Result: ", result);
    }
}
