#include "KV_SampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void KV_SampleBuffer::setSize (int frames, int channels)
{
    numFrames = static_cast<unsigned int> (frames);
    numChannels = channels;

    const unsigned int f = static_cast<unsigned int> (std::max (frames, 1));
    isPowerOfTwo = (f & (f - 1)) == 0;
    if (isPowerOfTwo)
        mask = f - 1;

    const auto width = static_cast<std::size_t> (std::max (channels, 0));
    storage.resize (f * width);
    frameOut.resize (width);
    writePos = 0;
}

void KV_SampleBuffer::addValue (const std::vector<double>& frame)
{
    const auto width = frameOut.size();
    const auto given = std::min (frame.size(), width);
    double* slot = storage.data() + static_cast<std::size_t> (writePos) * width;
    std::copy (frame.begin(), frame.begin() + static_cast<std::ptrdiff_t> (given), slot);
    std::fill (slot + given, slot + width, 0.0);

    if (numFrames > 1)
        writePos = wrap (writePos + 1);
}

const std::vector<double>& KV_SampleBuffer::copy_slot (unsigned int slot)
{
    const auto width = frameOut.size();
    const double* source = storage.data() + static_cast<std::size_t> (slot) * width;
    std::copy (source, source + width, frameOut.begin());
    return frameOut;
}

const std::vector<double>& KV_SampleBuffer::getDelayedSample (int frames)
{
    const unsigned int n = numFrames;
    const unsigned int slot = n > 1 ? wrap (writePos + n - 1 - static_cast<unsigned int> (frames)) : 0;
    return copy_slot (slot);
}

void KV_SampleBuffer::write_run (const double* const* input, int inputs, int first, int count)
{
    // Slot by slot from writePos; the run wraps at most once (count <= numFrames).
    const auto width = frameOut.size();
    const int given = std::min (inputs, int (width));
    int j = 0;
    while (j < count)
    {
        const int room = int (std::min<unsigned int> (numFrames - writePos, unsigned (count - j)));
        double* slot = storage.data() + std::size_t (writePos) * width;
        if (width == 2 && given == 2)
        {
            const double* a = input[0] + first + j;
            const double* b = input[1] + first + j;
            for (int k = 0; k < room; ++k)
            {
                slot[2 * k] = a[k];
                slot[2 * k + 1] = b[k];
            }
        }
        else
        {
            for (int k = 0; k < room; ++k)
            {
                for (int c = 0; c < given; ++c)
                    slot[std::size_t (k) * width + std::size_t (c)] = input[c][first + j + k];
                for (std::size_t c = std::size_t (given); c < width; ++c)
                    slot[std::size_t (k) * width + c] = 0.0;
            }
        }
        j += room;
        writePos = wrap (writePos + unsigned (room));
    }
}

void KV_SampleBuffer::read_run (double* const* delayed, int outputs, int first, int count, unsigned int slot)
{
    const auto width = frameOut.size();
    const int wanted = std::min (outputs, int (width));
    int j = 0;
    while (j < count)
    {
        const int room = int (std::min<unsigned int> (numFrames - slot, unsigned (count - j)));
        const double* source = storage.data() + std::size_t (slot) * width;
        for (int c = 0; c < wanted; ++c)
        {
            double* out = delayed[c] + first + j;
            for (int k = 0; k < room; ++k)
                out[k] = source[std::size_t (k) * width + std::size_t (c)];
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
            double* slot = storage.data() + std::size_t (writePos) * width;
            for (std::size_t c = 0; c < width; ++c)
                slot[c] = int (c) < inputs ? input[c][j] : 0.0;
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
        const int run = int (std::min<long long> (room, (long long) (count - first)));
        const unsigned int readSlot = wrap (writePos + n - unsigned (delay));
        write_run (input, inputs, first, run);
        read_run (delayed, outputs, first, run, readSlot);
        first += run;
    }
}

const std::vector<double>& KV_SampleBuffer::getRelSample (float rel)
{
    const unsigned int n = numFrames;
    const auto back = static_cast<unsigned int> (std::lround (static_cast<float> (n - 1) * rel + 1.0f));
    const unsigned int slot = n > 1 ? wrap (writePos + n - back) : 0;
    return copy_slot (slot);
}

void KV_SampleBuffer::flush (double v)
{
    std::fill (storage.begin(), storage.end(), v);
    writePos = 0;
}
