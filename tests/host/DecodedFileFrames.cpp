/*
 * Counts the frames a decoder gets out of a FLAC or Ogg Vorbis file and compares them with the
 * length the file declares. The two libraries read through callbacks over a JUCE input stream.
 * libFLAC drives a FlacPass, whose fields the reader looks at once decoding has stopped, while the
 * Vorbis reader pulls blocks in a loop of its own. Both then fill declared, present and reason and
 * leave the verdict to judge; a declared length above the limit gives Longer without any counting.
 */
#include "DecodedFileFrames.h"

#include <FLAC/stream_decoder.h>
#include <cstdio>
#include <vorbis/vorbisfile.h>

namespace lumbra_host
{
namespace
{
// Sets the verdict from `declared`, `present` and `reason`.
void judge (FileFrames& frames)
{
    using Verdict = FileFrames::Verdict;
    if (frames.declared >= 0)
    {
        // The last block may reach past the declared length. With 10000 declared and blocks of
        // 4096, three blocks give 12288, cut to 10000 and Whole; two give 8192 and Short.
        frames.present = juce::jmin (frames.present, frames.declared);
        frames.verdict = frames.present < frames.declared ? Verdict::Short : Verdict::Whole;
    }
    else
    {
        // Without a declared length there is nothing to compare with, so only an error makes the
        // file Short.
        frames.verdict = frames.reason.isNotEmpty() ? Verdict::Short : Verdict::Whole;
    }
    if (frames.verdict == Verdict::Whole)
        frames.reason.clear(); // an error after the frames declared ends nothing that is read
}

// What a FLAC decoding pass found, through libFLAC's callbacks.
struct FlacPass
{
    explicit FlacPass (const juce::File& file) : in (file) {}

    juce::FileInputStream in;
    bool gotInfo = false;
    juce::int64 declared = -1;
    juce::int64 present = 0;
    // Empty means no failure so far; once it is set, write aborts the decoding at the next frame.
    juce::String failure;  // the first the decoder reported, or a frame out of place
    bool lostSync = false; // the failure is the decoder's loss of sync

    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                               void* data)
    {
        auto& pass = *static_cast<FlacPass*> (data);
        // The cap keeps the size within the int that read takes; the decoder asks again for the
        // rest.
        const auto n = pass.in.read (buffer, int (juce::jmin (*bytes, size_t (1) << 20)));
        *bytes = size_t (juce::jmax (0, n));
        if (n < 0)
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                 const FLAC__int32* const[], void* data)
    {
        auto& pass = *static_cast<FlacPass*> (data);
        // libFLAC hands on a frame whose checksum does not match, as silence, after the error.
        if (pass.failure.isNotEmpty())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        // libFLAC numbers every frame by its first sample, also in a stream of fixed blocks.
        const auto& header = frame->header;
        // Frames have to follow each other without a gap: after two blocks of 4096 the next must
        // start at sample 8192. One that starts at 12288 shows that a block is missing.
        const auto first = juce::int64 (header.number.sample_number);
        if (header.number_type != FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER || first != pass.present)
        {
            pass.failure = "a frame out of place after frame " + juce::String (pass.present);
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // Counted before the check below, so the block that reaches the declared length is
        // included. That abort sets no failure.
        pass.present += juce::int64 (header.blocksize);
        // The frames past the declared length are never read.
        if (pass.declared >= 0 && pass.present >= pass.declared)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* data)
    {
        auto& pass = *static_cast<FlacPass*> (data);
        if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        pass.gotInfo = true;
        const auto total = block->data.stream_info.total_samples;
        // STREAMINFO states an unknown length as 0; it becomes -1 so that it is not taken for an
        // empty file.
        pass.declared = total == 0 ? -1 : juce::int64 (total);
    }

    static void reportError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data)
    {
        auto& pass = *static_cast<FlacPass*> (data);
        // Only the first error is kept, so that lostSync and the text describe the same one.
        if (pass.failure.isNotEmpty())
            return;
        pass.lostSync = status == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC;
        switch (status)
        {
            case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
                pass.failure = "the decoder lost the frames' sync";
                break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
                pass.failure = "a frame's header is damaged";
                break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
                pass.failure = "a frame's checksum does not match";
                break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
                pass.failure = "the stream cannot be parsed";
                break;
            default:
                pass.failure = "the decoder reports an error (" + juce::String (int (status)) + ")";
                break;
        }
    }
};

// What an Ogg Vorbis decoding pass reads, through libvorbisfile's callbacks.
size_t readOgg (void* buffer, size_t size, size_t count, void* source)
{
    const auto n =
        static_cast<juce::InputStream*> (source)->read (buffer, int (juce::jmin (size * count, size_t (1) << 20)));
    // The result counts whole elements, as fread does: 10 bytes read with a size of 4 give 2. A
    // size of 0 must not reach the division.
    return size == 0 ? 0 : size_t (juce::jmax (0, n)) / size;
}

int seekOgg (void* source, ogg_int64_t offset, int whence)
{
    auto& in = *static_cast<juce::InputStream*> (source);
    // Turns the offset into an absolute position; SEEK_SET needs no change. From the end of a 5000
    // byte file, -100 becomes 4900.
    if (whence == SEEK_CUR)
        offset += in.getPosition();
    else if (whence == SEEK_END)
        offset += in.getTotalLength();
    return offset >= 0 && in.setPosition (offset) ? 0 : -1;
}

long tellOgg (void* source) { return long (static_cast<juce::InputStream*> (source)->getPosition()); }
} // namespace

FileFrames readFlacFileFrames (const juce::File& file, juce::int64 most)
{
    FileFrames result;
    // The decoder keeps a pointer to the pass, which therefore has to outlive it.
    FlacPass pass (file);
    if (!pass.in.openedOk())
        return result;
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return result;
    // The null callbacks are those for seeking, position, length and end of file: the stream is
    // only read forwards.
    if (FLAC__stream_decoder_init_stream (decoder, FlacPass::read, nullptr, nullptr, nullptr, nullptr, FlacPass::write,
                                          FlacPass::metadata, FlacPass::reportError,
                                          &pass) == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        // The metadata comes first so that the length is known before a frame is decoded. An
        // unknown length, -1, passes the comparison and is decoded as well. If a frame turns up
        // after a loss of sync, write aborts, the state is not the end of the stream and the
        // failure stays.
        if (FLAC__stream_decoder_process_until_end_of_metadata (decoder) && pass.gotInfo && pass.declared <= most)
            FLAC__stream_decoder_process_until_end_of_stream (decoder);
        // A stream that ends in bytes that are no frame (a frame cut short, bytes after the
        // last frame) loses the sync there: that is where its data ends, and no error.
        if (pass.lostSync && FLAC__stream_decoder_get_state (decoder) == FLAC__STREAM_DECODER_END_OF_STREAM)
            pass.failure.clear();
        // Finishing resets the decoder's state, so the state has to be read before this.
        FLAC__stream_decoder_finish (decoder);
    }
    FLAC__stream_decoder_delete (decoder);
    if (!pass.gotInfo)
        return result;

    result.declared = pass.declared;
    if (result.declared > most)
    {
        result.verdict = FileFrames::Verdict::Longer;
        return result;
    }
    result.present = pass.present;
    result.reason = pass.failure;
    judge (result);
    return result;
}

FileFrames readVorbisFileFrames (const juce::File& file, juce::int64 most)
{
    FileFrames result;
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return result;
    OggVorbis_File vorbis;
    // There is no close callback: the stream belongs to this function, and ov_clear leaves it
    // open.
    const ov_callbacks callbacks{readOgg, seekOgg, nullptr, tellOgg};
    if (ov_open_callbacks (&in, &vorbis, nullptr, 0, callbacks) != 0)
        return result;

    // Link -1 asks for the sum over all chained streams. A negative total is an error and takes
    // neither branch below, so the verdict stays as it was made.
    const auto total = ov_pcm_total (&vorbis, -1);
    const auto* first = ov_info (&vorbis, -1);
    if (total > most && first != nullptr)
    {
        result.declared = juce::int64 (total);
        result.verdict = FileFrames::Verdict::Longer;
    }
    else if (total >= 0 && first != nullptr)
    {
        result.declared = juce::int64 (total);
        const int channels = first->channels;
        const long rate = first->rate;
        while (result.present < result.declared)
        {
            float** samples = nullptr;
            int link = 0;
            // Gives the number of frames, at most 4096, and the link they come from; the samples
            // stay in the decoder's buffers and are not looked at.
            const long n = ov_read_float (&vorbis, &samples, 4096, &link);
            if (n == 0)
                break;
            if (n < 0)
            {
                // Decoding could go on after a hole, but the count stops at the first error.
                result.reason = n == OV_HOLE       ? "a page is missing or damaged"
                                : n == OV_EBADLINK ? "a link of the stream is damaged"
                                                   : "the decoder reports an error (" + juce::String (n) + ")";
                break;
            }
            const auto* info = ov_info (&vorbis, link);
            // Checked before the block is counted. If 50000 stereo frames are followed by a mono
            // stream of 30000, 80000 are declared, 50000 are present and the file is Short.
            if (info == nullptr || info->channels != channels || info->rate != rate)
            {
                result.reason = "a chained stream of other channels or another rate";
                break;
            }
            result.present += n;
        }
        // A stream that simply ends early is Short here with an empty reason.
        judge (result);
    }
    ov_clear (&vorbis);
    return result;
}
} // namespace lumbra_host
