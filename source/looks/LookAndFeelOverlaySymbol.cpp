#include "LookAndFeelOverlaySymbol.h"

#include "FontManager.h"
#include "LooksDrawing.h"

namespace
{
/** The glyph colour of a button: the text-button colour ids, also on toggle buttons, with the
    alpha halved when the button is disabled. */
juce::Colour glyphColour (juce::Button& button)
{
    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    return button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
}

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
    g.setFont (FontManager::getIconFont (14.0f * scale));

    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto k = looks::trunc (1.5f * scale);
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // The white copy shows as a light edge one pixel below the glyph.
    g.setColour (juce::Colours::white);
    g.drawFittedText (button.getButtonText(), 1, yIndent + k, width - 2, height - 2 * yIndent,
                      juce::Justification::centred, 2);
    g.setColour (glyphColour (button));
    g.drawFittedText (button.getButtonText(), 1, yIndent + k - 1, width - 2, height - 2 * yIndent,
                      juce::Justification::centred, 2);
}

void LookAndFeelOverlaySymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const looks::ScopedOpacity disabled (g, 0.5f, !button.isEnabled());

    g.setFont (FontManager::getIconFont ((isSmallGlyph (button.getButtonText()) ? 10.0f : 11.0f) * scale));

    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    g.setColour (glyphColour (button));
    g.drawFittedText (button.getButtonText(), 1, yIndent, button.getWidth() - 2, button.getHeight() - 2 * yIndent,
                      juce::Justification::centred, 2);
}
