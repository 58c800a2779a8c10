#include "ForkRefusal.h"
#include "SanitizedRuntime.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
std::atomic<int> refusals{0};
std::atomic<long> refusedCalls{0};
} // namespace

#if !LUMBRA_TEST_SANITIZED
// The test programs interpose fork(): refused while a refusal is alive (on any thread), else
// glibc's own. glibc's posix_spawn, system and popen never call it.
extern "C" pid_t fork()
{
    if (refusals.load() > 0)
    {
        refusedCalls.fetch_add (1);
        errno = EAGAIN;
        return -1;
    }
    static const auto next = reinterpret_cast<pid_t (*)()> (::dlsym (RTLD_NEXT, "fork"));
    return next();
}
#endif

namespace lumbra_test
{
ScopedForkRefusal::ScopedForkRefusal() : start (refusedCalls.load()) { refusals.fetch_add (1); }
ScopedForkRefusal::~ScopedForkRefusal() { refusals.fetch_sub (1); }
long ScopedForkRefusal::refused() const { return refusedCalls.load() - start; }
} // namespace lumbra_test
