/*
 * Turns lines with heading and bold marks into one attributed string and draws it wrapped in the
 * component. The setters store their values and ask for a repaint; paint then rebuilds the whole
 * string, so a change of text, font or colour needs no further step.
 */
#include "help/KV_InstructionsText.h"

KV_InstructionsText::KV_InstructionsText() = default;

void KV_InstructionsText::setText (const juce::String& text)
{
    m_text = text;
    repaint();
}

void KV_InstructionsText::setFonts (const juce::Font& regular, const juce::Font& bold, const juce::Font& heading)
{
    m_regular_font = regular;
    m_bold_font = bold;
    m_heading_font = heading;
    repaint();
}

void KV_InstructionsText::setTextColour (juce::Colour colour)
{
    m_colour = colour;
    repaint();
}

juce::AttributedString KV_InstructionsText::buildAttributedText() const
{
    juce::AttributedString result;
    result.setWordWrap (juce::AttributedString::byWord);
    result.setJustification (juce::Justification::topLeft);

    const auto add = [&] (const juce::String& run, const juce::Font& font)
    {
        if (run.isNotEmpty())
            result.append (run, font, m_colour);
    };

    const auto lines = juce::StringArray::fromLines (m_text);
    for (int n = 0; n < lines.size(); ++n)
    {
        const auto& line = lines[n];
        // A heading takes its whole line in one font; a "**" inside it is shown as typed.
        if (line.startsWith ("### "))
        {
            add (line.substring (4), m_heading_font);
        }
        else
        {
            int i = 0;
            while (i < line.length())
            {
                // For "a **b** c" open is 2 and close is 5: regular "a ", bold "b", then the scan
                // goes on at 7 with " c".
                const int open = line.indexOf (i, "**");
                if (open < 0)
                {
                    add (line.substring (i), m_regular_font);
                    break;
                }
                add (line.substring (i, open), m_regular_font);
                const int close = line.indexOf (open + 2, "**");
                if (close < 0)
                {
                    add (line.substring (open), m_regular_font);
                    break;
                }
                add (line.substring (open + 2, close), m_bold_font);
                i = close + 2;
            }
        }
        // The split dropped the breaks, so one is put back after each line but the last; this also
        // keeps empty lines visible.
        if (n < lines.size() - 1)
            add ("\n", m_regular_font);
    }
    return result;
}

void KV_InstructionsText::paint (juce::Graphics& g)
{
    if (m_text.isEmpty())
        return;
    buildAttributedText().draw (g, getLocalBounds().toFloat());
}
