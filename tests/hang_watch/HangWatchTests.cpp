#include <gtest/gtest.h>

#include <future>

// A test that never ends, run only by the CTest entry that checks the shared main's hang watch
// (see CMakeLists.txt beside this file).
TEST (HangWatch, DISABLED_NeverEnds)
{
    std::promise<void> never;
    never.get_future().wait();
}
