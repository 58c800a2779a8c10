// Opening Lumbra's editor as a host does, each round in fresh processes: the built bundle's
// editor opened through JUCE's VST3 hosting by lumbra_open_timer (bench/host), against the
// floor, a process's first bare window of the editor's size (JUCE's connection to the X server,
// its set-up and one paint, which the plug-in's own copy of JUCE pays on its first editor too).
// Needs a display with the DAMAGE extension:
//
//   xvfb-run -a -s "-screen 0 1920x1400x24" build/bench/lumbra_bench --benchmark_filter=LumbraEditorFreshProcess
//
// Every round starts one floor process and one plug-in process, alternately, each opening its
// window three times; the counters are medians over the rounds (5 by default, LUMBRA_OPEN_ROUNDS):
// - first_open_ms: from createEditorIfNeeded to the end of the editor's first paint (the first
//   drawing the X server reports in its window), in a process that has just loaded the plug-in;
//   first_picture_ms: to the first frame without the start-up curtain;
// - floor_first_ms: the floor's first window, from creating it to the end of its first paint;
// - later_open_ms, floor_later_ms: the same for the second and third opens of each process;
// - first_ratio, later_ratio: the plug-in's figures divided by the floor's.
// The plug-in processes find a configuration written by a warm-up process before the rounds,
// as a host's does after the first session, and make no FFTW wisdom in the background.

#include "Median.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
struct Opens
{
    std::vector<double> firstPaint, picture;
};

// Runs the open timer in a process of its own; false (with `error`) when it fails.
bool runTimer (const juce::StringArray& arguments, Opens& opens, juce::String& error)
{
    juce::StringArray command{"/usr/bin/env", "LUMBRA_NO_WISDOM_JOB=1", "LUMBRA_VERSION_SERVICE_URL=http://127.0.0.1:9",
                              LUMBRA_OPEN_TIMER};
    command.addArray (arguments);
    juce::ChildProcess child;
    if (!child.start (command))
    {
        error = "cannot start " LUMBRA_OPEN_TIMER;
        return false;
    }
    const auto output = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
    {
        error = "lumbra_open_timer failed: " + output.trim();
        return false;
    }
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (!line.startsWith ("open="))
            continue;
        opens.firstPaint.push_back (line.fromFirstOccurrenceOf ("first_paint_ms=", false, false).getDoubleValue());
        opens.picture.push_back (line.fromFirstOccurrenceOf ("picture_ms=", false, false).getDoubleValue());
    }
    return !opens.firstPaint.empty();
}

void LumbraEditorFreshProcessOpen (benchmark::State& state)
{
    const juce::String bundle (LUMBRA_BUILT_VST3);
    const juce::StringArray plugin{"--plugin", bundle, "--opens", "3"};
    const juce::StringArray bare{"--bare", "--opens", "3"};
    const char* roundsText = std::getenv ("LUMBRA_OPEN_ROUNDS");
    const int rounds = juce::jlimit (1, 50, roundsText != nullptr ? std::atoi (roundsText) : 5);

    juce::String error;
    Opens warmUp;
    if (!runTimer (plugin, warmUp, error))
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    std::vector<double> first, firstPicture, floorFirst, later, floorLater;
    for (auto _ : state)
    {
        for (int round = 0; round < rounds; ++round)
        {
            Opens floor, editor;
            if (!runTimer (bare, floor, error) || !runTimer (plugin, editor, error))
            {
                state.SkipWithError (error.toRawUTF8());
                return;
            }
            floorFirst.push_back (floor.firstPaint[0]);
            first.push_back (editor.firstPaint[0]);
            firstPicture.push_back (editor.picture[0]);
            floorLater.insert (floorLater.end(), floor.firstPaint.begin() + 1, floor.firstPaint.end());
            later.insert (later.end(), editor.firstPaint.begin() + 1, editor.firstPaint.end());
        }
    }
    state.counters["first_open_ms"] = median (first);
    state.counters["first_picture_ms"] = median (firstPicture);
    state.counters["floor_first_ms"] = median (floorFirst);
    state.counters["first_ratio"] = median (first) / median (floorFirst);
    state.counters["later_open_ms"] = median (later);
    state.counters["floor_later_ms"] = median (floorLater);
    state.counters["later_ratio"] = median (later) / median (floorLater);
}
} // namespace

BENCHMARK (LumbraEditorFreshProcessOpen)->Iterations (1)->Unit (benchmark::kMillisecond);
