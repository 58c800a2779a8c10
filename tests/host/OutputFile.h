#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A file the renderer writes (a rendering, a test signal, a screenshot), written as a user's
// file is to be written: into a temporary file beside it, flushed to the disk (fsync) and moved
// into place only when complete, so that a failed or abandoned write leaves whatever stood at
// the path as it was and nothing beside it, and a crash after the move leaves the whole new
// file there, not a short one (as the plug-in's settings files are written).
// - Whatever stands at the path counts as existing, a link included (also one that leads
//   nowhere), and is replaced only when asked to. A link is written through: the file it leads
//   to is replaced and the link stays, as the plug-in's settings files are written. A link that
//   leads nowhere, a folder, or something other than a regular file (a FIFO, a device) is never
//   written.
// - The temporary file is named after the file written: hidden, with ".tmp-" and six random
//   characters after it. A name too long to take that (the longest names a file system allows)
//   is shortened, on a character's boundary, so the temporary file's name fits too.
// - A program that calls removeTemporaryOnSignals() first (before it starts any thread) has
//   the temporary file removed when SIGINT, SIGTERM or SIGHUP ends it while it writes, and then
//   ends by the signal as it would have. A thread of its own waits for those signals (every
//   other thread holds them back), so no signal handler runs in the middle of anything. The
//   file is opened once, when it is made, and written through that descriptor: nothing opens
//   it by its name again, so nothing can make it anew after the watcher has removed it.
// Costs a few system calls around the writing, and one write for each buffer's worth.
namespace lumbra_host
{
class OutputFile
{
public:
    explicit OutputFile (const juce::File& path);
    // Removes the temporary file unless it has been moved into place.
    ~OutputFile();

    // Why the file cannot be written at the path (replacing what stands there only when
    // `replace`); empty when it can.
    static juce::String check (const juce::File& path, bool replace);

    // Creates the temporary file and keeps it open; an error text, empty on success.
    juce::String create (bool replace);
    // A stream into the temporary file (once created), through the descriptor create() opened,
    // buffered by `bufferBytes` and seekable; one for each file, destroyed before commit(). A
    // write that fails makes commit() fail.
    std::unique_ptr<juce::OutputStream> createStream (size_t bufferBytes);
    // "writing '<path>' failed", with the system's reason after a colon once a write, the flush
    // to the disk or the close has failed with one (a full disk: "No space left on device").
    juce::String writeFailure() const;
    // Flushes the complete temporary file to the disk, closes it and moves it into place
    // (replacing what stands at the path only when `replace`, as check() says); an error text,
    // empty on success (writeFailure() where a write, the flush or the close failed).
    juce::String commit (bool replace);

    // Starts the thread that takes SIGINT, SIGTERM and SIGHUP, removes the temporary file being
    // written and ends the process by the signal. For programs, called before they start any
    // other thread: it holds those signals back on the calling thread and the threads it makes.
    static void removeTemporaryOnSignals();

    // For a test of the order in which a signal arrives between the temporary file's creation
    // and the opening of its writer: where the program's environment holds
    // LUMBRA_RENDER_TEST_HOOK=signal-after-create when it calls removeTemporaryOnSignals(),
    // create() sends the process SIGTERM once the file is made and returns only once the
    // watcher has removed it, and the watcher ends the process only once writerOpened() has
    // been called. Without that variable writerOpened() does nothing.
    // With LUMBRA_RENDER_TEST_HOOK=fail-sync there instead, commit() takes the flush to the disk
    // (which it still makes) as failed with EIO, as a device's error would be: the test of the
    // flush before the move.
    static void writerOpened();

    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

private:
    juce::File m_path;
    juce::File m_target; // the file replaced: the path, or the file a link at it leads to
    juce::File m_temporary;
    int m_descriptor = -1; // the temporary file's, open from create() to commit()
    int m_mode = -1;       // the permissions of the file replaced, kept by the new one
    int m_writeError = 0;  // the system's error of the first write, flush or close that failed
    bool m_committed = false;
};
} // namespace lumbra_host
