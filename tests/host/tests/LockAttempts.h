#pragma once

#include <functional>

// A hook at a thread's next attempt to take a lock without waiting: pthread_mutex_trylock, which
// juce::CriticalSection::tryEnter calls, so the plug-in's juce::ScopedTryLock too. The program
// exports the entry (tests/host/CMakeLists.txt), so that the module's calls reach it as well. A
// test arms it on a thread to force an order: the thread stands at that attempt, before it is
// made, while the hook lets other threads act.
namespace lumbra_test
{
/** False under ThreadSanitizer, whose runtime owns the entry: nothing is hooked then. */
bool lockAttemptsCanBeHooked();

/** Runs `hook` on the calling thread at its next pthread_mutex_trylock, just before the attempt,
    once. */
void beforeNextLockAttemptOnThisThread (std::function<void()> hook);
} // namespace lumbra_test
