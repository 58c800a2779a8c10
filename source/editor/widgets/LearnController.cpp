/*
 * Hands operations from calling threads to one worker through a single slot guarded by m_lock.
 * performOpAsync() fills the slot and wakes run(), which empties it, performs the operation
 * outside the lock and sleeps again. An operation number of -1 means the slot is empty, so callers
 * cannot use it.
 */
#include "widgets/LearnController.h"

#include "QuorvaneLabsProcessor.h"

std::set<LearnController*> LearnController::g_controllers;
juce::CriticalSection LearnController::g_controllers_guard;

LearnController::LearnController (QuorvaneLabsAudioProcessor* processor) : juce::Thread ("learn"), m_processor (processor)
{
    const juce::ScopedLock sl (g_controllers_guard);
    g_controllers.insert (this);
}

LearnController::~LearnController()
{
    stopController();
    const juce::ScopedLock sl (g_controllers_guard);
    g_controllers.erase (this);
}

void LearnController::performOpAsync (int op, Values& values)
{
    if (!isThreadRunning())
        startThread();
    {
        const juce::ScopedLock sl (m_lock);
        m_pending_op = op;
        m_pending_values = values;
        m_busy = true;
    }
    notify();
}

void LearnController::stopController()
{
    signalThreadShouldExit();
    notify(); // the worker waits without a time-out
    stopThread (STOP_TIMEOUT_MS);
}

void LearnController::run()
{
    for (;;)
    {
        // A notify() sent before the worker gets here stays signalled, so an operation queued
        // while the thread is starting is not lost.
        wait (-1);
        if (threadShouldExit())
        {
            m_busy = false;
            return;
        }

        int op = -1;
        Values values {};
        {
            const juce::ScopedLock sl (m_lock);
            op = m_pending_op;
            values = m_pending_values;
            // Emptied under the same lock as the copy, so an operation runs once and a later one
            // shows up as new.
            m_pending_op = -1;
        }
        if (op == -1)
            continue;

        m_busy = true;
        performOperation (op, values);

        // Still busy when another operation was queued meanwhile.
        const juce::ScopedLock sl (m_lock);
        // The lock keeps performOpAsync() from queuing between the test and the store, which would
        // leave m_busy false with work waiting.
        m_busy = m_pending_op != -1;
    }
}

juce::StringArray LearnController::getPluginInstancesList() const
{
    auto names = QuorvaneLabsAudioProcessor::enumerateInstances();
    if (m_processor != nullptr)
        names.removeString (m_processor->getInstanceName());
    return names;
}
