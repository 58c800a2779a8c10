// The UI-state watcher: what one poll reports, to whom and in which order, and that changes
// made by another thread while the editor polls are never lost.

#include "AllocationCounter.h"
#include "KV_UI_State.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int NUM_PARAMS = 97;

// A parameter of 0..100 that lets another thread's write happen at a chosen step of a poll.
struct RacingParameter : Parameter
{
    enum Point
    {
        none,
        afterTheTest,  // the poll saw the editor bit
        beforeTheTake, // the poll is about to take the editor bit
        afterTheTake,
        beforeTheRead, // the poll is about to read the value
        afterTheRead
    };

    explicit RacingParameter (const juce::String& name) : Parameter (name, name, "", 0.0, 100.0, 0.0, 2, "", 0) {}

    bool isChanged (unsigned int mask) const override
    {
        const auto changed = Parameter::isChanged (mask);
        if (mask == CHANGE_EDITOR)
            race (afterTheTest);
        return changed;
    }

    bool isChangedReset (unsigned int mask) override
    {
        if (mask == CHANGE_EDITOR)
            race (beforeTheTake);
        const auto changed = Parameter::isChangedReset (mask);
        if (mask == CHANGE_EDITOR)
            race (afterTheTake);
        return changed;
    }

    double getLogicalValue() const override
    {
        race (beforeTheRead);
        const auto v = Parameter::getLogicalValue();
        race (afterTheRead);
        return v;
    }

    void race (Point p) const
    {
        if (p == point && write)
        {
            point = none;
            write();
        }
    }

    mutable Point point = none;
    std::function<void()> write;
};

// A manager of 97 plain parameters (0..100), as many as the product has; the one at `racing`
// (if any) is a RacingParameter.
std::unique_ptr<UberParamManager> makeManager (int racing = -1)
{
    auto* pm = new ParamManager (NUM_PARAMS, 1, 0);
    for (int i = 0; i < NUM_PARAMS; ++i)
        pm->addParameter (i, i == racing ? new RacingParameter ("p" + juce::String (i))
                                         : new Parameter ("p" + juce::String (i), "P" + juce::String (i), "", 0.0,
                                                          100.0, (double)(i % 50), 2, "", 0));
    pm->commit();
    return std::make_unique<UberParamManager> (pm, "Lumbra.conf");
}

struct Report
{
    std::string who;
    int index;
    double value;
    unsigned int reasons;
};

// A listener that records its reports into a shared log and may act during a call.
struct Recorder : KV_UI_State::Listener
{
    Recorder (std::string n, std::vector<Report>& l) : name (std::move (n)), log (l) {}

    void uiStateChanged (int index, double value, unsigned int reasons) override
    {
        log.push_back ({name, index, value, reasons});
        if (onCall)
            onCall (index);
    }

    std::string name;
    std::vector<Report>& log;
    std::function<void (int)> onCall;
};

// The watcher as the product editor sets it up: every parameter watched, the panel added first.
struct Watched
{
    explicit Watched (int racing = -1) : manager (makeManager (racing))
    {
        for (int i = 0; i < NUM_PARAMS; ++i)
            state->watchParameter (i);
        state->addListener (&panel);
        state->addListener (&base);
        state->addListener (&panel); // once only
        // What the framework editor does when it is built.
        manager->paramManager->forceChanged (CHANGE_EDITOR);
    }

    std::unique_ptr<UberParamManager> manager;
    std::vector<Report> log;
    Recorder panel{"panel", log}, base{"base", log};
    std::unique_ptr<KV_UI_State> state = std::make_unique<KV_UI_State> (manager.get());

    Parameter& param (int i) { return *(*manager->paramManager)[i]; }

    std::vector<Report> poll()
    {
        log.clear();
        state->checkForUpdates();
        return log;
    }
};
} // namespace

TEST (UiState, TheFirstPollReportsEveryParameterOnceToThePanelFirstAndTheSecondNone)
{
    Watched w;
    w.manager->paramManager->forceChanged (CHANGE_DSP);
    for (int i = 0; i < NUM_PARAMS; ++i)
        EXPECT_EQ (w.state->getCachedValue (i), w.param (i).getValue() - 1.0) << i;

    const auto first = w.poll();
    ASSERT_EQ (first.size(), size_t (2 * NUM_PARAMS));
    for (int i = 0; i < NUM_PARAMS; ++i)
    {
        for (int k = 0; k < 2; ++k)
        {
            const auto& r = first[size_t (2 * i + k)];
            EXPECT_EQ (r.who, k == 0 ? "panel" : "base") << i;
            EXPECT_EQ (r.index, i);
            EXPECT_EQ (r.value, w.param (i).getLogicalValue());
            EXPECT_EQ (r.reasons, (unsigned int)PLUGIN_LOAD) << "the reason the manager gave at construction";
        }
        EXPECT_EQ (w.state->getCachedValue (i), w.param (i).getLogicalValue());
        EXPECT_FALSE (w.param (i).isChanged (CHANGE_EDITOR));
        EXPECT_EQ (w.param (i).getChangeFlags(), 0u) << "read and cleared";
        EXPECT_TRUE (w.param (i).isChanged (CHANGE_DSP)) << "other consumers' bits stay";
    }
    EXPECT_TRUE (w.poll().empty());
}

TEST (UiState, ChangesBetweenPollsAreReportedOnceWithTheLaterValueAndEveryReason)
{
    struct Case
    {
        const char* what;
        std::function<void (UberParamManager&)> change;
        float expectedNormalised;
        unsigned int expectedReasons;
    };
    const Case cases[] = {
        {"host, then editor",
         [] (UberParamManager& m)
         {
             m.setParameterFromHost (7, 0.3f);
             m.changeParameterFromUI (7, 0.6f);
         },
         0.6f, FROM_HOST | FROM_UI},
        {"editor twice",
         [] (UberParamManager& m)
         {
             m.changeParameterFromUI (7, 0.25f);
             m.changeParameterFromUI (7, 0.75f);
         },
         0.75f, FROM_UI},
        {"the value it had, from the editor",
         [] (UberParamManager& m) { m.changeParameterFromUI (7, (*m.paramManager)[7]->getNormalizedValue()); }, 0.07f,
         FROM_UI},
        {"an equal host value changes nothing", [] (UberParamManager& m) { m.setParameterFromHost (7, 0.07f); }, -1.0f,
         0},
    };

    for (const auto& c : cases)
    {
        Watched w;
        w.poll();
        c.change (*w.manager);
        const auto reports = w.poll();
        if (c.expectedNormalised < 0.0f)
        {
            EXPECT_TRUE (reports.empty()) << c.what;
            continue;
        }
        ASSERT_EQ (reports.size(), 2u) << c.what;
        for (const auto& r : reports)
        {
            EXPECT_EQ (r.index, 7) << c.what;
            EXPECT_NEAR (r.value, 100.0 * c.expectedNormalised, 1e-4) << c.what;
            EXPECT_EQ (r.reasons, c.expectedReasons) << c.what;
        }
        EXPECT_TRUE (w.poll().empty()) << c.what;
    }
}

TEST (UiState, ListenersMayChangeTheListOrDestroyTheWatcherDuringAPoll)
{
    {
        // The panel removes itself at the first report: the base still hears every one.
        Watched w;
        w.panel.onCall = [&] (int) { w.state->removeListener (&w.panel); };
        const auto reports = w.poll();
        ASSERT_EQ (reports.size(), size_t (NUM_PARAMS + 1));
        EXPECT_EQ (reports[0].who, "panel");
        for (size_t k = 1; k < reports.size(); ++k)
            EXPECT_EQ (reports[k].who, "base") << k;
    }
    {
        // The base adds a third listener at parameter 0: it hears from parameter 1 on.
        Watched w;
        std::vector<Report>& log = w.log;
        Recorder late{"late", log};
        w.base.onCall = [&] (int index)
        {
            if (index == 0)
                w.state->addListener (&late);
        };
        const auto reports = w.poll();
        ASSERT_EQ (reports.size(), size_t (3 * NUM_PARAMS - 1));
        EXPECT_EQ (reports[2].who, "panel");
        EXPECT_EQ (reports[4].who, "late");
        EXPECT_EQ (reports[4].index, 1);
        EXPECT_EQ (w.state->getListener (2), &late);
    }
    {
        // The panel destroys the watcher at parameter 3: that ends the poll.
        Watched w;
        w.panel.onCall = [&] (int index)
        {
            if (index == 3)
                w.state.reset();
        };
        const auto reports = w.poll();
        EXPECT_EQ (reports.size(), size_t (7));
        EXPECT_EQ (reports.back().who, "panel");
        EXPECT_EQ (reports.back().index, 3);
        EXPECT_TRUE (w.param (4).isChanged (CHANGE_EDITOR)) << "not polled";
    }
    {
        // A poll inside a report (a listener that ticks the editor) reports the rest once.
        Watched w;
        bool nested = false;
        w.base.onCall = [&] (int index)
        {
            if (index == 0 && !nested)
            {
                nested = true;
                w.state->checkForUpdates();
            }
        };
        const auto reports = w.poll();
        EXPECT_EQ (reports.size(), size_t (2 * NUM_PARAMS));
    }
}

TEST (UiState, WithoutAManagerAPollDoesNothing)
{
    KV_UI_State state (nullptr);
    std::vector<Report> log;
    Recorder r{"r", log};
    state.watchParameter (0);
    state.addListener (&r);
    state.checkForUpdates();
    EXPECT_TRUE (log.empty());
}

TEST (UiState, PollsAllocateNothing)
{
    Watched w;
    w.poll();
    w.log.clear();
    w.log.reserve (8);
    w.manager->setParameterFromHost (3, 0.5f);
    {
        lumbra_test::ScopedAllocationCount count;
        w.state->checkForUpdates();
        w.state->checkForUpdates();
        EXPECT_EQ (count.count(), 0);
    }
    EXPECT_EQ (w.log.size(), 2u);
}

TEST (UiState, AChangeDuringAPollIsReportedByThisPollOrTheNext)
{
    // The editor changed parameter 5; the host changes it again at each step of the poll that
    // follows. Over that poll and the next, the host's value and both reasons are reported,
    // and then nothing is left.
    using P = RacingParameter;
    for (const auto point : {P::afterTheTest, P::beforeTheTake, P::afterTheTake, P::beforeTheRead, P::afterTheRead})
    {
        Watched w (5);
        w.poll();
        auto& racing = static_cast<RacingParameter&> (w.param (5));
        w.manager->changeParameterFromUI (5, 0.25f);
        racing.write = [&] { w.manager->setParameterFromHost (5, 0.75f); };
        racing.point = point;

        auto reports = w.poll();
        const auto next = w.poll();
        reports.insert (reports.end(), next.begin(), next.end());
        ASSERT_FALSE (reports.empty()) << point;
        unsigned int reasons = 0;
        for (const auto& r : reports)
            reasons |= r.reasons;
        EXPECT_EQ (reports.back().value, 75.0) << point;
        EXPECT_EQ (reasons, (unsigned int)(FROM_UI | FROM_HOST)) << point;
        EXPECT_TRUE (w.poll().empty()) << point;
    }
}

TEST (UiState, HostValuesWrittenDuringPollsAreNeverLost)
{
    // A host thread writes values while the editor polls; after it stops, one more poll, and
    // every parameter's last reported value is its final value.
    Watched w;
    std::map<int, double> lastReported;
    w.state->removeListener (&w.base);
    w.panel.onCall = [&] (int index) { lastReported[index] = w.log.back().value; };
    w.poll();

    std::atomic<bool> stop{false};
    std::thread host (
        [&]
        {
            std::mt19937 rng (7);
            std::uniform_int_distribution<int> index (0, NUM_PARAMS - 1);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            while (!stop.load())
                w.manager->setParameterFromHost (index (rng), value (rng));
        });
    const auto end = juce::Time::getMillisecondCounter() + 300;
    while (juce::Time::getMillisecondCounter() < end)
    {
        w.log.clear();
        w.state->checkForUpdates();
    }
    stop = true;
    host.join();
    w.poll();

    for (int i = 0; i < NUM_PARAMS; ++i)
        EXPECT_EQ (lastReported[i], w.param (i).getLogicalValue()) << i;
}
