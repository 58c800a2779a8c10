#pragma once

#include "LookAndFeelOverlay.h"
#include "LookAndFeelOverlaySymbol.h"
#include "overlay/LookAndFeelOverlayButton.h"

/** Base of every dialog, of the notice banner and of the help layer: a component drawn in the
    light dialog style that talks to its owner through two broadcasters only. A change message
    asks the owner to close (remove and delete) the overlay; an action string asks the editor
    to act. Both are delivered asynchronously, in the order sent.

    It owns the looks its controls use, all scaled with the overlay. Buffered to an image (a
    dialog window turns that off for its content). Message thread only.

    Scaled lengths: `scaled (v)` is v x scale truncated toward zero (design values end in .5,
    so 14.5 gives 14, 18, 21 and 29 at 1, 1.25, 1.5 and 2). */
class AbstractOverlay : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeBroadcaster,
                        public juce::ActionBroadcaster
{
public:
    AbstractOverlay();
    ~AbstractOverlay() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void buttonClicked (juce::Button*) override {}

    /** A new interface scale lays the overlay out again and repaints it; the current one does
        nothing. */
    virtual void setScale (float s);

    /** Embossed single-line text: a white copy at half alpha one pixel lower, then the text in
        `colour` (or 0x55000000 without useColour). fontHeight is used as given (callers scale
        it); overlong text ends in an ellipsis. */
    virtual void drawText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height, bool bold,
                           juce::Justification justification, bool useColour, juce::Colour colour, float fontHeight);

    /** Embossed wrapped text in the regular font of height 14 x scale; baselineY is the first
        line's baseline. */
    virtual void drawMultiLineText (juce::Graphics& g, const juce::String& text, int x, int baselineY,
                                    int maximumLineWidth, juce::Colour colour);
    /** The box that drawMultiLineText's glyphs cover (the white copy below included). */
    juce::Rectangle<float> getMultiLineTextBounds (const juce::String& text, int x, int baselineY,
                                                   int maximumLineWidth) const;

    float getScale() const { return scale; }

    /** v x scale, truncated toward zero. */
    int scaled (float v) const { return (int)(v * scale); }

    LookAndFeelOverlay overlayLook; // the dialogs set it on their buttons and fields
    LookAndFeelOverlayButton buttonLook;
    LookAndFeelBigLabel bigLabelLook;
    LookAndFeelOverlaySymbol symbolLook;

protected:
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbstractOverlay)
};
