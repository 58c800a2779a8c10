/*
 * Fills the id table with fixed numbers, using a small helper for the per-band runs.
 */
#include "KVP.h"

namespace
{
std::vector<int> consecutiveIds (int first, int count)
{
    std::vector<int> ids;
    ids.reserve (std::size_t (count));
    for (int k = 0; k < count; ++k)
        ids.push_back (first + k);
    return ids;
}
} // namespace

// The band runs lie end to end: twelve ids from 11 reach 22, the next run starts at 23, and the
// last ends at 94, just before curve_selection. Changing a band count makes runs overlap or leaves
// gaps unless the later start numbers move too.
KVPStruct::KVPStruct()
    : active (0), depth (1), bands (2), target (3), timing (4), width (5), width_pre (6), delta (9), ch_mode (10),
      vovozad (7), vovozad_active (8), bypass_master (96), bandDepthActive (consecutiveIds (11, NUM_DEPTH_BANDS)),
      bandDepthFreq (consecutiveIds (23, NUM_DEPTH_BANDS)), bandDepthValue (consecutiveIds (35, NUM_DEPTH_BANDS)),
      bandTimingActive (consecutiveIds (47, NUM_TIMING_BANDS)), bandTimingFreq (consecutiveIds (55, NUM_TIMING_BANDS)),
      bandTimingValue (consecutiveIds (63, NUM_TIMING_BANDS)), bandTargetActive (consecutiveIds (71, NUM_TARGET_BANDS)),
      bandTargetFreq (consecutiveIds (79, NUM_TARGET_BANDS)), bandTargetValue (consecutiveIds (87, NUM_TARGET_BANDS)),
      curve_selection (95), hostSampleRate (98), oversamplingX (97), latencySamples (99), numChannels (100),
      numParameters (97)
{
}

KVPStruct::~KVPStruct() = default;
