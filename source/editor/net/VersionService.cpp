/*
 * Works out the address of the version request, and checks and compares the version texts. The
 * address is resolved anew on each call, from one lock-guarded setting, then the environment, then
 * the default. The other two functions keep no state; the comparison expects text of the form that
 * the check accepts.
 */
#include "net/VersionService.h"

#include <cstdlib>

namespace VersionService
{
namespace
{
struct Setting
{
    juce::CriticalSection lock;
    juce::String baseUrl;
};

Setting& setting()
{
    static Setting s;
    return s;
}

juce::String withoutTrailingSlashes (juce::String url)
{
    while (url.endsWithChar ('/'))
        url = url.dropLastCharacters (1);
    return url;
}
} // namespace

void setBaseUrl (const juce::String& baseUrl)
{
    auto& s = setting();
    const juce::ScopedLock sl (s.lock);
    // Trimming comes first, so that a slash followed by blanks is at the end and gets cut too.
    s.baseUrl = withoutTrailingSlashes (baseUrl.trim());
}

juce::String getBaseUrl()
{
    {
        auto& s = setting();
        const juce::ScopedLock sl (s.lock);
        if (s.baseUrl.isNotEmpty())
            return s.baseUrl;
    }
    if (const char* variable = std::getenv (BASE_URL_VARIABLE))
    {
        const auto fromEnvironment = withoutTrailingSlashes (juce::String (variable).trim());
        if (fromEnvironment.isNotEmpty())
            return fromEnvironment;
    }
    return DEFAULT_BASE_URL;
}

juce::URL getRequestUrl (const juce::String& productName)
{
    return juce::URL (getBaseUrl() + PATH).withParameter (PRODUCT_PARAMETER, productName);
}

bool readVersionReply (const juce::String& reply, juce::String& version)
{
    const auto text = reply.trim();
    int components = 0;
    int digits = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c >= '0' && c <= '9')
        {
            if (++digits > MAX_DIGITS)
                return false;
            // The first digit of a run opens a new number, so "1.2.0" ends with components at 3
            // and digits at 1.
            if (digits == 1 && ++components > MAX_COMPONENTS)
                return false;
        }
        else if (c == '.' && digits > 0)
        {
            // Back at zero, a second dot in a row fails the test above and rejects the text.
            digits = 0;
        }
        else
        {
            return false;
        }
    }
    if (digits == 0) // empty, or ending in a dot
        return false;
    version = text;
    return true;
}

int compareVersions (const juce::String& remote, const juce::String& local)
{
    juce::StringArray remoteParts, localParts;
    remoteParts.addTokens (remote, ".", "");
    localParts.addTokens (local, ".", "");
    // The walk ends with the remote's numbers: remote "1.1" against local "1.1.5" gives 0.
    for (int j = 0; j < remoteParts.size(); ++j)
    {
        const auto r = remoteParts[j].getLargeIntValue();
        const auto l = j < localParts.size() ? localParts[j].getLargeIntValue() : 0;
        if (r != l)
            return r > l ? 1 : -1;
    }
    return 0;
}
} // namespace VersionService
