#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

// The tests' stand-in for programme material: noise at `level`, the second channel (when there
// is one) partly correlated with the first and about 5 dB louder, so that the correction has
// something to do. The same seed gives the same samples in every precision.
namespace lumbra_test
{
template <typename T = float>
juce::AudioBuffer<T> programme (int channels, int samples, double level, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> d (0.0, 1.0);
    juce::AudioBuffer<T> buffer (channels, samples);
    for (int i = 0; i < samples; ++i)
    {
        const double common = d (rng);
        buffer.setSample (0, i, T (level * (0.6 * common + 0.4 * d (rng))));
        if (channels > 1)
            buffer.setSample (1, i, T (level * 1.8 * (0.5 * common + 0.5 * d (rng))));
    }
    return buffer;
}
} // namespace lumbra_test
