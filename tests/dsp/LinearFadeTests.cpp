#include "AllocationCounter.h"
#include "KV_LinearFade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
KV_LinearFade ramp (float start, float target, float window, float wait)
{
    KV_LinearFade fade;
    fade.configure (start, target, window, wait);
    fade.begin();
    return fade;
}
} // namespace

TEST (LinearFade, RampReachesTargetExactlyAndNeverOvershoots)
{
    auto fade = ramp (0.0f, 1.0f, 100.0f, 0.0f);
    EXPECT_FALSE (fade.isFinished());
    for (int call = 1; call <= 9; ++call)
    {
        EXPECT_NEAR (fade.update (10.0f), 0.1f * float (call), 1e-6f) << call;
        EXPECT_FALSE (fade.isFinished()) << call;
    }
    EXPECT_EQ (fade.update (10.0f), 1.0f);
    EXPECT_TRUE (fade.isFinished());
    EXPECT_EQ (fade.update (10.0f), 1.0f);

    // dt 30: the fourth step would reach 1.2 and stops at 1.
    fade = ramp (0.0f, 1.0f, 100.0f, 0.0f);
    std::vector<float> values;
    for (int call = 0; call < 4; ++call)
        values.push_back (fade.update (30.0f));
    EXPECT_NEAR (values[2], 0.9f, 1e-6f);
    EXPECT_EQ (values[3], 1.0f);
    EXPECT_TRUE (fade.isFinished());
    EXPECT_NEAR (fade.getDelta(), 0.3f, 1e-7f);

    // Downwards: setDirection (true) then begin ramps from 1 to 0.
    KV_LinearFade down;
    down.setWindow (40.0f);
    down.setDirection (true);
    down.begin();
    EXPECT_EQ (down.getValue(), 1.0f);
    EXPECT_EQ (down.update (10.0f), 0.75f);
    for (int call = 0; call < 3; ++call)
        down.update (10.0f);
    EXPECT_EQ (down.getValue(), 0.0f);
    EXPECT_TRUE (down.isFinished());
    down.setDirection (false);
    down.begin();
    EXPECT_EQ (down.update (10.0f), 0.25f);
}

TEST (LinearFade, WaitHoldsTheValueUntilTheCallAfterItEnds)
{
    auto fade = ramp (0.2f, 1.0f, 100.0f, 30.0f);
    EXPECT_TRUE (fade.isWaiting());
    EXPECT_EQ (fade.update (20.0f), 0.2f);
    EXPECT_TRUE (fade.isWaiting());
    EXPECT_EQ (fade.getWaitElapsed(), 20.0f);
    EXPECT_EQ (fade.update (20.0f), 0.2f); // the wait ends here; the 10 beyond it are not used
    EXPECT_FALSE (fade.isWaiting());
    EXPECT_EQ (fade.getWaitElapsed(), 30.0f);
    EXPECT_NEAR (fade.update (20.0f), 0.36f, 1e-6f);

    // Negative and NaN waits are no wait.
    KV_LinearFade noWait;
    noWait.setWaitTime (-5.0f);
    EXPECT_EQ (noWait.getWaitTime(), 0.0f);
    noWait.setWaitTime (NAN);
    EXPECT_EQ (noWait.getWaitTime(), 0.0f);
    EXPECT_FALSE (noWait.isConfigured());
}

TEST (LinearFade, BeginFadeRetargetAndReverse)
{
    KV_LinearFade fade;
    EXPECT_TRUE (fade.isFinished());

    // Equal ends: unfinished until the first update, which does not move the value.
    fade.beginFade (0.5f, 0.5f, 100.0f, 0.0f);
    EXPECT_FALSE (fade.isFinished());
    EXPECT_EQ (fade.update (10.0f), 0.5f);
    EXPECT_TRUE (fade.isFinished());

    // retarget: finished at once on the current value, else ramps on from it without a jump.
    fade.beginFade (0.0f, 1.0f, 100.0f, 0.0f);
    fade.update (25.0f);
    fade.retarget (0.25f, 100.0f, 0.0f);
    EXPECT_TRUE (fade.isFinished());
    EXPECT_EQ (fade.getValue(), 0.25f);
    fade.retarget (0.0f, 50.0f, -3.0f);
    EXPECT_FALSE (fade.isFinished());
    EXPECT_FALSE (fade.isWaiting());
    EXPECT_EQ (fade.getValue(), 0.25f);
    EXPECT_NEAR (fade.update (10.0f), 0.2f, 1e-7f);

    // Re-targeting the same target before every block restarts the window from the value
    // reached: each block covers n dt / window of what remained (here 1/4), geometrically.
    KV_LinearFade bypass;
    bypass.resetTo (0.0f);
    for (int block = 1; block <= 4; ++block)
    {
        bypass.retarget (1.0f, 200.0f, 0.0f);
        for (int n = 0; n < 50; ++n)
            bypass.update (1.0f);
        EXPECT_NEAR (bypass.getValue(), 1.0f - std::pow (0.75f, float (block)), 1e-5f) << block;
    }
    EXPECT_FALSE (bypass.isFinished());

    // reverse, by state.
    fade.beginFade (0.0f, 1.0f, 100.0f, 0.0f);
    fade.update (40.0f);
    fade.reverse(); // running, not at the target: on towards it from here
    EXPECT_EQ (fade.getStart(), 0.4f);
    EXPECT_EQ (fade.getTarget(), 1.0f);
    fade.setValue (1.0f);
    fade.reverse(); // running and at the target: back to the old start
    EXPECT_EQ (fade.getStart(), 1.0f);
    EXPECT_EQ (fade.getTarget(), 0.4f);
    fade.finish();
    EXPECT_EQ (fade.getValue(), 0.4f);
    fade.reverse(); // finished at the target: nothing
    EXPECT_TRUE (fade.isFinished());
    fade.resetTo (0.9f);
    fade.reverse(); // finished elsewhere: towards the target again
    EXPECT_FALSE (fade.isFinished());
    EXPECT_EQ (fade.getStart(), 0.9f);
    EXPECT_EQ (fade.getTarget(), 0.4f);
    fade.stop();
    EXPECT_TRUE (fade.isFinished());
    EXPECT_EQ (fade.getValue(), 0.9f);
    EXPECT_FALSE (fade.checkFadeFinished()); // the ramp from 0.9 has not reached 0.4

    lumbra_test::ScopedAllocationCount allocations;
    fade.beginFade (0.0f, 1.0f, 500.0f, 5.0f);
    for (int sample = 0; sample < 48000 && ! fade.isFinished(); ++sample)
        fade.update (1000.0f / 48000.0f);
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_EQ (fade.getValue(), 1.0f);
}

TEST (LinearFadeTimer, TicksAdvanceByTheTickPeriodAndReportEveryStep)
{
    KV_LinearFade_Timer fade;
    std::vector<float> steps;
    int finishedCalls = 0;
    fade.onStep = [&] (float v) { steps.push_back (v); };
    fade.onFinished = [&] { ++finishedCalls; };

    fade.startTimedFade (0.0f, 1.0f, 80.0f, 0.0f, 50);
    EXPECT_TRUE (fade.isTimerRunning());
    for (int tick = 0; tick < 4; ++tick)
        fade.timerCallback();
    EXPECT_EQ (steps, (std::vector<float> { 0.25f, 0.5f, 0.75f, 1.0f }));
    EXPECT_FALSE (fade.isTimerRunning());
    EXPECT_EQ (finishedCalls, 1);

    // A tick after the end only stops the timer.
    fade.timerCallback();
    EXPECT_EQ (steps.size(), 4u);
    EXPECT_EQ (finishedCalls, 1);

    // At 60 Hz a tick is 1000/60 ms in float: a 100 ms fade stands just below 1 after six ticks.
    steps.clear();
    fade.startTimedFade (0.0f, 1.0f, 100.0f, 0.0f, 60);
    for (int tick = 0; tick < 6; ++tick)
        fade.timerCallback();
    EXPECT_LT (steps.back(), 1.0f);
    EXPECT_GT (steps.back(), 0.999f);
    EXPECT_TRUE (fade.isTimerRunning());
    fade.timerCallback();
    EXPECT_EQ (steps.back(), 1.0f);
    EXPECT_EQ (finishedCalls, 2);

    // A wait of two ticks holds the value; onStep still reports it.
    steps.clear();
    fade.startTimedFade (1.0f, 0.0f, 40.0f, 40.0f, 50);
    for (int tick = 0; tick < 4; ++tick)
        fade.timerCallback();
    EXPECT_EQ (steps, (std::vector<float> { 1.0f, 1.0f, 0.5f, 0.0f }));
    EXPECT_EQ (finishedCalls, 3);
}

TEST (LinearFadeTimer, StartRetargetAndRestartFromTheStepCallback)
{
    KV_LinearFade_Timer fade;
    int stepCalls = 0, finishedCalls = 0;
    fade.onStep = [&] (float) { ++stepCalls; };
    fade.onFinished = [&] { ++finishedCalls; };

    // Equal ends finish at once with a stopped timer and no callback.
    fade.startTimedFade (0.3f, 0.3f, 100.0f, 0.0f, 60);
    EXPECT_TRUE (fade.isFinished());
    EXPECT_EQ (fade.getValue(), 0.3f);
    EXPECT_FALSE (fade.isTimerRunning());
    EXPECT_EQ (stepCalls + finishedCalls, 0);

    // retargetTimedFade ramps on from the current value; to the current value it stops.
    fade.retargetTimedFade (0.8f, 100.0f, 0.0f, 20);
    EXPECT_TRUE (fade.isTimerRunning());
    EXPECT_EQ (fade.getTimerHz(), 20);
    fade.timerCallback();
    EXPECT_NEAR (fade.getValue(), 0.55f, 1e-6f);
    fade.retargetTimedFade (fade.getValue(), 100.0f, 0.0f, 60);
    EXPECT_TRUE (fade.isFinished());
    EXPECT_FALSE (fade.isTimerRunning());

    // stopTimedFade keeps value and flags.
    fade.startTimedFade (0.0f, 1.0f, 100.0f, 0.0f, 20);
    fade.timerCallback();
    fade.stopTimedFade();
    EXPECT_FALSE (fade.isTimerRunning());
    EXPECT_FALSE (fade.isFinished());
    EXPECT_EQ (fade.getValue(), 0.5f);

    // A step callback that restarts the fade on its last tick keeps the timer running and
    // suppresses onFinished for that tick.
    stepCalls = finishedCalls = 0;
    bool restarted = false;
    fade.onStep = [&] (float v) {
        ++stepCalls;
        if (v == 1.0f && ! restarted)
        {
            restarted = true;
            fade.startTimedFade (1.0f, 0.0f, 100.0f, 0.0f, 20);
        }
    };
    fade.startTimedFade (0.0f, 1.0f, 100.0f, 0.0f, 20);
    fade.timerCallback();
    fade.timerCallback();
    EXPECT_TRUE (restarted);
    EXPECT_TRUE (fade.isTimerRunning());
    EXPECT_EQ (finishedCalls, 0);
    fade.timerCallback();
    fade.timerCallback();
    EXPECT_EQ (fade.getValue(), 0.0f);
    EXPECT_FALSE (fade.isTimerRunning());
    EXPECT_EQ (finishedCalls, 1);
    EXPECT_EQ (stepCalls, 4);
}
