#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The black cover over a new editor: it hides the editor while its controls catch up with the
    parameters during the first refresh ticks, which make it half transparent and then remove
    it. Paints one black fill; no state, message thread only. */
class Curtain : public juce::Component
{
public:
    Curtain() { setPaintingIsUnclipped (true); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Curtain)
};
