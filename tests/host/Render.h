#pragma once

#include "PluginHost.h"

#include <utility>
#include <vector>

// lumbra-render: plays an audio file through the VST3 module as a DAW renders a track, and
// writes the result as a 32-bit float WAV file aligned with the input (the latency the
// plug-in reports is compensated). The file is read, resampled and written a block at a time,
// so the memory a render takes does not depend on the file's length. Shared by the
// command-line tool and the host tests.
namespace lumbra_host
{
struct RenderOptions
{
    enum class Mode
    {
        Render,     // IN OUT
        Generate,   // --generate OUT: a stereo test file
        List,       // --list: the plug-in's presets and parameters
        Screenshot, // --screenshot OUT: a PNG of the plug-in's editor
        Help
    };

    Mode mode = Mode::Render;
    juce::File input;
    juce::File output;
    juce::File plugin;
    juce::String preset;
    std::vector<std::pair<juce::String, juce::String>> settings; // --set name=value, in order
    double rate = 0.0;                                           // 0: the input's rate
    int blockSize = 512;
    int channels = 0; // 0: the input's channel count
    double seconds = 5.0;
    bool force = false;
};

// The bundle rendered through when none is given: ~/.vst3/Lumbra.vst3.
juce::File defaultBundle();
juce::String usage();

// Reads the command line (without the program name) into `options`; returns an error text,
// empty on success.
juce::String parseArguments (const juce::StringArray& args, RenderOptions& options);

struct RenderReport
{
    int latency = 0;
    juce::int64 samples = 0;
    int channels = 0;
    double rate = 0.0;
    juce::String warning; // what the user is to be told of the input (a file shorter than its header says)
    juce::MemoryBlock state; // the plug-in's state as the host saves it once the render is done
};

// Renders options.input into options.output. Returns an error text (empty on success); on
// error nothing is written (the output goes into a temporary file beside it until it is
// complete), and an existing output (a link too) is replaced only with options.force, a link
// written through (see OutputFile). The frames rendered
// are those the input holds: a file that declares more (a WAV, RF64, AIFF or AIFC header, the
// STREAMINFO of a FLAC file, the last page of an Ogg Vorbis file) renders what it holds (an
// AIFF or AIFC file what its sound chunk holds, whatever chunk follows it), and one whose
// decoding ends early in an error (a damaged FLAC frame, a missing Ogg page) what decodes
// before it (report.warning says either). One whose header gives sizes no such file can have
// (a block align other than the frame's size, an RF64 size beyond 2^63 bytes, a negative
// offset of an AIFF file's sound, an AIFF frame count of 2^31 or more), or that holds none of
// the frames it declares, is refused; so is one longer than an hour, a FLAC or Ogg Vorbis file
// by the length it declares, before it is decoded.
juce::String render (const RenderOptions& options, RenderReport& report);

// Writes options.seconds of a stereo test signal at options.rate (48 kHz when 0) to
// options.output (not over an existing file unless options.force). Returns an error text.
juce::String writeTestSignal (const RenderOptions& options);

// Puts into `text` the plug-in's presets and its parameters with the text of their value once
// options.preset and options.settings are applied (as a render applies them). Returns an error
// text, empty on success.
juce::String listPlugin (const RenderOptions& options, juce::String& text);

struct ScreenshotReport
{
    int width = 0;
    int height = 0;
    juce::String warning; // as RenderReport's
};

// Loads the plug-in, applies options.preset and options.settings as render() does, prepares
// it, opens its editor on the desktop (needs an X display),
// plays half a second of the test signal through it as a running DAW would, and writes what
// the editor's window shows to options.output as a PNG (not over an existing file unless
// options.force). Returns an error text, empty on success.
juce::String takeScreenshot (const RenderOptions& options, ScreenshotReport& report);

// Band-limited resampling with a windowed sinc (Blackman window, 24 zero crossings each side,
// cut-off just below the lower Nyquist frequency) of a stream whose length is known: input is
// pushed in blocks of any size and output pulled as far as the input given allows; it keeps
// only the input that later output still reaches. The output does not depend on the blocks.
class StreamingResampler
{
public:
    StreamingResampler (int channels, double fromRate, double toRate, juce::int64 inputLength);

    // The output's length: ceil (inputLength * toRate / fromRate).
    juce::int64 outputLength() const { return outLength; }
    // Appends `samples` frames of input (one pointer per channel).
    void push (const float* const* input, int samples);
    // Writes up to `samples` next frames of output; returns how many the input given allowed.
    int pull (float* const* output, int samples);

private:
    static constexpr int ZERO_CROSSINGS = 24;
    double ratio, cutoff, halfWidth; // cut-off in cycles per input sample, half-width in input samples
    juce::int64 inLength, outLength;
    juce::int64 received = 0, produced = 0;
    juce::int64 windowStart = 0; // the input frame window[c][0] holds
    std::vector<std::vector<float>> window;
};

// The whole of `input` through a StreamingResampler.
juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& input, double fromRate, double toRate);
} // namespace lumbra_host
