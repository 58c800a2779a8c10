// What an open editor costs while nothing changes, as the process's CPU time (all threads, user
// and system) per second of wall time, in per cent of one core, over 5 s with the message loop
// running (it blocks between messages, as a host's does). Goal: at most 2 % of one core.
//
// - EditorIdle/<fps>: the editor tests' test editor (toolbar, refresh thread at fps ticks a
//   second, tooltip window) open on its product; 25 and 60 ticks a second.
// - EditorIdleFloor/0: the same process with the product but without an editor: the harness and
//   JUCE's own threads.
// - EditorIdleFloor/60: a juce::Timer at 60 Hz that does nothing, in place of the editor: what
//   any 60 Hz wake-up costs on this machine.
//
// Counters: cpu_percent and ticks_per_second. The editor is not on a window: an idle tick
// repaints nothing, so a window would add no drawing. Wake-ups cost more on a busy machine:
// compare with the floors and run with --benchmark_repetitions=5.

#include "TemporaryHome.h"
#include "TestEditor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <memory>

namespace
{
constexpr int SETTLE_MS = 1000;
constexpr int MEASURED_MS = 5000;

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double)t.tv_sec + (double)t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

struct IdleTimer : juce::Timer
{
    int ticks = 0;
    void timerCallback() override { ++ticks; }
};

/** What is measured: its tick counter, and how it is closed (before the product goes). */
struct Measured
{
    std::function<int()> ticks;
    std::function<void()> close;
};

/** Runs the message loop for the settling time and the measured time, with `open` building what
    is measured after the product exists. */
void measureIdle (benchmark::State& state, const std::function<Measured (editor_test::EditorTestProduct&)>& open)
{
    const lumbra_test::ScopedTemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    auto* messages = juce::MessageManager::getInstance();

    double cpuPercent = 0.0, ticksPerSecond = 0.0;
    {
        editor_test::EditorTestProduct product;
        const auto measured = open (product);
        const auto& ticks = measured.ticks;
        for (auto _ : state)
        {
            // The loop runs once per message manager: the settling and the measured seconds share
            // one run.
            double wallStart = 0.0, cpuStart = 0.0;
            int ticksStart = 0;
            juce::Timer::callAfterDelay (SETTLE_MS, [&]
            {
                wallStart = juce::Time::getMillisecondCounterHiRes();
                cpuStart = processCpuSeconds();
                ticksStart = ticks();
            });
            juce::Timer::callAfterDelay (SETTLE_MS + MEASURED_MS, [&]
            {
                const double wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 1.0e-3;
                cpuPercent = 100.0 * (processCpuSeconds() - cpuStart) / wallSeconds;
                ticksPerSecond = (ticks() - ticksStart) / wallSeconds;
                messages->stopDispatchLoop();
            });
            messages->runDispatchLoop();
        }
        measured.close();
    }
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["ticks_per_second"] = ticksPerSecond;
}

void EditorIdle (benchmark::State& state)
{
    std::unique_ptr<editor_test::TestEditor> editor;
    measureIdle (state, [&] (editor_test::EditorTestProduct& product)
    {
        editor_test::storeConfig (product, QuorvaneLabsEditor::REFRESH_RATE_SECTION, QuorvaneLabsEditor::FPS_KEY,
                                  juce::String (state.range (0)));
        editor = std::make_unique<editor_test::TestEditor> (product);
        return Measured {[&] { return editor->ticks; }, [&] { editor.reset(); }};
    });
}

void EditorIdleFloor (benchmark::State& state)
{
    IdleTimer timer;
    measureIdle (state, [&] (editor_test::EditorTestProduct&)
    {
        if (state.range (0) > 0)
            timer.startTimerHz ((int)state.range (0));
        return Measured {[&] { return timer.ticks; }, [&] { timer.stopTimer(); }};
    });
}
} // namespace

BENCHMARK (EditorIdle)->Arg (25)->Arg (60)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (EditorIdleFloor)->Arg (0)->Arg (60)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
