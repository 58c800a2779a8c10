// lumbra-render at the edges of what it is given: audio files whose header claims more than
// they hold or sizes that cannot be, values that are only partly values, links at the output
// path, a render interrupted by a signal, and output names as long as the system allows.

#include "ChildUsage.h"
#include "RenderFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    out.writeShortBigEndian (2);
    out.writeIntBigEndian (int (frames));
    out.writeShortBigEndian (16);
    const unsigned char rate48k[10] = {0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0};
    out.write (rate48k, sizeof rate48k);
    out.write ("SSND", 4);
    out.writeIntBigEndian (int (soundBytes));
    out.writeIntBigEndian (0); // offset
    out.writeIntBigEndian (0); // block size
    writeFrames (out, present, true);
    return out.getMemoryBlock();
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
} // namespace

TEST_F (RenderFolder, RendersTheFramesAFileHoldsAndRefusesSizesThatCannotBe)
{
    // A file shorter than its header says renders what it holds, with a word on standard
    // error; a header that cannot be read consistently renders nothing.
    constexpr juce::int64 FIFTY_NINE_MINUTES = 59 * 60 * 48000;
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int exitCode;
        juce::int64 frames; // in the output
        const char* message;
    };
    const Case cases[] = {
        {"short.wav", wavOfLength (48000, 250), 0, 250, "declares 48000 frames and holds 250"},
        {"hour.wav", wavOfLength (FIFTY_NINE_MINUTES, 1013), 0, 1013, "declares 169920000 frames and holds 1013"},
        // Sizes left at their largest, as a writer into a pipe leaves them.
        {"streamed.wav", wav (0xffffffffu, 1000, 0xffffffffu), 0, 1000, "declares 1073741823 frames and holds 1000"},
        {"terabyte.wav", rf64 (juce::int64 (1) << 40, 500), 0, 500, "declares 274877906944 frames and holds 500"},
        {"short.aiff", aiffOfLength (48000, 300), 0, 300, "declares 48000 frames and holds 300"},
        {"empty.wav", wavOfLength (1000, 0), 1, 0, "declares 1000 frames and holds none"},
        {"align.wav", wav (4000, 1000, 4036, 8), 1, 0, "a header whose sizes cannot be"},
        {"negative.wav", rf64 (std::numeric_limits<juce::int64>::min() + 4, 500), 1, 0,
         "a header whose sizes cannot be"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto in = file (c.name);
        const auto out = file ("out.wav");
        ASSERT_TRUE (in.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        juce::String errors;
        EXPECT_EQ (run ({in.getFullPathName(), out.getFullPathName(), "--plugin", bundle().getFullPathName()}, errors,
                        60000, juce::ChildProcess::wantStdErr),
                   c.exitCode);
        EXPECT_TRUE (errors.contains (c.message)) << errors;
        EXPECT_EQ (out.existsAsFile() ? framesOf (out) : 0, c.frames);
        out.deleteFile();
        in.deleteFile();
    }
    EXPECT_TRUE (hiddenFiles (folder).isEmpty()) << hiddenFiles (folder).joinIntoString (" ");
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
        const pid_t pid = lumbra_host::spawnQuietly (
            {LUMBRA_RENDER, in.getFullPathName(), out.getFullPathName(), "--plugin", bundle().getFullPathName(), "--rate", "768000"});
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
