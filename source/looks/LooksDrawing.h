#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Small drawing helpers shared by the looks of this folder.
namespace looks
{
/** Whole pixels from a scaled design size: truncation towards zero. */
inline int trunc (float value) noexcept { return static_cast<int> (value); }

/** Nearest integer, halves going to the even neighbour. */
inline int roundHalfEven (float value) noexcept { return static_cast<int> (std::nearbyint (value)); }

/** The vertical face gradient of button bodies and tick boxes: colour `top` at (0, 2) and
    colour `bottom` at (0, h - 4), in the context's coordinates. */
inline juce::ColourGradient faceGradient (juce::uint32 top, juce::uint32 bottom, float h)
{
    return juce::ColourGradient (juce::Colour (top), 0.0f, 2.0f, juce::Colour (bottom), 0.0f, h - 4.0f, false);
}

/** Draws everything of its scope at the given opacity when `active` (a disabled control).
    Setting the context's opacity would not do: the next colour set replaces it. */
class ScopedOpacity
{
public:
    ScopedOpacity (juce::Graphics& g, float opacity, bool active) : m_g (g), m_active (active)
    {
        if (m_active)
            m_g.beginTransparencyLayer (opacity);
    }

    ~ScopedOpacity()
    {
        if (m_active)
            m_g.endTransparencyLayer();
    }

private:
    juce::Graphics& m_g;
    bool m_active;

    JUCE_DECLARE_NON_COPYABLE (ScopedOpacity)
};

/** Fills the triangle through three points. */
inline void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path path;
    path.addTriangle (a, b, c);
    g.fillPath (path);
}

/** A pop-up menu's scroll arrow: the menu background fading out towards the menu's edge over
    (1, 1, width - 2, height - 2), and a centred triangle of half-width 0.3 h in `arrowColour`,
    its base at 0.6 h pointing up or at 0.3 h pointing down. */
inline void drawPopupMenuScrollArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow,
                                      juce::Colour background, juce::Colour arrowColour)
{
    const auto w = (float)width;
    const auto h = (float)height;

    g.setGradientFill (juce::ColourGradient (background, 0.0f, h * 0.5f, background.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);

    const auto halfWidth = 0.3f * h;
    const auto baseY = isScrollUpArrow ? 0.6f * h : 0.3f * h;
    const auto tipY = isScrollUpArrow ? 0.3f * h : 0.6f * h;

    g.setColour (arrowColour);
    fillTriangle (g, {w / 2.0f - halfWidth, baseY}, {w / 2.0f + halfWidth, baseY}, {w / 2.0f, tipY});
}

/** A pop-up menu separator: the item shrunk by `inset` at the left and right, then a 1-pixel
    line in `dark` on row h / 2 - 1 of the item and one in `light` below it (h being the item's
    height). The rows stay inside the item, also for items less than two pixels high. */
inline void drawPopupMenuSeparator (juce::Graphics& g, juce::Rectangle<int> area, int inset, juce::Colour dark,
                                    juce::Colour light)
{
    auto r = area.reduced (inset, 0);
    r.removeFromTop (juce::jlimit (0, r.getHeight(), r.getHeight() / 2 - 1));
    g.setColour (dark);
    g.fillRect (r.removeFromTop (1));
    g.setColour (light);
    g.fillRect (r.removeFromTop (1));
}

/** A pop-up menu row's sub-menu arrow in the current colour: takes the rightmost (int)size
    pixels of `row` and fills a triangle pointing right, `size` high and 0.6 size wide, from
    that strip's left edge, centred on the row. */
inline void drawPopupMenuSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& row, float size)
{
    const auto x = (float)row.removeFromRight ((int)size).getX();
    const auto cy = (float)(row.getY() + row.getHeight() / 2);
    fillTriangle (g, {x, cy - size * 0.5f}, {x, cy + size * 0.5f}, {x + size * 0.6f, cy});
}

/** A pop-up menu row's text in `font`, left-centred on one line in the row less 3 pixels at
    the right, and its shortcut text (if any) right-centred with ellipsis in the same row, at
    0.75 of the font's height and horizontal scale 0.95. Drawn in the current colour. */
inline void drawPopupMenuItemText (juce::Graphics& g, juce::Rectangle<int> row, const juce::Font& font,
                                   const juce::String& text, const juce::String& shortcutKeyText)
{
    row.removeFromRight (3);
    g.setFont (font);
    g.drawFittedText (text, row, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, row, juce::Justification::centredRight, true);
    }
}

/** Starts a pop-up menu row: a highlighted row is filled over `row` in the look's highlight
    colour and takes the highlighted text colour, any other its own colour or the look's text
    colour. The colour is set on the context, at 30 % for an inactive row; that opacity stays in
    force for what the row draws next in the current colour. */
inline void beginPopupMenuRow (juce::Graphics& g, const juce::LookAndFeel& look, juce::Rectangle<int> row,
                               bool isActive, bool isHighlighted, const juce::Colour* textColour)
{
    auto colour = textColour != nullptr ? *textColour : look.findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (row);
        colour = look.findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);
    if (!isActive)
        g.setOpacity (0.3f);
}

/** A pop-up menu row's icon, centred in `area` and only ever reduced in size, at full opacity;
    without an icon, a ticked row's tick fitted into `area` in the current colour. */
inline void drawPopupMenuIconOrTick (juce::Graphics& g, juce::LookAndFeel_V2& look, juce::Rectangle<float> area,
                                     const juce::Drawable* icon, bool isTicked)
{
    if (icon != nullptr)
    {
        icon->drawWithin (g, area, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = look.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (area, true));
    }
}

/** A button's text colour: its on or off text colour by its toggle state, at half alpha when
    the button is disabled. */
inline juce::Colour buttonTextColour (juce::Button& button)
{
    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    return button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
}

/** Sizes a toggle button to its text: the text's width in a plain font of min(13, 0.6 h)
    (unscaled, the default look's typeface) plus min(24, h) + 8; the height stays. */
inline void fitToggleWidthToText (juce::ToggleButton& button)
{
    const auto height = button.getHeight();
    const juce::Font font (juce::jmin (0.6f * (float)height, 13.0f));
    button.setSize (font.getStringWidth (button.getButtonText()) + juce::jmin (24, height) + 8, height);
}

/** A text button's text in the context's font, centred in at most two lines, in its text
    colour over a white copy one pixel lower; both lie int(1.5 x scale) below the usual indent. */
inline void drawEmbossedButtonText (juce::Graphics& g, juce::TextButton& button, float scale)
{
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto d = trunc (1.5f * scale);
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    g.setColour (juce::Colours::white);
    g.drawFittedText (button.getButtonText(), 1, d + yIndent, width - 2, height - 2 * yIndent,
                      juce::Justification::centred, 2);
    g.setColour (buttonTextColour (button));
    g.drawFittedText (button.getButtonText(), 1, d + yIndent - 1, width - 2, height - 2 * yIndent,
                      juce::Justification::centred, 2);
}
} // namespace looks
