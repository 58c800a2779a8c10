/*
 * Gives the vector routines of kv_simd an SSE2 and an AVX2 form and chooses between them at each
 * call. The namespaces sse2 and avx2 define the same names over registers of different width and
 * then include the same two kernel files, so a wrapper that a kernel uses must exist in both with
 * the same meaning. The public functions at the end hand their arguments to dispatch, which takes
 * the avx2 entry function where the processor has AVX2 and the switch g_wideEnabled is on, else
 * the sse2 kernel. all_finite stands apart, with a single SSE2 form.
 */
#include "KV_SimdMath.h"

#include "KV_ExactBins.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

namespace kv_simd
{
namespace
{
using kv_exact_bins::LOG_MAGNITUDE_FLOOR;

// The double-precision forms for values the single-precision code does not take.
void log_magnitude_exact (const float* bin, float* out) { kv_exact_bins::log_magnitude (bin, out); }
void complex_exponential_exact (const float* bin, float* out) { kv_exact_bins::complex_exponential (bin, out); }

// Replaces one magnitude by a double-precision result where the sum of squares leaves the normal
// range of float, and leaves *mag alone otherwise. A bin of (1e-30, 0) squares to 0 in float and
// (1e30, 0) to infinity, though both magnitudes are ordinary numbers.
void magnitude_fix (const float* bin, double* mag, double divisor)
{
    const float r2 = bin[0] * bin[0] + bin[1] * bin[1];
    // Written as a negated range test so that a NaN, which fails both comparisons, takes the exact
    // path too. So does a bin of exactly 0.
    if (! (r2 >= std::numeric_limits<float>::min() && r2 <= std::numeric_limits<float>::max()))
        *mag = std::abs (std::complex<double> (bin[0], bin[1])) / divisor;
}
} // namespace

//==============================================================================
namespace sse2
{
using F = __m128;
using I = __m128i;
constexpr int W = 4;
// The value of movemask when a condition holds in every lane: one bit for each of the W lanes.
constexpr int ALL_LANES = 0xf;

inline F set1 (float x) { return _mm_set1_ps (x); }
inline F zero() { return _mm_setzero_ps(); }
inline I iset (int x) { return _mm_set1_epi32 (x); }
inline F add (F a, F b) { return _mm_add_ps (a, b); }
inline F sub (F a, F b) { return _mm_sub_ps (a, b); }
inline F mul (F a, F b) { return _mm_mul_ps (a, b); }
// The operand order matters when a NaN is present, as the instruction then returns b: max (NaN, 1)
// is 1, but max (1, NaN) is NaN.
inline F max (F a, F b) { return _mm_max_ps (a, b); }
inline F sqrt (F a) { return _mm_sqrt_ps (a); }
inline F band (F a, F b) { return _mm_and_ps (a, b); }
inline F bor (F a, F b) { return _mm_or_ps (a, b); }
inline F bxor (F a, F b) { return _mm_xor_ps (a, b); }
inline F bandnot (F a, F b) { return _mm_andnot_ps (a, b); } // ~a & b
// The comparisons give a mask per lane, all ones for true and all zeros for false, to be combined
// with band, bor and bandnot. These four ordered comparisons are false where either operand is
// NaN.
inline F cmplt (F a, F b) { return _mm_cmplt_ps (a, b); }
inline F cmple (F a, F b) { return _mm_cmple_ps (a, b); }
inline F cmpgt (F a, F b) { return _mm_cmpgt_ps (a, b); }
inline F cmpge (F a, F b) { return _mm_cmpge_ps (a, b); }
// True where either operand is NaN, so cmpunord (a, a) marks the NaN lanes of a.
inline F cmpunord (F a, F b) { return _mm_cmpunord_ps (a, b); }
inline int movemask (F a) { return _mm_movemask_ps (a); }
// The casts keep the bits and change only the type, while cvt_f and cvtt_i convert the value: for
// 1.0f, cast_i gives 0x3f800000 and cvtt_i gives 1.
inline I cast_i (F a) { return _mm_castps_si128 (a); }
inline F cast_f (I a) { return _mm_castsi128_ps (a); }
inline F cvt_f (I a) { return _mm_cvtepi32_ps (a); }
// Truncates towards zero, so 2.7 gives 2 and -2.7 gives -2. A NaN or a value outside the range of
// int gives 0x80000000.
inline I cvtt_i (F a) { return _mm_cvttps_epi32 (a); }
inline I iadd (I a, I b) { return _mm_add_epi32 (a, b); }
inline I isub (I a, I b) { return _mm_sub_epi32 (a, b); }
inline I iand (I a, I b) { return _mm_and_si128 (a, b); }
inline I ior (I a, I b) { return _mm_or_si128 (a, b); }
inline I iandnot (I a, I b) { return _mm_andnot_si128 (a, b); }
inline I icmpeq (I a, I b) { return _mm_cmpeq_epi32 (a, b); }
// A logical shift that brings in zeros, also for negative integers. Applied to the bits of a
// positive float, isrl<23> leaves the biased exponent: 2.0f is 0x40000000 and gives 128. The count
// is a template argument because the instruction takes it as a constant.
template <int n> inline I isrl (I a) { return _mm_srli_epi32 (a, n); }
template <int n> inline I isll (I a) { return _mm_slli_epi32 (a, n); }

// W interleaved bins as real and imaginary parts (in the order natural_order restores).
inline void load_bins (const float* p, F& re, F& im)
{
    // a holds r0 i0 r1 i1 and b holds r2 i2 r3 i3. Elements 0 and 2 of each make re = r0 r1 r2 r3,
    // elements 1 and 3 make im.
    const F a = _mm_loadu_ps (p), b = _mm_loadu_ps (p + 4);
    re = _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
    im = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
}

// The inverse of load_bins: the low unpack gives r0 i0 r1 i1, the high one r2 i2 r3 i3.
inline void store_bins (float* p, F re, F im)
{
    _mm_storeu_ps (p, _mm_unpacklo_ps (re, im));
    _mm_storeu_ps (p + 4, _mm_unpackhi_ps (re, im));
}

// With a single 128-bit register the bins are already in order. The function exists so that code
// shared with the 256-bit form can call it in both.
inline F natural_order (F a) { return a; }

inline F load_doubles (const double* p)
{
    // Each conversion leaves two floats in the lower half of its register, and movelh joins the
    // two halves in order. A double beyond the range of float becomes an infinity.
    return _mm_movelh_ps (_mm_cvtpd_ps (_mm_loadu_pd (p)), _mm_cvtpd_ps (_mm_loadu_pd (p + 2)));
}

// True if at least one of the W doubles exceeds the limit. A NaN compares false, so it does not
// count as greater.
inline bool any_greater (const double* p, double limit)
{
    const __m128d l = _mm_set1_pd (limit);
    return _mm_movemask_pd (_mm_or_pd (_mm_cmpgt_pd (_mm_loadu_pd (p), l), _mm_cmpgt_pd (_mm_loadu_pd (p + 2), l))) != 0;
}

inline void store_doubles (double* p, F a, double multiplier)
{
    const __m128d m = _mm_set1_pd (multiplier);
    // The conversion widens only the lower two floats, so movehl first brings the upper two down
    // for the second half. The product is formed in double precision.
    _mm_storeu_pd (p, _mm_mul_pd (_mm_cvtps_pd (a), m));
    _mm_storeu_pd (p + 2, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (a, a)), m));
}

// Divides instead of multiplying by a reciprocal, because the rounded reciprocal can change the
// last bit: in double precision 49 x (1 / 49) falls just short of 1.
inline void store_doubles_divided (double* p, F a, double divisor)
{
    const __m128d d = _mm_set1_pd (divisor);
    _mm_storeu_pd (p, _mm_div_pd (_mm_cvtps_pd (a), d));
    _mm_storeu_pd (p + 2, _mm_div_pd (_mm_cvtps_pd (_mm_movehl_ps (a, a)), d));
}

// Groups of W samples: doubles to floats, floats to doubles times scale, a x b, and
// a x fa + b x fb.
inline void narrow_group (const double* x, float* y)
{
    _mm_storeu_ps (y, _mm_movelh_ps (_mm_cvtpd_ps (_mm_loadu_pd (x)), _mm_cvtpd_ps (_mm_loadu_pd (x + 2))));
}

inline void widen_group (const float* x, double* y, double scale)
{
    const __m128 v = _mm_loadu_ps (x);
    const __m128d s = _mm_set1_pd (scale);
    _mm_storeu_pd (y, _mm_mul_pd (_mm_cvtps_pd (v), s));
    _mm_storeu_pd (y + 2, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (v, v)), s));
}

// Each register is loaded before its result is stored, so out may be a or b itself. An out that
// overlaps them at an offset could overwrite samples still to be read.
inline void multiply_group (const double* a, const double* b, double* out)
{
    for (int i = 0; i < W; i += 2)
        _mm_storeu_pd (out + i, _mm_mul_pd (_mm_loadu_pd (a + i), _mm_loadu_pd (b + i)));
}

inline void fade_group (const double* a, const double* fa, const double* b, const double* fb, double* out)
{
    for (int i = 0; i < W; i += 2)
        _mm_storeu_pd (out + i, _mm_add_pd (_mm_mul_pd (_mm_loadu_pd (a + i), _mm_loadu_pd (fa + i)),
                                            _mm_mul_pd (_mm_loadu_pd (b + i), _mm_loadu_pd (fb + i))));
}

// W doubles times factor (in double precision), rounded to floats.
inline F load_doubles_scaled (const double* p, double factor)
{
    // Scaling before the conversion keeps values whose product fits a float although they do not:
    // 1e40 with the factor 1e-10 gives 1e30, where narrowing first would give infinity.
    const __m128d f = _mm_set1_pd (factor);
    return _mm_movelh_ps (_mm_cvtpd_ps (_mm_mul_pd (_mm_loadu_pd (p), f)), _mm_cvtpd_ps (_mm_mul_pd (_mm_loadu_pd (p + 2), f)));
}

// out[j] = addend[j] + double (o[j]) x scale for W samples (addend null: 0.0 + ...).
inline void add_scaled_group (const float* o, double scale, const double* addend, double* out)
{
    const __m128 v = _mm_loadu_ps (o);
    const __m128d s = _mm_set1_pd (scale);
    const __m128d lo = _mm_mul_pd (_mm_cvtps_pd (v), s);
    const __m128d hi = _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (v, v)), s);
    // Adding 0.0 is not quite the same as storing the product: a product of -0.0 comes out as
    // +0.0. The loads are all done before the first store, so out may be the addend itself.
    const __m128d a0 = addend != nullptr ? _mm_loadu_pd (addend) : _mm_setzero_pd();
    const __m128d a1 = addend != nullptr ? _mm_loadu_pd (addend + 2) : _mm_setzero_pd();
    _mm_storeu_pd (out, _mm_add_pd (a0, lo));
    _mm_storeu_pd (out + 2, _mm_add_pd (a1, hi));
}

#include "KV_SimdKernels.inc"

// Doubles, WD at a time, for the double-precision kernels (KV_SimdDoubleKernels.inc).
using DV = __m128d;
// Half of W, since a double takes two float lanes: the values of one F fill two DV.
constexpr int WD = 2;
inline DV dload (const double* p) { return _mm_loadu_pd (p); }
inline void dstore (double* p, DV v) { _mm_storeu_pd (p, v); }
inline DV dset (double x) { return _mm_set1_pd (x); }
inline DV dzero() { return _mm_setzero_pd(); }
inline DV dadd (DV a, DV b) { return _mm_add_pd (a, b); }
inline DV dsub (DV a, DV b) { return _mm_sub_pd (a, b); }
inline DV dmul (DV a, DV b) { return _mm_mul_pd (a, b); }
inline DV dand (DV a, DV b) { return _mm_and_pd (a, b); }
inline DV dcmpord (DV a, DV b) { return _mm_cmpord_pd (a, b); }
// Loads exactly 8 bytes, the two floats at p, as if they were one double, and only then widens
// them. A full 16-byte load would read two floats beyond what the caller has to provide.
inline DV dload_floats (const float* p) { return _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)))); }
// The counterpart: only the two converted floats are written, and p[2] and p[3] stay as they are.
inline void dstore_floats (float* p, DV v) { _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (_mm_cvtpd_ps (v))); }
inline void dstore_lanes (double* p, DV v) { _mm_storeu_pd (p, v); }
inline DV dor (DV a, DV b) { return _mm_or_pd (a, b); }
inline DV ddiv (DV a, DV b) { return _mm_div_pd (a, b); }
inline DV dcmplt (DV a, DV b) { return _mm_cmplt_pd (a, b); }
inline DV dcmple (DV a, DV b) { return _mm_cmple_pd (a, b); }
inline F loadu (const float* p) { return _mm_loadu_ps (p); }
inline void storeu (float* p, F v) { _mm_storeu_ps (p, v); }
inline DV dandnot (DV a, DV b) { return _mm_andnot_pd (a, b); } // ~a & b
inline DV dmax (DV a, DV b) { return _mm_max_pd (a, b); }      // b where either is NaN
inline DV dcmpunord (DV a, DV b) { return _mm_cmpunord_pd (a, b); }
// One bit per double, so WD bits in all; with every lane set this is 3 here and 15 in the AVX2
// form.
inline int dmovemask (DV a) { return _mm_movemask_pd (a); }
// (v0, 0, v1, 0) at p: the lanes as complex numbers with no imaginary part.
inline void dstore_as_complex (double* p, DV v)
{
    const DV z = _mm_setzero_pd();
    _mm_storeu_pd (p, _mm_unpacklo_pd (v, z));
    _mm_storeu_pd (p + 2, _mm_unpackhi_pd (v, z));
}

#include "KV_SimdDoubleKernels.inc"
} // namespace sse2

//==============================================================================
// Clang (the sanitizer build) has no target pragma of GCC's; it applies the same target to
// every function up to the pop below.
#if defined(__clang__)
    #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
    #pragma GCC push_options
    #pragma GCC target("avx2")
#endif
namespace avx2
{
using F = __m256;
using I = __m256i;
constexpr int W = 8;
constexpr int ALL_LANES = 0xff;

inline F set1 (float x) { return _mm256_set1_ps (x); }
inline F zero() { return _mm256_setzero_ps(); }
inline I iset (int x) { return _mm256_set1_epi32 (x); }
inline F add (F a, F b) { return _mm256_add_ps (a, b); }
inline F sub (F a, F b) { return _mm256_sub_ps (a, b); }
inline F mul (F a, F b) { return _mm256_mul_ps (a, b); }
inline F max (F a, F b) { return _mm256_max_ps (a, b); }
inline F sqrt (F a) { return _mm256_sqrt_ps (a); }
inline F band (F a, F b) { return _mm256_and_ps (a, b); }
inline F bor (F a, F b) { return _mm256_or_ps (a, b); }
inline F bxor (F a, F b) { return _mm256_xor_ps (a, b); }
inline F bandnot (F a, F b) { return _mm256_andnot_ps (a, b); } // ~a & b
// The OS predicates match the SSE2 comparisons: false where an operand is NaN, so that a mask
// means the same in both forms.
inline F cmplt (F a, F b) { return _mm256_cmp_ps (a, b, _CMP_LT_OS); }
inline F cmple (F a, F b) { return _mm256_cmp_ps (a, b, _CMP_LE_OS); }
inline F cmpgt (F a, F b) { return _mm256_cmp_ps (a, b, _CMP_GT_OS); }
inline F cmpge (F a, F b) { return _mm256_cmp_ps (a, b, _CMP_GE_OS); }
inline F cmpunord (F a, F b) { return _mm256_cmp_ps (a, b, _CMP_UNORD_Q); }
inline int movemask (F a) { return _mm256_movemask_ps (a); }
inline I cast_i (F a) { return _mm256_castps_si256 (a); }
inline F cast_f (I a) { return _mm256_castsi256_ps (a); }
inline F cvt_f (I a) { return _mm256_cvtepi32_ps (a); }
inline I cvtt_i (F a) { return _mm256_cvttps_epi32 (a); }
inline I iadd (I a, I b) { return _mm256_add_epi32 (a, b); }
inline I isub (I a, I b) { return _mm256_sub_epi32 (a, b); }
inline I iand (I a, I b) { return _mm256_and_si256 (a, b); }
inline I ior (I a, I b) { return _mm256_or_si256 (a, b); }
inline I iandnot (I a, I b) { return _mm256_andnot_si256 (a, b); }
inline I icmpeq (I a, I b) { return _mm256_cmpeq_epi32 (a, b); }
template <int n> inline I isrl (I a) { return _mm256_srli_epi32 (a, n); }
template <int n> inline I isll (I a) { return _mm256_slli_epi32 (a, n); }

// Shuffles work within the two 128-bit halves: the parts come in the bin order
// 0 1 4 5 2 3 6 7, which store_bins undoes and natural_order puts right.
inline void load_bins (const float* p, F& re, F& im)
{
    const F a = _mm256_loadu_ps (p), b = _mm256_loadu_ps (p + 8);
    re = _mm256_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
    im = _mm256_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
}

// Expects the parts in the order load_bins produced. The low unpack then meets bins 0 1 in one
// half and 2 3 in the other, and writes bins 0 to 3. Parts already passed through natural_order
// would come out as bins 0 1 4 5 followed by 2 3 6 7.
inline void store_bins (float* p, F re, F im)
{
    _mm256_storeu_ps (p, _mm256_unpacklo_ps (re, im));
    _mm256_storeu_ps (p + 8, _mm256_unpackhi_ps (re, im));
}

inline F natural_order (F a)
{
    // Moves pairs of floats as 64-bit units and swaps the two in the middle: (0 1)(4 5)(2 3)(6 7)
    // becomes (0 1)(2 3)(4 5)(6 7). Needed before lanes are stored by bin index.
    return _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (a), _MM_SHUFFLE (3, 1, 2, 0)));
}

inline F load_doubles (const double* p)
{
    // _mm256_set_m128 takes the upper half first, hence p + 4 before p.
    return _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_loadu_pd (p + 4)), _mm256_cvtpd_ps (_mm256_loadu_pd (p)));
}

inline bool any_greater (const double* p, double limit)
{
    const __m256d l = _mm256_set1_pd (limit);
    return _mm256_movemask_pd (_mm256_or_pd (_mm256_cmp_pd (_mm256_loadu_pd (p), l, _CMP_GT_OS),
                                             _mm256_cmp_pd (_mm256_loadu_pd (p + 4), l, _CMP_GT_OS)))
           != 0;
}

inline void store_doubles (double* p, F a, double multiplier)
{
    const __m256d m = _mm256_set1_pd (multiplier);
    _mm256_storeu_pd (p, _mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (a)), m));
    _mm256_storeu_pd (p + 4, _mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (a, 1)), m));
}

inline void store_doubles_divided (double* p, F a, double divisor)
{
    const __m256d d = _mm256_set1_pd (divisor);
    _mm256_storeu_pd (p, _mm256_div_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (a)), d));
    _mm256_storeu_pd (p + 4, _mm256_div_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (a, 1)), d));
}

// Groups of W samples: doubles to floats, floats to doubles times scale, a x b, and
// a x fa + b x fb.
inline void narrow_group (const double* x, float* y)
{
    // Each conversion of four doubles yields a 128-bit register of four floats, so the halves are
    // stored separately and need no joining.
    _mm_storeu_ps (y, _mm256_cvtpd_ps (_mm256_loadu_pd (x)));
    _mm_storeu_ps (y + 4, _mm256_cvtpd_ps (_mm256_loadu_pd (x + 4)));
}

inline void widen_group (const float* x, double* y, double scale)
{
    const __m256d s = _mm256_set1_pd (scale);
    _mm256_storeu_pd (y, _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (x)), s));
    _mm256_storeu_pd (y + 4, _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (x + 4)), s));
}

inline void multiply_group (const double* a, const double* b, double* out)
{
    for (int i = 0; i < W; i += 4)
        _mm256_storeu_pd (out + i, _mm256_mul_pd (_mm256_loadu_pd (a + i), _mm256_loadu_pd (b + i)));
}

inline void fade_group (const double* a, const double* fa, const double* b, const double* fb, double* out)
{
    for (int i = 0; i < W; i += 4)
        _mm256_storeu_pd (out + i, _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (a + i), _mm256_loadu_pd (fa + i)),
                                                  _mm256_mul_pd (_mm256_loadu_pd (b + i), _mm256_loadu_pd (fb + i))));
}

// W doubles times factor (in double precision), rounded to floats.
inline F load_doubles_scaled (const double* p, double factor)
{
    const __m256d f = _mm256_set1_pd (factor);
    return _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_mul_pd (_mm256_loadu_pd (p + 4), f)),
                            _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_loadu_pd (p), f)));
}

// out[j] = addend[j] + double (o[j]) x scale for W samples (addend null: 0.0 + ...).
inline void add_scaled_group (const float* o, double scale, const double* addend, double* out)
{
    const __m256d s = _mm256_set1_pd (scale);
    const __m256d lo = _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (o)), s);
    const __m256d hi = _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (o + 4)), s);
    const __m256d a0 = addend != nullptr ? _mm256_loadu_pd (addend) : _mm256_setzero_pd();
    const __m256d a1 = addend != nullptr ? _mm256_loadu_pd (addend + 4) : _mm256_setzero_pd();
    _mm256_storeu_pd (out, _mm256_add_pd (a0, lo));
    _mm256_storeu_pd (out + 4, _mm256_add_pd (a1, hi));
}

#include "KV_SimdKernels.inc"

// Doubles, WD at a time, for the double-precision kernels (KV_SimdDoubleKernels.inc).
using DV = __m256d;
constexpr int WD = 4;
inline DV dload (const double* p) { return _mm256_loadu_pd (p); }
inline void dstore (double* p, DV v) { _mm256_storeu_pd (p, v); }
inline DV dset (double x) { return _mm256_set1_pd (x); }
inline DV dzero() { return _mm256_setzero_pd(); }
inline DV dadd (DV a, DV b) { return _mm256_add_pd (a, b); }
inline DV dsub (DV a, DV b) { return _mm256_sub_pd (a, b); }
inline DV dmul (DV a, DV b) { return _mm256_mul_pd (a, b); }
inline DV dand (DV a, DV b) { return _mm256_and_pd (a, b); }
inline DV dcmpord (DV a, DV b) { return _mm256_cmp_pd (a, b, _CMP_ORD_Q); }
// Reads four floats, twice as many as the SSE2 form; callers step by WD, so that each form stays
// within its own group.
inline DV dload_floats (const float* p) { return _mm256_cvtps_pd (_mm_loadu_ps (p)); }
inline void dstore_floats (float* p, DV v) { _mm_storeu_ps (p, _mm256_cvtpd_ps (v)); }
inline void dstore_lanes (double* p, DV v) { _mm256_storeu_pd (p, v); }
inline DV dor (DV a, DV b) { return _mm256_or_pd (a, b); }
inline DV ddiv (DV a, DV b) { return _mm256_div_pd (a, b); }
// The OQ predicates give the same masks as the SSE2 double comparisons, false for NaN. They differ
// only in not raising the invalid flag for a quiet NaN.
inline DV dcmplt (DV a, DV b) { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
inline DV dcmple (DV a, DV b) { return _mm256_cmp_pd (a, b, _CMP_LE_OQ); }
inline F loadu (const float* p) { return _mm256_loadu_ps (p); }
inline void storeu (float* p, F v) { _mm256_storeu_ps (p, v); }
inline DV dandnot (DV a, DV b) { return _mm256_andnot_pd (a, b); } // ~a & b
inline DV dmax (DV a, DV b) { return _mm256_max_pd (a, b); }      // b where either is NaN
inline DV dcmpunord (DV a, DV b) { return _mm256_cmp_pd (a, b, _CMP_UNORD_Q); }
inline int dmovemask (DV a) { return _mm256_movemask_pd (a); }
inline void dstore_as_complex (double* p, DV v)
{
    const DV z = _mm256_setzero_pd();
    const DV even = _mm256_unpacklo_pd (v, z); // (v0, 0, v2, 0)
    const DV odd = _mm256_unpackhi_pd (v, z);  // (v1, 0, v3, 0)
    // The unpacks work within 128-bit halves, so the lanes have to be put back in order: 0x20
    // joins the two lower halves to (v0, 0, v1, 0), and 0x31 the two upper ones to (v2, 0, v3, 0).
    _mm256_storeu_pd (p, _mm256_permute2f128_pd (even, odd, 0x20));
    _mm256_storeu_pd (p + 4, _mm256_permute2f128_pd (even, odd, 0x31));
}

#include "KV_SimdDoubleKernels.inc"

// Entry points with the AVX2 target of their own (the kernels above are inlined into them).
void log_magnitudes_entry (float* bins, std::size_t count) { log_magnitudes (bins, count); }
// The wrappers pass their arguments on unchanged. A new dispatched routine needs a kernel visible
// in both namespaces, a wrapper here and a public function that names the two; the argument order
// has to agree in all of them.
void complex_exponentials_entry (float* bins, std::size_t count) { complex_exponentials (bins, count); }
bool multiply_bins_entry (const float* a, const float* b, float* out, std::size_t count) { return multiply_bins (a, b, out, count); }
void magnitudes_entry (const float* bins, double* mags, std::size_t count, double divisor) { magnitudes (bins, mags, count, divisor); }
void log_scaled_entry (const double* x, double* y, std::size_t n, double floor, double factor) { log_scaled (x, y, n, floor, factor); }
void add_scaled_entry (const float* o, double scale, const double* addend, double* out, std::size_t n) { add_scaled (o, scale, addend, out, n); }
void exp_scaled_entry (const double* x, double* y, std::size_t n, double factor) { exp_scaled (x, y, n, factor); }
void to_float_entry (const double* x, float* y, std::size_t n) { to_float (x, y, n); }
void to_double_entry (const float* x, double* y, std::size_t n, double scale) { to_double (x, y, n, scale); }
void scaled_to_float_entry (const float* x, double scale, const double* w, float* y, std::size_t n) { scaled_to_float (x, scale, w, y, n); }
void product_to_float_entry (const double* x, const double* w, float* y, std::size_t n) { product_to_float (x, w, y, n); }
void multiply_entry (const double* a, const double* b, double* out, std::size_t n) { multiply (a, b, out, n); }
void cross_fade_entry (const double* a, const double* fa, const double* b, const double* fb, double* out, std::size_t n) { cross_fade (a, fa, b, fb, out, n); }
void add_scaled_cross_fade_entry (const float* o, double scale, const double* addend, const double* fa, const double* b,
                                  const double* fb, double* out, std::size_t n)
{
    add_scaled_cross_fade (o, scale, addend, fa, b, fb, out, n);
}
void widen_finite_entry (const float* x, double* y, std::size_t n) { widen_finite (x, y, n); }
void finite_or_zero_entry (const double* x, double* y, std::size_t n) { finite_or_zero_run (x, y, n); }
// The type of y selects the instance of mix_dry_wet, float here and double in the next wrapper.
// Two distinct names are used because dispatch deduces the type of the function it is given, which
// an overloaded name would leave open.
void mix_dry_wet_float_entry (const double* dry, double* wet, const double* K, const double* D, double k, double d,
                              float* y, std::size_t n)
{
    mix_dry_wet (dry, wet, K, D, k, d, y, n);
}
void mix_dry_wet_double_entry (const double* dry, double* wet, const double* K, const double* D, double k, double d,
                               double* y, std::size_t n)
{
    mix_dry_wet (dry, wet, K, D, k, d, y, n);
}
void weighted_products_entry (const double* a, const double* b, const double* c, const double* d, const double* weights,
                              std::size_t n, double* sums)
{
    weighted_products (a, b, c, d, weights, n, sums);
}
double stereo_prepare_entry (const double* l, const double* r, double* outL, double* outR, std::size_t rows,
                             const double* ramp, double gain, bool width, bool encode)
{
    return stereo_prepare (l, r, outL, outR, rows, ramp, gain, width, encode);
}
bool stereo_finish_entry (double* l, double* r, std::size_t rows, const double* ramp, double gain, bool decode, bool width)
{
    return stereo_finish (l, r, rows, ramp, gain, decode, width);
}
void interpolate_runs_entry (const InterpolationRun* runs, std::size_t runCount, const double* gains,
                             const double* complement, const double* weight, double* binGains, double* target,
                             std::size_t bins)
{
    // The qualified name turns off argument-dependent lookup. An unqualified call could also find
    // an interpolate_runs declared beside the type InterpolationRun, and with equal parameters the
    // call would be ambiguous.
    avx2::interpolate_runs (runs, runCount, gains, complement, weight, binGains, target, bins);
}
bool mix_alone_entry (const double* x, std::size_t available, double* y, std::size_t n, double v, bool first)
{
    return mix_alone (x, available, y, n, v, first);
}
void power_ratios_entry (const double* power, const double* amp, const double* a, const double* b, double lo, double hi,
                         double* ratio, std::size_t n)
{
    power_ratios (power, amp, a, b, lo, hi, ratio, n);
}
void clamped_line_entry (const double* x, double offset, double slope, double* y, std::size_t n)
{
    clamped_line (x, offset, slope, y, n);
}
// One name for each element type, for the same reason as with mix_dry_wet.
float finite_peak_float_entry (const float* x, std::size_t n) { return finite_peak (x, n); }
double finite_peak_double_entry (const double* x, std::size_t n) { return finite_peak (x, n); }
} // namespace avx2
#if defined(__clang__)
    #pragma clang attribute pop
#else
    #pragma GCC pop_options
#endif

//==============================================================================
namespace
{
// Detected when the library loads (the detection is initialised first, as this may run
// before the run-time library's own initialisation).
const bool HAS_AVX2 = [] {
    // Until this initialiser has run, HAS_AVX2 is zero-initialised to false, so a call made from
    // an earlier static initialiser takes the SSE2 form.
    __builtin_cpu_init();
    // The builtin promises a non-zero integer, not 1, hence the comparison.
    return __builtin_cpu_supports ("avx2") != 0;
}();
// Atomic, so that one thread may flip it while others compute. Relaxed order is enough because it
// guards no other data: a call already under way finishes in the form it started with, and later
// calls take up the new value.
std::atomic<bool> g_wideEnabled { true };

// Both conditions are needed: the switch can turn AVX2 off, but it can't turn it on for a
// processor without it.
inline bool wide() { return HAS_AVX2 && g_wideEnabled.load (std::memory_order_relaxed); }

// The AVX2 entry point where it runs, else the SSE2 kernel.
template <typename Wide, typename Narrow, typename... Args>
auto dispatch (Wide wideForm, Narrow narrowForm, Args... args)
{
    // The choice is made once per call, not per group of samples. Both forms have to return the
    // same type, or both void, as the conditional expression has a single type. Arguments are
    // passed by value, which suits the pointers, counts and numbers used here.
    return wide() ? wideForm (args...) : narrowForm (args...);
}
} // namespace

// Reports the form in effect, not the switch: without AVX2 it stays false even after
// set_wide_enabled (true).
bool wide_enabled() { return wide(); }
void set_wide_enabled (bool enabled) { g_wideEnabled.store (enabled, std::memory_order_relaxed); }

void log_magnitudes (float* bins, std::size_t count)
{
    dispatch (avx2::log_magnitudes_entry, sse2::log_magnitudes, bins, count);
}

void complex_exponentials (float* bins, std::size_t count)
{
    dispatch (avx2::complex_exponentials_entry, sse2::complex_exponentials, bins, count);
}

bool multiply_bins (const float* a, const float* b, float* out, std::size_t count)
{
    return dispatch (avx2::multiply_bins_entry, sse2::multiply_bins, a, b, out, count);
}

void magnitudes (const float* bins, double* mags, std::size_t count, double divisor)
{
    dispatch (avx2::magnitudes_entry, sse2::magnitudes, bins, mags, count, divisor);
}

void log_scaled (const double* x, double* y, std::size_t n, double floor, double factor)
{
    dispatch (avx2::log_scaled_entry, sse2::log_scaled, x, y, n, floor, factor);
}

void add_scaled (const float* o, double scale, const double* addend, double* out, std::size_t n)
{
    dispatch (avx2::add_scaled_entry, sse2::add_scaled, o, scale, addend, out, n);
}

void exp_scaled (const double* x, double* y, std::size_t n, double factor)
{
    dispatch (avx2::exp_scaled_entry, sse2::exp_scaled, x, y, n, factor);
}

void to_float (const double* x, float* y, std::size_t n) { dispatch (avx2::to_float_entry, sse2::to_float, x, y, n); }

// scale follows n here, whereas scaled_to_float and add_scaled take it before the arrays they
// write. A count and a double convert into each other implicitly, so a swapped pair would compile.
void to_double (const float* x, double* y, std::size_t n, double scale)
{
    dispatch (avx2::to_double_entry, sse2::to_double, x, y, n, scale);
}

void scaled_to_float (const float* x, double scale, const double* w, float* y, std::size_t n)
{
    dispatch (avx2::scaled_to_float_entry, sse2::scaled_to_float, x, scale, w, y, n);
}

void product_to_float (const double* x, const double* w, float* y, std::size_t n)
{
    dispatch (avx2::product_to_float_entry, sse2::product_to_float, x, w, y, n);
}

void multiply (const double* a, const double* b, double* out, std::size_t n)
{
    dispatch (avx2::multiply_entry, sse2::multiply, a, b, out, n);
}

void cross_fade (const double* a, const double* fa, const double* b, const double* fb, double* out, std::size_t n)
{
    dispatch (avx2::cross_fade_entry, sse2::cross_fade, a, fa, b, fb, out, n);
}

void add_scaled_cross_fade (const float* o, double scale, const double* addend, const double* fa, const double* b,
                            const double* fb, double* out, std::size_t n)
{
    dispatch (avx2::add_scaled_cross_fade_entry, sse2::add_scaled_cross_fade, o, scale, addend, fa, b, fb, out, n);
}
void finite_or_zero (const double* x, double* y, std::size_t n)
{
    dispatch (avx2::finite_or_zero_entry, sse2::finite_or_zero_run, x, y, n);
}

// The float overload goes to a different kernel from the double one above, as it widens its input
// as well.
void finite_or_zero (const float* x, double* y, std::size_t n)
{
    dispatch (avx2::widen_finite_entry, sse2::widen_finite, x, y, n);
}

void mix_dry_wet (const double* dry, double* wet, const double* K, const double* D, double k, double d, float* y,
                  std::size_t n)
{
    // The template argument is spelled out because dispatch can't deduce an instance from the bare
    // template name; it has to match the type of y.
    dispatch (avx2::mix_dry_wet_float_entry, sse2::mix_dry_wet<float>, dry, wet, K, D, k, d, y, n);
}

void mix_dry_wet (const double* dry, double* wet, const double* K, const double* D, double k, double d, double* y,
                  std::size_t n)
{
    dispatch (avx2::mix_dry_wet_double_entry, sse2::mix_dry_wet<double>, dry, wet, K, D, k, d, y, n);
}

void weighted_products (const double* a, const double* b, const double* c, const double* d, const double* weights,
                        std::size_t n, double* sums)
{
    dispatch (avx2::weighted_products_entry, sse2::weighted_products, a, b, c, d, weights, n, sums);
}

// Does not go through dispatch, so set_wide_enabled has no effect on it. The findings for all
// pairs are gathered in one mask and tested after the loop, so the time taken does not depend on
// where a bad value lies. An empty range counts as finite.
bool all_finite (const double* x, std::size_t n)
{
    __m128d notFinite = _mm_setzero_pd();
    std::size_t j = 0;
    for (; j + 2 <= n; j += 2)
    {
        const __m128d v = _mm_loadu_pd (x + j);
        // v - v is 0 for a finite value and NaN for an infinity or a NaN, so one unordered
        // comparison catches both. This relies on IEEE arithmetic: under a fast-math option the
        // compiler may take v - v to be 0.
        const __m128d d = _mm_sub_pd (v, v);
        notFinite = _mm_or_pd (notFinite, _mm_cmpunord_pd (d, d));
    }
    bool finite = _mm_movemask_pd (notFinite) == 0;
    // Handles the one value left over when n is odd: for n = 5 the loop above covers 0 to 3 and
    // this one x[4].
    for (; j < n; ++j)
        finite = finite && std::isfinite (x[j]);
    return finite;
}
double stereo_prepare (const double* l, const double* r, double* outL, double* outR, std::size_t rows,
                       const double* ramp, double gain, bool width, bool encode)
{
    return dispatch (avx2::stereo_prepare_entry, sse2::stereo_prepare, l, r, outL, outR, rows, ramp, gain, width, encode);
}

// The flags come in a different order from stereo_prepare: decode before width here, width before
// encode there. All are bool, so the compiler would accept a swapped pair.
bool stereo_finish (double* l, double* r, std::size_t rows, const double* ramp, double gain, bool decode, bool width)
{
    return dispatch (avx2::stereo_finish_entry, sse2::stereo_finish, l, r, rows, ramp, gain, decode, width);
}

void interpolate_runs (const InterpolationRun* runs, std::size_t runCount, const double* gains,
                       const double* complement, const double* weight, double* binGains, double* target,
                       std::size_t bins)
{
    dispatch (avx2::interpolate_runs_entry, sse2::interpolate_runs, runs, runCount, gains, complement, weight, binGains,
              target, bins);
}
bool mix_alone (const double* x, std::size_t available, double* y, std::size_t n, double v, bool first)
{
    return dispatch (avx2::mix_alone_entry, sse2::mix_alone, x, available, y, n, v, first);
}

void power_ratios (const double* power, const double* amp, const double* a, const double* b, double lo, double hi,
                   double* ratio, std::size_t n)
{
    dispatch (avx2::power_ratios_entry, sse2::power_ratios, power, amp, a, b, lo, hi, ratio, n);
}

void clamped_line (const double* x, double offset, double slope, double* y, std::size_t n)
{
    dispatch (avx2::clamped_line_entry, sse2::clamped_line, x, offset, slope, y, n);
}

float finite_peak (const float* x, std::size_t n)
{
    // In sse2 the name finite_peak covers both float and double, so it can't be passed to dispatch
    // by itself. The lambda settles the choice through the type of its pointer, and the double
    // overload below does the same.
    return dispatch (avx2::finite_peak_float_entry, [] (const float* p, std::size_t m) { return sse2::finite_peak (p, m); }, x, n);
}

double finite_peak (const double* x, std::size_t n)
{
    return dispatch (avx2::finite_peak_double_entry, [] (const double* p, std::size_t m) { return sse2::finite_peak (p, m); }, x, n);
}

} // namespace kv_simd
