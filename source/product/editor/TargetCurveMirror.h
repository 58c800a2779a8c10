#pragma once

#include "KVP.h"

#include <array>

/** The mirror a click on L/R or M/S makes of the Target curve's band values: each goes from
    knob position x to 1 - x (on the scale of the mode the click leaves in force).

    In float, 1 - (1 - x) is not always x: for x below 0.5, 1 - x rounds to the coarser spacing
    of the upper half. So the mirror remembers the last one it made, each band's position before
    and after it, and a band that still stands where that one left it goes back exactly to where
    it came from; any other band goes to 1 - x. Whichever it gives is within one rounding step
    (2^-25) of 1 - x, so a remembered value never takes a band anywhere else, whatever moved the
    band in between (a host, an undo, a preset that gave it that very position). Round trips by
    the mode buttons and pairs of clicks on the active mode thus give every band back its
    position, and with it its dB, exactly, for as long as the panel lives.

    Costs: two arrays of eight floats; no allocation. Message thread only. */
class TargetCurveMirror
{
public:
    static constexpr int NUM_BANDS = KVPStruct::NUM_TARGET_BANDS;
    using Positions = std::array<float, (size_t)NUM_BANDS>;

    TargetCurveMirror() { m_after.fill (NOWHERE); }

    /** The positions that mirror bands standing at `before`. */
    Positions mirrored (const Positions& before) const;

    /** A mirror made: the bands stood at `before` and now stand at `after`. A band whose two
        positions are not each other's mirror (to a rounding step) is not remembered. */
    void remember (const Positions& before, const Positions& after);

private:
    // Never a knob position: a band remembered there matches nothing.
    static constexpr float NOWHERE = -1.0f;

    Positions m_before{};
    Positions m_after{};
};
