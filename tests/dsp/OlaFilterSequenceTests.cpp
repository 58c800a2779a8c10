// The equaliser against a slow reference of its overlap-add steps (docs/dsp.md, "The
// equaliser's overlap-add steps"), for the engine's calls (analysis then one eq_block per
// block) and sequences beyond them: blocks without analysis, analyses without filtering,
// flushes, the target-less path, designs between blocks and the internal block steps on either
// state. The reference takes the steps one by one in double precision, every hop transformed
// and every tail kept as samples: a tail per state, a new state primed by running all the
// history's hops before its newest block, direct designs that keep the state's tail.

#include "KV_OLA_Filter.h"
#include "TestNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using cvec = arma::Col<std::complex<double>>;
using vec = arma::Col<double>;

// Expected values come from one plain rule per call: analyse stores a block and adds it to the
// history, eq takes that block and picks between steady filtering, a design in place and a switch
// to the other state with a cross-fade, and core cuts the block into hops for step. Both states
// share the history and the pending input, while each has its own spectrum and tail. The choice
// rests on active, last and recorded, so these must change in the same order as the calls under
// test.
class ReferenceEqualiser
{
public:
    // With n = 512, overlap 0.5 gives a hop H of 512, 0.75 gives 256 and 0.875 gives 128. H
    // divides N in each case, so a block is a whole number of hops.
    ReferenceEqualiser (int n, double overlap, const std::string& phaseMode)
        : N (n), H (overlap >= 0.875 ? n / 4 : (overlap >= 0.75 ? n / 2 : n)), mode (phaseMode)
    {
        // A hop of H samples through a kernel of N taps yields N + H - 1 samples. The transform
        // must hold them all, or the circular convolution would wrap its end onto its start. For N
        // = 512 and H = 128 that is 639 samples, so 1024 points.
        nC = KV_FFT::next_power_of_2 (N + H - 1);
        nA = KV_FFT::next_power_of_2 (N);
        conv.init (nC, true, FFT_DOUBLE);
        designer.init (nA, true, FFT_DOUBLE);
        // Rounded-up hops for the kernel's N - 1 past samples, plus the newest block, plus one
        // spare hop. For N = 512 and H = 128: 4 + 4 + 1 = 9 hops, or 1152 samples.
        hops = (N - 1 + H - 1) / H + N / H + 1;
        history.zeros (arma::uword (H * hops));
        input.zeros (arma::uword (N));
        window = KV_Window::get_hann_window (N, true);
        // For N = 512 this is 10 points, falling from 1 in steps of 1/9 to 0 at the last. Only
        // minimum-phase kernels use it.
        const int points = int (0.02 * N);
        tailFade.set_size (arma::uword (std::max (points, 0)));
        for (int j = 0; j < points; ++j)
            tailFade[arma::uword (j)] = points > 1 ? 1.0 - double (j) / double (points - 1) : 0.0;
        if (points >= 1)
            tailFade[arma::uword (points - 1)] = 0.0;
        for (auto& s : states)
        {
            s.spectrum.zeros (arma::uword (nC / 2 + 1));
            // One hop's full convolution result fits exactly: H samples to give out now and N - 1
            // that overlap later hops.
            s.tail.zeros (arma::uword (N - 1 + H));
            s.output.zeros (arma::uword (N));
        }
    }

    // Changes no kernel by itself. The new mode takes effect at the next design, so an unchanged
    // target goes on with the old kernel.
    void setPhaseMode (const std::string& m) { mode = m; }

    // The block both waits as input for the next eq and enters the history. A second analyse
    // before eq replaces the waiting block, but the history keeps both.
    void analyse (const vec& block)
    {
        input = block;
        for (int j = 0; j < N; ++j)
        {
            // writePos is the next slot to overwrite, which makes it the position of the oldest
            // sample as well.
            history[arma::uword (writePos)] = block[arma::uword (j)];
            writePos = (writePos + 1) % int (history.n_elem);
        }
    }

    // A usable spectrum and a different recorded target lead to a switch with a cross-fade.
    // Without either, a different target is designed straight into the active state, and an equal
    // one just filters. From a fresh start, targets 1, 2, 3 leave states 1, 0, 1 active.
    vec eq (const cvec& target)
    {
        const vec block = takeInput();
        const bool usable = isUsable (states[active]);
        // Decided before last is overwritten below, since afterwards the target would equal
        // itself.
        const bool equal = isRecorded (target);
        if (usable && recorded && ! equal)
        {
            const int old = active;
            // Must come before design, which writes into the active state. Otherwise the old
            // kernel needed for the fade-out would be lost.
            active = 1 - old;
            last = target;
            design (last);
            // Primed: every hop of the history before its newest block, oldest first, output
            // discarded. Then the block through both states, cross-faded.
            State& next = states[active];
            // This state may hold a tail from when it was last active. Priming rebuilds the tail
            // from the history alone, so the leftover must go first.
            next.tail.zeros();
            const int size = int (history.n_elem);
            // The history is exactly H * hops long, so r comes out as writePos, the oldest sample.
            int r = (writePos + size - H * hops) % size;
            // Leaves out the newest N / H hops. With H = 128 that primes 9 - 4 = 5 hops, or 640
            // samples, more than the 511 past samples the kernel reaches back.
            for (int c = 0; c < hops - N / H; ++c)
            {
                vec chunk (static_cast<arma::uword> (H));
                for (int j = 0; j < H; ++j, r = (r + 1) % size)
                    chunk[arma::uword (j)] = history[arma::uword (r)];
                step (chunk, next, next.spectrum, nullptr);
            }
            const vec oldOut = core (block, states[old], states[old].spectrum);
            const vec newOut = core (block, next, next.spectrum);
            vec out (static_cast<arma::uword> (N));
            for (int k = 0; k < N; ++k)
            {
                // The weight is 0 at the first sample and 1 at the last, so the block starts
                // purely on the old filter and ends purely on the new one. The two weights add up
                // to 1 throughout.
                const double in = N > 1 ? double (k) / double (N - 1) : 1.0;
                out[arma::uword (k)] = newOut[arma::uword (k)] * in + oldOut[arma::uword (k)] * (1.0 - in);
            }
            return out;
        }
        if (! equal)
        {
            // last is written only when a design follows. Tiny changes within the tolerance are
            // therefore measured against the target designed, and cannot add up unnoticed over
            // many blocks.
            last = target;
            recorded = true;
            design (last);
        }
        return core (block, states[active], states[active].spectrum);
    }

    // Keeps whatever kernel the active state has, and designs only when its spectrum is all zero:
    // from the recorded target if there is one, else from unit gain at every bin.
    vec eq()
    {
        const vec block = takeInput();
        if (! isUsable (states[active]))
        {
            if (! recorded)
            {
                last = cvec (arma::uword (nA / 2 + 1), arma::fill::value (std::complex<double> (1.0, 0.0)));
                recorded = true;
            }
            design (last);
        }
        return core (block, states[active], states[active].spectrum);
    }

    // The spectra stay. After targets 1 and 2 and a flush, state 1 is active again and still holds
    // target 1's kernel, which a target-less eq then uses. An eq with a target designs directly,
    // as nothing is recorded.
    void flush()
    {
        recorded = false;
        input.zeros();
        for (auto& s : states)
            s.tail.zeros();
        history.zeros();
        writePos = 0;
        active = 1;
    }

    // The internal steps: a block or one hop of history through state s, with its own spectrum
    // (or the other state's).
    vec blockThrough (int s, const vec& block, bool otherSpectrum = false)
    {
        // Tail and output are those of state s even when the spectrum is borrowed, so the other
        // state is left unchanged.
        return core (block, states[s], states[otherSpectrum ? 1 - s : s].spectrum);
    }
    // Advances the tail by one hop and drops the H finished samples.
    void hopThrough (int s, const vec& chunk) { step (chunk, states[s], states[s].spectrum, nullptr); }
    vec blockThroughActive (const vec& block) { return blockThrough (active, block); }

    // Kernel design into the active state.
    void design (const cvec& target)
    {
        // Leaves last and the tail alone. A later eq with the recorded target thus keeps this
        // kernel, and what earlier hops left in the tail rings out under the kernel they were
        // filtered with.
        vec ir (arma::uword (nA), arma::fill::zeros);
        designer.irfft_realtime (target, ir);
        vec rotated (static_cast<arma::uword> (nA));
        // Moves time zero from index 0 to nA / 2, here 256, so that the window peaks over the main
        // part of the response instead of cutting it at the block's ends.
        for (int j = 0; j < nA; ++j)
            rotated[arma::uword (j)] = ir[arma::uword ((j + nA / 2) % nA)];
        vec windowed (arma::uword (nA), arma::fill::zeros);
        for (int j = 0; j < std::min (nA, N); ++j)
            windowed[arma::uword (j)] = rotated[arma::uword (j)] * window[arma::uword (j)];

        vec kernel (arma::uword (N), arma::fill::zeros);
        // Any mode string other than "minimum" takes the linear path, where the centred response
        // is the kernel and delays the signal by about half a block.
        if (mode != "minimum")
        {
            for (int j = 0; j < std::min (nA, N); ++j)
                kernel[arma::uword (j)] = windowed[arma::uword (j)];
        }
        else
        {
            vec minimum (arma::uword (nA), arma::fill::zeros), work (arma::uword (nA), arma::fill::zeros);
            designer.minimum_phase_realtime (windowed, minimum, work, -1, false);
            for (int j = 0; j < std::min (int (minimum.n_elem), N); ++j)
                kernel[arma::uword (j)] = minimum[arma::uword (j)];
            const int L = int (tailFade.n_elem);
            // Fades the last L taps to 0, so the truncated kernel does not end in a step. For N =
            // 512 these are taps 502 to 511.
            if (L >= 1 && L <= N)
                for (int j = 0; j < L; ++j)
                    kernel[arma::uword (N - L + j)] *= tailFade[arma::uword (j)];
        }
        vec padded (arma::uword (nC), arma::fill::zeros);
        padded.head (arma::uword (N)) = kernel;
        conv.rfft_realtime (padded, states[active].spectrum);
    }

    // Starts at 1, as after a flush. Public because the test compares it with the filter's own
    // index after every step.
    int active = 1;

private:
    // tail[0] is the next sample to give out. The tail carries over from block to block, while
    // output is rewritten by each core call.
    struct State
    {
        cvec spectrum;
        vec tail;
        vec output;
    };

    // Hands out the pending block once. A further eq without analyse filters silence, which still
    // lets the tail ring out.
    vec takeInput()
    {
        const vec block = input;
        input.zeros();
        return block;
    }

    static bool isUsable (const State& s)
    {
        const double norm = arma::norm (s.spectrum);
        return norm != 0.0; // NaN counts as not 0
    }

    // Compares with the last target recorded, not with the kernel in use, which design may have
    // replaced since.
    bool isRecorded (const cvec& target) const
    {
        if (! recorded || last.n_rows != target.n_rows || last.n_cols != target.n_cols)
            return false;
        for (arma::uword b = 0; b < target.n_elem; ++b)
        {
            const auto t = target[b], r = last[b];
            // Exact equality is tested first so that equal infinite bins match: their difference
            // would be NaN and fail the tolerance.
            if (t.real() == r.real() && t.imag() == r.imag())
                continue;
            // A target holding NaN never matches, not even itself, so it leads to a new design at
            // every eq.
            if (std::isnan (t.real()) || std::isnan (t.imag()) || std::isnan (r.real()) || std::isnan (r.imag()))
                return false;
            if (! (std::abs (t - r) <= 1e-9))
                return false;
        }
        return true;
    }

    // One convolution step of H samples; output (H samples) when not null.
    void step (const vec& samples, State& s, const cvec& spectrum, double* output)
    {
        // Zeros beyond the H samples give the convolution room to run out without wrapping.
        vec buffer (arma::uword (nC), arma::fill::zeros);
        for (int j = 0; j < std::min (H, int (samples.n_elem)); ++j)
            buffer[arma::uword (j)] = samples[arma::uword (j)];
        cvec bins (static_cast<arma::uword> (nC / 2 + 1));
        conv.rfft_realtime (buffer, bins);
        bins %= spectrum;
        vec y (static_cast<arma::uword> (nC));
        conv.irfft_realtime (bins, y);
        const int m1 = N - 1;
        for (int j = 0; j < std::min (H + m1, nC); ++j)
            s.tail[arma::uword (j)] += y[arma::uword (j)];
        // Read before the shift below, which overwrites these H samples. They are final, since
        // later hops only add to later samples.
        if (output != nullptr)
            for (int j = 0; j < H; ++j)
                output[j] = s.tail[arma::uword (j)];
        // Moves the tail forward in place. Ascending order matters: each source lies H further on
        // and must be read before it is overwritten.
        for (int j = 0; j < m1; ++j)
            s.tail[arma::uword (j)] = s.tail[arma::uword (j + H)];
        // The H slots freed at the end must be 0, because the next step adds to them.
        for (int j = m1; j < m1 + H; ++j)
            s.tail[arma::uword (j)] = 0.0;
    }

    vec core (const vec& block, State& s, const cvec& spectrum)
    {
        s.output.zeros();
        // 1, 2 or 4 hops for the three overlaps, each writing its own H samples of the output.
        for (int i = 0; i < N / H; ++i)
            step (block.subvec (arma::uword (i * H), arma::uword (i * H + H - 1)), s, spectrum, s.output.memptr() + i * H);
        return s.output;
    }

    const int N, H;
    std::string mode;
    int nC = 0, nA = 0, hops = 0;
    KV_FFT conv, designer;
    vec window, tailFade, history, input;
    int writePos = 0;
    State states[2];
    cvec last;
    bool recorded = false;
};

vec noise (arma::uword n, unsigned seed) { return testNoise (n, seed); }

// Target 0 is silence; 1 to 3 are tilts and a notch-like dip.
cvec target (int which, arma::uword bins)
{
    // which must be 0 to 3 and bins at least 2. Target 1 falls from 1 to 0.25, target 2 rises from
    // 0.3 to 1.2, and target 3 dips to 0.2 at 0.3 of the range. Imaginary parts are 0, so the
    // targets ask for no phase shift.
    cvec t (bins);
    for (arma::uword b = 0; b < bins; ++b)
    {
        const double x = double (b) / double (bins - 1);
        const double gains[] = { 0.0, 1.0 - 0.75 * x, 0.3 + 0.9 * x, 1.0 - 0.8 * std::exp (-std::pow ((x - 0.3) * 12.0, 2.0)) };
        t[b] = { gains[which], 0.0 };
    }
    return t;
}

enum class Op
{
    analyse,     // process_block_get_mags of block a
    eq,          // eq_block towards target a
    eqFlat,      // the target-less eq_block
    flush,
    core,        // _ola_block_core of block b through state a, with its own spectrum
    coreOther,   // the same with the other state's spectrum
    withState,   // _eq_with_state of block b on state a
    internal,    // _eq_block_internal of block a
    chunk,       // _ola_chunk_for_history of block b on state a
    design,      // _create_filter of target a into the active state
    otherMode,   // setPhaseMode to the other phase mode
};

// What a and b index depends on op: a block, a target or a state, as noted at each Op. Calls
// without arguments leave both at 0.
struct Step
{
    Op op;
    int a = 0;
    int b = 0;
};

struct Sequence
{
    const char* name;
    std::vector<Step> steps;
};

Step analyse (int block) { return { Op::analyse, block }; }
Step eq (int t) { return { Op::eq, t }; }
} // namespace

// Runs 13 sequences at 3 overlaps in 2 phase modes, 78 runs in all, each on a fresh filter and
// reference so that no state carries over.
TEST (OlaFilterSequences, EveryCallSequenceMatchesASlowOverlapAddReference)
{
    const Step flat { Op::eqFlat }, flush { Op::flush };
    const Sequence sequences[] = {
        { "the product's calls: a new target every block, then a steady one",
          { analyse (0), eq (1), analyse (1), eq (2), analyse (2), eq (3), analyse (3), eq (1), analyse (4), eq (1),
            analyse (5), eq (1), analyse (6), eq (2) } },
        { "a silent target for two blocks, then a new one (designed directly)",
          { analyse (0), eq (0), analyse (1), eq (0), analyse (2), eq (1), analyse (3), eq (1), analyse (4), eq (2) } },
        { "a block without analysis, same target",
          { analyse (0), eq (1), analyse (1), eq (1), eq (1), analyse (2), eq (1), analyse (3), eq (2), analyse (4), eq (2) } },
        { "a block without analysis that switches",
          { analyse (0), eq (1), analyse (1), eq (2), eq (1), analyse (2), eq (2), analyse (3), eq (3) } },
        { "analyses without filtering",
          { analyse (0), eq (1), analyse (1), analyse (2), eq (2), analyse (3), eq (3), analyse (4), analyse (5),
            eq (3), analyse (6), eq (1) } },
        { "the block steps on either state in turn",
          { analyse (0), eq (1), analyse (1), eq (2), { Op::core, 0, 2 }, { Op::core, 1, 3 }, { Op::core, 0, 4 },
            { Op::withState, 1, 5 }, { Op::internal, 6 }, analyse (7), eq (3), analyse (8), eq (1) } },
        { "a block step with the other state's spectrum",
          { analyse (0), eq (1), analyse (1), eq (2), { Op::coreOther, 0, 2 }, { Op::core, 0, 3 }, { Op::coreOther, 1, 4 },
            { Op::coreOther, 1, 5 }, analyse (6), eq (2), analyse (7), eq (3) } },
        { "hops of history through either state",
          { analyse (0), eq (1), analyse (1), eq (2), { Op::chunk, 1, 2 }, { Op::core, 1, 3 }, { Op::chunk, 0, 4 },
            analyse (5), eq (2), analyse (6), eq (3) } },
        { "a flush mid-run",
          { analyse (0), eq (1), analyse (1), eq (2), analyse (2), eq (3), flush, analyse (3), eq (3), analyse (4), eq (1),
            analyse (5), eq (1) } },
        { "the target-less path after a flush",
          { analyse (0), eq (1), analyse (1), eq (2), flush, analyse (2), flat, analyse (3), flat, analyse (4), eq (3),
            analyse (5), eq (1) } },
        { "the target-less path on a fresh filter, then targets",
          { analyse (0), flat, analyse (1), flat, analyse (2), eq (2), analyse (3), eq (0), analyse (4), flat, analyse (5),
            eq (1) } },
        { "a design between blocks",
          { analyse (0), eq (1), analyse (1), eq (1), { Op::design, 2 }, analyse (2), eq (1), analyse (3), eq (3),
            { Op::design, 1 }, analyse (4), eq (1) } },
        { "the phase mode changed between blocks",
          { analyse (0), eq (1), analyse (1), eq (2), { Op::otherMode }, analyse (2), eq (3), analyse (3), eq (1) } },
    };

    const int n = 512;
    const arma::uword bins = arma::uword (n / 2 + 1);
    std::vector<vec> blocks;
    // The sequences use block indices 0 to 8, so a step with a higher index needs more blocks
    // here.
    for (unsigned k = 0; k < 9; ++k)
        blocks.push_back (noise (arma::uword (n), 100 + k));
    std::vector<cvec> targets;
    for (int t = 0; t < 4; ++t)
        targets.push_back (target (t, bins));

    for (const double overlap : { 0.5, 0.75, 0.875 })
        for (const char* mode : { "linear", "minimum" })
            for (const auto& sequence : sequences)
            {
                SCOPED_TRACE (::testing::Message() << mode << ", overlap " << overlap << ": " << sequence.name);
                KV_OLA_Filter filter;
                filter.init (48000, n, mode, overlap);
                ReferenceEqualiser reference (n, overlap, mode);
                std::string current = mode;
                vec out (static_cast<arma::uword> (n));
                for (size_t i = 0; i < sequence.steps.size(); ++i)
                {
                    const Step& s = sequence.steps[i];
                    vec expected;
                    // Points at out for the eq calls. The internal steps leave their result in a
                    // state's output_block, so those cases redirect it.
                    const vec* actual = &out;
                    switch (s.op)
                    {
                        case Op::analyse:
                            filter.process_block_get_mags (blocks[size_t (s.a)], nullptr);
                            reference.analyse (blocks[size_t (s.a)]);
                            break;
                        case Op::eq:
                            filter.eq_block (targets[size_t (s.a)], out);
                            expected = reference.eq (targets[size_t (s.a)]);
                            break;
                        case Op::eqFlat:
                            filter.eq_block (out);
                            expected = reference.eq();
                            break;
                        case Op::flush:
                            filter.flush();
                            reference.flush();
                            break;
                        case Op::core:
                        case Op::coreOther:
                        {
                            const bool other = s.op == Op::coreOther;
                            auto& state = filter.get_state (s.a);
                            filter._ola_block_core (blocks[size_t (s.b)], state,
                                                    filter.get_state (other ? 1 - s.a : s.a).filter_spectrum);
                            actual = &state.output_block;
                            expected = reference.blockThrough (s.a, blocks[size_t (s.b)], other);
                            break;
                        }
                        case Op::withState:
                            filter._eq_with_state (blocks[size_t (s.b)], filter.get_state (s.a));
                            actual = &filter.get_state (s.a).output_block;
                            expected = reference.blockThrough (s.a, blocks[size_t (s.b)]);
                            break;
                        case Op::internal:
                            filter._eq_block_internal (blocks[size_t (s.a)]);
                            actual = &filter.get_state (filter.get_active_state()).output_block;
                            expected = reference.blockThroughActive (blocks[size_t (s.a)]);
                            break;
                        case Op::chunk:
                        {
                            // A history step takes one hop, not a block, so only the first hop's
                            // samples are used.
                            const vec hop = blocks[size_t (s.b)].head (arma::uword (filter.get_hop_size()));
                            filter._ola_chunk_for_history (hop, filter.get_state (s.a));
                            reference.hopThrough (s.a, hop);
                            break;
                        }
                        case Op::design:
                            // The recorded target stays as it was: in "a design between blocks",
                            // the eq (1) after design 2 still counts as unchanged and filters with
                            // target 2's kernel.
                            filter._create_filter (targets[size_t (s.a)]);
                            reference.design (targets[size_t (s.a)]);
                            break;
                        case Op::otherMode:
                            current = current == "linear" ? "minimum" : "linear";
                            filter.setPhaseMode (current);
                            reference.setPhaseMode (current);
                            break;
                    }
                    // Some steps name a state by index, so once the active states differ the later
                    // comparisons mean nothing. This ends the whole test, while the sample check
                    // below lets the run go on.
                    ASSERT_EQ (filter.get_active_state(), reference.active) << "step " << i;
                    // Analyses, flushes, history hops, designs and mode changes give no samples.
                    // Their effect shows in the blocks that follow.
                    if (expected.n_elem == 0)
                        continue;
                    ASSERT_EQ (actual->n_elem, expected.n_elem) << "step " << i;
                    EXPECT_LE (arma::max (arma::abs (*actual - expected)), 1e-5) << "step " << i;
                }
            }
}
