// Pasted or shared text applied to a fresh manager, with and without resetting what it lacks.

#include "FuzzManager.h"

using namespace lumbra_fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String text;
    if (!asText (data, size, text))
        return 0;

    auto m = makeManager();
    const bool resetMissing = (size & 1) != 0;
    if (!m->setStateFromPasteText (text, TAG, resetMissing))
        return 0;

    // What was pasted copies out again as text that pastes, and the paste is one step back.
    const auto copy = m->getCopyText (TAG, "shared");
    auto other = makeManager();
    require (other->setStateFromPasteText (copy, TAG, true), "a copy text does not paste");
    require (m->undo(), "a paste left no step to undo");
    requireStateReadsBack (*m);
    return 0;
}
