/*
 * Checks bytes for strict UTF-8 and turns whole documents into juce::String text. toString picks
 * the route from the first bytes: a UTF-16 byte-order mark sends the rest through fromUtf16, which
 * re-encodes each code point with appendUtf8, while other input must pass isUtf8, which advances
 * by the lengths utf8SequenceLength returns. The output string is assigned only after the last
 * check, so a refusal leaves it untouched. No state is kept between calls.
 */
#include "TextBytes.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace TextBytes
{
size_t utf8SequenceLength (const unsigned char* s, size_t available)
{
    if (available == 0)
        return 0;
    const auto c = s[0];
    if (c < 0x80)
        return 1;

    size_t n = 0;
    uint32_t code = 0, least = 0;
    if ((c & 0xe0) == 0xc0)
        n = 2, code = c & 0x1fu, least = 0x80;
    else if ((c & 0xf0) == 0xe0)
        n = 3, code = c & 0x0fu, least = 0x800;
    else if ((c & 0xf8) == 0xf0)
        n = 4, code = c & 0x07u, least = 0x10000;
    else
        return 0;
    // Has to come before the loop, which reads s[1] to s[n - 1] without looking at available
    // again.
    if (n > available)
        return 0;
    for (size_t i = 1; i < n; ++i)
    {
        if ((s[i] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (s[i] & 0x3fu);
    }
    // These tests need the finished value: c0 bc decodes to 0x3c, below the 0x80 that a two-byte
    // form must reach, and is refused as overlong.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return n;
}

bool isUtf8 (const char* bytes, size_t size)
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    for (size_t i = 0; i < size;)
    {
        // Runs of ASCII, the bulk of every text here, a byte at a time without the decoder.
        if (s[i] < 0x80)
        {
            ++i;
            continue;
        }
        // At least one byte is left here, so 0 can only mean a malformed sequence. As n is at most
        // size - i, the loop ends exactly at size.
        const auto n = utf8SequenceLength (s + i, size - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool isUtf8 (const juce::String& text) { return isUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

void appendUtf8 (std::string& out, uint32_t code)
{
    if (code < 0x80)
    {
        out += char (code);
    }
    else if (code < 0x800)
    {
        out += char (0xc0 | (code >> 6));
        out += char (0x80 | (code & 0x3f));
    }
    else if (code < 0x10000)
    {
        out += char (0xe0 | (code >> 12));
        out += char (0x80 | ((code >> 6) & 0x3f));
        out += char (0x80 | (code & 0x3f));
    }
    else
    {
        out += char (0xf0 | (code >> 18));
        out += char (0x80 | ((code >> 12) & 0x3f));
        out += char (0x80 | ((code >> 6) & 0x3f));
        out += char (0x80 | (code & 0x3f));
    }
}

namespace
{
bool fromUtf16 (const unsigned char* bytes, size_t size, bool bigEndian, juce::String& text)
{
    if (size % 2 != 0)
        return false;
    auto unitAt = [&] (size_t i)
    { return uint32_t (bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8)); };

    std::string out;
    // A two-byte unit grows to at most three bytes of UTF-8 and a four-byte pair stays at four, so
    // this holds the longest result.
    out.reserve (size + size / 2);
    for (size_t i = 0; i < size; i += 2)
    {
        auto code = unitAt (i);
        if (code == 0 || (code >= 0xdc00 && code <= 0xdfff))
            return false;
        if (code >= 0xd800 && code <= 0xdbff)
        {
            if (i + 3 >= size)
                return false;
            const auto low = unitAt (i + 2);
            if (low < 0xdc00 || low > 0xdfff)
                return false;
            // Each half carries ten bits: d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 =
            // 0x1f600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        appendUtf8 (out, code);
    }
    text = juce::String::fromUTF8 (out.data(), (int)out.size());
    return true;
}
} // namespace

bool toString (const void* data, size_t size, juce::String& text)
{
    if (data == nullptr || size > (size_t)std::numeric_limits<int>::max())
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    // The bytes fe and ff occur in no UTF-8 sequence, so this test takes no valid UTF-8 away from
    // the branch below.
    if (size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe)))
        return fromUtf16 (bytes + 2, size - 2, bytes[0] == 0xfe, text);

    size_t start = 0;
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        start = 3;
    const auto* utf8 = reinterpret_cast<const char*> (bytes + start);
    const size_t length = size - start;
    // NUL needs its own search because isUtf8 accepts it as U+0000.
    if (std::memchr (utf8, 0, length) != nullptr || !isUtf8 (utf8, length))
        return false;
    text = juce::String::fromUTF8 (utf8, (int)length);
    return true;
}
} // namespace TextBytes
