#include "KV_Lumbra_Algorithm.h"

#include "KVP.h"
#include "KV_Prefault.h"
#include "KV_SimdMath.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double TARGET_POSITIONS[] = {0.0, 0.25, 0.5, 0.75, 0.875, 1.0};
constexpr double TARGET_DB_STEPS_LR[] = {0.0, 3.0, 6.0, 9.0, 20.0, 90.0};
constexpr double TARGET_DB_STEPS_MS[] = {0.0, 2.2, 4.8, 8.5, 20.0, 90.0};
constexpr int NUM_TARGET_STEPS = 6;

constexpr float WIDTH_FLOOR_DB = -740.0f;
constexpr float WIDTH_FLOOR_GAIN = 1.0e-37f;
constexpr float WIDTH_DB_PER_NEPER = 8.685889f;
constexpr float WIDTH_COMPENSATION_MIN_DB = 0.001f;

// VoVozad: ln 10 / 20 and ln 10 / 10 in double precision.
constexpr double VOVOZAD_K = 0.11512925464970229;
constexpr double VOVOZAD_K2 = 0.23025850929940458;
constexpr double VOVOZAD_RANGE_DB = 40.0;
constexpr double VOVOZAD_WEIGHT_PER_DB = 0.025;
constexpr double VOVOZAD_MAX_GAIN_DB = 6.0;
constexpr double VOVOZAD_MIN_POWER = 1.0e-18;
constexpr double VOVOZAD_MAX_POWER = 1.0e30;

void setColumn (arma::Col<double>& column, const double* values, int count)
{
    column.set_size (arma::uword (count));
    std::copy (values, values + count, column.begin());
}

// Column c of a block as a column vector on the block's own memory (no copy; its size is fixed,
// so the filters write straight into the block).
arma::Col<double> columnOf (const arma::Mat<double>& block, int c)
{
    return arma::Col<double> (const_cast<double*> (block.colptr (arma::uword (c))), block.n_rows, false, true);
}

// The same for `rows` samples at `samples`.
arma::Col<double> columnAt (const double* samples, arma::uword rows)
{
    return arma::Col<double> (const_cast<double*> (samples), rows, false, true);
}
} // namespace

//==============================================================================
template <typename T>
void KV_sortIndexes (const std::vector<T>& values, std::vector<int>& indices)
{
    indices.resize (values.size());
    if (values.empty())
        return;

    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = int (i);

    // Insertion sort: stable, and at a dozen handles as quick as anything, with no buffer.
    for (size_t i = 1; i < indices.size(); ++i)
    {
        const int key = indices[i];
        size_t j = i;
        while (j > 0 && values[size_t (key)] < values[size_t (indices[j - 1])])
        {
            indices[j] = indices[j - 1];
            --j;
        }
        indices[j] = key;
    }
}

template void KV_sortIndexes<float> (const std::vector<float>&, std::vector<int>&);

BandPointSet::BandPointSet (int numHandles)
    : activeFlags (size_t (numHandles), false), freqs (size_t (numHandles), 0.0f), values (size_t (numHandles), 0.0f),
      order (size_t (numHandles), 0)
{
}

//==============================================================================
double KV_Lumbra_Algorithm::toDb (double x) noexcept
{
    return std::log (x > DB_FLOOR_AMPLITUDE ? x : DB_FLOOR_AMPLITUDE) * DB_PER_NEPER;
}

double KV_Lumbra_Algorithm::fromDb (double x) noexcept
{
    return x < DB_FLOOR ? DB_FLOOR_AMPLITUDE : std::exp (x / DB_PER_NEPER);
}

double KV_Lumbra_Algorithm::fromDbFast (double x) noexcept { return std::exp (NEPER_PER_DB * x); }

int KV_Lumbra_Algorithm::hostSampleRateIndex() { return KVP.hostSampleRate; }
int KV_Lumbra_Algorithm::oversamplingIndex() { return KVP.oversamplingX; }

//==============================================================================
KV_Lumbra_Algorithm::KV_Lumbra_Algorithm()
    : m_depthPoints (KVPStruct::NUM_DEPTH_BANDS), m_timingPoints (KVPStruct::NUM_TIMING_BANDS),
      m_targetPoints (KVPStruct::NUM_TARGET_BANDS), m_guiCurves (3)
{
    m_curve.tangentMode = 3;
    m_curve.limitTangents = true;
    m_curve.endTangentScale = 0.0;
    m_curve.reserve (size_t (KVPStruct::NUM_DEPTH_BANDS));
}

KV_Lumbra_Algorithm::~KV_Lumbra_Algorithm() = default;

//==============================================================================
const KV_Parameter* KV_Lumbra_Algorithm::entry (int index) const noexcept { return m_params.find (index); }

float KV_Lumbra_Algorithm::valueOf (int index) const noexcept
{
    const KV_Parameter* e = entry (index);
    return e != nullptr ? e->current : 0.0f;
}

float KV_Lumbra_Algorithm::targetOf (int index) const noexcept
{
    const KV_Parameter* e = entry (index);
    return e != nullptr ? e->target : 0.0f;
}

bool KV_Lumbra_Algorithm::isChanged (int index) const noexcept
{
    const KV_Parameter* e = entry (index);
    return e != nullptr && e->changed;
}

int KV_Lumbra_Algorithm::resolve (const KV_ParameterStack& stack, int index) noexcept
{
    return stack.contains (index) ? index : -1;
}

bool KV_Lumbra_Algorithm::isMidSide() const noexcept
{
    const KV_Parameter* e = entry (m_chModeParam);
    return e != nullptr && e->current == 1.0f;
}

bool KV_Lumbra_Algorithm::isVoVozadOn() const noexcept
{
    return valueOf (m_vovozadActiveParam) != 0.0f && valueOf (m_vovozadParam) > 0.0f;
}

bool KV_Lumbra_Algorithm::isWidthBefore() const noexcept
{
    return valueOf (m_widthPreParam) != 0.0f && targetOf (m_activeParam) > 0.5f && !(valueOf (m_deltaParam) > 0.0f) &&
           m_numChannels == 2;
}

bool KV_Lumbra_Algorithm::isWidthAfter() const noexcept
{
    return valueOf (m_widthPreParam) == 0.0f && targetOf (m_activeParam) > 0.5f && !(valueOf (m_deltaParam) > 0.0f) &&
           m_numChannels == 2;
}

int KV_Lumbra_Algorithm::getMaxLatency() const { return m_filters.empty() ? 0 : 2 * m_filters[0].get_block_size() - 1; }

int KV_Lumbra_Algorithm::getLatencySamples() const
{
    const KV_Parameter* e = entry (KVP.latencySamples);
    return e != nullptr ? int (e->current) : 0;
}

void KV_Lumbra_Algorithm::linkGuiBridge (KV_Algorithm_GUI_Bridge* bridge) { m_guiBridge = bridge; }

void KV_Lumbra_Algorithm::refreshFftPlans()
{
    for (auto& filter : m_filters)
        filter.refresh_plans();
}

//==============================================================================
void KV_Lumbra_Algorithm::configureFollowers (KV_RMSBank& followers, float blockRate)
{
    followers.configure (size_t (GRID_SIZE), blockRate, INITIAL_WINDOW_MS);
}

bool KV_Lumbra_Algorithm::canRun (int sampleRate, int numChannels)
{
    if (sampleRate < 1 || numChannels < 1 || numChannels > 2)
        return false;
    const int blockSize = KV_OLA_Filter::get_blocksize (sampleRate, REFERENCE_RATE, REFERENCE_BLOCK);
    return blockSize >= MIN_BLOCK_SIZE && blockSize <= MAX_BLOCK_SIZE;
}

int KV_Lumbra_Algorithm::latencyFor (int sampleRate, int numChannels, bool midSide)
{
    if (!canRun (sampleRate, numChannels))
        return 0;
    const int blockSize = KV_OLA_Filter::block_size_for (sampleRate, REFERENCE_RATE, REFERENCE_BLOCK);
    return KV_OLA_Filter::latency_for (blockSize, phaseModeFor (midSide));
}

void KV_Lumbra_Algorithm::init (int sampleRate, int numChannels)
{
    m_sampleRate = sampleRate;
    m_flushRequested = true;

    if (!canRun (sampleRate, numChannels))
    {
        // Not a configuration this instance can run: it passes the signal through, undelayed,
        // until a valid one arrives.
        m_numChannels = 0;
        m_blockSize = 0;
        m_filters.clear();
        m_inPos = m_scPos = m_outPos = 0;
        m_inFull = m_scFull = m_outValid = false;
        m_params.set (KVP.latencySamples, 0.0f, true);
        hearPublishedLatency();
        return;
    }

    m_numChannels = numChannels;

    const char* phaseMode = phaseModeFor (valueOf (m_chModeParam) != 0.0f);
    m_filters.resize (size_t (numChannels));
    for (auto& filter : m_filters)
        m_blockSize = filter.init (sampleRate, REFERENCE_RATE, REFERENCE_BLOCK, phaseMode, FILTER_OVERLAP, m_fftScratch);

    publishLatency();
    hearPublishedLatency();

    const auto M = arma::uword (m_blockSize);
    const auto C = arma::uword (numChannels);
    const auto G = arma::uword (GRID_SIZE);
    // The blocks that flush() clears (it always follows) are only sized here.
    kv_sized (m_inBlock, M, C);
    sizeSidechainBlocks();
    m_inPos = m_scPos = 0;
    m_inFull = m_scFull = false;
    kv_sized (m_outDelayed, M, C);
    kv_sized (m_workIn, M, C);
    kv_zeros (m_outBlock, M, C);
    kv_zeros (m_widthRamp, M);

    m_filters[0].get_freqs (m_binFreqs);

    const double a = std::log10 (m_minFreq);
    const double b = std::log10 (m_maxFreq);
    m_gridFreqs.set_size (G);
    m_gridDb.set_size (G);
    for (arma::uword j = 0; j < G; ++j)
    {
        const double exponent = j + 1 < G ? a + double (j) * (b - a) / double (G - 1) : b;
        m_gridFreqs[j] = std::pow (10.0, exponent);
        m_gridDb[j] = toDb (m_gridFreqs[j]);
    }

    reserveBands();
    rebuildBands (double (valueOf (m_bandsParam)));
    prepareBinInterpolation();

    const auto blockRate = float (double (sampleRate) / double (m_blockSize));
    m_diffFollowers.resize (2);
    for (auto& set : m_diffFollowers)
        configureFollowers (set, blockRate);
    configureFollowers (m_vovozadFollowers, blockRate);
    configureFollowers (m_level0Followers, blockRate);
    configureFollowers (m_level1Followers, blockRate);

    const auto B = m_binFreqs.n_elem;
    kv_zeros (m_mags, B);
    kv_zeros (m_magsDb, B);
    kv_zeros (m_binGains, B);
    for (auto* column : {&m_gridLevel, &m_diff, &m_gridGains, &m_sideGainDb, &m_midAmp, &m_sideAmp, &m_corrAmp,
                         &m_negCorr, &m_smoothedLevel0, &m_smoothedLevel1})
        column->zeros (G);
    m_vovozadIn.set_size (G); // cleared by flush(), with m_vovozadGain and m_smoothed
    m_vovozadGain.set_size (G);
    m_levels.zeros (G, 2);
    m_smoothed.set_size (G, 2);
    // The curves follow the handles on the grid; the first configuration computes them on it.
    if (m_depthCurve.n_elem != G || m_timingCurve.n_elem != G || m_targetCurve.n_elem != G)
        m_depthPoints.dirty = m_timingPoints.dirty = m_targetPoints.dirty = true;
    m_depthCurve.resize (G);
    m_timingCurve.resize (G);
    m_targetCurve.resize (G);

    setColumn (m_targetPositions, TARGET_POSITIONS, NUM_TARGET_STEPS);
    setColumn (m_targetDbSteps, TARGET_DB_STEPS_LR, NUM_TARGET_STEPS);

    m_guiCurves.resize (3);
    for (auto& curve : m_guiCurves)
        curve.zeros (G);
    m_guiCurves[0] = m_gridFreqs;
}

// The sidechain's blocks, only where the host can send a sidechain (flush() clears them).
void KV_Lumbra_Algorithm::sizeSidechainBlocks()
{
    if (m_sidechainInput && m_blockSize > 0 && m_numChannels > 0)
    {
        kv_sized (m_scBlock, arma::uword (m_blockSize), arma::uword (m_numChannels));
        kv_sized (m_workSc, arma::uword (m_blockSize), arma::uword (m_numChannels));
    }
    else
    {
        m_scBlock.reset();
        m_workSc.reset();
    }
}

// Sizes the band tables for the most bands the Bands/Octave range can ask for, so that changing
// it while playing rebuilds them in place.
void KV_Lumbra_Algorithm::reserveBands()
{
    const arma::uword bands =
        KV_LogRebinSpectrum::max_band_count (m_binFreqs.n_elem, m_minFreq, m_maxFreq, MAX_BANDS_PER_OCTAVE);
    m_rebin.reserve (m_binFreqs.n_elem, m_minFreq, m_maxFreq, MAX_BANDS_PER_OCTAVE);
    m_bandFreqs.set_size (bands);
    m_bandDb.set_size (bands);
    m_bandLevels.set_size (bands);
    m_bandToGrid.reserve (bands, m_gridDb.n_elem);
}

void KV_Lumbra_Algorithm::rebuildBands (double bandsPerOctave)
{
    if (m_binFreqs.n_elem < 2 || m_gridDb.n_elem == 0)
        return;

    m_rebin.init (m_binFreqs, m_minFreq, m_maxFreq, bandsPerOctave, 1, m_bandFreqs);
    m_bandDb.set_size (m_bandFreqs.n_elem);
    for (arma::uword i = 0; i < m_bandFreqs.n_elem; ++i)
        m_bandDb[i] = toDb (m_bandFreqs[i]);
    m_bandLevels.zeros (m_bandFreqs.n_elem);
    m_bandToGrid.init (m_bandDb, m_gridDb, false, false);
}

// The interval search and weights of a linear interpolation over ascending axes (Armadillo's
// interp1 "*linear"), done once: the bin and grid frequencies change only with init.
void KV_Lumbra_Algorithm::prepareBinInterpolation()
{
    const arma::uword bins = m_binFreqs.n_elem;
    const arma::uword points = m_gridFreqs.n_elem;
    // Bins that take an end gain read that grid point with weight 0 on the other side.
    m_binSource.assign (bins, BinSource::HighestGridPoint);
    m_binLower.assign (bins, points > 0 ? points - 1 : 0);
    m_binUpper.assign (bins, points > 0 ? points - 1 : 0);
    m_binWeight.assign (bins, 0.0);
    if (points < 2)
        return;

    const double* grid = m_gridFreqs.memptr();
    const double lowest = m_gridFreqs.min();
    const double highest = m_gridFreqs.max();
    arma::uword a = 0;
    for (arma::uword b = 0; b < bins; ++b)
    {
        const double f = m_binFreqs[b];
        if (f < m_minFreq)
        {
            m_binSource[b] = BinSource::LowestGridPoint;
            m_binLower[b] = m_binUpper[b] = 0;
            continue;
        }
        if (f < lowest || f > highest)
            continue; // beyond the grid: the highest grid point's gain

        // The nearest grid point, searched onwards from the last one, and its neighbour on the
        // other side of f.
        double aError = std::numeric_limits<double>::infinity();
        for (arma::uword j = a; j < points; ++j)
        {
            const double error = std::abs (grid[j] - f);
            if (error >= aError)
                break;
            aError = error;
            a = j;
        }
        arma::uword other = grid[a] - f <= 0.0 ? (a + 1 < points ? a + 1 : a) : (a >= 1 ? a - 1 : a);
        double otherError = std::abs (grid[other] - f);
        arma::uword lower = a;
        double lowerError = aError;
        if (lower > other)
        {
            std::swap (lower, other);
            std::swap (lowerError, otherError);
        }

        m_binSource[b] = BinSource::Interpolated;
        m_binLower[b] = lower;
        m_binUpper[b] = other;
        m_binWeight[b] = lowerError > 0.0 ? lowerError / (lowerError + otherError) : 0.0;
    }

    // Neighbouring bins between the same two grid points form a run.
    m_binComplement.resize (bins);
    m_binRuns.clear();
    m_binRuns.reserve (bins); // one allocation instead of a chain of growing copies
    for (arma::uword b = 0; b < bins; ++b)
    {
        m_binComplement[b] = 1.0 - m_binWeight[b];
        if (!m_binRuns.empty() && m_binRuns.back().lower == m_binLower[b] && m_binRuns.back().upper == m_binUpper[b])
            ++m_binRuns.back().count;
        else
            m_binRuns.push_back ({size_t (b), 1, size_t (m_binLower[b]), size_t (m_binUpper[b])});
    }
}

void KV_Lumbra_Algorithm::interpolateGridToBins (arma::Col<std::complex<double>>& eqTarget)
{
    // One form for every bin: an end gain is (1 - 0) g + 0 g = g. A run of bins reads the same
    // two grid gains.
    const arma::uword bins = std::min<arma::uword> (std::min (m_binGains.n_elem, eqTarget.n_elem), m_binSource.size());
    if (m_gridGains.n_elem == 0)
        return;
    kv_simd::interpolate_runs (m_binRuns.data(), m_binRuns.size(), m_gridGains.memptr(), m_binComplement.data(),
                               m_binWeight.data(), m_binGains.memptr(), reinterpret_cast<double*> (eqTarget.memptr()),
                               size_t (bins));
}

void KV_Lumbra_Algorithm::publishLatency()
{
    if (!m_filters.empty())
        m_params.set (KVP.latencySamples, float (m_filters[0].get_latency_samples()), true);
}

void KV_Lumbra_Algorithm::clearSignalHistory()
{
    // VoVozad's gains wait one block in m_vovozadIn; the correction is recomputed each block.
    m_vovozadIn.zeros();
    m_vovozadGain.zeros();
    m_smoothed.zeros();

    for (size_t c = 0; c < size_t (std::max (m_numChannels, 0)); ++c)
    {
        if (c < m_diffFollowers.size())
            m_diffFollowers[c].flush();
        if (c < m_filters.size())
            m_filters[c].flush();
    }
    for (auto* followers : {&m_vovozadFollowers, &m_level0Followers, &m_level1Followers})
        followers->flush();
}

void KV_Lumbra_Algorithm::flush()
{
    m_inBlock.zeros();
    m_scBlock.zeros();
    m_outDelayed.zeros();
    m_inPos = m_scPos = m_outPos = 0;
    m_inFull = m_scFull = m_outValid = false;
    m_workIn.zeros();
    m_workSc.zeros();

    clearSignalHistory();
    // A Width change that has not yet reached a block would ramp from the gain before the
    // flush: the path restarts at the current gain.
    m_widthGainStart = m_widthGainTarget;
    m_flushRequested = false;
    hearPublishedLatency();
}

//==============================================================================
void KV_Lumbra_Algorithm::setParameters (const KV_ParameterStack& master)
{
    m_params.adopt (master);

    m_hostSampleRateParam = resolve (m_params, KVP.hostSampleRate);
    m_oversamplingParam = resolve (m_params, KVP.oversamplingX);
    m_numChannelsParam = resolve (m_params, KVP.numChannels);
    m_activeParam = resolve (m_params, KVP.active);
    m_bandsParam = resolve (m_params, KVP.bands);
    m_chModeParam = resolve (m_params, KVP.ch_mode);
    m_vovozadParam = resolve (m_params, KVP.vovozad);
    m_vovozadActiveParam = resolve (m_params, KVP.vovozad_active);
    m_widthParam = resolve (m_params, KVP.width);
    m_widthPreParam = resolve (m_params, KVP.width_pre);
    m_deltaParam = resolve (m_params, KVP.delta);

    m_flushRequested = true;
    findParameterChanges();
    // Adopted values come with a cleared signal history: no cross-fade from an old kernel.
    hearPublishedLatency();
    // The host's sidechain may have come or gone since the blocks were sized (at a prepare;
    // this allocates only then).
    const bool sidechainSized = m_scBlock.n_rows == m_inBlock.n_rows && m_scBlock.n_cols == m_inBlock.n_cols;
    if (m_sidechainInput != (sidechainSized && m_scBlock.n_elem > 0) && m_blockSize > 0)
    {
        sizeSidechainBlocks();
        m_scPos = 0;
        m_scFull = false;
        m_scBlock.zeros();
        m_workSc.zeros();
    }
}

void KV_Lumbra_Algorithm::readHandles (BandPointSet& set, const std::vector<int>& activeIds,
                                       const std::vector<int>& freqIds, const std::vector<int>& valueIds,
                                       bool alsoActive, bool forced, CurveKind kind)
{
    const bool activeChanged = alsoActive && isChanged (m_activeParam);
    for (size_t k = 0; k < set.freqs.size(); ++k)
    {
        if (!(forced || activeChanged || isChanged (activeIds[k]) || isChanged (freqIds[k]) || isChanged (valueIds[k])))
            continue;

        set.activeFlags[k] = valueOf (activeIds[k]) != 0.0f;
        set.freqs[k] = valueOf (freqIds[k]);
        const float value = valueOf (valueIds[k]);
        set.values[k] = kind == CurveKind::Depth ? value / 10.0f : value;
        set.dirty = true;
    }
}

void KV_Lumbra_Algorithm::findParameterChanges()
{
    if (m_params.m_changeCount > 0)
    {
        if (isChanged (m_hostSampleRateParam) || isChanged (m_oversamplingParam) || isChanged (m_numChannelsParam))
        {
            const float rate = valueOf (m_hostSampleRateParam) * valueOf (m_oversamplingParam);
            const float channels = valueOf (m_numChannelsParam);
            const auto toInt = [] (float v) { return std::isfinite (v) && v > 0.0f && v < 1.0e8f ? int (v) : 0; };
            try
            {
                init (toInt (rate), toInt (channels));
            }
            catch (const std::exception&)
            {
                // Memory for the filters could not be had: unconfigured rather than thrown
                // out of the host's processing call.
                init (0, 0);
            }
        }

        if (isChanged (m_bandsParam))
            rebuildBands (double (valueOf (m_bandsParam)));

        const bool chModeChanged = isChanged (m_chModeParam);
        if (chModeChanged)
        {
            const char* phaseMode = phaseModeFor (valueOf (m_chModeParam) != 0.0f);
            // The kernels in use are designed anew in that phase mode, cross-faded over this
            // block, also where the target stays as it was (a flat one, with Active off or a
            // steady difference): the output has the latency published from the next block on.
            for (size_t c = 0; c < m_filters.size() && int (c) < m_numChannels; ++c)
            {
                m_filters[c].setPhaseMode (phaseMode);
                m_filters[c].redesign_next_block();
            }
            publishLatency();
            m_heardLatencyNext = getLatencySamples();
            m_heardLatencyDue = m_heardLatencyNext != m_heardLatency;
        }

        readHandles (m_depthPoints, KVP.bandDepthActive, KVP.bandDepthFreq, KVP.bandDepthValue, true, false,
                     CurveKind::Depth);
        if (m_depthPoints.dirty)
            calcDepthCurve();

        readHandles (m_timingPoints, KVP.bandTimingActive, KVP.bandTimingFreq, KVP.bandTimingValue, true, false,
                     CurveKind::Timing);
        calcTimingCurve();

        readHandles (m_targetPoints, KVP.bandTargetActive, KVP.bandTargetFreq, KVP.bandTargetValue, false,
                     chModeChanged, CurveKind::Target);
        calcTargetCurve();

        if (isChanged (m_widthParam))
        {
            const float db = valueOf (m_widthParam);
            m_widthGainStart = m_widthGain;
            const float gain = db < WIDTH_FLOOR_DB ? WIDTH_FLOOR_GAIN : std::exp (db / WIDTH_DB_PER_NEPER);
            m_widthGainTarget = gain;
            m_widthGain = gain;
        }

        m_params.clearChanges();
    }

    if (m_flushRequested)
        flush();
}

//==============================================================================
double KV_Lumbra_Algorithm::normalisedLogFrequency (double hz) const noexcept
{
    const double lo = std::log10 (m_minFreq);
    return (std::log10 (hz) - lo) / (std::log10 (m_maxFreq) - lo);
}

void KV_Lumbra_Algorithm::buildCurve (BandPointSet& set, CurveKind kind)
{
    KV_sortIndexes (set.freqs, set.order);

    m_curve.reserve (set.freqs.size()); // a copied instance's curve has no room yet
    m_curve.clear();
    const float active = targetOf (m_activeParam);

    for (const int index : set.order)
    {
        const auto k = size_t (index);
        if (!set.activeFlags[k])
            continue;

        const double hz = double (set.freqs[k]);
        switch (kind)
        {
            case CurveKind::Depth:
                m_curve.addPoint (hz, double (set.values[k] * active));
                break;
            case CurveKind::Timing:
                m_curve.addPoint (hz, set.values[k] <= TIMING_OFF_MS ? 0.0 : double (set.values[k]));
                break;
            case CurveKind::Target:
                m_curve.addPoint (normalisedLogFrequency (hz), m_dbToPosition.process (double (set.values[k]), false));
                break;
        }
    }

    m_curve.finish();
}

void KV_Lumbra_Algorithm::calcDepthCurve()
{
    if (!m_depthPoints.dirty)
        return;

    buildCurve (m_depthPoints, CurveKind::Depth);
    const arma::uword n = std::min (m_gridFreqs.n_elem, m_depthCurve.n_elem);
    for (arma::uword j = 0; j < n; ++j)
        m_depthCurve[j] = m_curve.at (m_gridFreqs[j]);
    m_depthPoints.dirty = false;
}

void KV_Lumbra_Algorithm::calcTimingCurve()
{
    const arma::uword n = std::min (m_gridFreqs.n_elem, m_timingCurve.n_elem);
    if (m_timingPoints.dirty)
    {
        buildCurve (m_timingPoints, CurveKind::Timing);
        for (arma::uword j = 0; j < n; ++j)
            m_timingCurve[j] = m_curve.at (m_gridFreqs[j]);
    }

    for (arma::uword j = 0; j < n; ++j)
    {
        const auto window = float (m_timingCurve[j]);
        for (auto& set : m_diffFollowers)
            if (j < set.size())
                set.setWindow (j, window);
        for (auto* followers : {&m_vovozadFollowers, &m_level0Followers, &m_level1Followers})
            if (j < followers->size())
                followers->setWindow (j, window);
    }

    m_timingPoints.dirty = false;
}

void KV_Lumbra_Algorithm::calcTargetCurve()
{
    if (!m_targetPoints.dirty && !isChanged (m_chModeParam))
        return;

    KV_sortIndexes (m_targetPoints.freqs, m_targetPoints.order);

    const bool midSideSteps = valueOf (m_chModeParam) != 0.0f;
    setColumn (m_targetPositions, TARGET_POSITIONS, NUM_TARGET_STEPS);
    setColumn (m_targetDbSteps, midSideSteps ? TARGET_DB_STEPS_MS : TARGET_DB_STEPS_LR, NUM_TARGET_STEPS);
    m_dbToPosition.setMapping (m_targetDbSteps, m_targetPositions);
    m_positionToDb.setMapping (m_targetPositions, m_targetDbSteps);

    buildCurve (m_targetPoints, CurveKind::Target);

    const arma::uword n = std::min (m_gridFreqs.n_elem, m_targetCurve.n_elem);
    for (arma::uword j = 0; j < n; ++j)
    {
        const auto x = float (normalisedLogFrequency (m_gridFreqs[j]));
        const auto t = float (m_curve.at (double (x)));
        m_targetCurve[j] = m_positionToDb.process (double (t), false);
    }

    m_targetPoints.dirty = false;
}

//==============================================================================
void KV_Lumbra_Algorithm::processMono (const double& in, double& out)
{
    const double x[1] = {in};
    double y[1] = {};
    if (!gatherWithinBlock<1> (x, y))
        processCommon<1> (x, nullptr, y);
    out = y[0];
}

void KV_Lumbra_Algorithm::processStereo (const double& inL, const double& inR, double& outL, double& outR)
{
    const double x[2] = {inL, inR};
    double y[2] = {};
    if (!gatherWithinBlock<2> (x, y))
        processCommon<2> (x, nullptr, y);
    outL = y[0];
    outR = y[1];
}

void KV_Lumbra_Algorithm::processMonoSidechain (const double& in, const double& sidechain, double& out)
{
    const double x[1] = {in};
    const double s[1] = {sidechain};
    double y[1] = {};
    processCommon<1> (x, s, y);
    out = y[0];
}

void KV_Lumbra_Algorithm::processStereoSidechain (const double& inL, const double& inR, const double& sidechainL,
                                                  const double& sidechainR, double& outL, double& outR)
{
    const double x[2] = {inL, inR};
    const double s[2] = {sidechainL, sidechainR};
    double y[2] = {};
    processCommon<2> (x, s, y);
    outL = y[0];
    outR = y[1];
}

void KV_Lumbra_Algorithm::readOut (int channels, double* out)
{
    const int M = m_blockSize;
    if (m_outPos >= M || m_outDelayed.n_rows != arma::uword (M))
        return; // outputs stay 0

    const double* block = m_outDelayed.memptr();
    for (int c = 0; c < channels && arma::uword (c) < m_outDelayed.n_cols; ++c)
        out[c] = block[size_t (c) * size_t (M) + size_t (m_outPos)];
    if (++m_outPos >= M)
        m_outValid = false;
}

namespace
{
// Columns 0 and 1 (L, R) become ((L + R) x 0.5, (L - R) x 0.5); a block with fewer columns
// stays as it is. (The work block takes this in prepareStereoBlock; this is for the sidechain.)
void encodeMidSide (arma::Mat<double>& block)
{
    if (block.n_cols < 2)
        return;
    double* a = block.colptr (0);
    double* b = block.colptr (1);
    for (arma::uword j = 0; j < block.n_rows; ++j)
    {
        const double sum = (a[j] + b[j]) * 0.5;
        const double difference = (a[j] - b[j]) * 0.5;
        a[j] = sum;
        b[j] = difference;
    }
}

// Samples that are not finite numbers become 0.
void zeroNonFinite (arma::Mat<double>& block) noexcept { kv_simd::finite_or_zero (block.memptr(), block.memptr(), block.n_elem); }

void writeRow (arma::Mat<double>& block, int row, const double* frame, int channels)
{
    double* mem = block.memptr();
    const auto rows = size_t (block.n_rows);
    for (int c = 0; c < channels; ++c)
        mem[size_t (c) * rows + size_t (row)] = kv_simd::finite_or_zero (frame[c]);
}
} // namespace

template <int C>
bool KV_Lumbra_Algorithm::gatherWithinBlock (const double* in, double* out) noexcept
{
    // The common frame: C channels configured (init sized the blocks M x C), the frame does not
    // complete the block, and the previous block (if any) is read out. The same steps as the
    // general path below, except that samples that are not finite are zeroed when the block
    // completes (zeroNonFinite) rather than here.
    const int M = m_blockSize;
    if (C != m_numChannels || m_inPos + 1 >= M)
        return false;

    double* row = m_inBlock.memptr() + m_inPos;
    for (int c = 0; c < C; ++c)
        row[size_t (c) * size_t (M)] = in[c];
    ++m_inPos;

    if (m_outValid && m_outPos < M)
    {
        const double* delayed = m_outDelayed.memptr() + m_outPos;
        for (int c = 0; c < C; ++c)
            out[c] = delayed[size_t (c) * size_t (M)];
        if (++m_outPos >= M)
            m_outValid = false;
    }
    else
    {
        for (int c = 0; c < C; ++c)
            out[c] = 0.0;
    }
    return true;
}

template <int C>
int KV_Lumbra_Algorithm::processRunView (const double* const* in, int count, const double** delayed,
                                         int& available) noexcept
{
    available = 0;
    const int M = m_blockSize;
    if (C != m_numChannels || M <= 0)
        return 0;
    const int n = std::min (count, M - 1 - m_inPos);
    if (n <= 0)
        return 0;

    const auto rows = size_t (M);
    for (int c = 0; c < C; ++c)
        std::copy (in[c], in[c] + n, m_inBlock.memptr() + size_t (c) * rows + size_t (m_inPos));
    m_inPos += n;

    // The previous block's frames while they last, then zeros.
    const int left = m_outValid ? std::max (0, M - m_outPos) : 0;
    available = std::min (n, left);
    for (int c = 0; c < C; ++c)
        delayed[c] = m_outDelayed.memptr() + size_t (c) * rows + size_t (std::min (m_outPos, M));
    m_outPos += available;
    if (available > 0 && m_outPos >= M)
        m_outValid = false;
    return n;
}

template <int C>
int KV_Lumbra_Algorithm::processRun (const double* const* in, double* const* out, int count) noexcept
{
    const double* delayed[C] = {};
    int available = 0;
    const int n = processRunView<C> (in, count, delayed, available);
    for (int c = 0; c < C; ++c)
    {
        std::copy (delayed[c], delayed[c] + available, out[c]);
        std::fill (out[c] + available, out[c] + n, 0.0);
    }
    return n;
}

template int KV_Lumbra_Algorithm::processRun<1> (const double* const*, double* const*, int) noexcept;
template int KV_Lumbra_Algorithm::processRun<2> (const double* const*, double* const*, int) noexcept;
template int KV_Lumbra_Algorithm::processRunView<1> (const double* const*, int, const double**, int&) noexcept;
template int KV_Lumbra_Algorithm::processRunView<2> (const double* const*, int, const double**, int&) noexcept;

template <int C>
void KV_Lumbra_Algorithm::processCommon (const double* in, const double* sidechain, double* out)
{
    // A sidechain that this instance keeps no blocks for (the host said none would come) is
    // ignored.
    if (sidechain != nullptr && m_scBlock.n_rows != m_inBlock.n_rows)
        sidechain = nullptr;
    if (sidechain == nullptr && gatherWithinBlock<C> (in, out))
        return;

    int channels = std::min (C, m_numChannels);
    if (m_blockSize <= 0 || channels <= 0)
    {
        // Unconfigured: the signal passes through.
        for (int c = 0; c < C; ++c)
            out[c] = kv_simd::finite_or_zero (in[c]);
        return;
    }

    for (int c = 0; c < C; ++c)
        out[c] = 0.0;

    writeRow (m_inBlock, m_inPos, in, channels);
    if (++m_inPos >= m_blockSize)
        m_inFull = true;

    if (sidechain != nullptr)
    {
        writeRow (m_scBlock, m_scPos, sidechain, channels);
        if (++m_scPos >= m_blockSize)
            m_scFull = true;
    }

    if (!m_inFull || (sidechain != nullptr && !m_scFull))
    {
        if (m_outValid)
            readOut (channels, out);
        return;
    }

    m_inFull = false;
    m_inPos = 0;
    // The completed block changes places with the work block, whose rows the next frames
    // overwrite before anything reads them.
    m_workIn.swap (m_inBlock);
    // The block read out until now has ended, and with it a cross-fade to a new kernel.
    if (m_heardLatencyDue)
    {
        m_heardLatency = m_heardLatencyNext;
        m_heardLatencyDue = false;
    }
    if (sidechain != nullptr)
    {
        m_scFull = false;
        m_scPos = 0;
        m_workSc.swap (m_scBlock);
    }

    findParameterChanges();

    // A change of rate or channel count has just rebuilt the instance.
    channels = std::min (C, m_numChannels);
    if (m_blockSize <= 0 || channels <= 0)
        return;

    // Samples that are not numbers become 0, then the Width stage before the correction and the
    // mid/side encoding (stereo); the gate then looks at the peak of the result. The result goes
    // straight into the filters' histories, where the equalisers take their blocks, when each
    // channel's filter has the room in one piece (else it stays in the work block).
    const bool midSide = C == 2 && isMidSide();
    const auto rows = m_workIn.n_rows;
    const double* columns[2] = {};
    double* prepared[2] = {};
    bool inHistories = m_workIn.n_cols == arma::uword (C) && m_filters.size() == size_t (C);
    for (int c = 0; c < C && inHistories; ++c)
    {
        prepared[c] = m_filters[size_t (c)].next_block_slot();
        inHistories = prepared[c] != nullptr && m_filters[size_t (c)].get_block_size() == int (rows);
    }
    for (int c = 0; c < C && !inHistories; ++c)
        prepared[c] = arma::uword (c) < m_workIn.n_cols ? m_workIn.colptr (arma::uword (c)) : nullptr;
    for (int c = 0; c < C; ++c)
        columns[c] = prepared[c];

    double peak = -1.0; // measured by the stereo pass below
    if constexpr (C == 2)
    {
        peak = prepareStereoBlock (m_workIn, prepared, isWidthBefore(), midSide);
        if (midSide && sidechain != nullptr)
            encodeMidSide (m_workSc);
    }
    else
    {
        if (inHistories)
            kv_simd::finite_or_zero (m_workIn.colptr (0), prepared[0], rows);
        else
            zeroNonFinite (m_workIn);
    }

    const bool open = sidechain != nullptr ? gateOpen (m_workSc)
                    : peak >= 0.0         ? m_numChannels == 2 && m_workIn.n_elem > 0 && peak >= GATE_THRESHOLD
                                          : gateOpen (m_workIn);
    if (open)
        processBlockCorrection (m_outBlock, columns, rows);
    else
        process_block_bypass (m_outBlock, columns, rows);

    // Mid/side decoding and the Width stage after the correction (stereo), and the guard.
    bool finite = true;
    if constexpr (C == 2)
        finite = finishStereoBlock (m_outBlock, midSide, isWidthAfter());
    else
        finite = kv_simd::all_finite (m_outBlock.memptr(), m_outBlock.n_elem);
    guardOutput (m_outBlock, finite);

    // The block processing rewrites every sample of m_outBlock, so the two can trade places.
    m_outDelayed.swap (m_outBlock);
    m_outPos = 0;
    m_outValid = true;
    readOut (channels, out);
}

template void KV_Lumbra_Algorithm::processCommon<1> (const double*, const double*, double*);
template void KV_Lumbra_Algorithm::processCommon<2> (const double*, const double*, double*);

namespace
{
// The largest |x|, NaN never counting (the maximum keeps its second operand for NaN).
double peakOf (const double* x, arma::uword n) noexcept
{
    const __m128d signMask = _mm_set1_pd (-0.0);
    __m128d peak = _mm_setzero_pd();
    arma::uword j = 0;
    for (; j + 2 <= n; j += 2)
        peak = _mm_max_pd (_mm_andnot_pd (signMask, _mm_loadu_pd (x + j)), peak);
    double lanes[2];
    _mm_storeu_pd (lanes, peak);
    double result = std::max (lanes[0], lanes[1]);
    for (; j < n; ++j)
    {
        const double a = std::abs (x[j]);
        if (a > result)
            result = a;
    }
    return result;
}

// toDb of n values: the logarithm in single precision (the magnitudes come from single-precision
// transforms); values beyond the float range take toDb's double-precision logarithm.
void toDbBlock (const double* x, double* y, arma::uword n) noexcept
{
    kv_simd::log_scaled (x, y, n, KV_Lumbra_Algorithm::DB_FLOOR_AMPLITUDE, KV_Lumbra_Algorithm::DB_PER_NEPER);
}
} // namespace

void KV_Lumbra_Algorithm::guardOutput (arma::Mat<double>& block, bool finite)
{
    if (finite)
        return;

    // Only an overflow inside the transforms gets here: nothing of it may stay.
    block.zeros();
    clearSignalHistory();
    ++m_nonFiniteBlocks;
}

//==============================================================================
bool KV_Lumbra_Algorithm::gateOpen (const arma::Mat<double>& block) const noexcept
{
    if (block.n_elem == 0 || m_numChannels != 2)
        return false;

    return peakOf (block.memptr(), block.n_elem) >= GATE_THRESHOLD;
}

void KV_Lumbra_Algorithm::process_block (arma::Mat<double>& out, const arma::Mat<double>& in,
                                         const arma::Mat<double>* sidechain)
{
    const double* columns[2] = {};
    for (arma::uword c = 0; c < 2 && c < in.n_cols; ++c)
        columns[c] = in.colptr (c);
    if (gateOpen (sidechain != nullptr ? *sidechain : in))
        processBlockCorrection (out, columns, in.n_rows);
    else
        process_block_bypass (out, columns, in.n_rows);
}

void KV_Lumbra_Algorithm::process_block_bypass (arma::Mat<double>& out, const arma::Mat<double>& in)
{
    const double* columns[2] = {};
    for (arma::uword c = 0; c < 2 && c < in.n_cols; ++c)
        columns[c] = in.colptr (c);
    process_block_bypass (out, columns, in.n_rows);
}

void KV_Lumbra_Algorithm::process_block_bypass (arma::Mat<double>& out, const double* const* in, arma::uword rows)
{
    if (!m_diffFollowers.empty())
    {
        auto& followers = m_diffFollowers[0];
        followers.calc (nullptr, m_smoothed.colptr (0), std::min<size_t> (m_smoothed.n_rows, followers.size()));
    }

    m_guiCurves[1].zeros();
    m_guiCurves[2].zeros();

    for (int c = 0; c < m_numChannels; ++c)
    {
        auto& filter = m_filters[size_t (c)];
        filter.process_block_get_mags (columnAt (in[c], rows), nullptr);
        m_binGains.ones();
        auto& target = filter.target_column();
        target.fill (std::complex<double> (1.0, 0.0));
        arma::Col<double> outColumn = columnOf (out, c);
        filter.eq_block (target, outColumn);
    }

    if (m_guiBridge != nullptr)
        m_guiBridge->pushData (m_guiCurves);
}

void KV_Lumbra_Algorithm::processBlockCorrection (arma::Mat<double>& out, const double* const* in, arma::uword rows)
{
    const arma::uword G = m_smoothed.n_rows;

    for (int c = 0; c < m_numChannels; ++c)
    {
        // Only the bins the rebinning reads (the analysis covers more than 10 Hz to 22.05 kHz
        // above 44.1 kHz).
        const arma::uword bins = std::min (std::min (m_mags.n_elem, m_magsDb.n_elem), m_rebin.get_bins_read());
        m_filters[size_t (c)].process_block_get_mags (columnAt (in[c], rows), m_mags.memptr(), bins);
        toDbBlock (m_mags.memptr(), m_magsDb.memptr(), bins);
        m_rebin.calc (m_magsDb, m_bandLevels);
        m_bandToGrid.calc (m_bandLevels, m_gridLevel);
        m_levels.col (arma::uword (c)) = m_gridLevel;
    }

    const bool midSide = isMidSide();
    const bool vovozadOn = isVoVozadOn();

    const double* level0 = m_levels.colptr (0);
    const double* level1 = m_levels.colptr (1);

    if (midSide && vovozadOn)
    {
        m_level0Followers.calc (level0, m_smoothedLevel0.memptr(), G);
        m_level1Followers.calc (level1, m_smoothedLevel1.memptr(), G);
    }

    for (arma::uword g = 0; g < G; ++g)
        m_diff[g] = level1[g] - level0[g];
    m_diffFollowers[0].calc (m_diff.memptr(), m_smoothed.colptr (0), G);

    if (vovozadOn)
        m_vovozadFollowers.calc (m_vovozadIn.memptr(), m_vovozadGain.memptr(), G);
    else
        m_vovozadGain.zeros();
    m_vovozadGain *= double (valueOf (m_vovozadParam)) / 100.0;

    if (midSide)
        calcCorrectionMS();
    else
        calcCorrectionLR();

    applyVoVozad();

    if (m_guiBridge != nullptr && m_guiBridge->listening.load (std::memory_order_relaxed))
        computeDisplayCurves (midSide);

    for (int c = 0; c < m_numChannels; ++c)
        equaliseChannel (c, out, midSide, vovozadOn);
}

void KV_Lumbra_Algorithm::equaliseChannel (int c, arma::Mat<double>& out, bool midSide, bool vovozadOn)
{
    const arma::uword G = m_gridGains.n_elem;
    const double* correction = m_smoothed.colptr (1);
    double* gains = m_gridGains.memptr();

    // fromDbFast and fromDb of whole columns, with the exponentials in single precision (the
    // gains are rounded to float for the filter design anyway).
    const auto fastGains = [&] (const double* db) { kv_simd::exp_scaled (db, gains, G, NEPER_PER_DB); };
    const auto gainsFromDb = [&] (const double* db) {
        kv_simd::exp_scaled (db, gains, G, 1.0 / DB_PER_NEPER);
        for (arma::uword g = 0; g < G; ++g)
            if (db[g] < DB_FLOOR)
                gains[g] = DB_FLOOR_AMPLITUDE;
    };

    if (midSide && c == 0)
    {
        if (vovozadOn)
            fastGains (m_vovozadGain.memptr());
        else
            std::fill (gains, gains + G, 1.0);
    }
    else if (midSide)
    {
        if (vovozadOn)
        {
            for (arma::uword g = 0; g < G; ++g)
                m_sideGainDb[g] = m_vovozadGain[g] + correction[g];
            fastGains (m_sideGainDb.memptr());
        }
        else
        {
            gainsFromDb (correction);
        }
    }
    else if (c == 0)
    {
        gainsFromDb (correction);
    }
    else
    {
        for (arma::uword g = 0; g < G; ++g)
            m_negCorr[g] = -correction[g];
        fastGains (m_negCorr.memptr());
    }

    // Linear in Hz; bins beyond the grid take the top grid gain, bins below 10 Hz the lowest.
    auto& filter = m_filters[size_t (c)];
    auto& target = filter.target_column();
    interpolateGridToBins (target);

    arma::Col<double> outColumn = columnOf (out, c);
    filter.eq_block (target, outColumn);
}

void KV_Lumbra_Algorithm::calcCorrectionLR()
{
    const arma::uword G = m_smoothed.n_rows;
    const double* d = m_smoothed.colptr (0);
    double* correction = m_smoothed.colptr (1);

    double sumAbs = 0.0;
    for (arma::uword g = 0; g < G; ++g)
    {
        const double magnitude = std::abs (d[g]);
        const double sign = d[g] > 0.0 ? 1.0 : (d[g] < 0.0 ? -1.0 : 0.0);
        const double c = sign * m_depthCurve[g] * std::max (0.0, magnitude - m_targetCurve[g]) * 0.5;
        correction[g] = std::clamp (c, -MAX_LR_CORRECTION_DB, MAX_LR_CORRECTION_DB);
        sumAbs += magnitude;
    }

    const double mean = G > 0 ? sumAbs / double (G) : 0.0;
    if (mean > LR_MEAN_KNEE_DB)
    {
        const double scale = std::max (0.0, 1.0 - (mean - LR_MEAN_KNEE_DB) / LR_MEAN_RANGE_DB);
        for (arma::uword g = 0; g < G; ++g)
            correction[g] *= scale;
    }
}

void KV_Lumbra_Algorithm::calcCorrectionMS()
{
    const arma::uword G = m_smoothed.n_rows;
    const double* s = m_smoothed.colptr (0);
    double* correction = m_smoothed.colptr (1);
    for (arma::uword g = 0; g < G; ++g)
        correction[g] = -m_depthCurve[g] * std::max (0.0, s[g] + m_targetCurve[g]);
}

//==============================================================================
void KV_Lumbra_Algorithm::applyVoVozad()
{
    m_vovozadIn.zeros();
    if (valueOf (m_vovozadActiveParam) != 0.0f && m_numChannels == 2 && isMidSide() && valueOf (m_vovozadParam) > 0.0f)
        computeVoVozad();
}

void KV_Lumbra_Algorithm::computeVoVozad()
{
    const arma::uword G = m_smoothedLevel0.n_elem;
    if (G == 0)
        return;

    const float width = valueOf (m_widthParam);
    if (valueOf (m_widthPreParam) != 0.0f && targetOf (m_activeParam) > 0.5f &&
        std::abs (width) > WIDTH_COMPENSATION_MIN_DB)
        m_smoothedLevel1 -= double (width);

    const double top = m_smoothedLevel0.max();
    const double floor = top - VOVOZAD_RANGE_DB;
    const double* correction = m_smoothed.colptr (1);

    // The exponentials a column at a time in single precision (their results pass single-
    // precision followers before they act); the side power waits in m_vovozadIn, which the
    // loop then overwrites point by point.
    kv_simd::exp_scaled (m_smoothedLevel0.memptr(), m_midAmp.memptr(), G, VOVOZAD_K);
    kv_simd::exp_scaled (m_smoothedLevel1.memptr(), m_sideAmp.memptr(), G, VOVOZAD_K);
    kv_simd::exp_scaled (correction, m_corrAmp.memptr(), G, VOVOZAD_K);
    kv_simd::exp_scaled (m_smoothedLevel1.memptr(), m_vovozadIn.memptr(), G, VOVOZAD_K2);

    // The power ratios and the weights a column at a time (into the amplitudes' columns, read
    // by then), the logarithms point by point.
    double* ratios = m_sideAmp.memptr();
    double* weights = m_corrAmp.memptr();
    kv_simd::power_ratios (m_vovozadIn.memptr(), m_midAmp.memptr(), m_sideAmp.memptr(), m_corrAmp.memptr(),
                           VOVOZAD_MIN_POWER, VOVOZAD_MAX_POWER, ratios, G);
    kv_simd::clamped_line (m_smoothedLevel0.memptr(), floor, VOVOZAD_WEIGHT_PER_DB, weights, G);
    for (arma::uword g = 0; g < G; ++g)
    {
        const double gain = std::clamp (10.0 * std::log10 (ratios[g]), -1.0e30, VOVOZAD_MAX_GAIN_DB);
        m_vovozadIn[g] = gain * weights[g];
    }
}

const double* KV_Lumbra_Algorithm::takeWidthGains (arma::uword rows, double& gain)
{
    // A change of Width ramps across the block from the previous gain; otherwise one gain.
    gain = double (m_widthGain);
    if (!(std::abs (m_widthGainStart - m_widthGainTarget) > 1.0e-6f))
        return nullptr;

    const double start = double (m_widthGainStart);
    const double step = rows > 1 ? (double (m_widthGainTarget) - start) / double (rows - 1) : 0.0;
    if (m_widthRamp.n_elem != rows)
        m_widthRamp.set_size (rows);
    for (arma::uword j = 0; j < rows; ++j)
        m_widthRamp[j] = start + double (j) * step;
    m_widthGainStart = m_widthGainTarget;
    return m_widthRamp.memptr();
}

void KV_Lumbra_Algorithm::applyWidthComputation (arma::Mat<double>& block)
{
    if (block.n_cols < 2 || block.n_rows == 0)
        return;

    double gain = 1.0;
    const double* ramp = takeWidthGains (block.n_rows, gain);
    kv_simd::stereo_finish (block.colptr (0), block.colptr (1), size_t (block.n_rows), ramp, gain, false, true);
}

double KV_Lumbra_Algorithm::prepareStereoBlock (arma::Mat<double>& block, double* const* out, bool width, bool encode)
{
    if (block.n_cols != 2 || block.n_rows == 0)
    {
        // In place (the caller's columns are the block's own then).
        zeroNonFinite (block);
        if (width)
            applyWidthComputation (block);
        if (encode)
            encodeMidSide (block);
        return -1.0;
    }

    // Per row, as the separate passes would: zero what is not a number, widen, encode; and the
    // largest magnitude of the result.
    const double* l = block.colptr (0);
    const double* r = block.colptr (1);
    double* outL = out[0];
    double* outR = out[1];
    const arma::uword rows = block.n_rows;
    double gain = 1.0;
    const double* ramp = width ? takeWidthGains (rows, gain) : nullptr;
    return kv_simd::stereo_prepare (l, r, outL, outR, size_t (rows), ramp, gain, width, encode);
}

bool KV_Lumbra_Algorithm::finishStereoBlock (arma::Mat<double>& block, bool decode, bool width)
{
    if (block.n_cols != 2 || block.n_rows == 0)
    {
        if (decode && block.n_cols >= 2)
            for (arma::uword j = 0; j < block.n_rows; ++j)
            {
                const double sum = block.at (j, 0) + block.at (j, 1);
                block.at (j, 1) = block.at (j, 0) - block.at (j, 1);
                block.at (j, 0) = sum;
            }
        if (width)
            applyWidthComputation (block);
        return kv_simd::all_finite (block.memptr(), block.n_elem);
    }

    // Per row: decode, widen; and whether everything is a number.
    double* l = block.colptr (0);
    double* r = block.colptr (1);
    const arma::uword rows = block.n_rows;
    double gain = 1.0;
    const double* ramp = width ? takeWidthGains (rows, gain) : nullptr;
    return kv_simd::stereo_finish (l, r, size_t (rows), ramp, gain, decode, width);
}

//==============================================================================
void KV_Lumbra_Algorithm::computeDisplayCurves (bool midSide)
{
    const arma::uword G = m_smoothed.n_rows;
    if (m_guiCurves.size() < 3 || m_guiCurves[1].n_elem < G || m_guiCurves[2].n_elem < G)
        return;

    const double* s = m_smoothed.colptr (0);
    const double* k = m_smoothed.colptr (1);
    double* curve1 = m_guiCurves[1].memptr();
    double* curve2 = m_guiCurves[2].memptr();

    if (midSide)
    {
        const double w = valueOf (m_widthPreParam) != 0.0f && targetOf (m_activeParam) > 0.5f
                             ? double (valueOf (m_widthParam))
                             : 0.0;
        for (arma::uword g = 0; g < G; ++g)
        {
            curve1[g] = s[g] - w;
            curve2[g] = s[g] + k[g];
        }
    }
    else
    {
        for (arma::uword g = 0; g < G; ++g)
        {
            curve1[g] = -s[g];
            curve2[g] = 2.0 * k[g] - s[g];
        }
    }

    applyDetectionMaskingGUI (curve1, curve2, G);
    m_guiBridge->pushData (m_guiCurves);
}

void KV_Lumbra_Algorithm::applyDetectionMaskingGUI (double* curve1, double* curve2, std::uint64_t count)
{
    const double fill = isMidSide() ? MS_DISPLAY_FILL_DB : 0.0;
    const double top = m_levels.max();
    const double hidden = top - MASK_FLOOR_DB;
    const double shown = top - MASK_BLEND_DB;

    const auto n = std::min<std::uint64_t> (count, m_levels.n_rows);
    for (std::uint64_t g = 0; g < n; ++g)
    {
        const double m = std::max (m_levels.at (g, 0), m_levels.at (g, 1));
        if (m < hidden)
        {
            curve1[g] = fill;
            curve2[g] = fill;
        }
        else if (m < shown)
        {
            const double h = (m - hidden) / (shown - hidden);
            curve1[g] = curve1[g] * h + (1.0 - h) * fill;
            curve2[g] = curve2[g] * h + (1.0 - h) * fill;
        }
    }
}
