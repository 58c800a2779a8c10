// Where the host's calls meet the plug-in's own work: blocks larger than the host prepared,
// the latency a prepare finds, and the names of the programs the host lists.

#include "AllocationCounter.h"
#include "LumbraUnderTest.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
using lumbra_host::identical;
using lumbra_host::programme;

using lumbra_host_tests::bundle;
using lumbra_host_tests::loadLumbra;

void setText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto* p = lumbra_host::findParameter (plugin, name);
    ASSERT_NE (p, nullptr) << name;
    ASSERT_TRUE (lumbra_host::setParameterText (*p, text)) << name << " = " << text;
}

// Block sizes that cut `total` samples into blocks of `size` the way `process` does: one block of
// `size`, then the rest.
std::vector<int> slicesOf (int size, int prepared)
{
    std::vector<int> sizes (size_t (size / prepared), prepared);
    if (size % prepared != 0)
        sizes.push_back (size % prepared);
    return sizes;
}
} // namespace

// Hosts break the prepared block size in offline bounces and around buffer-size changes. Such
// a block sounds as the same audio sent in blocks of the prepared size would, and the latency
// stays.
TEST (Host, ABlockLargerThanThePreparedSizeSoundsAsPreparedSizedBlocks)
{
    constexpr int PREPARED = 512;
    for (const int size : {513, 1024, 4096, 65536})
    {
        SCOPED_TRACE (size);
        auto large = loadLumbra();
        auto prepared = loadLumbra();
        ASSERT_NE (large, nullptr);
        ASSERT_NE (prepared, nullptr);
        for (auto* plugin : {large.get(), prepared.get()})
        {
            setText (*plugin, "Depth", "7.5");
            ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, PREPARED));
        }
        const int latency = lumbra_host::waitForLatencyReport (*large);
        ASSERT_GT (latency, 0);
        // Three blocks of the large size: the second is timed for allocations on its own.
        const auto input = programme (2, 3 * size, 0.2f, unsigned (size));
        juce::AudioBuffer<float> output (2, 3 * size);
        juce::AudioBuffer<float> block (2, size);
        juce::MidiBuffer midi;
        for (int k = 0; k < 3; ++k)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, k * size, size);
            long allocations = 0;
            {
                const lumbra_test::ScopedAllocationCount count;
                large->processBlock (block, midi);
                allocations = count.count();
            }
            if (k == 1)
            {
                EXPECT_EQ (allocations, 0);
            }
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, k * size, block, c, 0, size);
        }

        const auto expected = lumbra_host::process (*prepared, input, slicesOf (size, PREPARED));
        EXPECT_TRUE (identical (output, expected));
        EXPECT_EQ (lumbra_host::pluginLatency (*large), latency);
        EXPECT_EQ (large->getLatencySamples(), latency);
    }
}

// The latency a prepare finds is reported while the host's call is running, on the host's
// thread: the host holds it as soon as prepareToPlay returns, without running its message loop.
TEST (Host, APrepareHasReportedItsLatencyWhenItReturns)
{
    struct Case
    {
        double rate;
        const char* mode;
        int latency;
    };
    const Case cases[] = {{48000.0, "M/S", 6143}, {48000.0, "L/R", 4095}, {96000.0, "M/S", 12287}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " " + c.mode);
        auto plugin = loadLumbra (c.rate, 512);
        ASSERT_NE (plugin, nullptr);
        setText (*plugin, "Ch Mode", c.mode);
        ASSERT_TRUE (lumbra_host::prepare (*plugin, c.rate, 512));
        EXPECT_EQ (plugin->getLatencySamples(), c.latency);

        // Prepared again at another rate after a release.
        const double other = c.rate == 48000.0 ? 96000.0 : 48000.0;
        plugin->releaseResources();
        ASSERT_TRUE (lumbra_host::prepare (*plugin, other, 512));
        EXPECT_EQ (plugin->getLatencySamples(), lumbra_host::pluginLatency (*plugin));
        EXPECT_NE (plugin->getLatencySamples(), c.latency);
    }
}

namespace
{
// The host's state with the plug-in's preset records changed by `edit`.
juce::MemoryBlock withPresetRecords (const juce::MemoryBlock& hostState,
                                     const std::function<void (juce::XmlElement& presets)>& edit)
{
    return lumbra_host::withPluginElement (hostState,
                                           [&] (juce::XmlElement& lumbra)
                                           {
                                               auto* presets = lumbra.getChildByName ("presets");
                                               if (presets == nullptr)
                                                   return false;
                                               edit (*presets);
                                               return true;
                                           });
}
} // namespace

// A project carries the user's presets in its state; once it is loaded, the host's program list
// shows their names.
TEST (Host, TheHostsProgramListShowsThePresetNamesAStateBrings)
{
    auto plugin = loadLumbra();
    ASSERT_NE (plugin, nullptr);
    const int slot = lumbra_host::findProgram (*plugin, "USER002");
    ASSERT_GE (slot, 0);
    juce::MemoryBlock original;
    plugin->getStateInformation (original);

    const auto named = withPresetRecords (original,
                                          [] (juce::XmlElement& presets)
                                          {
                                              auto* record = presets.createNewChildElement ("preset");
                                              record->setAttribute ("_No_", 1001); // the second user slot, "USER002"
                                              record->setAttribute ("_Name_", "Mix Bus Glue");
                                          });
    ASSERT_GT (named.getSize(), 0u);

    plugin->setStateInformation (named.getData(), int (named.getSize()));
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return plugin->getProgramName (slot) == "Mix Bus Glue"; }, 2000))
        << plugin->getProgramName (slot);
    EXPECT_EQ (lumbra_host::findProgram (*plugin, "Mix Bus Glue"), slot);
    EXPECT_EQ (plugin->getProgramName (0), "Default");

    // A second instance restored from the first one's state lists the same names.
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto other = loadLumbra();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (saved.getData(), int (saved.getSize()));
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return other->getProgramName (slot) == "Mix Bus Glue"; }, 2000))
        << other->getProgramName (slot);
}
