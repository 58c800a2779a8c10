// The launcher: which addresses it hands on, and that the desktop's opener gets the address as
// one argument with no shell in between.

#include "CommandTestSupport.h"

using namespace editor_test;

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
    const auto text = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out.getFullPathName() + ".tmp\"\nmv \""
                      + out.getFullPathName() + ".tmp\" \"" + out.getFullPathName() + "\"\n";
    // Unix line ends (the shell would look for "/bin/sh\r").
    ASSERT_TRUE (script.file.replaceWithText (text, false, false, "\n"));
    ASSERT_TRUE (script.file.setExecutePermission (true));

    const juce::String address ("https://example.com/$(touch%20x);echo&y='1'*");
    DesktopLauncher launcher (script.file.getFullPathName());
    ASSERT_TRUE (launcher.open (address));
    ASSERT_TRUE (pumpUntil ([&] { return out.existsAsFile(); }, 10000));
    EXPECT_EQ (out.loadFileAsString(), "1\n" + address + "\n");
    EXPECT_FALSE (script.folder.getChildFile ("x").exists());

    // The opener has ended and is collected; a refused address starts nothing.
    EXPECT_TRUE (pumpUntil ([&] { return launcher.getNumRunning() == 0; }, 10000));
    EXPECT_FALSE (launcher.open ("file:///etc/passwd"));
    EXPECT_EQ (launcher.getNumRunning(), 0);
}
