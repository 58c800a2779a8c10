#pragma once

#include <cstdint>
#include <vector>

// The grey noise that the knob painters lay over a knob at low opacity, turning with it.
// Made at build time (see generators.cmake), so no binary image is kept in the repository.
namespace knob_noise
{
constexpr int size = 800;
constexpr int lowestLevel = 72;
constexpr int highestLevel = 132;

/** The grey level of every pixel, row by row: a triangular distribution over
    lowestLevel..highestLevel (mean 102) from a fixed-seed generator, so every build makes
    the same image. */
std::vector<std::uint8_t> makeLevels();

/** The levels as an opaque size x size PNG, 8 bits per channel RGBA, not interlaced. The
    bytes depend only on the levels and zlib's compressor (level 9). Empty if zlib fails. */
std::vector<std::uint8_t> makePng();
} // namespace knob_noise
