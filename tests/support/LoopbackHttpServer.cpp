/*
 * Answers HTTP requests over real sockets from replies a test has scripted. The constructor binds
 * the listener and starts the accept thread, which gives each connection a thread running serve():
 * read the head, record the request line, look up the reply by path, then wait, hold or send as
 * the reply says. Replies, request lines, the release flag and the connection threads are shared
 * under m_lock. Waits for input, time or release go in short steps that check m_stopping, so
 * stop() can join the threads.
 */
#include "LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace lumbra_test
{
// The variable is read once, at the first call. Text that is no number gives 0 through atoi, and a
// negative value is raised to 0.
int LoopbackHttpServer::heldBackMs()
{
    static const int ms = []
    {
        const char* text = std::getenv ("LUMBRA_TEST_HTTP_HELD_BACK_MS");
        return text == nullptr ? 0 : std::max (0, std::atoi (text));
    }();
    return ms;
}

namespace
{
constexpr int POLL_MS = 20;
constexpr size_t MAX_REQUEST_BYTES = 64 * 1024;

sockaddr_in loopback (int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t)port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}

int boundPort (int socket)
{
    sockaddr_in address {};
    socklen_t length = sizeof (address);
    if (getsockname (socket, (sockaddr*)&address, &length) != 0)
        return 0;
    return ntohs (address.sin_port);
}

// True on a hang-up or socket error too, which poll reports unasked; the recv that follows then
// ends the connection. A failed poll reads as not ready, and the callers try again.
bool readable (int socket, int ms)
{
    pollfd p {socket, POLLIN, 0};
    return poll (&p, 1, ms) > 0;
}

bool sendAll (int socket, const char* data, size_t size)
{
    while (size > 0)
    {
        // A send may take only part of the data. MSG_NOSIGNAL makes a write to a client that has
        // left fail here, where SIGPIPE would by default end the test process.
        const auto sent = send (socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= (size_t)sent;
    }
    return true;
}

const char* reasonPhrase (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}
} // namespace

LoopbackHttpServer::Reply LoopbackHttpServer::text (std::string body, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move (body);
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::status (int code) { return text ({}, code); }

LoopbackHttpServer::Reply LoopbackHttpServer::redirect (const std::string& location, int code)
{
    Reply r = status (code);
    r.headers.emplace_back ("Location", location);
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::held()
{
    Reply r;
    r.holdOpen = true;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::trickle (std::string body, int bytes, int intervalMs)
{
    Reply r = text (std::move (body));
    r.trickleBytes = bytes;
    r.trickleIntervalMs = intervalMs;
    return r;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_otherwise = text ("not found", 404);

    m_listener = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = loopback (0);
    if (m_listener < 0 || bind (m_listener, (const sockaddr*)&address, sizeof (address)) != 0 ||
        listen (m_listener, 16) != 0)
    {
        // The destructor does not run when the constructor throws, so the listener has to be
        // closed here.
        if (m_listener >= 0)
            close (m_listener);
        throw std::runtime_error ("loopback HTTP stand-in: cannot listen on 127.0.0.1");
    }
    m_port = boundPort (m_listener);
    m_acceptor = std::thread ([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

std::string LoopbackHttpServer::url (const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string (m_port) + path;
}

void LoopbackHttpServer::on (const std::string& path, Reply reply)
{
    const std::lock_guard<std::mutex> lock (m_lock);
    m_replies[path] = std::move (reply);
}

void LoopbackHttpServer::otherwise (Reply reply)
{
    const std::lock_guard<std::mutex> lock (m_lock);
    m_otherwise = std::move (reply);
}

std::vector<std::string> LoopbackHttpServer::requestLines() const
{
    const std::lock_guard<std::mutex> lock (m_lock);
    return m_requestLines;
}

bool LoopbackHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (m_lock);
    return m_changed.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                               [&] { return m_requestLines.size() >= count; });
}

void LoopbackHttpServer::release()
{
    {
        const std::lock_guard<std::mutex> lock (m_lock);
        // Changed under the lock the waiters hold while they check it, so the notice cannot fall
        // between their check and their wait.
        m_released = true;
    }
    m_changed.notify_all();
}

void LoopbackHttpServer::stop()
{
    // Only the first call does the work: the destructor after an explicit stop() must not join or
    // close again.
    if (m_stopping.exchange (true))
        return;

    // The acceptor goes first: once it has ended, no connection can be added to the list taken
    // below, and nothing polls the listener any more.
    if (m_acceptor.joinable())
        m_acceptor.join();

    std::vector<std::thread> connections;
    {
        // Taken out under the lock but joined without it: connection threads need m_lock to record
        // a request or find a reply, so joining while holding it could deadlock.
        const std::lock_guard<std::mutex> lock (m_lock);
        connections.swap (m_connections);
    }
    for (auto& t : connections)
        t.join();

    close (m_listener);
}

int LoopbackHttpServer::unusedPort()
{
    const int s = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = loopback (0);
    int port = 0;
    if (s >= 0 && bind (s, (const sockaddr*)&address, sizeof (address)) == 0)
        port = boundPort (s);
    if (s >= 0)
        close (s);
    return port;
}

void LoopbackHttpServer::acceptLoop()
{
    while (!m_stopping)
    {
        if (!readable (m_listener, POLL_MS))
            continue;

        const int client = accept4 (m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;

        const std::lock_guard<std::mutex> lock (m_lock);
        // Counted before the connection's thread starts, so openConnections() does not depend on
        // when that thread first runs. Ended threads stay in the list until stop() joins them.
        ++m_open;
        m_connections.emplace_back ([this, client] {
            serve (client);
            close (client);
            --m_open;
        });
    }
}

bool LoopbackHttpServer::sleepUnlessStopping (int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    while (!m_stopping)
    {
        if (std::chrono::steady_clock::now() >= end)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return false;
}

LoopbackHttpServer::Reply LoopbackHttpServer::replyFor (const std::string& path) const
{
    const std::lock_guard<std::mutex> lock (m_lock);
    const auto found = m_replies.find (path);
    // Returned as a copy, so serve() can use it without the lock while a test scripts another
    // reply.
    return found != m_replies.end() ? found->second : m_otherwise;
}

void LoopbackHttpServer::serve (int client)
{
    // The request head: up to the empty line.
    std::string request;
    while (!m_stopping && request.find ("\r\n\r\n") == std::string::npos && request.size() < MAX_REQUEST_BYTES)
    {
        if (!readable (client, POLL_MS))
            continue;
        char buffer[4096];
        const auto got = recv (client, buffer, sizeof (buffer), 0);
        if (got <= 0)
            return;
        request.append (buffer, (size_t)got);
    }
    if (m_stopping)
        return;

    const auto requestLine = request.substr (0, request.find ("\r\n"));
    {
        const std::lock_guard<std::mutex> lock (m_lock);
        // Recorded before any wait or answer, so waitForRequests() also sees requests whose reply
        // is delayed or held.
        m_requestLines.push_back (requestLine);
    }
    m_changed.notify_all();

    // "GET /path?query HTTP/1.1" -> "/path"
    const auto target = requestLine.substr (requestLine.find (' ') + 1);
    const auto path = target.substr (0, target.find_first_of ("? "));
    const auto reply = replyFor (path);

    if (reply.awaitRelease)
    {
        // The wait is timed because stop() sets m_stopping without notifying m_changed; an untimed
        // wait would keep its join from ending.
        std::unique_lock<std::mutex> lock (m_lock);
        while (!m_released && !m_stopping)
            m_changed.wait_for (lock, std::chrono::milliseconds (POLL_MS));
        if (!m_released)
            return;
    }
    const auto delay = reply.delayMs + heldBackMs();
    if (delay > 0 && !sleepUnlessStopping (delay))
        return;

    if (reply.holdOpen)
    {
        // Until the server stops or the client hangs up.
        while (!m_stopping)
        {
            if (!readable (client, POLL_MS))
                continue;
            char buffer[256];
            // Further input is read and dropped: left unread, it would keep the socket readable,
            // and this loop would spin without seeing the hang-up behind it.
            if (recv (client, buffer, sizeof (buffer), 0) <= 0)
                return;
        }
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonPhrase (reply.status) + "\r\n";
    if (reply.sendContentLength)
        head += "Content-Length: " + std::to_string (reply.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (!sendAll (client, head.data(), head.size()))
        return;

    if (reply.trickleBytes <= 0)
    {
        sendAll (client, reply.body.data(), reply.body.size());
    }
    else
    {
        for (size_t at = 0; at < reply.body.size() && !m_stopping; at += (size_t)reply.trickleBytes)
        {
            // The last piece may be shorter: 10 bytes with trickleBytes 4 go out as 4, 4 and 2.
            // The pause follows the last piece too.
            const auto piece = std::min ((size_t)reply.trickleBytes, reply.body.size() - at);
            if (!sendAll (client, reply.body.data() + at, piece) || !sleepUnlessStopping (reply.trickleIntervalMs))
                return;
        }
    }
    // Tells the client that the body has ended, which it can learn in no other way when
    // Content-Length was left out.
    shutdown (client, SHUT_WR);
}
} // namespace lumbra_test
