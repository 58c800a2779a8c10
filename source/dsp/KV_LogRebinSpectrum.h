#pragma once

#include <armadillo>

// Rebins a spectrum given per FFT bin into bands of constant relative width: band centres on
// the equal-tempered grid 440 * 2^(k / b) for b bands per octave, edges at the geometric means
// of neighbouring centres. A band holding at least `max_diff` bins takes the mean of its bins;
// a narrower band takes the value linearly interpolated at its centre. Where the lowest bands
// hold too few bins, the bin frequencies themselves replace the low band centres up to the
// upper edge of the first band that holds more than `max_diff` bins.
//
// init() allocates and runs on configuration changes only; calc() allocates nothing.
class KV_LogRebinSpectrum
{
public:
    KV_LogRebinSpectrum() = default;

    // Builds the bands for ascending bin frequencies between fmin and fmax (Hz). max_difference
    // is clamped to 1..3. Returns the band centres.
    arma::Col<double> init (const arma::Col<double>& bin_freqs, double fmin, double fmax, double bands_per_octave,
                            int max_difference);

    // One value per band from one value per bin. `output` is not resized: it must hold at
    // least get_num_bands() values and `input` at least as many values as there are bins
    // (else Armadillo's std::out_of_range; the values written before it remain).
    void calc (const arma::Col<double>& input, arma::Col<double>& output) const;

    // The notes 440 * 2^(k / b) within [fmin, fmax], ascending; [fmin, fmax] (or [fmin] when
    // they are equal, or nothing when fmin > fmax) when there is no note in range or b <= 0.
    static arma::Col<double> calculate_note_frequencies (double fmin, double fmax, double bands_per_octave);

    // Diagnostic: five example runs printed to standard output.
    void test();

    arma::uword get_num_bands() const { return band_centres.n_elem; }
    const arma::Col<double>& get_band_centres() const { return band_centres; }
    const arma::Col<double>& get_band_edges() const { return band_edges; }
    const arma::Col<arma::u64>& get_edge_bins() const { return edge_bins; }
    int get_max_diff() const { return max_diff; }

private:
    void build_edges (const arma::Col<double>& centres, double fmin, double fmax, arma::Col<double>& geometric_means);
    double interpolate_at (double frequency, const arma::Col<double>& input) const;

    arma::Col<double> bin_freqs;
    arma::Col<double> band_edges;
    arma::Col<double> band_centres;
    arma::Col<arma::u64> edge_bins;
    int max_diff = 1;
};
