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

#include "LumbraProcessorRig.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <string>

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

juce::AudioBuffer<float> oneSecond() { return lumbra_test::programme<float> (2, int (RATE), 0.1, 1); }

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

BENCHMARK (LumbraPlugin)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (LumbraInstanceMemory)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
