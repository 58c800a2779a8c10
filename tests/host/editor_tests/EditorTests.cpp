// Lumbra's editor opened by the test host on a display, as a DAW opens it. Runs under its own
// virtual X server (see tests/host/CMakeLists.txt).

#include "EditorWindow.h"
#include "StoredScale.h"
#include "TargetScaleChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <thread>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

// LumbraEditor's size at 100 % (the panel's 1278 x 1167 design units at half size, below a
// 28-pixel toolbar), and where its Delta, Theme, Help and Settings buttons sit.
constexpr int EDITOR_WIDTH = 639;
constexpr int EDITOR_HEIGHT = 612;
constexpr int TOOLBAR_HEIGHT = 28;
// Inside the four buttons (x 511 to 610, y 3 to 25 at 100 %), away from their edges.
const juce::Rectangle<int> TOOLBAR_BUTTONS (513, 5, 95, 18);

// What a picture of the editor shows: its size, the colours of the toolbar strip, how much of
// the vector buttons' area at the toolbar's right end is drawn (not black), and how much of the
// panel below the toolbar is drawn (not the editor's black) in how many colours.
struct Census
{
    int width = 0, height = 0;
    size_t toolbarColours = 0;
    size_t panelColours = 0;
    int buttonPixels = 0, drawnButtonPixels = 0, panelPixels = 0, drawnPanelPixels = 0;
};

int px (int v, float scale) { return (int)std::floor ((float)v * scale + 0.5f); }

Census census (const juce::Image& image, float scale)
{
    Census c;
    c.width = image.getWidth();
    c.height = image.getHeight();
    std::set<juce::uint32> toolbarColours, panelColours;
    const juce::Rectangle<int> buttons (px (TOOLBAR_BUTTONS.getX(), scale), px (TOOLBAR_BUTTONS.getY(), scale),
                                        px (TOOLBAR_BUTTONS.getWidth(), scale),
                                        px (TOOLBAR_BUTTONS.getHeight(), scale));
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto argb = image.getPixelAt (x, y).withAlpha (1.0f).getARGB();
            if (y < px (TOOLBAR_HEIGHT, scale))
            {
                toolbarColours.insert (argb);
            }
            else
            {
                ++c.panelPixels;
                c.drawnPanelPixels += argb != 0xff000000u ? 1 : 0;
                panelColours.insert (argb);
            }
            if (buttons.contains (x, y))
            {
                ++c.buttonPixels;
                c.drawnButtonPixels += argb != 0xff000000u ? 1 : 0;
            }
        }
    }
    c.toolbarColours = toolbarColours.size();
    c.panelColours = panelColours.size();
    return c;
}

bool looksRight (const Census& c, float scale)
{
    return c.width == px (EDITOR_WIDTH, scale) &&
           c.height == px (EDITOR_HEIGHT - TOOLBAR_HEIGHT, scale) + px (TOOLBAR_HEIGHT, scale) &&
           c.toolbarColours > 30 && c.drawnButtonPixels > c.buttonPixels * 9 / 10 &&
           c.drawnPanelPixels > c.panelPixels * 9 / 10 && c.panelColours > 200;
}

void expectTheEditorsPixels (const juce::Image& image, float scale = 1.0f)
{
    ASSERT_TRUE (image.isValid());
    const auto c = census (image, scale);
    EXPECT_EQ (c.width, px (EDITOR_WIDTH, scale));
    EXPECT_EQ (c.height, px (EDITOR_HEIGHT - TOOLBAR_HEIGHT, scale) + px (TOOLBAR_HEIGHT, scale));
    EXPECT_GT (c.toolbarColours, 30u);
    EXPECT_GT (c.drawnButtonPixels, c.buttonPixels * 9 / 10) << "the toolbar buttons at their places";
    EXPECT_GT (c.drawnPanelPixels, c.panelPixels * 9 / 10) << "the panel's artwork below the toolbar";
    EXPECT_GT (c.panelColours, 200u) << "the panel's artwork and controls";
}

// The window's picture once the plug-in has painted it at that scale (a resized window may
// show the plug-in's previous picture for a moment); the last one after `timeoutMs`.
juce::Image captureAtScale (lumbra_host::EditorWindow& window, float scale, juce::String& error, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    juce::Image image;
    do
    {
        image = window.capture (error);
        if (image.isValid() && looksRight (census (image, scale), scale))
            break;
        lumbra_host::pumpMessagesUntil ([] { return false; }, 50);
    } while (juce::Time::getMillisecondCounter() < end);
    return image;
}

// The audio thread of a host: blocks of silence through the plug-in, about in real time.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& plugin)
        : m_thread (
              [this, &plugin]
              {
                  juce::AudioBuffer<float> buffer (2, BLOCK);
                  juce::MidiBuffer midi;
                  while (!m_stop.load())
                  {
                      buffer.clear();
                      plugin.processBlock (buffer, midi);
                      m_finite = m_finite.load() && lumbra_host::allFinite (buffer);
                      ++m_blocks;
                      std::this_thread::sleep_for (std::chrono::milliseconds (10));
                  }
              })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    int blocks() const { return m_blocks.load(); }
    bool finite() const { return m_finite.load(); }

    static constexpr int BLOCK = 512;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finite{true};
    std::atomic<int> m_blocks{0};
    std::thread m_thread;
};

juce::String scaleName (float scale)
{
    return scale == 1.25f ? "1.25" : scale == 1.5f ? "1.5" : scale == 2.0f ? "2" : "1";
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

// The files a test makes and reads back lie in the process's own temporary folder (the test
// launcher gives each process one), so programs running side by side never read each other's;
// the pictures are then copied to build/screenshots to be looked at.
juce::File scratch (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
}

void leaveToBeLookedAt (const juce::File& picture)
{
    const juce::File shots (LUMBRA_SCREENSHOT_DIR);
    EXPECT_TRUE (shots.createDirectory() && picture.copyFileTo (shots.getChildFile (picture.getFileName())))
        << picture.getFileName();
}
} // namespace

TEST (HostEditor, LumbraRenderTakesAScreenshotOfTheEditor)
{
    const auto shot = scratch (juce::File (LUMBRA_SCREENSHOT).getFileName().toRawUTF8());
    juce::String text;
    ASSERT_EQ (
        runRender ({"--screenshot", shot.getFullPathName(), "--plugin", bundle().getFullPathName(), "--force"}, text),
        0)
        << text;
    EXPECT_TRUE (text.contains ("639x612")) << text;
    expectTheEditorsPixels (juce::ImageFileFormat::loadFrom (shot));

    // The screenshot is a new file like any output: kept unless --force.
    const auto before = shot.getLastModificationTime();
    EXPECT_EQ (runRender ({"--screenshot", shot.getFullPathName(), "--plugin", bundle().getFullPathName()}, text), 1);
    EXPECT_TRUE (text.contains ("exists")) << text;
    EXPECT_EQ (shot.getLastModificationTime(), before);

    // With a file playing through the editor, as the set-up's screenshot is taken.
    const auto input = shot.getSiblingFile ("lumbra-editor-in.wav");
    const auto playing = shot.getSiblingFile ("lumbra-editor-playing.png");
    ASSERT_EQ (runRender ({"--generate", input.getFullPathName(), "--seconds", "2", "--force"}, text), 0) << text;
    ASSERT_EQ (runRender ({"--screenshot", playing.getFullPathName(), input.getFullPathName(), "--plugin",
                           bundle().getFullPathName(), "--force"},
                          text),
               0)
        << text;
    expectTheEditorsPixels (juce::ImageFileFormat::loadFrom (playing));
    EXPECT_EQ (runRender ({"--screenshot", playing.getFullPathName(), input.getFullPathName(), "more.wav"}, text), 2);
    EXPECT_TRUE (text.contains ("unexpected argument")) << text;
    EXPECT_EQ (runRender ({"--screenshot", playing.getFullPathName(), "missing.wav", "--force"}, text), 1);
    EXPECT_TRUE (text.contains ("cannot find the input file")) << text;
    leaveToBeLookedAt (shot);
    leaveToBeLookedAt (playing);
}

TEST (HostEditor, LumbraRenderPicturesTheEditorWithThePresetAndValuesAsked)
{
    // The screenshot takes --preset and --set as a render does, so a picture can show a chosen
    // preset, mode and curve; a preset or value the plug-in does not have is refused. Leaves
    // lumbra-editor-preset.png (L/R, the Timing curve) to be looked at.
    const auto asIs = scratch ("lumbra-editor-as-is.png");
    const auto chosen = scratch ("lumbra-editor-preset.png");
    auto shoot = [] (const juce::File& shot, const juce::StringArray& more, juce::String& text)
    {
        juce::StringArray args{"--screenshot", shot.getFullPathName(), "--plugin", bundle().getFullPathName(),
                               "--force"};
        args.addArray (more);
        return runRender (args, text);
    };

    struct Case
    {
        juce::StringArray more;
        const char* message;
    };
    const Case refused[] = {
        {{"--set", "Curve Selection=Nope"}, "'Nope' is not a value of Curve Selection"},
        {{"--preset", "Loud"}, "unknown preset 'Loud'"},
    };
    for (const auto& c : refused)
    {
        chosen.deleteFile();
        juce::String text;
        EXPECT_EQ (shoot (chosen, c.more, text), 1) << text;
        EXPECT_TRUE (text.contains (c.message)) << text;
        EXPECT_FALSE (chosen.exists());
    }

    juce::String text;
    ASSERT_EQ (shoot (asIs, {}, text), 0) << text;
    ASSERT_EQ (shoot (chosen, {"--preset", "Default L-R", "--set", "Curve Selection=Timing"}, text), 0) << text;
    const auto before = juce::ImageFileFormat::loadFrom (asIs);
    const auto after = juce::ImageFileFormat::loadFrom (chosen);
    expectTheEditorsPixels (after);
    ASSERT_EQ (after.getBounds(), before.getBounds());
    int changed = 0;
    for (int y = TOOLBAR_HEIGHT; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            changed += after.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, after.getWidth() * (after.getHeight() - TOOLBAR_HEIGHT) / 50)
        << "the panel shows the same mode and curve";
    leaveToBeLookedAt (asIs);
    leaveToBeLookedAt (chosen);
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

TEST (HostEditor, FollowsTheStoredScaleWhileOpenAndReopensAtTheLimitedScale)
{
    // Another instance stores a scale while the editor is open and the audio runs: the
    // editor's window follows it within about a second. A stored "2.00" opens a new editor at
    // 150 %. Each size leaves its picture in build/screenshots.
    juce::String error;
    auto plugin = lumbra_host::load (bundle(), 48000.0, AudioThread::BLOCK, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (lumbra_host::prepare (*plugin, 48000.0, AudioThread::BLOCK));
    const juce::File shots (LUMBRA_SCREENSHOT_DIR);
    ASSERT_TRUE (shots.createDirectory());

    {
        auto window = lumbra_host::EditorWindow::open (*plugin, error);
        ASSERT_NE (window, nullptr) << error;
        AudioThread audio (*plugin);
        for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f})
        {
            SCOPED_TRACE ("scale " + scaleName (scale));
            if (scale != 1.0f)
            {
                ASSERT_TRUE (lumbra_host::storeScale (juce::String (scale, 2)));
            }
            const auto width = (int)std::floor (639.0f * scale + 0.5f);
            auto& editor = window->getEditor();
            EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return editor.getWidth() == width; }, 5000))
                << editor.getWidth();
            const auto image = captureAtScale (*window, scale, error);
            EXPECT_EQ (error, "");
            expectTheEditorsPixels (image, scale);
            const auto shot = shots.getChildFile ("lumbra-editor-" + scaleName (scale) + ".png");
            shot.deleteFile();
            juce::FileOutputStream out (shot);
            EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
        }
        audio.stop();
        EXPECT_GT (audio.blocks(), 20);
        EXPECT_TRUE (audio.finite());
    }

    auto window = lumbra_host::EditorWindow::open (*plugin, error);
    ASSERT_NE (window, nullptr) << error;
    EXPECT_EQ (window->getEditor().getWidth(), 959);
    EXPECT_EQ (window->getEditor().getHeight(), 918);
    expectTheEditorsPixels (captureAtScale (*window, 1.5f, error), 1.5f);
    window.reset();
}

namespace
{
// An editor window on the instance for the Target checks, open while the result lives.
std::shared_ptr<void> openEditorWindow (juce::AudioPluginInstance& plugin)
{
    juce::String error;
    std::shared_ptr<lumbra_host::EditorWindow> window = lumbra_host::EditorWindow::open (plugin, error);
    EXPECT_NE (window, nullptr) << error;
    return window;
}
} // namespace

TEST (HostEditor, TargetValuesReadOnTheScaleOfTheModeWhateverSetItWithTheEditorOpen)
{
    // As the host tests check it with no editor: a program, a host write or a state load sets
    // the channel mode while the editor is open, and the Target values read on that mode's
    // scale with the dB their source gives them (the editor writes nothing of its own).
    lumbra_host::expectTargetValuesOnTheScaleOfTheMode (bundle(), openEditorWindow);
}

TEST (HostEditor, TheHostHoldsTheTargetValuesThePluginProcessesAfterItChangesTheModeWithTheEditorOpen)
{
    lumbra_host::expectTheHostToFollowTheModeItSets (bundle(), openEditorWindow);
}

TEST (HostEditor, TheHostsLastWriteOfTheModeOrALaterStateStandsOverAModeItsAudioThreadHadTakenWithTheEditorOpen)
{
    lumbra_host::expectTheHostsLastModeWriteToWin (bundle(), openEditorWindow);
}
