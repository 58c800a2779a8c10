#pragma once

#include "LookAndFeelOverlayVariants.h"
#include "desktop/Clipboard.h"
#include "desktop/Launcher.h"
#include "dialogs/WindowOverlay.h"
#include "widgets/BetterTextEditor.h"

#include <array>
#include <memory>

/** The dialog that shares the plug-in's state ("SHARE PRESET"): the state text as a share
    code in a read-only box, an optional preset name, "Copy to Clipboard" and "Share via
    e-mail". It never closes itself and sends no action strings; it stays until its window is
    closed.

    The share code is the state text with, while the name field holds something, the attribute
    `_preset_name` with the name as typed (blanks kept) placed first (`getPreset`). Nothing in
    the plug-in reads that attribute back: a pasted code sets the parameters only.

    The e-mail goes through the launcher as a "mailto:" address without recipient, the subject
    and body percent-encoded (juce::URL::withParameter). Both buttons leave the dialog open.
    Clipboard and launcher are shared with the editor that opened the dialog.

    Message thread only. A name edit rebuilds the code (a few kilobytes of text). */
class SharePresetOverlay : public WindowOverlay, public juce::TextEditor::Listener
{
public:
    static constexpr const char* NAME_PLACEHOLDER = "Preset Name (optional)";
    static constexpr const char* PRESET_NAME_ATTRIBUTE = " _preset_name=";
    /** The dialog's two texts: what the code is for, and what the optional name does. */
    static constexpr const char* INTRO_TEXT =
        "Copy & paste the following code to share or recall the current plug-in state.";
    static constexpr const char* NAME_NOTE = "Optional: a preset name is added to the code as its label. Pasting a "
                                             "code loads its settings only; it creates no preset.";

    /** A text of the dialog and where it goes: x, the first baseline, the wrapping width. */
    struct Text
    {
        juce::String text;
        int x = 0;
        int baseline = 0;
        int width = 0;
    };

    SharePresetOverlay (const juce::String& title, std::shared_ptr<Clipboard> clipboard,
                        std::shared_ptr<Launcher> launcher);
    ~SharePresetOverlay() override;

    /** A new state text: the code box shows it (with the name field's attribute, none after
        this), the name field is emptied without a change notification. */
    void reset (const juce::String& stateText);
    /** The share code for the current name field, from `code` (see the .cpp). */
    juce::String getPreset() const;
    /** The share code the box shows. */
    const juce::String& getCode() const { return code; }
    /** The "mailto:" address of the e-mail button for the current code. */
    juce::String getMailAddress() const;

    /** INTRO_TEXT at (S(15.5), S(30.5)) and NAME_NOTE at (S(15.5), S(49.5)), both wrapped at
        the width - S(30.5). */
    std::array<Text, 2> getTexts() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** WindowOverlay::setScale, then the size S(440.5) x S(370.5). */
    void setScale (float s) override;
    void buttonClicked (juce::Button*) override;
    /** The name field changed: the code follows it. */
    void textEditorTextChanged (juce::TextEditor&) override;
    /** Return does nothing. */
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}

    LfTextEditor codeLook;
    juce::TextButton copyButton;
    juce::TextButton mailButton;
    juce::TextEditor codeEditor;
    BetterTextEditor nameEditor;

private:
    void showCode();

    juce::String code;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<Launcher> launcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharePresetOverlay)
};
