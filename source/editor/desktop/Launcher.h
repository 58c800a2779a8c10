#pragma once

#include <juce_core/juce_core.h>

/** Opens web pages, e-mail links and folders with the desktop's programs: the editor's one
    way out to a browser, a mail program or the file browser.

    `open` hands on only a well-formed http, https or mailto address (`isAllowedAddress`) and
    passes it as one argument, never through a shell, so no text of an address is ever read as
    a command. What hands it on is `start`: `DesktopLauncher` starts the desktop's opener;
    tests put a launcher of their own in its place that records the addresses.

    Message thread. Opening costs a check over the address and, in DesktopLauncher, one child
    process. */
class Launcher
{
public:
    virtual ~Launcher() = default;

    /** Hands the address on when `isAllowedAddress` accepts it. True when it was handed on
        (the opener was started); false when it was refused or could not be started. */
    bool open (const juce::String& address);

    /** Opens a folder in the desktop's file browser: its absolute path is handed on as one
        argument, whatever characters it holds (quotes, "$", back-quotes, blanks), since no
        shell ever reads it. False for a path that is not absolute or holds control
        characters, or when the opener could not be started. */
    bool reveal (const juce::File& folder);

    /** Longest address handed on (an e-mail link may carry a shared state in its body). */
    static constexpr int MAX_ADDRESS_LENGTH = 65536;

    /** An address of at most MAX_ADDRESS_LENGTH printable ASCII characters (no blanks, no
        controls, no quotes, angle brackets, braces, back-slashes or similar), whose percent
        signs each begin an escape of two hex digits, that is either
        - "http://" or "https://" (any letter case) followed by a host name (letters, digits
          and hyphens in dot-separated labels, none empty or beginning or ending with a
          hyphen) or an address in square brackets, an optional port of 1 to 5 digits up to
          65535, and optionally "/", "?" or "#" and the rest; no user name before the host;
        - or "mailto:" followed by at least one character. */
    static bool isAllowedAddress (const juce::String& address);

protected:
    /** Hands a checked address or folder path to the desktop; true when that worked. */
    virtual bool start (const juce::String& address) = 0;
};

/** The desktop's launcher: starts the opener program ("xdg-open") with the address as its one
    argument through juce::ChildProcess, which this build starts with posix_spawn: no shell, no
    fork() of the host's process (only the message thread waits, until the opener's exec), no
    descriptor of the host's but 0, 1 and 2, and the opener's output goes to /dev/null. The
    started opener is let go at once and collected once it ends (desktop/ChildReaper.h).

    JUCE's own URL::launchInDefaultBrowser hands a quoted command line to the shell on Linux,
    which is why this exists. */
class DesktopLauncher : public Launcher
{
public:
    explicit DesktopLauncher (const juce::String& opener = "xdg-open");

protected:
    bool start (const juce::String& address) override;

private:
    juce::String opener;

    JUCE_DECLARE_NON_COPYABLE (DesktopLauncher)
};
