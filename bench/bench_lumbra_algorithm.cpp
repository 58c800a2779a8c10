// Cost of the stereo correction per second of stereo audio, and how much of it the FFTs take.
//
// - LumbraInstance: one KV_Lumbra_Algorithm instance, driven as its host drives it (in runs of
//   frames between block boundaries, frame by frame while a ramp moves).
// - LumbraCrossfade: KV_Plugin<KV_Lumbra_Algorithm> with both instances running for the whole
//   second (a re-initialising change fading over 990 ms without a wait).
//
// Each iteration processes one second of audio; the reported time is therefore the cost of one
// second. Counters (per iteration, i.e. per second of audio):
// - fft_ms: time spent inside the FFT back end's transforms (FFTW's execute calls, timed by
//   link-time wrappers below);
// - fft_share: fft_ms / the iteration's wall time;
// - total_per_fft: the iteration's wall time / fft_ms (the goal is at most 1.5);
// - ffts: transforms per second of audio; designs (one instance): filter designs per block
//   and channel;
// - floor_ms, floor_ratio (one instance): the FFT floor of the correction (FftFloor.h) timed in
//   the same iteration, and the iteration's wall time / that floor (the goal is at most 1.6);
//   own_floor_ms, own_floor_ratio: the same against the transforms the equaliser runs now (fewer
//   than that floor counts; see FftFloor.h).
// The machine is shared and noisy: run with --benchmark_repetitions and read the medians.

#include "FftFloor.h"
#include "LumbraAlgorithmRig.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstdint>

namespace
{
// Processor time of this thread (see FftFloor.h).
using Clock = lumbra_bench::ThreadClock;

std::int64_t g_fftNs = 0;
std::int64_t g_fftCalls = 0;

// Each transform is timed on the monotonic clock: reading the thread's processor time is a
// system call (about 1.5 us on a virtual machine, against some 30 ns), and two of them around
// each of the hundreds of transforms a second would be counted as the plug-in's own time. A
// preemption inside one transform of a few microseconds is rare enough not to matter.
template <typename Call>
void timed (Call&& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    g_fftNs +=
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - start).count();
    ++g_fftCalls;
}
} // namespace

// The FFT back end's transforms, wrapped at link time (-Wl,--wrap=...).
extern "C"
{
    void __real_fftwf_execute_dft_r2c (const fftwf_plan p, float* in, fftwf_complex* out);
    void __real_fftwf_execute_dft_c2r (const fftwf_plan p, fftwf_complex* in, float* out);
    void __real_fftw_execute_dft_r2c (const fftw_plan p, double* in, fftw_complex* out);
    void __real_fftw_execute_dft_c2r (const fftw_plan p, fftw_complex* in, double* out);

    void __wrap_fftwf_execute_dft_r2c (const fftwf_plan p, float* in, fftwf_complex* out)
    {
        timed ([&] { __real_fftwf_execute_dft_r2c (p, in, out); });
    }
    void __wrap_fftwf_execute_dft_c2r (const fftwf_plan p, fftwf_complex* in, float* out)
    {
        timed ([&] { __real_fftwf_execute_dft_c2r (p, in, out); });
    }
    void __wrap_fftw_execute_dft_r2c (const fftw_plan p, double* in, fftw_complex* out)
    {
        timed ([&] { __real_fftw_execute_dft_r2c (p, in, out); });
    }
    void __wrap_fftw_execute_dft_c2r (const fftw_plan p, fftw_complex* in, double* out)
    {
        timed ([&] { __real_fftw_execute_dft_c2r (p, in, out); });
    }
}

namespace
{
// One second of stereo programme: the right channel partly correlated with the left and about
// 10 dB louder, so that the correction and its filters change from block to block.
struct Programme
{
    std::vector<double> left, right;

    explicit Programme (int rate)
    {
        const auto n = size_t (rate);
        left = lumbra_test::whiteNoise (n, 0.05, 1);
        right = lumbra_test::whiteNoise (n, 0.05, 2);
        for (size_t i = 0; i < n; ++i)
            right[i] = 3.0 * left[i] + 0.5 * right[i];
    }
};

lumbra_test::LumbraSettings settingsFor (benchmark::State& state)
{
    lumbra_test::LumbraSettings s;
    s.rate = float (state.range (0));
    s.midSide = state.range (1) != 0;
    s.timingMs = 300.0f;
    s.targetDb = 3.0f;
    s.vovozad = 50.0f;
    s.vovozadActive = true;
    return s;
}

void report (benchmark::State& state, std::int64_t wallNs, std::int64_t fftNs, std::int64_t fftCalls,
             double designsPerBlock)
{
    const double iterations = double (state.iterations());
    state.counters["fft_ms"] = double (fftNs) / iterations * 1e-6;
    state.counters["fft_share"] = double (fftNs) / double (wallNs);
    state.counters["total_per_fft"] = double (wallNs) / double (fftNs);
    state.counters["ffts"] = double (fftCalls) / iterations;
    if (designsPerBlock >= 0.0)
        state.counters["designs"] = designsPerBlock;
    state.SetLabel (state.range (1) != 0 ? "M/S" : "L/R");
}

int totalDesigns (const KV_Lumbra_Algorithm& a)
{
    int designs = 0;
    for (const auto& f : a.m_filters)
        designs += f.get_design_count();
    return designs;
}

void LumbraInstance (benchmark::State& state)
{
    const auto settings = settingsFor (state);
    lumbra_test::AlgorithmRig rig (settings);
    const Programme programme (int (settings.rate));
    const size_t n = programme.left.size();

    std::vector<double> outL (n), outR (n);
    // Settle the followers and the filters.
    rig.stereoRun (programme.left.data(), programme.right.data(), outL.data(), outR.data(), n);

    const int designsBefore = totalDesigns (rig.algo);
    lumbra_bench::FftFloor floor (rig.blockSize());
    double floorSeconds = 0.0;
    double ownFloorSeconds = 0.0;
    std::int64_t wallNs = 0;
    std::int64_t fftNs = 0;
    std::int64_t fftCalls = 0;
    for (auto _ : state)
    {
        g_fftNs = g_fftCalls = 0;
        const auto start = Clock::now();
        rig.stereoRun (programme.left.data(), programme.right.data(), outL.data(), outR.data(), n);
        wallNs += std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
        fftNs += g_fftNs;
        fftCalls += g_fftCalls;
        benchmark::DoNotOptimize (outL.data());
        benchmark::DoNotOptimize (outR.data());
        floor.measure();
        floorSeconds += floor.perSecond (double (settings.rate), rig.blockSize(), !settings.midSide);
        ownFloorSeconds += floor.perSecond (double (settings.rate), rig.blockSize(), !settings.midSide,
                                           lumbra_bench::FftFloor::OWN);
    }

    const double blocks = double (state.iterations()) * double (n) / double (rig.blockSize()) * 2.0;
    report (state, wallNs, fftNs, fftCalls, double (totalDesigns (rig.algo) - designsBefore) / blocks);
    state.counters["floor_ms"] = floorSeconds / double (state.iterations()) * 1e3;
    state.counters["floor_ratio"] = double (wallNs) * 1e-9 / floorSeconds;
    state.counters["own_floor_ms"] = ownFloorSeconds / double (state.iterations()) * 1e3;
    state.counters["own_floor_ratio"] = double (wallNs) * 1e-9 / ownFloorSeconds;
}

void LumbraCrossfade (benchmark::State& state)
{
    const auto settings = settingsFor (state);
    lumbra_test::PluginRig rig (settings);
    auto& plugin = rig.plugin;
    plugin.m_fadeWaitMs = 0.0f;
    plugin.m_fadeWindowMs = 990.0f;
    const Programme programme (int (settings.rate));
    const size_t n = programme.left.size();
    double l = 0.0, r = 0.0;

    for (size_t i = 0; i < n; ++i)
        plugin.processStereo (programme.left[i], programme.right[i], l, r);

    std::int64_t wallNs = 0;
    g_fftNs = g_fftCalls = 0;
    float widthPre = 0.0f;
    for (auto _ : state)
    {
        widthPre = 1.0f - widthPre;
        const auto start = Clock::now();
        plugin.setParam (KVP.width_pre, widthPre); // the idle instance re-initialises; both run
        for (size_t i = 0; i < n; ++i)
            plugin.processStereo (programme.left[i], programme.right[i], l, r);
        wallNs += std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
    }
    report (state, wallNs, g_fftNs, g_fftCalls, -1.0);
}

void rates (benchmark::internal::Benchmark* b)
{
    for (const int rate : {44100, 48000, 96000})
        for (const int midSide : {0, 1})
            b->Args ({rate, midSide});
    b->Unit (benchmark::kMillisecond)->UseRealTime();
}
} // namespace

BENCHMARK (LumbraInstance)->Apply (rates);
BENCHMARK (LumbraCrossfade)->Apply (rates);
