#include "ProcessCalls.h"

#include "SanitizedRuntime.h"

#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <mutex>
#include <set>
#include <sys/wait.h>

namespace
{
std::atomic<long> localeSets{0};
std::atomic<long> lateCalls{0};
} // namespace

#if !LUMBRA_TEST_SANITIZED
namespace
{
std::mutex collectedLock;
std::set<pid_t>& collected()
{
    static std::set<pid_t> pids;
    return pids;
}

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
    noteIfCollected (pid);
    static const auto real = next<pid_t (*) (pid_t, int*, int)> ("waitpid");
    int state = 0;
    const auto result = real (pid, &state, options);
    if (status != nullptr)
        *status = state;
    if (result > 0 && (WIFEXITED (state) || WIFSIGNALED (state)))
    {
        const std::lock_guard<std::mutex> lock (collectedLock);
        collected().insert (result);
    }
    return result;
}

extern "C" LUMBRA_EXPORTED int kill (pid_t pid, int signal) noexcept
{
    if (signal != 0)
        noteIfCollected (pid);
    static const auto real = next<int (*) (pid_t, int)> ("kill");
    return real (pid, signal);
}
#endif

namespace lumbra_test
{
long localeChanges() { return localeSets.load(); }
long callsOnCollectedProcesses() { return lateCalls.load(); }
bool processCallsAreCounted() { return !LUMBRA_TEST_SANITIZED; }
} // namespace lumbra_test
