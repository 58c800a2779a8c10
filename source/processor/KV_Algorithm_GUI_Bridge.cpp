#include "KV_Algorithm_GUI_Bridge.h"

#include <juce_core/juce_core.h>

#include <utility>

void KV_Algorithm_GUI_Bridge::pushData (const Curves& curves)
{
    auto& slot = slots[size_t (writeSlot)];
    slot.resize (curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
        slot[i] = curves[i]; // keeps the column's storage when it is large enough

    int expected = readWord.load();

    if ((expected & READER_BUSY) == 0 && readWord.compare_exchange_strong (expected, latestSlot | NEW_DATA))
    {
        // The readable slot before is free: it becomes the next write slot.
        latestSlot = writeSlot;
        writeSlot = expected & SLOT_MASK;
    }
    else
    {
        // The reader holds the readable slot: keep away from it and let this push replace the
        // latest one. The rotation resumes at the first push after the reader let go.
        std::swap (latestSlot, writeSlot);
    }
}

const KV_Algorithm_GUI_Bridge::Curves* KV_Algorithm_GUI_Bridge::beginRead() noexcept
{
    jassert (readerSlot < 0); // one reader, one slot at a time

    if ((readWord.load() & NEW_DATA) == 0)
        return nullptr;

    // Only the reader clears NEW_DATA, so the slot taken here is new, possibly newer than the one
    // seen above.
    readerSlot = readWord.fetch_or (READER_BUSY) & SLOT_MASK;
    return &slots[size_t (readerSlot)];
}

void KV_Algorithm_GUI_Bridge::endRead() noexcept
{
    if (readerSlot < 0)
        return;

    // While READER_BUSY is set the writer leaves the word alone, so the slot is still the readable
    // one; storing it back releases it and consumes its data.
    readWord.store (readerSlot);
    readerSlot = -1;
}

bool KV_Algorithm_GUI_Bridge::readData (Curves& destination)
{
    const auto* source = beginRead();
    if (source == nullptr)
        return false;

    struct Release
    {
        KV_Algorithm_GUI_Bridge& bridge;
        ~Release() { bridge.endRead(); }
    } release{*this};

    destination.resize (source->size());
    for (size_t i = 0; i < source->size(); ++i)
        destination[i] = (*source)[i];
    return true;
}
