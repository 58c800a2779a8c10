#pragma once

#include <utility>
#include <vector>

// Piecewise-linear reshaping of a parameter's normalised scale: pairs of (knob position,
// normalised value), both 0..1, between the implicit end points (0, 0) and (1, 1), which
// are never stored. An empty map is the identity. The pairs are kept in insertion order
// and must ascend in both coordinates; the map neither sorts nor checks them.
class InterpolationMap
{
public:
    using Point = std::pair<float, float>; // (position, value)

    void clear() { points.clear(); }
    void add (float position, float value) { points.emplace_back (position, value); }
    bool isEmpty() const { return points.empty(); }
    int size() const { return (int)points.size(); }
    const std::vector<Point>& getPoints() const { return points; }

    // Knob position to normalised value.
    float linear_to_interpolation (float position) const;
    // Normalised value to knob position.
    float interpolation_to_linear (float value) const;

    bool operator== (const InterpolationMap& other) const { return points == other.points; }
    bool operator!= (const InterpolationMap& other) const { return points != other.points; }

private:
    float lookup (float x, bool forward) const;

    std::vector<Point> points;
};
