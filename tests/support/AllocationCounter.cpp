#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

// The test programs interpose the C allocator: each entry counts, then forwards to glibc.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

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

namespace lumbra_test
{
ScopedAllocationCount::ScopedAllocationCount() : start (allocations) { ++watchers; }
ScopedAllocationCount::~ScopedAllocationCount() { --watchers; }
long ScopedAllocationCount::count() const { return allocations - start; }
} // namespace lumbra_test
