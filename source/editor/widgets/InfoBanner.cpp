#include "widgets/InfoBanner.h"

#include "FontManager.h"

#include <cmath>

InfoBanner::InfoBanner (juce::Colour colour, const juce::String& text, const juce::String& actionText, bool closable,
                        int time)
    : closeButton (juce::String::charToString ((juce::juce_wchar)0xf00d)), bannerColour (colour), action (actionText),
      message (text)
{
    closeButton.setLookAndFeel (&closeLook);
    if (closable)
    {
        addAndMakeVisible (closeButton);
        closeButton.addListener (this);
    }
    setOpaque (true);
    if (time != 0)
    {
        displayTime = time;
        shownAt = juce::Time::getMillisecondCounter();
        startTimer (time);
    }
}

InfoBanner::~InfoBanner()
{
    stopTimer();
    closeButton.setLookAndFeel (nullptr);
}

void InfoBanner::timerCallback() { checkDisplayTime (juce::Time::getMillisecondCounter()); }

void InfoBanner::checkDisplayTime (juce::uint32 now)
{
    // JUCE's timer thread counts a new timer down from its own last look at the clock, which
    // may be a few hundred milliseconds old in a busy process: a tick that comes early waits
    // for the rest of the display time.
    const auto shown = (int)(now - shownAt);
    if (shown < displayTime)
    {
        startTimer (displayTime - shown);
        return;
    }
    requestClose();
}

void InfoBanner::requestClose()
{
    stopTimer();
    sendChangeMessage();
}

void InfoBanner::buttonClicked (juce::Button* button)
{
    if (juce::Desktop::getInstance().getAnimator().isAnimating())
        return;
    if (button == &closeButton)
        requestClose();
}

void InfoBanner::mouseUp (const juce::MouseEvent& e)
{
    if (e.getMouseDownX() >= getWidth() - DEAD_END_WIDTH)
        return;
    if (action.isNotEmpty())
        sendActionMessage (action);
    else
        requestClose();
}

void InfoBanner::setScale (float s)
{
    AbstractOverlay::setScale (s);
    closeLook.scale = s;
    repaint();
}

juce::Font InfoBanner::getFont() const { return FontManager::getRegularFont (15.5f * scale, false); }

juce::Rectangle<int> InfoBanner::getTextArea (int width, int height) const
{
    return {6, 3, juce::jmax (0, width - scaled (40.5f)), juce::jmax (0, height - scaled (6.5f))};
}

juce::GlyphArrangement InfoBanner::arrange (int textWidth) const
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (getFont(), message, 0.0f, 0.0f, (float)textWidth, juce::Justification::left, 0.0f);
    return glyphs;
}

namespace
{
/** The lines of an arrangement (a copy: JUCE reads glyphs only from a mutable one): runs of
    glyphs on one baseline. */
juce::StringArray linesOf (juce::GlyphArrangement glyphs)
{
    juce::StringArray lines;
    float baseline = 0.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        if (lines.isEmpty() || glyph.getBaselineY() != baseline)
        {
            lines.add ({});
            baseline = glyph.getBaselineY();
        }
        if (glyph.getCharacter() != '\n' && glyph.getCharacter() != '\r')
            lines.getReference (lines.size() - 1) += juce::String::charToString (glyph.getCharacter());
    }
    for (auto& line : lines)
        line = line.trimEnd();
    return lines;
}
} // namespace

juce::StringArray InfoBanner::getLines (int width) const
{
    return linesOf (arrange (getTextArea (width, 0).getWidth()));
}

int InfoBanner::getHeightFor (int width, int rowHeight) const
{
    const int lines = getLines (width).size();
    if (lines <= 1)
        return rowHeight;
    const auto textHeight = (int)std::ceil ((float)lines * getFont().getHeight()) + 1;
    return juce::jmax (rowHeight, textHeight + scaled (6.5f));
}

void InfoBanner::paint (juce::Graphics& g)
{
    g.fillAll (bannerColour.brighter (2.0f));
    const auto area = getTextArea (getWidth(), getHeight());
    auto glyphs = arrange (area.getWidth());
    if (linesOf (glyphs).size() <= 1)
    {
        drawText (g, message, area.getX(), area.getY(), area.getWidth(), area.getHeight(), false,
                  juce::Justification::centredLeft, true, juce::Colours::black, getFont().getHeight());
        return;
    }

    // Several lines, centred in the area as one block, embossed like the single line.
    const auto box = glyphs.getBoundingBox (0, -1, false);
    const auto top = (float)area.getY() + 0.5f * ((float)area.getHeight() - box.getHeight());
    glyphs.moveRangeOfGlyphs (0, -1, (float)area.getX(), std::floor (top - box.getY()));
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    glyphs.draw (g, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (juce::Colours::black);
    glyphs.draw (g);
}

void InfoBanner::resized()
{
    // The glyph stays in the toolbar row, however many lines the message takes.
    if (isClosable())
        closeButton.setBounds (getWidth() - scaled (20.5f) - scaled (3.5f), scaled (3.5f), scaled (20.5f),
                               juce::jmin (getHeight(), scaled (28.0f)) - scaled (6.5f));
}
