/*
 * Draws the settings dialog's mouse switch and update marker and holds the vector outlines. The
 * switch parses its outline once into a path; after that its toggle state decides which word
 * stands on which side. The marker keeps no state and paints from its bounds alone.
 */
#include "dialogs/SettingsWidgets.h"

#include "FontAwesomeIcons.h"
#include "FontManager.h"

#include <cmath>

// 60 x 100: the body, with the two buttons and the palm as holes (drawn even-odd).
const char* const mousePathData = "M30 1C13 1 3 13 3 31L3 69C3 87 13 99 30 99C47 99 57 87 57 69L57 31C57 13 47 1 30 1Z"
                                  "M28 5L28 38L7 38L7 31C7 16 15 6 28 5Z"
                                  "M32 5C45 6 53 16 53 31L53 38L32 38Z"
                                  "M7 42L53 42L53 69C53 84 45 95 30 95C15 95 7 84 7 69Z"
                                  "M28.5 11L31.5 11L31.5 25L28.5 25Z";

// 100 x 100: a ring (outer clockwise, inner counter-clockwise) and a tail across its lower
// right, drawn with the non-zero rule.
const char* const logoPathData = "M50 5A45 45 0 1 1 49.99 5Z"
                                 "M50 20A30 30 0 1 0 50.01 20Z"
                                 "M60 68L68 60L97 89L89 97Z";

MouseToggleButton::MouseToggleButton() : mouse (juce::Drawable::parseSVGPath (mousePathData))
{
    // Even-odd makes a nested outline a hole whichever way it is drawn. Under JUCE's default
    // non-zero rule that would depend on the direction of each outline.
    mouse.setUsingNonZeroWinding (false);
    setRepaintsOnMouseActivity (true);
}

void MouseToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    const bool on = getToggleState();
    g.setFont (FontManager::getRegularFont ((float)(h / 4), false));

    // The left word ends at 30% of the width and the right one starts at 70%, which leaves the
    // middle to the mouse. In a 200 x 50 button that is x = 60 and x = 140, while the mouse,
    // fitted to the height with its proportions kept, takes about 28 px around x = 100.
    const int leftEnd = (int)(0.3 * w), rightStart = (int)(0.7 * w);
    const auto words = [&] (int baseline)
    {
        g.drawSingleLineText (leftWord (on), leftEnd, baseline, juce::Justification::right);
        g.drawSingleLineText (rightWord (on), rightStart, baseline, juce::Justification::left);
    };
    // White goes first: drawn second, it would cover parts of the black words.
    g.setColour (juce::Colour (0xffffffff));
    words (h / 3 - 1);
    g.setColour (juce::Colour (0xff000000));
    words (h / 3);

    // Rounding halves away from zero (std::round), not to even.
    const juce::Rectangle<float> area ((float)std::round (0.2 * w), 0.0f, (float)std::round (0.6 * w), (float)h);
    g.setColour (juce::Colour (0xff202020));
    g.fillPath (mouse, mouse.getTransformToScaleToFit (area, true, juce::Justification::centred));
}

void MenuMarker::paint (juce::Graphics& g)
{
    // The ellipse fills the bounds, so it is a round dot only while the component is square.
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff0084f2));
    g.fillEllipse (bounds);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (FontAwesomeIcons::getTypeface()).withHeight ((float)getHeight()));
    g.drawText (juce::String::charToString ((juce::juce_wchar)0xf12a), getLocalBounds(), juce::Justification::centred,
                false);
}
