/*
 * Compares KV_FFT with results obtained some other way: a direct long double DFT, spectra known on
 * paper, and the same work done step by step on columns. An object has to be given its size,
 * precision and minimum-phase option by init before it transforms anything; the forward transform
 * is unscaled and yields N/2 + 1 bins, the inverse divides by N. Some methods leave their result
 * inside the object, where a second call fetches it: irfft_product before add_inverse_result,
 * minimum_phase_of_design before single_result. So the order of these calls matters.
 */
#include "KV_FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>

namespace
{
using cvec = arma::Col<std::complex<double>>;
using vec = arma::Col<double>;

vec randomSignal (int n, unsigned seed)
{
    // The generator is seeded per call, so a test can build the same signal again and a failure
    // can be repeated.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    vec x (static_cast<arma::uword> (n));
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// Reference DFT of a real signal, bins 0..N/2, computed in long double.
cvec directDft (const vec& x)
{
    const auto n = x.n_elem;
    cvec out (n / 2 + 1);
    for (arma::uword k = 0; k <= n / 2; ++k)
    {
        long double re = 0, im = 0;
        for (arma::uword j = 0; j < n; ++j)
        {
            // Reduce the phase index exactly before the trigonometry.
            const long double phase = -2.0L * M_PIl * (long double) ((k * j) % n) / (long double) n;
            re += (long double) x[j] * cosl (phase);
            im += (long double) x[j] * sinl (phase);
        }
        out[k] = { double (re), double (im) };
    }
    return out;
}

KV_FFT makeFft (int n, FFT_Precision precision, bool minimumPhase = true)
{
    KV_FFT fft;
    fft.init (n, minimumPhase, precision);
    return fft;
}
} // namespace

TEST (KvFftStatics, SizeRules)
{
    // Valid sizes are powers of two from 32 up. next_power_of_2 gives the smallest valid size not
    // below n: 48 gives 64, a valid 4096 stays, 4097 gives 8192, and anything under 32, negative
    // numbers included, gives 32.
    struct Case { int n; bool valid; int next; };
    const Case cases[] = { { -5, false, 32 }, { 0, false, 32 }, { 1, false, 32 }, { 31, false, 32 },
                           { 32, true, 32 }, { 33, false, 64 }, { 48, false, 64 }, { 64, true, 64 },
                           { -32, false, 32 }, { 4096, true, 4096 }, { 4097, false, 8192 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (KV_FFT::is_valid_fft_size (c.n), c.valid) << c.n;
        EXPECT_EQ (KV_FFT::next_power_of_2 (c.n), c.next) << c.n;
    }
}

TEST (KvFftStatics, RfftFreq)
{
    // Bin i lies at i / (n * d): 8 * 0.125 = 1 makes the bins whole numbers. An odd n has no
    // Nyquist bin, so 7 gives 7 / 2 + 1 = 4 bins ending at 3/7.
    const vec a = KV_FFT::rfftfreq (8, 0.125);
    ASSERT_EQ (a.n_elem, 5u);
    for (arma::uword i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ (a[i], double (i));

    const vec b = KV_FFT::rfftfreq (7, 1.0);
    ASSERT_EQ (b.n_elem, 4u);
    EXPECT_DOUBLE_EQ (b[3], 3.0 / 7.0);

    const vec c = KV_FFT::rfftfreq (4096, 1.0 / 48000.0);
    ASSERT_EQ (c.n_elem, 2049u);
    EXPECT_NEAR (c[1], 11.71875, 1e-12);
    EXPECT_NEAR (c[2048], 24000.0, 1e-9);
}

TEST (KvFftStatics, IfftShiftRotatesByHalf)
{
    vec even { 0, 1, 2, 3 };
    KV_FFT::ifftshift (even);
    EXPECT_TRUE (arma::approx_equal (even, vec { 2, 3, 0, 1 }, "absdiff", 0.0));

    // With an odd length the direction shows: the rotation to the left is by 5 / 2 = 2 places,
    // where its counterpart fftshift would give 3, 4, 0, 1, 2.
    vec odd { 0, 1, 2, 3, 4 };
    KV_FFT::ifftshift (odd);
    EXPECT_TRUE (arma::approx_equal (odd, vec { 2, 3, 4, 0, 1 }, "absdiff", 0.0));

    vec empty, one { 7 };
    KV_FFT::ifftshift (empty);
    KV_FFT::ifftshift (one);
    EXPECT_EQ (empty.n_elem, 0u);
    EXPECT_EQ (one[0], 7.0);

    cvec complexCol { { 1, 1 }, { 2, 2 } };
    KV_FFT::ifftshift (complexCol);
    EXPECT_EQ (complexCol[0], std::complex<double> (2, 2));
}

TEST (KvFft, StateBeforeInit)
{
    KV_FFT fft;
    EXPECT_EQ (fft.get_rfft_output_size(), 1);
    EXPECT_FALSE (fft.is_initialized());
    fft.flush(); // nothing to do, must not crash

    vec out (32, arma::fill::value (5.0)), work (32);
    fft.minimum_phase_realtime (vec (32, arma::fill::ones), out, work, -1, false);
    EXPECT_TRUE (arma::all (out == 5.0));
}

TEST (KvFft, AgreesWithDirectDftAndRoundTripsAtAllSizes)
{
    for (FFT_Precision precision : { FFT_FLOAT, FFT_DOUBLE })
    {
        for (int n = 32; n <= 65536; n *= 2)
        {
            SCOPED_TRACE ((precision == FFT_FLOAT ? "float N=" : "double N=") + std::to_string (n));
            KV_FFT fft = makeFft (n, precision, false);
            ASSERT_TRUE (fft.is_initialized());
            EXPECT_EQ (fft.get_fft_size(), n);
            EXPECT_EQ (fft.get_rfft_output_size(), n / 2 + 1);

            const vec x = randomSignal (n, unsigned (n));
            cvec spectrum (static_cast<arma::uword> (n / 2 + 1));
            fft.rfft_realtime (x, spectrum);

            // The direct DFT is O(N^2): check every bin up to 1024 points, a spread of bins above.
            const double tolerance = (precision == FFT_FLOAT ? 2e-6 : 1e-11) * std::sqrt (double (n)) * 4.0;
            // The bins of a random signal grow with the square root of N, and the tolerance grows
            // with them: for 1024 points in float it is 2e-6 * 32 * 4 = 2.56e-4.
            if (n <= 1024)
            {
                const cvec reference = directDft (x);
                EXPECT_LT (arma::max (arma::abs (spectrum - reference)), tolerance);
            }
            else
            {
                for (arma::uword k : { arma::uword (0), arma::uword (1), arma::uword (7), arma::uword (n / 3), arma::uword (n / 2) })
                {
                    long double re = 0, im = 0;
                    for (arma::uword j = 0; j < x.n_elem; ++j)
                    {
                        const long double phase = -2.0L * M_PIl * (long double) ((k * j) % x.n_elem) / (long double) n;
                        re += (long double) x[j] * cosl (phase);
                        im += (long double) x[j] * sinl (phase);
                    }
                    EXPECT_LT (std::abs (spectrum[k] - std::complex<double> (double (re), double (im))), tolerance) << k;
                }
            }

            vec back (static_cast<arma::uword> (n));
            fft.irfft_realtime (spectrum, back);
            // The inverse already contains the factor 1/N, so the signal comes back without
            // further scaling.
            EXPECT_LT (arma::max (arma::abs (back - x)), precision == FFT_FLOAT ? 2e-6 : 1e-13);
        }
    }
}

TEST (KvFft, ForwardKnownSpectra)
{
    const int n = 32;
    for (FFT_Precision precision : { FFT_FLOAT, FFT_DOUBLE })
    {
        KV_FFT fft = makeFft (n, precision);
        cvec out (17);

        vec impulse (32, arma::fill::zeros);
        impulse[0] = 1.0;
        fft.rfft_realtime (impulse, out);
        for (const auto& bin : out)
            EXPECT_NEAR (std::abs (bin - std::complex<double> (1, 0)), 0.0, 1e-12);

        fft.rfft_realtime (vec (32, arma::fill::ones), out);
        EXPECT_NEAR (out[0].real(), 32.0, 1e-9);
        EXPECT_LT (arma::max (arma::abs (out.tail (16))), 1e-5);

        vec alternating (32);
        for (int j = 0; j < 32; ++j)
            alternating[arma::uword (j)] = (j % 2 == 0) ? 1.0 : -1.0;
        fft.rfft_realtime (alternating, out);
        EXPECT_NEAR (out[16].real(), 32.0, 1e-9);
        EXPECT_EQ (out[16].imag(), 0.0);
        EXPECT_LT (arma::max (arma::abs (out.head (16))), 1e-5);

        vec cosine (32);
        for (int j = 0; j < 32; ++j)
            cosine[arma::uword (j)] = std::cos (2.0 * M_PI * 3.0 * j / 32.0);
        fft.rfft_realtime (cosine, out);
        // Three whole periods fit the frame; half of the sum of 32 goes to bin 3 and half to its
        // mirror image, which is not stored, hence 16.
        EXPECT_NEAR (std::abs (out[3] - std::complex<double> (16, 0)), 0.0, 1e-5);
    }
}

TEST (KvFft, InputLengthsArePaddedOrCut)
{
    KV_FFT fft = makeFft (32, FFT_DOUBLE);
    const vec longer = randomSignal (64, 3);
    cvec fromLong (17), fromHead (17);
    // Samples past the size are dropped and missing ones count as zero; a tolerance of 0 shows
    // that both give the very transform of the cut or padded column.
    fft.rfft_realtime (longer, fromLong);
    fft.rfft_realtime (vec (longer.head (32)), fromHead);
    EXPECT_TRUE (arma::approx_equal (fromLong, fromHead, "absdiff", 0.0));

    const vec shorter = randomSignal (16, 4);
    vec padded (32, arma::fill::zeros);
    padded.head (16) = shorter;
    cvec fromShort (17), fromPadded (17);
    fft.rfft_realtime (shorter, fromShort);
    fft.rfft_realtime (padded, fromPadded);
    EXPECT_TRUE (arma::approx_equal (fromShort, fromPadded, "absdiff", 0.0));

    // Raw forms: count cuts the input and the output.
    std::vector<std::complex<double>> raw (17);
    fft.rfft_raw (longer.memptr(), raw.data(), 64);
    for (int k = 0; k < 17; ++k)
        EXPECT_EQ (raw[size_t (k)], fromLong[arma::uword (k)]);
    std::vector<double> samples (32, -9.0);
    fft.irfft_raw (raw.data(), samples.data(), 10);
    for (int j = 0; j < 10; ++j)
        EXPECT_NEAR (samples[size_t (j)], longer[arma::uword (j)], 1e-13);
    EXPECT_EQ (samples[10], -9.0);
}

TEST (KvFft, InverseIgnoresImaginaryEdgesAndUsesNyquistOnlyAtExactLength)
{
    KV_FFT fft = makeFft (32, FFT_DOUBLE);
    cvec bins (17, arma::fill::zeros);
    // Bin N/2 has no mirror image and is counted once: 32 / 32 = 1 with alternating sign, where an
    // inner bin of 32 would give a cosine of height 2.
    bins[16] = { 32.0, 0.0 };
    vec out (32);
    fft.irfft_realtime (bins, out);
    EXPECT_NEAR (out[0], 1.0, 1e-12);
    EXPECT_NEAR (out[1], -1.0, 1e-12);

    // Imaginary parts of bins 0 and N/2 are ignored.
    cvec withImag = bins;
    withImag[0] = { 0.0, 5.0 };
    withImag[16] = { 32.0, 7.0 };
    vec out2 (32);
    fft.irfft_realtime (withImag, out2);
    EXPECT_TRUE (arma::approx_equal (out, out2, "absdiff", 1e-12));

    // A column of N/2 or N/2 + 2 bins: bin N/2 counts as zero.
    for (arma::uword length : { arma::uword (16), arma::uword (18) })
    {
        // Bin 0 alone gives 32 / 32 = 1 everywhere. Had bin 16 of the longer column been used, the
        // first two samples would be 2 and 0.
        cvec other (length, arma::fill::zeros);
        other[0] = { 32.0, 0.0 };
        if (length > 16)
            other[16] = { 32.0, 0.0 };
        vec o (32);
        fft.irfft_realtime (other, o);
        EXPECT_NEAR (o[0], 1.0, 1e-12) << length;
        EXPECT_NEAR (o[1], 1.0, 1e-12) << length;
    }
}

TEST (KvFft, MinimumPhase)
{
    for (FFT_Precision precision : { FFT_FLOAT, FFT_DOUBLE })
    {
        KV_FFT fft = makeFft (32, precision);
        vec work (32);

        vec impulse (32, arma::fill::zeros);
        // A delayed impulse has a flat magnitude, and the minimum-phase signal of that magnitude
        // is the impulse without its delay, so it moves from sample 5 to sample 0.
        impulse[5] = 1.0;
        vec out (32, arma::fill::value (9.0));
        fft.minimum_phase_realtime (impulse, out, work, -1, false);
        EXPECT_NEAR (out[0], 1.0, 1e-6);
        EXPECT_LT (arma::max (arma::abs (out.tail (31))), 1e-6);

        out.fill (9.0);
        fft.minimum_phase_realtime (vec (32, arma::fill::zeros), out, work, 20, false); // 20 becomes 32
        // Silence has no logarithm, so magnitudes are raised to a floor of 1e-12. A flat spectrum
        // of that height is an impulse of 1e-12 at sample 0.
        EXPECT_NEAR (out[0], 1e-12, 1e-15);
        EXPECT_LT (arma::max (arma::abs (out.tail (31))), 1e-15);

        out.fill (9.0);
        // Ten samples go in and, with the last argument true, only the first five come out;
        // samples 5 to 31 keep their marker.
        fft.minimum_phase_realtime (vec (10, arma::fill::ones), out, work, -1, true);
        EXPECT_NE (out[4], 9.0);
        EXPECT_TRUE (arma::all (out.tail (27) == 9.0));

        out.fill (9.0);
        fft.minimum_phase_realtime (impulse, out, work, 64, false);
        EXPECT_TRUE (arma::all (out == 9.0));
    }
}

TEST (KvFft, MinimumPhaseKeepsMagnitudeAndConcentratesEnergy)
{
    KV_FFT fft = makeFft (256, FFT_DOUBLE);
    // A symmetric (linear-phase) low-pass kernel.
    vec kernel (256, arma::fill::zeros);
    // 63 taps, symmetric about tap 31. There sin (0.25 pi t) / (pi t) would be 0 / 0, so its limit
    // 0.25 is put in directly.
    for (int j = 0; j < 63; ++j)
    {
        const double t = j - 31;
        kernel[arma::uword (j)] = (t == 0 ? 0.25 : std::sin (0.25 * M_PI * t) / (M_PI * t)) * (0.54 - 0.46 * std::cos (2 * M_PI * j / 62));
    }
    vec out (256), work (256);
    fft.minimum_phase_realtime (kernel, out, work, -1, false);

    cvec a (129), b (129);
    fft.rfft_realtime (kernel, a);
    fft.rfft_realtime (out, b);
    EXPECT_LT (arma::max (arma::abs (arma::abs (a) - arma::abs (b))), 1e-4);

    // Minimum phase: energy in the first 31 taps exceeds that of the linear-phase kernel.
    const double early = arma::accu (arma::square (out.head (31)));
    // Tap 31 is the centre, so these 31 taps hold less than half of the symmetric kernel's energy.
    const double earlyLinear = arma::accu (arma::square (kernel.head (31)));
    EXPECT_GT (early, 2.0 * earlyLinear);
}

TEST (KvFft, ProductInverseAndOverlapAddGiveWhatThePlainOperationsGive)
{
    const int n = 64;
    const auto N = arma::uword (n);
    for (FFT_Precision precision : { FFT_FLOAT, FFT_DOUBLE })
    {
        SCOPED_TRACE (precision == FFT_FLOAT ? "float" : "double");
        KV_FFT fft = makeFft (n, precision);
        const vec x = randomSignal (n / 2, 21), y = randomSignal (n, 22), addend = randomSignal (n, 23);
        cvec a (N / 2 + 1), b (N / 2 + 1);
        fft.rfft_realtime (x, a);
        fft.rfft_realtime (y, b);
        vec expected (N);
        fft.irfft_realtime (cvec (a % b), expected);

        // Exactly the product, the inverse transform and the addition on double columns.
        vec out (N);
        // The product's inverse stays in the object until add_inverse_result fetches it; a null
        // addend means a plain copy, and the last two arguments are the first sample and the
        // count.
        fft.irfft_product (a.memptr(), b.memptr(), a.n_elem);
        fft.add_inverse_result (nullptr, out.memptr(), 0, N);
        EXPECT_EQ (arma::max (arma::abs (out - expected)), 0.0);
        fft.add_inverse_result (addend.memptr(), out.memptr(), 0, N);
        EXPECT_EQ (arma::max (arma::abs (out - (addend + expected))), 0.0);

        // The overlap-add move: the tail shifts down by 16 onto itself while the rest is added.
        vec tail = addend;
        // Sample j becomes tail[j + 16] + result[j + 16]. Source and destination are the same
        // column, so a value has to be read before the write that lands on it: going upwards does
        // that.
        fft.add_inverse_result (tail.memptr() + 16, tail.memptr(), 16, N - 16);
        EXPECT_EQ (arma::max (arma::abs (tail.head (N - 16) - (addend.tail (N - 16) + expected.tail (N - 16)))), 0.0);

        // Bins missing from b leave a's bins as they are.
        vec partial (N);
        cvec productHead = a;
        productHead.head (10) = a.head (10) % b.head (10);
        fft.irfft_realtime (productHead, expected);
        fft.irfft_product (a.memptr(), b.memptr(), 10);
        fft.add_inverse_result (nullptr, partial.memptr(), 0, N);
        EXPECT_EQ (arma::max (arma::abs (partial - expected)), 0.0);

        // Single-precision spectra: the bins as floats, the convolution to float rounding.
        arma::Col<std::complex<float>> af (N / 2 + 1), bf (N / 2 + 1);
        fft.rfft_raw_single (x.memptr(), af.memptr(), x.n_elem);
        fft.rfft_raw_single (y.memptr(), bf.memptr(), y.n_elem);
        // With a float back end the bins are floats already and must agree exactly; the double
        // back end rounds them on the way out.
        EXPECT_LE (arma::max (arma::abs (arma::conv_to<cvec>::from (af) - a)), precision == FFT_FLOAT ? 0.0 : 1e-5);
        fft.irfft_product_single (af.memptr(), bf.memptr(), af.n_elem);
        fft.add_inverse_result (nullptr, out.memptr(), 0, N);
        // The partial product above replaced expected, so the full one is computed again.
        fft.irfft_realtime (cvec (a % b), expected);
        EXPECT_LT (arma::max (arma::abs (out - expected)), 1e-5);
    }
}

// The minimum-phase conversion step by step through the object's own transforms, with the
// logarithms and exponentials in double precision.
vec cepstrumMinimumPhase (const KV_FFT& fft, const vec& input)
{
    const auto n = arma::uword (fft.get_fft_size());
    cvec spectrum (n / 2 + 1);
    fft.rfft_realtime (input, spectrum);
    cvec logSpectrum (n / 2 + 1);
    // The floor keeps the logarithm finite where a bin is zero: log (1e-12) is about -27.6.
    for (arma::uword k = 0; k <= n / 2; ++k)
        logSpectrum[k] = { std::log (std::max (std::abs (spectrum[k]), 1e-12)), 0.0 };
    vec cepstrum (n);
    fft.irfft_realtime (logSpectrum, cepstrum);
    // Folding adds the cepstrum's mirrored upper half onto the lower one by doubling samples 1 to
    // N/2 - 1 and leaving the upper half zero. Samples 0 and N/2 are their own mirror images and
    // stay single. This keeps the log magnitude and makes the imaginary part the matching minimum
    // phase.
    vec folded (n, arma::fill::zeros);
    folded[0] = cepstrum[0];
    for (arma::uword k = 1; k < n / 2; ++k)
        folded[k] = 2.0 * cepstrum[k];
    folded[n / 2] = cepstrum[n / 2];
    cvec foldedSpectrum (n / 2 + 1);
    fft.rfft_realtime (folded, foldedSpectrum);
    for (auto& bin : foldedSpectrum)
        bin = std::exp (bin);
    vec out (n);
    fft.irfft_realtime (foldedSpectrum, out);
    return out;
}

TEST (KvFft, SinglePrecisionMinimumPhaseAgreesWithDoublePrecisionMath)
{
    // A windowed kernel as the equaliser designs it: a wavy response with a stop band near the
    // 1e-12 floor, so that the single-precision logarithms, exponentials and sines meet
    // magnitudes over a wide range, the floor and phases of many turns.
    const int n = 4096;
    const arma::uword bins = arma::uword (n / 2 + 1);
    cvec target (bins);
    for (arma::uword b = 0; b < bins; ++b)
    {
        const double x = double (b) / double (bins - 1);
        target[b] = { x > 0.7 && x < 0.8 ? 1e-6 : 1.0 + 0.9 * std::sin (40.0 * x), 0.0 };
    }
    KV_FFT fft = makeFft (n, FFT_FLOAT);
    vec kernel (static_cast<arma::uword> (n));
    fft.irfft_realtime (target, kernel);
    // The target has zero phase, so its response is centred on sample 0 and wraps around; the
    // rotation brings the centre to N/2, where the window peaks. Windowing first would cut away
    // the main part.
    KV_FFT::ifftshift (kernel);
    for (arma::uword j = 0; j < kernel.n_elem; ++j)
        kernel[j] *= 0.5 * (1.0 - std::cos (2.0 * M_PI * double (j) / double (n)));

    vec work (static_cast<arma::uword> (n));
    // Scaled down, part of the spectrum falls below the floor; scaled up, the squared
    // magnitudes no longer fit a float and take the double-precision path.
    for (const double scale : { 1.0, 1e-7, 1e25 })
    {
        // With 1e-7 the stop band of 1e-6 sinks to about 1e-13, below the floor of 1e-12; with
        // 1e25 a squared magnitude of about 1e50 exceeds the float limit of 3.4e38.
        SCOPED_TRACE (scale);
        const vec input = kernel * scale;
        const vec expected = cepstrumMinimumPhase (fft, input);
        vec actual (input.n_elem);
        fft.minimum_phase_realtime (input, actual, work, -1, false);
        const double peak = arma::max (arma::abs (expected));
        // The scales lie 32 powers of ten apart, so the limit has to follow the result's peak.
        EXPECT_LT (arma::max (arma::abs (actual - expected)), 3e-6 * peak);
    }

    // A sample that is not a number spoils the whole result, as in double precision.
    vec spoiled = kernel;
    spoiled[7] = std::nan ("");
    vec out (spoiled.n_elem);
    fft.minimum_phase_realtime (spoiled, out, work, -1, false);
    EXPECT_TRUE (out.has_nan());
}

TEST (KvFft, CopiesAreDeepAndSwapExchanges)
{
    KV_FFT a = makeFft (64, FFT_FLOAT);
    KV_FFT b (a);
    // Giving the source another size and precision must not reach the copy, which goes on
    // transforming at 64 points with its own state.
    a.init (128, false, FFT_DOUBLE);
    EXPECT_EQ (b.get_fft_size(), 64);
    EXPECT_EQ (a.get_fft_size(), 128);

    const vec x = randomSignal (64, 9);
    cvec spectrum (33);
    b.rfft_realtime (x, spectrum);
    vec back (64);
    b.irfft_realtime (spectrum, back);
    EXPECT_LT (arma::max (arma::abs (back - x)), 1e-6);

    KV_FFT moved (std::move (b));
    EXPECT_EQ (moved.get_fft_size(), 64);
    EXPECT_FALSE (b.is_initialized());

    swap (a, moved);
    EXPECT_EQ (a.get_fft_size(), 64);
    EXPECT_EQ (moved.get_fft_size(), 128);
    EXPECT_FALSE (moved.has_minimum_phase());

    KV_FFT assigned;
    assigned = a;
    assigned = assigned;
    EXPECT_EQ (assigned.get_fft_size(), 64);
}

TEST (KvFft, MinimumPhaseOfADesignGivesWhatTheColumnStepsGive)
{
    // The equaliser's minimum-phase kernel: the target's response rotated and windowed into a
    // column, converted, scaled into a kernel column whose tail is faded, and that transformed
    // at twice the size. Straight from transform to transform it must give the same bits.
    for (const int n : { 64, 4096 })
    {
        SCOPED_TRACE (n);
        const auto N = arma::uword (n);
        cvec target (N / 2 + 1);
        for (arma::uword b = 0; b < target.n_elem; ++b)
        {
            const double x = double (b) / double (target.n_elem - 1);
            target[b] = { x > 0.7 && x < 0.8 ? 1e-6 : 1.0 + 0.9 * std::sin (40.0 * x), 0.0 };
        }
        vec window (N), fade (N / 16);
        for (arma::uword j = 0; j < N; ++j)
            window[j] = 0.5 * (1.0 - std::cos (2.0 * M_PI * double (j) / double (n)));
        for (arma::uword j = 0; j < fade.n_elem; ++j)
            fade[j] = 1.0 - double (j) / double (fade.n_elem - 1);

        for (const arma::uword count : { N, N - N / 8 })
        {
            SCOPED_TRACE (count);
            KV_FFT design = makeFft (n, FFT_FLOAT), conv = makeFft (2 * n, FFT_FLOAT, false);
            vec ir (N, arma::fill::zeros), kernel (N), work;
            // For N = 64 the shorter count is 56: only that many rotated and windowed samples are
            // wanted, and the rest of the frame is zeroed by hand.
            design.irfft_rotated_windowed (target, ir.memptr(), N / 2, window.memptr(), count);
            ir.tail (N - count).zeros();
            design.minimum_phase_realtime (ir, kernel, work, -1, false);
            kernel.tail (fade.n_elem) %= fade;
            arma::Col<std::complex<float>> expected (N + 1), actual (N + 1);
            conv.rfft_raw_single (kernel.memptr(), expected.memptr(), N);

            ASSERT_TRUE (design.minimum_phase_of_design (target, N / 2, window.memptr(), count));
            // single_result() has not had the inverse's factor 1/N applied, so it is passed as the
            // scale. The first N minus fade samples are only scaled, the last ones also faded, and
            // padding to 2N gives the N + 1 bins of the kernel.
            conv.rfft_scaled_single (design.single_result(), 1.0 / double (n), N, fade.memptr(), N - fade.n_elem,
                                     fade.n_elem, actual.memptr());
            // Comparing bytes also tells 0 from -0, which == would not.
            EXPECT_EQ (std::memcmp (expected.memptr(), actual.memptr(), sizeof (std::complex<float>) * expected.n_elem), 0);
        }
    }

    // Only a single-precision back end with the minimum phase configured takes this path.
    KV_FFT plain = makeFft (64, FFT_FLOAT, false), wide = makeFft (64, FFT_DOUBLE);
    const vec window (64, arma::fill::ones);
    EXPECT_FALSE (plain.minimum_phase_of_design (cvec (33, arma::fill::ones), 32, window.memptr(), 64));
    EXPECT_FALSE (wide.minimum_phase_of_design (cvec (33, arma::fill::ones), 32, window.memptr(), 64));
    EXPECT_EQ (wide.single_result(), nullptr);
}

TEST (KvFft, MinimumPhaseOfAHannDesignMatchesTheTransformedFrame)
{
    // The frame's spectrum taken from the target's bins must give the kernel the inverse and
    // forward transforms give, up to single-precision rounding: complex targets, a target
    // without its Nyquist bin, a notch and a shelf 60 dB down, and one of all zeros. (Far below
    // the transforms' rounding, some -140 dB, the two differ: there the bins are exact.)
    const int n = 1024;
    const auto N = arma::uword (n);
    vec window (N);
    // Multiplying by this window equals mixing each bin with its two neighbours, which is why the
    // frame's spectrum can be had from the target's bins without a transform.
    for (arma::uword j = 0; j < N; ++j)
        window[j] = 0.5 * (1.0 - std::cos (2.0 * M_PI * double (j) / double (n)));

    // x runs from 0 to 1, so a range starting at 2.0 means no reduced band. phase is the angle in
    // radians reached at x = 1, and bins = 0 asks for an all-zero target of full length.
    struct Case
    {
        const char* name;
        arma::uword bins;
        double phase;
        double lowFrom, lowTo; // where the magnitude is 1e-3
    };
    const Case cases[] = { { "real", N / 2 + 1, 0.0, 2.0, 2.0 },
                           { "complex", N / 2 + 1, 3.0, 2.0, 2.0 },
                           { "no Nyquist bin", N / 2, 1.0, 2.0, 2.0 },
                           { "notch", N / 2 + 1, 0.0, 0.3, 0.32 },
                           { "shelf", N / 2 + 1, 0.5, 0.125, 2.0 },
                           { "silent", 0, 0.0, 2.0, 2.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        cvec target (c.bins == 0 ? N / 2 + 1 : c.bins, arma::fill::zeros);
        for (arma::uword b = 0; c.bins > 0 && b < target.n_elem; ++b)
        {
            // Dividing by N/2 and not by the column's length keeps the shape the same when the
            // Nyquist bin is left out.
            const double x = double (b) / double (N / 2);
            const double magnitude = x > c.lowFrom && x < c.lowTo ? 1e-3 : 1.0 + 0.8 * std::sin (25.0 * x);
            target[b] = std::polar (magnitude, c.phase * x);
        }

        // Each object keeps its result inside itself, so two are needed to have both at hand for
        // the comparison.
        KV_FFT transformed = makeFft (n, FFT_FLOAT), direct = makeFft (n, FFT_FLOAT);
        ASSERT_TRUE (transformed.minimum_phase_of_design (target, N / 2, window.memptr(), N));
        ASSERT_TRUE (direct.minimum_phase_of_hann_design (target));
        double peak = 0.0, worst = 0.0;
        for (arma::uword j = 0; j < N; ++j)
        {
            peak = std::max (peak, double (std::abs (transformed.single_result()[j])));
            worst = std::max (worst, double (std::abs (transformed.single_result()[j] - direct.single_result()[j])));
        }
        // The limit follows the peak but not below 1, since for the silent target the peak is
        // close to zero and a relative limit would vanish with it.
        EXPECT_LE (worst, 1e-5 * std::max (peak, 1.0)) << "peak " << peak;
        EXPECT_TRUE (std::isfinite (worst));
    }

    KV_FFT plain = makeFft (64, FFT_FLOAT, false), wide = makeFft (64, FFT_DOUBLE);
    // As with the general form, a refusal is reported by the return value: without the
    // minimum-phase option, or in double precision, this path is not taken.
    EXPECT_FALSE (plain.minimum_phase_of_hann_design (cvec (33, arma::fill::ones)));
    EXPECT_FALSE (wide.minimum_phase_of_hann_design (cvec (33, arma::fill::ones)));
}
