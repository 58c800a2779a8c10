// What starting a desktop program from the editor costs the host's audio: the whole process's
// memory is the host's, and a start that forks it marks every page copy-on-write until the
// program's exec, so each page any thread of the host writes meanwhile (the audio buffers of the
// whole session) costs a page fault and a copy.
//
// LauncherStartStall/<MiB>: an audio-like thread, at a host audio thread's real-time priority
// when the process may take it, writes one byte of each page of a working set of that many MiB
// once every 10 ms period and times each pass. Each iteration has three phases of 1 s:
// - nothing is started;
// - the same program is started 20 times, one every 50 ms, by another process (a shell reading
//   a pipe): what any program starting on the machine costs the audio, whoever starts it;
// - this thread, the message thread, has a DesktopLauncher start its opener (/bin/true) 20
//   times, one every 50 ms, running its message loop in between.
// Counters: idle_worst_ms, outside_worst_ms, starts_worst_ms, the longest pass of each phase;
// ratio, starts over idle (goal: at most 1.5; a start by fork() gives hundreds); outside_ratio,
// outside over idle, the part of that ratio the machine gives any program's start (on a virtual
// machine, spikes of a millisecond or two); started, the launcher's starts that succeeded;
// real_time_priority, 1 when the writer got SCHED_FIFO.
//
//   HOME=$(mktemp -d) build/bench/lumbra_bench --benchmark_filter=LauncherStartStall --benchmark_repetitions=7

#include "desktop/ChildReaper.h"
#include "desktop/Launcher.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr size_t PAGE = 4096;
constexpr auto PERIOD = std::chrono::milliseconds (10);
constexpr int STARTS = 20;
constexpr int START_EVERY_MS = 50;
constexpr const char* PROGRAM = "/bin/true";

// The audio-like thread: a pass over the working set every period, the longest pass kept.
class PageWriter
{
public:
    explicit PageWriter (size_t bytes) : pages (bytes, 0)
    {
        thread = std::thread ([this] { run(); });
        // A host's audio thread runs at a real-time priority, which a program that starts
        // meanwhile does not take the processor from.
        sched_param priority{};
        priority.sched_priority = 70;
        realTime = pthread_setschedparam (thread.native_handle(), SCHED_FIFO, &priority) == 0;
    }
    ~PageWriter()
    {
        running = false;
        thread.join();
    }

    bool realTime = false;

    // The longest pass since the last call, in milliseconds, once the pass under way has ended
    // (a start by fork() can hold one pass for seconds).
    double takeWorstMs()
    {
        const long seen = passes.load();
        while (passes.load() <= seen)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return worstNs.exchange (0) / 1.0e6;
    }

private:
    void run()
    {
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            const auto start = std::chrono::steady_clock::now();
            for (size_t i = 0; i < pages.size(); i += PAGE)
                pages[i] = static_cast<char> (pages[i] + 1);
            const auto pass = std::chrono::steady_clock::now() - start;
            const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds> (pass).count();
            auto worst = worstNs.load();
            while (ns > worst && !worstNs.compare_exchange_weak (worst, ns))
            {
            }
            passes.fetch_add (1);
            next = std::max (next + PERIOD, std::chrono::steady_clock::now());
            std::this_thread::sleep_until (next);
        }
    }

    std::vector<char> pages;
    std::atomic<bool> running{true};
    std::atomic<long long> worstNs{0};
    std::atomic<long> passes{0};
    std::thread thread;
};

// Another process that starts PROGRAM once for each line it reads, and waits for it.
class OutsideStarter
{
public:
    OutsideStarter()
    {
        int ends[2];
        if (::pipe2 (ends, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ends[0], STDIN_FILENO);
        const std::string script = std::string ("while read line; do ") + PROGRAM + "; done";
        const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        if (posix_spawn (&pid, "/bin/sh", &actions, nullptr, const_cast<char**> (argv), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy (&actions);
        ::close (ends[0]);
        cue = ends[1];
    }
    ~OutsideStarter()
    {
        ::close (cue);
        if (pid > 0)
            ::waitpid (pid, nullptr, 0);
    }

    bool start() { return pid > 0 && ::write (cue, "\n", 1) == 1; }

private:
    pid_t pid = 0;
    int cue = -1;
};

void LauncherStartStall (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto* messages = juce::MessageManager::getInstance();
    DesktopLauncher launcher (PROGRAM);
    OutsideStarter outside;
    PageWriter writer (static_cast<size_t> (state.range (0)) << 20);
    // The first passes fault the pages in.
    messages->runDispatchLoopUntil (200);

    double idleWorst = 0.0, outsideWorst = 0.0, startsWorst = 0.0;
    int started = 0;
    const auto startEach = [&] (const std::function<bool()>& start)
    {
        writer.takeWorstMs();
        int n = 0;
        for (int i = 0; i < STARTS; ++i)
        {
            n += start() ? 1 : 0;
            messages->runDispatchLoopUntil (START_EVERY_MS);
        }
        return n;
    };
    for (auto _ : state)
    {
        startEach ([] { return false; });
        idleWorst = writer.takeWorstMs();
        startEach ([&] { return outside.start(); });
        outsideWorst = writer.takeWorstMs();
        started = startEach ([&] { return launcher.open ("https://example.com/"); });
        startsWorst = writer.takeWorstMs();
    }

    // Every opener collected before the next benchmark.
    for (int i = 0; i < 200 && ChildReaper::getNumWaiting() > 0; ++i)
        messages->runDispatchLoopUntil (10);

    state.counters["idle_worst_ms"] = idleWorst;
    state.counters["outside_worst_ms"] = outsideWorst;
    state.counters["starts_worst_ms"] = startsWorst;
    state.counters["ratio"] = idleWorst > 0.0 ? startsWorst / idleWorst : 0.0;
    state.counters["outside_ratio"] = idleWorst > 0.0 ? outsideWorst / idleWorst : 0.0;
    state.counters["started"] = started;
    state.counters["real_time_priority"] = writer.realTime ? 1 : 0;
}
} // namespace

BENCHMARK (LauncherStartStall)->Arg (64)->Arg (512)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
