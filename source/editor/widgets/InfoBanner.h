#pragma once

#include "dialogs/AbstractOverlay.h"

/** The one-line notice the editor lays over its toolbar: a strip in a light form of its
    colour with a black message, an optional close glyph at the right end, an optional display
    time after which it asks to be closed, and an optional action string that a click on the
    strip sends to the editor.

    It asks to be closed (a change message; the editor removes and deletes it) at its first
    timer tick, on its close button, or on a click when it has no action. Clicks in its
    rightmost 34 pixels do nothing; a close click while any component animation runs on the
    desktop is ignored. Opaque, buffered to an image; message thread only. */
class InfoBanner : public AbstractOverlay, private juce::Timer
{
public:
    /** time: display time in ms, 0 for none. */
    InfoBanner (juce::Colour colour, const juce::String& message, const juce::String& action, bool closable, int time);
    ~InfoBanner() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;

    /** As AbstractOverlay, and the close glyph's look takes the scale in every case. */
    void setScale (float s) override;

    /** Does nothing. */
    void startAnimation() {}

    bool isClosable() const { return closeButton.getParentComponent() == this; }
    const juce::String& getMessage() const { return message; }
    const juce::String& getAction() const { return action; }
    juce::Button& getCloseButton() { return closeButton; }

    /** Width of the strip's right end that ignores clicks (pixels, not scaled). */
    static constexpr int DEAD_END_WIDTH = 34;

private:
    void timerCallback() override;
    void requestClose();

    LookAndFeelOverlaySymbol closeLook;
    juce::ToggleButton closeButton;
    juce::Colour bannerColour;
    juce::String action;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBanner)
};
