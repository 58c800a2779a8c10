#pragma once

#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Lumbra's editor window. For now a plain window: it shows the product name on a painted
// background at a fixed size, and while it exists it tells the algorithm host's display
// hand-over that a display listens (the algorithms then compute display curves).
class LumbraEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int WIDTH = 760;
    static constexpr int HEIGHT = 420;

    // The caller owns the editor; the processor outlives it.
    explicit LumbraEditor (LumbraProcessor* processor);
    ~LumbraEditor() override;

    void paint (juce::Graphics& g) override;

private:
    LumbraProcessor& m_processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumbraEditor)
};
