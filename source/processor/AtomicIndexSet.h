#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// A set of indices 0..size-1 that any thread adds to without a lock and a thread takes out in
// rising order: one bit per index in 64-bit atomic words. Adding is one atomic OR with release
// order, so what the adder wrote before is visible to the thread that takes the index out.
// Nothing allocates after construction.
class AtomicIndexSet
{
public:
    explicit AtomicIndexSet (int size)
        : numWords (size > 0 ? (size + 63) / 64 : 0),
          words (std::make_unique<std::atomic<std::uint64_t>[]> (size_t (numWords)))
    {
        for (int w = 0; w < numWords; ++w)
            words[size_t (w)].store (0, std::memory_order_relaxed);
    }

    // The word and the bit of an index, for a writer that raises it itself.
    std::atomic<std::uint64_t>& wordOf (int index) noexcept { return words[size_t (index / 64)]; }
    static std::uint64_t bitOf (int index) noexcept { return std::uint64_t (1) << (index % 64); }

    void add (int index) noexcept { wordOf (index).fetch_or (bitOf (index), std::memory_order_release); }

    bool contains (int index) const noexcept
    {
        return (words[size_t (index / 64)].load (std::memory_order_acquire) & bitOf (index)) != 0;
    }

    bool isEmpty() const noexcept
    {
        for (int w = 0; w < numWords; ++w)
            if (words[size_t (w)].load (std::memory_order_relaxed) != 0)
                return false;
        return true;
    }

    // Takes the indices out and calls handle (index) for each in rising order. When handle
    // returns false, that index and the ones after it that were taken go back into the set and
    // the walk ends. An index added meanwhile is either handled now or stays for the next walk.
    template <typename Handle>
    void take (Handle&& handle)
    {
        for (int w = 0; w < numWords; ++w)
        {
            auto& word = words[size_t (w)];
            if (word.load (std::memory_order_relaxed) == 0)
                continue;

            auto bits = word.exchange (0, std::memory_order_acquire);
            while (bits != 0)
            {
                const int b = __builtin_ctzll (bits);
                if (!handle (w * 64 + b))
                {
                    word.fetch_or (bits, std::memory_order_release);
                    return;
                }
                bits &= bits - 1;
            }
        }
    }

    // Empties the set.
    void clear() noexcept
    {
        for (int w = 0; w < numWords; ++w)
            words[size_t (w)].store (0, std::memory_order_relaxed);
    }

private:
    int numWords;
    std::unique_ptr<std::atomic<std::uint64_t>[]> words;
};
