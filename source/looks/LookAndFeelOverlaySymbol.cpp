#include "LookAndFeelOverlaySymbol.h"

#include "FontManager.h"
#include "LooksDrawing.h"

namespace
{
/** The arrows are drawn a little smaller than the other glyphs. */
bool isSmallGlyph (const juce::String& text)
{
    for (const auto codePoint : {0xf060, 0xf061, 0xf062, 0xf063, 0xf0d8})
        if (text == juce::String::charToString ((juce::juce_wchar)codePoint))
            return true;

    return false;
}
} // namespace

LookAndFeelOverlaySymbol::~LookAndFeelOverlaySymbol() = default;

void LookAndFeelOverlaySymbol::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The white copy shows as a light edge one pixel below the glyph.
    g.setFont (FontManager::getIconFont (14.0f * scale));
    looks::drawEmbossedButtonText (g, button, scale);
}

void LookAndFeelOverlaySymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const looks::ScopedOpacity disabled (g, 0.5f, !button.isEnabled());

    g.setFont (FontManager::getIconFont ((isSmallGlyph (button.getButtonText()) ? 10.0f : 11.0f) * scale));

    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    // The text-button colour ids, also on a toggle button.
    g.setColour (looks::buttonTextColour (button));
    g.drawFittedText (button.getButtonText(), 1, yIndent, button.getWidth() - 2, button.getHeight() - 2 * yIndent,
                      juce::Justification::centred, 2);
}
