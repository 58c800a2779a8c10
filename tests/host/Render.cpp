#include "Render.h"

#include "DecodedFileFrames.h"
#include "EditorWindow.h"
#include "OutputFile.h"
#include "PcmFileFrames.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace lumbra_host
{
namespace
{
constexpr double MIN_RATE = 8000.0;
constexpr double MAX_RATE = 768000.0;
constexpr int MAX_BLOCK = 65536;
constexpr double MAX_SECONDS = 3600.0;

juce::String quoted (const juce::String& s) { return "'" + s + "'"; }

bool readInteger (const juce::String& text, int& value)
{
    const auto t = text.trim();
    if (t.isEmpty() || !t.containsOnly ("0123456789") || t.length() > 9)
        return false;
    value = t.getIntValue();
    return true;
}

// A stereo test signal with something to correct in both modes: below about 150 Hz noise
// panned to the left (11 dB louder there), above it a wide noise whose side is about 9 dB
// louder than its mid (the right channel partly in anti-phase with the left). Made a block at
// a time; the blocks continue one another.
class TestSignal
{
public:
    void next (juce::AudioBuffer<float>& buffer, int samples)
    {
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);
        for (int i = 0; i < samples; ++i)
        {
            const float white = 2.0f * random.nextFloat() - 1.0f;
            const float white2 = 2.0f * random.nextFloat() - 1.0f;
            low += 0.02f * (white - low);
            low2 += 0.02f * (white2 - low2);
            const float high = white - low;
            const float high2 = white2 - low2;
            left[i] = 3.2f * low + 0.3f * high;
            right[i] = 0.8f * low - 0.15f * high + 0.15f * high2;
        }
    }

private:
    juce::Random random{7};
    float low = 0.0f;
    float low2 = 0.0f;
};

juce::AudioBuffer<float> testSignal (int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    TestSignal().next (buffer, samples);
    return buffer;
}

// Frames the renderer moves through memory at a time (reading, resampling, writing).
constexpr int CHUNK = 8192;
// The files are read and written through buffers of these sizes: a system call per block
// would cost more than the block's copy.
constexpr int READ_BUFFER_BYTES = 1 << 17;
constexpr size_t WRITE_BUFFER_BYTES = 1 << 18;

// A 32-bit float WAV written a block at a time into a temporary file beside the target and
// moved into place by finish() (see OutputFile): an existing target stays untouched unless
// `replace`, and a write that fails or is abandoned leaves nothing behind.
class WavFileWriter
{
public:
    explicit WavFileWriter (const juce::File& target) : output (target) {}

    juce::String open (double rate, int channels, bool replace)
    {
        if (auto error = output.create (replace); error.isNotEmpty())
            return error;
        auto stream = output.createStream (WRITE_BUFFER_BYTES);
        OutputFile::writerOpened();
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), rate, (unsigned int)channels, 32, {}, 0));
        if (writer == nullptr)
            return "cannot write a WAV file at " + juce::String (rate) + " Hz";
        stream.release(); // the writer owns it now
        return {};
    }

    bool write (const juce::AudioBuffer<float>& audio, int start, int samples)
    {
        return samples <= 0 || writer->writeFromAudioSampleBuffer (audio, start, samples);
    }

    juce::String finish (bool replace)
    {
        const bool flushed = writer->flush();
        writer.reset(); // completes the header and writes out the stream's buffer
        if (!flushed)
            return writeFailed();
        return output.commit (replace); // fails where a write failed
    }

    juce::String writeFailed() const { return output.writeFailure(); }

private:
    OutputFile output;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

// Writes a PNG image next to the target and moves it into place (see OutputFile): an existing
// target stays untouched unless `replace`, and a failed write leaves nothing behind.
juce::String writePng (const juce::File& target, const juce::Image& image, bool replace)
{
    OutputFile output (target);
    if (auto error = output.create (replace); error.isNotEmpty())
        return error;
    {
        const auto stream = output.createStream (WRITE_BUFFER_BYTES);
        OutputFile::writerOpened();
        juce::PNGImageFormat png;
        if (!png.writeImageToStream (image, *stream))
            return output.writeFailure();
    }
    return output.commit (replace); // fails where a write failed
}

juce::String checkOutput (const RenderOptions& options, const char* extension = "wav")
{
    const auto& out = options.output;
    if (!out.hasFileExtension (extension))
        return "the output " + quoted (out.getFullPathName()) + " must be a ." + extension + " file";
    return OutputFile::check (out, options.force);
}

// The input file, opened for reading a block at a time.
struct InputFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    int channels = 0;
    double rate = 0.0;
    juce::int64 length = 0; // the frames the file holds (its header may declare more)
    juce::String warning;   // what the user is told of the file, rendered all the same
};

juce::String openInput (const RenderOptions& options, InputFile& input)
{
    const auto& in = options.input;
    if (!in.exists())
        return "cannot find the input file " + quoted (in.getFullPathName());
    // Only a regular file (a link followed to one) is opened: a FIFO would keep the reader
    // waiting for a writer for ever, a device would never end.
    struct stat info;
    if (::stat (in.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG (info.st_mode))
        return quoted (in.getFullPathName()) + " is not a regular file";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The formats whose extensions the file has, as AudioFormatManager::createReaderFor (File)
    // tries them, each on a buffered stream.
    std::unique_ptr<juce::AudioFormatReader> reader;
    for (int i = 0; i < formats.getNumKnownFormats() && reader == nullptr; ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (!format->canHandleFile (in))
            continue;
        // The reader owns the stream; a format that cannot read it deletes it.
        if (auto stream = in.createInputStream())
            reader.reset (format->createReaderFor (
                new juce::BufferedInputStream (stream.release(), READ_BUFFER_BYTES, true), true));
    }
    if (reader == nullptr)
        return quoted (in.getFullPathName()) + " is not an audio file this renderer reads (" +
               formats.getWildcardForAllFormats() + ")";

    // The WAV and AIFF readers widen the header's 16-bit count with its sign: 65535 comes as
    // 0xffffffff.
    const juce::uint32 declared = reader->numChannels > 0xffffu ? (reader->numChannels & 0xffffu) : reader->numChannels;
    if (declared < 1 || declared > 2)
        return quoted (in.getFullPathName()) + " has " + juce::String (declared) +
               " channels; Lumbra takes mono or stereo";

    if (!(reader->sampleRate >= MIN_RATE && reader->sampleRate <= MAX_RATE))
        return quoted (in.getFullPathName()) + " has an unusable sample rate (" + juce::String (reader->sampleRate) +
               " Hz)";
    const auto mostFrames = juce::int64 (MAX_SECONDS * reader->sampleRate);

    // The reader reads silence past the point where the audio of a file ends: the frames
    // rendered are those the file holds.
    juce::int64 length = reader->lengthInSamples;
    const auto format = reader->getFormatName();
    const bool pcm =
        format == juce::WavAudioFormat().getFormatName() || format == juce::AiffAudioFormat().getFormatName();
    FileFrames frames;
    if (pcm)
        frames = readPcmFileFrames (in);
    else if (format == juce::FlacAudioFormat().getFormatName())
        frames = readFlacFileFrames (in, mostFrames);
    else if (format == juce::OggVorbisAudioFormat().getFormatName())
        frames = readVorbisFileFrames (in, mostFrames);

    using Verdict = FileFrames::Verdict;
    // A PCM file's walk counts the frames as its reader does; where they differ, the walk has
    // not read the chunks the reader read.
    if (frames.verdict == Verdict::Impossible || (pcm && frames.verdict != Verdict::Unread && frames.counted != length))
        return quoted (in.getFullPathName()) + " has a header whose sizes cannot be true: " +
               (frames.reason.isNotEmpty() ? frames.reason : juce::String ("its chunks contradict each other"));
    if (frames.verdict == Verdict::Longer)
        return quoted (in.getFullPathName()) + " declares " + juce::String (frames.declared) +
               " frames, longer than an hour";
    if (frames.verdict != Verdict::Unread)
    {
        // JUCE's FLAC reader counts a file's frames itself where it declares none (the FLAC and
        // Ogg Vorbis readers take a declared length modulo 2^32, which none within the hour
        // reaches).
        if (!pcm && frames.present > length)
            return quoted (in.getFullPathName()) + " holds " + juce::String (frames.present) +
                   " frames, more than its reader counts (" + juce::String (length) + ")";
        length = frames.present;
    }
    if (frames.verdict == Verdict::Short)
    {
        const auto name = quoted (in.getFullPathName());
        const auto of =
            frames.declared >= 0 ? " of the " + juce::String (frames.declared) + " it declares" : juce::String();
        if (frames.reason.isEmpty())
        {
            const auto told = name + " is shorter than its header says: it declares " + juce::String (frames.declared) +
                              " frames and holds ";
            if (frames.present == 0)
                return told + "none";
            input.warning = told + juce::String (frames.present) + " (those are used)";
        }
        else
        {
            if (frames.present == 0)
                return name + " decodes no frame" + of + ": " + frames.reason;
            input.warning = name + " decodes only as far as frame " + juce::String (frames.present) + of + ": " +
                            frames.reason + " (the frames before are used)";
        }
    }
    if (length <= 0)
        return quoted (in.getFullPathName()) + " holds no audio";
    if (length > mostFrames)
        return quoted (in.getFullPathName()) + " is longer than an hour";

    input.channels = int (declared);
    input.rate = reader->sampleRate;
    input.length = length;
    input.reader = std::move (reader);
    return {};
}

juce::String readFailed (const RenderOptions& options)
{
    return "reading " + quoted (options.input.getFullPathName()) + " failed";
}

// The whole input in memory (the screenshot plays a short file in a loop).
juce::String readInput (const RenderOptions& options, juce::AudioBuffer<float>& audio, double& rate,
                        juce::String& warning)
{
    InputFile input;
    if (auto error = openInput (options, input); error.isNotEmpty())
        return error;
    warning = input.warning;
    if (input.length > std::numeric_limits<int>::max())
        return quoted (options.input.getFullPathName()) + " is too long";
    rate = input.rate;
    audio.setSize (input.channels, int (input.length));
    if (!input.reader->read (&audio, 0, audio.getNumSamples(), 0, true, true))
        return readFailed (options);
    return {};
}

// The frames the plug-in plays: the input (resampled to the rendering rate when that differs),
// read a block at a time, then silence.
class RenderSource
{
public:
    RenderSource (InputFile& input, double rate)
        : input (input),
          staging (input.channels, CHUNK)
    {
        if (rate != input.rate)
        {
            resampler = std::make_unique<StreamingResampler> (input.channels, input.rate, rate, input.length);
            length = resampler->outputLength();
        }
        else
        {
            length = input.length;
        }
    }

    // The frames of the rendering (the input's length at the rendering rate).
    juce::int64 getLength() const { return length; }

    // The next `samples` frames into block[0..samples); false when the file cannot be read.
    bool next (juce::AudioBuffer<float>& block, int samples)
    {
        const int fromInput = int (juce::jlimit (juce::int64 (0), juce::int64 (samples), length - given));
        int done = 0;
        if (resampler == nullptr)
        {
            if (fromInput > 0 && !input.reader->read (&block, 0, fromInput, given, true, true))
                return false;
            done = fromInput;
        }
        while (done < fromInput)
        {
            float* outs[2] = {};
            for (int c = 0; c < input.channels; ++c)
                outs[c] = block.getWritePointer (c, done);
            done += resampler->pull (outs, fromInput - done);
            if (done < fromInput)
            {
                const int n = int (juce::jmin (juce::int64 (CHUNK), input.length - readFrom));
                if (n <= 0 || !input.reader->read (&staging, 0, n, readFrom, true, true))
                    return false;
                readFrom += n;
                resampler->push (staging.getArrayOfReadPointers(), n);
            }
        }
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.clear (c, done, samples - done);
        given += fromInput;
        return true;
    }

private:
    InputFile& input;
    juce::AudioBuffer<float> staging;
    std::unique_ptr<StreamingResampler> resampler;
    juce::int64 length = 0;
    juce::int64 given = 0;    // frames of the rendering handed out
    juce::int64 readFrom = 0; // frames of the file read (when resampling)
};

// True when every sample of the first `samples` frames is a number.
bool allFinite (const juce::AudioBuffer<float>& buffer, int samples)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        // An infinity or NaN has every exponent bit set.
        const float* x = buffer.getReadPointer (c);
        juce::uint32 notFinite = 0;
        for (int i = 0; i < samples; ++i)
        {
            juce::uint32 bits;
            std::memcpy (&bits, x + i, sizeof bits);
            notFinite |= juce::uint32 ((bits & 0x7f800000u) == 0x7f800000u);
        }
        if (notFinite != 0)
            return false;
    }
    return true;
}

juce::String parameterNames (juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (auto* p : plugin.getParameters())
        names.add (p->getName (1024));
    return names.joinIntoString (", ");
}

// Selects options.preset, then sets options.settings in their order; an error text.
juce::String applyPresetAndSettings (juce::AudioPluginInstance& plugin, const RenderOptions& options)
{
    if (options.preset.isNotEmpty())
    {
        const int program = findProgram (plugin, options.preset);
        if (program < 0)
        {
            juce::StringArray names;
            for (int i = 0; i < plugin.getNumPrograms(); ++i)
                names.add (plugin.getProgramName (i));
            return "unknown preset " + quoted (options.preset) + "; the presets are: " + names.joinIntoString (", ");
        }
        selectProgram (plugin, program);
    }

    for (const auto& [name, value] : options.settings)
    {
        auto* parameter = findParameter (plugin, name);
        if (parameter == nullptr)
            return "unknown parameter " + quoted (name) + "; the parameters are: " + parameterNames (plugin);
        if (!setParameterText (*parameter, value))
            return quoted (value) + " is not a value of " + parameter->getName (1024) + " (it shows e.g. " +
                   quoted (parameter->getCurrentValueAsText()) + ")";
    }
    return {};
}
} // namespace

juce::File defaultBundle()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Lumbra.vst3");
}

juce::String usage()
{
    return "usage: lumbra-render IN OUT.wav [--preset NAME] [--set NAME=VALUE ...] [--rate HZ] [--block N]\n"
           "                     [--channels 1|2] [--plugin BUNDLE.vst3] [--force]\n"
           "       lumbra-render --generate OUT.wav [--rate HZ] [--seconds S] [--force]\n"
           "       lumbra-render --list [--preset NAME] [--set NAME=VALUE ...] [--plugin BUNDLE.vst3]\n"
           "       lumbra-render --screenshot OUT.png [IN] [--preset NAME] [--set NAME=VALUE ...]\n"
           "                     [--plugin BUNDLE.vst3] [--force]\n"
           "\n"
           "Renders IN (WAV, AIFF, FLAC or Ogg Vorbis, mono or stereo) through Lumbra into OUT.wav\n"
           "(32-bit float), aligned with IN: the latency the plug-in reports is compensated.\n"
           "  --preset NAME      select the preset NAME first (--list shows them)\n"
           "  --set NAME=VALUE   then set parameter NAME to VALUE as the plug-in writes it, its\n"
           "                     unit optional, e.g. --set \"Ch Mode=L/R\" --set Depth=7.5\n"
           "                     --set \"Timing=250 ms\" (repeatable)\n"
           "  --rate HZ          run at HZ, resampling IN when its rate differs (default: IN's rate)\n"
           "  --block N          host block size in samples (default 512)\n"
           "  --channels 1|2     the layout to run; IN must have that many channels (default: IN's)\n"
           "  --plugin BUNDLE    the VST3 bundle (default ~/.vst3/Lumbra.vst3)\n"
           "  --force            replace OUT when it exists (it is never replaced otherwise)\n"
           "  --generate OUT     write S seconds (default 5) of a stereo test signal instead\n"
           "  --list             print the plug-in's presets and parameters (with --preset and\n"
           "                     --set applied)\n"
           "  --screenshot OUT   open the plug-in's editor (with --preset and --set applied) and\n"
           "                     write a PNG of its window instead,\n"
           "                     with IN (stereo) playing through it, else a test signal\n"
           "                     (needs an X display; without a desktop: xvfb-run -a lumbra-render ...)";
}

juce::String parseArguments (const juce::StringArray& args, RenderOptions& options)
{
    juce::StringArray positional;
    options.plugin = defaultBundle();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        auto value = [&] (juce::String& out) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };

        juce::String v;
        if (arg == "--help" || arg == "-h")
        {
            options.mode = RenderOptions::Mode::Help;
        }
        else if (arg == "--force")
        {
            options.force = true;
        }
        else if (arg == "--list")
        {
            options.mode = RenderOptions::Mode::List;
        }
        else if (arg == "--generate")
        {
            if (!value (v))
                return "--generate needs an output file";
            options.mode = RenderOptions::Mode::Generate;
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (v);
        }
        else if (arg == "--screenshot")
        {
            if (!value (v))
                return "--screenshot needs an output file";
            options.mode = RenderOptions::Mode::Screenshot;
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (v);
        }
        else if (arg == "--preset")
        {
            if (!value (v) || v.trim().isEmpty())
                return "--preset needs a preset name";
            options.preset = v.trim();
        }
        else if (arg == "--set")
        {
            if (!value (v) || !v.containsChar ('=') || v.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
                return "--set needs NAME=VALUE";
            options.settings.emplace_back (v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           v.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--rate")
        {
            if (!value (v) || !readWholeNumber (v, options.rate) || options.rate < MIN_RATE || options.rate > MAX_RATE)
                return "--rate needs a sample rate from 8000 to 768000 Hz";
        }
        else if (arg == "--block")
        {
            if (!value (v) || !readInteger (v, options.blockSize) || options.blockSize < 1 ||
                options.blockSize > MAX_BLOCK)
                return "--block needs a block size from 1 to " + juce::String (MAX_BLOCK);
        }
        else if (arg == "--channels")
        {
            if (!value (v) || !readInteger (v, options.channels) || options.channels < 1 || options.channels > 2)
                return "--channels needs 1 or 2";
        }
        else if (arg == "--seconds")
        {
            if (!value (v) || !readWholeNumber (v, options.seconds) || options.seconds <= 0.0 ||
                options.seconds > 600.0)
                return "--seconds needs a duration above 0 and up to 600";
        }
        else if (arg == "--plugin")
        {
            if (!value (v))
                return "--plugin needs a VST3 bundle";
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (v);
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            return "unknown option " + quoted (arg);
        }
        else
        {
            positional.add (arg);
        }
    }

    if (options.mode == RenderOptions::Mode::Help || options.mode == RenderOptions::Mode::List)
        return positional.isEmpty() ? juce::String() : "unexpected argument " + quoted (positional[0]);
    if (options.mode == RenderOptions::Mode::Generate)
    {
        if (options.preset.isNotEmpty() || !options.settings.empty())
            return "--generate takes no --preset or --set";
        return positional.isEmpty() ? juce::String() : "unexpected argument " + quoted (positional[0]);
    }
    if (options.mode == RenderOptions::Mode::Screenshot)
    {
        // The screenshot may have a file playing through the editor.
        if (positional.size() > 1)
            return "unexpected argument " + quoted (positional[1]);
        if (positional.size() == 1)
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
        return {};
    }

    if (positional.size() != 2)
        return positional.size() < 2 ? "give an input and an output file"
                                     : "unexpected argument " + quoted (positional[2]);
    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
    return {};
}

juce::String render (const RenderOptions& options, RenderReport& report)
{
    if (auto error = checkOutput (options); error.isNotEmpty())
        return error;

    InputFile input;
    if (auto error = openInput (options, input); error.isNotEmpty())
        return error;
    report.warning = input.warning;

    const int channels = input.channels;
    if (options.channels != 0 && options.channels != channels)
        return options.channels == 2
                   ? quoted (options.input.getFullPathName()) +
                         " is mono; Lumbra's stereo layout needs a stereo file (use --channels 1 to run it in mono)"
                   : quoted (options.input.getFullPathName()) + " is stereo; --channels 1 needs a mono file";

    const double rate = options.rate > 0.0 ? options.rate : input.rate;
    RenderSource source (input, rate);

    juce::String error;
    // Created once: a renderer needs no scan.
    auto plugin = loadDescribed (options.plugin, rate, options.blockSize, error);
    if (plugin == nullptr)
        return "cannot load the plug-in: " + error;

    if (auto applyError = applyPresetAndSettings (*plugin, options); applyError.isNotEmpty())
        return applyError;

    // An offline render, as a DAW's bounce: the plug-in prepares nothing for an editor.
    plugin->setNonRealtime (true);
    if (!prepare (*plugin, rate, options.blockSize, channels))
        return "the plug-in refuses a " + juce::String (channels) + "-channel layout";

    const int latency = waitForLatencyReport (*plugin);
    if (latency < 0)
        return "the plug-in's latency report did not reach the host";

    WavFileWriter writer (options.output);
    if (auto openError = writer.open (rate, channels, options.force); openError.isNotEmpty())
        return openError;

    // The plug-in plays the input followed by the latency in silence, in blocks of the block
    // size (the last may be shorter); the output is written from the latency on.
    const juce::int64 length = source.getLength();
    const juce::int64 total = length + latency;
    const int pluginChannels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (juce::jmax (channels, pluginChannels), options.blockSize);
    juce::MidiBuffer midi;
    juce::String failure;
    for (juce::int64 start = 0; start < total && failure.isEmpty();)
    {
        const int n = int (juce::jmin (juce::int64 (options.blockSize), total - start));
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), block.getNumChannels(), n);
        view.clear();
        juce::AudioBuffer<float> in (view.getArrayOfWritePointers(), channels, n);
        if (!source.next (in, n))
        {
            failure = readFailed (options);
            break;
        }
        plugin->processBlock (view, midi);
        midi.clear();

        juce::AudioBuffer<float> out (view.getArrayOfWritePointers(), channels, n);
        if (!allFinite (out, n))
            failure = "the output holds samples that are not numbers";
        else
        {
            const int skip = int (juce::jlimit (juce::int64 (0), juce::int64 (n), juce::int64 (latency) - start));
            if (!writer.write (out, skip, n - skip))
                failure = writer.writeFailed();
        }
        start += n;
    }
    plugin->releaseResources();
    if (failure.isNotEmpty())
        return failure;
    plugin->getStateInformation (report.state);

    if (auto writeError = writer.finish (options.force); writeError.isNotEmpty())
        return writeError;

    report.latency = latency;
    report.samples = length;
    report.channels = channels;
    report.rate = rate;
    return {};
}

juce::String writeTestSignal (const RenderOptions& options)
{
    if (auto error = checkOutput (options); error.isNotEmpty())
        return error;
    const double rate = options.rate > 0.0 ? options.rate : 48000.0;
    WavFileWriter writer (options.output);
    if (auto error = writer.open (rate, 2, options.force); error.isNotEmpty())
        return error;
    TestSignal signal;
    juce::AudioBuffer<float> block (2, CHUNK);
    for (int left = juce::roundToInt (rate * options.seconds); left > 0; left -= CHUNK)
    {
        const int n = juce::jmin (CHUNK, left);
        signal.next (block, n);
        if (!writer.write (block, 0, n))
            return writer.writeFailed();
    }
    return writer.finish (options.force);
}

juce::String listPlugin (const RenderOptions& options, juce::String& text)
{
    juce::String error;
    auto plugin = loadDescribed (options.plugin, 48000.0, 512, error);
    if (plugin == nullptr)
        return "cannot load the plug-in: " + error;
    if (auto applyError = applyPresetAndSettings (*plugin, options); applyError.isNotEmpty())
        return applyError;

    text = "Presets:\n";
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        text << "  " << plugin->getProgramName (i) << "\n";
    text << "Parameters (name = current value):\n";
    for (auto* p : plugin->getParameters())
        text << "  " << p->getName (1024) << " = " << p->getCurrentValueAsText() << " " << p->getLabel() << "\n";
    text = text.trimEnd();
    return {};
}

juce::String takeScreenshot (const RenderOptions& options, ScreenshotReport& report)
{
    if (auto error = checkOutput (options, "png"); error.isNotEmpty())
        return error;

    constexpr double RATE = 48000.0;
    constexpr int BLOCK = 512;
    auto signal = testSignal (int (RATE / 2));
    if (options.input != juce::File())
    {
        double inputRate = 0.0;
        if (auto error = readInput (options, signal, inputRate, report.warning); error.isNotEmpty())
            return error;
        if (signal.getNumChannels() != 2)
            return quoted (options.input.getFullPathName()) + " is not a stereo file";
        if (inputRate != RATE)
            signal = resample (signal, inputRate, RATE);
        if (signal.getNumSamples() < BLOCK)
            return quoted (options.input.getFullPathName()) + " is too short";
    }

    juce::String error;
    if (!openDisplay (error))
        return error;
    auto plugin = load (options.plugin, RATE, BLOCK, error);
    if (plugin == nullptr)
        return "cannot load the plug-in: " + error;
    if (auto applyError = applyPresetAndSettings (*plugin, options); applyError.isNotEmpty())
        return applyError;
    if (!prepare (*plugin, RATE, BLOCK))
        return "the plug-in refuses a stereo layout";

    auto window = EditorWindow::open (*plugin, error);
    if (window == nullptr)
        return "cannot open the editor: " + error;

    juce::Image image;
    if (options.input == juce::File())
    {
        process (*plugin, testSignal (int (RATE / 2)), BLOCK);
        image = window->capture (error);
    }
    else
    {
        // The file plays through the plug-in on an audio thread of its own, in real time and
        // in a loop, while the editor shows it, as it does in a DAW.
        std::atomic<bool> stop{false};
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> block (2, BLOCK);
            juce::MidiBuffer midi;
            const int length = signal.getNumSamples() - signal.getNumSamples() % BLOCK;
            auto next = std::chrono::steady_clock::now();
            for (int at = 0; !stop.load(); at = (at + BLOCK) % length)
            {
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, signal, c, at, BLOCK);
                plugin->processBlock (block, midi);
                next += std::chrono::microseconds (int (1.0e6 * BLOCK / RATE));
                std::this_thread::sleep_until (next);
            }
        });
        // A second of playing before the picture, so that the meters and curves have settled.
        pumpMessagesUntil ([] { return false; }, 1500);
        image = window->capture (error);
        stop = true;
        audio.join();
    }
    window.reset();
    plugin->releaseResources();
    if (!image.isValid())
        return error;

    if (auto writeError = writePng (options.output, image, options.force); writeError.isNotEmpty())
        return writeError;
    report.width = image.getWidth();
    report.height = image.getHeight();
    return {};
}

StreamingResampler::StreamingResampler (int channels, double fromRate, double toRate, juce::int64 inputLength)
    : ratio (toRate / fromRate),
      cutoff (0.5 * juce::jmin (1.0, ratio) * 0.97),
      halfWidth (ZERO_CROSSINGS / (2.0 * cutoff)),
      inLength (inputLength),
      outLength (juce::int64 (std::ceil (double (inputLength) * ratio))),
      window (size_t (juce::jmax (1, channels)))
{
}

void StreamingResampler::push (const float* const* input, int samples)
{
    for (size_t c = 0; c < window.size(); ++c)
        window[c].insert (window[c].end(), input[c], input[c] + samples);
    received += samples;
}

int StreamingResampler::pull (float* const* output, int samples)
{
    int made = 0;
    for (; made < samples && produced < outLength; ++made, ++produced)
    {
        const double t = double (produced) / ratio;
        const juce::int64 first = juce::jmax (juce::int64 (0), juce::int64 (std::ceil (t - halfWidth)));
        const juce::int64 last = juce::jmin (inLength - 1, juce::int64 (std::floor (t + halfWidth)));
        if (last >= received)
            break; // needs input not given yet

        for (size_t c = 0; c < window.size(); ++c)
        {
            const float* x = window[c].data() - windowStart;
            double sum = 0.0;
            for (juce::int64 k = juce::jmax (first, windowStart); k <= last; ++k)
            {
                const double d = t - double (k);
                const double arg = 2.0 * cutoff * d;
                const double sinc = std::abs (arg) < 1e-12 ? 1.0 : std::sin (M_PI * arg) / (M_PI * arg);
                const double w =
                    0.42 + 0.5 * std::cos (M_PI * d / halfWidth) + 0.08 * std::cos (2.0 * M_PI * d / halfWidth);
                sum += double (x[k]) * 2.0 * cutoff * sinc * w;
            }
            output[c][made] = float (sum);
        }
    }

    // Input no later output reaches is let go, in steps, so the window stays a few taps long.
    const double next = double (produced) / ratio;
    const juce::int64 needed = juce::jmax (juce::int64 (0), juce::int64 (std::ceil (next - halfWidth)));
    if (needed - windowStart >= 4096)
    {
        const auto drop = std::ptrdiff_t (juce::jmin (needed, received) - windowStart);
        for (auto& samplesOfChannel : window)
            samplesOfChannel.erase (samplesOfChannel.begin(), samplesOfChannel.begin() + drop);
        windowStart += drop;
    }
    return made;
}

juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& input, double fromRate, double toRate)
{
    StreamingResampler resampler (input.getNumChannels(), fromRate, toRate, input.getNumSamples());
    resampler.push (input.getArrayOfReadPointers(), input.getNumSamples());
    juce::AudioBuffer<float> output (input.getNumChannels(), int (resampler.outputLength()));
    resampler.pull (output.getArrayOfWritePointers(), output.getNumSamples());
    return output;
}
} // namespace lumbra_host
