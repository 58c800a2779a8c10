#pragma once

// Drives KV_Lumbra_Algorithm the way the product does: a master parameter stack with Lumbra's
// entries (built by the processor's own code), values written as the processor's parameter
// handler writes them, and broadband test signals. Shared by the engine tests and the
// benchmarks.

#include "KVP.h"
#include "KV_Lumbra_Algorithm.h"
#include "KV_ParameterStack.h"
#include "KV_Plugin.h"
#include "PluginProcessor.h"

#include <armadillo>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

namespace lumbra_test
{
// The master stack as the processor builds it, with its placeholder values.
inline void fillLumbraMasterStack (KV_ParameterStack& s) { LumbraProcessor::addStackEntries (s); }

// Values for a running correction: switched on, Delta off, Width 0 dB after the correction,
// VoVozad off, 6 bands per octave, and each curve flat through one handle at 1 kHz.
struct LumbraSettings
{
    float rate = 44100.0f;
    int channels = 2;
    bool midSide = false;
    float depth = 10.0f;    // handle value 0..10 (10: full depth)
    float timingMs = 50.0f; // 50 ms and below: no smoothing, the difference is used as measured
    float targetDb = 6.0f;
    float width = 0.0f;
    bool widthPre = false;
    float vovozad = 0.0f;
    bool vovozadActive = false;
    float bands = 6.0f;
    bool active = true;
    bool delta = false;
};

// Writes every value of `v` through put (id, value): the product's rate and channel count,
// then the parameters.
template <typename Put>
void applySettings (const LumbraSettings& v, Put&& put)
{
    put (KVP.hostSampleRate, v.rate);
    put (KVP.numChannels, float (v.channels));
    put (KVP.active, v.active ? 1.0f : 0.0f);
    put (KVP.bands, v.bands);
    put (KVP.ch_mode, v.midSide ? 1.0f : 0.0f);
    put (KVP.vovozad, v.vovozad);
    put (KVP.vovozad_active, v.vovozadActive ? 1.0f : 0.0f);
    put (KVP.width, v.width);
    put (KVP.width_pre, v.widthPre ? 1.0f : 0.0f);
    put (KVP.delta, v.delta ? 1.0f : 0.0f);
    put (KVP.bypass_master, 0.0f);

    put (KVP.bandDepthActive[0], 1.0f);
    put (KVP.bandDepthFreq[0], 1000.0f);
    put (KVP.bandDepthValue[0], v.depth);
    put (KVP.bandTimingActive[0], 1.0f);
    put (KVP.bandTimingFreq[0], 1000.0f);
    put (KVP.bandTimingValue[0], v.timingMs);
    put (KVP.bandTargetActive[0], 1.0f);
    put (KVP.bandTargetFreq[0], 1000.0f);
    put (KVP.bandTargetValue[0], v.targetDb);
}

inline void applySettings (KV_ParameterStack& s, const LumbraSettings& v)
{
    applySettings (v, [&s] (int id, float value) { s.set (id, value, false); });
}

// One algorithm instance and its master stack. Values written after start() reach the
// instance as the algorithm host writes them into a running instance (a set with smoothing);
// every processed frame is preceded by the ramp step the host makes.
struct AlgorithmRig
{
    KV_ParameterStack master;
    KV_Lumbra_Algorithm algo;
    LumbraSettings settings;

    explicit AlgorithmRig (const LumbraSettings& s = {}) : settings (s)
    {
        fillLumbraMasterStack (master);
        applySettings (master, settings);
        master.setSampleRate (settings.rate);
        algo.setParameters (master);
        master.clearChanges();
    }

    int blockSize() const { return algo.getBlockSize(); }

    void change (int id, float value)
    {
        master.set (id, value, false);
        algo.m_params.set (id, value, true);
    }

    void stereo (double l, double r, double& outL, double& outR)
    {
        algo.m_params.smoothAll (1);
        algo.processStereo (l, r, outL, outR);
    }

    // `count` frames as the algorithm host drives a running instance: frame by frame while a
    // ramp moves, else in bulk (processRun) up to each block's completing frame.
    void stereoRun (const double* l, const double* r, double* outL, double* outR, size_t count)
    {
        size_t j = 0;
        while (j < count)
        {
            if (!algo.m_params.m_isSmoothing)
            {
                const double* in[2] = {l + j, r + j};
                double* out[2] = {outL + j, outR + j};
                const int taken = algo.processRun<2> (in, out, int (std::min<size_t> (count - j, 1u << 20)));
                if (taken > 0)
                {
                    j += size_t (taken);
                    continue;
                }
            }
            stereo (l[j], r[j], outL[j], outR[j]);
            ++j;
        }
    }

    // Runs whole buffers; outputs are resized to the inputs.
    void run (const std::vector<double>& l, const std::vector<double>& r, std::vector<double>& outL,
              std::vector<double>& outR)
    {
        outL.resize (l.size());
        outR.resize (r.size());
        for (size_t i = 0; i < l.size(); ++i)
            stereo (l[i], r[i], outL[i], outR[i]);
    }

    void runMono (const std::vector<double>& x, std::vector<double>& y)
    {
        y.resize (x.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            algo.m_params.smoothAll (1);
            algo.processMono (x[i], y[i]);
        }
    }
};

// The algorithm host as the product sets it up: master entries, init, every parameter value
// through setParam, then the per-rate set-up (channel count, rate, flush, latency and the
// cross-fade timing of 300 ms after twice the latency).
struct PluginRig
{
    KV_Plugin<KV_Lumbra_Algorithm> plugin;
    int latency = 0;

    explicit PluginRig (const LumbraSettings& s = {})
    {
        fillLumbraMasterStack (plugin.m_masterStack);
        plugin.init (1);
        applySettings (s,
                       [this] (int id, float value)
                       {
                           if (id != KVP.hostSampleRate && id != KVP.numChannels)
                               plugin.setParam (id, value);
                       });

        auto& master = plugin.m_masterStack;
        master.set (KVP.numChannels, float (s.channels), true);
        master.setSampleRate (s.rate);
        master.set (KVP.hostSampleRate, s.rate, true);
        plugin.flush();

        latency = plugin.getAudibleInstance().getLatencySamples();
        plugin.m_fadeWindowMs = plugin.m_defaultFadeWindowMs = 300.0f;
        plugin.m_fadeWaitMs = plugin.m_defaultFadeWaitMs = float (2.0 * double (latency) * 1000.0 / double (s.rate));
    }
};

//==============================================================================
// Test signals.

inline std::vector<double> whiteNoise (size_t n, double rms, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> d (0.0, rms);
    std::vector<double> x (n);
    for (auto& v : x)
        v = d (rng);
    return x;
}

// One period of a broadband signal that repeats every `period` samples: a cosine on every
// frequency k * rate / period (k = 1 .. period/2 - 1) with amplitude amplitude(Hz), random
// phases from `seed` (or, with seed 0, all in phase at the middle of the period: an impulse
// train shaped by the amplitudes). Two channels made with the same seed have the same phases,
// so their level difference at each frequency is exactly the ratio of their amplitudes.
inline arma::vec periodicSignal (int period, double rate, const std::function<double (double)>& amplitude,
                                 unsigned seed)
{
    const auto n = arma::uword (period);
    arma::cx_vec spectrum (n, arma::fill::zeros);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> phaseOf (0.0, 2.0 * M_PI);
    for (arma::uword k = 1; k < n / 2; ++k)
    {
        const double phase = seed == 0 ? -M_PI * double (k) : phaseOf (rng);
        const std::complex<double> line =
            std::polar (amplitude (double (k) * rate / double (period)) * double (n) / 2.0, phase);
        spectrum[k] = line;
        spectrum[n - k] = std::conj (line);
    }
    return arma::real (arma::ifft (spectrum));
}

inline std::vector<double> repeatPeriod (const arma::vec& period, size_t periods)
{
    std::vector<double> x;
    x.reserve (period.n_elem * periods);
    for (size_t p = 0; p < periods; ++p)
        x.insert (x.end(), period.begin(), period.end());
    return x;
}

// Amplitudes of the lines k of one period taken from `x` at `start`.
inline arma::vec lineAmplitudes (const std::vector<double>& x, size_t start, int period)
{
    arma::vec segment (static_cast<arma::uword> (period), arma::fill::zeros);
    for (arma::uword j = 0; j < segment.n_elem; ++j)
        segment[j] = x[start + j];
    return arma::abs (arma::cx_vec (arma::fft (segment))) * (2.0 / double (period));
}

inline double rms (const std::vector<double>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += x[i] * x[i];
    return std::sqrt (sum / double (to - from));
}

inline double gainDb (double ratio) { return 20.0 * std::log10 (ratio); }
} // namespace lumbra_test
