#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <set>

class QuorvaneLabsAudioProcessor;

/** A worker that runs one queued operation at a time on a thread of its own. A derived
    controller says what an operation does (`performOperation`); callers queue one with
    `performOpAsync` from any thread. At most one operation waits: a new one overwrites one
    that has not started. `isBusy` is true from the queuing until no operation waits or runs.

    The thread starts with the first operation and sleeps without a time-out between them;
    stopping signals it and wakes it, so it ends as soon as a running operation returns. A
    derived controller must call `stopController` in its own destructor, before its members
    go (the base destructor calls it again as a safeguard only).

    Every live controller is listed in `g_controllers` (under `g_controllers_guard`).
    Cost: one thread while started; queuing copies 37 values under a short lock. */
class LearnController : private juce::Thread
{
public:
    static constexpr size_t NUM_VALUES = 37;
    using Values = std::array<double, NUM_VALUES>;

    /** processor: the one this controller serves (may be null); it must outlive it. */
    explicit LearnController (QuorvaneLabsAudioProcessor* processor);
    ~LearnController() override;

    /** Queues operation op with its values and wakes the worker (starting it the first time). */
    void performOpAsync (int op, Values& values);

    /** Ends the worker: signals it, wakes it, and waits for a running operation to return. */
    void stopController();
    /** How long stopping waits for a running operation before the thread is killed. */
    static constexpr int STOP_TIMEOUT_MS = 10000;

    bool isBusy() const { return m_busy.load(); }
    bool isWorkerRunning() const { return isThreadRunning(); }

    virtual bool isBandTargetCheckedByDefault (const juce::String&) const { return true; }
    virtual bool canDisplayRefCurveOnPluginDisplay() const { return false; }

    /** The instance names of every live processor except this controller's own. */
    juce::StringArray getPluginInstancesList() const;

    static std::set<LearnController*> g_controllers;
    static juce::CriticalSection g_controllers_guard;

protected:
    /** Runs one operation on the worker thread. */
    virtual void performOperation (int op, const Values& values) = 0;

    QuorvaneLabsAudioProcessor* m_processor = nullptr;

private:
    void run() override;

    juce::CriticalSection m_lock;
    int m_pending_op = -1;
    Values m_pending_values {};
    std::atomic<bool> m_busy {false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnController)
};
