/*
 * Paints toolbar buttons whose text is an icon glyph, and toggles that show two letters with one
 * of them lit. The toggles start with drawPlainBody, which hands the shared toolbar body the held
 * state and leaves out the toggle state. The icon toggle then sets the icon font and leaves the
 * glyph to the inherited drawShadowedCaption, while the text button draws its glyph alone, without
 * a body. The two letter looks differ just in the flag they give to drawStateLetters.
 */
#include "toolbar/LookAndFeelToolbarSymbol.h"

#include "FontManager.h"
#include "LooksDrawing.h"

using looks::trunc;

namespace
{
// Matches when the whole text is one of the listed code points; a glyph followed by any other
// character does not count.
bool isGlyph (const juce::String& text, std::initializer_list<int> codePoints)
{
    for (const auto codePoint : codePoints)
        if (text == juce::String::charToString ((juce::juce_wchar)codePoint))
            return true;

    return false;
}

/** The design height of a toggle's glyph: the arrows and the heart are drawn smaller, the
    U+F27E glyph larger. */
float toggleGlyphHeight (const juce::String& text)
{
    // Heights are given before scaling: drawToggleButton multiplies them, so a 10 here becomes 20
    // at scale 2.
    if (isGlyph (text, {0xf060, 0xf061, 0xf062, 0xf063, 0xf0d8, 0xf004}))
        return 10.0f;
    if (isGlyph (text, {0xf27e}))
        return 13.0f;
    return 12.4f;
}

/** The body of a toolbar toggle that does not show its toggle state on the body. */
void drawPlainBody (LookAndFeelToolbar& look, juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    look.drawAwesomeButtonBackground (g, 0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight(), highlighted,
                                      down, button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));
}

/** The two letters of an A/B toggle, one lit and one at half alpha, each over a shadow; the
    whole at half alpha when disabled, the shadows not. */
void drawStateLetters (LookAndFeelToolbar& look, juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                       bool down, bool aLit)
{
    drawPlainBody (look, g, button, highlighted, down);

    // The context's own font: its typeface comes from the default look.
    g.setFont (14.0f * look.scale);

    // The indent and box size repeat those of drawShadowedCaption, so the letters sit at the
    // height of ordinary captions. Change both places together.
    const auto v = juce::jmin (4, button.proportionOfHeight (0.3f));
    // Both letters are centred in boxes of the same width, shifted apart by this amount. At scale
    // 1 it is 5, so the boxes start at -4 and 6 and the letters' centres are 10 pixels apart.
    const auto k = trunc (5.5f * look.scale);
    const auto width = button.getWidth() - 2;
    const auto height = button.getHeight() - 2 * v;
    const auto enabledAlpha = button.isEnabled() ? 1.0f : 0.5f;
    // The two alphas multiply: on a disabled button the lit letter has 0.5 and the other 0.25.
    const auto letterColour = [enabledAlpha] (bool lit)
    { return juce::Colours::white.withAlpha (lit ? 1.0f : 0.5f).withMultipliedAlpha (enabledAlpha); };
    const juce::Colour shadow (0x55000000);

    // The "A" shadow lies one pixel right of its letter only when "A" is lit.
    g.setColour (shadow);
    g.drawFittedText ("A", (aLit ? 2 : 1) - k, v + 1, width, height, juce::Justification::centred, 2);
    g.setColour (letterColour (aLit));
    g.drawFittedText ("A", 1 - k, v, width, height, juce::Justification::centred, 2);
    g.setColour (shadow);
    g.drawFittedText ("B", k + 2, v + 1, width, height, juce::Justification::centred, 2);
    g.setColour (letterColour (!aLit));
    g.drawFittedText ("B", k + 1, v, width, height, juce::Justification::centred, 2);
}
} // namespace

LookAndFeelToolbarSymbol::~LookAndFeelToolbarSymbol() = default;

void LookAndFeelToolbarSymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawPlainBody (*this, g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    // The font must be set before drawShadowedCaption, which draws with whatever the context
    // holds.
    g.setFont (FontManager::getIconFont (toggleGlyphHeight (button.getButtonText()) * scale));
    // Black at 0x99 is 60 percent opaque, a stronger shadow than the third used for text captions.
    drawShadowedCaption (g, button, juce::Colour (0x99000000));
}

void LookAndFeelToolbarSymbol::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // Half the button height, capped by the scale: at scale 1 a button 30 high gets a glyph of 15,
    // one 50 high gets 18 instead of 25.
    g.setFont (FontManager::getIconFont (juce::jmin (0.5f * (float)height, 18.0f * scale)));

    const auto inset = trunc (1.5f * scale);
    const auto box = [&] (int down)
    { return juce::Rectangle<int> (inset, inset + down, width - trunc (2.5f * scale), height - trunc (0.5f * scale)); };
    const auto& text = button.getButtonText();

    // A pressed button takes the on-colour whatever its toggle state, and returns before the
    // shadow is drawn.
    if (shouldDrawButtonAsDown)
    {
        g.setColour (button.findColour (juce::TextButton::textColourOnId).withAlpha (1.0f));
        g.drawFittedText (text, box (trunc (0.5f * scale)), juce::Justification::centred, 2);
        return;
    }

    const auto on = button.getToggleState();
    // The shadow belongs to the resting state: it is left out when the button is on or is hovered
    // while enabled. A disabled button that is off keeps it even when the highlight flag is set.
    if (!on && !(shouldDrawButtonAsHighlighted && button.isEnabled()))
    {
        g.setColour (juce::Colours::black.withAlpha (0.15f));
        g.drawFittedText (text, box (0).translated (1, 1), juce::Justification::centred, 2);
    }

    if (on || shouldDrawButtonAsHighlighted)
        g.setColour (button.findColour (juce::TextButton::textColourOnId).withAlpha (1.0f));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId).withAlpha (0.65f));
    g.drawFittedText (text, box (0), juce::Justification::centred, 2);
}

LookAndFeelToolbarAB::~LookAndFeelToolbarAB() = default;

void LookAndFeelToolbarAB::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawStateLetters (*this, g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, true);
}

LookAndFeelToolbarBA::~LookAndFeelToolbarBA() = default;

void LookAndFeelToolbarBA::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawStateLetters (*this, g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, false);
}
