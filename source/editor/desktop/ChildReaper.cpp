#include "desktop/ChildReaper.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The patched juce_core's collector (declared here: JUCE's headers are not changed).
int juce_collectChildProcesses();
} // namespace juce

int ChildReaper::getNumWaiting()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return juce::juce_collectChildProcesses();
}
