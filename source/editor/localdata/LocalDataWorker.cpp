/*
 * Runs posted jobs in order on one thread and sends each result back through the message queue.
 * Poster and worker share a queue under a mutex, an event that wakes the worker, and a counter
 * that rises before a job is queued and falls after its result was handed over. The idle test
 * reads only that counter.
 */
#include "localdata/LocalDataWorker.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace
{
// Jobs posted whose results have not been handed over yet.
std::atomic<int> outstanding{0};

class Worker : public juce::Thread, private juce::DeletedAtShutdown
{
public:
    Worker() : juce::Thread ("local data") {}

    ~Worker() override
    {
        // The exit flag is set before the wake-up, so a sleeping worker finds it at once. The job
        // in hand gets up to 60 s to finish; jobs still queued are not begun.
        signalThreadShouldExit();
        wake.signal();
        stopThread (60000);
        clearSingletonInstance();
    }

    void add (LocalDataWorker::Job job, LocalDataWorker::Done done)
    {
        {
            const std::lock_guard<std::mutex> hold (mutex);
            queue.push_back ({std::move (job), std::move (done)});
        }
        if (!isThreadRunning())
            startThread();
        // The event stays set until a wait consumes it, so a job added between the worker's look
        // at the queue and its wait is not slept through.
        wake.signal();
    }

    JUCE_DECLARE_SINGLETON (Worker, false)

private:
    struct Entry
    {
        LocalDataWorker::Job job;
        LocalDataWorker::Done done;
    };

    void run() override
    {
        while (!threadShouldExit())
        {
            // The lock is held only while an entry is taken out, so posting never waits for a
            // running job.
            Entry entry;
            {
                const std::lock_guard<std::mutex> hold (mutex);
                if (!queue.empty())
                {
                    entry = std::move (queue.front());
                    queue.pop_front();
                }
            }
            // An empty function stands for an empty queue, so a posted job must be callable.
            if (!entry.job)
            {
                wake.wait (1000);
                continue;
            }

            LocalData::Result result;
            try
            {
                result = entry.job();
            }
            catch (...)
            {
                // Turns an exception into a result, so that the callback still runs and the
                // counter still falls.
                result = {LocalData::Outcome::exportFailed, "unexpected error"};
            }

            auto done = std::move (entry.done);
            const bool posted = juce::MessageManager::callAsync (
                [done, result]
                {
                    if (done)
                        done (result);
                    // Lowered only after the callback returned, so idle also means that its
                    // effects are in place.
                    --outstanding;
                });
            // The message will never run, so the count has to be lowered here.
            if (!posted)
                --outstanding;
        }
    }

    std::mutex mutex;
    std::deque<Entry> queue;
    juce::WaitableEvent wake;
};

JUCE_IMPLEMENT_SINGLETON (Worker)
} // namespace

void LocalDataWorker::post (Job job, Done done)
{
    // Counted before queueing; otherwise a quick worker could lower the counter first, or the idle
    // test could miss the job.
    ++outstanding;
    Worker::getInstance()->add (std::move (job), std::move (done));
}

bool LocalDataWorker::isIdle() { return outstanding.load() == 0; }
