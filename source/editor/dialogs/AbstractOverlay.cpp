/*
 * Scales the dialogs and paints their text twice, a translucent white copy one pixel lower and
 * then the real text, for an embossed look. Measuring and painting of wrapped text share one font
 * helper and the same scale field, so a box measured at one scale matches the glyphs painted at
 * it. setScale stores the factor before it calls the virtual resized(), because layouts read the
 * factor through scaled().
 */
#include "dialogs/AbstractOverlay.h"

#include "FontManager.h"

AbstractOverlay::AbstractOverlay()
{
    setName ({});
    setBufferedToImage (true);
}

AbstractOverlay::~AbstractOverlay() = default;

void AbstractOverlay::setScale (float s)
{
    if (s == scale)
        return;
    scale = s;
    resized();
    // The component is buffered to an image, so a change that leaves its size alone shows only
    // once repaint() invalidates that image.
    repaint();
}

void AbstractOverlay::drawText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height,
                                bool bold, juce::Justification justification, bool useColour, juce::Colour colour,
                                float fontHeight)
{
    g.setFont (bold ? FontManager::getBoldFont (fontHeight, false) : FontManager::getRegularFont (fontHeight, false));
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawText (text, x, y + 1, width, height, justification, true);
    g.setColour (useColour ? colour : juce::Colour (0x55000000));
    g.drawText (text, x, y, width, height, justification, true);
}

namespace
{
juce::Font multiLineFont (float scale) { return FontManager::getRegularFont (14.0f * scale, false); }
} // namespace

juce::Rectangle<float> AbstractOverlay::getMultiLineTextBounds (const juce::String& text, int x, int baselineY,
                                                                int maximumLineWidth) const
{
    // The arrangement Graphics::drawMultiLineText makes.
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (multiLineFont (scale), text, (float)x, (float)baselineY, (float)maximumLineWidth,
                             juce::Justification::left, 0.0f);
    // A count of -1 takes the glyphs through to the last one, and true lets whitespace count
    // towards the box.
    const auto box = glyphs.getBoundingBox (0, -1, true);
    // The white copy is painted at baselineY + 1, so a box ending at 40 is reported as ending at
    // 41.
    return box.withHeight (box.getHeight() + 1.0f);
}

void AbstractOverlay::drawMultiLineText (juce::Graphics& g, const juce::String& text, int x, int baselineY,
                                         int maximumLineWidth, juce::Colour colour)
{
    g.setFont (multiLineFont (scale));
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawMultiLineText (text, x, baselineY + 1, maximumLineWidth, juce::Justification::left, 0.0f);
    g.setColour (colour);
    g.drawMultiLineText (text, x, baselineY, maximumLineWidth, juce::Justification::left, 0.0f);
}
