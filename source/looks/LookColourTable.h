#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <stdexcept>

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

namespace looks
{
/** A copy of `table` in which the ids named by `changes` get the changes' colours; the ids and
    their order stay. An id that the table does not hold is an error (a constant table made
    with it does not compile). */
template <std::size_t size, std::size_t numChanges>
constexpr std::array<LookColour, size> withColours (std::array<LookColour, size> table,
                                                    const LookColour (&changes)[numChanges])
{
    for (const auto& change : changes)
    {
        bool found = false;
        for (auto& entry : table)
        {
            if (entry.colourId == change.colourId)
            {
                entry.argb = change.argb;
                found = true;
            }
        }

        if (!found)
            throw std::logic_error ("colour id not in the table");
    }

    return table;
}

/** The first `head` entries of a table followed by its last `tail` entries. */
template <std::size_t head, std::size_t tail, std::size_t size>
constexpr std::array<LookColour, head + tail> headAndTail (const std::array<LookColour, size>& table)
{
    static_assert (head + tail <= size, "more entries than the table has");

    std::array<LookColour, head + tail> result{};
    for (std::size_t i = 0; i < head; ++i)
        result[i] = table[i];
    for (std::size_t i = 0; i < tail; ++i)
        result[head + i] = table[size - tail + i];
    return result;
}
} // namespace looks
