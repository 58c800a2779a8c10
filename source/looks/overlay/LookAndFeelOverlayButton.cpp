/*
 * Paints buttons and labels as bare bold text, with no button body, for three looks. The drawing
 * methods put a bold font sized by `scale` on the graphics context, pick a colour and a box, then
 * draw. Two of the looks share helpers that lay the coloured text over a white copy, while the
 * dark one draws its button text once and flat. Fonts are built anew from `scale` on each call, so
 * a changed scale shows at the next repaint. The helpers rely on the caller's order: the font must
 * be on the context before text is drawn.
 */
#include "overlay/LookAndFeelOverlayButton.h"

#include "FontManager.h"
#include "LooksDrawing.h"
#include "toolbar/ButtonLookColours.h"

using looks::trunc;

namespace
{
juce::Font boldTextButtonFont (float scale)
{
    juce::Font font (FontManager::getInstance()->getBoldTypeFace (false));
    // The typeface carries no interface size, so the height is set afterwards: a scale of 1.5
    // gives 21.
    font.setHeight (14.0f * scale);
    return font;
}

/** A caption box between vertical indents of min(0.3 h, cap). */
juce::Rectangle<int> captionBox (juce::Button& button, int indentCap)
{
    // A 10 pixel high button with a cap of 4 gets indent 3 and a box 4 high; at 20 pixels the cap
    // wins over 6, leaving 12.
    const auto indent = juce::jmin (button.proportionOfHeight (0.3f), indentCap);
    return {1, indent, button.getWidth() - 2, button.getHeight() - 2 * indent};
}

/** Text in the context's font over a white copy one pixel lower. */
void drawEmbossed (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box,
                   juce::Justification justification, int maximumLines, float minimumHorizontalScale,
                   juce::Colour colour)
{
    // White has to go first, as the coloured pass must cover it where the two overlap.
    g.setColour (juce::Colours::white);
    g.drawFittedText (text, box.translated (0, 1), justification, maximumLines, minimumHorizontalScale);
    g.setColour (colour);
    g.drawFittedText (text, box, justification, maximumLines, minimumHorizontalScale);
}

/** A label's background, then (unless it is being edited) its text embossed in a bold font: the
    box is the label's full size placed at its border, one line, never squeezed. */
void drawEmbossedLabel (juce::Graphics& g, juce::Label& label, float fontHeight, juce::Colour colour)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While editing, the label's text editor shows the text, so painting it here too would double
    // it.
    if (label.isBeingEdited())
        return;

    g.setFont (FontManager::getBoldFont (fontHeight, false));
    const auto border = label.getBorderSize();
    // The size is not reduced by the border, so a left border of 5 on a 100 pixel wide label gives
    // a box from 5 to 105, and centred text sits 5 pixels further right.
    drawEmbossed (g, label.getText(), {border.getLeft(), border.getTop(), label.getWidth(), label.getHeight()},
                  label.getJustificationType(), 1, 1.0f, colour);
}
} // namespace

//==============================================================================
const std::array<LookColour, 98> LookAndFeelOverlayButton::standardColours = looks::overlayButtonColours;

// Runs after the base constructor, so the table's entries replace colours set there for the same
// ids.
LookAndFeelOverlayButton::LookAndFeelOverlayButton() { applyColourTable (*this, standardColours); }

LookAndFeelOverlayButton::~LookAndFeelOverlayButton() = default;

// `drawButtonText` sets its own font at the same 14 x scale, so a size change belongs in both
// places.
juce::Font LookAndFeelOverlayButton::getTextButtonFont (juce::TextButton&) { return boldTextButtonFont (scale); }

// Empty on purpose: without this override the inherited button body would be painted behind the
// text.
void LookAndFeelOverlayButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void LookAndFeelOverlayButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (FontManager::getBoldFont (14.0f * scale, false));
    // The text colour is fixed, so neither the toggle state nor the enabled state alters it. A
    // minimum scale of 0 makes JUCE use its default squeeze limit.
    drawEmbossed (g, button.getButtonText(), captionBox (button, 4), juce::Justification::centred, 2, 0.0f,
                  juce::Colour (0xff111111));
}

void LookAndFeelOverlayButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                 bool shouldDrawButtonAsHighlighted, bool)
{
    g.setFont (FontManager::getBoldFont (16.0f * scale, false));
    // Hovering looks the same as being switched on: black text instead of grey.
    const auto lit = shouldDrawButtonAsHighlighted || button.getToggleState();
    drawEmbossed (g, button.getButtonText(), button.getLocalBounds(), juce::Justification::centredLeft, 10, 0.0f,
                  juce::Colour (lit ? 0xff000000 : 0xff999999));
}

void LookAndFeelOverlayButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A disabled label dims its text, not the white copy.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    drawEmbossedLabel (g, label, 16.0f * scale,
                       label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
}

//==============================================================================
LookAndFeelBigLabel::~LookAndFeelBigLabel() = default;

void LookAndFeelBigLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Only the background comes from the label's colours; the text stays near-black, also when the
    // label is disabled.
    drawEmbossedLabel (g, label, 24.0f * scale, juce::Colour (0xff111111));
}

//==============================================================================
const std::array<LookColour, 98> LookAndFeelOverlayButtonDark::standardColours = looks::darkOverlayButtonColours;

LookAndFeelOverlayButtonDark::LookAndFeelOverlayButtonDark() { applyColourTable (*this, standardColours); }

LookAndFeelOverlayButtonDark::~LookAndFeelOverlayButtonDark() = default;

juce::Font LookAndFeelOverlayButtonDark::getTextButtonFont (juce::TextButton&) { return boldTextButtonFont (scale); }

void LookAndFeelOverlayButtonDark::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool,
                                                         bool)
{
}

// With scale 2 the cap is 9, so a 40 pixel high button gets a text box 22 high.
void LookAndFeelOverlayButtonDark::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (FontManager::getBoldFont (14.0f * scale, false));

    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // Disabled text keeps 70 % of its alpha, more than the half that `looks::buttonTextColour`
    // would leave.
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.7f));

    // One flat pass; the indent cap grows with the scale.
    g.drawFittedText (button.getButtonText(), captionBox (button, trunc (4.5f * scale)), juce::Justification::centred,
                      2);
}
