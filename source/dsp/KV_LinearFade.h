#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

// A float ramped linearly from a start value to a target over a window of time, optionally
// after a wait. The owner advances it with update (elapsed time); every caller passes
// milliseconds. The ramp never overshoots: the step that reaches or passes the target sets the
// value exactly to it and finishes the fade. Nothing here allocates except setName, so the same
// class serves per-sample fades on the audio thread and frame-stepped fades in the editor.
// Callers set a window above 0 (isConfigured) before begin or update.
class KV_LinearFade
{
public:
    KV_LinearFade() = default;

    // true: from 1 down to 0; false: from 0 up to 1.
    void setDirection (bool down)
    {
        start = down ? 1.0f : 0.0f;
        target = down ? 0.0f : 1.0f;
    }
    void setRange (float new_start, float new_target)
    {
        start = new_start;
        target = new_target;
    }
    void setWindow (float new_window) { window = new_window; }
    void setWaitTime (float wait) { waitTime = wait > 0.0f ? wait : 0.0f; }

    // Stores the ramp without starting it.
    void configure (float new_start, float new_target, float new_window, float wait)
    {
        setRange (new_start, new_target);
        setWindow (new_window);
        setWaitTime (wait);
    }

    // Starts the configured ramp from its start value.
    void begin()
    {
        value = start;
        finished = false;
        waitElapsed = 0.0f;
        waiting = waitTime > 0.0f;
    }
    void restart() { begin(); }

    void beginFade (float new_start, float new_target, float new_window, float wait)
    {
        window = new_window;
        start = new_start;
        target = new_target;
        finished = false;
        waitElapsed = 0.0f;
        waiting = wait > 0.0f;
        waitTime = wait > 0.0f ? wait : 0.0f;
        value = new_start;
    }

    // Ramps from the current value (no jump) to a new target; finished at once when the
    // target is the current value.
    void retarget (float new_target, float new_window, float wait)
    {
        start = value;
        target = new_target;
        window = new_window;
        waitTime = wait;
        waitElapsed = 0.0f;
        waiting = wait > 0.0f;
        finished = (new_target == value);
    }

    // Advances the fade by dt and returns the value. The call that ends the wait does not move
    // the value; the ramp moves from the next call on.
    float update (float dt)
    {
        if (waiting)
        {
            advance_wait (dt);
            return value;
        }
        if (finished)
            return value;
        value += calcDelta (dt);
        checkFadeFinished();
        return value;
    }

    void finish()
    {
        value = target;
        finished = true;
    }
    void stop() { finished = true; }
    void resetTo (float v)
    {
        value = v;
        finished = true;
    }

    // Restarts the ramp from the current value: back towards the old start when a running
    // fade has reached its target, else on towards the target.
    void reverse();

    float getValue() const { return value; }
    void setValue (float v) { value = v; }
    void setName (const std::string& new_name) { name = new_name; }
    const std::string& getName() const { return name; }
    bool isFinished() const { return finished; }
    bool isWaiting() const { return waiting; }
    bool isConfigured() const { return window > 0.0f; }
    float getStart() const { return start; }
    float getTarget() const { return target; }
    float getWindow() const { return window; }
    float getWaitTime() const { return waitTime; }
    float getWaitElapsed() const { return waitElapsed; }
    float getDelta() const { return delta; }

    // The step for dt without moving the value: the difference times dt, divided by the window.
    float calcDelta (float dt)
    {
        delta = (target - start) * dt / window;
        return delta;
    }

    // Applies the finishing rule to the current value and returns the finished flag.
    bool checkFadeFinished()
    {
        if (target == start)
        {
            finished = true;
        }
        else if ((target > start && value >= target) || (target < start && value <= target))
        {
            value = target;
            finished = true;
        }
        else
        {
            finished = false;
        }
        return finished;
    }

protected:
    void advance_wait (float dt)
    {
        waitElapsed += dt;
        if (waitElapsed >= waitTime)
        {
            waiting = false;
            waitElapsed = waitTime;
        }
    }

    bool finished = true;
    bool waiting = false;
    float value = 0.0f;
    float delta = 0.0f;
    float start = 0.0f;
    float target = 0.0f;
    float window = -1.0f;
    float waitTime = 0.0f;
    float waitElapsed = 0.0f;
    std::string name;
};

// A fade advanced by a juce::Timer on the message thread. Each tick advances it by
// 1000 / timerHz milliseconds (not by the real time elapsed), calls onStep with the value and,
// on the tick that finishes it, stops the timer and calls onFinished. Because a tick's time is
// fixed, tests drive the fade by calling timerCallback() directly.
class KV_LinearFade_Timer : public KV_LinearFade, public juce::Timer
{
public:
    KV_LinearFade_Timer() = default;
    ~KV_LinearFade_Timer() override;

    void startTimedFade (float from, float to, float new_window, float wait, int hz);
    void retargetTimedFade (float to, float new_window, float wait, int hz);
    void stopTimedFade();

    // One tick.
    void timerCallback() override;

    int getTimerHz() const { return timerHz; }

    std::function<void()> onFinished;
    std::function<void (float)> onStep;

private:
    void start_timer_unless_running();

    int timerHz = 60;
};
