// Lumbra's editor opened by the test host on a display, as a DAW opens it. Runs under its own
// virtual X server (see tests/host/CMakeLists.txt).

#include "EditorWindow.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

// LumbraEditor's size, background and name colour (source/product/editor/LumbraEditor.*).
constexpr int EDITOR_WIDTH = 760;
constexpr int EDITOR_HEIGHT = 420;
constexpr juce::uint32 EDITOR_BACKGROUND = 0xff26282bu;
constexpr juce::uint32 EDITOR_NAME_COLOUR = 0xffe8e4dcu;

struct Census
{
    int pixels = 0;
    int background = 0;
    int name = 0;
    size_t colours = 0;
};

Census census (const juce::Image& image)
{
    Census c;
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto argb = image.getPixelAt (x, y).withAlpha (1.0f).getARGB();
            colours.insert (argb);
            ++c.pixels;
            c.background += argb == EDITOR_BACKGROUND ? 1 : 0;
            c.name += argb == EDITOR_NAME_COLOUR ? 1 : 0;
        }
    }
    c.colours = colours.size();
    return c;
}

// The editor's own pixels: mostly its background (the host's fill is black), not one flat
// colour, and the product name written in its colour.
void expectTheEditorsPixels (const juce::Image& image)
{
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), EDITOR_WIDTH);
    EXPECT_EQ (image.getHeight(), EDITOR_HEIGHT);
    const auto c = census (image);
    EXPECT_GT (c.colours, 8u);
    EXPECT_GT (c.background, c.pixels / 2);
    EXPECT_GT (c.name, 200);
}

// The display is opened before any test loads the plug-in (see lumbra_host::openDisplay).
struct DisplayFirst : ::testing::Environment
{
    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (lumbra_host::openDisplay (error)) << error;
    }
};
[[maybe_unused]] const auto* const displayFirst = ::testing::AddGlobalTestEnvironment (new DisplayFirst);

int runRender (juce::StringArray args, juce::String& text)
{
    args.insert (0, LUMBRA_RENDER);
    juce::ChildProcess child;
    if (!child.start (args))
        return -1;
    text = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return int (child.getExitCode());
}
} // namespace

TEST (HostEditor, LumbraRenderTakesAScreenshotOfTheEditor)
{
    const juce::File shot (LUMBRA_SCREENSHOT);
    ASSERT_TRUE (shot.getParentDirectory().createDirectory());
    juce::String text;
    ASSERT_EQ (
        runRender ({"--screenshot", shot.getFullPathName(), "--plugin", bundle().getFullPathName(), "--force"}, text),
        0)
        << text;
    EXPECT_TRUE (text.contains ("760x420")) << text;
    expectTheEditorsPixels (juce::ImageFileFormat::loadFrom (shot));

    // The screenshot is a new file like any output: kept unless --force.
    const auto before = shot.getLastModificationTime();
    EXPECT_EQ (runRender ({"--screenshot", shot.getFullPathName(), "--plugin", bundle().getFullPathName()}, text), 1);
    EXPECT_TRUE (text.contains ("exists")) << text;
    EXPECT_EQ (shot.getLastModificationTime(), before);
}

TEST (HostEditor, ClosesAndReopensInOneProcess)
{
    // Hosts close an editor and open a new one on the same instance, while the audio goes on.
    // (Whether the plug-in's display listens meanwhile is not visible through VST3; the engine
    // tests check that in-process.)
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, 512));
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("opening " + juce::String (round + 1));
        auto window = lumbra_host::EditorWindow::open (*plugin, error);
        ASSERT_NE (window, nullptr) << error;
        EXPECT_EQ (plugin->getActiveEditor(), &window->getEditor());
        lumbra_host::process (*plugin, silence, 512);
        expectTheEditorsPixels (window->capture (error));
        EXPECT_EQ (error, "");
        window.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        EXPECT_TRUE (lumbra_host::allFinite (lumbra_host::process (*plugin, silence, 512)));
    }
}
