// Adding an instance of the module to a session, as a DAW does when the user inserts Lumbra
// on another track: the bundle is scanned once, a first instance is loaded and prepared, and
// then each further instance is created from the plug-in's description and prepared (48 kHz,
// 512 samples, stereo) while the earlier ones live.
//
// - FurtherInstance: counter create_ms, the median time of one further instance's creation
//   and prepare, over the iterations (goal: at most 15 ms), and its two parts: load_ms (the
//   host's createInstanceFromDescription: the processor's constructor, the controller and the
//   host's parameter list) and prepare_ms (prepareToPlay: both correction engines sized and
//   cleared). Run it with LUMBRA_NO_WISDOM_JOB=1 or a HOME that holds the FFTW wisdom, so
//   that the first instance's background measuring of FFT plans does not compete with it.
//   Most of prepare_ms is the first touch of the engines' fresh memory (about 4.4 MB per
//   instance at 48 kHz stereo); on a virtual machine each fresh page costs several
//   microseconds, so the figure follows the machine's load more than the code: compare
//   builds in alternating runs.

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
    double createdAt = 0.0;
    auto createAndPrepare = [&]
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], RATE, BLOCK, error);
        createdAt = juce::Time::getMillisecondCounterHiRes();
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

    std::vector<double> times, loads, prepares;
    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        if (!createAndPrepare())
        {
            state.SkipWithError ("a further instance did not load");
            return;
        }
        const double end = juce::Time::getMillisecondCounterHiRes();
        times.push_back (end - start);
        loads.push_back (createdAt - start);
        prepares.push_back (end - createdAt);
    }
    const auto median = [] (std::vector<double>& values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["create_ms"] = median (times);
    state.counters["load_ms"] = median (loads);
    state.counters["prepare_ms"] = median (prepares);
    for (auto& instance : instances)
        instance->releaseResources();
    instances.clear();
}
} // namespace

BENCHMARK (FurtherInstance)->Iterations (9)->Unit (benchmark::kMillisecond)->UseRealTime();
