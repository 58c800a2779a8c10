/*
 * Supplies fonts built on three typefaces that are linked into the binary as data. Each public
 * getter fetches its typeface from a function-local static and wraps it in a new juce::Font of the
 * requested height. The statics are independent of one another, so a style nobody asks for is
 * never loaded.
 */
#include "settings/KV_Fonts.h"

#include "EmbeddedTypeface.h"

#include <BinaryData.h>

namespace
{
using TypefacePtr = juce::Typeface::Ptr;

juce::Font fontOn (const TypefacePtr& typeface, float height)
{
    juce::Font font (typeface);
    // The height belongs to the font object made for this call, so callers at different scales can
    // share one typeface.
    font.setHeight (height);
    return font;
}

// Function-local statics: made on the first call, once even when threads race (the compiler
// guards their initialisation), and released when the module is unloaded.
const TypefacePtr& regularTypeface()
{
    static const TypefacePtr typeface = EmbeddedTypeface::create (
        BinaryData::opensansregularwebfont_ttf, (size_t)BinaryData::opensansregularwebfont_ttfSize);
    return typeface;
}

const TypefacePtr& semiboldTypeface()
{
    static const TypefacePtr typeface = EmbeddedTypeface::create (
        BinaryData::opensanssemiboldwebfont_ttf, (size_t)BinaryData::opensanssemiboldwebfont_ttfSize);
    return typeface;
}

const TypefacePtr& italicTypeface()
{
    static const TypefacePtr typeface = EmbeddedTypeface::create (
        BinaryData::opensansitalicwebfont_ttf, (size_t)BinaryData::opensansitalicwebfont_ttfSize);
    return typeface;
}
} // namespace

juce::Font KV_Fonts::getRegular (float height) { return fontOn (regularTypeface(), height); }
juce::Font KV_Fonts::getBold (float height) { return fontOn (semiboldTypeface(), height); }
juce::Font KV_Fonts::getItalic (float height) { return fontOn (italicTypeface(), height); }
