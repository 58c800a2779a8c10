#pragma once

#include <cstdint>

namespace juce
{
class AudioProcessorParameter;
}

// The order in which the host's values of one parameter stand in the processor. A VST3 host gives
// a value twice: to the controller on its UI thread, and in the queue of a later block on its
// audio thread. The VST3 wrapper's controller hands it to the processor at once where automation
// does not carry it (the transport stands, or the parameter cannot be automated), and the audio
// thread hands over the queue's values, except a repeat of one the controller handed over. The
// two threads meet in any order: the audio thread may decide to take a value of a queue the host
// filled before it wrote newer ones, and set it only after the controller has handed the newer
// ones over.
//
// So the wrapper takes a ticket for a value as it decides to hand it over, and the processor sets
// a value only when it holds no value of that parameter with a later ticket, set or waiting. The
// audio thread takes a queue value's ticket before it looks for the controller's note of a value
// handed over; the controller takes its ticket after its note. A queue value that did not find the
// note of a value the controller handed over therefore has the earlier ticket, and never stands
// over that value, whichever thread sets its value first.
//
// Both calls come on any thread, the audio thread included: neither waits for a lock, and neither
// allocates.
class HostValueOrder
{
public:
    virtual ~HostValueOrder() = default;

    /** A ticket for a host value about to be handed over: later than every ticket taken before. */
    virtual std::uint64_t takeHostValueTicket() noexcept = 0;

    /** Sets `parameter` to the host's `value` (normalised, as setValue takes it) unless the
        processor holds a value of it with a later ticket, set or waiting. */
    virtual void setHostValue (juce::AudioProcessorParameter& parameter, float value, std::uint64_t ticket) = 0;
};
