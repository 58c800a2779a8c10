#pragma once

// Counts calls made in the test process that change what every thread of a host's process
// shares, whoever makes them (the test's own code, JUCE compiled into the test, or a module the
// test loads, whose calls reach these entries when the program exports them: see
// tests/host/CMakeLists.txt): setlocale with a locale to set, and kill() or waitpid() for a
// process this process has already collected, whose pid may be another process's by then.
// It also starts a stand-in in place of a program that is started by its absolute path
// (posix_spawn, posix_spawnp). Under the sanitizers, whose runtimes own these entries, nothing
// is counted or replaced. It also counts, or fails, the pidfds opened for a process (pidfd_open),
// and can hold a thread a loaded library started at its end (pthread_create), and finds a join
// of a thread that was detached (pthread_detach, pthread_join), in every build.

#include <string>

namespace lumbra_test
{
/** Calls of setlocale that set a locale (not those that only ask, with a null locale) since the
    process started, on any thread. */
long localeChanges();

/** Signals sent (kill) to, and waits (waitpid) for, a pid that waitpid had already reported as
    ended and collected, or as no child of this process (ECHILD: collected by another waiter, or
    by the kernel while SIGCHLD is ignored), since the process started. */
long callsOnCollectedProcesses();

/** False under the sanitizers, where the counts above stay 0 whatever happens and no program is
    replaced. */
bool processCallsAreCounted();

/** Calls of pidfd_open for process `pid` that gave a pidfd, since the process started or the
    last forgetOpenedPidfds (under the sanitizers too: their runtimes leave pidfd_open alone). */
long pidfdsOpenedFor (int pid);

/** Starts the counts of pidfdsOpenedFor again (a pid may be another process's later). */
void forgetOpenedPidfds();

/** While it lives, every pidfd_open of the process fails with EMFILE, as in a host at its
    descriptor limit (a kernel older than 5.3 fails it with ENOSYS). */
class ScopedNoPidfds
{
public:
    ScopedNoPidfds();
    ~ScopedNoPidfds();

    ScopedNoPidfds (const ScopedNoPidfds&) = delete;
    ScopedNoPidfds& operator= (const ScopedNoPidfds&) = delete;
};

/** While it lives, a program this process starts as `program` (its absolute path: JUCE starts
    /usr/bin/gsettings so, not from PATH) is `standIn` instead, with the same arguments. */
class ScopedStandInFor
{
public:
    ScopedStandInFor (const std::string& program, const std::string& standIn);
    ~ScopedStandInFor();

    ScopedStandInFor (const ScopedStandInFor&) = delete;
    ScopedStandInFor& operator= (const ScopedStandInFor&) = delete;

private:
    std::string program;
};

/** While it lives, a thread started with a routine of the library whose path ends with
    `library` (pthread_create) waits `ms` milliseconds after its routine has returned before it
    ends, as a thread the scheduler put aside there would: until then it is still a thread of the
    process, and where the routine's return is not its last step in the library's code, it is
    still in that code. */
class ScopedThreadsLingerAtTheirEnd
{
public:
    ScopedThreadsLingerAtTheirEnd (const std::string& library, int ms);
    ~ScopedThreadsLingerAtTheirEnd();

    ScopedThreadsLingerAtTheirEnd (const ScopedThreadsLingerAtTheirEnd&) = delete;
    ScopedThreadsLingerAtTheirEnd& operator= (const ScopedThreadsLingerAtTheirEnd&) = delete;
};

/** Calls of pthread_join, since the process started, for a thread that had been detached (and
    not replaced by a newer thread with the same handle since): undefined behaviour, so such a
    join is not made (it fails with EINVAL) and only counted. */
long joinsOfDetachedThreads();
} // namespace lumbra_test
