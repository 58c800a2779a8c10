// The launcher: which addresses it hands on, that the desktop's opener gets the address as one
// argument with no shell in between, and how the opener is started and collected.

#include "CommandTestSupport.h"
#include "ForkRefusal.h"
#include "StandInPrograms.h"
#include "desktop/ChildReaper.h"

using namespace editor_test;
using lumbra_test::HostLikeSignals;
using lumbra_test::InheritableDescriptor;
using lumbra_test::NO_SIGNALS;
using lumbra_test::RecordedProgram;
using lumbra_test::isCollected;
using lumbra_test::scriptRecordsItself;
using lumbra_test::scriptWritesAtOnce;
using lumbra_test::writeScript;

TEST (Launcher, HandsOnWellFormedWebAndMailAddressesOnly)
{
    struct Case
    {
        juce::String address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://www.quorvanelabs.com/products/lumbra", true},
        {"HTTP://example.com", true},
        {"http://127.0.0.1:8080/path?q=1&r=%20#top", true},
        {"https://[::1]:443/", true},
        {"https://a-b.example.org/$(id);x", true}, // characters a shell would act on, harmless here
        {"mailto:?subject=Lumbra%20Preset&body=line%0Aline", true},
        {"mailto:support@example.com", true},
        {"", false},
        {"mailto:", false},
        {"example.com", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@example.com/", false},
        {"https://-bad.example.com/", false},
        {"https://bad..example.com/", false},
        {"https://example.com:99999/", false},
        {"https://example.com:/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/`id`", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/\n", false},
        {juce::String (juce::CharPointer_UTF8 ("https://b\xc3\xa4r.example/")), false},
        {"https://example.com/" + juce::String::repeatedString ("a", Launcher::MAX_ADDRESS_LENGTH), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address.substring (0, 80));
        EXPECT_EQ (Launcher::isAllowedAddress (c.address), c.allowed);
        RecordingLauncher launcher;
        EXPECT_EQ (launcher.open (c.address), c.allowed);
        EXPECT_EQ (launcher.started.size(), c.allowed ? 1 : 0);
    }
}

TEST (Launcher, TheDesktopOpenerGetsTheAddressAsOneArgument)
{
    // A stand-in opener that writes down how many arguments it got and the first one.
    ScratchFile script ("opener.sh");
    const auto out = script.folder.getChildFile ("arguments.txt");
    writeScript (script.file, scriptWritesAtOnce ("printf '%s\\n' \"$#\" \"$1\"", out));

    const juce::String address ("https://example.com/$(touch%20x);echo&y='1'*");
    DesktopLauncher launcher (script.file.getFullPathName());
    ASSERT_TRUE (launcher.open (address));
    ASSERT_TRUE (pumpUntil ([&] { return out.existsAsFile(); }, 10000));
    EXPECT_EQ (out.loadFileAsString(), "1\n" + address + "\n");
    EXPECT_FALSE (script.folder.getChildFile ("x").exists());

    // The opener has ended and is collected; a refused address starts nothing.
    EXPECT_TRUE (pumpUntil ([] { return ChildReaper::getNumWaiting() == 0; }, 10000));
    EXPECT_FALSE (launcher.open ("file:///etc/passwd"));
    EXPECT_EQ (ChildReaper::getNumWaiting(), 0);
}

TEST (Launcher, StartsTheOpenerWithoutForkingAndCollectsItOnceItEnds)
{
    // A fork() of a host's process marks all its pages copy-on-write until the exec, and the
    // host's audio threads pay for each page they write meanwhile: fork() is refused here. The
    // opener may end while its launcher still stands (nothing else is clicked afterwards) or
    // after the launcher has gone; either way nothing but the message loop runs, and the opener
    // must be collected, not left a zombie. It begins with no signal of the host's ignored or
    // blocked.
    const InheritableDescriptor hostDescriptor;
    const HostLikeSignals hostSignals;
    for (const bool launcherStays : {true, false})
    {
        SCOPED_TRACE (launcherStays ? "the launcher stays" : "the launcher goes at once");
        ScratchFile script ("opener.sh");
        const auto record = script.folder.getChildFile ("record.txt");
        writeScript (script.file, "sleep 0.3\n" + scriptRecordsItself (InheritableDescriptor::number, record));

        const lumbra_test::ScopedForkRefusal refusal;
        auto launcher = std::make_unique<DesktopLauncher> (script.file.getFullPathName());
        EXPECT_TRUE (launcher->open ("https://example.com/"));
        EXPECT_EQ (refusal.refused(), 0);
        if (!launcherStays)
            launcher.reset();

        ASSERT_TRUE (pumpUntil ([&] { return record.existsAsFile(); }, 10000));
        const RecordedProgram opener (record);
        EXPECT_TRUE (pumpUntil ([&] { return isCollected (opener.pid); }, 10000)) << "pid " << opener.pid;

        // Nothing of the host's but standard input: no other descriptor, no output.
        EXPECT_EQ (opener.watchedDescriptor, "closed");
        EXPECT_EQ (opener.output, "/dev/null");
        EXPECT_EQ (opener.errorOutput, "/dev/null");
        EXPECT_EQ (opener.ignoredSignals, NO_SIGNALS);
        EXPECT_EQ (opener.blockedSignals, NO_SIGNALS);
    }

    // An opener that cannot be started is reported as not opened.
    DesktopLauncher missing ("/nonexistent/xdg-open");
    EXPECT_FALSE (missing.open ("https://example.com/"));
}
