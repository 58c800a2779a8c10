#pragma once

#include <atomic>
#include <type_traits>

// A value that several threads read and write without a common lock (the audio thread, the
// host's threads, the plug-in's message thread): every access is one relaxed atomic load,
// store or read-modify-write, so a reader always gets a whole value that some writer stored,
// and nothing about the order of other memory is implied. Copying copies the current value,
// so a class holding one stays copyable. Lock-free and allocation-free; reads are plain loads
// on x86.
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "a shared value must be lock-free");

    constexpr RelaxedAtomic (T initial = T()) noexcept : value (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.load()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept
    {
        store (other.load());
        return *this;
    }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    T exchange (T newValue) noexcept { return value.exchange (newValue, std::memory_order_relaxed); }

    // Bit words: the value before the operation.
    template <typename U = T, typename = std::enable_if_t<std::is_integral<U>::value>>
    T fetch_or (T bits) noexcept
    {
        return value.fetch_or (bits, std::memory_order_relaxed);
    }
    template <typename U = T, typename = std::enable_if_t<std::is_integral<U>::value>>
    T fetch_and (T bits) noexcept
    {
        return value.fetch_and (bits, std::memory_order_relaxed);
    }

private:
    std::atomic<T> value;
};
