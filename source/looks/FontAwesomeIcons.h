#pragma once

#include <juce_graphics/juce_graphics.h>

#include <BinaryData.h>

/** The embedded icon font (Font Awesome 4.7). */
namespace FontAwesomeData
{
using BinaryData::FontAwesome_otf;
using BinaryData::FontAwesome_otfSize;
} // namespace FontAwesomeData

/** The icon typeface and the drawing of one icon glyph. Icons are addressed by their
    private-use code points (for example 0xf00c, the check mark). */
namespace FontAwesomeIcons
{
/** The process-wide icon typeface, made on the first call and kept until the process ends;
    it does not depend on the FontManager instance. */
juce::ReferenceCountedObjectPtr<juce::Typeface> getTypeface();

/** Draws the glyph of `codePoint` centred in `area` with a font of the given height (it is not
    scaled to fit) in the context's current colour. The context's font becomes that icon font. */
void drawIcon (juce::Graphics& g, int codePoint, float height, juce::Rectangle<float> area);
} // namespace FontAwesomeIcons
