/*
 * Starts one worker per request and brings its reports back to the message thread, where they are
 * checked and passed to the listeners. Object, worker and queued messages share the request
 * record, whose flags tell a late message to do nothing. Messages reach this object only through a
 * weak reference, so it may be deleted while some are still queued.
 */
#include "net/AsyncUrl.h"

AsyncUrl::AsyncUrl() = default;

AsyncUrl::~AsyncUrl()
{
    stop();
    // From here on, messages still queued find a null reference and do nothing.
    masterReference.clear();
}

void AsyncUrl::retrieveFullText (const juce::URL& url) { start (url, false); }

void AsyncUrl::retrieveImage (const juce::URL& url) { start (url, true); }

void AsyncUrl::start (const juce::URL& url, bool image)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (isRunning())
        return;

    auto request = std::make_shared<UrlRequest>();
    request->url = url;
    request->image = image;
    // A copy, so a later setLimits does not touch the running request.
    request->limits = m_limits;
    // A new text request empties the old text at once; an image request leaves it alone.
    if (!image)
        result = {};

    // The worker's thread only copies this reference; it is looked through in the posted message,
    // on the thread that may delete the object.
    const juce::WeakReference<AsyncUrl> self (this);
    UrlWorker::Report report = [self, request] (UrlOutcome outcome)
    {
        juce::MessageManager::callAsync ([self, request, outcome = std::move (outcome)]
        {
            if (auto* owner = self.get())
                owner->deliver (*request, outcome);
        });
    };
    // Stays empty for an image, which the worker tests before calling it.
    UrlWorker::Progress progress;
    if (!image)
        progress = [self, request] (float done)
        {
            juce::MessageManager::callAsync ([self, request, done]
            {
                if (auto* owner = self.get())
                    owner->deliverProgress (*request, done);
            });
        };

    m_request = request;
    m_worker = UrlWorker::start (std::move (request), std::move (report), std::move (progress));
}

void AsyncUrl::requestAbortUpload()
{
    // The flag goes first, so that a worker whose transfer is cut already finds the request
    // cancelled. The worker is kept, so new requests are ignored until its thread has ended; after
    // stop they can start at once.
    if (m_request != nullptr)
        m_request->abortFlag = true;
    if (m_worker != nullptr)
        m_worker->cutTransfer();
}

bool AsyncUrl::shouldAbortUpload() const { return m_request != nullptr && m_request->abortFlag.load(); }

void AsyncUrl::stop()
{
    if (m_worker != nullptr)
        m_worker->cancel();
    else if (m_request != nullptr)
        m_request->stopped = true;
    // Only this object's shares are dropped: the process-wide list keeps the worker alive until
    // its thread ends. The status code reads -1 again from here.
    m_worker.reset();
    m_request.reset();
}

bool AsyncUrl::isRunning() const { return m_worker != nullptr && m_worker->isRunning(); }

int AsyncUrl::getStatusCode() const { return m_request != nullptr ? m_request->statusCode.load() : -1; }

// This object may be gone when the call returns, so callers must not touch a member afterwards.
template <typename Callback>
void AsyncUrl::callListeners (Callback&& callback)
{
    // A listener may delete this object: stop calling the others then.
    struct BailOut
    {
        juce::WeakReference<AsyncUrl> self;
        bool shouldBailOut() const { return self.get() == nullptr; }
    };
    listeners.callChecked (BailOut {this}, std::forward<Callback> (callback));
}

void AsyncUrl::deliver (const UrlRequest& request, const UrlOutcome& outcome)
{
    // Checked on delivery, so a stop or abort made after the worker posted its report still
    // silences it.
    if (request.isCancelled())
        return;

    if (request.image)
    {
        callListeners ([this, &outcome] (Listener& l) { l.asyncUrlImageResult (this, outcome.image); });
        return;
    }

    if (outcome.succeeded)
    {
        result = outcome.text;
        // Listeners get a local copy, because one of them may start a new request, which empties
        // the member, or delete this object.
        const auto text = result;
        callListeners ([this, &text] (Listener& l) { l.asyncUrlResult (this, text); });
    }
    else
    {
        result = {};
        // The status alone is not the reason: a 200 whose body went over the cap arrives here as
        // "200".
        const auto message = juce::String (outcome.statusCode);
        callListeners ([this, &message] (Listener& l) { l.asyncUrlFault (this, message); });
    }
}

void AsyncUrl::deliverProgress (const UrlRequest& request, float done)
{
    // Comparing addresses drops late progress of a request that has since been replaced.
    if (&request != m_request.get() || request.isCancelled())
        return;
    callListeners ([this, done] (Listener& l) { l.asyncUrlProgress (this, done); });
}
