#pragma once

#include <armadillo>

#include <vector>

// Rebins a spectrum given per FFT bin into bands of constant relative width: band centres on
// the equal-tempered grid 440 * 2^(k / b) for b bands per octave, edges at the geometric means
// of neighbouring centres. A band holding at least `max_diff` bins takes the mean of its bins;
// a narrower band takes the value linearly interpolated at its centre. Where the lowest bands
// hold too few bins, the bin frequencies themselves replace the low band centres up to the
// upper edge of the first band that holds more than `max_diff` bins.
//
// calc() allocates nothing. init() allocates unless reserve() has sized the storage for it: every
// init within the reserved limits reuses that storage. (Armadillo keeps a table of 16 or fewer
// values inside the column itself and gives larger storage back for it, so only an init that
// yields more than 16 bands is sure to reuse what was reserved.)
class KV_LogRebinSpectrum
{
public:
    KV_LogRebinSpectrum() = default;

    // Builds the bands for ascending bin frequencies between fmin and fmax (Hz). max_difference
    // is clamped to 1..3. Returns the band centres.
    arma::Col<double> init (const arma::Col<double>& bin_freqs, double fmin, double fmax, double bands_per_octave,
                            int max_difference);
    // The same, with the band centres copied into `centres` (whose storage is reused when it is
    // large enough) instead of returned.
    void init (const arma::Col<double>& bin_freqs, double fmin, double fmax, double bands_per_octave,
               int max_difference, arma::Col<double>& centres);

    // Sizes the storage for every init with at most max_bins bin frequencies and at most
    // max_bands_per_octave bands per octave between fmin and fmax. The tables read as garbage
    // until the next init.
    void reserve (arma::uword max_bins, double fmin, double fmax, double max_bands_per_octave);
    // An upper bound of the band count of such an init: every note of the grid and both ends of
    // the range, plus every bin (which the low-frequency replacement may turn into centres).
    static arma::uword max_band_count (arma::uword num_bins, double fmin, double fmax, double max_bands_per_octave);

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
    // How many bins (from the first) calc reads: the input's values above them do not matter.
    arma::uword get_bins_read() const { return bins_read; }

private:
    // Appends the notes of calculate_note_frequencies to `notes`.
    static void append_note_frequencies (double fmin, double fmax, double bands_per_octave, std::vector<double>& notes);
    // Band edges, their bins and the geometric means (into m_means) of the centres in m_centres.
    void build_edges (double fmin, double fmax);
    double interpolate_at (double frequency, const arma::Col<double>& input) const;
    void count_bins_read();

    arma::Col<double> bin_freqs;
    arma::Col<double> band_edges;
    arma::Col<double> band_centres;
    arma::Col<arma::u64> edge_bins;
    int max_diff = 1;
    arma::uword bins_read = 0;

    // Work lists of init, kept so that their storage is reused.
    std::vector<double> m_centres;
    std::vector<double> m_means;
    std::vector<double> m_edges;
    std::vector<double> m_replaced;
};
