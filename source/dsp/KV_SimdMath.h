#pragma once

#include <emmintrin.h>

// Single-precision natural logarithm, exponential, sine and cosine of four floats at a time
// (SSE2), by the classic Cephes reductions and polynomials: about one unit in the last place
// over their ranges, which callers check: positive normal numbers for the logarithm,
// |x| <= 80 for the exponential, |x| <= 8192 for sine and cosine. Nothing else is handled
// (no NaN, infinity, zero or denormal).
namespace kv_simd
{
inline __m128 set (float x) { return _mm_set1_ps (x); }
inline __m128i seti (int x) { return _mm_set1_epi32 (x); }

inline __m128 log (__m128 x)
{
    // x = m 2^e with m in [0.5, 1); below sqrt(0.5) the mantissa doubles and e drops by one.
    __m128i bits = _mm_castps_si128 (x);
    __m128i e = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), seti (126));
    __m128 m = _mm_or_ps (_mm_and_ps (x, _mm_castsi128_ps (seti (0x007fffff))), set (0.5f));
    const __m128 small = _mm_cmplt_ps (m, set (0.707106781186547524f));
    __m128 ef = _mm_sub_ps (_mm_cvtepi32_ps (e), _mm_and_ps (small, set (1.0f)));
    m = _mm_sub_ps (_mm_add_ps (m, _mm_and_ps (small, m)), set (1.0f));

    const __m128 z = _mm_mul_ps (m, m);
    __m128 y = set (7.0376836292e-2f);
    y = _mm_add_ps (_mm_mul_ps (y, m), set (-1.1514610310e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, m), set (1.1676998740e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, m), set (-1.2420140846e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, m), set (1.4249322787e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, m), set (-1.6668057665e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, m), set (2.0000714765e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, m), set (-2.4999993993e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, m), set (3.3333331174e-1f));
    y = _mm_mul_ps (_mm_mul_ps (y, m), z);
    y = _mm_add_ps (y, _mm_mul_ps (ef, set (-2.12194440e-4f)));
    y = _mm_sub_ps (y, _mm_mul_ps (z, set (0.5f)));
    return _mm_add_ps (_mm_add_ps (m, y), _mm_mul_ps (ef, set (0.693359375f)));
}

inline __m128 exp (__m128 x)
{
    // x = n ln 2 + r, |r| <= ln 2 / 2; exp x = 2^n exp r.
    __m128 fx = _mm_add_ps (_mm_mul_ps (x, set (1.44269504088896341f)), set (0.5f));
    __m128 t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (fx)); // truncation, then down to the floor
    fx = _mm_sub_ps (t, _mm_and_ps (_mm_cmpgt_ps (t, fx), set (1.0f)));
    x = _mm_sub_ps (x, _mm_mul_ps (fx, set (0.693359375f)));
    x = _mm_sub_ps (x, _mm_mul_ps (fx, set (-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps (x, x);
    __m128 y = set (1.9875691500e-4f);
    y = _mm_add_ps (_mm_mul_ps (y, x), set (1.3981999507e-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), set (8.3334519073e-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), set (4.1665795894e-2f));
    y = _mm_add_ps (_mm_mul_ps (y, x), set (1.6666665459e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), set (5.0000001201e-1f));
    y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (y, z), x), set (1.0f));

    const __m128i n = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (fx), seti (127)), 23);
    return _mm_mul_ps (y, _mm_castsi128_ps (n));
}

inline void sincos (__m128 x, __m128& sine, __m128& cosine)
{
    const __m128 signMask = _mm_castsi128_ps (seti (int (0x80000000u)));
    __m128 sinSign = _mm_and_ps (x, signMask);
    x = _mm_andnot_ps (signMask, x);

    // Octant j (made even), and x reduced by j pi/4 in three steps.
    __m128i j = _mm_cvttps_epi32 (_mm_mul_ps (x, set (1.27323954473516f)));
    j = _mm_and_si128 (_mm_add_epi32 (j, seti (1)), seti (~1));
    const __m128 y = _mm_cvtepi32_ps (j);
    x = _mm_sub_ps (x, _mm_mul_ps (y, set (0.78515625f)));
    x = _mm_sub_ps (x, _mm_mul_ps (y, set (2.4187564849853515625e-4f)));
    x = _mm_sub_ps (x, _mm_mul_ps (y, set (3.77489497744594108e-8f)));

    const __m128i swapInt = _mm_cmpeq_epi32 (_mm_and_si128 (j, seti (2)), seti (2));
    const __m128 swap = _mm_castsi128_ps (swapInt);
    sinSign = _mm_xor_ps (sinSign, _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (j, seti (4)), 29)));
    const __m128 cosSign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_andnot_si128 (_mm_sub_epi32 (j, seti (2)), seti (4)), 29));

    const __m128 z = _mm_mul_ps (x, x);
    __m128 c = set (2.443315711809948e-5f);
    c = _mm_add_ps (_mm_mul_ps (c, z), set (-1.388731625493765e-3f));
    c = _mm_add_ps (_mm_mul_ps (c, z), set (4.166664568298827e-2f));
    c = _mm_mul_ps (_mm_mul_ps (c, z), z);
    c = _mm_add_ps (_mm_sub_ps (c, _mm_mul_ps (z, set (0.5f))), set (1.0f));

    __m128 s = set (-1.9515295891e-4f);
    s = _mm_add_ps (_mm_mul_ps (s, z), set (8.3321608736e-3f));
    s = _mm_add_ps (_mm_mul_ps (s, z), set (-1.6666654611e-1f));
    s = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (s, z), x), x);

    const __m128 sinPoly = _mm_or_ps (_mm_and_ps (swap, c), _mm_andnot_ps (swap, s));
    const __m128 cosPoly = _mm_or_ps (_mm_and_ps (swap, s), _mm_andnot_ps (swap, c));
    sine = _mm_xor_ps (sinPoly, sinSign);
    cosine = _mm_xor_ps (cosPoly, cosSign);
}

// Four interleaved complex bins as separate real and imaginary parts, and back.
inline void load_bins (const float* p, __m128& re, __m128& im)
{
    const __m128 a = _mm_loadu_ps (p);
    const __m128 b = _mm_loadu_ps (p + 4);
    re = _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
    im = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
}

inline void store_bins (float* p, __m128 re, __m128 im)
{
    _mm_storeu_ps (p, _mm_unpacklo_ps (re, im));
    _mm_storeu_ps (p + 4, _mm_unpackhi_ps (re, im));
}
} // namespace kv_simd
