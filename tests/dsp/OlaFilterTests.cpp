/*
 * Drives KV_OLA_Filter with noise, constants and silence and compares the results with known
 * numbers, the delayed input or reference filters. Each block takes two steps:
 * process_block_get_mags puts it into the filter's history, then eq_block filters from that
 * history towards a target spectrum, so the analysis has to come first. The first target is
 * designed straight into the active state, a changed one goes into the other state and is
 * cross-faded over one block, and an unchanged one reuses its design. The sizing and window tests
 * pin the numbers that this streaming relies on.
 */
#include "AllocationCounter.h"
#include "KV_OLA_Filter.h"
#include "TestNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using cvec = arma::Col<std::complex<double>>;
using vec = arma::Col<double>;

vec noise (arma::uword n, unsigned seed) { return testNoise (n, seed); }

// A target holds one complex gain per bin from 0 Hz to Nyquist, so callers pass N/2 + 1 bins. The
// imaginary part is zero here, and the default gain of 1 asks for an unchanged spectrum.
cvec flatTarget (arma::uword bins, double gain = 1.0)
{
    return cvec (bins, arma::fill::value (std::complex<double> (gain, 0.0)));
}

// A smooth tilt: gain rises from `low` at 0 Hz to `high` at Nyquist.
cvec tiltTarget (arma::uword bins, double low, double high)
{
    // Needs at least two bins, because the slope divides by bins - 1. With 257 bins, low 1.0 and
    // high 0.25, bin 0 is 1.0, bin 128 is 0.625 and bin 256 is exactly 0.25.
    cvec t (bins);
    for (arma::uword b = 0; b < bins; ++b)
        t[b] = { low + (high - low) * double (b) / double (bins - 1), 0.0 };
    return t;
}

// One block: analysed, then filtered towards target into out.
void filterBlock (KV_OLA_Filter& filter, const vec& block, const cvec& target, vec& out)
{
    // The null pointer skips the magnitude output; the block still enters the history, which is
    // where eq_block takes its input from.
    filter.process_block_get_mags (block, nullptr);
    filter.eq_block (target, out);
}

// Runs a signal through the filter block by block with a fixed target; returns the output.
vec runStream (KV_OLA_Filter& filter, const vec& signal, const cvec& target)
{
    // The block size comes from the filter, so init must have run before. The filter keeps its
    // state between calls, which lets a second call continue the same stream.
    const auto n = arma::uword (filter.get_block_size());
    vec out (signal.n_elem, arma::fill::zeros), block (n);
    // Only whole blocks are run. A remainder shorter than n stays zero in the output, so the tests
    // pass signals whose length is a multiple of the block size.
    for (arma::uword start = 0; start + n <= signal.n_elem; start += n)
    {
        // The part of the signal is converted to a temporary column for the call, so block is free
        // to receive the output.
        filterBlock (filter, signal.subvec (start, start + n - 1), target, block);
        out.subvec (start, start + n - 1) = block;
    }
    return out;
}
} // namespace

TEST (OlaFilterSizing, BlockSizeAndLatencyPerSampleRate)
{
    // Expected values per sample rate. The minimum-phase latency is n - 1 and the linear-phase one
    // adds half a block: for 4096 that is 4095 and 4095 + 2048 = 6143. The tail fade is 2 % of n
    // rounded down: 81.92 gives 81 points.
    struct Row { int fs; int n; int minimum; int linear; arma::uword tail; };
    const Row rows[] = { { 22050, 2048, 2047, 3071, 40 },    { 32000, 4096, 4095, 6143, 81 },
                         { 44100, 4096, 4095, 6143, 81 },    { 48000, 4096, 4095, 6143, 81 },
                         { 88200, 8192, 8191, 12287, 163 },  { 96000, 8192, 8191, 12287, 163 },
                         { 176400, 16384, 16383, 24575, 327 }, { 192000, 16384, 16383, 24575, 327 },
                         { 352800, 32768, 32767, 49151, 655 }, { 384000, 32768, 32767, 49151, 655 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fs);
        // The size scales with the rate relative to 4096 at 44100 Hz but stays a power of two. At
        // 32000 Hz the proportional size would be about 2972, and the expected size is 4096; at
        // 48000 Hz it would be about 4458, and again 4096 is expected.
        EXPECT_EQ (KV_OLA_Filter::get_blocksize (row.fs, 44100, 4096), row.n);

        KV_OLA_Filter filter;
        // This form of init works out the block size itself and returns it; the form used in the
        // later tests takes the block size directly.
        EXPECT_EQ (filter.init (row.fs, 44100, 4096, "minimum", 0.5), row.n);
        EXPECT_EQ (filter.get_latency_samples(), row.minimum);
        EXPECT_EQ (filter.get_tail_fade().n_elem, row.tail);
        // The fade must reach both end values exactly, so that it neither jumps at its start nor
        // leaves a residue at its end.
        EXPECT_EQ (filter.get_tail_fade()[0], 1.0);
        EXPECT_EQ (filter.get_tail_fade()[row.tail - 1], 0.0);
        // Changing the mode after init must update the latency without another init.
        filter.setPhaseMode ("linear");
        EXPECT_EQ (filter.get_latency_samples(), row.linear);

        vec freqs;
        filter.get_freqs (freqs);
        // A real block of n samples has n / 2 + 1 distinct bins, the last one at half the sample
        // rate: 2049 bins up to 22050 Hz for 4096 samples at 44100 Hz.
        ASSERT_EQ (freqs.n_elem, arma::uword (row.n / 2 + 1));
        EXPECT_NEAR (freqs[freqs.n_elem - 1], row.fs / 2.0, 1e-6);
    }
}

TEST (OlaFilterSizing, HopHistoryAndTransformSizesPerOverlap)
{
    struct Row { double overlap; int hop; int hops; };
    // The hop is a fraction of the 8192-point transform, not of the block: 0.75 leaves 8192 / 4 =
    // 2048. An overlap of 0.7 does not give a hop of its own but falls back to 4096. The history
    // holds one hop more than the transform: 8192 / 2048 + 1 = 5.
    const Row rows[] = { { 0.5, 4096, 3 }, { 0.7, 4096, 3 }, { 0.75, 2048, 5 }, { 0.875, 1024, 9 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.overlap);
        KV_OLA_Filter filter;
        filter.init (44100, 4096, "linear", row.overlap);
        EXPECT_EQ (filter.get_hop_size(), row.hop);
        EXPECT_EQ (filter.get_conv_fft_size(), 8192);
        EXPECT_EQ (filter.get_history_hops(), row.hops);
        EXPECT_EQ (filter.get_history_size(), row.hop * row.hops);
        // State 1 is the active one after init; the flush test relies on the same starting point.
        EXPECT_EQ (filter.get_active_state(), 1);
        // The tail of 4095 samples and the hop beyond it that the steps move, or, with a hop at
        // least as long as the tail, one hop (what a step reads).
        EXPECT_EQ (filter.get_state (0).overlap_buffer.n_elem, arma::uword (row.hop >= 4095 ? row.hop : 4095 + row.hop));
    }
}

TEST (OlaFilterSizing, PhaseModeTextsAreExact)
{
    KV_OLA_Filter filter;
    filter.init (44100, 4096, "linear", 0.5);
    EXPECT_EQ (filter.get_latency_samples(), 6143);
    // From the linear 6143 to the minimum 4095 the latency drops by the half block of 2048
    // samples.
    filter.setPhaseMode ("minimum");
    EXPECT_EQ (filter.get_latency_samples(), 4095);
    filter.setPhaseMode ("Linear"); // not a known mode: latency stays, designs become linear-phase
    EXPECT_EQ (filter.get_latency_samples(), 4095);
    EXPECT_EQ (filter.get_phase_mode(), "Linear");

    KV_OLA_Filter fresh;
    // With an unknown mode from the start there is no earlier latency to keep, so it stays at 0.
    fresh.init (44100, 4096, "other", 0.5);
    EXPECT_EQ (fresh.get_latency_samples(), 0);
}

TEST (OlaWindow, HannWindows)
{
    // The periodic form divides by the length, the symmetric one by the length minus one. For four
    // points the periodic window therefore peaks at 1 and does not return to 0, while the
    // symmetric one has its points at thirds of the cycle: 0, 0.75, 0.75, 0.
    EXPECT_TRUE (arma::approx_equal (KV_Window::get_hann_window (4, true), vec { 0, 0.5, 1, 0.5 }, "absdiff", 1e-15));
    EXPECT_TRUE (arma::approx_equal (KV_Window::get_hann_window (4, false), vec { 0, 0.75, 0.75, 0 }, "absdiff", 1e-15));
    // A single point would make the symmetric divisor zero, so length one is its own case with the
    // value 1. Zero and negative lengths give an empty window.
    EXPECT_TRUE (arma::approx_equal (KV_Window::get_hann_window (1, true), vec { 1 }, "absdiff", 0.0));
    EXPECT_EQ (KV_Window::get_hann_window (0, true).n_elem, 0u);
    EXPECT_EQ (KV_Window::get_hann_window (-3, false).n_elem, 0u);
}

TEST (OlaWindow, FiltersOfOneSizeShareTheirTables)
{
    // Window, fades and tail fade are made once per block size, as the filter's own would be.
    KV_OLA_Filter a, b, other;
    // The two filters of 512 differ in sample rate and phase mode, which shows that the block size
    // alone selects the tables.
    a.init (48000, 512, "minimum", 0.5);
    b.init (96000, 512, "linear", 0.5);
    other.init (48000, 1024, "minimum", 0.5);
    const auto tables = KV_OLA_Filter::tablesFor (512);
    // Comparing addresses proves that the storage itself is shared; equal values would also pass
    // with separate copies.
    EXPECT_EQ (a.get_tail_fade().memptr(), tables->tailFade.memptr());
    EXPECT_EQ (b.get_tail_fade().memptr(), tables->tailFade.memptr());
    EXPECT_NE (other.get_tail_fade().memptr(), tables->tailFade.memptr());

    EXPECT_TRUE (arma::approx_equal (tables->window, KV_Window::get_hann_window (512, true), "absdiff", 0.0));
    EXPECT_EQ (tables->windowSum, arma::accu (KV_Window::get_hann_window (512, true)));
    ASSERT_EQ (tables->fadeIn.n_elem, 512u);
    EXPECT_EQ (tables->fadeIn[0], 0.0);
    // The ramp divides by n - 1 = 511, not by n, so its last point is exactly 1. The cross-fade
    // tests compute their expected samples with the same divisor.
    EXPECT_EQ (tables->fadeIn[511], 1.0);
    EXPECT_EQ (tables->fadeIn[100], 100.0 / 511.0);
    EXPECT_EQ (tables->fadeOut[100], 1.0 - 100.0 / 511.0);
    ASSERT_EQ (tables->tailFade.n_elem, 10u); // 2 % of 512
    EXPECT_EQ (tables->tailFade[0], 1.0);
    EXPECT_EQ (tables->tailFade[9], 0.0);
    EXPECT_EQ (KV_OLA_Filter::tablesFor (16)->tailFade.n_elem, 0u); // below one point: none
}

TEST (OlaAnalysis, MagnitudesOfConstantAndSilentBlocks)
{
    KV_OLA_Filter filter;
    filter.init (48000, 256, "minimum", 0.5);
    vec mags;
    filter.process_block_get_mags (vec (256, arma::fill::value (0.8)), &mags);
    ASSERT_EQ (mags.n_elem, 129u);
    // The periodic Hann window of 256 points sums to 128, and its transform has size 128 at bin 0
    // and 64 at bin 1. Divided by the window sum, a constant of 0.8 reads 0.8 and 0.4; the bins
    // are not doubled for the missing negative frequencies.
    EXPECT_NEAR (mags[0], 0.8, 1e-6);
    EXPECT_NEAR (mags[1], 0.4, 1e-6);
    // The window spreads a constant over bins 0 and 1 only, so the other 127 of the 129 bins hold
    // nothing but rounding error.
    EXPECT_LT (arma::max (mags.tail (127)), 1e-6);

    filter.process_block_get_mags (vec (256, arma::fill::zeros), &mags);
    EXPECT_EQ (arma::max (mags), 0.0);

    // The query form leaves the processing state alone.
    const int position = filter.get_history_write_pos();
    vec queried;
    // Both queries analyse a block given by the caller, so the history write position must be the
    // same afterwards; otherwise a query in mid-stream would shift the audio that follows.
    filter.get_mags (vec (256, arma::fill::value (0.8)), queried);
    EXPECT_NEAR (queried[1], 0.4, 1e-6);
    cvec spectrum;
    filter.get_complex_spectrum (vec (256, arma::fill::value (0.8)), spectrum);
    EXPECT_NEAR (std::abs (spectrum[0]), 0.8, 1e-6);
    EXPECT_EQ (filter.get_history_write_pos(), position);
}

TEST (OlaFiltering, UnityTargetDelaysByHalfBlockInLinearAndPassesInMinimumPhase)
{
    for (int n : { 256, 4096 })
    {
        for (const char* mode : { "linear", "minimum" })
        {
            SCOPED_TRACE (std::string (mode) + " N=" + std::to_string (n));
            KV_OLA_Filter filter;
            filter.init (48000, n, mode, 0.5);
            const vec signal = noise (arma::uword (6 * n), 11);
            const vec out = runStream (filter, signal, flatTarget (arma::uword (n / 2 + 1)));

            // This is the delay seen in the output stream, not the value get_latency_samples
            // reports. A linear-phase kernel is centred half a block in, while a flat
            // minimum-phase kernel has its impulse at the first sample.
            const arma::uword delay = std::string (mode) == "linear" ? arma::uword (n / 2) : 0;
            // Dropping the last delay samples of the input and the first delay samples of the
            // output lines the two up. For N = 256 in linear mode, out[128] is compared with
            // signal[0].
            const vec expected = signal.head (signal.n_elem - delay);
            const vec actual = out.tail (out.n_elem - delay);
            EXPECT_LT (arma::max (arma::abs (actual - expected)), 2e-5);
            if (delay > 0)
            {
                // Before the delayed signal arrives the output must be silent; the comparison
                // above leaves these samples out.
                EXPECT_LT (arma::max (arma::abs (out.head (delay))), 2e-5);
            }
        }
    }
}

TEST (OlaFiltering, ChangedTargetCrossFadesFromOldToNewFilterOverOneBlock)
{
    for (const char* mode : { "linear", "minimum" })
    {
        SCOPED_TRACE (mode);
        const int n = 512;
        const arma::uword bins = arma::uword (n / 2 + 1);
        const cvec oldTarget = tiltTarget (bins, 1.0, 0.25);
        const cvec newTarget = tiltTarget (bins, 0.3, 1.2);
        const vec signal = noise (arma::uword (8 * n), 5);

        // References that never change their filter.
        KV_OLA_Filter oldRef, newRef, switching;
        for (auto* f : { &oldRef, &newRef, &switching })
            f->init (44100, n, mode, 0.5);
        // Each reference runs the whole signal with one target, so at every sample it shows what
        // that filter gives with a full past behind it.
        const vec oldOut = runStream (oldRef, signal, oldTarget);
        const vec newOut = runStream (newRef, signal, newTarget);

        vec block (static_cast<arma::uword> (n));
        vec switched (signal.n_elem, arma::fill::zeros);
        for (int b = 0; b < 8; ++b)
        {
            const arma::uword start = arma::uword (b * n);
            const int designsBefore = switching.get_design_count();
            const int stateBefore = switching.get_active_state();
            // Blocks 0 to 3 use the old target and blocks 4 to 7 the new one, so the switch falls
            // in block 4 with steady blocks on both sides.
            filterBlock (switching, signal.subvec (start, start + arma::uword (n) - 1), b < 4 ? oldTarget : newTarget,
                         block);
            switched.subvec (start, start + arma::uword (n) - 1) = block;

            if (b == 0)
                EXPECT_EQ (switching.get_design_count(), designsBefore + 1); // direct design
            else if (b == 4)
                EXPECT_NE (switching.get_active_state(), stateBefore);       // switch
            else
            {
                EXPECT_EQ (switching.get_design_count(), designsBefore);     // unchanged target
                EXPECT_EQ (switching.get_active_state(), stateBefore);
            }
        }

        // In block 4 the output must be the weighted sum of both references at the same sample.
        // The weights are k / 511 and its complement, so sample 0 is purely old and sample 511
        // purely new.
        const arma::uword s = arma::uword (4 * n);
        for (arma::uword k = 0; k < arma::uword (n); ++k)
        {
            const double fadeIn = double (k) / double (n - 1);
            const double expected = newOut[s + k] * fadeIn + oldOut[s + k] * (1.0 - fadeIn);
            ASSERT_NEAR (switched[s + k], expected, 1e-5) << k;
        }
        EXPECT_NEAR (switched[s], oldOut[s], 1e-5);
        EXPECT_NEAR (switched[s + arma::uword (n) - 1], newOut[s + arma::uword (n) - 1], 1e-5);
        // After the switch the primed new filter carries on as if it had always run.
        EXPECT_LT (arma::max (arma::abs (switched.tail (3 * arma::uword (n)) - newOut.tail (3 * arma::uword (n)))), 1e-5);
    }
}

TEST (OlaFiltering, TargetChangingEveryBlockCrossFadesBetweenPrimedFiltersAtEveryOverlap)
{
    // Every block switches, so every block primes the new state from the history; afterwards
    // each state must filter as if it had always run with its target.
    const int n = 256;
    const arma::uword bins = arma::uword (n / 2 + 1);
    const cvec targets[2] = { tiltTarget (bins, 1.0, 0.25), tiltTarget (bins, 0.3, 1.2) };
    const vec signal = noise (arma::uword (10 * n), 11);
    for (const double overlap : { 0.5, 0.75, 0.875 })
    {
        for (const char* mode : { "linear", "minimum" })
        {
            SCOPED_TRACE (std::string (mode) + " " + std::to_string (overlap));
            KV_OLA_Filter refs[2], switching;
            for (auto* f : { &refs[0], &refs[1], &switching })
                f->init (44100, n, mode, overlap);
            const vec refOut[2] = { runStream (refs[0], signal, targets[0]), runStream (refs[1], signal, targets[1]) };

            vec block (static_cast<arma::uword> (n));
            for (int b = 0; b < 10; ++b)
            {
                const arma::uword s = arma::uword (b * n);
                filterBlock (switching, signal.subvec (s, s + arma::uword (n) - 1), targets[b % 2], block);
                // The first block is designed directly and has no older filter to fade from, so
                // the formula below does not apply to it.
                if (b == 0)
                    continue;
                // Targets alternate with the block number: block 3 fades from target 0 to target
                // 1, block 4 back again.
                const vec& newOut = refOut[b % 2];
                const vec& oldOut = refOut[1 - b % 2];
                double worst = 0.0;
                for (arma::uword k = 0; k < arma::uword (n); ++k)
                {
                    const double fadeIn = double (k) / double (n - 1);
                    const double expected = newOut[s + k] * fadeIn + oldOut[s + k] * (1.0 - fadeIn);
                    worst = std::max (worst, std::abs (block[k] - expected));
                }
                EXPECT_LT (worst, 1e-5) << "block " << b;
            }
        }
    }
}

TEST (OlaFiltering, PublicBlockStepsFilterAsEqBlockDoes)
{
    // The step operations keep the double-precision spectrum path; eq_block runs its own.
    const int n = 256;
    const cvec target = tiltTarget (arma::uword (n / 2 + 1), 1.0, 0.3);
    const vec signal = noise (arma::uword (4 * n), 12);
    KV_OLA_Filter reference, stepped;
    for (auto* f : { &reference, &stepped })
        f->init (44100, n, "minimum", 0.5);
    const vec expected = runStream (reference, signal, target);

    vec out;
    // Only this first block passes a target. The steps below reuse the design it left behind,
    // which is why they start at block 1.
    filterBlock (stepped, signal.head (arma::uword (n)), target, out); // designs the filter into the active state
    for (int b = 1; b < 4; ++b)
    {
        const arma::uword s = arma::uword (b * n);
        const vec block = signal.subvec (s, s + arma::uword (n) - 1);
        // The step takes the input block itself, so there is no analysis call before it, and its
        // result is read from the active state's own output buffer.
        stepped._eq_block_internal (block);
        const vec& stepOut = stepped.get_state (stepped.get_active_state()).output_block;
        EXPECT_LT (arma::max (arma::abs (stepOut - expected.subvec (s, s + arma::uword (n) - 1))), 1e-6) << b;
    }
}

TEST (OlaFiltering, ChangeTestTolerancesAndNaN)
{
    const int n = 256;
    const arma::uword bins = arma::uword (n / 2 + 1);
    KV_OLA_Filter filter;
    filter.init (48000, n, "minimum", 0.5);
    vec out;
    const vec block = noise (arma::uword (n), 2);

    cvec target = tiltTarget (bins, 1.0, 0.5);
    filterBlock (filter, block, target, out);
    // The column started empty, so eq_block has given it the length of one block.
    EXPECT_EQ (out.n_elem, arma::uword (n));
    const int designs = filter.get_design_count();
    const int state = filter.get_active_state();

    cvec nearly = target;
    // The size of the complex difference counts: sqrt(2) * 6e-10 is about 8.5e-10, just under the
    // limit.
    nearly[10] += std::complex<double> (6e-10, 6e-10); // |difference| < 1e-9
    filterBlock (filter, block, nearly, out);
    EXPECT_EQ (filter.get_design_count(), designs);
    EXPECT_EQ (filter.get_active_state(), state);

    cvec changed = target;
    // Starts again from the original target. The step of 2e-9 is over the limit, and it would be
    // against the nearly equal target as well, where the difference is about 1.5e-9.
    changed[10] += 2e-9;
    filterBlock (filter, block, changed, out);
    EXPECT_EQ (filter.get_design_count(), designs + 1);
    EXPECT_NE (filter.get_active_state(), state);

    // A NaN bin is always a change, even when repeated.
    cvec withNan = changed;
    // NaN compares unequal even to itself, so the second pass of the loop, with the very same
    // target, must design again.
    withNan[3] = { std::nan (""), 0.0 };
    for (int i = 0; i < 2; ++i)
    {
        const int before = filter.get_design_count();
        filterBlock (filter, block, withNan, out);
        EXPECT_EQ (filter.get_design_count(), before + 1);
    }
}

TEST (OlaFiltering, ZeroTargetSilencesLinearAndScalesMinimumByFloor)
{
    const int n = 256;
    for (const char* mode : { "linear", "minimum" })
    {
        SCOPED_TRACE (mode);
        KV_OLA_Filter filter;
        filter.init (48000, n, mode, 0.5);
        const cvec zero = flatTarget (arma::uword (n / 2 + 1), 0.0);
        vec out;
        filterBlock (filter, noise (arma::uword (n), 1), zero, out);
        const int designs = filter.get_design_count();
        filterBlock (filter, noise (arma::uword (n), 2), zero, out);
        // A repeated zero target counts as unchanged like any other, so the second block reuses
        // the first design.
        EXPECT_EQ (filter.get_design_count(), designs);
        // The linear kernel is practically zero, while the minimum-phase one keeps a tiny residue
        // and so gets the wider limit.
        EXPECT_LT (arma::max (arma::abs (out)), std::string (mode) == "linear" ? 1e-30 : 1e-11);
    }
}

TEST (OlaFiltering, FlushClearsSignalStateAndNextBlockDesignsDirectly)
{
    const int n = 256;
    const arma::uword bins = arma::uword (n / 2 + 1);
    KV_OLA_Filter filter;
    filter.init (48000, n, "linear", 0.5);
    vec out;
    // The direct design leaves state 1 active and the switch moves to state 0. Without that second
    // block, the check that flush goes back to state 1 would prove nothing.
    for (int b = 0; b < 2; ++b) // a direct design into state 1, then a switch to state 0
    {
        filterBlock (filter, noise (arma::uword (n), unsigned (b)), tiltTarget (bins, 1.0, 0.5 + 0.1 * b), out);
    }
    EXPECT_EQ (filter.get_active_state(), 0);

    filter.flush();
    EXPECT_EQ (filter.get_history_write_pos(), 0);
    EXPECT_EQ (arma::max (arma::abs (filter.get_history())), 0.0);
    // Flush clears the signal but keeps the setup: the linear latency is still 256 + 128 - 1 =
    // 383.
    EXPECT_EQ (filter.get_latency_samples(), n + n / 2 - 1);
    EXPECT_EQ (filter.get_active_state(), 1);
    EXPECT_FALSE (filter.has_recorded_target());

    // Same target as before the flush: designed again, directly into state 1, no cross-fade.
    const int designs = filter.get_design_count();
    filterBlock (filter, noise (arma::uword (n), 9), tiltTarget (bins, 1.0, 0.7), out);
    EXPECT_EQ (filter.get_design_count(), designs + 1);
    EXPECT_EQ (filter.get_active_state(), 1);
}

TEST (OlaFiltering, WithoutAnalysisFiltersSilenceAndTargetlessBlockIsFlat)
{
    const int n = 256;
    KV_OLA_Filter filter;
    filter.init (48000, n, "linear", 0.5);
    vec out;
    // No block was analysed before this call, so the history is still all zeros and even a unity
    // target gives exact silence.
    filter.eq_block (flatTarget (arma::uword (n / 2 + 1)), out);
    EXPECT_EQ (arma::max (arma::abs (out)), 0.0);

    // Target-less filtering on a fresh filter designs the flat kernel: a delay of N/2.
    KV_OLA_Filter flat;
    flat.init (48000, n, "linear", 0.5);
    const vec signal = noise (arma::uword (3 * n), 4);
    vec stream (signal.n_elem);
    for (int b = 0; b < 3; ++b)
    {
        const arma::uword s = arma::uword (b * n);
        flat.process_block_get_mags (signal.subvec (s, s + arma::uword (n) - 1), nullptr);
        // This form takes no target. The first call designs the flat kernel and the next two reuse
        // it, hence the single design counted below.
        flat.eq_block (out);
        stream.subvec (s, s + arma::uword (n) - 1) = out;
    }
    EXPECT_EQ (flat.get_design_count(), 1);
    EXPECT_LT (arma::max (arma::abs (stream.tail (stream.n_elem - arma::uword (n / 2)) - signal.head (signal.n_elem - arma::uword (n / 2)))), 2e-5);
}

TEST (OlaFiltering, AudioPathAllocatesNothingAfterInit)
{
    for (const char* mode : { "linear", "minimum" })
    {
        KV_OLA_Filter filter;
        const int n = filter.init (48000, 44100, 4096, mode, 0.5);
        const arma::uword bins = arma::uword (n / 2 + 1);
        const vec block = noise (arma::uword (n), 3);
        cvec targetA = tiltTarget (bins, 1.0, 0.5), targetB = tiltTarget (bins, 0.5, 1.0);
        // Both outputs get their full size here, because growing them inside the counted part
        // would show up as allocations.
        vec out (static_cast<arma::uword> (n)), mags (bins);

        // Counting starts after everything the test itself has to allocate. The counted part
        // covers a direct design, three switches, a flush, a new direct design and a block without
        // a target.
        lumbra_test::ScopedAllocationCount allocations;
        for (int b = 0; b < 4; ++b)
        {
            filter.process_block_get_mags (block, &mags);
            // Both targets are variables of the same type, so the choice yields a reference and
            // copies no column.
            filter.eq_block (b % 2 == 0 ? targetA : targetB, out);
        }
        filter.flush();
        filter.process_block_get_mags (block, nullptr);
        filter.eq_block (targetA, out);
        filter.eq_block (out);
        EXPECT_EQ (allocations.count(), 0) << mode;
    }
}

TEST (OlaFiltering, CopiesRunIndependently)
{
    const int n = 256;
    KV_OLA_Filter a;
    a.init (48000, n, "minimum", 0.5);
    const vec signal = noise (arma::uword (4 * n), 8);
    const cvec target = tiltTarget (arma::uword (n / 2 + 1), 1.0, 0.2);
    runStream (a, signal.head (2 * arma::uword (n)), target);

    // The copy is taken in mid-stream, with signal in the history and a finished design. Running a
    // to its end before b starts would show shared state, as b would then continue from where a
    // stopped.
    KV_OLA_Filter b (a);
    const vec rest = signal.tail (2 * arma::uword (n));
    const vec outA = runStream (a, rest, target);
    const vec outB = runStream (b, rest, target);
    EXPECT_TRUE (arma::approx_equal (outA, outB, "absdiff", 0.0));
}

TEST (OlaFiltering, FiltersSharingTransformBuffersFilterAsWithTheirOwn)
{
    // Two filters that share their transform buffers (KV_FftScratch), run block by block in
    // turn on different signals with changing targets, a flush of one of them and queries in
    // between, give every sample and magnitude that two filters with buffers of their own give.
    const int n = 256;
    const arma::uword bins = arma::uword (n / 2 + 1);
    const cvec targets[3] = { tiltTarget (bins, 1.0, 0.25), tiltTarget (bins, 0.3, 1.2), flatTarget (bins, 0.5) };
    // Repeated entries keep a target for the next block and the others force a switch, so both
    // routes run on the shared buffers. Filter 1 reads one entry ahead of filter 0 and wraps round
    // at the end: in block 11 it uses entry 0.
    const int order[] = { 0, 1, 1, 2, 0, 0, 1, 2, 2, 1, 0, 2 };
    const vec signals[2] = { noise (arma::uword (12 * n), 21), noise (arma::uword (12 * n), 22) * 0.3 };
    for (const char* mode : { "linear", "minimum" })
        for (const double overlap : { 0.5, 0.75, 0.875 })
        {
            SCOPED_TRACE (::testing::Message() << mode << " overlap " << overlap);
            // Declared before the filters that hold its address, so it is destroyed after them.
            KV_FftScratch scratch;
            KV_OLA_Filter own[2], sharing[2];
            for (int f = 0; f < 2; ++f)
            {
                own[f].init (48000, n, mode, overlap);
                sharing[f].init (48000, n, mode, overlap, &scratch);
            }
            vec a (static_cast<arma::uword> (n)), b (static_cast<arma::uword> (n)), magsA, magsB;
            for (int k = 0; k < 12; ++k)
            {
                const arma::uword s = arma::uword (k * n);
                for (int f = 0; f < 2; ++f)
                {
                    // Only filter 1 is flushed, in mid-stream, so filter 0 must carry on
                    // undisturbed although both work in the same buffers.
                    if (k == 6 && f == 1)
                    {
                        own[f].flush();
                        sharing[f].flush();
                    }
                    const vec block = signals[f].subvec (s, s + arma::uword (n) - 1);
                    const cvec& target = targets[order[(k + f) % 12]];
                    own[f].process_block_get_mags (block, &magsA);
                    sharing[f].process_block_get_mags (block, &magsB);
                    own[f].eq_block (target, a);
                    sharing[f].eq_block (target, b);
                    ASSERT_EQ (a.n_elem, b.n_elem);
                    // Compares bytes, not values within a tolerance: sharing must not change a
                    // single bit, not even the sign of a zero.
                    EXPECT_EQ (std::memcmp (a.memptr(), b.memptr(), sizeof (double) * a.n_elem), 0)
                        << "filter " << f << " block " << k;
                    ASSERT_EQ (magsA.n_elem, magsB.n_elem);
                    EXPECT_EQ (std::memcmp (magsA.memptr(), magsB.memptr(), sizeof (double) * magsA.n_elem), 0)
                        << "filter " << f << " block " << k;
                }
                // Filter 0 analyses the other filter's signal here, which leaves foreign data in
                // the shared buffers. If a filter relied on their contents from one call to the
                // next, the following block would differ.
                own[0].get_mags (signals[1].subvec (s, s + arma::uword (n) - 1), magsA);
                sharing[0].get_mags (signals[1].subvec (s, s + arma::uword (n) - 1), magsB);
                EXPECT_TRUE (arma::approx_equal (magsA, magsB, "absdiff", 0.0)) << "query after block " << k;
            }
        }
}

TEST (OlaFiltering, TargetColumnFiltersAsAColumnOfTheCaller)
{
    // Recording from the filter's own target column exchanges columns instead of copying: the
    // output must not change, whether the target changes, stays or returns.
    const int n = 256;
    const arma::uword bins = arma::uword (n / 2 + 1);
    const cvec targets[3] = { tiltTarget (bins, 1.0, 0.25), tiltTarget (bins, 0.3, 1.2), flatTarget (bins, 0.5) };
    // The order covers a changed target (0 to 1), one that stays (1, 1) and one that returns later
    // (0 in block 4).
    const int order[] = { 0, 1, 1, 2, 0, 0, 1, 2, 2, 1 };
    const vec signal = noise (arma::uword (10 * n), 12);
    for (const char* mode : { "linear", "minimum" })
    {
        SCOPED_TRACE (mode);
        KV_OLA_Filter own, theirs;
        own.init (48000, n, mode, 0.5);
        theirs.init (48000, n, mode, 0.5);
        vec a (static_cast<arma::uword> (n)), b (static_cast<arma::uword> (n));
        for (int k = 0; k < 10; ++k)
        {
            const arma::uword s = arma::uword (k * n);
            const vec block = signal.subvec (s, s + arma::uword (n) - 1);
            filterBlock (theirs, block, targets[order[k]], a);
            own.process_block_get_mags (block, nullptr);
            // The column must keep its length after each exchange, since a caller fills it bin by
            // bin for the next block.
            ASSERT_EQ (own.target_column().n_elem, bins);
            // The column is written afresh before every block, because after an exchange it no
            // longer holds the target just used. It is fetched by a new call each time, not kept
            // as a pointer to its data.
            own.target_column() = targets[order[k]];
            own.eq_block (own.target_column(), b);
            EXPECT_EQ (std::memcmp (a.memptr(), b.memptr(), sizeof (double) * a.n_elem), 0) << "block " << k;
        }
        // Equal sound alone could hide needless designs; equal counts show that changes are
        // detected alike on both routes.
        EXPECT_EQ (own.get_design_count(), theirs.get_design_count());
    }
}
