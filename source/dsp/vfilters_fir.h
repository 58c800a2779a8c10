#pragma once

#include "KV_AlignedArray.h"
#include "KV_Sample.h"

#include <cstring>

// FIR kernels, input histories and the half-band resamplers used for oversampling.
//
// Oversampling one channel (all stages built with 125 taps and the designed coefficients):
//   x2: FirFilterHalfBandBase (gain 2): pushSample (x), getSamples (two samples); back down
//       with Downsampler2xBase::processSample (the two samples, older first).
//   x4: Upsampler4xBase::processSample (x, four samples); Downsampler4xBase::processSample.
//   x8: the x2 upsampler, then one Upsampler4xBase per output sample; a Downsampler4xBase on
//       samples 0..3 and again on 4..7, then a Downsampler2xBase on its two results.
// The chain delays at the base rate are 61 (x2), 92 (x4) and 107 (x8) samples: x2 is
// Downsampler2xBase::getLatency(), x4 Downsampler4xBase::getLatency(), and x8 the x4 chain's
// delay / 2 + the x2 chain's (integer division). Nothing allocates after
// construction; every object belongs to one channel on one thread.

// Dot-product kernels on coefficient arrays that are 16-byte aligned and carry zeros up to
// the next whole block of the kernel (8 doubles, 16 floats, 4 pairs): every loop runs over
// whole blocks. The coefficients below hold 16-value blocks, which suits every kernel.
template <typename T, typename C>
class FirFilterBase
{
public:
    // Taps, then zeros up to the next multiple of 16 values. The zero tail must stay 0.
    KV_AlignedArray<C> coefficients;
    unsigned numCoefficients = 0;

    FirFilterBase() = default;
    FirFilterBase (const C* taps, unsigned count) { setCoefficients (taps, count); }

    // Copies `count` taps into fresh aligned storage with its zero tail (allocates).
    void setCoefficients (const C* taps, unsigned count)
    {
        coefficients.allocate (roundUp (count == 0 ? 1u : count, 16u));
        numCoefficients = coefficients.size() == 0 ? 0u : count;
        if (numCoefficients > 0)
            std::memcpy (coefficients.data(), taps, sizeof (C) * numCoefficients);
    }

    // The dot product of the window x (newest first) with this filter's taps.
    T convolve (const T* x) const { return fast_convolve (x, coefficients.data(), numCoefficients); }

    // sum of c[i] x[i] over i below n taken up to the kernel's block (see the .cpp for the
    // exact summation order of each element type). n = 0 gives 0.
    static T fast_convolve (const T* x, const C* c, unsigned n);
    // Mono types: the same as fast_convolve. Pairs: half-band forms that add only the taps of
    // odd index (02) or of index not divisible by 4 (04), plus the tap n / 2. n = 0 gives 0.
    static T fast_convolve02 (const T* x, const C* c, unsigned n) { return fast_convolve (x, c, n); }
    static T fast_convolve04 (const T* x, const C* c, unsigned n) { return fast_convolve (x, c, n); }
    // Three filters on one window; c interleaves blocks of 4 taps of filter 1, 2 and 3, and n
    // counts the coefficient entries (3 x the taps taken up to a multiple of 4).
    static void fast_convolve_p3 (const T* x, const C* c, unsigned n, T* o1, T* o2, T* o3);

    static constexpr unsigned roundUp (unsigned n, unsigned block) { return (n + block - 1) / block * block; }
};

template <> double FirFilterBase<double, double>::fast_convolve (const double*, const double*, unsigned);
template <> void FirFilterBase<double, double>::fast_convolve_p3 (const double*, const double*, unsigned, double*, double*, double*);
template <> float FirFilterBase<float, float>::fast_convolve (const float*, const float*, unsigned);
template <> void FirFilterBase<float, float>::fast_convolve_p3 (const float*, const float*, unsigned, float*, float*, float*);
template <> S_Sample FirFilterBase<S_Sample, double>::fast_convolve (const S_Sample*, const double*, unsigned);
template <> S_Sample FirFilterBase<S_Sample, double>::fast_convolve02 (const S_Sample*, const double*, unsigned);
template <> S_Sample FirFilterBase<S_Sample, double>::fast_convolve04 (const S_Sample*, const double*, unsigned);
template <> void FirFilterBase<S_Sample, double>::fast_convolve_p3 (const S_Sample*, const double*, unsigned, S_Sample*, S_Sample*, S_Sample*);
template <> void FirFilterBase<F_Sample, float>::fast_convolve_p3 (const F_Sample*, const float*, unsigned, F_Sample*, F_Sample*, F_Sample*);

// The last `length` input samples, newest first, in one contiguous window: data[writeIndex + k]
// is the sample pushed k pushes ago. The storage holds 2 x length samples plus a zero pad
// for the block-wise reads of the kernels, so a window never wraps.
template <typename T>
class FirHistoryBase
{
public:
    KV_AlignedArray<T> data;
    unsigned length = 0;
    unsigned writeIndex = 0;

    FirHistoryBase() = default;
    FirHistoryBase (unsigned historyLength, unsigned readWindow) { allocate (historyLength, readWindow); }

    // `readWindow`: the most values a kernel reads from one window (taps, before rounding).
    void allocate (unsigned historyLength, unsigned readWindow)
    {
        data.allocate (2 * std::size_t (historyLength) + FirFilterBase<T, T>::roundUp (readWindow, 16u));
        length = data.size() == 0 ? 0u : historyLength;
        writeIndex = length;
    }

    // Adds x as the newest sample; a history of length 0 ignores it. Once per `length`
    // pushes the window is copied to the upper half.
    void pushSample (T x)
    {
        if (length == 0)
            return;
        if (writeIndex == 0)
        {
            std::memcpy (static_cast<void*> (data.data() + length), data.data(), sizeof (T) * length);
            writeIndex = length;
        }
        data[--writeIndex] = x;
    }

    const T* window() const { return data.data() + writeIndex; }

    void clear()
    {
        data.clear();
        writeIndex = length;
    }
};

// Half-band lowpass split into its polyphase parts: the centre tap and the branch of taps at
// odd distance from the centre. Used directly as the x2 upsampler (gain 2) and as the base of
// the x2 downsampler (gain 1). Only the double instance exists.
template <typename T, typename C>
class FirFilterHalfBandBase
{
public:
    // `coeffs`: numTaps full-rate taps used unchanged, or null for the designed prototype.
    // The tap count must be odd and at least 3.
    FirFilterHalfBandBase (unsigned numTaps, double gain, const double* coeffs = nullptr);

    KV_AlignedArray<double> prototype; // numTaps full-rate taps
    unsigned numTaps = 0;
    FirFilterBase<T, C> branchFilter;
    FirHistoryBase<T> inputHistory;
    C centreTap = 0;

    void pushSample (T x) { inputHistory.pushSample (x); }
    // After one push of x[m]: out[0] = the centre phase (x[m - length / 2] x centreTap),
    // out[1] = the branch convolution: the next two samples of the signal upsampled by 2.
    void getSamples (T* out) const;
    T getCentreSample() const { return inputHistory.data[inputHistory.writeIndex + inputHistory.length / 2] * centreTap; }
    T getBranchSample() const;

    // History to zeros; the coefficients remain.
    void clear() { inputHistory.clear(); }

    unsigned getBranchLength() const { return branchFilter.numCoefficients; }

    // The closed-form half-band design: a sinc at half the band, windowed by a seven-term
    // cosine window, halved. Taps at even non-zero distance from the centre are exactly 0,
    // the centre tap is 0.5 and the taps sum to 1. Computed once per tap count and process.
    static void designPrototype (unsigned numTaps, double* out);

private:
    static void computePrototype (unsigned numTaps, double* out);
};

// Decimation by 2: the centre phase runs through a delay line of D = (l + 1) / 2 - 1 older
// samples, the branch through the history of newer samples.
template <typename T>
class Downsampler2xBase : public FirFilterHalfBandBase<T, T>
{
public:
    explicit Downsampler2xBase (unsigned numTaps, const double* coeffs = nullptr);

    KV_AlignedArray<T> centreDelay;
    unsigned centreDelayLength = 0;
    unsigned centreDelayIndex = 0;

    // in[0] the older, in[1] the newer input sample; returns one output sample.
    T processSample (const T* in);

    void clear();

    // Delay in samples at the output rate (l - 1; 61 for 125 taps).
    int getLatency() const { return int (this->getBranchLength()) - 1; }
};

// Decimation by 4 as two x2 stages. The outer stage pairs the previous call's second inner
// output (centre path) with this call's first, so the delays stay whole base-rate samples.
template <typename T>
class Downsampler4xBase
{
public:
    explicit Downsampler4xBase (unsigned numTaps, const double* coeffs = nullptr);

    Downsampler2xBase<T> outerStage;
    Downsampler2xBase<T> innerStage;
    T carry = 0;

    // Four input samples, oldest first; returns one output sample.
    T processSample (const T* in);

    void clear();

    // Delay in samples at the output rate: (l_inner - 1) / 2 + l_outer (92 for 125 taps).
    int getLatency() const { return (int (innerStage.getBranchLength()) - 1) / 2 + int (outerStage.getBranchLength()); }
};

// Interpolation by 4 as two x2 stages of gain 2.
template <typename T>
class Upsampler4xBase
{
public:
    explicit Upsampler4xBase (unsigned numTaps, const double* coeffs = nullptr);

    FirFilterHalfBandBase<T, T> stage1;
    FirFilterHalfBandBase<T, T> stage2;

    // Writes the next four samples of x upsampled by 4, oldest first.
    void processSample (T x, T* out);

    void clear();
};
