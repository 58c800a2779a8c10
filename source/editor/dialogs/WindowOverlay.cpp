/*
 * Provides the frame, margin and control set-up that titled dialogs share. A subclass calls the
 * set-up helpers while it is built, passes setScale() and resized() on to this class, and paints
 * on top of the frame. Sizes follow from the current scale, so a scale change has to reach the
 * looks here before the dialog is drawn again.
 */
#include "dialogs/WindowOverlay.h"

#include "FontManager.h"

#include <cmath>

WindowOverlay::WindowOverlay (const juce::String& windowTitle) : title (windowTitle) {}

WindowOverlay::~WindowOverlay() = default;

void WindowOverlay::paint (juce::Graphics& g) { drawWindowBackground (g, title); }

void WindowOverlay::resized() { margin = scaled (14.5f); }

void WindowOverlay::setScale (float s)
{
    AbstractOverlay::setScale (s);
    buttonLook.scale = s;
    symbolLook.scale = s;
}

void WindowOverlay::drawWindowBackground (juce::Graphics& g, const juce::String&)
{
    const auto width = (float)getWidth();
    g.setColour (juce::Colour (0xffeeeeee));
    // The fill starts 10 px above the top edge and is 10 px taller, so it still ends exactly at
    // the bottom.
    g.fillRect (juce::Rectangle<float> (0.0f, -10.0f, width, (float)getHeight() + 10.0f));

    struct Line
    {
        float y;
        juce::uint32 colour;
    };
    // The first byte of each colour is its alpha, so the shading fades downwards. A y of 0.5
    // centres a 1-px line on pixel row 0, 1.5 on row 1, and so on.
    static constexpr Line atScaleOne[] = {{0.5f, 0x99000000}, {1.5f, 0x55000000}, {2.5f, 0x22000000}, {3.5f, 0x11000000}};
    static constexpr Line atOtherScales[] = {
        {0.5f, 0x99000000}, {1.5f, 0x50000000}, {2.5f, 0x20000000}, {3.5f, 0x10000000}, {4.5f, 0x09000000}};

    const bool one = scale == 1.0f;
    const float x0 = one ? 0.0f : 1.0f;
    const auto draw = [&] (const auto& lines)
    {
        for (const auto& line : lines)
        {
            g.setColour (juce::Colour (line.colour));
            g.drawLine (x0, line.y, width - 0.5f, line.y);
        }
    };
    if (one)
        draw (atScaleOne);
    else
        draw (atOtherScales);

    // Drawn after the shading, this covers the darkest line almost fully; in front of the shading
    // it would be darkened instead.
    g.setColour (juce::Colour (0xeeffffff));
    g.drawLine (0.0f, 0.5f, width, 0.5f);
}

void WindowOverlay::setUpButton (juce::TextButton& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setLookAndFeel (&overlayLook);
    button.addListener (this);
    addAndMakeVisible (button);
}

void WindowOverlay::setUpNameField (juce::TextEditor& field, juce::TextEditor::Listener* listener)
{
    field.setLookAndFeel (&overlayLook);
    // The restriction filters what the user enters, not what code puts in with setText(), so a
    // caller that fills the field must keep to it itself.
    field.setInputRestrictions (MAX_NAME_LENGTH, NAME_CHARACTERS);
    field.setWantsKeyboardFocus (true);
    field.addListener (listener);
    addAndMakeVisible (field);
}

void WindowOverlay::fitTextField (juce::TextEditor& field, float fontHeight)
{
    const auto font = FontManager::getRegularFont (fontHeight * scale, false);
    field.applyFontToAllText (font);
    // Half the spare height goes above the text: a 20 px field with a font 13.2 px high, rounded
    // up to 14, gets 3 px. A font taller than the field gets 0 instead of a negative indent.
    field.setIndents (scaled (4.5f), juce::jmax (0, (field.getHeight() - (int)std::ceil (font.getHeight())) / 2));
}
