#include "AllocationCounter.h"
#include "SanitizedRuntime.h"

#include <cerrno>
#include <cstddef>

namespace
{
thread_local long allocations = 0;
thread_local int watchers = 0;

inline void note()
{
    if (watchers > 0)
        ++allocations;
}
} // namespace

#if LUMBRA_TEST_SANITIZED
// Under a sanitizer the allocator is the sanitizer's own, which must stay in place: its hooks
// report every allocation (malloc, calloc, realloc, the aligned forms and operator new). The
// runtimes of GCC and clang both have them; GCC installs no header that declares them.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, std::size_t),
                                                          void (*onRelease) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, std::size_t) { note(); }
void onRelease (const volatile void*) {}

[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace
#else
// The test programs interpose the C allocator: each entry counts, then forwards to glibc.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

extern "C"
{
void* malloc (std::size_t n)
{
    note();
    return __libc_malloc (n);
}

void* calloc (std::size_t count, std::size_t n)
{
    note();
    return __libc_calloc (count, n);
}

void* realloc (void* p, std::size_t n)
{
    note();
    return __libc_realloc (p, n);
}

void free (void* p)
{
    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t n)
{
    note();
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (std::size_t alignment, std::size_t n)
{
    note();
    return __libc_memalign (alignment, n);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t n)
{
    note();
    *result = __libc_memalign (alignment, n);
    return *result != nullptr || n == 0 ? 0 : ENOMEM;
}
}
#endif

namespace lumbra_test
{
ScopedAllocationCount::ScopedAllocationCount() : start (allocations) { ++watchers; }
ScopedAllocationCount::~ScopedAllocationCount() { --watchers; }
long ScopedAllocationCount::count() const { return allocations - start; }
} // namespace lumbra_test
