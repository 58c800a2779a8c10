#pragma once

#include "pffft_wrapper.h"

#include <algorithm>
#include <armadillo>
#include <complex>
#include <cstddef>
#include <map>
#include <memory>

enum FFT_Precision
{
    FFT_FLOAT = 0,
    FFT_DOUBLE = 1
};

// Back end of KV_FFT: transforms of one fixed size N on memory reserved at construction.
class FFT_Interface
{
public:
    virtual ~FFT_Interface() = default;
    virtual std::unique_ptr<FFT_Interface> clone() const = 0;
    virtual void rfft_realtime (const arma::Col<double>& input, arma::Col<std::complex<double>>& output) const = 0;
    virtual void irfft_realtime (const arma::Col<std::complex<double>>& input, arma::Col<double>& output) const = 0;
    virtual void rfft_raw (const double* input, std::complex<double>* output, std::size_t count) const = 0;
    virtual void irfft_raw (const std::complex<double>* input, double* output, std::size_t count) const = 0;
    virtual void flush() = 0;
    virtual void refresh_plans() = 0;
    virtual int get_fft_size() const = 0;
    virtual void irfft_rotated_windowed (const arma::Col<std::complex<double>>& input, double* output,
                                         std::size_t rotate, const double* window, std::size_t count) const = 0;
    virtual void rfft_windowed_single (const double* input, const double* window, std::size_t windowed,
                                       std::size_t count, std::complex<float>* output) const = 0;

    // Fast paths for callers that chain transforms; see the KV_FFT operations of the same names.
    virtual void irfft_product (const std::complex<double>* a, const std::complex<double>* b, std::size_t bins) const = 0;
    virtual void rfft_raw_single (const double* input, std::complex<float>* output, std::size_t count) const = 0;
    virtual void irfft_product_single (const std::complex<float>* a, const std::complex<float>* b, std::size_t bins) const = 0;
    virtual void add_inverse_result (const double* addend, double* output, std::size_t offset, std::size_t count) const = 0;
    virtual void add_inverse_result_faded (const double* addend, const double* fadeIn, const double* other,
                                           const double* fadeOut, double* output, std::size_t offset,
                                           std::size_t count) const = 0;
    // The minimum-phase conversion of KV_FFT::minimum_phase_realtime on the back end's own
    // buffers: the first min(inputCount, N) input samples, zero-padded; writes outputCount <= N
    // samples.
    virtual void minimum_phase (const double* input, std::size_t inputCount, double* output, std::size_t outputCount) const = 0;
    // irfft_rotated_windowed of `target` (its first `count` samples, zero-padded) followed by
    // minimum_phase of that frame, without the frame between them: the result's N samples stay
    // in the back end, unscaled (single_result).
    virtual void minimum_phase_of_design (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                          const double* window, std::size_t count) const = 0;
    // minimum_phase_of_design with the rotation N/2 and the periodic Hann window of N points over
    // all N samples, the frame's spectrum taken from the target's bins instead of two transforms.
    virtual void minimum_phase_of_hann_design (const arma::Col<std::complex<double>>& target) const = 0;
    // The last inverse transform's N samples, unscaled (null for a double-precision back end).
    virtual const float* single_result() const = 0;
    // irfft_rotated_windowed's samples (at most `count`) rounded to float into y; returns how
    // many.
    virtual std::size_t rotated_windowed_single (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                                 const double* window, std::size_t count, float* y) const = 0;
    // rfft_raw_single of the samples `designer` gives by rotated_windowed_single.
    virtual void rfft_of_design (const FFT_Interface& designer, const arma::Col<std::complex<double>>& target,
                                 std::size_t rotate, const double* window, std::size_t count,
                                 std::complex<float>* output) const = 0;
    // rfft_raw_single of the first `count` samples double (input[j]) x scale, those from
    // fadeStart on (fadeCount of them) also times fade[j - fadeStart].
    virtual void rfft_scaled_single (const float* input, double scale, std::size_t count, const double* fade,
                                     std::size_t fadeStart, std::size_t fadeCount, std::complex<float>* output) const = 0;
};

// Real transforms in element type T (float: faster, rounds to single precision; double).
template <typename T>
class FFT_Impl_Base : public FFT_Interface
{
public:
    // The two N-element buffers of a transform and what its input holds. Several transforms of
    // one size may share a set when they never run at the same time (see KV_FftScratch): no
    // transform relies on what the buffers held before its call, except the input's zeros,
    // which the set itself records.
    struct Scratch
    {
        AlignedBuffer<T> input;
        AlignedBuffer<T> output;
        // input holds zeros from this index on (what was not rewritten since it was zeroed).
        std::size_t input_zeros_from = 0;
    };

    // With `shared` (of this size) the transform works in that set; else in a set of its own.
    explicit FFT_Impl_Base (int size, std::shared_ptr<Scratch> shared = {});
    ~FFT_Impl_Base() override;

    void rfft_realtime (const arma::Col<double>& input, arma::Col<std::complex<double>>& output) const override;
    void irfft_realtime (const arma::Col<std::complex<double>>& input, arma::Col<double>& output) const override;
    void rfft_raw (const double* input, std::complex<double>* output, std::size_t count) const override;
    void irfft_raw (const std::complex<double>* input, double* output, std::size_t count) const override;
    void flush() override;
    void refresh_plans() override { pffft.refresh_plans(); }
    int get_fft_size() const override { return fft_size; }
    void irfft_rotated_windowed (const arma::Col<std::complex<double>>& input, double* output, std::size_t rotate,
                                 const double* window, std::size_t count) const override;
    void rfft_windowed_single (const double* input, const double* window, std::size_t windowed, std::size_t count,
                               std::complex<float>* output) const override;

    void irfft_product (const std::complex<double>* a, const std::complex<double>* b, std::size_t bins) const override;
    void rfft_raw_single (const double* input, std::complex<float>* output, std::size_t count) const override;
    void irfft_product_single (const std::complex<float>* a, const std::complex<float>* b, std::size_t bins) const override;
    void add_inverse_result (const double* addend, double* output, std::size_t offset, std::size_t count) const override;
    void add_inverse_result_faded (const double* addend, const double* fadeIn, const double* other,
                                   const double* fadeOut, double* output, std::size_t offset,
                                   std::size_t count) const override;
    // In single precision the logarithms, exponentials and sines are computed in single
    // precision too (their results are rounded to float for the transforms anyway).
    void minimum_phase (const double* input, std::size_t inputCount, double* output, std::size_t outputCount) const override;
    void minimum_phase_of_design (const arma::Col<std::complex<double>>& target, std::size_t rotate, const double* window,
                                  std::size_t count) const override;
    void minimum_phase_of_hann_design (const arma::Col<std::complex<double>>& target) const override;
    const float* single_result() const override;
    std::size_t rotated_windowed_single (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                         const double* window, std::size_t count, float* y) const override;
    void rfft_of_design (const FFT_Interface& designer, const arma::Col<std::complex<double>>& target, std::size_t rotate,
                         const double* window, std::size_t count, std::complex<float>* output) const override;
    void rfft_scaled_single (const float* input, double scale, std::size_t count, const double* fade, std::size_t fadeStart,
                             std::size_t fadeCount, std::complex<float>* output) const override;

protected:
    void copy_from (const FFT_Impl_Base& source);

private:
    void forward (const double* input, std::size_t count, std::complex<double>* output) const;
    // The input buffer = the first m samples, rounded to T, then zeros; the first `windowed` of
    // them multiplied by the window first (in double precision).
    void load_input (const double* input, std::size_t m, const double* window = nullptr, std::size_t windowed = 0) const;
    // Bins 0..N/2 of the back end's spectrum, in place: (re, im) becomes (ln max(|z|, 1e-12), 0),
    // or exp (re + i im).
    void log_magnitudes (T* bins, std::size_t count) const;
    void complex_exponentials (T* bins, std::size_t count) const;
    // The inverse transform of `target` (its bins as irfft_realtime takes them), then
    // y[j] = (double (r[(j + rotate) mod N]) x 1/N) x window[j], rounded to Y, for j below
    // min(count, N), which it returns.
    template <typename Y>
    std::size_t inverse_rotated_windowed (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                          const double* window, std::size_t count, Y* y) const;
    // minimum_phase after its input is loaded (the input buffer); output null: the result stays in
    // the output buffer, unscaled.
    void minimum_phase_loaded (double* output, std::size_t outputCount) const;
    // minimum_phase_loaded from the input's spectrum in the back end's bins on.
    void minimum_phase_of_bins (double* output, std::size_t outputCount) const;
    // The bins of the input buffer into `output`, single precision (bins 0 and N/2 real).
    void forward_single (std::complex<float>* output) const;
    // The complex products of a and b into the back end's spectrum (as std::complex<double>
    // forms them, or in single precision when both they and T are float), then the inverse
    // transform into the output buffer.
    template <typename S>
    void inverse_of_product (const S* a, const S* b, std::size_t bins) const;
    // Packs bins 0..N/2 into the ordered layout; `bins` is how many the caller supplies and
    // whether bin N/2 counts (see the rules of irfft_realtime).
    void inverse (const std::complex<double>* input, std::size_t lowBins, bool useNyquist, double* output, std::size_t count) const;

    int fft_size = 0;
    mutable PFFFTBase<T> pffft;
    std::shared_ptr<Scratch> scratch; // never null after construction
};

// The scratch sets of the transforms that run one after the other on one thread (the filters
// of a processor's two correction engines), one per size and precision, so that they keep
// one set of transform buffers per size instead of one per transform. Sets are made on the
// first request for their size (set-up code, not the audio thread).
class KV_FftScratch
{
public:
    std::shared_ptr<FFT_Impl_Base<float>::Scratch> floatSet (int size);
    std::shared_ptr<FFT_Impl_Base<double>::Scratch> doubleSet (int size);

private:
    // Held by the transforms that use them: a size no transform uses any more is released.
    std::map<int, std::weak_ptr<FFT_Impl_Base<float>::Scratch>> floats;
    std::map<int, std::weak_ptr<FFT_Impl_Base<double>::Scratch>> doubles;
};

class FFT_Float_Impl : public FFT_Impl_Base<float>
{
public:
    using FFT_Impl_Base<float>::FFT_Impl_Base;
    std::unique_ptr<FFT_Interface> clone() const override;
};

class FFT_Double_Impl : public FFT_Impl_Base<double>
{
public:
    using FFT_Impl_Base<double>::FFT_Impl_Base;
    std::unique_ptr<FFT_Interface> clone() const override;
};

// Real FFT of one power-of-two size N >= 32: N real samples to N/2 + 1 bins and back.
// The forward transform is not scaled; the inverse divides by N. After init() the
// transforms, minimum_phase_realtime() and flush() allocate nothing. All scratch memory is
// the back end's: two N-element buffers (its own, or a set it shares with transforms that run
// one after the other with it: KV_FftScratch) beside the process's shared plans
// (KV_FftPlanner) and their spectrum; the minimum-phase conversion works there too.
class KV_FFT
{
public:
    KV_FFT() = default;
    KV_FFT (const KV_FFT& other);
    KV_FFT (KV_FFT&& other) noexcept;
    KV_FFT& operator= (const KV_FFT& other);
    KV_FFT& operator= (KV_FFT&& other) noexcept;
    ~KV_FFT() = default;

    friend void swap (KV_FFT& a, KV_FFT& b) noexcept;

    // `shared`: scratch sets to work in (null: the transform's own).
    void init (int size, bool minimum_phase, FFT_Precision precision, KV_FftScratch* shared = nullptr);

    void rfft_realtime (const arma::Col<double>& input, arma::Col<std::complex<double>>& output) const;
    void irfft_realtime (const arma::Col<std::complex<double>>& input, arma::Col<double>& output) const;
    void rfft_raw (const double* input, std::complex<double>* output, std::size_t count) const;
    void irfft_raw (const std::complex<double>* input, double* output, std::size_t count) const;
    // irfft_realtime, its result rotated left by `rotate` samples and multiplied by the window:
    // output[j] = r[(j + rotate) mod N] x window[j] for j < min(count, N), in one pass (the same
    // values the three steps give).
    void irfft_rotated_windowed (const arma::Col<std::complex<double>>& input, double* output, std::size_t rotate,
                                 const double* window, std::size_t count) const;

    // Overlap-add support. irfft_product runs the inverse transform of the bin-by-bin complex
    // product a x b (bins 0..N/2 of a; bins from `bins` on take a alone) and keeps the result in
    // the back end; add_inverse_result then writes output[j] = addend[j] + r[offset + j] for
    // j < count, r being that result scaled by 1/N (addend null: 0.0 + r). Both give exactly
    // what the product, irfft_realtime and an addition on double columns give. The result
    // stays until the next transform of this object. addend may be output, or lie above it.
    void irfft_product (const std::complex<double>* a, const std::complex<double>* b, std::size_t bins) const;
    void add_inverse_result (const double* addend, double* output, std::size_t offset, std::size_t count) const;
    // output[j] = (addend[j] + r[offset + j]) x fadeIn[j] + other[j] x fadeOut[j]: the result
    // of add_inverse_result cross-faded with `other` straight into output (which must not
    // overlap the other arguments, but may be `other` itself).
    void add_inverse_result_faded (const double* addend, const double* fadeIn, const double* other,
                                   const double* fadeOut, double* output, std::size_t offset, std::size_t count) const;
    // The same for spectra kept in single precision: rfft_raw with bins rounded to float
    // (exact with FFT_FLOAT, whose bins are floats), and irfft_product of such bins, the
    // product formed in the back end's precision (so with FFT_FLOAT it rounds like the
    // transform itself rather than like std::complex<double>).
    void rfft_raw_single (const double* input, std::complex<float>* output, std::size_t count) const;
    // rfft_raw_single of the input with its first `windowed` samples multiplied by the window
    // (what multiplying into a column and transforming that gives, in one pass).
    void rfft_windowed_single (const double* input, const double* window, std::size_t windowed, std::size_t count,
                               std::complex<float>* output) const;
    void irfft_product_single (const std::complex<float>* a, const std::complex<float>* b, std::size_t bins) const;

    // Minimum-phase version of `input` by the real cepstrum, at the configured size.
    // fft_size <= 0 means the configured size; half_length writes only half the input length.
    void minimum_phase_realtime (const arma::Col<double>& input, arma::Col<double>& output,
                                 arma::Col<double>& work, int fft_size, bool half_length) const;
    // The minimum-phase version of a designed frame, straight from its spectrum: what
    // irfft_rotated_windowed into a column of N zeros (its first `count` samples) and
    // minimum_phase_realtime of that column give, kept as floats in the back end
    // (single_result, unscaled: times 1/N it is the column minimum_phase_realtime writes).
    // False, doing nothing, where that is not available (no minimum phase configured, or a
    // double-precision back end).
    bool minimum_phase_of_design (const arma::Col<std::complex<double>>& target, std::size_t rotate,
                                  const double* window, std::size_t count) const;
    // minimum_phase_of_design (target, N/2, the periodic Hann window of N points, N), equal up to
    // rounding: rotating the response by N/2 multiplies bin k by (-1)^k and the window mixes
    // each bin with its neighbours, so the frame's spectrum comes from the target's bins without
    // the inverse transform and the forward one. False, doing nothing, where
    // minimum_phase_of_design is not available.
    bool minimum_phase_of_hann_design (const arma::Col<std::complex<double>>& target) const;
    const float* single_result() const;
    // rfft_raw_single of what designer.irfft_rotated_windowed (target, rotate, window, count)
    // writes into a column (its first `count` samples): the same bins, without the column.
    void rfft_of_design (const KV_FFT& designer, const arma::Col<std::complex<double>>& target, std::size_t rotate,
                         const double* window, std::size_t count, std::complex<float>* output) const;
    // rfft_raw_single of the samples double (input[j]) x scale for j < count, those from
    // fadeStart on (fadeCount of them) multiplied by fade[j - fadeStart] too: the transform of
    // a column holding those products, without the column.
    void rfft_scaled_single (const float* input, double scale, std::size_t count, const double* fade,
                             std::size_t fadeStart, std::size_t fadeCount, std::complex<float>* output) const;

    void flush();
    // Takes the process's current plans again: after a prepare at which the process may have
    // adopted measured plans (KV_FftPlanner). Not on the audio thread.
    void refresh_plans();

    int get_fft_size() const;
    int get_rfft_output_size() const { return fft_size / 2 + 1; }
    bool is_initialized() const { return initialized; }
    bool has_minimum_phase() const { return minimum_phase_enabled; }

    void check_initialized() const {}
    void check_minimum_phase_enabled() const {}

    static bool is_valid_fft_size (int n) { return n >= 32 && (n & (n - 1)) == 0; }
    static int next_power_of_2 (int n);
    static arma::Col<double> rfftfreq (int n, double d);

    template <typename T>
    static void ifftshift (arma::Col<T>& x);

private:
    std::unique_ptr<FFT_Interface> impl;
    FFT_Precision impl_precision = FFT_FLOAT;
    int fft_size = 0;
    bool initialized = false;
    bool minimum_phase_enabled = false;
    // The back end's buffers hold zeros: nothing has run since the last flush.
    mutable bool clean = false;
};

template <typename T>
void KV_FFT::ifftshift (arma::Col<T>& x)
{
    const arma::uword n = x.n_elem;
    if (n <= 1)
        return;
    std::rotate (x.begin(), x.begin() + n / 2, x.end());
}
