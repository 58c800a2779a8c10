#pragma once

#include "toolbar/LookAndFeelToolbar.h"

/** The toolbar look for icon buttons: a button whose text is one code point of the icon font
    shows that glyph. Toggles get the toolbar body (pressed only while held, not while on), a
    glyph shadow and the glyph; text buttons a glyph that moves down while pressed. The glyph
    size follows the icon: arrows and the heart at 10 x scale, U+F27E at 13 x scale, others at
    12.4 x scale (toggles), min(h / 2, 18 x scale) on text buttons. Keeps no state. */
class LookAndFeelToolbarSymbol : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarSymbol() = default;
    ~LookAndFeelToolbarSymbol() override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
};

/** The A/B state toggle showing state A: the letters "A" (lit) and "B" (dimmed) on the toolbar
    body, 5.5 x scale left and right of the centre. The button's text and toggle state are not
    read. Keeps no state. */
class LookAndFeelToolbarAB : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarAB() = default;
    ~LookAndFeelToolbarAB() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
};

/** The A/B state toggle showing state B: as LookAndFeelToolbarAB with "B" lit; the "A" shadow
    lies straight below its letter. */
class LookAndFeelToolbarBA : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarBA() = default;
    ~LookAndFeelToolbarBA() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
};
