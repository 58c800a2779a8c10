// Construction, parameter changes, the per-rate set-up and the bus check of LumbraProcessor.
// The audio block is in LumbraProcessorBlock.cpp.

#include "PluginProcessor.h"

#include "LumbraParameters.h"

#include <cmath>
#include <memory>

//==============================================================================
// Construction

namespace
{
std::unique_ptr<ParamManager> newParameterManager()
{
    auto manager = std::make_unique<ParamManager> (KVP.numParameters, LumbraParameters::NUM_PRESETS,
                                                   LumbraParameters::NUM_USER_PRESETS);
    LumbraParameters::addParameters (*manager);
    manager->commit();
    return manager;
}

// The factory bank, read from the embedded presets once per process (by a manager of its own);
// empty when the build lacks them.
const std::vector<ParamManager::Preset>& factoryBank()
{
    static const std::vector<ParamManager::Preset> bank = []
    {
        const auto presets = LumbraParameters::loadFactoryPresets();
        if (presets == nullptr)
            return std::vector<ParamManager::Preset>();
        auto reader = newParameterManager();
        reader->setFactoryDefaults (*presets);
        return reader->getFactoryBank();
    }();
    return bank;
}
} // namespace

ParamManager* LumbraProcessor::initParameters()
{
    auto manager = newParameterManager();

    // The presets are built into the module: only a broken build lacks them.
    const auto& bank = factoryBank();
    jassert (!bank.empty());
    if (!bank.empty())
        manager->setFactoryBank (bank);

    return manager.release();
}

LumbraProcessor::LumbraProcessor()
    : KV_ProcessorBase<LumbraProcessor> (initParameters(),
                                         BusesProperties()
                                             .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    addStackEntries (m_plugin.m_masterStack);
    applySnapSettings();
    // The channel mode moves the Target values' knob positions (their scale), keeping the dB.
    setScaleFollowers (KVP.ch_mode, LumbraParameters::getModeScaledIds());
    m_plugin.init (m_instanceId);
}

LumbraProcessor::~LumbraProcessor() = default;

void LumbraProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // First, so that the editor's preparation runs beside the rest of this set-up. The VST3
    // host's setupProcessing has told the processing mode before it activates the plug-in.
    if (!isNonRealtime())
        prepareEditor();
    KV_ProcessorBase<LumbraProcessor>::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void LumbraProcessor::addStackEntries (KV_ParameterStack& stack)
{
    auto add = [&stack] (int id, const juce::String& name, int smoothingMs, int updateClass, float value)
    {
        KV_Parameter p;
        p.index = id;
        p.name = name;
        p.smoothingMs = smoothingMs;
        p.updateClass = updateClass;
        p.current = value;
        p.target = value;
        stack.addParameter (p);
    };

    constexpr int RAMP = KV_Parameter::UPDATE_RAMP;
    constexpr int REINIT = KV_Parameter::UPDATE_REINIT;
    constexpr int FLUSH = KV_Parameter::UPDATE_FLUSH;
    constexpr int NONE = KV_Parameter::UPDATE_NONE;

    // No rate until prepareToPlay gives the host's: the instances that the constructor sets up
    // stay unconfigured (cheap), and are built once, at the host's rate.
    add (KVP.hostSampleRate, "hostSampleRate", 0, FLUSH, 0.0f);
    add (KVP.oversamplingX, "oversamplingX", 0, FLUSH, 1.0f);
    add (KVP.latencySamples, "latencySamples", 0, NONE, 0.0f);
    add (KVP.numChannels, "numChannels", 0, FLUSH, 2.0f);
    add (KVP.active, "active", 0, RAMP, 0.0f);
    add (KVP.depth, "depth", 10, RAMP, 0.0f);
    add (KVP.bands, "bands", 0, RAMP, 3.0f);
    add (KVP.target, "target", 0, RAMP, 0.0f);
    add (KVP.timing, "timing", 0, RAMP, 500.0f);
    add (KVP.ch_mode, "ch_mode", 0, RAMP, 0.0f);
    add (KVP.vovozad, "vovozad", 0, RAMP, 1.0f);
    add (KVP.vovozad_active, "vovozad_active", 0, RAMP, 1.0f);
    add (KVP.width, "width", 0, RAMP, 1.0f);
    add (KVP.width_pre, "width_pre", 0, REINIT, 0.0f);
    add (KVP.delta, "delta", 200, RAMP, 1.0f);
    add (KVP.bypass_master, "bypass_master", 0, RAMP, 1.0f);

    // Band entries are named by the 0-based band index.
    auto addBands = [&add] (const std::vector<int>& active, const std::vector<int>& freq, const std::vector<int>& value,
                            const char* curve, float initialValue)
    {
        for (size_t i = 0; i < active.size(); ++i)
        {
            const auto n = juce::String (int (i));
            add (active[i], juce::String ("band") + curve + "Active_" + n, 0, RAMP, 0.0f);
            add (freq[i], juce::String ("band") + curve + "Freq_" + n, 0, RAMP, 20.0f * float (i));
            add (value[i], juce::String ("band") + curve + "Value_" + n, 0, RAMP, initialValue);
        }
    };
    addBands (KVP.bandDepthActive, KVP.bandDepthFreq, KVP.bandDepthValue, "Depth", 0.0f);
    addBands (KVP.bandTimingActive, KVP.bandTimingFreq, KVP.bandTimingValue, "Timing", 500.0f);
    addBands (KVP.bandTargetActive, KVP.bandTargetFreq, KVP.bandTargetValue, "Target", 0.0f);
}

void LumbraProcessor::applySnapSettings()
{
    // Through the live manager, so that a list stored in the "snap" configuration section wins.
    using Setting = LumbraParameters::SnapSetting;
    for (const auto& s : LumbraParameters::getSnapSettings())
    {
        switch (s.kind)
        {
            case Setting::SNAP_LIST:
                m_paramManager.setSnapValues (s.id, s.values, true);
                break;
            case Setting::MAP:
                m_paramManager.setInterpolationMap (s.id, s.values, false);
                break;
            case Setting::MAP_AND_SNAP:
                m_paramManager.setInterpolationMap (s.id, s.values, true);
                break;
            case Setting::MAP_WITH_POSITIONS:
                m_paramManager.setInterpolationMap (s.id, s.values, s.positions, false);
                break;
        }
    }

    // The Target scales' snap lists, each with the same override.
    for (const int id : LumbraParameters::getModeScaledIds())
        for (int mode = 0; mode < LumbraParameters::NUM_CHANNEL_MODES; ++mode)
            m_paramManager.setScaleSnapValues (id, mode, LumbraParameters::getTargetScale (mode).snaps, true);
}

//==============================================================================
// Parameter changes

void LumbraProcessor::processParameterChange (int id)
{
    // Band ids and the band-count notice end here: the product has no dynamic bands.
    if (id < 0 || id >= m_plugin.m_masterStack.size())
        return;

    const auto& pm = getParamManager();

    if (id == KVP.active || id == KVP.bypass_master)
    {
        const bool on = pm[KVP.active]->getValue() > 0.0 && pm[KVP.bypass_master]->getValue() == 0.0;
        m_plugin.setParam (KVP.active, on ? 1.0f : 0.0f);
        return;
    }

    if (id == KVP.oversamplingX)
    {
        // No parameter carries this id, so this never runs: the algorithms stay at the host rate.
        const int choice = pm[id]->getValueInt();
        const double rate = m_sampleRate;
        int factor = 1;
        if (choice == 1)
            factor = rate <= 48000.0 ? 2 : 1;
        else if (choice == 2)
            factor = rate <= 48000.0 ? 4 : (rate <= 96000.0 ? 2 : 1);
        else if (choice >= 3)
            factor = rate <= 48000.0 ? 8 : (rate <= 96000.0 ? 4 : 2);
        m_plugin.setParam (id, float (factor));
        return;
    }

    m_plugin.setParam (id, float (pm[id]->getValue()));
}

//==============================================================================
// Per-rate set-up

void LumbraProcessor::initAlgoSpecific (int numChannels)
{
    auto& master = m_plugin.m_masterStack;
    master.set (KVP.numChannels, float (numChannels), true);
    master.setSampleRate (float (m_sampleRateHz));
    master.set (KVP.hostSampleRate, float (m_sampleRateHz), true);

    m_plugin.flush();

    setModeLatencies (m_sampleRateHz, numChannels);

    const KV_Parameter* latency = audibleEntry (KVP.latencySamples);
    const int L = latency != nullptr ? int (latency->current) : 0;
    m_currentLatency = L;
    m_latencyFlowing = -1;
    setNewLatencySamples (latencyForHost());

    m_plugin.m_fadeWindowMs = m_plugin.m_defaultFadeWindowMs = CROSSFADE_WINDOW_MS;
    m_plugin.m_fadeWaitMs = m_plugin.m_defaultFadeWaitMs = float (2.0 * double (L) * m_msPerSample);

    const int maxLatency = m_plugin.m_instances.empty() ? 0 : m_plugin.m_instances[0].getMaxLatency();
    // Room for a run read at the delay the line fades from.
    m_dryBuffer.setSize (maxLatency + 1 + BLOCK_RUN, numChannels);
    m_dryBuffer.setDelay (L);
    m_dryBuffer.flush();
    m_dryFadeLeft = 0;

    m_correlationCoeff = std::exp (-1.0 / (CORRELATION_TIME_CONSTANT_S * double (m_sampleRateHz)));
    m_correlationAverages.fill (0.0);
    m_correlationPowers[0] = 1.0;
    for (size_t m = 1; m < m_correlationPowers.size(); ++m)
        m_correlationPowers[m] = m_correlationPowers[m - 1] * m_correlationCoeff;
    for (size_t i = 0; i < m_correlationWeights.size(); ++i)
        m_correlationWeights[i] = m_correlationPowers[m_correlationWeights.size() - 1 - i];
}

void LumbraProcessor::setModeLatencies (int sampleRate, int numChannels) noexcept
{
    for (const bool midSide : {false, true})
        m_modeLatency[midSide ? 1 : 0] = KV_Lumbra_Algorithm::latencyFor (sampleRate, numChannels, midSide);
}

void LumbraProcessor::setUpForHost (double sampleRate) { setModeLatencies (int (sampleRate), mainBusChannels()); }

int LumbraProcessor::latencyOfSettings() const noexcept
{
    const auto& mode = *getParamManager()[KVP.ch_mode];
    const bool midSide = mode.normalizedToLogical (hostNormalisedValue (KVP.ch_mode)) != 0.0;
    return m_modeLatency[midSide ? 1 : 0].load();
}

int LumbraProcessor::latencyForHost() const noexcept
{
    const int flowing = m_latencyFlowing.load();
    return flowing >= 0 ? flowing : latencyOfSettings();
}

void LumbraProcessor::releaseResources()
{
    KV_ProcessorBase<LumbraProcessor>::releaseResources();
    // Nothing flows: the settings' latency stands (the host hears of it after its call).
    m_latencyFlowing = -1;
    followSettingsLatency();
}

void LumbraProcessor::flushExtra()
{
    m_correlationAverages.fill (0.0);
    m_dryFadeLeft = 0;
}

//==============================================================================
// Buses

bool LumbraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    return (in == mono && out == mono) || (in == stereo && out == stereo);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new LumbraProcessor(); }
