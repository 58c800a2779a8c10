#include "SplitRepeats.h"

#include "ThisProgram.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <utility>
#include <vector>

namespace
{
template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

using Recv = ssize_t (*) (int, void*, size_t, int);
using RecvMsg = ssize_t (*) (int, msghdr*, int);
using Poll = int (*) (pollfd*, nfds_t, int);

Recv realRecv()
{
    static const auto real = next<Recv> ("recv");
    return real;
}

RecvMsg realRecvMsg()
{
    static const auto real = next<RecvMsg> ("recvmsg");
    return real;
}

Poll realPoll()
{
    static const auto real = next<Poll> ("poll");
    return real;
}

// The server's packets, in the client's byte order: the setup reply's head is 8 bytes and its
// length (in 4-byte units of what follows) stands at byte 6; every packet after it has a head of
// 32 bytes, and a reply (type 1) and a generic event (type 35, also when sent) carry the length
// at byte 4 in 4-byte units after the head. A key event: its key code at byte 1, its time at
// byte 4, its event window at byte 12.
constexpr uint8_t REPLY = 1;
constexpr uint8_t KEY_PRESS = 2;
constexpr uint8_t KEY_RELEASE = 3;
constexpr uint8_t GENERIC_EVENT = 35;
constexpr size_t SETUP_HEAD = 8;
constexpr size_t PACKET_HEAD = 32;

template <typename Number>
Number numberAt (const unsigned char* bytes)
{
    Number number;
    std::memcpy (&number, bytes, sizeof number);
    return number;
}

// A key event the server made (not one a client sent), or none (type 0).
struct KeyEvent
{
    uint8_t type = 0;
    uint8_t key = 0;
    uint32_t time = 0;
    uint32_t window = 0;
};

// Where the stream from the server to one client stands.
struct Stream
{
    bool fromServer = false; // a connection to an X server
    bool setupRead = false;
    unsigned char setup[12]{}; // the setup's release number, resource ID base and mask
    size_t setupKept = 0;
    bool inSetup = false;
    unsigned char head[PACKET_HEAD]{};
    size_t headRead = 0;            // bytes of the current head read
    uint64_t bodyLeft = 0;          // bytes after the head still to come
    KeyEvent last;                  // the last whole packet, as a key event
    bool releaseWithClient = false; // the client's bytes end with a whole release
    bool pressHeld = false;
};

// Whether the stream is the connection of the client that made the window: the window's ID is
// one of the IDs the server gave the client in its setup.
bool madeBy (const Stream& stream, uint32_t window)
{
    if (stream.setupKept < sizeof stream.setup)
        return false;
    const auto base = numberAt<uint32_t> (stream.setup + 4);
    const auto mask = numberAt<uint32_t> (stream.setup + 8);
    return (window & ~mask) == base;
}

// Follows `size` bytes of the stream. With a window, stops at the start of a press of the
// window's that is held back (see SplitRepeats.h) and returns its offset, the stream standing
// before it; returns `size` otherwise.
size_t follow (Stream& stream, const unsigned char* bytes, size_t size, uint32_t window)
{
    size_t at = 0;
    while (at < size)
    {
        if (stream.bodyLeft > 0)
        {
            const auto taken = size_t (std::min<uint64_t> (stream.bodyLeft, size - at));
            if (stream.inSetup)
            {
                const auto kept = std::min (sizeof stream.setup - stream.setupKept, taken);
                std::memcpy (stream.setup + stream.setupKept, bytes + at, kept);
                stream.setupKept += kept;
            }
            stream.bodyLeft -= taken;
            at += taken;
            continue;
        }

        const auto headSize = stream.setupRead ? PACKET_HEAD : SETUP_HEAD;
        const auto start = at;
        const auto startsHere = stream.headRead == 0;
        const auto taken = std::min (headSize - stream.headRead, size - at);
        std::memcpy (stream.head + stream.headRead, bytes + at, taken);
        stream.headRead += taken;
        at += taken;
        if (stream.headRead < headSize)
            break;
        stream.headRead = 0;

        if (!stream.setupRead)
        {
            stream.setupRead = stream.inSetup = true;
            stream.bodyLeft = 4 * uint64_t (numberAt<uint16_t> (stream.head + 6));
            stream.last = {};
            continue;
        }
        stream.inSetup = false;

        const auto type = stream.head[0];
        KeyEvent key;
        if (type == KEY_PRESS || type == KEY_RELEASE)
            key = {type, stream.head[1], numberAt<uint32_t> (stream.head + 4), numberAt<uint32_t> (stream.head + 12)};

        const auto& release = stream.last;
        if (window != 0 && madeBy (stream, window) && startsHere && key.type == KEY_PRESS && key.window == window &&
            release.type == KEY_RELEASE && release.window == window && release.key == key.key &&
            release.time == key.time && (start > 0 || stream.releaseWithClient))
            return start;

        stream.bodyLeft =
            type == REPLY || (type & 0x7f) == GENERIC_EVENT ? 4 * uint64_t (numberAt<uint32_t> (stream.head + 4)) : 0;
        stream.last = key;
    }
    return size;
}

std::mutex streamsLock;
std::map<ino_t, Stream> streams; // by the socket's inode
std::atomic<uint32_t> splitWindow{0};
std::atomic<int> heldPresses{0};

// Whether the socket is connected to an X server's (by path or in the abstract namespace:
// /tmp/.X11-unix/X<display>); empty while it is connected to nothing.
std::optional<bool> isXConnection (int fd)
{
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (::getpeername (fd, reinterpret_cast<sockaddr*> (&peer), &length) != 0)
        return std::nullopt;
    if (peer.sun_family != AF_UNIX || length <= offsetof (sockaddr_un, sun_path))
        return false;
    static constexpr char SOCKET[] = "/.X11-unix/X";
    return ::memmem (peer.sun_path, length - offsetof (sockaddr_un, sun_path), SOCKET, sizeof SOCKET - 1) != nullptr;
}

// The stream of a connection to an X server, followed from its first read (`reading`: the
// caller reads it now); null for any other descriptor. Called with streamsLock held.
Stream* xStream (int fd, bool reading)
{
    struct stat info
    {
    };
    if (::fstat (fd, &info) != 0 || !S_ISSOCK (info.st_mode))
        return nullptr;
    if (const auto found = streams.find (info.st_ino); found != streams.end())
        return found->second.fromServer ? &found->second : nullptr;
    if (!reading)
        return nullptr;
    const auto connected = isXConnection (fd);
    if (!connected)
        return nullptr;
    auto& stream = streams[info.st_ino];
    stream.fromServer = *connected;
    return stream.fromServer ? &stream : nullptr;
}

// The client has had these bytes.
void given (Stream& stream, const unsigned char* bytes, size_t size)
{
    follow (stream, bytes, size, 0);
    stream.releaseWithClient = stream.headRead == 0 && stream.bodyLeft == 0 && stream.last.type == KEY_RELEASE;
    stream.pressHeld = false;
}

void holdPress (Stream& stream)
{
    if (!std::exchange (stream.pressHeld, true))
        heldPresses.fetch_add (1);
}
} // namespace

#define LUMBRA_EXPORTED __attribute__ ((visibility ("default")))

extern "C" LUMBRA_EXPORTED ssize_t recv (int fd, void* buffer, size_t size, int flags)
{
    if ((flags & MSG_PEEK) != 0)
        return realRecv() (fd, buffer, size, flags);
    std::unique_lock<std::mutex> lock (streamsLock);
    auto* stream = xStream (fd, true);
    if (stream == nullptr)
    {
        lock.unlock();
        return realRecv() (fd, buffer, size, flags);
    }
    // libxcb reads the setup and the rest of a long packet so: never into a key event.
    const auto received = realRecv() (fd, buffer, size, flags);
    if (received > 0)
        given (*stream, static_cast<const unsigned char*> (buffer), size_t (received));
    return received;
}

extern "C" LUMBRA_EXPORTED ssize_t recvmsg (int fd, msghdr* message, int flags)
{
    if (message == nullptr || (flags & MSG_PEEK) != 0)
        return realRecvMsg() (fd, message, flags);
    std::unique_lock<std::mutex> lock (streamsLock);
    auto* stream = xStream (fd, true);
    if (stream == nullptr)
    {
        lock.unlock();
        return realRecvMsg() (fd, message, flags);
    }

    size_t wanted = 0;
    for (size_t i = 0; i < message->msg_iovlen; ++i)
        wanted += message->msg_iov[i].iov_len;

    // What the client may have: with a window to split, what is there now (libxcb's descriptor
    // does not block), up to a held press; a press's head is looked at in full also when the
    // client's buffer ends inside it.
    auto allowed = wanted;
    auto holding = false;
    if (const auto window = splitWindow.load(); window != 0 && wanted > 0)
    {
        std::vector<unsigned char> ahead (wanted + PACKET_HEAD);
        const auto peeked = realRecv() (fd, ahead.data(), ahead.size(), MSG_PEEK | MSG_DONTWAIT);
        if (peeked <= 0)
            return peeked;
        auto after = *stream;
        const auto upTo = follow (after, ahead.data(), size_t (peeked), window);
        if (upTo == 0)
        {
            holdPress (*stream);
            errno = EAGAIN;
            return -1;
        }
        allowed = std::min (wanted, upTo);
        holding = upTo < size_t (peeked) && upTo < wanted;
    }

    std::vector<iovec> buffers (message->msg_iov, message->msg_iov + message->msg_iovlen);
    auto left = allowed;
    for (auto& buffer : buffers)
    {
        buffer.iov_len = std::min (buffer.iov_len, left);
        left -= buffer.iov_len;
    }
    auto limited = *message;
    limited.msg_iov = buffers.data();
    const auto received = realRecvMsg() (fd, &limited, flags);
    message->msg_namelen = limited.msg_namelen;
    message->msg_controllen = limited.msg_controllen;
    message->msg_flags = limited.msg_flags;
    if (received <= 0)
        return received;

    auto followed = size_t (received);
    for (const auto& buffer : buffers)
    {
        const auto part = std::min (buffer.iov_len, followed);
        given (*stream, static_cast<const unsigned char*> (buffer.iov_base), part);
        followed -= part;
    }
    if (holding && size_t (received) == allowed)
        holdPress (*stream);
    return received;
}

extern "C" LUMBRA_EXPORTED int poll (pollfd* descriptors, nfds_t count, int timeoutMs)
{
    if (splitWindow.load() != 0 && descriptors != nullptr)
    {
        // The host's run loop, or libxcb waiting for input, takes a held press.
        const auto fromThisProgram = lumbra_test::isThisProgram (__builtin_return_address (0));
        const std::lock_guard<std::mutex> lock (streamsLock);
        for (nfds_t i = 0; i < count; ++i)
        {
            const auto& descriptor = descriptors[i];
            const auto forInputOnly = (descriptor.events & POLLIN) != 0 && (descriptor.events & POLLOUT) == 0;
            if (descriptor.fd < 0 || !(fromThisProgram || forInputOnly))
                continue;
            if (auto* stream = xStream (descriptor.fd, false))
                stream->releaseWithClient = false;
        }
    }
    return realPoll() (descriptors, count, timeoutMs);
}

namespace lumbra_host::testing
{
SplitRepeats::SplitRepeats (unsigned long window) { splitWindow = uint32_t (window); }

SplitRepeats::~SplitRepeats() { splitWindow = 0; }

int SplitRepeats::pressesHeldBack() { return heldPresses.load(); }
} // namespace lumbra_host::testing
