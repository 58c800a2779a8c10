#pragma once

#include "KV_Algorithm_GUI_Bridge.h"
#include "KV_FFT.h"
#include "KV_LinearFade.h"
#include "KV_ParameterStack.h"
#include "KV_Plugin_Algorithm.h"
#include "KV_SimdMath.h"
#include "vfilters_fir.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The algorithm host: the master parameter stack that the product writes, exactly two
// instances of the algorithm, a cross-fade between them, optional oversampling by 2, 4 or 8
// through half-band FIR stages, and the display hand-over that the audible instance feeds.
//
// A parameter change reaches the instances by the update class of its master entry:
// - UPDATE_RAMP: ramped in the stack of each running instance over the entry's smoothing time;
// - UPDATE_REINIT: the running instances are left alone; at the next processing sample the
//   idle instance adopts the master and the cross-fade moves to it (after a running fade
//   ends: one re-initialisation serves every change that arrived meanwhile);
// - UPDATE_FLUSH: the whole path is reset at the next processing sample (flush);
// - UPDATE_NONE: counted only.
//
// Ramps: flush gives the master stack the processing rate (host rate x factor) and the
// instances follow it when they adopt, so a ramp lasts its smoothing time at every rate.
//
// Audio safety: a sample that is not a finite number enters neither the stages nor the
// instances (it counts as 0); a mixed output that is not finite leaves as 0 and the path is
// flushed at the next processing sample, so no history keeps it. Nothing allocates after init.
//
// No locks: every call comes from the thread that holds the processor's callback lock. Only
// the bridge is read by another thread (the display), lock-free.
template <class Algorithm>
class KV_Plugin
{
    static_assert (std::is_base_of<KV_Plugin_Algorithm, Algorithm>::value,
                   "KV_Plugin hosts algorithms derived from KV_Plugin_Algorithm");

public:
    using Interpolator2x = FirFilterHalfBandBase<double, double>;
    using Decimator2x = Downsampler2xBase<double>;
    using Interpolator4x = Upsampler4xBase<double>;
    using Decimator4x = Downsampler4xBase<double>;

    static constexpr unsigned HALF_BAND_TAPS = 125;
    static constexpr double INTERPOLATOR_GAIN = 2.0;
    static constexpr int MAX_OVERSAMPLING = 8;
    static constexpr float DEFAULT_FADE_MS = 10.0f;

    KV_Plugin() : m_guiBridge (std::make_unique<KV_Algorithm_GUI_Bridge>())
    {
        m_crossfade.setName ("Plugin_CrossfadeManager");
    }

    KV_Plugin (const KV_Plugin&) = delete;
    KV_Plugin& operator= (const KV_Plugin&) = delete;

    //==============================================================================
    // Set-up, after every master entry is defined: two instances holding the master's values,
    // the oversampling stages built. The cross-fade stays at 0 until the first flush.
    void init (int instanceId)
    {
        m_instances.resize (2);
        m_fadeWindowMs = m_defaultFadeWindowMs;
        m_fadeWaitMs = m_defaultFadeWaitMs;

        for (int i = 0; i < 2; ++i)
        {
            m_instances[size_t (i)].m_instanceIndex = i;
            m_instances[size_t (i)].m_instanceId = instanceId;
            m_instances[size_t (i)].m_fftScratch = m_fftScratch.get();
        }

        for (int c = 0; c < 2; ++c)
            m_up2x[size_t (c)] = std::make_unique<Interpolator2x> (HALF_BAND_TAPS, INTERPOLATOR_GAIN);
        for (int c = 0; c < 2; ++c)
            m_down2x[size_t (c)] = std::make_unique<Decimator2x> (HALF_BAND_TAPS);
        for (int c = 0; c < 2; ++c)
            m_up4x[size_t (c)] = std::make_unique<Interpolator4x> (HALF_BAND_TAPS);
        for (int c = 0; c < 2; ++c)
            m_down4x[size_t (c)] = std::make_unique<Decimator4x> (HALF_BAND_TAPS);
        for (int c = 0; c < 2; ++c)
            m_up8x[size_t (c)] = std::make_unique<Interpolator4x> (HALF_BAND_TAPS);
        for (int c = 0; c < 2; ++c)
            m_down8x[size_t (c)] = std::make_unique<Decimator4x> (HALF_BAND_TAPS);

        int factor = 0;
        followProcessingRate (processingRateOfMaster (factor));

        for (auto& instance : m_instances)
            instance.setParameters (m_masterStack);
        m_masterStack.clearChanges();
    }

    // Resets the signal path for the rate and factor in the master: stages cleared, both
    // instances adopt the master (their ramps end at the master's values; an algorithm clears
    // its signal history when it adopts), instance 0 alone audible, any cross-fade cut.
    void flush()
    {
        int factor = 0;
        const float processingRate = processingRateOfMaster (factor);
        m_oversampling = isSupportedFactor (factor) ? factor : 1;
        m_msPerProcessingSample =
            processingRate > 0.0f ? 1000.0f / processingRate : std::numeric_limits<float>::infinity();

        clearStages();
        m_oversamplingLatency = latencyForFactor (factor);

        followProcessingRate (processingRate);
        for (auto& instance : m_instances)
        {
            instance.setParameters (m_masterStack);
            // Adopting ended every ramp; the next one steps as in a new instance, whatever
            // point of its interval a cut ramp had reached.
            instance.m_params.m_smoothingCounter = 0;
        }
        m_masterStack.clearChanges();

        if (m_instances.size() == 2)
        {
            m_instances[0].linkGuiBridge (m_guiBridge.get());
            m_instances[1].linkGuiBridge (nullptr);
        }

        m_reinitPending = false;
        m_pathNeedsFlush = false;
        m_crossfade.resetTo (1.0f);
    }

    // Whether the processor has a sidechain bus, for both instances (before a prepare).
    void setSidechainInput (bool available)
    {
        for (auto& instance : m_instances)
            instance.m_sidechainInput = available;
    }

    // Every instance's transforms take the process's current FFT plans (at a prepare).
    void refreshFftPlans()
    {
        for (auto& instance : m_instances)
            instance.refreshFftPlans();
    }

    // The product's way of writing a parameter value: the master entry takes it at once; the
    // running instances ramp to it unless the entry re-initialises. Unknown indices and values
    // that are not finite numbers are ignored.
    void setParam (int index, float value)
    {
        KV_Parameter* entry = m_masterStack.find (index);
        if (entry == nullptr || !std::isfinite (value))
            return;

        const double tolerance = double (KV_ParameterStack::EQUALITY_TOLERANCE);
        if (std::abs (double (value) - double (entry->current)) >= tolerance ||
            std::abs (double (value) - double (entry->target)) >= tolerance)
            m_masterStack.set (index, value, false);

        // Only the cross-fade re-initialisation carries these to an instance, also when the
        // master already held the value.
        if (entry->updateClass == KV_Parameter::UPDATE_REINIT || m_instances.size() != 2)
            return;

        if (isInstanceRunning (0))
            m_instances[0].m_params.set (index, value, true);
        if (isInstanceRunning (1))
            m_instances[1].m_params.set (index, value, true);
    }

    // Bookkeeping once per processing sample, before the instances run: flushes and
    // re-initialisations, the cross-fade, and the bridge link of the audible instance.
    void processCommonBase()
    {
        if (m_instances.size() != 2)
            return;

        if (isFlushDue())
            flush();
        else if (m_masterStack.m_classChangeCount[size_t (KV_Parameter::UPDATE_REINIT)] > 0)
            m_reinitPending = true;

        if (m_reinitPending && m_crossfade.isFinished())
        {
            m_reinitPending = false;
            const bool towardsInstance1 = m_crossfade.getValue() > 0.5f;
            const float start = towardsInstance1 ? 1.0f : 0.0f;
            m_crossfade.beginFade (start, 1.0f - start, usableFadeWindow(), usableFadeWait());
            m_instances[towardsInstance1 ? 1 : 0].setParameters (m_masterStack);
            m_masterStack.clearChanges();
        }

        if (!m_crossfade.isFinished())
            m_crossfade.update (m_msPerProcessingSample);

        const int audible = getAudibleInstanceIndex();
        if (audible != m_audibleInstance)
        {
            m_instances[size_t (audible)].linkGuiBridge (m_guiBridge.get());
            m_instances[size_t (1 - audible)].linkGuiBridge (nullptr);
            m_audibleInstance = audible;
        }
    }

    //==============================================================================
    // One host-rate frame in, one out.
    void processMono (const double& in, double& out)
    {
        const double x[2] = {kv_simd::finite_or_zero (in), 0.0};
        double y[2] = {};
        processFrame<Call::Mono> (x, nullptr, y);
        out = y[0];
    }

    void processStereo (const double& inL, const double& inR, double& outL, double& outR)
    {
        const double x[2] = {kv_simd::finite_or_zero (inL), kv_simd::finite_or_zero (inR)};
        double y[2] = {};
        processFrame<Call::Stereo> (x, nullptr, y);
        outL = y[0];
        outR = y[1];
    }

    // The sidechain is oversampled like a second channel (through the index-1 stages).
    void processMonoSidechain (const double& in, const double& sidechain, double& out)
    {
        const double x[2] = {kv_simd::finite_or_zero (in), 0.0};
        const double s[2] = {kv_simd::finite_or_zero (sidechain), 0.0};
        double y[2] = {};
        processFrame<Call::MonoSidechain> (x, s, y);
        out = y[0];
    }

    // The sidechain samples are held for every oversampled frame.
    void processStereoSidechain (const double& inL, const double& inR, const double& sidechainL,
                                 const double& sidechainR, double& outL, double& outR)
    {
        const double x[2] = {kv_simd::finite_or_zero (inL), kv_simd::finite_or_zero (inR)};
        const double s[2] = {kv_simd::finite_or_zero (sidechainL), kv_simd::finite_or_zero (sidechainR)};
        double y[2] = {};
        processFrame<Call::StereoSidechain> (x, s, y);
        outL = y[0];
        outR = y[1];
    }

    // A run of host-rate frames without a sidechain (C = 1: mono, 2: stereo): the same, frame
    // by frame, as processMono or processStereo of (in[c][j]) into (out[c][j]), each frame
    // followed by afterFrames (j, 1). Frames that fall inside an algorithm block while nothing
    // else is due (no flush or re-initialisation, no cross-fade, no oversampling, no ramp in the
    // one running instance) are handed to the algorithm in bulk when it offers processRun<C>,
    // which does for a run of frames what its per-frame entry does for each; afterFrames
    // (first, count) then follows the bulk, whose frames leave the host and the instances'
    // parameter stacks as they found them, so it sees what it would see after each of them.
    // A caller whose inputs are all finite numbers says so with FiniteInputs: the bulk then
    // reads them in place.
    template <int C, bool FiniteInputs = false, typename AfterFrames>
    void processRun (const double* const* in, double* const* out, int count, AfterFrames&& afterFrames)
    {
        static_assert (C == 1 || C == 2, "mono or stereo frames");
        int j = 0;
        while (j < count)
        {
            if constexpr (HasRun<Algorithm>::value)
            {
                const int taken = processBulk<C, FiniteInputs> (in, out, j, count - j);
                if (taken > 0)
                {
                    afterFrames (j, taken);
                    j += taken;
                    continue;
                }
            }

            if constexpr (C == 1)
                processMono (in[0][j], out[0][j]);
            else
                processStereo (in[0][j], in[1][j], out[0][j], out[1][j]);
            afterFrames (j, 1);
            ++j;
        }
    }

    //==============================================================================
    // Instance 0 while the cross-fade value is above 0.5, else instance 1.
    int getAudibleInstanceIndex() const noexcept { return m_crossfade.getValue() > 0.5f ? 0 : 1; }
    // Requires init.
    Algorithm& getAudibleInstance() { return m_instances[size_t (getAudibleInstanceIndex())]; }
    bool isCrossfadeRunning() const noexcept { return !m_crossfade.isFinished(); }
    // Delay of the oversampling stages in host-rate samples.
    int getOversamplingLatency() const noexcept { return m_oversamplingLatency; }

    //==============================================================================
    KV_ParameterStack m_masterStack;
    // The transform buffers of both instances (before them: it outlives them).
    std::unique_ptr<KV_FftScratch> m_fftScratch = std::make_unique<KV_FftScratch>();
    std::vector<Algorithm> m_instances;
    std::unique_ptr<KV_Algorithm_GUI_Bridge> m_guiBridge;
    KV_LinearFade m_crossfade;    // weight of instance 0; instance 1 gets one minus it
    bool m_reinitPending = false; // a re-initialisation waits for the cross-fade to end
    float m_fadeWindowMs = DEFAULT_FADE_MS;
    float m_fadeWaitMs = DEFAULT_FADE_MS;
    float m_defaultFadeWindowMs = DEFAULT_FADE_MS; // copied into the pair above by init
    float m_defaultFadeWaitMs = DEFAULT_FADE_MS;
    float m_msPerProcessingSample = 1000.0f / 44100.0f;
    int m_audibleInstance = -1; // the instance last linked to the bridge
    // Index 0 the mono or left channel, 1 the right channel (or the mono sidechain).
    std::array<std::unique_ptr<Interpolator2x>, 2> m_up2x;
    std::array<std::unique_ptr<Decimator2x>, 2> m_down2x;
    std::array<std::unique_ptr<Interpolator4x>, 2> m_up4x;
    std::array<std::unique_ptr<Decimator4x>, 2> m_down4x;
    std::array<std::unique_ptr<Interpolator4x>, 2> m_up8x; // behind the x2 interpolator
    std::array<std::unique_ptr<Decimator4x>, 2> m_down8x;  // before the x2 decimator
    int m_oversampling = 1;                                // processing rate / host rate: 1, 2, 4 or 8
    int m_oversamplingLatency = 0;                         // host-rate samples

private:
    enum class Call
    {
        Mono,
        Stereo,
        MonoSidechain,
        StereoSidechain
    };

    // Whether the algorithm offers processRunView<1> (const double* const*, int, const double**, int&):
    // processRun that leaves its output frames where they are (see KV_Lumbra_Algorithm).
    template <typename A, typename = void>
    struct HasRunView : std::false_type
    {
    };
    template <typename A>
    struct HasRunView<A, std::void_t<decltype (std::declval<A&>().template processRunView<1> (
                             static_cast<const double* const*> (nullptr), 0, static_cast<const double**> (nullptr),
                             std::declval<int&>()))>> : std::true_type
    {
    };

    // Whether the algorithm offers processRun<1> (const double* const*, double* const*, int).
    template <typename A, typename = void>
    struct HasRun : std::false_type
    {
    };
    template <typename A>
    struct HasRun<A, std::void_t<decltype (std::declval<A&>().template processRun<1> (
                         static_cast<const double* const*> (nullptr), static_cast<double* const*> (nullptr), 0))>>
        : std::true_type
    {
    };

    // The one instance that runs when a frame would change nothing but that instance: no
    // flush or re-initialisation due, the cross-fade at rest on 0 or 1 with the bridge linked
    // to the audible instance, no oversampling, and no ramp in the instance. -1 otherwise.
    int bulkInstance() const noexcept
    {
        if (m_instances.size() != 2 || isFlushDue() || m_reinitPending || isSupportedFactor (m_oversampling)
            || m_masterStack.m_classChangeCount[size_t (KV_Parameter::UPDATE_REINIT)] > 0 || !m_crossfade.isFinished())
            return -1;
        const float v = m_crossfade.getValue();
        const int running = v == 1.0f ? 0 : (v == 0.0f ? 1 : -1);
        if (running < 0 || running != getAudibleInstanceIndex() || running != m_audibleInstance
            || m_instances[size_t (running)].m_params.m_isSmoothing)
            return -1;
        return running;
    }

    // mixAlone of x[0..available) followed by n - available zeros, into y.
    static bool mixAloneFrom (const double* x, int available, double* y, int n, double v, int running) noexcept
    {
        return kv_simd::mix_alone (x, size_t (std::max (available, 0)), y, size_t (std::max (n, 0)), v, running == 0);
    }

    // y = v y + (1 - v) 0 (instance 0 alone) or v 0 + (1 - v) y (instance 1 alone), as the
    // frame's mix gives it; true when every result is a finite number.
    static bool mixAlone (double* y, int n, double v, int running) noexcept
    {
        return kv_simd::mix_alone (y, size_t (std::max (n, 0)), y, size_t (std::max (n, 0)), v, running == 0);
    }

    // Frames [first, first + count) in bulk while bulkInstance() allows it: as many as the
    // algorithm takes without completing a block. Returns how many were processed.
    template <int C, bool FiniteInputs>
    int processBulk (const double* const* in, double* const* out, int first, int count)
    {
        const int running = bulkInstance();
        if (running < 0)
            return 0;

        // Inputs that may not be numbers go through a buffer of this many frames at a time.
        constexpr int CHUNK = 64;
        Algorithm& instance = m_instances[size_t (running)];
        const double v = double (m_crossfade.getValue());
        int done = 0;
        while (done < count)
        {
            double x[C][FiniteInputs ? 1 : CHUNK];
            const double* xs[C];
            double* ys[C];
            const int n = FiniteInputs ? count - done : std::min (CHUNK, count - done);
            for (int c = 0; c < C; ++c)
            {
                if constexpr (FiniteInputs)
                {
                    xs[c] = in[c] + first + done;
                }
                else
                {
                    kv_simd::finite_or_zero (in[c] + first + done, x[c], size_t (n));
                    xs[c] = x[c];
                }
                ys[c] = out[c] + first + done;
            }

            // The other instance does not run: its output counts as 0, mixed in as a frame mixes
            // it (from where the instance keeps its frames, or in place).
            bool finite = true;
            int taken = 0;
            if constexpr (HasRunView<Algorithm>::value)
            {
                const double* delayed[C] = {};
                int available = 0;
                taken = instance.template processRunView<C> (xs, n, delayed, available);
                for (int c = 0; c < C; ++c)
                    finite = mixAloneFrom (delayed[c], available, ys[c], taken, v, running) && finite;
            }
            else
            {
                taken = instance.template processRun<C> (xs, ys, n);
                for (int c = 0; c < C; ++c)
                    finite = mixAlone (ys[c], taken, v, running) && finite;
            }
            if (!finite)
            {
                for (int c = 0; c < C; ++c)
                    kv_simd::finite_or_zero (ys[c], ys[c], size_t (taken));
                m_pathNeedsFlush = true;
            }
            done += taken;
            if (taken < n || m_pathNeedsFlush)
                break;
        }
        return done;
    }

    bool isFlushDue() const noexcept
    {
        return m_masterStack.m_classChangeCount[size_t (KV_Parameter::UPDATE_FLUSH)] > 0 || m_pathNeedsFlush;
    }
    static bool isSupportedFactor (int f) noexcept { return f == 2 || f == 4 || f == 8; }

    bool isInstanceRunning (int i) const noexcept
    {
        const float v = m_crossfade.getValue();
        return !m_crossfade.isFinished() || (i == 0 ? v > 0.0f : v < 1.0f);
    }

    // Host rate x oversampling factor from the master entries (0 when the rate is missing or
    // not a positive finite number). `factor` receives the factor entry's integer part (0 when
    // missing or out of reason).
    float processingRateOfMaster (int& factor) const
    {
        const KV_Parameter* rateEntry = m_masterStack.find (Algorithm::hostSampleRateIndex());
        const KV_Parameter* factorEntry = m_masterStack.find (Algorithm::oversamplingIndex());
        const float hostRate = rateEntry != nullptr ? rateEntry->current : 0.0f;
        const float f = factorEntry != nullptr ? factorEntry->current : 0.0f;
        factor = (f >= 1.0f && f <= float (MAX_OVERSAMPLING)) ? int (f) : 0;

        const float rate = hostRate * float (isSupportedFactor (factor) ? factor : 1);
        return std::isfinite (rate) && rate > 0.0f ? rate : 0.0f;
    }

    // The instances' ramps are timed by the master's rate, which they follow when they adopt.
    void followProcessingRate (float processingRate)
    {
        if (processingRate > 0.0f && m_masterStack.m_sampleRate != processingRate)
            m_masterStack.setSampleRate (processingRate);
    }

    // With K the non-zero side taps of one half-band stage: 2: K - 1; 4: (K - 1) / 2 + K;
    // 8: the x4 delay / 2 + K - 1; otherwise 0.
    int latencyForFactor (int factor) const noexcept
    {
        if (m_down2x[0] == nullptr)
            return 0;
        const int k = int (m_down2x[0]->getBranchLength());
        const int x2 = k - 1;
        const int x4 = (k - 1) / 2 + k;
        switch (factor)
        {
            case 2:
                return x2;
            case 4:
                return x4;
            case 8:
                return x4 / 2 + x2;
            default:
                return 0;
        }
    }

    void clearStages()
    {
        for (int c = 0; c < 2; ++c)
        {
            if (m_up2x[size_t (c)] != nullptr)
                m_up2x[size_t (c)]->clear();
            if (m_down2x[size_t (c)] != nullptr)
                m_down2x[size_t (c)]->clear();
            if (m_up4x[size_t (c)] != nullptr)
                m_up4x[size_t (c)]->clear();
            if (m_down4x[size_t (c)] != nullptr)
                m_down4x[size_t (c)]->clear();
            if (m_up8x[size_t (c)] != nullptr)
                m_up8x[size_t (c)]->clear();
            if (m_down8x[size_t (c)] != nullptr)
                m_down8x[size_t (c)]->clear();
        }
    }

    // A window that ends (a non-positive or unreadable one makes the fade a jump) and a wait
    // that is a number.
    float usableFadeWindow() const noexcept
    {
        return std::isfinite (m_fadeWindowMs) && m_fadeWindowMs > 0.0f ? m_fadeWindowMs
                                                                       : std::numeric_limits<float>::min();
    }
    float usableFadeWait() const noexcept { return std::isfinite (m_fadeWaitMs) ? m_fadeWaitMs : 0.0f; }

    //==============================================================================
    static constexpr int channelsOf (Call call)
    {
        return call == Call::Stereo || call == Call::StereoSidechain ? 2 : 1;
    }

    template <Call call>
    static void runInstance (Algorithm& a, const double* in, const double* sidechain, double* out)
    {
        a.m_params.smoothAll (1);
        if constexpr (call == Call::Mono)
            a.Algorithm::processMono (in[0], out[0]);
        else if constexpr (call == Call::Stereo)
            a.Algorithm::processStereo (in[0], in[1], out[0], out[1]);
        else if constexpr (call == Call::MonoSidechain)
            a.Algorithm::processMonoSidechain (in[0], sidechain[0], out[0]);
        else
            a.Algorithm::processStereoSidechain (in[0], in[1], sidechain[0], sidechain[1], out[0], out[1]);
    }

    // One processing-rate frame: the bookkeeping, the running instances, the mix.
    template <Call call>
    void processSubFrame (const double* in, const double* sidechain, double* out)
    {
        processCommonBase();

        double out0[2] = {};
        double out1[2] = {};
        if (isInstanceRunning (0))
            runInstance<call> (m_instances[0], in, sidechain, out0);
        if (isInstanceRunning (1))
            runInstance<call> (m_instances[1], in, sidechain, out1);

        const double v = double (m_crossfade.getValue());
        for (int c = 0; c < channelsOf (call); ++c)
        {
            const double mixed = v * out0[c] + (1.0 - v) * out1[c];
            if (std::isfinite (mixed))
            {
                out[c] = mixed;
            }
            else
            {
                out[c] = 0.0;
                m_pathNeedsFlush = true;
            }
        }
    }

    void upsample (int c, double x, double* out, int factor)
    {
        const auto ch = size_t (c);
        if (factor == 4)
        {
            m_up4x[ch]->processSample (x, out);
            return;
        }

        double two[2];
        m_up2x[ch]->pushSample (x);
        m_up2x[ch]->getSamples (factor == 2 ? out : two);
        if (factor == 8)
        {
            m_up8x[ch]->processSample (two[0], out);
            m_up8x[ch]->processSample (two[1], out + 4);
        }
    }

    double downsample (int c, const double* in, int factor)
    {
        const auto ch = size_t (c);
        if (factor == 2)
            return m_down2x[ch]->processSample (in);
        if (factor == 4)
            return m_down4x[ch]->processSample (in);

        const double two[2] = {m_down8x[ch]->processSample (in), m_down8x[ch]->processSample (in + 4)};
        return m_down2x[ch]->processSample (two);
    }

    template <Call call>
    void processFrame (const double* in, const double* sidechain, double* out)
    {
        if (m_instances.size() != 2)
            return; // not initialised: silence

        // A due flush comes before the up-sampling, so that no sample of the old histories
        // reaches the cleared stages; the frame then runs at the new factor.
        if (isFlushDue())
            flush();

        constexpr int channels = channelsOf (call);
        const int factor = m_oversampling;
        if (!isSupportedFactor (factor))
        {
            processSubFrame<call> (in, sidechain, out);
            return;
        }

        double up[2][MAX_OVERSAMPLING];
        double upSidechain[MAX_OVERSAMPLING];
        double down[2][MAX_OVERSAMPLING];

        for (int c = 0; c < channels; ++c)
            upsample (c, in[c], up[c], factor);
        if constexpr (call == Call::MonoSidechain)
            upsample (1, sidechain[0], upSidechain, factor);

        for (int k = 0; k < factor; ++k)
        {
            double frameIn[2] = {up[0][k], channels == 2 ? up[1][k] : 0.0};
            double frameSidechain[2] = {};
            if constexpr (call == Call::MonoSidechain)
                frameSidechain[0] = upSidechain[k];
            else if constexpr (call == Call::StereoSidechain)
            {
                frameSidechain[0] = sidechain[0];
                frameSidechain[1] = sidechain[1];
            }

            double frameOut[2] = {};
            processSubFrame<call> (frameIn, frameSidechain, frameOut);
            for (int c = 0; c < channels; ++c)
                down[c][k] = frameOut[c];
        }

        for (int c = 0; c < channels; ++c)
            out[c] = kv_simd::finite_or_zero (downsample (c, down[c], factor));
    }

    bool m_pathNeedsFlush = false; // an instance produced a sample that is not a number
};
