// Lumbra's dialog windows in a host, driven through the X server as a user drives them: real
// pointer clicks and key strokes (XTEST) into the editor the bundle opens, and what the screen
// then shows.

#include "HostedEditor.h"
#include "XScreen.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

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

// A window's rectangle on the screen with the frame its window manager drew around it
// (_NET_FRAME_EXTENTS: left, right, top, bottom).
juce::Rectangle<int> frameOf (const lumbra_host::XInput& x, unsigned long window)
{
    const auto w = x.boundsOf (window);
    auto extents = lumbra_host::xwindows::cardinalsProperty (window, "_NET_FRAME_EXTENTS");
    extents.resize (4, 0);
    return {w.x - int (extents[0]), w.y - int (extents[2]), w.width + int (extents[0] + extents[1]),
            w.height + int (extents[2] + extents[3])};
}

// The window manager's stacking order of the windows it manages, from the bottom, each with its
// title: for a failure's message.
std::string describeStacking()
{
    std::ostringstream out;
    const auto root = lumbra_host::xwindows::root();
    for (const auto w : lumbra_host::xwindows::windowsProperty (root, "_NET_CLIENT_LIST_STACKING"))
        out << (out.tellp() > 0 ? ", " : "") << "\"" << lumbra_host::xwindows::titleOf (w) << "\"";
    return "stacking from the bottom: " + out.str();
}

// The window is above each of `below` in the window manager's stacking order (each listed).
bool stackedAbove (unsigned long window, std::initializer_list<unsigned long> below)
{
    const auto order =
        lumbra_host::xwindows::windowsProperty (lumbra_host::xwindows::root(), "_NET_CLIENT_LIST_STACKING");
    const auto at = std::find (order.begin(), order.end(), window);
    for (const auto w : below)
        if (at == order.end() || std::find (order.begin(), at, w) == at)
            return false;
    return true;
}

// A place on `area`'s top edge, `down` pixels into it, that none of `covering` covers.
std::optional<juce::Point<int>> uncoveredOnTop (juce::Rectangle<int> area, int down,
                                                std::initializer_list<juce::Rectangle<int>> covering)
{
    for (int x = area.getX() + 12; x < area.getRight() - 60; x += 8)
    {
        const juce::Point<int> p (x, area.getY() + down);
        if (std::none_of (covering.begin(), covering.end(), [p] (const auto& r) { return r.contains (p); }))
            return p;
    }
    return {};
}

bool onPath (const juce::String& program)
{
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (juce::File (folder).getChildFile (program).existsAsFile())
            return true;
    return false;
}

// The desktop's real file dialog open on the display: its window and its program, which it
// closes through the window manager (as its close button does) and waits to see ended and
// collected by the chooser that started it, also when the test stops early; a dialog that does
// not close so is ended.
struct OpenFileDialog
{
    explicit OpenFileDialog (const std::string& title)
    {
        std::string error;
        x = lumbra_host::XInput::get (error);
        if (x == nullptr)
            return;
        // zenity takes a second or more to show on a loaded machine: until it is managed.
        const auto shown = [&]
        {
            const auto found = x->findWindows (title);
            if (found.size() != 1)
                return false;
            const auto managed =
                lumbra_host::xwindows::windowsProperty (lumbra_host::xwindows::root(), "_NET_CLIENT_LIST_STACKING");
            const auto pids = lumbra_host::xwindows::cardinalsProperty (found.front().id, "_NET_WM_PID");
            if (std::find (managed.begin(), managed.end(), found.front().id) == managed.end() || pids.size() != 1)
                return false;
            window = found.front().id;
            pid = (pid_t)pids.front();
            return true;
        };
        lumbra_host::pumpMessagesUntil (shown, 60000);
    }

    ~OpenFileDialog()
    {
        if (pid == 0)
            return;
        lumbra_host::xwindows::askToClose (window);
        if (!ended())
        {
            ADD_FAILURE() << "the dialog did not close; it is ended";
            ::kill (pid, SIGTERM);
            EXPECT_TRUE (ended()) << "pid " << pid << " is left";
        }
    }

    // Its program has ended and been collected (by the chooser, in the message loop): no process
    // has its pid any more (a process that ended and is not collected still has it).
    bool ended() const
    {
        return lumbra_host::pumpMessagesUntil ([this] { return ::kill (pid, 0) != 0 && errno == ESRCH; }, 10000);
    }

    bool closeAndWait()
    {
        lumbra_host::xwindows::askToClose (window);
        const bool done = ended();
        if (done)
            pid = 0;
        return done;
    }

    const lumbra_host::XInput* x = nullptr;
    unsigned long window = 0;
    pid_t pid = 0;
};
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

TEST_F (UnderAWindowManager, TheFileDialogOfLocalDataStaysInFrontOfTheSettingsWindow)
{
    // Settings stays on top of the host's windows. Its Local Data section's Export and Import
    // open the desktop's file dialog (the real zenity): the window manager stacks the dialog
    // above Settings when it shows, after a click on Settings' title bar and after a click on the
    // host's. Closed with its window manager's close, the dialog answers nothing and its
    // program is collected. In JUCE's host and in a plain host, which records whether the
    // plug-in changed its run loop's handlers from inside its dispatch of a descriptor: the
    // module looks for the dialog's window without a descriptor in the loop.
    ASSERT_TRUE (onPath ("zenity")) << "zenity is not installed (scripts/setup.sh installs it)";
    const auto inFrontOfSettings = [] (Host host)
    {
        HostedEditor e (host);
        ASSERT_TRUE (e.ready());
        e.click (SETTINGS_BUTTON);
        const auto settings = e.awaitWindow ("Settings");
        ASSERT_NE (settings.id, 0u);
        // The overlay below the 26-pixel title bar; the Local Data row (the fourth) in the navigation
        // column, and its section's buttons, each a 22-pixel row across the section's body.
        const juce::Point<int> overlay (settings.x + 1, settings.y + 1 + 26);
        const juce::Point<int> localData (60, 8 + 3 * 28 + 14);
        const struct
        {
            const char* button;
            const char* title;
            int y;
        } rows[] = {
            {"Export", "File to be exported", 22 + 190 + 11},
            {"Import", "Select local data package", 22 + 280 + 11},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.button);
            e.x->click (overlay.x + localData.x, overlay.y + localData.y);
            ASSERT_TRUE (e.everyoneCaughtUp());
            e.x->click (overlay.x + 193, overlay.y + row.y);
            OpenFileDialog dialog (row.title);
            ASSERT_NE (dialog.window, 0u) << "the dialog did not show; " << e.describeScreen();
            const auto inFront = [&] { return stackedAbove (dialog.window, {settings.id, e.hostWindow()}); };
            // The window manager shows the dialog first and stacks it anew once it has been told
            // where the dialog belongs: waited for, 10 s at most.
            EXPECT_TRUE (lumbra_host::pumpMessagesUntil (inFront, 10000)) << "once it showed; " << describeStacking();
            if (e.plain != nullptr)
            {
                // The plain host's window, placed by the window manager, leaves no title bar to
                // click: the clicks are JUCE's host's.
                EXPECT_TRUE (dialog.closeAndWait()) << "the dialog was not closed and collected";
                EXPECT_EQ (e.plain->runLoopChangesInsideItsDispatch().joinIntoString ("; "), "");
                continue;
            }

            const auto covering = {frameOf (*e.x, dialog.window), frameOf (*e.x, settings.id)};
            const auto settingsTitle =
                uncoveredOnTop (frameOf (*e.x, settings.id), 13, {frameOf (*e.x, dialog.window)});
            ASSERT_TRUE (settingsTitle.has_value()) << "the dialog covers Settings' title bar";
            e.x->click (settingsTitle->x, settingsTitle->y);
            ASSERT_TRUE (e.everyoneCaughtUp());
            EXPECT_TRUE (inFront()) << "after a click on Settings; " << describeStacking();

            const auto hostTitle = uncoveredOnTop (frameOf (*e.x, e.hostWindow()), 4, covering);
            ASSERT_TRUE (hostTitle.has_value()) << "the dialog and Settings cover the host's title bar";
            e.x->click (hostTitle->x, hostTitle->y);
            ASSERT_TRUE (e.everyoneCaughtUp());
            EXPECT_TRUE (inFront()) << "after a click on the host's title bar; " << describeStacking();

            EXPECT_TRUE (dialog.closeAndWait()) << "the dialog was not closed and collected";
        }
        ASSERT_TRUE (clickCloseButton (*e.x, e.x->boundsOf (settings.id)));
        EXPECT_TRUE (e.awaitGone ("Settings"));
    };
    for (const auto host : {Host::bareComponent, Host::plainWindow})
    {
        SCOPED_TRACE (nameOf (host));
        inFrontOfSettings (host);
    }
}

TEST_F (UnderAWindowManager, ExportZipWithoutADesktopFolderStartsTheDialogInTheHomeFolderWithNoName)
{
    // The test's home has no desktop folder. Local Data's Export Zip starts the real zenity in the
    // home folder with no name proposed: its command line holds --filename=$HOME/ (it held
    // $HOME/Desktop, the dialog proposed "Desktop", and Return wrote the package as a file named
    // so, where every later export then started). Return in it then answers nothing, and the
    // dialog closed after it exports nothing; the next export starts as the first. (GTK answers a
    // Return with a name only after asking the file system, so the close after the key would also
    // end a dialog whose answer is still on its way: the old fault shows in the command line.)
    ASSERT_TRUE (onPath ("zenity")) << "zenity is not installed (scripts/setup.sh installs it)";
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_FALSE (home.getChildFile ("Desktop").exists());
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    e.click (SETTINGS_BUTTON);
    const auto settings = e.awaitWindow ("Settings");
    ASSERT_NE (settings.id, 0u);
    // The Local Data row in the navigation column and its section's Export button (as above).
    const juce::Point<int> overlay (settings.x + 1, settings.y + 1 + 26);
    e.x->click (overlay.x + 60, overlay.y + 8 + 3 * 28 + 14);
    ASSERT_TRUE (e.everyoneCaughtUp());
    // The files in the home folder (GTK may add folders of its own, ~/.local, there).
    const auto files = [&]
    {
        juce::StringArray names;
        for (const auto& f : home.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names.joinIntoString (", ");
    };
    const auto filesBefore = files();
    for (const auto* attempt : {"the first export", "the next export"})
    {
        SCOPED_TRACE (attempt);
        // Export stays disabled until the export before has ended: its dialog shows only then.
        e.x->click (overlay.x + 193, overlay.y + 22 + 190 + 11);
        OpenFileDialog dialog ("File to be exported");
        ASSERT_NE (dialog.window, 0u) << "the dialog did not show; " << e.describeScreen();
        juce::StringArray arguments;
        {
            std::ifstream commandLine ("/proc/" + std::to_string (dialog.pid) + "/cmdline");
            for (std::string argument; std::getline (commandLine, argument, '\0');)
                arguments.add (juce::String::fromUTF8 (argument.c_str()));
        }
        EXPECT_TRUE (arguments.contains ("--filename=" + home.getFullPathName() + "/"))
            << arguments.joinIntoString (" ");

        // GTK takes the focus on a window of its own inside the dialog's.
        const auto focusedInTheDialog = [&]
        {
            const auto focused = e.x->focusedWindow();
            const auto inside = lumbra_host::xwindows::childrenOf (dialog.window);
            return focused == dialog.window || std::find (inside.begin(), inside.end(), focused) != inside.end();
        };
        e.x->focus (dialog.window);
        ASSERT_TRUE (lumbra_host::pumpMessagesUntil (focusedInTheDialog, 10000)) << "the dialog did not take the focus";
        e.x->key ("Return");
        EXPECT_TRUE (dialog.closeAndWait()) << "the dialog was not closed and collected";
    }
    EXPECT_EQ (files(), filesBefore);
    EXPECT_FALSE (home.getChildFile ("Desktop").exists());
    ASSERT_TRUE (clickCloseButton (*e.x, e.x->boundsOf (settings.id)));
    EXPECT_TRUE (e.awaitGone ("Settings"));
}
