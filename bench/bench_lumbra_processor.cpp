// The whole plug-in processor as a host drives it: cost and memory.
//
// - LumbraPlugin: one second of stereo programme at 48 kHz through LumbraProcessor in host
//   blocks of 512 samples (32-bit, default preset, no display listening), per iteration.
//   Counter rtf: the processing time per second of audio (the real-time factor; 0.05 means
//   5 % of one core).
// - LumbraInstanceMemory: heap bytes and resident memory per instance, measured over eight
//   instances prepared for 48 kHz stereo with 512-sample blocks and run for one second each.
//   Counters heap_MiB (bytes in use from malloc after the run, including mapped blocks) and
//   rss_MiB (growth of the resident set) per instance. Processing allocates nothing (see the
//   engine tests), so this is what an instance holds from its prepare on.
// - LumbraPluginVsFloor/<rate>/<mode>: the whole processor per second of stereo audio in
//   512-sample blocks (preset "Default", M/S, or "Default L-R") at 44.1, 48 and 96 kHz, next
//   to the FFT floor of its correction (FftFloor.h) timed in the same iteration. Counters
//   plugin_ms and floor_ms per second of audio, ratio = plugin / floor (the goal is at most 2.0),
//   own_ratio against the transforms the equaliser runs now (FftFloor.h), designs (filter designs per
//   block and channel; the floor counts one) and measured_plans (1: the plug-in's plans are
//   measured ones, like the floor's).
// - LumbraInstanceCreation: constructing and preparing (48 kHz, 512) a further instance while
//   the earlier ones live, in ms (eight of them after a first one).
// - LumbraPeakCallback/<rate>/<host block>: the longest host callback (the one that completes a
//   block of the correction runs the block's whole FFT work) over four seconds of stereo audio
//   with the default preset, as a share of the callback's period (peak_over_period; above 1 it
//   cannot keep up in real time on its own), the median of the callbacks that complete a block
//   (completing_over_period) and the median callback's share.
// - LumbraFirstInstance: the same for the first instance of the process; run it alone
//   (--benchmark_filter=LumbraFirstInstance), in a fresh process.
// The machine is shared and noisy: pin a core (taskset), use --benchmark_repetitions and read
// the medians.

#include "FftFloor.h"
#include "KV_FftPlanner.h"
#include "LumbraProcessorRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

// Set by every benchmark here that creates a processor (LumbraFirstInstance must come first).
bool g_anyInstanceCreated = false;

juce::AudioBuffer<float> oneSecond (double rate = RATE) { return lumbra_test::programme<float> (2, int (rate), 0.1, 1); }

void runSecond (lumbra_test::ProcessorRig& rig, const juce::AudioBuffer<float>& programme)
{
    juce::AudioBuffer<float> block (2, BLOCK);
    for (int start = 0; start + BLOCK <= programme.getNumSamples(); start += BLOCK)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, programme, c, start, BLOCK);
        rig.block (block);
    }
}

double heapInUse()
{
    const auto info = mallinfo2();
    return double (info.uordblks) + double (info.hblkhd);
}

// Resident set size in bytes, from /proc/self/status.
double residentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            double kb = 0.0;
            status >> kb;
            return kb * 1024.0;
        }
        std::getline (status, key);
    }
    return 0.0;
}

void LumbraPlugin (benchmark::State& state)
{
    g_anyInstanceCreated = true;
    lumbra_test::ProcessorRig rig;
    rig.prepare (RATE, BLOCK);
    const auto programme = oneSecond();
    runSecond (rig, programme); // past the first blocks' set-up

    for (auto _ : state)
        runSecond (rig, programme);

    // Seconds of processing per second of audio.
    state.counters["rtf"] =
        benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void LumbraInstanceMemory (benchmark::State& state)
{
    constexpr int INSTANCES = 8;
    const auto programme = oneSecond();
    double heap = 0.0;
    double rss = 0.0;

    g_anyInstanceCreated = true;
    for (auto _ : state)
    {
        // One instance first, so that process-wide set-up (FFT plans, the shared
        // configuration, fonts) is not counted per instance.
        auto warm = std::make_unique<lumbra_test::ProcessorRig>();
        warm->prepare (RATE, BLOCK);
        runSecond (*warm, programme);
        malloc_trim (0);

        const double heapBefore = heapInUse();
        const double rssBefore = residentBytes();
        std::vector<std::unique_ptr<lumbra_test::ProcessorRig>> rigs;
        for (int i = 0; i < INSTANCES; ++i)
        {
            rigs.push_back (std::make_unique<lumbra_test::ProcessorRig>());
            rigs.back()->prepare (RATE, BLOCK);
            runSecond (*rigs.back(), programme);
        }
        heap = (heapInUse() - heapBefore) / INSTANCES;
        rss = (residentBytes() - rssBefore) / INSTANCES;

        rigs.clear();
        warm.reset();
        malloc_trim (0);
    }

    constexpr double MIB = 1024.0 * 1024.0;
    state.counters["heap_MiB"] = heap / MIB;
    state.counters["rss_MiB"] = rss / MIB;
}
} // namespace

void selectProgram (LumbraProcessor& p, const juce::String& name)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        if (p.getProgramName (i) == name)
            p.setCurrentProgram (i);
}

void LumbraPluginVsFloor (benchmark::State& state)
{
    using Clock = lumbra_bench::ThreadClock;
    const double rate = double (state.range (0));
    const bool midSide = state.range (1) != 0;

    g_anyInstanceCreated = true;
    lumbra_test::ProcessorRig rig;
    selectProgram (rig.p, midSide ? "Default" : "Default L-R");
    rig.prepare (rate, BLOCK);
    const auto programme = oneSecond (rate);
    runSecond (rig, programme); // past the first blocks' set-up

    const int blockSize = rig.p.m_plugin.getAudibleInstance().getBlockSize();
    lumbra_bench::FftFloor floor (blockSize);

    auto designs = [&rig]
    {
        int total = 0;
        for (const auto& instance : rig.p.m_plugin.m_instances)
            for (const auto& filter : instance.m_filters)
                total += filter.get_design_count();
        return total;
    };
    const int designsBefore = designs();

    double pluginSeconds = 0.0;
    double floorSeconds = 0.0;
    double ownFloorSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        runSecond (rig, programme);
        pluginSeconds += std::chrono::duration<double> (Clock::now() - start).count();
        floor.measure();
        floorSeconds += floor.perSecond (rate, blockSize, !midSide);
        ownFloorSeconds += floor.perSecond (rate, blockSize, !midSide, lumbra_bench::FftFloor::OWN);
    }

    const double iterations = double (state.iterations());
    state.counters["plugin_ms"] = pluginSeconds / iterations * 1e3;
    state.counters["floor_ms"] = floorSeconds / iterations * 1e3;
    state.counters["ratio"] = pluginSeconds / floorSeconds;
    state.counters["own_ratio"] = pluginSeconds / ownFloorSeconds;
    // Filter designs per block and channel (the floor counts one).
    state.counters["designs"] = double (designs() - designsBefore) / (iterations * rate / double (blockSize) * 2.0);
    // 1 when the plug-in runs on measured plans (see bench_main.cpp), else 0.
    auto measured = [] (int n)
    { return KV_FftPlanner::shared().plans ({true, n, 0}).quality == KV_FftPlanner::Quality::Measured; };
    state.counters["measured_plans"] = measured (blockSize) && measured (2 * blockSize) ? 1.0 : 0.0;
    state.SetLabel (midSide ? "M/S" : "L/R");
}

void LumbraPeakCallback (benchmark::State& state)
{
    using Clock = lumbra_bench::ThreadClock;
    const double rate = double (state.range (0));
    const int hostBlock = int (state.range (1));
    g_anyInstanceCreated = true;
    lumbra_test::ProcessorRig rig;
    rig.prepare (rate, hostBlock);
    const auto programme = lumbra_test::programme<float> (2, int (4 * rate), 0.1, 1);
    juce::AudioBuffer<float> block (2, hostBlock);
    std::vector<double> callbacks;
    for (auto _ : state)
    {
        callbacks.clear();
        for (int start = 0; start + hostBlock <= programme.getNumSamples(); start += hostBlock)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, programme, c, start, hostBlock);
            const auto before = Clock::now();
            rig.block (block);
            callbacks.push_back (lumbra_bench::secondsSince (before));
        }
    }
    // The first second is left out: it holds the first blocks' set-up.
    callbacks.erase (callbacks.begin(), callbacks.begin() + std::ptrdiff_t (callbacks.size() / 4));
    std::sort (callbacks.begin(), callbacks.end());
    const double period = double (hostBlock) / rate;
    state.counters["peak_over_period"] = callbacks.back() / period;
    state.counters["median_over_period"] = callbacks[callbacks.size() / 2] / period;
    // The callbacks that complete a block of the correction (one in blockSize / hostBlock) are
    // the longest ones; the median of those is the peak a host sees again and again.
    const int correctionBlock = rig.p.m_plugin.getAudibleInstance().getBlockSize();
    const size_t completing = std::max<size_t> (1, callbacks.size() * size_t (hostBlock) / size_t (correctionBlock));
    state.counters["completing_over_period"] = callbacks[callbacks.size() - 1 - completing / 2] / period;
}

double createAndPrepare (std::unique_ptr<lumbra_test::ProcessorRig>& rig)
{
    const auto start = std::chrono::steady_clock::now();
    rig = std::make_unique<lumbra_test::ProcessorRig>();
    rig->prepare (RATE, BLOCK);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void LumbraInstanceCreation (benchmark::State& state)
{
    // Each new instance stays alive, as in a session that adds instances: a creation gets
    // fresh memory rather than what the previous one returned.
    std::vector<std::unique_ptr<lumbra_test::ProcessorRig>> rigs (1);
    createAndPrepare (rigs.back());
    g_anyInstanceCreated = true;

    double seconds = 0.0;
    for (auto _ : state)
    {
        rigs.emplace_back();
        seconds += createAndPrepare (rigs.back());
    }
    state.counters["create_ms"] = seconds / double (state.iterations()) * 1e3;
    rigs.clear();
    malloc_trim (0);
}

void LumbraFirstInstance (benchmark::State& state)
{
    if (g_anyInstanceCreated)
    {
        state.SkipWithError ("not the first instance of the process: run this benchmark alone");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        std::unique_ptr<lumbra_test::ProcessorRig> rig;
        seconds = createAndPrepare (rig);
        g_anyInstanceCreated = true;
    }
    state.counters["create_ms"] = seconds * 1e3;
}

BENCHMARK (LumbraPlugin)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (LumbraInstanceMemory)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (LumbraPluginVsFloor)
    ->Args ({44100, 1})
    ->Args ({44100, 0})
    ->Args ({48000, 1})
    ->Args ({48000, 0})
    ->Args ({96000, 1})
    ->Args ({96000, 0})
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK (LumbraPeakCallback)->Args ({192000, 64})->Args ({48000, 64})->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (LumbraInstanceCreation)->Iterations (8)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (LumbraFirstInstance)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
