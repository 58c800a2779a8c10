#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <armadillo>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Kept where the optimiser cannot prove the allocations unused (clang leaves out a new and
// delete whose memory nobody looks at).
void* volatile sink = nullptr;
} // namespace

// The no-allocation checks of the audio path are only as good as the counter behind them.
TEST (AllocationCounter, SeesEveryKindOfHeapAllocation)
{
    lumbra_test::ScopedAllocationCount allocations;
    auto object = std::make_unique<int> (3);
    std::vector<double> vector (100);
    arma::Col<double> column (1000);
    sink = object.get();
    sink = vector.data();
    EXPECT_GE (allocations.count(), 3);
}

TEST (AllocationCounter, CountsEveryAllocationFunctionAndOnlyItsOwnThread)
{
    struct Case
    {
        const char* name;
        void (*allocate)();
    };
    const Case cases[] = {
        {"malloc", [] { sink = std::malloc (24); std::free (sink); }},
        {"calloc", [] { sink = std::calloc (3, 8); std::free (sink); }},
        {"realloc", [] { sink = std::realloc (nullptr, 40); std::free (sink); }},
        {"aligned_alloc", [] { sink = std::aligned_alloc (64, 128); std::free (sink); }},
        {"posix_memalign",
         []
         {
             void* p = nullptr;
             ASSERT_EQ (posix_memalign (&p, 64, 128), 0);
             sink = p;
             std::free (p);
         }},
        {"new", [] { auto p = std::make_unique<std::vector<int>> (5); sink = p.get(); }},
    };
    for (const auto& c : cases)
    {
        lumbra_test::ScopedAllocationCount count;
        c.allocate();
        EXPECT_GE (count.count(), 1) << c.name;
    }

    // Another thread's allocations, made while this one watches, do not count here.
    std::atomic<int> step{0};
    std::thread other (
        [&step]
        {
            while (step.load() == 0)
                std::this_thread::yield();
            for (int i = 0; i < 100; ++i)
            {
                sink = std::malloc (16);
                std::free (sink);
            }
            step = 2;
        });
    {
        lumbra_test::ScopedAllocationCount count;
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        EXPECT_EQ (count.count(), 0);
    }
    other.join();
}
