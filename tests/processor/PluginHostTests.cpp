/*
 * Drives KV_Plugin through a small algorithm whose output can be predicted, and checks how the
 * host moves parameter changes into its two instances and its audio path. A change enters through
 * setParam and lands in the master stack; depending on its update class it then ramps in the
 * running instance, starts a crossfade to the idle one, or flushes both. Nearly all effects are
 * seen after a processed sample, so the tests set values first and then run samples. HostFixture
 * supplies a host that has been through init and one flush, which is why both instances start the
 * tests with two adoptions. The adoption and frame counters show which instance took values and
 * which one ran.
 */
#include "AllocationCounter.h"
#include "KV_Plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Master entries of the test algorithm.
enum Id
{
    GAIN = 0,         // ramped, 100 ms
    MODE = 1,         // re-initialises
    RESET = 2,        // flushes
    LATENCY = 3,      // counted only
    OVERSAMPLING = 4, // flushes
    HOST_RATE = 5,    // flushes
};

// At 48000 Hz without oversampling this is 4800 samples, so the tests that wait for a gain ramp to
// finish run 5000 or 6000 samples.
constexpr int GAIN_RAMP_MS = 100;

// Output = input x gain + mode, per channel. Records what the host does to it.
class RecordingAlgorithm : public KV_Plugin_Algorithm
{
public:
    // These two are static and override nothing: they tell which master entries hold the host rate
    // and the oversampling factor. The flush tests see the results in m_oversampling and in the
    // master stack's sample rate.
    static int hostSampleRateIndex() { return HOST_RATE; }
    static int oversamplingIndex() { return OVERSAMPLING; }

    void setParameters (const KV_ParameterStack& master)
    {
        // The adoption comes first because findParameterChanges clears the change counts that
        // adopt has just raised. In the other order they would stay set after the values had been
        // taken.
        m_params.adopt (master);
        // A flush raises this in both instances, the start of a crossfade in the incoming one
        // alone, so a test can tell the two apart by the counts.
        ++adoptions;
        findParameterChanges();
    }

    // Nothing is derived from the parameters, since apply reads them anew for each sample, so
    // consuming the changes is all there is to do.
    void findParameterChanges() override { m_params.clearChanges(); }

    void processMono (const double& in, double& out) override { out = apply (in); }
    void processStereo (const double& inL, const double& inR, double& outL, double& outR) override
    {
        // Each channel goes through apply separately, so one stereo frame adds 2 to frames. The
        // left channel goes first and therefore takes a pending poison.
        outL = apply (inL);
        outR = apply (inR);
    }
    void processMonoSidechain (const double& in, const double& sidechain, double& out) override
    {
        // A mono sidechain has no second channel; the zero fills that column of the record.
        record (sidechain, 0.0);
        processMono (in, out);
    }
    void processStereoSidechain (const double& inL, const double& inR, const double& sidechainL,
                                 const double& sidechainR, double& outL, double& outR) override
    {
        record (sidechainL, sidechainR);
        processStereo (inL, inR, outL, outR);
    }

    // Reads current, not target, so a ramp in progress is heard in the output step by step.
    double gain() const { return double (m_params[GAIN].current); }
    double mode() const { return double (m_params[MODE].current); }

    int adoptions = 0;
    long frames = 0;
    bool poison = false; // the next frame's output is not a number
    static constexpr int MAX_RECORDED = 64;
    double sidechainSeen[MAX_RECORDED][2] = {};
    int sidechainCount = 0;

private:
    double apply (double in)
    {
        ++frames;
        if (poison)
        {
            // Cleared before returning, so one poison request spoils a single channel of a single
            // frame and later frames are normal again.
            poison = false;
            return std::numeric_limits<double>::quiet_NaN();
        }
        return in * gain() + mode();
    }

    void record (double l, double r)
    {
        // Frames past the array's end are still counted but not stored. A test that reads
        // sidechainSeen through the count must stay within MAX_RECORDED; the longest one here
        // reaches 10.
        if (sidechainCount < MAX_RECORDED)
        {
            sidechainSeen[sidechainCount][0] = l;
            sidechainSeen[sidechainCount][1] = r;
        }
        ++sidechainCount;
    }
};

using Host = KV_Plugin<RecordingAlgorithm>;

// current and target start equal, so a new entry is at rest and does not ramp when an instance
// adopts it.
KV_Parameter entry (int index, float value, int updateClass, int smoothingMs = 0)
{
    KV_Parameter p;
    p.index = index;
    p.name = "entry" + juce::String (index);
    p.updateClass = updateClass;
    p.smoothingMs = smoothingMs;
    p.current = value;
    p.target = value;
    return p;
}

// A host as the product builds one: master entries defined, init, then prepared for a rate
// (the product sets the master's rate and the host-rate entry, then flushes).
struct HostFixture
{
    Host host;

    explicit HostFixture (double rate = 44100.0, int factor = 1)
    {
        host.m_masterStack.addParameter (entry (GAIN, 1.0f, KV_Parameter::UPDATE_RAMP, GAIN_RAMP_MS));
        host.m_masterStack.addParameter (entry (MODE, 0.0f, KV_Parameter::UPDATE_REINIT));
        host.m_masterStack.addParameter (entry (RESET, 0.0f, KV_Parameter::UPDATE_FLUSH));
        host.m_masterStack.addParameter (entry (LATENCY, 0.0f, KV_Parameter::UPDATE_NONE));
        host.m_masterStack.addParameter (entry (OVERSAMPLING, 1.0f, KV_Parameter::UPDATE_FLUSH));
        host.m_masterStack.addParameter (entry (HOST_RATE, 44100.0f, KV_Parameter::UPDATE_FLUSH));
        // init hands the master's entries to both instances, so the entries have to be defined
        // before it. This is the first of the two adoptions each instance has when the constructor
        // returns.
        host.init (7);
        prepare (rate, factor);
    }

    // Also called in mid-test to prepare a running host again. Setting the factor or rate it
    // already has counts as no change, so the flush is requested explicitly instead of being left
    // to the next sample.
    void prepare (double rate, int factor)
    {
        // These entries have no smoothing time, so a smoothed set still jumps and the flush finds
        // the final values.
        host.m_masterStack.set (OVERSAMPLING, float (factor), true);
        host.m_masterStack.setSampleRate (float (rate));
        host.m_masterStack.set (HOST_RATE, float (rate), true);
        host.flush();
    }

    RecordingAlgorithm& instance (int i) { return host.m_instances[size_t (i)]; }

    // Feeds the same sample to both channels and returns the left output. The instance that runs
    // still counts two frames per processed sample.
    double stereo (double in)
    {
        double l = 0.0, r = 0.0;
        host.processStereo (in, in, l, r);
        return l;
    }
};

// n counts host samples. At the default rate a 1000 Hz tone repeats every 44.1 samples, and the
// amplitude stays at 0.5.
double sine (int n, double hz, double rate = 44100.0)
{
    return 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * n / rate);
}
} // namespace

//==============================================================================
TEST (PluginHost, InitHoldsTwoInstancesWithTheMastersValues)
{
    Host host;
    EXPECT_TRUE (host.m_instances.empty());
    EXPECT_EQ (host.m_crossfade.getName(), "Plugin_CrossfadeManager");
    EXPECT_EQ (host.m_crossfade.getValue(), 0.0f);
    EXPECT_FALSE (host.isCrossfadeRunning());
    ASSERT_NE (host.m_guiBridge, nullptr);
    EXPECT_EQ (host.m_up2x[0], nullptr);

    host.m_masterStack.addParameter (entry (GAIN, 0.5f, KV_Parameter::UPDATE_RAMP, 20));
    host.m_masterStack.addParameter (entry (HOST_RATE, 44100.0f, KV_Parameter::UPDATE_FLUSH));
    // The defaults have to be set before init, which copies them into m_fadeWindowMs and
    // m_fadeWaitMs. The later tests write those two fields directly because their host is already
    // initialised.
    host.m_defaultFadeWindowMs = 30.0f;
    host.m_defaultFadeWaitMs = 5.0f;
    host.init (42);

    ASSERT_EQ (host.m_instances.size(), size_t (2));
    for (int i = 0; i < 2; ++i)
    {
        const auto& instance = host.m_instances[size_t (i)];
        EXPECT_EQ (instance.m_instanceIndex, i);
        EXPECT_EQ (instance.m_instanceId, 42);
        EXPECT_EQ (instance.adoptions, 1);
        ASSERT_EQ (instance.m_params.size(), host.m_masterStack.size());
        EXPECT_EQ (instance.m_params[GAIN].current, 0.5f);
        EXPECT_EQ (instance.m_params[GAIN].smoothingMs, 20);
        // No instance feeds the display yet; the first flush gives the bridge to the audible one.
        EXPECT_EQ (instance.m_guiBridge, nullptr);
    }
    EXPECT_EQ (host.m_masterStack.m_changeCount, 0);
    EXPECT_EQ (host.m_fadeWindowMs, 30.0f);
    EXPECT_EQ (host.m_fadeWaitMs, 5.0f);
    EXPECT_EQ (host.m_crossfade.getValue(), 0.0f); // until the first flush
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NE (host.m_up2x[size_t (c)], nullptr);
        EXPECT_NE (host.m_down2x[size_t (c)], nullptr);
        EXPECT_NE (host.m_up4x[size_t (c)], nullptr);
        EXPECT_NE (host.m_down4x[size_t (c)], nullptr);
        EXPECT_NE (host.m_up8x[size_t (c)], nullptr);
        EXPECT_NE (host.m_down8x[size_t (c)], nullptr);
    }
}

TEST (PluginHost, FlushFollowsTheRateAndTheOversamplingFactor)
{
    struct Case
    {
        double rate;
        int factorEntry;
        int oversampling;
        int latency;
    };
    const Case cases[] = {
        {44100, 1, 1, 0},   {48000, 2, 2, 61}, {48000, 4, 4, 92},
        {44100, 8, 8, 107}, {96000, 3, 1, 0}, // not a factor the stages offer
        {96000, 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " x" + juce::String (c.factorEntry));
        HostFixture f (c.rate, c.factorEntry);
        // The rate the instances run at: 48000 Hz with factor 4 gives 192000 Hz. For a factor that
        // is not offered, such as 3, the host falls back to 1 and this stays the host rate.
        const float processingRate = float (c.rate) * float (c.oversampling);

        EXPECT_EQ (f.host.m_oversampling, c.oversampling);
        EXPECT_EQ (f.host.getOversamplingLatency(), c.latency);
        EXPECT_FLOAT_EQ (f.host.m_msPerProcessingSample, 1000.0f / processingRate);
        // Ramps are timed at the processing rate, in the master and in both instances.
        EXPECT_EQ (f.host.m_masterStack.m_sampleRate, processingRate);
        // A smoothing interval is 2 ms cut down to whole samples: 88 at 44100 Hz (from 88.2), 384
        // at 192000 Hz.
        EXPECT_EQ (f.host.m_masterStack.m_smoothingInterval, int (processingRate * 2.0f / 1000.0f));
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ (f.instance (i).m_params.m_sampleRate, processingRate);
            EXPECT_EQ (f.instance (i).m_params[GAIN].sampleRate, processingRate);
            // One adoption from init and one from the flush in prepare.
            EXPECT_EQ (f.instance (i).adoptions, 2);
        }

        // The crossfade value is the weight of instance 0: at 1 it is heard alone, at 0 instance 1
        // is. A flush puts it back to 1 whichever instance was audible before.
        EXPECT_EQ (f.host.m_crossfade.getValue(), 1.0f);
        EXPECT_FALSE (f.host.isCrossfadeRunning());
        EXPECT_EQ (f.host.getAudibleInstanceIndex(), 0);
        EXPECT_EQ (f.instance (0).m_guiBridge, f.host.m_guiBridge.get());
        EXPECT_EQ (f.instance (1).m_guiBridge, nullptr);
    }
}

TEST (PluginHost, RampedChangesLastTheirTimeAtEveryRate)
{
    struct Case
    {
        double rate;
        int factor;
    };
    for (const Case c : {Case{44100, 1}, Case{48000, 1}, Case{96000, 1}, Case{48000, 4}})
    {
        SCOPED_TRACE (juce::String (c.rate) + " x" + juce::String (c.factor));
        HostFixture f (c.rate, c.factor);
        const long framesBefore = f.instance (1).frames;

        f.host.setParam (GAIN, 2.0f);
        EXPECT_EQ (f.host.m_masterStack[GAIN].current, 2.0f); // the master at once
        EXPECT_EQ (f.instance (0).m_params[GAIN].target, 2.0f);
        EXPECT_TRUE (f.instance (0).m_params[GAIN].smoothing);
        // A ramped change goes to the running instance alone. The idle one can stay behind because
        // it adopts the whole master before it is faded in.
        EXPECT_EQ (f.instance (1).m_params[GAIN].target, 1.0f); // silent and idle: untouched

        int hostSamples = 0;
        // The bound keeps a ramp that never arrives from hanging the run; the length check below
        // then fails instead.
        while (f.instance (0).gain() != 2.0 && hostSamples < 1000000)
        {
            ++hostSamples;
            f.stereo (0.0);
        }
        const double processingRate = c.rate * c.factor;
        const double rampSamples = GAIN_RAMP_MS / 1000.0 * processingRate;
        const double interval = std::floor (2.0 * processingRate / 1000.0);
        // Ramps move once per interval, so the end may be off by up to one interval, plus one host
        // sample's worth of oversampled frames. For 48000 Hz with factor 4 the ramp is 19200
        // frames, or 4800 host samples, and the tolerance is 388 frames.
        EXPECT_NEAR (hostSamples * c.factor, rampSamples, interval + c.factor);

        EXPECT_EQ (f.instance (1).frames, framesBefore); // instance 1 never ran
        EXPECT_EQ (f.instance (1).m_params[GAIN].current, 1.0f);
    }

    // The ramp moves the output of the running instance from the old gain to the new one.
    HostFixture f (48000);
    f.host.setParam (GAIN, 3.0f);
    double last = 1.0;
    // Input 1 with mode 0 makes the output equal to the gain. 5000 samples cover the 4800 of the
    // ramp and one more interval of 96, so the last output must be exactly the new gain.
    for (int n = 0; n < 5000; ++n)
    {
        const double out = f.stereo (1.0);
        EXPECT_GE (out, last);
        last = out;
    }
    EXPECT_EQ (last, 3.0);
}

TEST (PluginHost, ReinitialisingChangeCrossfadesToTheIdleInstance)
{
    HostFixture f (48000);
    f.host.m_fadeWaitMs = 1.0f;   // 48 samples
    f.host.m_fadeWindowMs = 2.0f; // 96 samples

    // Kept so that the checks after setParam can show that no change was even counted in either
    // instance, not just that the values stayed the same.
    const int changes0 = f.instance (0).m_params.m_changeCount;
    const int changes1 = f.instance (1).m_params.m_changeCount;
    f.host.setParam (MODE, 1.0f);
    EXPECT_EQ (f.host.m_masterStack[MODE].current, 1.0f);
    EXPECT_EQ (f.host.m_masterStack.m_classChangeCount[KV_Parameter::UPDATE_REINIT], 1);
    EXPECT_EQ (f.instance (0).m_params[MODE].current, 0.0f); // running instances untouched
    EXPECT_EQ (f.instance (1).m_params[MODE].current, 0.0f);
    EXPECT_EQ (f.instance (0).m_params.m_changeCount, changes0);
    EXPECT_EQ (f.instance (1).m_params.m_changeCount, changes1);

    // Input 0: instance 0 gives its mode 0, instance 1 the adopted mode 1, so the output is
    // the weight of instance 1.
    std::vector<double> out;
    // The empty test forces a first sample: setParam leaves the change pending in the master, and
    // the fade begins while a sample is processed. Without it the loop could end before the fade
    // had started.
    while (out.size() < 1000 && (out.empty() || f.host.isCrossfadeRunning()))
        out.push_back (f.stereo (0.0));

    // Instance 1 has adopted once more for this fade, on top of the two adoptions from the
    // fixture, while instance 0 keeps its old values until it is faded out.
    EXPECT_EQ (f.instance (1).adoptions, 3);
    EXPECT_EQ (f.instance (1).mode(), 1.0);
    EXPECT_EQ (f.instance (0).adoptions, 2);
    EXPECT_EQ (f.host.m_masterStack.m_changeCount, 0);

    // Held during the wait, then a straight line to 1 over the window.
    const double slope = (1000.0 / 48000.0) / 2.0;
    int firstMove = -1;
    for (size_t n = 0; n < out.size(); ++n)
    {
        if (out[n] != 0.0)
        {
            firstMove = int (n);
            break;
        }
    }
    EXPECT_NEAR (firstMove, 48, 1);
    // 96 samples of window give a slope of 1/96, about 0.0104 per sample. The last step is left
    // out because it ends on the limit and may be shorter than the others.
    for (size_t n = size_t (firstMove) + 1; n + 1 < out.size(); ++n)
        EXPECT_NEAR (out[n] - out[n - 1], slope, 1e-4);
    EXPECT_EQ (out.back(), 1.0);
    EXPECT_NEAR (double (out.size()), 48.0 + 96.0, 2.0);

    // Afterwards instance 1 alone runs and feeds the display.
    EXPECT_EQ (f.host.getAudibleInstanceIndex(), 1);
    EXPECT_EQ (f.instance (1).m_guiBridge, f.host.m_guiBridge.get());
    EXPECT_EQ (f.instance (0).m_guiBridge, nullptr);
    const long frames0 = f.instance (0).frames;
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ (f.stereo (0.0), 1.0);
    // An instance that has been faded out is no longer processed, so its frame count stands still.
    EXPECT_EQ (f.instance (0).frames, frames0);
}

TEST (PluginHost, FadesLastTheirWaitAndWindowAtTheProcessingRate)
{
    struct Case
    {
        double rate;
        int factor;
        float windowMs, waitMs;
    };
    const Case cases[] = {
        {44100, 1, Host::DEFAULT_FADE_MS, Host::DEFAULT_FADE_MS}, // before the product sets its timing
        {48000, 1, 300.0f, 0.0f},                                 // 14400 samples
        {48000, 1, 300.0f, 185.7f},
        {44100, 4, 20.0f, 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " x" + juce::String (c.factor) + " " + juce::String (c.windowMs));
        HostFixture f (c.rate, c.factor);
        f.host.m_fadeWindowMs = c.windowMs;
        f.host.m_fadeWaitMs = c.waitMs;
        f.host.setParam (MODE, 1.0f);

        const long before = f.instance (0).frames;
        long hostSamples = 0;
        // The first sample is run unconditionally, since the fade starts with processing and not
        // with setParam.
        while (hostSamples < 1000000 && (hostSamples == 0 || f.host.isCrossfadeRunning()))
        {
            f.stereo (0.0);
            ++hostSamples;
        }
        const double expected = double (c.windowMs + c.waitMs) / 1000.0 * c.rate * c.factor;
        // Instance 0 runs during the whole fade, so its frames measure the fade at the processing
        // rate, doubled for two channels. With 20 + 5 ms at 44100 Hz and factor 4 that is 4410
        // frames and a count of 8820. The tolerance allows for a fade that ends partway through a
        // host sample's group of frames.
        EXPECT_NEAR (double (f.instance (0).frames - before), 2.0 * expected, 2.0 * (c.factor + 1));
    }
}

TEST (PluginHost, ChangesDuringAFadeWaitForItThenOneReinitServesThemAll)
{
    HostFixture f (48000);
    f.host.m_fadeWaitMs = 0.0f;
    f.host.m_fadeWindowMs = 1.0f; // 48 samples

    f.host.setParam (MODE, 1.0f);
    for (int n = 0; n < 10; ++n)
        f.stereo (0.0);
    ASSERT_TRUE (f.host.isCrossfadeRunning());
    // Both changes arrive while the two instances are being heard, so neither can be
    // re-initialised without a jump in the output. They collect in the master until the fade is
    // over.
    f.host.setParam (MODE, 2.0f);
    f.host.setParam (MODE, 3.0f);
    for (int n = 0; n < 10; ++n)
        f.stereo (0.0);
    EXPECT_EQ (f.instance (0).adoptions, 2); // still waiting
    EXPECT_EQ (f.instance (1).mode(), 1.0);

    int n = 0;
    // n ends as the number of samples run until instance 0 adopts. 20 of the 48 fade samples have
    // passed already, which leaves about 28, and one more sample starts the next fade.
    while (f.instance (0).adoptions == 2 && n++ < 1000)
        f.stereo (0.0);
    EXPECT_EQ (f.instance (0).adoptions, 3); // the next fade moves back to instance 0 ...
    EXPECT_EQ (f.instance (0).mode(), 3.0);  // ... with every change
    EXPECT_NEAR (n, 48 - 20 + 1, 2);

    // The second fade lasts 48 samples, so 200 are enough to finish it and to show that no third
    // one follows.
    for (int k = 0; k < 200; ++k)
        f.stereo (0.0);
    EXPECT_EQ (f.stereo (0.0), 3.0);
    EXPECT_EQ (f.instance (0).adoptions, 3);
    EXPECT_EQ (f.instance (1).adoptions, 3);
    EXPECT_EQ (f.host.getAudibleInstanceIndex(), 0);
}

TEST (PluginHost, FlushingChangeResetsThePathAtTheNextSample)
{
    HostFixture f (44100, 2);
    f.host.m_fadeWaitMs = 0.0f;
    f.host.m_fadeWindowMs = 50.0f;
    // Fills the histories of the oversampling stages with signal. Without this the silence
    // expected after the flush would prove nothing.
    for (int n = 0; n < 300; ++n)
        f.stereo (sine (n, 1000));
    f.host.setParam (MODE, 1.0f);
    // The window of 50 ms is 2205 host samples, so after 20 the fade is still near its start.
    for (int n = 0; n < 20; ++n)
        f.stereo (0.0);
    ASSERT_TRUE (f.host.isCrossfadeRunning());

    f.host.setParam (RESET, 1.0f);
    f.host.setParam (MODE, 0.0f); // pending when the flush comes: dropped with the fade
    // Taken after both setParam calls and before the next sample, so the difference below counts
    // the adoptions made by the flush itself.
    const int adoptions0 = f.instance (0).adoptions;
    const int adoptions1 = f.instance (1).adoptions;

    // The stages' histories are gone: silence in, silence out at once.
    EXPECT_EQ (f.stereo (0.0), 0.0);
    EXPECT_EQ (f.host.m_crossfade.getValue(), 1.0f);
    EXPECT_FALSE (f.host.isCrossfadeRunning());
    EXPECT_EQ (f.instance (0).adoptions, adoptions0 + 1);
    EXPECT_EQ (f.instance (1).adoptions, adoptions1 + 1);
    EXPECT_EQ (f.host.getAudibleInstanceIndex(), 0);
    EXPECT_EQ (f.instance (0).m_guiBridge, f.host.m_guiBridge.get());
    // Zeros all the way show that the dropped mode change does not start a fade later on.
    for (int n = 0; n < 200; ++n)
        EXPECT_EQ (f.stereo (0.0), 0.0);
}

TEST (PluginHost, AFlushLeavesNoTraceOfARampItCut)
{
    // One host flushes in the middle of a ramp, the other holds the same value without having
    // ramped: from then on a new ramp moves both alike, step for step.
    HostFixture cut (48000);
    cut.host.setParam (GAIN, 2.0f);
    // 37 samples are well inside the ramp of 4800 and no multiple of the 96-sample smoothing
    // interval. A position within the interval that survived the flush would shift the steps of
    // the next ramp against those of the other host.
    for (int n = 0; n < 37; ++n)
        cut.stereo (1.0);
    ASSERT_TRUE (cut.instance (0).m_params[GAIN].smoothing);
    cut.prepare (48000, 1);

    HostFixture fresh (48000);
    fresh.host.m_masterStack.set (GAIN, 2.0f, false);
    fresh.prepare (48000, 1);

    // The flush ends the ramp at the master's value, which setParam had moved to 2 at once, so the
    // very first output already has the full gain.
    EXPECT_EQ (cut.stereo (1.0), 2.0);
    EXPECT_EQ (fresh.stereo (1.0), 2.0);
    cut.host.setParam (GAIN, 3.0f);
    fresh.host.setParam (GAIN, 3.0f);
    // Exact equality is required for each sample, and 6000 samples cover the complete new ramp.
    for (int n = 0; n < 6000; ++n)
        ASSERT_EQ (cut.stereo (1.0), fresh.stereo (1.0)) << n;
}

TEST (PluginHost, CountedOnlyChangesNeitherReinitialiseNorFlush)
{
    HostFixture f;
    f.host.setParam (LATENCY, 4095.0f);
    EXPECT_EQ (f.host.m_masterStack[LATENCY].current, 4095.0f);
    for (int n = 0; n < 100; ++n)
        f.stereo (0.0);
    EXPECT_FALSE (f.host.isCrossfadeRunning());
    // Still the two adoptions from the fixture: an entry of class UPDATE_NONE changes in the
    // master without making any instance adopt.
    EXPECT_EQ (f.instance (0).adoptions, 2);
    EXPECT_EQ (f.instance (1).adoptions, 2);

    // Unknown ids and values that are not numbers change nothing.
    f.host.setParam (99, 1.0f);
    f.host.setParam (-1, 1.0f);
    f.host.setParam (GAIN, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (f.host.m_masterStack[GAIN].current, 1.0f);
    EXPECT_FALSE (f.instance (0).m_params[GAIN].smoothing);
}

TEST (PluginHost, IdleInstanceCatchesUpWhenItAdopts)
{
    HostFixture f;
    f.host.m_fadeWaitMs = 0.0f;
    f.host.m_fadeWindowMs = 1.0f;
    f.host.setParam (GAIN, 3.0f);
    EXPECT_EQ (f.instance (1).m_params[GAIN].current, 1.0f);
    EXPECT_EQ (f.instance (1).m_params[GAIN].target, 1.0f);

    f.host.setParam (MODE, 1.0f);
    f.stereo (0.0);
    // One processed sample starts the fade, and with it instance 1 takes the earlier gain change
    // along with the mode that caused the adoption.
    EXPECT_EQ (f.instance (1).m_params[GAIN].target, 3.0f);
    EXPECT_EQ (f.instance (1).m_params[MODE].current, 1.0f);
}

TEST (PluginHost, OversamplingDelaysABandLimitedSignalByTheChainLatency)
{
    for (int factor : {1, 2, 4, 8})
    {
        SCOPED_TRACE (factor);
        HostFixture f (44100, factor);
        const int latency = f.host.getOversamplingLatency();

        constexpr int N = 3000;
        std::vector<double> inL (N), inR (N), outL (N), outR (N), outMono (N);
        for (int n = 0; n < N; ++n)
        {
            inL[size_t (n)] = sine (n, 1000);
            inR[size_t (n)] = sine (n, 5000);
            f.host.processStereo (inL[size_t (n)], inR[size_t (n)], outL[size_t (n)], outR[size_t (n)]);
        }
        // Two channels for each of the N host samples, times the factor: the algorithm runs once
        // per oversampled frame, and instance 1 adds nothing to this count.
        EXPECT_EQ (f.instance (0).frames, 2L * N * factor);

        HostFixture mono (44100, factor);
        for (int n = 0; n < N; ++n)
            mono.host.processMono (inL[size_t (n)], outMono[size_t (n)]);

        double worst = 0.0;
        // The first 300 samples let the filters settle. They also keep n - latency from going
        // below zero, since the longest latency is 107 samples.
        for (int n = 300; n < N; ++n)
        {
            worst = std::max (worst, std::abs (outL[size_t (n)] - inL[size_t (n - latency)]));
            worst = std::max (worst, std::abs (outR[size_t (n)] - inR[size_t (n - latency)]));
            // The mono path gets the left input, so it must show the same delay as the stereo one.
            worst = std::max (worst, std::abs (outMono[size_t (n)] - inL[size_t (n - latency)]));
        }
        EXPECT_LT (worst, 1e-4);
    }
}

TEST (PluginHost, SidechainsReachEveryOversampledFrame)
{
    constexpr int FACTOR = 2;
    HostFixture f (44100, FACTOR);
    // Built with the host's own taps and gain and fed the same samples, so its output can be
    // compared exactly and not within a tolerance.
    Host::Interpolator2x reference (Host::HALF_BAND_TAPS, Host::INTERPOLATOR_GAIN);

    // The mono sidechain is interpolated like a second channel.
    double out = 0.0;
    const double sidechain[] = {1.0, -0.5, 0.25, 0.75, -1.0};
    for (double s : sidechain)
    {
        f.host.processMonoSidechain (0.1, s, out);
        reference.pushSample (s);
        double expected[2];
        reference.getSamples (expected);
        const int seen = f.instance (0).sidechainCount;
        ASSERT_GE (seen, 2);
        // Factor 2 gives two algorithm frames per host sample, so the last two records belong to
        // the sample just processed, in time order.
        EXPECT_EQ (f.instance (0).sidechainSeen[seen - 2][0], expected[0]);
        EXPECT_EQ (f.instance (0).sidechainSeen[seen - 1][0], expected[1]);
    }

    // Stereo sidechain samples are held.
    HostFixture g (44100, 4);
    double l = 0.0, r = 0.0;
    g.host.processStereoSidechain (0.1, 0.2, 0.3, -0.4, l, r);
    // One host sample at factor 4 makes four algorithm frames, and each must see the same
    // unfiltered pair of values.
    ASSERT_EQ (g.instance (0).sidechainCount, 4);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (g.instance (0).sidechainSeen[k][0], 0.3);
        EXPECT_EQ (g.instance (0).sidechainSeen[k][1], -0.4);
    }
}

TEST (PluginHost, SamplesThatAreNotNumbersPoisonNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int factor : {1, 2, 8})
    {
        SCOPED_TRACE (factor);
        // A frame that is not a number counts as silence: the output equals that of a run
        // with zeros in its place, all along.
        HostFixture poisoned (44100, factor), clean (44100, factor);
        poisoned.host.m_fadeWaitMs = clean.host.m_fadeWaitMs = 0.0f;
        poisoned.host.setParam (MODE, 0.5f);
        clean.host.setParam (MODE, 0.5f); // both instances running during the test
        for (int n = 0; n < 1000; ++n)
        {
            // Two bad samples in a row and a single one later. At 100 and 101 only the left input
            // is bad and the right one keeps its value in both runs, so the replacement is checked
            // per channel; at 500 both inputs are replaced.
            const bool bad = n == 100 || n == 101 || n == 500;
            const double x = sine (n, 700);
            double pl = 0, pr = 0, cl = 0, cr = 0;
            poisoned.host.processStereo (bad ? nan : x, n == 500 ? -inf : x, pl, pr);
            clean.host.processStereo (bad ? 0.0 : x, n == 500 ? 0.0 : x, cl, cr);
            // Compared exactly: a bad value that had entered a filter history would show in the
            // samples after it, not just at its own position.
            ASSERT_EQ (pl, cl) << n;
            ASSERT_EQ (pr, cr) << n;
        }
        EXPECT_TRUE (std::isfinite (poisoned.host.m_crossfade.getValue()));
    }

    // An instance that gives out a non-number: the frame leaves as 0 and the path is flushed.
    HostFixture f (44100, 2);
    for (int n = 0; n < 200; ++n)
        f.stereo (sine (n, 700));
    // Spoils the left channel of the next oversampled frame only. A non-number made behind the
    // input check would otherwise stay in the histories of the downsampling stages.
    f.instance (0).poison = true;
    const int adoptions = f.instance (0).adoptions;
    double l = 1.0, r = 1.0;
    f.host.processStereo (0.5, 0.5, l, r);
    EXPECT_TRUE (std::isfinite (l));
    EXPECT_TRUE (std::isfinite (r));
    for (int n = 0; n < 300; ++n)
    {
        f.host.processStereo (0.0, 0.0, l, r);
        EXPECT_TRUE (std::isfinite (l));
    }
    // A single flush, counted over all 300 samples that follow: a non-number left in the path
    // would have caused more.
    EXPECT_EQ (f.instance (0).adoptions, adoptions + 1);
    EXPECT_EQ (l, 0.0); // histories cleared
}

TEST (PluginHost, DegenerateFadeTimingStillEnds)
{
    struct Case
    {
        float window, wait;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{-5.0f, 1.0f}, Case{std::nanf (""), std::nanf ("")}})
    {
        HostFixture f;
        f.host.m_fadeWindowMs = c.window;
        f.host.m_fadeWaitMs = c.wait;
        f.host.setParam (MODE, 1.0f);
        int n = 0;
        while (n++ < 1000 && (n == 1 || f.host.isCrossfadeRunning()))
            f.stereo (0.0);
        // The longest wait is 1 ms, about 44 samples at 44100 Hz. A window that is zero, negative
        // or not a number adds no length of its own, so 100 samples are ample.
        EXPECT_LT (n, 100);
        EXPECT_EQ (f.host.m_crossfade.getValue(), 0.0f);
        EXPECT_EQ (f.stereo (0.0), 1.0);
    }

    // No usable rate: fades end at once instead of never.
    HostFixture f;
    f.host.setParam (HOST_RATE, 0.0f);
    // The rate entry belongs to the flushing class, so the host takes the zero rate while
    // processing this sample. The mode change has to come after it, or the flush would absorb it
    // without a fade.
    f.stereo (0.0); // flushes
    f.host.setParam (MODE, 1.0f);
    f.stereo (0.0);
    f.stereo (0.0);
    EXPECT_FALSE (f.host.isCrossfadeRunning());
    EXPECT_EQ (f.stereo (0.0), 1.0);
}

TEST (PluginHost, NothingAllocatesAfterInit)
{
    HostFixture f (48000);
    f.host.m_fadeWaitMs = 0.5f;
    f.host.m_fadeWindowMs = 1.0f;

    // Counting starts after the fixture is built, so the allocations made by init are left out.
    // Those made by the test's own code inside this scope may be counted as well.
    lumbra_test::ScopedAllocationCount allocations;
    double l = 0.0, r = 0.0, m = 0.0;
    for (int factor : {1, 2, 4, 8})
    {
        // Each round changes the factor, which flushes, and the gain, which ramps. The first round
        // sets both to the 1 they already have and so covers the plain path.
        f.host.setParam (OVERSAMPLING, float (factor));
        f.host.setParam (GAIN, float (factor));
        for (int n = 0; n < 200; ++n)
        {
            // The mode change comes once the round is running. At four processed samples per pass
            // the fade of 1.5 ms, 72 samples, starts and ends within the round.
            if (n == 20)
                f.host.setParam (MODE, float (factor));
            f.host.processStereo (sine (n, 300), sine (n, 400), l, r);
            f.host.processMono (sine (n, 300), m);
            f.host.processMonoSidechain (sine (n, 300), 0.5, m);
            f.host.processStereoSidechain (0.1, 0.2, 0.3, 0.4, l, r);
        }
        f.host.flush();
    }
    EXPECT_EQ (allocations.count(), 0);
}
