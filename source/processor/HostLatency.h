#pragma once

// The latency a host is to read from the plug-in: that of the settings the processor holds, at
// the rate it was last set up or prepared for, from the moment a setting changes it (a state or program
// the host loads, a value the host writes, an editor's click), before any block runs. The
// processor implements it; the VST3 wrapper answers the host's getLatencySamples with it and,
// when it differs from what the host last read, tells the host once (a restart with
// kLatencyChanged, made after the host's call has returned). Any thread: no lock, no
// allocation.
class HostLatency
{
public:
    virtual ~HostLatency() = default;

    /** The latency, in samples, of the settings the processor holds now. */
    virtual int latencyForHost() const noexcept = 0;

    /** The rate the host has set the processor up for (VST3's setupProcessing), before it
        prepares it: from then on the latency is the settings' at that rate, so a host that reads
        it before the activation (JUCE's hosting does) reads the activation's. On the host's
        thread, while the processor does not process. */
    virtual void setUpForHost (double sampleRate) = 0;
};
