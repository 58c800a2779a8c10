#pragma once

#include <cstdint>
#include <memory>

// One per-sample ramp: every new target starts a cubic from the current value, with the
// current slope, that reaches the target with zero slope after smoothingTime seconds.
struct SmoothParam1
{
    SmoothParam1() = default;

    void setSmoothing (double seconds);
    void setSampleRate (double rate);
    // Recomputes the step count from the stored time and rate.
    void refresh();
    // Starts a ramp to v. The current target, and a value that is not finite, are ignored.
    void setNewValue (double v);
    // One step of a running ramp; idle ramps stay where they are.
    void applySmoothing();
    // Stops at once at the target.
    void reset();

    double smoothingTime = 0.1;
    double sampleRate = 44100.0;
    bool active = false;
    uint32_t stepCount = 0;
    uint32_t numSteps = 0;
    double position = 0.0;
    double increment = 0.0;
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
    double value = 0.0;
    double target = 0.0;
};

// One ramp per parameter index. No locks: the owner serialises access. Nothing allocates
// after construction.
class ParamSmoother1
{
public:
    // A negative count throws std::bad_array_new_length.
    ParamSmoother1 (int count, double seconds);

    ParamSmoother1 (const ParamSmoother1&) = delete;
    ParamSmoother1& operator= (const ParamSmoother1&) = delete;

    // Indices outside 0..count-1 are ignored.
    void pushParamChange (int index, double v);
    void applySmoothing();
    void reset();
    void setSampleRate (double rate);
    void setCustomParamSmoothing (int index, double seconds);

    // The ramp's current value; 0.0 for an index outside the range.
    double operator[] (int index) const;

    int getCount() const { return count; }

private:
    bool isValid (int index) const { return index >= 0 && index < count; }

    std::unique_ptr<SmoothParam1[]> m_params;
    int count;
};
