/*
 * Runs float and double FFTs through FFTW and converts between its bins and PFFFT's packed
 * spectrum layouts. new_setup() checks the size and builds a setup that borrows two shared plans
 * from KV_FftPlanner and owns an aligned bin buffer. Transforms copy or compute into that buffer
 * and then out to the caller; forward_bins_to() can bypass it. Since calls on one setup share the
 * buffer, they must not overlap in time.
 */
#include "pffft_wrapper.h"

#include "KV_FftPlanner.h"
#include "KV_FftwApi.h"
#include "KV_Prefault.h"

#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace
{
bool isSimdAligned (const void* p) { return (reinterpret_cast<std::uintptr_t> (p) & 63u) == 0; }
} // namespace

// One setup: the process's plans of a size and kind (KV_FftPlanner, shared with every other
// setup of that shape) and the scratch memory they run on here.
template <typename T>
struct KV_FftwSetupBase
{
    using Api = KV_Fftw<T>;
    using Complex = typename Api::Complex;

    int n = 0;
    int kind = 0;
    typename Api::Plan forward = nullptr;  // not owned
    typename Api::Plan backward = nullptr; // not owned
    Complex* spectrum = nullptr; // N/2 + 1 bins (real) or N bins (complex), transformed in place
    // N real samples standing in for caller memory that is not 64-byte aligned, allocated when
    // such memory first comes (PFFFT's callers pass aligned memory; KV_FFT always does).
    T* samples = nullptr;

    // Returns false when the bin buffer or the plans cannot be had; new_setup() then deletes the
    // setup, whose destructor frees the buffer.
    bool make (int size, int transformKind)
    {
        n = size;
        kind = transformKind;
        // A real signal's spectrum is conjugate-symmetric, so half of it plus one bin is enough:
        // 17 bins for n = 32.
        const std::size_t bins = kind == 0 ? std::size_t (n / 2 + 1) : std::size_t (n);
        spectrum = static_cast<Complex*> (kv_aligned_malloc (bins * sizeof (Complex)));
        if (spectrum == nullptr)
            return false;
        return takePlans();
    }

    // The process's current plans of this shape (they change when the process adopts measured
    // ones; see KV_FftPlanner).
    bool takePlans()
    {
        const auto& plans = KV_FftPlanner::shared().plans ({std::is_same_v<T, float>, n, kind});
        // An incomplete pair never replaces plans already held, so a setup keeps working after a
        // refresh that brings none. In make() both are still null, and the same line reports
        // failure.
        if (plans.forward == nullptr || plans.backward == nullptr)
            return forward != nullptr && backward != nullptr;
        forward = static_cast<typename Api::Plan> (plans.forward);
        backward = static_cast<typename Api::Plan> (plans.backward);
        return true;
    }

    ~KV_FftwSetupBase()
    {
        kv_aligned_free (spectrum);
        kv_aligned_free (samples);
    }

    // The imaginary parts of bins 0 and N/2 are zero for real input, so they are dropped and Re of
    // bin N/2 takes slot [1]. The input is fully read before the output is written, so both may be
    // one array.
    void realForward (const T* input, T* output)
    {
        forwardBins (input);

        const int half = n / 2;
        const T nyquist = spectrum[half][0];
        output[0] = spectrum[0][0];
        output[1] = nyquist;
        for (int k = 1; k < half; ++k)
        {
            output[2 * k] = spectrum[k][0];
            output[2 * k + 1] = spectrum[k][1];
        }
    }

    T* unalignedStandIn()
    {
        if (samples == nullptr)
            samples = static_cast<T*> (kv_aligned_malloc (std::size_t (n) * sizeof (T)));
        return samples;
    }

    // The result points into the setup's own buffer and holds until the next transform there
    // overwrites it.
    const T* forwardBins (const T* input)
    {
        T* in = const_cast<T*> (input); // r2c does not write its input
        if (! isSimdAligned (in))
        {
            in = unalignedStandIn();
            std::memcpy (in, input, sizeof (T) * std::size_t (n));
        }
        Api::execR2C (forward, in, spectrum);
        return &spectrum[0][0];
    }

    // FFTW may run a plan on other arrays only if they are aligned like the planned ones, hence
    // the test of both pointers. The fallback copies n + 2 values: 34 for the 17 bins of n = 32.
    void forwardBinsTo (const T* input, T* bins)
    {
        if (Api::alignmentOf (input) == 0 && Api::alignmentOf (bins) == 0)
        {
            Api::execR2C (forward, const_cast<T*> (input), reinterpret_cast<Complex*> (bins));
            return;
        }
        const T* own = forwardBins (input);
        std::memcpy (bins, own, sizeof (T) * std::size_t (n + 2));
    }

    // A c2r transform may overwrite its input, so the bins must be written again before each call.
    void backwardBins (T* output)
    {
        if (isSimdAligned (output))
        {
            Api::execC2R (backward, spectrum, output);
        }
        else
        {
            T* out = unalignedStandIn();
            Api::execC2R (backward, spectrum, out);
            std::memcpy (output, out, sizeof (T) * std::size_t (n));
        }
    }

    void realBackward (const T* input, T* output)
    {
        const int half = n / 2;
        // The buffer may hold values of an earlier transform, so the two imaginary parts that the
        // packed layout does not carry must be zeroed here.
        spectrum[0][0] = input[0];
        spectrum[0][1] = 0;
        spectrum[half][0] = input[1];
        spectrum[half][1] = 0;
        for (int k = 1; k < half; ++k)
        {
            spectrum[k][0] = input[2 * k];
            spectrum[k][1] = input[2 * k + 1];
        }
        backwardBins (output);
    }

    // FFTW sees only the setup's buffer, so the caller's arrays may have any alignment and may be
    // the same array.
    void complexTransform (const T* input, T* output, bool isForward)
    {
        std::memcpy (spectrum, input, sizeof (Complex) * std::size_t (n));
        Api::execDft (isForward ? forward : backward, spectrum);
        std::memcpy (output, spectrum, sizeof (Complex) * std::size_t (n));
    }
};

struct KV_FftwSetupFloat : KV_FftwSetupBase<float> {};
struct KV_FftwSetupDouble : KV_FftwSetupBase<double> {};

// std::aligned_alloc wants a multiple of the alignment, so the size is rounded up: 0 gives 64, 65
// gives 128.
void* kv_aligned_malloc (std::size_t bytes)
{
    // Transforms run on this memory on the audio thread: its pages are mapped now.
    const std::size_t rounded = ((bytes == 0 ? 1 : bytes) + 63u) & ~std::size_t (63u);
    void* block = std::aligned_alloc (64, rounded);
    kv_prefault (block, rounded);
    return block;
}

void kv_aligned_free (void* p)
{
    std::free (p);
}

// Divides out 2, 3 and 5 and accepts n if 1 is left. 96 passes for both kinds, 48 only for
// complex, and 224 leaves 7 and fails. The n <= 0 test must come first, since 0 would divide
// forever.
bool kv_fft_size_supported (int n, int kind)
{
    if (n <= 0 || n % (kind == 0 ? 32 : 16) != 0)
        return false;
    for (int f : { 2, 3, 5 })
        while (n % f == 0)
            n /= f;
    return n == 1;
}

// Size and kind are recorded even when no setup results, so callers must test setup, not
// setup_size, before running a transform.
template <typename T>
void PFFFTBase<T>::new_setup (int n, Transform kind)
{
    setup = nullptr;
    if (n > 0 && kv_fft_size_supported (n, kind))
    {
        auto* s = new Setup();
        if (s->make (n, kind))
            setup = s;
        else
            delete s;
    }
    setup_size = n;
    transform_kind = kind;
}

template <typename T>
void PFFFTBase<T>::refresh_plans()
{
    if (setup != nullptr)
        setup->takePlans();
}

template <typename T>
void PFFFTBase<T>::destroy_setup()
{
    delete setup;
    setup = nullptr;
    setup_size = 0;
}

template <typename T>
void PFFFTBase<T>::transform_ordered (const T* input, T* output, T*, Direction direction)
{
    if (setup->kind == REAL)
    {
        if (direction == FORWARD)
            setup->realForward (input, output);
        else
            setup->realBackward (input, output);
    }
    else
    {
        setup->complexTransform (input, output, direction == FORWARD);
    }
}

template <typename T>
void PFFFTBase<T>::transform (const T* input, T* output, T* work, Direction direction)
{
    transform_ordered (input, output, work, direction);
}

// memmove lets the two arrays overlap.
template <typename T>
void PFFFTBase<T>::zreorder (const T* input, T* output, Direction)
{
    if (input != output)
        std::memmove (output, input, sizeof (T) * std::size_t (transform_kind == REAL ? setup_size : 2 * setup_size));
}

// Adds to ab, so the caller must clear it before the first product. With scaling 1, (1 + 2i)(3 +
// 4i) adds -5 to the real and 10 to the imaginary value.
template <typename T>
void PFFFTBase<T>::zconvolve_accumulate (const T* a, const T* b, T* ab, T scaling)
{
    int first = 0;
    if (transform_kind == REAL)
    {
        // Bins 0 and N/2 are real and share the first complex slot.
        ab[0] += a[0] * b[0] * scaling;
        ab[1] += a[1] * b[1] * scaling;
        first = 1;
    }
    const int bins = transform_kind == REAL ? setup_size / 2 : setup_size;
    for (int k = first; k < bins; ++k)
    {
        const T ar = a[2 * k], ai = a[2 * k + 1];
        const T br = b[2 * k], bi = b[2 * k + 1];
        ab[2 * k] += (ar * br - ai * bi) * scaling;
        ab[2 * k + 1] += (ar * bi + ai * br) * scaling;
    }
}

template <typename T>
const T* PFFFTBase<T>::forward_bins (const T* input)
{
    return setup->forwardBins (input);
}

template <typename T>
void PFFFTBase<T>::forward_bins_to (const T* input, T* bins)
{
    setup->forwardBinsTo (input, bins);
}

// This is the buffer forward_bins() returns, so bins can be changed in place before
// backward_bins().
template <typename T>
T* PFFFTBase<T>::spectrum_bins()
{
    return &setup->spectrum[0][0];
}

template <typename T>
void PFFFTBase<T>::backward_bins (T* output)
{
    setup->backwardBins (output);
}

template class PFFFTBase<float>;
template class PFFFTBase<double>;
