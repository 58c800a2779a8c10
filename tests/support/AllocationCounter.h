#pragma once

// Counts heap allocations (malloc, calloc, realloc, aligned allocations and thereby
// operator new) made by the current thread while a ScopedAllocationCount is alive, to
// prove that audio-thread code allocates nothing.
namespace lumbra_test
{
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    long count() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    long start;
};
} // namespace lumbra_test
