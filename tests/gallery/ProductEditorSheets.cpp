// Lumbra's editor as the processor builds it, at every interface scale: the toolbar strip as
// opened, with Delta switched on and with Theme lit, the whole window, and the window once the
// host has switched to L/R, selected the Target curve and switched Active off (every control
// bypassed), and once it has switched Active on again and M/S. And in help mode: the pointer
// on a toolbar button, a toolbar group, the display and panel controls, each with the tip the
// help mode opens there, drawn where its window would be on a screen around the editor.

#include "EditorFades.h"
#include "Gallery.h"
#include "HelpEnvironment.h"
#include "KVP.h"
#include "LumbraEditor.h"
#include "TemporaryHome.h"

namespace
{
/** The processor's editor at that scale, past its start-up curtain. */
std::unique_ptr<LumbraEditor> openEditor (LumbraProcessor& processor, float scale)
{
    std::unique_ptr<LumbraEditor> editor (dynamic_cast<LumbraEditor*> (processor.createEditor()));
    editor->setScale (scale);
    for (int tick = 0; tick < 5; ++tick)
        editor->timerCallback();
    return editor;
}

juce::Image drawProductEditor (float scale)
{
    // The product writes its configuration into the maker folder: for the sheet, a temporary one.
    const lumbra_test::ScopedTemporaryHome home;
    gallery::Canvas canvas (juce::Colour (0xff606060));
    {
        LumbraProcessor processor;
        auto editor = openEditor (processor, scale);

        const auto addStrip = [&] (const juce::String& caption)
        {
            // Fades end at once: the picture shows where they go.
            for (auto* button : editor->getToolbarButtons())
                if (auto asset = button->getAsset())
                    asset->setStack (button->getValue() > 0 ? 1 : 0, true);
            const auto strip =
                editor->createComponentSnapshot ({0, 0, editor->getWidth(), editor->getToolbarHeight()}, true);
            canvas.add (caption, strip.getWidth(), strip.getHeight(),
                        [strip] (juce::Graphics& g) { g.drawImageAt (strip, 0, 0); });
            canvas.newRow();
        };
        addStrip ("opened");
        processor.getParameters()[KVP.delta]->setValue (1.0f);
        editor->timerCallback();
        addStrip ("delta on (from the host)");
        processor.getParameters()[KVP.delta]->setValue (0.0f);
        editor->timerCallback();
        editor->getThemeButton().setValue (1.0f);
        addStrip ("theme lit (its menu open)");
        editor->getThemeButton().setValue (0.0f);
        editor->getThemeButton().getAsset()->setStack (0, true);

        const auto window = editor->createComponentSnapshot (editor->getLocalBounds(), true);
        canvas.add ("the window: " + juce::String (window.getWidth()) + " x " + juce::String (window.getHeight()),
                    window.getWidth(), window.getHeight(),
                    [window] (juce::Graphics& g) { g.drawImageAt (window, 0, 0); });

        // The panel's fades run on timers: they are stepped to their ends.
        processor.getParameters()[KVP.ch_mode]->setValue (0.0f);
        processor.getParameters()[KVP.curve_selection]->setValue (1.0f);
        processor.getParameters()[KVP.active]->setValue (0.0f);
        lumbra_fades::finishFades (*editor);
        const auto bypassed = editor->createComponentSnapshot (editor->getLocalBounds(), true);
        canvas.add ("L/R, Target curve, Active off (from the host)", bypassed.getWidth(), bypassed.getHeight(),
                    [bypassed] (juce::Graphics& g) { g.drawImageAt (bypassed, 0, 0); });

        // M/S: the Target curve's title carries the M/S values.
        processor.getParameters()[KVP.active]->setValue (1.0f);
        processor.getParameters()[KVP.ch_mode]->setValue (1.0f);
        lumbra_fades::finishFades (*editor);
        const auto ms = editor->createComponentSnapshot (editor->getLocalBounds(), true);
        canvas.add ("M/S, Target curve (from the host)", ms.getWidth(), ms.getHeight(),
                    [ms] (juce::Graphics& g) { g.drawImageAt (ms, 0, 0); });
        editor.reset();
    }
    return canvas.finish();
}

juce::Image drawHelpMode (float scale)
{
    const lumbra_test::ScopedTemporaryHome home;
    gallery::Canvas canvas (juce::Colour (0xff606060));
    LumbraProcessor processor;
    auto editor = openEditor (processor, scale);

    // The editor at (300, 200) of a large screen; its screen coordinates are its position's.
    editor->setTopLeftPosition (300, 200);
    juce::Point<int> pointer;
    editor->setHelpEnvironment (lumbra_test::fixedHelpEnvironment (pointer, true));
    editor->getShortcutOverlay().m_enabled = true; // the tips name the keys
    editor->buttonClicked (&editor->getHelpButton());
    auto& overlay = *editor->getKvHelpOverlay();
    overlay.stopTimer();
    overlay.timerCallback(); // the press on Help
    lumbra_fades::finishFades (*editor); // the Help glyph's fade to "on"

    const auto centreOf = [&] (const juce::String& title)
    {
        for (const auto& a : overlay.getAreas())
            if (a.title == title)
                return a.area.getCentre();
        return juce::Point<int>();
    };

    const auto add = [&] (const juce::String& caption, juce::Point<int> inEditor)
    {
        pointer = inEditor + editor->getPosition();
        overlay.timerCallback();
        auto& tip = overlay.getTip();
        const auto window = editor->createComponentSnapshot (editor->getLocalBounds(), true);
        const auto tipImage = tip.isVisible() ? tip.createComponentSnapshot (tip.getLocalBounds(), true)
                                              : juce::Image();
        const auto editorArea = editor->getBounds();
        const auto tipArea = tip.isVisible() ? tip.getBounds() : editorArea;
        const auto shown = editorArea.getUnion (tipArea).expanded (10);
        const auto mark = pointer - shown.getPosition();
        canvas.add (caption, shown.getWidth(), shown.getHeight(),
                    [=] (juce::Graphics& g)
                    {
                        g.drawImageAt (window, editorArea.getX() - shown.getX(), editorArea.getY() - shown.getY());
                        if (tipImage.isValid())
                            g.drawImageAt (tipImage, tipArea.getX() - shown.getX(), tipArea.getY() - shown.getY());
                        g.setColour (juce::Colours::yellow); // the pointer
                        g.fillEllipse ((float)mark.x - 3.0f, (float)mark.y - 3.0f, 6.0f, 6.0f);
                    });
    };

    add ("Delta (toolbar button): tip to the left", editor->getDeltaButton().getBounds().getCentre());
    add ("Preset Management (toolbar group): tip below", centreOf ("Preset Management"));
    canvas.newRow();
    add ("Spectrum Display: tip above", centreOf ("Spectrum Display"));
    for (const auto& entry : overlay.getSliders())
        if (entry.slider->helpTitle == "Depth")
            add ("Depth knob (panel): tip to the left, with its keys", entry.area.getCentre());
    canvas.newRow();
    auto* active = editor->getMainComponent().m_buttons[0];
    add ("Active button (panel): tip to the left",
         active->getHitBounds().getCentre().translated (0, editor->getToolbarHeight()));
    editor->buttonClicked (&editor->getHelpButton());
    editor.reset();
    return canvas.finish();
}

const gallery::Registration productEditor{"product-editor", &drawProductEditor, {1.0f, 1.25f, 1.5f, 2.0f}};
const gallery::Registration helpMode{"help-mode", &drawHelpMode, {1.0f, 2.0f}};
} // namespace
