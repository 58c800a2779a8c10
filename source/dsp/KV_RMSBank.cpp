/*
 * Runs many independent one-pole smoothers over parallel arrays, four at a time with SSE2 and the
 * remainder one by one. configure sizes the arrays and has setWindow derive each pair of weights;
 * calc then uses one index for input, state, weights and result. Both loops in calc must keep the
 * same rules, since position alone decides which one handles a follower.
 */
#include "KV_RMSBank.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

void KV_RMSBank::configure (std::size_t count, float rate, float ms)
{
    // Stored first, because setWindow reads the rate below.
    sampleRate = rate;
    state.assign (count, 0.0f);
    coeffA.assign (count, 0.0f);
    coeffB.assign (count, 0.0f);
    windowMs.assign (count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        setWindow (i, ms);
}

void KV_RMSBank::setWindow (std::size_t i, float ms)
{
    windowMs[i] = ms;
    if (ms == 0.0f)
    {
        coeffA[i] = 0.0f;
        coeffB[i] = 1.0f;
        return;
    }
    coeffA[i] = std::exp (-1.0f / (ms * 0.001f * sampleRate));
    coeffB[i] = 1.0f - coeffA[i];
}

void KV_RMSBank::flush() { std::fill (state.begin(), state.end(), 0.0f); }

void KV_RMSBank::calc (const double* in, double* out, std::size_t n)
{
    // Entries of out beyond the number of followers stay unwritten.
    n = std::min (n, state.size());
    float* s = state.data();
    const float* a = coeffA.data();
    const float* b = coeffB.data();
    const float* w = windowMs.data();
    std::size_t i = 0;
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
    {
        const __m128 x = in != nullptr ? _mm_movelh_ps (_mm_cvtpd_ps (_mm_loadu_pd (in + i)), _mm_cvtpd_ps (_mm_loadu_pd (in + i + 2)))
                                       : zero;
        const __m128 before = _mm_loadu_ps (s + i);
        __m128 next = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (a + i), before), _mm_mul_ps (_mm_loadu_ps (b + i), x));
        // next - next is 0 for a finite value and NaN otherwise, so the ordered compare sets the
        // mask just where next is finite.
        const __m128 d = _mm_sub_ps (next, next);
        const __m128 finite = _mm_cmpord_ps (d, d);
        next = _mm_or_ps (_mm_and_ps (finite, next), _mm_andnot_ps (finite, before));
        const __m128 pass = _mm_cmpeq_ps (_mm_loadu_ps (w + i), zero);
        // A lane with window 0 gets its old state back, while its result below is the input.
        _mm_storeu_ps (s + i, _mm_or_ps (_mm_and_ps (pass, before), _mm_andnot_ps (pass, next)));
        const __m128 result = _mm_or_ps (_mm_and_ps (pass, x), _mm_andnot_ps (pass, next));
        _mm_storeu_pd (out + i, _mm_cvtps_pd (result));
        _mm_storeu_pd (out + i + 2, _mm_cvtps_pd (_mm_movehl_ps (result, result)));
    }
    for (; i < n; ++i)
    {
        const float x = in != nullptr ? float (in[i]) : 0.0f;
        if (w[i] == 0.0f)
        {
            out[i] = double (x);
            continue;
        }
        const float next = a[i] * s[i] + b[i] * x;
        if (std::isfinite (next))
            s[i] = next;
        out[i] = double (s[i]);
    }
}
