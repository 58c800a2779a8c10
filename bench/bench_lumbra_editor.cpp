// Lumbra's editor: what opening and closing it costs (the asset set, the toolbar, the panel,
// the first poll of the 97 parameters), one idle refresh tick, the watcher's idle poll alone
// (the part of every tick that grows with the parameter count), and the panel's reactions to a
// report of every parameter (what the first tick costs the panel).

#include "KVP.h"
#include "LumbraEditor.h"
#include "TemporaryHome.h"

#include <benchmark/benchmark.h>

namespace
{
// Where the product writes its configuration while a benchmark runs.
struct Product
{
    lumbra_test::ScopedTemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    LumbraProcessor processor;

    std::unique_ptr<LumbraEditor> open()
    {
        return std::unique_ptr<LumbraEditor> (dynamic_cast<LumbraEditor*> (processor.createEditor()));
    }
};

void LumbraEditorOpen (benchmark::State& state)
{
    Product product;
    for (auto _ : state)
    {
        auto editor = product.open();
        benchmark::DoNotOptimize (editor.get());
    }
}

void LumbraEditorIdleTick (benchmark::State& state)
{
    Product product;
    auto editor = product.open();
    for (int tick = 0; tick < 60; ++tick)
        editor->timerCallback();
    for (auto _ : state)
        editor->timerCallback();
}

void LumbraUiStateIdlePoll (benchmark::State& state)
{
    Product product;
    auto editor = product.open();
    auto& watcher = editor->getUiState();
    for (auto _ : state)
        watcher.checkForUpdates();
}

void LumbraPanelReportsEveryParameter (benchmark::State& state)
{
    Product product;
    auto editor = product.open();
    auto& panel = editor->getMainComponent();
    auto& params = product.processor.getParamManager();
    for (auto _ : state)
        for (int index = 0; index < KVP.numParameters; ++index)
            panel.uiStateChanged (index, params[index]->getValue(), FROM_HOST);
}
} // namespace

BENCHMARK (LumbraEditorOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (LumbraEditorIdleTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (LumbraUiStateIdlePoll)->Unit (benchmark::kNanosecond);
BENCHMARK (LumbraPanelReportsEveryParameter)->Unit (benchmark::kMicrosecond);
