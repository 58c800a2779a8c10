// lumbra-render against the plug-in it drives, on a long file (60 s of stereo at 48 kHz, the
// renderer's test signal, 512-sample blocks, the default preset, estimated FFT plans: the
// benchmark sets LUMBRA_NO_WISDOM_JOB for itself and the renderer).
//
// - RenderVsPlugin: in alternating rounds, the whole lumbra-render process (start, loading the
//   module, reading, processing, writing; its user + system time from the kernel) and, in
//   this process on a module loaded and prepared beforehand, only the plug-in's processing of
//   the same frames (the process's CPU time over the block loop), for files of 10
//   and 60 s. Counters (medians): render_ms and plugin_ms of the 60 s file, ratio = render /
//   plugin (the goal is at most 1.5), marginal_ratio = the same for the 50 s the longer file
//   adds (what reading, writing and the block loop add to the plug-in), fixed_ms = what the
//   render costs besides (the process's start with its libraries, the module's loading, the
//   one instance's creation and preparation, and the ending).
// - RenderFirstRunVsPlugin: the same for the 60 s file, with the renderer run as a new user's
//   first render: a fresh home folder each time (no FFTW wisdom yet) and the wisdom job allowed.
//   Counters: render_ms, plugin_ms, ratio (the goal is at most 1.5) and wisdom_files, what the
//   runs left in their home folders.
// - RenderPeakMemory/<seconds>: the most memory the lumbra-render process held resident
//   (peak_MiB) rendering a file of that length; it does not depend on the length.

#include "ChildUsage.h"
#include "PluginHost.h"
#include "Render.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

struct Folder
{
    Folder()
    {
        ::setenv ("LUMBRA_NO_WISDOM_JOB", "1", 1);
        folder.createDirectory();
    }
    ~Folder() { folder.deleteRecursively(); }

    // The test signal of that many seconds, made once.
    juce::File input (double seconds)
    {
        const auto f = folder.getChildFile ("in" + juce::String (seconds) + ".wav");
        if (!f.existsAsFile())
        {
            lumbra_host::RenderOptions o;
            o.output = f;
            o.rate = RATE;
            o.seconds = seconds;
            lumbra_host::writeTestSignal (o);
        }
        return f;
    }

    juce::TemporaryFile temp;
    juce::File folder = temp.getFile();
};

// Runs lumbra-render on `in`.
lumbra_host::ChildUsage renderInAChild (const juce::File& in, const juce::File& out)
{
    return lumbra_host::runMeasured ({LUMBRA_RENDER, in.getFullPathName(), out.getFullPathName(), "--plugin",
                                      bundle().getFullPathName(), "--force"});
}

double processSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return double (t.tv_sec) + 1.0e-9 * double (t.tv_nsec);
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The CPU time of the plug-in's processing of `signal` followed by `latency` in silence
// (rendered the renderer's way) on a fresh instance; negative when it does not load.
double pluginSeconds (const juce::AudioBuffer<float>& signal, int length)
{
    juce::String error;
    auto instance = lumbra_host::load (bundle(), RATE, BLOCK, error);
    if (instance == nullptr || !lumbra_host::prepare (*instance, RATE, BLOCK))
        return -1.0;
    const int latency = lumbra_host::waitForLatencyReport (*instance);
    const int total = length + latency;
    juce::AudioBuffer<float> block (2, BLOCK);
    juce::MidiBuffer midi;
    // Timed as a whole: a reading of the processor time is a system call, too dear to take
    // around every block. The copies into the block are a few hundred nanoseconds of it.
    const double before = processSeconds();
    for (int start = 0; start < total; start += BLOCK)
    {
        const int n = std::min (BLOCK, total - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        view.clear();
        for (int c = 0; c < 2; ++c)
            view.copyFrom (c, 0, signal, c, start, std::max (0, std::min (n, length - start)));
        instance->processBlock (view, midi);
    }
    const double spent = processSeconds() - before;
    instance->releaseResources();
    return spent;
}

void RenderVsPlugin (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Folder folder;
    const double seconds[2] = {10.0, 60.0};
    const juce::File in[2] = {folder.input (seconds[0]), folder.input (seconds[1])};
    const auto out = folder.folder.getChildFile ("out.wav");

    juce::AudioBuffer<float> signal;
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (in[1]));
        signal.setSize (2, int (reader->lengthInSamples));
        reader->read (&signal, 0, int (reader->lengthInSamples), 0, true, true);
    }

    std::vector<double> render[2], plugin[2], marginal;
    for (auto _ : state)
    {
        for (int i = 0; i < 2; ++i)
        {
            const auto child = renderInAChild (in[i], out);
            const double own = pluginSeconds (signal, int (RATE * seconds[i]));
            if (child.exitCode != 0 || own < 0.0)
            {
                state.SkipWithError ("lumbra-render or the module failed");
                return;
            }
            render[i].push_back (child.cpuSeconds);
            plugin[i].push_back (own);
        }
        marginal.push_back ((render[1].back() - render[0].back()) / (plugin[1].back() - plugin[0].back()));
    }
    state.counters["render_ms"] = median (render[1]) * 1e3;
    state.counters["plugin_ms"] = median (plugin[1]) * 1e3;
    state.counters["ratio"] = median (render[1]) / median (plugin[1]);
    // Per second of audio beyond the first ten (start, loading and the first instance's
    // set-up taken out), and what the render costs besides that.
    state.counters["marginal_ratio"] = median (marginal);
    state.counters["fixed_ms"] =
        (median (render[0]) - median (plugin[0]) * median (marginal)) * 1e3;
}

void RenderFirstRunVsPlugin (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Folder folder;
    constexpr double SECONDS = 60.0;
    const auto in = folder.input (SECONDS);
    const auto out = folder.folder.getChildFile ("out.wav");

    juce::AudioBuffer<float> signal;
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (in));
        signal.setSize (2, int (reader->lengthInSamples));
        reader->read (&signal, 0, int (reader->lengthInSamples), 0, true, true);
    }

    const juce::String home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    std::vector<double> render, plugin;
    int wisdomFiles = 0;
    for (auto _ : state)
    {
        const auto newHome = folder.folder.getChildFile ("home" + juce::String (int (render.size())));
        newHome.createDirectory();
        ::setenv ("HOME", newHome.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("LUMBRA_NO_WISDOM_JOB");
        const auto child = renderInAChild (in, out);
        ::setenv ("LUMBRA_NO_WISDOM_JOB", "1", 1);
        ::setenv ("HOME", home.toRawUTF8(), 1);
        wisdomFiles += newHome.findChildFiles (juce::File::findFiles, true, "*.wisdom").size();
        const double own = pluginSeconds (signal, int (RATE * SECONDS));
        if (child.exitCode != 0 || own < 0.0)
        {
            state.SkipWithError ("lumbra-render or the module failed");
            return;
        }
        render.push_back (child.cpuSeconds);
        plugin.push_back (own);
    }
    state.counters["render_ms"] = median (render) * 1e3;
    state.counters["plugin_ms"] = median (plugin) * 1e3;
    state.counters["ratio"] = median (render) / median (plugin);
    state.counters["wisdom_files"] = wisdomFiles;
}

void RenderPeakMemory (benchmark::State& state)
{
    Folder folder;
    const auto in = folder.input (double (state.range (0)));
    double peak = 0.0;
    for (auto _ : state)
    {
        const auto child = renderInAChild (in, folder.folder.getChildFile ("out.wav"));
        if (child.exitCode != 0)
        {
            state.SkipWithError ("lumbra-render failed");
            return;
        }
        peak = std::max (peak, double (child.peakKiB) / 1024.0);
    }
    state.counters["peak_MiB"] = peak;
}
} // namespace

BENCHMARK (RenderVsPlugin)->Iterations (5)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (RenderFirstRunVsPlugin)->Iterations (5)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (RenderPeakMemory)->Arg (10)->Arg (60)->Arg (600)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
