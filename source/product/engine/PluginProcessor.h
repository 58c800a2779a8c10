#pragma once

#include "KVP.h"
#include "KV_Lumbra_Algorithm.h"
#include "KV_Plugin.h"
#include "KV_ProcessorBase.h"

#include <array>
#include <atomic>
#include <vector>

// Lumbra's audio processor, created by the module's factory function createPluginFilter.
//
// On the processor framework (KV_ProcessorBase over QuorvaneLabsAudioProcessor) it declares the
// buses ("Input" and "Output", both mono or both stereo), the 97 parameters with the factory
// presets, one master parameter-stack entry per KVP id, the knobs' snap lists and slider maps,
// and the algorithm host with its two cross-faded correction instances.
//
// Per block (processBlockInner) it applies pending parameter changes, follows the latency that
// the audible instance publishes (the dry path and the silence limit follow it; the host reads
// the latency of the channel mode it holds from the moment the mode is set, and hears of a
// change from the message thread, after a user edit also through the latency-changed flag),
// steers the 200 ms bypass fade, closes a silence gate after twice the latency plus 50 ms of
// input below -140 dB (whole blocks then pass untouched until the input returns), and mixes
// the wet signal with the dry signal delayed by the latency: out = K x wet + (1 - K) x dry -
// D x dry, K the product of the gate and bypass fades, D the Delta switch while active. So
// bypass and inactivity give the input delayed by exactly the latency, and Delta gives
// wet - dry. The correlation meter for the display runs on the delayed dry and the wet frames.
//
// Audio thread: nothing allocates after prepareToPlay, denormals are flushed for the block,
// samples that are not finite numbers are silence (they enter as 0, the gate does not count
// them, and a block passed through untouched has them cleared).
//
// The editor (createEditor) is defined by the product's editor layer, which this layer does
// not see.
class LumbraProcessor : public KV_ProcessorBase<LumbraProcessor>
{
public:
    static constexpr double CORRELATION_TIME_CONSTANT_S = 0.15;
    static constexpr double CORRELATION_MIN_ROOT = 1.0e-20;
    static constexpr float CROSSFADE_WINDOW_MS = 300.0f;
    // The dry line's cross-fade from one delay to another.
    static constexpr double DRY_FADE_MS = 10.0;

    LumbraProcessor();
    ~LumbraProcessor() override;

    //==============================================================================
    // juce::AudioProcessor

    // Prepared for real-time processing, the first processor since the module was loaded
    // starts preparing what a first editor needs (prepareEditor); a host that only creates an
    // instance (a scan) or renders offline shows no editor and pays nothing for it.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    // A new LumbraEditor on this processor (product editor layer).
    juce::AudioProcessorEditor* createEditor() override;
    // Starts, for the first processor since the module was loaded, the preparation of what a
    // first editor needs and no editor holds (product editor layer, EditorPreparation.h).
    void prepareEditor();
    bool hasEditor() const override { return true; }
    // Main input and output both mono, or both stereo.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // QuorvaneLabsAudioProcessor

    using QuorvaneLabsAudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed) override;
    // Carries one changed parameter into the master stack of m_plugin; active and
    // bypass_master together make the one switch the signal path sees (the active entry).
    void processParameterChange (int id) override;
    // The latency of the channel mode the host reads, at the rate last set up or prepared for
    // and the main bus's channel count (0 before either): what the audible instance publishes
    // once it runs in that mode.
    int latencyOfSettings() const noexcept override;
    void setUpForHost (double sampleRate) override;
    // The latency the host reads: while audio flows, the delay the output has, which the audio
    // thread publishes at the end of each block (a new channel mode reaches it half-way through
    // the filters' cross-fade, about 0.1 s after the switch); while none flows (not prepared,
    // released, the transport standing, the silence gate closed, no block yet since the
    // prepare), the settings' latency (latencyOfSettings) at once, and the next block that
    // flows takes the settings' mode at once.
    int latencyForHost() const noexcept override;
    void releaseResources() override;

    //==============================================================================
    // Called by KV_ProcessorBase

    // The 97 parameters, committed and loaded with the factory presets. The caller owns it.
    static ParamManager* initParameters();
    static int latencySamplesIndex() { return KVP.latencySamples; }
    // The per-rate set-up: the master stack's channel count and rate, both instances flushed,
    // the latency reported, the cross-fade timing, the dry line and the correlation meter.
    void initAlgoSpecific (int numChannels);
    // Reset at playback start: the correlation averages and the dry line's fade.
    void flushExtra();
    template <typename T>
    void processBlockInner (const T** inputs, T** outputs, int numInputChannels, int numSamples, T inputPeak,
                            bool bypassed, bool sidechain);

    // One step of the correlation meter from the delayed dry frame and the wet frame: the
    // averages (accumulateCorrelation), then the reading for the display (publishCorrelation).
    // The block routine updates the averages per frame and publishes once per block.
    void updateCorrelationMeter (double dryL, double dryR, double wetL, double wetR);
    void accumulateCorrelation (double dryL, double dryR, double wetL, double wetR) noexcept
    {
        accumulateCorrelation (&dryL, &dryR, &wetL, &wetR, 1);
    }
    // The same for `count` frames in turn.
    void accumulateCorrelation (const double* dryL, const double* dryR, const double* wetL, const double* wetR,
                                int count) noexcept
    {
        const double k = m_correlationCoeff;
        const double rest = 1.0 - k;
        double e[6];
        std::copy (m_correlationAverages.begin(), m_correlationAverages.end(), e);
        for (int j = 0; j < count; ++j)
        {
            const double x[6] = {dryL[j] * dryR[j], dryL[j] * dryL[j], dryR[j] * dryR[j],
                                 wetL[j] * wetR[j], wetL[j] * wetL[j], wetR[j] * wetR[j]};
            for (int i = 0; i < 6; ++i)
                e[i] = k * e[i] + rest * x[i];
        }
        std::copy (e, e + 6, m_correlationAverages.begin());
    }
    // The block routine takes a run of frames at once: the averages after the run are k^n times
    // those before plus (1 - k) times each product weighted by k^(n-1-j) (the same values up
    // to rounding, taken without the frame-to-frame recurrence).
    void publishCorrelation();

    // Fills a master stack as the constructor does: one entry per KVP id but curve_selection,
    // with its smoothing time, update class and placeholder value.
    static void addStackEntries (KV_ParameterStack& stack);

    //==============================================================================
    KV_Plugin<KV_Lumbra_Algorithm> m_plugin;
    // Input LR, LL, RR, then output LR, LL, RR.
    std::array<double, 6> m_correlationAverages{};
    double m_correlationCoeff = 0.0;

private:
    // Frames per pass of the block routine.
    static constexpr int BLOCK_RUN = 256;

    // k^m of the correlation coefficient k for m = 0..BLOCK_RUN, and the weights of a run of n
    // frames, k^(n-1-j), from index BLOCK_RUN - n on (ascending: k^(BLOCK_RUN-1-i) at i).
    std::array<double, BLOCK_RUN + 1> m_correlationPowers{};
    std::array<double, BLOCK_RUN> m_correlationWeights{};

    void applySnapSettings();
    // At a block's start and end: the delay the output has (m_currentLatency), where it
    // changed, goes to the dry line, which moves to it by a cross-fade of DRY_FADE_MS, and to
    // the silence limit (audio thread). While the wet signal is heard (the bypass fade above 0)
    // that is the latency of the audible instance, so the dry signal the mix, Delta and the
    // fades add lines up with the wet; while it is not (Active off, bypassed), the dry signal
    // is all the output and takes the latency of the channel mode the processor holds at once.
    void followOutputLatency() noexcept;
    // Whether the wet signal is in the output: the bypass fade is running or above 0.
    bool isWetHeard() const noexcept;
    // The delay the output has as the host is to read it, or -1 while no audio flows (then the
    // settings' latency stands): written by the audio thread at a block's end, and by the
    // prepare and the release; read on any thread.
    std::atomic<int> m_latencyFlowing{-1};
    // At a block's end: whether audio flowed through it, and the output's delay if it did.
    void publishFlowingLatency (bool flowing) noexcept;
    // At a block's start after none flowed: a channel mode the host was told of but the path
    // has not taken is taken at once (the path is flushed and the dry line set to its delay).
    void takeModeAtOnce() noexcept;
    // The latency of the channel mode in the master stack, at the prepared rate.
    int latencyOfProcessedMode() const noexcept;
    // The dry line's cross-fade from the delay it had (m_dryFadeFrom) to the new one: frames
    // left and the fade's length in frames (0: none runs).
    int m_dryFadeFrom = 0;
    int m_dryFadeLeft = 0;
    int m_dryFadeLength = 0;
    // The frames of one run of the dry line at the delay it fades from, mixed into run.dry.
    void fadeDryRun (const double** dry, int channels, int n) noexcept;
    // Per channel mode (L/R, M/S), the latency at the rate and channel count set up or prepared
    // for: set by the set-up and the prepare, read on any thread.
    std::array<std::atomic<int>, 2> m_modeLatency{};
    void setModeLatencies (int sampleRate, int numChannels) noexcept;
    // The current value of an entry in the audible instance's stack; null when missing.
    const KV_Parameter* audibleEntry (int id) const noexcept
    {
        if (m_plugin.m_instances.size() != 2)
            return nullptr;
        return m_plugin.m_instances[size_t (m_plugin.getAudibleInstanceIndex())].m_params.find (id);
    }

    // The entries of both instances that the Delta factor reads (null where missing); the
    // stacks keep their entries in place while processing, so they hold for a block.
    struct AudibleEntries
    {
        std::array<const KV_Parameter*, 2> active{};
        std::array<const KV_Parameter*, 2> delta{};
    };
    AudibleEntries audibleEntries() const noexcept
    {
        AudibleEntries e;
        if (m_plugin.m_instances.size() == 2)
            for (size_t i = 0; i < 2; ++i)
            {
                e.active[i] = m_plugin.m_instances[i].m_params.find (KVP.active);
                e.delta[i] = m_plugin.m_instances[i].m_params.find (KVP.delta);
            }
        return e;
    }
    // D of the mix: the audible instance's active value below 1, else its Delta value (0 when
    // bypassed); 0 without an active entry.
    double deltaFactor (const AudibleEntries& e, bool bypassed) const noexcept
    {
        if (m_plugin.m_instances.size() != 2)
            return 0.0;
        const auto audible = size_t (m_plugin.getAudibleInstanceIndex());
        const KV_Parameter* active = e.active[audible];
        if (active == nullptr)
            return 0.0;
        const double a = double (active->current);
        const KV_Parameter* delta = bypassed ? nullptr : e.delta[audible];
        const double d = delta != nullptr ? double (delta->current) : 0.0;
        return a < 1.0 ? a : d;
    }

    // The wet gain K and the Delta factor D of a run: per frame, or (null) one value for all.
    struct RunGains
    {
        const double* K = nullptr;
        const double* D = nullptr;
        double k = 0.0;
        double d = 0.0;
        double kAt (int j) const noexcept { return K != nullptr ? K[j] : k; }
        double dAt (int j) const noexcept { return D != nullptr ? D[j] : d; }
    };

    // The mix of one run of the block routine into the outputs (see the .cpp).
    template <typename T>
    void mixRun (T** outputs, int first, int n, int channels, int mutedSpan, const double* const* dry,
                 double* const* wet, const RunGains& gains);
    template <typename T>
    void mixStereoRun (T** outputs, int first, int n, int mutedSpan, const double* const* dry, double* const* wet,
                       const RunGains& gains);

    // One run of the block routine: input and dry frames per channel, the wet frames (mixed in
    // place into the output frames), the wet gain and the Delta factor per frame.
    struct Run
    {
        std::array<std::array<double, BLOCK_RUN>, 2> in{};
        std::array<std::array<double, BLOCK_RUN>, FRAME_SIZE> dry{};
        std::array<std::array<double, BLOCK_RUN>, FRAME_SIZE> wet{};
        std::array<double, BLOCK_RUN> gain{};
        std::array<double, BLOCK_RUN> delta{};
        std::array<double*, FRAME_SIZE> dryOut{}; // the dry frames, writable
        std::array<std::array<double, BLOCK_RUN>, 2> dryFrom{}; // the dry frames at the delay faded from
    };
    Run m_run;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumbraProcessor)
};
