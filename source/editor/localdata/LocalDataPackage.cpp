/*
 * Finds the end record in the last bytes of a zip file, checks its fields, then walks the central
 * directory into a list of entries that can each be opened as a stream. openEntry needs an earlier
 * successful open, whose file stream and directory start it uses. Entry streams borrow that one
 * file stream and its read position: finish one before opening the next, and let none outlive the
 * package or a further open. The CRC sum at the end stands apart and is fed by whoever unpacks.
 */
#include "localdata/LocalDataPackage.h"

#include <zlib.h>

namespace
{
constexpr juce::uint32 endSignature = 0x06054b50, directorySignature = 0x02014b50, headerSignature = 0x04034b50;
constexpr int endSize = 22, directoryHeaderSize = 46, localHeaderSize = 30;
// The comment length is a 16-bit field, so the end record starts at most 22 + 65535 = 65557 bytes
// before the end of the file.
constexpr int maxCommentBytes = 65535;

// Zip fields are little-endian and may lie at odd addresses, so they are put together byte by
// byte: 0x50 0x4b gives 0x4b50.
juce::uint32 u16 (const juce::uint8* p) { return (juce::uint32)p[0] | ((juce::uint32)p[1] << 8); }
juce::uint32 u32 (const juce::uint8* p) { return u16 (p) | (u16 (p + 2) << 16); }

bool readAt (juce::InputStream& in, juce::int64 position, void* into, int size)
{
    // A short read counts as a failure, so no caller parses a half-filled buffer.
    return in.setPosition (position) && in.read (into, size) == size;
}
} // namespace

bool LocalDataPackage::open (const juce::File& file, int maxEntries, juce::String& error)
{
    entries.clear();
    input = std::make_unique<juce::FileInputStream> (file);
    if (!input->openedOk())
    {
        error = "cannot open the package";
        return false;
    }

    // The end record: the last one whose comment reaches exactly to the end of the file.
    const auto length = input->getTotalLength();
    const auto tailSize = (int)juce::jmin (length, (juce::int64)(endSize + maxCommentBytes));
    juce::HeapBlock<juce::uint8> tail ((size_t)juce::jmax (tailSize, 1));
    if (tailSize < endSize || !readAt (*input, length - tailSize, tail.get(), tailSize))
    {
        error = "not a zip package";
        return false;
    }
    int end = -1;
    // Going backwards finds the last match first. The signature could also occur inside the
    // comment, hence the length test: in a 100-byte file with an 8-byte comment the record is at
    // 70, as 70 + 22 + 8 = 100.
    for (int i = tailSize - endSize; i >= 0 && end < 0; --i)
        if (u32 (tail + i) == endSignature && i + endSize + (int)u16 (tail + i + 20) == tailSize)
            end = i;
    if (end < 0)
    {
        error = "not a zip package";
        return false;
    }

    const auto* record = tail + end;
    // Turns the index in the tail into a file position: length 100000, tail 65557 and index 65535
    // give 99978.
    const auto endPosition = length - tailSize + end;
    const auto count = u16 (record + 10);
    const auto directorySize = (juce::int64)u32 (record + 12);
    directoryStart = (juce::int64)u32 (record + 16);
    // Both disk numbers must be 0, and the entries on this disk must be all the entries there are.
    if (u16 (record + 4) != 0 || u16 (record + 6) != 0 || u16 (record + 8) != count)
    {
        error = "a package in several parts";
        return false;
    }
    // A field filled with ones means that the real value is in a zip64 record, so it must not be
    // used as a size or offset.
    if (count == 0xffff || directorySize == 0xffffffff || directoryStart == 0xffffffff)
    {
        error = "a package in the zip64 format";
        return false;
    }
    if ((int)count > maxEntries)
    {
        error = "more than " + juce::String (maxEntries) + " entries";
        return false;
    }
    // Both values are below 2^32 and added in 64 bits, so the sum cannot wrap round and slip past
    // this test.
    if (directoryStart + directorySize > endPosition)
    {
        error = "a damaged package (its directory)";
        return false;
    }

    juce::HeapBlock<juce::uint8> directory ((size_t)juce::jmax (directorySize, (juce::int64)1));
    if (directorySize > 0 && !readAt (*input, directoryStart, directory.get(), (int)directorySize))
    {
        error = "a damaged package (its directory)";
        return false;
    }

    juce::int64 at = 0;
    for (juce::uint32 i = 0; i < count; ++i)
    {
        const auto* h = directory + at;
        // The length test comes first: the signature is read only when a whole fixed header is
        // left in the buffer.
        if (at + directoryHeaderSize > directorySize || u32 (h) != directorySignature)
        {
            error = "a damaged package (its directory)";
            return false;
        }
        const auto nameSize = u16 (h + 28), extraSize = u16 (h + 30), commentSize = u16 (h + 32);
        // Name, extra field and comment follow the fixed 46 bytes. With a name of 8 bytes and
        // nothing else, the next header is 54 bytes on.
        const auto next = at + directoryHeaderSize + nameSize + extraSize + commentSize;
        // Must come before the name is copied, as it proves that the name lies inside the buffer.
        if (next > directorySize)
        {
            error = "a damaged package (its directory)";
            return false;
        }

        Entry e;
        e.name.assign (reinterpret_cast<const char*> (h + directoryHeaderSize), nameSize);
        const auto flags = u16 (h + 8);
        e.method = (int)u16 (h + 10);
        e.crc = u32 (h + 16);
        e.compressedSize = (juce::int64)u32 (h + 20);
        e.size = (juce::int64)u32 (h + 24);
        e.externalAttributes = u32 (h + 38);
        e.headerOffset = (juce::int64)u32 (h + 42);
        if ((flags & 1) != 0)
        {
            error = "an encrypted entry: " + juce::String::fromUTF8 (e.name.data(), (int)e.name.size());
            return false;
        }
        if (e.method != 0 && e.method != 8)
        {
            error = "an entry packed in a way not supported: " + juce::String::fromUTF8 (e.name.data(), (int)e.name.size());
            return false;
        }
        // The entry must start on disk 0, and none of its sizes or offsets may be a zip64 marker.
        if (u16 (h + 34) != 0 || e.compressedSize == 0xffffffff || e.size == 0xffffffff ||
            e.headerOffset == 0xffffffff)
        {
            error = "a package in the zip64 format";
            return false;
        }
        entries.push_back (std::move (e));
        at = next;
    }
    return true;
}

std::unique_ptr<juce::InputStream> LocalDataPackage::openEntry (const Entry& entry, juce::String& error)
{
    juce::uint8 header[localHeaderSize];
    const auto name = juce::String::fromUTF8 (entry.name.data(), (int)entry.name.size());
    if (!readAt (*input, entry.headerOffset, header, localHeaderSize) || u32 (header) != headerSignature)
    {
        error = "damaged entry: " + name;
        return {};
    }
    // The local header has its own name and extra lengths, which can differ from those in the
    // directory, so the data start is worked out from these. Offset 100, name 8 and extra 4 give
    // 100 + 30 + 8 + 4 = 142.
    const auto start = entry.headerOffset + localHeaderSize + u16 (header + 26) + u16 (header + 28);
    // The data lies before the directory; stored data is as long as the file it holds.
    if (start + entry.compressedSize > directoryStart || (entry.method == 0 && entry.compressedSize != entry.size))
    {
        error = "damaged entry: " + name;
        return {};
    }

    // The last argument leaves the file stream owned by the package; the region only reads through
    // it.
    auto region = std::make_unique<juce::SubregionStream> (input.get(), start, entry.compressedSize, false);
    if (entry.method == 0)
        return region;
    // The decompressor takes over the region and deletes it. Zip entries hold bare deflate data
    // without a zlib header, hence the format.
    return std::make_unique<juce::GZIPDecompressorInputStream> (
        region.release(), true, juce::GZIPDecompressorInputStream::deflateFormat, entry.size);
}

void Crc32::add (const void* data, size_t size)
{
    const auto* bytes = static_cast<const Bytef*> (data);
    while (size > 0)
    {
        // zlib takes the length as a uInt, so larger blocks go in pieces of at most 1 GiB. The sum
        // carries on from the stored value, so it doesn't matter how the data is split between
        // calls.
        const auto piece = (uInt)juce::jmin (size, (size_t)1 << 30);
        value = (juce::uint32)::crc32 (value, bytes, piece);
        bytes += piece;
        size -= piece;
    }
}
