/*
 * Asks the kernel to map the whole pages inside a block for writing ahead of use.
 */
#include "KV_Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

void kv_prefault (void* block, std::size_t bytes) noexcept
{
    static const auto pageSize = std::uintptr_t (sysconf (_SC_PAGESIZE));
    if (block == nullptr || pageSize == 0 || bytes < pageSize)
        return;
    // The start rounds up and the end down: with 4096-byte pages, 10000 bytes at 5000 give 8192 to
    // 12288.
    const auto begin = (reinterpret_cast<std::uintptr_t> (block) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t> (block) + bytes) & ~(pageSize - 1);
    if (end > begin)
        madvise (reinterpret_cast<void*> (begin), end - begin, MADV_POPULATE_WRITE); // a refusal changes nothing
}
