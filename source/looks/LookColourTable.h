#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>

/** One entry of a look's colour table: a framework colour id and the ARGB value it gets. */
struct LookColour
{
    int colourId;
    juce::uint32 argb;
};

/** Applies a colour table to a look in table order. */
template <std::size_t size>
void applyColourTable (juce::LookAndFeel& look, const std::array<LookColour, size>& table)
{
    for (const auto& entry : table)
        look.setColour (entry.colourId, juce::Colour (entry.argb));
}
