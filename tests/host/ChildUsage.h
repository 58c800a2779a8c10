#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <sys/types.h>

// Runs a program to its end with its output thrown away, and reports what it cost.
namespace lumbra_host
{
// Starts a program (`args` starts with its path) with its standard output and error thrown
// away; its process id, or -1 when it could not be started. The caller waits for it.
pid_t spawnQuietly (const juce::StringArray& args);
// The same with one more environment variable ("NAME=value") for the program.
pid_t spawnQuietly (const juce::StringArray& args, const std::string& extraVariable);

struct ChildUsage
{
    int exitCode = -1;     // -1 when it could not be started or did not exit by itself
    double cpuSeconds = 0; // user + system time
    long peakKiB = 0;      // the most memory it held resident
};

// `args` starts with the program's path. The peak is the program's own high-water mark
// (VmHWM): the rusage of a child counts the pages of the process that started it, which here
// may be much larger. A program that calls `reportPeakAtExit` writes its mark as it ends, which
// is its whole peak however seldom a loaded machine let this process look; for any other, the
// mark is read while it runs.
ChildUsage runMeasured (const juce::StringArray& args);

// In a program that runMeasured runs: writes the process's high-water mark, as it exits, into
// the file that runMeasured names in the environment (nothing without it).
void reportPeakAtExit();
} // namespace lumbra_host
