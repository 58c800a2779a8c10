#pragma once

#include <armadillo>

#include <vector>

// Monotone piecewise cubic Hermite interpolation (Fritsch-Carlson) of knot values at a fixed
// set of query positions. init() does everything that depends only on the two axes (interval
// search, local parameter, basis weights); calc() takes new knot values and does O(N + M)
// arithmetic. Interior tangents are the harmonic mean of the neighbouring secants (0 at an
// extremum), end tangents follow a three-point rule, and each interval's tangents are limited
// to the circle alpha^2 + beta^2 <= 9, so monotone data give a monotone curve.
//
// Queries outside the knot range extrapolate the end interval's cubic. In log mode positions
// and values are interpolated in log-log space (values as 20 log10 in dB mode).
//
// init() allocates only where a table outgrows its storage: reserve() sizes it for every later
// init within its limits (as long as an init has more than 16 knots and queries, since Armadillo
// keeps smaller tables inside the column and gives larger storage back for them).
//
// Knot positions must be strictly ascending and there must be at least two knots; calc()
// with fewer knots or fewer values than knots throws std::out_of_range.
class KV_Hermite_Interpolation
{
public:
    KV_Hermite_Interpolation() = default;

    void init (const arma::Col<double>& knot_positions, const arma::Col<double>& query_positions, bool log_mode,
               bool db_mode);

    // Sizes the storage for inits of up to max_knots knots and max_queries queries. The tables
    // read as garbage until the next init.
    void reserve (arma::uword max_knots, arma::uword max_queries);

    // The precomputation on the axes as passed in (no log preparation).
    void _init (const arma::Col<double>& knot_positions, const arma::Col<double>& query_positions);

    // Interpolates the knot values at every query position into `out`. Without log mode `out`
    // is resized to the query count (no allocation when it already has that size); in log mode
    // only its first M elements are written, and a shorter column is grown to M elements.
    void calc (const arma::Col<double>& values, arma::Col<double>& out);

    // The interpolation in the current domain; returns a copy of the result.
    arma::Col<double> _calc (const arma::Col<double>& values);

    // Diagnostic: two worked examples printed to standard output.
    void test();

    int get_num_knots() const { return numKnots; }
    int get_num_queries() const { return numQueries; }
    bool is_initialised() const { return initialised; }
    bool is_log_mode() const { return logMode; }
    bool is_db_mode() const { return dBMode; }
    const arma::Col<double>& get_result() const { return result; }
    const arma::Col<double>& get_tangents() const { return tangents; }
    const arma::Col<double>& get_secants() const { return secants; }
    const arma::Col<double>& get_knot_positions() const { return knotX; }
    const arma::Col<double>& get_query_positions() const { return queryX; }
    const arma::Col<arma::uword>& get_lower_index() const { return lowerIndex; }

private:
    // Fills `result` from the knot values; allocates nothing.
    void interpolate (const arma::Col<double>& values);
    void print_run (const arma::Col<double>& values, const arma::Col<double>& results) const;

    int numKnots = 0;
    int numQueries = 0;
    arma::Col<double> result;
    arma::Col<double> tangents;
    arma::Col<double> secants;
    bool initialised = false;
    bool logMode = false;
    bool dBMode = false;
    arma::Col<double> knotX;
    arma::Col<double> queryX;
    arma::Col<arma::uword> lowerIndex;
    arma::Col<arma::uword> upperIndex;
    arma::Col<double> intervalWidth;
    arma::Col<double> intervalPos;
    arma::Col<double> h00;
    arma::Col<double> h10;
    arma::Col<double> h01;
    arma::Col<double> h11;
    arma::Col<double> knotXClamped;
    arma::Col<double> queryXClamped;
    arma::Col<double> knotXLog;
    arma::Col<double> queryXLog;
    arma::Col<double> yClamped;
    arma::Col<double> yLog;
    arma::Col<double> logResult;

    // Queries in a row on the same interval (lower and upper knot, width).
    struct Run
    {
        arma::uword first;
        arma::uword count;
        arma::uword lower;
        arma::uword upper;
        double width;
    };
    std::vector<Run> runs;
};
