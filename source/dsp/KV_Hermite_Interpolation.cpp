/*
 * Interpolates in two stages, so that new values on unchanged axes need no interval search. The
 * axis stage finds the knot interval of each query, stores its four basis weights and groups
 * neighbouring queries on one interval into runs. The value stage turns knot values into secants,
 * then tangents, and combines them with the weights run by run into result. In log mode both
 * stages work on clamped log10 data, and calc converts back at the end. An init has to come before
 * calc, which relies on its tables and sizes.
 */
#include "KV_Hermite_Interpolation.h"

#include <emmintrin.h>

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace
{
constexpr double LOG_FLOOR = 1e-12;
constexpr double LN10 = 2.302585092994046;
constexpr double LN10_OVER_20 = 0.11512925464970229;

[[noreturn]] void throw_out_of_bounds()
{
    throw std::out_of_range ("Mat::operator(): index out of bounds");
}

// Raises values below the floor to it; a NaN stays NaN.
void clamp_below (const arma::Col<double>& in, arma::Col<double>& out)
{
    out.set_size (in.n_elem);
    for (arma::uword k = 0; k < in.n_elem; ++k)
        out[k] = in[k] < LOG_FLOOR ? LOG_FLOOR : in[k];
}
} // namespace

void KV_Hermite_Interpolation::init (const arma::Col<double>& knot_positions, const arma::Col<double>& query_positions,
                                     bool log_mode, bool db_mode)
{
    logMode = log_mode;
    dBMode = db_mode;

    if (! logMode)
    {
        _init (knot_positions, query_positions);
        return;
    }

    // log10 of a zero or negative position would be -inf or NaN, so both axes are raised to the
    // floor first. A position of 0 then sits at -12.
    clamp_below (knot_positions, knotXClamped);
    clamp_below (query_positions, queryXClamped);
    knotXLog = arma::log10 (knotXClamped);
    queryXLog = arma::log10 (queryXClamped);
    _init (knotXLog, queryXLog);
}

void KV_Hermite_Interpolation::reserve (arma::uword max_knots, arma::uword max_queries)
{
    for (auto* knotSized : { &knotX, &tangents, &secants, &knotXClamped, &knotXLog, &yClamped, &yLog })
        knotSized->set_size (max_knots);
    for (auto* querySized : { &queryX, &result, &intervalWidth, &intervalPos, &h00, &h10, &h01, &h11, &queryXClamped,
                              &queryXLog, &logResult })
        querySized->set_size (max_queries);
    lowerIndex.set_size (max_queries);
    upperIndex.set_size (max_queries);
    runs.reserve (max_queries);
    // With numKnots at 0, a calc before the next init throws instead of using the unset tables.
    numKnots = numQueries = 0;
    initialised = false;
}

void KV_Hermite_Interpolation::_init (const arma::Col<double>& knot_positions, const arma::Col<double>& query_positions)
{
    if (&knot_positions != &knotX)
        knotX = knot_positions;
    if (&query_positions != &queryX)
        queryX = query_positions;

    const arma::uword n = knotX.n_elem;
    const arma::uword m = queryX.n_elem;
    numKnots = static_cast<int> (n);
    numQueries = static_cast<int> (m);

    result.zeros (m);
    tangents.zeros (n);
    secants.zeros (n);
    lowerIndex.zeros (m);
    upperIndex.zeros (m);
    intervalWidth.zeros (m);
    intervalPos.zeros (m);
    h00.zeros (m);
    h10.zeros (m);
    h01.zeros (m);
    h11.zeros (m);
    runs.clear();

    // Without knots, n - 1 below would wrap round to a huge index. A single knot passes here and
    // is refused by interpolate.
    if (n == 0 && m > 0)
        throw_out_of_bounds();

    for (arma::uword i = 0; i < m; ++i)
    {
        const double q = queryX[i];

        // Bisection; a NaN query compares unordered and ends in the last interval.
        arma::uword lo = 0;
        arma::uword hi = n - 1;
        // With knots 0 to 4 and query 2, lo and hi go from 0, 4 to 2, 4 and then 2, 3: a query on
        // an inner knot takes the interval above it. Below the range lo stays 0 and above it hi
        // stays n - 1, which puts t below 0 or above 1.
        while (hi - lo > 1)
        {
            const arma::uword mid = (lo + hi) / 2;
            if (q < knotX[mid])
                hi = mid;
            else
                lo = mid;
        }

        const double h = knotX[hi] - knotX[lo];
        const double t = (q - knotX[lo]) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;

        lowerIndex[i] = lo;
        upperIndex[i] = hi;
        intervalWidth[i] = h;
        intervalPos[i] = t;
        // Weights of the two end values and, scaled by h, the two end tangents. At t = 0 only h00
        // is non-zero and at t = 1 only h01, so the curve passes through the knots.
        h00[i] = 2.0 * t3 - 3.0 * t2 + 1.0;
        h10[i] = t3 - 2.0 * t2 + t;
        h01[i] = 3.0 * t2 - 2.0 * t3;
        h11[i] = t3 - t2;

        // Queries in a row on one interval form a run (a NaN width never joins one).
        if (! runs.empty() && runs.back().lower == lo && runs.back().upper == hi && runs.back().width == h)
            ++runs.back().count;
        else
            runs.push_back ({ i, 1, lo, hi, h });
    }

    yClamped.set_size (n);
    yLog.set_size (n);
    logResult.set_size (m);
    initialised = true;
}

void KV_Hermite_Interpolation::interpolate (const arma::Col<double>& y)
{
    const auto n = static_cast<arma::uword> (numKnots);
    if (n < 2 || y.n_elem < n)
        throw_out_of_bounds();

    double* d = secants.memptr();
    double* slope = tangents.memptr();

    for (arma::uword k = 0; k + 1 < n; ++k)
        d[k] = (y[k + 1] - y[k]) / (knotX[k + 1] - knotX[k]);

    // Interior tangents: unweighted harmonic mean of the secants, 0 at an extremum.
    for (arma::uword k = 1; k + 1 < n; ++k)
        slope[k] = d[k - 1] * d[k] > 0.0 ? 2.0 * d[k - 1] * d[k] / (d[k - 1] + d[k]) : 0.0;
    // Two knots have no interior one, so the loop above wrote nothing. Without this the end rule
    // would read slope[1] as an earlier call left it.
    if (n == 2)
        slope[1] = 0.0;

    // End tangents by the three-point rule, kept only when they agree with the end secant.
    const double c = 2.0 * d[0] - slope[1];
    // For secants 1 and 3 the inner tangent is 2 * 1 * 3 / 4 = 1.5. The start tangent becomes 2 *
    // 1 - 1.5 = 0.5 and the end tangent 2 * 3 - 1.5 = 4.5.
    slope[0] = d[0] * c > 0.0 ? c : 0.0;
    const double e = 2.0 * d[n - 2] - slope[n - 2];
    slope[n - 1] = d[n - 2] * e > 0.0 ? e : 0.0;

    // The interval's limited tangents depend on the interval alone: a run of queries that share
    // one takes them once, and the queries of a run go two at a time.
    double* out = result.memptr();
    for (const Run& run : runs)
    {
        const arma::uword lo = run.lower;
        const arma::uword hi = run.upper;
        const double h = run.width;
        const double y_lo = y[lo];
        const double y_hi = y[hi];

        double m_lo = slope[lo];
        double m_hi = slope[hi];
        // Equal end values would make delta 0 and the ratios below a division by zero. Zero
        // tangents keep the interval flat.
        if (y_hi == y_lo)
        {
            m_lo = 0.0;
            m_hi = 0.0;
        }
        else
        {
            const double delta = (y_hi - y_lo) / h;
            const double alpha = m_lo / delta;
            if (alpha < 0.0)
            {
                m_lo = 0.0;
                m_hi = 0.0;
            }
            else
            {
                const double beta = m_hi / delta;
                if (beta < 0.0)
                {
                    m_lo = 0.0;
                    m_hi = 0.0;
                }
                else if (alpha * alpha + beta * beta > 9.0)
                {
                    const double tau = 3.0 / std::sqrt (alpha * alpha + beta * beta);
                    m_lo = alpha * tau * (y_hi - y_lo) / h;
                    m_hi = beta * tau * (y_hi - y_lo) / h;
                }
            }
        }

        // h10 h m_lo + y_lo h00 + y_hi h01 + h h11 m_hi, from the left.
        const __m128d hv = _mm_set1_pd (h), lov = _mm_set1_pd (m_lo), hiv = _mm_set1_pd (m_hi);
        const __m128d ylo = _mm_set1_pd (y_lo), yhi = _mm_set1_pd (y_hi);
        arma::uword i = run.first;
        const arma::uword end = run.first + run.count;
        // Unaligned loads, because a run can start at an odd index. A run of five takes two pairs
        // and leaves one query to the scalar loop.
        for (; i + 2 <= end; i += 2)
        {
            __m128d v = _mm_mul_pd (_mm_mul_pd (_mm_loadu_pd (h10.memptr() + i), hv), lov);
            v = _mm_add_pd (v, _mm_mul_pd (ylo, _mm_loadu_pd (h00.memptr() + i)));
            v = _mm_add_pd (v, _mm_mul_pd (yhi, _mm_loadu_pd (h01.memptr() + i)));
            v = _mm_add_pd (v, _mm_mul_pd (_mm_mul_pd (hv, _mm_loadu_pd (h11.memptr() + i)), hiv));
            _mm_storeu_pd (out + i, v);
        }
        for (; i < end; ++i)
            out[i] = h10[i] * h * m_lo + y_lo * h00[i] + y_hi * h01[i] + h * h11[i] * m_hi;
    }
}

void KV_Hermite_Interpolation::calc (const arma::Col<double>& values, arma::Col<double>& out)
{
    if (! logMode)
    {
        interpolate (values);
        out = result; // reuses out's memory when it already holds M elements
        return;
    }

    const auto n = static_cast<arma::uword> (numKnots);
    const auto m = static_cast<arma::uword> (numQueries);
    // Checked here because interpolate sees only yLog, which has n elements however short values
    // is.
    if (values.n_elem < n)
        throw_out_of_bounds();

    for (arma::uword k = 0; k < n; ++k)
    {
        // Zero and negative values become 1e-12, which is -12 in log10 or -240 in dB. A NaN fails
        // the comparison and passes through.
        const double v = values[k] < LOG_FLOOR ? LOG_FLOOR : values[k];
        yClamped[k] = v;
        yLog[k] = dBMode ? 20.0 * std::log10 (v) : std::log10 (v);
    }

    interpolate (yLog);
    // result itself stays in the log domain, so get_result() returns log10 or dB values here; only
    // out is converted back.
    logResult = result;

    if (out.n_elem < m)
        out.resize (m);
    // Turns the natural exponential into a power of ten: 20 dB gives exp (0.115129 * 20) = 10.
    const double scale = dBMode ? LN10_OVER_20 : LN10;
    for (arma::uword i = 0; i < m; ++i)
        out[i] = std::exp (scale * logResult[i]);
}

void KV_Hermite_Interpolation::print_run (const arma::Col<double>& values, const arma::Col<double>& results) const
{
    const auto line = [] (const char* label, const arma::Col<double>& v) {
        std::cout << label;
        for (const double x : v)
            std::cout << x << " ";
        std::cout << "\n";
    };
    // In log mode knotX and queryX hold logarithms, so the clamped positions are printed instead.
    line ("Input x: ", logMode ? knotXClamped : knotX);
    line ("Input y: ", values);
    line ("Interpolation points xi: ", logMode ? queryXClamped : queryX);
    line ("Results: ", results);
    std::cout << "\n";
}

void KV_Hermite_Interpolation::test()
{
    std::cout << "KV_Hermite_Interpolation test\n";

    logMode = false;
    dBMode = false;
    // The secants 1, -0.5, 1.5, -0.5 change sign at each inner knot, so the inner tangents are 0
    // and the end ones 2 and -1. The results are 1.75, 1.75, 2.25 and 2.875.
    _init (arma::Col<double> ({ 0, 1, 2, 3, 4 }), arma::Col<double> ({ 0.5, 1.5, 2.5, 3.5 }));
    const arma::Col<double> linear_values ({ 1, 2, 1.5, 3, 2.5 });
    arma::Col<double> linear_results (4, arma::fill::zeros);
    calc (linear_values, linear_results);
    print_run (linear_values, linear_results);

    logMode = true;
    dBMode = false;
    clamp_below (arma::Col<double> ({ 1, 10, 100, 1000 }), knotXClamped);
    clamp_below (arma::Col<double> ({ 5, 50, 500 }), queryXClamped);
    knotXLog = arma::log10 (knotXClamped);
    queryXLog = arma::log10 (queryXClamped);
    _init (knotXLog, queryXLog);
    const arma::Col<double> log_values ({ 2, 5, 8, 12 });
    arma::Col<double> log_results (3, arma::fill::zeros);
    calc (log_values, log_results);
    std::cout << "Log Space Test:\n";
    print_run (log_values, log_results);
}
