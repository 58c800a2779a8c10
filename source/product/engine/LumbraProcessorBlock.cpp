// The audio block of LumbraProcessor: fades, silence gate, latency-aligned dry path, Delta and
// the correlation meter.

#include "PluginProcessor.h"

#include <cmath>

void LumbraProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    processBlockTemplate (buffer, midi, bypassed);
}

void LumbraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    processBlockTemplate (buffer, midi, bypassed);
}

namespace
{
double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }
} // namespace

template <typename T>
void LumbraProcessor::processBlockInner (const T** inputs, T** outputs, int numInputChannels, int numSamples,
                                         T inputPeak, bool bypassed, bool sidechain)
{
    juce::ignoreUnused (numInputChannels);
    juce::ScopedNoDenormals noDenormals;

    processParametersChange (true);

    // The latency the audible instance publishes: the host (from the message thread), the
    // latency-changed flag (after a user edit), the dry line and the silence limit all follow it.
    {
        const KV_Parameter* latency = audibleEntry (KVP.latencySamples);
        const int L = latency != nullptr ? int (latency->current) : 0;
        if (L != m_currentLatency)
        {
            m_currentLatency = L;
            setNewLatencySamplesAsync (L);
            m_dryBuffer.setDelay (L);
            m_dryBuffer.flush();
            m_silenceLimit = silenceLimitFor (L);
        }
    }

    m_bypassed = bypassed;
    const int N = m_numMainChannels;

    {
        const KV_Parameter* active = audibleEntry (KVP.active);
        const bool on = active != nullptr && active->current > 0.5f && !bypassed;
        m_bypassFade.retarget (on ? 1.0f : 0.0f, BYPASS_FADE_MS, 0.0f);
    }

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
        return;
    }

    const int dryChannels = m_dryBuffer.getNumChannels();
    const float msPerSample = float (m_msPerSample);

    for (int j = 0; j < numSamples; ++j)
    {
        // Input and the dry frame written m_currentLatency frames earlier.
        if (N == 1 || N == 2)
        {
            for (int c = 0; c < N; ++c)
            {
                m_inFrame[size_t (c)] = finiteOrZero (double (inputs[c][j]));
                m_dryInput[size_t (c)] = m_inFrame[size_t (c)];
            }

            // A dry line without room for these channels (prepared for another layout) is left
            // alone; the dry frame keeps its values.
            if (dryChannels >= N)
            {
                m_dryBuffer.addValue (m_dryInput);
                const auto& delayed = m_dryBuffer.getDelayedSample();
                for (int c = 0; c < N; ++c)
                    m_dryFrame[size_t (c)] = delayed[size_t (c)];
            }
        }

        for (int c = 0; c < numOut; ++c)
            m_outFrame[size_t (c)] = m_dryFrame[size_t (c)];

        if (N == 1)
        {
            if (sidechain)
                m_plugin.processMonoSidechain (m_inFrame[0], m_inFrame[0], m_outFrame[0]);
            else
                m_plugin.processMono (m_inFrame[0], m_outFrame[0]);
        }
        else if (N == 2)
        {
            if (sidechain)
                m_plugin.processStereoSidechain (m_inFrame[0], m_inFrame[1], m_inFrame[0], m_inFrame[1], m_outFrame[0],
                                                 m_outFrame[1]);
            else
                m_plugin.processStereo (m_inFrame[0], m_inFrame[1], m_outFrame[0], m_outFrame[1]);
            updateCorrelationMeter (m_dryFrame[0], m_dryFrame[1], m_outFrame[0], m_outFrame[1]);
        }

        const float g = m_processing ? 1.0f : m_adaptiveLoadFade.update (msPerSample);
        const float b = m_bypassFade.update (msPerSample);
        const double K = double (g * b);

        for (int c = 0; c < numOut; ++c)
            m_outFrame[size_t (c)] = K * m_outFrame[size_t (c)] + (1.0 - K) * m_dryFrame[size_t (c)];

        double D = 0.0;
        if (const KV_Parameter* active = audibleEntry (KVP.active))
        {
            const double a = double (active->current);
            const KV_Parameter* delta = bypassed ? nullptr : audibleEntry (KVP.delta);
            const double d = delta != nullptr ? double (delta->current) : 0.0;
            D = a < 1.0 ? a : d;
        }

        const bool mute = D > 0.0 && m_samplesProcessed < std::uint64_t (juce::jmax (0, m_currentLatency));
        for (int c = 0; c < numOut; ++c)
        {
            m_outFrame[size_t (c)] = mute ? 0.0 : m_outFrame[size_t (c)] - D * m_dryFrame[size_t (c)];
            outputs[c][j] = T (m_outFrame[size_t (c)]);
        }

        ++m_samplesProcessed;
    }
}

template void LumbraProcessor::processBlockInner<float> (const float**, float**, int, int, float, bool, bool);
template void LumbraProcessor::processBlockInner<double> (const double**, double**, int, int, double, bool, bool);

void LumbraProcessor::updateCorrelationMeter (double dryL, double dryR, double wetL, double wetR)
{
    const double k = m_correlationCoeff;
    const double x[6] = {dryL * dryR, dryL * dryL, dryR * dryR, wetL * wetR, wetL * wetL, wetR * wetR};
    for (size_t i = 0; i < m_correlationAverages.size(); ++i)
        m_correlationAverages[i] = k * m_correlationAverages[i] + (1.0 - k) * x[i];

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
