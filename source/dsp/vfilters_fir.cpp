/*
 * Computes FIR convolutions with SSE2 and builds half-band filters and 2x and 4x resamplers on
 * them. Construction reduces a half-band design to a centre tap and a branch filter holding the
 * taps of the other parity. At run time a sample is pushed into the history first, then the branch
 * is convolved; the 4x classes chain such stages, so their order of pushes and reads matters.
 * Designs are shared between filters through a map behind a mutex.
 */
#include "vfilters_fir.h"

#include "vfilters_sse.h"

#include <cmath>
#include <map>
#include <mutex>
#include <vector>
#include <emmintrin.h>

namespace
{
inline double sumHighLow (__m128d v) { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)) + _mm_cvtsd_f64 (v); }

// Elements 1 + 0 + 2 + 3, in that order.
inline float sum1023 (__m128 v)
{
    alignas (16) float e[4];
    _mm_store_ps (e, v);
    return ((e[1] + e[0]) + e[2]) + e[3];
}

using vfilters_sse::loadPair;
using vfilters_sse::toPair;

inline __m128d mac (__m128d acc, __m128d x, __m128d c) { return _mm_add_pd (acc, _mm_mul_pd (x, c)); }
inline __m128 mac (__m128 acc, __m128 x, __m128 c) { return _mm_add_ps (acc, _mm_mul_ps (x, c)); }

// Works in blocks of eight: n = 9 reads 16 elements of both arrays, so x must be readable that far
// and c padded with zeros. The aligned loads need c on a 16-byte boundary; x may start anywhere,
// as a sliding window does.
double convolveDouble (const double* x, const double* c, unsigned n)
{
    const unsigned m = FirFilterBase<double, double>::roundUp (n, 8);
    // Four independent sums let the processor overlap the additions instead of waiting for each
    // one.
    __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd(), s45 = _mm_setzero_pd(), s67 = _mm_setzero_pd();
    for (unsigned i = 0; i < m; i += 8)
    {
        s01 = mac (s01, _mm_loadu_pd (x + i), _mm_load_pd (c + i));
        s23 = mac (s23, _mm_loadu_pd (x + i + 2), _mm_load_pd (c + i + 2));
        s45 = mac (s45, _mm_loadu_pd (x + i + 4), _mm_load_pd (c + i + 4));
        s67 = mac (s67, _mm_loadu_pd (x + i + 6), _mm_load_pd (c + i + 6));
    }
    return sumHighLow (_mm_add_pd (_mm_add_pd (s67, s45), _mm_add_pd (s01, s23)));
}

// Same scheme and demands as convolveDouble(), with sixteen floats a block: n = 17 reads 32
// elements.
float convolveFloat (const float* x, const float* c, unsigned n)
{
    const unsigned m = FirFilterBase<float, float>::roundUp (n, 16);
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
    for (unsigned i = 0; i < m; i += 16)
    {
        s0 = mac (s0, _mm_loadu_ps (x + i), _mm_load_ps (c + i));
        s1 = mac (s1, _mm_loadu_ps (x + i + 4), _mm_load_ps (c + i + 4));
        s2 = mac (s2, _mm_loadu_ps (x + i + 8), _mm_load_ps (c + i + 8));
        s3 = mac (s3, _mm_loadu_ps (x + i + 12), _mm_load_ps (c + i + 12));
    }
    return sum1023 (_mm_add_ps (_mm_add_ps (s0, s1), _mm_add_ps (s3, s2)));
}

// Partial sums of a pair window over i mod 4, for the phases selected by `use`.
struct PairSums
{
    __m128d s[4] = { _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd() };
};

// The flags are compile-time constants, so unselected phases cost nothing in the loop and their
// sums stay zero. Each coefficient is spread over both lanes to filter the two channels alike.
template <bool P0, bool P1, bool P2, bool P3>
PairSums pairPartialSums (const S_Sample* x, const double* c, unsigned n)
{
    PairSums r;
    const unsigned m = FirFilterBase<S_Sample, double>::roundUp (n, 4);
    for (unsigned i = 0; i < m; i += 4)
    {
        if (P0)
            r.s[0] = mac (r.s[0], loadPair (x + i), _mm_set1_pd (c[i]));
        if (P1)
            r.s[1] = mac (r.s[1], loadPair (x + i + 1), _mm_set1_pd (c[i + 1]));
        if (P2)
            r.s[2] = mac (r.s[2], loadPair (x + i + 2), _mm_set1_pd (c[i + 2]));
        if (P3)
            r.s[3] = mac (r.s[3], loadPair (x + i + 3), _mm_set1_pd (c[i + 3]));
    }
    return r;
}

inline __m128d centreTerm (const S_Sample* x, const double* c, unsigned n)
{
    return _mm_mul_pd (loadPair (x + n / 2), _mm_set1_pd (c[n / 2]));
}

} // namespace

//==============================================================================
// Kernels

template <>
double FirFilterBase<double, double>::fast_convolve (const double* x, const double* c, unsigned n)
{
    return convolveDouble (x, c, n);
}

template <>
float FirFilterBase<float, float>::fast_convolve (const float* x, const float* c, unsigned n)
{
    return convolveFloat (x, c, n);
}

template <>
S_Sample FirFilterBase<S_Sample, double>::fast_convolve (const S_Sample* x, const double* c, unsigned n)
{
    const PairSums p = pairPartialSums<true, true, true, true> (x, c, n);
    return toPair (_mm_add_pd (_mm_add_pd (p.s[3], p.s[2]), _mm_add_pd (p.s[0], p.s[1])));
}

// Sums the odd taps and adds the centre tap, taking the other even taps as zero. That equals the
// full convolution only for a half-band filter with an even centre index: n = 9 uses taps 1, 3, 5,
// 7 and 4. For n = 7 the centre, tap 3, would count twice.
template <>
S_Sample FirFilterBase<S_Sample, double>::fast_convolve02 (const S_Sample* x, const double* c, unsigned n)
{
    // centreTerm() would read element 0 of an empty window.
    if (n == 0)
        return {};
    const PairSums p = pairPartialSums<false, true, false, true> (x, c, n);
    return toPair (_mm_add_pd (_mm_add_pd (p.s[3], p.s[1]), centreTerm (x, c, n)));
}

// Skips the multiples of four except the centre, so those taps must be zero and n / 2 a multiple
// of four: n = 17 skips 0, 4, 12 and 16 and adds tap 8.
template <>
S_Sample FirFilterBase<S_Sample, double>::fast_convolve04 (const S_Sample* x, const double* c, unsigned n)
{
    if (n == 0)
        return {};
    const PairSums p = pairPartialSums<false, true, true, true> (x, c, n);
    return toPair (_mm_add_pd (_mm_add_pd (_mm_add_pd (p.s[3], p.s[2]), p.s[1]), centreTerm (x, c, n)));
}

// Runs three filters over the same input in one pass. Their taps are interleaved in groups of
// four, and n counts them all: n = 24 means eight taps each. n must be a multiple of 12, as a
// shorter remainder is not processed.
template <>
void FirFilterBase<double, double>::fast_convolve_p3 (const double* x, const double* c, unsigned n, double* o1, double* o2, double* o3)
{
    __m128d a1 = _mm_setzero_pd(), a2 = _mm_setzero_pd(), a3 = _mm_setzero_pd();
    for (unsigned b = 0, i = 0; b + 12 <= n; b += 12, i += 4)
    {
        const __m128d x0 = _mm_loadu_pd (x + i), x1 = _mm_loadu_pd (x + i + 2);
        a1 = mac (mac (a1, x0, _mm_load_pd (c + b)), x1, _mm_load_pd (c + b + 2));
        a2 = mac (mac (a2, x0, _mm_load_pd (c + b + 4)), x1, _mm_load_pd (c + b + 6));
        a3 = mac (mac (a3, x0, _mm_load_pd (c + b + 8)), x1, _mm_load_pd (c + b + 10));
    }
    *o1 = sumHighLow (a1);
    *o2 = sumHighLow (a2);
    *o3 = sumHighLow (a3);
}

template <>
void FirFilterBase<float, float>::fast_convolve_p3 (const float* x, const float* c, unsigned n, float* o1, float* o2, float* o3)
{
    __m128 a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();
    for (unsigned b = 0, i = 0; b + 12 <= n; b += 12, i += 4)
    {
        const __m128 x0 = _mm_loadu_ps (x + i);
        a1 = mac (a1, x0, _mm_load_ps (c + b));
        a2 = mac (a2, x0, _mm_load_ps (c + b + 4));
        a3 = mac (a3, x0, _mm_load_ps (c + b + 8));
    }
    *o1 = sum1023 (a1);
    *o2 = sum1023 (a2);
    *o3 = sum1023 (a3);
}

template <>
void FirFilterBase<S_Sample, double>::fast_convolve_p3 (const S_Sample* x, const double* c, unsigned n, S_Sample* o1, S_Sample* o2, S_Sample* o3)
{
    __m128d a1 = _mm_setzero_pd(), a2 = _mm_setzero_pd(), a3 = _mm_setzero_pd();
    for (unsigned b = 0, i = 0; b + 12 <= n; b += 12, i += 4)
    {
        for (unsigned t = 0; t < 4; ++t)
        {
            const __m128d v = loadPair (x + i + t);
            a1 = mac (a1, v, _mm_set1_pd (c[b + t]));
            a2 = mac (a2, v, _mm_set1_pd (c[b + 4 + t]));
            a3 = mac (a3, v, _mm_set1_pd (c[b + 8 + t]));
        }
    }
    *o1 = toPair (a1);
    *o2 = toPair (a2);
    *o3 = toPair (a3);
}

template <>
void FirFilterBase<F_Sample, float>::fast_convolve_p3 (const F_Sample* x, const float* c, unsigned n, F_Sample* o1, F_Sample* o2, F_Sample* o3)
{
    // Two pairs per vector: (l0, r0, l1, r1) times (c0, c0, c1, c1).
    __m128 a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();
    // Reading the pairs as one float array needs F_Sample to be just l followed by r. Below, i
    // counts floats, so four taps advance it by eight.
    const float* xf = &x->l;
    for (unsigned b = 0, i = 0; b + 12 <= n; b += 12, i += 8)
    {
        const __m128 x01 = _mm_loadu_ps (xf + i), x23 = _mm_loadu_ps (xf + i + 4);
        const __m128 c1 = _mm_load_ps (c + b), c2 = _mm_load_ps (c + b + 4), c3 = _mm_load_ps (c + b + 8);
        // unpacklo doubles taps 0 and 1 of a group, unpackhi taps 2 and 3, so both channels of a
        // pair meet the same tap.
        a1 = mac (mac (a1, x01, _mm_unpacklo_ps (c1, c1)), x23, _mm_unpackhi_ps (c1, c1));
        a2 = mac (mac (a2, x01, _mm_unpacklo_ps (c2, c2)), x23, _mm_unpackhi_ps (c2, c2));
        a3 = mac (mac (a3, x01, _mm_unpacklo_ps (c3, c3)), x23, _mm_unpackhi_ps (c3, c3));
    }
    auto fold = [] (__m128 v)
    {
        alignas (16) float e[4];
        _mm_store_ps (e, v);
        return F_Sample (e[0] + e[2], e[1] + e[3]);
    };
    *o1 = fold (a1);
    *o2 = fold (a2);
    *o3 = fold (a3);
}

//==============================================================================
// Half-band design and split

namespace
{
// The designs made so far, by tap count: every stage of every instance uses the same few.
std::mutex designsLock;
// Used only under designsLock. Entries are never changed or removed, so the map grows by one
// vector per distinct tap count.
std::map<unsigned, std::vector<double>> designs;
} // namespace

// The lock is not held while computing, so two threads may make the same design at once; emplace()
// then keeps the first, and both hold equal values.
template <typename T, typename C>
void FirFilterHalfBandBase<T, C>::designPrototype (unsigned numTaps, double* out)
{
    {
        const std::lock_guard<std::mutex> guard (designsLock);
        const auto found = designs.find (numTaps);
        if (found != designs.end())
        {
            std::copy (found->second.begin(), found->second.end(), out);
            return;
        }
    }
    std::vector<double> made (numTaps);
    computePrototype (numTaps, made.data());
    // The copy must precede the move below, which can leave the vector empty.
    std::copy (made.begin(), made.end(), out);
    const std::lock_guard<std::mutex> guard (designsLock);
    designs.emplace (numTaps, std::move (made));
}

// Windowed sinc with its cutoff at a quarter of the sample rate. For numTaps = 7 the centre is 3:
// tap 3 is 0.5, taps 1 and 5 are zero, and taps 2 and 4 are about 0.318 times the window.
template <typename T, typename C>
void FirFilterHalfBandBase<T, C>::computePrototype (unsigned numTaps, double* out)
{
    // Seven-term cosine window (minimum sidelobe family).
    static constexpr double A[7] = { 0.2712203605850388,   0.4334446123274422,    0.2180041228929303,
                                     0.06578534329560609,  0.01076186730534183,   0.0007700127105808265,
                                     1.368088305992921e-05 };
    static constexpr double PI = 3.141592653589793;
    static constexpr double TWO_PI_M[6] = { 2 * PI, 4 * PI, 6 * PI, 8 * PI, 10 * PI, 12 * PI };

    const double m = double (numTaps) - 1.0;
    const double centre = 0.5 * m;
    for (unsigned k = 0; k < numTaps; ++k)
    {
        const double x = (double (k) - centre) * 0.5;
        double s;
        // Zero is tested first because it is an integer too, and the sinc's limit there is 1.
        // Other integers give exactly 0, where the sine would leave a rounding residue.
        if (x == 0.0)
            s = 1.0;
        else if (x == std::floor (x))
            s = 0.0;
        else
            s = std::sin (PI * x) / (PI * x);

        // A single tap makes m zero; t = 0 then avoids 0 / 0.
        const double t = m > 0.0 ? double (k) / m : 0.0;
        const double w = A[0] - A[1] * std::cos (TWO_PI_M[0] * t) + A[2] * std::cos (TWO_PI_M[1] * t)
                         - A[3] * std::cos (TWO_PI_M[2] * t) + A[4] * std::cos (TWO_PI_M[3] * t)
                         - A[5] * std::cos (TWO_PI_M[4] * t) + A[6] * std::cos (TWO_PI_M[5] * t);
        out[k] = 0.5 * w * s;
    }
}

// Supplied coefficients must number taps; they are copied, so the caller's array may go away
// afterwards. With no taps or no memory for them, the constructor returns before setting up branch
// and history.
template <typename T, typename C>
FirFilterHalfBandBase<T, C>::FirFilterHalfBandBase (unsigned taps, double gain, const double* coeffs)
    : prototype (taps), numTaps (taps)
{
    if (taps == 0 || prototype.size() != taps)
        return;
    if (coeffs != nullptr)
        std::memcpy (prototype.data(), coeffs, sizeof (double) * taps);
    else
        designPrototype (taps, prototype.data());

    const unsigned e = taps / 2;
    centreTap = C (gain * prototype[e]);

    // The branch takes the taps whose parity differs from the centre's: 0, 2, 4, 6 for taps = 7
    // (centre 3), and 1, 3, 5, 7 for taps = 9 (centre 4). Both give length 4.
    const unsigned branchLength = e % 2 == 0 ? e : e + 1;
    KV_AlignedArray<C> branch (branchLength);
    if (branch.size() != branchLength)
        return;
    // Taps of the centre's parity are dropped, so supplied coefficients must be zero there, apart
    // from the centre itself.
    for (unsigned k = 0; k < taps; ++k)
        if (k != e && (k % 2) != (e % 2))
            branch[k / 2] = C (gain * prototype[k]);

    branchFilter.setCoefficients (branch.data(), branchLength);
    inputHistory.allocate (e + 1, branchLength);
}

// Does not advance the history, so the new sample must be pushed before this call.
template <typename T, typename C>
T FirFilterHalfBandBase<T, C>::getBranchSample() const
{
    return FirFilterBase<T, C>::fast_convolve (inputHistory.window(), branchFilter.coefficients.data(),
                                               branchFilter.numCoefficients);
}

template <typename T, typename C>
void FirFilterHalfBandBase<T, C>::getSamples (T* out) const
{
    out[0] = getCentreSample();
    out[1] = getBranchSample();
}

//==============================================================================
// Resamplers

template <typename T>
Downsampler2xBase<T>::Downsampler2xBase (unsigned taps, const double* coeffs)
    : FirFilterHalfBandBase<T, T> (taps, 1.0, coeffs)
{
    // The delay lines the centre tap up with the branch. With taps = 7, the newest in[1] meets tap
    // 0 and in[0] tap 1, so tap 3 needs the in[0] of one call earlier: length 4 gives d = 1. The
    // condition keeps the unsigned subtraction from wrapping at length 0.
    const unsigned l = this->getBranchLength();
    const unsigned d = (l + 1) / 2 >= 1 ? (l + 1) / 2 - 1 : 0;
    centreDelay.allocate (d);
    centreDelayLength = unsigned (centreDelay.size());
}

template <typename T>
T Downsampler2xBase<T>::processSample (const T* in)
{
    T centre = in[0];
    if (centreDelayLength > 0)
    {
        // Reading the slot before overwriting it delays in[0] by exactly centreDelayLength calls.
        centre = centreDelay[centreDelayIndex];
        centreDelay[centreDelayIndex] = in[0];
        if (++centreDelayIndex == centreDelayLength)
            centreDelayIndex = 0;
    }
    const T centrePart = centre * this->centreTap;
    this->inputHistory.pushSample (in[1]);
    return this->getBranchSample() + centrePart;
}

template <typename T>
void Downsampler2xBase<T>::clear()
{
    // The qualified name is needed, since a plain clear() would call this method again.
    FirFilterHalfBandBase<T, T>::clear();
    centreDelay.clear();
    centreDelayIndex = 0;
}

template <typename T>
Downsampler4xBase<T>::Downsampler4xBase (unsigned taps, const double* coeffs)
    : outerStage (taps, coeffs), innerStage (taps, coeffs)
{
}

// Four input samples become two in the inner stage and one in the outer. The second inner result
// waits in carry for the next call: after clear(), inner results m0, m1, m2, m3 reach the outer
// stage as (0, m0), then (m1, m2).
template <typename T>
T Downsampler4xBase<T>::processSample (const T* in)
{
    const T previous = carry;
    const T a = innerStage.processSample (in);
    carry = innerStage.processSample (in + 2);
    const T pair[2] = { previous, a };
    return outerStage.processSample (pair);
}

// Without resetting carry, the next call would still feed the outer stage a sample from before the
// clear.
template <typename T>
void Downsampler4xBase<T>::clear()
{
    outerStage.clear();
    innerStage.clear();
    carry = T (0);
}

// Doubling the rate spreads the signal over twice as many samples, and gain 2 per stage makes up
// for it: the designed centre tap of 0.5 becomes 1.
template <typename T>
Upsampler4xBase<T>::Upsampler4xBase (unsigned taps, const double* coeffs)
    : stage1 (taps, 2.0, coeffs), stage2 (taps, 2.0, coeffs)
{
}

// Stage 1 turns x into m and o, and stage 2 turns each into two outputs. m must be pushed and read
// out before o, because getSamples() reflects the latest push.
template <typename T>
void Upsampler4xBase<T>::processSample (T x, T* out)
{
    stage1.pushSample (x);
    const T m = stage1.getCentreSample();
    const T o = stage1.getBranchSample();
    stage2.pushSample (m);
    stage2.getSamples (out);
    stage2.pushSample (o);
    stage2.getSamples (out + 2);
}

template <typename T>
void Upsampler4xBase<T>::clear()
{
    stage1.clear();
    stage2.clear();
}

template class FirFilterHalfBandBase<double, double>;
template class Downsampler2xBase<double>;
template class Downsampler4xBase<double>;
template class Upsampler4xBase<double>;
