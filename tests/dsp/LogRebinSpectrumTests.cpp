#include "AllocationCounter.h"
#include "KV_LogRebinSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
using vec = arma::Col<double>;

// Bin frequencies of an FFT of `size` points at `rate` Hz.
vec binFrequencies (double rate, int size)
{
    vec f (arma::uword (size / 2 + 1));
    for (arma::uword k = 0; k < f.n_elem; ++k)
        f[k] = double (k) * rate / double (size);
    return f;
}

// How many of the leading centres above fmin are bin frequencies.
arma::uword leadingBinCentres (const vec& centres, const vec& bins)
{
    arma::uword count = 0;
    for (arma::uword j = 1; j < centres.n_elem; ++j)
    {
        if (! arma::any (bins == centres[j]))
            break;
        ++count;
    }
    return count;
}
} // namespace

TEST (LogRebinSpectrum, EngineBandsAt44kReplaceLowCentresByBins)
{
    // The correction engine's set-up: bins of a 4096-point FFT at 44.1 kHz, 10 Hz .. 22050 Hz,
    // max difference 1. Replaced bins end below the upper edge t of the first wide band.
    struct Row { double bands; arma::uword centres; arma::uword replaced; double t; };
    const Row rows[] = { { 2, 24, 0, 0 }, { 3, 35, 0, 0 }, { 6, 58, 12, 130.81 }, { 12, 102, 21, 226.4 },
                         { 24, 178, 38, 409.4 } };
    const vec bins = binFrequencies (44100.0, 4096);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.bands);
        KV_LogRebinSpectrum rebin;
        const vec centres = rebin.init (bins, 10.0, 22050.0, row.bands, 1);
        ASSERT_EQ (centres.n_elem, row.centres);
        EXPECT_TRUE (arma::approx_equal (centres, rebin.get_band_centres(), "absdiff", 0.0));
        EXPECT_EQ (centres[0], 10.0);
        EXPECT_EQ (centres[centres.n_elem - 1], 22050.0);
        EXPECT_TRUE (centres.is_sorted ("strictascend"));
        ASSERT_EQ (rebin.get_band_edges().n_elem, row.centres + 1);
        // The Nyquist bin lies on the top edge (fmax) and so in no band.
        EXPECT_EQ (rebin.get_edge_bins()[row.centres], bins.n_elem - 1);

        const arma::uword replaced = leadingBinCentres (centres, bins);
        EXPECT_EQ (replaced, row.replaced);
        if (replaced > 0)
        {
            // The bins from 10.77 Hz up to t took the place of the notes; the notes above t stay.
            EXPECT_EQ (centres[1], bins[1]);
            EXPECT_LT (centres[replaced], row.t);
            EXPECT_GT (centres[replaced + 1], row.t);
            EXPECT_NEAR (std::log2 (centres[replaced + 2] / centres[replaced + 1]), 1.0 / row.bands, 1e-12);
        }
    }

    KV_LogRebinSpectrum two;
    const vec c2 = two.init (bins, 10.0, 22050.0, 2.0, 1);
    EXPECT_NEAR (c2[1], 13.75, 1e-9);
    EXPECT_NEAR (c2[2], 19.445436, 1e-6);
    EXPECT_NEAR (c2[22], 19912.127, 1e-3);
}

TEST (LogRebinSpectrum, NoteGrid)
{
    const vec notes = KV_LogRebinSpectrum::calculate_note_frequencies (100.0, 1000.0, 12.0);
    ASSERT_EQ (notes.n_elem, 40u); // k = -25 .. 14
    EXPECT_NEAR (notes[0], 440.0 * std::pow (2.0, -25.0 / 12.0), 1e-9);
    EXPECT_NEAR (notes[0], 103.826, 1e-3);
    EXPECT_NEAR (notes[39], 987.767, 1e-3);

    KV_LogRebinSpectrum rebin;
    EXPECT_EQ (rebin.init (vec(), 100.0, 1000.0, 12.0, 1).n_elem, 42u);

    // ln(880/440) / ln(2^(1/12)) is slightly below 12 in double: the grid ends at k = 11 and
    // the top centre is fmax itself.
    const vec octave = rebin.init (vec(), 440.0, 880.0, 12.0, 1);
    ASSERT_EQ (octave.n_elem, 13u);
    EXPECT_EQ (octave[0], 440.0);
    EXPECT_NEAR (octave[1], 466.1638, 1e-4);
    EXPECT_NEAR (octave[11], 830.6094, 1e-4);
    EXPECT_EQ (octave[12], 880.0);
    EXPECT_EQ (KV_LogRebinSpectrum::calculate_note_frequencies (440.0, 880.0, 12.0).n_elem, 12u);

    // No bands per octave, no note in range, or a range reaching 0 Hz: the range's ends.
    EXPECT_TRUE (arma::approx_equal (KV_LogRebinSpectrum::calculate_note_frequencies (100, 1000, 0), vec ({ 100, 1000 }),
                                     "absdiff", 0.0));
    EXPECT_TRUE (arma::approx_equal (KV_LogRebinSpectrum::calculate_note_frequencies (445, 450, 12), vec ({ 445, 450 }),
                                     "absdiff", 0.0));
    EXPECT_TRUE (arma::approx_equal (KV_LogRebinSpectrum::calculate_note_frequencies (5, 5, -1), vec ({ 5 }),
                                     "absdiff", 0.0));
    EXPECT_EQ (KV_LogRebinSpectrum::calculate_note_frequencies (9, 5, 12).n_elem, 0u);
    EXPECT_TRUE (arma::approx_equal (KV_LogRebinSpectrum::calculate_note_frequencies (0, 1000, 12), vec ({ 0, 1000 }),
                                     "absdiff", 0.0));
}

TEST (LogRebinSpectrum, TenBinExampleInterpolatesEveryBand)
{
    const vec bins ({ 100, 120, 150, 200, 300, 450, 600, 750, 900, 1000 });
    const vec values ({ 1, 1.2, 0.8, 1.5, 0.9, 1.1, 0.7, 1.3, 0.6, 1.0 });
    KV_LogRebinSpectrum rebin;
    const vec centres = rebin.init (bins, 100.0, 1000.0, 12.0, 2);
    ASSERT_EQ (centres.n_elem, 42u);
    for (arma::uword j = 0; j < centres.n_elem; ++j)
        EXPECT_LT (rebin.get_edge_bins()[j + 1] - rebin.get_edge_bins()[j], 2u) << j;

    vec out (centres.n_elem, arma::fill::zeros);
    rebin.calc (values, out);

    const auto valueAt = [&] (double hz) {
        const arma::uvec at = arma::find (arma::abs (centres - hz) < 1e-6);
        EXPECT_EQ (at.n_elem, 1u) << hz;
        return at.n_elem == 1 ? out[at[0]] : NAN;
    };
    EXPECT_DOUBLE_EQ (valueAt (100.0), 1.0);
    EXPECT_NEAR (valueAt (110.0), 1.1, 1e-12);
    EXPECT_NEAR (valueAt (220.0), 1.38, 1e-12);
    EXPECT_NEAR (valueAt (440.0), 1.0867, 5e-5);
    EXPECT_DOUBLE_EQ (valueAt (1000.0), 1.0);
}

TEST (LogRebinSpectrum, BandsAverageTheirBinsOrInterpolateWhenNarrow)
{
    // 1 Hz bins 0 .. 200 with value = frequency: a band's mean is the mean of its bin
    // frequencies, an interpolated band gives its centre.
    vec bins (201);
    for (arma::uword k = 0; k < bins.n_elem; ++k)
        bins[k] = double (k);

    for (const int maxDiff : { 1, 2, 3 })
    {
        SCOPED_TRACE (maxDiff);
        KV_LogRebinSpectrum rebin;
        const vec centres = rebin.init (bins, 20.0, 200.0, 3.0, maxDiff);
        vec out (centres.n_elem + 3, arma::fill::value (-7.0));
        rebin.calc (bins, out);
        const auto& edges = rebin.get_edge_bins();
        for (arma::uword j = 0; j < centres.n_elem; ++j)
        {
            const auto count = edges[j + 1] - edges[j];
            const double expected = int (count) < maxDiff ? centres[j]
                                                          : arma::mean (bins.subvec (edges[j], edges[j + 1] - 1));
            EXPECT_NEAR (out[j], expected, 1e-9) << j;
        }
        EXPECT_EQ (out[centres.n_elem], -7.0); // not resized, tail untouched
    }

    // max difference 1: a band holding one bin takes exactly that bin's value.
    KV_LogRebinSpectrum one;
    const vec c = one.init (vec ({ 100, 250, 400 }), 100.0, 300.0, 0.0, 1);
    ASSERT_EQ (c.n_elem, 2u);
    vec out (2);
    one.calc (vec ({ 5, 9, 11 }), out);
    EXPECT_EQ (out[1], 9.0); // the 250 Hz bin alone, not the value interpolated at 300 Hz

    // A wide lowest band followed by a narrow one: the bins up to its upper edge become centres.
    const vec replaced = one.init (vec ({ 100, 150, 250, 400 }), 100.0, 300.0, 0.0, 1);
    EXPECT_TRUE (arma::approx_equal (replaced, vec ({ 100, 150, 300 }), "absdiff", 0.0));
}

TEST (LogRebinSpectrum, DegenerateRangesAndSettings)
{
    const vec bins ({ 100, 200, 300, 400 });
    const vec values ({ 1, 2, 3, 6 });
    KV_LogRebinSpectrum rebin;

    // fmin = fmax and fmin > fmax: one centre whose band averages every bin.
    for (const auto& range : { std::pair<double, double> { 250, 250 }, std::pair<double, double> { 400, 100 } })
    {
        const vec c = rebin.init (bins, range.first, range.second, 12.0, 3);
        ASSERT_EQ (c.n_elem, 1u);
        EXPECT_EQ (c[0], (range.first + range.second) * 0.5);
        vec out (1);
        rebin.calc (values, out);
        EXPECT_EQ (out[0], 3.0);
    }

    // No bands per octave: centres fmin and fmax, one edge between them at their geometric mean.
    const vec c = rebin.init (bins, 100.0, 400.0, -2.0, 1);
    EXPECT_TRUE (arma::approx_equal (c, vec ({ 100, 400 }), "absdiff", 0.0));
    EXPECT_TRUE (arma::approx_equal (rebin.get_band_edges(), vec ({ 100, 200, 400 }), "absdiff", 1e-12));

    struct Clamp { int given; int used; };
    for (const auto& row : { Clamp { 0, 1 }, Clamp { -5, 1 }, Clamp { 1, 1 }, Clamp { 2, 2 }, Clamp { 3, 3 },
                             Clamp { 7, 3 } })
    {
        rebin.init (bins, 100.0, 400.0, 12.0, row.given);
        EXPECT_EQ (rebin.get_max_diff(), row.used) << row.given;
    }

    // Without bins every band is interpolated from nothing: NaN.
    const vec none = rebin.init (vec(), 100.0, 400.0, 12.0, 1);
    vec out (none.n_elem, arma::fill::zeros);
    rebin.calc (vec(), out);
    EXPECT_TRUE (out.has_nan());
    EXPECT_EQ (arma::uword (arma::accu (arma::conv_to<arma::uvec>::from (out != out))), none.n_elem);

    // Centres outside the bins take the first or last value.
    const vec wide = rebin.init (vec ({ 200, 300 }), 100.0, 1000.0, 1.0, 3);
    vec ends (wide.n_elem);
    rebin.calc (vec ({ 4, 8 }), ends);
    EXPECT_EQ (ends[0], 4.0);
    EXPECT_EQ (ends[ends.n_elem - 1], 8.0);
}

TEST (LogRebinSpectrum, MisuseRaisesBoundsErrorsAndCalcAllocatesNothing)
{
    const vec bins = binFrequencies (48000.0, 4096);
    KV_LogRebinSpectrum rebin;
    const vec centres = rebin.init (bins, 10.0, 22050.0, 24.0, 1);
    vec input (bins.n_elem, arma::fill::randn);

    vec tooShort (centres.n_elem - 1, arma::fill::zeros);
    try
    {
        rebin.calc (input, tooShort);
        FAIL() << "no error";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ (e.what(), "Mat::operator(): index out of bounds");
    }
    EXPECT_NE (tooShort[0], 0.0); // values written before the error remain

    vec out (centres.n_elem);
    EXPECT_THROW (rebin.calc (input.head (100), out), std::out_of_range);

    lumbra_test::ScopedAllocationCount allocations;
    for (int block = 0; block < 10; ++block)
        rebin.calc (input, out);
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_TRUE (out.is_finite());
}

TEST (LogRebinSpectrum, DiagnosticRunsItsFiveExamples)
{
    KV_LogRebinSpectrum rebin;
    testing::internal::CaptureStdout();
    rebin.test();
    const std::string printed = testing::internal::GetCapturedStdout();
    std::size_t runs = 0;
    for (auto at = printed.find ("Result: "); at != std::string::npos; at = printed.find ("Result: ", at + 1))
        ++runs;
    EXPECT_EQ (runs, 5u) << printed;
    EXPECT_EQ (printed.find ("nan"), std::string::npos) << printed;
}

TEST (LogRebinSpectrum, ReservedStorageRebuildsInPlaceWithTheSameBands)
{
    // Storage reserved for up to 24 bands per octave: re-initialising for any setting within
    // that allocates nothing and gives exactly what a fresh object gives.
    const vec bins = binFrequencies (96000.0, 8192);
    const arma::uword bound = KV_LogRebinSpectrum::max_band_count (bins.n_elem, 10.0, 22050.0, 24.0);
    KV_LogRebinSpectrum reused;
    reused.reserve (bins.n_elem, 10.0, 22050.0, 24.0);
    vec centres (bound);
    vec out (bound);
    const vec input (bins.n_elem, arma::fill::randu);

    for (const double bands : { 24.0, 2.0, 6.5, 12.0, 23.9, 3.3, 24.0 })
    {
        SCOPED_TRACE (bands);
        long allocations = 0;
        {
            lumbra_test::ScopedAllocationCount count;
            reused.init (bins, 10.0, 22050.0, bands, 1, centres);
            out.set_size (centres.n_elem);
            reused.calc (input, out);
            allocations = count.count();
        }
        EXPECT_EQ (allocations, 0);

        KV_LogRebinSpectrum fresh;
        const vec expected = fresh.init (bins, 10.0, 22050.0, bands, 1);
        ASSERT_LE (expected.n_elem, bound);
        EXPECT_TRUE (arma::approx_equal (centres, expected, "absdiff", 0.0));
        EXPECT_TRUE (arma::approx_equal (reused.get_band_edges(), fresh.get_band_edges(), "absdiff", 0.0));
        EXPECT_TRUE (arma::all (reused.get_edge_bins() == fresh.get_edge_bins()));
        vec expectedOut (expected.n_elem);
        fresh.calc (input, expectedOut);
        EXPECT_TRUE (arma::approx_equal (out, expectedOut, "absdiff", 0.0));
    }
}

TEST (LogRebinSpectrum, BinsAboveThoseItReadsDoNotMatter)
{
    // Spoiling every bin from get_bins_read() on changes no band; spoiling the last one read
    // changes one. At the engine's rates and block sizes, and with few and many bands.
    struct Case
    {
        double rate;
        int size;
        double bands;
        int maxDiff;
    };
    const Case cases[] = {{44100.0, 4096, 6.0, 1}, {48000.0, 4096, 6.0, 1}, {96000.0, 8192, 24.0, 1},
                          {96000.0, 8192, 2.0, 3}, {192000.0, 16384, 12.0, 2}, {8000.0, 256, 3.0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.bands << " bands per octave");
        KV_LogRebinSpectrum rebin;
        const vec bins = binFrequencies (c.rate, c.size);
        rebin.init (bins, 10.0, 22050.0, c.bands, c.maxDiff);
        const arma::uword read = rebin.get_bins_read();
        ASSERT_GT (read, 0u);
        ASSERT_LE (read, bins.n_elem);

        vec input (bins.n_elem);
        for (arma::uword k = 0; k < input.n_elem; ++k)
            input[k] = -40.0 + 10.0 * std::sin (0.37 * double (k));
        vec expected (rebin.get_num_bands());
        rebin.calc (input, expected);

        vec spoilt = input;
        for (arma::uword k = read; k < spoilt.n_elem; ++k)
            spoilt[k] = std::nan ("");
        vec found (rebin.get_num_bands());
        rebin.calc (spoilt, found);
        EXPECT_TRUE (arma::approx_equal (found, expected, "absdiff", 0.0));

        spoilt[read - 1] = 1.0e6;
        rebin.calc (spoilt, found);
        EXPECT_FALSE (arma::approx_equal (found, expected, "absdiff", 0.0));
    }
}
