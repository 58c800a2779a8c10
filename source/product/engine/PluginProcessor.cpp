#include "PluginProcessor.h"

LumbraProcessor::LumbraProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

void LumbraProcessor::prepareToPlay (double, int) {}

bool LumbraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void LumbraProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
void LumbraProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

void LumbraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void LumbraProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LumbraProcessor();
}
