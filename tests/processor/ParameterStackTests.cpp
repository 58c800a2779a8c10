#include "AllocationCounter.h"
#include "KV_ParameterStack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
KV_Parameter makeEntry (int index, float value, int smoothingMs = 0, int updateClass = KV_Parameter::UPDATE_RAMP)
{
    KV_Parameter p;
    p.index = index;
    p.name = "p" + juce::String (index);
    p.smoothingMs = smoothingMs;
    p.updateClass = updateClass;
    p.current = value;
    p.target = value;
    return p;
}

// A stack with one entry per update class (indices 0..3), changes consumed.
KV_ParameterStack makeClassStack (int smoothingMs = 0)
{
    KV_ParameterStack stack;
    for (int i = 0; i < KV_Parameter::NUM_UPDATE_CLASSES; ++i)
        stack.addParameter (makeEntry (i, 0.0f, smoothingMs, i));
    stack.clearChanges();
    return stack;
}

// Calls smoothAll per sample until the entry reaches its target; returns the samples taken and
// the number of distinct values passed on the way.
struct RampRun
{
    int samples = 0;
    int steps = 0;
};

RampRun runRamp (KV_ParameterStack& stack, int index, int limit = 1000000)
{
    RampRun run;
    float last = stack[index].current;
    while (stack[index].current != stack[index].target && run.samples < limit)
    {
        stack.smoothAll (1);
        ++run.samples;
        if (stack[index].current != last)
        {
            ++run.steps;
            last = stack[index].current;
        }
    }
    return run;
}
} // namespace

TEST (ParameterStack, AddParameterGrowsTheTableAndCountsTheEntry)
{
    KV_ParameterStack stack;
    stack.addParameter (makeEntry (5, 2.5f, 30, KV_Parameter::UPDATE_FLUSH));

    ASSERT_EQ (stack.size(), 6);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (stack[i].index, -1);
        EXPECT_FALSE (stack[i].changed);
        EXPECT_EQ (stack[i].sampleRate, 44100.0f);
        EXPECT_EQ (stack[i].smoothingInterval, 64);
    }
    EXPECT_EQ (stack[5].index, 5);
    EXPECT_EQ (stack[5].name, "p5");
    EXPECT_EQ (stack[5].smoothingMs, 30);
    EXPECT_EQ (stack[5].current, 2.5f);
    EXPECT_TRUE (stack[5].changed);
    EXPECT_EQ (stack.m_changeCount, 1);
    EXPECT_EQ (stack.m_classChangeCount[2], 1);

    // An entry outside the four classes is counted in total only; a lower index fills its slot.
    stack.addParameter (makeEntry (1, 0.0f, 0, 7));
    EXPECT_EQ (stack.size(), 6);
    EXPECT_EQ (stack[1].index, 1);
    EXPECT_EQ (stack.m_changeCount, 2);
    EXPECT_EQ (stack.m_classChangeCount[0] + stack.m_classChangeCount[1] + stack.m_classChangeCount[3], 0);

    EXPECT_EQ (stack.find (6), nullptr);
    EXPECT_EQ (stack.find (-1), nullptr);
    EXPECT_EQ (stack.find (5), &stack[5]);
}

// set: the 1e-6 rule, at once and smoothed, on an entry without a ramp in progress.
TEST (ParameterStack, SetFollowsTheEqualityRule)
{
    struct Case
    {
        const char* what;
        int smoothingMs;
        float value;
        bool smooth;
        float current, target; // expected afterwards
        int counted;
        bool ramping;
    };
    const Case cases[] = {
        {"same value at once", 0, 1.0f, false, 1.0f, 1.0f, 0, false},
        {"within 1e-6 at once", 0, 1.0000005f, false, 1.0f, 1.0f, 0, false},
        {"within 1e-6 smoothed", 100, 1.0000005f, true, 1.0f, 1.0f, 0, false},
        {"beyond 1e-6 at once", 100, 1.5f, false, 1.5f, 1.5f, 1, false},
        {"smoothed without smoothing time jumps", 0, 1.5f, true, 1.5f, 1.5f, 1, false},
        {"smoothed with smoothing time ramps", 100, 1.5f, true, 1.0f, 1.5f, 1, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KV_ParameterStack stack;
        auto entry = makeEntry (0, 1.0f, c.smoothingMs, KV_Parameter::UPDATE_REINIT);
        entry.step = 0.125f;
        stack.addParameter (entry);
        stack.clearChanges();

        stack.set (0, c.value, c.smooth);

        EXPECT_FLOAT_EQ (stack[0].current, c.current);
        EXPECT_FLOAT_EQ (stack[0].target, c.target);
        EXPECT_EQ (stack.m_changeCount, c.counted);
        EXPECT_EQ (stack.m_classChangeCount[1], c.counted);
        EXPECT_EQ (stack[0].changed, c.counted > 0);
        EXPECT_EQ (stack[0].smoothing, c.ramping);
        EXPECT_EQ (stack.m_isSmoothing, c.ramping);
        EXPECT_EQ (int (stack.m_smoothingList.size()), c.ramping ? 1 : 0);
        if (c.smooth && c.smoothingMs == 0 && c.counted > 0)
        {
            EXPECT_EQ (stack[0].step, 0.0f);
        }
    }

    KV_ParameterStack stack;
    stack.addParameter (makeEntry (0, 1.0f));
    stack.clearChanges();
    stack.set (-1, 3.0f, false);
    stack.set (1, 3.0f, true);
    EXPECT_EQ (stack.m_changeCount, 0);
}

TEST (ParameterStack, SmoothedSetsDuringARamp)
{
    KV_ParameterStack stack;
    stack.addParameter (makeEntry (0, 0.0f, 100));
    stack.setSampleRate (44100.0f);
    stack.clearChanges();
    stack.set (0, 1.0f, true);
    const float step = stack[0].step;

    // To the target already approached: counted, the ramp untouched.
    stack.set (0, 1.0f, true);
    EXPECT_EQ (stack.m_changeCount, 2);
    EXPECT_EQ (stack.m_classChangeCount[0], 2);
    EXPECT_EQ (stack[0].step, step);

    // To (nearly) the current value: ignored, the ramp goes on to the old target.
    for (int i = 0; i < 88 * 3; ++i)
        stack.smoothAll();
    const float midway = stack[0].current;
    ASSERT_GT (midway, 0.0f);
    const int counted = stack.m_changeCount;
    stack.set (0, midway + 5.0e-7f, true);
    EXPECT_EQ (stack.m_changeCount, counted);
    EXPECT_EQ (stack[0].target, 1.0f);
    runRamp (stack, 0);
    EXPECT_EQ (stack[0].current, 1.0f);

    // Retargeting mid-ramp steps from the current value; a set at once ends the ramp.
    stack.set (0, 0.0f, true);
    for (int i = 0; i < 88 * 10; ++i)
        stack.smoothAll();
    const float from = stack[0].current;
    stack.set (0, 2.0f, true);
    EXPECT_FLOAT_EQ (stack[0].step, (2.0f - from) / (4410.0f / 88.0f));
    stack.set (0, 0.25f, false);
    EXPECT_EQ (stack[0].current, 0.25f);
    EXPECT_FALSE (stack[0].smoothing);
    EXPECT_FALSE (stack.m_isSmoothing);
    EXPECT_TRUE (stack.m_smoothingList.empty());
}

// 100 ms at 44100 Hz with an interval of 88: 4410 / 88 = 50.1 steps, i.e. 50 equal steps and a
// clamped last one that lands exactly on the target; the entry leaves the list one tick later.
TEST (ParameterStack, RampTakesEqualStepsAndLandsExactlyOnTheTarget)
{
    KV_ParameterStack stack;
    stack.addParameter (makeEntry (0, 0.0f, 100));
    stack.setSampleRate (44100.0f);
    ASSERT_EQ (stack.m_smoothingInterval, 88);
    stack.clearChanges();

    stack.set (0, 1.0f, true);
    const float step = stack[0].step;
    EXPECT_FLOAT_EQ (step, 1.0f / (4410.0f / 88.0f));
    stack.clearChanges();

    float expected = 0.0f;
    for (int tick = 1; tick <= 50; ++tick)
    {
        for (int s = 0; s < 87; ++s)
            stack.smoothAll();
        EXPECT_EQ (stack[0].current, expected) << "moved between ticks";
        stack.smoothAll();
        expected += step;
        EXPECT_EQ (stack[0].current, expected) << "tick " << tick;
        EXPECT_TRUE (stack[0].changed);
    }
    EXPECT_LT (stack[0].current, 1.0f);
    EXPECT_EQ (stack.m_changeCount, 50); // once per tick that moved a ramp
    EXPECT_EQ (stack.m_classChangeCount[0], 0);

    for (int s = 0; s < 88; ++s)
        stack.smoothAll();
    EXPECT_EQ (stack[0].current, 1.0f); // clamped
    EXPECT_TRUE (stack[0].smoothing);
    EXPECT_EQ (stack.m_smoothingList.size(), 1u);

    for (int s = 0; s < 88; ++s)
        stack.smoothAll();
    EXPECT_FALSE (stack[0].smoothing);
    EXPECT_TRUE (stack[0].keepChanged);
    EXPECT_FALSE (stack.m_isSmoothing);
    EXPECT_TRUE (stack.m_smoothingList.empty());
    EXPECT_EQ (stack.m_changeCount, 51);
}

// The same ramp lasts the same time at every rate (within one 2 ms interval), up and down.
TEST (ParameterStack, RampDurationDoesNotDependOnTheSampleRate)
{
    struct Case
    {
        float rate;
        int interval;
    };
    for (const auto c : {Case{44100.0f, 88}, Case{48000.0f, 96}, Case{96000.0f, 192}})
    {
        for (const int ms : {20, 100, 350})
        {
            for (const float to : {1000.0f, -3.0f})
            {
                SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << ms << " ms to " << to);
                KV_ParameterStack stack;
                stack.addParameter (makeEntry (0, 0.5f, ms));
                stack.setSampleRate (c.rate);
                EXPECT_EQ (stack.m_smoothingInterval, c.interval);
                EXPECT_EQ (stack[0].smoothingInterval, c.interval);
                EXPECT_EQ (stack[0].sampleRate, c.rate);

                stack.set (0, to, true);
                const auto run = runRamp (stack, 0);
                EXPECT_EQ (stack[0].current, to);

                const double durationMs = 1000.0 * run.samples / c.rate;
                EXPECT_GE (durationMs, ms - 1.0e-9);
                EXPECT_LE (durationMs, ms + 2.0 * c.interval * 1000.0 / c.rate);
                EXPECT_EQ (run.samples % c.interval, 0);
            }
        }
    }
}

TEST (ParameterStack, SetSampleRateRetimesTheRampInProgress)
{
    KV_ParameterStack stack;
    stack.addParameter (makeEntry (0, 0.0f, 100));
    stack.addParameter (makeEntry (1, 0.0f, 0));
    stack.setSampleRate (48000.0f);
    stack.set (0, 1.0f, true);
    for (int i = 0; i < 96 * 10; ++i)
        stack.smoothAll();
    const float at = stack[0].current;
    EXPECT_FLOAT_EQ (at, 10.0f * (1.0f / 50.0f));

    stack.setSampleRate (96000.0f);
    EXPECT_FLOAT_EQ (stack[0].step, (1.0f - at) / 50.0f);
    EXPECT_TRUE (stack[0].smoothing);
    EXPECT_EQ (stack[1].step, 0.0f);

    stack.setSampleRate (0.0f);
    EXPECT_EQ (stack.m_smoothingInterval, 1);
    EXPECT_EQ (stack[0].smoothingInterval, 1);
    EXPECT_EQ (stack[0].step, 0.0f);
    const float frozen = stack[0].current;
    stack.smoothAll();
    EXPECT_EQ (stack[0].current, frozen);
    EXPECT_TRUE (stack[0].smoothing);

    for (const float rate : {-48000.0f, std::nanf ("")})
    {
        stack.setSampleRate (rate);
        EXPECT_EQ (stack.m_smoothingInterval, 1);
    }
}

// Counters per update class, the changed flags through ramps and clearChanges.
TEST (ParameterStack, ChangeFlagsAndCountersPerUpdateClass)
{
    auto stack = makeClassStack();
    EXPECT_EQ (stack.m_changeCount, 0);

    for (int cls = 0; cls < KV_Parameter::NUM_UPDATE_CLASSES; ++cls)
    {
        stack.set (cls, 1.0f + float (cls), false);
        stack.set (cls, 5.0f + float (cls), true); // smoothing time 0: at once
    }
    EXPECT_EQ (stack.m_changeCount, 8);
    for (int cls = 0; cls < KV_Parameter::NUM_UPDATE_CLASSES; ++cls)
    {
        EXPECT_EQ (stack.m_classChangeCount[size_t (cls)], 2);
        EXPECT_TRUE (stack[cls].changed);
        EXPECT_EQ (stack[cls].current, 5.0f + float (cls));
    }

    stack.clearChanges();
    EXPECT_EQ (stack.m_changeCount, 0);
    for (int cls = 0; cls < KV_Parameter::NUM_UPDATE_CLASSES; ++cls)
    {
        EXPECT_EQ (stack.m_classChangeCount[size_t (cls)], 0);
        EXPECT_FALSE (stack[cls].changed);
    }

    // Nothing counted: clearChanges leaves the flags alone.
    stack[2].changed = true;
    stack.clearChanges();
    EXPECT_TRUE (stack[2].changed);
}

TEST (ParameterStack, RampingAndCompletedEntriesStayChanged)
{
    KV_ParameterStack stack;
    stack.setSampleRate (48000.0f);
    stack.addParameter (makeEntry (0, 0.0f, 10)); // ramps
    stack.addParameter (makeEntry (1, 0.0f, 10)); // ramps
    stack.addParameter (makeEntry (2, 0.0f, 0));  // jumps
    stack.clearChanges();

    stack.set (0, 1.0f, true);
    stack.set (1, -1.0f, true);
    stack.set (2, 1.0f, true);
    EXPECT_EQ (stack.m_smoothingList, (std::vector<int>{0, 1}));

    stack.clearChanges();
    EXPECT_TRUE (stack[0].changed);
    EXPECT_TRUE (stack[1].changed);
    EXPECT_FALSE (stack[2].changed);

    // Two ramping entries move on the same tick; the tick is counted once.
    for (int i = 0; i < 96; ++i)
        stack.smoothAll();
    EXPECT_EQ (stack.m_changeCount, 1);

    runRamp (stack, 0);
    runRamp (stack, 1);
    for (int i = 0; i < 96; ++i)
        stack.smoothAll();
    EXPECT_FALSE (stack.m_isSmoothing);
    for (int i : {0, 1})
    {
        EXPECT_TRUE (stack[i].keepChanged);
        EXPECT_FALSE (stack[i].smoothing);
    }

    // A completed ramp keeps its mark through clearChanges until the entry ramps again.
    stack.clearChanges();
    EXPECT_TRUE (stack[0].changed);
    stack.set (0, 0.0f, true);
    for (int i = 0; i < 96; ++i)
        stack.smoothAll();
    EXPECT_FALSE (stack[0].keepChanged);
    EXPECT_TRUE (stack[0].changed); // moved again on that tick
}

TEST (ParameterStack, UpdateSmoothingListKeepsEachIndexOnce)
{
    KV_ParameterStack stack;
    for (int i = 0; i < 4; ++i)
        stack.addParameter (makeEntry (i, 0.0f));

    stack.updateSmoothingList (2, true);
    stack.updateSmoothingList (0, true);
    stack.updateSmoothingList (2, true);
    EXPECT_EQ (stack.m_smoothingList, (std::vector<int>{2, 0}));
    EXPECT_TRUE (stack.m_isSmoothing);

    stack.updateSmoothingList (3, false); // not listed: nothing changes
    EXPECT_TRUE (stack.m_isSmoothing);
    stack.updateSmoothingList (2, false);
    stack.updateSmoothingList (0, false);
    EXPECT_TRUE (stack.m_smoothingList.empty());
    EXPECT_FALSE (stack.m_isSmoothing);

    // A listed entry that is not ramping leaves the list on the next tick.
    stack.updateSmoothingList (1, true);
    for (int i = 0; i < 64; ++i)
        stack.smoothAll();
    EXPECT_FALSE (stack.m_isSmoothing);
    EXPECT_FALSE (stack[1].keepChanged);
}

//==============================================================================
// Master and instance stacks.
namespace
{
KV_ParameterStack makeMaster()
{
    KV_ParameterStack master;
    master.addParameter (makeEntry (0, 1.0f, 0, KV_Parameter::UPDATE_RAMP));
    master.addParameter (makeEntry (1, 0.5f, 50, KV_Parameter::UPDATE_RAMP));
    master.addParameter (makeEntry (2, 2.0f, 0, KV_Parameter::UPDATE_REINIT));
    master.addParameter (makeEntry (3, 0.0f, 0, KV_Parameter::UPDATE_NONE));
    return master;
}
} // namespace

TEST (ParameterStack, FirstAdoptionCopiesTheWholeMaster)
{
    auto master = makeMaster();
    master.setSampleRate (48000.0f);
    master.set (1, 0.0f, true); // a ramp in progress
    for (int i = 0; i < 96 * 3 + 5; ++i)
        master.smoothAll();

    KV_ParameterStack instance;
    instance.adopt (master);

    ASSERT_EQ (instance.size(), master.size());
    for (int i = 0; i < master.size(); ++i)
    {
        EXPECT_EQ (instance[i].name, master[i].name);
        EXPECT_EQ (instance[i].current, master[i].current);
        EXPECT_EQ (instance[i].target, master[i].target);
        EXPECT_EQ (instance[i].step, master[i].step);
        EXPECT_EQ (instance[i].updateClass, master[i].updateClass);
        EXPECT_EQ (instance[i].smoothingMs, master[i].smoothingMs);
        EXPECT_EQ (instance[i].changed, master[i].changed);
        EXPECT_EQ (instance[i].sampleRate, 48000.0f);
        EXPECT_EQ (instance[i].smoothingInterval, 96);
    }
    EXPECT_EQ (instance.m_changeCount, master.m_changeCount);
    EXPECT_EQ (instance.m_classChangeCount, master.m_classChangeCount);
    EXPECT_EQ (instance.m_smoothingList, master.m_smoothingList);
    EXPECT_EQ (instance.m_isSmoothing, master.m_isSmoothing);
    EXPECT_EQ (instance.m_smoothingCounter, master.m_smoothingCounter);
    EXPECT_EQ (instance.m_smoothingInterval, 96);

    // Adopting itself changes nothing.
    const int counted = instance.m_changeCount;
    instance.adopt (instance);
    EXPECT_EQ (instance.m_changeCount, counted);
}

TEST (ParameterStack, LaterAdoptionsMergeChangedValues)
{
    auto master = makeMaster();
    KV_ParameterStack instance;
    instance.adopt (master);
    master.clearChanges();
    instance.clearChanges();

    // Equal values and nothing marked: nothing taken.
    instance.adopt (master);
    EXPECT_EQ (instance.m_changeCount, 0);

    // The instance ramps entry 1 on its own; master values move at once, as the host writes them.
    instance.set (1, 0.9f, true);
    instance.clearChanges();
    master.set (0, 3.0f, false);
    master.set (2, 4.0f, false);
    master.set (3, 7.0f, false); // class 3: the instance's own business
    instance.set (3, -1.0f, false);
    instance.clearChanges();

    instance.adopt (master);
    EXPECT_EQ (instance[0].current, 3.0f);
    EXPECT_EQ (instance[2].current, 4.0f);
    EXPECT_EQ (instance[2].target, 4.0f);
    EXPECT_EQ (instance[3].current, -1.0f);
    EXPECT_FALSE (instance[3].changed);
    // Entry 1 differed from the master's, so it is taken: the ramp ends at the master's value.
    EXPECT_EQ (instance[1].current, 0.5f);
    EXPECT_EQ (instance[1].target, 0.5f);
    EXPECT_FALSE (instance[1].smoothing);
    EXPECT_TRUE (instance.m_smoothingList.empty());
    EXPECT_FALSE (instance.m_isSmoothing);
    EXPECT_EQ (instance.m_changeCount, 3);
    EXPECT_EQ (instance.m_classChangeCount[0], 2);
    EXPECT_EQ (instance.m_classChangeCount[1], 1);
    EXPECT_EQ (instance.m_classChangeCount[3], 0);

    // A marked master entry is taken even with equal values.
    instance.clearChanges();
    master.clearChanges();
    master[0].changed = true;
    instance.adopt (master);
    EXPECT_EQ (instance.m_changeCount, 1);
    EXPECT_TRUE (instance[0].changed);

    // A master entry whose current and target differ makes a smoothed instance entry ramp.
    master[1].current = 0.0f;
    master[1].target = 1.0f;
    instance.adopt (master);
    EXPECT_EQ (instance[1].current, 0.0f);
    EXPECT_TRUE (instance[1].smoothing);
    EXPECT_FLOAT_EQ (instance[1].step, 1.0f / (0.05f * 44100.0f / 64.0f));
    EXPECT_EQ (instance.m_smoothingList, (std::vector<int>{1}));
    runRamp (instance, 1);
    EXPECT_EQ (instance[1].current, 1.0f);
}

// Instances follow the rate the master was prepared for, so their ramps keep their length.
TEST (ParameterStack, AdoptionFollowsTheMastersSampleRate)
{
    auto master = makeMaster();
    KV_ParameterStack instance;
    instance.adopt (master); // at the construction rate (44100 Hz, interval 64)
    instance.clearChanges();

    master.setSampleRate (96000.0f);
    instance.adopt (master);
    EXPECT_EQ (instance.m_sampleRate, 96000.0f);
    EXPECT_EQ (instance.m_smoothingInterval, 192);
    EXPECT_EQ (instance[1].sampleRate, 96000.0f);
    EXPECT_EQ (instance[1].smoothingInterval, 192);

    instance.set (1, 1.5f, true);
    const auto run = runRamp (instance, 1);
    EXPECT_GE (run.samples, 4800); // 50 ms: 25 steps of 192 samples, or one more for rounding
    EXPECT_LE (run.samples, 4800 + 192);
}

TEST (ParameterStack, AudioThreadOperationsAllocateNothing)
{
    KV_ParameterStack master;
    for (int i = 0; i < 100; ++i)
        master.addParameter (makeEntry (i, 0.0f, i % 2 == 0 ? 20 : 0, i % 4));
    master.setSampleRate (48000.0f);
    master.clearChanges();

    KV_ParameterStack copied (master);
    KV_ParameterStack instance;
    instance.adopt (master);
    KV_ParameterStack assigned;
    assigned = master;

    lumbra_test::ScopedAllocationCount allocations;
    for (auto* stack : {&master, &copied, &instance, &assigned})
    {
        for (int i = 0; i < 100; ++i)
            stack->set (i, 1.0f + float (i), true);
        for (int s = 0; s < 2000; ++s)
            stack->smoothAll();
        stack->clearChanges();
    }
    for (int i = 0; i < 100; ++i)
        master.set (i, -1.0f, false);
    instance.adopt (master);
    master.setSampleRate (96000.0f);
    instance.adopt (master);
    EXPECT_EQ (allocations.count(), 0);
}
