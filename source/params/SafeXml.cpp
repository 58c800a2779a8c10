#include "SafeXml.h"

#include "TextBytes.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace
{
using Char = juce::juce_wchar;

// The characters JUCE's parser takes into a tag or attribute name.
bool isNameChar (Char c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

// One pass over the text that follows the parser's own reading of the accepted subset, so
// the nesting it counts is the nesting the parser will meet. Iterative: the scan itself uses
// no stack per level.
class Scanner
{
public:
    Scanner (const juce::String& text, const SafeXml::Limits& l) : p (text.getCharPointer()), limits (l) {}

    bool document()
    {
        skipWhitespace();
        if (startsWith ("<?xml"))
        {
            const auto end = p.indexOf (juce::CharPointer_ASCII ("?>"));
            if (end < 0)
                return false;
            p += end + 2;
            skipWhitespace();
        }

        if (*p != '<')
            return false;

        int depth = 0;
        int elements = 0;
        do
        {
            bool selfClosed = false;
            if (!startTag (selfClosed) || ++elements > limits.maxElements)
                return false;
            if (!selfClosed && ++depth > limits.maxDepth)
                return false;

            // Content up to the next start tag, closing the elements that end on the way.
            while (depth > 0)
            {
                if (!text())
                    return false;
                if (p[1] != '/')
                    break;
                if (!closeTag())
                    return false;
                --depth;
            }
        } while (depth > 0);

        skipWhitespace();
        return p.isEmpty();
    }

private:
    bool startsWith (const char* ascii) const
    {
        return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (ascii), (int)strlen (ascii)) == 0;
    }

    void skipWhitespace()
    {
        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;
    }

    // A name, counted among the distinct names of the text.
    bool name()
    {
        if (!isNameChar (*p))
            return false;
        const auto* start = p.getAddress();
        while (isNameChar (*p))
            ++p;
        names.emplace (start, size_t (p.getAddress() - start));
        return (int) names.size() <= limits.maxNames;
    }

    // A closing tag's name: the start tag has counted it already.
    bool closingName()
    {
        if (!isNameChar (*p))
            return false;
        while (isNameChar (*p))
            ++p;
        return true;
    }

    // At '<' of a start tag.
    bool startTag (bool& selfClosed)
    {
        ++p;
        if (!name())
            return false;

        for (int attributes = 0;; ++attributes)
        {
            if (attributes > limits.maxAttributes)
                return false;
            skipWhitespace();
            const Char c = *p;
            if (c == '/' && p[1] == '>')
            {
                p += 2;
                selfClosed = true;
                return true;
            }
            if (c == '>')
            {
                ++p;
                selfClosed = false;
                return true;
            }
            if (++totalAttributes > limits.maxTotalAttributes || !name())
                return false;
            skipWhitespace();
            if (*p != '=')
                return false;
            ++p;
            skipWhitespace();
            if (!quotedValue())
                return false;
        }
    }

    bool quotedValue()
    {
        const Char quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;
        for (;;)
        {
            const Char c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (!entity())
                    return false;
                continue;
            }
            ++p;
        }
    }

    // Text up to the next '<', which must open a tag or a closing tag.
    bool text()
    {
        for (;;)
        {
            const Char c = *p;
            if (c == 0)
                return false;
            if (c == '<')
                return p[1] == '/' || isNameChar (p[1]);
            if (c == '&')
            {
                if (!entity())
                    return false;
                continue;
            }
            ++p;
        }
    }

    // At "</".
    bool closeTag()
    {
        p += 2;
        if (!closingName())
            return false;
        skipWhitespace();
        if (*p != '>')
            return false;
        ++p;
        return true;
    }

    // At '&': one of the predefined entities or a character reference, ended by ';'.
    bool entity()
    {
        ++p;
        if (*p == '#')
        {
            ++p;
            const bool hex = *p == 'x' || *p == 'X';
            if (hex)
                ++p;

            int64_t code = 0;
            int digits = 0;
            for (;; ++p)
            {
                const Char c = *p;
                const int digit =
                    hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int)(c - '0') : -1);
                if (digit < 0)
                    break;
                if (++digits > 8)
                    return false;
                code = code * (hex ? 16 : 10) + digit;
            }
            if (digits == 0 || *p != ';')
                return false;
            ++p;
            return code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
        }

        for (const char* known : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            const int n = (int)strlen (known);
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (known), n) == 0)
            {
                p += n;
                return true;
            }
        }
        return false;
    }

    juce::String::CharPointerType p;
    const SafeXml::Limits& limits;
    int totalAttributes = 0;
    std::unordered_set<std::string_view> names;
};
} // namespace

namespace SafeXml
{
bool isWithinLimits (const juce::String& text, const Limits& limits)
{
    return text.getNumBytesAsUTF8() <= limits.maxBytes && TextBytes::isUtf8 (text) &&
           Scanner (text, limits).document();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits)
{
    if (!isWithinLimits (text, limits))
        return nullptr;

    // A document made from text has no source to resolve references against.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t sizeInBytes, const Limits& limits)
{
    juce::String text;
    if (data == nullptr || sizeInBytes > limits.maxBytes || !TextBytes::toString (data, sizeInBytes, text))
        return nullptr;
    return parse (text, limits);
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes, const Limits& limits)
{
    constexpr uint32_t MAGIC = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != MAGIC)
        return nullptr;

    const auto declared = (int32_t)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (declared <= 0)
        return nullptr;

    size_t length = juce::jmin (sizeInBytes - 8, (size_t)declared);
    if (length > limits.maxBytes || length > (size_t)std::numeric_limits<int>::max())
        return nullptr;

    // The text ends at its terminating NUL, as the host's own reader takes it.
    const auto* text = static_cast<const char*> (data) + 8;
    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, length)))
        length = size_t (end - text);
    if (!TextBytes::isUtf8 (text, length))
        return nullptr;

    return parse (juce::String::fromUTF8 (text, (int)length), limits);
}
} // namespace SafeXml
