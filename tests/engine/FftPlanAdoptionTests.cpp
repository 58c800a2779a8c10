// The first run of a process without FFTW wisdom: the background job measures the plans, and
// processors move to them at a prepare at which no other instance plays. Run in a process of
// its own with the job allowed (the test launcher switches it off).

#include "KV_FftPlanner.h"
#include "LumbraProcessorRig.h"
#include "ParamList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace lumbra_test;

namespace
{
constexpr const char* CHILD = "LUMBRA_TEST_PLAN_ADOPTION";
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * size_t (a.getNumSamples())) != 0)
            return false;
    return true;
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double d = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            d = std::max (d, std::abs (double (a.getSample (c, i)) - double (b.getSample (c, i))));
    return d;
}

KV_FftPlanner::Quality quality (int n) { return KV_FftPlanner::shared().plans ({true, n, 0}).quality; }
} // namespace

// The part that runs in the fresh process.
TEST (FftPlanAdoption, InAFreshProcess)
{
    if (std::getenv (CHILD) == nullptr)
        GTEST_SKIP() << "run by AtTheFirstPrepareAfterTheJobAtWhichNoOtherInstancePlays";

    using Quality = KV_FftPlanner::Quality;
    auto& planner = KV_FftPlanner::shared();
    const auto input = programme<float> (2, int (2 * RATE), 0.2, 5);

    // Two instances play on estimated plans while the job measures.
    ProcessorRig a, b;
    a.prepare (RATE, BLOCK);
    b.prepare (RATE, BLOCK);
    ASSERT_EQ (quality (4096), Quality::Estimate);
    const auto estimated = a.run (input, BLOCK);
    planner.waitForJob();
    ASSERT_TRUE (KV_FftPlanner::wisdomFile (juce::File (ParamList::getConfigFileFullPath ({})), true).existsAsFile());

    // The file is written, but each prepares while the other plays: they keep the plans they
    // share, and render as before.
    b.prepare (RATE, BLOCK);
    a.prepare (RATE, BLOCK);
    EXPECT_EQ (planner.generation(), 0u);
    EXPECT_EQ (quality (4096), Quality::Estimate);
    EXPECT_TRUE (identical (a.run (input, BLOCK), estimated));
    EXPECT_TRUE (identical (b.run (input, BLOCK), estimated));

    // Both stop; the next prepare moves the process to the measured plans.
    a.p.releaseResources();
    b.p.releaseResources();
    a.prepare (RATE, BLOCK);
    EXPECT_EQ (planner.generation(), 1u);
    EXPECT_EQ (quality (4096), Quality::Measured);
    EXPECT_EQ (quality (8192), Quality::Measured);
    const auto measured = a.run (input, BLOCK);
    EXPECT_FALSE (identical (measured, estimated));              // other plans round otherwise...
    EXPECT_LT (largestDifference (measured, estimated), 1.0e-5); // ... and by that alone

    // Instances prepared from now on, old or new, render with them too.
    b.prepare (RATE, BLOCK);
    ProcessorRig c;
    c.prepare (RATE, BLOCK);
    EXPECT_TRUE (identical (b.run (input, BLOCK), measured));
    EXPECT_TRUE (identical (c.run (input, BLOCK), measured));
}

TEST (FftPlanAdoption, AtTheFirstPrepareAfterTheJobAtWhichNoOtherInstancePlays)
{
    const juce::String job = juce::SystemStats::getEnvironmentVariable ("LUMBRA_NO_WISDOM_JOB", {});
    ASSERT_EQ (0, ::setenv (CHILD, "1", 1));
    ASSERT_EQ (0, ::unsetenv ("LUMBRA_NO_WISDOM_JOB"));
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray (self, "--gtest_filter=FftPlanAdoption.InAFreshProcess"));
    ::unsetenv (CHILD);
    if (job.isNotEmpty())
        ::setenv ("LUMBRA_NO_WISDOM_JOB", job.toRawUTF8(), 1);
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (120000));
    EXPECT_EQ (0u, child.getExitCode()) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}
