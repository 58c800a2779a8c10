#pragma once

// Hostile things to find where a settings file belongs, and a look at what stands there that
// never opens it: for the tests that check such files are neither read in a way that can hang
// nor replaced.
//
// A FIFO can never hang a test: the case keeps it open for reading and writing (which on
// Linux never blocks), so code that wrongly opens it gets past the open, and runWithin closes
// that end once its time is up, so code that then waits for data sees the end of the stream
// and the test fails instead of hanging.

#include "ConfigFile.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace settings_files
{
// What stands at a path, as lstat, readlink and (for a regular file only) reading show it.
struct Snapshot
{
    bool exists = false;
    mode_t mode = 0;
    juce::String linkTarget;
    juce::MemoryBlock content;

    bool operator== (const Snapshot& o) const
    {
        return exists == o.exists && mode == o.mode && linkTarget == o.linkTarget && content == o.content;
    }
    bool operator!= (const Snapshot& o) const { return !(*this == o); }

    static Snapshot of (const juce::File& f)
    {
        Snapshot s;
        struct stat info;
        const auto path = f.getFullPathName();
        if (::lstat (path.toRawUTF8(), &info) != 0)
            return s;
        s.exists = true;
        s.mode = info.st_mode;
        if (S_ISLNK (info.st_mode))
        {
            char buffer[4096] = {};
            const auto n = ::readlink (path.toRawUTF8(), buffer, sizeof (buffer) - 1);
            s.linkTarget = juce::String::fromUTF8 (buffer, (int)juce::jmax ((ssize_t)0, n));
        }
        else if (S_ISREG (info.st_mode))
        {
            f.loadFileAsData (s.content);
        }
        return s;
    }
};

// Sections with attributes named n different ways in all, the section names counted.
inline juce::MemoryBlock distinctNames (int n)
{
    std::string s = "<QuorvaneLabs>";
    for (int i = 0; i < n - 1; i += 100)
    {
        s += "<s" + std::to_string (i);
        for (int k = i + 1; k < std::min (n - 1, i + 100); ++k)
            s += " a" + std::to_string (k) + "=\"\"";
        s += "/>";
    }
    s += "</QuorvaneLabs>";
    return {s.data(), s.size()};
}

// n attributes in all, in sections of 4,000 of the same few thousand names.
inline juce::MemoryBlock totalAttributes (int n)
{
    std::string s = "<QuorvaneLabs>";
    for (int done = 0; done < n;)
    {
        s += "<s";
        for (int k = 0; k < 4000 && done < n; ++k, ++done)
            s += " a" + std::to_string (k) + "=\"\"";
        s += "/>";
    }
    s += "</QuorvaneLabs>";
    return {s.data(), s.size()};
}

// Nesting n levels deep inside the root. (Built in a std::string: appending to a juce::String
// looks for its end every time.)
inline juce::MemoryBlock nested (int n)
{
    std::string s = "<QuorvaneLabs>";
    s.reserve ((size_t)(7 * n + 64));
    for (int i = 0; i < n; ++i)
        s += "<a>";
    for (int i = 0; i < n; ++i)
        s += "</a>";
    s += "</QuorvaneLabs>";
    return {s.data(), s.size()};
}

// One section with n attributes.
inline juce::MemoryBlock manyAttributes (int n)
{
    std::string s = "<QuorvaneLabs><theme";
    for (int i = 0; i < n; ++i)
        s += " a" + std::to_string (i) + "=\"\"";
    s += "/></QuorvaneLabs>";
    return {s.data(), s.size()};
}

// A well-formed file just past the bound of a settings file's size.
inline juce::MemoryBlock hugeValidFile()
{
    juce::MemoryBlock block;
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorvaneLabs><theme selected=\"";
    const juce::String tail = "\"/></QuorvaneLabs>\n";
    block.append (head.toRawUTF8(), head.getNumBytesAsUTF8());
    const std::vector<char> filler (ConfigFile::MAX_FILE_BYTES + 1, 'x');
    block.append (filler.data(), filler.size());
    block.append (tail.toRawUTF8(), tail.getNumBytesAsUTF8());
    return block;
}

inline juce::MemoryBlock binaryGarbage()
{
    juce::MemoryBlock block;
    juce::Random random (18);
    for (int i = 0; i < 4096; ++i)
    {
        const char c = (char)random.nextInt (256);
        block.append (&c, 1);
    }
    return block;
}

enum class Kind
{
    bytes,      // a regular file with these bytes
    fifo,       // a named pipe
    deviceLink, // a link to /dev/zero
    folder,     // a folder
    deadLink    // a link to nothing
};

struct Case
{
    const char* what;
    Kind kind;
    juce::MemoryBlock bytes;
};

inline juce::MemoryBlock bytesOf (const juce::String& text) { return {text.toRawUTF8(), text.getNumBytesAsUTF8()}; }

inline juce::MemoryBlock rawBytes (const std::string& bytes) { return {bytes.data(), bytes.size()}; }

inline juce::MemoryBlock withNulAfter (const juce::String& text)
{
    auto block = bytesOf (text);
    block.append ("\0<rest/>", 8);
    return block;
}

inline std::vector<Case> hostileCases()
{
    return {
        {"30,000 levels deep", Kind::bytes, nested (30000)},
        {"1,000,000 levels deep", Kind::bytes, nested (1000000)},
        {"huge valid file", Kind::bytes, hugeValidFile()},
        {"200,000 attributes in one section", Kind::bytes, manyAttributes (200000)},
        {"4,097 distinct names", Kind::bytes, distinctNames (4097)},
        {"65,537 attributes in all", Kind::bytes, totalAttributes (65537)},
        {"document type declaration", Kind::bytes,
         bytesOf ("<?xml version=\"1.0\"?>\n<!DOCTYPE QuorvaneLabs [<!ENTITY a \"b\">]>\n<QuorvaneLabs/>\n")},
        {"binary garbage", Kind::bytes, binaryGarbage()},
        {"readable head, then a NUL", Kind::bytes, withNulAfter ("<QuorvaneLabs/>")},
        // Reads as <presets/> to a decoder that takes overlong forms.
        {"'<' in an overlong form", Kind::bytes,
         rawBytes ("<QuorvaneLabs><mouseSensitivity>150</mouseSensitivity>\xc0\xbcpresets/></QuorvaneLabs>")},
        {"FIFO", Kind::fifo, {}},
        {"link to a device", Kind::deviceLink, {}},
        {"folder", Kind::folder, {}},
        {"link to nothing", Kind::deadLink, {}},
    };
}

// Puts the case at the path (the maker folder must exist). For a FIFO, holds it open as the
// header describes until the object goes.
class Placed
{
public:
    Placed (const Case& c, const juce::File& path) : file (path)
    {
        const auto p = path.getFullPathName();
        switch (c.kind)
        {
            case Kind::bytes:
                ok = path.replaceWithData (c.bytes.getData(), c.bytes.getSize());
                break;
            case Kind::fifo:
                std::signal (SIGPIPE, SIG_IGN);
                ok = ::mkfifo (p.toRawUTF8(), 0644) == 0;
                fifo = ok ? ::open (p.toRawUTF8(), O_RDWR | O_NONBLOCK) : -1;
                ok = fifo >= 0;
                break;
            case Kind::deviceLink:
                ok = ::symlink ("/dev/zero", p.toRawUTF8()) == 0;
                break;
            case Kind::folder:
                ok = path.createDirectory().wasOk() && path.getChildFile ("inside").replaceWithText ("kept");
                break;
            case Kind::deadLink:
                ok = ::symlink ((p + ".nowhere").toRawUTF8(), p.toRawUTF8()) == 0;
                break;
        }
    }

    ~Placed()
    {
        closeFifo();
        struct stat info;
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode))
            file.deleteRecursively();
        else
            ::unlink (file.getFullPathName().toRawUTF8());
    }

    bool isOk() const { return ok; }

    // Runs fn; true when it returned within the limit. Past the limit the FIFO's held end is
    // closed, so a reader blocked on it gets the end of the stream, and from then on every
    // reader that waits in opening it is let through to the end of the stream as well.
    bool runWithin (std::chrono::seconds limit, const std::function<void()>& fn)
    {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::atomic<bool> expired{false};
        std::thread watchdog (
            [&]
            {
                std::unique_lock<std::mutex> l (m);
                if (cv.wait_for (l, limit, [&] { return done; }))
                    return;
                expired = true;
                closeFifo();
                while (!cv.wait_for (l, std::chrono::milliseconds (10), [&] { return done; }))
                {
                    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close (fd);
                }
            });
        fn();
        {
            const std::lock_guard<std::mutex> l (m);
            done = true;
        }
        cv.notify_all();
        watchdog.join();
        return !expired;
    }

private:
    void closeFifo()
    {
        const int fd = fifo.exchange (-1);
        if (fd >= 0)
            ::close (fd);
    }

    juce::File file;
    bool ok = false;
    std::atomic<int> fifo{-1};
};
} // namespace settings_files
