#pragma once

// Waiting in a test for what the message loop brings about, with a bound only a fault reaches,
// and the turn of the loop that LUMBRA_TEST_STARVE_MS holds back.

#include <juce_events/juce_events.h>

#include <functional>

namespace lumbra_test
{
/** Milliseconds the message thread stands still before each turn of a test's loop when
    LUMBRA_TEST_STARVE_MS is set (0 otherwise): what a process that a loaded machine holds back
    sees, while the clock and the other threads (timers, audio, workers) go on. It forces the
    orders of a busy machine; no test depends on it. */
inline int starveMs()
{
    static const int ms = juce::jmax (0, juce::SystemStats::getEnvironmentVariable ("LUMBRA_TEST_STARVE_MS", "0").getIntValue());
    return ms;
}

/** Milliseconds the first check of each wait for a state that does not hold yet stands still
    when LUMBRA_TEST_HOLD_WAITS_MS is set (0 otherwise), inside the wait's time: a process that a
    loaded machine holds back right after the input the state waits on. A wait whose bound that
    reaches reads what only the clock keeps. */
inline int holdWaitsMs()
{
    static const int ms = juce::jmax (0, juce::SystemStats::getEnvironmentVariable ("LUMBRA_TEST_HOLD_WAITS_MS", "0").getIntValue());
    return ms;
}

/** One turn of a test's loop: stands still for starveMs(), then runs the loop for `ms`
    milliseconds (every message queued by then runs). */
inline void runHeldBackLoop (int ms)
{
    if (starveMs() > 0)
        juce::Thread::sleep (starveMs());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Runs the message loop until `done` holds; false once `boundMs` have passed without. The loop
    never stands still here, whatever a test's own pump does to force a loaded machine's orders. */
inline bool pumpUntil (const std::function<bool()>& done, int boundMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + boundMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace lumbra_test
