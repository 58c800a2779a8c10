// Lumbra's dialog windows in a host, driven through the X server as a user drives them: real
// pointer clicks and key strokes (XTEST) into the editor the bundle opens, and what the screen
// then shows.

#include "EditorWindow.h"
#include "XInput.h"
#include "XScreen.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

void pump (int ms)
{
    lumbra_host::pumpMessagesUntil ([] { return false; }, ms);
}

// Places in the editor at 100 %: the Settings toolbar button, an empty stretch of the toolbar
// (its right-click menu starts with "Shortcuts..."), the preset selector (its right-click menu
// holds the preset commands) and the Width value box.
const juce::Point<int> SETTINGS_BUTTON (598, 14);
const juce::Point<int> EMPTY_TOOLBAR (430, 14);
const juce::Point<int> PRESET_SELECTOR (170, 14);
const juce::Point<int> WIDTH_BOX (523, 558);

// The editor as the host shows it, with real input into it.
struct HostedEditor
{
    HostedEditor()
    {
        juce::String error;
        plugin = lumbra_host::load (bundle(), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin == nullptr || !lumbra_host::prepare (*plugin, 48000.0, 512))
            return;
        window = lumbra_host::EditorWindow::open (*plugin, error);
        EXPECT_NE (window, nullptr) << error;
        std::string inputError;
        x = lumbra_host::XInput::get (inputError);
        EXPECT_NE (x, nullptr) << inputError;
        width = lumbra_host::findParameter (*plugin, "Width");
        EXPECT_NE (width, nullptr);
        if (window != nullptr)
        {
            EXPECT_TRUE (window->capture (error).isValid()) << error;
        }
    }

    bool ready() const { return window != nullptr && x != nullptr && width != nullptr; }

    // Where the editor's top-left corner is on the screen (a window manager may have placed
    // the host's window anywhere).
    juce::Point<int> origin() const
    {
        const auto* peer = window->getEditor().getPeer();
        const auto frame = x->boundsOf ((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
        return {frame.x, frame.y};
    }

    void click (juce::Point<int> inEditor, int button = 1) const
    {
        const auto at = origin() + inEditor;
        x->click (at.x, at.y, button);
        pump (60);
    }

    // A double click on the Width box opens its field with the value selected; the text typed
    // and Return then set Width. True when Width reads `text` afterwards.
    bool typeWidth (const juce::String& text) const
    {
        const auto at = origin() + WIDTH_BOX;
        x->click (at.x, at.y);
        pump (40);
        x->click (at.x, at.y);
        pump (300);
        x->type (text.toStdString());
        x->key ("Return");
        return lumbra_host::pumpMessagesUntil ([&] { return width->getCurrentValueAsText() == text; }, 2000);
    }

    // The one viewable window titled so, once it shows (an empty one after 3 s).
    lumbra_host::XInput::Window awaitWindow (const std::string& title) const
    {
        lumbra_host::XInput::Window found;
        lumbra_host::pumpMessagesUntil (
            [&]
            {
                const auto all = x->findWindows (title);
                if (all.size() == 1)
                    found = all.front();
                return all.size() == 1;
            },
            3000);
        return found;
    }

    bool awaitGone (const std::string& title) const
    {
        return lumbra_host::pumpMessagesUntil ([&] { return x->findWindows (title).empty(); }, 3000);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<lumbra_host::EditorWindow> window;
    lumbra_host::XInput* x = nullptr;
    juce::AudioProcessorParameter* width = nullptr;
};

// What the screen shows of a window (empty when it cannot be read).
juce::Image grab (const lumbra_host::XInput::Window& window)
{
    std::string error;
    lumbra_host::XScreen::Grab g;
    const auto* screen = lumbra_host::XScreen::get (error);
    if (screen == nullptr || !screen->grabWindow (window.id, g))
        return {};
    juce::Image image (juce::Image::RGB, g.width, g.height, false);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            image.setPixelAt (x, y, juce::Colour (g.pixels[size_t (y) * size_t (g.width) + size_t (x)]));
    return image;
}

// The centre of a dialog's close button: the dark cross at the right end of its light title
// bar (the top 26 rows at 100 % hold nothing else there).
juce::Point<int> closeButtonOf (const lumbra_host::XInput::Window& window)
{
    const auto image = grab (window);
    juce::Point<int> sum;
    int count = 0;
    for (int y = 1; y < juce::jmin (26, image.getHeight()); ++y)
        for (int x = juce::jmax (0, image.getWidth() - 45); x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < 0.3f)
            {
                sum += {x, y};
                ++count;
            }
    return count > 0 ? juce::Point<int> (window.x + sum.x / count, window.y + sum.y / count)
                     : juce::Point<int> (window.x + window.width - 20, window.y + 14);
}

// A window manager for the tests about keyboard focus: desktops have one, and where the
// keyboard focus goes around a click depends on it. Openbox is started for the suite when no
// window manager runs on the display yet (a developer's desktop keeps its own).
class UnderAWindowManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        auto* x = lumbra_host::XInput::get (error);
        if (x == nullptr || x->windowManagerRuns())
            return;
        manager = std::make_unique<juce::ChildProcess>();
        if (!manager->start (juce::StringArray{"openbox", "--sm-disable"}, 0))
        {
            manager.reset();
            return;
        }
        lumbra_host::pumpMessagesUntil ([x] { return x->windowManagerRuns(); }, 5000);
    }

    static void TearDownTestSuite()
    {
        if (manager != nullptr)
            manager->kill();
        manager.reset();
    }

    void SetUp() override
    {
        std::string error;
        auto* x = lumbra_host::XInput::get (error);
        ASSERT_NE (x, nullptr) << error;
        ASSERT_TRUE (x->windowManagerRuns()) << "no window manager (scripts/setup.sh installs openbox)";
    }

    static std::unique_ptr<juce::ChildProcess> manager;
};
std::unique_ptr<juce::ChildProcess> UnderAWindowManager::manager;
} // namespace

TEST_F (UnderAWindowManager, TypingReachesTheValueBoxesAfterADialogWindowClosed)
{
    // The window manager gives the host's window the focus at every click into it, and the
    // host hands it on to the plug-in's window: the editor's window loses the focus and gets it
    // back around each click. The value box's field opened by a double click must still receive
    // what is typed, before and after each of the dialog windows was open.
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    EXPECT_TRUE (e.typeWidth ("2.5")) << "in a fresh editor; Width reads " << e.width->getCurrentValueAsText();

    const struct
    {
        const char* title;
        std::function<void()> open;
        const char* typed;
    } dialogs[] = {
        {"Settings", [&] { e.click (SETTINGS_BUTTON); }, "-1.5"},
        {"Shortcuts",
         [&]
         {
             e.click (EMPTY_TOOLBAR, 3);
             e.x->key ("Down"); // "Shortcuts...", the menu's first item
             e.x->key ("Return");
         },
         "1.5"},
        {"CREATE USER PRESET",
         [&]
         {
             e.click (PRESET_SELECTOR, 3);
             e.x->key ("Down"); // "Reset to Original State" (Width has been changed)
             e.x->key ("Down"); // "Save As New Global User Preset..."
             e.x->key ("Return");
         },
         "-2.5"},
    };
    for (const auto& dialog : dialogs)
    {
        SCOPED_TRACE (dialog.title);
        dialog.open();
        const auto window = e.awaitWindow (dialog.title);
        ASSERT_NE (window.id, 0u) << "the dialog did not open";
        const auto close = closeButtonOf (window);
        e.x->click (close.x, close.y);
        ASSERT_TRUE (e.awaitGone (dialog.title)) << "the close button did not close it";
        EXPECT_TRUE (e.typeWidth (dialog.typed)) << "Width reads " << e.width->getCurrentValueAsText();
    }
}
