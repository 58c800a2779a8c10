#pragma once

// Waiting in a test for what the message loop brings about, with a bound only a fault reaches.

#include <juce_events/juce_events.h>

#include <functional>

namespace lumbra_test
{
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
