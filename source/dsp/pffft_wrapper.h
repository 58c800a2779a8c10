#pragma once

#include "KV_Sample.h"

#include <cstddef>

// Thin C++ front end over the real and complex FFT back end, one instance per element
// type (float, double, S_Sample). The float and double instances run FFTW; the spectrum
// layouts and the scaling are those of the classic PFFFT interface:
//   - real transforms of N points: the ordered spectrum holds Re(bin 0) in [0], Re(bin N/2)
//     in [1] and Re/Im of bin k in [2k], [2k+1] for 1 <= k < N/2;
//   - complex transforms of N points: interleaved Re/Im;
//   - neither direction is scaled (backward(forward(x)) == N * x).
// This build's internal ("unordered") layout equals the ordered one, so transform() and
// transform_ordered() give the same result and zreorder() is a copy.
//
// A setup takes the process's plans of its size and kind from KV_FftPlanner (made once per
// process, from wisdom when there is some, never measured on the caller's thread) and keeps
// its own scratch memory; transforms only read and write memory reserved by the setup and by
// the caller, so they may run on the audio thread.

template <typename T>
struct PFFFT_Setup_Of;

template <typename T>
class PFFFTBase
{
public:
    enum Transform { REAL = 0, COMPLEX = 1 };
    enum Direction { FORWARD = 0, BACKWARD = 1 };

    using Setup = typename PFFFT_Setup_Of<T>::type;

    Setup* setup = nullptr;
    int setup_size = 0;
    Transform transform_kind = REAL;

    PFFFTBase() = default;
    ~PFFFTBase() { destroy_setup(); }
    PFFFTBase (const PFFFTBase&) = delete;
    PFFFTBase& operator= (const PFFFTBase&) = delete;

    // Does not release an existing setup: call destroy_setup() first. A size the back end
    // cannot handle (or n <= 0) leaves a null setup.
    void new_setup (int n, Transform kind);
    void destroy_setup();
    // Takes the process's current plans again (after KV_FftPlanner adopted measured ones).
    // Not on the audio thread.
    void refresh_plans();

    void transform (const T* input, T* output, T* work, Direction direction);
    void transform_ordered (const T* input, T* output, T* work, Direction direction);
    void zreorder (const T* input, T* output, Direction direction);
    // ab += a * b * scaling, bin by bin, on spectra of this setup's layout.
    void zconvolve_accumulate (const T* a, const T* b, T* ab, T scaling);

    // Direct access to the half spectrum of a real setup (N/2 + 1 complex bins, no packing),
    // for callers that convert the element type anyway: the forward transform fills the
    // setup's bin buffer and returns it; the backward transform reads the bins that the
    // caller wrote into spectrum_bins(). Same scaling as the other transforms.
    const T* forward_bins (const T* input);
    // The same bins written straight into `bins` (N/2 + 1 interleaved pairs; a copy of the
    // setup's bins where `bins` or `input` is not aligned as the plans need).
    void forward_bins_to (const T* input, T* bins);
    T* spectrum_bins();
    void backward_bins (T* output);

    // At least `bytes` bytes aligned to 64 bytes; null on failure. Null is ignored by free.
    static void* aligned_malloc (std::size_t bytes);
    static void aligned_free (void* p);
};

// The float and double setups live in pffft_wrapper.cpp.
struct KV_FftwSetupFloat;
struct KV_FftwSetupDouble;

template <> struct PFFFT_Setup_Of<float>  { using type = KV_FftwSetupFloat; };
template <> struct PFFFT_Setup_Of<double> { using type = KV_FftwSetupDouble; };

// The stereo-pair instance runs the project's own mixed-radix FFT (pffft_s.h, pffft_s.cpp):
// every member passes its setup to the pffft_s_ function of the same name, and the spectrum
// layouts differ from the float/double instances (see pffft_s.h). It has no bin access
// (forward_bins, spectrum_bins, backward_bins).
struct PFFFT_S_Setup;
template <> struct PFFFT_Setup_Of<S_Sample> { using type = PFFFT_S_Setup; };

void* kv_aligned_malloc (std::size_t bytes);
void kv_aligned_free (void* p);

template <typename T>
void* PFFFTBase<T>::aligned_malloc (std::size_t bytes) { return kv_aligned_malloc (bytes); }

template <typename T>
void PFFFTBase<T>::aligned_free (void* p) { kv_aligned_free (p); }

template <> void PFFFTBase<S_Sample>::new_setup (int n, Transform kind);
template <> void PFFFTBase<S_Sample>::destroy_setup();
template <> void PFFFTBase<S_Sample>::refresh_plans();
template <> void PFFFTBase<S_Sample>::transform (const S_Sample* input, S_Sample* output, S_Sample* work, Direction direction);
template <> void PFFFTBase<S_Sample>::transform_ordered (const S_Sample* input, S_Sample* output, S_Sample* work, Direction direction);
template <> void PFFFTBase<S_Sample>::zreorder (const S_Sample* input, S_Sample* output, Direction direction);
template <> void PFFFTBase<S_Sample>::zconvolve_accumulate (const S_Sample* a, const S_Sample* b, S_Sample* ab, S_Sample scaling);
template <> void* PFFFTBase<S_Sample>::aligned_malloc (std::size_t bytes);
template <> void PFFFTBase<S_Sample>::aligned_free (void* p);

// True when n is a size the back end accepts for the given kind: real transforms need a
// multiple of 32, complex ones a multiple of 16, and no prime factors other than 2, 3, 5.
bool kv_fft_size_supported (int n, int kind);

// Owner of one 64-byte aligned block of `count` elements.
template <typename T>
struct AlignedBuffer
{
    T* block = nullptr;
    std::size_t count = 0;

    AlignedBuffer() = default;
    ~AlignedBuffer() { release(); }
    AlignedBuffer (const AlignedBuffer&) = delete;
    AlignedBuffer& operator= (const AlignedBuffer&) = delete;

    void resize (std::size_t n)
    {
        if (n == count)
            return;
        release();
        block = static_cast<T*> (PFFFTBase<T>::aligned_malloc (n * sizeof (T)));
        count = n;
    }

    void release()
    {
        PFFFTBase<T>::aligned_free (block);
        block = nullptr;
        count = 0;
    }
};
