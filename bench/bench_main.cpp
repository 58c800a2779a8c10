// The benchmarks' main: before the first FFT plan of the process, wisdom for the transforms the
// benchmarks run (measured here, on this thread, when the maker folder under HOME lacks it), so
// that the plug-in's plans are measured ones, like the FFT floor's (FftFloor.h). With
// LUMBRA_BENCH_ESTIMATE set, no wisdom is made or read: the plug-in then runs on estimated
// plans, as it does in a process that starts without wisdom. With LUMBRA_BENCH_AS_HOST set,
// nothing is prepared: the plug-in imports what the folder holds and starts its background job
// for what is missing, as in a host. Run with a HOME of its own (HOME=$(mktemp -d)) to leave
// your real settings folder alone; reusing that HOME saves the few seconds of measuring next
// time.

#include "KV_FftPlanner.h"
#include "ParamList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (std::getenv ("LUMBRA_BENCH_AS_HOST") != nullptr)
    {
    }
    else if (std::getenv ("LUMBRA_BENCH_ESTIMATE") == nullptr)
    {
        const juce::File folder (ParamList::getConfigFileFullPath ({}));
        std::vector<KV_FftPlanner::Shape> shapes;
        for (const int n : {2048, 4096, 8192, 16384, 32768})
            shapes.push_back ({true, n, 0});
        if (!KV_FftPlanner::makeWisdom (folder, shapes))
            std::fprintf (stderr, "No FFTW wisdom could be made in %s: estimated plans\n",
                          folder.getFullPathName().toRawUTF8());
        KV_FftPlanner::shared().enableWisdom (folder, false);
    }
    else
    {
        KV_FftPlanner::shared().enableWisdom (juce::File(), false); // no wisdom at all
    }

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
