/*
 * Finds maxima and minima with SSE2, over whole delay lines and over blocks of 8, and hands the
 * mono line's arithmetic to JUCE. A push rewrites one slot and reduces that slot's block into
 * blockExtremes, so a query can scan the block values instead of the samples. This needs one
 * blockExtremes entry per 8 slots and a pushIndex below bufferSize, which resize, clear and
 * pushSample keep up together. MaxOp and MinOp pick the direction at compile time, so both
 * extremes share the same loops.
 */
#include "vfilters_lines.h"

#include "vfilters_sse.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <emmintrin.h>
#include <type_traits>

namespace kv_line_ops
{
void add (double* dst, const double* src, int n) { juce::FloatVectorOperations::add (dst, src, n); }
void add (double* dst, double amount, int n) { juce::FloatVectorOperations::add (dst, amount, n); }
void subtract (double* dst, const double* src, int n) { juce::FloatVectorOperations::subtract (dst, src, n); }
void multiply (double* dst, const double* src, int n) { juce::FloatVectorOperations::multiply (dst, src, n); }
void multiply (double* dst, double factor, int n) { juce::FloatVectorOperations::multiply (dst, factor, n); }
} // namespace kv_line_ops

namespace
{
// SSE2 max/min on two doubles; the reductions below are written once for both.
struct MaxOp
{
    // With a NaN in either operand the instruction returns b, so the operand order decides what a
    // NaN does to a scan; MinOp behaves alike.
    static __m128d apply (__m128d a, __m128d b) { return _mm_max_pd (a, b); }
};

struct MinOp
{
    static __m128d apply (__m128d a, __m128d b) { return _mm_min_pd (a, b); }
};

using vfilters_sse::loadPair;
using vfilters_sse::toPair;

// Combines v with a copy of its upper half, so the low lane ends as the extreme of both: (3, 7)
// gives 7 for MaxOp.
template <typename Op>
double foldHalves (__m128d v)
{
    return _mm_cvtsd_f64 (Op::apply (v, _mm_unpackhi_pd (v, v)));
}

// Whole-line scans: from the broadcast first sample, in groups of 4, then one at a time.
template <typename Op>
double scan (const double* x, unsigned n)
{
    if (n == 0)
        return 0.0;
    // Seeding with x[0] rather than 0 keeps the maximum of an all-negative line right. The loop
    // reads x[0] again, which cannot change an extreme.
    __m128d acc = _mm_set1_pd (x[0]);
    unsigned i = 0;
    for (; i + 4 <= n; i += 4)
        acc = Op::apply (Op::apply (acc, _mm_loadu_pd (x + i)), _mm_loadu_pd (x + i + 2));
    for (; i < n; ++i)
        acc = Op::apply (acc, _mm_set1_pd (x[i]));
    return foldHalves<Op> (acc);
}

// The lanes are the two elements of a pair and stay apart, so no final fold: (1, 5) and (4, 2)
// give (4, 5) for MaxOp.
template <typename Op>
S_Sample scan (const S_Sample* x, unsigned n)
{
    if (n == 0)
        return {};
    __m128d acc = loadPair (x);
    unsigned i = 0;
    for (; i + 4 <= n; i += 4)
        acc = Op::apply (Op::apply (Op::apply (Op::apply (acc, loadPair (x + i)), loadPair (x + i + 1)),
                                    loadPair (x + i + 2)),
                         loadPair (x + i + 3));
    for (; i < n; ++i)
        acc = Op::apply (acc, loadPair (x + i));
    return toPair (acc);
}

// Blocks of 8 as a tree of pairs.
template <typename Op>
double reduce8 (const double* x)
{
    // Unaligned loads, so getMinPad and getMaxPad accept a pad at any double address.
    const __m128d a = Op::apply (_mm_loadu_pd (x), _mm_loadu_pd (x + 2));
    const __m128d b = Op::apply (_mm_loadu_pd (x + 4), _mm_loadu_pd (x + 6));
    return foldHalves<Op> (Op::apply (a, b));
}

template <typename Op>
S_Sample reduce8 (const S_Sample* x)
{
    const __m128d a = Op::apply (Op::apply (loadPair (x), loadPair (x + 1)), Op::apply (loadPair (x + 2), loadPair (x + 3)));
    const __m128d b = Op::apply (Op::apply (loadPair (x + 4), loadPair (x + 5)), Op::apply (loadPair (x + 6), loadPair (x + 7)));
    return toPair (Op::apply (a, b));
}

// 13 becomes 20 & ~7 = 16; 0 and multiples of 8 stay as they are.
constexpr unsigned roundUpTo8 (unsigned n) { return (n + 7u) & ~7u; }
} // namespace

template <typename T>
T DelayLineBase<T>::getMax() const
{
    return scan<MaxOp> (buffer, bufferSize);
}

template <typename T>
T DelayLineBase<T>::getMin() const
{
    return scan<MinOp> (buffer, bufferSize);
}

//==============================================================================

template <typename T, DelayLineExtreme extreme>
void DelayLineExtremeBase<T, extreme>::resize (unsigned size)
{
    DelayLineBase<T>::resize (roundUpTo8 (size));
    // Sized from the bufferSize actually obtained, not from the request.
    blockExtremes.resize (this->bufferSize / 8);
    // Without its block extremes the line is emptied, and pushSample then passes samples through.
    if (blockExtremes.bufferSize != this->bufferSize / 8)
        DelayLineBase<T>::resize (0);
    pushIndex = 0;
}

template <typename T, DelayLineExtreme extreme>
void DelayLineExtremeBase<T, extreme>::clear()
{
    DelayLineBase<T>::clear();
    blockExtremes.clear();
    pushIndex = 0;
}

template <typename T, DelayLineExtreme extreme>
T DelayLineExtremeBase<T, extreme>::pushSample (T x, bool skipBlockUpdate)
{
    using Op = std::conditional_t<extreme == DelayLineExtreme::maximum, MaxOp, MinOp>;

    if (this->bufferSize == 0)
        return x;
    const T old = this->buffer[pushIndex];
    this->buffer[pushIndex] = x;
    // The whole block is reduced again because the replaced sample may have been its extreme. Slot
    // 13 refreshes entry 1 from slots 8..15. After skipped pushes, one normal push into the same
    // block makes its entry right again.
    if (! skipBlockUpdate)
        blockExtremes.buffer[pushIndex / 8] = reduce8<Op> (this->buffer + (pushIndex & ~7u));
    if (++pushIndex == this->bufferSize)
        pushIndex = 0;
    return old;
}

template <typename T>
void LongDelayLineMinBase<T>::getMinPad (const T* pad, T* out)
{
    *out = reduce8<MinOp> (pad);
}

template <typename T>
void LongDelayLineMaxBase<T>::getMaxPad (const T* pad, T* out)
{
    *out = reduce8<MaxOp> (pad);
}

// The member templates are defined in this .cpp, so another element type needs its own lines here
// to link.
template class DelayLineBase<double>;
template class DelayLineBase<S_Sample>;
template class DelayLineExtremeBase<double, DelayLineExtreme::maximum>;
template class DelayLineExtremeBase<S_Sample, DelayLineExtreme::maximum>;
template class DelayLineExtremeBase<double, DelayLineExtreme::minimum>;
template class DelayLineExtremeBase<S_Sample, DelayLineExtreme::minimum>;
template struct LongDelayLineMinBase<double>;
template struct LongDelayLineMinBase<S_Sample>;
template struct LongDelayLineMaxBase<double>;
template struct LongDelayLineMaxBase<S_Sample>;
