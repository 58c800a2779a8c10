#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumbra_test
{
/** A small HTTP/1.1 stand-in for the web services the plug-in talks to. Each test starts its
    own on 127.0.0.1 at a free port (nothing ever leaves the machine), scripts the replies by
    path and reads back the request lines it received.

    One thread accepts connections and one thread serves each connection (one request, then
    the connection closes). The destructor stops it: held and trickling replies end, every
    thread is joined. No JUCE: the code under test is the only JUCE user in a test. */
class LoopbackHttpServer
{
public:
    /** What the server answers for a path. */
    struct Reply
    {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers; // extra response headers
        int delayMs = 0;          // wait before answering
        bool holdOpen = false;    // read the request, then never answer (until stopped or the client leaves)
        bool awaitRelease = false; // read the request, answer only once `release` was called
        int trickleBytes = 0;     // > 0: send the body this many bytes at a time ...
        int trickleIntervalMs = 0; // ... with this pause between the pieces
        bool sendContentLength = true;
    };

    /** Replies for the usual cases. */
    static Reply text (std::string body, int status = 200);
    static Reply status (int code);
    static Reply redirect (const std::string& location, int code = 302);
    static Reply held();
    static Reply trickle (std::string body, int bytes, int intervalMs);

    /** Milliseconds every reply waits before it is sent, beyond its own delay, when
        LUMBRA_TEST_HTTP_HELD_BACK_MS is set (0 otherwise): a server whose thread a loaded machine
        holds back. It forces that order on a test; no test depends on it. */
    static int heldBackMs();

    /** Binds 127.0.0.1 at a port the system picks and starts serving. */
    LoopbackHttpServer();
    ~LoopbackHttpServer();

    LoopbackHttpServer (const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator= (const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }

    /** "http://127.0.0.1:<port>" followed by the path (which should start with "/"). */
    std::string url (const std::string& path) const;

    /** The reply for requests whose path (the part before any "?") equals `path`. */
    void on (const std::string& path, Reply reply);

    /** The reply for paths without one of their own; 404 with a short body at first. */
    void otherwise (Reply reply);

    /** Request lines received so far ("GET /path?query HTTP/1.1"), in order of arrival. */
    std::vector<std::string> requestLines() const;

    /** Waits until at least `count` requests arrived; false after `timeoutMs`. */
    bool waitForRequests (size_t count, int timeoutMs) const;

    /** Lets the replies that await it answer: those waiting now and those to come. */
    void release();

    /** Number of connections being served right now. */
    int openConnections() const { return m_open.load(); }

    /** Ends everything the server does; the destructor calls it. */
    void stop();

    /** A loopback port nobody listens on (bound, then released), for refused connections. */
    static int unusedPort();

private:
    void acceptLoop();
    void serve (int socket);
    bool sleepUnlessStopping (int ms) const;
    Reply replyFor (const std::string& path) const;

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::atomic<int> m_open {0};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_released = false; // guarded by m_lock
    std::map<std::string, Reply> m_replies;
    Reply m_otherwise;
    std::vector<std::string> m_requestLines;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};
} // namespace lumbra_test
