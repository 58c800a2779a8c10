// The daily update check: the version service's address and reply rule, the comparison of
// versions, and the editor against a loopback stand-in of the service.

#include "EditorTestSupport.h"
#include "LoopbackHttpServer.h"
#include "TestEditor.h"
#include "net/VersionService.h"

#include <cstdlib>
#include <memory>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;
using E = QuorvaneLabsEditor;

namespace
{
constexpr juce::int64 DAY = E::UPDATE_INTERVAL_MS;
constexpr juce::int64 START = 1700000000000; // some morning in November 2023

juce::String stored (EditorTestProduct& product, const char* key)
{
    return storedConfig (product, E::LAST_UPDATE_CHECK_SECTION, key);
}

// An editor ticked by hand against a stand-in of the service, on a clock the test moves.
struct Rig
{
    /** refusedPort: the service's address is a loopback port nobody listens on. */
    explicit Rig (LoopbackHttpServer::Reply reply, int refusedPort = 0)
        : baseUrl (refusedPort != 0 ? "http://127.0.0.1:" + juce::String (refusedPort)
                                    : juce::String (server.url ("").c_str())),
          url (baseUrl)
    {
        server.on ("/api/version.php", std::move (reply));
        setGlobal (product, QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS, 1);
        editor->setClock ([this] { return clock; });
        editor->tick (10);
    }

    ~Rig()
    {
        // The editor goes first, so the test's last outcomes find none to change. The server stops
        // before the wait, so that a held request is not waited on while the server still holds it
        // open.
        editor.reset();
        server.stop();
        AsyncUrl::waitForAllWorkers (10000);
    }

    /** A check, waited for until its outcome reached the editor (or for waitMs). */
    void check (bool force = true, int waitMs = 10000)
    {
        // A worker makes the request and its outcome comes through the message queue, so waiting
        // for the workers is not enough: the pump then delivers the outcome to the editor.
        editor->checkProductUpdateExists (force);
        AsyncUrl::waitForAllWorkers (waitMs);
        pump (30);
    }

    /** Ticks until the update cycle is at the notice point again; whether a notice shows. */
    bool tickToNoticePoint()
    {
        // One tick first, because the cycle may already be at the notice point and the loop would
        // then end at once. The result is true for whatever banner is up, so a test that has put
        // up another one must look at its message.
        editor->tick();
        while (editor->m_update_cycle != E::UPDATE_NOTICE_TICK)
            editor->tick();
        return editor->getBanner() != nullptr;
    }

    // The order of these members is needed: baseUrl is built from the server, url makes it the
    // service's address, and the editor is created after them, on a product that already exists.
    LoopbackHttpServer server;
    juce::String baseUrl;
    ScopedServiceUrl url;
    juce::int64 clock = START;
    EditorTestProduct product;
    std::unique_ptr<TestEditor> editor = std::make_unique<TestEditor> (product, false);
};
} // namespace

TEST (VersionService, ReplyRule)
{
    struct Case
    {
        const char* reply;
        const char* version; // nullptr: not a version
    };
    // One to eight parts of one to nine digits each, separated by single dots, with white space
    // cut from both ends. So eight parts and 123456789 pass, while nine parts and 1234567890 are
    // refused, as is a good version with text after it.
    const Case cases[] = {
        {"1.2.0", "1.2.0"},
        {"  1.2.0\r\n", "1.2.0"},
        {"7", "7"},
        {"1.2.3.4.5.6.7.8", "1.2.3.4.5.6.7.8"},
        {"123456789.0", "123456789.0"},
        {"1.2.3.4.5.6.7.8.9", nullptr},
        {"1234567890.0", nullptr},
        {"1234567890123456789012345678901234567890123456789012345678901234567890", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {".1", nullptr},
        {"1.", nullptr},
        {"1..2", nullptr},
        {"1.2.0; x", nullptr},
        {"1.2.0 beta", nullptr},
        {"v1.2", nullptr},
        {"-1.2", nullptr},
        {"Unknown product", nullptr},
        {"<html><body>1.2.0</body></html>", nullptr},
        {"\xd9\xa1.2", nullptr}, // Arabic-Indic digit one
    };
    for (const auto& c : cases)
    {
        // A refused reply must leave the caller's string alone; this start value shows whether it
        // was written to.
        juce::String version ("unchanged");
        const bool accepted = VersionService::readVersionReply (juce::String::fromUTF8 (c.reply), version);
        EXPECT_EQ (accepted, c.version != nullptr) << c.reply;
        EXPECT_EQ (version, c.version != nullptr ? c.version : "unchanged") << c.reply;
    }
}

TEST (VersionService, ComparisonGoesAsFarAsTheRemoteVersion)
{
    struct Case
    {
        const char* remote;
        int order;
    };
    const Case cases[] = {{"1.2.0", 1}, {"1.1", 0},   {"1.1.0", 0},    {"1.1.0.1", 1}, {"1.0.9", -1},
                          {"2", 1},     {"0.9.9", -1}, {"1.1.0.0", 0}, {"1.10.0", 1},  {"1.1.1", 1}};
    for (const auto& c : cases)
        EXPECT_EQ (VersionService::compareVersions (c.remote, "1.1.0"), c.order) << c.remote;
}

TEST (VersionService, BaseUrlFromTheSetterTheEnvironmentOrTheDefault)
{
    const char* before = std::getenv (VersionService::BASE_URL_VARIABLE);
    // A copy, because the setenv and unsetenv calls below may invalidate the pointer that getenv
    // returned. After them, before just tells whether the variable existed.
    const std::string saved = before != nullptr ? before : "";

    ::unsetenv (VersionService::BASE_URL_VARIABLE);
    EXPECT_EQ (VersionService::getBaseUrl(), VersionService::DEFAULT_BASE_URL);
    EXPECT_TRUE (VersionService::getBaseUrl().startsWith ("https://"));
    EXPECT_EQ (VersionService::getRequestUrl ("Lumbra").toString (true),
               juce::String (VersionService::DEFAULT_BASE_URL) + "/api/version.php?p=Lumbra");

    ::setenv (VersionService::BASE_URL_VARIABLE, "http://127.0.0.1:9/", 1);
    // The trailing slash is dropped, since the request path is appended with a slash of its own.
    // An empty variable, as in the next step, counts as none.
    EXPECT_EQ (VersionService::getBaseUrl(), "http://127.0.0.1:9");
    ::setenv (VersionService::BASE_URL_VARIABLE, "", 1);
    EXPECT_EQ (VersionService::getBaseUrl(), VersionService::DEFAULT_BASE_URL);

    ::setenv (VersionService::BASE_URL_VARIABLE, "http://127.0.0.1:9", 1);
    {
        // The setter outranks the variable, and the empty address set at the end of the scope
        // makes the variable count again.
        const ScopedServiceUrl url ("http://127.0.0.1:1234");
        EXPECT_EQ (VersionService::getBaseUrl(), "http://127.0.0.1:1234");
    }
    EXPECT_EQ (VersionService::getBaseUrl(), "http://127.0.0.1:9");

    if (before != nullptr)
        ::setenv (VersionService::BASE_URL_VARIABLE, saved.c_str(), 1);
    else
        ::unsetenv (VersionService::BASE_URL_VARIABLE);
}

TEST (UpdateCheck, ANewerVersionIsAnnouncedOnceADay)
{
    Rig rig (LoopbackHttpServer::text ("1.2.0\n"));
    rig.check();
    ASSERT_EQ (rig.server.requestLines().size(), 1u);
    EXPECT_EQ (rig.server.requestLines()[0], "GET /api/version.php?p=Lumbra HTTP/1.1");
    EXPECT_EQ (stored (rig.product, E::VERSION_KEY), "1.2.0");
    EXPECT_EQ (stored (rig.product, E::TIME_KEY), juce::String (START));
    EXPECT_TRUE (rig.editor->isUpdateAvailable());
    EXPECT_EQ (rig.editor->getLatestVersion(), "1.2.0");

    ASSERT_TRUE (rig.tickToNoticePoint());
    auto* banner = rig.editor->getBanner();
    EXPECT_EQ (banner->getMessage(), "Version 1.2.0 now available! Click here to open the product page.");
    EXPECT_EQ (banner->getAction(), E::UPDATE_NOTICE_ACTION);
    EXPECT_TRUE (banner->isClosable());
    // Showing the notice uses up the flag and stores the time of the notice, apart from the time
    // of the check. The next notice is measured from there.
    EXPECT_FALSE (rig.editor->isUpdateAvailable());
    EXPECT_EQ (stored (rig.product, E::LAST_POPUP_TIME_KEY), juce::String (START));
    rig.editor->removeBanner();

    // A new reply within 24 hours sets the flag again, but no notice shows until a day passed.
    rig.clock += DAY - 1000;
    rig.check();
    EXPECT_TRUE (rig.editor->isUpdateAvailable());
    EXPECT_FALSE (rig.tickToNoticePoint());
    EXPECT_TRUE (rig.editor->isUpdateAvailable());
    // One millisecond more than a day after the notice at START. The flag was kept while the
    // notice was held back, so no further check is needed.
    rig.clock = START + DAY + 1;
    EXPECT_TRUE (rig.tickToNoticePoint());
}

TEST (UpdateCheck, RepliesThatAreNoNewerVersion)
{
    struct Case
    {
        const char* reply;
        const char* latest;
    };
    const Case cases[] = {{"1.1", "1.1.0"}, {"1.1.0", "1.1.0"}, {"1.0.9", "1.0.9"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        // Each case starts without stored versions and times. The previous case's rig is gone by
        // now, which the call needs: no product may be alive.
        forgetConfiguration();
        Rig rig (LoopbackHttpServer::text (c.reply));
        rig.check();
        EXPECT_EQ (stored (rig.product, E::VERSION_KEY), c.reply);
        EXPECT_FALSE (rig.editor->isUpdateAvailable());
        EXPECT_EQ (rig.editor->getLatestVersion(), c.latest);
        EXPECT_FALSE (rig.tickToNoticePoint());
    }
    forgetConfiguration();
    Rig rig (LoopbackHttpServer::text ("1.1.0.1"));
    rig.check();
    EXPECT_TRUE (rig.editor->isUpdateAvailable());
    EXPECT_TRUE (rig.tickToNoticePoint());
}

TEST (UpdateCheck, RepliesAndFaultsThatStoreAndShowNothing)
{
    struct Case
    {
        const char* what;
        LoopbackHttpServer::Reply reply;
        bool refused;
    };
    // Two cases carry an acceptable newer version and must fail for another reason: the 404
    // because of its status, and the refused one because the address points to a port without a
    // listener.
    const Case cases[] = {
        {"unknown product", LoopbackHttpServer::text ("Unknown product"), false},
        {"web page", LoopbackHttpServer::text ("<!DOCTYPE html><html><body>1.2.0</body></html>"), false},
        {"version and more", LoopbackHttpServer::text ("1.2.0; x"), false},
        {"70 digits", LoopbackHttpServer::text (std::string (70, '9')), false},
        {"empty", LoopbackHttpServer::text (""), false},
        {"not found", LoopbackHttpServer::text ("2.0.0", 404), false},
        {"refused", LoopbackHttpServer::text ("2.0.0"), true},
        {"held open", LoopbackHttpServer::held(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        forgetConfiguration();
        Rig rig (c.reply, c.refused ? LoopbackHttpServer::unusedPort() : 0);
        const bool held = juce::String (c.what) == "held open";
        rig.check (true, held ? 300 : 10000);
        EXPECT_EQ (rig.server.requestLines().size(), c.refused ? 0u : 1u);
        // The version key reads the product's own 1.1.0 and not a reply. The time stays absent, so
        // a failed check does not count as the check of the day.
        EXPECT_EQ (stored (rig.product, E::VERSION_KEY), "1.1.0");
        EXPECT_EQ (stored (rig.product, E::TIME_KEY), "<absent>");
        EXPECT_FALSE (rig.editor->isUpdateAvailable());
        EXPECT_FALSE (rig.tickToNoticePoint());
        EXPECT_EQ (rig.editor->getLatestVersion(), "1.1.0");
    }
}

// A failure names the status of its own request, also when the next request has already
// started by the time the report arrives.
TEST (UpdateCheck, AFailureNamesTheStatusOfItsOwnRequest)
{
    Rig rig (LoopbackHttpServer::status (404));
    rig.editor->checkProductUpdateExists (true);
    ASSERT_TRUE (AsyncUrl::waitForAllWorkers (10000)); // its report waits in the message queue
    rig.server.on ("/api/version.php", LoopbackHttpServer::held());
    rig.editor->checkProductUpdateExists (true);
    // Taken before the queue is pumped, so the first failure's report is still to come. The second
    // request is held and has no status to report yet, so the outcome waited for is the 404.
    const int outcomes = rig.editor->getUpdateOutcomeCount();
    ASSERT_TRUE (pumpUntil ([&] { return rig.editor->getUpdateOutcomeCount() > outcomes; }, 5000));
    EXPECT_EQ (rig.editor->getUpdateFailure(), "http error status: 404");
}

TEST (UpdateCheck, ANonVersionReplyClearsTheFlag)
{
    Rig rig (LoopbackHttpServer::text ("Unknown product"));
    rig.editor->m_update_available = true;
    rig.check();
    EXPECT_FALSE (rig.editor->isUpdateAvailable());
}

TEST (UpdateCheck, NoticeWaitsForTheSettingAndForAFreeBanner)
{
    Rig rig (LoopbackHttpServer::text ("1.3.0"));
    setGlobal (rig.product, QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS, 0);
    rig.check();
    EXPECT_EQ (stored (rig.product, E::VERSION_KEY), "1.3.0");
    // With the setting off the version is still fetched and stored, but two rounds to the notice
    // point bring no notice, and the flag stays set for when the setting is turned on.
    EXPECT_FALSE (rig.tickToNoticePoint());
    EXPECT_FALSE (rig.tickToNoticePoint());
    EXPECT_TRUE (rig.editor->isUpdateAvailable());

    // Due while another banner is up: the notice waits for the next cycle after it.
    setGlobal (rig.product, QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS, 1);
    rig.editor->showBanner (juce::Colours::red, "other", {}, true, 0);
    EXPECT_TRUE (rig.tickToNoticePoint());
    EXPECT_EQ (rig.editor->getBanner()->getMessage(), "other");
    rig.editor->removeBanner();
    // The last round ended at the notice point, so the next one is a full cycle away: one tick
    // less brings nothing and the following tick brings the notice.
    rig.editor->tick (E::UPDATE_CYCLE_TICKS - 1);
    EXPECT_EQ (rig.editor->getBanner(), nullptr);
    rig.editor->tick();
    ASSERT_NE (rig.editor->getBanner(), nullptr);
    EXPECT_TRUE (rig.editor->getBanner()->getMessage().startsWith ("Version 1.3.0 now available!"));
}

TEST (UpdateCheck, AnUnforcedCheckAsksOnlyOnceADay)
{
    Rig rig (LoopbackHttpServer::text ("1.1.0"));
    rig.check (false); // never checked: asks
    EXPECT_EQ (rig.server.requestLines().size(), 1u);
    rig.clock += DAY;
    rig.check (false); // exactly a day: not yet
    EXPECT_EQ (rig.server.requestLines().size(), 1u);
    rig.check (true); // forced: asks
    EXPECT_EQ (rig.server.requestLines().size(), 2u);
    // The forced check stored its own time, START + DAY, so the day counts from there and the
    // clock now has to be past START + 2 * DAY.
    rig.clock += DAY + 1;
    rig.check (false);
    EXPECT_EQ (rig.server.requestLines().size(), 3u);

    // A stored time in the future (a damaged file, a clock set back) does not block the check.
    storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::TIME_KEY, "9223372036854775807");
    // The stored time is the largest signed 64-bit value, so a rule that just waited for a day to
    // pass after it would block unforced checks for good.
    rig.check (false);
    EXPECT_EQ (rig.server.requestLines().size(), 4u);
}
