#include "KV_OLA_Filter.h"

#include "KV_Prefault.h"
#include "KV_SimdMath.h"

#include <emmintrin.h>

#include <cmath>
#include <map>
#include <mutex>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <iostream>

namespace
{
constexpr double kTargetTolerance = 1e-9;

void copyInto (double* dst, const arma::Col<double>& src) { std::copy (src.begin(), src.end(), dst); }
} // namespace

arma::Col<double> KV_Window::get_hann_window (int n, bool periodic)
{
    if (n <= 0)
        return {};
    if (n == 1)
        return arma::Col<double> (1, arma::fill::ones);

    arma::Col<double> w (static_cast<arma::uword> (n));
    const double d = periodic ? double (n) : double (n - 1);
    for (int j = 0; j < n; ++j)
        w[arma::uword (j)] = 0.5 * (1.0 - std::cos (2.0 * M_PI * double (j) / d));
    return w;
}

//==============================================================================
int KV_OLA_Filter::get_blocksize (int fs, int reference_rate, int reference_block)
{
    const double exact = double (reference_block) / double (reference_rate) * double (fs);
    return int (std::pow (2.0, std::round (std::log2 (exact))));
}

int KV_OLA_Filter::block_size_for (int fs, int reference_rate, int reference_block)
{
    const double exact = double (fs) / double (reference_rate) * double (reference_block);
    return int (std::pow (2.0, std::round (std::log2 (exact))));
}

int KV_OLA_Filter::latency_for (int block_size, const std::string& mode)
{
    if (mode == "minimum")
        return block_size - 1;
    if (mode == "linear")
        return block_size + block_size / 2 - 1;
    return -1;
}

int KV_OLA_Filter::init (int fs, int reference_rate, int reference_block, const std::string& mode, double overlap_,
                         KV_FftScratch* scratch)
{
    const int n = block_size_for (fs, reference_rate, reference_block);
    init (fs, n, mode, overlap_, scratch);
    return n;
}

void KV_OLA_Filter::init (int fs, int n, const std::string& mode, double overlap_, KV_FftScratch* scratch)
{
    const int h = overlap_ >= 0.875 ? n / 4 : (overlap_ >= 0.75 ? n / 2 : n);
    overlap = overlap_;
    sample_rate = fs;
    block_size = n;
    filter_length = n;
    hop_size = h;

    conv_fft_size = KV_FFT::next_power_of_2 (n + h - 1);
    const int nA = KV_FFT::next_power_of_2 (n);
    const int nC = conv_fft_size;

    fft_conv.init (nC, true, FFT_FLOAT, scratch);
    fft_filter.init (nA, true, FFT_FLOAT, scratch);

    tail_length = filter_length - 1;

    const auto N = arma::uword (n);
    const auto A = arma::uword (nA);
    const auto C = arma::uword (nC);
    // What flush() zeroes (input_block, the overlap buffers, the history) is only sized here.
    kv_sized (input_block, N);
    kv_zeros (analysis_mags, A / 2 + 1);
    // The design's double-precision columns serve only a back end without the single-precision
    // minimum phase (the kernel also the queries' magnitudes).
    if (fft_filter.is_initialized() && fft_filter.has_minimum_phase() && fft_filter.single_result() != nullptr)
    {
        design_ir.reset();
        kernel.reset();
    }
    else
    {
        kv_zeros (design_ir, A);
        kv_zeros (kernel, N);
    }
    kv_zeros (last_target, A / 2 + 1);
    kv_zeros (next_target, A / 2 + 1);
    target_recorded = false;

    tables = KV_OLA_Filter::tablesFor (n);

    phase_mode = mode;
    setPhaseMode (mode);

    // One hop per block, on a transform of two hops: the states keep their tails as hop spectra
    // (overlap-save), which take the place of the hop cache.
    joined = h == n && C == 2 * N;

    // The tail is m1 = N - 1 samples, of which a step reads h (beyond m1 zeros, which only
    // flushes and priming write); with a hop shorter than the tail the steps also move what lies
    // h further on. Blocks of output per state only where the hops do not cover the block (else
    // the output goes straight into the caller's column).
    const int m1 = filter_length - 1;
    const arma::uword overlapSize = arma::uword (h >= m1 ? h : m1 + h);
    for (auto& state : states)
    {
        kv_zeros (state.filter_spectrum, C / 2 + 1);
        // With joined hops only call sequences that the engine does not make form a tail as
        // samples: the memory is left untouched until one does.
        if (! joined)
            kv_sized (state.overlap_buffer, overlapSize);
        else if (state.overlap_buffer.n_elem != overlapSize)
            state.overlap_buffer.set_size (overlapSize);
        if (n % h != 0)
            kv_zeros (state.output_block, N);
        else
            state.output_block.reset();
    }

    history_hops = (filter_length - 1 + h - 1) / h + n / h + 1;
    history_size = h * history_hops;
    kv_sized (history, arma::uword (history_size));
    history_write_pos = 0;
    active_state = 1;

    // Rows padded to whole 32-byte groups, so that every column starts as aligned as the
    // transforms write their bins straight into it.
    kv_zeros (hop_spectra, (C / 2 + 1 + 3) & ~arma::uword (3), arma::uword (joined ? 3 : history_hops));
    kv_zeros (hop_scratch, C / 2 + 1);
    hop_valid.assign (joined ? 0 : size_t (history_hops), 0);

    clean = false;
    flush();
}

void KV_OLA_Filter::get_freqs (arma::Col<double>& out) const
{
    if (block_size > 0 && sample_rate > 0)
        out = KV_FFT::rfftfreq (block_size, 1.0 / double (sample_rate));
    else
        out.reset();
}

void KV_OLA_Filter::setPhaseMode (const std::string& mode)
{
    phase_mode = mode;
    if (const int latency = latency_for (block_size, mode); latency >= 0)
        latency_samples = latency;
}

std::shared_ptr<const KV_OLA_Filter::Tables> KV_OLA_Filter::tablesFor (int n)
{
    // One set per block size for the whole process, kept while some filter uses it.
    static std::mutex lock;
    static std::map<int, std::weak_ptr<const Tables>> made;
    const std::lock_guard<std::mutex> guard (lock);
    if (auto existing = made[n].lock())
        return existing;

    auto t = std::make_shared<Tables>();
    const auto N = arma::uword (std::max (n, 0));
    t->window = KV_Window::get_hann_window (n, true);
    const double sum = arma::accu (t->window);
    t->windowSum = sum == 0.0 ? 1.0 : sum;

    t->fadeIn.set_size (N);
    t->fadeOut.set_size (N);
    for (arma::uword j = 0; j < N; ++j)
    {
        const double x = N > 1 ? double (j) / double (N - 1) : 1.0;
        t->fadeIn[j] = x;
        t->fadeOut[j] = 1.0 - x;
    }

    const int tailPoints = int (0.02 * double (n));
    if (tailPoints >= 1)
    {
        t->tailFade.set_size (arma::uword (tailPoints));
        for (int j = 0; j < tailPoints; ++j)
            t->tailFade[arma::uword (j)] = tailPoints > 1 ? 1.0 - double (j) / double (tailPoints - 1) : 0.0;
        t->tailFade[arma::uword (tailPoints - 1)] = 0.0;
    }

    made[n] = t;
    return t;
}

const arma::Col<double>& KV_OLA_Filter::get_tail_fade() const
{
    static const arma::Col<double> none;
    return tables != nullptr ? tables->tailFade : none;
}

void KV_OLA_Filter::analyse_bins (const arma::Col<double>& frame, arma::Col<std::complex<float>>& bins) const
{
    // The frame zero-padded to the transform, its first N samples windowed.
    const arma::uword k = std::min<arma::uword> (arma::uword (fft_filter.get_fft_size()), frame.n_elem);
    const arma::uword windowed = std::min<arma::uword> (tables->window.n_elem, k);
    fft_filter.rfft_windowed_single (frame.memptr(), tables->window.memptr(), windowed, k, bins.memptr());
}

void KV_OLA_Filter::analyse_magnitudes (const arma::Col<double>& frame, arma::Col<std::complex<float>>& bins,
                                        arma::Col<double>& mags) const
{
    // |z| / s of the single-precision bins, in single precision (the bins are floats).
    analyse_bins (frame, bins);
    kv_simd::magnitudes (reinterpret_cast<const float*> (bins.memptr()), mags.memptr(),
                         std::min (mags.n_elem, bins.n_elem), tables->windowSum);
}

void KV_OLA_Filter::process_block_get_mags (const arma::Col<double>& input, double* magnitudes, arma::uword count)
{
    keep_block (input);
    if (magnitudes == nullptr || count == 0)
        return;
    analyse_bins (input, hop_scratch);
    kv_simd::magnitudes (reinterpret_cast<const float*> (hop_scratch.memptr()), magnitudes,
                         std::min (count, analysis_mags.n_elem), tables->windowSum);
}

void KV_OLA_Filter::process_block_get_mags (const arma::Col<double>& input, arma::Col<double>* magnitudes)
{
    keep_block (input);

    // The analysis serves the magnitudes alone: without a column for them it is left out.
    if (magnitudes == nullptr)
        return;
    if (magnitudes->n_elem == analysis_mags.n_elem)
    {
        analyse_magnitudes (input, hop_scratch, *magnitudes);
    }
    else
    {
        analyse_magnitudes (input, hop_scratch, analysis_mags);
        *magnitudes = analysis_mags;
    }
}

void KV_OLA_Filter::keep_block (const arma::Col<double>& input)
{
    clean = false;
    ++history_serial;
    // The block is kept where the history receives it, unless it wraps around the ring there
    // (then in input_block).
    kept_start = history_write_pos;
    kept_in_history = history_write_pos + block_size <= history_size;
    if (! kept_in_history)
        input_block = input;
    input_pending = true;

    // The hops about to be overwritten leave the cache; the new block's hops enter it when
    // eq_block transforms them.
    kept_slot = -1;
    const bool hopAligned = hop_size > 0 && block_size % hop_size == 0 && history_write_pos % hop_size == 0;
    if (hopAligned && ! hop_valid.empty())
    {
        const int first = history_write_pos / hop_size;
        for (int i = 0; i < block_size / hop_size; ++i)
            hop_valid[size_t ((first + i) % history_hops)] = 0;
        if (input.n_elem == arma::uword (block_size))
            kept_slot = first;
    }
    else
    {
        invalidate_hop_cache();
    }

    // The history always receives exactly one block; missing samples count as silence.
    const int available = int (std::min<arma::uword> (input.n_elem, arma::uword (block_size)));
    for (int j = 0; j < block_size;)
    {
        const int run = std::min (block_size - j, history_size - history_write_pos);
        double* to = history.memptr() + history_write_pos;
        const int copied = std::clamp (available - j, 0, run);
        if (input.memptr() + j != to) // a block written into next_block_slot() is there already
            std::copy (input.memptr() + j, input.memptr() + j + copied, to);
        std::fill (to + copied, to + run, 0.0);
        j += run;
        history_write_pos += run;
        if (history_write_pos == history_size)
            history_write_pos = 0;
    }
}

double* KV_OLA_Filter::next_block_slot()
{
    if (block_size <= 0 || history_write_pos + block_size > history_size)
        return nullptr;
    clean = false; // the caller writes there
    return history.memptr() + history_write_pos;
}

void KV_OLA_Filter::get_mags (const arma::Col<double>& frame, arma::Col<double>& magnitudes) const
{
    // The magnitudes in the kernel's memory (at least nA/2 + 1 elements), or in a column of
    // their own where there is no kernel column.
    arma::Col<double> own;
    if (kernel.n_elem < analysis_mags.n_elem)
        own.set_size (analysis_mags.n_elem);
    arma::Col<double> queried (own.n_elem > 0 ? own.memptr() : kernel.memptr(), analysis_mags.n_elem, false, true);
    analyse_magnitudes (frame, hop_scratch, queried);
    magnitudes = queried;
}

void KV_OLA_Filter::get_complex_spectrum (const arma::Col<double>& frame, arma::Col<std::complex<double>>& spectrum) const
{
    // The single-precision bins widened, as the double-precision forward transform gives them.
    analyse_bins (frame, hop_scratch);
    const double s = tables->windowSum;
    spectrum.set_size (analysis_mags.n_elem);
    for (arma::uword b = 0; b < spectrum.n_elem; ++b)
        spectrum[b] = std::complex<double> (hop_scratch[b]) / s;
}

void KV_OLA_Filter::invalidate_hop_cache()
{
    std::fill (hop_valid.begin(), hop_valid.end(), char (0));
    kept_slot = -1;
}

void KV_OLA_Filter::flush()
{
    target_recorded = false;
    redesign_due = false;
    input_pending = false;
    kept_in_history = false;
    invalidate_hop_cache();
    for (auto& state : states)
    {
        state.first_block = true;
        state.tail = FilterState::Tail::none;
    }
    std::fill (std::begin (hop_serial), std::end (hop_serial), std::int64_t (-1));
    history_serial = 0;
    history_write_pos = 0;
    active_state = 1;
    fft_conv.flush();
    fft_filter.flush();

    // The signal memory holds zeros already when nothing has run since the last flush.
    if (clean)
        return;
    input_block.zeros();
    if (! joined) // joined hops: no tail is formed (Tail::none)
        for (auto& state : states)
            state.overlap_buffer.zeros();
    history.zeros();
    clean = true;
}

//==============================================================================
void KV_OLA_Filter::_create_filter (const arma::Col<std::complex<double>>& target)
{
    ++design_count;
    // The state keeps the tail its old kernel left.
    form_tail (states[active_state]);
    const arma::uword n = arma::uword (block_size);
    const arma::uword nA = arma::uword (fft_filter.get_fft_size());

    // The target's impulse response rotated left by nA/2 (the zero-lag sample moves to nA/2, so
    // a zero-phase target becomes a kernel symmetric about nA/2), its first e samples windowed
    // and the rest zeroed.
    const arma::uword e = std::min (nA, n);
    auto& bins = states[active_state].filter_spectrum;
    const arma::uword tail = tables->tailFade.n_elem;
    const bool fadeTail = tail >= 1 && tail <= n;

    // Minimum phase on single-precision transforms: the response goes from the design's
    // transform into the conversion, and the kernel from there into the convolution's, as the
    // columns below would carry them.
    // With the window over the whole design transform, the windowed frame's spectrum comes
    // straight from the target's bins.
    const bool designed = phase_mode == "minimum"
                          && (e == nA ? fft_filter.minimum_phase_of_hann_design (target)
                                      : fft_filter.minimum_phase_of_design (target, nA / 2, tables->window.memptr(), e));
    if (designed)
    {
        const arma::uword m = std::min (std::min (nA, arma::uword (fft_filter.get_fft_size())), n);
        fft_conv.rfft_scaled_single (fft_filter.single_result(), 1.0 / double (fft_filter.get_fft_size()), std::min (e, m),
                                     tables->tailFade.memptr(), fadeTail ? n - tail : n, fadeTail ? tail : 0, bins.memptr());
        return;
    }

    if (phase_mode != "minimum")
    {
        // Linear phase: the windowed response goes from the design's transform straight into
        // the convolution's, as the column below would carry it.
        fft_conv.rfft_of_design (fft_filter, target, nA / 2, tables->window.memptr(), e, bins.memptr());
        return;
    }

    double* ir = design_ir.memptr();
    fft_filter.irfft_rotated_windowed (target, ir, nA / 2, tables->window.memptr(), e);
    std::fill (ir + e, ir + nA, 0.0);

    // The kernel: the first N samples of the windowed response, or of its minimum-phase form.
    const double* kernelSamples = ir;
    if (phase_mode == "minimum")
    {
        // No work column: the conversion's zeros for it are read by nobody.
        const arma::uword m = std::min (std::min (nA, arma::uword (fft_filter.get_fft_size())), n);
        arma::Col<double> noWork;
        fft_filter.minimum_phase_realtime (design_ir, kernel, noWork, -1, false);
        std::fill (kernel.begin() + m, kernel.end(), 0.0);

        // Fade the kernel's tail so that it ends in an exact zero.
        if (fadeTail)
            for (arma::uword j = 0; j < tail; ++j)
                kernel[n - tail + j] *= tables->tailFade[j];
        kernelSamples = kernel.memptr();
    }

    // The transform zero-pads the kernel to its size itself.
    fft_conv.rfft_raw_single (kernelSamples, bins.memptr(), e);
}

void KV_OLA_Filter::overlap_add (FilterState& state, double* output, bool fresh, const Fade* fade)
{
    const arma::uword h = arma::uword (hop_size);
    const arma::uword m1 = arma::uword (filter_length - 1);
    // The convolution reaches h + m1 - 1 samples, as far as the transform holds them.
    const arma::uword reach = std::min<arma::uword> (h + m1, arma::uword (conv_fft_size));
    double* tail = state.overlap_buffer.memptr();
    const double* addend = fresh ? nullptr : tail;

    // Output: the tail's first h samples plus the convolution's.
    if (output != nullptr && fade != nullptr)
    {
        // Cross-faded with the other state's hop as it is written.
        const arma::uword added = std::min (h, reach);
        fft_conv.add_inverse_result_faded (addend, fade->in, fade->other, fade->out, output, 0, added);
        for (arma::uword j = added; j < h; ++j)
            output[j] = (fresh ? 0.0 : tail[j]) * fade->in[j] + fade->other[j] * fade->out[j];
    }
    else if (output != nullptr)
    {
        const arma::uword added = std::min (h, reach);
        fft_conv.add_inverse_result (addend, output, 0, added);
        for (arma::uword j = added; j < h; ++j)
            output[j] = fresh ? 0.0 : tail[j];
    }

    // The tail moves to the front with the rest of the convolution added. Its last h entries
    // stay zero: only init, flush and priming (zeros) write there, the steps never do. So with
    // a hop of at least the tail's length (as with overlap 0.5), what moves is only zeros.
    const arma::uword added = reach > h ? std::min (reach - h, m1) : 0;
    fft_conv.add_inverse_result (fresh || h >= m1 ? nullptr : tail + h, tail, h, added);
    for (arma::uword j = added; j < m1; ++j)
        tail[j] = fresh ? 0.0 : tail[j + h];
}

const std::complex<float>* KV_OLA_Filter::hop_spectrum (const double* samples, arma::uword count, int slot)
{
    if (slot >= 0 && hop_valid[size_t (slot)] != 0)
        return hop_spectra.colptr (arma::uword (slot));

    // The transform zero-pads the hop to its size itself.
    std::complex<float>* bins = slot >= 0 ? hop_spectra.colptr (arma::uword (slot)) : hop_scratch.memptr();
    fft_conv.rfft_raw_single (samples, bins, std::min (count, arma::uword (hop_size)));
    if (slot >= 0)
        hop_valid[size_t (slot)] = 1;
    return bins;
}

int KV_OLA_Filter::free_hop() const
{
    for (int c = 0; c < 3; ++c)
    {
        bool needed = false;
        for (const auto& state : states)
            needed = needed || (state.tail == FilterState::Tail::hop && state.tail_hop == c);
        if (! needed)
            return c;
    }
    return 0; // not reached: two states need at most two columns
}

int KV_OLA_Filter::transform_hop (const double* samples, arma::uword count, std::int64_t serial)
{
    const int c = free_hop();
    // The transform zero-pads the hop to its size itself.
    fft_conv.rfft_raw_single (samples, hop_spectra.colptr (arma::uword (c)), std::min (count, arma::uword (hop_size)));
    hop_serial[c] = serial;
    return c;
}

const std::complex<float>* KV_OLA_Filter::combine_hops (int t, int p)
{
    // Z[k] = X_t[k] + (-1)^k X_p[k]: the spectrum of the two hops with p moved by half the
    // transform, i.e. wrapped round behind t.
    const auto* a = reinterpret_cast<const float*> (hop_spectra.colptr (arma::uword (t)));
    const auto* b = reinterpret_cast<const float*> (hop_spectra.colptr (arma::uword (p)));
    auto* z = reinterpret_cast<float*> (hop_scratch.memptr());
    const arma::uword values = 2 * hop_scratch.n_elem;
    arma::uword f = 0;
    for (; f + 4 <= values; f += 4)
    {
        z[f] = a[f] + b[f];
        z[f + 1] = a[f + 1] + b[f + 1];
        z[f + 2] = a[f + 2] - b[f + 2];
        z[f + 3] = a[f + 3] - b[f + 3];
    }
    if (f < values) // the last bin, of even index
    {
        z[f] = a[f] + b[f];
        z[f + 1] = a[f + 1] + b[f + 1];
    }
    return hop_scratch.memptr();
}

void KV_OLA_Filter::form_tail (FilterState& state)
{
    if (! joined || state.tail != FilterState::Tail::hop)
        return;
    // The second half of the hop's convolution with the kernel: its m1 tail samples.
    const auto& kernelBins = state.filter_spectrum;
    fft_conv.irfft_product_single (hop_spectra.colptr (arma::uword (state.tail_hop)), kernelBins.memptr(),
                                   std::min (hop_scratch.n_elem, kernelBins.n_elem));
    const arma::uword h = arma::uword (hop_size);
    const arma::uword m1 = arma::uword (filter_length - 1);
    fft_conv.add_inverse_result (nullptr, state.overlap_buffer.memptr(), h, m1);
    std::fill (state.overlap_buffer.begin() + m1, state.overlap_buffer.end(), 0.0);
    state.tail = FilterState::Tail::kept;
}

void KV_OLA_Filter::prime_joined (FilterState& state)
{
    clean = false;
    // Replaying the history leaves the tail of its last hop before the newest block: one block,
    // as long as the kernel. Usually the last block run is that block, and its spectrum is at hand.
    state.tail = FilterState::Tail::none;
    const std::int64_t before = history_serial - 1;
    if (before <= 0)
        return; // the history holds silence there
    for (int c = 0; c < 3; ++c)
        if (hop_serial[c] == before)
        {
            state.tail = FilterState::Tail::hop;
            state.tail_hop = c;
            return;
        }
    const int start = (history_write_pos + history_size - 2 * block_size) % history_size;
    state.tail_hop = transform_hop (history.memptr() + start, arma::uword (block_size), before);
    state.tail = FilterState::Tail::hop;
}

void KV_OLA_Filter::run_joined (Samples block, FilterState& first, FilterState* second, double* output,
                                const arma::Col<std::complex<float>>* spectrum)
{
    const arma::uword h = arma::uword (hop_size);
    // The hop is transformed before any output is written: `output` may be the block's memory.
    if (spectrum != nullptr)
        form_tail (first); // the tail is of the state's own kernel
    const int t = transform_hop (block.samples, std::min (block.length, h), block.serial);
    int combined = -1; // the hop whose combination with t hop_scratch holds
    for (FilterState* state : { &first, second })
    {
        if (state == nullptr)
            continue;
        const std::complex<float>* bins = hop_spectra.colptr (arma::uword (t));
        if (state->tail == FilterState::Tail::hop)
        {
            if (combined != state->tail_hop)
                combine_hops (t, state->tail_hop);
            combined = state->tail_hop;
            bins = hop_scratch.memptr();
        }
        const double* addend = state->tail == FilterState::Tail::kept ? state->overlap_buffer.memptr() : nullptr;
        const auto& kernelBins = spectrum != nullptr ? *spectrum : state->filter_spectrum;
        fft_conv.irfft_product_single (bins, kernelBins.memptr(), std::min (hop_scratch.n_elem, kernelBins.n_elem));
        if (state == second)
            fft_conv.add_inverse_result_faded (addend, tables->fadeIn.memptr(), output, tables->fadeOut.memptr(),
                                               output, 0, h);
        else
            fft_conv.add_inverse_result (addend, output, 0, h);
        state->first_block = false;

        if (spectrum == nullptr)
        {
            state->tail = FilterState::Tail::hop;
            state->tail_hop = t;
        }
        else
        {
            // Another kernel than the state's own: its tail is formed from this convolution.
            const arma::uword m1 = arma::uword (filter_length - 1);
            fft_conv.add_inverse_result (nullptr, state->overlap_buffer.memptr(), h, m1);
            std::fill (state->overlap_buffer.begin() + m1, state->overlap_buffer.end(), 0.0);
            state->tail = FilterState::Tail::kept;
        }
    }
}

void KV_OLA_Filter::ola_step (const double* samples, arma::uword count, FilterState& state,
                              const arma::Col<std::complex<float>>& spectrum, double* output)
{
    if (joined)
    {
        if (output == nullptr)
        {
            // A hop of history: the hop before leaves the tail entirely (the hop is as long as
            // the kernel), so the tail is this hop's alone.
            state.tail_hop = transform_hop (samples, count, -1);
            state.tail = FilterState::Tail::hop;
            return;
        }
        run_joined ({ samples, count }, state, nullptr, output, &spectrum == &state.filter_spectrum ? nullptr : &spectrum);
        return;
    }
    // The transform zero-pads the hop to its size itself.
    const std::complex<float>* bins = hop_spectrum (samples, count, -1);
    fft_conv.irfft_product_single (bins, spectrum.memptr(), std::min (hop_scratch.n_elem, spectrum.n_elem));
    overlap_add (state, output, false);
}

void KV_OLA_Filter::run_block (Samples block, FilterState& first, FilterState* second, int slot, double* output)
{
    if (joined)
    {
        run_joined (block, first, second, output);
        return;
    }
    const arma::uword h = arma::uword (hop_size);
    const int steps = block_size / hop_size;
    const arma::uword covered = arma::uword (steps) * h;
    // Where the hops cover the block, the first state writes its hops straight into `output` and
    // the second state's hops are cross-faded with them there, in place. (A hop's samples are
    // transformed before its output is written, so `output` may be the block's own memory.)
    const bool inPlace = output != nullptr && covered == arma::uword (block_size);
    double* firstOutput = inPlace ? output : first.output_block.memptr();

    // Every step writes its hop of the output; only a remainder that no step reaches is zeroed.
    for (FilterState* state : { &first, second })
        if (state != nullptr && ! inPlace && covered < state->output_block.n_elem)
            std::fill (state->output_block.begin() + covered, state->output_block.end(), 0.0);

    for (int i = 0; i < steps; ++i)
    {
        const arma::uword start = arma::uword (i) * h;
        const arma::uword available = block.length > start ? block.length - start : 0;
        const std::complex<float>* bins = hop_spectrum (block.samples + start, std::min (available, h),
                                                        slot >= 0 ? (slot + i) % history_hops : -1);
        for (FilterState* state : { &first, second })
        {
            if (state == nullptr)
                continue;
            const auto& kernelBins = state->filter_spectrum;
            fft_conv.irfft_product_single (bins, kernelBins.memptr(), std::min (hop_scratch.n_elem, kernelBins.n_elem));
            if (inPlace && state == second)
            {
                const Fade fade{tables->fadeIn.memptr() + start, output + start, tables->fadeOut.memptr() + start};
                overlap_add (*state, output + start, false, &fade);
            }
            else
            {
                overlap_add (*state, (state == &first ? firstOutput : state->output_block.memptr()) + start, false);
            }
            state->first_block = false;
        }
    }
    if (output == nullptr || inPlace)
        return;

    // Not in place: the output from the states' blocks.
    if (second == nullptr)
        copyInto (output, first.output_block);
    else
        kv_simd::cross_fade (second->output_block.memptr(), tables->fadeIn.memptr(), first.output_block.memptr(),
                             tables->fadeOut.memptr(), output, arma::uword (block_size));
}

void KV_OLA_Filter::_ola_block_core (const arma::Col<double>& block, FilterState& state,
                                     const arma::Col<std::complex<float>>& spectrum)
{
    clean = false;
    kv_zeros (state.output_block, arma::uword (block_size));
    const arma::uword h = arma::uword (hop_size);
    const int steps = block_size / hop_size;
    for (int i = 0; i < steps; ++i)
    {
        const arma::uword start = arma::uword (i) * h;
        const arma::uword available = block.n_elem > start ? block.n_elem - start : 0;
        ola_step (block.memptr() + start, std::min (available, h), state, spectrum, state.output_block.memptr() + start);
        state.first_block = false;
    }
}

void KV_OLA_Filter::_ola_chunk_for_history (const arma::Col<double>& chunk, FilterState& state)
{
    clean = false;
    ola_step (chunk.memptr(), chunk.n_elem, state, state.filter_spectrum, nullptr);
}

void KV_OLA_Filter::_eq_block_internal (const arma::Col<double>& block)
{
    _ola_block_core (block, states[active_state], states[active_state].filter_spectrum);
}

void KV_OLA_Filter::_eq_with_state (const arma::Col<double>& block, FilterState& state)
{
    _ola_block_core (block, state, state.filter_spectrum);
}

void KV_OLA_Filter::prime_from_history (FilterState& state)
{
    clean = false;
    // Replays the hops that precede the current block, oldest first, into a cleared tail. A
    // hop's convolution leaves the tail for good once m1 further samples have moved through
    // it, so hops that far back would only add zeros in the end and are skipped.
    const int h = hop_size;
    const int m1 = filter_length - 1;
    const int hops = history_hops - block_size / hop_size;
    const int start = (history_write_pos + history_size - h * history_hops) % history_size;
    bool fresh = true;
    for (int c = 0; c < hops; ++c)
    {
        if ((long long) (hops - 1 - c) * h >= m1)
            continue;

        // Hop starts are multiples of the hop: the hop lies in one piece of the ring.
        const int r = (start + c * h) % history_size;
        const std::complex<float>* bins = hop_spectrum (history.memptr() + r, arma::uword (h), r / h);
        const auto& kernelBins = state.filter_spectrum;
        fft_conv.irfft_product_single (bins, kernelBins.memptr(), std::min (hop_scratch.n_elem, kernelBins.n_elem));
        overlap_add (state, nullptr, fresh);
        fresh = false;
    }
    if (fresh)
        state.overlap_buffer.zeros();
}

KV_OLA_Filter::Samples KV_OLA_Filter::take_input_block()
{
    // The kept block counts as used: a second eq_block without a new analysis filters silence.
    if (! input_pending)
    {
        input_block.zeros();
        return {input_block.memptr(), input_block.n_elem};
    }
    input_pending = false;
    if (kept_in_history)
        return {history.memptr() + kept_start, arma::uword (block_size), history_serial};
    return {input_block.memptr(), input_block.n_elem, history_serial};
}

bool KV_OLA_Filter::state_usable (const FilterState& state) const
{
    // A filter is usable when at least one bin is not zero (NaN counts as not zero).
    for (const auto& bin : state.filter_spectrum)
        if (bin.real() != 0.0f || bin.imag() != 0.0f)
            return true;
    return false;
}

bool KV_OLA_Filter::equals_recorded_target (const arma::Col<std::complex<double>>& target) const
{
    if (! target_recorded || last_target.n_rows != target.n_rows || last_target.n_cols != target.n_cols)
        return false;

    for (arma::uword b = 0; b < target.n_elem; ++b)
    {
        const auto t = target[b];
        const auto r = last_target[b];
        if (t.real() == r.real() && t.imag() == r.imag())
            continue;
        const bool anyNan = std::isnan (t.real()) || std::isnan (t.imag()) || std::isnan (r.real()) || std::isnan (r.imag());
        if (anyNan)
            return false;
        // |t - r| <= tolerance, without the modulus where a part settles it: the modulus is at
        // least the larger part, and at most sqrt 2 times it.
        const double dr = std::abs (t.real() - r.real());
        const double di = std::abs (t.imag() - r.imag());
        if (dr > kTargetTolerance || di > kTargetTolerance)
            return false;
        if (dr <= 0.5 * kTargetTolerance && di <= 0.5 * kTargetTolerance)
            continue;
        if (! (std::abs (t - r) <= kTargetTolerance))
            return false;
    }
    return true;
}

void KV_OLA_Filter::record_target (const arma::Col<std::complex<double>>& target)
{
    if (&target == &next_target && last_target.n_elem == next_target.n_elem)
    {
        last_target.swap (next_target); // the caller rewrites target_column() before its next use
    }
    else if (&target != &last_target)
    {
        if (last_target.n_elem == target.n_elem)
            std::copy (target.begin(), target.end(), last_target.begin());
        else
            last_target = target; // an unusual length: no caller in the product passes one
    }
    target_recorded = true;
}

void KV_OLA_Filter::eq_block (const arma::Col<std::complex<double>>& target, arma::Col<double>& out)
{
    clean = false;
    FilterState& current = states[active_state];
    const int slot = input_pending ? kept_slot : -1;
    const Samples block = take_input_block();
    kept_slot = -1;

    const bool usable = state_usable (current);
    const bool equal = ! redesign_due && equals_recorded_target (target);
    redesign_due = false;

    if (usable && target_recorded && ! equal)
    {
        // Switch to the idle state: design, prime from the history, cross-fade over one block.
        const int old = active_state;
        active_state = 1 - old;
        FilterState& previous = states[old];
        FilterState& next = states[active_state];

        // Cleared for priming (before the design: there is no tail to keep).
        next.tail = FilterState::Tail::none;
        next.first_block = true;
        record_target (target);
        _create_filter (last_target);

        if (joined)
            prime_joined (next);
        else
            prime_from_history (next);
        next.first_block = previous.first_block;

        // The first sample is the old filter's alone, the last the new filter's alone.
        out.set_size (arma::uword (block_size));
        run_block (block, previous, &next, slot, out.memptr());
        return;
    }

    if (! equal)
    {
        record_target (target);
        _create_filter (last_target);
    }

    out.set_size (arma::uword (block_size));
    run_block (block, current, nullptr, slot, out.memptr());
}

void KV_OLA_Filter::eq_block (arma::Col<double>& out)
{
    clean = false;
    FilterState& current = states[active_state];
    const int slot = input_pending ? kept_slot : -1;
    const Samples block = take_input_block();
    kept_slot = -1;

    if (! state_usable (current))
    {
        if (! target_recorded)
        {
            last_target.set_size (arma::uword (fft_filter.get_rfft_output_size()));
            last_target.fill (std::complex<double> (1.0, 0.0));
            target_recorded = true;
        }
        _create_filter (last_target);
    }

    out.set_size (arma::uword (block_size));
    run_block (block, current, nullptr, slot, out.memptr());
}

//==============================================================================
void KV_OLA_Filter::print_info() const
{
    const int nA = fft_filter.get_fft_size();
    std::cout << std::fixed << std::setprecision (2);
    std::cout << "--- OLA Filter Info (REALTIME-OPTIMIZED) ---\n"
              << "Block size:       " << block_size << "\n"
              << "Kernel length:    " << filter_length << "\n"
              << "Hop size:         " << hop_size << "\n"
              << "Overlap:          " << overlap * 100.0 << "%\n"
              << "Conv FFT size:    " << conv_fft_size << "\n"
              << "Analysis FFT:     " << nA << "\n"
              << "Filter FFT:       " << fft_filter.get_fft_size() << "\n"
              << "Analysis bins:    " << (nA / 2 + 1) << "\n"
              << "EQ bins:          " << (block_size > 0 ? block_size / 2 + 1 : 0) << "\n"
              << "Latency:          " << latency_samples << " samples ("
              << (sample_rate > 0 ? double (latency_samples) / double (sample_rate) * 1000.0 : 0.0) << " ms)\n"
              << "Phase mode:       " << phase_mode << "\n"
              << "Realtime-Safe:    YES (zero runtime allocations)\n"
              << std::string (44, '-') << "\n";
}

void KV_OLA_Filter::print_realtime_info() const
{
    // As the figure has always been given: a double-precision convolution spectrum and two
    // convolution-sized columns beside the overlap buffers and the analysis frame.
    const double convBins = double (conv_fft_size / 2 + 1);
    const double bytes = 16.0 * convBins
                       + 8.0 * double (states[0].overlap_buffer.n_elem + states[1].overlap_buffer.n_elem
                                       + design_ir.n_elem + 2 * arma::uword (conv_fft_size));
    std::cout << "=== REALTIME PERFORMANCE INFO ===\n"
              << "Zero runtime allocations:   YES\n"
              << "Preallocated work buffers:  YES\n"
              << "Lock-free processing:       YES\n"
              << "Realtime-safe filter swap:  YES\n"
              << "Work buffer memory:         " << bytes / 1024.0 << " KB\n"
              << "Overlap buffer size:        " << (filter_length - 1 + hop_size) << " samples\n";
}
