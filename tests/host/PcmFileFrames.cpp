#include "PcmFileFrames.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace lumbra_host
{
namespace
{
constexpr int tag (const char* name)
{
    return int (juce::uint32 (juce::uint8 (name[0])) | juce::uint32 (juce::uint8 (name[1])) << 8 |
                juce::uint32 (juce::uint8 (name[2])) << 16 | juce::uint32 (juce::uint8 (name[3])) << 24);
}

// What the walk found: where the data starts, its size in bytes as declared, the frames the
// file declares and those its reader takes, and the frame.
struct Layout
{
    bool found = false;
    juce::int64 dataStart = 0;
    juce::int64 dataBytes = 0;
    juce::int64 declaredFrames = 0;
    juce::int64 countedFrames = 0;
    int bytesPerFrame = 0;
    int blockAlign = 0; // WAV: the format chunk's block align; 0 where the format has none
    juce::String impossible;
};

// The chunks of a WAV or RF64 file as JUCE's WavAudioFormatReader walks them.
Layout walkWav (juce::InputStream& in)
{
    Layout layout;
    const int first = in.readInt();
    const bool rf64 = first == tag ("RF64");
    juce::uint64 end = 0;
    juce::int64 rf64DataBytes = 0;
    if (rf64)
        in.skipNextBytes (4);
    else if (first == tag ("RIFF"))
        end = juce::uint64 (juce::uint32 (in.readInt())) + juce::uint64 (in.getPosition());
    else
        return layout;

    const auto riffStart = in.getPosition();
    if (in.readInt() != tag ("WAVE"))
        return layout;
    if (rf64 && in.readInt() == tag ("ds64"))
    {
        const auto length = juce::uint32 (in.readInt());
        if (length < 28)
            return layout;
        const auto chunkEnd = in.getPosition() + juce::int64 (length) + juce::int64 (length & 1);
        const auto riffBytes = in.readInt64();
        end = juce::uint64 (riffBytes) + juce::uint64 (riffStart);
        rf64DataBytes = in.readInt64();
        in.setPosition (chunkEnd);
    }

    static const int metadata[] = {tag ("bext"), tag ("smpl"), tag ("inst"), tag ("INST"), tag ("cue "),
                                   tag ("axml"), tag ("iXML"), tag ("LIST"), tag ("acid"), tag ("Trkn")};
    while (juce::uint64 (in.getPosition()) < end && !in.isExhausted())
    {
        const int type = in.readInt();
        const auto length = juce::uint32 (in.readInt());
        auto chunkEnd = in.getPosition() + juce::int64 (length) + juce::int64 (length & 1);

        if (type == tag ("fmt "))
        {
            const auto format = juce::uint16 (in.readShort());
            const auto channels = juce::uint16 (in.readShort());
            const auto rate = juce::uint32 (in.readInt());
            const auto bytesPerSecond = in.readInt();
            layout.blockAlign = juce::uint16 (in.readShort());
            const auto bits = juce::uint16 (in.readShort());
            if (bits > 64 && int (rate) != 0)
                layout.bytesPerFrame = bytesPerSecond / int (rate);
            else
                layout.bytesPerFrame = int (channels) * int (bits) / 8;
            // The frames JUCE reads are of channels x bits; a block align of another size says
            // the samples lie otherwise than that.
            const bool sampled = format == 1 || format == 3 || format == 0xfffe;
            if (sampled && bits <= 64 && layout.blockAlign != layout.bytesPerFrame)
                layout.impossible = "a block align of " + juce::String (layout.blockAlign) + " bytes for frames of " +
                                    juce::String (layout.bytesPerFrame);
        }
        else if (type == tag ("data"))
        {
            juce::int64 bytes = length;
            if (rf64)
            {
                if (rf64DataBytes > 0)
                    chunkEnd = in.getPosition() + rf64DataBytes + (rf64DataBytes & 1);
                bytes = rf64DataBytes;
                if (rf64DataBytes < 0)
                    layout.impossible = "a data chunk of " + juce::String (juce::uint64 (rf64DataBytes)) + " bytes";
            }
            layout.found = true;
            layout.dataStart = in.getPosition();
            layout.dataBytes = bytes;
            layout.declaredFrames = layout.bytesPerFrame > 0 ? bytes / layout.bytesPerFrame : 0;
            layout.countedFrames = layout.declaredFrames;
        }
        else if (std::find (std::begin (metadata), std::end (metadata), type) == std::end (metadata) &&
                 chunkEnd <= in.getPosition())
        {
            break;
        }
        in.setPosition (chunkEnd);
    }
    return layout;
}

// The chunks of an AIFF or AIFC file as JUCE's AiffAudioFormatReader walks them: it stops at
// a version (FVER) it does not know, at a format it does not read, and at a chunk it does not
// know once it has the version, the format and the sound. A file whose walk ends without the
// sound (SSND) is read from its first byte for the frames COMM declares: it holds none.
// The reader reads the frames from the sound's offset on, as many as it counts: those COMM
// declares, when SSND comes first (it has no frame size yet), or else no more than SSND's size
// makes, its offset and block-size fields counted as sound. Either may run past SSND's end into
// the chunks after it; the frames the file holds are only those inside SSND, and a negative
// offset would have the reader take SSND's own fields, or bytes before them, as sound.
Layout walkAiff (juce::InputStream& in)
{
    Layout layout;
    if (in.readInt() != tag ("FORM"))
        return layout;
    const auto length = in.readIntBigEndian();
    const auto end = in.getPosition() + length;
    const int type = in.readInt();
    if (type != tag ("AIFF") && type != tag ("AIFC"))
        return layout;

    static const int metadata[] = {tag ("MARK"), tag ("COMT"), tag ("INST"), tag ("basc"), tag ("cate")};
    bool version = false, format = false;
    juce::int64 frames = 0; // as the reader counts them, its 32-bit field taken with its sign
    juce::uint32 declared = 0;
    int offset = 0;
    while (in.getPosition() < end)
    {
        const int chunk = in.readInt();
        const auto bytes = juce::uint32 (in.readIntBigEndian());
        const auto chunkEnd = in.getPosition() + juce::int64 (bytes);
        if (chunk == tag ("FVER"))
        {
            version = true;
            const auto number = juce::uint32 (in.readIntBigEndian());
            if (number != 0 && number != 0xa2805140u)
                break;
        }
        else if (chunk == tag ("COMM"))
        {
            format = true;
            const int channels = in.readShortBigEndian();
            frames = in.readIntBigEndian();
            declared = juce::uint32 (frames);
            const int bits = in.readShortBigEndian();
            layout.bytesPerFrame = int (juce::uint32 (channels * bits) >> 3);
            juce::uint8 rate[10];
            in.read (rate, sizeof rate);
            if ((rate[0] & 0x80) != 0 || rate[0] <= 0x3f || rate[0] > 0x40 || (rate[0] == 0x40 && rate[1] > 0x1c))
                break;
            if (bytes > 18)
            {
                const int compression = in.readInt();
                if (compression != tag ("NONE") && compression != tag ("twos") && compression != tag ("sowt") &&
                    compression != tag ("fl32") && compression != tag ("FL32"))
                    break;
            }
        }
        else if (chunk == tag ("SSND"))
        {
            offset = in.readIntBigEndian();
            layout.found = true;
            layout.dataStart = in.getPosition() + 4 + offset;
            // The sound: after the offset and block-size fields and the offset's bytes, to the
            // chunk's end.
            layout.dataBytes = juce::int64 (bytes) - 8 - offset;
            frames = layout.bytesPerFrame > 0 ? juce::jmin (frames, juce::int64 (bytes) / layout.bytesPerFrame) : 0;
        }
        else if (std::find (std::begin (metadata), std::end (metadata), chunk) == std::end (metadata) &&
                 ((version && layout.found && format) || chunkEnd < in.getPosition() || in.isExhausted()))
        {
            break;
        }
        in.setPosition (chunkEnd + (chunkEnd & 1));
    }

    if (format && !layout.found)
    {
        layout.found = true;
        layout.dataStart = in.getTotalLength(); // the sound would start where the file ends
        layout.dataBytes = 0;
    }
    layout.declaredFrames = declared;
    layout.countedFrames = frames;
    if (offset < 0)
        layout.impossible =
            "a sound chunk (SSND) whose sound starts at an offset of " + juce::String (offset) + " bytes";
    else if (frames < 0)
        // A FORM chunk holds less than 2^31 bytes (the reader takes its size with its sign too).
        layout.impossible =
            "a format chunk (COMM) declaring " + juce::String (declared) + " frames, more than an AIFF file can hold";
    return layout;
}
} // namespace

FileFrames readPcmFileFrames (const juce::File& file)
{
    FileFrames result;
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return result;

    auto layout = walkWav (in);
    if (!layout.found)
    {
        in.setPosition (0);
        layout = walkAiff (in);
    }
    if (!layout.found || layout.bytesPerFrame <= 0)
        return result;

    result.declared = layout.declaredFrames;
    result.counted = layout.countedFrames;
    if (layout.impossible.isEmpty() && layout.dataBytes > 0 &&
        layout.dataStart > std::numeric_limits<juce::int64>::max() - layout.dataBytes)
        layout.impossible = "a data chunk of " + juce::String (layout.dataBytes) + " bytes from byte " +
                            juce::String (layout.dataStart);
    if (layout.impossible.isNotEmpty())
    {
        result.verdict = FileFrames::Verdict::Impossible;
        result.reason = layout.impossible;
        return result;
    }

    // The frames inside the data chunk and the file both, of those the reader reads.
    const auto dataEnd = juce::jmin (file.getSize(), layout.dataStart + juce::jmax (juce::int64 (0), layout.dataBytes));
    const auto held = juce::jmax (juce::int64 (0), dataEnd - layout.dataStart) / layout.bytesPerFrame;
    const auto read = juce::jmax (juce::int64 (0), juce::jmin (result.declared, result.counted));
    result.present = juce::jmin (read, held);
    result.verdict = result.present < result.declared ? FileFrames::Verdict::Short : FileFrames::Verdict::Whole;
    return result;
}
} // namespace lumbra_host
