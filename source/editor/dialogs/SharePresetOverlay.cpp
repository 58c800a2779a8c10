/*
 * Shows a state text as a share code, lets the user label it with a name, and hands it to the
 * clipboard or a mail link. The member `code` is the single source: the box, the copy button and
 * the mail body all take their text from it. reset() replaces it, and each name edit rewrites it
 * through getPreset() and shows it again with showCode(). Layout and fonts are redone in
 * resized(), from the current scale.
 */
#include "dialogs/SharePresetOverlay.h"

#include "FontManager.h"
#include "QuorvaneLabsProcessor.h"

namespace
{
constexpr float DESIGN_WIDTH = 440.5f;
constexpr float DESIGN_HEIGHT = 370.5f;
} // namespace

SharePresetOverlay::SharePresetOverlay (const juce::String& title, std::shared_ptr<Clipboard> clip,
                                        std::shared_ptr<Launcher> launch)
    : WindowOverlay (title), codeEditor (juce::String()), nameEditor (juce::String()), clipboard (std::move (clip)),
      launcher (std::move (launch))
{
    setUpButton (copyButton, "Copy to Clipboard");
    setUpButton (mailButton, "Share via e-mail");

    codeEditor.setMultiLine (true, true);
    codeEditor.setReadOnly (true);
    codeEditor.setSelectAllWhenFocused (true);
    codeEditor.setLookAndFeel (&codeLook);
    addAndMakeVisible (codeEditor);

    // The typing rule set here matters beyond looks: getPreset() writes the name between quotes
    // unescaped, so the allowed characters must not come to include a quote, an ampersand or an
    // angle bracket.
    setUpNameField (nameEditor, this);
    nameEditor.setTextToShowWhenEmpty (NAME_PLACEHOLDER, juce::Colour (0xff808080));

    // Setting the size calls resized(), which places the controls and sets their fonts, so it
    // comes last, once they are set up.
    setSize (scaled (DESIGN_WIDTH), scaled (DESIGN_HEIGHT));
}

SharePresetOverlay::~SharePresetOverlay()
{
    // JUCE components do not own their look, so a look must outlive its use. The controls let go
    // of theirs here, while codeLook and overlayLook still exist.
    nameEditor.removeListener (this);
    for (juce::Component* c : {(juce::Component*)&codeEditor, (juce::Component*)&nameEditor,
                               (juce::Component*)&copyButton, (juce::Component*)&mailButton})
        c->setLookAndFeel (nullptr);
}

void SharePresetOverlay::reset (const juce::String& stateText)
{
    code = stateText;
    // Passing false sends no change message, so emptying the field does not run getPreset() on the
    // new text.
    nameEditor.setText ({}, false);
    showCode();
}

// Puts the name in as the first attribute, replacing an earlier one. With the name "Lead", <STATE
// a="1"/> splits into head <STATE and tail a="1"/> with its leading blank, and gives <STATE
// _preset_name="Lead" a="1"/>.
juce::String SharePresetOverlay::getPreset() const
{
    // code = head + [attribute] + tail, where head is "<" and the tag name, up to the first
    // blank. The attribute, when there is one, is the first: every name edit puts it there.
    const int firstBlank = code.indexOfChar (' ');
    const auto head = firstBlank < 0 ? juce::String() : code.substring (0, firstBlank);
    auto tail = code.substring (head.length());
    const juce::String attribute = juce::String (PRESET_NAME_ATTRIBUTE) + "\"";
    if (tail.startsWith (attribute))
    {
        // The search starts behind the opening quote. It finds the end of the old name because a
        // name cannot contain a quote itself.
        const int valueEnd = tail.indexOfChar (attribute.length(), '"');
        tail = valueEnd < 0 ? juce::String() : tail.substring (valueEnd + 1);
    }

    // The name goes in as typed: the field takes no character that would need escaping.
    const auto name = nameEditor.getText();
    // With the old attribute already cut off, an emptied field gives back the text as it was
    // before a name was added.
    if (name.isEmpty())
        return head + tail;
    return head + attribute + name + "\"" + tail;
}

void SharePresetOverlay::showCode()
{
    codeEditor.setText (code, true);
    // What is put into the box takes the box's font; the text put in before keeps its own.
    codeEditor.applyFontToAllText (codeEditor.getFont());
}

void SharePresetOverlay::textEditorTextChanged (juce::TextEditor& field)
{
    // Only a name edit may rebuild the code. showCode() changes the code box with notification on,
    // and that must not count as an edit.
    if (&field != &nameEditor)
        return;
    // The result becomes the input of the next edit, which is why getPreset() removes the old name
    // first; otherwise names would pile up.
    code = getPreset();
    showCode();
}

juce::String SharePresetOverlay::getMailAddress() const
{
    const juce::String product (QuorvaneLabsAudioProcessor::PRODUCT_NAME);
    const auto body = "This e-mail contains a " + product + " Preset. To load it, just copy and paste the code below into a " +
                      product + " instance.\n\n-------- copy code below this line --------\n\n" + code +
                      "\n\n-------- copy code above this line --------\n\n\n";
    // The argument true makes toString() append the subject and body; without it only the bare
    // "mailto:" would remain.
    return juce::URL ("mailto:")
        .withParameter ("subject", product + " Preset")
        .withParameter ("body", body)
        .toString (true);
}

void SharePresetOverlay::buttonClicked (juce::Button* button)
{
    if (button == &copyButton)
    {
        // The text is selected even without a clipboard, so the user sees what is meant and can
        // copy it by hand.
        codeEditor.selectAll();
        if (clipboard != nullptr)
            clipboard->copyText (code);
    }
    else if (button == &mailButton)
    {
        if (launcher != nullptr)
            launcher->open (getMailAddress());
    }
}

std::array<SharePresetOverlay::Text, 2> SharePresetOverlay::getTexts() const
{
    const int x = scaled (15.5f), width = getWidth() - scaled (30.5f);
    return {Text{INTRO_TEXT, x, scaled (30.5f), width}, Text{NAME_NOTE, x, scaled (49.5f), width}};
}

void SharePresetOverlay::paint (juce::Graphics& g)
{
    // The frame fills the whole body, so it has to be painted before the texts.
    WindowOverlay::paint (g);
    for (const auto& text : getTexts())
        drawMultiLineText (g, text.text, text.x, text.baseline, text.width, juce::Colours::black);
}

void SharePresetOverlay::resized()
{
    WindowOverlay::resized();
    const int W = getWidth(), H = getHeight();

    codeEditor.setScrollBarThickness (scaled (8.5f));
    codeEditor.setFont (FontManager::getRegularFont (13.0f * scale, false));

    nameEditor.setBounds (scaled (15.5f), scaled (75.5f), W - scaled (30.5f), scaled (20.5f));
    fitTextField (nameEditor, 14.0f);

    // Three gaps of 15.5 (left, middle, right) come off the width and the buttons share the rest.
    // With W = 440 and 45 px of gaps each gets 197 px; the odd pixel stays at the right.
    const int buttonWidth = (W - scaled (45.5f)) / 2;
    copyButton.setBounds (scaled (15.5f), H - scaled (41.5f), buttonWidth, scaled (26.5f));
    mailButton.setBounds (copyButton.getRight() + scaled (15.5f), H - scaled (41.5f), buttonWidth, scaled (26.5f));

    codeEditor.setBounds (scaled (12.5f), scaled (104.5f), W - scaled (24.5f), scaled (215.5f));
    // setFont() above reaches only text inserted later; this brings the text already in the box to
    // the new size.
    codeEditor.applyFontToAllText (codeEditor.getFont());

    overlayLook.scale = scale;
    codeLook.scale = scale;
}

void SharePresetOverlay::setScale (float s)
{
    // The base call comes first because scaled() and the look below need the new scale.
    WindowOverlay::setScale (s);
    setSize (scaled (DESIGN_WIDTH), scaled (DESIGN_HEIGHT));
    overlayLook.scale = scale;
}
