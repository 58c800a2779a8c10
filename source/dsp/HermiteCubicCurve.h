#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// One cubic piece of a HermiteCubicCurve, in power form over u = (x - x0) * invWidth.
template <typename T>
class HermiteCubicSegment
{
public:
    T invWidth = 0;
    T a = 0;
    T b = 0;
    T c = 0;
    T y0 = 0;
    T x0 = 0;
    T x1 = 0;

    T value_at (T x) const
    {
        const T u = (x - x0) * invWidth;
        return u * ((a * u + b) * u + c) + y0;
    }
};

// A smooth curve through control points added in ascending x: clear(), addPoint() for every
// point, finish(), then at() any number of times. finish() chooses a tangent at every point
// and turns each pair of neighbouring points into a cubic segment; outside the points' x range
// the curve holds the first or last y. Equal x values make a step.
//
// Settings, read by finish():
// - tangentMode: how an interior tangent blends the two neighbouring slopes: 0 the slope of
//   the parabola through the three points, 1 weighted by the rises, 2 weighted by the square
//   roots of rise times width, 3 (or any other value) the plain mean;
// - limitTangents: flat tangents at local extrema and tangents bounded by three times the
//   adjoining slopes (no overshoot between monotone points);
// - endTangentScale: factor on the tangents of the first and the last point (0: flat ends).
//
// The point and segment vectors keep their capacity across rebuilds; after reserve(n) a
// rebuild of up to n points allocates nothing.
template <typename T>
class HermiteCubicCurve
{
public:
    struct Point
    {
        T x = 0;
        T y = 0;
        T dx = 0;
        bool extremum = false;
        T slope = 0;
        T tangent = 0;
    };

    void clear()
    {
        points.clear();
        first = Point();
        last = Point();
    }

    void reserve (std::size_t num_points)
    {
        points.reserve (num_points);
        segments.reserve (num_points > 0 ? num_points - 1 : 0);
    }

    void addPoint (T x, T y)
    {
        Point point;
        point.x = x;
        point.y = y;

        const std::size_t count = points.size();
        if (count > 0)
        {
            Point& previous = points[count - 1];
            previous.dx = x - previous.x;
            if (previous.dx != T (0))
                previous.slope = (y - previous.y) / previous.dx;
            if (count >= 2 && opposite_signs (points[count - 2].slope, previous.slope))
                previous.extremum = true;
        }
        points.push_back (point);
    }

    void finish();

    T at (T x) const
    {
        if (x <= first.x)
            return first.y;
        if (x >= last.x)
            return last.y;
        for (auto it = segments.rbegin(); it != segments.rend(); ++it)
            if (it->x0 <= x)
                return it->value_at (x);
        return first.y;
    }

    const std::vector<HermiteCubicSegment<T>>& getSegments() const { return segments; }
    const std::vector<Point>& getPoints() const { return points; }
    const Point& getFirst() const { return first; }
    const Point& getLast() const { return last; }

private:
    static bool opposite_signs (T p, T q) { return (p < T (0) && q > T (0)) || (p > T (0) && q < T (0)); }

    // (s - r) * 1.5 + r, computed in double and stored in T.
    static T end_rule (T s, T r) { return T ((double (s) - double (r)) * 1.5 + double (r)); }

    T blend (std::size_t j) const;

    Point first;
    Point last;
    std::vector<Point> points;

public:
    int tangentMode = 3;

private:
    std::vector<HermiteCubicSegment<T>> segments;

public:
    bool limitTangents = true;
    T endTangentScale = 0;
};

template <typename T>
T HermiteCubicCurve<T>::blend (std::size_t j) const
{
    const Point& before = points[j - 1];
    const Point& here = points[j];
    const Point& after = points[j + 1];
    const T s_in = before.slope;
    const T s_out = here.slope;
    const T w_in = before.dx;
    const T w_out = here.dx;

    const T parabola = (w_in * s_out + w_out * s_in) / (w_in + w_out);

    switch (tangentMode)
    {
        case 0:
            return parabola;
        case 1:
        {
            const T rise_in = std::abs (here.y - before.y);
            const T rise_out = std::abs (after.y - here.y);
            if (rise_in + rise_out == T (0))
                return parabola;
            return (rise_out * s_in + rise_in * s_out) / (rise_in + rise_out);
        }
        case 2:
        {
            const T weight_in = std::sqrt (std::abs ((here.y - before.y) * w_in));
            const T weight_out = std::sqrt (std::abs ((after.y - here.y) * w_out));
            if (weight_in + weight_out > T (0))
                return (weight_out * s_in + weight_in * s_out) / (weight_in + weight_out);
            return parabola;
        }
        default:
            return (s_in + s_out) * T (0.5);
    }
}

template <typename T>
void HermiteCubicCurve<T>::finish()
{
    const std::size_t n = points.size();
    if (n == 0)
        return;

    first = points[0];
    last = points[n - 1];

    for (std::size_t j = 0; j < n; ++j)
    {
        Point& p = points[j];
        T m = 0;

        if (limitTangents && p.extremum)
        {
            m = 0;
        }
        else if (j > 0 && points[j - 1].dx != T (0))
        {
            // A segment arrives at this point.
            const T s_in = points[j - 1].slope;
            if (j + 1 < n && p.dx != T (0))
            {
                m = blend (j);
                if (limitTangents)
                {
                    if (std::abs (m) > T (3) * std::abs (p.slope))
                        m = T (3) * p.slope;
                    if (std::abs (m) > T (3) * std::abs (s_in))
                        m = T (3) * s_in;
                }
            }
            else
            {
                // The point ends a run.
                if (j == 1 || points[j - 2].dx == T (0))
                {
                    m = s_in;
                }
                else
                {
                    const T r = points[j - 1].extremum ? T (0) : points[j - 2].slope;
                    m = end_rule (s_in, r);
                    if (opposite_signs (m, s_in))
                        m = 0;
                }
                if (limitTangents && std::abs (m) > T (3) * std::abs (s_in))
                    m = T (3) * s_in;
            }
        }
        else
        {
            // The point starts a run.
            if (j + 2 < n && points[j + 1].dx != T (0))
            {
                const T r = points[j + 1].extremum ? T (0) : points[j + 1].slope;
                m = end_rule (p.slope, r);
                if (opposite_signs (m, p.slope))
                    m = 0;
            }
            else if (j + 1 < n)
            {
                m = p.dx != T (0) ? p.slope : T (0);
            }
        }
        p.tangent = m;
    }

    points[0].tangent *= endTangentScale;
    points[n - 1].tangent *= endTangentScale;

    segments.clear();
    segments.reserve (n - 1);
    for (std::size_t k = 1; k < n; ++k)
    {
        const Point& a = points[k - 1];
        const Point& b = points[k];
        if (! (a.x != b.x))
            continue;

        const double d = double (b.x) - double (a.x);
        const double ya = double (a.y);
        const double yb = double (b.y);
        const double ma = double (a.tangent);
        const double mb = double (b.tangent);

        HermiteCubicSegment<T> segment;
        segment.invWidth = T (1.0 / d);
        segment.a = T (2.0 * (ya - yb) + ma * d + mb * d);
        segment.b = T (3.0 * (yb - ya) - 2.0 * ma * d - mb * d);
        segment.c = T (ma * d);
        segment.y0 = a.y;
        segment.x0 = a.x;
        segment.x1 = b.x;
        segments.push_back (segment);
    }

    points.clear();
}
