#include "desktop/Launcher.h"

namespace
{
bool isHexDigit (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isAlphaNumeric (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Printable ASCII that may stand in an address, with every '%' starting a two-digit escape.
bool hasOnlyAddressCharacters (const juce::String& address)
{
    const int n = address.length();
    for (int i = 0; i < n; ++i)
    {
        const auto c = address[i];
        if (c <= ' ' || c >= 127 || juce::String ("\"<>\\^`{|}").containsChar (c))
            return false;
        if (c == '%' && !(i + 2 < n && isHexDigit (address[i + 1]) && isHexDigit (address[i + 2])))
            return false;
    }
    return true;
}

// Dot-separated labels of letters, digits and inner hyphens.
bool isHostName (const juce::String& host)
{
    if (host.isEmpty())
        return false;
    juce::StringArray labels;
    labels.addTokens (host, ".", {});
    for (const auto& label : labels)
    {
        if (label.isEmpty() || label.startsWithChar ('-') || label.endsWithChar ('-'))
            return false;
        for (const auto c : label)
            if (!isAlphaNumeric (c) && c != '-')
                return false;
    }
    return true;
}

bool isBracketedAddress (const juce::String& host)
{
    if (host.length() < 3 || !host.startsWithChar ('[') || !host.endsWithChar (']'))
        return false;
    return host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");
}

bool isPort (const juce::String& port)
{
    return port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789") && port.getIntValue() <= 65535;
}

bool isWebAddress (const juce::String& address)
{
    const auto lower = address.toLowerCase();
    const int schemeLength = lower.startsWith ("https://") ? 8 : lower.startsWith ("http://") ? 7 : 0;
    if (schemeLength == 0)
        return false;

    const auto rest = address.substring (schemeLength);
    const int end = rest.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? rest : rest.substring (0, end);
    if (authority.containsChar ('@'))
        return false;

    // The port follows the last colon after a bracketed address, or the only colon.
    const int closing = authority.lastIndexOfChar (']');
    const int colon = authority.indexOfChar (juce::jmax (0, closing), ':');
    const auto host = colon < 0 ? authority : authority.substring (0, colon);
    if (colon >= 0 && !isPort (authority.substring (colon + 1)))
        return false;
    return host.startsWithChar ('[') ? isBracketedAddress (host) : isHostName (host);
}
} // namespace

bool Launcher::isAllowedAddress (const juce::String& address)
{
    if (address.isEmpty() || address.length() > MAX_ADDRESS_LENGTH || !hasOnlyAddressCharacters (address))
        return false;
    if (address.startsWithIgnoreCase ("mailto:"))
        return address.length() > 7;
    return isWebAddress (address);
}

bool Launcher::open (const juce::String& address) { return isAllowedAddress (address) && start (address); }

bool Launcher::reveal (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (!path.startsWithChar ('/'))
        return false;
    for (const auto c : path)
        if (c < ' ' || c == 127)
            return false;
    return start (path);
}

//==============================================================================
DesktopLauncher::DesktopLauncher (const juce::String& program) : opener (program) {}

bool DesktopLauncher::start (const juce::String& address)
{
    // Neither output is wanted: both go to /dev/null, so the opener can never block on a pipe.
    // The opener is let go at once; JUCE's collector collects it once it has ended (ChildReaper.h).
    juce::ChildProcess process;
    return process.start (juce::StringArray{opener, address}, 0);
}
