// The shortcut editor: what it shows with and without stored values, its layout at dialog
// scales 1 and 2, the switches, key assignment by key press, by the modifier poll and by the
// key box's menu, and what it stores in the "shortcuts" section and reports to the panel.

#include "DrawRecorder.h"
#include "HeadlessDisplay.h"
#include "HeadlessPeer.h"
#include "KV_Geometry.h"
#include "MenuRecorder.h"
#include "ProductShortcutRows.h"
#include "UberParamManager.h"
#include "assets/KV_Palette.h"
#include "help/KV_HelpOverlay.h"
#include "shortcuts/KV_KeyCodes.h"
#include "shortcuts/KV_ShortcutOverlay.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using editorbase_test::DrawRecorder;

namespace
{
// The three colours differ from each other, so a recorded fill or glyph can be told apart by its
// colour alone.
const juce::Colour BACKGROUND (0xff203040), ACCENT (0xffe0a020), HIGHLIGHT (0xff607080);

using Stored = std::vector<std::pair<const char*, const char*>>;

/** The editor's shortcut dialog content: the product's rows on a bound configuration, with
    the editor's look at dialog scale s, on a window (so it shows and takes the focus). The
    modifier poll reads `mods`; menus are recorded. */
struct Dialog
{
    // The manager is built from makeParams() and freshConfig(), so the old configuration file is
    // gone before it starts. The constructor leaves the overlay bound, sized and showing but not
    // painted. A case that needs click areas must therefore call paint() first.
    explicit Dialog (float s = 1.0f, const Stored& stored = {})
        : manager (makeParams(), freshConfig())
    {
        // The values have to be in the configuration before bind(), which reads keys and switches
        // from it.
        for (const auto& [key, value] : stored)
            manager.setConfigValue (KV_ShortcutRows::SECTION, key, value);

        lumbra_test::addProductShortcutRows (overlay);
        // bind() itself calls the callback once, so a fresh Dialog has changes at 1 and the first
        // user change makes it 2.
        overlay.bind (&manager, [this] { ++changes; });

        look.setScale (s);
        look.backgroundColour = BACKGROUND;
        look.accentColour = ACCENT;
        look.highlightColour = HIGHLIGHT;
        overlay.setLookAndFeel (&look);
        overlay.setScale (s);
        overlay.setBounds (overlay.sizeFor (s));
        overlay.setMenuShower (menus.shower());
        // The lambda reads the member at each poll, so a case can change mods after the click that
        // starts the wait.
        overlay.setModifierSource ([this] { return mods; });

        // JUCE gives keyboard focus only to a component that is showing, which takes a visible
        // parent with a desktop window. The headless display has to exist before that window is
        // created.
        lumbra_test::ensureHeadlessDisplay();
        window.setBounds (overlay.getLocalBounds());
        window.addAndMakeVisible (overlay);
        window.addToDesktop (0);
    }

    /** An empty configuration for every dialog: no case sees another's values. */
    static juce::String freshConfig()
    {
        // All dialogs share one file name, so the isolation comes from shutting down the last
        // manager and deleting the file before the next one starts.
        const juce::String name ("ShortcutOverlayTests.conf");
        UberParamManager::cleanupLastInstance();
        juce::File (ParamList::getConfigFileFullPath (name)).deleteFile();
        return name;
    }

    static ParamManager* makeParams()
    {
        // No case reads or changes this parameter; the cases work on configuration values and on
        // the overlay's state.
        auto* params = new ParamManager (1, 1, 0);
        params->addParameter (0, new Parameter ("depth", "Depth", "dB", 0.0, 20.0, 5.0, 1, "", 0));
        params->commit();
        return params;
    }

    // Calls the overlay's paint directly, so the record holds just what the overlay itself draws.
    // Painting also sets the switch and key box areas, which makes it a precondition for click()
    // and clickBox() to hit anything.
    DrawRecorder paint()
    {
        return editorbase_test::recordDrawing ([this] (juce::Graphics& g) { overlay.paint (g); });
    }

    // Hands a single mouse-down straight to the overlay, in the overlay's own coordinates. No
    // mouse-up follows, so the cases rely on the overlay acting on the press.
    void click (juce::Point<int> at, bool right = false)
    {
        const auto p = at.toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys buttons (right ? juce::ModifierKeys::rightButtonModifier
                                                : juce::ModifierKeys::leftButtonModifier);
        overlay.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, buttons, 1.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, &overlay, &overlay, now, p, now, 1, false));
    }

    /** A click on the key box of the row labelled `label` (slot 0 down, 1 up). */
    void clickBox (const juce::String& label, int slot, bool right = false)
    {
        // The area comes from the last paint and is empty before it. The label must be one of the
        // product's rows, since rowIndex() answers -1 for others.
        click (overlay.getSlotArea (rowIndex (label), slot).getCentre(), right);
    }

    int rowIndex (const juce::String& label) const
    {
        for (size_t r = 0; r < overlay.m_rows.size(); ++r)
            if (overlay.m_rows[r].label == label)
                return (int)r;
        return -1;
    }

    // The result tells whether the overlay used the key; false means it passes on to whoever
    // handles keys next.
    bool press (const juce::KeyPress& key) { return overlay.keyPressed (key, &overlay); }

    // The slot is dereferenced unchecked, so the id must belong to an existing action.
    int key (const juce::String& actionId) const { return overlay.findSlot (actionId)->key; }

    /** The stored text, or "(none)". */
    juce::String stored (const juce::String& key)
    {
        // Starting from a marker that no case stores keeps a missing key distinct from one stored
        // as "0" or as an empty text.
        juce::String text ("(none)");
        manager.getConfigValue (KV_ShortcutRows::SECTION, key, text);
        return text;
    }

    // A negative first value of the selection means that no key box is waiting for a key.
    bool waiting() const { return overlay.getSelection().first >= 0; }

    // Members are destroyed in reverse order, so the window goes before the overlay it shows, and
    // the overlay goes before the look and the manager it points to.
    UberParamManager manager;
    KV_LookAndFeel look;
    KV_ShortcutOverlay overlay;
    lumbra_test::HeadlessWindow window;
    lumbra_test::MenuRecorder menus;
    juce::ModifierKeys mods;
    // Counts the calls of the bind callback, including the one made by bind() itself.
    int changes = 0;
};

/** The text drawn with its glyph anchors inside an area: glyph count and the first one's colour. */
struct Drawn
{
    int glyphs = 0;
    juce::Colour colour;
    float height = 0.0f;
    float firstX = 0.0f;
};

// A glyph counts by its origin, not by its ink, so text that reaches past the area is still
// counted if it starts inside. With no glyph in the area the count is 0 and the colour is JUCE's
// default transparent black, so a colour check also fails when text is missing.
Drawn drawnIn (const DrawRecorder& rec, juce::Rectangle<int> area)
{
    Drawn d;
    for (const auto& g : rec.glyphs)
    {
        if (area.toFloat().contains (g.origin))
        {
            // Colour, height and position come from the first matching glyph in drawing order;
            // later ones only raise the count.
            if (d.glyphs++ == 0)
            {
                d.colour = g.fill.colour;
                d.height = g.font.getHeight();
                d.firstX = g.origin.x;
            }
        }
    }
    return d;
}

// Compares within a hundredth of a pixel, because the recorded bounds are floats.
bool containsRect (const std::vector<juce::Rectangle<float>>& rects, juce::Rectangle<float> r)
{
    for (const auto& x : rects)
        if (std::abs (x.getX() - r.getX()) < 0.01f && std::abs (x.getY() - r.getY()) < 0.01f &&
            std::abs (x.getWidth() - r.getWidth()) < 0.01f && std::abs (x.getHeight() - r.getHeight()) < 0.01f)
            return true;
    return false;
}

// One entry per row, the down key before the up key. A nullptr marks a row with a single key, here
// the first two.
const char* const DEFAULT_NAMES[][2] = {{"E", nullptr}, {"D", nullptr}, {"Q", "W"}, {"A", "S"},
                                        {"Y", "X"},     {"R", "T"},     {"F", "G"}, {"V", "B"}};
} // namespace

TEST (ShortcutOverlay, NothingStoredShowsTheDefaultKeysWithShortcutsOff)
{
    Dialog d;
    EXPECT_EQ (d.changes, 1) << "binding applies the state to the panel once";
    EXPECT_FALSE (d.overlay.m_enabled);
    EXPECT_TRUE (d.overlay.m_show_focus);
    EXPECT_TRUE (d.overlay.m_mouse_focus);
    EXPECT_EQ (d.overlay.getBounds(), juce::Rectangle<int> (0, 0, 280, 410));

    const auto rec = d.paint();
    for (int r = 0; r < 8; ++r)
    {
        for (int k = 0; k < 2; ++k)
        {
            // A row with one key must leave its second area empty even after a paint, so no click
            // can select a box that does not exist.
            if (DEFAULT_NAMES[r][k] == nullptr)
            {
                EXPECT_TRUE (d.overlay.getSlotArea (r, k).isEmpty());
                continue;
            }
            const auto& slot = d.overlay.m_rows[(size_t)r].slots[(size_t)k];
            EXPECT_EQ (kv_keys::displayName (slot.key), juce::String (DEFAULT_NAMES[r][k]));
            const auto text = drawnIn (rec, d.overlay.getSlotArea (r, k));
            EXPECT_EQ (text.glyphs, 1) << DEFAULT_NAMES[r][k];
            // The keys have the accent colour although "Enable" is off: a key's colour follows its
            // row's switch, not the overall one.
            EXPECT_EQ (text.colour, ACCENT) << DEFAULT_NAMES[r][k];
        }
    }
    // "Enable" off in the dull colour, the two focus switches on.
    EXPECT_EQ (drawnIn (rec, d.overlay.getSwitchArea (KV_ShortcutOverlay::ENABLE_SWITCH)).colour, KV::WHITE_DARK);
    EXPECT_EQ (drawnIn (rec, d.overlay.getSwitchArea (KV_ShortcutOverlay::SHOW_FOCUS_SWITCH)).colour, KV::TEXT_LABEL);
    EXPECT_EQ (drawnIn (rec, d.overlay.getSwitchArea (KV_ShortcutOverlay::MOUSE_FOCUS_SWITCH)).colour, KV::TEXT_LABEL);

    // The panel takes every key with its row's switch; nothing is stored by opening.
    const auto assignments = d.overlay.getAssignments();
    // Two rows with one key and six with two give 2 + 6 * 2 = 14, in row order, so index 2 is the
    // first key of the third row.
    ASSERT_EQ (assignments.size(), 14u);
    EXPECT_EQ (assignments[2].actionId, "depth_down");
    EXPECT_EQ (assignments[2].key, 'Q');
    // The flag carries the row's switch alone; it is true here while m_enabled is false.
    for (const auto& a : assignments)
        EXPECT_TRUE (a.enabled) << a.actionId;
    EXPECT_EQ (d.stored ("active"), "(none)");
    EXPECT_EQ (d.stored ("enabled"), "(none)");
}

TEST (ShortcutOverlay, StoredValuesGiveKeysRowSwitchesAndSwitches)
{
    // Covers each kind of stored value: "0", empty, a lower-case code (113 is 'q', read as 'Q'), a
    // modifier alone and text that is no number. A row's switch is stored under the id of its
    // first action, hence "width_down_enabled". "visualize_focus" is left out and must keep its
    // default, on.
    Dialog d (1.0f, {{"active", "0"},
                     {"delta", ""},
                     {"depth_up", "113"},
                     {"timing_down", "983042"},
                     {"target_up", "junk"},
                     {"width_down_enabled", "0"},
                     {"enabled", "1"},
                     {"mouse_focus", "0"}});
    EXPECT_EQ (d.key ("active"), 0) << "a stored \"0\" is no key";
    EXPECT_EQ (d.key ("delta"), 'D') << "a stored empty value is the default";
    EXPECT_EQ (d.key ("depth_up"), 'Q') << "a lower-case code reads as the upper-case one";
    EXPECT_EQ (d.key ("timing_down"), kv_keys::ALT_ALONE);
    EXPECT_EQ (d.key ("target_up"), 0);
    EXPECT_TRUE (d.overlay.m_enabled);
    EXPECT_TRUE (d.overlay.m_show_focus);
    EXPECT_FALSE (d.overlay.m_mouse_focus);

    const auto rec = d.paint();
    // Each entry is row, slot, expected text and colour. A slot without a key shows a dull "-",
    // and "V" is dull because its row is switched off although it has a key.
    const std::tuple<int, int, const char*, juce::Colour> boxes[] = {
        {0, 0, "-", KV::WHITE_DARK}, {3, 0, "Alt", ACCENT}, {7, 0, "V", KV::WHITE_DARK}, {4, 1, "-", KV::WHITE_DARK}};
    for (const auto& [r, k, name, colour] : boxes)
    {
        const auto text = drawnIn (rec, d.overlay.getSlotArea (r, k));
        EXPECT_EQ (text.glyphs, juce::String (name).length()) << r << "/" << k;
        EXPECT_EQ (text.colour, colour) << r << "/" << k;
    }
    EXPECT_EQ (drawnIn (rec, d.overlay.getSwitchArea (KV_ShortcutOverlay::ENABLE_SWITCH)).colour, KV::TEXT_LABEL);
}

TEST (ShortcutOverlay, LayoutAtDialogScalesOneAndTwo)
{
    for (const float s : {1.0f, 2.0f})
    {
        SCOPED_TRACE (s);
        Dialog d (s);
        // The integer scale is for the pixel rectangles, the float one for glyph positions and
        // fills.
        const int i = (int)s;
        EXPECT_EQ (d.overlay.getBounds(), juce::Rectangle<int> (0, 0, 280 * i, 410 * i));
        EXPECT_TRUE (d.overlay.getSlotArea (0, 0).isEmpty()) << "no click areas before the first paint";

        const auto rec = d.paint();
        EXPECT_EQ (rec.fillsIn (BACKGROUND).size(), 1u);

        // Three switch columns of 84 x 30 from (14, 14); each box 14 x 14, centred in the row.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ (d.overlay.getSwitchArea ((KV_ShortcutOverlay::Switch)c),
                       juce::Rectangle<int> (14 + 84 * c, 14, 84, 30) * i);
        // The box fills 14 to 28 and the label starts 6 further on, at 34. For "Show Focus" the
        // column starts at 98 and the box at y 14 + (30 - 14) / 2 = 22; its inner square is inset
        // by 2, which gives (100, 24).
        const auto enableLabel = drawnIn (rec, d.overlay.getSwitchArea (KV_ShortcutOverlay::ENABLE_SWITCH));
        EXPECT_EQ (enableLabel.glyphs, 6);
        EXPECT_FLOAT_EQ (enableLabel.firstX, 34.0f * s);
        EXPECT_FLOAT_EQ (enableLabel.height, 14.0f * s);
        // "Show Focus" is on: its box's inner square is filled with the accent.
        EXPECT_TRUE (containsRect (rec.fillBoundsIn (ACCENT), juce::Rectangle<float> (100, 24, 10, 10) * s));

        // Rows of 30 from y 57 (the switches, a gap of 8, a line, a gap of 4); the even ones shaded.
        const auto rowTop = [&] (int r) { return (57 + 30 * r) * i - (i - 1); }; // 57 at 1, 113 at 2
        // The subtraction in rowTop is there because the line above the rows counts as one pixel
        // at both scales: 14 + 30 + 8 + 4 = 56, so the first row starts at 56 + 1 = 57 and at 112
        // + 1 = 113.
        auto shaded = rec.fillBoundsIn (KV::BG.brighter (0.05f));
        ASSERT_EQ (shaded.size(), 4u);
        for (int r = 0; r < 8; r += 2)
            EXPECT_EQ (shaded[(size_t)r / 2].toNearestInt(), juce::Rectangle<int> (14 * i, rowTop (r), 252 * i, 30 * i));
        EXPECT_EQ (rec.fillBoundsIn (KV::FFT_LINES).size(), 2u);

        for (int r = 0; r < 8; ++r)
        {
            // The row switch takes the last 20 of the row's width, from 246 to the right edge at
            // 14 + 252 = 266.
            EXPECT_EQ (d.overlay.getRowSwitchArea (r), juce::Rectangle<int> (246 * i, rowTop (r), 20 * i, 30 * i));
            const int boxTop = rowTop (r) + 2 * i;
            if (r < 2)
            {
                // A single box of 36 is centred in the key column: 152 + (94 - 36) / 2 = 181. At
                // scale 2 the column is 187 wide, and 305 + (187 - 72) / 2 = 362.5 is cut to 362.
                EXPECT_EQ (d.overlay.getSlotArea (r, 0), juce::Rectangle<int> (s == 1.0f ? 181 : 362, boxTop, 36 * i, 26 * i));
            }
            else
            {
                // The pair is centred in the key column (152..246 at 1, 305..492 at 2), 4 apart.
                const int x0 = s == 1.0f ? 161 : 322;
                // The pair is 36 + 4 + 36 = 76 wide, so it starts at 152 + (94 - 76) / 2 = 161. At
                // scale 2, 305 + (187 - 152) / 2 = 322.5 is cut to 322.
                EXPECT_EQ (d.overlay.getSlotArea (r, 0), juce::Rectangle<int> (x0, boxTop, 36 * i, 26 * i));
                EXPECT_EQ (d.overlay.getSlotArea (r, 1), juce::Rectangle<int> (x0 + 40 * i, boxTop, 36 * i, 26 * i));
            }
            const auto label = drawnIn (rec, {14 * i, rowTop (r), 138 * i, 30 * i});
            EXPECT_FLOAT_EQ (label.firstX, 20.0f * s);
            EXPECT_EQ (label.colour, KV::TEXT_LABEL);
        }

        // The hint below the rows in the dull colour, 12 high.
        const auto hint = drawnIn (rec, {14 * i, rowTop (8) + 8 * i, 252 * i, 14 * i});
        // Spaces leave no recorded glyph, so they are taken out before the lengths are compared.
        EXPECT_EQ (hint.glyphs, juce::String (KV_ShortcutOverlay::HINT_TEXT).removeCharacters (" ").length());
        EXPECT_EQ (hint.colour, KV::WHITE_DARK);
        EXPECT_FLOAT_EQ (hint.height, 12.0f * s);
    }
}

TEST (ShortcutOverlay, NoLookDrawsNothingAndAClickBeforeTheFirstPaintDoesNothing)
{
    Dialog d;
    // Without its own look the overlay finds no KV_LookAndFeel, and the paint that follows must
    // draw nothing and set no click areas.
    d.overlay.setLookAndFeel (nullptr);
    EXPECT_TRUE (d.paint().operations.empty());

    // Where the Enable switch and the Depth down box will be.
    d.click ({20, 20});
    // The Depth row starts at 57 + 2 * 30 = 117 and its first box covers x 161 to 197 and y 119 to
    // 145, so (175, 130) would hit it after a normal paint.
    d.click ({175, 130});
    d.click ({175, 130}, true);
    EXPECT_FALSE (d.overlay.m_enabled);
    EXPECT_FALSE (d.waiting());
    EXPECT_TRUE (d.menus.shown.empty());
    EXPECT_EQ (d.changes, 1);
    EXPECT_FALSE (d.overlay.isTimerRunning());
}

TEST (ShortcutOverlay, SwitchesFlipStoreAndReport)
{
    // The state function answers true for the flipped state, so it is negated for the switches
    // that start on. The place is a function because the areas exist only after a paint.
    struct Case
    {
        const char* what;
        std::function<juce::Point<int> (KV_ShortcutOverlay&)> where;
        const char* key;
        const char* value;
        std::function<bool (KV_ShortcutOverlay&)> state;
    };
    const Case cases[] = {
        {"Enable", [] (auto& o) { return o.getSwitchArea (KV_ShortcutOverlay::ENABLE_SWITCH).getCentre(); }, "enabled",
         "1", [] (auto& o) { return o.m_enabled; }},
        {"Show Focus", [] (auto& o) { return o.getSwitchArea (KV_ShortcutOverlay::SHOW_FOCUS_SWITCH).getCentre(); },
         "visualize_focus", "0", [] (auto& o) { return !o.m_show_focus; }},
        {"Mouse Focus", [] (auto& o) { return o.getSwitchArea (KV_ShortcutOverlay::MOUSE_FOCUS_SWITCH).getCentre(); },
         "mouse_focus", "0", [] (auto& o) { return !o.m_mouse_focus; }},
        {"Delta row", [] (auto& o) { return o.getRowSwitchArea (1).getTopLeft(); }, "delta_enabled", "0",
         [] (auto& o) { return !o.m_rows[1].enabled; }},
    };
    // Two clicks per switch: the first must flip, store and report, the second must flip back and
    // report again, which takes changes from 1 to 2 and 3.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Dialog d;
        d.paint();
        d.click (c.where (d.overlay));
        EXPECT_TRUE (c.state (d.overlay));
        EXPECT_EQ (d.stored (c.key), c.value);
        EXPECT_EQ (d.changes, 2);
        EXPECT_EQ (d.stored ("active"), "(none)") << "a switch stores only itself";
        d.click (c.where (d.overlay));
        EXPECT_FALSE (c.state (d.overlay));
        EXPECT_EQ (d.changes, 3);
    }
}

TEST (ShortcutOverlay, ARowSwitchedOffGreysTheRowDisablesItsKeysAndDropsItsTipSentence)
{
    Dialog d;
    // Set directly on the member, so nothing is stored and the callback is not called.
    d.overlay.m_enabled = true;
    KV_HelpOverlay help;
    help.setShortcutEditor (&d.overlay);
    KV_HelpProvider depth;
    depth.shortcutId = "depth_down";
    depth.secondShortcutId = "depth_up";
    EXPECT_EQ (help.buildShortcutSuffix (&depth), "\n\nShortcut: **Q** / **W** to adjust");

    d.paint();
    d.click (d.overlay.getRowSwitchArea (2).getCentre());
    // One switch serves both keys of the row and is stored once, under the first action's id.
    EXPECT_EQ (d.stored ("depth_down_enabled"), "0");
    EXPECT_EQ (d.stored ("depth_up_enabled"), "(none)");
    for (const auto& a : d.overlay.getAssignments())
        EXPECT_EQ (a.enabled, !a.actionId.startsWith ("depth")) << a.actionId;
    EXPECT_EQ (help.buildShortcutSuffix (&depth), juce::String());

    const auto rec = d.paint();
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ (drawnIn (rec, d.overlay.getSlotArea (2, k)).colour, KV::WHITE_DARK);
    // Rows start at 57 + 30 * r, so 117 is the Depth row and 147 the one after it.
    EXPECT_EQ (drawnIn (rec, {14, 117, 138, 30}).colour, KV::WHITE_DARK) << "the label";
    EXPECT_EQ (drawnIn (rec, {14, 147, 138, 30}).colour, KV::TEXT_LABEL) << "the next row's label";
    // The row's switch is off: no inner square in its box.
    EXPECT_FALSE (containsRect (rec.fillBoundsIn (ACCENT), juce::Rectangle<float> (250, 127, 10, 10)));
    EXPECT_TRUE (containsRect (rec.fillBoundsIn (ACCENT), juce::Rectangle<float> (250, 157, 10, 10)));
}

TEST (ShortcutOverlay, KeyPressesOnAWaitingBox)
{
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        int timingUp;    // the key Timing up has afterwards
        bool waiting;    // the box still waits
        const char* stored;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // Shift and Alt are ignored on a letter, while Ctrl with a letter assigns nothing. Backspace
    // and Delete clear the key to 0, Delete even with Ctrl held. Escape ends the wait and keeps
    // the old key; Tab, Return and Ctrl+K leave the box waiting. The stored text is the decimal
    // key code, 75 for 'K' and 55 for '7'.
    const Case cases[] = {
        {"K", juce::KeyPress ('K'), 'K', false, "75"},
        {"k as typed", juce::KeyPress ('k'), 'K', false, "75"},
        {"Shift+k", juce::KeyPress ('K', juce::ModifierKeys::shiftModifier, 'K'), 'K', false, "75"},
        {"Alt+k", juce::KeyPress ('k', juce::ModifierKeys::altModifier, 0), 'K', false, "75"},
        {"digit", juce::KeyPress ('7'), '7', false, "55"},
        {"Backspace", juce::KeyPress (juce::KeyPress::backspaceKey), 0, false, "0"},
        {"Delete with Ctrl", juce::KeyPress (juce::KeyPress::deleteKey, ctrl, 0), 0, false, "0"},
        {"Escape", juce::KeyPress (juce::KeyPress::escapeKey), 'S', false, "(none)"},
        {"Tab", juce::KeyPress (juce::KeyPress::tabKey), 'S', true, "(none)"},
        {"Return", juce::KeyPress (juce::KeyPress::returnKey), 'S', true, "(none)"},
        {"Ctrl+K", juce::KeyPress ('k', ctrl, 0), 'S', true, "(none)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Dialog d;
        d.paint();
        EXPECT_FALSE (d.press (c.key)) << "no box waits: the key passes on";

        d.clickBox ("Timing", 1);
        EXPECT_TRUE (d.waiting());
        EXPECT_TRUE (d.overlay.hasKeyboardFocus (false));
        EXPECT_TRUE (d.overlay.isTimerRunning());
        EXPECT_EQ (d.changes, 1) << "a click alone changes nothing";
        const auto rec = d.paint();
        EXPECT_EQ (drawnIn (rec, d.overlay.getSlotArea (3, 1)).glyphs, 3) << "\"...\"";
        EXPECT_EQ (drawnIn (rec, d.overlay.getSlotArea (3, 1)).colour, HIGHLIGHT);
        EXPECT_EQ (rec.fillBoundsIn (HIGHLIGHT.withAlpha (0.15f)).size(), 1u);

        // While a box waits every key of the table is reported as used, even those that assign
        // nothing, so Tab or Return goes no further.
        EXPECT_TRUE (d.press (c.key));
        EXPECT_EQ (d.key ("timing_up"), c.timingUp);
        EXPECT_EQ (d.waiting(), c.waiting);
        EXPECT_EQ (d.overlay.isTimerRunning(), c.waiting);
        EXPECT_EQ (d.stored ("timing_up"), c.stored);
        // The callback runs only when something was stored: 1 is the call from bind(), 2 adds the
        // assignment.
        EXPECT_EQ (d.changes, juce::String (c.stored) == "(none)" ? 1 : 2);
    }
}

TEST (ShortcutOverlay, AKeyBelongsToOneActionAndBothChangesAreStored)
{
    Dialog d;
    d.paint();
    d.clickBox ("Timing", 1);
    // 'w' becomes 'W' (87), the default of Depth up. That action must lose it in the same step,
    // with 0 stored for it.
    EXPECT_TRUE (d.press (juce::KeyPress ('w')));
    EXPECT_EQ (d.key ("timing_up"), 'W');
    EXPECT_EQ (d.key ("depth_up"), 0);
    EXPECT_EQ (d.stored ("timing_up"), "87");
    EXPECT_EQ (d.stored ("depth_up"), "0");
    EXPECT_EQ (d.stored ("enabled"), "(none)");
    // An assignment writes the keys and the row switches, even untouched ones, but not the overall
    // "enabled" value, which the check above finds missing.
    EXPECT_EQ (d.stored ("depth_down_enabled"), "1") << "everything is stored";
    const auto rec = d.paint();
    const auto depthUp = drawnIn (rec, d.overlay.getSlotArea (2, 1));
    EXPECT_EQ (depthUp.glyphs, 1);
    EXPECT_EQ (depthUp.colour, KV::WHITE_DARK) << "\"-\"";

    // Clearing is no assignment: other empty slots stay as they are.
    d.clickBox ("Active", 0);
    // Depth up already has key 0 at this point. The rule of one action per key covers real keys
    // only, so several actions may hold 0 at once.
    d.press (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (d.key ("active"), 0);
    EXPECT_EQ (d.key ("delta"), 'D');
}

TEST (ShortcutOverlay, ModifierPollAssignsShiftOrAltHeldAlone)
{
    struct Case
    {
        const char* what;
        int mods;
        int key;
        const char* stored;
    };
    using M = juce::ModifierKeys;
    // Just one of Shift or Alt held by itself is taken. With two modifiers, or with Ctrl, the poll
    // assigns nothing and the box goes on waiting.
    const Case cases[] = {
        {"nothing held", 0, 'D', "(none)"},
        {"Shift", M::shiftModifier, kv_keys::SHIFT_ALONE, "983041"},
        {"Alt", M::altModifier, kv_keys::ALT_ALONE, "983042"},
        {"Shift+Ctrl", M::shiftModifier | M::ctrlModifier, 'D', "(none)"},
        {"Shift+Alt", M::shiftModifier | M::altModifier, 'D', "(none)"},
        {"Ctrl", M::ctrlModifier, 'D', "(none)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Dialog d;
        d.paint();
        d.clickBox ("Delta", 0);
        EXPECT_EQ (d.overlay.getTimerInterval(), 33);
        d.mods = juce::ModifierKeys (c.mods);
        // The poll is called by hand, so the case needs neither a running message loop nor a wait
        // of 33 ms.
        d.overlay.timerCallback();
        EXPECT_EQ (d.key ("delta"), c.key);
        EXPECT_EQ (d.stored ("delta"), c.stored);
        const bool assigned = juce::String (c.stored) != "(none)";
        EXPECT_EQ (d.waiting(), !assigned);
        EXPECT_EQ (d.overlay.isTimerRunning(), !assigned) << "the poll runs only while a box waits";
    }

    // A hidden dialog (closed with a box waiting) ends the wait instead of assigning.
    Dialog d;
    d.paint();
    d.clickBox ("Delta", 0);
    // Hiding the window leaves the overlay itself visible but no longer showing. Shift is held in
    // the next poll, so without the check for showing it would be assigned to Delta.
    d.window.setVisible (false);
    d.mods = juce::ModifierKeys (M::shiftModifier);
    d.overlay.timerCallback();
    EXPECT_EQ (d.key ("delta"), 'D');
    EXPECT_FALSE (d.waiting());
    EXPECT_FALSE (d.overlay.isTimerRunning());
    EXPECT_EQ (d.stored ("delta"), "(none)");
}

TEST (ShortcutOverlay, AClickElsewhereOrAnAssignmentWithoutAWaitingBoxChangesNothing)
{
    Dialog d;
    d.paint();
    d.clickBox ("Bands", 1);
    EXPECT_TRUE (d.waiting());
    d.click ({100, 130}); // a row label
    EXPECT_FALSE (d.waiting());
    EXPECT_FALSE (d.overlay.isTimerRunning());

    // Called with no box waiting, so there is no slot to receive the key. The count and the
    // missing stored value show that the call also neither stores nor reports.
    d.overlay.assignKey ('Q');
    EXPECT_EQ (d.key ("depth_down"), 'Q');
    EXPECT_EQ (d.changes, 1);
    EXPECT_EQ (d.stored ("depth_down"), "(none)");
}

TEST (ShortcutOverlay, KeyBoxMenuResetsOrClearsAndOutlivesNothing)
{
    Dialog d;
    d.paint();

    // Timing down takes Q from Depth down; Depth down's menu then resets it to Q again.
    d.clickBox ("Timing", 0);
    d.press (juce::KeyPress ('q'));
    ASSERT_EQ (d.key ("depth_down"), 0);

    // Puts a different box into the waiting state, so that the right click on Depth has a wait to
    // end.
    d.clickBox ("Bands", 0);
    d.clickBox ("Depth", 0, true);
    EXPECT_FALSE (d.waiting()) << "a right click ends the wait";
    EXPECT_FALSE (d.overlay.isTimerRunning());
    ASSERT_EQ (d.menus.shown.size(), 1u);
    juce::StringArray texts;
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (d.menus.shown[0].menu); it.next();)
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
        EXPECT_TRUE (it.getItem().isEnabled);
    }
    // The reset item names the default key, not the current one, which is none at this point. Both
    // items are enabled even though the box is already empty.
    EXPECT_EQ (texts.joinIntoString ("|"), "Reset to Default (Q)|Clear");
    // The ids start at 1 because JUCE reports 0 for a menu that was dismissed without a choice.
    EXPECT_EQ (ids, juce::Array<int> ({1, 2}));
    // The menu is anchored to the key box, and its target area is in screen coordinates, hence the
    // conversion from the overlay's own.
    EXPECT_EQ (d.menus.shown[0].options.getTargetScreenArea(), d.overlay.localAreaToGlobal (d.overlay.getSlotArea (2, 0)));

    // Taken after the earlier assignment, which has already reported, so the checks below count
    // only what the menu does.
    const int changes = d.changes;
    d.menus.choose (0);
    EXPECT_EQ (d.key ("depth_down"), 0) << "dismissed";
    EXPECT_EQ (d.changes, changes);

    d.clickBox ("Depth", 0, true);
    d.menus.choose (KV_ShortcutOverlay::RESET_TO_DEFAULT);
    EXPECT_EQ (d.key ("depth_down"), 'Q');
    // A reset differs from a key press here: both actions hold 'Q' (81) afterwards, and both are
    // stored that way.
    EXPECT_EQ (d.key ("timing_down"), 'Q') << "a reset takes the key from nobody";
    EXPECT_EQ (d.stored ("depth_down"), "81");
    EXPECT_EQ (d.stored ("timing_down"), "81");
    EXPECT_EQ (d.changes, changes + 1);

    d.clickBox ("Width", 1, true);
    d.menus.choose (KV_ShortcutOverlay::CLEAR);
    EXPECT_EQ (d.key ("width_up"), 0);
    EXPECT_EQ (d.stored ("width_up"), "0");

    // A menu still open when the dialog goes answers into nothing.
    auto gone = std::make_unique<Dialog>();
    gone->paint();
    gone->clickBox ("Active", 0, true);
    // The callback is moved out first because the recorder that holds it is a member of the dialog
    // and is destroyed with it.
    auto callback = std::move (gone->menus.shown.back().callback);
    gone.reset();
    // Answers the menu with a real choice after the overlay is gone. There is nothing left to
    // compare; the case passes if the callback returns without using the destroyed overlay.
    callback->modalStateFinished (KV_ShortcutOverlay::CLEAR);
}
