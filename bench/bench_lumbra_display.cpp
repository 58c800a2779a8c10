// Lumbra's open editor on a display while audio runs: what the live display costs the message
// thread, what the editor costs once the data has stopped, and how long the editor takes from
// createEditor to the end of its first paint. Needs an X display: run under `xvfb-run -a`
// (without one the benchmarks report an error and measure nothing).
//
//   xvfb-run -a build/bench/lumbra_bench --benchmark_filter=LumbraDisplay
//
// The cost is the message thread's own processor time (CLOCK_THREAD_CPUTIME_ID) divided by the
// wall time it ran its message loop, in per cent of one core ("msg_cpu_%"), with the editor
// shown at the default scale, the editor's 60 Hz refresh and the panel's 60 Hz timer running
// and a stereo signal played in real time at 48 kHz in blocks of 512 on another thread.
//
// LumbraDisplayRepaintFloor/<paint>/<hz> is the floor under the display: a bare window of the
// editor's size whose timer asks hz times a second for a repaint of a rectangle of the plot's
// size (377 x 447 pixels at 100 %) and paints nothing (paint 0) or one opaque fill (paint 1);
// hz 0 is the same window without the timer. What JUCE and the X server cost for such a repaint
// (the window image cleared, the clip set up, the image put to the window, the wake-ups) is paid
// whatever the editor draws.

#include "BareXServer.h"
#include "LumbraEditor.h"
#include "LumbraProcessorRig.h"
#include "Median.h"
#include "TemporaryHome.h"
#include "display/LumbraDifferenceDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

// JUCE's own message dispatch on Linux: with false it sleeps in poll() until the next event, as
// a host's event loop does (runDispatchLoopUntil instead polls every millisecond, which costs
// the message thread more than the editor does).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1.0e6;
}

// A host's audio thread: a stereo signal (noise on the left, a darker and partly independent
// copy on the right, so the channels differ more towards the highs) in real time.
class AudioPlayer
{
public:
    explicit AudioPlayer (lumbra_test::ProcessorRig& rig)
        : m_thread (
              [this, &rig]
              {
                  juce::AudioBuffer<float> buffer (2, BLOCK);
                  juce::Random random (7);
                  float low = 0.0f;
                  auto next = std::chrono::steady_clock::now();
                  const auto period = std::chrono::microseconds ((long long)(1.0e6 * BLOCK / RATE));
                  while (!m_stop.load())
                  {
                      for (int i = 0; i < BLOCK; ++i)
                      {
                          const auto common = random.nextFloat() * 2.0f - 1.0f;
                          const auto own = random.nextFloat() * 2.0f - 1.0f;
                          low += 0.15f * ((0.8f * common + 0.2f * own) - low);
                          buffer.setSample (0, i, 0.25f * common);
                          buffer.setSample (1, i, 0.5f * low);
                      }
                      rig.block (buffer);
                      next += period;
                      std::this_thread::sleep_until (next);
                  }
              })
    {
    }

    ~AudioPlayer() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct OnDisplay
{
    lumbra_test::ScopedTemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    lumbra_test::ProcessorRig rig;

    OnDisplay() { rig.prepare (RATE, BLOCK); }

    static bool available (benchmark::State& state)
    {
        std::string error;
        if (lumbra_test::openBareXServer (error) != nullptr)
            return true;
        state.SkipWithError (("no display (run under xvfb-run -a): " + error).c_str());
        return false;
    }

    std::unique_ptr<LumbraEditor> open()
    {
        std::unique_ptr<LumbraEditor> editor (dynamic_cast<LumbraEditor*> (rig.p.createEditor()));
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Runs the message loop for ms, sleeping between events, and reports the message thread's
    // share of one core. The editor's 60 Hz ticks wake it up.
    static void measure (benchmark::State& state, int ms)
    {
        const auto wall0 = juce::Time::getMillisecondCounterHiRes();
        const auto cpu0 = threadCpuMs();
        while (juce::Time::getMillisecondCounterHiRes() < wall0 + ms)
            juce::dispatchNextMessageOnSystemQueue (false);
        const auto cpu = threadCpuMs() - cpu0;
        const auto wall = juce::Time::getMillisecondCounterHiRes() - wall0;
        state.SetIterationTime (wall / 1000.0);
        state.counters["msg_cpu_%"] = 100.0 * cpu / wall;
        state.counters["msg_cpu_ms_per_s"] = 1000.0 * cpu / wall;
    }
};

void LumbraDisplayWithAudio (benchmark::State& state)
{
    if (!OnDisplay::available (state))
        return;
    OnDisplay d;
    auto editor = d.open();
    AudioPlayer audio (d.rig);
    OnDisplay::pump (1500); // curves arriving, window shown
    for (auto _ : state)
        OnDisplay::measure (state, 5000);
    audio.stop();
}

void LumbraDisplayIdleAfterData (benchmark::State& state)
{
    if (!OnDisplay::available (state))
        return;
    OnDisplay d;
    auto editor = d.open();
    {
        AudioPlayer audio (d.rig);
        OnDisplay::pump (1500);
    }
    OnDisplay::pump (5000); // the plot's repaints stop 4.2 s after the last curves
    for (auto _ : state)
        OnDisplay::measure (state, 5000);
}

void LumbraDisplayOpenToFirstPaint (benchmark::State& state)
{
    if (!OnDisplay::available (state))
        return;
    OnDisplay d;
    for (auto _ : state)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        auto editor = d.open();
        // The whole window painted now, as its first expose would.
        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0);
        editor.reset();
        OnDisplay::pump (50);
    }
}
} // namespace

BENCHMARK (LumbraDisplayWithAudio)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (LumbraDisplayIdleAfterData)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (LumbraDisplayOpenToFirstPaint)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);

namespace
{
// One paint of the plot and the meter into the panel's image at 100 % (as the 60 Hz repaint
// does, without the window system), with curves that differ from frame to frame.
void LumbraDisplayPaintFrame (benchmark::State& state)
{
    KV_Algorithm_GUI_Bridge bridge;
    double now = 0.0;
    LumbraDifferenceDisplay display ([] (juce::Rectangle<int>) {}, [&now] { return now; });
    display.setSource (&bridge, [] { return 0.0; });
    display.setScale (1.0f);
    display.resized (639, 584);
    display.setChannelMode ((int)state.range (0));
    KV_Algorithm_GUI_Bridge::Curves curves (3, arma::Col<double> (500));
    juce::Random random (3);
    juce::Image image (juce::Image::ARGB, 639, 584, true);
    const auto area = display.getPlotRepaintArea().getUnion (display.getMeterRepaintArea());
    for (auto _ : state)
    {
        for (int i = 0; i < 500; ++i)
        {
            curves[0][(arma::uword)i] = 10.0 * std::pow (2205.0, i / 499.0);
            curves[1][(arma::uword)i] = 6.0 * std::sin (i * 0.05 + now * 0.01) + random.nextFloat();
            curves[2][(arma::uword)i] = 0.5 * curves[1][(arma::uword)i];
        }
        bridge.pushData (curves);
        bridge.storeCorrelations (random.nextFloat(), random.nextFloat());
        now += 1000.0 / 60.0;
        display.updatePlotFromBridge();
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        g.fillAll (juce::Colours::black);
        display.paint (g);
    }
}
} // namespace

BENCHMARK (LumbraDisplayPaintFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

namespace
{
// The floor under the live display (see the top of this file).
struct FloorWindow : juce::Component, juce::Timer
{
    int mode = 0;
    juce::Rectangle<int> area{66, 79, 377, 447};
    void paint (juce::Graphics& g) override
    {
        if (mode == 1)
            g.fillAll (juce::Colours::darkgrey);
    }
    void timerCallback() override { repaint (area); }
};

void LumbraDisplayRepaintFloor (benchmark::State& state)
{
    if (!OnDisplay::available (state))
        return;
    lumbra_test::ScopedTemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    FloorWindow w;
    w.mode = (int)state.range (0);
    w.setOpaque (true);
    w.setBounds (20, 20, 639, 584);
    w.addToDesktop (0);
    w.setVisible (true);
    w.startTimerHz ((int)state.range (1));
    OnDisplay::pump (1500);
    for (auto _ : state)
        OnDisplay::measure (state, 5000);
}
} // namespace

BENCHMARK (LumbraDisplayRepaintFloor)
    ->Args ({0, 60})
    ->Args ({1, 60})
    ->Args ({1, 0})
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

namespace
{
int roundsFromEnvironment (const char* name, int fallback)
{
    const char* text = std::getenv (name);
    return juce::jlimit (1, 50, text != nullptr ? std::atoi (text) : fallback);
}

// The user-space instructions the calling thread retires, from the processor's own counter
// (Linux perf events): unlike processor time, they do not grow when other processes load the
// machine. Unavailable (the counter reads -1) where perf events are not allowed.
class ThreadInstructions
{
public:
    ThreadInstructions()
    {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof (attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        m_fd = (int)syscall (SYS_perf_event_open, &attr, 0, -1, -1, 0);
    }
    ~ThreadInstructions()
    {
        if (m_fd >= 0)
            close (m_fd);
    }
    double read() const
    {
        long long count = 0;
        if (m_fd < 0 || ::read (m_fd, &count, sizeof (count)) != (ssize_t)sizeof (count))
            return -1.0;
        return (double)count;
    }

private:
    int m_fd = -1;
};

struct MessageThreadCost
{
    double percent = 0.0;                // processor time per wall time, per cent of one core
    double instructionsPerSecond = -1.0; // user-space instructions per wall second
};

// Runs the message loop for ms as a host's does and returns what the message thread cost.
MessageThreadCost messageThreadCost (int ms)
{
    static const ThreadInstructions counter;
    const auto wall0 = juce::Time::getMillisecondCounterHiRes();
    const auto cpu0 = threadCpuMs();
    const auto instructions0 = counter.read();
    while (juce::Time::getMillisecondCounterHiRes() < wall0 + ms)
        juce::dispatchNextMessageOnSystemQueue (false);
    const auto instructions1 = counter.read();
    const auto wall = juce::Time::getMillisecondCounterHiRes() - wall0;
    MessageThreadCost cost;
    cost.percent = 100.0 * (threadCpuMs() - cpu0) / wall;
    if (instructions0 >= 0.0 && instructions1 >= 0.0)
        cost.instructionsPerSecond = (instructions1 - instructions0) * 1000.0 / wall;
    return cost;
}

// The open editor's message-thread cost against its floor (LumbraDisplayRepaintFloor/1/60, a
// bare window of the panel's size repainting the plot's rectangle 60 times a second with one
// fill), in alternating rounds in the same process: each round measures the floor window, then
// the editor while audio plays, then the editor once the data has stopped (5 s after the last
// block, when the plot's repaints have ended). Counters: the medians over the rounds (5 by
// default, LUMBRA_DISPLAY_ROUNDS) and their ratios to the floor's median, of the processor time
// (floor_%, audio_%, idle_%; the goals' measure) and of the user-space instructions per second
// (*_minstr_per_s, millions; steady on a loaded machine, but blind to the kernel's share of
// the wake-ups).
void LumbraDisplayVsFloor (benchmark::State& state)
{
    if (!OnDisplay::available (state))
        return;
    constexpr int MEASURED_MS = 4000;
    const int rounds = roundsFromEnvironment ("LUMBRA_DISPLAY_ROUNDS", 5);
    OnDisplay d;
    std::vector<MessageThreadCost> floor, withAudio, idle;
    for (auto _ : state)
    {
        for (int round = 0; round < rounds; ++round)
        {
            {
                FloorWindow w;
                w.mode = 1;
                w.setOpaque (true);
                w.setBounds (20, 20, 639, 584);
                w.addToDesktop (0);
                w.setVisible (true);
                w.startTimerHz (60);
                OnDisplay::pump (1000);
                floor.push_back (messageThreadCost (MEASURED_MS));
            }
            auto editor = d.open();
            {
                AudioPlayer audio (d.rig);
                OnDisplay::pump (1500); // curves arriving, window shown
                withAudio.push_back (messageThreadCost (MEASURED_MS));
            }
            OnDisplay::pump (5000); // the plot's repaints stop 4.2 s after the last curves
            idle.push_back (messageThreadCost (MEASURED_MS));
            editor.reset();
            OnDisplay::pump (200);
        }
        state.SetIterationTime (1.0);
    }
    const auto medianOf = [] (const std::vector<MessageThreadCost>& costs, double MessageThreadCost::*field)
    {
        std::vector<double> values;
        for (const auto& c : costs)
            values.push_back (c.*field);
        return median (values);
    };
    const auto percent = &MessageThreadCost::percent;
    const auto instructions = &MessageThreadCost::instructionsPerSecond;
    state.counters["floor_%"] = medianOf (floor, percent);
    state.counters["audio_%"] = medianOf (withAudio, percent);
    state.counters["idle_%"] = medianOf (idle, percent);
    state.counters["audio_ratio"] = medianOf (withAudio, percent) / medianOf (floor, percent);
    state.counters["idle_ratio"] = medianOf (idle, percent) / medianOf (floor, percent);
    if (medianOf (floor, instructions) > 0.0)
    {
        state.counters["floor_minstr_per_s"] = medianOf (floor, instructions) * 1.0e-6;
        state.counters["audio_minstr_per_s"] = medianOf (withAudio, instructions) * 1.0e-6;
        state.counters["idle_minstr_per_s"] = medianOf (idle, instructions) * 1.0e-6;
        state.counters["audio_instr_ratio"] = medianOf (withAudio, instructions) / medianOf (floor, instructions);
        state.counters["idle_instr_ratio"] = medianOf (idle, instructions) / medianOf (floor, instructions);
    }
}

// Opening the editor in this process against opening a bare window of its size (639 x 612,
// one opaque fill), each to the end of its first paint (the whole window painted, as its first
// expose would), in alternating rounds; the process's first editor is timed apart
// (first_open_ms: its asset and font caches start empty). Counters: medians over the rounds
// (9 by default, LUMBRA_OPEN_ROUNDS) and the ratio of the editor's later opens to the floor's.
void LumbraEditorOpenVsFloor (benchmark::State& state)
{
    if (!OnDisplay::available (state))
        return;
    const int rounds = roundsFromEnvironment ("LUMBRA_OPEN_ROUNDS", 9);
    OnDisplay d;
    const auto timeOpen = [&d] (bool editor)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::Component> window;
        if (editor)
        {
            window = d.open();
        }
        else
        {
            auto bare = std::make_unique<FloorWindow>();
            bare->setOpaque (true);
            bare->setBounds (20, 20, 639, 612);
            bare->addToDesktop (0);
            bare->setVisible (true);
            window = std::move (bare);
        }
        if (auto* peer = window->getPeer())
            peer->performAnyPendingRepaintsNow();
        const auto ms = juce::Time::getMillisecondCounterHiRes() - t0;
        window.reset();
        OnDisplay::pump (100);
        return ms;
    };
    double first = 0.0;
    std::vector<double> later, floor;
    for (auto _ : state)
    {
        timeOpen (false); // JUCE's own first window
        first = timeOpen (true);
        for (int round = 0; round < rounds; ++round)
        {
            floor.push_back (timeOpen (false));
            later.push_back (timeOpen (true));
        }
        state.SetIterationTime (1.0);
    }
    state.counters["first_open_ms"] = first;
    state.counters["later_open_ms"] = median (later);
    state.counters["floor_ms"] = median (floor);
    state.counters["first_ratio"] = first / median (floor);
    state.counters["later_ratio"] = median (later) / median (floor);
}
} // namespace

BENCHMARK (LumbraDisplayVsFloor)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (LumbraEditorOpenVsFloor)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
