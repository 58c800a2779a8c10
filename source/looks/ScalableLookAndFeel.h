#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** JUCE's V4 look with the interface scale factor. Derived looks multiply `scale` into every
    size they draw, reading it at paint and layout time; the owner writes it directly whenever
    its interface scale changes and repaints or re-lays out what the look draws. Operations a
    derived look does not override draw exactly as LookAndFeel_V4 does. */
class ScalableLookAndFeel : public LookAndFeel_V4
{
public:
    ScalableLookAndFeel() = default;

    float scale = 1.0f;
};
} // namespace juce
