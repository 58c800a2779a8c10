#pragma once

#include "settings/KV_SettingsTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The settings dialog's flat, dark look: outlined rounded shapes in a dim grey that turn to
    the accent when the mouse is over them or when they are on, white Open Sans text, no bevels
    or gradients. It draws toggles (three styles chosen by the button's `kv_style` property and
    radio group), text buttons, linear sliders (outline only: the value shows in the text box),
    scroll-bar thumbs and makes the sliders' centred text boxes.

    Every size is multiplied by `scale`; every colour comes from `theme`. Both are written
    directly by the owner (the settings overlay, one look per open dialog), which repaints.
    Drawing allocates only the paths and glyph runs JUCE makes; message thread only. */
class KV_SettingsLF : public juce::LookAndFeel_V4
{
public:
    KV_SettingsLF() = default;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** Open Sans Regular at 14 x scale, whatever the height. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    /** The label's own font, unchanged; a slider's text box (KV_CenteredSliderLabel) takes
        Open Sans Regular at 14 x scale, while shown and while typed into, at every scale. */
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    /** A new KV_CenteredSliderLabel in the look's colours, owned by the caller. */
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** The component property that picks a toggle's style; "radio_circle" draws a ring. */
    static constexpr const char* STYLE_PROPERTY = "kv_style";

    float scale = 1.0f;
    KV_SettingsTheme theme;

private:
    float stroke() const { return 1.5f * scale; }

    JUCE_DECLARE_NON_COPYABLE (KV_SettingsLF)
};

/** The text box of the sliders the settings look draws: a label whose text editor, while the
    user types, centres its text. */
class KV_CenteredSliderLabel : public juce::Label
{
public:
    KV_CenteredSliderLabel() = default;

    void editorShown (juce::TextEditor*) override;
};
