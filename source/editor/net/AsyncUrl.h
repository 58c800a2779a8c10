#pragma once

#include "net/UrlWorker.h"

#include <juce_events/juce_events.h>

/** Fetches one web address at a time, as text or as an image, and tells its listeners the
    outcome on the message thread.

    A request runs on a worker of its own (thread "url", see UrlWorker) with finite limits:
    about 5 s to connect, about 15 s for the whole request, at most 5 redirects, http and https
    addresses only, and a capped body (64 KiB of text, 8 MiB for an image; `setLimits`). A body
    over its cap is a fault (text) or an invalid image, never cut into a result.

    Listeners are called from messages the worker posts, never from the worker itself; a
    message finds out through a weak reference whether this object still exists and whether
    its request was stopped or aborted, so nothing is reported after `stop`, after
    `requestAbortUpload` or once this object is gone. `stop` and the destructor never wait for
    the network: they cut the transfer and return, and the worker ends on its own.

    Message thread only. Cost: one worker per request; nothing while idle. It sends no change
    messages of its own. */
class AsyncUrl : public juce::ChangeBroadcaster
{
public:
    /** Receivers of the outcome; every call comes on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A text request succeeded: status below 400 and a non-empty body. */
        virtual void asyncUrlResult (AsyncUrl*, const juce::String& text) {}
        /** Not called by AsyncUrl. */
        virtual void asyncUrlDownloadResult (AsyncUrl*) {}
        /** An image request ended; the image is invalid when loading or decoding failed. */
        virtual void asyncUrlImageResult (AsyncUrl*, const juce::Image&) {}
        /** A text request failed; the message is the HTTP status in decimal ("0" without a
            response). */
        virtual void asyncUrlFault (AsyncUrl*, const juce::String& message) {}
        /** Share of a text request's body received so far (only when its length is known). */
        virtual void asyncUrlProgress (AsyncUrl*, float done) {}
    };

    AsyncUrl();
    ~AsyncUrl() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Limits for the requests started from now on. */
    void setLimits (const UrlLimits& limits) { m_limits = limits; }
    const UrlLimits& getLimits() const { return m_limits; }

    /** Starts a text request; ignored while a request is still running. */
    void retrieveFullText (const juce::URL& url);

    /** Starts an image request; ignored while a request is still running. */
    void retrieveImage (const juce::URL& url);

    /** Aborts the running request: its transfer is cut and nothing is reported. */
    void requestAbortUpload();
    bool shouldAbortUpload() const;

    /** Ends the running request without waiting; nothing of it is reported any more. */
    void stop();

    /** A request's worker is still running. */
    bool isRunning() const;

    /** -1 when a request was accepted, 0 once its worker started, then the HTTP status (0 when
        no response arrived); -1 with no request. */
    int getStatusCode() const;

    /** The body of the last text request that succeeded; empty after a failed one. */
    const juce::String& getResult() const { return result; }

    /** Waits until every request worker of the process has ended (tests, shut-down). */
    static bool waitForAllWorkers (int timeoutMs) { return UrlWorker::waitForAll (timeoutMs); }

private:
    void start (const juce::URL& url, bool image);
    void deliver (const UrlRequest& request, const UrlOutcome& outcome);
    void deliverProgress (const UrlRequest& request, float done);

    template <typename Callback>
    void callListeners (Callback&& callback);

    juce::ListenerList<Listener> listeners;
    UrlLimits m_limits;
    std::shared_ptr<UrlRequest> m_request;
    std::shared_ptr<UrlWorker> m_worker;
    juce::String result;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncUrl)
    JUCE_DECLARE_NON_COPYABLE (AsyncUrl)
};
