// Adding an instance of the module to a session, as a DAW does when the user inserts Lumbra
// on another track: the bundle is scanned once, a first instance is loaded and prepared, and
// then each further instance is created from the plug-in's description and prepared (48 kHz,
// 512 samples, stereo) while the earlier ones live.
//
// - FurtherInstance: counter create_ms, the median time of one further instance's creation
//   and prepare, over the iterations (goal: at most 15 ms). Run it with LUMBRA_NO_WISDOM_JOB=1
//   or a HOME that holds the FFTW wisdom, so that the first instance's background measuring
//   of FFT plans does not compete with it.

#include "PluginHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

void FurtherInstance (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto found = lumbra_host::scan (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3));
    if (found.isEmpty())
    {
        state.SkipWithError ("the module did not load");
        return;
    }
    juce::VST3PluginFormat format;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    auto createAndPrepare = [&]
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], RATE, BLOCK, error);
        if (instance == nullptr || !lumbra_host::prepare (*instance, RATE, BLOCK))
            return false;
        instances.push_back (std::move (instance));
        return true;
    };
    if (!createAndPrepare())
    {
        state.SkipWithError ("the first instance did not load");
        return;
    }

    std::vector<double> times;
    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        if (!createAndPrepare())
        {
            state.SkipWithError ("a further instance did not load");
            return;
        }
        times.push_back (juce::Time::getMillisecondCounterHiRes() - start);
    }
    std::sort (times.begin(), times.end());
    state.counters["create_ms"] = times[times.size() / 2];
    for (auto& instance : instances)
        instance->releaseResources();
    instances.clear();
}
} // namespace

BENCHMARK (FurtherInstance)->Iterations (9)->Unit (benchmark::kMillisecond)->UseRealTime();
