#pragma once

#include "KV_AlignedArray.h"
#include "KV_Sample.h"

#include <cstring>

// Sample lines (blocks of up to 32 samples with element-wise arithmetic) and delay lines that
// report the running maximum or minimum of what they hold. Mono (double) and stereo-pair
// (S_Sample) forms. Nothing here allocates except the delay lines' constructors.

// Element-wise double loops of the mono line, run through JUCE's vector operations.
namespace kv_line_ops
{
void add (double* dst, const double* src, int n);
void add (double* dst, double amount, int n);
void subtract (double* dst, const double* src, int n);
void multiply (double* dst, const double* src, int n);
void multiply (double* dst, double factor, int n);
} // namespace kv_line_ops

template <typename T, int Capacity = 32>
class SampleLineBase;

// A block of up to Capacity mono samples; every operation touches the first sampleCount.
template <int Capacity>
class SampleLineBase<double, Capacity>
{
public:
    double samples[Capacity] = {};
    int sampleCount = 0;

    void accumulate (double* dst) const { kv_line_ops::add (dst, samples, sampleCount); }

    SampleLineBase& operator*= (double g) { kv_line_ops::multiply (samples, g, sampleCount); return *this; }
    SampleLineBase& operator+= (double c) { kv_line_ops::add (samples, c, sampleCount); return *this; }
    SampleLineBase& operator/= (double g) { return *this *= 1.0 / g; }
    // A pair acts through its mean: a mono line has only the mid signal.
    SampleLineBase& operator*= (S_Sample s) { return *this *= (s.l + s.r) * 0.5; }
    SampleLineBase& operator/= (S_Sample s) { return *this *= 1.0 / ((s.l + s.r) * 0.5); }

    SampleLineBase& operator+= (const SampleLineBase& o) { kv_line_ops::add (samples, o.samples, sampleCount); return *this; }
    SampleLineBase& operator-= (const SampleLineBase& o) { kv_line_ops::subtract (samples, o.samples, sampleCount); return *this; }
    SampleLineBase& operator*= (const SampleLineBase& o) { kv_line_ops::multiply (samples, o.samples, sampleCount); return *this; }

    // Two-operand forms: a new line (zeros beyond sampleCount) holding this line's samples,
    // combined as by the in-place form.
    SampleLineBase operator+ (const SampleLineBase& o) const { return copy() += o; }
    SampleLineBase operator- (const SampleLineBase& o) const { return copy() -= o; }
    SampleLineBase operator* (const SampleLineBase& o) const { return copy() *= o; }
    SampleLineBase operator* (double g) const { return copy() *= g; }
    SampleLineBase operator/ (double g) const { return copy() /= g; }
    SampleLineBase operator* (S_Sample s) const { return copy() *= s; }
    SampleLineBase operator/ (S_Sample s) const { return copy() /= s; }

    // Mid/side gain: a mono line has no side, so this is a plain gain.
    void boostMS (double g) { *this *= g; }

private:
    SampleLineBase copy() const
    {
        SampleLineBase r;
        r.sampleCount = sampleCount;
        if (sampleCount > 0)
            std::memcpy (r.samples, samples, sizeof (double) * std::size_t (sampleCount));
        return r;
    }
};

// A block of up to Capacity stereo pairs.
template <int Capacity>
class SampleLineBase<S_Sample, Capacity>
{
public:
    S_Sample samples[Capacity];
    int sampleCount = 0;

    void accumulate (S_Sample* dst) const
    {
        for (int i = 0; i < sampleCount; ++i)
            dst[i] += samples[i];
    }

    SampleLineBase& operator*= (double g) { kv_line_ops::multiply (values(), g, 2 * sampleCount); return *this; }
    SampleLineBase& operator/= (double g) { return *this *= 1.0 / g; }
    SampleLineBase& operator+= (double c) { kv_line_ops::add (values(), c, 2 * sampleCount); return *this; }
    SampleLineBase& operator*= (S_Sample s)
    {
        for (int i = 0; i < sampleCount; ++i)
            samples[i] *= s;
        return *this;
    }
    SampleLineBase& operator/= (S_Sample s)
    {
        for (int i = 0; i < sampleCount; ++i)
            samples[i] /= s;
        return *this;
    }

    SampleLineBase& operator+= (const SampleLineBase& o) { kv_line_ops::add (values(), o.values(), 2 * sampleCount); return *this; }
    SampleLineBase& operator-= (const SampleLineBase& o) { kv_line_ops::subtract (values(), o.values(), 2 * sampleCount); return *this; }
    SampleLineBase& operator*= (const SampleLineBase& o) { kv_line_ops::multiply (values(), o.values(), 2 * sampleCount); return *this; }

    // Two-operand forms: a new line, zero beyond sampleCount, combined as by the in-place form.
    SampleLineBase operator+ (const SampleLineBase& o) const { return copy() += o; }
    SampleLineBase operator- (const SampleLineBase& o) const { return copy() -= o; }
    SampleLineBase operator* (const SampleLineBase& o) const { return copy() *= o; }
    SampleLineBase operator+ (double c) const { return copy() += c; }
    SampleLineBase operator* (double g) const { return copy() *= g; }
    SampleLineBase operator/ (double g) const { return copy() /= g; }
    SampleLineBase operator* (S_Sample s) const { return copy() *= s; }
    SampleLineBase operator/ (S_Sample s) const { return copy() /= s; }

    // Mid/side gain: g.l scales the mid, g.r the side.
    void boostMS (S_Sample g)
    {
        if (g.l == g.r)
        {
            if (g.l != 1.0)
                *this *= g.l;
            return;
        }
        for (int i = 0; i < sampleCount; ++i)
        {
            const double m = ((samples[i].l + samples[i].r) * 0.5) * g.l;
            const double s = ((samples[i].l - samples[i].r) * 0.5) * g.r;
            samples[i] = S_Sample (s + m, m - s);
        }
    }

private:
    double* values() { return &samples[0].l; }
    const double* values() const { return &samples[0].l; }

    SampleLineBase copy() const
    {
        SampleLineBase r;
        r.sampleCount = sampleCount;
        for (int i = 0; i < sampleCount; ++i)
            r.samples[i] = samples[i];
        return r;
    }
};

//==============================================================================
// Delay lines

// A line of bufferSize samples in 64-byte aligned, zero-filled storage.
template <typename T>
class DelayLineBase
{
public:
    DelayLineBase() = default;
    explicit DelayLineBase (unsigned size) { resize (size); }

    // Replaces the line by `size` zeros (allocates).
    void resize (unsigned size)
    {
        storage.allocate (size);
        buffer = storage.data();
        bufferSize = unsigned (storage.size());
    }

    void clear() { storage.clear(); }

    // The largest (smallest) of the bufferSize samples, per element for pairs; 0 for an empty line.
    T getMax() const;
    T getMin() const;

    T* buffer = nullptr;
    unsigned bufferSize = 0;

private:
    KV_AlignedArray<T> storage;
};

// Which running extreme a delay line keeps.
enum class DelayLineExtreme
{
    maximum,
    minimum
};

// A delay of bufferSize pushes that also keeps the maximum (minimum) of everything it holds,
// as one extreme per block of 8 slots: a push refreshes only the block it writes into, a query
// scans an eighth of the line. DelayLineMaxBase and DelayLineMinBase below are its two kinds.
template <typename T, DelayLineExtreme extreme>
class DelayLineExtremeBase : public DelayLineBase<T>
{
public:
    DelayLineExtremeBase() = default;
    // `size` must be a multiple of 8 (other sizes are rounded up to one).
    explicit DelayLineExtremeBase (unsigned size) { resize (size); }

    void resize (unsigned size);
    void clear();

    // Writes x and returns the value it replaces (x delayed by bufferSize pushes); with
    // skipBlockUpdate the block's stored extreme is left as it was. An empty line returns x.
    T pushSample (T x, bool skipBlockUpdate = false);

    unsigned pushIndex = 0;
    DelayLineBase<T> blockExtremes;
};

template <typename T>
class DelayLineMaxBase : public DelayLineExtremeBase<T, DelayLineExtreme::maximum>
{
public:
    using DelayLineExtremeBase<T, DelayLineExtreme::maximum>::DelayLineExtremeBase;

    // The maximum over the stored block maxima; 0 for an empty line.
    T getMax() const { return this->blockExtremes.getMax(); }
};

template <typename T>
class DelayLineMinBase : public DelayLineExtremeBase<T, DelayLineExtreme::minimum>
{
public:
    using DelayLineExtremeBase<T, DelayLineExtreme::minimum>::DelayLineExtremeBase;

    // The minimum over the stored block minima; 0 for an empty line.
    T getMin() const { return this->blockExtremes.getMin(); }
};

// Block reductions of the long extreme-value lines: *out = the minimum (maximum) of the 8
// samples pad[0..7], per element for pairs.
template <typename T>
struct LongDelayLineMinBase
{
    static void getMinPad (const T* pad, T* out);
};

template <typename T>
struct LongDelayLineMaxBase
{
    static void getMaxPad (const T* pad, T* out);
};
