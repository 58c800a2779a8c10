/*
 * Drives a linear fade from timer ticks and lets a running fade turn or change target without a
 * jump. Starting and retargeting set the ramp and start the timer only when there is a distance to
 * cover; each tick then moves the value until the ramp ends.
 */
#include "KV_LinearFade.h"

void KV_LinearFade::reverse()
{
    if (finished && value == target)
        return;
    if (! finished && value == target)
        target = start;
    // The window is kept, so the remaining distance takes a full window again: reversing at 0.4 on
    // the way to 1 covers 0.6 in that time.
    start = value;
    finished = false;
    waiting = false;
}

KV_LinearFade_Timer::~KV_LinearFade_Timer()
{
    // Before the callbacks are destroyed.
    stopTimer();
}

void KV_LinearFade_Timer::start_timer_unless_running()
{
    if (! isTimerRunning())
        startTimerHz (timerHz);
}

void KV_LinearFade_Timer::startTimedFade (float from, float to, float new_window, float wait, int hz)
{
    window = new_window;
    timerHz = hz;
    start = from;
    target = to;
    waitTime = wait > 0.0f ? wait : 0.0f;

    if (from == to)
    {
        finished = true;
        value = to;
        stopTimer();
        return;
    }

    finished = false;
    waitElapsed = 0.0f;
    value = from;
    waiting = waitTime > 0.0f;
    start_timer_unless_running();
}

void KV_LinearFade_Timer::retargetTimedFade (float to, float new_window, float wait, int hz)
{
    timerHz = hz;
    waitElapsed = 0.0f;
    waiting = wait > 0.0f;
    start = value;
    target = to;
    window = new_window;
    waitTime = wait;

    if (to == value)
    {
        finished = true;
        stopTimer();
        return;
    }

    finished = false;
    start_timer_unless_running();
}

void KV_LinearFade_Timer::stopTimedFade()
{
    stopTimer();
}

void KV_LinearFade_Timer::timerCallback()
{
    if (finished)
    {
        stopTimer();
        return;
    }

    const float dt = 1000.0f / static_cast<float> (timerHz);
    if (waiting)
    {
        advance_wait (dt);
    }
    else
    {
        value += calcDelta (dt);
        checkFadeFinished();
    }

    if (onStep)
        onStep (value);

    // The step callback may have restarted the fade.
    if (finished)
    {
        // Stopped before onFinished runs, so a fade started inside that callback keeps its timer.
        stopTimer();
        if (onFinished)
            onFinished();
    }
}
