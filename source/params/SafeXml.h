#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <limits>
#include <memory>

// Reads XML that comes from outside the plug-in (a host's saved state, pasted or shared
// text) within bounds, before JUCE's parser sees it.
//
// JUCE's XmlDocument recurses once per nesting level, so deep nesting can exhaust the
// calling thread's stack, and a document type declaration makes it expand entities (its
// own entity expansion can recurse without end, and "SYSTEM" references name files). The
// text is therefore scanned first, without recursion, and handed to the parser only when it
// is one element in the subset of XML that JUCE's own writer produces:
//
//   - an optional "<?xml ...?>" declaration, then exactly one root element, white space
//     around it;
//   - tags "<name attr="value" ...>" or ".../>", closing tags "</name>";
//   - attribute values in double or single quotes, text between elements, where "&" starts
//     one of the entities amp, quot, apos, lt, gt (any case) or a character reference
//     "&#N;" / "&#xH;" of a valid code point;
//   - no comments, processing instructions, CDATA sections or declarations ("<!", "<?")
//     after the header;
//   - at most maxDepth levels of nesting, maxElements elements, maxAttributes attributes on
//     any one element, maxTotalAttributes attributes in all, maxNames distinct element and
//     attribute names, and maxBytes bytes of UTF-8.
//
// The last bounds keep the parse itself fast: JUCE pools every element and attribute name in
// one sorted table for the process, and each new name moves the table's tail, so a text of
// millions of distinct names took minutes. Readers that look attributes up one by one walk an
// element's list each time, which maxAttributes keeps short.
//
// The text must also be UTF-8 in its shortest form (see TextBytes): an overlong form would
// read as other characters than the scan saw.
//
// References in attribute values: JUCE's parser appends each reference, and each run of
// characters between references, to the value read so far, looking for its end and copying
// it every time, so a value of n references cost n^2/2 bytes copied (a 2 MB file took 17 s).
// The parser is therefore given the text with every such value written again: each reference
// replaced by its character wherever a value may hold that character as it is, which leaves
// only '&' and the quote around the value as references (of the two quotes, the one the value
// holds less often encloses it). The elements, attributes and values are those of the text as
// it came; its time grows with its length. What the parser still copies for the references
// left is counted, and a text that would make it copy more than maxReferenceCost bytes does
// not pass: values of thousands of ampersands, which nothing the system writes holds.
//
// Everything JUCE writes with XmlElement::writeTo / toString (any TextFormat without a DTD)
// within those bounds passes. The parse is made from the text alone, so nothing outside it is
// ever read.
namespace SafeXml
{
struct Limits
{
    size_t maxBytes = 8u << 20;
    int maxDepth = 16;
    int maxElements = 65536;
    // On any one element; a state's largest element (an undo step of every parameter) holds a
    // few hundred.
    int maxAttributes = 4096;
    // In the whole text: a state with a full undo history holds some tens of thousands.
    int maxTotalAttributes = 1 << 18;
    // Distinct element and attribute names in the whole text: the system's own texts use a few
    // hundred (the parameters' names, numbered undo fields, sections and keys).
    int maxNames = 4096;
    // The bytes the parser may copy to read the references that values keep (see above), in
    // the whole text: a few milliseconds' work. A preset name of 100 ampersands costs 5,000.
    size_t maxReferenceCost = 16u << 20;
};

// Whether the text passes the scan described above.
bool isWithinLimits (const juce::String& text, const Limits& limits = {});

// The root element of the text, or null when the text fails the scan or does not parse.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits = {});

// The root element of a document held as bytes (a file's content): UTF-8, with or without
// a byte-order mark, or UTF-16 with its byte-order mark (TextBytes::toString). Null when the
// bytes are not valid text in that encoding, hold a NUL character (nothing after it would be
// seen, so a file with a readable head and anything behind it would pass), or fail the scan
// or the parse.
std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t sizeInBytes, const Limits& limits = {});

// The element in a block laid out as juce::AudioProcessor::copyXmlToBinary writes it (the
// magic number 0x21324356, the text's length and the UTF-8 text, little-endian), read as
// AudioProcessor::getXmlFromBinary reads it (up to the first NUL) but within the limits. Null
// when the block has another layout, its text is not valid UTF-8, or the text fails the scan
// or the parse.
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes, const Limits& limits = {});
} // namespace SafeXml
