/*
 * Defines functions with the names of C library entries, so that calls which resolve to the
 * program pass through here before the real function. Each entry looks up the next definition with
 * dlsym, then counts, refuses, alters or just forwards the call. Tests steer this through the
 * Scoped objects, which set switches and tables the entries read, and through the functions that
 * return the counts. Calls can come from any thread, so that shared state is atomic or has a mutex
 * of its own.
 */
#include "ProcessCalls.h"

#include "SanitizedRuntime.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::atomic<long> localeSets{0};
std::atomic<long> lateCalls{0};
std::atomic<bool> pidfdsFail{false};

std::mutex pidfdLock;
// A local static is built at first use, so an entry called while other static objects are still
// being initialised finds a usable map. The sets and maps below do the same.
std::map<int, long>& pidfdsOpened()
{
    static std::map<int, long> opened;
    return opened;
}
} // namespace

// The sanitizers' runtimes leave pidfd_open alone: counted and failed in every build, for a
// program that exports it (as the entries below).
extern "C" __attribute__ ((visibility ("default"))) int pidfd_open (pid_t pid, unsigned int flags) noexcept
{
    if (pidfdsFail.load())
    {
        errno = EMFILE;
        return -1;
    }
    // RTLD_NEXT skips this definition; a plain lookup by name could find it again and recurse. The
    // result is kept for later calls.
    static const auto real = reinterpret_cast<int (*) (pid_t, unsigned int)> (::dlsym (RTLD_NEXT, "pidfd_open"));
    const auto pidfd = real (pid, flags);
    if (pidfd >= 0)
    {
        const std::lock_guard<std::mutex> lock (pidfdLock);
        ++pidfdsOpened()[pid];
    }
    return pidfd;
}

namespace
{
std::mutex lingerLock;
std::string lingerLibrary;
std::atomic<int> lingerMs{0};

// Carries the real routine and its argument through the single pointer a thread start takes. The
// new thread frees it, or pthread_create does if no thread was started.
struct Lingering
{
    void* (*routine) (void*);
    void* argument;
    int ms;
};

void* lingerAfter (void* start)
{
    const auto lingering = *static_cast<Lingering*> (start);
    // Freed before the routine runs, because a routine that calls pthread_exit never returns here.
    // Such a thread does not linger either.
    delete static_cast<Lingering*> (start);
    void* const result = lingering.routine (lingering.argument);
    ::usleep (useconds_t (lingering.ms) * 1000);
    return result;
}

// dladdr names the file that holds the routine, and its path must end with lingerLibrary. With
// "/libfoo.so" (10 characters), "/opt/libfoo.so" (14) is compared from position 4 and matches,
// while "/opt/mylibfoo.so" does not. The size check keeps the subtraction from wrapping below 0.
bool lingers (void* (*routine) (void*))
{
    Dl_info info{};
    if (lingerMs.load() == 0 || ::dladdr (reinterpret_cast<void*> (routine), &info) == 0 || info.dli_fname == nullptr)
        return false;
    const std::string path (info.dli_fname);
    const std::lock_guard<std::mutex> lock (lingerLock);
    return path.size() >= lingerLibrary.size() &&
           path.compare (path.size() - lingerLibrary.size(), lingerLibrary.size(), lingerLibrary) == 0;
}
} // namespace

namespace
{
std::mutex detachedLock;
std::atomic<long> detachedJoins{0};
std::set<pthread_t>& detached()
{
    static std::set<pthread_t> threads;
    return threads;
}

void forgetDetached (pthread_t thread)
{
    const std::lock_guard<std::mutex> lock (detachedLock);
    detached().erase (thread);
}
} // namespace

// The sanitizers' runtimes own pthread_create as well: theirs is the next entry, and it starts
// the thread as it would have.
extern "C" __attribute__ ((visibility ("default"))) int pthread_create (pthread_t* thread, const pthread_attr_t* attributes,
                                                                       void* (*routine) (void*), void* argument)
{
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    static const auto real = reinterpret_cast<Create> (::dlsym (RTLD_NEXT, "pthread_create"));
    if (!lingers (routine))
    {
        const auto result = real (thread, attributes, routine, argument);
        // The system may reuse the handle of an ended detached thread; without this, a proper join
        // of the new thread would be refused.
        if (result == 0)
            forgetDetached (*thread);
        return result;
    }
    auto* start = new Lingering{routine, argument, lingerMs.load()};
    const auto result = real (thread, attributes, lingerAfter, start);
    if (result != 0)
        delete start;
    else
        forgetDetached (*thread);
    return result;
}

// A thread's handle is detached until a new thread takes the same value; a join of it then is
// counted and refused (the sanitizers' runtimes own both entries too: theirs are the next).
extern "C" __attribute__ ((visibility ("default"))) int pthread_detach (pthread_t thread) noexcept
{
    static const auto real = reinterpret_cast<int (*) (pthread_t)> (::dlsym (RTLD_NEXT, "pthread_detach"));
    {
        // Noted before the real call: once detached, the thread may end and its handle go to a new
        // thread, which a later insert would wrongly mark.
        const std::lock_guard<std::mutex> lock (detachedLock);
        detached().insert (thread);
    }
    return real (thread);
}

extern "C" __attribute__ ((visibility ("default"))) int pthread_join (pthread_t thread, void** result)
{
    static const auto real = reinterpret_cast<int (*) (pthread_t, void**)> (::dlsym (RTLD_NEXT, "pthread_join"));
    {
        const std::lock_guard<std::mutex> lock (detachedLock);
        if (detached().count (thread) != 0)
        {
            detachedJoins.fetch_add (1);
            return EINVAL;
        }
    }
    // Called without the lock, since a join may block for long and other threads need the lock to
    // create, detach or join.
    return real (thread, result);
}

long lumbra_test::joinsOfDetachedThreads()
{
    return detachedJoins.load();
}

#if !LUMBRA_TEST_SANITIZED
namespace
{
std::mutex collectedLock;
std::set<pid_t>& collected()
{
    static std::set<pid_t> pids;
    return pids;
}

// Only a positive pid names one process; 0 and negative values stand for a group or any child, so
// they are not looked up.
void noteIfCollected (pid_t pid)
{
    const std::lock_guard<std::mutex> lock (collectedLock);
    if (pid > 0 && collected().count (pid) != 0)
        lateCalls.fetch_add (1);
}

template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

std::mutex standInLock;
std::map<std::string, std::string>& standIns()
{
    static std::map<std::string, std::string> programs;
    return programs;
}

// The stand-in for `program`, or `program` itself. The text stays valid while the stand-in is
// in place (the test keeps it until the program has been started).
const char* programToStart (const char* program)
{
    const std::lock_guard<std::mutex> lock (standInLock);
    const auto found = program != nullptr ? standIns().find (program) : standIns().end();
    return found != standIns().end() ? found->second.c_str() : program;
}
} // namespace

// Each entry notes the call, then forwards to glibc's own. They are visible outside the program
// (the code is compiled with hidden visibility), for a program that exports them.
#define LUMBRA_EXPORTED __attribute__ ((visibility ("default")))

extern "C" LUMBRA_EXPORTED char* setlocale (int category, const char* locale) noexcept
{
    if (locale != nullptr)
        localeSets.fetch_add (1);
    static const auto real = next<char* (*)(int, const char*)> ("setlocale");
    return real (category, locale);
}

extern "C" LUMBRA_EXPORTED pid_t waitpid (pid_t pid, int* status, int options)
{
    // Checked before the real call, so the wait that collects a child is not counted itself. For
    // pid 42, the first waitpid adds it to the set; a second one, or a SIGTERM sent to it, adds 1
    // to lateCalls.
    noteIfCollected (pid);
    static const auto real = next<pid_t (*) (pid_t, int*, int)> ("waitpid");
    int state = 0;
    const auto result = real (pid, &state, options);
    if (status != nullptr)
        *status = state;
    // A child reported as stopped or continued still exists, so only an exit or a death by signal
    // counts. The result is stored, not the argument, which may be -1.
    if (result > 0 && (WIFEXITED (state) || WIFSIGNALED (state)))
    {
        const std::lock_guard<std::mutex> lock (collectedLock);
        collected().insert (result);
    }
    if (result < 0 && errno == ECHILD && pid > 0)
    {
        // Locking and inserting may change errno, which the caller reads after a failed wait.
        const int error = errno;
        {
            const std::lock_guard<std::mutex> lock (collectedLock);
            collected().insert (pid);
        }
        errno = error;
    }
    return result;
}

extern "C" LUMBRA_EXPORTED int posix_spawnp (pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                                             const posix_spawnattr_t* attributes, char* const argv[],
                                             char* const envp[])
{
    static const auto real = next<int (*) (pid_t*, const char*, const posix_spawn_file_actions_t*,
                                           const posix_spawnattr_t*, char* const[], char* const[])> ("posix_spawnp");
    return real (pid, programToStart (file), actions, attributes, argv, envp);
}

extern "C" LUMBRA_EXPORTED int posix_spawn (pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                                            const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    static const auto real = next<int (*) (pid_t*, const char*, const posix_spawn_file_actions_t*,
                                           const posix_spawnattr_t*, char* const[], char* const[])> ("posix_spawn");
    return real (pid, programToStart (path), actions, attributes, argv, envp);
}

extern "C" LUMBRA_EXPORTED int kill (pid_t pid, int signal) noexcept
{
    // Signal 0 sends nothing and only asks whether the process can be signalled.
    if (signal != 0)
        noteIfCollected (pid);
    static const auto real = next<int (*) (pid_t, int)> ("kill");
    return real (pid, signal);
}
#endif

namespace lumbra_test
{
long pidfdsOpenedFor (int pid)
{
    const std::lock_guard<std::mutex> lock (pidfdLock);
    // find, unlike operator[], adds no entry for a pid that is merely asked about.
    const auto found = pidfdsOpened().find (pid);
    return found != pidfdsOpened().end() ? found->second : 0;
}

void forgetOpenedPidfds()
{
    const std::lock_guard<std::mutex> lock (pidfdLock);
    pidfdsOpened().clear();
}

ScopedThreadsLingerAtTheirEnd::ScopedThreadsLingerAtTheirEnd (const std::string& library, int ms)
{
    const std::lock_guard<std::mutex> lock (lingerLock);
    // The leading slash makes the match cover a whole file name. The time is set last, under the
    // lock, so a thread that sees it non-zero in lingers() then reads the new name.
    lingerLibrary = "/" + library;
    lingerMs = ms;
}

// Threads already started keep the time copied into their Lingering and still wait. One setting
// serves the whole process, so these objects must not overlap.
ScopedThreadsLingerAtTheirEnd::~ScopedThreadsLingerAtTheirEnd() { lingerMs = 0; }

ScopedNoPidfds::ScopedNoPidfds() { pidfdsFail = true; }
ScopedNoPidfds::~ScopedNoPidfds() { pidfdsFail = false; }

long localeChanges() { return localeSets.load(); }
long callsOnCollectedProcesses() { return lateCalls.load(); }
bool processCallsAreCounted() { return !LUMBRA_TEST_SANITIZED; }

ScopedStandInFor::ScopedStandInFor (const std::string& programPath, const std::string& standIn) : program (programPath)
{
#if !LUMBRA_TEST_SANITIZED
    const std::lock_guard<std::mutex> lock (standInLock);
    standIns()[program] = standIn;
#else
    (void)standIn;
#endif
}

ScopedStandInFor::~ScopedStandInFor()
{
#if !LUMBRA_TEST_SANITIZED
    const std::lock_guard<std::mutex> lock (standInLock);
    standIns().erase (program);
#endif
}
} // namespace lumbra_test
