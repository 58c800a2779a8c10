#include "StuckThreads.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumbra_host
{
namespace
{
// A real-time signal no library of the process uses; its handler runs on the thread it is sent
// to and writes that thread's stack.
int stackSignal() { return SIGRTMIN + 5; }

// The stack of the thread the signal was last sent to, taken in its handler.
void* stackFrames[64];
std::atomic<int> stackFrameCount{-1};

void takeStack (int) { stackFrameCount.store (::backtrace (stackFrames, 64)); }

// A frame as "function (library+offset)": the symbol the library exports, else the one its
// symbol table or debug information gives (addr2line, when it is there).
std::string describeFrame (void* address)
{
    Dl_info info{};
    if (::dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return "?";
    const auto offset = reinterpret_cast<std::uintptr_t> (address) - reinterpret_cast<std::uintptr_t> (info.dli_fbase);
    char offsetText[32];
    std::snprintf (offsetText, sizeof (offsetText), "0x%zx", size_t (offset));
    std::string name = info.dli_sname != nullptr ? info.dli_sname : "";
    if (name.empty())
    {
        // The return address lies after the call: the call's own line is one byte before.
        char callText[32];
        std::snprintf (callText, sizeof (callText), "0x%zx", size_t (offset - 1));
        juce::ChildProcess addr2line;
        if (addr2line.start (juce::StringArray{"addr2line", "-f", "-C", "-e", info.dli_fname, callText},
                             juce::ChildProcess::wantStdOut))
            name = addr2line.readAllProcessOutput().upToFirstOccurrenceOf ("\n", false, false).toStdString();
    }
    const std::string library = info.dli_fname;
    return (name.empty() || name == "??" ? std::string ("?") : name) + " (" + library.substr (library.rfind ('/') + 1) +
           "+" + offsetText + ")";
}

std::string readFirstLine (const std::string& path)
{
    std::ifstream file (path);
    std::string line;
    std::getline (file, line);
    return line;
}

std::vector<long> threadIds()
{
    std::vector<long> ids;
    if (auto* dir = ::opendir ("/proc/self/task"))
    {
        while (const auto* entry = ::readdir (dir))
            if (entry->d_name[0] != '.')
                ids.push_back (std::strtol (entry->d_name, nullptr, 10));
        ::closedir (dir);
    }
    return ids;
}
} // namespace

void prepareToDescribeThreads()
{
    void* frame[1];
    ::backtrace (frame, 1);
    struct sigaction action = {};
    action.sa_handler = takeStack;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    ::sigaction (stackSignal(), &action, nullptr);
}

void describeThreads (const std::string& what)
{
    std::fprintf (stderr, "\n==== %s: the threads of this process ====\n", what.c_str());
    const auto self = long (::syscall (SYS_gettid));
    for (const auto tid : threadIds())
    {
        const auto task = "/proc/self/task/" + std::to_string (tid);
        const auto stat = readFirstLine (task + "/stat");
        // "tid (name) S ...": the state follows the name's last parenthesis.
        const auto nameEnd = stat.rfind (')');
        const auto state =
            nameEnd != std::string::npos && nameEnd + 2 < stat.size() ? stat.substr (nameEnd + 2, 1) : "?";
        std::fprintf (stderr, "\n-- thread %ld \"%s\"%s, state %s, waiting in %s\n", tid,
                      readFirstLine (task + "/comm").c_str(), tid == self ? " (this one)" : "", state.c_str(),
                      readFirstLine (task + "/wchan").c_str());
        std::fflush (stderr);

        // The thread takes its stack itself; one that does not within a second (it has the
        // signal blocked) is described without it.
        stackFrameCount.store (-1);
        if (::syscall (SYS_tgkill, ::getpid(), tid, stackSignal()) != 0)
            continue;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (1);
        while (stackFrameCount.load() < 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        const int count = stackFrameCount.load();
        if (count < 0)
            std::fprintf (stderr, "   (no stack: the thread did not take the signal)\n");
        // The first two frames are the handler's and the signal's return.
        for (int i = 2; i < count; ++i)
            std::fprintf (stderr, "   %s\n", describeFrame (stackFrames[i]).c_str());
        std::fflush (stderr);
    }
    std::fprintf (stderr, "==== end of the threads ====\n\n");
    std::fflush (stderr);
}
} // namespace lumbra_host
