/*
 * Paints the settings dialog's scrollbars, buttons, toggles and sliders from two shared values,
 * the theme and the scale. Both are read at paint time, so a change shows at the next repaint. The
 * exception is the slider's text box, whose colours are copied when it is created, while its font
 * is looked up again through getLabelFont. Accent marks what is on or hovered, and dim text marks
 * what is idle or disabled.
 */
#include "settings/KV_SettingsLF.h"

#include "FontAwesomeIcons.h"
#include "settings/KV_Fonts.h"

namespace
{
/** r reduced by d on every side, width and height not below 0. */
juce::Rectangle<float> inset (juce::Rectangle<float> r, float d)
{
    // A box 3 wide inset by 2 would come out at -1, so the size is clamped to 0 and drawing code
    // never sees a negative one.
    return {r.getX() + d, r.getY() + d, juce::jmax (0.0f, r.getWidth() - 2.0f * d),
            juce::jmax (0.0f, r.getHeight() - 2.0f * d)};
}

/** The first code point of the icon font's private-use range. */
constexpr juce::juce_wchar FIRST_ICON_CODE = 0xF000;
} // namespace

void KV_SettingsLF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                   bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    // The thumb's start and size run along the bar's direction; the other axis takes the bar's
    // full thickness.
    auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                     : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    // One pixel is left free on each side, whatever the scale: a thumb of 8 by 40 is painted as 6
    // by 38.
    thumb = {thumb.getX() + 1, thumb.getY() + 1, juce::jmax (0, thumb.getWidth() - 2),
             juce::jmax (0, thumb.getHeight() - 2)};
    g.setColour (theme.accent.withAlpha (0.6f));
    g.fillRoundedRectangle (thumb.toFloat(), 2.0f * scale);
}

void KV_SettingsLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool shouldDrawButtonAsHighlighted, bool)
{
    // An outline is drawn centred on its path, so the rectangle is pulled in to keep the outer
    // half of the line from being clipped at the button's edge.
    const auto r = inset (button.getLocalBounds().toFloat(), stroke());
    const auto corner = 3.0f * scale;
    const bool on = button.getToggleState();

    // Disabled is tested first, so a disabled button that is toggled on gets neither the fill nor
    // the accent outline.
    if (!button.isEnabled())
    {
        g.setColour (theme.dim_text.withAlpha (0.35f));
    }
    else if (shouldDrawButtonAsHighlighted || on)
    {
        // Hovering alone gives just the accent outline; the faint fill is kept for the on state.
        // The fill comes before the outline colour is set, since both use the same current colour.
        if (on)
        {
            g.setColour (theme.accent.withAlpha (0.15f));
            g.fillRoundedRectangle (r, corner);
        }
        g.setColour (theme.accent);
    }
    else
    {
        g.setColour (theme.dim_text);
    }
    g.drawRoundedRectangle (r, corner, stroke());
}

juce::Font KV_SettingsLF::getTextButtonFont (juce::TextButton&, int) { return KV_Fonts::getRegular (14.0f * scale); }

void KV_SettingsLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool)
{
    if (!button.isEnabled())
        g.setColour (theme.dim_text.withAlpha (0.4f));
    else if (shouldDrawButtonAsHighlighted || button.getToggleState())
        g.setColour (theme.accent);
    else
        g.setColour (theme.text);

    const auto text = button.getButtonText();
    // The first character alone picks the font for the whole text, so icons and words cannot be
    // mixed in one button. The empty test comes first because there is no first character to look
    // at otherwise.
    if (text.isNotEmpty() && text[0] >= FIRST_ICON_CODE)
    {
        juce::Font icon (FontAwesomeIcons::getTypeface());
        // Limited by the button's height so that the icon fits a low button: at scale 1 and 22
        // pixels high it is min(16, 13.2) = 13.2.
        icon.setHeight (juce::jmin (16.0f * scale, 0.6f * (float)button.getHeight()));
        g.setFont (icon);
    }
    else
    {
        g.setFont (KV_Fonts::getRegular (14.0f * scale));
    }
    g.drawText (text, button.getLocalBounds(), juce::Justification::centred, false);
}

// Draws one of three shapes: a circle when the style property asks for it, a framed button with
// centred text when the toggle belongs to a radio group, otherwise a tick box. The property is
// tested first, so a grouped toggle that carries it is still a circle. Hovering changes only the
// outline colour; the filling needs the on state.
void KV_SettingsLF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                      bool)
{
    const auto bounds = button.getLocalBounds();
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const bool on = button.getToggleState();
    const bool active = on || shouldDrawButtonAsHighlighted;
    const auto s = scale;
    const auto text = button.getButtonText();

    // Draws the caption in what is left of the width after the mark; a toggle narrower than the
    // offset gets an empty rectangle instead of a negative one.
    const auto drawTextFrom = [&] (int off)
    {
        g.setColour (theme.text);
        g.setFont (KV_Fonts::getRegular (14.0f * s));
        g.drawText (text, juce::Rectangle<int> (x + off, y, juce::jmax (0, w - off), h),
                    juce::Justification::centredLeft, false);
    };

    if (button.getProperties()[STYLE_PROPERTY].toString() == "radio_circle")
    {
        const auto d = 14.0f * s;
        // Centred vertically on the toggle: with y 0, height 22 and scale 1, the middle is 11 and
        // the circle of 14 starts at 4.
        const juce::Rectangle<float> circle ((float)x + stroke(), (float)(y + h / 2) - 0.5f * d, d, d);
        g.setColour (active ? theme.accent : theme.dim_text);
        g.drawEllipse (circle, stroke());
        // A quarter of the diameter is taken off each side, so the dot is half as wide as the
        // circle, 7 in 14 at scale 1.
        if (active && on)
            g.fillEllipse (circle.reduced (0.25f * d));
        // The two parts are truncated separately: at scale 1.25 the offset is 17 + 10 = 27, not
        // 27.5.
        drawTextFrom ((int)(14.0f * s) + (int)(8.0f * s));
        return;
    }

    if (button.getRadioGroupId() != 0)
    {
        const auto r = inset (bounds.toFloat(), stroke());
        const auto corner = 3.0f * s;
        if (active && on)
        {
            g.setColour (theme.accent.withAlpha (0.15f));
            g.fillRoundedRectangle (r, corner);
        }
        g.setColour (active ? theme.accent : theme.dim_text);
        g.drawRoundedRectangle (r, corner, stroke());
        g.setColour (theme.text);
        g.setFont (KV_Fonts::getRegular (14.0f * s));
        g.drawText (text, bounds, juce::Justification::centred, false);
        return;
    }

    // The box side is cut to whole pixels, 17 at scale 1.25, whereas the circle above keeps its
    // 17.5.
    const auto b = (float)(int)(14.0f * s);
    const juce::Rectangle<float> box ((float)x + stroke(), (float)(y + h / 2) - 0.5f * b, b, b);
    g.setColour (active ? theme.accent : theme.dim_text);
    g.drawRoundedRectangle (box, 2.0f * s, stroke());
    if (active && on)
        g.fillRoundedRectangle (inset (box, 2.0f * s), 1.0f * s);
    drawTextFrom ((int)b + (int)(8.0f * s));
}

// A slider's text box takes its font from the current scale each time it is asked for, so it
// follows a rescale without being rebuilt. Other labels keep the font set on them, which the
// section bodies renew when they restyle.
juce::Font KV_SettingsLF::getLabelFont (juce::Label& label)
{
    if (dynamic_cast<KV_CenteredSliderLabel*> (&label) != nullptr)
        return KV_Fonts::getRegular (14.0f * scale);
    return label.getFont();
}

// Paints only a frame. The slider position is ignored, so nothing here shows the value.
void KV_SettingsLF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                      juce::Slider::SliderStyle, juce::Slider&)
{
    const auto r = inset (juce::Rectangle<int> (x, y, width, height).toFloat(), stroke());
    g.setColour (theme.dim_text);
    g.drawRoundedRectangle (r, 3.0f * scale, stroke());
}

juce::Label* KV_SettingsLF::createSliderTextBox (juce::Slider&)
{
    // Returned as a raw pointer because juce::Slider takes ownership of the box it asks for.
    auto* label = new KV_CenteredSliderLabel();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    label->setFont (KV_Fonts::getRegular (14.0f * scale));

    // These are copies of the theme's colours at creation, so an existing box keeps the old ones
    // until it is recreated or recoloured. The TextEditor colours are set on the label because
    // JUCE passes a label's explicit colours on to the editor it opens for typing.
    label->setColour (juce::Label::textColourId, theme.text);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, theme.text);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineWhenEditingColourId, theme.accent);
    label->setColour (juce::TextEditor::textColourId, theme.text);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::highlightColourId, theme.accent.withAlpha (0.3f));
    label->setColour (juce::TextEditor::highlightedTextColourId, theme.text);
    return label;
}

// A label makes a new editor for each edit, so the centring has to be applied each time; otherwise
// the number would jump to the left while being typed.
void KV_CenteredSliderLabel::editorShown (juce::TextEditor* editor)
{
    if (editor != nullptr)
        editor->setJustification (juce::Justification::centred);
}
