#pragma once

// What a host's process holds that every thread and every plug-in of it shares, read so that two
// readings can be compared: the resource limits, the working directory, the environment, the
// locale, each signal's disposition and the reading thread's signal mask, the umask, and the
// next number rand() gives after a seed of the host's own.

#include <algorithm>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lumbra_host_tests
{
struct ProcessState
{
    /** The seed the host gives rand() before its first reading and again after each. */
    static constexpr unsigned int seed = 42;

    std::vector<std::string> limits; // "resource limit n: soft/hard", one per resource
    std::string workingDirectory;
    std::vector<std::string> environment; // "NAME=value", in the order the process holds them
    std::string locale;                   // setlocale (LC_ALL, nullptr)
    std::vector<std::string> signals;     // "signal n: handler flags mask", one per signal
    std::string signalMask;               // the reading thread's
    std::string umask;                    // from /proc/self/status
    int nextRand = 0;

    /** Reads the state now. rand() is read, then seeded again with `seed`, so that every reading
        after a first `srand (seed)` sees the same number unless something else seeded or drew
        from it in between. */
    static ProcessState read()
    {
        ProcessState s;
        for (int r = 0; r < RLIM_NLIMITS; ++r)
        {
            rlimit limit{};
            std::ostringstream line;
            line << "resource limit " << r << ": ";
            if (::getrlimit (__rlimit_resource (r), &limit) == 0)
                line << limit.rlim_cur << "/" << limit.rlim_max;
            else
                line << "unreadable";
            s.limits.push_back (line.str());
        }

        char folder[PATH_MAX] = {};
        s.workingDirectory = ::getcwd (folder, sizeof (folder)) != nullptr ? folder : "unreadable";

        for (char** e = environ; e != nullptr && *e != nullptr; ++e)
            s.environment.push_back (*e);

        const char* locale = ::setlocale (LC_ALL, nullptr);
        s.locale = locale != nullptr ? locale : "none";

        for (int n = 1; n < NSIG; ++n)
        {
            struct sigaction action = {};
            if (::sigaction (n, nullptr, &action) != 0)
                continue; // the C library's own signals
            std::ostringstream line;
            line << "signal " << n << " (" << ::strsignal (n) << "): handler "
                 << reinterpret_cast<const void*> (action.sa_handler) << ", flags " << std::hex << action.sa_flags
                 << ", mask " << maskText (action.sa_mask);
            s.signals.push_back (line.str());
        }
        sigset_t blocked;
        ::pthread_sigmask (SIG_BLOCK, nullptr, &blocked);
        s.signalMask = maskText (blocked);

        std::ifstream status ("/proc/self/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("Umask:", 0) == 0)
                s.umask = line;

        s.nextRand = std::rand();
        std::srand (seed);
        return s;
    }

    /** What differs from `before`, a line each; empty when nothing does. */
    std::string changesSince (const ProcessState& before) const
    {
        std::ostringstream out;
        listChanges (out, before.limits, limits);
        if (before.workingDirectory != workingDirectory)
            out << "working directory: " << before.workingDirectory << " -> " << workingDirectory << "\n";
        if (before.environment != environment)
        {
            for (const auto& variable : before.environment)
                if (!contains (environment, variable))
                    out << "environment lost " << variable << "\n";
            for (const auto& variable : environment)
                if (!contains (before.environment, variable))
                    out << "environment gained " << variable << "\n";
        }
        if (before.locale != locale)
            out << "locale: " << before.locale << " -> " << locale << "\n";
        listChanges (out, before.signals, signals);
        if (before.signalMask != signalMask)
            out << "signal mask: " << before.signalMask << " -> " << signalMask << "\n";
        if (before.umask != umask)
            out << before.umask << " -> " << umask << "\n";
        if (before.nextRand != nextRand)
            out << "rand() after srand (" << seed << "): " << before.nextRand << " -> " << nextRand << "\n";
        return out.str();
    }

private:
    static std::string maskText (const sigset_t& set)
    {
        std::string text;
        for (int n = 1; n < NSIG; ++n)
            if (::sigismember (&set, n) == 1)
                text += std::to_string (n) + " ";
        return text.empty() ? "none" : text;
    }

    static bool contains (const std::vector<std::string>& list, const std::string& item)
    {
        return std::find (list.begin(), list.end(), item) != list.end();
    }

    static void listChanges (std::ostringstream& out, const std::vector<std::string>& before,
                             const std::vector<std::string>& after)
    {
        for (size_t i = 0; i < before.size() || i < after.size(); ++i)
        {
            const auto was = i < before.size() ? before[i] : std::string ("none");
            const auto now = i < after.size() ? after[i] : std::string ("none");
            if (was != now)
                out << was << " -> " << now << "\n";
        }
    }
};
} // namespace lumbra_host_tests
