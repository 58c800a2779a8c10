#pragma once

// A host's audio thread for the benchmarks: its pace, its input and its automation.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

// Plays `input` in a loop, one block of `block`'s size at a time copied into `block`, calling
// `process (block)` once per period of that many samples at `rate`, in real time (sleeping until
// the next period), until `running` is false; returns how many blocks it played.
template <typename Process>
long playInRealTime (const std::atomic<bool>& running, double rate, const juce::AudioBuffer<float>& input,
                     juce::AudioBuffer<float>& block, Process&& process)
{
    const int size = block.getNumSamples();
    const int numBlocks = juce::jmax (1, input.getNumSamples() / size);
    const auto period = std::chrono::nanoseconds (static_cast<long long> (1.0e9 * size / rate));
    auto next = std::chrono::steady_clock::now();
    long n = 0;
    for (; running.load(); ++n)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.copyFrom (c, 0, input, c % input.getNumChannels(), int (n % numBlocks) * size, size);
        process (block);
        next += period;
        std::this_thread::sleep_until (next);
    }
    return n;
}

// A host's automation before a block: three of the parameters, chosen at random, set to random
// values, the same sequence in every run.
class RandomAutomation
{
public:
    explicit RandomAutomation (std::vector<juce::AudioProcessorParameter*> parametersToAutomate)
        : parameters (std::move (parametersToAutomate))
    {
    }

    void operator()()
    {
        for (int k = 0; k < 3; ++k)
            parameters[rng() % parameters.size()]->setValue (unit (rng));
    }

private:
    std::vector<juce::AudioProcessorParameter*> parameters;
    std::mt19937 rng{1};
    std::uniform_real_distribution<float> unit{0.0f, 1.0f};
};
