#pragma once

#include "dialogs/AbstractOverlay.h"

/** The notice the editor lays over its toolbar: a strip in a light form of its colour with a
    black message, an optional close glyph at the right end, an optional display time after
    which it asks to be closed, and an optional action string that a click on the strip sends
    to the editor.

    The message is one line in the toolbar's height when it fits the strip's text area;
    otherwise it wraps, and the editor gives the banner the height its lines need
    (`getHeightFor`), so no message is ever cut off.

    It asks to be closed (a change message; the editor removes and deletes it) once its display
    time is over, on its close button, or on a click when it has no action. Clicks in its
    rightmost 34 pixels do nothing; a close click while any component animation runs on the
    desktop is ignored. Opaque, buffered to an image; message thread only. */
class InfoBanner : public AbstractOverlay, private juce::Timer
{
public:
    /** time: display time in ms, 0 for none (never shorter: an early timer tick waits for the
        rest). */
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

    /** The message's font: regular, 15.5 x scale. */
    juce::Font getFont() const;
    /** Where the message goes in a banner of that size: (6, 3, width - S(40.5), height - S(6.5)),
        the inset of 6 by 3 pixels not scaled. */
    juce::Rectangle<int> getTextArea (int width, int height) const;
    /** The message's lines as drawn in a banner of that width. */
    juce::StringArray getLines (int width) const;
    /** The height a banner of that width needs: rowHeight (the toolbar's) for one line, enough
        for all the lines of a longer message. */
    int getHeightFor (int width, int rowHeight) const;

    /** The display time in ms (0: none), and the millisecond counter (juce::Time's) it counts
        from. */
    int getDisplayTime() const { return displayTime; }
    juce::uint32 getShownAt() const { return shownAt; }
    /** What the display-time timer does at millisecond counter `now`: asks to be closed once the
        display time is over, else waits for the rest. Tests call it with the time they choose. */
    void checkDisplayTime (juce::uint32 now);
    /** The display time is still being waited for (its timer runs). */
    bool isWaitingToClose() const { return isTimerRunning(); }

    bool isClosable() const { return closeButton.getParentComponent() == this; }
    const juce::String& getMessage() const { return message; }
    const juce::String& getAction() const { return action; }
    juce::Button& getCloseButton() { return closeButton; }

    /** Width of the strip's right end that ignores clicks (pixels, not scaled). */
    static constexpr int DEAD_END_WIDTH = 34;

private:
    void timerCallback() override;
    void requestClose();
    /** The message laid out for a text area of that width, from (0, 0) at the first baseline. */
    juce::GlyphArrangement arrange (int textWidth) const;

    LookAndFeelOverlaySymbol closeLook;
    juce::ToggleButton closeButton;
    juce::Colour bannerColour;
    juce::String action;
    juce::String message;
    int displayTime = 0;
    juce::uint32 shownAt = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBanner)
};
