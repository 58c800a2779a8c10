/*
 * Draws icon glyphs as ordinary text, with one shared typeface built from the embedded icon data.
 */
#include "FontAwesomeIcons.h"

#include "EmbeddedTypeface.h"

namespace FontAwesomeIcons
{
juce::ReferenceCountedObjectPtr<juce::Typeface> getTypeface()
{
    // A function-local static is built once, even when two threads make the first call together.
    static const juce::ReferenceCountedObjectPtr<juce::Typeface> typeface = EmbeddedTypeface::create (
        FontAwesomeData::FontAwesome_otf, (size_t)FontAwesomeData::FontAwesome_otfSize);
    return typeface;
}

void drawIcon (juce::Graphics& g, int codePoint, float height, juce::Rectangle<float> area)
{
    juce::Font font (getTypeface());
    font.setHeight (height);
    g.setFont (font);
    g.drawText (juce::String::charToString ((juce::juce_wchar)codePoint), area, juce::Justification::centred, false);
}
} // namespace FontAwesomeIcons
