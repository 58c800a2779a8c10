#pragma once

#include "KV_FFT.h"

#include <armadillo>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Hann windows.
struct KV_Window
{
    // n <= 0: empty; n == 1: {1}; else 0.5 (1 - cos(2 pi j / D)), D = n (periodic) or n - 1.
    static arma::Col<double> get_hann_window (int n, bool periodic);
};

// Block-based FFT equaliser for one channel. Per block of N samples it analyses the block
// (Hann-windowed magnitude spectrum) and filters it by fast convolution with an FIR kernel
// designed from a complex target response (linear or minimum phase). A changed target is
// designed into the idle of two filter states and cross-faded in over one block.
// Each state carries its own convolution tail, and a direct design keeps the state's tail. A
// new state is primed from the input history before its newest block: those hops run through
// it, oldest first (at overlap 0.5 the two blocks before the newest). What the older hops
// leave has moved out of the tail of N - 1 samples by the end, so only the hops of the N
// samples just before the newest block run. docs/dsp.md gives the overlap-add steps one by one.
// - One hop per block on a transform of 2N (overlap 0.5 and a power-of-two N, the product's
//   case): a state's tail stays the spectrum of the hop it comes from, and a block's output is
//   one inverse transform of the kernel times the spectrum of the block and that hop
//   (overlap-save). With the engine's calls (an analysis, then one eq_block, per block) that
//   hop is the block before, whose spectrum the last block made: priming a new state takes no
//   transform and no tail is formed. Other call sequences cost a transform where the history's
//   block before the newest did not run (blocks without analysis, analyses without filtering)
//   or where a tail must be formed as samples (a design into a state that has a tail, a block
//   step with another kernel).
// - Shorter hops, or a transform longer than 2N: overlap-add with the tails as samples; a new
//   state is primed by running those hops of the history through it.
// After init() nothing allocates as long as callers pass output columns of the right size.
// Memory, for block size N with one hop per block: about 13 N doubles of columns (the history
// of three blocks, the two states' single-precision kernel spectra, the spectra of three hops,
// the targets) and the two transforms' buffers; the states' tail buffers (N doubles each) are
// first touched where a tail is formed as samples.
class KV_OLA_Filter
{
public:
    struct FilterState
    {
        // The transform of the zero-padded kernel, in single precision as the transform makes it.
        arma::Col<std::complex<float>> filter_spectrum;
        // The convolution tail still to be added to later output (with joined hops, only where
        // `tail` says it is kept here).
        arma::Col<double> overlap_buffer;
        // With joined hops, where the tail is: none (all zeros), hop (the tail of the hop
        // spectrum in column tail_hop of the filter's hop spectra times this state's kernel, not
        // formed) or kept (formed, in overlap_buffer).
        enum class Tail : unsigned char
        {
            none,
            hop,
            kept
        };
        Tail tail = Tail::none;
        int tail_hop = 0;
        bool first_block = true;
        // Only where the hops do not cover the block (and for the public step operations).
        arma::Col<double> output_block;
    };

    KV_OLA_Filter() = default;

    static int get_blocksize (int fs, int reference_rate, int reference_block);
    // The block size init (fs, reference_rate, reference_block, ...) uses.
    static int block_size_for (int fs, int reference_rate, int reference_block);
    // The latency of a filter of this block size in a phase mode: N - 1 for "minimum",
    // N + N/2 - 1 for "linear" (its filter's delay added); -1 for any other mode.
    static int latency_for (int block_size, const std::string& mode);

    // Block size from a reference: keeps the reference block's duration, rounded to a power
    // of two. Returns the block size used. `scratch`: transform buffers shared with filters that
    // run one after the other with this one on one thread (null: its own).
    int init (int fs, int reference_rate, int reference_block, const std::string& mode, double overlap,
              KV_FftScratch* scratch = nullptr);
    void init (int fs, int block_size, const std::string& mode, double overlap, KV_FftScratch* scratch = nullptr);

    void setPhaseMode (const std::string& mode);
    // The next eq_block with a target takes it as changed, whatever it is: with a usable state
    // and a recorded target it switches states and cross-fades over the block (after a change
    // of the phase mode, so that the kernel in use has the latency the filter reports from the
    // block after that one on). flush forgets it.
    void redesign_next_block() { redesign_due = true; }
    int get_latency_samples() const { return latency_samples; }
    int get_block_size() const { return block_size; }
    const std::string& get_phase_mode() const { return phase_mode; }

    void process_block_get_mags (const arma::Col<double>& input, arma::Col<double>* magnitudes);
    // The same with the magnitudes of the first `count` bins (at most nA/2 + 1) into
    // `magnitudes` (null, or a count of 0: no analysis).
    void process_block_get_mags (const arma::Col<double>& input, double* magnitudes, arma::uword count);
    // Where the history takes the next block: N samples in one piece, or null when the block
    // would wrap around the ring there. A caller may write its block there and pass a column
    // on that memory to process_block_get_mags, which then finds it in place (no copy).
    double* next_block_slot();
    void get_mags (const arma::Col<double>& frame, arma::Col<double>& magnitudes) const;
    void get_complex_spectrum (const arma::Col<double>& frame, arma::Col<std::complex<double>>& spectrum) const;
    // The N/2 + 1 bin frequencies (empty before init). Made on each call (it allocates): for
    // set-up code, not the audio thread.
    void get_freqs (arma::Col<double>& out) const;
    // The analysis bins are the equaliser's bins.
    void get_analysis_freqs (arma::Col<double>& out) const { get_freqs (out); }

    // Filters the block kept by the last process_block_get_mags, redesigning when the target
    // changed. `out` is resized to N.
    void eq_block (const arma::Col<std::complex<double>>& target, arma::Col<double>& out);
    // A column of N/2 + 1 bins for the next target. Write every bin, then pass it to eq_block:
    // a changed target is then recorded by exchanging columns instead of copying it, and the
    // column holds no particular values afterwards.
    arma::Col<std::complex<double>>& target_column() { return next_target; }
    // Filters the kept block with the current filter (a flat one when there is none yet).
    void eq_block (arma::Col<double>& out);

    void flush();
    // The transforms take the process's current plans again (after a prepare).
    void refresh_plans()
    {
        fft_conv.refresh_plans();
        fft_filter.refresh_plans();
    }

    void print_info() const;
    void print_realtime_info() const;

    // Observers for tests and diagnostics.
    int get_active_state() const { return active_state; }
    int get_hop_size() const { return hop_size; }
    int get_conv_fft_size() const { return conv_fft_size; }
    int get_history_hops() const { return history_hops; }
    int get_history_size() const { return history_size; }
    int get_history_write_pos() const { return history_write_pos; }
    const arma::Col<double>& get_history() const { return history; }
    const arma::Col<double>& get_tail_fade() const;
    bool has_recorded_target() const { return target_recorded; }
    const FilterState& get_state (int index) const { return states[index]; }
    // A state for the block steps below (_ola_block_core, _eq_with_state, ...).
    FilterState& get_state (int index) { return states[index]; }
    int get_design_count() const { return design_count; }

    // The block steps. `state` is one of this filter's two (get_state): with one hop per block
    // its tail may be a hop spectrum that the filter keeps. The design keeps the active state's
    // tail; a block through a state continues from that state's own tail.
    void _create_filter (const arma::Col<std::complex<double>>& target);
    void _ola_block_core (const arma::Col<double>& block, FilterState& state, const arma::Col<std::complex<float>>& spectrum);
    void _ola_chunk_for_history (const arma::Col<double>& chunk, FilterState& state);
    void _eq_block_internal (const arma::Col<double>& block);
    void _eq_with_state (const arma::Col<double>& block, FilterState& state);

    // The tables of a block size N: the periodic Hann window of N points (for the analysis and
    // the kernel design) and its sum (1 where it is 0), the linear fades over N samples of a
    // filter change, and the kernel's tail fade over 2 % of N (none below one point). Made once
    // per size and shared by every filter of the process that uses it.
    struct Tables
    {
        arma::Col<double> window;
        double windowSum = 1.0;
        arma::Col<double> fadeIn;
        arma::Col<double> fadeOut;
        arma::Col<double> tailFade;
    };
    static std::shared_ptr<const Tables> tablesFor (int n);

private:
    // The bins of the windowed, zero-padded frame.
    void analyse_bins (const arma::Col<double>& frame, arma::Col<std::complex<float>>& bins) const;
    // Sets mags to the magnitudes of the frame's bins divided by the window sum (bins:
    // single-precision scratch).
    void analyse_magnitudes (const arma::Col<double>& frame, arma::Col<std::complex<float>>& bins,
                             arma::Col<double>& mags) const;
    bool state_usable (const FilterState& state) const;
    bool equals_recorded_target (const arma::Col<std::complex<double>>& target) const;
    void record_target (const arma::Col<std::complex<double>>& target);
    void ola_step (const double* samples, arma::uword count, FilterState& state,
                   const arma::Col<std::complex<float>>& spectrum, double* output);
    // Weights and the other state's hop for a hop written cross-faded.
    struct Fade
    {
        const double* in;
        const double* other;
        const double* out;
    };
    // Overlap-add of the convolution that fft_conv has just inverse-transformed: writes the
    // finished hop to `output` (null: discards it; with `fade`: hop x fade.in + fade.other x
    // fade.out) and moves the tail to the front. With `fresh`, the state's tail counts as all
    // zeros.
    void overlap_add (FilterState& state, double* output, bool fresh, const Fade* fade = nullptr);
    // The spectrum of one hop of the input: from the hop cache when `slot` holds it, else
    // transformed (into the slot when there is one, else into conv_spectrum).
    const std::complex<float>* hop_spectrum (const double* samples, arma::uword count, int slot);
    struct Samples
    {
        const double* samples;
        arma::uword length;
        // The history block these samples are (its history_serial), or -1.
        std::int64_t serial = -1;
    };
    // Runs the block through one state, or through two states sharing each hop's transform
    // (`second` may be null). `slot`: cache slot of the block's first hop, or -1. Null `output`:
    // each state's output goes into its output_block. Else the block's output goes there: the
    // first state's, or with a second state the two cross-faded (fade_in on the second); where
    // the hops cover the block, hop by hop in place (the states' output_block unused; `output`
    // may be the block's own memory, but must not overlap it otherwise).
    void run_block (Samples block, FilterState& first, FilterState* second, int slot, double* output = nullptr);
    void prime_from_history (FilterState& state);

    // One hop per block on a transform of two hops (`joined` set by init). A state's tail is
    // the tail of its kernel times a hop whose spectrum X_p stays in hop_spectra: with X_t the
    // new hop's spectrum, X_t[k] + (-1)^k X_p[k] is the spectrum of the two hops with X_p
    // wrapped round behind X_t, and the kernel times it, transformed back, gives the new hop's
    // output, tail included, in its first half (overlap-save).
    // A column of hop_spectra that no state's tail needs (there are three for two states).
    int free_hop() const;
    // The samples' spectrum into a free column, which it returns.
    int transform_hop (const double* samples, arma::uword count, std::int64_t serial);
    // X_t[k] + (-1)^k X_p[k] of the columns t and p into hop_scratch.
    const std::complex<float>* combine_hops (int t, int p);
    // Forms a tail the state keeps as a hop into its overlap_buffer (before its kernel changes).
    void form_tail (FilterState& state);
    // The tail the history gives a cleared state: that of the block before the newest one.
    void prime_joined (FilterState& state);
    // run_block on joined hops (run_block passes them on): the first state's output, or the two
    // cross-faded, into `output` (not null). With `spectrum`, the first state runs with that
    // kernel instead of its own and keeps its tail formed.
    void run_joined (Samples block, FilterState& first, FilterState* second, double* output,
                     const arma::Col<std::complex<float>>* spectrum = nullptr);
    // The kept block for the next run (in the history or in input_block), or zeros when no
    // analysis has kept one since the last eq_block.
    Samples take_input_block();
    void invalidate_hop_cache();
    // The block for the next eq_block: into the history (or input_block), the hop cache told.
    void keep_block (const arma::Col<double>& input);

    int sample_rate = 0;
    int block_size = 0;
    double overlap = 0.5;
    int filter_length = 0;
    int hop_size = 0;
    int conv_fft_size = 0;
    std::string phase_mode;
    int latency_samples = 0;

    KV_FFT fft_conv;
    // The analysis and the filter design share one transform of their size (they run one
    // after the other).
    KV_FFT fft_filter;

    // The block kept by process_block_get_mags where it does not lie in one piece of the
    // history (and the zeros of an eq_block without a new analysis).
    arma::Col<double> input_block;
    int kept_start = 0;            // where the kept block starts in the history
    bool kept_in_history = false;
    // The target of the most recent design. Its memory is kept when no target is recorded
    // (target_recorded false), so recording one again does not allocate on the audio thread.
    arma::Col<std::complex<double>> last_target;
    bool target_recorded = false;
    // The next eq_block with a target designs it anew, as for a changed target (redesign_next_block).
    bool redesign_due = false;
    // target_column(): exchanged with last_target when eq_block records a target from it.
    arma::Col<std::complex<double>> next_target;

    std::shared_ptr<const Tables> tables; // of the block size
    int tail_length = 0;

    // The magnitudes for a caller whose column has another size (it is resized to these).
    arma::Col<double> analysis_mags;

    // The design: the target's impulse response, rotated and windowed, and the kernel. The
    // kernel holds nothing from one call to the next, so it is also where the queries (get_mags)
    // put their magnitudes.
    arma::Col<double> design_ir;
    mutable arma::Col<double> kernel;

    arma::Col<double> history;
    int history_size = 0;
    int history_write_pos = 0;
    int history_hops = 0;

    FilterState states[2];
    int active_state = 1;
    int design_count = 0;

    // Convolution spectra of the hops in `history`, one column per hop of the ring (`hop_valid`
    // marks those that match the history), so that priming a new state does not transform
    // again what the block runs already transformed. `kept_slot`: the slot of the first hop of
    // input_block while that block is also the newest history (else -1). Hop starts in the ring
    // are multiples of the hop (the history advances by whole blocks), so a hop never wraps.
    arma::Mat<std::complex<float>> hop_spectra;
    // A hop's spectrum that no cache slot keeps; also the analyses' bins.
    mutable arma::Col<std::complex<float>> hop_scratch;
    std::vector<char> hop_valid;
    int kept_slot = -1;
    // Joined hops: hop_spectra holds three hop spectra (no cache slots), and hop_serial the
    // history block each one is of (-1: other samples). history_serial counts the blocks the
    // history has received since the last flush; before the first of them it holds silence.
    bool joined = false;
    std::int64_t hop_serial[3] = { -1, -1, -1 };
    std::int64_t history_serial = 0;
    bool input_pending = false; // input_block holds a block that no eq_block has taken yet
    // input_block, the overlap buffers and the history hold zeros: nothing has written them
    // since the last flush, which then has nothing to clear.
    bool clean = false;
};
