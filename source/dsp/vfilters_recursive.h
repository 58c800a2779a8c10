#pragma once

#include "KV_Sample.h"
#include "vfilters_lines.h"

#include <type_traits>

// Recursive filters of first, second and third order in direct form I, for mono samples
// (double) and stereo pairs (S_Sample), with design constructors for the common responses.
//
// Coefficients: a0..a3 multiply the current input and the inputs 1..3 samples back, b1..b3
// the outputs 1..3 samples back, added with their sign:
//     y = a0 x + a1 in1 + a2 in2 + b1 out1 + b2 out2
// Frequencies are normalised (frequency / sample rate, 0.5 is Nyquist); gains are linear.
// A pair filter runs both channels with the same double coefficients: assign them from a
// designed mono filter with copyCoefficients. Block calls with n = 0 do nothing. No call
// allocates.

namespace kv_filter_detail
{
// Release-only filtering: the input passes unfiltered when it moves against the release
// (up for a peak follower, down with `valley`).
inline double releaseChoice (double x, double previous, double filtered, bool valley)
{
    const bool pass = valley ? x < previous : x > previous;
    return pass ? x : filtered;
}

inline S_Sample releaseChoice (S_Sample x, S_Sample previous, S_Sample filtered, bool valley)
{
    return { releaseChoice (x.l, previous.l, filtered.l, valley), releaseChoice (x.r, previous.r, filtered.r, valley) };
}

// copyState: a mono filter takes the mean of two states, a pair filter one state per channel.
inline void mergeState (double& dst, double a, double b) { dst = (a + b) * 0.5; }
inline void mergeState (S_Sample& dst, double a, double b) { dst = S_Sample (a, b); }
} // namespace kv_filter_detail

template <typename T>
class Filter1Base
{
public:
    double a0 = 1.0, a1 = 0.0, b1 = 0.0;
    T in1 {}, out1 {};

    T processSample (T x) { return step (x, a0, a1, b1); }
    T processSampleAB (T x, const Filter1Base& other) { return step (x, other.a0, other.a1, other.b1); }

    void processSamples (const T* src, T* dst, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            dst[i] = processSample (src[i]);
    }

    void processSamplesConst (const T* src, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            processSample (src[i]);
    }

    // The output processSample (x) would give, leaving the state alone.
    T predictSample (T x) const { return (a1 * in1 + a0 * x) + b1 * out1; }

    // Filters the line in place only in the release direction: without `valley` rises pass at
    // once and falls decay through the filter; with it the other way round. Pairs decide per
    // channel.
    void processIfRelease (SampleLineBase<T, 32>& line, bool valley)
    {
        for (int i = 0; i < line.sampleCount; ++i)
        {
            const T x = line.samples[i];
            const T y = kv_filter_detail::releaseChoice (x, out1, predictSample (x), valley);
            line.samples[i] = y;
            in1 = x;
            out1 = y;
        }
    }

    void copyState (const Filter1Base<double>& a, const Filter1Base<double>& b)
    {
        kv_filter_detail::mergeState (in1, a.in1, b.in1);
        kv_filter_detail::mergeState (out1, a.out1, b.out1);
    }

    template <typename U>
    void copyCoefficients (const Filter1Base<U>& design)
    {
        a0 = design.a0;
        a1 = design.a1;
        b1 = design.b1;
    }

    void clearState()
    {
        in1 = T {};
        out1 = T {};
    }

private:
    T step (T x, double c0, double c1, double d1)
    {
        const T y = (c1 * in1 + c0 * x) + d1 * out1;
        in1 = x;
        out1 = y;
        return y;
    }
};

template <typename T>
class Filter2Base
{
public:
    T in1 {}, in2 {}, out1 {}, out2 {};
    double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;

    T processSample (T x) { return step (x, *this); }
    T processSampleAB (T x, const Filter2Base& other) { return step (x, other); }

    void processSamples (const T* src, T* dst, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            dst[i] = step (src[i], *this);
    }

    void processSamplesConst (const T* src, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            step (src[i], *this);
    }

    void processSamplesAB (const T* src, T* dst, unsigned n, const Filter2Base& other)
    {
        for (unsigned i = 0; i < n; ++i)
            dst[i] = step (src[i], other);
    }

    void processSamplesConstAB (const T* src, unsigned n, const Filter2Base& other)
    {
        for (unsigned i = 0; i < n; ++i)
            step (src[i], other);
    }

    // processSamples with shortcuts: first order when a2 and b2 are 0, a copy and one scaling
    // when only a0 is set. src and dst may be the same array.
    void processSamplesSmart (const T* src, T* dst, unsigned n)
    {
        if (n == 0)
            return;
        if (a2 != 0.0 || b2 != 0.0)
        {
            processSamples (src, dst, n);
            return;
        }
        if (a1 != 0.0 || b1 != 0.0)
        {
            T i1 = in1, i2 = in2, o1 = out1, o2 = out2;
            for (unsigned i = 0; i < n; ++i)
            {
                const T x = src[i];
                const T y = (a0 * x + a1 * i1) + b1 * o1;
                dst[i] = y;
                i2 = i1;
                i1 = x;
                o2 = o1;
                o1 = y;
            }
            in1 = i1;
            in2 = i2;
            out1 = o1;
            out2 = o2;
            return;
        }

        // A pure gain. The state is taken before the block is scaled in place.
        const T last = src[n - 1];
        if (n >= 2)
        {
            in2 = src[n - 2];
            out2 = a0 * src[n - 2];
        }
        else
        {
            in2 = in1;
            out2 = out1;
        }
        in1 = last;
        out1 = a0 * last;

        if (src != dst)
            for (unsigned i = 0; i < n; ++i)
                dst[i] = src[i];
        if (a0 != 1.0)
            for (unsigned i = 0; i < n; ++i)
                dst[i] = a0 * dst[i];
    }

    // Two samples given newest first (in[1] is the older); only the state changes.
    void process2SamplesNative (const T* in)
    {
        const T yOld = a0 * in[1] + a1 * in1 + a2 * in2 + b1 * out1 + b2 * out2;
        const T yNew = a0 * in[0] + a1 * in[1] + a2 * in1 + b1 * yOld + b2 * out1;
        in1 = in[0];
        in2 = in[1];
        out1 = yNew;
        out2 = yOld;
    }

    // The next output is a0 x + B.
    void geta0B (double& gain, T& rest) const { geta0B (gain, rest, *this); }
    void geta0B (double& gain, T& rest, const Filter2Base& other) const
    {
        gain = other.a0;
        rest = other.a1 * in1 + other.a2 * in2 + other.b1 * out1 + other.b2 * out2;
    }

    T predictSample (T x) const { return (((a0 * x + a1 * in1) + a2 * in2) + b1 * out1) + b2 * out2; }

    // As Filter1Base::processIfRelease.
    void processIfRelease (SampleLineBase<T, 32>& line, bool valley)
    {
        for (int i = 0; i < line.sampleCount; ++i)
        {
            const T x = line.samples[i];
            const T y = kv_filter_detail::releaseChoice (x, out1, predictSample (x), valley);
            line.samples[i] = y;
            shiftIn (x, y);
        }
    }

    // One sample of release-only filtering (mono only). Afterwards the state holds the output
    // as in1, out1 and out2, and the input as in2.
    double processSampleIfRelease (double x, bool valley)
    {
        static_assert (std::is_same_v<T, double>, "processSampleIfRelease is for mono filters");
        const double y = kv_filter_detail::releaseChoice (x, out1, predictSample (x), valley);
        in1 = y;
        in2 = x;
        out1 = y;
        out2 = y;
        return y;
    }

    void copyState (const Filter2Base<double>& a, const Filter2Base<double>& b)
    {
        kv_filter_detail::mergeState (in1, a.in1, b.in1);
        kv_filter_detail::mergeState (in2, a.in2, b.in2);
        kv_filter_detail::mergeState (out1, a.out1, b.out1);
        kv_filter_detail::mergeState (out2, a.out2, b.out2);
    }

    template <typename U>
    void copyCoefficients (const Filter2Base<U>& design)
    {
        setCoefficients (design.a0, design.a1, design.a2, design.b1, design.b2);
    }

    void clearState()
    {
        in1 = in2 = out1 = out2 = T {};
    }

protected:
    void setCoefficients (double c0, double c1, double c2, double d1, double d2)
    {
        a0 = c0;
        a1 = c1;
        a2 = c2;
        b1 = d1;
        b2 = d2;
    }

private:
    T step (T x, const Filter2Base& c)
    {
        const T y = (((c.a0 * x + c.a1 * in1) + c.a2 * in2) + c.b1 * out1) + c.b2 * out2;
        shiftIn (x, y);
        return y;
    }

    // The state after input x gave output y.
    void shiftIn (T x, T y)
    {
        in2 = in1;
        in1 = x;
        out2 = out1;
        out1 = y;
    }
};

template <typename T>
class Filter3Base
{
public:
    T in1 {}, in2 {}, in3 {}, out1 {}, out2 {}, out3 {};
    double a0 = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0;

    T processSample (T x)
    {
        const T y = (((((a0 * x + a1 * in1) + a2 * in2) + a3 * in3) + b1 * out1) + b2 * out2) + b3 * out3;
        in3 = in2;
        in2 = in1;
        in1 = x;
        out3 = out2;
        out2 = out1;
        out1 = y;
        return y;
    }

    void processSamples (const T* src, T* dst, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            dst[i] = processSample (src[i]);
    }

    template <typename U>
    void copyCoefficients (const Filter3Base<U>& design)
    {
        a0 = design.a0;
        a1 = design.a1;
        a2 = design.a2;
        a3 = design.a3;
        b1 = design.b1;
        b2 = design.b2;
        b3 = design.b3;
    }

    void clearState()
    {
        in1 = in2 = in3 = out1 = out2 = out3 = T {};
    }
};

//==============================================================================
// Designs. Each clears the state. At and above Nyquist (f >= 0.5) a design falls back to the
// response noted with it.

// First-order Butterworth lowpass (bilinear transform; `fast`: without pre-warping).
// f >= 0.5 or NaN: passes the signal.
class ButLPFilter1 : public Filter1Base<double>
{
public:
    explicit ButLPFilter1 (double f, bool fast = false);
    // Redesign with a polynomial stand-in for the tangent, for control-rate updates.
    void fastCalc1 (double f);
};

// First-order Butterworth highpass. f >= 0.5: outputs 0.
class ButHPFilter1 : public Filter1Base<double>
{
public:
    explicit ButHPFilter1 (double f);
};

// Second-order lowpass (the Audio EQ Cookbook's without `fast`). f >= 0.5: passes the signal.
class LPFilter2 : public Filter2Base<double>
{
public:
    LPFilter2 (double f, double q, bool fast = false);
};

// Cookbook highpass. f > 0.5: outputs 0.
class HPFilter2 : public Filter2Base<double>
{
public:
    HPFilter2 (double f, double q);
};

// Cookbook high shelf; `gain` is the linear gain above f. f >= 0.5: passes the signal.
class HSFilter2 : public Filter2Base<double>
{
public:
    HSFilter2 (double f, double q, double gain);
};

// Cookbook low shelf. f >= 0.5: a plain gain of `gain`.
class LSFilter2 : public Filter2Base<double>
{
public:
    LSFilter2 (double f, double q, double gain);
};

// Cookbook peaking filter. f >= 0.5: passes the signal.
class PeakFilter2 : public Filter2Base<double>
{
public:
    PeakFilter2 (double f, double q, double gain);
};

// Second-order Bessel lowpass, pre-warped at f; `normalise` moves its -3 dB point near f.
// f >= 0.5 (after normalising): passes the signal.
class LPBessel2 : public Filter2Base<double>
{
public:
    LPBessel2 (double f, bool normalise);
};

// Cookbook allpass. f >= 0.5: passes the signal.
class APFilter2 : public Filter2Base<double>
{
public:
    APFilter2 (double f, double q);
};

// Tilt around f: 1 / gain at DC, gain at Nyquist, exactly 1 at f. f must lie below 0.5.
class TiltFilter2 : public Filter2Base<double>
{
public:
    TiltFilter2 (double f, double gain);
};

// Third-order Bessel lowpass with its -3 dB point at f. f >= 0.5: passes the signal.
class LPBessel3 : public Filter3Base<double>
{
public:
    explicit LPBessel3 (double f);

    // The -3 dB angular frequency of the prototype 15 / (s^3 + 6 s^2 + 15 s + 15).
    static constexpr double w0_fix = 1.7556723686812092;
};
