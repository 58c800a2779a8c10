#include "LockAttempts.h"

#include <dlfcn.h>
#include <pthread.h>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMBRA_LOCK_ATTEMPTS_OWNED_BY_THE_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define LUMBRA_LOCK_ATTEMPTS_OWNED_BY_THE_SANITIZER 1
#endif

namespace
{
// The hook armed on each thread; a plain pointer, so that a thread's first look needs no
// construction.
thread_local std::function<void()>* armed = nullptr;
} // namespace

#if !defined(LUMBRA_LOCK_ATTEMPTS_OWNED_BY_THE_SANITIZER)
// Visible outside the program (the code is compiled with hidden visibility), for a program that
// exports it; it runs the hook armed on the thread, then forwards to glibc's own.
extern "C" __attribute__ ((visibility ("default"))) int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    if (auto* hook = armed)
    {
        armed = nullptr;
        (*hook)();
        delete hook;
    }
    static const auto real =
        reinterpret_cast<int (*) (pthread_mutex_t*)> (::dlsym (RTLD_NEXT, "pthread_mutex_trylock"));
    return real (mutex);
}
#endif

namespace lumbra_test
{
bool lockAttemptsCanBeHooked()
{
#if defined(LUMBRA_LOCK_ATTEMPTS_OWNED_BY_THE_SANITIZER)
    return false;
#else
    return true;
#endif
}

void beforeNextLockAttemptOnThisThread (std::function<void()> hook)
{
    delete armed;
    armed = new std::function<void()> (std::move (hook));
}
} // namespace lumbra_test
