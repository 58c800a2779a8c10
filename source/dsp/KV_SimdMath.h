#pragma once

#include <cmath>
#include <cstddef>

// Vector kernels of the single-precision spectral code. Each runs in SSE2 (four floats at a
// time) or, on processors that have it, AVX2 (eight at a time); every lane is computed on its
// own with the same operations, so both give the same results.
//
// The logarithm, exponential, sine and cosine are the classic Cephes reductions and
// polynomials in single precision (about one unit in the last place); values outside their
// ranges take the double-precision library functions, as noted per kernel. Bins are N complex
// numbers stored as interleaved (re, im) floats.
namespace kv_simd
{
// (re, im) -> (ln max(|z|, 1e-12), 0). Bins whose squared magnitude is not a finite float
// take the double-precision form.
void log_magnitudes (float* bins, std::size_t count);

// (re, im) -> exp (re + i im). Bins with |re| > 80, |im| > 8192 or parts that are not finite
// take std::exp of std::complex<double>.
void complex_exponentials (float* bins, std::size_t count);

// out = a x b bin by bin, in single precision; out may be a or b. True when some product came
// out NaN in both parts (the caller may then redo it with std::complex's rules).
bool multiply_bins (const float* a, const float* b, float* out, std::size_t count);

// mags[k] = |z_k| / divisor: the square root of the single-precision squared magnitude while
// that is a normal float, else std::abs in double precision.
void magnitudes (const float* bins, double* mags, std::size_t count, double divisor);

// y[j] = ln (max (x[j], floor)) x factor (NaN counts as below the floor), the logarithm in
// single precision; values beyond the float range take std::log. floor must be a positive
// normal float.
void log_scaled (const double* x, double* y, std::size_t n, double floor, double factor);

// out[j] = addend[j] + double (o[j]) x scale (addend null: 0.0 + ...), ascending in groups
// that are read before they are written: addend may be out itself or lie at least eight
// samples above it.
void add_scaled (const float* o, double scale, const double* addend, double* out, std::size_t n);

// y[j] = exp (factor x x[j]), the product in double precision and the exponential in single
// precision while |product| <= 80, else std::exp.
void exp_scaled (const double* x, double* y, std::size_t n, double factor);

// Plain element-wise passes, with exactly the results of the scalar expressions:
// y = float (x); y = double (x) x scale; out = a x b; out = a x fa + b x fb.
void to_float (const double* x, float* y, std::size_t n);
void to_double (const float* x, double* y, std::size_t n, double scale);
// y[j] = float (double (x[j]) x scale x w[j]) (w null: float (double (x[j]) x scale)), the
// products in double precision from the left.
void scaled_to_float (const float* x, double scale, const double* w, float* y, std::size_t n);
// y[j] = float (x[j] x w[j]).
void product_to_float (const double* x, const double* w, float* y, std::size_t n);
void multiply (const double* a, const double* b, double* out, std::size_t n);
void cross_fade (const double* a, const double* fa, const double* b, const double* fb, double* out, std::size_t n);
// out[j] = (addend[j] + double (o[j]) x scale) x fa[j] + b[j] x fb[j] (addend null: 0.0 + ...):
// add_scaled into a column and cross_fade of it, in one pass; out must not overlap the inputs,
// but b may be out itself (each group is read before it is written).
void add_scaled_cross_fade (const float* o, double scale, const double* addend, const double* fa, const double* b,
                            const double* fb, double* out, std::size_t n);

// x when it is a finite number, else 0: what every input sample is reduced to.
inline double finite_or_zero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }

// y[j] = x[j] when it is a finite number, else 0 (y may be x); and whether every x[j] is a
// finite number (x - x is 0 for numbers, NaN for the rest). The float form widens as it goes.
void finite_or_zero (const double* x, double* y, std::size_t n);
void finite_or_zero (const float* x, double* y, std::size_t n);
bool all_finite (const double* x, std::size_t n);

// The mix of a wet and a dry signal: out = K[j] x wet[j] + (1 - K[j]) x dry[j] - D[j] x dry[j],
// with the scalar expression's operations in its order; written to y[j] (rounded to y's type)
// and back into wet[j]. K or D null: the constant k or d for every j.
void mix_dry_wet (const double* dry, double* wet, const double* K, const double* D, double k, double d, float* y,
                  std::size_t n);
void mix_dry_wet (const double* dry, double* wet, const double* K, const double* D, double k, double d, double* y,
                  std::size_t n);

// The six sums over j < n of weights[j] x (a b, a a, b b, c d, c c, d d)[j], into sums[0..5].
// Each sum is taken as four partial sums (j mod 4), added ((s0 + s1) + (s2 + s3)) at the end,
// in both instruction sets.
void weighted_products (const double* a, const double* b, const double* c, const double* d, const double* weights,
                        std::size_t n, double* sums);

// The stereo stages of a block of rows, each row with the scalar expressions' operations (as
// two or four rows at a time). stereo_prepare: a sample that is not a finite number becomes 0;
// with `width`, mid = (l + r) x 0.5, side = (l - r) x 0.5 x g, (l, r) = (mid + side, mid - side),
// g being ramp[j] (ramp not null) or gain; with `encode`, (l, r) = ((l + r) x 0.5, (l - r) x 0.5);
// written to outL and outR (which may be l and r); returns the largest magnitude of the results
// (a row whose result is NaN may count partly or not at all). stereo_finish, in place: with
// `decode`, (l, r) = (l + r, l - r); then the Width stage as above; true when every result is a
// finite number.
double stereo_prepare (const double* l, const double* r, double* outL, double* outR, std::size_t rows,
                       const double* ramp, double gain, bool width, bool encode);
bool stereo_finish (double* l, double* r, std::size_t rows, const double* ramp, double gain, bool decode, bool width);

// Neighbouring bins [first, first + count) whose gains lie between the same two grid points.
struct InterpolationRun
{
    std::size_t first;
    std::size_t count;
    std::size_t lower;
    std::size_t upper;
};

// For each run in order (up to the first that starts at or beyond `bins`) and each of its bins
// b below `bins`: binGains[b] = complement[b] x gains[lower] + weight[b] x gains[upper], and
// the same as a complex number with no imaginary part at target[2 b], target[2 b + 1].
void interpolate_runs (const InterpolationRun* runs, std::size_t runCount, const double* gains,
                       const double* complement, const double* weight, double* binGains, double* target,
                       std::size_t bins);

// One instance of a cross-fade pair alone: y[k] = v x[k] + (1 - v) 0 (`first`: the first
// instance) or v 0 + (1 - v) x[k] (the second), x[k] counting as 0 from `available` on, for
// k < n (y may be x); true when every result is a finite number.
bool mix_alone (const double* x, std::size_t available, double* y, std::size_t n, double v, bool first);

// ratio[j] = (power[j] + amp[j] amp[j]) / std::clamp ((a[j] b[j]) (a[j] b[j]) + amp[j] amp[j], lo, hi),
// with the scalar expression's operations; ratio may be any of the inputs.
void power_ratios (const double* power, const double* amp, const double* a, const double* b, double lo, double hi,
                   double* ratio, std::size_t n);
// y[j] = std::clamp ((x[j] - offset) x slope, 0.0, 1.0) (NaN stays NaN); y may be x.
void clamped_line (const double* x, double offset, double slope, double* y, std::size_t n);

// The largest magnitude among the samples that are finite numbers; 0 when there is none.
float finite_peak (const float* x, std::size_t n);
double finite_peak (const double* x, std::size_t n);

// Whether the AVX2 forms run (when the processor has AVX2). For tests: both must agree.
bool wide_enabled();
void set_wide_enabled (bool enabled);
} // namespace kv_simd
