// The product's asset set: what opening an editor spends on building its 18 assets (about 70
// SVG parses, destruction of the set and its manager included), and what a theme change costs
// (every themed layer recoloured and parsed again; Classic and Midnight in turn).

#include "KV_Lumbra_Assets.h"

#include <benchmark/benchmark.h>

namespace
{
void LumbraAssetSetBuild (benchmark::State& state)
{
    for (auto _ : state)
    {
        KV_Lumbra_Assets set;
        benchmark::DoNotOptimize (set.slider_depth.get());
    }
}

void LumbraAssetSetApplyTheme (benchmark::State& state)
{
    KV_Lumbra_Assets set;
    const auto classic = Themes::createClassic();
    const auto midnight = Themes::createMidnight();
    bool dark = false;
    for (auto _ : state)
    {
        dark = !dark;
        set.applyTheme (dark ? midnight : classic);
    }
    set.applyTheme (classic);
}
} // namespace

BENCHMARK (LumbraAssetSetBuild)->Unit (benchmark::kMillisecond);
BENCHMARK (LumbraAssetSetApplyTheme)->Unit (benchmark::kMillisecond);
