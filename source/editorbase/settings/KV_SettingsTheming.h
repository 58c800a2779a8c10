#pragma once

#include "settings/KV_SettingsTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the settings sections apply to their controls so that they match the settings look
// (KV_SettingsLF): colours and fonts set once on the control, nothing kept. Message thread.

/** Label text in `text` on a transparent background; with bold, Open Sans Semibold at
    15 x scale, else Open Sans Regular at 15 x scale. */
void kv_themeLabel (juce::Label&, const KV_SettingsTheme&, float scale, bool bold);

/** A transparent text editor without outlines: text in `text`, selection and scroll-bar thumb
    in the accent (alpha 0.3 and 0.6), no scroll-bar track; all its text and the text typed
    next in Open Sans Regular at 13 x scale. */
void kv_themeTextEditor (juce::TextEditor&, const KV_SettingsTheme&, float scale);

/** A text button's four colours: button `button`, on `accent`, text on and off `text`. */
void kv_themeTextButton (juce::TextButton&, const KV_SettingsTheme&);

/** For each direct child of `parent` that is a button: repaint on mouse activity, never take
    the keyboard focus (also not by a click). Children of children are not visited. */
void kv_enableHoverOnButtons (juce::Component& parent);

/** A text editor that only shows text: read-only, no caret, an arrow cursor, and mouse
    presses, drags and double clicks do nothing, so its text can be neither selected nor
    clicked into. The sections set its text, fonts and colours. */
class KV_StaticTextEditor : public juce::TextEditor
{
public:
    KV_StaticTextEditor();

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
};
