/*
 * Computes real forward and inverse transforms of one fixed size N on PFFFT, with fused variants
 * that window, scale, multiply or fold directly in the transform's buffers. FFT_Impl_Base does the
 * numeric work in float or double, and KV_FFT owns one such back end and forwards calls to it. A
 * forward call fills scratch->input and reads bins out; an inverse call fills the back end's
 * spectrum and leaves samples N times too large in scratch->output, where later calls may read
 * them. Scratch can be shared by transforms of one size and precision, so a result left there must
 * be used before another of them runs.
 */
#include "KV_FFT.h"

#include "KV_ExactBins.h"
#include "KV_SimdMath.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <stdexcept>
#include <vector>

namespace
{
// In place, in double precision.
template <typename T>
void log_magnitude_bin (T* bin)
{
    // The bin can be both source and destination because the magnitude is computed from both parts
    // before either is written.
    kv_exact_bins::log_magnitude (bin, bin);
}

template <typename T>
void complex_exponential_bin (T* bin)
{
    kv_exact_bins::complex_exponential (bin, bin);
}

// Bins in place: in single precision by the vector kernel, in double precision bin by bin.
template <typename T, typename VectorKernel, typename BinForm>
void each_bin (T* bins, std::size_t count, VectorKernel vectorKernel, BinForm binForm)
{
    // The count is in complex bins, not scalars, so bin 3 starts at bins[6]. The choice is made at
    // compile time, and binForm is not called in single precision.
    if constexpr (std::is_same_v<T, float>)
        vectorKernel (bins, count);
    else
        for (std::size_t k = 0; k < count; ++k)
            binForm (bins + 2 * k);
}

// y[j] = double (x[j]) x scale for n samples.
template <typename T>
void widen_scaled (const T* x, double* y, std::size_t n, double scale)
{
    if constexpr (std::is_same_v<T, float>)
        kv_simd::to_double (x, y, n, scale);
    else
        for (std::size_t j = 0; j < n; ++j)
            y[j] = x[j] * scale;
}
// y[j] = T (double (x[j]) x scale x w[j]) (w null: without w), the products in double precision.
template <typename S, typename T>
void scaled_to_type (const S* x, double scale, const double* w, T* y, std::size_t n)
{
    // Only float to float has a kernel; the other type pairs take the loop. The scale is applied
    // before the window, because floating-point products grouped differently may round
    // differently.
    if constexpr (std::is_same_v<S, float> && std::is_same_v<T, float>)
        kv_simd::scaled_to_float (x, scale, w, y, n);
    else
        for (std::size_t j = 0; j < n; ++j)
            y[j] = T (w != nullptr ? (double (x[j]) * scale) * w[j] : double (x[j]) * scale);
}
} // namespace

//==============================================================================
template <typename T>
FFT_Impl_Base<T>::FFT_Impl_Base (int size, std::shared_ptr<Scratch> shared) : fft_size (size)
{
    pffft.destroy_setup();
    // A null setup is how an unsupported size shows itself. Throwing here lets KV_FFT::init()
    // catch the failure and keep the back end it already had.
    pffft.new_setup (size, PFFFTBase<T>::REAL);
    if (pffft.setup == nullptr)
        throw std::runtime_error ("FFT size not supported");

    // A shared scratch is adopted only if both buffers hold exactly N samples. With any other
    // length it is ignored and a private one is made below.
    const auto n = std::size_t (size);
    if (shared != nullptr && shared->input.count == n && shared->output.count == n)
    {
        scratch = std::move (shared);
        return;
    }
    scratch = std::make_shared<Scratch>();
    scratch->input.resize (n);
    scratch->output.resize (n);
    if (scratch->input.block == nullptr || scratch->output.block == nullptr)
        throw std::bad_alloc();
    // Counting the whole buffer as possibly non-zero makes the first load clear everything above
    // its samples: with N = 1024 and 300 samples loaded, entries 300 to 1023 are zeroed.
    scratch->input_zeros_from = n; // not zeroed yet
}

template <typename T>
FFT_Impl_Base<T>::~FFT_Impl_Base()
{
    // This gives up one reference only; the buffers live on while another transform shares them.
    // The PFFFT setup was made by this object's constructor and ends with it.
    scratch.reset();
    pffft.destroy_setup();
}

// Both transforms must have the same fft_size, as clone() arranges, because the byte count is
// taken from this one and applied to the buffers of both.
template <typename T>
void FFT_Impl_Base<T>::copy_from (const FFT_Impl_Base& source)
{
    // Transforms on one scratch already hold the same samples, and memcpy must not be given
    // overlapping ranges.
    if (scratch == source.scratch)
        return;
    const std::size_t bytes = sizeof (T) * std::size_t (fft_size);
    std::memcpy (scratch->input.block, source.scratch->input.block, bytes);
    std::memcpy (scratch->output.block, source.scratch->output.block, bytes);
    // The mark describes the input buffer just copied and has to travel with it. If it stayed too
    // low, the next load would leave old samples above its own.
    scratch->input_zeros_from = source.scratch->input_zeros_from;
}

template <typename T>
void FFT_Impl_Base<T>::flush()
{
    const std::size_t bytes = sizeof (T) * std::size_t (fft_size);
    std::memset (scratch->input.block, 0, bytes);
    std::memset (scratch->output.block, 0, bytes);
    // The input is now zero from index 0, so the next load has nothing to clear above its samples.
    // On a shared scratch, flushing also wipes the result of any transform that uses it.
    scratch->input_zeros_from = 0;
}

// Puts m samples into the transform input, the first `windowed` of them multiplied by the window
// in double precision before rounding to T. The caller must keep m at or below N. With m = 512 and
// windowed = 128, samples 0 to 127 are windowed and 128 to 511 are taken as they are.
template <typename T>
void FFT_Impl_Base<T>::load_input (const double* input, std::size_t m, const double* window, std::size_t windowed) const
{
    // Only what earlier loads left above m needs zeroing.
    T* in = scratch->input.block;
    const std::size_t w = window != nullptr ? std::min (windowed, m) : 0;
    if constexpr (std::is_same_v<T, float>)
    {
        kv_simd::product_to_float (input, window, in, w);
        kv_simd::to_float (input + w, in + w, m - w);
    }
    else
    {
        for (std::size_t j = 0; j < w; ++j)
            in[j] = T (input[j] * window[j]);
        std::copy (input + w, input + m, in + w);
    }
    // If the last load had 800 samples and this one has 300, entries 300 to 799 are cleared and
    // those from 800 up are zero already. A load longer than the last one clears nothing.
    if (scratch->input_zeros_from > m)
        std::fill (in + m, in + scratch->input_zeros_from, T (0));
    scratch->input_zeros_from = m;
}

// Input shorter than N is padded with zeros and longer input is cut at N. The output needs room
// for N/2 + 1 bins, since N + 2 doubles are written.
template <typename T>
void FFT_Impl_Base<T>::forward (const double* input, std::size_t count, std::complex<double>* output) const
{
    const std::size_t n = std::size_t (fft_size);
    load_input (input, std::min (count, n));
    const T* in = scratch->input.block;

    // Same result as transform_ordered() followed by unpacking, without the packed copy.
    // std::complex<double> is laid out as two doubles, so the bins widen in one flat loop.
    const T* bins = pffft.forward_bins (in);
    double* flat = reinterpret_cast<double*> (output);
    if constexpr (std::is_same_v<T, float>)
        kv_simd::to_double (bins, flat, n + 2, 1.0);
    else
        std::copy (bins, bins + n + 2, flat);
    flat[1] = 0.0;     // bins 0 and N/2 are real
    flat[n + 1] = 0.0;
}

// lowBins is the number of bins taken from below N/2 and may be at most N/2. With useNyquist set,
// input[N/2] is read too, so the array must then reach that far. Bins not supplied count as zero.
template <typename T>
void FFT_Impl_Base<T>::inverse (const std::complex<double>* input, std::size_t lowBins, bool useNyquist,
                                double* output, std::size_t count) const
{
    const std::size_t n = std::size_t (fft_size);
    const std::size_t half = n / 2;
    // Writes the bins straight into the back end's spectrum (what packing into the ordered
    // layout and unpacking again would give).
    T* bins = pffft.spectrum_bins();
    const double* flat = reinterpret_cast<const double*> (input);
    if constexpr (std::is_same_v<T, float>)
        kv_simd::to_float (flat, bins, 2 * lowBins);
    else
        std::copy (flat, flat + 2 * lowBins, bins);
    // With no bins copied, the real part of bin 0 still holds an old value. The loop below starts
    // at scalar 2 even then, so it would not clear it.
    if (lowBins == 0)
        bins[0] = T (0);
    bins[1] = T (0);
    // For N = 32 and lowBins = 5 this clears scalars 10 to 31, which are bins 5 to 15. Bin 16 sits
    // at scalars 32 and 33 and is set separately.
    for (std::size_t j = 2 * std::max<std::size_t> (lowBins, 1); j < 2 * half; ++j)
        bins[j] = T (0);
    bins[2 * half] = useNyquist ? T (input[half].real()) : T (0);
    bins[2 * half + 1] = T (0);

    pffft.backward_bins (scratch->output.block);

    if (output == nullptr)
        return; // the caller reads the output buffer itself
    // A PFFFT forward and backward pass together multiply the signal by N, and this factor takes
    // that out again.
    const double scale = 1.0 / double (n);
    const T* o = scratch->output.block;
    const std::size_t m = std::min (count, n);
    widen_scaled (o, output, m, scale);
}

// Runs the inverse transform, then writes its result rotated, scaled and windowed to y in one
// pass, and returns the number of samples written, min (count, N). Here y may be scratch->input,
// because the samples are read from scratch->output.
template <typename T>
template <typename Y>
std::size_t FFT_Impl_Base<T>::inverse_rotated_windowed (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                                        const double* window, std::size_t count, Y* y) const
{
    const std::size_t n = std::size_t (fft_size);
    const std::size_t half = n / 2;
    const std::size_t bins = target.n_elem;
    inverse (target.memptr(), std::min (bins, half), bins == half + 1, nullptr, 0);

    // y[j] = (r[k] widened, times 1/N) times window[j], k = (j + rotate) mod N: what the widened
    // result, rotated and then windowed, holds.
    const double scale = 1.0 / double (n);
    const T* o = scratch->output.block;
    const std::size_t m = std::min (count, n);
    const std::size_t shift = rotate % n;
    // The rotated read wraps at most once, so two straight runs cover it. With N = 1024, rotate =
    // 1000 and count = 100, the first run reads samples 1000 to 1023 into y[0..23]; the second
    // starts at 1000 + 24 - 1024 = 0 and fills y[24..99], with the window continuing at index 24.
    const std::size_t first = std::min (m, n - shift);
    scaled_to_type (o + shift, scale, window, y, first);
    if (m > first)
        scaled_to_type (o + (shift + first - n), scale, window + first, y + first, m - first);
    return m;
}

template <typename T>
void FFT_Impl_Base<T>::irfft_rotated_windowed (const arma::Col<std::complex<double>>& input, double* output,
                                               std::size_t rotate, const double* window, std::size_t count) const
{
    inverse_rotated_windowed (input, rotate, window, count, output);
}

namespace
{
// Two complex bins of a (re, im) array of doubles as two vectors.
inline void load_two_bins (const double* p, __m128d& first, __m128d& second)
{
    // Unaligned loads, because an array of doubles need not start on a 16-byte boundary.
    first = _mm_loadu_pd (p);
    second = _mm_loadu_pd (p + 2);
}

} // namespace

// Multiplies the first `bins` bins of x and y into the back end's spectrum and transforms back,
// leaving the unscaled result in scratch->output. Bins above that come from x alone: for N = 64
// and bins = 20, bins 0 to 19 are products and 20 to 32 are copied. So x must hold N/2 + 1 bins,
// while y needs only those multiplied.
template <typename T>
template <typename S>
void FFT_Impl_Base<T>::inverse_of_product (const S* x, const S* y, std::size_t bins) const
{
    const std::size_t half = std::size_t (fft_size) / 2;
    const std::size_t products = std::min (bins, half + 1);
    T* out = pffft.spectrum_bins();

    // The complex product as std::complex<double> computes it for numbers; a bin whose both
    // parts come out NaN takes std::complex's own product (which recovers infinities).
    bool recheck = false;
    // The paths share k: the float kernel moves it to the end, the two-bin loop leaves at most one
    // bin over, and otherwise the scalar loop starts from 0.
    std::size_t k = 0;
    if constexpr (std::is_same_v<T, float> && std::is_same_v<S, float>)
    {
        // Single-precision spectra into a single-precision transform: the product in single
        // precision.
        recheck = kv_simd::multiply_bins (x, y, out, products);
        k = products;
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        // Two bins at a time, the same operations in the same order as below.
        __m128d bothNan = _mm_setzero_pd();
        for (; k + 2 <= products; k += 2)
        {
            __m128d a0, a1, b0, b1;
            load_two_bins (x + 2 * k, a0, a1);
            load_two_bins (y + 2 * k, b0, b1);
            // For a = 1 + 2i and b = 3 + 4i, p is (3, 8) and q is (4, 6). The real part is 3 - 8 =
            // -5 and the imaginary part 4 + 6 = 10. The unpacks below gather the first and second
            // terms of both bins, so each subtraction or addition finishes two bins.
            const __m128d p0 = _mm_mul_pd (a0, b0), p1 = _mm_mul_pd (a1, b1); // (ar br, ai bi)
            const __m128d q0 = _mm_mul_pd (a0, _mm_shuffle_pd (b0, b0, 1));   // (ar bi, ai br)
            const __m128d q1 = _mm_mul_pd (a1, _mm_shuffle_pd (b1, b1, 1));
            const __m128d re = _mm_sub_pd (_mm_unpacklo_pd (p0, p1), _mm_unpackhi_pd (p0, p1));
            const __m128d im = _mm_add_pd (_mm_unpacklo_pd (q0, q1), _mm_unpackhi_pd (q0, q1));
            // The mask gathers over the whole loop and is tested once after it, so no pair of bins
            // needs a branch.
            bothNan = _mm_or_pd (bothNan, _mm_and_pd (_mm_cmpunord_pd (re, re), _mm_cmpunord_pd (im, im)));
            // Each conversion leaves two floats in the low half of its vector. Interleaving them
            // gives re0, im0, re1, im1, the order the spectrum uses.
            _mm_storeu_ps (out + 2 * k, _mm_unpacklo_ps (_mm_cvtpd_ps (re), _mm_cvtpd_ps (im)));
        }
        recheck = _mm_movemask_pd (bothNan) != 0;
    }
    for (; k < products; ++k)
    {
        const double ar = x[2 * k], ai = x[2 * k + 1], br = y[2 * k], bi = y[2 * k + 1];
        const double re = ar * br - ai * bi;
        const double im = ar * bi + ai * br;
        // One NaN part alone does not ask for a recheck. (inf, inf) times (1, 0) does: the plain
        // formula gives inf - inf * 0 and inf * 0 + inf, both NaN, although the product is
        // infinite.
        recheck |= (re != re) & (im != im);
        out[2 * k] = T (re);
        out[2 * k + 1] = T (im);
    }
    if (recheck)
    {
        // All products are computed again, not just the flagged ones. This reads x and y a second
        // time, so neither may be the spectrum buffer, which has been overwritten by now.
        for (std::size_t j = 0; j < products; ++j)
        {
            const std::complex<double> p = std::complex<double> (x[2 * j], x[2 * j + 1])
                                         * std::complex<double> (y[2 * j], y[2 * j + 1]);
            out[2 * j] = T (p.real());
            out[2 * j + 1] = T (p.imag());
        }
    }
    for (std::size_t j = products; j <= half; ++j)
    {
        out[2 * j] = T (x[2 * j]);
        out[2 * j + 1] = T (x[2 * j + 1]);
    }
    out[1] = T (0);            // bins 0 and N/2 are real
    out[2 * half + 1] = T (0);

    pffft.backward_bins (scratch->output.block);
}

template <typename T>
void FFT_Impl_Base<T>::irfft_product (const std::complex<double>* a, const std::complex<double>* b,
                                      std::size_t bins) const
{
    // The standard lets an array of std::complex be read as alternating real and imaginary parts,
    // which makes this cast valid. The result stays in scratch->output for add_inverse_result() or
    // single_result().
    inverse_of_product (reinterpret_cast<const double*> (a), reinterpret_cast<const double*> (b), bins);
}

template <typename T>
void FFT_Impl_Base<T>::irfft_product_single (const std::complex<float>* a, const std::complex<float>* b,
                                             std::size_t bins) const
{
    inverse_of_product (reinterpret_cast<const float*> (a), reinterpret_cast<const float*> (b), bins);
}

template <typename T>
void FFT_Impl_Base<T>::rfft_raw_single (const double* input, std::complex<float>* output, std::size_t count) const
{
    // A null window with a windowed length of 0 turns the windowed form into a plain load.
    rfft_windowed_single (input, nullptr, 0, count, output);
}

template <typename T>
void FFT_Impl_Base<T>::rfft_windowed_single (const double* input, const double* window, std::size_t windowed,
                                             std::size_t count, std::complex<float>* output) const
{
    load_input (input, std::min (count, std::size_t (fft_size)), window, windowed);
    forward_single (output);
}

// Transforms whatever scratch->input holds, so the caller must have loaded it, zeroed its tail and
// updated input_zeros_from. The output needs room for N/2 + 1 bins.
template <typename T>
void FFT_Impl_Base<T>::forward_single (std::complex<float>* output) const
{
    const std::size_t n = std::size_t (fft_size);
    float* flat = reinterpret_cast<float*> (output);
    if constexpr (std::is_same_v<T, float>)
    {
        // The transform writes the caller's bins itself.
        pffft.forward_bins_to (scratch->input.block, flat);
    }
    else
    {
        const T* bins = pffft.forward_bins (scratch->input.block);
        for (std::size_t j = 0; j < n + 2; ++j)
            flat[j] = float (bins[j]);
    }
    flat[1] = 0.0f;     // bins 0 and N/2 are real
    flat[n + 1] = 0.0f;
}

// Scales samples offset to offset + count - 1 of the last inverse result by 1/N and adds the
// addend, or zero if that is null. The range must lie within the N samples, and no other transform
// may have run on the same scratch since.
template <typename T>
void FFT_Impl_Base<T>::add_inverse_result (const double* addend, double* output, std::size_t offset,
                                           std::size_t count) const
{
    const double scale = 1.0 / double (fft_size);
    const T* o = scratch->output.block + offset;
    // Addresses are compared as integers, because ordering pointers into unrelated arrays with <
    // has no specified result.
    const auto at = [] (const double* p) { return reinterpret_cast<std::uintptr_t> (p); };
    // The kernel is used when the addend is absent, is the output itself, starts at least 8
    // doubles above it, or ends at or below its start. An addend at output + 3 meets none of these
    // and takes the element-by-element loop, which reads each addend value before a later step
    // overwrites it.
    const bool groupsSafe = addend == nullptr || addend == output || at (addend) >= at (output + 8)
                         || at (addend + count) <= at (output);
    if constexpr (std::is_same_v<T, float>)
    {
        if (groupsSafe)
        {
            kv_simd::add_scaled (o, scale, addend, output, count);
            return;
        }
    }
    // Ascending: the addend may be the output itself or lie above it.
    for (std::size_t j = 0; j < count; ++j)
        output[j] = (addend != nullptr ? addend[j] : 0.0) + double (o[j]) * scale;
}

// Forms the same sum as add_inverse_result(), then cross-fades it with `other`. With a sum of 4,
// fadeIn 0.25, other 8 and fadeOut 0.75 the output is 1 + 6 = 7. Only the addend may be null.
template <typename T>
void FFT_Impl_Base<T>::add_inverse_result_faded (const double* addend, const double* fadeIn, const double* other,
                                                 const double* fadeOut, double* output, std::size_t offset,
                                                 std::size_t count) const
{
    const double scale = 1.0 / double (fft_size);
    const T* o = scratch->output.block + offset;
    if constexpr (std::is_same_v<T, float>)
    {
        kv_simd::add_scaled_cross_fade (o, scale, addend, fadeIn, other, fadeOut, output, count);
    }
    else
    {
        for (std::size_t j = 0; j < count; ++j)
            output[j] = ((addend != nullptr ? addend[j] : 0.0) + double (o[j]) * scale) * fadeIn[j] + other[j] * fadeOut[j];
    }
}

template <typename T>
void FFT_Impl_Base<T>::log_magnitudes (T* bins, std::size_t count) const
{
    // In the double form, magnitudes at or below 1e-12 become ln (1e-12), about -27.6. This keeps
    // a zero bin finite, so it cannot spread infinities through the inverse transform that
    // follows.
    each_bin (bins, count, kv_simd::log_magnitudes, log_magnitude_bin<T>);
}

template <typename T>
void FFT_Impl_Base<T>::complex_exponentials (T* bins, std::size_t count) const
{
    each_bin (bins, count, kv_simd::complex_exponentials, complex_exponential_bin<T>);
}

template <typename T>
void FFT_Impl_Base<T>::minimum_phase (const double* input, std::size_t inputCount, double* output,
                                      std::size_t outputCount) const
{
    // The real cepstrum, on the back end's buffers: the spectrum of the zero-padded input, its
    // log magnitudes, their inverse transform (the cepstrum), folded onto non-negative
    // quefrencies, transformed again, exponentiated and transformed back.
    load_input (input, std::min (inputCount, std::size_t (fft_size)));
    minimum_phase_loaded (output, outputCount);
}

template <typename T>
void FFT_Impl_Base<T>::minimum_phase_of_design (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                                const double* window, std::size_t count) const
{
    // irfft_rotated_windowed's samples, rounded to T as load_input rounds the column holding them.
    T* in = scratch->input.block;
    // The samples go straight into the transform input without load_input(), so its two duties,
    // clearing the old tail and moving the mark, are done by hand below.
    const std::size_t m = inverse_rotated_windowed (target, rotate, window, count, in);
    if (scratch->input_zeros_from > m)
        std::fill (in + m, in + scratch->input_zeros_from, T (0));
    scratch->input_zeros_from = m;

    // With a null output the response stays in scratch->output, still N times too large, to be
    // read through single_result() or add_inverse_result().
    minimum_phase_loaded (nullptr, 0);
}

// Lets another transform have this one's designed samples written directly into its own input
// buffer; rfft_of_design() uses it that way.
template <typename T>
std::size_t FFT_Impl_Base<T>::rotated_windowed_single (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                                       const double* window, std::size_t count, float* y) const
{
    return inverse_rotated_windowed (target, rotate, window, count, y);
}

template <typename T>
void FFT_Impl_Base<T>::rfft_of_design (const FFT_Interface& designer, const arma::Col<std::complex<double>>& target,
                                       std::size_t rotate, const double* window, std::size_t count,
                                       std::complex<float>* output) const
{
    // The designed samples rounded to float, as widening them into a column and load_input of
    // its first `count` samples would give; then this transform of them.
    const std::size_t n = std::size_t (fft_size);
    // The designer may have another size, so m ends as the smallest of count, this N and the
    // designer's N. With count = 3000, N = 4096 and a designer of 2048, m is 2048 and the rest of
    // the input is zero.
    std::size_t m = 0;
    if constexpr (std::is_same_v<T, float>)
    {
        m = designer.rotated_windowed_single (target, rotate, window, std::min (count, n), scratch->input.block);
    }
    else
    {
        std::vector<float> samples (std::min (count, n)); // double-precision back ends: not on the audio path
        m = designer.rotated_windowed_single (target, rotate, window, samples.size(), samples.data());
        std::copy (samples.begin(), samples.begin() + std::ptrdiff_t (m), scratch->input.block);
    }
    T* in = scratch->input.block;
    if (scratch->input_zeros_from > m)
        std::fill (in + m, in + scratch->input_zeros_from, T (0));
    scratch->input_zeros_from = m;
    forward_single (output);
}

// The samples are not divided by N. The null from a double back end also serves as a precision
// test: KV_FFT's design calls return false when they see it.
template <typename T>
const float* FFT_Impl_Base<T>::single_result() const
{
    if constexpr (std::is_same_v<T, float>)
        return scratch->output.block;
    else
        return nullptr;
}

template <typename T>
void FFT_Impl_Base<T>::rfft_scaled_single (const float* input, double scale, std::size_t count, const double* fade,
                                           std::size_t fadeStart, std::size_t fadeCount, std::complex<float>* output) const
{
    // What widening into a column, fading its tail there and load_input of the column give.
    const std::size_t n = std::size_t (fft_size);
    const std::size_t m = std::min (count, n);
    // The input falls into three runs. With count = 1000, fadeStart = 900 and fadeCount = 50,
    // samples 0 to 899 are scaled only, 900 to 949 are also multiplied by fade[0..49], and 950 to
    // 999 are scaled only. If fadeStart is at or beyond m, the last two runs are empty and fade is
    // not read.
    const std::size_t plain = std::min (fadeStart, m);
    const std::size_t faded = std::min (fadeStart + fadeCount, m);
    T* in = scratch->input.block;
    scaled_to_type (input, scale, nullptr, in, plain);
    if (faded > plain)
        scaled_to_type (input + plain, scale, fade + (plain - fadeStart), in + plain, faded - plain);
    scaled_to_type (input + faded, scale, nullptr, in + faded, m - faded);
    if (scratch->input_zeros_from > m)
        std::fill (in + m, in + scratch->input_zeros_from, T (0));
    scratch->input_zeros_from = m;
    forward_single (output);
}

// Reaches the spectrum of the rotated, Hann-windowed response directly from the target's bins,
// which saves the inverse and forward transforms that minimum_phase_of_design() needs. As a check,
// a target of all ones gives 0.5 + 0.25 * 2 = 1 in each bin: an impulse moved to N/2, where the
// window is 1.
template <typename T>
void FFT_Impl_Base<T>::minimum_phase_of_hann_design (const arma::Col<std::complex<double>>& target) const
{
    // The bins the inverse transform of minimum_phase_of_design reads (inverse()): bin 0 and bin
    // N/2 real (N/2 only when the target has it), bins the target lacks zero, and the rest of
    // the circle Hermitian.
    const std::size_t n = std::size_t (fft_size);
    const std::size_t half = n / 2;
    const std::size_t given = target.n_elem;
    const std::complex<double>* t = target.memptr();
    const auto bin = [&] (std::size_t k) -> std::complex<double>
    {
        if (k == 0)
            return given > 0 ? std::complex<double> (t[0].real(), 0.0) : 0.0;
        if (k == half)
            return given == half + 1 ? std::complex<double> (t[half].real(), 0.0) : 0.0;
        return k < given ? t[k] : 0.0;
    };

    // The frame is the response rotated by N/2 (bin k times (-1)^k) and windowed by
    // 1/2 - cos (2 pi j / N) / 2, which in bins is X[k] = (-1)^k (T[k] / 2 + (T[k-1] + T[k+1]) / 4).
    // Only the magnitudes are read next, so the signs are left out.
    T* out = pffft.spectrum_bins();
    const auto put = [out] (std::size_t k, std::complex<double> x)
    {
        out[2 * k] = T (x.real());
        out[2 * k + 1] = T (x.imag());
    };
    // (Transform sizes are multiples of 32, so N/2 >= 16.)
    put (0, 0.5 * bin (0) + 0.25 * (std::conj (bin (1)) + bin (1)));
    const std::size_t inner = std::min (given, half); // bins 1 .. inner-1 come straight from the target
    std::size_t k = 1;
    // The bound keeps t[k + 1] inside the target and below N/2, so only k = 1 needs bin (0), which
    // drops the imaginary part of t[0]. For N = 64 and 20 given bins this covers 1 to 18. The next
    // loop does 19 to 31, where bin 20 still receives a quarter of t[19].
    for (; k + 1 < inner; ++k)
        put (k, 0.5 * t[k] + 0.25 * ((k == 1 ? bin (0) : t[k - 1]) + t[k + 1]));
    for (; k < half; ++k)
        put (k, 0.5 * bin (k) + 0.25 * (bin (k - 1) + bin (k + 1)));
    // Bin N/2 + 1 is the conjugate of bin N/2 - 1, so the neighbours add up to a real number, just
    // as bins 1 and -1 do around bin 0.
    put (half, 0.5 * bin (half) + 0.25 * (bin (half - 1) + std::conj (bin (half - 1))));
    minimum_phase_of_bins (nullptr, 0);
}

template <typename T>
void FFT_Impl_Base<T>::minimum_phase_loaded (double* output, std::size_t outputCount) const
{
    // The returned pointer is not needed, since minimum_phase_of_bins() finds the same bins
    // through spectrum_bins().
    pffft.forward_bins (scratch->input.block);
    minimum_phase_of_bins (output, outputCount);
}

// Expects bins 0 to N/2 in the back end's spectrum and uses only their magnitudes. Both scratch
// buffers are overwritten: the input receives the folded cepstrum, and the output first the
// cepstrum and then the final response.
template <typename T>
void FFT_Impl_Base<T>::minimum_phase_of_bins (double* output, std::size_t outputCount) const
{
    const std::size_t n = std::size_t (fft_size);
    const std::size_t half = n / 2;
    T* in = scratch->input.block;
    T* bins = pffft.spectrum_bins();
    log_magnitudes (bins, half + 1);
    pffft.backward_bins (scratch->output.block);

    // c[k] = o[k] / N; f[0] = c[0], f[k] = 2 c[k] (0 < k < N/2), f[N/2] = c[N/2], then zeros.
    // The scale factors are powers of two, so this equals the scaling in double precision.
    const T* o = scratch->output.block;
    const T scale = T (1) / T (n);
    in[0] = o[0] * scale;
    // The cepstrum of a log magnitude is even, so doubling the lower half stands in for the
    // mirrored upper half. For N = 1024, entries 1 to 511 are doubled, 0 and 512 are their own
    // mirror images and count once, and 513 to 1023 become zero.
    for (std::size_t k = 1; k < half; ++k)
        in[k] = o[k] * (T (2) * scale);
    in[half] = o[half] * scale;
    // The input buffer still holds what was loaded for the first transform. Samples left above N/2
    // would enter the second one as if they were part of the cepstrum.
    if (scratch->input_zeros_from > half + 1)
        std::fill (in + half + 1, in + scratch->input_zeros_from, T (0));
    scratch->input_zeros_from = half + 1;

    pffft.forward_bins (in);
    // The bins now hold log magnitude plus i times the minimum phase, so the exponential yields
    // the minimum-phase spectrum itself.
    complex_exponentials (bins, half + 1);
    bins[1] = T (0); // bins 0 and N/2 are real
    bins[2 * half + 1] = T (0);
    pffft.backward_bins (scratch->output.block);

    if (output == nullptr)
        return;
    const double outScale = 1.0 / double (n);
    const std::size_t count = std::min (outputCount, n);
    widen_scaled (o, output, count, outScale);
}

// The output is not resized, so it must already have N/2 + 1 elements.
template <typename T>
void FFT_Impl_Base<T>::rfft_realtime (const arma::Col<double>& input, arma::Col<std::complex<double>>& output) const
{
    forward (input.memptr(), input.n_elem, output.memptr());
}

template <typename T>
void FFT_Impl_Base<T>::rfft_raw (const double* input, std::complex<double>* output, std::size_t count) const
{
    forward (input, count, output);
}

template <typename T>
void FFT_Impl_Base<T>::irfft_realtime (const arma::Col<std::complex<double>>& input, arma::Col<double>& output) const
{
    // Bin N/2 counts only when the column has exactly N/2 + 1 bins.
    const std::size_t half = std::size_t (fft_size) / 2;
    const std::size_t bins = input.n_elem;
    // For N = 64, a column of 33 bins is used whole, while one of 40 bins supplies bins 0 to 31
    // and leaves bin 32 zero. The output column must already have N elements.
    inverse (input.memptr(), std::min (bins, half), bins == half + 1, output.memptr(), std::size_t (fft_size));
}

// Takes the input to be a full spectrum: all N/2 + 1 bins are read, with bin N/2 included.
template <typename T>
void FFT_Impl_Base<T>::irfft_raw (const std::complex<double>* input, double* output, std::size_t count) const
{
    inverse (input, std::size_t (fft_size) / 2, true, output, count);
}

// The member templates are defined in this source file, so both precisions are instantiated here
// for other translation units to link against.
template class FFT_Impl_Base<float>;
template class FFT_Impl_Base<double>;

// The copy builds its own PFFFT setup from the size and then takes over the buffer contents, so an
// inverse result still waiting in the scratch is available from the copy too.
std::unique_ptr<FFT_Interface> FFT_Float_Impl::clone() const
{
    auto copy = std::make_unique<FFT_Float_Impl> (get_fft_size());
    copy->copy_from (*this);
    return copy;
}

std::unique_ptr<FFT_Interface> FFT_Double_Impl::clone() const
{
    auto copy = std::make_unique<FFT_Double_Impl> (get_fft_size());
    copy->copy_from (*this);
    return copy;
}

//==============================================================================
KV_FFT::KV_FFT (const KV_FFT& other)
{
    *this = other;
}

KV_FFT::KV_FFT (KV_FFT&& other) noexcept
{
    swap (*this, other);
}

KV_FFT& KV_FFT::operator= (const KV_FFT& other)
{
    if (this == &other)
        return *this;

    fft_size = other.fft_size;
    initialized = other.initialized;
    minimum_phase_enabled = other.minimum_phase_enabled;
    // Each KV_FFT owns its back end alone, so a copy needs a clone. The clone carries the buffer
    // contents along, which is why the clean flag can be copied as well.
    impl = other.impl != nullptr ? other.impl->clone() : nullptr;
    impl_precision = other.impl_precision;
    clean = other.clean;
    return *this;
}

// The source receives this object's former back end and keeps it until it is itself destroyed or
// assigned. Moving an object onto itself changes nothing.
KV_FFT& KV_FFT::operator= (KV_FFT&& other) noexcept
{
    swap (*this, other);
    return *this;
}

// The members have to change places together, because impl_precision, fft_size and clean describe
// the back end held in impl.
void swap (KV_FFT& a, KV_FFT& b) noexcept
{
    std::swap (a.impl, b.impl);
    std::swap (a.impl_precision, b.impl_precision);
    std::swap (a.fft_size, b.fft_size);
    std::swap (a.initialized, b.initialized);
    std::swap (a.minimum_phase_enabled, b.minimum_phase_enabled);
    std::swap (a.clean, b.clean);
}

namespace
{
// Returns the live scratch for this size or makes a new one. The map holds weak references, so the
// buffers are freed when the last transform using them goes, and a later request fills the same
// entry again.
template <typename T>
std::shared_ptr<typename FFT_Impl_Base<T>::Scratch> scratchSet (
    std::map<int, std::weak_ptr<typename FFT_Impl_Base<T>::Scratch>>& sets, int size)
{
    if (size <= 0)
        return nullptr;
    // A size seen for the first time gets an empty weak_ptr, whose lock() is null, so new and
    // expired entries follow the same path.
    auto& held = sets[size];
    if (auto existing = held.lock())
        return existing;
    auto made = std::make_shared<typename FFT_Impl_Base<T>::Scratch>();
    made->input.resize (std::size_t (size));
    made->output.resize (std::size_t (size));
    if (made->input.block == nullptr || made->output.block == nullptr)
        throw std::bad_alloc();
    made->input_zeros_from = std::size_t (size); // not zeroed yet
    // Recorded only after both allocations have succeeded, so a failure leaves no half-built set
    // in the map.
    held = made;
    return made;
}
} // namespace

// Float and double sets live in separate maps, so transforms of equal size but different precision
// do not share buffers.
std::shared_ptr<FFT_Impl_Base<float>::Scratch> KV_FftScratch::floatSet (int size)
{
    return scratchSet<float> (floats, size);
}

std::shared_ptr<FFT_Impl_Base<double>::Scratch> KV_FftScratch::doubleSet (int size)
{
    return scratchSet<double> (doubles, size);
}

void KV_FFT::init (int size, bool minimum_phase, FFT_Precision precision, KV_FftScratch* shared)
{
    // A back end of this size and precision is kept (it is flushed below); otherwise a new one.
    bool built = true;
    // Requiring `initialized` means that a failed init is followed by a real rebuild. When the
    // back end is kept, it stays on its present scratch and `shared` is not consulted.
    const bool keep = impl != nullptr && initialized && impl->get_fft_size() == size && impl_precision == precision;
    if (! keep)
    {
        try
        {
            // The new back end is complete before impl is replaced, so a constructor that throws
            // leaves impl and impl_precision as they were.
            std::unique_ptr<FFT_Interface> fresh;
            if (precision == FFT_FLOAT)
                fresh = std::make_unique<FFT_Float_Impl> (size, shared != nullptr ? shared->floatSet (size) : nullptr);
            else
                fresh = std::make_unique<FFT_Double_Impl> (size, shared != nullptr ? shared->doubleSet (size) : nullptr);
            impl = std::move (fresh);
            impl_precision = precision;
        }
        catch (const std::exception&)
        {
            built = false; // the previous back end (if any) stays
        }
    }

    fft_size = size;
    minimum_phase_enabled = minimum_phase;
    // When this is false, flush() returns at once and the minimum-phase calls do nothing.
    initialized = built;
    if (! keep)
        clean = false; // a new back end's memory holds anything
    flush();
}

void KV_FFT::flush()
{
    if (! initialized || clean)
        return; // a back end that has run nothing since the last flush still holds its zeros
    if (impl != nullptr)
        impl->flush();
    clean = true;
}

void KV_FFT::refresh_plans()
{
    if (impl != nullptr)
        impl->refresh_plans();
}

int KV_FFT::get_fft_size() const
{
    return impl != nullptr ? impl->get_fft_size() : 0;
}

// Needs a back end from init(), as do the other forwarding calls that use impl directly. Resetting
// clean first makes the next flush() zero the buffers again.
void KV_FFT::rfft_realtime (const arma::Col<double>& input, arma::Col<std::complex<double>>& output) const
{
    clean = false;
    impl->rfft_realtime (input, output);
}

void KV_FFT::irfft_realtime (const arma::Col<std::complex<double>>& input, arma::Col<double>& output) const
{
    clean = false;
    impl->irfft_realtime (input, output);
}

void KV_FFT::irfft_rotated_windowed (const arma::Col<std::complex<double>>& input, double* output, std::size_t rotate,
                                     const double* window, std::size_t count) const
{
    clean = false;
    impl->irfft_rotated_windowed (input, output, rotate, window, count);
}

void KV_FFT::rfft_raw (const double* input, std::complex<double>* output, std::size_t count) const
{
    clean = false;
    impl->rfft_raw (input, output, count);
}

void KV_FFT::irfft_raw (const std::complex<double>* input, double* output, std::size_t count) const
{
    clean = false;
    impl->irfft_raw (input, output, count);
}

void KV_FFT::irfft_product (const std::complex<double>* a, const std::complex<double>* b, std::size_t bins) const
{
    clean = false;
    impl->irfft_product (a, b, bins);
}

void KV_FFT::rfft_raw_single (const double* input, std::complex<float>* output, std::size_t count) const
{
    clean = false;
    impl->rfft_raw_single (input, output, count);
}

void KV_FFT::rfft_windowed_single (const double* input, const double* window, std::size_t windowed, std::size_t count,
                                   std::complex<float>* output) const
{
    clean = false;
    impl->rfft_windowed_single (input, window, windowed, count, output);
}

void KV_FFT::irfft_product_single (const std::complex<float>* a, const std::complex<float>* b, std::size_t bins) const
{
    clean = false;
    impl->irfft_product_single (a, b, bins);
}

void KV_FFT::add_inverse_result (const double* addend, double* output, std::size_t offset, std::size_t count) const
{
    // This only reads the last inverse result, so clean is left alone; the transform that produced
    // the result has already reset it.
    impl->add_inverse_result (addend, output, offset, count);
}

void KV_FFT::add_inverse_result_faded (const double* addend, const double* fadeIn, const double* other,
                                       const double* fadeOut, double* output, std::size_t offset, std::size_t count) const
{
    impl->add_inverse_result_faded (addend, fadeIn, other, fadeOut, output, offset, count);
}

void KV_FFT::minimum_phase_realtime (const arma::Col<double>& input, arma::Col<double>& output,
                                     arma::Col<double>& work, int size, bool half_length) const
{
    clean = false;
    // A size of 0 or less means the current one. A size that is_valid_fft_size() rejects is
    // rounded up to a power of two before the comparison below; if it then differs from fft_size,
    // the call returns with output and work untouched.
    int s = size > 0 ? size : fft_size;
    if (! is_valid_fft_size (s))
        s = next_power_of_2 (s);
    if (s != fft_size || ! initialized || ! minimum_phase_enabled || impl == nullptr)
        return;

    const arma::uword n = arma::uword (fft_size);
    const arma::uword half = n / 2;

    // The work column's first N/2 + 1 entries are the zero imaginary parts of the log spectrum.
    const arma::uword workZeros = std::min<arma::uword> (work.n_elem, half + 1);
    std::fill (work.memptr(), work.memptr() + workZeros, 0.0);

    // half_length shortens only the output: the whole input is still transformed. An input of 4096
    // samples then yields 2048, limited further by N and by the output's length, and output
    // elements beyond that keep their values.
    const long long wanted = half_length ? (long long) (input.n_elem / 2) : (long long) input.n_elem;
    arma::uword count = arma::uword (std::min<long long> (std::max<long long> (wanted, 0), (long long) n));
    count = std::min (count, output.n_elem);
    impl->minimum_phase (input.memptr(), input.n_elem, output.memptr(), count);
}

// Returns false without computing anything when the back end is not in single precision, because
// the result is handed over through single_result(). After true, the samples there are still N
// times too large.
bool KV_FFT::minimum_phase_of_design (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                      const double* window, std::size_t count) const
{
    clean = false;
    if (! initialized || ! minimum_phase_enabled || impl == nullptr || impl->single_result() == nullptr)
        return false;
    impl->minimum_phase_of_design (target, rotate, window, count);
    return true;
}

bool KV_FFT::minimum_phase_of_hann_design (const arma::Col<std::complex<double>>& target) const
{
    clean = false;
    if (! initialized || ! minimum_phase_enabled || impl == nullptr || impl->single_result() == nullptr)
        return false;
    impl->minimum_phase_of_hann_design (target);
    return true;
}

void KV_FFT::rfft_of_design (const KV_FFT& designer, const arma::Col<std::complex<double>>& target, std::size_t rotate,
                             const double* window, std::size_t count, std::complex<float>* output) const
{
    clean = false;
    // The designer runs an inverse transform in its own buffers, so its next flush() has to zero
    // them too.
    designer.clean = false;
    impl->rfft_of_design (*designer.impl, target, rotate, window, count, output);
}

const float* KV_FFT::single_result() const
{
    return impl != nullptr ? impl->single_result() : nullptr;
}

void KV_FFT::rfft_scaled_single (const float* input, double scale, std::size_t count, const double* fade,
                                 std::size_t fadeStart, std::size_t fadeCount, std::complex<float>* output) const
{
    clean = false;
    impl->rfft_scaled_single (input, scale, count, fade, fadeStart, fadeCount, output);
}

// Gives the smallest power of two that is at least n, but no less than 32: 5 gives 32, 33 gives 64
// and 64 stays 64.
int KV_FFT::next_power_of_2 (int n)
{
    if (n <= 1)
        return 32;
    int p = 1;
    while (p < n)
        p *= 2;
    return std::max (p, 32);
}

// Returns the n/2 + 1 bin frequencies j / (n * d) for sample spacing d. With n = 8 and d = 1/48000
// the step is 6000, giving 0, 6000, 12000, 18000 and 24000; an odd n = 7 gives 4 entries.
arma::Col<double> KV_FFT::rfftfreq (int n, double d)
{
    const arma::uword count = arma::uword (std::max (n, 0) / 2 + 1);
    arma::Col<double> freqs (count);
    const double step = 1.0 / (double (n) * d);
    for (arma::uword j = 0; j < count; ++j)
        freqs[j] = double (j) * step;
    return freqs;
}
