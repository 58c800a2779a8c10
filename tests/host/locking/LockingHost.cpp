#include "LockingHost.h"

#include "RawPlugin.h"
#include "StoredScale.h"
#include "StuckThreads.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace lumbra_host
{
namespace
{
using namespace std::chrono_literals;
using Steinberg::int32;
using Steinberg::int64;
using Steinberg::kResultOk;
using Steinberg::tresult;

// A wait of the test's that only a hang outlasts, on a loaded machine too.
constexpr auto hangBound = 60s;

bool sameId (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// The SDK's interfaces have no virtual destructor; these objects are deleted only as themselves.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The handler the host gives the plug-in's controller: it passes each call on to the host and
// counts its references as a DAW's handler does, the host's own among them from the start. A DAW
// deletes it when the count reaches 0; this one stays in memory, and counts each call that ran
// while the count was 0, at its start or at its end.
struct CountedHandler final : Steinberg::Vst::IComponentHandler
{
    CountedHandler (Steinberg::Vst::IComponentHandler& h, std::function<void()> whenLetGo)
        : host (h), letGo (std::move (whenLetGo))
    {
    }

    tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override
    {
        return counted ([&] { return host.beginEdit (id); });
    }
    tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return counted ([&] { return host.performEdit (id, value); });
    }
    tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override
    {
        return counted ([&] { return host.endEdit (id); });
    }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        return counted ([&] { return host.restartComponent (flags); });
    }

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        if (sameId (iid, Steinberg::FUnknown::iid) || sameId (iid, Steinberg::Vst::IComponentHandler::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::Vst::IComponentHandler*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return Steinberg::uint32 (++references); }
    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            letGo();
        return Steinberg::uint32 (std::max (0, left));
    }

    template <typename Call>
    tresult counted (Call&& call)
    {
        const bool heldAtStart = references.load() > 0;
        const auto result = call();
        if (!heldAtStart || references.load() <= 0)
            ++callsWhileLetGo;
        return result;
    }

    Steinberg::Vst::IComponentHandler& host;
    const std::function<void()> letGo;
    std::atomic<int> references{1};
    std::atomic<int> callsWhileLetGo{0};
};

// The frame a view is attached in, with the run loop a Linux host offers through it. The loop
// keeps what the plug-in registers and serves none of it: while the view is attached (the
// host's UI thread then being the plug-in's message thread), what the plug-in posts waits, and
// it is served once the view has gone and the plug-in's own thread serves again.
struct ViewFrame final : Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop
{
    // The host's side of a resize (a DAW resizes its window, under its lock as other callbacks).
    std::function<void()> resizing;

    tresult PLUGIN_API resizeView (Steinberg::IPlugView*, Steinberg::ViewRect*) override
    {
        if (resizing)
            resizing();
        return kResultOk;
    }
    tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                             Steinberg::Linux::FileDescriptor) override
    {
        return handler != nullptr ? kResultOk : Steinberg::kInvalidArgument;
    }
    tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler*) override { return kResultOk; }
    tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval) override
    {
        return handler != nullptr ? kResultOk : Steinberg::kInvalidArgument;
    }
    tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override { return kResultOk; }

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        if (sameId (iid, Steinberg::FUnknown::iid) || sameId (iid, Steinberg::IPlugFrame::iid))
            *obj = static_cast<Steinberg::IPlugFrame*> (this);
        else if (sameId (iid, Steinberg::Linux::IRunLoop::iid))
            *obj = static_cast<Steinberg::Linux::IRunLoop*> (this);
        else
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        return kResultOk;
    }
    // The host owns the frame, which outlives the view.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace

class LockingHost::Host final : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IHostApplication
{
public:
    Host() : gui ([this] { runGui(); }) {}

    ~Host()
    {
        stopAudio();
        onGui ([this] { close(); });
        {
            const std::lock_guard<std::mutex> lock (tasksLock);
            guiEnds = true;
        }
        tasksChanged.notify_all();
        gui.join();
    }

    bool open (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
    {
        rate = sampleRate;
        block = blockSize;
        juce::String failure;
        // Named once the plug-in has started its own threads, which take the name they start
        // with from the thread that starts them.
        onGui (
            [&]
            {
                failure = load (bundle);
                pthread_setname_np (pthread_self(), "host GUI");
            });
        if (failure.isNotEmpty())
        {
            error = failure;
            return false;
        }
        audio = std::thread ([this] { runAudio(); });
        return true;
    }

    //==============================================================================
    // IComponentHandler: each callback takes the host lock, as a DAW's do.
    tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override
    {
        const CallbackLock lock (*this);
        return kResultOk;
    }
    tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        const CallbackLock lock (*this);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override
    {
        const CallbackLock lock (*this);
        return kResultOk;
    }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        // This report's number among those from another thread (0: not one of them).
        int reportFromAnotherThread = 0;
        {
            const CallbackLock lock (*this, (flags & Steinberg::Vst::kLatencyChanged) != 0);
            if ((flags & Steinberg::Vst::kParamValuesChanged) != 0)
            {
                {
                    const std::lock_guard<std::mutex> l (eventsLock);
                    ++valuesChangedRestarts;
                }
                eventsChanged.notify_all();
            }
            if ((flags & Steinberg::Vst::kLatencyChanged) != 0 && plugin.processor != nullptr)
            {
                const auto latency = int (plugin.processor->getLatencySamples());
                {
                    const std::lock_guard<std::mutex> l (eventsLock);
                    latencyRead = latency;
                    if (lock.fromAnotherThread)
                    {
                        reportFromAnotherThread = ++otherThreadReports;
                        latencyReadOnAnotherThread = latency;
                    }
                }
                eventsChanged.notify_all();
            }
        }
        // The forced order's work, once, with the host lock let go: the audio thread plays on.
        // Only a report counted after the work was given carries it: one whose latency the test
        // had already seen read may still be on its way out of this callback.
        if (reportFromAnotherThread > 0)
        {
            std::function<void()> work;
            {
                const std::lock_guard<std::mutex> l (eventsLock);
                if (reportFromAnotherThread > workInNextLatencyReportAfter)
                    std::swap (work, workInNextLatencyReport);
            }
            if (work)
                work();
        }
        return kResultOk;
    }

    // IHostApplication: the host plays Ardour's order and gives its name, as Ardour does.
    tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        const char ours[] = "Ardour";
        std::memset (name, 0, sizeof (Steinberg::Vst::String128));
        std::copy (std::begin (ours), std::end (ours), name);
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        if (sameId (iid, Steinberg::FUnknown::iid) || sameId (iid, Steinberg::Vst::IComponentHandler::iid))
            *obj = static_cast<Steinberg::Vst::IComponentHandler*> (this);
        else if (sameId (iid, Steinberg::Vst::IHostApplication::iid))
            *obj = static_cast<Steinberg::Vst::IHostApplication*> (this);
        else
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        return kResultOk;
    }
    // The host outlives the plug-in it holds and is never owned by it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    //==============================================================================
    void setModeInNextBlock (const juce::String& text) { giveMode (text == modeTextAtZero ? 0.0 : 1.0); }

    // Gives the mode in the next block and returns once a block that carried it (or a mode
    // given after it) has been processed, and after it the blocks in which the output takes the
    // mode's delay: the filters take a mode at the end of the block of M frames they gather, and
    // cross-fade to it over the next (M at most 8192 at the rates a host here runs). A block that
    // carried an earlier mode and is counted only now does not count.
    void playMode (const juce::String& text)
    {
        const auto number = giveMode (text == modeTextAtZero ? 0.0 : 1.0);
        std::int64_t carriedIn = 0;
        waitForEvents ("a block that carries the mode",
                       [&]
                       {
                           carriedIn = modePlayedInBlock;
                           return modePlayed >= number;
                       });
        const auto blocksToHearIt = (2 * 8192 + block - 1) / block + 1;
        waitForEvents ("the blocks in which the output takes the mode's delay",
                       [&] { return blocksProcessed.load() >= carriedIn + blocksToHearIt; });
    }

    // The plug-in's latency, read on the GUI thread outside the plug-in's callbacks, as a DAW
    // reads it when it wants it.
    int readLatency()
    {
        int latency = -1;
        onGui ([&] { latency = int (plugin.processor->getLatencySamples()); });
        {
            const std::lock_guard<std::mutex> lock (eventsLock);
            latencyRead = latency;
        }
        eventsChanged.notify_all();
        return latency;
    }

    // Returns once `condition` holds (checked under the events lock); ends the process when it
    // has not within the hang bound.
    template <typename Condition>
    void waitForEvents (const char* what, Condition&& condition, std::chrono::seconds bound = hangBound)
    {
        std::unique_lock<std::mutex> lock (eventsLock);
        if (eventsChanged.wait_for (lock, bound, condition))
            return;
        lock.unlock();
        endAfterAHang (std::string ("the host waited ") + std::to_string (bound.count()) + " s in vain for " + what);
    }

    // Describes the threads and ends the process with exit status 1: threads that wait for each
    // other can be neither joined nor left running.
    [[noreturn]] static void endAfterAHang (const std::string& what)
    {
        describeThreads (what);
        std::fprintf (stderr, "FAILED: %s; the process ends here\n", what.c_str());
        std::fflush (stderr);
        std::fflush (stdout);
        std::_Exit (1);
    }

    std::atomic<LockingHost::GuiWork> workBeforeLatencyReportsFromOtherThreads{LockingHost::GuiWork::none};
    std::atomic<int> blocksProcessed{0};

    std::mutex eventsLock;
    std::condition_variable eventsChanged;
    int latencyRead = -1, latencyReadOnAnotherThread = -1, otherThreadReports = 0, valuesChangedRestarts = 0;
    // Callbacks from another thread that found the host lock taken and waited for it.
    int callbacksWaitingForTheLock = 0;
    // resizeView calls from another thread (resizedFromAnotherThread).
    int resizesFromAnotherThread = 0;
    // The number of the last mode a processed block carried (see giveMode; 0 before the first).
    std::int64_t modePlayed = 0;
    // The count of blocks processed with the block that carried it (under the events lock).
    std::int64_t modePlayedInBlock = 0;
    // Run once at the end of the next latency report from another thread counted after
    // `workInNextLatencyReportAfter` of them (see LockingHost).
    std::function<void()> workInNextLatencyReport;
    int workInNextLatencyReportAfter = 0;
    // What the GUI thread has begun under the host lock.
    int statesLoaded = 0, instancesCreated = 0, handlersTakenBack = 0;
    int worksBegun() const { return statesLoaded + instancesCreated + handlersTakenBack; }

    // The handler of the instance the host plays through, and whether its last reference went.
    CountedHandler handler{*this, [this]
                           {
                               {
                                   const std::lock_guard<std::mutex> l (eventsLock);
                                   handlerLetGo = true;
                               }
                               eventsChanged.notify_all();
                           }};
    bool handlerLetGo = false;

    //==============================================================================
    // Ardour 7.3's order (LockingHost::AfterTheCalls): `calls` on the GUI thread with the host
    // lock held across them; what the host reads after them, still holding it.
    LockingHost::AfterTheCalls callsUnderTheLock (LockingHost::Reads reads,
                                                  const std::function<void (int& latency)>& calls)
    {
        LockingHost::AfterTheCalls after;
        onGui (
            [&]
            {
                const std::lock_guard<std::mutex> lock (hostLock);
                const auto before = callbacksInsideGuiCalls.load();
                guiCallsUnderTheLock = true;
                int latency = -1;
                calls (latency);
                if (reads == LockingHost::Reads::latencyAndMode)
                {
                    after.latency = latency >= 0 ? latency : int (plugin.processor->getLatencySamples());
                    Steinberg::Vst::String128 text{};
                    plugin.controller->getParamStringByValue (modeId, plugin.controller->getParamNormalized (modeId),
                                                              text);
                    after.mode = toString (text);
                }
                guiCallsUnderTheLock = false;
                after.callbacksInsideTheCalls = callbacksInsideGuiCalls.load() - before;
            });
        return after;
    }

    LockingHost::AfterTheCalls selectProgram (const juce::String& name, LockingHost::Reads reads)
    {
        return callsUnderTheLock (reads, [&] (int&) { setProgram (name); });
    }

    // The program of that name selected through the program parameter, on this thread.
    void setProgram (const juce::String& name)
    {
        Steinberg::Vst::ParamID id = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        if (findProgramValue (*plugin.controller, name, id, value))
            plugin.controller->setParamNormalized (id, value);
        else
            ADD_FAILURE() << "the plug-in has no program " << name;
    }

    LockingHost::AfterTheCalls writeMode (const juce::String& text, LockingHost::Reads reads)
    {
        const auto value = text == modeTextAtZero ? 0.0 : 1.0;
        const auto after =
            callsUnderTheLock (reads, [&] (int&) { plugin.controller->setParamNormalized (modeId, value); });
        giveMode (value);
        return after;
    }

    int whileItsMessageThreadWaitsForTheLock (LockingHost::Call call, const juce::String& what,
                                              LockingHost::UnderTheLock then, std::chrono::seconds bound)
    {
        using Then = LockingHost::UnderTheLock;
        auto done = std::make_shared<bool> (false);
        auto inside = std::make_shared<int> (0);
        post (
            [this, call, what, then, done, inside]
            {
                // A view made before the lock is taken, never attached (no frame is set unless it
                // is to be attached, or to follow a stored scale).
                const bool storesAScale = call == LockingHost::Call::storeAScale;
                Steinberg::IPlugView* view = nullptr;
                if (then == Then::releaseAViewNeverAttached || then == Then::scaleAViewNeverAttached ||
                    then == Then::attachTheFirstView || then == Then::endTheComponentBeforeAView)
                {
                    view = plugin.controller->createView (Steinberg::Vst::ViewType::kEditor);
                    if (view == nullptr)
                        ADD_FAILURE() << "the plug-in gives no editor view";
                }
                // The first view attached in the process: in a window of the host's, in a frame
                // that offers a run loop.
                ViewFrame frame;
                frame.resizing = [this] { resizedFromAnotherThread(); };
                unsigned long window = 0;
                if (then == Then::attachTheFirstView && view != nullptr)
                {
                    window = xwindows::createWindow ("Locking host", 640, 480);
                    if (window == 0)
                        ADD_FAILURE() << "no window for the view: no display";
                    view->setFrame (&frame);
                }
                if (storesAScale && view != nullptr)
                    view->setFrame (&frame);
                {
                    const std::lock_guard<std::mutex> lock (hostLock);
                    const auto callbacksBefore = callbacksInsideGuiCalls.load();
                    int waitingBefore = 0;
                    {
                        const std::lock_guard<std::mutex> l (eventsLock);
                        waitingBefore = callbacksWaitingForTheLock;
                    }
                    guiCallsUnderTheLock = true;
                    if (call == LockingHost::Call::selectProgram)
                        setProgram (what);
                    else if (call == LockingHost::Call::loadItsState)
                    {
                        MemoryStream state;
                        plugin.component->getState (&state);
                        state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
                        plugin.component->setState (&state);
                        state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
                        plugin.controller->setComponentState (&state);
                    }
                    guiCallsUnderTheLock = false;
                    *inside = callbacksInsideGuiCalls.load() - callbacksBefore;

                    if (storesAScale)
                        waitForTheEditorToFollowAStoredScale (what, waitingBefore);
                    else
                        waitForEvents ("the plug-in's message thread to wait for the host lock in a callback",
                                       [&] { return callbacksWaitingForTheLock > waitingBefore; });

                    // Still holding the lock, the host makes its call.
                    guiHoldsTheLock = true;
                    switch (then)
                    {
                        case Then::endTheInstance:
                            plugin.processor->setProcessing (false);
                            plugin.component->setActive (false);
                            plugin.end();
                            break;
                        case Then::endTheComponentBeforeAView:
                            plugin.processor->setProcessing (false);
                            plugin.component->setActive (false);
                            plugin.endTheComponent();
                            if (view != nullptr)
                                std::exchange (view, nullptr)->release();
                            plugin.end();
                            break;
                        case Then::createAView:
                            view = plugin.controller->createView (Steinberg::Vst::ViewType::kEditor);
                            if (view == nullptr)
                                ADD_FAILURE() << "the plug-in gives no editor view";
                            break;
                        case Then::releaseAViewNeverAttached:
                            if (view != nullptr)
                                std::exchange (view, nullptr)->release();
                            break;
                        case Then::attachTheFirstView:
                            if (view != nullptr && window != 0 &&
                                view->attached (reinterpret_cast<void*> (window), Steinberg::kPlatformTypeX11EmbedWindowID) !=
                                    kResultOk)
                                ADD_FAILURE() << "the view was not attached";
                            break;
                        case Then::scaleAViewNeverAttached:
                        {
                            Steinberg::IPlugViewContentScaleSupport* scale = nullptr;
                            if (view != nullptr &&
                                view->queryInterface (Steinberg::IPlugViewContentScaleSupport::iid, (void**)&scale) ==
                                    kResultOk &&
                                scale != nullptr)
                            {
                                scale->setContentScaleFactor (2.0f);
                                scale->release();
                            }
                            else
                            {
                                ADD_FAILURE() << "the plug-in's view takes no content scale";
                            }
                            break;
                        }
                    }
                    guiHoldsTheLock = false;
                    {
                        const std::lock_guard<std::mutex> l (eventsLock);
                        *done = true;
                    }
                    eventsChanged.notify_all();
                }
                // The lock let go of, a view left is removed (if attached) and released as a host
                // does it.
                if (view != nullptr && window != 0)
                {
                    view->removed();
                    view->setFrame (nullptr);
                }
                if (view != nullptr)
                    view->release();
                if (window != 0)
                    xwindows::destroyWindow (window);
            });
        const auto waitedFor = std::string ("the host's call (") + describe (then) +
                               "), made with the host lock held while the plug-in's message thread waits for that lock";
        waitForEvents (
            waitedFor.c_str(), [&] { return *done; }, bound);
        onGui ([] {}); // the task has let go of the lock
        return *inside;
    }

    static const char* describe (LockingHost::UnderTheLock then)
    {
        switch (then)
        {
            case LockingHost::UnderTheLock::endTheInstance:
                return "the instance's release";
            case LockingHost::UnderTheLock::endTheComponentBeforeAView:
                return "the component's release, then that of a view, then the controller's";
            case LockingHost::UnderTheLock::createAView:
                return "createView";
            case LockingHost::UnderTheLock::releaseAViewNeverAttached:
                return "the release of a view never attached";
            case LockingHost::UnderTheLock::attachTheFirstView:
                return "attached of the process's first view";
            case LockingHost::UnderTheLock::scaleAViewNeverAttached:
                return "setContentScaleFactor of a view never attached";
        }
        return "";
    }

    // Stores the scale as another program would, then waits (holding the host lock) until a
    // callback of the plug-in's message thread waits for the lock, or the editor's tick has
    // followed the scale: it re-reads the configuration at most a second apart, and follows in
    // the same tick, so a tick begun more than a second after the store has followed it, and once
    // the tick after it has begun, that one has ended. A tick is seen as the start-up hold's mark
    // ("<hold>.held") that it writes again once the host has deleted it.
    void waitForTheEditorToFollowAStoredScale (const juce::String& scale, int waitingBefore)
    {
        const char* holdPath = std::getenv ("LUMBRA_HOLD_EDITOR_STARTUP");
        if (holdPath == nullptr || !juce::File (holdPath).existsAsFile())
        {
            ADD_FAILURE() << "no start-up hold: the editor's ticks cannot be seen";
            return;
        }
        const auto mark = juce::File (juce::String (holdPath) + ".held");
        if (!storeScale (scale))
            ADD_FAILURE() << "the scale could not be stored";
        const auto stored = std::chrono::steady_clock::now();
        const auto callbackWaits = [&] { return callbacksWaitingForTheLock > waitingBefore; };
        waitPolling ("a second after the scale was stored",
                     [&] { return callbackWaits() || std::chrono::steady_clock::now() - stored > 1100ms; });
        for (int tick = 0; tick < 2; ++tick)
        {
            mark.deleteFile();
            waitPolling ("the editor's next tick", [&] { return callbackWaits() || mark.existsAsFile(); });
        }
    }

    // waitForEvents for a condition that also looks at what no event tells (a file, the time).
    template <typename Condition>
    void waitPolling (const char* what, Condition&& condition)
    {
        const auto until = std::chrono::steady_clock::now() + hangBound;
        std::unique_lock<std::mutex> lock (eventsLock);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > until)
            {
                lock.unlock();
                endAfterAHang (std::string ("the host waited ") + std::to_string (hangBound.count()) + " s in vain for " +
                               what);
            }
            eventsChanged.wait_for (lock, 20ms);
        }
    }

    // A resize of a view: the host takes its lock as for its other callbacks.
    void resizedFromAnotherThread()
    {
        const CallbackLock lock (*this);
        if (!lock.fromAnotherThread)
            return;
        {
            const std::lock_guard<std::mutex> l (eventsLock);
            ++resizesFromAnotherThread;
        }
        eventsChanged.notify_all();
    }

    std::vector<char> saveState()
    {
        MemoryStream state;
        onGui ([&] { plugin.component->getState (&state); });
        return state.bytes;
    }

    LockingHost::AfterTheCalls loadState (const std::vector<char>& bytes, LockingHost::Reads reads)
    {
        return callsUnderTheLock (reads,
                                  [&] (int& latency)
                                  {
                                      MemoryStream state;
                                      state.bytes = bytes;
                                      plugin.component->setState (&state);
                                      if (reads == LockingHost::Reads::latencyAndMode)
                                          latency = int (plugin.processor->getLatencySamples());
                                      state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
                                      plugin.controller->setComponentState (&state);
                                  });
    }

    LockingHost::AfterTheCalls reactivate (double sampleRate, LockingHost::Reads reads)
    {
        return callsUnderTheLock (reads,
                                  [&] (int&)
                                  {
                                      plugin.processor->setProcessing (false);
                                      plugin.component->setActive (false);
                                      Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime,
                                                                         Steinberg::Vst::kSample32, block, sampleRate};
                                      plugin.processor->setupProcessing (setup);
                                      plugin.component->setActive (true);
                                      plugin.processor->setProcessing (true);
                                  });
    }

private:
    // The host lock as a callback takes it: not on the audio thread, nor on the GUI thread while
    // it holds the lock; on any other thread after the forced order's GUI work has taken it, when
    // asked for. In Ardour 7.3's order a callback on the GUI thread while it holds the lock
    // across a call of its own is counted, and takes nothing (a DAW would wait for itself).
    struct CallbackLock
    {
        explicit CallbackLock (Host& h, bool latencyReport = false) : host (h)
        {
            const auto self = std::this_thread::get_id();
            const bool onAudio = self == host.audioId.load();
            const bool onGui = self == host.guiId.load();
            fromAnotherThread = !onAudio && !onGui;
            if (onGui && host.guiCallsUnderTheLock)
            {
                ++host.callbacksInsideGuiCalls;
                return;
            }
            if (onAudio || (onGui && host.guiHoldsTheLock))
                return;
            if (fromAnotherThread && latencyReport)
                host.letTheGuiWorkUnderTheLock (host.workBeforeLatencyReportsFromOtherThreads.load());
            if (fromAnotherThread && !host.hostLock.try_lock())
            {
                {
                    const std::lock_guard<std::mutex> l (host.eventsLock);
                    ++host.callbacksWaitingForTheLock;
                }
                host.eventsChanged.notify_all();
                host.hostLock.lock();
            }
            else if (!fromAnotherThread)
            {
                host.hostLock.lock();
            }
            locked = true;
        }
        ~CallbackLock()
        {
            if (locked)
                host.hostLock.unlock();
        }

        Host& host;
        bool locked = false;
        bool fromAnotherThread = false;
    };

    // The forced order: the GUI thread begins `work` under the host lock, and this thread goes on
    // once the GUI thread holds the lock.
    void letTheGuiWorkUnderTheLock (LockingHost::GuiWork work)
    {
        if (work == LockingHost::GuiWork::none)
            return;
        int before = 0;
        {
            const std::lock_guard<std::mutex> lock (eventsLock);
            before = worksBegun();
        }
        if (work == LockingHost::GuiWork::loadAState)
            post ([this] { loadOwnState(); });
        else if (work == LockingHost::GuiWork::createAnInstance)
            post ([this] { createAnInstance(); });
        else
            post ([this] { takeBackTheHandler(); });
        waitForEvents ("the GUI thread to take the host lock", [&] { return worksBegun() > before; });
    }

    // Counts `what` once the GUI thread holds the host lock.
    void tookTheLockFor (int& what)
    {
        guiHoldsTheLock = true;
        {
            const std::lock_guard<std::mutex> l (eventsLock);
            ++what;
        }
        eventsChanged.notify_all();
    }

    //==============================================================================
    // The GUI thread: runs what it is given, one task after another.
    void runGui()
    {
        guiId = std::this_thread::get_id();
        for (;;)
        {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock (tasksLock);
                tasksChanged.wait (lock, [this] { return guiEnds || !tasks.empty(); });
                if (tasks.empty())
                    return;
                task = std::move (tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }

    void post (std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> lock (tasksLock);
            tasks.push_back (std::move (task));
        }
        tasksChanged.notify_all();
    }

    // Runs `task` on the GUI thread and waits for it.
    void onGui (std::function<void()> task)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        post (
            [this, task = std::move (task), done]
            {
                task();
                {
                    const std::lock_guard<std::mutex> lock (eventsLock);
                    done->store (true);
                }
                eventsChanged.notify_all();
            });
        waitForEvents ("a task of the GUI thread to end", [&] { return done->load(); });
    }

    // On the GUI thread: the plug-in's own state, saved and loaded again under the host lock.
    void loadOwnState()
    {
        MemoryStream state;
        if (plugin.component->getState (&state) != kResultOk)
            return;

        const std::lock_guard<std::mutex> lock (hostLock);
        tookTheLockFor (statesLoaded);
        plugin.processor->setProcessing (false);
        plugin.component->setActive (false);
        state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
        plugin.component->setState (&state);
        state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
        plugin.controller->setComponentState (&state);
        plugin.component->setActive (true);
        plugin.processor->setProcessing (true);
        guiHoldsTheLock = false;
    }

    // On the GUI thread: another instance, created, initialised and connected under the host
    // lock; it is terminated when the host closes.
    void createAnInstance()
    {
        const std::lock_guard<std::mutex> lock (hostLock);
        tookTheLockFor (instancesCreated);
        RawInstance another;
        if (createInstance (another, this))
            others.push_back (another);
        else
            another.end();
        guiHoldsTheLock = false;
    }

    // On the GUI thread: the handler taken back from the controller under the host lock, and
    // the host's own reference to it let go.
    void takeBackTheHandler()
    {
        const std::lock_guard<std::mutex> lock (hostLock);
        tookTheLockFor (handlersTakenBack);
        plugin.controller->setComponentHandler (nullptr);
        handler.release();
        guiHoldsTheLock = false;
    }

    //==============================================================================
    // The audio thread: a stereo signal in blocks, each under the host lock if it can be had.
    void runAudio()
    {
        audioId = std::this_thread::get_id();
        pthread_setname_np (pthread_self(), "host audio");
        const auto frames = static_cast<size_t> (block);
        std::vector<float> left (frames), right (frames), outLeft (frames), outRight (frames);
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        Steinberg::Vst::AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = outBus.numChannels = 2;
        inBus.channelBuffers32 = inputs;
        outBus.channelBuffers32 = outputs;

        Steinberg::Vst::ProcessContext context{};
        context.state = Steinberg::Vst::ProcessContext::kPlaying;
        context.sampleRate = rate;

        // No value, or the mode's: room for it is made here, not on each block.
        Changes queue;
        queue.queues.reserve (1);
        OneChange modeChange;
        modeChange.id = modeId;

        auto data = realtimeBlock (block, inBus, outBus, &queue, &context);

        std::int64_t frame = 0;
        while (!audioEnds.load())
        {
            // Paced only to spare the machine: nothing depends on it.
            std::this_thread::sleep_for (2ms);
            if (!hostLock.try_lock())
                continue;
            if (plugin.processor == nullptr) // the instance has been ended
            {
                hostLock.unlock();
                continue;
            }
            for (int i = 0; i < block; ++i, ++frame)
            {
                const auto phase = 2.0 * juce::MathConstants<double>::pi * 440.0 * double (frame) / rate;
                left[size_t (i)] = float (0.5 * std::sin (phase));
                right[size_t (i)] = float (0.2 * std::sin (phase + 0.3));
            }
            const auto given = pendingMode.exchange (-1);
            queue.queues.clear();
            if (given >= 0)
            {
                modeChange.value = double (given % 2);
                queue.queues.push_back (modeChange);
            }
            context.projectTimeSamples = frame - block;
            plugin.processor->process (data);
            hostLock.unlock();
            {
                const std::lock_guard<std::mutex> lock (eventsLock);
                ++blocksProcessed;
                if (given >= 0 && given / 2 > modePlayed)
                {
                    modePlayed = given / 2;
                    modePlayedInBlock = blocksProcessed.load();
                }
            }
            eventsChanged.notify_all();
        }
    }

    void stopAudio()
    {
        audioEnds = true;
        if (audio.joinable())
            audio.join();
    }

    //==============================================================================
    // On the GUI thread.
    // An instance whose controller has the component's state, as a host makes it.
    bool createInstance (RawInstance& instance, Steinberg::Vst::IComponentHandler* instancesHandler)
    {
        if (!instance.create (*module.factory(), componentId, this, instancesHandler))
            return false;
        MemoryStream state;
        if (instance.component->getState (&state) == kResultOk)
        {
            state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
            instance.controller->setComponentState (&state);
        }
        return true;
    }

    juce::String load (const juce::File& bundle)
    {
        if (!module.open (bundle))
            return "cannot open the module of " + bundle.getFullPathName();
        if (!module.findEffect (componentId) || !createInstance (plugin, &handler))
            return "the module gives no effect with a controller";
        auto* controller = plugin.controller;
        auto* component = plugin.component;
        auto* processor = plugin.processor;

        bool foundMode = false;
        for (int32 i = 0; !foundMode && i < controller->getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            foundMode = controller->getParameterInfo (i, info) == kResultOk && toString (info.title) == "Ch Mode";
            if (foundMode)
                modeId = info.id;
        }
        if (!foundMode)
            return "the plug-in has no parameter \"Ch Mode\"";
        Steinberg::Vst::String128 text{};
        controller->getParamStringByValue (modeId, 0.0, text);
        modeTextAtZero = toString (text);

        Steinberg::Vst::SpeakerArrangement stereo = Steinberg::Vst::SpeakerArr::kStereo;
        processor->setBusArrangements (&stereo, 1, &stereo, 1);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, block, rate};
        if (processor->setupProcessing (setup) != kResultOk)
            return "the plug-in refused the process set-up";
        component->activateBus (Steinberg::Vst::kAudio, Steinberg::Vst::kInput, 0, true);
        component->activateBus (Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, true);
        const std::lock_guard<std::mutex> lock (hostLock);
        guiHoldsTheLock = true;
        component->setActive (true);
        processor->setProcessing (true);
        guiHoldsTheLock = false;
        return {};
    }

    void close()
    {
        if (plugin.component != nullptr && plugin.processor != nullptr)
        {
            const std::lock_guard<std::mutex> lock (hostLock);
            guiHoldsTheLock = true;
            plugin.processor->setProcessing (false);
            plugin.component->setActive (false);
            guiHoldsTheLock = false;
        }
        // The instance leaves the host's hands under its lock, as a DAW takes a plug-in out of
        // its graph: a callback still under way on the plug-in's thread (a latency report reads
        // the processor under that lock) then finds none instead of one being ended.
        RawInstance ending;
        {
            const std::lock_guard<std::mutex> lock (hostLock);
            ending = std::exchange (plugin, RawInstance{});
        }
        for (auto& other : others)
            other.end();
        ending.end();
        module.close();
    }

    double rate = 48000.0;
    int block = 512;
    RawModule module;
    Steinberg::TUID componentId{};
    // The instance the host plays through, and those the GUI thread made besides.
    RawInstance plugin;
    std::vector<RawInstance> others;
    Steinberg::Vst::ParamID modeId = 0;
    juce::String modeTextAtZero;
    // The mode the next block carries: its number times two plus its value (0 or 1); -1 for
    // none. Numbered from 1 in the order the modes are given (giveMode).
    std::atomic<std::int64_t> pendingMode{-1};
    std::mutex modesLock;
    std::int64_t modesGiven = 0;

    // Gives the mode value (0 or 1) in the next block, in place of one not taken yet; returns
    // its number.
    std::int64_t giveMode (double value)
    {
        const std::lock_guard<std::mutex> lock (modesLock);
        const auto number = ++modesGiven;
        pendingMode.store (number * 2 + (value > 0.5 ? 1 : 0));
        return number;
    }

    // The DAW's process lock, and whether the GUI thread holds it (Ardour 9's order: its
    // callbacks do not take it then), or holds it across a call of its own (Ardour 7.3's: they
    // would take it, and wait for ever).
    std::mutex hostLock;
    std::atomic<bool> guiHoldsTheLock{false}, guiCallsUnderTheLock{false};
    std::atomic<int> callbacksInsideGuiCalls{0};

    std::atomic<std::thread::id> guiId{}, audioId{};
    std::mutex tasksLock;
    std::condition_variable tasksChanged;
    std::deque<std::function<void()>> tasks;
    bool guiEnds = false;
    std::thread gui;

    std::atomic<bool> audioEnds{false};
    std::thread audio;
};
#pragma GCC diagnostic pop

//==============================================================================
LockingHost::LockingHost (std::unique_ptr<Host> h) : host (std::move (h)) {}

LockingHost::~LockingHost() = default;

std::unique_ptr<LockingHost> LockingHost::open (const juce::File& bundle, double sampleRate, int blockSize,
                                                juce::String& error)
{
    prepareToDescribeThreads();
    auto host = std::make_unique<Host>();
    if (!host->open (bundle, sampleRate, blockSize, error))
        return nullptr;
    return std::unique_ptr<LockingHost> (new LockingHost (std::move (host)));
}

void LockingHost::setModeInNextBlock (const juce::String& modeText) { host->setModeInNextBlock (modeText); }

void LockingHost::playMode (const juce::String& modeText) { host->playMode (modeText); }

int LockingHost::readLatency() { return host->readLatency(); }

void LockingHost::atTheEndOfTheNextLatencyReportFromAnotherThread (std::function<void()> work)
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    host->workInNextLatencyReport = std::move (work);
    host->workInNextLatencyReportAfter = host->otherThreadReports;
}

void LockingHost::beforeEachLatencyReportFromAnotherThread (GuiWork work)
{
    host->workBeforeLatencyReportsFromOtherThreads = work;
}

void LockingHost::waitForReportFromAnotherThread (int reportsBefore, int latency)
{
    const auto what = "the latency " + std::to_string (latency) + " in a report from the plug-in's message thread";
    host->waitForEvents (
        what.c_str(),
        [&] { return host->otherThreadReports > reportsBefore && host->latencyReadOnAnotherThread == latency; });
}

void LockingHost::waitForLatency (int latency)
{
    const auto what = "the latency " + std::to_string (latency) + " in a report";
    host->waitForEvents (what.c_str(), [&] { return host->latencyRead == latency; });
}

int LockingHost::reportsFromAnotherThread() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->otherThreadReports;
}

int LockingHost::statesLoaded() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->statesLoaded;
}

int LockingHost::instancesCreated() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->instancesCreated;
}

int LockingHost::handlersTakenBack() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->handlersTakenBack;
}

int LockingHost::whileItsMessageThreadWaitsForTheLock (Call call, const juce::String& what, UnderTheLock then,
                                                       std::chrono::seconds bound)
{
    return host->whileItsMessageThreadWaitsForTheLock (call, what, then, bound);
}

int LockingHost::callbacksThatWaitedForTheLock() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->callbacksWaitingForTheLock;
}

int LockingHost::resizesFromAnotherThread() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->resizesFromAnotherThread;
}

int LockingHost::waitUntilTheHandlerIsLetGo()
{
    host->waitForEvents ("every reference to the plug-in's handler to be let go", [&] { return host->handlerLetGo; });
    return host->handler.callsWhileLetGo.load();
}

int LockingHost::blocksProcessed() const { return host->blocksProcessed.load(); }

LockingHost::AfterTheCalls LockingHost::selectProgram (const juce::String& name, Reads reads)
{
    return host->selectProgram (name, reads);
}

LockingHost::AfterTheCalls LockingHost::writeMode (const juce::String& modeText, Reads reads)
{
    return host->writeMode (modeText, reads);
}

std::vector<char> LockingHost::saveState() { return host->saveState(); }

LockingHost::AfterTheCalls LockingHost::loadState (const std::vector<char>& state, Reads reads)
{
    return host->loadState (state, reads);
}

LockingHost::AfterTheCalls LockingHost::reactivate (double sampleRate, Reads reads)
{
    return host->reactivate (sampleRate, reads);
}

int LockingHost::valuesChangedRestarts() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->valuesChangedRestarts;
}

int LockingHost::latencyLastReported() const
{
    const std::lock_guard<std::mutex> lock (host->eventsLock);
    return host->latencyRead;
}

void LockingHost::waitForValuesChangedRestart (int restartsBefore)
{
    host->waitForEvents ("a restart with changed values", [&] { return host->valuesChangedRestarts > restartsBefore; });
}
} // namespace lumbra_host
