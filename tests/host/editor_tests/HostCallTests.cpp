// The host's own calls into the built module while the plug-in's editor is attached in a plain
// host (not built on JUCE), whose run loop drives the plug-in's: what the plug-in has to tell the
// host after a call (a program's values to read again, a new latency) reaches it on the host's
// UI thread, as VST3 asks, and the values and latency the host reads right after the call are the
// new ones. A host in general is told inside its call, before it returns; one that locks inside
// its callbacks (Ardour) once the call has returned, through its run loop.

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

TEST (HostEditor, ThePluginTellsTheHostOnItsUiThreadInsideItsCallsOrAfterThemWhereItLocksInItsCallbacks)
{
    struct Host
    {
        const char* name;
        bool toldInsideTheCall;
    };
    for (const auto& which : {Host{"Plain test host", true}, Host{"Ardour", false}})
    {
        SCOPED_TRACE (which.name);
        juce::String error;
        auto host = lumbra_host::PlainHostWindow::open (bundle(), error, which.name);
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
            EXPECT_EQ (host->parameterText ("Ch Mode"), step.mode);
            if (which.toldInsideTheCall)
            {
                // The values to read again, and the latency, which the host has not read yet.
                const auto after = host->restarts();
                EXPECT_GT (after.insideACall, before.insideACall);
                EXPECT_EQ (after.latencyRead, step.latency);
                EXPECT_NE (after.flags & Steinberg::Vst::kParamValuesChanged, 0);
            }
            else
            {
                EXPECT_EQ (host->restarts().insideACall, 0) << "a host that locks across its call hangs here";

                // Told once the call has returned, on this thread (the host's run loop runs in its
                // message loop).
                EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
                    [&]
                    {
                        const auto now = host->restarts();
                        return now.onThisThread > before.onThisThread && now.latencyRead == step.latency &&
                               (now.flags & Steinberg::Vst::kParamValuesChanged) != 0;
                    }));
                EXPECT_EQ (host->restarts().insideACall, 0);
            }
            EXPECT_EQ (host->restarts().onAnotherThread, 0);
            EXPECT_EQ (host->latency(), step.latency);

            if (lrState.empty())
                lrState = host->saveState();
        }
    }
}
