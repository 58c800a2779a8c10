#pragma once

// An audio thread's pace: calls `block (n)` for n = 0, 1, ... once per period of `blockSize`
// samples at `rate`, in real time (sleeping until the next period), until `running` is false;
// returns how many blocks it called.

#include <atomic>
#include <chrono>
#include <thread>

template <typename Block>
long playInRealTime (const std::atomic<bool>& running, double rate, int blockSize, Block&& block)
{
    const auto period = std::chrono::nanoseconds (static_cast<long long> (1.0e9 * blockSize / rate));
    auto next = std::chrono::steady_clock::now();
    long n = 0;
    for (; running.load(); ++n)
    {
        block (n);
        next += period;
        std::this_thread::sleep_until (next);
    }
    return n;
}
