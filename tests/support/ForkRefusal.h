#pragma once

// Refuses fork() in the test process while a ScopedForkRefusal is alive, and counts the calls:
// a test that starts a program under one shows that it was started without fork(), which would
// mark every page of a host's process copy-on-write until the program's exec. Under the
// sanitizers, whose runtimes keep fork() to themselves, nothing is refused or counted.

namespace lumbra_test
{
class ScopedForkRefusal
{
public:
    ScopedForkRefusal();
    ~ScopedForkRefusal();

    /** Calls of fork() refused since this refusal began (each failed with EAGAIN). */
    long refused() const;

    ScopedForkRefusal (const ScopedForkRefusal&) = delete;
    ScopedForkRefusal& operator= (const ScopedForkRefusal&) = delete;

private:
    long start;
};
} // namespace lumbra_test
