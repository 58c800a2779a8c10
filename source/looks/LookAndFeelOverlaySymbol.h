#pragma once

#include "LookAndFeelOverlay.h"

/** The dialog look with button texts drawn in the icon font: a button whose text is one code
    point of the icon font shows that icon, centred. */
class LookAndFeelOverlaySymbol : public LookAndFeelOverlay
{
public:
    LookAndFeelOverlaySymbol() = default;
    ~LookAndFeelOverlaySymbol() override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
};
