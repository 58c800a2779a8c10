#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An explanatory text of the settings sections with a light markup: a line starting with
    "### " is a heading, text between two "**" on a line is bold (an opening "**" without a
    closing one shows as typed). Word-wrapped in the component's width, top-left, all in one
    colour. The owning section sets the text, the fonts (scaled to the interface scale) and
    the colour; each setter repaints.

    Paint builds and lays out the attributed text each time (allocating); message thread only. */
class KV_InstructionsText : public juce::Component
{
public:
    KV_InstructionsText();

    void setText (const juce::String& text);
    const juce::String& getText() const { return m_text; }

    /** The fonts of plain text, bold runs and heading lines. */
    void setFonts (const juce::Font& regular, const juce::Font& bold, const juce::Font& heading);

    void setTextColour (juce::Colour colour);

    /** The text as it is drawn: fonts and colour applied, one "\n" between lines. */
    juce::AttributedString buildAttributedText() const;

    void paint (juce::Graphics&) override;

private:
    juce::String m_text;
    juce::Font m_regular_font{13.0f};
    juce::Font m_bold_font{13.0f, juce::Font::bold};
    juce::Font m_heading_font{15.0f, juce::Font::bold};
    juce::Colour m_colour = juce::Colours::white;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_InstructionsText)
};
