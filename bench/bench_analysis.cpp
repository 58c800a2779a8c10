// Per-block analysis costs of the correction engine: rebinning one channel's bin levels into
// log bands, Hermite interpolation of the band levels onto a 500-point display/correction
// grid, and the per-sample dry delay line (one stereo frame in, one out).

#include "KV_Hermite_Interpolation.h"
#include "KV_LogRebinSpectrum.h"
#include "KV_SampleBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
arma::Col<double> binFrequencies (double rate, int size)
{
    arma::Col<double> f (arma::uword (size / 2 + 1));
    for (arma::uword k = 0; k < f.n_elem; ++k)
        f[k] = double (k) * rate / double (size);
    return f;
}

// One calc at 44.1 kHz / 4096 bins for the given bands per octave.
void Rebin (benchmark::State& state)
{
    const arma::Col<double> bins = binFrequencies (44100.0, 4096);
    KV_LogRebinSpectrum rebin;
    const arma::Col<double> centres = rebin.init (bins, 10.0, 22050.0, double (state.range (0)), 1);
    const arma::Col<double> levels = -60.0 + 10.0 * arma::sin (bins / 300.0);
    arma::Col<double> out (centres.n_elem);
    for (auto _ : state)
    {
        rebin.calc (levels, out);
        benchmark::DoNotOptimize (out.memptr());
    }
    state.counters["bands"] = double (centres.n_elem);
}

// One calc from the band centres of 24 bands per octave onto 500 grid points.
void Hermite (benchmark::State& state, bool logMode)
{
    KV_LogRebinSpectrum rebin;
    const arma::Col<double> centres = rebin.init (binFrequencies (44100.0, 4096), 10.0, 22050.0, 24.0, 1);
    const arma::Col<double> grid = arma::logspace<arma::Col<double>> (std::log10 (20.0), std::log10 (20000.0), 500);
    KV_Hermite_Interpolation hermite;
    if (logMode)
        hermite.init (centres, grid, true, false);
    else
        hermite.init (20.0 * arma::log10 (centres), 20.0 * arma::log10 (grid), false, false);
    const arma::Col<double> levels =
        1.0 + 0.5 * arma::sin (arma::regspace<arma::Col<double>> (0.0, double (centres.n_elem - 1)) / 7.0);
    arma::Col<double> out (grid.n_elem);
    for (auto _ : state)
    {
        hermite.calc (levels, out);
        benchmark::DoNotOptimize (out.memptr());
    }
}

// One block of 4096 stereo frames through the dry delay line (not a power of two: modulo).
void DryDelay (benchmark::State& state)
{
    KV_SampleBuffer buffer;
    buffer.setSize (6144, 2);
    buffer.setDelay (int (state.range (0)));
    buffer.flush();
    std::vector<double> frame (2, 0.5);
    for (auto _ : state)
    {
        double sum = 0;
        for (int i = 0; i < 4096; ++i)
        {
            frame[0] = double (i);
            buffer.addValue (frame);
            sum += buffer.getDelayedSample()[1];
        }
        benchmark::DoNotOptimize (sum);
    }
}
} // namespace

BENCHMARK (Rebin)->Arg (6)->Arg (24)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (Hermite, linear, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (Hermite, log, true)->Unit (benchmark::kMicrosecond);
BENCHMARK (DryDelay)->Arg (4095)->Unit (benchmark::kMicrosecond);
