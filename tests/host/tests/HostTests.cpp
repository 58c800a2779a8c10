// Lumbra through its VST3 module, loaded with JUCE's VST3 hosting as a DAW loads it.

#include "DelayWeights.h"
#include "LockAttempts.h"
#include "LumbraUnderTest.h"
#include "PluginHost.h"
#include "TargetScaleChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace
{
using lumbra_host::identical;
using lumbra_host::programme;

using lumbra_host_tests::bundle;
using lumbra_host_tests::loadLumbra;

// Loaded and prepared, with the latency report received.
std::unique_ptr<juce::AudioPluginInstance> preparedLumbra (double rate, int blockSize, int channels = 2)
{
    auto plugin = loadLumbra (rate, blockSize);
    if (plugin != nullptr)
    {
        EXPECT_TRUE (lumbra_host::prepare (*plugin, rate, blockSize, channels));
        EXPECT_GE (lumbra_host::waitForLatencyReport (*plugin), 0);
    }
    return plugin;
}

// The largest |out[i] - in[i - latency]| from sample `from` on.
double worstDelayedDifference (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int latency,
                               int from)
{
    double worst = 0.0;
    for (int c = 0; c < in.getNumChannels(); ++c)
        for (int i = juce::jmax (from, latency); i < in.getNumSamples(); ++i)
            worst = juce::jmax (worst, double (std::abs (out.getSample (c, i) - in.getSample (c, i - latency))));
    return worst;
}

void setText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto* p = lumbra_host::findParameter (plugin, name);
    ASSERT_NE (p, nullptr) << name;
    ASSERT_TRUE (lumbra_host::setParameterText (*p, text)) << name << " = " << text;
}

// The VST3 id of product parameter `index`: JUCE's hash of the index text, top bit cleared.
juce::String hashedId (int index)
{
    return juce::String (juce::uint32 (juce::String (index).hashCode()) & 0x7fffffffu);
}
} // namespace

TEST (Host, ScanFindsLumbraWithItsIdentity)
{
    auto found = lumbra_host::scan (bundle());
    ASSERT_EQ (found.size(), 1) << bundle().getFullPathName();
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Lumbra");
    EXPECT_EQ (d.manufacturerName, "Quorvane Labs");
    EXPECT_EQ (d.version, "1.1.0");
    EXPECT_EQ (d.category, "Fx|EQ");
    EXPECT_FALSE (d.isInstrument);
}

namespace
{
// The C library entries the built module imports (nm, by name without the version).
juce::StringArray importsOfTheModule()
{
    const auto module = bundle().getChildFile ("Contents/x86_64-linux/Lumbra.so");
    EXPECT_TRUE (module.existsAsFile()) << module.getFullPathName();
    juce::ChildProcess nm;
    EXPECT_TRUE (nm.start (
        juce::StringArray{"nm", "--dynamic", "--undefined-only", "--format=posix", module.getFullPathName()}));
    const auto output = nm.readAllProcessOutput();
    EXPECT_TRUE (nm.waitForProcessToFinish (60000));
    EXPECT_EQ (nm.getExitCode(), 0u) << output;

    juce::StringArray imported;
    for (const auto& line : juce::StringArray::fromLines (output))
        imported.add (line.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("@", false, false));
    return imported;
}
} // namespace

TEST (Host, TheModuleHasNoCallOfFork)
{
    // A fork() of the host's process marks all its pages copy-on-write until the child's exec,
    // and every audio thread of the session pays for the pages it writes meanwhile: the module
    // starts programs with posix_spawn, and no path of it may call fork() at all.
    const auto imported = importsOfTheModule();
    EXPECT_TRUE (imported.contains ("posix_spawnp"));
    for (const auto* name : {"fork", "_Fork", "__fork"})
        EXPECT_FALSE (imported.contains (name)) << name;
}

TEST (Host, TheModuleSetsNeitherTheLocaleNorTheEnvironmentNorRand)
{
    // Every thread of the host formats and parses in the process's locale, reads its environment
    // and draws from its rand(): the module has no call that sets them. Its other process-wide
    // calls (chdir behind File::setAsCurrentWorkingDirectory, setrlimit behind
    // Process::setMaxNumberOfFileHandles) stay in JUCE's code unreached, which the host's process
    // test (tests/host/process_state) follows through the module's use.
    const auto imported = importsOfTheModule();
    for (const auto* name : {"setlocale", "setenv", "putenv", "unsetenv", "clearenv", "srand", "rand", "srandom",
                             "random", "initstate", "setstate", "srand48", "seed48", "lcong48"})
        EXPECT_FALSE (imported.contains (name)) << name;
}

TEST (Host, SeesTheParametersWithTheirNamesLabelsAndDefaults)
{
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 98); // 97 and JUCE's program parameter

    // Every name, in id order.
    juce::StringArray names{"Active",    "Depth",   "Bands/Octave",   "Target Band", "Timing", "Width",
                            "Width Pre", "VoVozad", "VoVozad Active", "Delta",       "Ch Mode"};
    for (const auto* curve : {"Depth", "Timing", "Target"})
    {
        const int bands = juce::String (curve) == "Depth" ? 12 : 8;
        for (const auto* kind : {"Active ", "Frequency ", "Value "})
            for (int n = 1; n <= bands; ++n)
                names.add (juce::String (curve) + " " + kind + juce::String (n));
    }
    names.add ("Curve Selection");
    names.add ("Bypass Master");
    names.add ("Program");
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getName (1024), names[i]) << i;

    // Labels and the texts of the defaults (the "Default" preset), which a fresh instance holds.
    struct Case
    {
        const char* name;
        const char* label;
        const char* defaultText;
    };
    const Case cases[] = {
        {"Active", "", "On"},
        {"Depth", "", "10.0"},
        {"Bands/Octave", "", "6.0"},
        {"Target Band", "dB", "2.3"},
        {"Timing", "ms", "187"},
        {"Width", "dB", "0.0"},
        {"VoVozad", "%", "100"},
        {"Delta", "", "Off"},
        {"Ch Mode", "", "M/S"},
        {"Depth Frequency 1", "Hz", "315"},
        {"Depth Value 3", "", "8.7"},
        {"Timing Value 1", "ms", "211"},
        {"Target Value 1", "dB", "5.0"},
        {"Target Value 4", "dB", juce::CharPointer_UTF8 ("\xe2\x88\x9e")},
        {"Curve Selection", "", "Depth"},
        {"Bypass Master", "", "Off"},
    };
    for (const auto& c : cases)
    {
        auto* p = lumbra_host::findParameter (*plugin, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_EQ (p->getLabel(), c.label) << c.name;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 1024), juce::String::fromUTF8 (c.defaultText)) << c.name;
    }
    for (auto* p : params)
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (1024);

    // What the host may automate, and its bypass switch.
    EXPECT_FALSE (lumbra_host::findParameter (*plugin, "Ch Mode")->isAutomatable());
    EXPECT_FALSE (lumbra_host::findParameter (*plugin, "Curve Selection")->isAutomatable());
    EXPECT_TRUE (lumbra_host::findParameter (*plugin, "Depth")->isAutomatable());
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (plugin->getBypassParameter()->getName (1024), "Bypass Master");
}

TEST (Host, ParameterIdsAreJucesHashedIdsAndNeverChange)
{
    // Hosts store automation by these ids. Pinned: 0 -> 48, 10 -> 1567, 96 -> 1821, and
    // JUCE's fixed id for the program parameter.
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 98);
    for (int i = 0; i < 97; ++i)
    {
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), hashedId (i)) << i;
    }
    EXPECT_EQ (hashedId (0), "48");
    EXPECT_EQ (hashedId (10), "1567");
    EXPECT_EQ (hashedId (96), "1821");
    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (params[97])->getParameterID(), "1886548852");
}

TEST (Host, OffersTheTwentyFourPresetsAsPrograms)
{
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    juce::StringArray expected{"Default", "Default L-R", "Vinyl Step 1 L-R", "Vinyl Step 2 M-S", "Wide Compacter"};
    for (int n = 2; n <= 20; ++n)
        expected.add (juce::String::formatted ("USER%03d", n));
    ASSERT_EQ (plugin->getNumPrograms(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (plugin->getProgramName (i), expected[i]) << i;

    // Selecting a program applies its values, and the host hears of them.
    plugin->setCurrentProgram (1);
    EXPECT_EQ (plugin->getCurrentProgram(), 1);
    auto* mode = lumbra_host::findParameter (*plugin, "Ch Mode");
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return mode->getCurrentValueAsText() == "L/R"; }));
    EXPECT_EQ (lumbra_host::findParameter (*plugin, "Depth")->getCurrentValueAsText(), "8.5");
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    EXPECT_EQ (lumbra_host::waitForLatencyReport (*plugin), 4095);
}

TEST (Host, ReportsItsLatencyForEachRateAndMode)
{
    struct Case
    {
        double rate;
        const char* mode;
        int latency;
    };
    const Case cases[] = {
        {44100.0, "M/S", 6143}, {48000.0, "M/S", 6143}, {96000.0, "M/S", 12287},
        {44100.0, "L/R", 4095}, {48000.0, "L/R", 4095},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " " + c.mode);
        auto plugin = loadLumbra (c.rate, 512);
        ASSERT_NE (plugin, nullptr);
        setText (*plugin, "Ch Mode", c.mode);
        ASSERT_TRUE (lumbra_host::prepare (*plugin, c.rate, 512));
        EXPECT_EQ (lumbra_host::waitForLatencyReport (*plugin), c.latency);
        EXPECT_NEAR (plugin->getTailLengthSeconds(), c.latency / c.rate, 1e-9);
    }
}

// Rates no audio device runs at, which a host may still pass: where the correction cannot run
// (blocks under 32 or over 2^20 samples) the plug-in passes the signal through unchanged and
// reports no latency; prepared again at an audio rate, it corrects as before. The lowest rate
// with 32-sample blocks corrects, with their latency.
TEST (Host, PassesTheSignalThroughAtRatesItCannotCorrect)
{
    struct Case
    {
        double rate;
        int latency; // 0: passed through
    };
    const Case cases[] = {{0.5, 0},  {1.0, 0},   {5.0, 0},    {10.0, 0}, {11.0, 0},
                          {16.0, 0}, {243.0, 0}, {244.0, 47}, {2.0e7, 0}};
    const auto input = programme (2, 4096, 0.2f, 31);
    const auto audible = programme (2, 48000, 0.2f, 33);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz");
        auto plugin = loadLumbra (c.rate, 512);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (lumbra_host::prepare (*plugin, c.rate, 512));
        EXPECT_EQ (lumbra_host::waitForLatencyReport (*plugin), c.latency);
        EXPECT_EQ (lumbra_host::pluginLatency (*plugin), c.latency);

        const auto output = lumbra_host::process (*plugin, input, 512);
        ASSERT_TRUE (lumbra_host::allFinite (output));
        if (c.latency == 0)
            EXPECT_LT (worstDelayedDifference (output, input, 0, 0), 1e-6);
        else
            EXPECT_GT (worstDelayedDifference (output, input, c.latency, 2048), 1e-3);

        plugin->releaseResources();
        ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
        EXPECT_EQ (lumbra_host::waitForLatencyReport (*plugin), 6143);
        EXPECT_GT (worstDelayedDifference (lumbra_host::process (*plugin, audible, 512), audible, 6143, 6143), 1e-3);
    }
}

TEST (Host, SwitchingTheModeMovesTheReportedLatency)
{
    auto plugin = preparedLumbra (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getLatencySamples(), 6143);
    const auto noise = programme (2, 48000 / 4, 0.1f, 3);

    for (const auto& [mode, latency] : {std::pair{"L/R", 4095}, std::pair{"M/S", 6143}})
    {
        setText (*plugin, "Ch Mode", mode);
        lumbra_host::process (*plugin, noise, 512); // the change applies at the next block
        EXPECT_TRUE (
            lumbra_host::pumpMessagesUntil ([&, latency = latency] { return plugin->getLatencySamples() == latency; }))
            << mode << ": " << plugin->getLatencySamples();
    }
}

// A switch of the mode while playing moves the output's delay about 0.1 s later, half-way
// through the filters' cross-fade to the new kernel: the host hears of the new latency from the
// block in which the audio moves, within a block either way, also when it stops playing there
// (it once heard of it only at the next block's start, which a host that had stopped never sent;
// then at the switch, a tenth of a second before the audio moved). A first instance measures the
// audio's delay per block on L = R input (the weights of the old and the new delay in it); a
// second one plays the same, and after each block the host must hold the delay of that block's
// audio or of one beside it.
TEST (Host, TheNewLatencyReachesTheHostFromTheBlockInWhichTheCrossFadeHandsOver)
{
    const int block = 512, blocks = 60, switchBlock = 20;
    lumbra_host::Playing playing;
    const auto mono = programme (1, blocks * block, 0.1f, 3);
    juce::AudioBuffer<float> input (2, blocks * block);
    for (int ch = 0; ch < 2; ++ch)
        input.copyFrom (ch, 0, mono, 0, 0, blocks * block);
    const auto blockOf = [&] (int k)
    {
        juce::AudioBuffer<float> b (2, block);
        for (int ch = 0; ch < 2; ++ch)
            b.copyFrom (ch, 0, input, ch, k * block, block);
        return b;
    };
    // With L = R input the first channel's filter runs the same signal in either mode (left, or
    // mid): its output is the old delay, the new one, or the two cross-faded.
    const auto delayOf = [&] (const juce::AudioBuffer<float>& out, int k)
    { return lumbra_test::newDelayWeighsMore (out, input, 0, k * block, 6143, 4095) ? 4095 : 6143; };

    std::vector<int> delay (size_t (blocks), 0);
    {
        auto plugin = preparedLumbra (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->setPlayHead (&playing);
        for (int k = 0; k < blocks; ++k)
        {
            if (k == switchBlock)
                setText (*plugin, "Ch Mode", "L/R");
            delay[size_t (k)] = delayOf (lumbra_host::process (*plugin, blockOf (k), 512), k);
        }
    }
    int audioBlock = blocks;
    while (audioBlock > 0 && delay[size_t (audioBlock - 1)] == 4095)
        --audioBlock;
    ASSERT_GT (audioBlock, switchBlock + 2) << "the audio moved at the switch";
    ASSERT_LT (audioBlock, blocks) << "the audio did not move";

    auto plugin = preparedLumbra (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayHead (&playing);
    ASSERT_EQ (plugin->getLatencySamples(), 6143);
    for (int k = 0; k < blocks; ++k)
    {
        if (k == switchBlock)
            setText (*plugin, "Ch Mode", "L/R");
        const auto out = lumbra_host::process (*plugin, blockOf (k), 512);
        ASSERT_EQ (delayOf (out, k), delay[size_t (k)]) << "block " << k << " played otherwise";
        const auto near = [&] (int latency)
        {
            for (int i = juce::jmax (0, k - 1); i <= juce::jmin (blocks - 1, k + 1); ++i)
                if (delay[size_t (i)] == latency)
                    return true;
            return false;
        };
        ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return near (plugin->getLatencySamples()); }))
            << "block " << k - switchBlock << " after the switch: the host holds " << plugin->getLatencySamples()
            << ", the audio moves at block " << audioBlock - switchBlock;
    }
    EXPECT_EQ (plugin->getLatencySamples(), 4095);
}

// Whatever set the channel mode (a program, a host write, a state), with no editor open, the
// Target values read on that mode's scale: a knob position of 0.75 is 8.5 dB in M/S and 9.0 dB
// in L/R. A mode the host writes keeps the dB of the Target values, also after the next block.
// (The editor tests run the same with the editor open.)
TEST (Host, TargetValuesReadOnTheScaleOfTheModeWhateverSetIt)
{
    lumbra_host::expectTargetValuesOnTheScaleOfTheMode (bundle(), nullptr);
}

TEST (Host, TheHostHoldsTheTargetValuesThePluginProcessesAfterItChangesTheMode)
{
    lumbra_host::expectTheHostToFollowTheModeItSets (bundle(), nullptr);
}

TEST (Host, TheHostsLastWriteOfTheModeOrALaterStateStandsOverAModeItsAudioThreadHadTaken)
{
    lumbra_host::expectTheHostsLastModeWriteToWin (bundle(), nullptr);
}

// The host writes one mode, later the other and the first again, in one turn of its message
// thread, while its audio thread is on a block whose queue it filled between the two writes (with
// the other mode). The order is forced: the plug-in has read that queue's value and found no note
// of a value its controller handed over, and stands at its first lock attempt after it (the
// processor's lock, as the value is about to be set) while both writes reach the controller; the
// next blocks carry the first mode again, a repeat of the one the controller handed over. The
// plug-in holds the mode written last, and the host reads its Target values on that mode's scale.
// With the transport standing and running (the mode cannot be automated: the controller hands it
// over either way).
TEST (Host, TheHostsLastWriteOfTheModeStandsOverAnOlderOneItsAudioThreadSetsAfterIt)
{
    if (!lumbra_test::lockAttemptsCanBeHooked())
        GTEST_SKIP() << "the sanitizer's runtime owns pthread_mutex_trylock";

    const auto noise = programme (2, 512, 0.1f, 9);
    lumbra_host::Playing playing;
    struct Row
    {
        const char* last;
        const char* other;
        const char* atThreeQuarters;
        bool running;
    };
    for (const auto& row : {Row{"M/S", "L/R", "8.5", false}, Row{"L/R", "M/S", "9.0", false},
                            Row{"M/S", "L/R", "8.5", true}, Row{"L/R", "M/S", "9.0", true}})
    {
        SCOPED_TRACE (juce::String (row.last) + ", " + row.other + " then " + row.last +
                      (row.running ? ", running" : ", standing"));
        auto plugin = lumbra_host::loadedAndPrepared (bundle());
        ASSERT_NE (plugin, nullptr);
        if (row.running)
            plugin->setPlayHead (&playing);
        auto* chMode = lumbra_host::findParameter (*plugin, "Ch Mode");
        auto* targetValue = lumbra_host::findParameter (*plugin, "Target Value 3");
        ASSERT_NE (chMode, nullptr);
        ASSERT_NE (targetValue, nullptr);
        const float last = chMode->getValueForText (row.last), other = chMode->getValueForText (row.other);

        // The plug-in's mode, once the values that waited have been applied (a state save applies
        // them).
        const auto pluginMode = [&]
        {
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            const auto saved = lumbra_host::pluginElement (state);
            return saved != nullptr ? saved->getStringAttribute ("ch_mode") : juce::String();
        };

        chMode->setValue (last);
        lumbra_host::process (*plugin, noise, 512);
        ASSERT_EQ (pluginMode(), juce::String (row.last));

        std::atomic<bool> written{false}, hooked{false};
        const auto writeBoth = [&]
        {
            hooked = true;
            juce::MessageManager::callAsync (
                [&]
                {
                    chMode->setValue (other);
                    chMode->setValue (last);
                    written = true;
                });
            while (!written)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        };
        ASSERT_TRUE (lumbra_host::processWithQueue (*plugin, {{chMode, other}}, 512, row.running,
                                                    [&]
                                                    { lumbra_test::beforeNextLockAttemptOnThisThread (writeBoth); }));
        ASSERT_TRUE (hooked.load()) << "the plug-in made no lock attempt after reading the queue";
        for (int block = 0; block < 3; ++block)
            lumbra_host::process (*plugin, noise, 512);

        EXPECT_EQ (chMode->getCurrentValueAsText(), juce::String (row.last));
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        const auto saved = lumbra_host::pluginElement (state);
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getStringAttribute ("ch_mode"), juce::String (row.last));
        EXPECT_EQ (targetValue->getText (0.75f, 1024), juce::String (row.atThreeQuarters));
        lumbra_host::expectTheHostToReadTheSavedTargetValues (*plugin, *saved);
    }
}

TEST (Host, AStateRestoredInAnotherInstanceGivesTheSameValuesAndOutput)
{
    auto first = loadLumbra();
    ASSERT_NE (first, nullptr);
    lumbra_host::selectProgram (*first, 2);
    setText (*first, "Depth", "7.5");
    setText (*first, "Target Value 2", "4.5");
    setText (*first, "Timing Frequency 1", "1000");
    juce::MemoryBlock state;
    first->getStateInformation (state);

    auto second = loadLumbra();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), int (state.getSize()));

    const auto input = programme (2, 2 * 48000, 0.2f, 5);
    ASSERT_TRUE (lumbra_host::prepare (*first, 48000.0, 512));
    ASSERT_TRUE (lumbra_host::prepare (*second, 48000.0, 512));
    EXPECT_TRUE (identical (lumbra_host::process (*first, input, 512), lumbra_host::process (*second, input, 512)));

    // The host's view of both.
    auto sameValues = [&]
    {
        for (int i = 0; i < 97; ++i)
            if (second->getParameters()[i]->getValue() != first->getParameters()[i]->getValue())
                return false;
        return true;
    };
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil (sameValues));
    for (int i = 0; i < 97; ++i)
        EXPECT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue())
            << first->getParameters()[i]->getName (1024);
    EXPECT_EQ (lumbra_host::findParameter (*second, "Depth")->getCurrentValueAsText(), "7.5");
    EXPECT_EQ (lumbra_host::findParameter (*second, "Ch Mode")->getCurrentValueAsText(), "L/R");
}

namespace
{
// The rates and channel modes over which a render must repeat exactly.
struct RateAndMode
{
    double rate;
    const char* mode;
};
const RateAndMode rateAndModeCases[] = {{44100.0, "L/R"}, {44100.0, "M/S"}, {96000.0, "L/R"}, {96000.0, "M/S"}};

// A sound far from the defaults: every knob whose smoothing or history could outlive a
// preparation, and handles of all three curves.
void setSoundValues (juce::AudioPluginInstance& plugin, const char* mode)
{
    const std::pair<const char*, const char*> values[] = {
        {"Ch Mode", mode},         {"Depth", "7.5"},          {"Bands/Octave", "12.0"},      {"Timing", "350"},
        {"Width", "2.5"},          {"VoVozad", "60"},         {"Depth Frequency 2", "800"},  {"Depth Value 2", "6.5"},
        {"Timing Active 1", "On"}, {"Target Value 2", "4.5"}, {"Curve Selection", "Timing"},
    };
    for (const auto& [name, text] : values)
        setText (plugin, name, text);
}

// Where two renders part, for the failure message.
juce::String firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    int first = -1;
    double worst = 0.0;
    for (int c = 0; c < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
        {
            const double d = std::abs (double (a.getSample (c, i)) - double (b.getSample (c, i)));
            if (d > 0.0 && (first < 0 || i < first))
                first = i;
            worst = juce::jmax (worst, d);
        }
    return "first difference at sample " + juce::String (first) + ", largest " + juce::String (worst);
}

bool prepareAndWait (juce::AudioPluginInstance& plugin, double rate, int blockSize)
{
    return lumbra_host::prepare (plugin, rate, blockSize) && lumbra_host::waitForLatencyReport (plugin) > 0;
}

// Loaded with that sound, prepared in 512-sample blocks, the latency report received.
std::unique_ptr<juce::AudioPluginInstance> soundedLumbra (const RateAndMode& c)
{
    auto plugin = loadLumbra (c.rate, 512);
    if (plugin != nullptr)
    {
        setSoundValues (*plugin, c.mode);
        EXPECT_TRUE (prepareAndWait (*plugin, c.rate, 512));
    }
    return plugin;
}

// What a host does when it stops and starts processing again.
bool releaseAndPrepare (juce::AudioPluginInstance& plugin, double rate)
{
    plugin.releaseResources();
    return prepareAndWait (plugin, rate, 512);
}

// The host's state with the host-bypass mark taken out of the plug-in's element: what a state
// saved before the mark existed looks like.
juce::MemoryBlock withoutHostBypassMark (const juce::MemoryBlock& hostState)
{
    return lumbra_host::withPluginElement (hostState,
                                           [] (juce::XmlElement& lumbra)
                                           {
                                               if (!lumbra.hasAttribute ("_HostBypass_"))
                                                   return false;
                                               lumbra.removeAttribute ("_HostBypass_");
                                               return true;
                                           });
}
} // namespace

TEST (Host, RendersTheSameInputIdenticallyAfterReleaseAndPrepare)
{
    for (const auto& c : rateAndModeCases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " " + c.mode);
        auto plugin = soundedLumbra (c);
        ASSERT_NE (plugin, nullptr);
        const auto input = programme (2, int (3 * c.rate), 0.2f, 21);

        const auto first = lumbra_host::process (*plugin, input, 512);
        ASSERT_TRUE (releaseAndPrepare (*plugin, c.rate));
        const auto second = lumbra_host::process (*plugin, input, 512);

        EXPECT_GT (first.getMagnitude (0, first.getNumSamples()), 0.05f);
        EXPECT_TRUE (identical (first, second)) << firstDifference (first, second);
    }
}

TEST (Host, AnInstanceRestoredFromAStateRendersLikeTheOneThatSavedIt)
{
    for (const auto& c : rateAndModeCases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " " + c.mode);
        auto a = soundedLumbra (c);
        ASSERT_NE (a, nullptr);
        lumbra_host::process (*a, programme (2, int (c.rate), 0.3f, 23), 512);
        ASSERT_TRUE (releaseAndPrepare (*a, c.rate));

        juce::MemoryBlock state;
        a->getStateInformation (state);
        auto b = loadLumbra (c.rate, 512);
        ASSERT_NE (b, nullptr);
        b->setStateInformation (state.getData(), int (state.getSize()));
        ASSERT_TRUE (prepareAndWait (*b, c.rate, 512));

        const auto input = programme (2, int (3 * c.rate), 0.2f, 25);
        const auto fromA = lumbra_host::process (*a, input, 512);
        const auto fromB = lumbra_host::process (*b, input, 512);
        EXPECT_TRUE (identical (fromA, fromB)) << firstDifference (fromA, fromB);
    }
}

TEST (Host, TheHostsBypassIsSavedWithTheStateAndRestored)
{
    // Blocks of 200 ms or more take the bypass fade to its end within one block.
    const int block = 32768;
    for (const auto& c : rateAndModeCases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " " + c.mode);
        auto plugin = loadLumbra (c.rate, block);
        ASSERT_NE (plugin, nullptr);
        setText (*plugin, "Ch Mode", c.mode);
        ASSERT_TRUE (prepareAndWait (*plugin, c.rate, block));
        const int latency = plugin->getLatencySamples();
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        const auto warmUp = programme (2, block, 0.2f, 27);

        bypass->setValueNotifyingHost (1.0f);
        lumbra_host::process (*plugin, warmUp, block);
        juce::MemoryBlock bypassedState;
        plugin->getStateInformation (bypassedState);
        bypass->setValueNotifyingHost (0.0f);
        lumbra_host::process (*plugin, warmUp, block);
        ASSERT_EQ (bypass->getValue(), 0.0f);

        plugin->setStateInformation (bypassedState.getData(), int (bypassedState.getSize()));
        EXPECT_EQ (bypass->getValue(), 1.0f);
        const auto input = programme (2, 4 * block, 0.2f, 29);
        EXPECT_EQ (worstDelayedDifference (lumbra_host::process (*plugin, input, block), input, latency, block), 0.0);

        // The same state without the mark, as saved before it existed: not bypassed.
        const auto unmarked = withoutHostBypassMark (bypassedState);
        ASSERT_GT (unmarked.getSize(), 0u);
        plugin->setStateInformation (unmarked.getData(), int (unmarked.getSize()));
        EXPECT_EQ (bypass->getValue(), 0.0f);
        EXPECT_GT (worstDelayedDifference (lumbra_host::process (*plugin, input, block), input, latency, block), 1e-3);
    }
}

TEST (Host, OutputDoesNotDependOnTheHostsBlockSizes)
{
    const auto input = programme (2, 48000, 0.2f, 7);
    auto render = [&] (const std::vector<int>& blocks)
    {
        auto plugin = preparedLumbra (48000.0, 4096);
        return plugin != nullptr ? lumbra_host::process (*plugin, input, blocks) : juce::AudioBuffer<float>();
    };

    const auto reference = render ({512});
    ASSERT_GT (reference.getMagnitude (6143, 48000 - 6143), 0.01f);
    const std::vector<std::vector<int>> splits{{1}, {17}, {4096}, {1, 17, 512, 4096, 33, 250, 1000, 7, 2048, 64}};
    for (const auto& blocks : splits)
        EXPECT_TRUE (identical (render (blocks), reference)) << "first block size " << blocks[0];
}

TEST (Host, BypassGivesTheInputDelayedByExactlyTheLatency)
{
    // Blocks of 200 ms or more take the bypass fade to 0 in the first block.
    const int block = 16384;
    auto plugin = loadLumbra (48000.0, block);
    ASSERT_NE (plugin, nullptr);
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
    setText (*plugin, "Delta", "On"); // makes no difference while bypassed
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, block));
    const int latency = lumbra_host::waitForLatencyReport (*plugin);
    ASSERT_EQ (latency, 6143);

    const auto input = programme (2, 5 * block, 0.2f, 9);
    const auto output = lumbra_host::process (*plugin, input, block);
    EXPECT_EQ (worstDelayedDifference (output, input, latency, block), 0.0);
}

TEST (Host, DeltaGivesWetMinusDry)
{
    // Two instances; one switches Delta on after a second. After its 200 ms ramp it plays the
    // other's output minus the input delayed by the latency.
    const int block = 512;
    const int switchBlock = 94;
    const auto input = programme (2, 188 * block, 0.2f, 11);
    auto wet = preparedLumbra (48000.0, block);
    auto delta = preparedLumbra (48000.0, block);
    ASSERT_TRUE (wet != nullptr && delta != nullptr);
    const int latency = wet->getLatencySamples();

    juce::AudioBuffer<float> first (2, switchBlock * block);
    juce::AudioBuffer<float> second (2, input.getNumSamples() - switchBlock * block);
    for (int c = 0; c < 2; ++c)
    {
        first.copyFrom (c, 0, input, c, 0, first.getNumSamples());
        second.copyFrom (c, 0, input, c, first.getNumSamples(), second.getNumSamples());
    }
    const auto wetFirst = lumbra_host::process (*wet, first, block);
    const auto deltaFirst = lumbra_host::process (*delta, first, block);
    EXPECT_TRUE (identical (wetFirst, deltaFirst));

    setText (*delta, "Delta", "On");
    const auto wetSecond = lumbra_host::process (*wet, second, block);
    const auto deltaSecond = lumbra_host::process (*delta, second, block);

    const int start = int (0.2 * 48000) + block;
    double worst = 0.0;
    double level = 0.0;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = start; i < second.getNumSamples(); ++i)
        {
            const float dry = input.getSample (c, first.getNumSamples() + i - latency);
            const double expected = double (wetSecond.getSample (c, i)) - double (dry);
            worst = juce::jmax (worst, std::abs (double (deltaSecond.getSample (c, i)) - expected));
            level = juce::jmax (level, std::abs (expected));
        }
    }
    EXPECT_LT (worst, 1e-6);
    EXPECT_GT (level, 1e-3);
}

TEST (Host, TheSilenceGateClosesAfterItsLimitAndReopensAtOnce)
{
    const int block = 480;
    auto plugin = preparedLumbra (48000.0, block);
    ASSERT_NE (plugin, nullptr);
    const int latency = plugin->getLatencySamples();
    const double limit = (2.0 * latency / 48000.0 * 1000.0 + 50.0) * 48.0;

    // Loud, then 2 s below -140 dB, then loud again.
    const int loud = 100 * block;
    const int quiet = 200 * block;
    auto input = programme (2, loud + quiet + loud, 0.2f, 13);
    for (int c = 0; c < 2; ++c)
        for (int i = loud; i < loud + quiet; ++i)
            input.setSample (c, i, input.getSample (c, i) * 3.0e-8f);
    const auto output = lumbra_host::process (*plugin, input, block);

    // Closed: the host's buffer, the silent input itself, passes untouched. Not before the
    // limit; within the limit, one block, the 50 ms fade and one more block.
    int untouchedFrom = loud + quiet;
    for (int i = loud + quiet - 1; i >= loud; --i)
    {
        if (output.getSample (0, i) != input.getSample (0, i) || output.getSample (1, i) != input.getSample (1, i))
            break;
        untouchedFrom = i;
    }
    EXPECT_GE (untouchedFrom - loud, int (limit));
    EXPECT_LE (untouchedFrom - loud, int (limit) + 2400 + 3 * block);

    // The first loud block is processed at once: delayed, so it starts near silence.
    EXPECT_LT (output.getMagnitude (loud + quiet, block), 1.0e-5f);
    EXPECT_GT (input.getMagnitude (loud + quiet, block), 0.1f);
    EXPECT_GT (output.getMagnitude (loud + quiet + latency, block), 0.05f);
}

TEST (Host, MonoGivesTheInputDelayed)
{
    auto plugin = preparedLumbra (48000.0, 512, 1);
    ASSERT_NE (plugin, nullptr);
    const int latency = plugin->getLatencySamples();
    const auto input = programme (1, 48000, 0.2f, 15);
    EXPECT_LT (worstDelayedDifference (lumbra_host::process (*plugin, input, 512), input, latency, 0), 1e-6);
}
