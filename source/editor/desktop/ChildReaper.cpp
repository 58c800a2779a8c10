#include "desktop/ChildReaper.h"

#include <algorithm>

JUCE_IMPLEMENT_SINGLETON (ChildReaper)

ChildReaper::~ChildReaper()
{
    // Whatever has ended is collected; what still runs is let go (see the class's note).
    collect();
    clearSingletonInstance();
}

void ChildReaper::adopt (std::unique_ptr<juce::ChildProcess> child)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (child == nullptr)
        return;
    waiting.push_back (std::move (child));
    if (!isTimerRunning())
        startTimer (checkIntervalMs);
}

int ChildReaper::getNumWaiting()
{
    collect();
    return (int)waiting.size();
}

void ChildReaper::timerCallback()
{
    collect();
    if (waiting.empty())
        stopTimer();
}

void ChildReaper::collect()
{
    // isRunning asks waitpid with WNOHANG: an ended program is collected there and then.
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [] (const auto& c) { return !c->isRunning(); }),
                   waiting.end());
}
