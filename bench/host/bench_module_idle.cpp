// What the plug-in module costs while it is loaded and prepared but idle with no editor open, as
// a host that keeps a track with Lumbra on it but does not play: the module loaded through
// JUCE's VST3 hosting like a DAW loads it (build/.../Lumbra.vst3, or $LUMBRA_VST3).
//
// - ModuleIdle: the threads the module started (those that did not exist before it was
//   loaded), over 3 s after a settling second, while the host's thread sleeps.
// - ModuleIdleFloor: in place of the module, one thread that sleeps until a message arrives
//   (none does while measured): the least any message thread can cost.
//
// Counters, from the kernel's per-thread accounting (/proc/self/task/*/schedstat):
// cpu_percent, the CPU time of those threads per second of wall time in per cent of one core,
// and wakeups_per_second, how often they were scheduled. The wake-ups are the steadier figure
// on a busy machine; each costs more there. Run it with LUMBRA_NO_WISDOM_JOB=1 (or a HOME that
// holds the FFTW wisdom already), so that the first instance's one-off measuring of FFT plans
// in the background is not counted.

#include "PluginHost.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace
{
constexpr int SETTLE_MS = 1000;
constexpr int MEASURED_MS = 3000;

struct ThreadTimes
{
    double cpuSeconds = 0.0;
    double timeslices = 0.0;
};

// Every thread of the process: its CPU time and the number of times it was scheduled.
std::map<int, ThreadTimes> threadTimes()
{
    std::map<int, ThreadTimes> result;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream in ((task.getFullPathName() + "/schedstat").toStdString());
        double ns = 0.0, waited = 0.0, slices = 0.0;
        if (in >> ns >> waited >> slices)
            result[task.getFileName().getIntValue()] = {ns * 1.0e-9, slices};
    }
    return result;
}

std::set<int> threadIds()
{
    std::set<int> ids;
    for (const auto& [id, times] : threadTimes())
        ids.insert (id);
    return ids;
}

// Sleeps SETTLE_MS, then measures the threads that are not in `before` for MEASURED_MS.
void measureNewThreads (benchmark::State& state, const std::set<int>& before)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (SETTLE_MS));
    const auto start = threadTimes();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    std::this_thread::sleep_for (std::chrono::milliseconds (MEASURED_MS));
    const auto end = threadTimes();
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 1.0e-3;

    double cpu = 0.0, slices = 0.0;
    for (const auto& [id, times] : end)
    {
        if (before.count (id) != 0)
            continue;
        const auto it = start.find (id);
        const ThreadTimes earlier = it != start.end() ? it->second : ThreadTimes{};
        cpu += times.cpuSeconds - earlier.cpuSeconds;
        slices += times.timeslices - earlier.timeslices;
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["wakeups_per_second"] = slices / wall;
}

// The host's own threads (its timer thread) exist before the snapshot, so that only the
// module's are measured.
std::set<int> hostThreadsReady()
{
    struct Nothing : juce::Timer
    {
        void timerCallback() override {}
    } timer;
    timer.startTimer (1000);
    timer.stopTimer();
    return threadIds();
}

void ModuleIdle (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto before = hostThreadsReady();
    juce::String error;
    auto plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), 48000.0, 512, error);
    if (plugin == nullptr || !lumbra_host::prepare (*plugin, 48000.0, 512))
    {
        state.SkipWithError (("the module did not load: " + error).toRawUTF8());
        return;
    }
    lumbra_host::waitForLatencyReport (*plugin);
    for (auto _ : state)
        measureNewThreads (state, before);
    plugin.reset();
}

void ModuleIdleFloor (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto before = hostThreadsReady();
    std::mutex mutex;
    std::condition_variable arrived;
    bool message = false;
    std::thread waiting (
        [&]
        {
            std::unique_lock<std::mutex> lock (mutex);
            arrived.wait (lock, [&] { return message; });
        });
    for (auto _ : state)
        measureNewThreads (state, before);
    {
        const std::lock_guard<std::mutex> lock (mutex);
        message = true;
    }
    arrived.notify_one();
    waiting.join();
}
} // namespace

BENCHMARK (ModuleIdle)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ModuleIdleFloor)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
