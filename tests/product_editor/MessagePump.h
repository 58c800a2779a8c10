#pragma once

// The message loop as the tests of this program run it between their steps.
//
// `pump` runs it for a while: what is queued runs, and so do the real-time timers that come due
// meanwhile, as many or as few as a loaded machine lets come due. So a test reads after a pump
// only what queued messages do. What a timer keeps or ends (a hold, a fade, a poll) it steps
// itself, calling the timer's callback, or it waits for the condition with `pumpUntil`, whose
// bound only a fault reaches.
//
// LUMBRA_TEST_PUMP=starved in the environment shows a test that does not: each pump first
// stalls the message thread for STARVED_MS, as a process the machine holds back sees it, so
// that every timer started before is due when the loop runs (a 100 ms hold ends inside the
// pump). LUMBRA_TEST_PUMP=once dispatches what is queued once and no more, as when the timer
// thread is the one held back (no timer comes due inside the pump).

#include "PumpUntil.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace lumbra_pump
{
/** How long a starved pump stalls: longer than any timer the editor starts for a hold or a step. */
constexpr int STARVED_MS = 400;
/** The bound of `pumpUntil`: only a fault (what is waited for never comes) reaches it. */
constexpr int FAULT_MS = 60000;

enum class Mode
{
    normal,
    starved,
    once
};

inline Mode mode()
{
    static const Mode m = []
    {
        const char* v = std::getenv ("LUMBRA_TEST_PUMP");
        if (v != nullptr && std::strcmp (v, "starved") == 0)
            return Mode::starved;
        if (v != nullptr && std::strcmp (v, "once") == 0)
            return Mode::once;
        return Mode::normal;
    }();
    return m;
}

/** Runs the message loop for `ms` milliseconds (see the notes above). */
inline void pump (int ms)
{
    switch (mode())
    {
        case Mode::starved:
            juce::Thread::sleep (STARVED_MS);
            break;
        case Mode::once:
            ms = 0;
            break;
        case Mode::normal:
            break;
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Runs the message loop until `done` holds; false once `boundMs` have passed without. */
inline bool pumpUntil (const std::function<bool()>& done, int boundMs = FAULT_MS)
{
    return lumbra_test::pumpUntil (done, boundMs);
}
} // namespace lumbra_pump
