// The worker that runs one queued operation at a time.

#include "../processor/TestProduct.h"
#include "EditorTestSupport.h"
#include "widgets/LearnController.h"

#include <mutex>
#include <vector>

using namespace editor_test;

namespace
{
// Records each operation; an operation can be held until the test lets it go.
class RecordingController : public LearnController
{
public:
    explicit RecordingController (QuorvaneLabsAudioProcessor* processor = nullptr) : LearnController (processor) {}
    ~RecordingController() override
    {
        // The worker may be parked in release.wait() inside the override, so it is let go before
        // stopController() ends it. Stopping belongs in this destructor: once it has finished, the
        // override, the mutex and the log no longer exist for a running worker to use.
        release.signal();
        stopController();
    }

    std::vector<std::pair<int, double>> runs() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return log;
    }

    // `started` resets itself with each successful wait, while `release` is manual-reset: once
    // signalled it stays so, and a later held operation passes straight through.
    juce::WaitableEvent started, release {true};
    bool hold = false;

protected:
    void performOperation (int op, const Values& values) override
    {
        {
            // The lock ends with this inner block. Held across the wait below, it would block
            // runs() for as long as the operation is held. Logging precedes started.signal(), so a
            // test woken by it finds the entry.
            const std::lock_guard<std::mutex> lock (mutex);
            log.emplace_back (op, values[36]);
        }
        started.signal();
        if (hold)
            release.wait (10000);
    }

private:
    mutable std::mutex mutex;
    std::vector<std::pair<int, double>> log;
};

LearnController::Values valuesEndingIn (double last)
{
    LearnController::Values v {};
    v[36] = last;
    return v;
}

bool waitFor (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}
} // namespace

TEST (LearnController, TheFirstOperationStartsTheWorkerAndRunsOnce)
{
    RecordingController controller;
    EXPECT_FALSE (controller.isWorkerRunning());
    EXPECT_FALSE (controller.isBusy());
    EXPECT_EQ (LearnController::g_controllers.count (&controller), 1u);

    auto values = valuesEndingIn (0.25);
    controller.performOpAsync (7, values);
    EXPECT_TRUE (controller.isWorkerRunning());
    ASSERT_TRUE (waitFor ([&] { return !controller.isBusy(); }));
    // Leaves time for an unwanted second run to reach the log before it is compared.
    juce::Thread::sleep (30);
    EXPECT_EQ (controller.runs(), (std::vector<std::pair<int, double>> {{7, 0.25}}));

    EXPECT_TRUE (controller.isBandTargetCheckedByDefault ("any"));
    EXPECT_FALSE (controller.canDisplayRefCurveOnPluginDisplay());
}

TEST (LearnController, ANewOperationReplacesOneThatHasNotStarted)
{
    RecordingController controller;
    controller.hold = true;
    auto first = valuesEndingIn (1.0), second = valuesEndingIn (2.0), third = valuesEndingIn (3.0);
    controller.performOpAsync (1, first);
    // Until operation 1 has begun, queuing operation 2 would replace it and the log would lack {1,
    // 1.0}. From here on 2 waits, 3 takes its place, and the log ends as {1, 1.0}, {3, 3.0}.
    ASSERT_TRUE (controller.started.wait (10000));

    controller.performOpAsync (2, second);
    controller.performOpAsync (3, third);
    third[36] = 99.0; // the values were copied when queued
    EXPECT_TRUE (controller.isBusy());

    controller.hold = false;
    controller.release.signal();
    ASSERT_TRUE (waitFor ([&] { return controller.runs().size() == 2 && !controller.isBusy(); }));
    EXPECT_EQ (controller.runs(), (std::vector<std::pair<int, double>> {{1, 1.0}, {3, 3.0}}));
}

TEST (LearnController, TheInstanceListLeavesOutItsOwnProcessor)
{
    test_product::TestProduct mine, other;
    RecordingController controller (&mine);
    const auto names = controller.getPluginInstancesList();
    EXPECT_FALSE (names.contains (mine.getInstanceName()));
    EXPECT_TRUE (names.contains (other.getInstanceName()));
    // One less than the full list: the controller's own processor is missing and `other` is kept.
    // With no processor given, as below, nothing is left out.
    EXPECT_EQ (names.size(), QuorvaneLabsAudioProcessor::enumerateInstances().size() - 1);

    RecordingController unbound;
    EXPECT_EQ (unbound.getPluginInstancesList(), QuorvaneLabsAudioProcessor::enumerateInstances());
}

TEST (LearnController, AnIdleWorkerEndsPromptlyWhenDestroyed)
{
    auto controller = std::make_unique<RecordingController>();
    auto values = valuesEndingIn (0.0);
    controller->performOpAsync (1, values);
    ASSERT_TRUE (waitFor ([&] { return !controller->isBusy(); }));

    // It now sleeps without a time-out: only the wake-up of stopping ends it. Without the
    // wake-up, stopping would end it by force once STOP_TIMEOUT_MS had passed, and never sooner,
    // however fast or slow the machine.
    auto* address = controller.get();
    const auto ms = millisecondsOf ([&] { controller.reset(); });
    EXPECT_LT (ms, (double)LearnController::STOP_TIMEOUT_MS);
    // The pointer serves just as a key here; the object it named is gone.
    EXPECT_EQ (LearnController::g_controllers.count (address), 0u);
}
