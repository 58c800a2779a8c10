#pragma once

// Drives LumbraProcessor in-process as a host's wrapper does: layout, rate and block size,
// prepareToPlay, blocks under the callback lock, host edits through the host parameters.
// Shared by the product tests and the benchmarks.

#include "PluginProcessor.h"
#include "TestProgramme.h"

#include <memory>

namespace lumbra_test
{
struct ProcessorRig
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    LumbraProcessor& p = *processor;

    // Chooses the layout (1 or 2 channels), then prepares for the rate and block size.
    void prepare (double rate, int blockSize, int channels = 2)
    {
        juce::AudioProcessor::BusesLayout layout;
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        p.setBusesLayout (layout);
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
    }

    // A host edit of a parameter, by logical value.
    void setFromHost (int id, double logical)
    {
        const auto* param = p.getParamManager()[id];
        p.getParameters()[id]->setValue (float (param->logicalToNormalized (logical)));
    }

    double value (int id) const { return p.getParamManager()[id]->getValue(); }

    // A latency the audio thread found reaches the host from the message thread: runs the
    // message loop until the host's latency is the one the processor stored (false when it
    // does not arrive in time).
    bool deliverLatency (int timeoutMs = 5000)
    {
        auto* mm = juce::MessageManager::getInstance();
        const auto end = juce::Time::getMillisecondCounter() + juce::uint32 (timeoutMs);
        while (p.getLatencySamples() != p.getLatencyReported())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            mm->runDispatchLoopUntil (2);
        }
        return true;
    }

    // One host block, processed in place.
    template <typename T>
    void block (juce::AudioBuffer<T>& buffer)
    {
        const juce::ScopedLock sl (p.getCallbackLock());
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }

    // Runs `input` through the processor in blocks of `blockSize`; returns the output.
    template <typename T>
    juce::AudioBuffer<T> run (const juce::AudioBuffer<T>& input, int blockSize)
    {
        juce::AudioBuffer<T> output (input.getNumChannels(), input.getNumSamples());
        juce::AudioBuffer<T> buffer (input.getNumChannels(), blockSize);
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, input.getNumSamples() - start);
            buffer.setSize (input.getNumChannels(), n, false, false, true);
            for (int c = 0; c < input.getNumChannels(); ++c)
                buffer.copyFrom (c, 0, input, c, start, n);
            block (buffer);
            for (int c = 0; c < input.getNumChannels(); ++c)
                output.copyFrom (c, start, buffer, c, 0, n);
        }
        return output;
    }

    // The value of an entry in the stack of the audible algorithm instance.
    const KV_Parameter& audible (int id) const
    {
        return p.m_plugin.m_instances[size_t (p.m_plugin.getAudibleInstanceIndex())].m_params[id];
    }
};

} // namespace lumbra_test
