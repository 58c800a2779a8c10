// Lumbra's editor as the processor builds it, at every interface scale: the toolbar strip as
// opened, with Delta switched on and with Theme lit, the whole window, and the window once the
// host has switched to L/R, selected the Target curve and switched Active off (every control
// bypassed).

#include "Gallery.h"
#include "KVP.h"
#include "LumbraEditor.h"
#include "TemporaryHome.h"

namespace
{
juce::Image drawProductEditor (float scale)
{
    // The product writes its configuration into the maker folder: for the sheet, a temporary one.
    const lumbra_test::ScopedTemporaryHome home;
    gallery::Canvas canvas (juce::Colour (0xff606060));
    {
        LumbraProcessor processor;
        std::unique_ptr<LumbraEditor> editor (dynamic_cast<LumbraEditor*> (processor.createEditor()));
        editor->setScale (scale);
        for (int tick = 0; tick < 5; ++tick) // past the start-up curtain
            editor->timerCallback();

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

        // The panel's fades run on timers: the message loop runs until they are over.
        processor.getParameters()[KVP.ch_mode]->setValue (0.0f);
        processor.getParameters()[KVP.curve_selection]->setValue (1.0f);
        processor.getParameters()[KVP.active]->setValue (0.0f);
        editor->timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (700);
        const auto bypassed = editor->createComponentSnapshot (editor->getLocalBounds(), true);
        canvas.add ("L/R, Target curve, Active off (from the host)", bypassed.getWidth(), bypassed.getHeight(),
                    [bypassed] (juce::Graphics& g) { g.drawImageAt (bypassed, 0, 0); });
        editor.reset();
    }
    return canvas.finish();
}

const gallery::Registration productEditor{"product-editor", &drawProductEditor, {1.0f, 1.25f, 1.5f, 2.0f}};
} // namespace
