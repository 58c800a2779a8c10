#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

// Which of two delays of the input a block of output has, while it may be a cross-fade of both:
// how much of the output's channel is the input at each delay (least squares, taken one by one;
// two delays of noise are all but orthogonal), the larger weight wins. A block of silence, or
// of anything else, has neither: it weighs less than a quarter. `out` holds the output of the
// input's frames [start, start + out.getNumSamples()).
namespace lumbra_test
{
inline bool newDelayWeighsMore (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& input,
                                int channel, int start, int oldDelay, int newDelay)
{
    double atOld = 0.0, atNew = 0.0, oldEnergy = 0.0, newEnergy = 0.0;
    for (int j = 0; j < out.getNumSamples(); ++j)
    {
        const int t = start + j;
        const double y = out.getSample (channel, j);
        const double o = t >= oldDelay ? input.getSample (channel, t - oldDelay) : 0.0;
        const double n = t >= newDelay ? input.getSample (channel, t - newDelay) : 0.0;
        atOld += y * o;
        atNew += y * n;
        oldEnergy += o * o;
        newEnergy += n * n;
    }
    const double oldWeight = oldEnergy > 0.0 ? atOld / oldEnergy : 0.0;
    const double newWeight = newEnergy > 0.0 ? atNew / newEnergy : 0.0;
    return newWeight > 0.25 && newWeight > oldWeight;
}
} // namespace lumbra_test
