// The module's end in every order a host may take: instances released after the module's last
// exit, the module entered again while instances of before live, an exit while the module's
// message thread is inside a callback that waits for the host, and a JUCE thread stopped by force
// as it ends. Each order is forced, not waited for; each wait has a bound only a fault reaches.

#include "HostedEditor.h"
#include "ProcessCalls.h"
#include "RawPlugin.h"
#include "StandInPrograms.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pluginterfaces/gui/iplugview.h>
#include <pthread.h>
#include <thread>

using namespace lumbra_host::testing;

namespace juce
{
// The patched juce_core's (declared where they are used: JUCE's headers are not changed): the
// join of every ended thread the module's exit makes, and the hook called on a JUCE thread right
// after it has put itself on the list of ended threads.
void juce_joinEndedThreads();
extern std::atomic<void (*)()> juce_afterThreadListedItself;
} // namespace juce

namespace
{
constexpr int BOUND_MS = 10000; // only a fault reaches it

// A switch one thread waits at until another opens it.
struct Latch
{
    void open()
    {
        const std::lock_guard<std::mutex> lock (m);
        opened = true;
        changed.notify_all();
    }
    bool waitOpen (int ms = BOUND_MS)
    {
        std::unique_lock<std::mutex> lock (m);
        return changed.wait_for (lock, std::chrono::milliseconds (ms), [this] { return opened; });
    }
    void waitOpenForever()
    {
        std::unique_lock<std::mutex> lock (m);
        changed.wait (lock, [this] { return opened; });
    }

    std::mutex m;
    std::condition_variable changed;
    bool opened = false;
};

// A call that a fault may never let return, made on a thread of its own: the test goes on when it
// returns. Where it does not within the bound, the program ends at once with `what`: the thread
// can neither be joined nor left running in a library the test unloads.
void runBounded (const char* what, const std::function<void()>& call)
{
    Latch returned;
    std::thread thread ([&] {
        call();
        returned.open();
    });
    if (!returned.waitOpen())
    {
        std::fprintf (stderr, "FAILED: %s (no return within %d ms)\n", what, BOUND_MS);
        std::fflush (stderr);
        std::_Exit (1);
    }
    thread.join();
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Gives the plug-in `name` as the host's, and counts the references the plug-in holds to it: a
// DAW deletes its context once it has left the module, and a reference let go of after that is a
// call into freed memory.
struct Application : lumbra_host::OnStack<Steinberg::Vst::IHostApplication>
{
    explicit Application (const char* hostName) : name (hostName) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        const auto result = OnStack::queryInterface (iid, obj);
        if (result == Steinberg::kResultOk)
            addRef();
        return result;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return Steinberg::uint32 (++references); }
    Steinberg::uint32 PLUGIN_API release() override { return Steinberg::uint32 (--references); }

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 out) override
    {
        std::memset (out, 0, sizeof (Steinberg::Vst::String128));
        for (size_t i = 0; name[i] != 0 && i + 1 < 128; ++i)
            out[i] = Steinberg::Vst::TChar (name[i]);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }

    const char* name;
    std::atomic<int> references{0};
};

// Counts the restarts; while `hold` is closed, a restart made on another thread than the host's
// waits there for it, as a host's callback that takes a lock its thread holds.
struct Handler : lumbra_host::OnStack<Steinberg::Vst::IComponentHandler>
{
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override
    {
        restarts.fetch_add (1);
        if (holding.load() && std::this_thread::get_id() != hostThread)
        {
            entered.open();
            hold.waitOpenForever();
        }
        return Steinberg::kResultOk;
    }

    std::atomic<int> restarts{0};
    std::atomic<bool> holding{false};
    std::thread::id hostThread = std::this_thread::get_id();
    Latch entered, hold;
};
#pragma GCC diagnostic pop

// A host named Ardour is told what its calls change once they have returned, from the module's
// message thread (the host locks inside its callbacks); any other inside its calls, on its thread.
struct Instance
{
    explicit Instance (const char* hostName = "H") : application (hostName) {}
    ~Instance() { raw.end(); }

    bool create (lumbra_host::RawModule& module)
    {
        Steinberg::TUID effect{};
        return module.findEffect (effect) && raw.create (*module.factory(), effect, &application, &handler);
    }

    // Sets Ch Mode to the other mode through the controller, as a host's generic editor does.
    bool switchChannelMode()
    {
        for (Steinberg::int32 i = 0; i < raw.controller->getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            if (raw.controller->getParameterInfo (i, info) == Steinberg::kResultOk &&
                lumbra_host::toString (info.title) == "Ch Mode")
                return raw.controller->setParamNormalized (
                           info.id, 1.0 - raw.controller->getParamNormalized (info.id)) == Steinberg::kResultOk;
        }
        return false;
    }

    Application application;
    Handler handler;
    lumbra_host::RawInstance raw;
};
} // namespace

TEST (HostModuleEnd, EveryInstanceLeftAtTheModulesExitIsReleasedAfterIt)
{
    // A host leaves the module (its last ModuleExit) with two instances alive and releases them
    // afterwards, on the thread that left it or another. The exit shut JUCE down, and each
    // release waited for JUCE's message manager, which no longer was: it spun at full load for
    // ever. Each returns, and nothing of the module is left running.
    struct Row
    {
        const char* what;
        bool releasedWhereItLeft;
    };
    const Row rows[] = {
        {"released on the thread that left the module", true},
        {"released on another thread", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto threadsBefore = lumbra_test::threadsOfThisProcess();
        lumbra_host::RawModule module;
        ASSERT_TRUE (module.open (bundle()));
        Instance instances[2];
        for (auto& instance : instances)
            ASSERT_TRUE (instance.create (module));
        const auto release = [&] {
            for (auto& instance : instances)
                instance.raw.end();
        };
        if (row.releasedWhereItLeft)
            runBounded ("the instances' release after the module's exit", [&] {
                module.leave();
                release();
            });
        else
        {
            module.leave();
            runBounded ("the instances' release after the module's exit", release);
        }
        module.close();
        EXPECT_EQ (lumbra_test::threadsOfThisProcess().joinIntoString (", "), threadsBefore.joinIntoString (", "));
    }
}

TEST (HostModuleEnd, AModuleEnteredAgainTellsTheHostOfAChange)
{
    // A host leaves the module while an instance lives, enters it again and makes a new instance:
    // the module's exit had shut JUCE down and stopped the message thread that the old instance
    // still shares with the new one, so a restart the new instance raised never reached the host
    // (0 in the bound, against 1). Entered again, the module runs JUCE again, and the old
    // instance is released as well.
    const auto threadsBefore = lumbra_test::threadsOfThisProcess();
    lumbra_host::RawModule module;
    ASSERT_TRUE (module.open (bundle()));
    Instance old;
    ASSERT_TRUE (old.create (module));
    module.leave();
    ASSERT_TRUE (module.enterAgain());
    {
        // Told from the message thread, which the exit had stopped.
        Instance fresh ("Ardour");
        ASSERT_TRUE (fresh.create (module));
        ASSERT_TRUE (fresh.switchChannelMode());
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return fresh.handler.restarts.load() > 0; }, BOUND_MS))
            << "no restart reached the host";
        runBounded ("the new instance's release", [&] { fresh.raw.end(); });
    }
    runBounded ("the old instance's release", [&] { old.raw.end(); });
    module.close();
    EXPECT_EQ (lumbra_test::threadsOfThisProcess().joinIntoString (", "), threadsBefore.joinIntoString (", "));
}

TEST (HostModuleEnd, AViewReleasedAfterItsComponentEndsTheModulesThreadsAsTheComponentWould)
{
    // A host releases an instance's component while a view it never attached lives, then the
    // view, then the controller. The view is then the last to hold the module's message thread
    // and JUCE: its release stops and shuts them down as the component's would, and nothing of
    // the module is left running.
    const auto threadsBefore = lumbra_test::threadsOfThisProcess();
    lumbra_host::RawModule module;
    ASSERT_TRUE (module.open (bundle()));
    Steinberg::IPlugView* view = nullptr;
    {
        Instance instance;
        ASSERT_TRUE (instance.create (module));
        view = instance.raw.controller->createView (Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);
        runBounded ("the component's release", [&] { instance.raw.endTheComponent(); });
        runBounded ("the view's release", [&] { view->release(); });
    }
    module.close();
    EXPECT_EQ (lumbra_test::threadsOfThisProcess().joinIntoString (", "), threadsBefore.joinIntoString (", "));
}

// Set for the run of this program that the test below starts, to the order it forces.
constexpr const char* EXIT_DURING_A_CALLBACK = "LUMBRA_TEST_EXIT_DURING_A_HOST_CALLBACK";
constexpr const char* INSTANCE_ALIVE = "alive";
constexpr const char* INSTANCE_RELEASED = "released";

TEST (HostModuleEnd, TheModulesExitNeverWaitsForAHostCallbackThatWaitsForTheHost)
{
    // The module's message thread tells the host of a change (restartComponent) and waits there
    // for a lock the host holds while it leaves the module (ModuleExit). The exit stopped that
    // thread with no bound and waited for it for ever. It returns; the message thread, once the
    // host has let it go, makes no other call into the host, ends JUCE as the exit would have and
    // ends itself. With the instance alive at the exit, the instance is released after it. With
    // the instance released before the exit, under the same lock (the release hands the end of
    // JUCE to the thread), the plug-in holds no reference to the host's context once the exit
    // has returned: the release handed the component's to the thread, which let go of it as it
    // ended, after a DAW had deleted its context (the locking host's test crashed at times).
    // Such an exit keeps the library loaded for good (the message thread runs its code after the
    // exit has returned), which the other tests of this program would find: each order runs in a
    // run of this program of its own.
    struct Row
    {
        const char* what;
        const char* order;
    };
    const Row rows[] = {
        {"the instance alive at the exit", INSTANCE_ALIVE},
        {"the instance released before the exit", INSTANCE_RELEASED},
    };
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_EQ (0, ::setenv (EXIT_DURING_A_CALLBACK, row.order, 1));
        ASSERT_EQ (0, ::setenv ("LUMBRA_TEST_KEEP_HOME", "1", 1));
        juce::ChildProcess run;
        const bool started =
            run.start (juce::StringArray (self, "--gtest_filter=HostModuleEnd.AnExitDuringAHostCallbackInARunOfItsOwn"));
        ::unsetenv (EXIT_DURING_A_CALLBACK);
        ::unsetenv ("LUMBRA_TEST_KEEP_HOME");
        ASSERT_TRUE (started);
        const auto output = run.readAllProcessOutput();
        // Its output ends before it has exited (under the sanitizers, the leak check comes after).
        ASSERT_TRUE (run.waitForProcessToFinish (60000)) << output;
        EXPECT_EQ (run.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test.")) << output;
    }
}

// The orders above; skipped unless that test started it.
TEST (HostModuleEnd, AnExitDuringAHostCallbackInARunOfItsOwn)
{
    const auto* order = std::getenv (EXIT_DURING_A_CALLBACK);
    if (order == nullptr)
        GTEST_SKIP() << "run by TheModulesExitNeverWaitsForAHostCallbackThatWaitsForTheHost";
    const bool releasedBeforeTheExit = juce::String (order) == INSTANCE_RELEASED;
    ASSERT_TRUE (releasedBeforeTheExit || juce::String (order) == INSTANCE_ALIVE) << order;
    const auto threadsBefore = lumbra_test::threadsOfThisProcess();
    lumbra_host::RawModule module;
    ASSERT_TRUE (module.open (bundle()));
    Instance instance ("Ardour"); // told from the module's message thread
    ASSERT_TRUE (instance.create (module));
    instance.handler.holding = true;
    ASSERT_TRUE (instance.switchChannelMode());
    ASSERT_TRUE (instance.handler.entered.waitOpen()) << "no restart from the module's message thread";
    const auto restartsWhenItLeft = instance.handler.restarts.load();

    Latch exitReturned;
    std::thread host ([&] {
        if (releasedBeforeTheExit)
            instance.raw.end();
        module.leave();
        exitReturned.open();
    });
    EXPECT_TRUE (exitReturned.waitOpen())
        << "ModuleExit waited for the message thread inside the host's restartComponent";
    // Once it has released the instance and left the module, a host may delete its context; the
    // message thread is still inside the host's callback.
    if (releasedBeforeTheExit)
    {
        EXPECT_EQ (instance.application.references.load(), 0)
            << "references to the host's context the plug-in lets go of after the host has left the module";
    }
    instance.handler.hold.open(); // the host lets go of its lock
    host.join();

    EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
        [&] { return lumbra_test::threadsOfThisProcess().joinIntoString (", ") == threadsBefore.joinIntoString (", "); },
        BOUND_MS))
        << "threads left: " << lumbra_test::threadsOfThisProcess().joinIntoString (", ");
    EXPECT_EQ (instance.handler.restarts.load(), restartsWhenItLeft) << "a call into the host after the exit";
    runBounded ("the instance's release after the module's exit", [&] { instance.raw.end(); });
    module.close();
    EXPECT_EQ (lumbra_test::threadsOfThisProcess().joinIntoString (", "), threadsBefore.joinIntoString (", "));
    EXPECT_EQ (instance.application.references.load(), 0);
}

TEST (HostModuleEnd, AJUCEThreadStoppedByForceAsItEndsIsNeverJoinedDetached)
{
    // JUCE's threads put themselves on a list as they end, and the module's exit joins the list.
    // A stopThread whose time ran out while the thread stood right after it had put itself there
    // killed it, which detaches it, and the exit then joined a detached thread (undefined). This
    // program's JUCE is patched as the module's: its thread is held at that point by the hook.
    static std::atomic<pthread_t> held{};
    static Latch listed, letGo;
    struct Ending : juce::Thread
    {
        Ending() : juce::Thread ("lumbra-ending") {}
        void run() override { held = ::pthread_self(); }
    };
    Ending thread;
    juce::juce_afterThreadListedItself = [] {
        if (!::pthread_equal (::pthread_self(), held.load()))
            return;
        ::pthread_setcancelstate (PTHREAD_CANCEL_DISABLE, nullptr); // a kill stays pending
        listed.open();
        letGo.waitOpenForever();
    };
    const auto joinsBefore = lumbra_test::joinsOfDetachedThreads();
    ASSERT_TRUE (thread.startThread());
    ASSERT_TRUE (listed.waitOpen()) << "the thread never put itself on the list";
    thread.stopThread (100); // the thread is held: the time always runs out
    letGo.open();
    juce::juce_joinEndedThreads();
    juce::juce_afterThreadListedItself = nullptr;
    EXPECT_EQ (lumbra_test::joinsOfDetachedThreads() - joinsBefore, 0) << "a detached thread was joined";
}
