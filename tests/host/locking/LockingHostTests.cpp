// The built module in a host that locks inside its callbacks, as DAWs do (LockingHost.h): the
// plug-in holds none of its locks while it calls the host, and what the host does under its lock
// waits for none of the plug-in's threads that may be inside such a call.

#include "EditorWindow.h"
#include "LockingHost.h"

#include <gtest/gtest.h>

namespace
{
juce::File builtBundle() { return juce::File (LUMBRA_BUILT_VST3); }

// The plug-in's latency at 48 kHz in each channel mode.
struct ModeLatency
{
    const char* mode;
    int latency;
};
constexpr ModeLatency lr{"L/R", 4095};
constexpr ModeLatency ms{"M/S", 6143};

// The locking host with the built plug-in playing in L/R, its latency reported; null (the
// failure recorded) when it cannot be opened.
std::unique_ptr<lumbra_host::LockingHost> hostInLR()
{
    juce::String error;
    if (!lumbra_host::openDisplay (error))
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto host = lumbra_host::LockingHost::open (builtBundle(), 48000.0, 512, error);
    if (host == nullptr)
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    host->setModeInNextBlock (lr.mode);
    host->waitForLatency (lr.latency);
    return host;
}
} // namespace

// A latency the audio side finds reaches the host from the plug-in's message thread. Forced
// order: the host's GUI thread takes the host lock for its work while that report is on its way,
// and the report's callback then waits for the host lock. A state load releases and prepares the
// plug-in, which must not wait for anything the report holds; a new instance must not wait for
// the plug-in's message thread, which is inside the host. A wait of the host's that a hang
// outlasts ends the program, describing its threads. After each mode change the host reads the
// new mode's latency in the report.
TEST (LockingHost, ALatencyReportNeverHoldsUpWhatTheHostDoesUnderItsLock)
{
    using Work = lumbra_host::LockingHost::GuiWork;
    struct Row
    {
        const char* what;
        Work work;
    };
    for (const auto& row : {Row{"a state load", Work::loadAState}, Row{"a new instance", Work::createAnInstance}})
    {
        SCOPED_TRACE (row.what);
        auto host = hostInLR();
        ASSERT_NE (host, nullptr);

        host->beforeEachCallbackFromAnotherThread (row.work);
        for (const auto& next : {ms, lr, ms, lr})
        {
            SCOPED_TRACE (next.mode);
            const auto reports = host->reportsFromAnotherThread();
            const auto worked = host->statesLoaded() + host->instancesCreated();
            host->setModeInNextBlock (next.mode);
            host->waitForReportFromAnotherThread (reports, next.latency);
            EXPECT_GT (host->statesLoaded() + host->instancesCreated(), worked);
        }
        host->beforeEachCallbackFromAnotherThread (Work::none);
        EXPECT_GT (host->blocksProcessed(), 0);
    }
}

// A latency report from the plug-in's message thread, and the host ending the instance meanwhile
// (as JUCE's host does): the GUI thread takes its handler back from the controller and lets go of
// its own reference while the report's call is on its way. The plug-in holds a reference to the
// handler for as long as it calls it, so no part of the call runs in a handler a DAW would have
// deleted, and lets go of that reference once the call has returned.
TEST (LockingHost, ThePluginHoldsTheHostsHandlerForAsLongAsItCallsItFromItsOwnThread)
{
    auto host = hostInLR();
    ASSERT_NE (host, nullptr);

    host->beforeEachCallbackFromAnotherThread (lumbra_host::LockingHost::GuiWork::takeBackTheHandler);
    const auto reports = host->reportsFromAnotherThread();
    host->setModeInNextBlock (ms.mode);
    host->waitForReportFromAnotherThread (reports, ms.latency);
    EXPECT_EQ (host->handlersTakenBack(), 1);
    EXPECT_EQ (host->waitUntilTheHandlerIsLetGo(), 0)
        << "calls of the plug-in's ran in the host's handler after its last reference was let go";
}
