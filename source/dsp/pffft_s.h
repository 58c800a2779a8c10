#pragma once

#include "KV_Sample.h"

#include <cstddef>

// FFT of stereo pairs: the two channels of an S_Sample array are transformed in one pass, in
// double precision, each exactly as a single signal would be; the channels never mix. The
// interface mirrors PFFFT's (prefix pffft_s_); PFFFTBase<S_Sample> (pffft_wrapper.h) wraps it.
//
// Mixed-radix FFTPACK-style transforms with radix 2, 3, 4 and 5 passes. Sizes: any N > 0 whose
// prime factors are 2, 3 and 5, and N even for a real transform.
//
// Layouts, per channel, for N points:
//   real input:         N samples
//   real, ordered:      [0] = Re bin 0, [1] = Re bin N/2, [2k], [2k + 1] = Re, Im of bin k
//   real, unordered:    Re bin 0, then Re/Im of bins 1 .. N/2 - 1, then Re bin N/2
//   complex (both):     2N values, Re/Im of value k in [2k], [2k + 1]
// A backward transform takes the layout its forward transform gives. Nothing is scaled:
// backward after forward multiplies by N.
//
// Transforms read only the setup, so one setup may serve several threads at once, each with
// its own arrays. With a work array (2N pairs for complex, N for real) they allocate nothing;
// input and output may be the same array. A null work array means scratch memory on the stack
// for small sizes and from the heap above 256 pairs.

extern "C"
{
typedef enum
{
    PFFFT_S_FORWARD = 0,
    PFFFT_S_BACKWARD = 1
} pffft_s_direction_t;

struct PFFFT_S_Setup
{
    int fft_size;         // N
    int complex_count;    // complex values per channel: N / 2 (real) or N (complex)
    int factors[15];      // [0] = N, [1] = count of radices, [2..] = the radices
    int kind;             // 0 real, any other value complex
    S_Sample* twiddle_block;  // 2 x complex_count pairs, 64-byte aligned, owned
    S_Sample* reorder_table;  // = twiddle_block
    S_Sample* twiddles;       // = twiddle_block
};

// Null for N <= 0, an odd N of a real transform, prime factors other than 2, 3 and 5, more
// radices than the setup holds, or failed allocation.
PFFFT_S_Setup* pffft_s_new_setup (int N, int kind);
void pffft_s_destroy_setup (PFFFT_S_Setup* setup);

void pffft_s_transform (const PFFFT_S_Setup* setup, const S_Sample* input, S_Sample* output, S_Sample* work,
                        pffft_s_direction_t direction);
void pffft_s_transform_ordered (const PFFFT_S_Setup* setup, const S_Sample* input, S_Sample* output, S_Sample* work,
                                pffft_s_direction_t direction);
// Between the unordered and the ordered layout; input and output may be the same array.
void pffft_s_zreorder (const PFFFT_S_Setup* setup, const S_Sample* input, S_Sample* output,
                       pffft_s_direction_t direction);
// ab += a x b x scaling, bin by bin on unordered spectra; each channel has its own scaling.
void pffft_s_zconvolve_accumulate (const PFFFT_S_Setup* setup, const S_Sample* a, const S_Sample* b, S_Sample* ab,
                                   S_Sample scaling);

// Zero-filled, 64-byte aligned; null on failure. Free with pffft_s_aligned_free (null is ignored).
void* pffft_s_aligned_malloc (std::size_t bytes);
void pffft_s_aligned_free (void* p);
int pffft_s_simd_size();
}
