#pragma once

#include "LookColourTable.h"
#include "ScalableLookAndFeel.h"

/** The look of the overlay dialogs' labels, captions and toggle texts: embossed bold Open Sans
    (a white copy one pixel lower, then the text) and no button body, tick box or frame. Sizes
    follow `scale`, which the owning overlay writes; the one-pixel offsets and the caption's
    4-pixel indent cap do not scale. Keeps no state; message thread only. */
class LookAndFeelOverlayButton : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelOverlayButton();
    ~LookAndFeelOverlayButton() override;

    /** The colours the constructor applies, in order, over the V4 defaults. */
    static const std::array<LookColour, 98> standardColours;

    /** Draws nothing: no button has a body. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** Bold 14 x scale, centred, 0xff111111 over white, whatever the button's state. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    /** Bold 16 x scale, centred left: black while hovered or on, else 0xff999999. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    /** Bold 16 x scale in the label's text colour (half alpha when disabled) over white, in a box
        of the label's full size placed at its border; one line, never squeezed. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

    /** Bold, 14 x scale. The framework's two-argument form is not changed. */
    virtual juce::Font getTextButtonFont (juce::TextButton&);
    using juce::LookAndFeel_V4::getTextButtonFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelOverlayButton)
};

/** The look of a large dialog heading: a label in bold 24 x scale, 0xff111111 over a white copy
    one pixel lower, enabled or not. It applies no colour table (the V4 scheme's colours).
    Keeps no state; message thread only. */
class LookAndFeelBigLabel : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelBigLabel() = default;
    ~LookAndFeelBigLabel() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelBigLabel)
};

/** A flat variant of the overlay button look for text buttons: no body, and the caption in one
    pass of bold 14 x scale in the button's text colour for its toggle state (black when on,
    0xaa000000 when off with this look's table), at 0.7 of its alpha when disabled. Its indent
    cap, 4.5 x scale, grows with the scale. Labels and toggles are drawn as the V4 look draws
    them. Keeps no state; message thread only. */
class LookAndFeelOverlayButtonDark : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelOverlayButtonDark();
    ~LookAndFeelOverlayButtonDark() override;

    /** The colours the constructor applies, in order, over the V4 defaults. */
    static const std::array<LookColour, 98> standardColours;

    /** Draws nothing. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** Bold, 14 x scale. The framework's two-argument form is not changed. */
    virtual juce::Font getTextButtonFont (juce::TextButton&);
    using juce::LookAndFeel_V4::getTextButtonFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelOverlayButtonDark)
};
