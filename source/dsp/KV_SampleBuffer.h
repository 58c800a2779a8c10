#pragma once

#include <cstddef>
#include <vector>

// A ring of multi-channel frames of doubles, read back at a delay: a latency-aligned dry path.
// setSize (frames, channels), setDelay, flush; then per sample addValue followed by a read, or
// a whole run of frames at once with addAndReadDelayed. Indices wrap by a bit mask when the
// frame count is a power of two, else by a division. After setSize nothing allocates. A frame
// count of 0 or 1 keeps only the last frame.
class KV_SampleBuffer
{
public:
    KV_SampleBuffer() = default;

    // Resets only the write position: flush afterwards to clear old contents.
    void setSize (int frames, int channels);
    void setDelay (int frames) { delay = frames; }

    // Stores the first numChannels values of `frame` as the newest frame (a shorter frame is
    // completed with zeros).
    void addValue (const std::vector<double>& frame);

    // The frame written `frames` (or the set delay) writes before the newest: 0 is the frame
    // just written; valid delays are 0 .. frames - 1.
    const std::vector<double>& getDelayedSample() { return getDelayedSample (delay); }
    const std::vector<double>& getDelayedSample (int frames);

    // The same as, for each of `count` frames j in turn, addValue of the frame (input[0][j], ...,
    // input[inputs - 1][j]) followed by getDelayedSample(): delayed[c][j] receives its channel c
    // for c < outputs (at most the buffer's channels). Channels beyond `inputs` are written as
    // zeros. Plain copies of contiguous runs, without a call per frame.
    void addAndReadDelayed (const double* const* input, int inputs, double* const* delayed, int outputs, int count);

    // addAndReadDelayed without the copies, for a run that lies in one piece of the ring: for up
    // to `count` frames (the number returned; 0 when this form does not apply) writeAt[c] is
    // where frame j of channel c goes (c < channels, which must be all of the buffer's) and
    // readAt[c] where its delayed frame then is. The caller writes the whole run there, reads
    // the delayed frames, and calls commitRun with the count before the next write.
    int beginRun (int count, int channels, double** writeAt, const double** readAt);
    void commitRun (int frames);
    // For each of the last `count` frames written, the frame `frames` writes before it, into
    // delayed[c][0 .. count) for c < outputs (at most the buffer's channels): what
    // getDelayedSample (frames) gave after each of them. Requires frames + count <= the frame
    // count (nothing read was overwritten since).
    void readRecent (int frames, int count, double* const* delayed, int outputs);

    // The frame at a relative position in the ring: 0 the newest, 1 the oldest.
    const std::vector<double>& getRelSample (float rel);

    void flush() { flush (0.0); }
    void flush (double v);

    int getNumChannels() const { return numChannels; }
    unsigned int getNumFrames() const { return numFrames; }
    int getDelay() const { return delay; }

private:
    unsigned int wrap (unsigned int index) const { return isPowerOfTwo ? (index & mask) : (index % numFrames); }
    // The ring of one channel: storage holds the channels one after the other, ringFrames
    // values each.
    double* channel (std::size_t c) { return storage.data() + c * ringFrames; }
    const std::vector<double>& copy_slot (unsigned int slot);
    // Frames [first, first + count) of the inputs into the ring from slot `slot` on, then the
    // frames `delay` behind each into `delayed` (count <= frames - delay, so no frame is
    // overwritten before it is read).
    void write_run (const double* const* input, int inputs, int first, int count);
    void read_run (double* const* delayed, int outputs, int first, int count, unsigned int slot);

    std::vector<double> storage;
    std::vector<double> frameOut;
    std::size_t ringFrames = 0; // max (numFrames, 1)
    unsigned int writePos = 0;
    int numChannels = 0;
    unsigned int numFrames = 0;
    unsigned int mask = 0;
    bool isPowerOfTwo = false;
    int delay = 0;
};
