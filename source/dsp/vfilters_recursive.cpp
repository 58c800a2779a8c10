/*
 * Computes the coefficients of first-, second- and third-order recursive filters from a frequency
 * f in cycles per sample, where 0.5 is Nyquist. Each design clears the filter state before it sets
 * coefficients, so retuning through one also drops the signal history. The a values weight the
 * inputs and the b values the past outputs, with the sign for feedback that is added. Most designs
 * replace f at or above Nyquist by a fixed response: pass-through, silence or a plain gain.
 */
#include "vfilters_recursive.h"

#include <cmath>

namespace
{
constexpr double PI = 3.141592653589793;

// w = 2 pi f, computed as (f + f) x pi in every design.
inline double angle (double f) { return (f + f) * PI; }

// 1 / tan (pi f): the bilinear transform's constant.
inline double bilinearK (double f) { return 1.0 / std::tan (angle (f) * 0.5); }

// Shared terms of the designs written in sin w and cos w; q divides, so it must not be 0.
struct Trig
{
    double s, c, alpha;
    Trig (double f, double q)
    {
        const double w = angle (f);
        s = std::sin (w);
        c = std::cos (w);
        alpha = s / (2.0 * q);
    }
};

// k is 1 / tan (pi f) or an approximation of it. The gain at DC, (a0 + a1) / (1 - b1), is 1 for
// any finite positive k; k = 1 (f = 0.25) gives 0.5, 0.5 and 0.
void setFirstOrderLowpass (Filter1Base<double>& filter, double k)
{
    filter.a0 = filter.a1 = 1.0 / (k + 1.0);
    filter.b1 = (k - 1.0) / (k + 1.0);
}
} // namespace

ButLPFilter1::ButLPFilter1 (double f, bool fast)
{
    clearState();
    // Written as a negation so that a NaN frequency also ends in the pass-through.
    if (! (f < 0.5))
    {
        a0 = 1.0;
        a1 = b1 = 0.0;
        return;
    }
    const double w = angle (f);
    // The fast form takes tan (w / 2) as w / 2, close for small f only: at 0.25, k is 1.273
    // instead of 1 and the corner falls to about 0.212.
    setFirstOrderLowpass (*this, fast ? 2.0 / w : 1.0 / std::tan (w * 0.5));
}

void ButLPFilter1::fastCalc1 (double f)
{
    clearState();
    // Half the angle used elsewhere, so the polynomials below approximate tan (w) directly. The
    // clamp starts at f = 1 / pi, about 0.318.
    const double w = PI * f;
    if (w > 1.0)
    {
        // The exact design at w = 1.
        a0 = a1 = 0.6089790492831956;
        b1 = -0.2179580985663911;
        return;
    }
    // The two cubics meet at 0.5842 (t about 0.6612), and the second reaches tan (1) = 1.5574 at w
    // = 1, so the coefficients do not jump at either limit.
    double t;
    if (w < 0.5842)
        t = w * ((1.0 + (-0.071583571) * w) + 0.508666341 * w * w);
    else
        t = 3.192015835 * w * w * w + ((4.237860664 * w - 0.6782741) + (-5.194194674) * w * w);
    setFirstOrderLowpass (*this, 1.0 / t);
}

ButHPFilter1::ButHPFilter1 (double f)
{
    clearState();
    if (f >= 0.5)
    {
        a0 = a1 = b1 = 0.0;
        return;
    }
    const double k = bilinearK (f);
    a0 = 1.0 - 1.0 / (k + 1.0);
    // Equals -a0 apart from rounding, which cancels DC.
    a1 = -(1.0 / (k + 1.0) + (k - 1.0) / (k + 1.0));
    b1 = (k - 1.0) / (k + 1.0);
}

LPFilter2::LPFilter2 (double f, double q, bool fast)
{
    clearState();
    if (f >= 0.5)
    {
        setCoefficients (1.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    // Same small-angle shortcut as in ButLPFilter1.
    const double k = fast ? 2.0 / angle (f) : bilinearK (f);
    const double k2 = k * k;
    const double d = k2 + k / q + 1.0;
    setCoefficients (1.0 / d, 2.0 / d, 1.0 / d, 2.0 * (k2 - 1.0) / d, -(k2 - k / q + 1.0) / d);
}

HPFilter2::HPFilter2 (double f, double q)
{
    clearState();
    // f = 0.5 itself takes the formulas, where 1 + cos w = 0 makes the three input weights 0.
    if (f > 0.5)
    {
        setCoefficients (0.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    const Trig t (f, q);
    const double c0 = 0.5 * (1.0 + t.c) / (1.0 + t.alpha);
    setCoefficients (c0, -(1.0 + t.c) / (1.0 + t.alpha), c0, 2.0 * t.c / (1.0 + t.alpha),
                     (t.alpha - 1.0) / (1.0 + t.alpha));
}

HSFilter2::HSFilter2 (double f, double q, double gain)
{
    clearState();
    if (f >= 0.5)
    {
        setCoefficients (1.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    const Trig t (f, q);
    // gain is a linear factor reached at Nyquist, while DC stays at 1; at f the response is A, so
    // gain 4 gives 2 there.
    const double A = std::sqrt (gain);
    const double r = 2.0 * std::sqrt (A) * t.alpha;
    const double d = (A + 1.0) - (A - 1.0) * t.c + r;
    setCoefficients (A * ((A + 1.0) + (A - 1.0) * t.c + r) / d, -2.0 * A * ((A - 1.0) + (A + 1.0) * t.c) / d,
                     A * ((A + 1.0) + (A - 1.0) * t.c - r) / d, -2.0 * ((A - 1.0) - (A + 1.0) * t.c) / d,
                     -((A + 1.0) - (A - 1.0) * t.c - r) / d);
}

LSFilter2::LSFilter2 (double f, double q, double gain)
{
    clearState();
    if (f >= 0.5)
    {
        // The whole band lies below the shelf frequency, so the filter becomes a plain gain.
        setCoefficients (gain, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    const Trig t (f, q);
    const double A = std::sqrt (gain);
    const double r = 2.0 * std::sqrt (A) * t.alpha;
    const double d = (A + 1.0) + (A - 1.0) * t.c + r;
    setCoefficients (A * ((A + 1.0) - (A - 1.0) * t.c + r) / d, 2.0 * A * ((A - 1.0) - (A + 1.0) * t.c) / d,
                     A * ((A + 1.0) - (A - 1.0) * t.c - r) / d, 2.0 * ((A - 1.0) + (A + 1.0) * t.c) / d,
                     -((A + 1.0) + (A - 1.0) * t.c - r) / d);
}

PeakFilter2::PeakFilter2 (double f, double q, double gain)
{
    clearState();
    if (f >= 0.5)
    {
        setCoefficients (1.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    const Trig t (f, q);
    const double A = std::sqrt (gain);
    // At f the response is (alpha A) / (alpha / A) = gain. Using 1 / gain swaps numerator and
    // denominator, so a cut undoes the equal boost. gain must be positive, as A divides.
    const double d = 1.0 + t.alpha / A;
    setCoefficients ((1.0 + t.alpha * A) / d, -2.0 * t.c / d, (1.0 - t.alpha * A) / d, 2.0 * t.c / d,
                     -(1.0 - t.alpha / A) / d);
}

LPBessel2::LPBessel2 (double f, bool normalise)
{
    clearState();
    // 1.361654 is the -3 dB frequency of the prototype 3 / (s^2 + 3s + 3). The division comes
    // before the range test, so f = 0.6 becomes 0.441 and is still designed.
    if (normalise)
        f /= 1.361654;
    if (f >= 0.5)
    {
        setCoefficients (1.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    const double w = angle (f);
    const double s = std::sin (w);
    const double c = std::cos (w);
    const double d = 3.0 * s + (4.0 - 2.0 * c);
    const double c0 = 3.0 * (1.0 - c) / d;
    setCoefficients (c0, 2.0 * c0, c0, (8.0 * c - 4.0) / d, -((4.0 - 2.0 * c) - 3.0 * s) / d);
}

APFilter2::APFilter2 (double f, double q)
{
    clearState();
    if (f >= 0.5)
    {
        setCoefficients (1.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    const Trig t (f, q);
    const double d = 1.0 + t.alpha;
    // The input weights are the feedback polynomial in reverse order, which keeps the magnitude at
    // 1 for every frequency; changing one side alone breaks that.
    setCoefficients ((1.0 - t.alpha) / d, -2.0 * t.c / d, d / d, 2.0 * t.c / d, -(1.0 - t.alpha) / d);
}

// Tilts around f, where the magnitude is 1: DC gets 1 / gain and Nyquist gets gain, so gain 2
// halves the lows and doubles the highs. No range test guards f here.
TiltFilter2::TiltFilter2 (double f, double gain)
{
    clearState();
    const double A = std::sqrt (gain);
    const double k = bilinearK (f);
    const double k2 = k * k;
    const double d = 0.328 * k2 + 0.328 * gain + A * k;
    setCoefficients ((0.328 * gain * k2 + A * k + 0.328) / d, 0.656 * (1.0 - gain * k2) / d,
                     (0.328 * gain * k2 - A * k + 0.328) / d, -0.656 * (gain - k2) / d,
                     -(0.328 * k2 - A * k + 0.328 * gain) / d);
}

LPBessel3::LPBessel3 (double f)
{
    clearState();
    // Pass-through first, so the early return leaves a complete filter.
    a0 = 1.0;
    a1 = a2 = a3 = b1 = b2 = b3 = 0.0;
    if (f >= 0.5)
        return;
    const double k = w0_fix / std::tan (angle (f) * 0.5);
    const double k2 = k * k;
    const double k3 = k2 * k;
    // The Bessel polynomial s^3 + 6s^2 + 15s + 15 at s = k; the numerator 15 (1 + 1/z)^3 gives the
    // weights 15, 45, 45, 15.
    const double d = k3 + 6.0 * k2 + 15.0 * k + 15.0;
    a0 = a3 = 15.0 / d;
    a1 = a2 = 45.0 / d;
    b1 = (3.0 * k3 + 6.0 * k2 - 15.0 * k - 45.0) / d;
    b2 = (-3.0 * k3 + 6.0 * k2 + 15.0 * k - 45.0) / d;
    b3 = (k3 - 6.0 * k2 + 15.0 * k - 15.0) / d;
}
