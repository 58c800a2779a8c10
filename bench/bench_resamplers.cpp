// Oversampling cost: one channel up and back down through the 125-tap half-band chains at
// factors 2, 4 and 8, wired as the plug-in's oversampling runs them (the algorithm between
// is left out). Reported per base-rate sample (items/s; time per iteration / 512).

#include "vfilters_fir.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Odd lengths whose half is even or odd both exist, so this one value is shared by the three
// benchmarks to keep filter length equal at each stage.
constexpr unsigned TAPS = 125;
constexpr int BLOCK = 512;

// The generator restarts from a fixed seed on each call, so the three benchmarks filter the same n
// values and their times can be compared.
std::vector<double> noise (int n)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x (std::size_t (n), 0.0);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

void Oversample2x (benchmark::State& state)
{
    FirFilterHalfBandBase<double, double> up (TAPS, 2.0);
    Downsampler2xBase<double> down (TAPS);
    const auto in = noise (BLOCK);
    std::vector<double> out (BLOCK);
    // The filters are built before the timed loop, so construction isn't measured and their
    // history carries on from one iteration to the next.
    for (auto _ : state)
    {
        for (int n = 0; n < BLOCK; ++n)
        {
            double s[2];
            // One input goes in, then two samples at the doubled rate come out through s, and down
            // turns that pair back into one output.
            up.pushSample (in[std::size_t (n)]);
            up.getSamples (s);
            out[std::size_t (n)] = down.processSample (s);
        }
        // Nothing reads out afterwards; this stops the compiler from dropping the filtering as
        // dead work.
        benchmark::DoNotOptimize (out.data());
    }
    state.SetItemsProcessed (state.iterations() * BLOCK);
}

void Oversample4x (benchmark::State& state)
{
    Upsampler4xBase<double> up (TAPS);
    Downsampler4xBase<double> down (TAPS);
    const auto in = noise (BLOCK);
    std::vector<double> out (BLOCK);
    for (auto _ : state)
    {
        for (int n = 0; n < BLOCK; ++n)
        {
            double s[4];
            up.processSample (in[std::size_t (n)], s);
            out[std::size_t (n)] = down.processSample (s);
        }
        benchmark::DoNotOptimize (out.data());
    }
    // Counts base-rate samples, not the four times as many inside the loop: 1000 iterations give
    // 512000 items.
    state.SetItemsProcessed (state.iterations() * BLOCK);
}

void Oversample8x (benchmark::State& state)
{
    FirFilterHalfBandBase<double, double> up2 (TAPS, 2.0);
    Upsampler4xBase<double> up4 (TAPS);
    Downsampler4xBase<double> down4 (TAPS);
    Downsampler2xBase<double> down2 (TAPS);
    const auto in = noise (BLOCK);
    std::vector<double> out (BLOCK);
    for (auto _ : state)
    {
        for (int n = 0; n < BLOCK; ++n)
        {
            double s2[2], s8[8];
            up2.pushSample (in[std::size_t (n)]);
            up2.getSamples (s2);
            // Each doubled-rate sample becomes four: s2[0] fills s8[0] to s8[3] and s2[1] fills
            // s8[4] to s8[7], so s8 stays in time order.
            up4.processSample (s2[0], s8);
            up4.processSample (s2[1], s8 + 4);
            // A braced list is evaluated left to right, so down4 takes the earlier four samples
            // first; function arguments would not promise that order.
            const double d[2] = { down4.processSample (s8), down4.processSample (s8 + 4) };
            out[std::size_t (n)] = down2.processSample (d);
        }
        benchmark::DoNotOptimize (out.data());
    }
    state.SetItemsProcessed (state.iterations() * BLOCK);
}
} // namespace

BENCHMARK (Oversample2x)->Unit (benchmark::kMicrosecond);
BENCHMARK (Oversample4x)->Unit (benchmark::kMicrosecond);
BENCHMARK (Oversample8x)->Unit (benchmark::kMicrosecond);
