#pragma once

#include <string>

// What each thread of this process is doing, for a test that has found two of them waiting for
// each other: its name, its state and kernel wait channel, and its stack (the addresses with the
// nearest exported symbol, or the library and offset). Nothing is stopped or released.
namespace lumbra_host
{
// Installs the signal handler that lets each thread write its stack (call it once, early: the
// first stack walk loads the unwinder, which must not happen inside a signal handler).
void prepareToDescribeThreads();

// Writes the description to standard error, headed by `what`.
void describeThreads (const std::string& what);
} // namespace lumbra_host
