#include "UrlWorker.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// Every worker of the process that may still run. A worker is kept here until its thread has
// ended, so its owner can go first; what still runs when JUCE shuts down (a message-thread
// hook) or when the library unloads (this object's destruction) is cancelled and joined.
class Workers
{
public:
    static Workers& get()
    {
        static Workers workers;
        return workers;
    }

    ~Workers() { cancelAndWaitForAll(); }

    void add (std::shared_ptr<UrlWorker> worker)
    {
        const std::lock_guard<std::mutex> lock (m_lock);
        reap();
        m_workers.push_back (std::move (worker));
    }

    std::vector<std::shared_ptr<UrlWorker>> snapshot()
    {
        const std::lock_guard<std::mutex> lock (m_lock);
        reap();
        return m_workers;
    }

    void cancelAndWaitForAll()
    {
        auto running = snapshot();
        for (auto& w : running)
            w->cancel();

        // A cancelled transfer ends within about a second (a stalled socket wait of the
        // transport); the limit only guards against a transport that does not end at all.
        if (!UrlWorker::waitForAll (30000))
        {
            // Never delete a running thread: leave what still runs alive for good.
            const std::lock_guard<std::mutex> lock (m_lock);
            for (auto& w : m_workers)
                if (w->isRunning())
                    new std::shared_ptr<UrlWorker> (w);
        }
        const std::lock_guard<std::mutex> lock (m_lock);
        m_workers.clear();
    }

private:
    void reap()
    {
        m_workers.erase (std::remove_if (m_workers.begin(), m_workers.end(),
                                         [] (const auto& w) { return !w->isRunning(); }),
                         m_workers.end());
    }

    std::mutex m_lock;
    std::vector<std::shared_ptr<UrlWorker>> m_workers;
};

// The pixel count a PNG, GIF or JPEG header declares; -1 when the data is none of them (the
// decoder then finds nothing either). A small body can declare a huge picture: its size is
// checked before anything is decoded.
juce::int64 declaredPixels (const juce::MemoryBlock& data)
{
    const auto* b = static_cast<const juce::uint8*> (data.getData());
    const size_t n = data.getSize();
    const auto be16 = [b] (size_t i) { return (juce::int64)((b[i] << 8) | b[i + 1]); };
    const auto be32 = [be16] (size_t i) { return (be16 (i) << 16) | be16 (i + 2); };
    const auto le16 = [b] (size_t i) { return (juce::int64)(b[i] | (b[i + 1] << 8)); };

    if (n >= 24 && memcmp (b, "\x89PNG\r\n\x1a\n", 8) == 0)
        return be32 (16) * be32 (20);
    if (n >= 10 && memcmp (b, "GIF8", 4) == 0)
        return le16 (6) * le16 (8);
    if (n >= 4 && b[0] == 0xff && b[1] == 0xd8)
    {
        // The first start-of-frame segment holds height and width.
        for (size_t i = 2; i + 9 < n;)
        {
            if (b[i] != 0xff)
                return -1;
            const int marker = b[i + 1];
            const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (startOfFrame)
                return be16 (i + 5) * be16 (i + 7);
            i += 2 + (size_t)be16 (i + 2);
        }
    }
    return -1;
}

// Joins the workers before JUCE's message manager goes, so no worker posts to a message queue
// that is being taken down. Made on the message thread with the first request of a JUCE
// session (JUCE deletes it at shut-down).
class ShutdownHook : private juce::DeletedAtShutdown
{
public:
    static void ensure()
    {
        JUCE_ASSERT_MESSAGE_THREAD
        if (instance == nullptr)
            instance = new ShutdownHook();
    }

    ~ShutdownHook() override
    {
        instance = nullptr;
        Workers::get().cancelAndWaitForAll();
    }

private:
    ShutdownHook() = default;
    static inline ShutdownHook* instance = nullptr;
};
} // namespace

//==============================================================================
// Sleeps until the request's deadline and cuts the transfer if it is still running then.
class UrlWorker::Deadline : private juce::Thread
{
public:
    Deadline (UrlWorker& worker, int timeoutMs) : juce::Thread ("url deadline"), m_worker (worker), m_timeout (timeoutMs)
    {
        startThread();
    }

    ~Deadline() override { stopThread (10000); }

private:
    void run() override
    {
        if (beforeDeadlineForTests)
            beforeDeadlineForTests (*m_worker.m_request);
        if (!wait (m_timeout) && !threadShouldExit())
        {
            m_worker.m_timed_out = true;
            m_worker.cutTransfer();
        }
    }

    UrlWorker& m_worker;
    const int m_timeout;
};

//==============================================================================
std::shared_ptr<UrlWorker> UrlWorker::start (std::shared_ptr<UrlRequest> request, Report report, Progress progress)
{
    ShutdownHook::ensure();
    std::shared_ptr<UrlWorker> worker (new UrlWorker (std::move (request), std::move (report), std::move (progress)));
    Workers::get().add (worker);
    worker->startThread();
    return worker;
}

UrlWorker::UrlWorker (std::shared_ptr<UrlRequest> request, Report report, Progress progress)
    : juce::Thread ("url"), m_request (std::move (request)), m_report (std::move (report)), m_progress (std::move (progress))
{
}

UrlWorker::~UrlWorker()
{
    // Only the list of workers drops the last reference, and only once the thread has ended.
    jassert (!isThreadRunning());
}

void UrlWorker::cancel()
{
    m_request->stopped = true;
    signalThreadShouldExit();
    cutTransfer();
}

void UrlWorker::cutTransfer()
{
    const juce::ScopedLock lock (m_stream_lock);
    if (m_stream != nullptr)
        m_stream->cancel();
}

bool UrlWorker::waitForAll (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (numRunning() > 0)
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

int UrlWorker::numRunning() { return (int)Workers::get().snapshot().size(); }

void UrlWorker::cancelAndWaitForAll() { Workers::get().cancelAndWaitForAll(); }

void UrlWorker::run()
{
    m_request->statusCode = 0;
    auto outcome = transfer();
    if (afterTransferForTests)
        afterTransferForTests();
    if (!m_request->isCancelled() && !threadShouldExit())
        m_report (std::move (outcome));
}

UrlOutcome UrlWorker::transfer()
{
    UrlOutcome outcome;
    const auto& limits = m_request->limits;

    // Web addresses only: JUCE's streams would read a file:// address from the disk.
    const auto scheme = m_request->url.getScheme().toLowerCase();
    if (scheme != "http" && scheme != "https")
        return outcome;

    const Deadline deadline (*this, limits.requestTimeoutMs);

    juce::WebInputStream stream (m_request->url, false);
    stream.withConnectionTimeout (limits.connectTimeoutMs).withNumRedirectsToFollow (limits.maxRedirects);
    {
        const juce::ScopedLock lock (m_stream_lock);
        m_stream = &stream;
    }
    // A cancel that came before the stream was there.
    if (m_request->isCancelled() || threadShouldExit())
        stream.cancel();

    const bool connected = stream.connect (nullptr);
    outcome.statusCode = juce::jmax (0, stream.getStatusCode());
    m_request->statusCode = outcome.statusCode;

    juce::MemoryBlock body;
    const size_t cap = m_request->image ? limits.maxImageBytes : limits.maxTextBytes;
    const bool complete = connected && !stream.isError() && readBody (stream, body, cap);
    {
        const juce::ScopedLock lock (m_stream_lock);
        m_stream = nullptr;
    }

    if (!complete)
        return outcome;

    if (m_request->image)
    {
        if (declaredPixels (body) <= limits.maxImagePixels)
        {
            try
            {
                outcome.image = juce::ImageFileFormat::loadFrom (body.getData(), body.getSize());
            }
            catch (const std::exception&)
            {
                outcome.image = {}; // out of memory while decoding: no picture
            }
        }
        outcome.succeeded = outcome.image.isValid();
    }
    else
    {
        outcome.text = juce::String::createStringFromData (body.getData(), (int)body.getSize());
        outcome.succeeded = outcome.text.isNotEmpty() && outcome.statusCode < 400;
    }
    return outcome;
}

bool UrlWorker::readBody (juce::WebInputStream& stream, juce::MemoryBlock& body, size_t cap)
{
    const auto total = stream.getTotalLength();
    if (total > (juce::int64)cap)
        return false;

    constexpr int pieceSize = 8192;
    char piece[pieceSize];
    float reported = 0.0f;

    for (;;)
    {
        if (m_request->isCancelled() || threadShouldExit() || m_timed_out)
            return false;

        const int got = stream.read (piece, pieceSize);
        if (got <= 0)
            break;
        if (body.getSize() + (size_t)got > cap)
            return false;
        body.append (piece, (size_t)got);

        if (m_progress && total > 0)
        {
            const auto done = (float)((double)body.getSize() / (double)total);
            if (done - reported >= 0.01f || done >= 1.0f)
            {
                reported = done;
                m_progress (done);
            }
        }
    }

    // A transfer that broke off (or was cut at its deadline) is not a body.
    return !stream.isError() && !m_timed_out && !m_request->isCancelled();
}
