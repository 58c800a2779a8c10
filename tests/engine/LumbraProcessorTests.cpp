// The product processor: construction and wiring, the parameter handler, the per-rate set-up,
// latency reports and the bus check.

#include "LumbraProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace lumbra_test;

namespace
{
// What the host hears of latency changes.
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            reported.push_back (processor->getLatencySamples());
    }
    std::vector<int> reported;
};

double silenceLimit (int latency, double rate) { return (2.0 * latency / rate * 1000.0 + 50.0) * rate / 1000.0; }

// Processes noise until the audible instance publishes another latency (at most 2 s).
// Runs blocks of noise until the audible instance's latency moves away from `from` (2 s at most).
void runUntilAudibleLatencyChanges (ProcessorRig& rig, int from, double rate)
{
    auto noise = programme (2, 512, 0.1, 3);
    for (int i = 0; i < int (2 * rate / 512) && rig.p.m_currentLatency == from; ++i)
        rig.block (noise);
}
} // namespace

TEST (LumbraProcessor, BuildsItsStackParametersAndInstances)
{
    ProcessorRig a;
    ProcessorRig b;
    auto& p = a.p;
    const auto& master = p.m_plugin.m_masterStack;

    ASSERT_EQ (master.size(), KVPStruct::NUM_STACK_ENTRIES);
    EXPECT_EQ (master[KVP.curve_selection].name, "");
    EXPECT_EQ (master[KVP.curve_selection].updateClass, KV_Parameter::UPDATE_RAMP);

    struct Entry
    {
        int id;
        const char* name;
        int smoothingMs;
        int updateClass;
    };
    const Entry entries[] = {
        {KVP.hostSampleRate, "hostSampleRate", 0, KV_Parameter::UPDATE_FLUSH},
        {KVP.latencySamples, "latencySamples", 0, KV_Parameter::UPDATE_NONE},
        {KVP.numChannels, "numChannels", 0, KV_Parameter::UPDATE_FLUSH},
        {KVP.depth, "depth", 10, KV_Parameter::UPDATE_RAMP},
        {KVP.width_pre, "width_pre", 0, KV_Parameter::UPDATE_REINIT},
        {KVP.delta, "delta", 200, KV_Parameter::UPDATE_RAMP},
        {KVP.bandDepthValue[11], "bandDepthValue_11", 0, KV_Parameter::UPDATE_RAMP},
        {KVP.bandTargetFreq[0], "bandTargetFreq_0", 0, KV_Parameter::UPDATE_RAMP},
    };
    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.name);
        EXPECT_EQ (master[e.id].index, e.id);
        EXPECT_EQ (master[e.id].name, e.name);
        EXPECT_EQ (master[e.id].smoothingMs, e.smoothingMs);
        EXPECT_EQ (master[e.id].updateClass, e.updateClass);
    }

    // Serial numbers, handed to the algorithm instances.
    EXPECT_EQ (b.p.m_instanceId, p.m_instanceId + 1);
    ASSERT_EQ (p.m_plugin.m_instances.size(), 2u);
    for (const auto& instance : b.p.m_plugin.m_instances)
        EXPECT_EQ (instance.m_instanceId, b.p.m_instanceId);

    // Before the first prepare: the construction-time fade timing and ramp interval.
    EXPECT_EQ (p.m_plugin.m_fadeWindowMs, 10.0f);
    EXPECT_EQ (p.m_plugin.m_fadeWaitMs, 10.0f);
    EXPECT_EQ (master.m_smoothingInterval, 64);
    EXPECT_EQ (p.getLatencySamples(), 0);

    // The host's view: 97 parameters with bypass_master as the bypass, 24 programs, the
    // "Default" preset's values.
    EXPECT_EQ (p.getParameters().size(), KVP.numParameters);
    EXPECT_EQ (p.getBypassParameter(), p.getParameters()[KVP.bypass_master]);
    EXPECT_EQ (p.getNumPrograms(), 24);
    EXPECT_EQ (p.getProgramName (3), "Vinyl Step 2 M-S");
    EXPECT_EQ (a.value (KVP.ch_mode), 1.0);
    EXPECT_EQ (a.value (KVP.timing), 187.0);
    EXPECT_TRUE (p.hasEditor());
}

TEST (LumbraProcessor, SnapListsComeFromTheLiveManagerWithTheConfigurationOverride)
{
    // A list stored in the "snap" section replaces the built-in one, the slider map stays.
    {
        ProcessorRig first;
        first.p.m_paramManager.setConfigValue ("snap", "timing", "50,1000");
    }
    ProcessorRig rig;
    const auto* timing = rig.p.getParamManager()[KVP.timing];
    const auto* width = rig.p.getParamManager()[KVP.width];
    EXPECT_EQ (timing->getNumSnapValues(), 2);
    EXPECT_EQ (width->getNumSnapValues(), 27);
    EXPECT_EQ (timing->getInterpolationMap().size(), 11); // the timing map
}

TEST (LumbraProcessor, TheHandlerWritesTheMasterStackAsEachEntryAsks)
{
    ProcessorRig rig;
    auto& p = rig.p;
    rig.prepare (48000.0, 512);
    auto& master = p.m_plugin.m_masterStack;

    // active and bypass_master make one switch.
    struct Case
    {
        double active, bypass, expected;
    };
    const Case cases[] = {{1, 0, 1}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}};
    for (const auto& c : cases)
    {
        rig.setFromHost (KVP.active, c.active);
        p.m_paramManager.setParameterFromHost (KVP.bypass_master, float (c.bypass));
        p.processAllParametersChange();
        EXPECT_EQ (master[KVP.active].current, c.expected) << c.active << " " << c.bypass;
        EXPECT_EQ (master[KVP.bypass_master].current, 1.0f); // never written after construction
    }

    // width_pre re-initialises: only the master takes it.
    rig.setFromHost (KVP.width_pre, 0.0);
    p.processAllParametersChange();
    EXPECT_EQ (master[KVP.width_pre].current, 0.0f);
    EXPECT_EQ (p.m_plugin.m_instances[0].m_params[KVP.width_pre].current, 1.0f);

    // delta ramps over 200 ms, depth over 10 ms, the rest arrives at once.
    rig.setFromHost (KVP.delta, 1.0);
    rig.setFromHost (KVP.depth, 5.0);
    rig.setFromHost (KVP.vovozad, 40.0);
    p.processAllParametersChange();
    const auto& instance = p.m_plugin.m_instances[0].m_params;
    EXPECT_TRUE (instance[KVP.delta].smoothing);
    EXPECT_TRUE (instance[KVP.depth].smoothing);
    EXPECT_EQ (instance[KVP.vovozad].current, 40.0f);

    // Ids without an entry change nothing.
    const auto before = master.m_entries;
    for (const int id : {QuorvaneLabsAudioProcessor::BAND_COUNT_CHANGED, 101, 10000, -1})
        p.processParameterChange (id);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (master.m_entries[i].current, before[i].current) << i;
}

TEST (LumbraProcessor, PreparesForTheRateWithTheLatencyInForce)
{
    struct Case
    {
        double rate;
        bool leftRight;
        int latency;
        int interval;
    };
    const Case cases[] = {
        {44100.0, false, 6143, 88}, {48000.0, false, 6143, 96}, {96000.0, false, 12287, 192},
        {44100.0, true, 4095, 88},  {48000.0, true, 4095, 96},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.leftRight ? " L/R" : " M/S"));
        ProcessorRig rig;
        auto& p = rig.p;
        if (c.leftRight)
            p.setCurrentProgram (1); // "Default L-R"
        rig.prepare (c.rate, 512);

        EXPECT_EQ (p.getLatencySamples(), c.latency);
        EXPECT_EQ (p.getLatencyReported(), c.latency);
        EXPECT_EQ (p.m_currentLatency, c.latency);
        EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), c.latency / c.rate);
        EXPECT_EQ (p.m_plugin.m_masterStack.m_smoothingInterval, c.interval);
        EXPECT_EQ (p.m_plugin.m_fadeWindowMs, 300.0f);
        EXPECT_NEAR (p.m_plugin.m_fadeWaitMs, 2000.0 * c.latency / c.rate, 1e-3);
        // The largest latency, and a run of 256 frames read at the delay the line fades from.
        EXPECT_EQ (int (p.m_dryBuffer.getNumFrames()), p.m_plugin.m_instances[0].getMaxLatency() + 1 + 256);
        EXPECT_EQ (p.m_dryBuffer.getDelay(), c.latency);
        EXPECT_EQ (p.m_dryBuffer.getNumChannels(), 2);
        EXPECT_DOUBLE_EQ (p.m_correlationCoeff, std::exp (-1.0 / (0.15 * c.rate)));
        EXPECT_EQ (p.m_plugin.m_masterStack[KVP.hostSampleRate].current, float (c.rate));

        // The silence limit follows the latency of this preparation, not the previous one
        // (there was none: a latency of 0 would give 50 ms).
        EXPECT_DOUBLE_EQ (p.m_silenceLimit, silenceLimit (c.latency, c.rate));
        EXPECT_DOUBLE_EQ (p.m_silentSamples, p.m_silenceLimit);
        EXPECT_TRUE (p.m_processing);
        EXPECT_EQ (p.m_bypassFade.getValue(), 1.0f);
        EXPECT_EQ (p.m_adaptiveLoadFade.getValue(), 1.0f);
    }

    // A new rate: the limit follows the latency at that rate.
    ProcessorRig rig;
    rig.prepare (48000.0, 512);
    rig.prepare (96000.0, 512);
    EXPECT_DOUBLE_EQ (rig.p.m_silenceLimit, silenceLimit (12287, 96000.0));
}

TEST (LumbraProcessor, RampsLastTheirTimeAtEveryRate)
{
    // A ramp moves one step per 2 ms interval, so it ends within one interval (plus the
    // 16-sample host block) of its time; timed for another rate it would be off by half or more.
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE (rate);
        ProcessorRig rig;
        rig.prepare (rate, 16);
        auto noise = programme (2, 16, 0.1, 5);
        rig.block (noise);

        rig.setFromHost (KVP.delta, 1.0);
        rig.setFromHost (KVP.depth, 0.0);
        int samples = 0;
        int deltaDone = -1;
        int depthDone = -1;
        while (samples < int (rate) && deltaDone < 0)
        {
            rig.block (noise);
            samples += 16;
            if (depthDone < 0 && rig.audible (KVP.depth).current == 0.0f)
                depthDone = samples;
            if (rig.audible (KVP.delta).current == 1.0f)
                deltaDone = samples;
        }
        const double msPerSample = 1000.0 / rate;
        EXPECT_GE (deltaDone * msPerSample, 199.5);
        EXPECT_LE (deltaDone * msPerSample, 202.5);
        EXPECT_GE (depthDone * msPerSample, 9.5);
        EXPECT_LE (depthDone * msPerSample, 12.5);
    }
}

TEST (LumbraProcessor, AUserModeSwitchReachesTheHostAndTheLatencyFlag)
{
    ProcessorRig rig;
    auto& p = rig.p;
    LatencyListener host;
    p.addListener (&host);
    rig.prepare (48000.0, 512);
    ASSERT_EQ (p.getLatencySamples(), 6143);
    EXPECT_FALSE (p.isLatencyChanged (false)); // a new rate is no user change
    host.reported.clear();

    // The editor switches to L/R: the latency the host reads is 4095 at once, before any block;
    // the host hears of it from the message thread. The next blocks bring the audible instance
    // there.
    p.setParameterNotifyingHost (KVP.ch_mode, 0.0f);
    EXPECT_EQ (p.latencyForHost(), 4095);
    EXPECT_EQ (p.getLatencyReported(), 4095);
    EXPECT_TRUE (host.reported.empty());
    runUntilAudibleLatencyChanges (rig, 6143, 48000.0);
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 4095 / 48000.0);
    EXPECT_TRUE (host.reported.empty());
    EXPECT_TRUE (rig.deliverLatency());
    EXPECT_EQ (p.getLatencySamples(), 4095);
    EXPECT_EQ (p.getLatencyReported(), 4095);
    EXPECT_EQ (host.reported, std::vector<int>{4095});
    EXPECT_TRUE (p.isLatencyChanged (true));
    EXPECT_FALSE (p.isLatencyChanged (true));
    // The dry path and the silence limit follow.
    EXPECT_EQ (p.m_dryBuffer.getDelay(), 4095);
    EXPECT_DOUBLE_EQ (p.m_silenceLimit, silenceLimit (4095, 48000.0));

    // The host switches back while audio flows: it reads the old latency until the output's
    // delay moves, half-way through the filters' cross-fade, and then the new one; reported, but
    // no notice for the user.
    p.m_paramManager.resetParamChangeFlags (-1);
    rig.setFromHost (KVP.ch_mode, 1.0);
    EXPECT_EQ (p.latencyForHost(), 4095);
    runUntilAudibleLatencyChanges (rig, 4095, 48000.0);
    EXPECT_EQ (p.latencyForHost(), 4095) << "told as the cross-fade begins";
    auto noise = programme (2, 512, 0.1, 5);
    for (int i = 0; i < 8 && p.latencyForHost() == 4095; ++i)
        rig.block (noise);
    EXPECT_EQ (p.latencyForHost(), 6143);
    EXPECT_TRUE (rig.deliverLatency());
    EXPECT_EQ (p.getLatencySamples(), 6143);
    EXPECT_EQ (host.reported, (std::vector<int>{4095, 6143}));
    EXPECT_FALSE (p.isLatencyChanged (false));
    p.removeListener (&host);
}

TEST (LumbraProcessor, AcceptsMonoAndStereoOnBothMainBuses)
{
    ProcessorRig rig;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool supported;
    };
    const Case cases[] = {
        {mono, mono, true},    {stereo, stereo, true},
        {mono, stereo, false}, {stereo, mono, false},
        {none, stereo, false}, {juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (rig.p.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (stereo);
    EXPECT_FALSE (rig.p.isBusesLayoutSupported (noInput));
}

// What one instance saves, the next one starts with: a saved "Default" with Depth 5.0 and a
// user preset.
TEST (LumbraProcessor, SavedPresetsAreThereForTheNextInstance)
{
    {
        ProcessorRig first;
        first.setFromHost (KVP.depth, 7.5);
        ASSERT_GE (first.p.m_paramManager.addUserPresetFromUI ("Seven and a half"), 0);
        first.p.m_paramManager.selectPresetFromUI (0);
        first.setFromHost (KVP.depth, 5.0);
        ASSERT_TRUE (first.p.m_paramManager.saveCurrentPresetAsDefaultFromUI());
    }

    ProcessorRig next;
    EXPECT_EQ (0, next.p.getCurrentProgram());
    EXPECT_DOUBLE_EQ (5.0, next.value (KVP.depth));

    int slot = -1;
    for (int i = 0; i < next.p.getNumPrograms(); ++i)
        if (next.p.getProgramName (i) == "Seven and a half")
            slot = i;
    ASSERT_GE (slot, 0);
    next.p.setCurrentProgram (slot);
    EXPECT_DOUBLE_EQ (7.5, next.value (KVP.depth));
}

// Host values that arrive while another thread (an editor tick, a preset command) holds the
// manager lock wait, and the next holder of the lock applies them in the order the host gave
// them: the channel mode moves the Target values' knob positions, so a Target value the host gave
// after the mode lands on the new mode's scale, one given before it moves with the mode. The
// processor then holds what a processor given the same values at once holds, as the host does.
TEST (LumbraProcessor, HostValuesThatWaitedForTheManagerLockApplyInTheOrderTheHostGaveThem)
{
    const int targetValue = KVP.bandTargetValue[2];
    ASSERT_LT (KVP.target, KVP.ch_mode); // the index order differs from one of the host's
    ASSERT_GT (targetValue, KVP.ch_mode);
    struct Write
    {
        int id;
        float value;
    };
    const struct
    {
        const char* order;
        double modeBefore;
        std::vector<Write> writes;
    } cases[] = {
        {"mode, then Target Band", 1.0, {{KVP.ch_mode, 0.0f}, {KVP.target, 0.3f}}},
        {"Target Band, then mode", 1.0, {{KVP.target, 0.3f}, {KVP.ch_mode, 0.0f}}},
        {"Target Value 3, then mode", 0.0, {{targetValue, 0.4f}, {KVP.ch_mode, 1.0f}}},
        {"mode, then Target Value 3", 0.0, {{KVP.ch_mode, 1.0f}, {targetValue, 0.4f}}},
        {"Target Band, mode, Target Band", 1.0, {{KVP.target, 0.2f}, {KVP.ch_mode, 0.0f}, {KVP.target, 0.3f}}},
    };
    auto noise = programme (2, 512, 0.1, 3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.order);
        ProcessorRig direct, waited;
        for (auto* rig : {&direct, &waited})
        {
            rig->prepare (48000.0, 512);
            rig->setFromHost (KVP.ch_mode, c.modeBefore);
            rig->block (noise);
        }

        for (const auto& w : c.writes)
            direct.p.getParameters()[w.id]->setValue (w.value);
        {
            // The host's audio thread gives the values while this thread holds the lock.
            const juce::ScopedLock busy (waited.p.m_paramManager.lock);
            std::thread audio ([&]
            {
                for (const auto& w : c.writes)
                    waited.p.getParameters()[w.id]->setValue (w.value);
            });
            audio.join();
        }
        direct.block (noise);
        waited.block (noise);

        for (const int id : {KVP.ch_mode, KVP.target, targetValue})
        {
            EXPECT_EQ (waited.p.getParameters()[id]->getValue(), direct.p.getParameters()[id]->getValue())
                << waited.p.getParamManager()[id]->getName();
            EXPECT_EQ (waited.value (id), direct.value (id)) << waited.p.getParamManager()[id]->getName();
        }
    }
}
