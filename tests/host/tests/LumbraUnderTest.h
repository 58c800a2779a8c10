// The built Lumbra module these tests load, and a loader that reports a failure to load as a
// test failure.

#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumbra_host_tests
{
inline juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

inline std::unique_ptr<juce::AudioPluginInstance> loadLumbra (double rate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), rate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** The host's state with the plug-in's own element changed by `edit`, as the host saved it; empty
    when the state holds no plug-in element or `edit` returns false. */
inline juce::MemoryBlock withPluginElement (const juce::MemoryBlock& hostState,
                                            const std::function<bool (juce::XmlElement& lumbra)>& edit)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), int (hostState.getSize()));
    auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock pluginState;
    if (component == nullptr || !pluginState.fromBase64Encoding (component->getAllSubText()))
        return {};
    auto lumbra = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), int (pluginState.getSize()));
    if (lumbra == nullptr || !edit (*lumbra))
        return {};

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*lumbra, edited);
    component->deleteAllTextElements();
    component->addTextElement (edited.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}
} // namespace lumbra_host_tests
