#pragma once

// Lumbra's editor with its fades at their ends, without waiting for real time.

#include "LumbraEditor.h"

#include <functional>

namespace lumbra_fades
{
/** The editor's fades, stepped by hand, tick by tick, until none runs (the editor ticks
    before each round, so that its panel decides where its fades go): a picture then shows where
    they go, not how far a loaded machine's timers got them in some time. Every fade counts
    ticks, not time (KV_LinearFade_Timer), so that is where the real ones end too. */
inline void finishFades (LumbraEditor& editor)
{
    for (int round = 0; round < 1000; ++round)
    {
        editor.timerCallback();
        bool running = false;
        const auto step = [&running] (juce::Timer& fade)
        {
            if (fade.isTimerRunning())
            {
                running = true;
                fade.timerCallback();
            }
        };
        const auto stepAsset = [&step] (KV_Asset* asset)
        {
            if (asset == nullptr)
                return;
            step (asset->getFade());
            for (int i = 0; i < asset->getNumStacks(); ++i)
                if (auto* stack = asset->getStack (i))
                {
                    step (stack->getFade());
                    for (int k = 0; k < stack->getNumLayers(); ++k)
                        if (auto* layer = stack->getLayer (k))
                            step (layer->getFade());
                }
        };
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            if (auto* asset = dynamic_cast<KV_Asset*> (&c))
                stepAsset (asset);
            if (auto* button = dynamic_cast<KV_Button*> (&c))
            {
                stepAsset (button->getAsset().get());
                step (button->iconFade);
            }
            if (auto* handle = dynamic_cast<VE_RovadoraRirorivud*> (&c))
                stepAsset (handle->getAsset());
            if (auto* line = dynamic_cast<VE_RovadoraRirorivudLine*> (&c); line != nullptr && line->isFading())
            {
                running = true;
                line->timerCallback();
            }
            for (auto* child : c.getChildren())
                walk (*child);
        };
        walk (editor);
        for (auto* slider : editor.getMainComponent().m_sliders)
        {
            stepAsset (slider->getAsset().get());
            step (slider->labelFade);
        }
        if (!running)
            return;
    }
    jassertfalse; // a fade that never ends
}
} // namespace lumbra_fades
