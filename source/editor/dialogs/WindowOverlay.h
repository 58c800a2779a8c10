#pragma once

#include "dialogs/AbstractOverlay.h"

/** Base of the titled dialogs shown in a dialog window (QVLDialog): a light grey body with a
    shaded top edge and a fixed inner margin. The title is shown by the window's title bar,
    not drawn here. Subclasses paint the frame first (`WindowOverlay::paint`) and their
    texts relative to (`margin`, 0) on top. Message thread only. */
class WindowOverlay : public AbstractOverlay
{
public:
    /** The name fields of the dialogs take at most this many of these characters when typed. */
    static constexpr int MAX_NAME_LENGTH = 32;
    static constexpr const char* NAME_CHARACTERS =
        "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ()-+,";

    explicit WindowOverlay (const juce::String& title);
    ~WindowOverlay() override;

    void paint (juce::Graphics&) override;

    /** margin = scaled (14.5). */
    void resized() override;

    void buttonClicked (juce::Button*) override {}

    /** As AbstractOverlay, and the button and symbol looks take the scale in every case. */
    void setScale (float s) override;

    /** The frame: the body in 0xffeeeeee, 1-px shading lines along the top (four from x = 0 at
        scale 1, five from x = 1 at any other scale) and a white highlight over the first. */
    virtual void drawWindowBackground (juce::Graphics& g, const juce::String& windowTitle);

    const juce::String& getTitle() const { return title; }
    int getMargin() const { return margin; }

protected:
    /** A text button of the dialog: the dialog look, the dialog as listener, shown. */
    void setUpButton (juce::TextButton& button, const juce::String& text);
    /** A name field: the dialog look, the typing rule above, keyboard focus, the listener,
        shown. */
    void setUpNameField (juce::TextEditor& field, juce::TextEditor::Listener* listener);
    /** All of the field's text, not only what is typed next, in the regular font of
        fontHeight x scale, in the middle of the field at every scale (call after placing it). */
    void fitTextField (juce::TextEditor& field, float fontHeight);

    int margin = 14;
    juce::String title;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowOverlay)
};
