#pragma once

#include <cmath>
#include <complex>

// The double-precision forms of the per-bin spectrum operations: the transforms' double path
// runs on them, and the single-precision kernels take them for the values they do not cover.
// A bin is (re, im); out may be the bin itself.
namespace kv_exact_bins
{
inline const double LOG_MAGNITUDE_FLOOR = std::log (1e-12);

// (re, im) -> (ln max(|z|, 1e-12), 0); NaN stays NaN.
template <typename T>
void log_magnitude (const T* bin, T* out)
{
    const double m = std::abs (std::complex<double> (bin[0], bin[1]));
    out[0] = T (m > 1e-12 ? std::log (m) : (m == m ? LOG_MAGNITUDE_FLOOR : m));
    out[1] = T (0);
}

// (re, im) -> exp (re + i im).
template <typename T>
void complex_exponential (const T* bin, T* out)
{
    const std::complex<double> e = std::exp (std::complex<double> (bin[0], bin[1]));
    out[0] = T (e.real());
    out[1] = T (e.imag());
}
} // namespace kv_exact_bins
