#pragma once

#include "LookAndFeelOverlay.h"

/** Text fields and labels on a light grey field without frame or bevel; dark pop-up menus
    (the share-code field and the settings' text fields). Labels not being edited are framed
    in black. */
class LfTextEditor : public LookAndFeelOverlay
{
public:
    LfTextEditor();

    static const std::array<LookColour, 98> standardColours;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
};

/** The text of help bubbles: white fields, black text at full alpha, a black frame. */
class LfBubbleTextEditor : public LookAndFeelOverlay
{
public:
    LfBubbleTextEditor();

    static const std::array<LookColour, 79> standardColours;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
};

/** Check boxes drawn as a square button body with a check-mark glyph. */
class LookAndFeelOverlayCheckbox : public LookAndFeelOverlay
{
public:
    LookAndFeelOverlayCheckbox();

    static const std::array<LookColour, 79> standardColours;

    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A button that shows a colour swatch (its TextButton::textColourOnId) instead of its text. */
class LfColourComboButton : public LookAndFeelOverlay
{
public:
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};

/** A button drawn like a closed combo box: its text and a downward arrow at the right. */
class LookAndFeelOverlayComboButton : public LookAndFeelOverlay
{
public:
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};
