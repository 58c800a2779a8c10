// Lumbra's dialog windows in a host, driven through the X server as a user drives them: real
// pointer clicks and key strokes (XTEST) into the editor the bundle opens, and what the screen
// then shows.

#include "HostedEditor.h"
#include "XScreen.h"

#include <functional>
#include <optional>

using namespace lumbra_host::testing;

namespace
{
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

// The centre of a dialog's close button on the screen: the dark cross at the right end of its
// light title bar, which is `titleBarRows` high below the window's 1-pixel border (26 at 100 %),
// found in the window's picture where the window is now (a window manager may place a window
// after it first showed, and a dialog follows the editor). Nothing while the window moves or
// shows no light title bar with a dark cross.
std::optional<juce::Point<int>> closeButtonOf (const lumbra_host::XInput::Window& window, int titleBarRows = 26)
{
    std::string error;
    const auto* input = lumbra_host::XInput::get (error);
    if (input == nullptr)
        return {};
    const auto place = input->boundsOf (window.id);
    const auto image = grab (window);
    const auto after = input->boundsOf (window.id);
    if (!image.isValid() || place.x != after.x || place.y != after.y || image.getWidth() != place.width ||
        image.getHeight() != place.height)
        return {};

    const auto reach = titleBarRows * 45 / 26;
    juce::Point<int> sum;
    int dark = 0, light = 0;
    for (int y = 1; y < juce::jmin (1 + titleBarRows, image.getHeight()); ++y)
        for (int x = juce::jmax (0, image.getWidth() - reach); x < image.getWidth() - 1; ++x)
        {
            const auto brightness = image.getPixelAt (x, y).getPerceivedBrightness();
            if (brightness < 0.3f)
            {
                sum += {x, y};
                ++dark;
            }
            else if (brightness > 0.6f)
            {
                ++light;
            }
        }
    if (dark == 0 || light < dark)
        return {};
    return juce::Point<int> (place.x + sum.x / dark, place.y + sum.y / dark);
}

// Clicks a dialog's close button once the dialog shows it (see closeButtonOf; 10 s at most):
// false when it never did.
bool clickCloseButton (const lumbra_host::XInput& x, const lumbra_host::XInput::Window& window, int titleBarRows = 26)
{
    std::optional<juce::Point<int>> close;
    lumbra_host::pumpMessagesUntil ([&] { return (close = closeButtonOf (window, titleBarRows)).has_value(); }, 10000);
    if (!close)
        return false;
    x.click (close->x, close->y);
    return true;
}

// The rows of a window's light title bar: those below its 1-pixel border, from the top, that
// are light in the middle of the window.
int titleBarRows (const juce::Image& image)
{
    int rows = 0;
    while (1 + rows < image.getHeight() && image.getPixelAt (image.getWidth() / 2, 1 + rows).getBrightness() > 0.6f)
        ++rows;
    return rows;
}

// The window's picture once two grabs 60 ms apart agree (the last one after 3 s).
juce::Image steadyGrab (const lumbra_host::XInput::Window& window)
{
    juce::Image last = grab (window);
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        pump (60);
        auto next = grab (window);
        if (next.isValid() && last.isValid() && next.getBounds() == last.getBounds())
        {
            bool same = true;
            for (int y = 0; same && y < next.getHeight(); ++y)
                for (int x = 0; same && x < next.getWidth(); ++x)
                    same = next.getPixelAt (x, y) == last.getPixelAt (x, y);
            if (same)
                return next;
        }
        last = next;
    }
    return last;
}

// The window's picture once it shows a title bar `rows` high and two grabs 60 ms apart agree.
// A dialog draws its first picture, and the one at a new scale, some time after its window
// showed or took its new size (seconds on a loaded machine under a sanitizer); until then the
// screen shows no picture or the old one, as still as a finished one.
juce::Image pictureWithTitleBar (const lumbra_host::XInput::Window& window, int rows)
{
    lumbra_host::pumpMessagesUntil ([&] { return titleBarRows (grab (window)) == rows; }, 10000);
    return steadyGrab (window);
}

// Pixels of the top `rows` rows that differ between two pictures of the same width.
int differingPixels (const juce::Image& a, const juce::Image& b, int rows)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() < rows || b.getHeight() < rows)
        return -1;
    int differing = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 0 : 1;
    return differing;
}

} // namespace

TEST (HostDialogs, TheSettingsTitleBarFollowsAScaleChosenInTheOpenDialog)
{
    // The scale is chosen with the Drawing section's buttons while the dialog is open: its body,
    // its title bar (26 x scale high) and the title bar's text and close button all take the new
    // scale, as when the dialog opens at that scale, and the window stays where it was. Each
    // scale leaves the dialog's picture in build/screenshots.
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    const juce::File shots (LUMBRA_SCREENSHOT_DIR);
    ASSERT_TRUE (shots.createDirectory());
    const auto scaled = [] (juce::Point<int> p, float s) { return (p.toFloat() * s).roundToInt(); };
    const auto px = [] (float k, float s) { return (int)(k * s); };

    float current = 1.0f;
    e.click (SETTINGS_BUTTON);
    auto dialog = e.awaitWindow ("Settings");
    ASSERT_NE (dialog.id, 0u);
    auto before = pictureWithTitleBar (dialog, px (26, current));
    ASSERT_EQ (titleBarRows (before), px (26, current)) << "the dialog as it opened";
    const std::pair<float, int> choices[] = {{2.0f, 3}, {1.25f, 1}, {1.5f, 2}, {1.0f, 0}};
    for (const auto& choice : choices)
    {
        const float scale = choice.first;
        const int toggle = choice.second;
        SCOPED_TRACE ("from " + juce::String (current) + " to " + juce::String (scale));
        // Where the overlay starts in the window, below the title bar as drawn now; the Drawing
        // section's row in the navigation column, and the section's scale button.
        const juce::Point<int> overlay (dialog.x + 1, dialog.y + 1 + titleBarRows (before));
        const auto c = current;
        e.x->click (overlay.x + px (60, c), overlay.y + px (8, c) + px (28, c) + px (28, c) / 2);
        pump (100);
        const juce::Point<int> body (px (120, c) + 1 + px (12, c) + px (20, c), px (8, c) + px (12, c) / 2 + px (8, c));
        const auto toggleY = px (22, c) + px (8, c) + toggle * (px (22, c) + px (8, c) / 2) + px (22, c) / 2;
        e.x->click (overlay.x + body.x + px (40, c), overlay.y + body.y + toggleY);

        const auto width = px (460, scale) + 2, height = px (360, scale) + px (26, scale) + 2;
        const auto rescaled = pictureWithTitleBar (dialog, px (26, scale));
        const auto now = e.x->boundsOf (dialog.id);
        ASSERT_TRUE (rescaled.isValid());
        current = scale;
        ASSERT_EQ (titleBarRows (rescaled), px (26, scale));
        EXPECT_EQ (rescaled.getBounds(), juce::Rectangle<int> (width, height)) << "the body at the new scale";
        EXPECT_EQ (juce::Point<int> (now.x, now.y), juce::Point<int> (dialog.x, dialog.y)) << "where it was";
        const auto shot = shots.getChildFile ("lumbra-settings-" + juce::String (scale) + ".png");
        shot.deleteFile();
        juce::FileOutputStream out (shot);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (rescaled, out));

        // The dialog opened at this scale draws the same title bar.
        ASSERT_TRUE (clickCloseButton (*e.x, now, titleBarRows (rescaled)));
        ASSERT_TRUE (e.awaitGone ("Settings"));
        e.click (scaled (SETTINGS_BUTTON, scale));
        dialog = e.awaitWindow ("Settings");
        ASSERT_NE (dialog.id, 0u);
        const auto opened = pictureWithTitleBar (dialog, px (26, scale));
        EXPECT_EQ (opened.getBounds(), rescaled.getBounds());
        EXPECT_EQ (differingPixels (opened, rescaled, 1 + px (26, scale)), 0) << "the title bar and its text";
        before = opened;
    }
    ASSERT_TRUE (clickCloseButton (*e.x, dialog));
    EXPECT_TRUE (e.awaitGone ("Settings"));
}

TEST_F (UnderAWindowManager, TypingReachesTheValueBoxesAfterADialogWindowClosed)
{
    // The window manager gives the host's window the focus at every click into it, and the
    // host hands it on to the plug-in's window: the editor's window loses the focus and gets it
    // back around each click. The value box's field opened by a double click must still receive
    // what is typed, before and after each of the dialog windows was open.
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    EXPECT_TRUE (e.typeWidth ("2.5")) << "in a fresh editor; Width reads " << e.widthText();

    // Each dialog opens from a click, or from a right-click menu's item chosen with the keys
    // once the menu shows; the title bar's height (Settings and Shortcuts 26, the preset
    // dialogs 30 at 100 %) places the close button.
    const struct
    {
        const char* title;
        std::function<bool()> open;
        int titleBar;
        const char* typed;
    } dialogs[] = {
        {"Settings",
         [&]
         {
             e.click (SETTINGS_BUTTON);
             return true;
         },
         26, "-1.5"},
        {"Shortcuts",
         [&]
         {
             if (e.openMenu (EMPTY_TOOLBAR) == 0)
                 return false;
             e.x->key ("Down"); // "Shortcuts...", the menu's first item
             e.x->key ("Return");
             return true;
         },
         26, "1.5"},
        {"CREATE USER PRESET",
         [&]
         {
             if (e.openMenu (PRESET_SELECTOR) == 0)
                 return false;
             e.x->key ("Down"); // "Reset to Original State" (Width has been changed)
             e.x->key ("Down"); // "Save As New Global User Preset..."
             e.x->key ("Return");
             return true;
         },
         30, "-2.5"},
    };
    for (const auto& dialog : dialogs)
    {
        SCOPED_TRACE (dialog.title);
        ASSERT_TRUE (dialog.open()) << "the menu did not open";
        const auto window = e.awaitWindow (dialog.title);
        ASSERT_NE (window.id, 0u) << "the dialog did not open";
        ASSERT_TRUE (clickCloseButton (*e.x, window, dialog.titleBar)) << "the dialog shows no close button";
        ASSERT_TRUE (e.awaitGone (dialog.title)) << "the close button did not close it";
        EXPECT_TRUE (e.typeWidth (dialog.typed)) << "Width reads " << e.widthText();
    }
}

TEST_F (UnderAWindowManager, EveryDoubleClickOnAValueBoxOfAFreshEditorTakesWhatIsTyped)
{
    // Around every click into the editor the window manager focuses the host's top-level
    // window, and the host hands the focus on to the plug-in's window: on a loaded machine
    // hundreds of milliseconds later, and some hosts never do. Meanwhile X delivers the keys to
    // the plug-in's window, which is under the pointer. Here the window manager's focus change
    // comes after the plug-in has handled the double click and stays while the value is typed:
    // 30 times in an editor that has had no dialog open, every value typed arrives.
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    juce::StringArray lost;
    for (int k = 0; k < 30; ++k)
    {
        const auto text = juce::String (-4.4 + 0.3 * k, 1);
        e.doubleClickWidth();
        e.x->focus (e.hostWindow());
        if (!e.typeIntoWidth (text))
        {
            lost.add (text + " (Width read " + e.widthText() + ")");
            e.x->key ("Escape");
            pump (200);
        }
    }
    EXPECT_TRUE (lost.isEmpty()) << lost.size() << " of 30 values lost: " << lost.joinIntoString (", ");
}

TEST_F (UnderAWindowManager, AnOpenValueBoxTakesTheKeysWhenThePointerComesBackAfterTheFocusLeft)
{
    // A value box's field is open; the pointer leaves the editor, the host's top-level window
    // takes the focus (the plug-in's window loses it), and the pointer comes back over the
    // field without a click. X delivers the keys to the plug-in's window again, and the field
    // takes them.
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    e.doubleClickWidth();
    const auto away = e.origin() + juce::Point<int> (e.editorWidth() + 200, 100);
    e.x->moveTo (away.x, away.y);
    EXPECT_TRUE (e.caughtUp());
    e.x->focus (e.hostWindow());
    EXPECT_TRUE (e.caughtUp());
    const auto back = e.origin() + WIDTH_BOX;
    e.x->moveTo (back.x, back.y);
    EXPECT_TRUE (e.caughtUp());
    EXPECT_TRUE (e.typeIntoWidth ("3.5")) << "Width reads " << e.widthText();
}

TEST_F (UnderAWindowManager, AMenuStaysOpenWhileTheHostsWindowHasTheFocus)
{
    // The window manager's focus change around the click comes after the menu has shown: the
    // host's top-level window takes the focus and keeps it. The menu stays open and takes the
    // keys, which X delivers to the plug-in's window under the pointer (Escape closes it).
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    const struct
    {
        const char* menu;
        juce::Point<int> at;
        int button;
    } menus[] = {
        {"the preset-management menu", PRESET_SELECTOR, 3},
        {"the preset list", PRESET_SELECTOR, 1},
        {"the editor's menu", EMPTY_TOOLBAR, 3},
    };
    for (const auto& m : menus)
    {
        SCOPED_TRACE (m.menu);
        const auto menu = e.openMenu (m.at, m.button);
        ASSERT_NE (menu, 0u) << "the menu did not open; " << e.describeScreen();
        e.x->focus (e.hostWindow());
        pump (500);
        EXPECT_TRUE (e.caughtUp() && HostedEditor::isViewable (menu)) << "the menu closed";
        e.x->key ("Escape");
        EXPECT_TRUE (e.caughtUp()) << "the plug-in did not handle Escape";
        EXPECT_FALSE (HostedEditor::isViewable (menu)) << "Escape did not close it";
        pump (200);
    }
}
