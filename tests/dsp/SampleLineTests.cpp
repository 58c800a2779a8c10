/*
 * Checks two kinds of sample storage: delay lines that report the largest or smallest value they
 * hold, and fixed-capacity sample lines with element-wise arithmetic, both for mono doubles and
 * for stereo pairs. Values are pushed or written in, and the extremes, delayed outputs or line
 * contents are compared with results worked out by hand. The max and min lines keep their extremes
 * per block of eight slots, which is why a skipped update can stay unseen for a while. For sample
 * lines, sampleCount decides how far an operation reads and writes.
 */
#include "AllocationCounter.h"
#include "vfilters_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using MonoLine = SampleLineBase<double, 32>;
using PairLine = SampleLineBase<S_Sample, 32>;

// Line is named by the caller and T deduced from the list. Nothing checks the capacity, so a list
// may hold at most 32 values.
template <typename Line, typename T>
Line lineOf (std::initializer_list<T> values)
{
    Line line;
    for (const auto& v : values)
        line.samples[line.sampleCount++] = v;
    return line;
}

// Pushes and the values they return, with the running maximum (or minimum) after each push.
template <typename Line, typename T, typename Query>
void expectRunningExtreme (Line& line, T big, T zero, Query query)
{
    // Expects a newly built line of length 16, with big more extreme than zero in the queried
    // direction. The 16 values collected here come from the zeroed buffer, and big leaves on the
    // 17th push. The extreme must then drop back to zero, so a line that only remembers a record
    // would fail.
    std::vector<T> returned;
    returned.push_back (line.pushSample (big));
    EXPECT_EQ (query (line), big);
    for (int i = 0; i < 15; ++i)
    {
        returned.push_back (line.pushSample (zero));
        EXPECT_EQ (query (line), big) << i;
    }
    // The 17th push overwrites the big value, which comes back out.
    EXPECT_EQ (line.pushSample (zero), big);
    EXPECT_EQ (query (line), zero);
    for (const auto& r : returned)
        EXPECT_EQ (r, zero);
}
} // namespace

TEST (ExtremeDelayLines, ReportTheExtremeOfEverythingTheyHoldAndDelayByTheirLength)
{
    DelayLineMaxBase<double> maxLine (16);
    expectRunningExtreme (maxLine, 5.0, 0.0, [] (const auto& l) { return l.getMax(); });
    DelayLineMinBase<double> minLine (16);
    expectRunningExtreme (minLine, -5.0, 0.0, [] (const auto& l) { return l.getMin(); });
    DelayLineMaxBase<S_Sample> maxPairs (16);
    expectRunningExtreme (maxPairs, S_Sample (5.0, 2.0), S_Sample(), [] (const auto& l) { return l.getMax(); });
    DelayLineMinBase<S_Sample> minPairs (16);
    expectRunningExtreme (minPairs, S_Sample (-1.0, -7.0), S_Sample(), [] (const auto& l) { return l.getMin(); });

    // Pairs are reduced per channel.
    DelayLineMaxBase<S_Sample> mixed (8);
    // The expected maximum (3, 4) is neither of the pushed pairs: each channel takes its own.
    mixed.pushSample (S_Sample (3.0, -1.0));
    mixed.pushSample (S_Sample (-2.0, 4.0));
    EXPECT_EQ (mixed.getMax(), S_Sample (3.0, 4.0));

    // Every push returns the value pushed bufferSize pushes earlier.
    DelayLineMaxBase<double> delay (24);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (delay.pushSample (double (i)), i < 24 ? 0.0 : double (i - 24));

    delay.clear();
    EXPECT_EQ (delay.getMax(), 0.0);
    EXPECT_EQ (delay.pushSample (1.0), 0.0);
}

TEST (ExtremeDelayLines, SkippedBlockUpdatesWaitForTheNextPushIntoTheBlock)
{
    DelayLineMaxBase<double> line (16);
    line.pushSample (1.0);
    // With the flag set the value is stored, but its block's maximum is not recomputed, so the
    // line still reports 1.
    line.pushSample (9.0, true);
    EXPECT_EQ (line.getMax(), 1.0);
    line.pushSample (0.0); // slot 2: same block, refreshes it
    EXPECT_EQ (line.getMax(), 9.0);

    DelayLineMinBase<double> minLine (16);
    // Fills the first block exactly, so that the skipped -4 opens the second one.
    for (int i = 0; i < 8; ++i)
        minLine.pushSample (0.0);
    minLine.pushSample (-4.0, true); // slot 8: the second block
    EXPECT_EQ (minLine.getMin(), 0.0);
    minLine.pushSample (0.0);
    EXPECT_EQ (minLine.getMin(), -4.0);
}

TEST (ExtremeDelayLines, EmptyLinesPassTheirInputAndReportZero)
{
    // A default-built line and one of length 0 must behave alike: with no storage the delay is
    // zero, so a push returns its own argument.
    DelayLineMaxBase<double> maxLine;
    DelayLineMinBase<double> minLine;
    DelayLineMaxBase<S_Sample> maxPairs (0);
    DelayLineMinBase<S_Sample> minPairs (0);
    EXPECT_EQ (maxLine.pushSample (3.0), 3.0);
    EXPECT_EQ (minLine.pushSample (3.0), 3.0);
    EXPECT_EQ (maxPairs.pushSample (S_Sample (1, 2)), S_Sample (1, 2));
    EXPECT_EQ (minPairs.pushSample (S_Sample (1, 2)), S_Sample (1, 2));
    EXPECT_EQ (maxLine.getMax(), 0.0);
    EXPECT_EQ (minLine.getMin(), 0.0);
    EXPECT_EQ (maxPairs.getMax(), S_Sample());
    EXPECT_EQ (minPairs.getMin(), S_Sample());

    const DelayLineBase<double> plain;
    EXPECT_EQ (plain.getMax(), 0.0);
    EXPECT_EQ (plain.getMin(), 0.0);
}

TEST (ExtremeDelayLines, ScansAndPadReductions)
{
    // Whole-line scans over groups of 4 and a remainder.
    DelayLineBase<double> line (7);
    // The extremes 9.5 and -6 sit at indices 5 and 6, in the remainder after one group of four. A
    // scan that stopped at the group would report 8 and -3.
    const double values[7] = { 2, -3, 8, 1, 0, 9.5, -6 };
    std::copy (values, values + 7, line.buffer);
    EXPECT_EQ (line.getMax(), 9.5);
    EXPECT_EQ (line.getMin(), -6.0);

    DelayLineBase<S_Sample> pairs (5);
    for (int i = 0; i < 5; ++i)
        pairs.buffer[i] = S_Sample (values[i], -values[i]);
    EXPECT_EQ (pairs.getMax(), S_Sample (8, 3));
    EXPECT_EQ (pairs.getMin(), S_Sample (-3, -8));

    alignas (16) double pad[8];
    alignas (16) S_Sample padPairs[8];
    for (int i = 0; i < 8; ++i)
    {
        // One channel is wholly negative and the other wholly positive, so a reduction that
        // started from zero instead of from the data would show.
        pad[i] = -1.0 - i;
        padPairs[i] = S_Sample (-1.0 - i, 1.0 + i);
    }
    double out = 0;
    LongDelayLineMaxBase<double>::getMaxPad (pad, &out);
    EXPECT_EQ (out, -1.0);
    LongDelayLineMinBase<double>::getMinPad (pad, &out);
    EXPECT_EQ (out, -8.0);
    S_Sample outPair;
    LongDelayLineMaxBase<S_Sample>::getMaxPad (padPairs, &outPair);
    EXPECT_EQ (outPair, S_Sample (-1.0, 8.0));
    LongDelayLineMinBase<S_Sample>::getMinPad (padPairs, &outPair);
    EXPECT_EQ (outPair, S_Sample (-8.0, 1.0));
}

TEST (SampleLines, MonoLinesCombineElementWiseAndTakePairsByTheirMean)
{
    MonoLine a = lineOf<MonoLine> ({ 1.0, 2.0, 3.0 });
    const MonoLine b = lineOf<MonoLine> ({ 10.0, 20.0, 30.0, 40.0 });

    MonoLine c = a;
    // A mono line has no channels to scale apart, so the pair (1, 3) acts as its mean, 2.
    c *= S_Sample (1.0, 3.0);
    EXPECT_EQ (std::vector<double> (c.samples, c.samples + 3), (std::vector<double> { 2, 4, 6 }));
    c /= S_Sample (1.0, 3.0);
    EXPECT_EQ (std::vector<double> (c.samples, c.samples + 3), (std::vector<double> { 1, 2, 3 }));

    c += b; // uses this line's count (3)
    EXPECT_EQ (std::vector<double> (c.samples, c.samples + 4), (std::vector<double> { 11, 22, 33, 0 }));
    // From { 11, 22, 33 } the steps give { 10, 20, 30 }, { 100, 400, 900 }, { 10, 40, 90 } and
    // finally { 11, 41, 91 }.
    c -= a;
    c *= b;
    c /= 10.0;
    c += 1.0;
    EXPECT_EQ (std::vector<double> (c.samples, c.samples + 3), (std::vector<double> { 11, 41, 91 }));

    const MonoLine sum = a + b;
    EXPECT_EQ (sum.sampleCount, 3);
    EXPECT_EQ (std::vector<double> (sum.samples, sum.samples + 5), (std::vector<double> { 11, 22, 33, 0, 0 }));
    EXPECT_EQ ((a * 2.0).samples[2], 6.0);
    EXPECT_EQ ((a / 2.0).samples[1], 1.0);
    EXPECT_EQ ((a * S_Sample (0.0, 4.0)).samples[2], 6.0);
    EXPECT_EQ ((b - a).sampleCount, 4); // the left line's count
    EXPECT_EQ ((b - a).samples[0], 9.0);

    double acc[4] = { 1, 1, 1, 1 };
    // Adds the line's three samples into the array; the fourth element is past sampleCount and
    // keeps its 1.
    a.accumulate (acc);
    EXPECT_EQ (std::vector<double> (acc, acc + 4), (std::vector<double> { 2, 3, 4, 1 }));

    a.boostMS (3.0);
    EXPECT_EQ (a.samples[2], 9.0);

    // An empty line changes nothing and writes nothing.
    MonoLine empty;
    empty.samples[0] = 5.0;
    empty *= 2.0;
    empty += 1.0;
    double untouched = 7.0;
    empty.accumulate (&untouched);
    EXPECT_EQ (empty.samples[0], 5.0);
    EXPECT_EQ (untouched, 7.0);
}

TEST (SampleLines, PairLinesScalePerChannelAndApplyMidSideGain)
{
    const PairLine a = lineOf<PairLine> ({ S_Sample (1, 3), S_Sample (2, -2), S_Sample (4, 0) });

    struct Case { S_Sample gain; std::vector<S_Sample> expected; };
    // The gain's l scales mid = (l + r) / 2 and its r scales side = (l - r) / 2; then l = mid +
    // side and r = mid - side. For (1, 3) mid is 2 and side -1: gain (1, 0) gives (2, 2), and gain
    // (1, -1) flips the side to give (3, 1).
    const Case cases[] = {
        { S_Sample (1, 0), { S_Sample (2, 2), S_Sample (0, 0), S_Sample (2, 2) } },   // mid only
        { S_Sample (1, 1), { S_Sample (1, 3), S_Sample (2, -2), S_Sample (4, 0) } },  // unchanged
        { S_Sample (2, 2), { S_Sample (2, 6), S_Sample (4, -4), S_Sample (8, 0) } },  // both doubled
        { S_Sample (1, -1), { S_Sample (3, 1), S_Sample (-2, 2), S_Sample (0, 4) } }, // swapped
    };
    for (const auto& c : cases)
    {
        PairLine line = a;
        line.boostMS (c.gain);
        EXPECT_EQ (std::vector<S_Sample> (line.samples, line.samples + 3), c.expected) << c.gain.l << " " << c.gain.r;
    }

    PairLine b = a;
    b *= S_Sample (2, 10);
    EXPECT_EQ (b.samples[0], S_Sample (2, 30));
    b /= S_Sample (2, 10);
    EXPECT_EQ (b.samples[0], S_Sample (1, 3));
    b /= 2.0;
    b += 1.0;
    EXPECT_EQ (b.samples[1], S_Sample (2, 0));
    // The third sample goes (4, 0), (2, 0), (3, 1) up to here, then (-1, 1) after the subtraction
    // and (-4, 0) after the product.
    b -= a;
    b *= a;
    EXPECT_EQ (b.samples[2], S_Sample (-4, 0));

    PairLine dirty = a;
    // Fills the slots beyond sampleCount too. The sum must have zeros there, so stale values of
    // the left operand may not be carried into the result.
    for (auto& s : dirty.samples)
        s = S_Sample (9, 9);
    dirty.sampleCount = 3;
    const PairLine sum = dirty + a;
    EXPECT_EQ (sum.sampleCount, 3);
    EXPECT_EQ (sum.samples[0], S_Sample (10, 12));
    for (int i = 3; i < 32; ++i)
        EXPECT_EQ (sum.samples[i], S_Sample()) << i;
    EXPECT_EQ ((a * S_Sample (2, 3)).samples[0], S_Sample (2, 9));
    EXPECT_EQ ((a / 2.0).samples[1], S_Sample (1, -1));

    S_Sample acc[4];
    a.accumulate (acc);
    EXPECT_EQ (acc[1], S_Sample (2, -2));
    EXPECT_EQ (acc[3], S_Sample());
}

TEST (SampleLines, LineAndDelayLineOperationsAllocateNothing)
{
    DelayLineMaxBase<S_Sample> maxLine (64);
    DelayLineMinBase<double> minLine (64);
    PairLine pairs = lineOf<PairLine> ({ S_Sample (1, 2), S_Sample (3, 4) });
    MonoLine mono = lineOf<MonoLine> ({ 1.0, 2.0 });

    // Construction, where the delay lines may allocate, stays outside the count.
    lumbra_test::ScopedAllocationCount allocations;
    for (int i = 0; i < 200; ++i)
    {
        maxLine.pushSample (S_Sample (i, -i));
        minLine.pushSample (double (i));
    }
    pairs = pairs + pairs;
    pairs.boostMS (S_Sample (1.0, 0.5));
    mono = mono * 2.0;
    mono += mono;
    EXPECT_EQ (allocations.count(), 0);
    // After 200 pushes into 64 slots the line holds 136 to 199. The right channel holds the
    // negated values, so its maximum is -136.
    EXPECT_EQ (maxLine.getMax(), S_Sample (199, -136));
    EXPECT_EQ (minLine.getMin(), 136.0);
}
