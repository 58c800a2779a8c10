#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <memory>

/** Limits of one web request. The defaults are the ones every request of the editor uses. */
struct UrlLimits
{
    int connectTimeoutMs = 5000;  // connecting, and how long the transfer may stall
    int requestTimeoutMs = 15000; // the whole request, redirects and body included
    int maxRedirects = 5;
    size_t maxTextBytes = 64 * 1024;       // a longer text body is a fault
    size_t maxImageBytes = 8 * 1024 * 1024; // a longer image body gives an invalid image
    juce::int64 maxImagePixels = 4096 * 4096; // a picture declaring more is not decoded
};

/** One request, shared by the object that asked for it, the worker that performs it and the
    reports the worker posts, so that each of them may outlive the others. */
struct UrlRequest
{
    juce::URL url;
    bool image = false;
    UrlLimits limits;

    std::atomic<bool> abortFlag {false}; // the caller aborted: the worker stops and reports nothing
    std::atomic<bool> stopped {false};   // the caller stopped or went: nothing is reported
    std::atomic<int> statusCode {-1};    // -1 accepted, 0 worker started, then the HTTP status

    bool isCancelled() const { return abortFlag.load() || stopped.load(); }
};

/** What a finished request hands to the message thread. */
struct UrlOutcome
{
    int statusCode = 0;
    bool succeeded = false; // text: status below 400, a complete body within the cap, not empty
    juce::String text;
    juce::Image image;      // image requests: invalid when loading or decoding failed
};

/** The worker thread ("url") of one request. It reads the body in pieces, enforces the
    request's limits, and hands its outcome (and, for text requests, its progress) to the
    `report` and `progress` functions, which post to the message thread; a cancelled request
    reports nothing.

    Ending a worker never waits: `cancel` marks the request cancelled and cuts the transfer
    (juce::WebInputStream::cancel) and returns. The worker then ends on its own, within its
    time-outs, and is kept alive meanwhile by the process-wide list of workers, which joins
    whatever still runs when JUCE shuts down or the library unloads (`waitForAll`).

    Cost: one thread for the request plus one that sleeps until its deadline; the body is
    held in memory up to its cap. */
class UrlWorker : private juce::Thread
{
public:
    using Report = std::function<void (UrlOutcome)>;
    using Progress = std::function<void (float)>;

    /** Starts a worker for the request and registers it with the process-wide list. */
    static std::shared_ptr<UrlWorker> start (std::shared_ptr<UrlRequest> request, Report report, Progress progress);

    ~UrlWorker() override;

    /** Marks the request stopped and cuts its transfer; returns at once. */
    void cancel();

    /** Cuts the transfer without marking the request (its deadline passed). */
    void cutTransfer();

    bool isRunning() const { return isThreadRunning(); }

    /** Waits until every worker of the process has ended; false after `timeoutMs`. */
    static bool waitForAll (int timeoutMs);

    /** Workers of the process that have not ended yet. */
    static int numRunning();

    /** Cancels every worker of the process and waits for them (shut-down). */
    static void cancelAndWaitForAll();

    /** Tests only: called on a worker's thread once its transfer has ended, before it reports
        (none when empty). Set it only while no worker runs. */
    static inline std::function<void()> afterTransferForTests;

    /** Tests only: called on a request's deadline thread before the whole-request time starts
        to run (none when empty), so a test can start it at a point of the transfer it chooses.
        Set it only while no worker runs. */
    static inline std::function<void (const UrlRequest&)> beforeDeadlineForTests;

private:
    UrlWorker (std::shared_ptr<UrlRequest>, Report, Progress);

    void run() override;
    UrlOutcome transfer();
    bool readBody (juce::WebInputStream&, juce::MemoryBlock& body, size_t cap);

    class Deadline;

    const std::shared_ptr<UrlRequest> m_request;
    const Report m_report;
    const Progress m_progress;
    std::atomic<bool> m_timed_out {false};
    juce::CriticalSection m_stream_lock;
    juce::WebInputStream* m_stream = nullptr; // the live transfer, for cancel; guarded by m_stream_lock
};
