/*
 * Starts a child program and measures its exit code, processor time and peak memory. runMeasured
 * names a temporary file in the child's environment, polls /proc about once a millisecond while
 * the child lives and collects it with wait4. A child that has called reportPeakAtExit leaves its
 * last mark in that file, and the larger of the two readings counts. Both sides share only the
 * variable's name and the file it points to.
 */
#include "ChildUsage.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace lumbra_host
{
namespace
{
// VmHWM of the process, in KiB; 0 once it is gone.
long highWaterMark (pid_t pid)
{
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmHWM:")
        {
            long kib = 0;
            status >> kib;
            return kib;
        }
        // Skips the rest of an unwanted line; the next read overwrites key.
        std::getline (status, key);
    }
    // A process that has ended but is not yet waited for has a status file without memory lines,
    // so the loop runs out here too.
    return 0;
}
} // namespace

constexpr const char* PEAK_FILE_VARIABLE = "LUMBRA_REPORT_PEAK_TO";

void reportPeakAtExit()
{
    if (std::getenv (PEAK_FILE_VARIABLE) == nullptr)
        return;
    // std::atexit takes a plain function pointer, so the lambda can capture nothing and looks the
    // path up again.
    std::atexit (
        []
        {
            if (const char* path = std::getenv (PEAK_FILE_VARIABLE))
                std::ofstream (path) << highWaterMark (::getpid()) << "\n";
        });
}

pid_t spawnQuietly (const juce::StringArray& args) { return spawnQuietly (args, {}); }

pid_t spawnQuietly (const juce::StringArray& args, const std::string& extraVariable)
{
    std::vector<std::string> strings;
    for (const auto& a : args)
        strings.push_back (a.toStdString());
    // The pointers go into the strings' own buffers, so they are taken only once the vector has
    // stopped growing: a reallocation would move them.
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    std::vector<char*> envp;
    for (char** v = environ; *v != nullptr; ++v)
        envp.push_back (*v);
    // A copy, because posix_spawn wants writable char pointers; it has to live until the call
    // below.
    std::string extra = extraVariable;
    if (!extra.empty())
        envp.push_back (extra.data());
    envp.push_back (nullptr);
    const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    // posix_spawn returns the error number itself, 0 for success.
    return spawned == 0 ? pid : -1;
}

ChildUsage runMeasured (const juce::StringArray& args)
{
    const std::string program = args[0].toStdString();
    // Where a program that reports its own peak writes it as it ends.
    const juce::TemporaryFile peakFile;
    const pid_t pid = spawnQuietly (
        args, std::string (PEAK_FILE_VARIABLE) + "=" + peakFile.getFile().getFullPathName().toStdString());
    ChildUsage result;
    if (pid < 0)
        return result;
    // A missing or empty file reads as 0, which leaves the polled peak as it is.
    const auto reportedPeak = [&peakFile]
    { return (long)peakFile.getFile().loadFileAsString().trim().getLargeIntValue(); };

    // The high-water mark only rises while the program lives: the last reading before it
    // ends is its peak but for what it took in its last millisecond.
    for (;;)
    {
        // Until the program has replaced the spawning copy, the mark is that copy's.
        std::ifstream cmdline ("/proc/" + std::to_string (pid) + "/cmdline");
        // The arguments in cmdline are separated by NUL bytes; the first is the path that
        // spawnQuietly passed as argv[0].
        std::string first;
        std::getline (cmdline, first, '\0');
        if (first == program)
            result.peakKiB = std::max (result.peakKiB, highWaterMark (pid));
        int status = 0;
        rusage usage{};
        // With WNOHANG this gives 0 while the child runs, so the loop goes on.
        const pid_t ended = ::wait4 (pid, &status, WNOHANG, &usage);
        if (ended == pid)
        {
            result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            result.peakKiB = std::max (result.peakKiB, reportedPeak());
            // For example 1 s and 250000 us of user time with 0 s and 500000 us of system time
            // make 1.75.
            result.cpuSeconds = double (usage.ru_utime.tv_sec) + 1.0e-6 * double (usage.ru_utime.tv_usec) +
                                double (usage.ru_stime.tv_sec) + 1.0e-6 * double (usage.ru_stime.tv_usec);
            return result;
        }
        if (ended < 0)
            return result;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}
} // namespace lumbra_host
