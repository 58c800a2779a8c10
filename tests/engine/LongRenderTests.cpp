// Long renders through the whole processor, pinned by a hash of every output sample: any change
// of the signal path that is meant to keep the output as it is (a faster loop, a fused pass, a
// shared table) must leave these hashes alone.
//
// The output depends on the FFT plans, and FFTW chooses its estimated plans by the processor's
// vector units: the table holds for the plans named by `PLANS` (a hash of FFTW's own
// description of every plan the renders use). Test processes have no wisdom, so they run on
// estimated plans; elsewhere (other plans) the test prints the hashes it finds and is skipped.

#include "KV_FftPlanner.h"
#include "KV_SimdMath.h"
#include "LumbraProcessorRig.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace lumbra_test;

namespace
{
std::uint64_t fnv1a (const void* data, size_t bytes, std::uint64_t h = 0xcbf29ce484222325ull)
{
    const auto* p = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

template <typename T>
std::uint64_t hashOf (const juce::AudioBuffer<T>& b)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int c = 0; c < b.getNumChannels(); ++c)
        h = fnv1a (b.getReadPointer (c), sizeof (T) * size_t (b.getNumSamples()), h);
    return h;
}

// The programme with a slow swell on each channel (out of step), silence from `silentFrom` for
// `silentFor` samples and, with `bursts`, samples that are not numbers now and then: the
// followers, the gate and the guards all have something to do.
template <typename T>
juce::AudioBuffer<T> longProgramme (int channels, int samples, double rate, unsigned seed, int silentFrom,
                                    int silentFor, bool bursts)
{
    auto b = programme<T> (channels, samples, 0.25, seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const double t = double (i) / rate;
            const double swell = 0.55 + 0.45 * std::sin (2.0 * M_PI * (0.13 + 0.07 * c) * t + c);
            T v = T (double (b.getSample (c, i)) * swell);
            if (i >= silentFrom && i < silentFrom + silentFor)
                v = T (0);
            if (bursts && i % 48011 < 3)
                v = i % 2 == 0 ? std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::infinity();
            b.setSample (c, i, v);
        }
    return b;
}

struct Edit
{
    double atSeconds;
    std::function<void (ProcessorRig&)> apply;
};

Edit host (double at, int id, double logical)
{
    return {at, [id, logical] (ProcessorRig& rig) { rig.setFromHost (id, logical); }};
}

Edit hostBypass (double at, bool on)
{
    return {at, [on] (ProcessorRig& rig) { rig.p.getBypassParameter()->setValue (on ? 1.0f : 0.0f); }};
}

struct Case
{
    const char* name;
    const char* program;
    double rate;
    int channels;
    bool doublePrecision;
    std::vector<int> blocks; // host block sizes, taken in turn
    double seconds;
    std::vector<Edit> edits;
    bool silenceAndBursts;
    std::uint64_t expected;
};

void selectProgram (LumbraProcessor& p, const juce::String& name)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        if (p.getProgramName (i) == name)
        {
            p.setCurrentProgram (i);
            return;
        }
    FAIL() << "no program " << name;
}

template <typename T>
std::uint64_t render (const Case& c)
{
    ProcessorRig rig;
    selectProgram (rig.p, c.program);
    rig.prepare (c.rate, c.blocks[0], c.channels);

    const int samples = int (c.seconds * c.rate);
    const auto input =
        longProgramme<T> (c.channels, samples, c.rate, 101, c.silenceAndBursts ? int (3.0 * c.rate) : samples,
                          int (0.9 * c.rate), c.silenceAndBursts);
    juce::AudioBuffer<T> output (c.channels, samples);
    juce::AudioBuffer<T> buffer;
    size_t nextBlock = 0;
    size_t nextEdit = 0;
    for (int start = 0; start < samples;)
    {
        while (nextEdit < c.edits.size() && double (start) >= c.edits[nextEdit].atSeconds * c.rate)
            c.edits[nextEdit++].apply (rig);
        const int n = std::min (c.blocks[nextBlock], samples - start);
        nextBlock = (nextBlock + 1) % c.blocks.size();
        buffer.setSize (c.channels, n, false, false, true);
        for (int ch = 0; ch < c.channels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, start, n);
        rig.block (buffer);
        for (int ch = 0; ch < c.channels; ++ch)
            output.copyFrom (ch, start, buffer, ch, 0, n);
        start += n;
    }
    return hashOf (output);
}

// FFTW's description of the plans of the sizes the renders use.
std::uint64_t planHash()
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const int n : {4096, 8192, 16384, 32768})
    {
        const auto& plans = KV_FftPlanner::shared().plans ({true, n, 0});
        for (void* plan : {plans.forward, plans.backward})
        {
            if (plan == nullptr)
                continue;
            char* text = fftwf_sprint_plan (static_cast<fftwf_plan> (plan));
            h = fnv1a (text, std::strlen (text), h);
            std::free (text);
        }
    }
    return h;
}

// The plans the table below was rendered on.
constexpr std::uint64_t PLANS = 0x0b3fcfebee231059ull;
} // namespace

TEST (LongRenders, EveryOutputSampleStaysAsItWas)
{
    const std::vector<int> b512{512};
    const std::vector<Case> cases{
        {"M/S 44.1 kHz", "Default", 44100.0, 2, false, b512, 20.0, {}, false, 0x6f7c0c0d253c6a08ull},
        {"M/S 48 kHz", "Default", 48000.0, 2, false, b512, 30.0, {}, false, 0x1a45540a89a17c2dull},
        {"M/S 96 kHz", "Default", 96000.0, 2, false, b512, 15.0, {}, false, 0xa5170774e5ee57ecull},
        {"M/S 88.2 kHz", "Default", 88200.0, 2, false, {441}, 10.0, {}, false, 0x8948361fdac005f4ull},
        {"L/R 44.1 kHz", "Default L-R", 44100.0, 2, false, b512, 20.0, {}, false, 0xffab2fad0cd35bc6ull},
        {"L/R 48 kHz", "Default L-R", 48000.0, 2, false, b512, 30.0, {}, false, 0x89c9451c7954b1c1ull},
        {"L/R 96 kHz", "Default L-R", 96000.0, 2, false, b512, 15.0, {}, false, 0x98174418705a05e8ull},
        {"Vinyl Step 1 L-R", "Vinyl Step 1 L-R", 48000.0, 2, false, b512, 12.0, {}, false, 0x297dac3d283e915cull},
        {"Vinyl Step 2 M-S", "Vinyl Step 2 M-S", 48000.0, 2, false, b512, 12.0, {}, false, 0xaeee8ecd783e3031ull},
        {"Wide Compacter", "Wide Compacter", 48000.0, 2, false, b512, 12.0, {}, false, 0x5165fcd8f68bf05full},
        {"M/S 48 kHz, double", "Default", 48000.0, 2, true, {480, 37, 1024}, 12.0, {}, false, 0xd5a0abdba2a1e7faull},
        {"L/R 44.1 kHz, double", "Default L-R", 44100.0, 2, true, {333}, 12.0, {}, false, 0xca485d45574bf528ull},
        {"mono 48 kHz", "Default", 48000.0, 1, false, b512, 10.0, {}, false, 0x64f5115e350b3058ull},
        {"192 kHz in 64-sample blocks", "Default", 192000.0, 2, false, {64}, 4.0, {}, false, 0xd5d8b4f205765644ull},
        {"silence and bursts", "Default", 48000.0, 2, false, b512, 12.0, {}, true, 0x2315b8b51e61e048ull},
        {"silence and bursts, L/R",
         "Default L-R",
         44100.0,
         2,
         false,
         {256, 1000},
         12.0,
         {},
         true,
         0xccf83a04352ba789ull},
        {"edits while playing",
         "Default",
         48000.0,
         2,
         false,
         {512, 64, 2048, 300},
         24.0,
         {host (2.0, KVP.width, 3.0), host (4.0, KVP.depth, 6.5), host (5.5, KVP.vovozad, 40.0),
          host (7.0, KVP.width_pre, 0.0), host (9.0, KVP.bands, 12.0), host (10.5, KVP.timing, 600.0),
          host (12.0, KVP.ch_mode, 0.0), host (14.0, KVP.target, 5.0), host (15.0, KVP.delta, 1.0),
          host (16.5, KVP.delta, 0.0), hostBypass (18.0, true), hostBypass (19.5, false), host (21.0, KVP.ch_mode, 1.0),
          host (22.0, KVP.vovozad_active, 0.0)},
         false,
         0x6957cd6956384fb6ull},
    };

    // Every case with the vector kernels as this processor runs them, then with the narrower
    // ones (the same bits by design).
    std::vector<std::uint64_t> found, narrow;
    for (const auto& c : cases)
        found.push_back (c.doublePrecision ? render<double> (c) : render<float> (c));
    const bool hadWide = kv_simd::wide_enabled();
    kv_simd::set_wide_enabled (false);
    for (const auto& c : cases)
        narrow.push_back (c.doublePrecision ? render<double> (c) : render<float> (c));
    kv_simd::set_wide_enabled (hadWide);

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (narrow[i], found[i]) << cases[i].name << ": the narrower kernels differ";

    const auto plans = planHash();
    if (plans != PLANS)
    {
        std::printf ("Plans 0x%016llxull; hashes:\n", (unsigned long long) plans);
        for (size_t i = 0; i < cases.size(); ++i)
            std::printf ("  %-32s 0x%016llxull\n", cases[i].name, (unsigned long long) found[i]);
        GTEST_SKIP() << "the table was rendered on other FFT plans";
    }
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (found[i], cases[i].expected) << cases[i].name << ": 0x" << std::hex << found[i];
}
