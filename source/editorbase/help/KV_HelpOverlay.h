#pragma once

#include "help/KV_HelpTip.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KV_HelpProvider;
class KV_ShortcutRows;

/** The help mode's overlay: a transparent component over the editor that owns the tip bubble
    and writes the shortcut sentence that ends a control's help text. So far it holds the tip
    and reads the shortcut editor's rows; it draws nothing.

    Message thread only; the sentence allocates only its string. */
class KV_HelpOverlay : public juce::Component
{
public:
    KV_HelpOverlay();
    ~KV_HelpOverlay() override;

    void paint (juce::Graphics&) override {}

    KV_HelpTip& getTip() { return m_tip; }

    /** The shortcut editor whose rows and "Enable" switch the sentences read (not owned; must
        outlive the overlay or be reset). Null: no sentences. */
    void setShortcutEditor (const KV_ShortcutRows* editor) { m_shortcut_editor = editor; }

    /** The sentence naming the keys that act on a control, for example
        "\n\nShortcut: Press **E** to toggle" or "\n\nShortcut: **Q** / **W** to adjust" (the
        down key first), or empty: no provider, no shortcut id, no shortcut editor, shortcuts
        off, the row off, or no key assigned. */
    juce::String buildShortcutSuffix (const KV_HelpProvider* provider) const;

private:
    KV_HelpTip m_tip;
    const KV_ShortcutRows* m_shortcut_editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_HelpOverlay)
};
