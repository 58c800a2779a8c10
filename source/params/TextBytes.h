#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Text that comes from outside as bytes (a file, a host's state, the clipboard), checked before
// anything reads it as characters.
//
// UTF-8 counts as text only in its shortest form. JUCE's decoder also reads overlong forms
// ("\xc0\xbc" as '<'), the encoded halves of surrogate pairs and values beyond U+10FFFF, so a
// check that let them through would let one text read as another: markup hidden from a scan
// that looks at bytes, names that compare unequal but show alike. Every function here is one
// pass over the bytes, allocating nothing but the result.
namespace TextBytes
{
// The length of the UTF-8 sequence that starts at s (at most `available` bytes are looked at):
// 1 to 4 for a code point in its shortest form that is no surrogate and at most U+10FFFF; 0
// for anything else (a continuation byte, a sequence cut short, an overlong form, a surrogate,
// a value beyond U+10FFFF).
size_t utf8SequenceLength (const unsigned char* s, size_t available);

// Whether all of the bytes are UTF-8 as above (a NUL byte is the character U+0000).
bool isUtf8 (const char* bytes, size_t size);

// Whether a string's own bytes are UTF-8 as above. A juce::String made from bytes
// (String::fromUTF8) keeps them as they came, whatever they hold.
bool isUtf8 (const juce::String& text);

// Appends a code point (at most U+10FFFF, no surrogate) in UTF-8.
void appendUtf8 (std::string& out, uint32_t codePoint);

// The text of a document held as bytes: UTF-8, with or without its byte-order mark, or UTF-16
// with its byte-order mark, whose pairs of surrogates become the characters they encode. False,
// and text left alone, when the bytes are no text in that encoding (for UTF-16 an odd number
// of bytes or a surrogate without its partner) or hold a NUL character: nothing after it would
// be seen, so a file with a readable head and anything behind it would pass.
bool toString (const void* data, size_t size, juce::String& text);
} // namespace TextBytes
