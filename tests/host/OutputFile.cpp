#include "OutputFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumbra_host
{
namespace
{
juce::String quoted (const juce::String& s) { return "'" + s + "'"; }

juce::String reason (int error) { return juce::String::fromUTF8 (std::strerror (error)); }

juce::String existsText (const juce::File& path)
{
    return quoted (path.getFullPathName()) + " exists; use --force to replace it";
}

//==============================================================================
// The temporary file being written, for the signals' watcher: a thread that waits for the
// signals (every other thread of the program holds them back), removes the file and ends the
// process by the signal. It runs no handler, so nothing it does need be async-signal-safe; the
// file is made and noted, moved and forgotten, under the lock it takes first.
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<bool> watching{false};
std::mutex pendingLock;
std::string pendingPath; // under pendingLock

//==============================================================================
// The test hook that forces a signal between the temporary file's creation and its writer's
// open (see OutputFile::writerOpened). Set once, before the watcher starts, and only in a
// program that watches the signals.
bool signalAfterCreate = false;
// The test hook that makes the file's flush to the disk fail (see OutputFile::commit), as a
// device's error would: the flush is made, and its outcome taken as EIO.
bool failSync = false;
std::mutex hookLock;
std::condition_variable hookChanged;
bool hookRemoved = false; // under hookLock: the watcher has removed the temporary file
bool hookOpened = false;  // under hookLock: the writer has opened it

void setHook (bool& flag)
{
    {
        const std::lock_guard<std::mutex> guard (hookLock);
        flag = true;
    }
    hookChanged.notify_all();
}

void awaitHook (const bool& flag)
{
    std::unique_lock<std::mutex> guard (hookLock);
    hookChanged.wait (guard, [&flag] { return flag; });
}

sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset (&set);
    for (const int s : SIGNALS)
        sigaddset (&set, s);
    return set;
}

void watchSignals (sigset_t set)
{
    int signal = 0;
    while (sigwait (&set, &signal) != 0)
        ;
    pendingLock.lock(); // held to the end: no other temporary file is made meanwhile
    if (!pendingPath.empty())
        ::unlink (pendingPath.c_str());
    if (signalAfterCreate)
    {
        setHook (hookRemoved);
        awaitHook (hookOpened);
    }
    ::signal (signal, SIG_DFL);
    sigset_t one;
    sigemptyset (&one);
    sigaddset (&one, signal);
    pthread_sigmask (SIG_UNBLOCK, &one, nullptr);
    ::raise (signal); // the process ends by it, as it would have without the watcher
    std::_Exit (128 + signal);
}

//==============================================================================
// Writes into a descriptor it does not own, through a buffer: a system call for each buffer's
// worth, and one for a write larger than the buffer. The system's error of a write (or seek)
// that fails is noted in `error` (EIO for a write that makes no progress), and every write
// after it fails too.
class DescriptorStream final : public juce::OutputStream
{
public:
    DescriptorStream (int descriptor, size_t bufferBytes, int& error)
        : m_descriptor (descriptor), m_buffer (bufferBytes), m_error (error)
    {
    }

    ~DescriptorStream() override { flush(); }

    void flush() override
    {
        if (m_used > 0 && m_error == 0)
            writeAll (m_buffer.data(), m_used);
        m_used = 0;
    }

    juce::int64 getPosition() override { return m_position; }

    bool setPosition (juce::int64 position) override
    {
        if (position == m_position)
            return true;
        flush();
        if (m_error != 0 || position < 0)
            return false;
        if (::lseek (m_descriptor, off_t (position), SEEK_SET) < 0)
        {
            m_error = errno;
            return false;
        }
        m_position = position;
        return true;
    }

    bool write (const void* data, size_t bytes) override
    {
        if (m_used + bytes > m_buffer.size())
            flush();
        if (bytes >= m_buffer.size())
        {
            if (m_error == 0)
                writeAll (data, bytes);
        }
        else
        {
            std::memcpy (m_buffer.data() + m_used, data, bytes);
            m_used += bytes;
        }
        m_position += juce::int64 (bytes);
        return m_error == 0;
    }

private:
    void writeAll (const void* data, size_t bytes)
    {
        for (auto* next = static_cast<const char*> (data); bytes > 0;)
        {
            const auto n = ::write (m_descriptor, next, bytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                m_error = n < 0 ? errno : EIO;
                return;
            }
            next += n;
            bytes -= size_t (n);
        }
    }

    int m_descriptor;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    juce::int64 m_position = 0;
    int& m_error;
};

//==============================================================================
// What stands at the path and what writing it replaces.
struct Destination
{
    juce::String error;
    juce::File target;     // the path, or the file a link at it leads to
    int existingMode = -1; // the permissions of the file replaced; -1 when nothing is
};

Destination destinationOf (const juce::File& path, bool replace)
{
    Destination d;
    d.target = path;
    const auto name = path.getFullPathName();
    struct stat info;
    if (::lstat (name.toRawUTF8(), &info) != 0)
    {
        if (errno != ENOENT)
            d.error = "cannot look at " + quoted (name) + ": " + reason (errno);
        else if (!path.getParentDirectory().isDirectory())
            d.error = "the folder of " + quoted (name) + " does not exist";
        return d;
    }

    if (S_ISLNK (info.st_mode))
    {
        if (!replace)
        {
            d.error = existsText (path);
            return d;
        }
        char* resolved = ::realpath (name.toRawUTF8(), nullptr);
        if (resolved == nullptr)
        {
            d.error = quoted (name) + " is a link to nothing";
            return d;
        }
        d.target = juce::File (juce::String::fromUTF8 (resolved));
        std::free (resolved);
        if (::stat (d.target.getFullPathName().toRawUTF8(), &info) != 0)
        {
            d.error = "cannot look at " + quoted (d.target.getFullPathName()) + ": " + reason (errno);
            return d;
        }
    }

    if (S_ISDIR (info.st_mode))
        d.error = quoted (name) + " is a folder";
    else if (!S_ISREG (info.st_mode))
        d.error = quoted (name) + " is not a regular file";
    else if (!replace)
        d.error = existsText (path);
    d.existingMode = int (info.st_mode & 07777);
    return d;
}

// The name of the temporary file beside `target`, before its random part: the target's name,
// hidden, shortened where the folder's longest name would not take it whole.
std::string temporaryStem (const juce::File& target)
{
    constexpr const char* SUFFIX = ".tmp-";
    constexpr size_t RANDOM_CHARACTERS = 6;
    long longest = ::pathconf (target.getParentDirectory().getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = 255;
    std::string name = target.getFileName().toStdString();
    const size_t room = size_t (std::max (longest, 64L)) - 1 - std::strlen (SUFFIX) - RANDOM_CHARACTERS;
    if (name.size() > room)
    {
        // Cut before a character, never inside one (a continuation byte is 10xxxxxx).
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char> (name[cut]) & 0xc0) == 0x80)
            --cut;
        name.resize (cut);
    }
    return "." + name + SUFFIX;
}
} // namespace

//==============================================================================
OutputFile::OutputFile (const juce::File& path) : m_path (path), m_target (path) {}

OutputFile::~OutputFile()
{
    if (m_descriptor >= 0)
        ::close (m_descriptor);
    if (!m_committed && m_temporary != juce::File())
    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        ::unlink (m_temporary.getFullPathName().toRawUTF8());
        pendingPath.clear();
    }
}

juce::String OutputFile::check (const juce::File& path, bool replace) { return destinationOf (path, replace).error; }

juce::String OutputFile::create (bool replace)
{
    const auto destination = destinationOf (m_path, replace);
    if (destination.error.isNotEmpty())
        return destination.error;
    m_target = destination.target;
    m_mode = destination.existingMode;

    const auto folder = m_target.getParentDirectory();
    const auto stem = folder.getFullPathName() + "/" + juce::String::fromUTF8 (temporaryStem (m_target).c_str());
    static const char CHARACTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        auto path = stem;
        for (int i = 0; i < 6; ++i)
            path << CHARACTERS[random.nextInt (int (sizeof CHARACTERS) - 1)];

        int fd = -1;
        {
            // Noted for the signals' watcher in the same step as it is made.
            const std::lock_guard<std::mutex> guard (pendingLock);
            fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0 && watching.load())
                pendingPath = path.toStdString();
        }
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return "cannot write into " + quoted (folder.getFullPathName()) + ": " + reason (errno);
        }
        m_temporary = juce::File (path);
        m_descriptor = fd;
        // A file replaced keeps its permissions; a new one gets those the user's umask gives.
        if (m_mode >= 0 && ::fchmod (fd, mode_t (m_mode)) != 0)
            return "cannot write into " + quoted (folder.getFullPathName()) + ": " + reason (errno);
        if (signalAfterCreate)
        {
            ::kill (::getpid(), SIGTERM);
            awaitHook (hookRemoved);
        }
        return {};
    }
    return "cannot write into " + quoted (folder.getFullPathName());
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream (size_t bufferBytes)
{
    jassert (m_descriptor >= 0);
    return std::make_unique<DescriptorStream> (m_descriptor, bufferBytes, m_writeError);
}

juce::String OutputFile::writeFailure() const
{
    auto text = "writing " + quoted (m_path.getFullPathName()) + " failed";
    if (m_writeError != 0)
        text << ": " << reason (m_writeError);
    return text;
}

juce::String OutputFile::commit (bool replace)
{
    // On the disk before it replaces anything: a crash after the rename leaves either the
    // earlier file or the whole new one at the path, never a short one. A write that fails may
    // show only when the file is flushed or closed.
    if (m_writeError == 0 && (::fsync (m_descriptor) != 0 || failSync))
        m_writeError = failSync ? EIO : errno;
    if (::close (m_descriptor) != 0 && m_writeError == 0)
        m_writeError = errno;
    m_descriptor = -1;
    if (m_writeError != 0)
        return writeFailure();

    // Something may have come to stand at the path while the file was written.
    struct stat info;
    if (!replace && ::lstat (m_path.getFullPathName().toRawUTF8(), &info) == 0)
        return existsText (m_path);
    const std::lock_guard<std::mutex> guard (pendingLock);
    if (::rename (m_temporary.getFullPathName().toRawUTF8(), m_target.getFullPathName().toRawUTF8()) != 0)
        return "cannot replace " + quoted (m_path.getFullPathName()) + ": " + reason (errno);
    m_committed = true;
    pendingPath.clear();
    return {};
}

void OutputFile::writerOpened()
{
    if (signalAfterCreate)
        setHook (hookOpened);
}

void OutputFile::removeTemporaryOnSignals()
{
    if (watching.exchange (true))
        return;
    const char* hook = std::getenv ("LUMBRA_RENDER_TEST_HOOK");
    signalAfterCreate = hook != nullptr && std::strcmp (hook, "signal-after-create") == 0;
    failSync = hook != nullptr && std::strcmp (hook, "fail-sync") == 0;
    // Held back on this thread, and so on every thread it makes from now on; the watcher waits
    // for them.
    const auto set = watchedSignals();
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
    std::thread (watchSignals, set).detach();
}
} // namespace lumbra_host
