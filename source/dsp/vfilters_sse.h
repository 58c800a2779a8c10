#pragma once

#include "KV_Sample.h"

#include <emmintrin.h>

// A stereo pair as one two-double SSE2 vector (left in the low element), for the kernels of
// the filter library. Pairs need not be 16-byte aligned.
namespace vfilters_sse
{
inline __m128d loadPair (const S_Sample* p) { return _mm_loadu_pd (&p->l); }

inline S_Sample toPair (__m128d v)
{
    S_Sample s;
    _mm_storeu_pd (&s.l, v);
    return s;
}
} // namespace vfilters_sse
