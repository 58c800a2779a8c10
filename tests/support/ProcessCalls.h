#pragma once

// Counts calls made in the test process that change what every thread of a host's process
// shares, whoever makes them (the test's own code, JUCE compiled into the test, or a module the
// test loads, whose calls reach these entries when the program exports them: see
// tests/host/CMakeLists.txt): setlocale with a locale to set, and kill() or waitpid() for a
// process this process has already collected, whose pid may be another process's by then.
// Under the sanitizers, whose runtimes own these entries, nothing is counted.

namespace lumbra_test
{
/** Calls of setlocale that set a locale (not those that only ask, with a null locale) since the
    process started, on any thread. */
long localeChanges();

/** Signals sent (kill) to, and waits (waitpid) for, a pid that waitpid had already reported as
    ended and collected, since the process started. */
long callsOnCollectedProcesses();

/** False under the sanitizers, where the counts above stay 0 whatever happens. */
bool processCallsAreCounted();
} // namespace lumbra_test
