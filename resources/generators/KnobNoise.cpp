#include "KnobNoise.h"

#include <array>
#include <zlib.h>

namespace knob_noise
{
namespace
{
/** SplitMix64: small, portable and the same sequence on every platform. */
class Random
{
public:
    explicit Random (std::uint64_t seed) : m_state (seed) {}

    std::uint64_t next()
    {
        auto z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    /** A whole number in 0..count-1 (the tiny modulo bias does not matter for noise). */
    int below (int count) { return (int)(next() % (std::uint64_t)count); }

private:
    std::uint64_t m_state;
};

void appendBigEndian (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((std::uint8_t) (value >> shift));
}

/** Appends a PNG chunk: length, type, data and the CRC over type and data. */
void appendChunk (std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    appendBigEndian (out, (std::uint32_t)data.size());
    const auto typeStart = out.size();
    out.insert (out.end(), type, type + 4);
    out.insert (out.end(), data.begin(), data.end());
    const auto crc = crc32 (0L, out.data() + typeStart, (uInt)(out.size() - typeStart));
    appendBigEndian (out, (std::uint32_t)crc);
}
} // namespace

std::vector<std::uint8_t> makeLevels()
{
    constexpr int halfSpan = (highestLevel - lowestLevel) / 2;
    Random random (0x4b6e6f624e6f6973ull);

    std::vector<std::uint8_t> levels ((size_t)size * size);
    for (auto& level : levels)
        level = (std::uint8_t) (lowestLevel + random.below (halfSpan + 1) + random.below (halfSpan + 1));
    return levels;
}

std::vector<std::uint8_t> makePng()
{
    const auto levels = makeLevels();

    // Scan lines without filtering: a filter-type byte of 0, then RGBA per pixel.
    std::vector<std::uint8_t> raw;
    raw.reserve ((size_t)size * (1 + 4 * (size_t)size));
    for (int y = 0; y < size; ++y)
    {
        raw.push_back (0);
        for (int x = 0; x < size; ++x)
        {
            const auto level = levels[(size_t)y * size + (size_t)x];
            raw.insert (raw.end(), {level, level, level, 0xff});
        }
    }

    auto compressedSize = compressBound ((uLong)raw.size());
    std::vector<std::uint8_t> compressed (compressedSize);
    if (compress2 (compressed.data(), &compressedSize, raw.data(), (uLong)raw.size(), 9) != Z_OK)
        return {};
    compressed.resize (compressedSize);

    std::vector<std::uint8_t> header;
    appendBigEndian (header, size);
    appendBigEndian (header, size);
    header.insert (header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter set, not interlaced

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk (png, "IHDR", header);
    appendChunk (png, "IDAT", compressed);
    appendChunk (png, "IEND", {});
    return png;
}
} // namespace knob_noise
