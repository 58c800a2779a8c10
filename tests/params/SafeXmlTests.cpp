// Reading outside XML within bounds: what JUCE writes passes, what could hurt the parser does
// not reach it.

#include "SafeXml.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

// This program's operator new and delete count the bytes a thread asks for while it is counting
// (see bytesToParse). Only the plain forms are replaced; each is paired with its own delete.
namespace
{
thread_local bool countingBytes = false;
thread_local std::size_t countedBytes = 0;

void* allocateCounted (std::size_t n)
{
    if (countingBytes)
        countedBytes += n;
    if (void* p = std::malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t n) { return allocateCounted (n); }
void* operator new[] (std::size_t n) { return allocateCounted (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateCounted (n);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

namespace
{
juce::String nested (int levels)
{
    std::string open, close;
    for (int i = 0; i < levels; ++i)
    {
        open += "<a>";
        close += "</a>";
    }
    return juce::String (open + close);
}

// The bytes one parse of the text asks of operator new: the scan's copies and JUCE's parser's
// strings and elements. The parser appends to a value by copying it into a new string of its
// whole length, so what it copies shows here in full, on any machine at any load.
std::size_t bytesToParse (const juce::String& text)
{
    countedBytes = 0;
    countingBytes = true;
    const auto parsed = SafeXml::parse (text);
    countingBytes = false;
    return countedBytes;
}

juce::String repeated (const std::string& head, const std::string& unit, int n, const std::string& tail)
{
    std::string text = head;
    text.reserve (head.size() + unit.size() * size_t (n) + tail.size());
    for (int i = 0; i < n; ++i)
        text += unit;
    text += tail;
    return juce::String::fromUTF8 (text.data(), int (text.size()));
}

// The text in the layout of juce::AudioProcessor::copyXmlToBinary.
juce::MemoryBlock binaryOf (const std::string& text)
{
    juce::MemoryBlock block;
    const juce::uint32 head[] = {juce::ByteOrder::swapIfBigEndian (juce::uint32 (0x21324356)),
                                 juce::ByteOrder::swapIfBigEndian (juce::uint32 (text.size() + 1))};
    block.append (head, sizeof (head));
    block.append (text.c_str(), text.size() + 1);
    return block;
}

TEST (SafeXml, EverythingJuceWritesReadsBack)
{
    juce::XmlElement root ("Lumbra");
    root.setAttribute ("plain", "10.0");
    root.setAttribute ("awkward",
                       juce::String::fromUTF8 ("a \"b\" 'c' <d> & e\r\n\tf \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"));
    auto* child = root.createNewChildElement ("presets");
    child->setAttribute ("active", 1000);
    child->createNewChildElement ("preset")->createNewChildElement ("logical")->setAttribute ("x", 0.1);
    child->addTextElement ("text < & > \"here\"");
    for (int i = 0; i < 300; ++i) // long enough to be wrapped into several lines
        root.setAttribute ("attribute" + juce::String (i), i);

    using Format = juce::XmlElement::TextFormat;
    for (const auto& format :
         {Format(), Format().singleLine(), Format().singleLine().withoutHeader(), Format().withoutHeader()})
    {
        const auto text = root.toString (format);
        const auto parsed = SafeXml::parse (text);
        ASSERT_NE (parsed, nullptr) << text;
        EXPECT_TRUE (parsed->isEquivalentTo (&root, false));
    }
}

TEST (SafeXml, RefusesWhatTheParserShouldNotSee)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool passes;
    };
    const Case cases[] = {
        {"a lone element", "<a/>", true},
        {"white space around", " \r\n<?xml version=\"1.0\"?>\n<a b='1' c = \"2\" ></a >\n", true},
        {"character references", "<a b=\"&#65;&#x42;&AMP;&lt;\">&gt;&#x1F3B5;</a>", true},
        {"16 levels", nested (16), true},
        {"17 levels", nested (17), false},
        {"100000 levels", nested (100000), false},
        {"empty", "", false},
        {"text only", "hello", false},
        {"two roots", "<a/><b/>", false},
        {"truncated", "<a><b/>", false},
        {"unterminated value", "<a b=\"1/>", false},
        {"unquoted value", "<a b=1/>", false},
        {"no value", "<a b/>", false},
        {"a gap before the name", "< a/>", false},
        {"a document type", "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>", false},
        {"an external entity", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&ent;</a>", false},
        {"a comment", "<a><!-- c --></a>", false},
        {"a processing instruction", "<a><?pi x?></a>", false},
        {"CDATA", "<a><![CDATA[<b>]]></a>", false},
        {"an unknown entity", "<a>&nbsp;</a>", false},
        {"an entity without its end", "<a b=\"&amp\"/>", false},
        {"a reference to nothing", "<a b=\"&#0;\"/>", false},
        {"a surrogate", "<a b=\"&#xD800;\"/>", false},
        {"beyond Unicode", "<a b=\"&#x110000;\"/>", false},
        {"too many digits", "<a b=\"&#000000065;\"/>", false},
        {"trailing text", "<a/>x", false},
        {"a closing tag without name", "<a></>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SafeXml::isWithinLimits (c.text), c.passes);
        EXPECT_EQ (SafeXml::parse (c.text) != nullptr, c.passes);
    }

    SafeXml::Limits small;
    small.maxBytes = 10;
    EXPECT_NE (SafeXml::parse ("<a b=\"1\"/>", small), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a b=\"12\"/>", small), nullptr);
    small.maxElements = 2;
    small.maxBytes = 100;
    EXPECT_NE (SafeXml::parse ("<a><b/></a>", small), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a><b/><c/></a>", small), nullptr);
    small.maxAttributes = 2;
    EXPECT_NE (SafeXml::parse ("<a x=\"1\" y=\"2\"><b z=\"3\" w=\"4\"/></a>", small), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a x=\"1\" y=\"2\" z=\"3\"/>", small), nullptr);

    // Attributes in all, and distinct names of elements and attributes (a closing tag repeats
    // its element's name).
    SafeXml::Limits whole;
    whole.maxTotalAttributes = 3;
    EXPECT_NE (SafeXml::parse ("<a x=\"1\" y=\"2\"><b z=\"3\"/></a>", whole), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a x=\"1\" y=\"2\"><b z=\"3\"/><b z=\"4\"/></a>", whole), nullptr);
    whole = {};
    whole.maxNames = 3;
    EXPECT_NE (SafeXml::parse ("<a x=\"1\"><b x=\"2\"></b><b x=\"3\"/></a>", whole), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a x=\"1\"><b y=\"2\"/></a>", whole), nullptr);
    EXPECT_EQ (SafeXml::parse ("<a x=\"1\"><b/><c/></a>", whole), nullptr);

    // What the parser copies for the references that values keep: "a&b&" is read as a run of
    // characters at 0, a reference at 1, a run at 2 and a reference at 3. References that
    // become characters cost nothing, nor do those in text.
    const juce::String twoAmpersands = "<a v=\"a&amp;b&amp;\"/>";
    SafeXml::Limits copies;
    copies.maxReferenceCost = 6;
    EXPECT_NE (SafeXml::parse (twoAmpersands, copies), nullptr);
    EXPECT_NE (SafeXml::parse ("<a v='a&amp;b&amp;'><b v=\"&lt;&#x10FFFF;&quot;\">&amp;&amp;&amp;</b></a>", copies),
               nullptr);
    copies.maxReferenceCost = 5;
    EXPECT_FALSE (SafeXml::isWithinLimits (twoAmpersands, copies));
    EXPECT_EQ (SafeXml::parse (twoAmpersands, copies), nullptr);
    copies.maxReferenceCost = 0;
    EXPECT_NE (SafeXml::parse (repeated ("<a v=\"", "&lt;&#x10FFFF;&quot;", 1000, "\"/>"), copies), nullptr);
}

// Whatever references a text holds, what it reads as is what JUCE's parser reads from it.
TEST (SafeXml, ReferencesReadAsTheParserReadsThem)
{
    const char* const texts[] = {
        "<a v=\"&amp;&quot;&apos;&lt;&gt;\" w='&amp;&quot;&apos;&lt;&gt;'/>",
        "<a v=\"&AMP;&Quot;&aPoS;&LT;&gT;\"/>",
        "<a v=\"&#65;&#x42;&#X43;&#00000068;&#x0000045;&#x10FFFF;&#x1F3B5;&#xFFFE;&#1;\"/>",
        "<a v=\"x &#13;&#10;&#9; y\" w=\"x \r\n\t y\" z='\"'/>",
        "<a v=\"only &quot;double&quot; quotes\" w='only &apos;single&apos; quotes'/>",
        "<a v=\"both &quot; and &apos; with &amp;\" w='&#34;&#39;&#38;&#60;'/>",
        "<a v=\"&lt;b/&gt; &lt;/a&gt;\" w = '>' x\t=\r\n\"plain\"/>",
        "<a v=\"1\" v=\"&lt;2\" v='&quot;3'/>",
        "<a v=\"&quot;a&quot;b&apos;\" w='\"\"&apos;'/>",
        "<a v=\"\xc3\xa9&#233;\xf0\x9f\x8e\xb5&#x1F3B5;\"><b w=\"&lt;\">t &lt;&amp;&#13;&#10;\r\n</b>&#x20;&#32;<c/> &amp; </a>",
        "<?xml version=\"1.0\"?><a v=\"?&gt;\"><b v=\"&quot;\"/><b v='&apos;'/></a>",
    };
    for (const char* raw : texts)
    {
        const auto text = juce::String::fromUTF8 (raw);
        SCOPED_TRACE (text);
        const auto expected = juce::XmlDocument::parse (text);
        ASSERT_NE (expected, nullptr);
        const auto parsed = SafeXml::parse (text);
        ASSERT_NE (parsed, nullptr);
        EXPECT_TRUE (parsed->isEquivalentTo (expected.get(), false))
            << parsed->toString() << "\n" << expected->toString();
    }

    const auto e = SafeXml::parse ("<a v=\"&lt;&#x10FFFF;&quot;'&amp;\"/>");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("v"), juce::String ("<") + juce::String::charToString (0x10ffff) + "\"'&");
}

// Parsing grows with the text, whatever references it holds: eight times as many references
// cost about eight times as much, not sixty-four (as when each reference copied the value read
// so far). The cost is counted in the bytes the parse allocates, which the copying of values
// makes grow as it does; the time such texts take is measured by the SettingsFile benchmarks
// (bench/bench_settings_files.cpp, the references and lessThan shapes).
TEST (SafeXml, ParsingCostGrowsLinearlyWithTheReferences)
{
    struct Case
    {
        const char* what;
        std::string head, unit, tail;
    };
    const Case cases[] = {
        {"characters beyond the BMP in a value", "<a v=\"", "&#x10FFFF;", "\"/>"},
        {"less-than signs in a value", "<a v=\"x", "&lt;", "\"/>"},
        {"quotes in a value", "<a v=\"", "&quot;", "\"/>"},
        {"apostrophes in a value", "<a v='", "&apos;", "'/>"},
        {"both quotes in a value", "<a v=\"", "&quot;&apos;", "\"/>"},
        {"ampersands in a value", "<a v=\"", "&amp;", "\"/>"},
        {"references in a value of many attributes", "<a v=\"", "&#x10FFFF;\" w=\"&lt;", "\"/>"},
        {"references in text", "<a>", "&#x10FFFF;&lt;&amp;", "</a>"},
    };
    constexpr int n = 16384;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto once = bytesToParse (repeated (c.head, c.unit, n, c.tail));
        const auto eightTimes = bytesToParse (repeated (c.head, c.unit, 8 * n, c.tail));
        EXPECT_GT (once, size_t (n));
        EXPECT_LT (eightTimes, 16 * once) << once << " bytes, then " << eightTimes << " bytes";
    }
}

// UTF-8 text is read only in its shortest form: an overlong form (as "\xc0\xbc" for '<') or
// a surrogate's would let one text read as another, whoever reads it.
TEST (SafeXml, OverlongAndSurrogateEncodingsAreNoText)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool text;
    };
    const Case cases[] = {
        {"two bytes", "\xc3\xa9", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"four bytes", "\xf0\x9f\x8e\xb5", true},
        {"the last code point", "\xf4\x8f\xbf\xbf", true},
        {"'<' in two bytes", "\xc0\xbc", false},
        {"U+007F in two bytes", "\xc1\xbf", false},
        {"'<' in three bytes", "\xe0\x80\xbc", false},
        {"U+07FF in three bytes", "\xe0\x9f\xbf", false},
        {"'<' in four bytes", "\xf0\x80\x80\xbc", false},
        {"U+FFFF in four bytes", "\xf0\x8f\xbf\xbf", false},
        {"a high surrogate", "\xed\xa0\x80", false},
        {"a low surrogate", "\xed\xbf\xbf", false},
        {"a pair of surrogates", "\xed\xa0\xbc\xed\xbe\xb5", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"five bytes", "\xf8\x88\x80\x80\x80", false},
        {"a lone continuation byte", "\x80", false},
        {"a sequence cut short", "\xe2\x82", false},
    };
    for (const auto& c : cases)
    {
        for (const auto& document : {"<a v=\"" + c.bytes + "\"/>", "<a>" + c.bytes + "</a>"})
        {
            SCOPED_TRACE (juce::String (c.what) + " in " + juce::String (document.substr (0, 3)));
            const auto text = juce::String::fromUTF8 (document.data(), int (document.size()));
            EXPECT_EQ (SafeXml::isWithinLimits (text), c.text);
            EXPECT_EQ (SafeXml::parse (text) != nullptr, c.text);
            EXPECT_EQ (SafeXml::parseBytes (document.data(), document.size()) != nullptr, c.text);

            const auto block = binaryOf (document);
            EXPECT_EQ (SafeXml::parseBinary (block.getData(), block.getSize()) != nullptr, c.text);
        }
    }

    // Markup in an overlong form is no markup.
    const std::string hidden = "<QuorvaneLabs>\xc0\xbcpresets/></QuorvaneLabs>";
    EXPECT_EQ (SafeXml::parseBytes (hidden.data(), hidden.size()), nullptr);
}

// A file's bytes: UTF-8 with or without its mark, UTF-16 with its mark; nothing that hides
// content behind a NUL or is no text in its encoding.
TEST (SafeXml, BytesOfAFile)
{
    auto parses = [] (const std::string& bytes)
    {
        const auto e = SafeXml::parseBytes (bytes.data(), bytes.size());
        return e != nullptr && e->hasTagName ("a") &&
               e->getStringAttribute ("v") == juce::String::fromUTF8 ("\xc3\xa9");
    };
    const std::string text = "<a v=\"\xc3\xa9\"/>";
    std::string utf16le = "\xff\xfe", utf16be = "\xfe\xff";
    for (const char c : std::string ("<a v=\"\xe9\"/>"))
    {
        utf16le += std::string ({c, '\0'});
        utf16be += std::string ({'\0', c});
    }

    EXPECT_TRUE (parses (text));
    EXPECT_TRUE (parses ("\xef\xbb\xbf" + text));
    EXPECT_TRUE (parses (utf16le));
    EXPECT_TRUE (parses (utf16be));

    // A character beyond the BMP is one character, from the pair of code units that holds it;
    // a code unit of a pair without its partner is no text.
    auto utf16 = [] (std::initializer_list<char16_t> units)
    {
        std::string bytes = "\xff\xfe";
        for (const char16_t u : units)
            bytes += std::string ({char (u & 0xff), char (u >> 8)});
        return bytes;
    };
    const auto pair = utf16 ({'<', 'a', ' ', 'v', '=', '"', 0xd83c, 0xdfb5, '"', '/', '>'});
    const auto paired = SafeXml::parseBytes (pair.data(), pair.size());
    ASSERT_NE (paired, nullptr);
    EXPECT_EQ (paired->getStringAttribute ("v"), juce::String::charToString (0x1f3b5));
    for (const auto& lone : {utf16 ({'<', 'a', ' ', 'v', '=', '"', 0xd83c, '"', '/', '>'}),
                             utf16 ({'<', 'a', ' ', 'v', '=', '"', 0xdfb5, 0xd83c, '"', '/', '>'}),
                             utf16 ({'<', 'a', '>', 0xdfb5, '<', '/', 'a', '>'})})
        EXPECT_EQ (SafeXml::parseBytes (lone.data(), lone.size()), nullptr);

    EXPECT_FALSE (parses (text + std::string ("\0<b/>", 5)));     // a NUL, then more
    EXPECT_FALSE (parses (utf16le + std::string ("\0\0<\0", 4))); // the same in UTF-16
    EXPECT_FALSE (parses (utf16le + "<"));                        // half a code unit
    EXPECT_FALSE (parses ("<a v=\"\xe9\"/>"));                    // Latin-1, not UTF-8
    EXPECT_FALSE (parses (""));
    EXPECT_EQ (SafeXml::parseBytes (nullptr, 10), nullptr);

    SafeXml::Limits small;
    small.maxBytes = text.size() - 1;
    EXPECT_EQ (SafeXml::parseBytes (text.data(), text.size(), small), nullptr);
}

TEST (SafeXml, BinaryBlocksInTheHostsLayout)
{
    juce::XmlElement state ("Lumbra");
    state.setAttribute ("depth", "10.0");
    state.setAttribute ("name", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"));
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    const auto parsed = SafeXml::parseBinary (block.getData(), block.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&state, false));

    auto spoiled = [&] (const std::function<void (juce::MemoryBlock&)>& spoil)
    {
        juce::MemoryBlock copy (block);
        spoil (copy);
        return SafeXml::parseBinary (copy.getData(), copy.getSize());
    };
    EXPECT_EQ (spoiled ([] (juce::MemoryBlock& b) { b[0] = 0; }), nullptr);                        // magic
    EXPECT_EQ (spoiled ([] (juce::MemoryBlock& b) { b.setSize (20); }), nullptr);                  // truncated
    EXPECT_EQ (spoiled ([] (juce::MemoryBlock& b) { b[7] = (char)0x80; }), nullptr);               // length < 0
    EXPECT_EQ (spoiled ([] (juce::MemoryBlock& b) { b[4] = b[5] = b[6] = b[7] = 0; }), nullptr);   // length 0
    EXPECT_EQ (spoiled ([] (juce::MemoryBlock& b) { b[b.getSize() - 5] = (char)0xff; }), nullptr); // not UTF-8
    EXPECT_EQ (SafeXml::parseBinary (nullptr, 100), nullptr);
    EXPECT_EQ (SafeXml::parseBinary (block.getData(), 8), nullptr);

    SafeXml::Limits small;
    small.maxBytes = 16;
    EXPECT_EQ (SafeXml::parseBinary (block.getData(), block.getSize(), small), nullptr);
}
} // namespace
