#include "SafeXml.h"

#include "TextBytes.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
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
//
// Given a place for it, it also writes the text the parser is to read: the same text, except
// that every attribute value holding references is written again with each reference to a
// character replaced by that character where a value may hold it as it is (everything but '&'
// and the quote around the value, for which the quote that needs fewer references is chosen).
// The text is left as it is: the parser reads references there at a constant cost, and a
// carriage return written out would read as a line feed there.
class Scanner
{
public:
    Scanner (const juce::String& text, const SafeXml::Limits& l, std::string* rewritten)
        : p (text.getCharPointer()), limits (l), out (rewritten), copiedUpTo (text.toRawUTF8()),
          textBytes (text.getNumBytesAsUTF8())
    {
    }

    // After a successful document(), whether the text was written again (else the text
    // itself is what the parser is to read).
    bool rewrote() const { return didRewrite; }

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
        if (!p.isEmpty())
            return false;
        if (didRewrite)
            out->append (copiedUpTo, size_t (p.getAddress() - copiedUpTo));
        return true;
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
        const char* const opening = p.getAddress();
        ++p;
        const char* run = p.getAddress();
        bool references = false;
        for (;;)
        {
            const Char c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                if (references)
                {
                    value.append (run, size_t (p.getAddress() - run));
                    if (!valueWithReferences (opening))
                        return false;
                }
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (!references)
                    value.clear();
                value.append (run, size_t (p.getAddress() - run));
                Char decoded = 0;
                if (!entity (decoded))
                    return false;
                TextBytes::appendUtf8 (value, (uint32_t)decoded);
                references = true;
                run = p.getAddress();
                continue;
            }
            ++p;
        }
    }

    // A value that held references, decoded in `value`, its opening quote at `opening`, p at
    // its closing quote: counts what the parser will copy to read it and writes it again for
    // the parser when asked to.
    bool valueWithReferences (const char* opening)
    {
        size_t quotes = 0, apostrophes = 0;
        for (const char b : value)
        {
            quotes += b == '"' ? 1 : 0;
            apostrophes += b == '\'' ? 1 : 0;
        }
        const char quote = quotes <= apostrophes ? '"' : '\'';

        // The parser appends each reference and each run of characters between them to what it
        // has read of the value, looking for its end and copying it each time: the bytes read
        // before each such piece.
        bool inRun = false;
        for (size_t i = 0; i < value.size(); ++i)
        {
            const bool reference = value[i] == '&' || value[i] == quote;
            if (reference || !inRun)
                referenceCost += i;
            inRun = !reference;
        }
        if (referenceCost > limits.maxReferenceCost)
            return false;

        if (out == nullptr)
            return true;
        // Never longer than the text: a reference is never shorter than what replaces it.
        if (!didRewrite)
            out->reserve (textBytes);
        didRewrite = true;
        out->append (copiedUpTo, size_t (opening - copiedUpTo));
        *out += quote;
        for (const char b : value)
        {
            if (b == '&')
                *out += "&amp;";
            else if (b == quote)
                *out += quote == '"' ? "&quot;" : "&apos;";
            else
                *out += b;
        }
        *out += quote;
        copiedUpTo = p.getAddress() + 1;
        return true;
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
                Char decoded = 0;
                if (!entity (decoded))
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

    // At '&': one of the predefined entities or a character reference, ended by ';', and the
    // character it stands for.
    bool entity (Char& decoded)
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
            decoded = (Char)code;
            return code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
        }

        static constexpr struct
        {
            const char* name;
            char character;
        } known[] = {{"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
        for (const auto& k : known)
        {
            const int n = (int)strlen (k.name);
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (k.name), n) == 0)
            {
                p += n;
                decoded = k.character;
                return true;
            }
        }
        return false;
    }

    juce::String::CharPointerType p;
    const SafeXml::Limits& limits;
    int totalAttributes = 0;
    std::unordered_set<std::string_view> names;

    std::string* out;
    // The end of the text written out so far: everything from here on is still to be copied.
    const char* copiedUpTo;
    const size_t textBytes;
    bool didRewrite = false;
    // The value being read, decoded, once it holds a reference.
    std::string value;
    size_t referenceCost = 0;
};
} // namespace

namespace SafeXml
{
bool isWithinLimits (const juce::String& text, const Limits& limits)
{
    return text.getNumBytesAsUTF8() <= limits.maxBytes && TextBytes::isUtf8 (text) &&
           Scanner (text, limits, nullptr).document();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits)
{
    if (text.getNumBytesAsUTF8() > limits.maxBytes || !TextBytes::isUtf8 (text))
        return nullptr;
    std::string rewritten;
    Scanner scanner (text, limits, &rewritten);
    if (!scanner.document())
        return nullptr;

    // A document made from text has no source to resolve references against.
    juce::XmlDocument document (scanner.rewrote() ? juce::String::fromUTF8 (rewritten.data(), (int)rewritten.size())
                                                  : text);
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
