#include "EditorTestSupport.h"
#include "LoopbackHttpServer.h"
#include "net/AsyncUrl.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;

namespace
{
// What the listeners were told, one text per call.
struct Recorder : AsyncUrl::Listener
{
    std::vector<std::string> calls;
    juce::Image image;

    void asyncUrlResult (AsyncUrl*, const juce::String& text) override { calls.push_back ("result " + text.toStdString()); }
    void asyncUrlFault (AsyncUrl*, const juce::String& message) override
    {
        calls.push_back ("fault " + message.toStdString());
    }
    void asyncUrlImageResult (AsyncUrl*, const juce::Image& i) override
    {
        image = i;
        calls.push_back (i.isValid() ? "image" : "invalid image");
    }
};

// Time enough for any one request of these tests, and for their workers to end.
constexpr int REQUEST_WAIT_MS = 10000;

// A time-out no run of a test reaches: only a fault (or a cut) ends such a wait.
constexpr int NEVER_MS = 3600 * 1000;

// Small caps and no time-out a run reaches: what the stand-in answers decides the outcome,
// however long a loaded machine takes to serve or read it.
UrlLimits answeredLimits()
{
    UrlLimits limits;
    limits.connectTimeoutMs = NEVER_MS;
    limits.requestTimeoutMs = NEVER_MS;
    limits.maxTextBytes = 16;
    limits.maxImageBytes = 4096;
    return limits;
}

// The same with a short whole-request time, for the cases only that time ends: the stand-in
// never answers (or never finishes), so that the time-out, not the machine's speed, ends them.
UrlLimits timeOutLimits()
{
    auto limits = answeredLimits();
    limits.requestTimeoutMs = 700;
    return limits;
}

// While it lives, a request's whole-request time starts only once the status of its answer
// has arrived (or after REQUEST_WAIT_MS, which only a fault reaches).
struct DeadlineFromTheStatus
{
    DeadlineFromTheStatus()
    {
        EXPECT_TRUE (AsyncUrl::waitForAllWorkers (REQUEST_WAIT_MS));
        UrlWorker::beforeDeadlineForTests = [] (const UrlRequest& request)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)REQUEST_WAIT_MS;
            while (request.statusCode.load() <= 0 && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (1);
        };
    }
    ~DeadlineFromTheStatus()
    {
        EXPECT_TRUE (AsyncUrl::waitForAllWorkers (REQUEST_WAIT_MS));
        UrlWorker::beforeDeadlineForTests = nullptr;
    }
};

std::string pngBody()
{
    juce::Image image (juce::Image::ARGB, 4, 3, true);
    image.setPixelAt (1, 1, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return std::string ((const char*)out.getData(), out.getDataSize());
}

// The small picture with a valid header that declares 100000 x 100000 pixels.
std::string hugePngHeader()
{
    auto body = pngBody();
    for (const size_t at : {16u, 20u})
    {
        body[at] = 0;
        body[at + 1] = 1;
        body[at + 2] = (char)0x86;
        body[at + 3] = (char)0xa0;
    }
    // The header chunk's CRC-32 over its type and data (bytes 12..28), stored at 29..32.
    juce::uint32 crc = 0xffffffffu;
    for (size_t i = 12; i < 29; ++i)
    {
        crc ^= (juce::uint8)body[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int k = 0; k < 4; ++k)
        body[29 + (size_t)k] = (char)((crc >> (24 - 8 * k)) & 0xff);
    return body;
}

// One request against a fresh stand-in; returns the listener calls once one arrived (and a
// little later, so a second call would show).
std::vector<std::string> runRequest (LoopbackHttpServer& server, const std::string& address, bool image,
                                     Recorder& recorder, const UrlLimits& limits = answeredLimits())
{
    AsyncUrl url;
    url.setLimits (limits);
    url.addListener (&recorder);
    if (image)
        url.retrieveImage (juce::URL (address));
    else
        url.retrieveFullText (juce::URL (address));

    EXPECT_TRUE (pumpUntil ([&] { return !recorder.calls.empty(); }, REQUEST_WAIT_MS)) << address;
    pump (30);
    return recorder.calls;
}
} // namespace

TEST (AsyncUrl, OutcomesOfTextRequests)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, LoopbackHttpServer::Reply>> replies; // the request goes to /r
        const char* expected;
        size_t requests; // request lines the stand-in should see
        UrlLimits limits = answeredLimits();
        bool deadlineFromTheStatus = false;
    };
    auto chunked = LoopbackHttpServer::text ("seventeen bytes..");
    chunked.sendContentLength = false;

    const std::vector<Case> cases = {
        {"a body", {{"/r", LoopbackHttpServer::text ("1.2.0")}}, "result 1.2.0", 1},
        {"a body of exactly the cap", {{"/r", LoopbackHttpServer::text ("sixteen bytes...")}}, "result sixteen bytes...", 1},
        {"200 with an empty body", {{"/r", LoopbackHttpServer::status (200)}}, "fault 200", 1},
        {"404 with a body", {{"/r", LoopbackHttpServer::text ("missing", 404)}}, "fault 404", 1},
        {"500", {{"/r", LoopbackHttpServer::status (500)}}, "fault 500", 1},
        {"a body over the cap", {{"/r", LoopbackHttpServer::text ("seventeen bytes..")}}, "fault 200", 1},
        {"a body over the cap without its length", {{"/r", chunked}}, "fault 200", 1},
        {"a redirect", {{"/r", LoopbackHttpServer::redirect ("/final")}, {"/final", LoopbackHttpServer::text ("there")}}, "result there", 2},
        {"five redirects",
         {{"/r", LoopbackHttpServer::redirect ("/1")},
          {"/1", LoopbackHttpServer::redirect ("/2")},
          {"/2", LoopbackHttpServer::redirect ("/3")},
          {"/3", LoopbackHttpServer::redirect ("/4")},
          {"/4", LoopbackHttpServer::redirect ("/5")},
          {"/5", LoopbackHttpServer::text ("end")}},
         "result end",
         6},
        {"six redirects",
         {{"/r", LoopbackHttpServer::redirect ("/1")},
          {"/1", LoopbackHttpServer::redirect ("/2")},
          {"/2", LoopbackHttpServer::redirect ("/3")},
          {"/3", LoopbackHttpServer::redirect ("/4")},
          {"/4", LoopbackHttpServer::redirect ("/5")},
          {"/5", LoopbackHttpServer::redirect ("/6")},
          {"/6", LoopbackHttpServer::text ("too far")}},
         "fault 302",
         6},
        // Which time-out ends a slow request is chosen here, not by the machine's speed: a slow
        // body meets none, a stalled one only the whole-request time, which starts once its
        // status has arrived, and an answer that never comes the whole-request time.
        {"a slow body inside the time", {{"/r", LoopbackHttpServer::trickle ("slow", 1, 50)}}, "result slow", 1},
        {"a body that stops past the whole-request time",
         {{"/r", LoopbackHttpServer::trickle ("sixteen bytes...", 8, NEVER_MS)}},
         "fault 200",
         1,
         timeOutLimits(),
         true},
        {"no answer within the whole-request time", {{"/r", LoopbackHttpServer::held()}}, "fault 0", 1, timeOutLimits()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopbackHttpServer server;
        for (const auto& [path, reply] : c.replies)
            server.on (path, reply);

        Recorder recorder;
        std::optional<DeadlineFromTheStatus> deadline;
        if (c.deadlineFromTheStatus)
            deadline.emplace();
        const auto calls = runRequest (server, server.url ("/r?p=Lumbra"), false, recorder, c.limits);
        deadline.reset();
        EXPECT_EQ (calls, std::vector<std::string> {c.expected});
        EXPECT_EQ (server.requestLines().size(), c.requests);
        if (!server.requestLines().empty())
            EXPECT_EQ (server.requestLines().front(), "GET /r?p=Lumbra HTTP/1.1");
    }
}

TEST (AsyncUrl, AddressesThatGiveNoResponse)
{
    struct Case
    {
        const char* name;
        std::string address;
    };
    LoopbackHttpServer server;
    const std::vector<Case> cases = {
        {"a refused port", "http://127.0.0.1:" + std::to_string (LoopbackHttpServer::unusedPort()) + "/r"},
        {"a file address", "file:///etc/hostname"},
        {"another scheme", "ftp://127.0.0.1:" + std::to_string (server.port()) + "/r"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Recorder recorder;
        EXPECT_EQ (runRequest (server, c.address, false, recorder), std::vector<std::string> {"fault 0"});
    }
    EXPECT_TRUE (server.requestLines().empty());
}

TEST (AsyncUrl, ASecondRequestWhileOneRunsIsDropped)
{
    // The first request is answered only after the second was asked for, however long the
    // message thread takes between the two: the first surely runs then.
    LoopbackHttpServer server;
    auto first = LoopbackHttpServer::text ("first");
    first.awaitRelease = true;
    server.on ("/first", first);
    server.on ("/second", LoopbackHttpServer::text ("second"));

    Recorder recorder;
    AsyncUrl url;
    url.addListener (&recorder);
    EXPECT_EQ (url.getStatusCode(), -1);
    url.retrieveFullText (juce::URL (server.url ("/first")));
    // Its worker has started once the request arrived, and has no answer yet.
    ASSERT_TRUE (server.waitForRequests (1, REQUEST_WAIT_MS));
    EXPECT_EQ (url.getStatusCode(), 0);
    url.retrieveFullText (juce::URL (server.url ("/second")));
    server.release();

    // Once every worker has ended, a second request would have reached the stand-in and
    // posted its outcome.
    ASSERT_TRUE (pumpUntil ([&] { return !recorder.calls.empty(); }, REQUEST_WAIT_MS));
    ASSERT_TRUE (AsyncUrl::waitForAllWorkers (REQUEST_WAIT_MS));
    pump (30);
    EXPECT_EQ (recorder.calls, std::vector<std::string> {"result first"});
    EXPECT_EQ (server.requestLines(), std::vector<std::string> {"GET /first HTTP/1.1"});
    EXPECT_EQ (url.getStatusCode(), 200);
    EXPECT_EQ (url.getResult(), "first");
}

TEST (AsyncUrl, AFailureAfterASuccessReportsTheFault)
{
    LoopbackHttpServer server;
    server.on ("/ok", LoopbackHttpServer::text ("1.2.0"));
    server.on ("/gone", LoopbackHttpServer::status (404));

    Recorder recorder;
    AsyncUrl url;
    url.addListener (&recorder);
    for (const auto* path : {"/ok", "/gone"})
    {
        ASSERT_TRUE (pumpUntil ([&] { return !url.isRunning(); }, REQUEST_WAIT_MS));
        const auto before = recorder.calls.size();
        url.retrieveFullText (juce::URL (server.url (path)));
        ASSERT_TRUE (pumpUntil ([&] { return recorder.calls.size() > before; }, REQUEST_WAIT_MS));
    }
    EXPECT_EQ (recorder.calls, (std::vector<std::string> {"result 1.2.0", "fault 404"}));
    EXPECT_EQ (url.getResult(), "");
}

TEST (AsyncUrl, ImageRequests)
{
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply reply;
        const char* expected;
        UrlLimits limits = answeredLimits();
    };
    const std::vector<Case> cases = {
        {"a picture", LoopbackHttpServer::text (pngBody()), "image"},
        {"a web page", LoopbackHttpServer::text ("<html><body>not a picture</body></html>"), "invalid image"},
        {"an empty body", LoopbackHttpServer::status (200), "invalid image"},
        {"a picture over the cap", LoopbackHttpServer::text (pngBody() + std::string (5000, '\0')), "invalid image"},
        {"a picture declaring 100000 x 100000 pixels", LoopbackHttpServer::text (hugePngHeader()), "invalid image"},
        {"no answer in time", LoopbackHttpServer::held(), "invalid image", timeOutLimits()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopbackHttpServer server;
        server.on ("/picture.png", c.reply);
        Recorder recorder;
        EXPECT_EQ (runRequest (server, server.url ("/picture.png"), true, recorder, c.limits),
                   std::vector<std::string> {c.expected});
        if (recorder.image.isValid())
        {
            EXPECT_EQ (recorder.image.getWidth(), 4);
            EXPECT_EQ (recorder.image.getPixelAt (1, 1), juce::Colours::red);
        }
    }
}

TEST (AsyncUrl, AbortingOrStoppingReportsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void (AsyncUrl&)> end;
    };
    const std::vector<Case> cases = {
        {"abort", [] (AsyncUrl& url) { url.requestAbortUpload(); }},
        {"stop", [] (AsyncUrl& url) { url.stop(); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopbackHttpServer server;
        server.on ("/held", LoopbackHttpServer::held());
        Recorder recorder;
        HeldUrlWorkers workers;
        AsyncUrl url;
        url.addListener (&recorder);
        url.retrieveFullText (juce::URL (server.url ("/held")));
        ASSERT_TRUE (server.waitForRequests (1, REQUEST_WAIT_MS));

        // The worker, its transfer cut, is held until the call has returned.
        c.end (url);
        workers.letGo();
        EXPECT_TRUE (pumpUntil ([&] { return AsyncUrl::waitForAllWorkers (0); }, REQUEST_WAIT_MS));
        EXPECT_EQ (workers.gaveUp, 0) << "the call waited for the worker";
        pump (50);
        EXPECT_TRUE (recorder.calls.empty());
    }
}

TEST (AsyncUrl, ARequestAfterAStopStartsAtOnce)
{
    LoopbackHttpServer server;
    server.on ("/held", LoopbackHttpServer::held());
    server.on ("/ok", LoopbackHttpServer::text ("fine"));
    Recorder recorder;
    AsyncUrl url;
    url.addListener (&recorder);

    url.retrieveFullText (juce::URL (server.url ("/held")));
    ASSERT_TRUE (server.waitForRequests (1, REQUEST_WAIT_MS));
    url.stop();
    url.retrieveFullText (juce::URL (server.url ("/ok")));
    ASSERT_TRUE (pumpUntil ([&] { return !recorder.calls.empty(); }, REQUEST_WAIT_MS));
    pump (50);
    EXPECT_EQ (recorder.calls, std::vector<std::string> {"result fine"});
}

TEST (AsyncUrl, DestroyingTheOwnerDuringARequestReturnsAtOnce)
{
    LoopbackHttpServer server;
    server.on ("/held", LoopbackHttpServer::held());
    Recorder recorder;

    // The editor's limits, which end a worker that nobody waits for.
    HeldUrlWorkers workers;
    auto url = std::make_unique<AsyncUrl>();
    const auto limits = url->getLimits();
    EXPECT_EQ (limits.connectTimeoutMs, 5000);
    EXPECT_EQ (limits.requestTimeoutMs, 15000);
    EXPECT_EQ (limits.maxRedirects, 5);
    EXPECT_EQ (limits.maxTextBytes, 64u * 1024u);
    EXPECT_EQ (limits.maxImageBytes, 8u * 1024u * 1024u);

    // Here no time-out ends the request: only the cut of the owner's going does. The worker,
    // its transfer cut, is held until the owner's destructor has returned.
    auto patient = limits;
    patient.connectTimeoutMs = NEVER_MS;
    patient.requestTimeoutMs = NEVER_MS;
    url->setLimits (patient);
    url->addListener (&recorder);
    url->retrieveFullText (juce::URL (server.url ("/held")));
    ASSERT_TRUE (server.waitForRequests (1, REQUEST_WAIT_MS));

    url.reset();
    workers.letGo();
    EXPECT_TRUE (AsyncUrl::waitForAllWorkers (REQUEST_WAIT_MS)) << "the transfer was not cut";
    EXPECT_EQ (workers.gaveUp, 0) << "the destructor waited for the worker";
    pump (100);
    EXPECT_TRUE (recorder.calls.empty());
    EXPECT_TRUE (pumpUntil ([&] { return server.openConnections() == 0; }, REQUEST_WAIT_MS));
}

TEST (AsyncUrl, AListenerThatDeletesTheRequestEndsTheCalls)
{
    LoopbackHttpServer server;
    server.on ("/ok", LoopbackHttpServer::text ("fine"));

    auto url = std::make_unique<AsyncUrl>();
    struct Deleter : AsyncUrl::Listener
    {
        std::unique_ptr<AsyncUrl>* owner = nullptr;
        void asyncUrlResult (AsyncUrl*, const juce::String&) override { owner->reset(); }
    };
    Recorder first; // added first, so called after the deleter
    Deleter deleter;
    deleter.owner = &url;
    url->addListener (&first);
    url->addListener (&deleter);
    url->retrieveFullText (juce::URL (server.url ("/ok")));

    ASSERT_TRUE (pumpUntil ([&] { return url == nullptr; }, REQUEST_WAIT_MS));
    pump (50);
    EXPECT_TRUE (first.calls.empty());
}
