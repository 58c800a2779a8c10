// lumbra-render at the edges of what it is given: audio files whose header claims more than
// they hold or sizes that cannot be, values that are only partly values, links at the output
// path, a render interrupted by a signal, writes that fail, and output names as long as the
// system allows.

#include "ChildUsage.h"
#include "RenderFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using lumbra_host_tests::bundle;
using lumbra_host_tests::RenderFolder;

namespace
{
// 16-bit stereo frames at 48 kHz, 4 bytes each.
constexpr int FRAME_BYTES = 4;

void writeFrames (juce::MemoryOutputStream& out, int frames, bool bigEndian = false)
{
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const auto sample = short ((c == 0 ? 1 : -1) * (1000 + 7 * (i % 100)));
            bigEndian ? out.writeShortBigEndian (sample) : out.writeShort (sample);
        }
}

void writeFormat (juce::MemoryOutputStream& out, int blockAlign)
{
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort (2);
    out.writeInt (48000);
    out.writeInt (48000 * blockAlign);
    out.writeShort (short (blockAlign));
    out.writeShort (16);
}

// A WAV file of `present` frames after a header whose RIFF and data chunks declare the sizes
// given.
juce::MemoryBlock wav (juce::uint32 dataBytes, int present, juce::uint32 riffBytes, int blockAlign = FRAME_BYTES)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (int (riffBytes));
    out.write ("WAVE", 4);
    writeFormat (out, blockAlign);
    out.write ("data", 4);
    out.writeInt (int (dataBytes));
    writeFrames (out, present);
    return out.getMemoryBlock();
}

juce::MemoryBlock wavOfLength (juce::int64 frames, int present)
{
    const auto bytes = juce::uint32 (frames * FRAME_BYTES);
    return wav (bytes, present, 36 + bytes);
}

// An RF64 file of `present` frames whose ds64 chunk declares `dataBytes` of audio.
juce::MemoryBlock rf64 (juce::int64 dataBytes, int present)
{
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    out.writeInt (-1);
    out.write ("WAVE", 4);
    out.write ("ds64", 4);
    out.writeInt (28);
    out.writeInt64 (dataBytes + 72); // the RIFF size
    out.writeInt64 (dataBytes);
    out.writeInt64 (0); // sample count (unused)
    out.writeInt (0);   // table length
    writeFormat (out, FRAME_BYTES);
    out.write ("data", 4);
    out.writeInt (-1);
    writeFrames (out, present);
    return out.getMemoryBlock();
}

// The start of a COMM chunk's body: 2 channels, `frames` frames, 16 bits, 48 kHz (an 80-bit
// float).
void writeStereo16At48k (juce::OutputStream& out, juce::uint32 frames)
{
    out.writeShortBigEndian (2);
    out.writeIntBigEndian (int (frames));
    out.writeShortBigEndian (16);
    const unsigned char rate48k[10] = {0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0};
    out.write (rate48k, sizeof rate48k);
}

// An AIFF file of `present` frames whose COMM chunk declares `frames` and whose SSND chunk
// is sized for them.
juce::MemoryBlock aiffOfLength (juce::uint32 frames, int present)
{
    juce::MemoryOutputStream out;
    const juce::uint32 soundBytes = 8 + frames * FRAME_BYTES;
    out.write ("FORM", 4);
    out.writeIntBigEndian (int (4 + 26 + 8 + soundBytes));
    out.write ("AIFF", 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian (18);
    writeStereo16At48k (out, frames);
    out.write ("SSND", 4);
    out.writeIntBigEndian (int (soundBytes));
    out.writeIntBigEndian (0); // offset
    out.writeIntBigEndian (0); // block size
    writeFrames (out, present, true);
    return out.getMemoryBlock();
}

// An IFF chunk whose header declares `bytes` (the body's own size when negative).
juce::MemoryBlock chunk (const char* type, const juce::MemoryBlock& body, juce::int64 bytes = -1)
{
    juce::MemoryOutputStream out;
    out.write (type, 4);
    out.writeIntBigEndian (int (juce::uint32 (bytes < 0 ? juce::int64 (body.getSize()) : bytes)));
    out << body;
    if (body.getSize() % 2 != 0)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// An AIFC file of the chunks given, its FORM sized for what they declare.
juce::MemoryBlock aifc (std::initializer_list<juce::MemoryBlock> chunks)
{
    juce::uint32 declared = 4;
    for (const auto& c : chunks)
        declared += 8 + juce::ByteOrder::bigEndianInt (static_cast<const char*> (c.getData()) + 4);
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian (int (declared));
    out.write ("AIFC", 4);
    for (const auto& c : chunks)
        out << c;
    return out.getMemoryBlock();
}

juce::MemoryBlock fver (juce::uint32 version = 0xa2805140)
{
    juce::MemoryOutputStream body;
    body.writeIntBigEndian (int (version));
    return chunk ("FVER", body.getMemoryBlock());
}

// 16-bit little-endian stereo ('sowt') at 48 kHz, `frames` of it.
juce::MemoryBlock comm (juce::uint32 frames)
{
    juce::MemoryOutputStream body;
    writeStereo16At48k (body, frames);
    body.write ("sowt", 4);
    body.writeShort (0); // the compression's name: an empty Pascal string, padded
    return chunk ("COMM", body.getMemoryBlock());
}

// Sized for `frames`, holding `present`, the sound said to start `offset` bytes into them.
juce::MemoryBlock ssnd (juce::uint32 frames, int present, int offset = 0)
{
    juce::MemoryOutputStream body;
    body.writeIntBigEndian (offset);
    body.writeIntBigEndian (0); // block size
    writeFrames (body, present);
    return chunk ("SSND", body.getMemoryBlock(), 8 + juce::int64 (frames) * FRAME_BYTES);
}

// The first `frames` frames of a stereo noise at 48 kHz as the format's own writer writes them
// (16 bits; FLAC in blocks of 4096 frames).
juce::MemoryBlock encoded (juce::AudioFormat&& format, int frames)
{
    const auto noise = lumbra_host::programme (2, frames, 0.1f, 11);
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream (bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 48000.0, 2, 16, {}, 0));
    if (writer == nullptr)
    {
        delete stream;
        ADD_FAILURE() << "no " << format.getFormatName() << " writer";
        return {};
    }
    EXPECT_TRUE (writer->writeFromAudioSampleBuffer (noise, 0, frames));
    writer.reset(); // completes the file
    return bytes;
}

juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t size)
{
    return juce::MemoryBlock (bytes.getData(), juce::jmin (size, bytes.getSize()));
}

juce::MemoryBlock damaged (juce::MemoryBlock bytes, size_t at)
{
    static_cast<juce::uint8*> (bytes.getData())[at] ^= 0x5a;
    return bytes;
}

// A FLAC file whose STREAMINFO declares `frames` (the file's 36-bit length field).
juce::MemoryBlock flacDeclaring (juce::MemoryBlock bytes, juce::uint64 frames)
{
    // "fLaC", the block's header, then 18 bytes before the field's last 4 bits of a byte.
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    b[21] = juce::uint8 ((b[21] & 0xf0) | ((frames >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i)
        b[22 + i] = juce::uint8 (frames >> (24 - 8 * i));
    return bytes;
}

// An Ogg page: where it starts and its length in bytes.
struct OggPage
{
    size_t start, size;
};

std::vector<OggPage> oggPages (const juce::MemoryBlock& bytes)
{
    std::vector<OggPage> pages;
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    for (size_t at = 0; at + 27 <= bytes.getSize() && std::memcmp (b + at, "OggS", 4) == 0;)
    {
        const size_t segments = b[at + 26];
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            size += b[at + 27 + i];
        pages.push_back ({at, size});
        at += size;
    }
    return pages;
}

juce::int64 oggGranule (const juce::MemoryBlock& bytes, const OggPage& page)
{
    juce::int64 granule = 0;
    std::memcpy (&granule, static_cast<const char*> (bytes.getData()) + page.start + 6, 8);
    return juce::ByteOrder::swapIfBigEndian (granule);
}

// The Ogg Vorbis file with its last page's granule position (the frames the file says it
// holds) set to `frames`, its checksum made again.
juce::MemoryBlock oggDeclaring (juce::MemoryBlock bytes, juce::int64 frames)
{
    const auto page = oggPages (bytes).back();
    auto* b = static_cast<juce::uint8*> (bytes.getData()) + page.start;
    for (int i = 0; i < 8; ++i)
        b[6 + i] = juce::uint8 (juce::uint64 (frames) >> (8 * i));
    std::memset (b + 22, 0, 4);
    juce::uint32 crc = 0;
    for (size_t i = 0; i < page.size; ++i)
    {
        crc ^= juce::uint32 (b[i]) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i)
        b[22 + i] = juce::uint8 (crc >> (8 * i));
    return bytes;
}

juce::int64 framesOf (const juce::File& f)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (f));
    return reader == nullptr ? -1 : reader->lengthInSamples;
}

bool isLink (const juce::File& f)
{
    struct stat info;
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

// The hidden files in a folder: the renderer's temporary files.
juce::StringArray hiddenFiles (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    return names;
}

// An input file and what rendering it gives: the exit code, the frames in the output and a
// text in what the renderer printed.
struct FileCase
{
    const char* name;
    juce::MemoryBlock bytes;
    int exitCode;
    juce::int64 frames; // in the output
    juce::String message;
};

// Renders each file alone into the fixture's folder, reading the output streams given, and
// checks what it gives; no temporary file is left behind.
void expectRenders (const RenderFolder& f, const std::vector<FileCase>& cases, int streams)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto in = f.file (c.name);
        const auto out = f.file ("out.wav");
        ASSERT_TRUE (in.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        juce::String text;
        EXPECT_EQ (
            RenderFolder::run ({in.getFullPathName(), out.getFullPathName(), "--plugin", bundle().getFullPathName()},
                               text, 60000, streams),
            c.exitCode);
        EXPECT_TRUE (text.contains (c.message)) << text;
        EXPECT_EQ (out.existsAsFile() ? framesOf (out) : 0, c.frames);
        out.deleteFile();
        in.deleteFile();
    }
    EXPECT_TRUE (hiddenFiles (f.folder).isEmpty()) << hiddenFiles (f.folder).joinIntoString (" ");
}
} // namespace

TEST_F (RenderFolder, RendersTheFramesAFileHoldsAndRefusesSizesThatCannotBe)
{
    // A file shorter than its header says renders what it holds, with a word on standard
    // error; a header that cannot be read consistently renders nothing.
    constexpr juce::int64 FIFTY_NINE_MINUTES = 59 * 60 * 48000;
    expectRenders (
        *this,
        {
            {"short.wav", wavOfLength (48000, 250), 0, 250, "declares 48000 frames and holds 250"},
            {"hour.wav", wavOfLength (FIFTY_NINE_MINUTES, 1013), 0, 1013, "declares 169920000 frames and holds 1013"},
            // Sizes left at their largest, as a writer into a pipe leaves them.
            {"streamed.wav", wav (0xffffffffu, 1000, 0xffffffffu), 0, 1000,
             "declares 1073741823 frames and holds 1000"},
            {"terabyte.wav", rf64 (juce::int64 (1) << 40, 500), 0, 500, "declares 274877906944 frames and holds 500"},
            {"short.aiff", aiffOfLength (48000, 300), 0, 300, "declares 48000 frames and holds 300"},
            {"empty.wav", wavOfLength (1000, 0), 1, 0, "declares 1000 frames and holds none"},
            {"align.wav", wav (4000, 1000, 4036, 8), 1, 0, "a header whose sizes cannot be"},
            {"negative.wav", rf64 (std::numeric_limits<juce::int64>::min() + 4, 500), 1, 0,
             "a header whose sizes cannot be"},
        },
        juce::ChildProcess::wantStdErr);
}

TEST_F (RenderFolder, RendersOnlyTheFramesAFileOfEachFormatHolds)
{
    // Every format the renderer reads, cut short and with a length far beyond what it holds:
    // what it holds is rendered, with a word on standard error when it says more, and a file
    // that holds nothing is refused.
    constexpr juce::int64 FIFTY_NINE_MINUTES = 59 * 60 * 48000;
    constexpr int WHOLE = 24000;
    constexpr int BLOCK = 4096; // the frames of a FLAC frame, as JUCE's writer makes them
    const auto flac = encoded (juce::FlacAudioFormat(), WHOLE);
    // FLAC frames are coded each on their own: a file of three blocks is the first three of
    // a longer one, but for the length its STREAMINFO declares.
    const auto twoBlocks = encoded (juce::FlacAudioFormat(), 2 * BLOCK).getSize();
    const auto threeBlocks = encoded (juce::FlacAudioFormat(), 3 * BLOCK).getSize();
    const auto metadataOnly = encoded (juce::FlacAudioFormat(), 0).getSize();
    const auto wavFile = encoded (juce::WavAudioFormat(), WHOLE);
    const auto aiffFile = encoded (juce::AiffAudioFormat(), WHOLE);
    // Ogg Vorbis in pages of a few kilobytes: four seconds of it, to cut between its pages.
    constexpr int WHOLE_OGG = 4 * 48000;
    const auto ogg = encoded (juce::OggVorbisAudioFormat(), WHOLE_OGG);
    const auto oggPagesOf = oggPages (ogg);
    ASSERT_GT (oggPagesOf.size(), 4u);
    const auto& middlePage = oggPagesOf[oggPagesOf.size() / 2];
    const auto oggCut = firstBytes (ogg, middlePage.start + middlePage.size + 30);
    const auto oggCutFrames = oggGranule (ogg, middlePage);
    // A chunk after the sound, of bytes that are no sound.
    const auto appl = chunk ("APPL", juce::MemoryBlock (4000, true));
    constexpr juce::int64 THREE_HOURS = 3 * 3600 * 48000;

    // The notes go to standard error; "Rendered N samples", for a file that says no more than it
    // holds, to standard output.
    expectRenders (
        *this,
        {
            {"cut.wav", firstBytes (wavFile, wavFile.getSize() - 14000 * FRAME_BYTES + 3), 0, 10000,
             "declares 24000 frames and holds 10000"},
            {"over.wav", wavOfLength (FIFTY_NINE_MINUTES, WHOLE), 0, WHOLE,
             "declares 169920000 frames and holds 24000"},
            {"over-rf64.wav", rf64 (FIFTY_NINE_MINUTES * FRAME_BYTES, WHOLE), 0, WHOLE,
             "declares 169920000 frames and holds 24000"},
            {"cut.aiff", firstBytes (aiffFile, aiffFile.getSize() - 14000 * FRAME_BYTES - 1), 0, 9999,
             "declares 24000 frames and holds 9999"},
            {"over.aiff", aiffOfLength (FIFTY_NINE_MINUTES, WHOLE), 0, WHOLE,
             "declares 169920000 frames and holds 24000"},
            {"cut-aifc.aif",
             firstBytes (aifc ({fver(), comm (WHOLE), ssnd (WHOLE, WHOLE)}), 72 + 10000 * FRAME_BYTES + 2), 0, 10000,
             "declares 24000 frames and holds 10000"},
            {"over-aifc.aif", aifc ({fver(), comm (FIFTY_NINE_MINUTES), ssnd (FIFTY_NINE_MINUTES, WHOLE)}), 0, WHOLE,
             "declares 169920000 frames and holds 24000"},
            {"empty-aifc.aif", aifc ({fver(), comm (WHOLE), ssnd (WHOLE, 0)}), 1, 0,
             "declares 24000 frames and holds none"},
            {"no-sound-aifc.aif", aifc ({fver(), comm (FIFTY_NINE_MINUTES)}), 1, 0,
             "declares 169920000 frames and holds none"},
            // The reader stops at a version it does not know, before the sound.
            {"version-aifc.aif", aifc ({comm (WHOLE), fver (1), ssnd (WHOLE, WHOLE)}), 1, 0,
             "declares 24000 frames and holds none"},
            // ... and at a chunk it does not know once it has the version, the format and the sound.
            {"second-sound-aifc.aif",
             aifc ({fver(), comm (WHOLE), ssnd (WHOLE, WHOLE), chunk ("ID3 ", juce::MemoryBlock (10, true)),
                    ssnd (100, 100)}),
             0, WHOLE, "Rendered 24000 samples"},
            // The reader reads on past the sound chunk's end, into the chunk after it: for the
            // frames COMM declares where the sound comes first, for the offset and block-size
            // fields counted as sound, for the bytes an offset skips. Only the sound is rendered,
            // and a sound said to start before its chunk's sound is refused.
            {"sound-first-aifc.aif", aifc ({fver(), ssnd (10, 10), comm (200000), appl}), 0, 10,
             "declares 200000 frames and holds 10"},
            {"small-sound-aifc.aif", aifc ({fver(), comm (200000), ssnd (10, 10), appl}), 0, 10,
             "declares 200000 frames and holds 10"},
            {"offset-aifc.aif", aifc ({fver(), comm (WHOLE), ssnd (WHOLE, WHOLE, 8), appl}), 0, WHOLE - 2,
             "declares 24000 frames and holds 23998"},
            {"negative-offset-aifc.aif", aifc ({fver(), comm (WHOLE), ssnd (WHOLE, WHOLE, -8), appl}), 1, 0,
             "a header whose sizes cannot be true: a sound chunk (SSND) whose sound starts at an offset of -8"},
            // A frame count the reader takes with its sign (as -1).
            {"minus-one-aifc.aif", aifc ({fver(), comm (0xffffffffu), ssnd (10, 10)}), 1, 0,
             "a format chunk (COMM) declaring 4294967295 frames, more than an AIFF file can hold"},
            {"cut.flac", firstBytes (flac, threeBlocks + 100), 0, 3 * BLOCK, "declares 24000 frames and holds 12288"},
            {"over.flac", flacDeclaring (flac, FIFTY_NINE_MINUTES), 0, WHOLE,
             "declares 169920000 frames and holds 24000"},
            {"empty.flac", firstBytes (flac, metadataOnly + 100), 1, 0, "declares 24000 frames and holds none"},
            {"damaged.flac", damaged (flac, (twoBlocks + threeBlocks) / 2), 0, 2 * BLOCK,
             "decodes only as far as frame 8192 of the 24000 it declares"},
            // A length longer than the hour is refused before it is decoded, also one beyond
            // the 2^32 frames JUCE's reader takes it modulo.
            {"three-hours.flac", flacDeclaring (flac, THREE_HOURS), 1, 0,
             "declares 518400000 frames, longer than an hour"},
            {"wrapped.flac", flacDeclaring (flac, (juce::uint64 (1) << 32) + 1000), 1, 0,
             "declares 4294968296 frames, longer than an hour"},
            {"cut.ogg", oggCut, 0, oggCutFrames, "Rendered " + juce::String (oggCutFrames) + " samples"},
            {"over.ogg", oggDeclaring (ogg, FIFTY_NINE_MINUTES), 0, WHOLE_OGG,
             "declares 169920000 frames and holds 192000"},
            {"three-hours.ogg", oggDeclaring (ogg, THREE_HOURS), 1, 0,
             "declares 518400000 frames, longer than an hour"},
        },
        juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
}

TEST_F (RenderFolder, TakesAValueOnlyWhenTheWholeTextIsOne)
{
    const auto in = makeInput ("in.wav", 48000.0, 0.5);
    const auto out = file ("out.wav");
    const auto plugin = bundle().getFullPathName();
    const juce::StringArray render{in.getFullPathName(), out.getFullPathName(), "--plugin", plugin};
    const juce::StringArray list{"--list", "--plugin", plugin};
    auto with = [] (juce::StringArray args, const juce::StringArray& more)
    {
        args.addArray (more);
        return args;
    };

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {with (render, {"--rate", "44100.5.5"}), 2, "--rate needs"},
        {with (render, {"--rate", "48000-1"}), 2, "--rate needs"},
        {{"--generate", out.getFullPathName(), "--seconds", "1.5.5"}, 2, "--seconds needs"},
        {with (render, {"--set", "Depth=7.5abc"}), 1, "'7.5abc' is not a value of Depth"},
        {with (render, {"--set", "Program=Nope"}), 1, "'Nope' is not a value of Program"},
        {with (render, {"--set", "Target Band=3 ms"}), 1, "'3 ms' is not a value of Target Band"},
        {{"--generate", out.getFullPathName(), "--set", "Depth=5"}, 2, "--generate takes no --preset or --set"},
        // The list takes a preset and values as a render does (and so does the screenshot).
        {with (list, {"--set", "Depth=7.5abc"}), 1, "'7.5abc' is not a value of Depth"},
        {with (list, {"--set", "Depth=7.5", "--set", "Target Band=3dB", "--set", "Timing=250 ms"}), 0,
         "Depth = 7.5 \n  Bands/Octave = 6.0 \n  Target Band = 3.0 dB\n  Timing = 250 ms"},
        {with (list, {"--set", "Ch Mode=l/r"}), 0, "Ch Mode = L/R"},
        {with (list, {"--preset", "wide compacter"}), 0, "Program = Wide Compacter"},
    };
    for (const auto& c : cases)
    {
        juce::String text;
        EXPECT_EQ (run (c.args, text, 20000), c.exitCode) << c.args.joinIntoString (" ") << "\n" << text;
        EXPECT_TRUE (text.contains (c.message)) << c.message << "\n" << text;
        EXPECT_FALSE (out.exists()) << c.args.joinIntoString (" ");
        out.deleteFile();
    }
}

TEST_F (RenderFolder, ALinkAtTheOutputCountsAsAFileAndIsWrittenThrough)
{
    const auto in = makeInput ("in.wav", 48000.0, 0.5);
    const auto elsewhere = file ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto target = elsewhere.getChildFile ("target.wav");
    const auto out = file ("out.wav");
    const auto fifo = file ("fifo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        bool targetExists;
        bool force;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {false, false, 1, "exists; use --force"},
        {false, true, 1, "is a link to nothing"},
        {true, false, 1, "exists; use --force"},
        {true, true, 0, "Rendered 24000 samples"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.targetExists ? "link to a file" : "dangling link") +
                      (c.force ? ", --force" : ""));
        target.deleteFile();
        ::unlink (out.getFullPathName().toRawUTF8());
        if (c.targetExists)
        {
            ASSERT_TRUE (target.replaceWithText ("keep me"));
        }
        ASSERT_EQ (::symlink ("elsewhere/target.wav", out.getFullPathName().toRawUTF8()), 0);

        juce::StringArray args{in.getFullPathName(), out.getFullPathName(), "--plugin", bundle().getFullPathName()};
        if (c.force)
            args.add ("--force");
        juce::String text;
        EXPECT_EQ (run (args, text), c.exitCode) << text;
        EXPECT_TRUE (text.contains (c.message)) << text;
        // The link stays; its target is written only when asked to, and never created.
        EXPECT_TRUE (isLink (out));
        EXPECT_EQ (target.existsAsFile(), c.targetExists);
        if (c.exitCode == 0)
        {
            EXPECT_EQ (framesOf (target), 24000);
        }
        else if (c.targetExists)
        {
            EXPECT_EQ (target.loadFileAsString(), "keep me");
        }
        EXPECT_TRUE (hiddenFiles (folder).isEmpty());
        EXPECT_TRUE (hiddenFiles (elsewhere).isEmpty());
    }

    // Something other than a file is not replaced either.
    juce::String text;
    EXPECT_EQ (
        run ({in.getFullPathName(), fifo.getFullPathName(), "--plugin", bundle().getFullPathName(), "--force"}, text),
        1);
    EXPECT_TRUE (text.contains ("is not a regular file")) << text;
    struct stat info;
    ASSERT_EQ (::lstat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST_F (RenderFolder, ARenderEndedByASignalLeavesNoTemporaryFile)
{
    // Two seconds played at 768 kHz: long enough to be caught while it writes.
    const auto in = makeInput ("in.wav", 48000.0, 2.0);
    const auto out = file ("out.wav");
    for (const int signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE (signal == SIGINT ? "SIGINT" : "SIGTERM");
        const pid_t pid = lumbra_host::spawnQuietly ({LUMBRA_RENDER, in.getFullPathName(), out.getFullPathName(),
                                                      "--plugin", bundle().getFullPathName(), "--rate", "768000"});
        ASSERT_GT (pid, 0);

        bool writing = false;
        for (int waited = 0; waited < 30000 && !writing; ++waited)
        {
            writing = !hiddenFiles (folder).isEmpty();
            if (!writing)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        EXPECT_TRUE (writing) << "no temporary file appeared";
        ::kill (pid, signal);
        int status = 0;
        ASSERT_EQ (::waitpid (pid, &status, 0), pid);
        // Ended by the signal, as without a handler.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signal) << status;
        EXPECT_TRUE (hiddenFiles (folder).isEmpty()) << hiddenFiles (folder).joinIntoString (" ");
        EXPECT_FALSE (out.exists());
        for (const auto& name : hiddenFiles (folder))
            file (name).deleteFile();
    }
}

TEST_F (RenderFolder, ASignalBeforeTheWriterOpensTheTemporaryFileLeavesNone)
{
    // The test hook sends SIGTERM as soon as the temporary file is made, lets the writer open
    // it only once the signals' watcher has removed it, and lets the watcher end the process
    // only once the writer has opened it.
    const auto out = file ("out.wav");
    const pid_t pid = lumbra_host::spawnQuietly ({"/usr/bin/env", "LUMBRA_RENDER_TEST_HOOK=signal-after-create",
                                                  LUMBRA_RENDER, "--generate", out.getFullPathName()});
    ASSERT_GT (pid, 0);
    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM) << status;
    EXPECT_TRUE (hiddenFiles (folder).isEmpty()) << hiddenFiles (folder).joinIntoString (" ");
    EXPECT_FALSE (out.exists());
}

TEST_F (RenderFolder, AWriteThatFailsLeavesNothingAndSaysSo)
{
    // A write that fails says why, in the system's words, and leaves the path as it was: empty,
    // or the user's earlier file with --force. A limit on the size of files (as a full disk
    // would) stops the writes at 100 kB: for 0.6 s only when the last buffer is written out, at
    // the end; for 2 s in the middle. The test hook fails the flush to the disk (fsync) that
    // comes after the last write and before the move into place.
    struct Case
    {
        const char* how;
        const char* hook;  // LUMBRA_RENDER_TEST_HOOK
        const char* limit; // ulimit -f, in blocks of 512 bytes; nullptr for none
        const char* seconds;
        bool earlier; // a file of the user's at the path, and --force
        int error;
    };
    const Case cases[] = {
        {"the size limit at the last buffer", "", "200", "0.6", false, EFBIG},
        {"the size limit in the middle", "", "200", "2", false, EFBIG},
        {"the size limit, over an earlier file", "", "200", "2", true, EFBIG},
        {"the flush to the disk", "fail-sync", nullptr, "0.6", false, EIO},
        {"the flush to the disk, over an earlier file", "fail-sync", nullptr, "0.6", true, EIO},
    };
    const auto out = file ("out.wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        if (c.earlier)
        {
            ASSERT_TRUE (out.replaceWithText ("the user's earlier file"));
        }
        const juce::String script =
            juce::String (c.limit != nullptr ? "ulimit -f " + juce::String (c.limit) + "; " : "") +
            "trap '' XFSZ; exec \"$0\" \"$@\"";
        juce::StringArray args{"/usr/bin/env", "LUMBRA_RENDER_TEST_HOOK=" + juce::String (c.hook),
                               "/bin/sh",      "-c",
                               script,         LUMBRA_RENDER,
                               "--generate",   out.getFullPathName(),
                               "--seconds",    c.seconds};
        if (c.earlier)
            args.add ("--force");
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (args));
        const auto text = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (60000));
        EXPECT_EQ (child.getExitCode(), 1u) << text;
        EXPECT_TRUE (text.contains ("writing '" + out.getFullPathName() +
                                    "' failed: " + juce::String::fromUTF8 (std::strerror (c.error))))
            << text;
        if (c.earlier)
            EXPECT_EQ (out.loadFileAsString(), "the user's earlier file");
        else
            EXPECT_FALSE (out.exists());
        EXPECT_TRUE (hiddenFiles (folder).isEmpty()) << hiddenFiles (folder).joinIntoString (" ");
        out.deleteFile();
    }
}

TEST_F (RenderFolder, AnOutputNameAsLongAsTheSystemAllowsIsWritten)
{
    // 255 bytes is the longest name a Linux file system takes; the temporary file beside it
    // must fit too, also when the name's characters take more than one byte.
    const juce::String e_acute = juce::String::fromUTF8 ("\xc3\xa9");
    struct Case
    {
        juce::String name;
        bool existing;
    };
    const Case cases[] = {
        {juce::String::repeatedString ("a", 238) + ".wav", false},
        {juce::String::repeatedString ("b", 251) + ".wav", false},
        {juce::String::repeatedString ("c", 251) + ".wav", true},
        {"d" + juce::String::repeatedString (e_acute, 125) + ".wav", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = file (c.name);
        if (c.existing)
        {
            ASSERT_TRUE (out.appendText ("old")); // (JUCE's replaceWithText takes a longer name beside it)
        }
        juce::StringArray args{"--generate", out.getFullPathName(), "--seconds", "0.5"};
        if (c.existing)
            args.add ("--force");
        juce::String text;
        EXPECT_EQ (run (args, text), 0) << text;
        EXPECT_EQ (framesOf (out), 24000);
        EXPECT_TRUE (hiddenFiles (folder).isEmpty());
        out.deleteFile();
    }
}
