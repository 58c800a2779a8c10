#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <armadillo>
#include <memory>
#include <vector>

// The no-allocation checks of the audio path are only as good as the counter behind them.
TEST (AllocationCounter, SeesEveryKindOfHeapAllocation)
{
    lumbra_test::ScopedAllocationCount allocations;
    auto object = std::make_unique<int> (3);
    std::vector<double> vector (100);
    arma::Col<double> column (1000);
    EXPECT_GE (allocations.count(), 3);
}
