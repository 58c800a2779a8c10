#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

/** Reads a local-data package (a zip file) for the import: its central directory, and each
    entry's data as a stream. The package is outside input, so it is read by this code alone
    and nothing in it is trusted: the end record must close the file, the central directory
    must lie before it, each entry's local header must be where the directory says and its
    data before the directory. Only what a zip packer writes for plain files is read: one
    disk, no zip64, no encryption, stored or deflated data.

    Names are handed on as the bytes the package holds (LocalData decides which it accepts);
    the sizes and CRC-32 of the central directory are handed on for LocalData to check while
    it unpacks (`Crc32`). */
class LocalDataPackage
{
public:
    struct Entry
    {
        /** The stored name, byte for byte. */
        std::string name;
        juce::uint32 crc = 0;
        juce::int64 compressedSize = 0, size = 0;
        /** 0: stored, 8: deflated. */
        int method = 0;
        juce::uint32 externalAttributes = 0;
        juce::int64 headerOffset = 0;
    };

    /** Opens the package and reads its central directory; false, with a few English words in
        `error`, for a file that is not such a package or holds more than `maxEntries`. */
    bool open (const juce::File& file, int maxEntries, juce::String& error);

    const std::vector<Entry>& getEntries() const { return entries; }

    /** The entry's data as it was packed (inflated when deflated): at most its declared size
        plus one byte is ever read from a deflated entry. Null, with `error`, when its local
        header is not where it should be. */
    std::unique_ptr<juce::InputStream> openEntry (const Entry& entry, juce::String& error);

private:
    std::unique_ptr<juce::FileInputStream> input;
    juce::int64 directoryStart = 0;
    std::vector<Entry> entries;
};

/** The CRC-32 of zip packages (the polynomial of zlib, IEEE 802.3), computed piece by piece. */
class Crc32
{
public:
    void add (const void* data, size_t size);
    juce::uint32 get() const { return value; }

private:
    juce::uint32 value = 0;
};
