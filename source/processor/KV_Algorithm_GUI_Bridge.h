#pragma once

#include <armadillo>

#include <array>
#include <atomic>
#include <vector>

// Hands display curves from the audio thread to the editor without a lock, plus the input and
// output correlation and the display's `listening` flag.
//
// Three slots rotate: the writer fills its write slot, which becomes the latest; the latest
// before it becomes the readable slot, and the readable slot before that becomes the next write
// slot. The display therefore gets the push before the latest one (one block behind).
//
// The display owns the readable slot while it copies it: beginRead() marks it taken in the same
// atomic word that carries the readable index and the new-data flag, and while it is marked the
// writer does not rotate it into its hands; it swaps its write slot with the latest slot
// instead. So the reader never copies a slot that is being written, however fast the writer
// pushes, and the writer never waits: a push is one load and at most one compare-exchange.
//
// One writer (the audio thread) and one reader (the display's timer).
class KV_Algorithm_GUI_Bridge
{
public:
    using Curves = std::vector<arma::Col<double>>;

    KV_Algorithm_GUI_Bridge() = default;
    KV_Algorithm_GUI_Bridge (const KV_Algorithm_GUI_Bridge&) = delete;
    KV_Algorithm_GUI_Bridge& operator= (const KV_Algorithm_GUI_Bridge&) = delete;

    //==============================================================================
    // Writer (audio thread).

    // Copies the curves into the write slot and publishes it. Allocates nothing once the slots
    // have the pushed sizes (columns reuse their storage when it is large enough).
    void pushData (const Curves& curves);

    // Relaxed stores, cheap enough for every sample.
    void storeCorrelations (float input, float output) noexcept
    {
        inputCorrelation.store (input, std::memory_order_relaxed);
        outputCorrelation.store (output, std::memory_order_relaxed);
    }

    //==============================================================================
    // Reader (display).

    // A push has arrived since the reader last read.
    bool hasNewData() const noexcept { return (readWord.load() & NEW_DATA) != 0; }

    // When new data has arrived, copies the readable slot into `destination` (column count and
    // sizes follow the slot) and returns true; otherwise leaves it alone and returns false.
    bool readData (Curves& destination);

    // The same without the copy: when new data has arrived, takes the readable slot and returns
    // it, otherwise returns null. The slot stays the reader's, unchanged, until endRead().
    const Curves* beginRead() noexcept;
    void endRead() noexcept;

    //==============================================================================
    // Slot indices, for diagnostics: latest and write belong to the writer's thread.
    int getLatestSlot() const noexcept { return latestSlot; }
    int getReadSlot() const noexcept { return readWord.load() & SLOT_MASK; }
    int getWriteSlot() const noexcept { return writeSlot; }

    //==============================================================================
    // Set by the display while it is attached; the algorithm computes curves only then.
    std::atomic<bool> listening{false};
    // Correlation of the input and of the output, -1..1, written by the correlation meter.
    std::atomic<float> inputCorrelation{0.0f};
    std::atomic<float> outputCorrelation{0.0f};

private:
    static constexpr int SLOT_MASK = 0x3;
    static constexpr int NEW_DATA = 0x4;    // readable slot not read yet
    static constexpr int READER_BUSY = 0x8; // the reader holds the readable slot

    std::array<Curves, 3> slots;
    int latestSlot = 0;           // written by the last push (writer only)
    std::atomic<int> readWord{1}; // readable slot | NEW_DATA | READER_BUSY
    int writeSlot = 2;            // written by the next push (writer only)
    int readerSlot = -1;          // slot held between beginRead and endRead (reader only)

    static_assert (std::atomic<int>::is_always_lock_free, "the hand-over must be lock-free");
    static_assert (std::atomic<float>::is_always_lock_free, "the correlations must be lock-free");
    static_assert (std::atomic<bool>::is_always_lock_free, "the listening flag must be lock-free");
};
