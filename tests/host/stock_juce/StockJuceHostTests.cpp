// The built module in a host on Debian's JUCE 7.0.5 with no patch of this project's (see
// CMakeLists.txt), as pluginval and the DAWs built on JUCE host it, under AddressSanitizer.
//
// JUCE 7.0.5's hosting handles a restartComponent made on a thread other than its message thread
// later, on its message thread, through the instance's host context, which holds a plain pointer
// to the instance; the plug-in's factory keeps the last context it was given, and
// getPluginDescription gives it the instance's. A restart the plug-in made from a thread of its
// own after a host call, still queued when the host deleted the instance, was then handled on the
// deleted instance. A host that writes a value which makes the plug-in restart (the channel mode,
// a program) and deletes the instance right after is told inside its call, on its thread, and
// nothing of the plug-in's reaches the deleted instance.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Variant
{
    const char* name;      // the test's suffix
    const char* parameter; // written on the message thread right before the deletion is posted
    int busyMs;            // how long the message thread stays busy after posting it
};

constexpr int rounds = 50;

std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::VST3PluginFormat& format, juce::String& error)
{
    // LUMBRA_VST3 names another bundle, as for the other host tests.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("LUMBRA_VST3", {});
    const auto bundle =
        juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (LUMBRA_BUILT_VST3)).getFullPathName();
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundle;
        return nullptr;
    }
    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (1024) == name)
            return p;
    return nullptr;
}

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

class StockJuceHost : public ::testing::TestWithParam<Variant>
{
};
} // namespace

// Per round, as the sequence that crashed pluginval: a new instance, its description (which hands
// the factory the instance's host context), a preparation, the host's loop running for a moment,
// the value written on the message thread, the deletion posted, the message thread kept busy, and
// the loop running long enough for anything the plug-in queued to be handled.
TEST_P (StockJuceHost, DeletesAnInstanceRightAfterAHostCall)
{
    const auto& variant = GetParam();
    juce::VST3PluginFormat format;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        juce::String error;
        auto instance = createInstance (format, error);
        ASSERT_NE (instance, nullptr) << error;

        const auto description = instance->getPluginDescription();
        EXPECT_EQ (description.name, "Lumbra");
        instance->prepareToPlay (48000.0, 512);
        pump (50);

        auto* parameter = findParameter (*instance, variant.parameter);
        ASSERT_NE (parameter, nullptr) << variant.parameter;
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

        juce::MessageManager::callAsync ([&instance] { instance.reset(); });
        if (variant.busyMs > 0)
            juce::Thread::sleep (variant.busyMs);
        pump (300);
        EXPECT_EQ (instance, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (Variants, StockJuceHost,
                          ::testing::Values (Variant{"ChMode0ms", "Ch Mode", 0}, Variant{"ChMode20ms", "Ch Mode", 20},
                                             Variant{"Program0ms", "Program", 0},
                                             Variant{"Program20ms", "Program", 20}),
                          [] (const ::testing::TestParamInfo<Variant>& variant) { return std::string (variant.param.name); });

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
