#include "SettingsFileLock.h"

#include "ParamList.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

struct SettingsFileLock::Shared
{
    juce::String path;
    // Taken by polling try_lock: the timed waits of the standard library go through calls that
    // ThreadSanitizer does not see, so it would report every release as an error.
    std::recursive_mutex mutex;
    // Guarded by mutex: how often the holding thread has taken the lock, and the descriptor of
    // the lock file while it is held.
    int depth = 0;
    int fd = -1;
};

namespace
{
using Clock = std::chrono::steady_clock;

bool sameFile (const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Waits a little longer each time, up to 4 ms.
void pause (std::chrono::microseconds& wait)
{
    std::this_thread::sleep_for (wait);
    wait = std::min (wait * 2, std::chrono::microseconds (4000));
}

// Takes the advisory lock of the file open at fd, polling until the deadline.
bool lockUntil (int fd, Clock::time_point deadline)
{
    for (auto wait = std::chrono::microseconds (200);;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || Clock::now() >= deadline)
            return false;
        pause (wait);
    }
}

// Opens the lock file and locks it; -1 when that cannot be done before the deadline.
int openLocked (const juce::String& path, Clock::time_point deadline)
{
    const auto* raw = path.toRawUTF8();
    for (;;)
    {
        const int fd = ::open (raw, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0)
            return -1;

        struct stat opened, current;
        if (::fstat (fd, &opened) != 0 || !S_ISREG (opened.st_mode) || !lockUntil (fd, deadline))
        {
            ::close (fd);
            return -1;
        }

        // The holder we waited for removes the file before it lets go: ours is then no longer
        // the one at the path, and the next process would lock another. Start again.
        if (::stat (raw, &current) == 0 && sameFile (opened, current))
            return fd;
        ::close (fd);
        if (Clock::now() >= deadline)
            return -1;
    }
}
} // namespace

SettingsFileLock::Shared& SettingsFileLock::sharedFor (const juce::String& lockPath)
{
    static std::mutex registryGuard;
    static std::map<juce::String, std::unique_ptr<Shared>> registry;

    const std::lock_guard<std::mutex> g (registryGuard);
    auto& entry = registry[lockPath];
    if (entry == nullptr)
    {
        entry = std::make_unique<Shared>();
        entry->path = lockPath;
    }
    return *entry;
}

juce::File SettingsFileLock::lockFileFor (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile ("." + settingsFile.getFileName() + ".lock");
}

SettingsFileLock::SettingsFileLock (const juce::File& settingsFile, int timeoutMs)
{
    if (settingsFile == juce::File() || settingsFile.getFileName().isEmpty())
        return;
    shared = &sharedFor (lockFileFor (settingsFile).getFullPathName());
    held = acquire (timeoutMs);
}

bool SettingsFileLock::acquire (int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
    for (auto wait = std::chrono::microseconds (200); !shared->mutex.try_lock();)
    {
        if (Clock::now() >= deadline)
            return false;
        pause (wait);
    }

    if (shared->depth == 0)
    {
        // A missing maker folder is made, as the write that follows would make it; no other.
        const juce::File folder = juce::File (shared->path).getParentDirectory();
        if (!folder.isDirectory() && folder == juce::File (ParamList::getConfigFileFullPath ({})))
            folder.createDirectory();
        shared->fd = openLocked (shared->path, deadline);
        if (shared->fd < 0)
        {
            shared->mutex.unlock();
            return false;
        }
    }
    ++shared->depth;
    return true;
}

SettingsFileLock::~SettingsFileLock()
{
    if (!held)
        return;

    if (--shared->depth == 0)
    {
        // Removed while still locked, so that nobody locks the old file after us.
        ::unlink (shared->path.toRawUTF8());
        ::close (shared->fd);
        shared->fd = -1;
    }
    shared->mutex.unlock();
}
