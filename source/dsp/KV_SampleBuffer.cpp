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
