#pragma once

#include <functional>

namespace juce
{
class AudioProcessorParameter;
}

// What a host value of one parameter does to the host values of others: the channel mode moves
// the knob positions of the Target values (their dB stay). The processor implements it; the VST3
// wrapper's controller asks it on the host's UI thread, when the host sets such a value, and
// moves the values it holds itself, so the host reads them at once, whatever the processor has
// applied so far (its audio thread may still be on an older block). Nothing is read back from
// the processor for it: the controller's values follow the host's writes in the order it made
// them. The processor takes the same values from the host's blocks, in the order a block lists
// them, which VST3 leaves open (docs/juce-patches.md, "What VST3 leaves open").
// The answers come from the values passed in, the parameters' fixed scales and the processor's
// own values; movesOtherValues neither allocates nor locks.
class HostValueFollowers
{
public:
    virtual ~HostValueFollowers() = default;

    /** True when a host value of `parameter` moves the values of other parameters. */
    virtual bool movesOtherValues (const juce::AudioProcessorParameter& parameter) const = 0;

    /** The host value `follower` takes when the host moves `mover` from `before` to `after` while
        `follower` holds `held` (all normalised host values); `held` when it does not follow. */
    virtual float valueAfterMove (const juce::AudioProcessorParameter& mover, float before, float after,
                                  const juce::AudioProcessorParameter& follower, float held) const = 0;

    /** A host value of `follower` as the processor is to take it from the controller, which holds
        `heldValueOf (mover)` for the parameter that moves it: the host gave it on that value's
        scale, while the processor may be on another (its audio thread took a newer mover from a
        block the controller learns of later). `value` itself when it follows nothing, when the
        two scales are one, or when the processor holds it already. */
    virtual float valueForProcessor (const juce::AudioProcessorParameter& follower, float value,
                                     const std::function<float (const juce::AudioProcessorParameter&)>& heldValueOf) const = 0;
};
