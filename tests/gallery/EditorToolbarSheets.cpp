// The base editor's toolbar strip, drawn from the editor tests' test editor at every interface
// scale the editor offers: state A as opened, state B after edits, and with each notice banner.

#include "Gallery.h"
#include "TemporaryHome.h"
#include "TestEditor.h"

namespace
{
juce::Image drawEditorToolbar (float scale)
{
    // The product writes its configuration into the maker folder: for the sheet, a temporary one.
    const lumbra_test::ScopedTemporaryHome home;
    gallery::Canvas canvas (juce::Colour (0xff606060));

    editor_test::EditorTestProduct product;
    editor_test::TestEditor editor (product, false);
    editor.setScale (scale);
    editor.tick (5);

    const auto addStrip = [&] (const juce::String& caption)
    {
        const auto strip = editor.createComponentSnapshot ({0, 0, editor.getWidth(), editor.getToolbarHeight()}, true);
        canvas.add (caption, strip.getWidth(), strip.getHeight(),
                    [strip] (juce::Graphics& g) { g.drawImageAt (strip, 0, 0); });
        canvas.newRow();
    };

    addStrip ("opened: state A, nothing to undo, first preset");

    auto& manager = *editor.m_uber;
    manager.changeParameterFromUI (editor_test::GAIN, 0.7f);
    manager.copyABFromUI();
    manager.setBFromUI();
    manager.changeParameterFromUI (editor_test::GAIN, 0.2f);
    manager.selectPresetFromUI (2);
    editor.tick();
    addStrip ("state B after edits: undo on, A/B unlinked, preset \"Dark\"");

    editor.showBanner (juce::Colours::greenyellow.withSaturation (0.5f), "Plugin latency changed to 4095 samples.", {},
                       true, 0);
    addStrip ("latency notice");
    editor.showBanner (juce::Colours::yellowgreen,
                       "Version 1.2.0 now available! Click here to open the product page.",
                       QuorvaneLabsEditor::UPDATE_NOTICE_ACTION, true, 0);
    addStrip ("update notice");
    return canvas.finish();
}

const gallery::Registration toolbar{"editor-toolbar", &drawEditorToolbar, {1.0f, 1.25f, 1.5f, 2.0f}};
} // namespace
