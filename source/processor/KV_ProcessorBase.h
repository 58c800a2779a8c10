#pragma once

#include "KV_FftPlanner.h"
#include "KV_LinearFade.h"
#include "KV_SampleBuffer.h"
#include "KV_SimdMath.h"
#include "QuorvaneLabsProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>


#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

// The layer between QuorvaneLabsAudioProcessor and a product (KV_ProcessorBase<Product>, the
// product deriving from it). It turns the host's blocks into calls of the product's block
// routine: it gathers the channel pointers of the main bus (and of a sidechain bus when the
// processor has a second input bus), resets the signal path when playback has just started
// (transport start, or a forward jump of the play position at a steady tempo), measures the
// block's input peak and calls the product. It also prepares for a sample rate, reports the
// tail (the latency of the audible algorithm instance) and holds the state that the product's
// block routine works on: the per-sample frames, the silence gate, the bypass fade and the dry
// delay line.
//
// Samples that are not finite numbers (NaN, +-Inf) are silence: the peak leaves them out, so
// the silence gate sees them as the signal path does (the product takes them as 0), and the
// product clears them from a block it passes through untouched (silenceNonFinite). The output
// is then that of the same input with zeros in their place.
//
// The host reads the tail from its own threads at any time, so the audio thread publishes it
// (an atomic) after every block rather than the host looking into the algorithm instances and
// their cross-fade while they run.
//
// The product is called directly, without virtual dispatch. It provides:
// - m_plugin: its KV_Plugin<Algorithm>;
// - static int latencySamplesIndex(): the stack entry in which the algorithm publishes its
//   latency;
// - void initAlgoSpecific (int numChannels): the per-rate set-up; it sets m_currentLatency
//   and the dry line;
// - void flushExtra(): the product's own reset at playback start;
// - template <typename T> void processBlockInner (const T** inputs, T** outputs,
//   int numInputChannels, int numSamples, T inputPeak, bool bypassed, bool sidechain).
//
// Processing happens in place: input pointer c and output pointer c are the same channel of
// the host buffer. The main channel count never exceeds the channels the host buffer really
// has, so a bus without channels (or a host buffer short of channels) reaches the product as
// fewer channels instead of pointers past the buffer. Nothing here allocates after
// prepareToPlay.
template <class Product>
class KV_ProcessorBase : public QuorvaneLabsAudioProcessor, public juce::Timer
{
public:
    // -140 dB, converted with the engine's single-precision constant.
    static constexpr double SILENCE_THRESHOLD = 9.999992688954899e-08;
    static constexpr double SILENCE_MARGIN_MS = 50.0;
    static constexpr float ADAPTIVE_LOAD_FADE_MS = 50.0f;
    static constexpr float BYPASS_FADE_MS = 200.0f;
    // Room for two main and two sidechain channels.
    static constexpr int MAX_CHANNEL_POINTERS = 4;
    static constexpr int FRAME_SIZE = 4;

    KV_ProcessorBase (ParamManager* manager, const BusesProperties& buses)
        : QuorvaneLabsAudioProcessor (manager, 0, 0, {}, buses, {}), m_instanceId (++instanceCounter())
    {
        m_adaptiveLoadFade.setName ("AdaptiveLoad");
    }

    ~KV_ProcessorBase() override { stopPlayingOnSharedPlans(); }

    //==============================================================================
    // juce::AudioProcessor

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override
    {
        QuorvaneLabsAudioProcessor::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
        processAllParametersChange();

        m_sampleRateHz = int (m_sampleRate);
        m_msPerSample = 1000.0 / double (m_sampleRateHz);

        m_processing = true;
        m_silenceThreshold = SILENCE_THRESHOLD;
        m_adaptiveLoadFade.beginFade (1.0f, 0.0f, ADAPTIVE_LOAD_FADE_MS, 0.0f);
        m_adaptiveLoadEnabled = true;
        m_bypassFade.beginFade (1.0f, 0.0f, BYPASS_FADE_MS, 0.0f);

        const int numMainChannels = mainBusChannels();
        m_hasSidechainBus = getBusCount (true) == 2;

        // The process may move to measured FFT plans here (only while no other instance
        // plays); the transforms, new or kept, then take the plans in force. An offline render
        // has nothing measured beside it.
        KV_FftPlanner::shared().prepareInstance (this, isNonRealtime() ? KV_FftPlanner::Playback::Offline
                                                                       : KV_FftPlanner::Playback::RealTime);
        m_playsOnSharedPlans = true;
        product().m_plugin.setSidechainInput (m_hasSidechainBus);
        product().initAlgoSpecific (numMainChannels);
        product().m_plugin.refreshFftPlans();

        // The gate waits for twice the latency now in force (the one just set up for this rate
        // and layout, not the one of the previous preparation), so the algorithm's tail is out
        // before the wet path is switched off.
        m_silenceLimit = silenceLimitFor (m_currentLatency);
        m_silentSamples = m_silenceLimit;

        m_floatInputs.assign (MAX_CHANNEL_POINTERS, nullptr);
        m_floatOutputs.assign (MAX_CHANNEL_POINTERS, nullptr);
        m_doubleInputs.assign (MAX_CHANNEL_POINTERS, nullptr);
        m_doubleOutputs.assign (MAX_CHANNEL_POINTERS, nullptr);

        m_paramManager.setSampleRate (m_sampleRate);
        m_samplesProcessed = 0;

        publishTail();
        watchLatencyFromAudioThread();
    }

    // The channels of the main input bus the product is prepared for (2 without an input bus).
    // Allocates; on the host's thread.
    int mainBusChannels() const
    {
        const auto layout = getBusesLayout();
        return layout.inputBuses.isEmpty() ? 2 : layout.inputBuses.getReference (0).size();
    }

    void releaseResources() override
    {
        QuorvaneLabsAudioProcessor::releaseResources();
        stopPlayingOnSharedPlans();
    }

    // The latency of the audible algorithm instance, in seconds, as the audio thread last
    // published it.
    double getTailLengthSeconds() const override
    {
        return m_sampleRate > 0.0 ? double (m_tailSamples.load (std::memory_order_relaxed)) / m_sampleRate : 0.0;
    }

    void timerCallback() override {}

    //==============================================================================
    // The block entry of both precisions.
    template <typename T>
    void processBlockTemplate (juce::AudioBuffer<T>& buffer, juce::MidiBuffer& midi, bool bypassed)
    {
        juce::ignoreUnused (midi);

        auto& inputs = inputPointers<T>();
        auto& outputs = outputPointers<T>();
        const int capacity = int (inputs.size());
        const int bufferChannels = buffer.getNumChannels();

        int mainFirst = 0;
        int mainCount = 0;
        if (getBusCount (true) > 0 && getBus (true, 0) != nullptr)
        {
            mainFirst = getChannelIndexInProcessBlockBuffer (true, 0, 0);
            mainCount = getBus (true, 0)->getNumberOfChannels();
        }
        mainCount = juce::jlimit (0, juce::jmax (0, juce::jmin (capacity, bufferChannels - mainFirst)), mainCount);

        m_numMainChannels = mainCount;
        m_blockSamples = buffer.getNumSamples();

        if (hasPlaybackJustStarted (m_blockSamples))
        {
            product().m_plugin.flush();
            m_dryBuffer.flush();
            m_samplesProcessed = 0;
            product().flushExtra();
        }

        int sideFirst = 0;
        int sideCount = 0;
        if (m_hasSidechainBus && getBusCount (true) > 1 && getBus (true, 1) != nullptr &&
            getBus (true, 1)->getCurrentLayout().size() > 0)
        {
            sideFirst = getChannelIndexInProcessBlockBuffer (true, 1, 0);
            sideCount = getBus (true, 1)->getNumberOfChannels();
            sideCount = juce::jlimit (0, juce::jmax (0, juce::jmin (capacity - mainCount, bufferChannels - sideFirst)),
                                      sideCount);
        }

        for (int c = 0; c < mainCount; ++c)
        {
            T* channel = buffer.getWritePointer (mainFirst + c);
            inputs[size_t (c)] = channel;
            outputs[size_t (c)] = channel;
        }
        for (int c = 0; c < sideCount; ++c)
            inputs[size_t (mainCount + c)] = buffer.getReadPointer (sideFirst + c);

        T peak = T (0);
        for (int c = 0; c < mainCount && m_blockSamples > 0; ++c)
            peak = juce::jmax (peak, finitePeak (inputs[size_t (c)], m_blockSamples));

        product().processBlockInner (inputs.data(), outputs.data(), mainCount + sideCount, m_blockSamples, peak,
                                     bypassed, sideCount > 0);
        publishTail();
    }

    // The largest magnitude among the finite samples; 0 when there is none.
    template <typename T>
    static T finitePeak (const T* samples, int numSamples) noexcept
    {
        return numSamples > 0 ? kv_simd::finite_peak (samples, size_t (numSamples)) : T (0);
    }

    // Sets the samples that are not finite numbers to 0: for a block the product leaves
    // untouched, which must not carry them out.
    template <typename T>
    static void silenceNonFinite (T* const* channels, int numChannels, int numSamples) noexcept
    {
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                if (!std::isfinite (channels[c][i]))
                    channels[c][i] = T (0);
    }

    // Whether the transport has just started, or the play position has jumped forward at a
    // steady tempo, since the previous block. Without a play head or a position: false.
    bool hasPlaybackJustStarted (int numSamples)
    {
        m_transportStopped = false;
        auto* playHead = getPlayHead();
        if (playHead == nullptr)
            return false;

        const auto position = playHead->getPosition();
        if (!position.hasValue())
            return false;

        const double bpm = position->getBpm().orFallback (120.0);
        const auto t = (std::int64_t)position->getTimeInSamples().orFallback (0);

        m_maxBlockSize = juce::jmax (m_maxBlockSize, numSamples);
        const double previousBpm = m_lastBpm;
        m_lastBpm = bpm;

        if (!position->getIsPlaying())
        {
            m_transportStopped = true;
            m_wasPlaying = false;
            m_lastPlayPosition = t;
            return false;
        }

        bool started = !m_wasPlaying;
        if (m_lastPlayPosition >= 0 && t >= m_lastPlayPosition)
        {
            const std::int64_t expected = m_lastPlayPosition + numSamples;
            const std::int64_t allowed = 2 * (std::int64_t)juce::jmax (m_currentLatency, m_maxBlockSize);
            const bool jumped = std::llabs (t - expected) > allowed;
            // A difference that is not a number counts as steady.
            const bool steadyTempo = !(std::abs (bpm - previousBpm) > 0.01);
            if (jumped && steadyTempo)
                started = true;
        }

        m_wasPlaying = true;
        m_lastPlayPosition = t;
        return started;
    }

    // Silent samples tolerated before the gate closes: twice the latency plus 50 ms.
    double silenceLimitFor (int latencySamples) const
    {
        const double tail = m_sampleRate > 0.0 ? double (latencySamples) / m_sampleRate : 0.0;
        return ((2.0 * tail) * 1000.0 + SILENCE_MARGIN_MS) * double (m_sampleRateHz) / 1000.0;
    }

    //==============================================================================
    const int m_instanceId;
    int m_sampleRateHz = 44100;
    int m_numMainChannels = 2;
    int m_blockSamples = 0;
    double m_msPerSample = 1000.0 / 44100.0;
    int m_currentLatency = 0;
    std::vector<const float*> m_floatInputs;
    std::vector<float*> m_floatOutputs;
    std::vector<const double*> m_doubleInputs;
    std::vector<double*> m_doubleOutputs;
    std::array<double, FRAME_SIZE> m_inFrame{};
    std::array<double, FRAME_SIZE> m_dryFrame{};
    std::array<double, FRAME_SIZE> m_outFrame{};
    bool m_processing = true;
    bool m_adaptiveLoadEnabled = true;
    double m_silenceLimit = 0.0;
    double m_silenceThreshold = SILENCE_THRESHOLD;
    double m_silentSamples = 0.0;
    KV_LinearFade m_adaptiveLoadFade;
    KV_LinearFade m_bypassFade;
    KV_SampleBuffer m_dryBuffer;
    bool m_bypassed = false;
    bool m_hasSidechainBus = false;
    bool m_wasPlaying = false;
    // The play head said, for this block, that the transport stands (hasPlaybackJustStarted).
    bool m_transportStopped = false;
    std::int64_t m_lastPlayPosition = -1;
    int m_maxBlockSize = 1024;
    double m_lastBpm = 0.0;
    std::uint64_t m_samplesProcessed = 0;

private:
    // Between a prepare and the release (or the end): the planner counts this instance as one
    // that plays, so the process's FFT plans do not change under it.
    bool m_playsOnSharedPlans = false;
    void stopPlayingOnSharedPlans()
    {
        if (m_playsOnSharedPlans)
            KV_FftPlanner::shared().instanceStopped (this);
        m_playsOnSharedPlans = false;
    }

    // The audible instance's latency entry into m_tailSamples (0 without the entry).
    void publishTail() noexcept
    {
        const auto& plugin = product().m_plugin;
        float samples = 0.0f;
        if (plugin.m_instances.size() == 2)
            if (const KV_Parameter* entry = plugin.m_instances[size_t (plugin.getAudibleInstanceIndex())].m_params.find (
                    Product::latencySamplesIndex()))
                samples = entry->current;
        m_tailSamples.store (samples, std::memory_order_relaxed);
    }

    Product& product() noexcept { return static_cast<Product&> (*this); }
    const Product& product() const noexcept { return static_cast<const Product&> (*this); }

    template <typename T>
    std::vector<const T*>& inputPointers() noexcept
    {
        if constexpr (std::is_same<T, float>::value)
            return m_floatInputs;
        else
            return m_doubleInputs;
    }

    template <typename T>
    std::vector<T*>& outputPointers() noexcept
    {
        if constexpr (std::is_same<T, float>::value)
            return m_floatOutputs;
        else
            return m_doubleOutputs;
    }

    // The serial number of processors of this product: the first gets 1.
    static std::atomic<int>& instanceCounter()
    {
        static std::atomic<int> counter{0};
        return counter;
    }

    // The tail in samples, published by the audio thread for the host's threads.
    std::atomic<float> m_tailSamples{0.0f};
};
