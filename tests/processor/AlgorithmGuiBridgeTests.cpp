#include "AllocationCounter.h"
#include "KV_Algorithm_GUI_Bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Curves = KV_Algorithm_GUI_Bridge::Curves;

// Every element of every column carries the push number; the column length follows it too, so
// a copy mixing two pushes shows in the values or in the sizes.
arma::uword lengthFor (int push) { return arma::uword (40 + push % 3); }

Curves pattern (int push, int columns = 3)
{
    return Curves (size_t (columns), arma::Col<double> (lengthFor (push), arma::fill::value (double (push))));
}

// The push number a copy carries, or -1 when it is torn (mixed pushes or sizes) or empty.
int pushNumberOf (const Curves& curves, size_t columns = 3)
{
    if (curves.size() != columns || curves[0].n_elem == 0)
        return -1;
    const double first = curves[0][0];
    const int push = int (first);
    for (const auto& column : curves)
    {
        if (column.n_elem != lengthFor (push))
            return -1;
        for (const double v : column)
            if (v != first)
                return -1;
    }
    return push;
}
} // namespace

TEST (AlgorithmGuiBridge, StartsEmptyAndSilent)
{
    KV_Algorithm_GUI_Bridge bridge;
    EXPECT_EQ (bridge.getLatestSlot(), 0);
    EXPECT_EQ (bridge.getReadSlot(), 1);
    EXPECT_EQ (bridge.getWriteSlot(), 2);
    EXPECT_FALSE (bridge.hasNewData());
    EXPECT_FALSE (bridge.listening.load());
    EXPECT_EQ (bridge.inputCorrelation.load(), 0.0f);
    EXPECT_EQ (bridge.outputCorrelation.load(), 0.0f);

    Curves copy = pattern (9);
    EXPECT_FALSE (bridge.readData (copy));
    EXPECT_EQ (pushNumberOf (copy), 9); // untouched
    EXPECT_EQ (bridge.beginRead(), nullptr);

    bridge.storeCorrelations (0.25f, -0.5f);
    EXPECT_EQ (bridge.inputCorrelation.load(), 0.25f);
    EXPECT_EQ (bridge.outputCorrelation.load(), -0.5f);
}

// The slots rotate with period three and the reader gets the push before the latest; after the
// first push that is a slot never written.
TEST (AlgorithmGuiBridge, SlotsRotateAndTheReaderLagsOnePush)
{
    struct Indices
    {
        int latest, read, write;
    };
    const Indices expected[] = {{2, 0, 1}, {1, 2, 0}, {0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {0, 1, 2}};

    for (const bool readAfterEachPush : {true, false})
    {
        SCOPED_TRACE (readAfterEachPush ? "reading after each push" : "not reading");
        KV_Algorithm_GUI_Bridge bridge;
        for (int push = 1; push <= 6; ++push)
        {
            bridge.pushData (pattern (push));
            const auto& e = expected[push - 1];
            EXPECT_EQ (bridge.getLatestSlot(), e.latest) << "push " << push;
            EXPECT_EQ (bridge.getReadSlot(), e.read) << "push " << push;
            EXPECT_EQ (bridge.getWriteSlot(), e.write) << "push " << push;
            EXPECT_TRUE (bridge.hasNewData());

            if (readAfterEachPush)
            {
                Curves copy;
                ASSERT_TRUE (bridge.readData (copy));
                if (push == 1)
                    EXPECT_TRUE (copy.empty());
                else
                    EXPECT_EQ (pushNumberOf (copy), push - 1);
                EXPECT_FALSE (bridge.hasNewData());
                EXPECT_FALSE (bridge.readData (copy)); // nothing new: a second read is refused
                EXPECT_EQ (bridge.getReadSlot(), e.read);
            }
        }
        if (!readAfterEachPush)
        {
            Curves copy;
            ASSERT_TRUE (bridge.readData (copy));
            EXPECT_EQ (pushNumberOf (copy), 5);
        }
    }
}

TEST (AlgorithmGuiBridge, SlotsTakeThePushedShape)
{
    KV_Algorithm_GUI_Bridge bridge;
    Curves copy;
    for (const int columns : {3, 3, 2, 5, 5})
        bridge.pushData (pattern (columns, columns));

    ASSERT_TRUE (bridge.readData (copy));
    ASSERT_EQ (copy.size(), 5u);
    EXPECT_EQ (pushNumberOf (copy, 5), 5);

    // The reader's storage follows the slot too, also when it shrinks.
    bridge.pushData (pattern (2, 2));
    bridge.pushData (pattern (4, 2));
    ASSERT_TRUE (bridge.readData (copy));
    EXPECT_EQ (pushNumberOf (copy, 2), 2);
}

// While the reader holds the readable slot the writer keeps pushing into the other two; the
// held slot stays as it was, and the rotation resumes once the reader lets go.
TEST (AlgorithmGuiBridge, AHeldSlotIsNeverWritten)
{
    KV_Algorithm_GUI_Bridge bridge;
    bridge.pushData (pattern (1));
    bridge.pushData (pattern (2));

    const Curves* held = bridge.beginRead();
    ASSERT_NE (held, nullptr);
    EXPECT_EQ (pushNumberOf (*held), 1);
    const int heldSlot = bridge.getReadSlot();

    for (int push = 3; push <= 10; ++push)
    {
        bridge.pushData (pattern (push));
        EXPECT_NE (bridge.getWriteSlot(), heldSlot);
        EXPECT_NE (bridge.getLatestSlot(), heldSlot);
        EXPECT_EQ (bridge.getReadSlot(), heldSlot);
        EXPECT_EQ (pushNumberOf (*held), 1) << "push " << push;
    }
    bridge.endRead();
    EXPECT_FALSE (bridge.hasNewData()); // pushes 2..10 passed while the reader was busy

    bridge.pushData (pattern (11));
    Curves copy;
    ASSERT_TRUE (bridge.readData (copy));
    EXPECT_EQ (pushNumberOf (copy), 10); // one behind again

    bridge.pushData (pattern (12));
    bridge.pushData (pattern (13));
    ASSERT_TRUE (bridge.readData (copy));
    EXPECT_EQ (pushNumberOf (copy), 12);
}

TEST (AlgorithmGuiBridge, PushAllocatesNothingOnceTheSlotsAreSized)
{
    KV_Algorithm_GUI_Bridge bridge;
    const Curves big (3, arma::Col<double> (500, arma::fill::value (1.0)));
    const Curves small (3, arma::Col<double> (480, arma::fill::value (2.0)));
    for (int i = 0; i < 3; ++i)
        bridge.pushData (big);

    Curves copy;
    bridge.readData (copy);

    lumbra_test::ScopedAllocationCount allocations;
    for (int i = 0; i < 10; ++i)
        bridge.pushData (i % 2 == 0 ? big : small); // smaller columns reuse their storage
    const Curves* held = bridge.beginRead();
    for (int i = 0; i < 10; ++i)
        bridge.pushData (big);
    bridge.endRead();
    for (int i = 0; i < 10; ++i)
    {
        bridge.pushData (big);
        bridge.storeCorrelations (0.5f, 0.5f);
    }
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_NE (held, nullptr);
}

// A writer pushing as fast as it can against a reader copying as fast as it can: every copy is
// one whole push, and the pushes read only move forward.
TEST (AlgorithmGuiBridge, ReaderNeverSeesATornPushUnderStress)
{
    KV_Algorithm_GUI_Bridge bridge;
    // The writer pushes until the reader has seen enough deliveries; the reader stops after
    // READS of them or, on a machine too busy to give it the time, after a generous limit once
    // it has seen more than MIN_DISTINCT pushes (so the count checked below never depends on
    // how much time the machine gave the two threads).
    constexpr int READS = 20000;
    constexpr int MIN_DISTINCT = 100;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    std::atomic<bool> readerDone{false};
    std::atomic<int> pushes{0};

    std::thread writer (
        [&]
        {
            int push = 0;
            Curves curves = pattern (0);
            while (!readerDone.load (std::memory_order_relaxed))
            {
                ++push;
                for (auto& column : curves)
                {
                    column.set_size (lengthFor (push));
                    column.fill (double (push));
                }
                bridge.pushData (curves);
            }
            pushes.store (push);
        });

    int reads = 0, torn = 0, backwards = 0, last = 0, distinct = 0;
    Curves copy;
    while (reads < READS && (distinct <= MIN_DISTINCT || std::chrono::steady_clock::now() < deadline))
    {
        if (!bridge.readData (copy))
        {
            std::this_thread::yield();
            continue;
        }
        ++reads;
        const int push = pushNumberOf (copy);
        if (push < 0)
        {
            if (!copy.empty()) // the never-written slot after the first push
                ++torn;
            continue;
        }
        if (push <= last)
            ++backwards;
        else
            ++distinct;
        last = push;
    }
    readerDone.store (true);
    writer.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
    EXPECT_GT (distinct, MIN_DISTINCT);
    EXPECT_GT (pushes.load(), distinct);
}
