#include "ParamText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace
{
// The C locale as an object, so that parsing never depends on (or changes) the locale of
// the process or of the calling thread.
locale_t cLocale()
{
    static const locale_t loc = newlocale (LC_ALL_MASK, "C", (locale_t) nullptr);
    return loc;
}

bool isCSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Stand-in for strtod_l should the C locale object be unavailable (newlocale can only fail
// for lack of memory): decimal and scientific notation, no hexadecimal.
double parseWithoutLocale (const char* s, const char** end)
{
    const char* p = s;
    while (isCSpace (*p))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');

    double v = 0.0;
    const char* last = p + std::strlen (p);
    auto result = std::from_chars (p, last, v, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument || *p == '+' || *p == '-')
    {
        *end = s;
        return 0.0;
    }
    *end = result.ptr;
    if (result.ec == std::errc::result_out_of_range)
        return HUGE_VAL; // refused by the caller like an overflow of strtod
    return negative ? -v : v;
}
} // namespace

namespace ParamText
{
int roundHalfUpToInt (double v)
{
    const double r = std::floor (v + 0.5);
    if (std::isnan (r))
        return 0;
    if (r >= (double)INT_MAX)
        return INT_MAX;
    if (r <= (double)INT_MIN)
        return INT_MIN;
    return (int)r;
}

juce::String formatInt (int v) { return juce::String (v); }

juce::String formatFixed (double v, int decimals)
{
    // std::to_chars with a precision formats as printf does in the C locale.
    char buffer[512];
    const int places = juce::jlimit (0, 100, decimals);
    auto result = std::to_chars (buffer, buffer + sizeof (buffer), v, std::chars_format::fixed, places);
    if (result.ec != std::errc())
        return {};
    return juce::String (buffer, (size_t)(result.ptr - buffer));
}

juce::String formatShortest (double v)
{
    if (!std::isfinite (v))
        return {};

    // std::to_chars without a precision gives the shortest text that round-trips.
    char buffer[64];
    auto result = std::to_chars (buffer, buffer + sizeof (buffer), v);
    if (result.ec != std::errc())
        return {};

    juce::String text (buffer, (size_t)(result.ptr - buffer));
    if (!text.containsAnyOf (".e"))
        text += ".0";
    return text;
}

bool readDouble (const juce::String& text, double& out)
{
    const char* s = text.toRawUTF8();
    const char* end = s;
    double v = 0.0;

    if (auto loc = cLocale())
    {
        char* e = nullptr;
        v = strtod_l (s, &e, loc);
        end = e;
    }
    else
    {
        v = parseWithoutLocale (s, &end);
    }

    if (end == s || !std::isfinite (v))
        return false;

    out = v;
    return true;
}

double leadingDouble (const juce::String& text)
{
    double v = 0.0;
    return readDouble (text, v) ? v : 0.0;
}

int leadingInt (const juce::String& text)
{
    const char* p = text.toRawUTF8();
    while (isCSpace (*p))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');

    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        v = v * 10 + (*p - '0');
        if (v > (long long)INT_MAX + 1)
            v = (long long)INT_MAX + 1;
    }

    if (negative)
        v = -v;
    return (int)juce::jlimit ((long long)INT_MIN, (long long)INT_MAX, v);
}
} // namespace ParamText
