#pragma once

#include "HermiteCubicCurve.h"
#include "KV_Hermite_Interpolation.h"
#include "KV_InterpolationMap.h"
#include "KV_LogRebinSpectrum.h"
#include "KV_OLA_Filter.h"
#include "KV_Plugin_Algorithm.h"
#include "KV_RMSBank.h"
#include "KV_SimdMath.h"

#include <armadillo>

#include <complex>
#include <cstdint>
#include <vector>

// Orders `indices` so that values[indices[0]] <= values[indices[1]] <= ...; equal values keep
// their index order (a stable sort). Sorts in place, without a temporary buffer.
template <typename T>
void KV_sortIndexes (const std::vector<T>& values, std::vector<int>& indices);

// The handles of one curve as last read from the parameter stack.
struct BandPointSet
{
    explicit BandPointSet (int numHandles = 0);

    std::vector<bool> activeFlags; // the handle's Active value is not 0
    std::vector<float> freqs;      // Hz
    std::vector<float> values;     // Depth: knob / 10; Timing: ms; Target: dB
    std::vector<int> order;        // handle indices sorted by frequency
    bool dirty = false;            // changed since the curve was last built
};

// Lumbra's stereo correction. Samples are gathered into blocks of M frames (4096 at 44.1 and
// 48 kHz, 8192 at 88.2 and 96 kHz); each complete block is analysed per channel by its
// FFT equaliser, the level difference right - left (L/R mode) or side - mid (M/S mode) is
// measured on a 500-point log grid from 10 Hz to 22050 Hz, smoothed per grid point with the
// Timing curve's time constant, turned into a correction by the Depth and Target curves, and
// the block is equalised by the same filters. VoVozad gives back in M/S mode the power that the
// correction removed (one block later), Width scales the side before or after the correction.
// Output lags by the latency published in the `latencySamples` entry (M - 1 in L/R mode,
// M + M/2 - 1 in M/S mode, which adds the linear-phase filter's delay).
//
// Levels and gains are dB of amplitude: toDb / fromDb / fromDbFast below.
//
// Hosted by KV_Plugin: setParameters takes the master stack's values; the processing entry
// points run per processing-rate frame. Nothing allocates on the processing path once the
// instance has been initialised for its rate and channel count: the band tables have room for
// the most bands per octave, so a change of the bands value rebuilds them in place at the next
// block boundary.
//
// Samples that are not finite numbers enter as 0. A block whose output is not finite (only an
// overflow of the single-precision transforms can cause one) leaves as silence and flushes the
// signal history, so the next block is clean.
class KV_Lumbra_Algorithm : public KV_Plugin_Algorithm
{
public:
    static constexpr int GRID_SIZE = 500;
    // The upper end of the Bands/Octave range.
    static constexpr double MAX_BANDS_PER_OCTAVE = 24.0;
    static constexpr int REFERENCE_RATE = 44100;
    static constexpr int REFERENCE_BLOCK = 4096;
    static constexpr double FILTER_OVERLAP = 0.5;
    // The block sizes the correction runs with: below 32 samples (rates under about 244 Hz)
    // the filters have too few bins to measure anything and the signal comes out muffled;
    // above 2^20 (rates over about 16 MHz) the filters would take gigabytes.
    static constexpr int MIN_BLOCK_SIZE = 32;
    static constexpr int MAX_BLOCK_SIZE = 1 << 20;
    static constexpr float INITIAL_WINDOW_MS = 300.0f;
    static constexpr double GATE_THRESHOLD = 1.0e-7;
    static constexpr double MAX_LR_CORRECTION_DB = 20.0;
    static constexpr double LR_MEAN_KNEE_DB = 20.0;  // mean |difference| from which L/R fades out
    static constexpr double LR_MEAN_RANGE_DB = 20.0; // ... reaching no correction 20 dB further up
    static constexpr double MASK_FLOOR_DB = 70.0;    // display: below top - 70 dB shows nothing
    static constexpr double MASK_BLEND_DB = 50.0;    // ... blended in up to top - 50 dB
    static constexpr double MS_DISPLAY_FILL_DB = -90.0;
    static constexpr float TIMING_OFF_MS = 50.0f; // handles at or below it switch smoothing off

    // dB conversions with single-precision constants.
    static constexpr double DB_FLOOR_AMPLITUDE = 9.99999991097579e-38; // 1e-37 as float
    static constexpr double DB_PER_NEPER = 8.68588924407959;           // 20 / ln 10 as float
    static constexpr double NEPER_PER_DB = 0.1151292622089386;         // ln 10 / 20 as float
    static constexpr double DB_FLOOR = -740.0;

    static double toDb (double x) noexcept;
    static double fromDb (double x) noexcept;
    static double fromDbFast (double x) noexcept;

    // The master entries that KV_Plugin reads.
    static int hostSampleRateIndex();
    static int oversamplingIndex();

    KV_Lumbra_Algorithm();
    KV_Lumbra_Algorithm (const KV_Lumbra_Algorithm&) = default;
    KV_Lumbra_Algorithm& operator= (const KV_Lumbra_Algorithm&) = default;
    ~KV_Lumbra_Algorithm() override;

    //==============================================================================
    // Parameter intake.

    // Takes the master's values (the first call copies the whole stack), resolves the parameter
    // entries, applies every change and flushes.
    void setParameters (const KV_ParameterStack& master);
    // Applies the changed entries of m_params; runs at every block boundary.
    void findParameterChanges() override;

    // (Re)builds everything that depends on the rate and channel count and requests a flush.
    // A rate whose block size lies outside MIN_BLOCK_SIZE..MAX_BLOCK_SIZE, a channel count
    // outside 1..2, or a set-up that fails (memory) leaves the instance unconfigured: it
    // publishes a latency of 0 and passes its input through unchanged (samples that are not
    // finite numbers as 0) until a valid configuration arrives. Nothing is thrown.
    void init (int sampleRate, int numChannels);
    // Whether init would configure the instance for this rate and channel count.
    static bool canRun (int sampleRate, int numChannels);
    // The latency an instance configured for this rate and channel count publishes in a channel
    // mode (M/S: true), without one: 0 where it cannot run. Any thread; allocates nothing.
    static int latencyFor (int sampleRate, int numChannels, bool midSide);
    // Clears all signal history (block buffers, filters, followers, VoVozad's pending gains);
    // the configuration, curves and Width gain stay, a Width ramp not yet played ends at it.
    void flush();

    // 2 M - 1 (more than either phase mode's latency); 0 before the first init.
    int getMaxLatency() const;
    // The value published in the latencySamples entry.
    int getLatencySamples() const;
    // The delay the output has now. The published latency moves at the block boundary where a
    // channel mode is taken; the block processed there leaves cross-faded from the old kernel
    // to the new one over its M frames, so the output moves to the new delay half-way through
    // reading it out (M/2 frames after the boundary). Until then this is the old latency; after
    // a flush, an adoption or a new set-up, the published one at once.
    int getHeardLatency() const noexcept
    {
        return m_heardLatencyDue && m_outValid && m_outPos >= m_blockSize / 2 ? m_heardLatencyNext : m_heardLatency;
    }
    int getBlockSize() const noexcept { return m_blockSize; }
    int getNumChannels() const noexcept { return m_numChannels; }
    bool isMidSide() const noexcept;

    void linkGuiBridge (KV_Algorithm_GUI_Bridge* bridge) override;
    void refreshFftPlans() override;

    //==============================================================================
    // Processing: one processing-rate frame in, one out; the output lags by the latency.
    void processMono (const double& in, double& out) override;
    void processStereo (const double& inL, const double& inR, double& outL, double& outR) override;
    void processMonoSidechain (const double& in, const double& sidechain, double& out) override;
    void processStereoSidechain (const double& inL, const double& inR, const double& sidechainL,
                                 const double& sidechainR, double& outL, double& outR) override;

    // Curve computations from the handle sets (called by findParameterChanges).
    void calcDepthCurve();
    void calcTimingCurve();
    void calcTargetCurve();

    //==============================================================================
    // Control and configuration.
    bool m_flushRequested = true;
    int m_sampleRate = 0;  // processing rate, Hz
    int m_blockSize = 0;   // M
    int m_numChannels = 0; // C
    double m_minFreq = 10.0;
    double m_maxFreq = 22050.0;

    // Width (side gain, linear).
    float m_widthGain = 1.0f;
    float m_widthGainStart = 1.0f;
    float m_widthGainTarget = 1.0f;
    arma::Col<double> m_widthRamp;

    // Stack entries read by the processing, as indices into m_params (-1: the stack lacks the
    // entry, which then reads as 0 and never as changed). Resolved by setParameters.
    int m_hostSampleRateParam = -1;
    int m_oversamplingParam = -1;
    int m_numChannelsParam = -1;
    int m_activeParam = -1;
    int m_bandsParam = -1;
    int m_chModeParam = -1;
    int m_vovozadParam = -1;
    int m_vovozadActiveParam = -1;
    int m_widthParam = -1;
    int m_widthPreParam = -1;
    int m_deltaParam = -1;

    // Block hand-over.
    arma::Mat<double> m_inBlock;
    int m_inPos = 0;
    bool m_inFull = false;
    arma::Mat<double> m_scBlock;
    int m_scPos = 0;
    bool m_scFull = false;
    arma::Mat<double> m_workIn;
    arma::Mat<double> m_workSc;
    arma::Mat<double> m_outBlock;
    arma::Mat<double> m_outDelayed;
    int m_outPos = 0;
    bool m_outValid = false;
    // getHeardLatency: the delay the output has, and the one it takes half-way through the block
    // read out after a change of the channel mode (m_heardLatencyDue until the next boundary).
    int m_heardLatency = 0;
    int m_heardLatencyNext = 0;
    bool m_heardLatencyDue = false;
    // The output has the published latency from now on.
    void hearPublishedLatency() noexcept
    {
        m_heardLatency = m_heardLatencyNext = getLatencySamples();
        m_heardLatencyDue = false;
    }

    // Analysis chain.
    std::vector<KV_OLA_Filter> m_filters;
    arma::Col<double> m_binFreqs;
    KV_LogRebinSpectrum m_rebin;
    arma::Col<double> m_bandFreqs;
    arma::Col<double> m_bandDb;
    arma::Col<double> m_gridFreqs;
    arma::Col<double> m_gridDb;
    KV_Hermite_Interpolation m_bandToGrid;
    arma::Col<double> m_mags;
    arma::Col<double> m_magsDb;
    arma::Col<double> m_bandLevels;
    arma::Col<double> m_gridLevel;
    arma::Mat<double> m_levels; // G x 2
    arma::Col<double> m_diff;

    // Smoothing and correction.
    std::vector<KV_RMSBank> m_diffFollowers; // set 0 smooths m_diff
    KV_RMSBank m_vovozadFollowers;
    KV_RMSBank m_level0Followers;
    KV_RMSBank m_level1Followers;
    arma::Mat<double> m_smoothed; // G x 2: smoothed difference, correction (dB)
    arma::Col<double> m_smoothedLevel0;
    arma::Col<double> m_smoothedLevel1;
    arma::Col<double> m_vovozadIn;   // computed for the next block, dB
    arma::Col<double> m_vovozadGain; // smoothed and scaled, dB
    arma::Col<double> m_midAmp;
    arma::Col<double> m_sideAmp;
    arma::Col<double> m_corrAmp;
    arma::Col<double> m_sideGainDb;
    arma::Col<double> m_negCorr;
    arma::Col<double> m_gridGains;
    arma::Col<double> m_binGains;

    // Grid-to-bin interpolation, prepared by init for the fixed axes: per bin the two grid
    // points and the weight of the second (linear in Hz), or where it takes an end gain.
    enum class BinSource : std::uint8_t
    {
        Interpolated,
        LowestGridPoint, // below 10 Hz
        HighestGridPoint // beyond the grid
    };
    std::vector<BinSource> m_binSource;
    std::vector<arma::uword> m_binLower;
    std::vector<arma::uword> m_binUpper;
    std::vector<double> m_binWeight;
    std::vector<double> m_binComplement; // 1 - the weight
    // Runs of neighbouring bins between the same two grid points.
    std::vector<kv_simd::InterpolationRun> m_binRuns;

    // Curves over the grid.
    arma::Col<double> m_depthCurve;  // factor
    arma::Col<double> m_timingCurve; // ms
    arma::Col<double> m_targetCurve; // dB
    BandPointSet m_depthPoints;
    BandPointSet m_timingPoints;
    BandPointSet m_targetPoints;
    HermiteCubicCurve<double> m_curve;
    arma::Col<double> m_targetPositions;
    arma::Col<double> m_targetDbSteps;
    KV_InterpolationMap m_dbToPosition;
    KV_InterpolationMap m_positionToDb;

    // Display: [0] grid frequencies (Hz), [1] and [2] the two difference curves (dB).
    std::vector<arma::Col<double>> m_guiCurves;

    // Blocks whose output was not finite and was replaced by silence (diagnostics).
    std::int64_t m_nonFiniteBlocks = 0;

    //==============================================================================
    // Block processing, exposed for tests.
    template <int C>
    void processCommon (const double* in, const double* sidechain, double* out);
    // processCommon's frame that neither completes a block nor has a sidechain; false when the
    // frame needs the general path.
    template <int C>
    bool gatherWithinBlock (const double* in, double* out) noexcept;
    // What gatherWithinBlock does for a run of up to `count` such frames (in[c][j] into
    // out[c][j]), with plain copies: returns how many frames it took, stopping before the frame
    // that completes the block (0 when that is the next one, or C is not the configured count).
    // KV_Plugin hands runs over through it.
    template <int C>
    int processRun (const double* const* in, double* const* out, int count) noexcept;
    // processRun that leaves the output where it is: of the n frames taken (returned), the first
    // `available` are the previous block's frames at delayed[c] (valid until the instance
    // processes again), the rest zeros.
    template <int C>
    int processRunView (const double* const* in, int count, const double** delayed, int& available) noexcept;
    // The gate, then the block processing or the bypass block.
    void process_block (arma::Mat<double>& out, const arma::Mat<double>& in, const arma::Mat<double>* sidechain);
    void process_block_bypass (arma::Mat<double>& out, const arma::Mat<double>& in);
    // The same for the block's columns `in` (one per channel, `rows` samples each).
    void process_block_bypass (arma::Mat<double>& out, const double* const* in, arma::uword rows);
    // Correction into column 1 of m_smoothed from its column 0 and the curves.
    void calcCorrectionLR();
    void calcCorrectionMS();
    // Zeroes m_vovozadIn, then computes it for the next block when VoVozad acts (M/S, stereo).
    void applyVoVozad();
    // Display masking: grid points far below the loudest one show `fill` (0 in L/R mode, -90 dB
    // in M/S mode), blended in over the 20 dB above that.
    void applyDetectionMaskingGUI (double* curve1, double* curve2, std::uint64_t count);

private:
    // The filters' phase mode in a channel mode: linear phase in M/S, minimum phase in L/R.
    static const char* phaseModeFor (bool midSide) noexcept { return midSide ? "linear" : "minimum"; }
    // Entry access by the resolved index: null when missing.
    const KV_Parameter* entry (int index) const noexcept;
    float valueOf (int index) const noexcept;
    float targetOf (int index) const noexcept;
    bool isChanged (int index) const noexcept;
    static int resolve (const KV_ParameterStack& stack, int index) noexcept;

    bool isVoVozadOn() const noexcept;
    bool gateOpen (const arma::Mat<double>& block) const noexcept;

    bool isWidthBefore() const noexcept;
    bool isWidthAfter() const noexcept;

    void processBlockCorrection (arma::Mat<double>& out, const double* const* in, arma::uword rows);
    void equaliseChannel (int c, arma::Mat<double>& out, bool midSide, bool vovozadOn);
    void computeVoVozad();
    void applyWidthComputation (arma::Mat<double>& block);
    // The row gains of the Width stage for this block: a ramp from the previous gain after a
    // change (returned, and the change is then taken), else null and `gain`.
    const double* takeWidthGains (arma::uword rows, double& gain);
    // One pass over a completed stereo block before the correction: samples that are not
    // numbers become 0, then the Width stage (width) and mid/side encoding (encode), row by
    // row as the separate steps do; the result goes to out[0] and out[1] (the block's own
    // columns or elsewhere, block.n_rows samples each). Returns the largest magnitude of the
    // result (-1 when the block is not plain stereo: it is then prepared in place, out naming
    // its own columns, and the gate must measure it itself).
    double prepareStereoBlock (arma::Mat<double>& block, double* const* out, bool width, bool encode);
    // One pass after the correction: mid/side decoding (decode), then the Width stage (width).
    // Returns whether every sample is a finite number.
    bool finishStereoBlock (arma::Mat<double>& block, bool decode, bool width);
    void computeDisplayCurves (bool midSide);
    void readOut (int channels, double* out);
    // A block that is not all finite (`finite` false) leaves as silence and flushes the history.
    void guardOutput (arma::Mat<double>& block, bool finite);
    void clearSignalHistory();

    void sizeSidechainBlocks();
    void reserveBands();
    void rebuildBands (double bandsPerOctave);
    void prepareBinInterpolation();
    // m_binGains from m_gridGains, and the equaliser target (the same gains as real bins).
    void interpolateGridToBins (arma::Col<std::complex<double>>& eqTarget);
    void publishLatency();
    enum class CurveKind
    {
        Depth,
        Timing,
        Target
    };
    // Reads the handles of which a trigger changed (`alsoActive`: the `active` entry is one;
    // `forced`: every handle is read).
    void readHandles (BandPointSet& set, const std::vector<int>& activeIds, const std::vector<int>& freqIds,
                      const std::vector<int>& valueIds, bool alsoActive, bool forced, CurveKind kind);
    // Sorts the handles and builds m_curve through the active ones.
    void buildCurve (BandPointSet& set, CurveKind kind);
    double normalisedLogFrequency (double hz) const noexcept;
    static void configureFollowers (KV_RMSBank& followers, float blockRate);
};
