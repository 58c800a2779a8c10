#include "AllocationCounter.h"
#include "ParamSmoother1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace
{
// The ramp from 0 to 1: 3 t^2 - 2 t^3.
double unitRamp (double t)
{
    return t * t * (3.0 - 2.0 * t);
}

std::vector<double> run (SmoothParam1& s, int steps)
{
    std::vector<double> out;
    for (int i = 0; i < steps; ++i)
    {
        s.applySmoothing();
        out.push_back (s.value);
    }
    return out;
}
} // namespace

TEST (ParamSmoother, DefaultRampIsCubicEndingFlatAtTheTarget)
{
    SmoothParam1 s;
    s.refresh();
    ASSERT_EQ (s.numSteps, 4410u);

    s.setNewValue (1.0);
    const auto v = run (s, 4411);

    EXPECT_EQ (v[0], 0.0); // the first step yields the old value
    for (int i : { 2, 100, 2206, 3000, 4410 })
        EXPECT_NEAR (v[(size_t) i - 1], unitRamp ((i - 1) / 4410.0), 1e-9) << "step " << i;
    EXPECT_NEAR (v[2205], 0.5, 1e-9);

    // Zero end slope: the last step before the end lies within the square of a step.
    EXPECT_LT (v[4409], 1.0);
    EXPECT_LT (1.0 - v[4409], 3.0 / (4410.0 * 4410.0));
    EXPECT_EQ (v[4410], 1.0);
    EXPECT_FALSE (s.active);

    // Idle steps stay at the target.
    EXPECT_EQ (run (s, 3).back(), 1.0);
}

TEST (ParamSmoother, RetargetStartsFromTheCurrentValueAndSlope)
{
    SmoothParam1 s;
    s.setSmoothing (0.01); // 441 steps
    s.setNewValue (1.0);
    const auto before = run (s, 200);
    const double lastStep = before[199] - before[198];

    s.setNewValue (1.0); // the running target: no restart
    EXPECT_EQ (s.stepCount, 200u);

    s.setNewValue (-1.0);
    const auto after = run (s, 3);
    EXPECT_EQ (after[0], before[199]); // no jump
    // The slope carries over: the next step moves on as the last one did, up to curvature.
    EXPECT_NEAR (after[1] - after[0], lastStep, std::abs (lastStep) * 0.05);
    EXPECT_GT (after[1], after[0]);

    run (s, 441);
    EXPECT_EQ (s.value, -1.0);
    EXPECT_FALSE (s.active);
}

TEST (ParamSmoother, ZeroTimeRateChangeResetAndNonFiniteTargets)
{
    SmoothParam1 zero;
    zero.setSmoothing (0.0);
    EXPECT_EQ (zero.numSteps, 0u);
    zero.setNewValue (2.0);
    EXPECT_EQ (run (zero, 1)[0], 2.0);
    EXPECT_FALSE (zero.active);

    // A new rate changes the step count at once; the ramp ends when it is exceeded.
    SmoothParam1 s;
    s.refresh();
    s.setNewValue (1.0);
    run (s, 1000);
    s.setSampleRate (8000.0); // 800 steps
    EXPECT_EQ (s.numSteps, 800u);
    EXPECT_LT (s.value, 1.0);
    run (s, 1);
    EXPECT_EQ (s.value, 1.0);
    EXPECT_FALSE (s.active);

    // Reset stops at once at the target.
    s.setNewValue (0.25);
    run (s, 10);
    s.reset();
    EXPECT_FALSE (s.active);
    EXPECT_EQ (s.value, 0.25);
    EXPECT_EQ (s.c0 + s.c1 + s.c2 + s.c3 + s.position, 0.0);

    // A NaN or infinite target is ignored and leaves the ramp usable.
    s.setNewValue (std::numeric_limits<double>::quiet_NaN());
    s.setNewValue (std::numeric_limits<double>::infinity());
    EXPECT_FALSE (s.active);
    EXPECT_EQ (s.target, 0.25);
    s.setNewValue (0.5);
    EXPECT_EQ (run (s, 4411).back(), 0.5);
}

TEST (ParamSmoother, HoldsOneRampPerIndexWithoutAllocating)
{
    EXPECT_THROW (ParamSmoother1 (-1, 0.1), std::bad_array_new_length);

    ParamSmoother1 smoother (3, 0.001); // 45 steps at 44.1 kHz
    {
        lumbra_test::ScopedAllocationCount allocations;
        smoother.pushParamChange (1, 5.0);
        smoother.pushParamChange (-1, 5.0);
        smoother.pushParamChange (3, 5.0);
        smoother.setCustomParamSmoothing (2, 0.0);
        smoother.pushParamChange (2, 7.0);
        smoother.applySmoothing();
        smoother.applySmoothing();
        EXPECT_EQ (allocations.count(), 0);
    }
    EXPECT_EQ (smoother[0], 0.0);
    EXPECT_GT (smoother[1], 0.0);
    EXPECT_LT (smoother[1], 5.0);
    EXPECT_EQ (smoother[2], 7.0);
    EXPECT_EQ (smoother[-1], 0.0);
    EXPECT_EQ (smoother[3], 0.0);

    smoother.reset();
    EXPECT_EQ (smoother[1], 5.0);
}
