// The host's own calls into the built module while the plug-in's editor is attached in a plain
// host (not built on JUCE), whose run loop drives the plug-in's: what the plug-in has to tell the
// host after a call (a program's values to read again, a new latency) reaches it on the host's
// UI thread through that run loop once the call has returned, never inside the call, and the
// values and latency the host reads right after the call are already the new ones.

#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <vector>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

// The plug-in's latency at 48 kHz in each channel mode.
constexpr int lrLatency = 4095;
constexpr int msLatency = 6143;
} // namespace

TEST (HostEditor, ThePluginTellsAPlainHostAfterItsCallsOnItsUiThreadThroughItsRunLoop)
{
    juce::String error;
    auto host = lumbra_host::PlainHostWindow::open (bundle(), error);
    ASSERT_NE (host, nullptr) << error;
    host->activate (48000.0);
    ASSERT_EQ (host->latency(), msLatency);
    const auto msState = host->saveState();

    struct Step
    {
        const char* what;
        std::function<void()> call;
        const char* mode;
        int latency;
    };
    std::vector<char> lrState;
    const Step steps[] = {
        {"the program Default L-R", [&] { host->selectProgram ("Default L-R"); }, "L/R", lrLatency},
        {"the program Default", [&] { host->selectProgram ("Default"); }, "M/S", msLatency},
        {"a state saved in L/R", [&] { host->loadState (lrState); }, "L/R", lrLatency},
        {"a state saved in M/S", [&] { host->loadState (msState); }, "M/S", msLatency},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = host->restarts();
        step.call();
        EXPECT_EQ (host->restarts().insideACall, 0) << "a host that locks across its call hangs here";
        EXPECT_EQ (host->parameterText ("Ch Mode"), step.mode);

        // Told once the call has returned, on this thread (the host's run loop runs in its
        // message loop): the values to read again, and the latency, which the host has not read.
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
            [&]
            {
                const auto now = host->restarts();
                return now.onThisThread > before.onThisThread && now.latencyRead == step.latency &&
                       (now.flags & Steinberg::Vst::kParamValuesChanged) != 0;
            }));
        const auto after = host->restarts();
        EXPECT_EQ (after.insideACall, 0);
        EXPECT_EQ (after.onAnotherThread, 0);
        EXPECT_EQ (host->latency(), step.latency);

        if (lrState.empty())
            lrState = host->saveState();
    }
}
