#pragma once

#include "dialogs/WindowOverlay.h"

/** What the six preset dialogs share: a size given in design units, a wrapped message in
    black, their text buttons in the dialog look, the placement of their button rows, and how
    a dialog ends.

    A dialog does no preset work itself. It ends once (`finish`): it sends its action string,
    if any, and then asks to be closed; both arrive at the editor asynchronously, the action
    first, so the editor acts while the dialog still exists. Later clicks and Return presses
    of a dialog that has ended are ignored, so a double click cannot confirm twice.

    Message thread only. Painting draws the frame and the message (and whatever `paintOver`
    adds); the layout allocates nothing. */
class PresetDialogOverlay : public WindowOverlay
{
public:
    /** Where the message goes: x of the text, baseline of its first line, wrapping width. */
    struct Message
    {
        juce::String text;
        int x = 0;
        int baseline = 0;
        int width = 0;
    };

    /** The overlay opens at S(designWidth) x S(designHeight) for its scale. */
    PresetDialogOverlay (const juce::String& title, float designWidth, float designHeight);
    ~PresetDialogOverlay() override;

    /** The frame, the message, then `paintOver`. */
    void paint (juce::Graphics&) override;

    /** WindowOverlay::setScale, then the size S(designWidth) x S(designHeight), taller when the
        message needs it (`fitToMessage`). */
    void setScale (float s) override;

    /** A dialog whose controls sit at its bottom grows downwards until its message (a long
        preset name makes it several lines) ends S(12.5) above them. */
    void fitToMessage();

    /** The message of the dialog and where it goes: x = margin, first baseline S(30.5),
        wrapped at the width - S(30.5). */
    virtual Message getMessage() const;

    /** Whether the dialog has sent its action or its close request. */
    bool hasFinished() const { return finished; }

    /** Buttons row A (create, overwrite, overwrite default) and row B (delete, revert): the
        confirm button at the right, Cancel left of it; see the .cpp for the rectangles. */
    void placeRowA (juce::Component& confirm, juce::Component& cancel) const;
    void placeRowB (juce::Component& confirm, juce::Component& cancel) const;

protected:
    virtual juce::String getMessageText() const = 0;
    /** The top of the controls under the message that move with the dialog's bottom; the
        dialog's height when there are none. */
    virtual int getControlsTop() const { return getHeight(); }
    /** Drawn over the message (the name dialogs' label). */
    virtual void paintOver (juce::Graphics&) {}

    /** The name dialogs' field, right of its label: (W - margin - S(232.5), S(66.5),
        S(230.5), S(20.5)), its text at 14 x scale. */
    void placeNameField (juce::TextEditor& field);
    /** The label left of the name field, at (margin, S(67.5), S(110.5), S(21.5)). */
    void paintFieldLabel (juce::Graphics& g, const juce::String& label);
    /** Sends action (when not empty), then the close request; only the first call counts. */
    void finish (const juce::String& action);

private:
    float designWidth, designHeight;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDialogOverlay)
};
