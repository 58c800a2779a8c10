#pragma once

/** The arithmetic between a curve's master knob and its handles' values, all normalised 0..1
    single-precision: the knob stands for the mean of the active handles; turning it recomputes
    the active handles from their remembered values by a common offset or, with Shift, by a
    common factor, and clamps what would leave 0..1, spreading the cut-off part over the handles
    that are still free.

    Bands are given as parallel arrays of `count` entries (at most MAX_BANDS) in band order;
    inactive bands are neither read nor written. No allocation; any thread (the curve editors
    use it on the message thread). */
namespace master_coupling
{
/** The most bands a curve has. */
constexpr int MAX_BANDS = 16;

/** The mean of the active entries of `values`, summed in band order; false (and `mean` left
    alone) when no band is active. */
bool meanOfActive (const float* values, const bool* active, int count, float& mean);

/** The active bands' new values for the master value `master`, from their remembered values
    `stored`: `out[k]` is written for each active band k only. With `proportional` the values
    are scaled by master / mean (at most 1 / the largest value, at least 0.1; every value becomes
    `master` when the mean is at most 0.001), otherwise offset by master - mean; then re-centred
    on `master` and clamped to 0..1 with the excess spread over the free bands, in at most
    `count` passes. False (nothing written) when no band is active. */
bool valuesFromMaster (const float* stored, const bool* active, int count, float master, bool proportional, float* out);
} // namespace master_coupling
