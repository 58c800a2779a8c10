#pragma once

#include <juce_core/juce_core.h>

/** The text clipboard as the editor and its dialogs use it: the copy and paste commands and
    the share dialog's copy button. `DesktopClipboard` is the system clipboard; tests put a
    clipboard of their own in its place (the system one needs an X display).

    Message thread only. */
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    /** Replaces the clipboard's content with the text. */
    virtual void copyText (const juce::String& text) = 0;
    /** The clipboard's text; empty when it holds none. */
    virtual juce::String getText() = 0;
};

/** The system clipboard (juce::SystemClipboard). On Linux it needs an X display: the X
    selection is owned by the process while it holds a copied text. */
class DesktopClipboard : public Clipboard
{
public:
    void copyText (const juce::String& text) override;
    juce::String getText() override;
};
