// FFT and equaliser costs: KV_FFT beside raw FFTW r2c/c2r plans of the same size, and one
// eq_block of the equaliser at 48 kHz in both phase modes.
//
// WisdomJobStop: how long destroying a planner (the shared one goes when the process ends)
// takes while its background job measures FFT plans, the planner going 0 to 400 ms after the
// job started on sizes whose measuring takes seconds. Counters max_ms and median_ms over those
// moments (the goal is at most 50 ms at any moment). A module's unload does not destroy the
// planner while the job runs (the job holds the module); it stops the job and does not wait.

#include "KV_FFT.h"
#include "KV_FftPlanner.h"
#include "KV_OLA_Filter.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>
#include <random>

namespace
{
arma::Col<double> noise (arma::uword n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    arma::Col<double> x (n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// KV_FFT forward + inverse pair.
void KvFftPair (benchmark::State& state, FFT_Precision precision)
{
    const int n = int (state.range (0));
    KV_FFT fft;
    fft.init (n, false, precision);
    const arma::Col<double> x = noise (arma::uword (n), 1);
    arma::Col<std::complex<double>> spectrum (static_cast<arma::uword> (n / 2 + 1));
    arma::Col<double> back (static_cast<arma::uword> (n));
    for (auto _ : state)
    {
        fft.rfft_realtime (x, spectrum);
        fft.irfft_realtime (spectrum, back);
        benchmark::DoNotOptimize (back.memptr());
    }
}


// While it lives, the process's FFTW wisdom is set aside: a case planned after a more patient
// one of the same size would otherwise get that one's plans from the wisdom it left. The wisdom
// (that of bench_main.cpp among it) comes back afterwards, for the benchmarks that follow.
template <typename Export, typename Forget, typename Import, typename Free>
struct WisdomSetAside
{
    WisdomSetAside (Export exportWisdom, Forget forget, Import import, Free release)
        : saved (exportWisdom()), forgetWisdom (forget), importWisdom (import), freeText (release)
    {
        forgetWisdom();
    }
    ~WisdomSetAside()
    {
        forgetWisdom();
        if (saved != nullptr)
            importWisdom (saved);
        freeText (saved);
    }
    WisdomSetAside (const WisdomSetAside&) = delete;
    WisdomSetAside& operator= (const WisdomSetAside&) = delete;

    char* saved;
    Forget forgetWisdom;
    Import importWisdom;
    Free freeText;
};

template <typename Export, typename Forget, typename Import, typename Free>
WisdomSetAside (Export, Forget, Import, Free) -> WisdomSetAside<Export, Forget, Import, Free>;

// The fastest raw FFTW pair of plans: r2c/c2r, planned with FFTW_PATIENT (or the given flag),
// without earlier wisdom.
void RawFftwFloat (benchmark::State& state, unsigned flags)
{
    const int n = int (state.range (0));
    const WisdomSetAside aside (fftwf_export_wisdom_to_string, fftwf_forget_wisdom, fftwf_import_wisdom_from_string,
                                [] (char* p) { std::free (p); });
    float* in = fftwf_alloc_real (size_t (n));
    float* out = fftwf_alloc_real (size_t (n));
    fftwf_complex* spec = fftwf_alloc_complex (size_t (n / 2 + 1));
    fftwf_plan fwd = fftwf_plan_dft_r2c_1d (n, in, spec, flags);
    fftwf_plan bwd = fftwf_plan_dft_c2r_1d (n, spec, out, flags);
    const auto x = noise (arma::uword (n), 1);
    for (int i = 0; i < n; ++i)
        in[i] = float (x[arma::uword (i)]);
    for (auto _ : state)
    {
        fftwf_execute (fwd);
        fftwf_execute (bwd);
        benchmark::DoNotOptimize (out);
    }
    fftwf_destroy_plan (fwd);
    fftwf_destroy_plan (bwd);
    fftwf_free (in);
    fftwf_free (out);
    fftwf_free (spec);
}

void RawFftwDouble (benchmark::State& state, unsigned flags)
{
    const int n = int (state.range (0));
    const WisdomSetAside aside (fftw_export_wisdom_to_string, fftw_forget_wisdom, fftw_import_wisdom_from_string,
                                [] (char* p) { std::free (p); });
    double* in = fftw_alloc_real (size_t (n));
    double* out = fftw_alloc_real (size_t (n));
    fftw_complex* spec = fftw_alloc_complex (size_t (n / 2 + 1));
    fftw_plan fwd = fftw_plan_dft_r2c_1d (n, in, spec, flags);
    fftw_plan bwd = fftw_plan_dft_c2r_1d (n, spec, out, flags);
    const auto x = noise (arma::uword (n), 1);
    for (int i = 0; i < n; ++i)
        in[i] = x[arma::uword (i)];
    for (auto _ : state)
    {
        fftw_execute (fwd);
        fftw_execute (bwd);
        benchmark::DoNotOptimize (out);
    }
    fftw_destroy_plan (fwd);
    fftw_destroy_plan (bwd);
    fftw_free (in);
    fftw_free (out);
    fftw_free (spec);
}

// One analysis + eq_block at 48 kHz (N = 4096) with a target that changes every `range(0)`
// blocks (0: never). Every block is the equaliser's common path in the product; in M/S mode
// about a third of the blocks keep their target.
void EqBlock (benchmark::State& state, const char* mode)
{
    KV_OLA_Filter filter;
    const int n = filter.init (48000, 44100, 4096, mode, 0.5);
    const auto block = noise (arma::uword (n), 2);
    arma::Col<std::complex<double>> target (static_cast<arma::uword> (n / 2 + 1));
    arma::Col<double> out (static_cast<arma::uword> (n));
    const int every = int (state.range (0));
    int i = 0;
    for (auto _ : state)
    {
        const double g = 0.5 + 0.25 * double (every > 0 ? (i++ / every) % 2 : 0);
        for (arma::uword b = 0; b < target.n_elem; ++b)
            target[b] = { b < target.n_elem / 2 ? g : 1.0, 0.0 };
        filter.process_block_get_mags (block, nullptr);
        filter.eq_block (target, out);
        benchmark::DoNotOptimize (out.memptr());
    }
}
} // namespace

void WisdomJobStop (benchmark::State& state)
{
    const KV_FftPlanner::Shape large[] = {{true, 32768, 0}, {true, 65536, 0}, {true, 131072, 0}, {true, 262144, 0}};
    std::vector<double> stops;
    for (auto _ : state)
    {
        for (const int afterMs : {0, 2, 5, 10, 20, 40, 70, 100, 150, 200, 300, 400})
        {
            juce::TemporaryFile temp;
            const auto folder = temp.getFile();
            folder.createDirectory();
            std::optional<KV_FftPlanner> planner (std::in_place);
            planner->enableWisdom (folder, true);
            for (const auto& shape : large)
                planner->plans (shape);
            std::this_thread::sleep_for (std::chrono::milliseconds (afterMs));
            const auto start = std::chrono::steady_clock::now();
            planner.reset();
            stops.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
            folder.deleteRecursively();
        }
    }
    std::sort (stops.begin(), stops.end());
    state.counters["max_ms"] = stops.back();
    state.counters["median_ms"] = stops[stops.size() / 2];
}

BENCHMARK_CAPTURE (KvFftPair, float, FFT_FLOAT)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (KvFftPair, double, FFT_DOUBLE)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (RawFftwFloat, patient, FFTW_PATIENT)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (RawFftwFloat, measure, FFTW_MEASURE)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (RawFftwFloat, estimate, FFTW_ESTIMATE)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (RawFftwDouble, patient, FFTW_PATIENT)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (RawFftwDouble, measure, FFTW_MEASURE)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (RawFftwDouble, estimate, FFTW_ESTIMATE)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (EqBlock, minimum, "minimum")->Arg (1)->Arg (3)->Arg (0)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (EqBlock, linear, "linear")->Arg (1)->Arg (3)->Arg (0)->Unit (benchmark::kMicrosecond);
BENCHMARK (WisdomJobStop)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();
