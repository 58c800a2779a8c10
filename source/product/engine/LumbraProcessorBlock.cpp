// The audio block of LumbraProcessor: fades, silence gate, latency-aligned dry path, Delta and
// the correlation meter.

#include "KV_SimdMath.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void LumbraProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    processBlockTemplate (buffer, midi, bypassed);
}

void LumbraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    processBlockTemplate (buffer, midi, bypassed);
}

// out = K x wet + (1 - K) x dry - D x dry per frame and channel, 0 for frames below mutedSpan
// while D > 0; written to the outputs at `first` and kept in wet.
template <typename T>
void LumbraProcessor::mixRun (T** outputs, int first, int n, int channels, int mutedSpan, const double* const* dry,
                              double* const* wet, const RunGains& gains)
{
    const double* K = gains.K;
    const double* D = gains.D;
    for (int c = 0; c < channels; ++c)
    {
        T* y = outputs[c] + first;
        double* w = wet[c];
        const double* x = dry[c];
        for (int j = 0; j < mutedSpan; ++j)
        {
            const double k = gains.kAt (j), d = gains.dAt (j);
            const double mixed = k * w[j] + (1.0 - k) * x[j];
            const double out = d > 0.0 ? 0.0 : mixed - d * x[j];
            y[j] = T (out);
            w[j] = out;
        }
        kv_simd::mix_dry_wet (x + mutedSpan, w + mutedSpan, K != nullptr ? K + mutedSpan : nullptr,
                              D != nullptr ? D + mutedSpan : nullptr, gains.k, gains.d, y + mutedSpan,
                              size_t (n - mutedSpan));
    }
}

template <typename T>
void LumbraProcessor::mixStereoRun (T** outputs, int first, int n, int mutedSpan, const double* const* dry,
                                    double* const* wet, const RunGains& gains)
{
    // The correlation averages of the dry and the (unmixed) wet frames: after n frames each is
    // k^n times what it was plus (1 - k) times the sum of its products weighted by k^(n-1-j).
    double sums[6];
    kv_simd::weighted_products (dry[0], dry[1], wet[0], wet[1], m_correlationWeights.data() + (BLOCK_RUN - n),
                                size_t (n), sums);
    const double decay = m_correlationPowers[size_t (n)];
    const double rest = 1.0 - m_correlationCoeff;
    for (size_t i = 0; i < 6; ++i)
        m_correlationAverages[i] = decay * m_correlationAverages[i] + rest * sums[i];

    mixRun (outputs, first, n, 2, mutedSpan, dry, wet, gains);
}

template <typename T>
void LumbraProcessor::processBlockInner (const T** inputs, T** outputs, int numInputChannels, int numSamples,
                                         T inputPeak, bool bypassed, bool sidechain)
{
    juce::ignoreUnused (numInputChannels);
    juce::ScopedNoDenormals noDenormals;

    processParametersChange (true);

    m_bypassed = bypassed;
    const int N = m_numMainChannels;

    {
        // A ramp of 200 ms from where the fade is, started when the switch changes (started
        // again at every block, it took a block's share of the rest each time and never ended:
        // the wet signal stayed in the output, ever fainter, for seconds).
        const KV_Parameter* active = audibleEntry (KVP.active);
        const bool on = active != nullptr && active->current > 0.5f && !bypassed;
        const float target = on ? 1.0f : 0.0f;
        if (target != m_bypassFade.getTarget() || (m_bypassFade.isFinished() && m_bypassFade.getValue() != target))
            m_bypassFade.retarget (target, BYPASS_FADE_MS, 0.0f);
    }

    // After a time without audio the host was told the settings' latency: the path takes
    // their mode at once.
    if (m_latencyFlowing.load (std::memory_order_relaxed) < 0)
        takeModeAtOnce();
    followOutputLatency();
    followSettingsLatency();

    // Silence gate.
    if (double (inputPeak) < m_silenceThreshold && m_adaptiveLoadEnabled)
    {
        if (m_silentSamples < m_silenceLimit)
        {
            m_processing = true;
            m_silentSamples += double (numSamples);
            m_adaptiveLoadFade.setValue (1.0f);
        }
        else
        {
            m_processing = false;
        }
    }
    else
    {
        m_processing = true;
        m_adaptiveLoadFade.restart();
        m_silentSamples = 0.0;
        m_adaptiveLoadFade.setValue (1.0f);
    }

    const int numOut = juce::jmin (N, FRAME_SIZE);

    // Gate closed and faded out: the host buffer (the silent input) passes untouched, but for
    // samples that are not finite, which leave as the silence they count as.
    if (!(m_adaptiveLoadFade.getValue() > 0.0f) || numSamples <= 0)
    {
        silenceNonFinite (outputs, numOut, numSamples);
        publishFlowingLatency (false);
        return;
    }

    // The samples in runs of up to BLOCK_RUN frames, each pass over a whole run: input, dry line,
    // algorithm host (with the Delta factor and the correlation averages after each frame),
    // fades, mix and output. Every frame sees the same operations in the same order as it would
    // frame by frame.
    const bool framesRun = N == 1 || N == 2;
    // A dry line without room for these channels (prepared for another layout) is left alone;
    // the dry frame keeps its values.
    const bool dryRuns = framesRun && m_dryBuffer.getNumChannels() >= N;
    const float msPerSample = float (m_msPerSample);
    const auto latency = std::uint64_t (juce::jmax (0, m_currentLatency));

    auto& run = m_run;
    const AudibleEntries entries = audibleEntries();
    double* in[2] = {run.in[0].data(), run.in[1].data()};
    const double* dry[FRAME_SIZE] = {run.dry[0].data(), run.dry[1].data(), run.dry[2].data(), run.dry[3].data()};
    run.dryOut = {run.dry[0].data(), run.dry[1].data(), run.dry[2].data(), run.dry[3].data()};
    double* wet[FRAME_SIZE] = {run.wet[0].data(), run.wet[1].data(), run.wet[2].data(), run.wet[3].data()};

    for (int first = 0, n = 0; first < numSamples; first += n)
    {
        n = juce::jmin (BLOCK_RUN, numSamples - first);

        // The input frames go straight into the dry line where the run lies in one piece of it
        // (the run may end early there), and the delayed frames are read where they lie.
        double* ringIn[2] = {};
        const double* ringDry[2] = {};
        const int inRing = dryRuns && m_dryBuffer.getNumChannels() == N ? m_dryBuffer.beginRun (n, N, ringIn, ringDry) : 0;
        if (inRing > 0)
            n = inRing;
        for (int c = 0; c < 2; ++c)
            in[c] = inRing > 0 && c < N ? ringIn[c] : run.in[size_t (c)].data();

        if (framesRun)
            for (int c = 0; c < N; ++c)
                kv_simd::finite_or_zero (inputs[c] + first, in[c], size_t (n));

        if (inRing > 0)
        {
            for (int c = 0; c < N; ++c)
                dry[c] = ringDry[c];
            m_dryBuffer.commitRun (n);
        }
        else
        {
            for (int c = 0; c < FRAME_SIZE; ++c)
                dry[c] = run.dry[size_t (c)].data();
            if (dryRuns)
                m_dryBuffer.addAndReadDelayed (in, N, run.dryOut.data(), N, n);
            else
                for (int c = 0; c < numOut; ++c)
                    std::fill (run.dry[size_t (c)].begin(), run.dry[size_t (c)].begin() + n, m_dryFrame[size_t (c)]);
        }
        if (dryRuns && m_dryFadeLeft > 0)
            fadeDryRun (dry, N, n);

        // Without the algorithm host (other channel counts), the wet frames are the dry ones.
        if (!framesRun)
            for (int c = 0; c < numOut; ++c)
                std::copy (dry[c], dry[c] + n, wet[c]);

        // After frames of the algorithm host: the Delta factor from the audible instance (its
        // ramp may move from frame to frame, but not within a bulk run). While it has one value
        // (the same bits) for the whole run, that value stands for all; the frames are written
        // out from the first that differs.
        RunGains gains;
        bool deltaConstant = true;
        auto afterFrames = [&] (int j, int count)
        {
            const double value = deltaFactor (entries, bypassed);
            if (j == 0)
            {
                gains.d = value;
                deltaConstant = true;
            }
            if (deltaConstant && std::memcmp (&value, &gains.d, sizeof value) == 0)
                return;
            if (deltaConstant)
                std::fill (run.delta.begin(), run.delta.begin() + j, gains.d);
            deltaConstant = false;
            std::fill (run.delta.begin() + j, run.delta.begin() + j + count, value);
        };

        if (N == 1 && !sidechain)
        {
            m_plugin.processRun<1, true> (in, wet, n, afterFrames);
        }
        else if (N == 2 && !sidechain)
        {
            m_plugin.processRun<2, true> (in, wet, n, afterFrames);
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                if (N == 1)
                    m_plugin.processMonoSidechain (in[0][j], in[0][j], wet[0][j]);
                else if (N == 2)
                    m_plugin.processStereoSidechain (in[0][j], in[1][j], in[0][j], in[1][j], wet[0][j], wet[1][j]);
                afterFrames (j, 1);
            }
        }

        // The wet gain: the gate's fade (while the gate is closing) times the bypass fade, which
        // holds its value once it has arrived.
        if (m_processing && m_bypassFade.isFinished())
        {
            gains.k = double (1.0f * m_bypassFade.getValue());
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                const float g = m_processing ? 1.0f : m_adaptiveLoadFade.update (msPerSample);
                const float b = m_bypassFade.update (msPerSample);
                run.gain[size_t (j)] = double (g * b);
            }
            gains.K = run.gain.data();
        }
        if (!deltaConstant)
            gains.D = run.delta.data();

        // Mix and Delta; with Delta on, the first `latency` samples since the reset are silent.
        const std::uint64_t toMute = latency > m_samplesProcessed ? latency - m_samplesProcessed : 0;
        const int mutedSpan = int (std::min<std::uint64_t> (toMute, std::uint64_t (n)));
        if (N == 2)
        {
            // Stereo: with the correlation averages of the dry and wet frames before the mix.
            mixStereoRun (outputs, first, n, mutedSpan, dry, wet, gains);
        }
        else
        {
            mixRun (outputs, first, n, numOut, mutedSpan, dry, wet, gains);
        }

        // The last frame of the run, as the frame-by-frame members hold it.
        const auto last = size_t (n - 1);
        for (int c = 0; c < N && c < 2 && framesRun; ++c)
            m_inFrame[size_t (c)] = in[c][last];
        for (int c = 0; c < numOut; ++c)
        {
            m_dryFrame[size_t (c)] = dry[c][last];
            m_outFrame[size_t (c)] = wet[c][last];
        }
        m_samplesProcessed += std::uint64_t (n);
    }

    // The audible instance's latency may have changed inside the block: the block's end
    // follows it too, not only the next block's start, which a host that stops playing here
    // does not send.
    followOutputLatency();
    publishFlowingLatency (!m_transportStopped);

    if (N == 2)
        publishCorrelation();
}

bool LumbraProcessor::isWetHeard() const noexcept
{
    return !(m_bypassFade.isFinished() && m_bypassFade.getValue() == 0.0f);
}

void LumbraProcessor::publishFlowingLatency (bool flowing) noexcept
{
    int latency = -1;
    if (flowing)
    {
        // The wet signal's delay while it is heard: the audible instance's, which moves
        // half-way through the cross-fade to a new kernel (the published one moves at its
        // start); else the dry line's.
        latency = m_currentLatency;
        if (isWetHeard() && m_plugin.m_instances.size() == 2)
            latency = m_plugin.m_instances[size_t (m_plugin.getAudibleInstanceIndex())].getHeardLatency();
    }
    if (latency != m_latencyFlowing.load (std::memory_order_relaxed))
        m_latencyFlowing.store (latency);
    followSettingsLatency();
}

void LumbraProcessor::takeModeAtOnce() noexcept
{
    if (m_plugin.m_instances.size() != 2)
        return;
    const int L = latencyOfProcessedMode();
    const KV_Parameter* published = audibleEntry (KVP.latencySamples);
    if (published != nullptr && int (published->current) != L)
        m_plugin.flush();

    const KV_Parameter* latency = audibleEntry (KVP.latencySamples);
    const int delay = isWetHeard() && latency != nullptr ? int (latency->current) : L;
    if (delay == m_currentLatency)
        return;
    // No fade: the line is read at the new delay from this block on.
    m_dryFadeLeft = 0;
    m_currentLatency = delay;
    m_dryBuffer.setDelay (delay);
    m_silenceLimit = silenceLimitFor (delay);
}

void LumbraProcessor::followOutputLatency() noexcept
{
    int L = latencyOfProcessedMode();
    if (isWetHeard())
    {
        const KV_Parameter* latency = audibleEntry (KVP.latencySamples);
        L = latency != nullptr ? int (latency->current) : 0;
    }
    if (L == m_currentLatency)
        return;

    // The dry line keeps its frames and reads them at the new delay, faded in from the old one
    // (a fade still running starts again from the delay it was heading for).
    const int lineFrames = int (m_dryBuffer.getNumFrames());
    m_dryFadeFrom = m_currentLatency;
    m_dryFadeLength = juce::jmax (1, int (DRY_FADE_MS * double (m_sampleRateHz) / 1000.0));
    m_dryFadeLeft = m_dryFadeFrom >= 0 && m_dryFadeFrom + BLOCK_RUN <= lineFrames && L + BLOCK_RUN <= lineFrames
                        ? m_dryFadeLength
                        : 0;
    m_currentLatency = L;
    m_dryBuffer.setDelay (L);
    m_silenceLimit = silenceLimitFor (L);
}

int LumbraProcessor::latencyOfProcessedMode() const noexcept
{
    const KV_Parameter* mode = m_plugin.m_masterStack.find (KVP.ch_mode);
    return m_modeLatency[mode != nullptr && mode->current != 0.0f ? 1 : 0].load (std::memory_order_relaxed);
}

void LumbraProcessor::fadeDryRun (const double** dry, int channels, int n) noexcept
{
    auto& run = m_run;
    double* from[2] = {run.dryFrom[0].data(), run.dryFrom[1].data()};
    const int count = juce::jmin (channels, 2);
    m_dryBuffer.readRecent (m_dryFadeFrom, n, from, count);
    const double length = double (m_dryFadeLength);
    for (int c = 0; c < count; ++c)
    {
        double* to = run.dry[size_t (c)].data();
        const double* now = dry[c];
        for (int j = 0; j < n; ++j)
        {
            const int left = m_dryFadeLeft - j;
            const double w = left > 0 ? double (left) / length : 0.0; // weight of the old delay
            to[j] = left > 0 ? w * from[c][j] + (1.0 - w) * now[j] : now[j];
        }
        dry[c] = to;
    }
    m_dryFadeLeft = juce::jmax (0, m_dryFadeLeft - n);
}

template void LumbraProcessor::processBlockInner<float> (const float**, float**, int, int, float, bool, bool);
template void LumbraProcessor::processBlockInner<double> (const double**, double**, int, int, double, bool, bool);

void LumbraProcessor::updateCorrelationMeter (double dryL, double dryR, double wetL, double wetR)
{
    accumulateCorrelation (dryL, dryR, wetL, wetR);
    publishCorrelation();
}

void LumbraProcessor::publishCorrelation()
{
    if (m_plugin.m_guiBridge == nullptr)
        return;

    auto correlation = [] (double lr, double ll, double rr)
    {
        const double root = std::sqrt (ll * rr);
        return root > CORRELATION_MIN_ROOT ? lr / root : 1.0;
    };
    const auto& e = m_correlationAverages;
    m_plugin.m_guiBridge->storeCorrelations (float (correlation (e[0], e[1], e[2])),
                                             float (correlation (e[3], e[4], e[5])));
}
