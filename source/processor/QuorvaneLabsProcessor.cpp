#include "QuorvaneLabsProcessor.h"

#include "FontManager.h"
#include "KV_FftPlanner.h"
#include "SafeXml.h"

#include <mutex>

std::set<QuorvaneLabsAudioProcessor*> QuorvaneLabsAudioProcessor::m_valid_processors;
juce::CriticalSection QuorvaneLabsAudioProcessor::m_valid_processors_lock;

namespace
{
// One maker-wide setting: a discrete entry without display name, label or flags.
DiscreteParameter* globalSetting (const char* name, int min, int max, int defaultValue, const char* valueNames)
{
    return new DiscreteParameter (name, {}, {}, min, max, defaultValue, valueNames, 0);
}

// When JUCE shuts down (the module is being unloaded, or the program ends), the FFTW wisdom
// job is told to stop; the unload does not wait for it (a job still running keeps the module
// loaded until the process ends, see KV_FftPlanner).
class WisdomJobShutdown : private juce::DeletedAtShutdown
{
public:
    static void ensure()
    {
        const std::lock_guard<std::mutex> guard (lock());
        if (instance == nullptr)
            instance = new WisdomJobShutdown();
    }

    ~WisdomJobShutdown() override
    {
        {
            const std::lock_guard<std::mutex> guard (lock());
            instance = nullptr;
        }
        KV_FftPlanner::shared().interruptJob();
    }

private:
    WisdomJobShutdown() = default;
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static inline WisdomJobShutdown* instance = nullptr;
};
} // namespace

//==============================================================================
// Construction and destruction

QuorvaneLabsAudioProcessor::QuorvaneLabsAudioProcessor (ParamManager* manager, int numSlots, int unused,
                                                        std::initializer_list<DataInterface::MeterInfo> meters,
                                                        const BusesProperties& buses, const std::vector<int>& hostOrder)
    : juce::AudioProcessor (buses),
      DataInterface (numSlots, unused, getCallbackLock(), meters, MAX_REMOTE_MESSAGE_SIZE),
      m_paramManager (manager, CONFIG_FILE_NAME), m_globalParams (NUM_GLOBAL_PARAMS),
      m_dspChangeMarks (manager->getNumParams()), m_waitingHostValueIndices (manager->getNumParams()),
      m_waitingHostValues (std::make_unique<std::atomic<std::uint64_t>[]> (size_t (manager->getNumParams()))),
      m_appliedHostValueTickets (std::make_unique<std::atomic<std::uint64_t>[]> (size_t (manager->getNumParams())))
{
    // The process's FFTW wisdom lives in the maker's folder (the first instance names it, before
    // any plan of the process).
    KV_FftPlanner::shared().enableWisdom (juce::File (ParamList::getConfigFileFullPath ({})),
                                          KV_FftPlanner::backgroundJobAllowedByEnvironment());
    WisdomJobShutdown::ensure();

    // The presets the user saved join the factory bank before the host sees programs or
    // hands over a state (which, restored later, wins over them).
    m_paramManager.loadStoredPresets();

    if (!hostOrder.empty())
        m_paramManager.setDAWTranslationTable (hostOrder);

    auto& pm = getParamManager();
    const int numParams = pm.getNumParams();

    // One host parameter per parameter, in host order; juce::AudioProcessor owns them.
    m_hostParameters.reserve ((size_t)numParams);
    for (int j = 0; j < numParams; ++j)
    {
        const int index = m_paramManager.hasDAWTranslation ? m_paramManager.dawTranslation[(size_t)j] : j;
        auto* hostParameter = new QuorvaneLabsAudioProcessorParameter (*this, index);
        addParameter (hostParameter);
        m_hostParameters.push_back (hostParameter);

        if ((pm[index]->getFlags() & PARAM_HOST_BYPASS) != 0)
            m_bypassParameter = hostParameter;
    }

    for (int k = 0; k < numParams; ++k)
        if ((pm[k]->getFlags() & PARAM_META) != 0)
            m_metaParameters.push_back (k);

    // Each parameter marks its processing-side changes; the first dispatch visits them all, as
    // changes made before the marks existed carry no mark.
    for (int k = 0; k < numParams; ++k)
    {
        pm[k]->setDspChangeMark (&m_dspChangeMarks.wordOf (k), AtomicIndexSet::bitOf (k));
        m_dspChangeMarks.add (k);
        m_waitingHostValues[size_t (k)].store (0, std::memory_order_relaxed);
        m_appliedHostValueTickets[size_t (k)].store (0, std::memory_order_relaxed);
    }
    m_waitingOrder.reserve (size_t (numParams));

    m_audioRunning = false;
    m_sampleRate = 44100.0;

    m_globalParams.addParameter (SLIDER_MODE, globalSetting ("sliderMode", 0, 1, 0, "velocity|linear"));
    m_globalParams.addParameter (MOUSE_SENSITIVITY, globalSetting ("mouseSensitivity", 1, 200, 100, ""));
    m_globalParams.addParameter (USE_OPENGL, globalSetting ("useOpenGL", 0, 1, 0, "no|yes"));
    m_globalParams.addParameter (CHECK_FOR_UPDATE, globalSetting ("checkForUpdate", 0, 1, 0, "no|yes"));
    m_globalParams.addParameter (SHOW_UPDATE_NOTIFICATIONS,
                                 globalSetting ("showUpdateNotifications", 0, 1, 0, "no|yes"));
    m_globalParams.addParameter (CACHE_ANALYZED_AUDIO_FILES,
                                 globalSetting ("cacheAnalyzedAudioFiles", 0, 1, 0, "no|yes"));
    m_globalParams.addParameter (INSTANCE_ID,
                                 globalSetting ("id", 0, 100000000, juce::Random().nextInt (100000000), ""));
    m_globalParams.commit();
    m_globalParams.setConfigFileName (GLOBAL_CONFIG_FILE_NAME);
    m_paramManager.globalParamList = &m_globalParams;

    // The rendering-quality choice; a missing or empty value is repaired to "no".
    juce::String quality;
    if (m_paramManager.getConfigValue (RENDERING_SECTION, ALWAYS_HIGHEST_QUALITY_KEY, {}, quality) &&
        quality.isNotEmpty())
        m_alwaysHighestQuality = quality == "yes";
    else
        m_paramManager.setConfigValue (RENDERING_SECTION, ALWAYS_HIGHEST_QUALITY_KEY, "no");

    // Only the other live instances' names count: this one is not registered yet.
    setInstanceName ({}, true);

    m_hostApplication = nullptr;
    const juce::ScopedLock sl (m_valid_processors_lock);
    m_valid_processors.insert (this);
}

QuorvaneLabsAudioProcessor::~QuorvaneLabsAudioProcessor()
{
    {
        const juce::ScopedLock sl (m_valid_processors_lock);
        m_valid_processors.erase (this);

        // The last instance frees the process-wide services; a later instance makes them anew.
        if (m_valid_processors.empty())
        {
            FontManager::deleteInstance();
            UberParamManager::cleanupLastInstance();
        }
    }

    m_hostApplication.reset();
    m_latencyUpdater.stopWatching();
    juce::AudioProcessor::setPlayHead (nullptr);
    m_playHead.reset();
}

//==============================================================================
// juce::AudioProcessor

void QuorvaneLabsAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The prepare reports its latency itself; the watch starts again when it is done.
    m_latencyUpdater.stopWatching();
    m_audioRunning = false;
    m_sampleRate = sampleRate;
    m_paramManager.setSampleRate (sampleRate);

    juce::String quality;
    m_alwaysHighestQuality =
        m_paramManager.getConfigValue (RENDERING_SECTION, ALWAYS_HIGHEST_QUALITY_KEY, {}, quality) && quality == "yes";

    // Room for the float path's copy, so that it does not allocate while processing.
    m_doubleBuffer.setSize (juce::jmax (1, getTotalNumInputChannels(), getTotalNumOutputChannels()),
                            juce::jmax (1, maximumExpectedSamplesPerBlock), false, true, true);
}

void QuorvaneLabsAudioProcessor::releaseResources()
{
    m_latencyUpdater.stopWatching();
    m_audioRunning = false;
    m_paramManager.smoother.reset();
}

// The framework's VST3 wrapper calls processBlockBypassed only for processors without a bypass
// parameter; a processor with one is expected to read the host's switch itself. So the switch
// the host set on the bypass parameter makes the block a bypassed one here.
void QuorvaneLabsAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBlock (buffer, midi, isHostBypassed());
}

void QuorvaneLabsAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processBlock (buffer, midi, isHostBypassed());
}

void QuorvaneLabsAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBlock (buffer, midi, true);
}

void QuorvaneLabsAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processBlock (buffer, midi, true);
}

void QuorvaneLabsAudioProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool) {}

void QuorvaneLabsAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    const int numChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    const int numSamples = buffer.getNumSamples();
    m_doubleBuffer.setSize (numChannels, numSamples, false, false, true);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = m_doubleBuffer.getWritePointer (c);
        if (c < buffer.getNumChannels())
        {
            const auto* in = buffer.getReadPointer (c);
            for (int i = 0; i < numSamples; ++i)
                out[i] = (double)in[i];
        }
        else
        {
            juce::FloatVectorOperations::clear (out, numSamples);
        }
    }

    processBlock (m_doubleBuffer, midi, bypassed);

    for (int c = 0; c < juce::jmin (numChannels, buffer.getNumChannels()); ++c)
    {
        const auto* in = m_doubleBuffer.getReadPointer (c);
        auto* out = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            out[i] = (float)in[i];
    }
}

//==============================================================================
// State

juce::String QuorvaneLabsAudioProcessor::getStateTag() { return juce::String (PRODUCT_NAME).removeCharacters (" "); }

void QuorvaneLabsAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state (getStateTag());
    {
        // The host's values count from the moment the host gave them.
        const juce::ScopedLock sl (m_paramManager.lock);
        applyWaitingHostValues();
        m_paramManager.saveState (state);
    }
    // Only when on, so that the state of an instance the host does not bypass stays as it was.
    if (isHostBypassed())
        state.setAttribute (HOST_BYPASS_ATTRIBUTE, 1);
    copyXmlToBinary (state, destData);
}

void QuorvaneLabsAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The host's bytes are outside input: read within bounds, never by the unbounded parser.
    const auto state = SafeXml::parseBinary (data, (size_t)juce::jmax (0, sizeInBytes));

    {
        const juce::ScopedLock sl (m_paramManager.lock);

        // A state of ours that cannot be read leaves the current state as it is (and the host
        // values that wait apply then).
        if (state != nullptr && state->hasTagName (getStateTag()))
        {
            if (!m_paramManager.loadState (*state))
                return;
            dropWaitingHostValues();
            m_hostBypass = state->getIntAttribute (HOST_BYPASS_ATTRIBUTE, 0) != 0;
        }
        else
        {
            // Not a state of this product: back to the factory bank.
            dropWaitingHostValues();
            m_hostBypass = false;
            auto& pm = getParamManager();
            pm.resetToFactoryDefaults();
            m_paramManager.setParamChangeFlags (FACTORY_DEFAULTS, -1);
            m_paramManager.abEqual = pm.isABEqual();
            m_paramManager.changedByUser = pm.isChangedByUser();
        }

        // The host reads the loaded values from the controller (VST3: setComponentState after
        // setState); sent as edits they could arrive after a later state load.
        forgetHostChanges();
    }

    followSettingsLatency();

    // The preset names may be the state's: the host's program list follows (the wrapper tells
    // the host when a name differs from what it was told).
    juce::AudioProcessor::updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
}
