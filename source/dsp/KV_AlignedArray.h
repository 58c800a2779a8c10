#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

// Owner of a zero-filled, 64-byte aligned array of trivially copyable values. Filters and
// delay lines keep their coefficients and sample storage in one, so vector kernels may load
// whole aligned blocks. Moving transfers the block; copying is not allowed. A failed
// allocation leaves the array empty (null data, size 0).
template <typename T>
class KV_AlignedArray
{
public:
    KV_AlignedArray() = default;
    explicit KV_AlignedArray (std::size_t count) { allocate (count); }
    ~KV_AlignedArray() { std::free (block); }

    KV_AlignedArray (const KV_AlignedArray&) = delete;
    KV_AlignedArray& operator= (const KV_AlignedArray&) = delete;
    KV_AlignedArray (KV_AlignedArray&& other) noexcept
        : block (std::exchange (other.block, nullptr)), count (std::exchange (other.count, 0))
    {
    }
    KV_AlignedArray& operator= (KV_AlignedArray&& other) noexcept
    {
        if (this != &other)
        {
            std::free (block);
            block = std::exchange (other.block, nullptr);
            count = std::exchange (other.count, 0);
        }
        return *this;
    }

    // Replaces the contents by `n` zero values.
    void allocate (std::size_t n)
    {
        std::free (block);
        block = nullptr;
        count = 0;
        if (n == 0)
            return;
        const std::size_t bytes = (n * sizeof (T) + 63u) & ~std::size_t (63u);
        block = static_cast<T*> (std::aligned_alloc (64, bytes));
        if (block == nullptr)
            return;
        std::memset (static_cast<void*> (block), 0, bytes);
        count = n;
    }

    void clear()
    {
        if (block != nullptr)
            std::memset (static_cast<void*> (block), 0, count * sizeof (T));
    }

    T* data() { return block; }
    const T* data() const { return block; }
    std::size_t size() const { return count; }
    T& operator[] (std::size_t i) { return block[i]; }
    const T& operator[] (std::size_t i) const { return block[i]; }

private:
    T* block = nullptr;
    std::size_t count = 0;
};
