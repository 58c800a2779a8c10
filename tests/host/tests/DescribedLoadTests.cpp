// Loading the module as lumbra-render does: described from its factory and instantiated once,
// without the instance JUCE's scan creates to describe it. The plug-in it gives is the one a
// scan gives; a bundle the factory cannot describe is scanned, with the scan's errors. And what
// loading the module loads: no web library until the plug-in makes a request.

#include "LumbraUnderTest.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
using lumbra_host_tests::bundle;

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::TemporaryFile temp;
    juce::File folder = temp.getFile();
};
} // namespace

TEST (DescribedLoad, DescribesTheBundleAsTheScanDoesAsFarAsAnInstanceNeeds)
{
    const auto scanned = lumbra_host::scan (bundle());
    ASSERT_EQ (scanned.size(), 1);
    const auto described = lumbra_host::describeFromFactory (bundle());
    ASSERT_NE (described, nullptr);

    const auto& s = *scanned[0];
    const auto& d = *described;
    EXPECT_EQ (d.fileOrIdentifier, s.fileOrIdentifier);
    EXPECT_EQ (d.pluginFormatName, s.pluginFormatName);
    EXPECT_EQ (d.name, s.name);
    EXPECT_EQ (d.uniqueId, s.uniqueId);
    EXPECT_EQ (d.deprecatedUid, s.deprecatedUid);
    EXPECT_TRUE (d.matchesIdentifierString (s.createIdentifierString()));
}

TEST (DescribedLoad, GivesThePluginTheScanGivesAndItRendersAlike)
{
    constexpr double RATE = 48000.0;
    constexpr int BLOCK = 512;
    juce::String error;
    auto described = lumbra_host::loadDescribed (bundle(), RATE, BLOCK, error);
    ASSERT_NE (described, nullptr) << error;
    auto scanned = lumbra_host::load (bundle(), RATE, BLOCK, error);
    ASSERT_NE (scanned, nullptr) << error;

    // JUCE describes the instance from the instance itself.
    const auto a = described->getPluginDescription();
    const auto b = scanned->getPluginDescription();
    EXPECT_EQ (a.createIdentifierString(), b.createIdentifierString());
    EXPECT_EQ (a.manufacturerName, b.manufacturerName);
    EXPECT_EQ (a.version, b.version);
    EXPECT_EQ (a.category, b.category);
    EXPECT_EQ (described->getParameters().size(), scanned->getParameters().size());
    EXPECT_EQ (described->getNumPrograms(), scanned->getNumPrograms());

    const auto input = lumbra_host::programme (2, int (RATE), 0.3f, 5);
    for (auto* plugin : {described.get(), scanned.get()})
    {
        plugin->setNonRealtime (true);
        ASSERT_TRUE (lumbra_host::prepare (*plugin, RATE, BLOCK));
        ASSERT_GE (lumbra_host::waitForLatencyReport (*plugin), 0);
    }
    const auto fromDescribed = lumbra_host::process (*described, input, BLOCK);
    const auto fromScanned = lumbra_host::process (*scanned, input, BLOCK);
    EXPECT_GT (fromDescribed.getMagnitude (0, fromDescribed.getNumSamples()), 0.05f);
    EXPECT_TRUE (lumbra_host::identical (fromDescribed, fromScanned));
}

TEST (DescribedLoad, ABundleTheFactoryCannotDescribeGetsTheScansError)
{
    const TempFolder temp;
    const auto empty = temp.folder.getChildFile ("Empty.vst3");
    ASSERT_TRUE (empty.getChildFile ("Contents/x86_64-linux").createDirectory());
    // A library that is not one.
    const auto broken = temp.folder.getChildFile ("Broken.vst3");
    ASSERT_TRUE (broken.getChildFile ("Contents/x86_64-linux").createDirectory());
    ASSERT_TRUE (broken.getChildFile ("Contents/x86_64-linux/Broken.so").replaceWithText ("not a library"));
    const juce::File cases[] = {temp.folder.getChildFile ("Missing.vst3"), empty, broken,
                                temp.folder.getChildFile ("plain-folder")};
    temp.folder.getChildFile ("plain-folder").createDirectory();

    for (const auto& b : cases)
    {
        SCOPED_TRACE (b.getFullPathName());
        EXPECT_EQ (lumbra_host::describeFromFactory (b), nullptr);
        juce::String fromScan, fromDescribed;
        EXPECT_EQ (lumbra_host::load (b, 48000.0, 512, fromScan), nullptr);
        EXPECT_EQ (lumbra_host::loadDescribed (b, 48000.0, 512, fromDescribed), nullptr);
        EXPECT_TRUE (fromScan.isNotEmpty());
        EXPECT_EQ (fromDescribed, fromScan);
    }
}

TEST (ModuleLoad, LoadingAndPlayingThePluginLoadsNoWebLibrary)
{
    // libcurl (and the TLS libraries under it) is loaded at the plug-in's first web request,
    // not with the module: a scan or a render never pays for it.
    const auto mapsNamingCurl = []
    {
        int n = 0;
        for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/maps").loadFileAsString()))
            n += line.contains ("libcurl") ? 1 : 0;
        return n;
    };
    // (The sanitizer builds link libcurl into every program, so that it is never unloaded.)
    const int before = mapsNamingCurl();
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    lumbra_host::process (*plugin, lumbra_host::programme (2, 4096, 0.5f, 3), 512);
    EXPECT_EQ (mapsNamingCurl(), before);
}
