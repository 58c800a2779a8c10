#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>
#include <vector>

/** A colour theme: a name and one colour per colour slot of a product. `Slot` is the product's
    enumeration of its slots (slot k is colour k, counted from 0); the count is given when the
    theme is built, every colour starts as transparent black and is then set slot by slot.

    Asset layers keep pointers to the colours of the active theme and read them whenever they
    re-theme, so the active theme is never reassigned as a whole: copyColoursFrom overwrites its
    name and colours in place, and the colour storage, allocated once at construction, never
    moves. Copies (the theme factories return themes by value) copy name, colours and count.

    Costs: one allocation of count colours at construction; reads are plain array accesses.
    Not thread-safe: the themes are read and written on the message thread. */
template <typename Slot>
class KV_Theme
{
public:
    KV_Theme (const juce::String& themeName, std::uint64_t slotCount)
        : name (themeName), colours ((size_t)slotCount), count (slotCount)
    {
    }

    /** Copies name, colours and count (there is no move: a theme is never left without its colours). */
    KV_Theme (const KV_Theme&) = default;
    /** Not assignable: assigning could move the colour storage that layers point into; the
        active theme takes another theme's colours with copyColoursFrom. */
    KV_Theme& operator= (const KV_Theme&) = delete;
    KV_Theme& operator= (KV_Theme&&) = delete;

    const juce::String& getName() const { return name; }
    std::uint64_t getCount() const { return count; }

    /** Sets the colour of a slot; a slot at or beyond the count is ignored. */
    void setColour (std::uint64_t slot, juce::Colour colour)
    {
        if (slot < count)
            colours[(size_t)slot] = colour;
    }
    void setColour (Slot slot, juce::Colour colour) { setColour ((std::uint64_t)slot, colour); }

    /** The colour of a slot; transparent black for a slot the theme does not have. */
    juce::Colour getColour (std::uint64_t slot) const { return slot < count ? colours[(size_t)slot] : juce::Colour(); }
    juce::Colour operator[] (Slot slot) const { return getColour ((std::uint64_t)slot); }

    /** The address of a slot's colour, for layers that re-read the colour when they re-theme
        (it stays valid for the theme's life); null for a slot the theme does not have. */
    const juce::Colour* getColourAddress (std::uint64_t slot) const
    {
        return slot < count ? &colours[(size_t)slot] : nullptr;
    }
    const juce::Colour* getColourAddress (Slot slot) const { return getColourAddress ((std::uint64_t)slot); }

    /** Copies another theme's name and colours into this one, in place, when both have the
        same count and `other` is not this theme; returns whether it copied. */
    bool copyColoursFrom (const KV_Theme& other)
    {
        if (&other == this || other.count != count)
            return false;
        name = other.name;
        std::copy (other.colours.begin(), other.colours.end(), colours.begin());
        return true;
    }

    bool operator== (const KV_Theme& other) const
    {
        return name == other.name && count == other.count && colours == other.colours;
    }
    bool operator!= (const KV_Theme& other) const { return !operator== (other); }

private:
    juce::String name;
    std::vector<juce::Colour> colours;
    std::uint64_t count;
};
