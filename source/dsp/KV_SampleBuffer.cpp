/*
 * Keeps one ring per channel, all sharing a single write position that names the next slot to
 * fill, and finds delayed frames by counting back from it. The single-frame reads gather a frame
 * into frameOut and return a reference to it, so the next such read overwrites the result. The run
 * forms move contiguous pieces, or, with beginRun, hand out pointers into the ring and leave the
 * write position alone until commitRun.
 */
#include "KV_SampleBuffer.h"

#include "KV_Prefault.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void KV_SampleBuffer::setSize (int frames, int channels)
{
    numFrames = static_cast<unsigned int> (frames);
    numChannels = channels;

    // A frame count of 0 still gets one slot. A power of two shares no bit with its predecessor: 8
    // & 7 is 0, while 6 & 5 is 4; for 8 the mask is 7.
    const unsigned int f = static_cast<unsigned int> (std::max (frames, 1));
    isPowerOfTwo = (f & (f - 1)) == 0;
    if (isPowerOfTwo)
        mask = f - 1;

    const auto width = static_cast<std::size_t> (std::max (channels, 0));
    ringFrames = f;
    // Pre-faulting sits between reserve and resize, so that the zeroing of new elements finds the
    // pages already mapped.
    if (storage.capacity() < f * width)
    {
        storage.reserve (f * width);
        kv_prefault (storage.data(), sizeof (double) * f * width);
    }
    storage.resize (f * width);
    frameOut.resize (width);
    writePos = 0;
}

void KV_SampleBuffer::addValue (const std::vector<double>& frame)
{
    const auto width = frameOut.size();
    const auto given = std::min (frame.size(), width);
    for (std::size_t c = 0; c < width; ++c)
        channel (c)[writePos] = c < given ? frame[c] : 0.0;

    if (numFrames > 1)
        writePos = wrap (writePos + 1);
}

const std::vector<double>& KV_SampleBuffer::copy_slot (unsigned int slot)
{
    for (std::size_t c = 0; c < frameOut.size(); ++c)
        frameOut[c] = channel (c)[slot];
    return frameOut;
}

const std::vector<double>& KV_SampleBuffer::getDelayedSample (int frames)
{
    const unsigned int n = numFrames;
    // The newest frame is at writePos - 1, and adding n keeps the unsigned sum from going below 0.
    // With n = 6, writePos = 1 and frames = 2 the slot is (1 + 6 - 1 - 2) % 6 = 4.
    const unsigned int slot = n > 1 ? wrap (writePos + n - 1 - static_cast<unsigned int> (frames)) : 0;
    return copy_slot (slot);
}

void KV_SampleBuffer::write_run (const double* const* input, int inputs, int first, int count)
{
    // Slot by slot from writePos; the run wraps at most once (count <= numFrames).
    const auto width = frameOut.size();
    int j = 0;
    while (j < count)
    {
        // With 8 frames, writePos 6 and count 5, the pieces are 2 frames up to the ring's end and
        // 3 from slot 0.
        const int room = int (std::min<unsigned int> (numFrames - writePos, unsigned (count - j)));
        for (std::size_t c = 0; c < width; ++c)
        {
            double* to = channel (c) + writePos;
            if (int (c) < inputs)
                std::copy (input[c] + first + j, input[c] + first + j + room, to);
            else
                std::fill (to, to + room, 0.0);
        }
        j += room;
        writePos = wrap (writePos + unsigned (room));
    }
}

void KV_SampleBuffer::read_run (double* const* delayed, int outputs, int first, int count, unsigned int slot)
{
    // Outputs beyond the buffer's channels are left untouched.
    const int wanted = std::min (outputs, int (frameOut.size()));
    int j = 0;
    while (j < count)
    {
        const int room = int (std::min<unsigned int> (numFrames - slot, unsigned (count - j)));
        for (int c = 0; c < wanted; ++c)
        {
            const double* from = channel (std::size_t (c)) + slot;
            std::copy (from, from + room, delayed[c] + first + j);
        }
        j += room;
        slot = wrap (slot + unsigned (room));
    }
}

void KV_SampleBuffer::addAndReadDelayed (const double* const* input, int inputs, double* const* delayed, int outputs,
                                         int count)
{
    const unsigned int n = numFrames;
    // Frame j is read from slot writePos + j - delay (before the run): a run of up to
    // n - delay frames can be written first and read afterwards.
    const long long room = (long long) n - (long long) delay;
    if (n <= 1 || delay < 0 || room <= 0 || frameOut.empty())
    {
        // One frame (or an unusual delay): frame by frame, as the single-frame calls do.
        const auto width = frameOut.size();
        for (int j = 0; j < count; ++j)
        {
            for (std::size_t c = 0; c < width; ++c)
                channel (c)[writePos] = int (c) < inputs ? input[c][j] : 0.0;
            if (n > 1)
                writePos = wrap (writePos + 1);
            const auto& frame = getDelayedSample();
            for (int c = 0; c < std::min (outputs, int (width)); ++c)
                delayed[c][j] = frame[std::size_t (c)];
        }
        return;
    }

    for (int first = 0; first < count;)
    {
        // With n = 8, delay = 5 and count = 10 the runs are 3, 3, 3 and 1 frames.
        const int run = int (std::min<long long> (room, (long long) (count - first)));
        // Taken before write_run moves writePos. All inputs of a run are in the ring before its
        // outputs are written, so delayed may name the same arrays as input.
        const unsigned int readSlot = wrap (writePos + n - unsigned (delay));
        write_run (input, inputs, first, run);
        read_run (delayed, outputs, first, run, readSlot);
        first += run;
    }
}

int KV_SampleBuffer::beginRun (int count, int channels, double** writeAt, const double** readAt)
{
    const unsigned int n = numFrames;
    // On a return of 0 neither pointer array has been filled.
    if (n <= 1 || delay < 0 || (long long) delay >= (long long) n || channels != numChannels || count <= 0)
        return 0;

    // Frame j is written to slot writePos + j and read from slot writePos + j - delay: both stay
    // in one piece for as many frames as reach neither end of the ring, and at most n - delay
    // frames may be written before they are read.
    const unsigned int readSlot = wrap (writePos + n - unsigned (delay));
    // With n = 8, writePos = 6 and delay = 3 the read slot is 3 and at most min (5, 2, 5) = 2
    // frames fit; the next run then starts at slot 0.
    const unsigned int room = std::min ({n - unsigned (delay), n - writePos, n - readSlot, unsigned (count)});
    for (int c = 0; c < channels; ++c)
    {
        writeAt[c] = channel (std::size_t (c)) + writePos;
        readAt[c] = channel (std::size_t (c)) + readSlot;
    }
    return int (room);
}

void KV_SampleBuffer::commitRun (int frames)
{
    if (numFrames > 1 && frames > 0)
        writePos = wrap (writePos + unsigned (frames));
}

void KV_SampleBuffer::readRecent (int frames, int count, double* const* delayed, int outputs)
{
    const unsigned int n = numFrames;
    if (n <= 1 || frames < 0 || count <= 0 || (long long) frames + count > (long long) n)
        return;
    // The oldest wanted frame lies count + frames slots behind writePos. With n = 8, writePos = 2,
    // count = 3 and frames = 1 the slots are 6, 7 and 0.
    read_run (delayed, outputs, 0, count, wrap (writePos + 2 * n - unsigned (count) - unsigned (frames)));
}

const std::vector<double>& KV_SampleBuffer::getRelSample (float rel)
{
    const unsigned int n = numFrames;
    // Slots to go back from writePos: rel 0 gives 1, the newest, and rel 1 gives n, which is
    // writePos itself, the oldest. With n = 5, rel 0.5 gives 3.
    const auto back = static_cast<unsigned int> (std::lround (static_cast<float> (n - 1) * rel + 1.0f));
    const unsigned int slot = n > 1 ? wrap (writePos + n - back) : 0;
    return copy_slot (slot);
}

void KV_SampleBuffer::flush (double v)
{
    std::fill (storage.begin(), storage.end(), v);
    writePos = 0;
}
