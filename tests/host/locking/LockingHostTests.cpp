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

        host->beforeEachLatencyReportFromAnotherThread (row.work);
        for (const auto& next : {ms, lr, ms, lr})
        {
            SCOPED_TRACE (next.mode);
            const auto reports = host->reportsFromAnotherThread();
            const auto worked = host->statesLoaded() + host->instancesCreated();
            host->setModeInNextBlock (next.mode);
            host->waitForReportFromAnotherThread (reports, next.latency);
            EXPECT_GT (host->statesLoaded() + host->instancesCreated(), worked);
        }
        host->beforeEachLatencyReportFromAnotherThread (Work::none);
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

    host->beforeEachLatencyReportFromAnotherThread (lumbra_host::LockingHost::GuiWork::takeBackTheHandler);
    const auto reports = host->reportsFromAnotherThread();
    host->setModeInNextBlock (ms.mode);
    host->waitForReportFromAnotherThread (reports, ms.latency);
    EXPECT_EQ (host->handlersTakenBack(), 1);
    EXPECT_EQ (host->waitUntilTheHandlerIsLetGo(), 0)
        << "calls of the plug-in's ran in the host's handler after its last reference was let go";
}

// A host that reads the latency between two changes of Ch Mode that reach the plug-in's message
// thread in one turn is told of the last. Forced order: the host's callback for the report of
// M/S, once it has read 6143, holds the plug-in's message thread while the audio thread plays
// the modes of the row and the GUI thread reads the latency between them; the message thread
// then finds them all at once. Where JUCE's own latency ends where it was (M/S, L/R, M/S), the
// plug-in said nothing, and the host kept the L/R latency it read in between.
TEST (LockingHost, AHostThatReadsTheLatencyBetweenTwoModeChangesIsToldOfTheLast)
{
    struct Row
    {
        const char* what;
        std::vector<const char*> steps; // a mode played, or "read": the host reads the latency
        ModeLatency last;
    };
    const Row rows[] = {
        {"L/R, read, M/S", {"L/R", "read", "M/S"}, ms},
        {"L/R, M/S, read, L/R", {"L/R", "M/S", "read", "L/R"}, lr},
        {"read, L/R, read, M/S, read, L/R, read, M/S", {"read", "L/R", "read", "M/S", "read", "L/R", "read", "M/S"}, ms},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto host = hostInLR();
        ASSERT_NE (host, nullptr);

        // The steps run inside the first report, which holds the only thread that reports.
        std::vector<int> readInBetween;
        int readInTheReport = -1;
        host->atTheEndOfTheNextLatencyReportFromAnotherThread (
            [&]
            {
                readInTheReport = host->latencyLastReported();
                for (const juce::String step : row.steps)
                {
                    if (step == "read")
                        readInBetween.push_back (host->readLatency());
                    else
                        host->playMode (step);
                }
            });
        const auto reports = host->reportsFromAnotherThread();
        host->setModeInNextBlock (ms.mode);

        // The host last read a latency other than the last mode's: a later report tells it of
        // the last.
        host->waitForReportFromAnotherThread (reports + 1, row.last.latency);
        EXPECT_EQ (host->latencyLastReported(), row.last.latency);
        EXPECT_EQ (readInTheReport, ms.latency);
        ASSERT_FALSE (readInBetween.empty());
        EXPECT_NE (readInBetween.back(), row.last.latency);
    }
}

// Ardour 7.3 to 8.6 hold their process lock, which is not recursive, across the calls they make
// into the plug-in when they load a preset (the program parameter, or the component's and the
// controller's states), and take it in restartComponent: a callback on the thread of the host's
// call before the call has returned waits for that thread for ever. The host here holds its lock
// across each call on its GUI thread and counts every callback made there meanwhile. A host that
// reads right after its calls finds the program's or the state's mode, and the latency of the
// output, which moves to the mode's delay as the audio goes on (at once after an activation);
// it hears of a new latency once its call has returned, from the plug-in's message thread (no
// editor is open).
TEST (LockingHost, NoCallbackComesInsideACallTheHostMakesUnderItsLock)
{
    using Host = lumbra_host::LockingHost;
    using Reads = Host::Reads;
    auto host = hostInLR();
    ASSERT_NE (host, nullptr);
    const auto lrState = host->saveState();
    std::vector<char> msState;

    struct Step
    {
        const char* what;
        std::function<Host::AfterTheCalls (Host&, Reads)> calls;
        Reads reads;
        ModeLatency expected;
        int latency; // the expected mode's, at the rate the step leaves
    };
    const auto program = [] (const char* name)
    { return [name] (Host& h, Reads r) { return h.selectProgram (name, r); }; };
    const Step steps[] = {
        {"the program Vinyl Step 2 M-S", program ("Vinyl Step 2 M-S"), Reads::latencyAndMode, ms, ms.latency},
        {"the program Default L-R", program ("Default L-R"), Reads::nothing, lr, lr.latency},
        {"a state saved in M/S", [&] (Host& h, Reads r) { return h.loadState (msState, r); }, Reads::latencyAndMode, ms,
         ms.latency},
        {"a state saved in L/R", [&] (Host& h, Reads r) { return h.loadState (lrState, r); }, Reads::nothing, lr,
         lr.latency},
        {"the mode M/S written", [] (Host& h, Reads r) { return h.writeMode (ms.mode, r); }, Reads::nothing, ms,
         ms.latency},
        {"an activation at 96 kHz", [] (Host& h, Reads r) { return h.reactivate (96000.0, r); }, Reads::latencyAndMode,
         ms, 12287},
        {"an activation at 48 kHz", [] (Host& h, Reads r) { return h.reactivate (48000.0, r); }, Reads::nothing, ms,
         ms.latency},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto reports = host->reportsFromAnotherThread();
        const auto restarts = host->valuesChangedRestarts();
        const auto after = step.calls (*host, step.reads);
        EXPECT_EQ (after.callbacksInsideTheCalls, 0) << "a DAW that locks as Ardour 7.3 does hangs here";

        // The mode at once; the latency at once after an activation (no audio has flowed
        // since), else from the block in which the output's delay moves, as the audio goes on.
        const bool read = step.reads == Reads::latencyAndMode;
        if (read)
            EXPECT_EQ (after.mode, step.expected.mode);
        if (read && juce::String (step.what).startsWith ("an activation"))
            EXPECT_EQ (after.latency, step.latency);
        else if (!read || after.latency != step.latency)
            host->waitForReportFromAnotherThread (reports, step.latency);

        // A program's values are read again once the call has returned.
        if (juce::String (step.what).startsWith ("the program"))
            host->waitForValuesChangedRestart (restarts);
        if (msState.empty())
            msState = host->saveState();
    }
    EXPECT_GT (host->blocksProcessed(), 0);
}

// Ardour 7.3 to 8.6 select a program (or load a preset) under their process lock, and may end
// the instance before they let go of it. The plug-in tells such a host what the call changed
// from its message thread once the call has returned, and that callback waits for the host
// lock. Forced order: the host, still holding the lock, ends the instance only once the
// callback waits for it (deactivation, then the controller's and the component's disconnection,
// termination and release); in the last rows it releases a view it made before and never
// attached after the component and before the controller, so that the view is the last to hold
// the plug-in's message thread. No part of the end may wait for the plug-in's message thread, which waits for the
// host: a release not done within 10 s ends the program, describing its threads.
// Once the host lets go of its lock, the callback is made, and the module is left and unloaded
// (the host's close) with nothing of the instance left running.
TEST (LockingHost, AnInstanceEndedUnderTheHostLockNeverWaitsForTheCallbackThatWaitsForThatLock)
{
    using Host = lumbra_host::LockingHost;
    using Then = Host::UnderTheLock;
    struct Row
    {
        const char* what;
        Host::Call call;
        const char* program;
        Then then;
    };
    const Row rows[] = {
        {"a program selected", Host::Call::selectProgram, "Vinyl Step 2 M-S", Then::endTheInstance},
        {"its state loaded again", Host::Call::loadItsState, "", Then::endTheInstance},
        {"a program selected, a view released after the component", Host::Call::selectProgram,
         "Vinyl Step 2 M-S", Then::endTheComponentBeforeAView},
        {"its state loaded again, a view released after the component", Host::Call::loadItsState, "",
         Then::endTheComponentBeforeAView},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto host = hostInLR();
        ASSERT_NE (host, nullptr);
        const auto waited = host->callbacksThatWaitedForTheLock();
        EXPECT_EQ (host->whileItsMessageThreadWaitsForTheLock (row.call, row.program, row.then, std::chrono::seconds (10)),
                   0)
            << "a DAW that locks as Ardour 7.3 does hangs here";
        EXPECT_GT (host->callbacksThatWaitedForTheLock(), waited);

    }
}

// The same order, Ardour 7.3 to 8.6's, with a call on the plug-in's view made under the host
// lock once the callback of the plug-in's message thread waits for that lock: a view's creation,
// the release or the content scale of a view made before and never attached (no editor has
// attached the host's run loop, so the message thread is the plug-in's own), and `attached` of
// the process's first view, which makes the host's UI thread the plug-in's message thread. None
// of them may wait for that thread, which waits for the host: a call not done within 10 s ends
// the program, describing its threads. Each after a program selected and after its state loaded
// again; then the plug-in's message thread tells the host of a change once more.
TEST (LockingHost, AViewCallUnderTheHostLockNeverWaitsForTheCallbackThatWaitsForThatLock)
{
    using Host = lumbra_host::LockingHost;
    using Then = Host::UnderTheLock;
    struct Row
    {
        const char* what;
        Host::Call call;
        const char* programOrMode;
        Then then;
    };
    const Row rows[] = {
        {"a view created after a program selected", Host::Call::selectProgram, "Vinyl Step 2 M-S", Then::createAView},
        {"a view created after its state loaded again", Host::Call::loadItsState, "", Then::createAView},
        {"a view never attached released after a program selected", Host::Call::selectProgram, "Vinyl Step 2 M-S",
         Then::releaseAViewNeverAttached},
        {"a view never attached released after its state loaded again", Host::Call::loadItsState, "",
         Then::releaseAViewNeverAttached},
        {"a view never attached scaled after a program selected", Host::Call::selectProgram, "Vinyl Step 2 M-S",
         Then::scaleAViewNeverAttached},
        {"a view never attached scaled after its state loaded again", Host::Call::loadItsState, "",
         Then::scaleAViewNeverAttached},
        {"the first view attached after a program selected", Host::Call::selectProgram, "Vinyl Step 2 M-S",
         Then::attachTheFirstView},
        {"the first view attached after its state loaded again", Host::Call::loadItsState, "",
         Then::attachTheFirstView},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto host = hostInLR();
        ASSERT_NE (host, nullptr);
        const auto waited = host->callbacksThatWaitedForTheLock();
        EXPECT_EQ (host->whileItsMessageThreadWaitsForTheLock (row.call, row.programOrMode, row.then,
                                                               std::chrono::seconds (10)),
                   0)
            << "a DAW that locks as Ardour 7.3 does hangs here";
        EXPECT_GT (host->callbacksThatWaitedForTheLock(), waited);

        // The plug-in's own message thread tells the host of a change again (after a view
        // attached, it serves once the view has gone): once the host holds the latency of the
        // mode the row left, the other mode.
        const bool inMS = row.call == Host::Call::selectProgram;
        host->waitForLatency (inMS ? ms.latency : lr.latency);
        const auto& other = inMS ? lr : ms;
        const auto reports = host->reportsFromAnotherThread();
        host->writeMode (other.mode, Host::Reads::nothing);
        host->waitForReportFromAnotherThread (reports, other.latency);
    }
}

// An editor whose view has a frame but is not attached runs on the plug-in's own message thread
// (VST3 lends it no thread of the host's). It follows a scale another program stores, and calls
// the host from that thread for none of it: such a call is counted nowhere, and a host call made
// meanwhile under the host lock (here the view's release) would wait for that thread while it
// waits for the lock in the host's resizeView. Forced order: the host holds its lock from before
// the store until the editor has followed the scale or the plug-in's thread waits for the lock
// (LockingHost::Call::storeAScale), then releases the view. A release not done within 10 s ends
// the program, describing its threads. The host learns the new size as it attaches a view.
TEST (LockingHost, AViewNotAttachedFollowsAStoredScaleWithoutCallingTheHostFromThePluginsThread)
{
    using Host = lumbra_host::LockingHost;
    const juce::TemporaryFile hold ("hold");
    ASSERT_TRUE (hold.getFile().create());
    ::setenv ("LUMBRA_HOLD_EDITOR_STARTUP", hold.getFile().getFullPathName().toRawUTF8(), 1);
    auto host = hostInLR();
    ASSERT_NE (host, nullptr);
    const auto waited = host->callbacksThatWaitedForTheLock();
    host->whileItsMessageThreadWaitsForTheLock (Host::Call::storeAScale, "1.5",
                                                Host::UnderTheLock::releaseAViewNeverAttached, std::chrono::seconds (10));
    ::unsetenv ("LUMBRA_HOLD_EDITOR_STARTUP");
    hold.getFile().getSiblingFile (hold.getFile().getFileName() + ".held").deleteFile();
    EXPECT_EQ (host->resizesFromAnotherThread(), 0);
    EXPECT_EQ (host->callbacksThatWaitedForTheLock(), waited);

    // The plug-in's own message thread still tells the host of a change.
    const auto reports = host->reportsFromAnotherThread();
    host->writeMode (ms.mode, Host::Reads::nothing);
    host->waitForReportFromAnotherThread (reports, ms.latency);
}
