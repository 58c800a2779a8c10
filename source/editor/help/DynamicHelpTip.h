#pragma once

#include "LookAndFeelOverlayVariants.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DynamicHelpOverlay;

/** The speech bubble of the hover help: a white rounded body with a bold title and a wrapped
    description, an arrow pointing at the area it explains and a soft shadow. The help overlay
    puts it on the desktop as a window of its own (always on top, ignoring the mouse and the
    keyboard) and moves it; it is made as a plain component elsewhere (the gallery).

    All lengths follow its `scale`: round(x) = floor(x + 0.5), m = round(14 s) is the margin
    around the body in which the arrow and the shadow lie, so the tip's bounds are the bubble
    grown by m. The bubble is max(round(180 s), round(width x s)) wide for a description that
    fills the text field. It goes below, left of, above, right of or below the centre of its
    target (sides 0 to 4; -1 picks one of 0 to 3 from where the target lies in the editor's
    window) and is moved or flipped to stay on the displays' user areas, else centred on the
    target.

    Message thread only. Placing allocates nothing beyond the text layout; painting allocates
    its path. */
class DynamicHelpTip : public juce::Component
{
public:
    /** owner: the overlay whose window the automatic side refers to; may be null. */
    explicit DynamicHelpTip (DynamicHelpOverlay* owner);
    ~DynamicHelpTip() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    /** Shows a title and a description for a target (screen coordinates) on a side: sizes the
        text field to the description and places the tip. */
    void layoutFor (const juce::String& newTitle, const juce::String& description, juce::Rectangle<int> screenTarget,
                    int side);

    /** Sets the tip's bounds: the bubble (getBubbleBounds) grown by the margin. */
    void placeAroundBubble();

    /** The tip's scale: the description's font (regular, round(15 s)) follows it; repaints. A
        scale that is not above 0 counts as 1. */
    void setScale (float s);

    /** The bubble in screen coordinates; places the text field inside the tip and records
        `screenOverlap`. */
    juce::Rectangle<int> getBubbleBounds();

    /** The shift that would bring r onto the user areas of the displays it overlaps. */
    juce::Point<int> getScreenOverlap (const juce::Rectangle<int>& r) const;

    /** `arrowSide`, or the automatic choice for -1. */
    int getArrowPosition() const;

    /** round(14 s). */
    int getMargin() const { return rounded (14.0f * scale); }

    static int rounded (float x) { return (int)std::floor (x + 0.5f); }

    juce::Point<int> screenOverlap;
    LfBubbleTextEditor bubbleLook;
    juce::TextEditor textEditor;
    juce::String title;
    int arrowSide = -1;
    juce::Rectangle<int> target; // screen coordinates
    int width = 300;             // nominal bubble width at scale 1
    DynamicHelpOverlay* owner = nullptr;
    float scale = 1.0f;

private:
    /** The bubble of size w x h on a side of the target (the placement table). */
    juce::Rectangle<int> placed (int side, int w, int h) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpTip)
};
