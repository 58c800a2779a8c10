/*
 * Calls the toolbar look's drawing and measuring methods directly and checks the pixels, sizes or
 * options that come back. Expected values come from case tables, from reference images drawn in
 * the test itself, or from FontManager's font at the look's scale. Drawing goes through render,
 * which takes a size, a canvas colour and a lambda; the canvas is chosen so that the ink in
 * question stands out from it. A look's scale is a plain field, set before the look is used. Only
 * the text field test opens a window, because it needs real keyboard focus.
 */
#include "FontManager.h"
#include "HeadlessDisplay.h"
#include "HeadlessPeer.h"
#include "LooksTestSupport.h"
#include "toolbar/LookAndFeelToolbar.h"

using namespace looks_test;

namespace
{
// Takes the level as 0 to 255, the unit in which pixels are read back: grey (0x80) hands 128 / 255
// = 0.502 to greyLevel.
juce::Colour grey (int level) { return juce::Colour::greyLevel ((float)level / 255.0f); }

/** A 60 x 200 body (tall, so that its gradients change slowly) drawn alone on a transparent
    image, with the toolbar base colour 0xff666666. */
enum class Drawn
{
    button,
    toggle,
    comboBox
};

// Gives all three components the same size, look and state, then draws just one, so that cases
// differ only in the look method called. Hovering and pressing are passed as arguments, while the
// enabled and toggle states reach the look through the component. A combo box takes neither the
// highlight nor the toggle state, so those flags mean nothing in its cases.
juce::Image drawBody (LookAndFeelToolbar& look, Drawn drawn, bool highlighted, bool down, bool enabled, bool on)
{
    juce::TextButton button;
    juce::ToggleButton toggle;
    juce::ComboBox box;
    // The casts give the braced list a single element type; three different pointer types would
    // not form one.
    for (juce::Component* c : {(juce::Component*)&button, (juce::Component*)&toggle, (juce::Component*)&box})
    {
        c->setSize (60, 200);
        c->setEnabled (enabled);
        c->setLookAndFeel (&look);
    }
    button.setToggleState (on, juce::dontSendNotification);
    toggle.setToggleState (on, juce::dontSendNotification);
    // A toggled text button keeps its body colour; the toggle's caption is hidden.
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::red);
    toggle.setColour (juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    toggle.setColour (juce::TextButton::textColourOnId, juce::Colours::transparentBlack);

    auto image = render (60, 200, juce::Colours::transparentBlack,
                         [&] (juce::Graphics& g)
                         {
                             // Red is passed as the background colour on purpose: the body has to
                             // come out grey, so a look that used this argument would fail the
                             // red-equals-blue check on the probes.
                             if (drawn == Drawn::button)
                                 look.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
                             else if (drawn == Drawn::toggle)
                                 look.drawToggleButton (g, toggle, highlighted, down);
                             else
                                 look.drawComboBox (g, 60, 200, down, 40, 0, 20, 200, box);
                         });
    for (juce::Component* c : {(juce::Component*)&button, (juce::Component*)&toggle, (juce::Component*)&box})
        c->setLookAndFeel (nullptr);
    return image;
}

/** Pixels of the body and the brightness factor (of 0xff666666's 0x66) expected there. */
struct Probe
{
    const char* part;
    juce::Point<int> at;
    // A multiple of 102 (0x66), before the pressed and disabled factors are applied.
    float factor;
    bool outerTop; // the outer rim's top colour, whose alpha (not brightness) halves when disabled
    float tolerance;
};

const Probe probes[] = {
    {"light rim, top", {30, 1}, 1.0f, false, 2.0f},
    {"light rim, left at mid height", {1, 100}, 1.0f + (0.7f - 1.0f) * 99.0f / 196.0f, false, 2.0f},
    {"face, top", {30, 2}, 0.64f, false, 2.0f},
    {"face, bottom", {30, 198}, 0.36f, false, 2.0f},
    {"outer rim, bottom", {30, 199}, 0.34f, false, 2.0f},
    // Near the top of a gradient towards an opaque darker colour: a little darker and more opaque.
    {"outer rim, right near the top", {58, 6}, 0.52f, true, 6.0f},
};
} // namespace

// Multiplies each probe's factor by the state's factor, so one set of probes serves all the
// states. Pressing, or switching a toggle on, darkens the whole body to 0.7; hovering changes
// nothing, and a combo box ignores its pressed button.
TEST (ToolbarLook, BodyShadesPerState)
{
    struct Case
    {
        const char* name;
        Drawn drawn;
        bool highlighted, down, enabled, on;
        float stateFactor;
    };
    const Case cases[] = {
        {"normal", Drawn::button, false, false, true, false, 1.0f},
        {"hovered looks normal", Drawn::button, true, false, true, false, 1.0f},
        {"pressed", Drawn::button, false, true, true, false, 0.7f},
        {"pressed and hovered", Drawn::button, true, true, true, false, 0.7f},
        {"toggled text button keeps its colour", Drawn::button, false, false, true, true, 1.0f},
        {"disabled", Drawn::button, false, false, false, false, 1.0f},
        {"disabled and pressed", Drawn::button, false, true, false, false, 0.7f},
        {"toggle off", Drawn::toggle, false, false, true, false, 1.0f},
        {"toggle on: pressed body", Drawn::toggle, false, false, true, true, 0.7f},
        {"toggle on, disabled", Drawn::toggle, false, false, false, true, 0.7f},
        {"combo box, button down: never pressed", Drawn::comboBox, true, true, true, false, 1.0f},
    };

    LookAndFeelToolbar look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = drawBody (look, c.drawn, c.highlighted, c.down, c.enabled, c.on);

        // A one-pixel transparent margin at the left and top (and the right).
        EXPECT_EQ (image.getPixelAt (0, 100).getAlpha(), 0);
        // These margins are exact zeros: the body's antialiasing must not spill into them.
        EXPECT_EQ (image.getPixelAt (30, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (59, 100).getAlpha(), 0);

        for (const auto& probe : probes)
        {
            SCOPED_TRACE (probe.part);
            const auto pixel = image.getPixelAt (probe.at.x, probe.at.y);
            // Disabling shows in two ways. Most of the body keeps its opacity and halves its
            // brightness: the face's top, disabled and pressed, is 102 x 0.64 x 0.7 x 0.5 = 22.8
            // at alpha 255. The outer rim's top keeps its brightness and halves its alpha to
            // 127.5.
            const auto dimmed = !c.enabled && !probe.outerTop ? 0.5f : 1.0f;
            const auto alpha = !c.enabled && probe.outerTop ? 0.5f : 1.0f;
            // getPixelAt returns the colour with the alpha divided out again, so a
            // half-transparent rim still reads its full brightness here.
            EXPECT_NEAR ((int)pixel.getGreen(), 102.0f * probe.factor * c.stateFactor * dimmed, probe.tolerance);
            EXPECT_NEAR ((int)pixel.getAlpha(), 255.0f * alpha, probe.tolerance);
            // Equal red and blue mean that neither of the two reds supplied in drawBody has
            // reached the body.
            EXPECT_EQ (pixel.getRed(), pixel.getBlue());
        }
    }
}

// Compares each caption with the same text drawn by drawFittedText in the box the look should use:
// one pixel in from the sides and v from the top and bottom. A text button and a toggle go through
// different look methods but must match the same reference.
TEST (ToolbarLook, CaptionsAreShadowedInTheirBox)
{
    struct Case
    {
        const char* name;
        float s;
        int height;
        // The vertical inset. At height 20, 0.3 x 20 = 6 is capped to 4, which leaves a box 12
        // high; at height 10 it is 3, which leaves 4. It does not grow with the scale, so height
        // 40 at scale 2 still has 4.
        int v;
        juce::String text;
    };
    // v = min(4, round(0.3 h)), unscaled. Two-line captions shrink to fit the box height.
    const Case cases[] = {
        {"h 20", 1.0f, 20, 4, "A > B"},
        {"h 10", 1.0f, 10, 3, "A > B"},
        {"h 30, two lines", 1.0f, 30, 4, "Copy state A to B"},
        {"h 40, two lines", 1.0f, 40, 4, "Copy state A to B"},
        {"h 40 at scale 2", 2.0f, 40, 4, "A < B"},
    };

    ScopedDefaultDialogLook defaultLook;
    for (const auto& c : cases)
    {
        for (const auto isToggle : {false, true})
        {
            SCOPED_TRACE (juce::String (c.name) + (isToggle ? ", toggle" : ", text button"));
            LookAndFeelToolbar look;
            look.scale = c.s;
            const auto width = 70;
            // The reference needs this very font and size, or the pixel comparison below would
            // fail on glyph shapes alone.
            const auto font = FontManager::getRegularFont (14.0f * c.s, false);

            juce::TextButton button (c.text);
            juce::ToggleButton toggle (c.text);
            // The shared settings go through the base class, but the drawing calls below need the
            // concrete button types, so both objects are kept.
            juce::Button& b = isToggle ? (juce::Button&)toggle : (juce::Button&)button;
            b.setSize (width, c.height);
            // drawToggleButton paints a body as well as a caption. With a transparent base colour
            // the body leaves no trace, so the toggle can be compared with a drawing of text
            // alone.
            b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

            // Draws the caption in the given colour; the transparent one leaves just the shadow.
            const auto draw = [&] (juce::Colour caption)
            {
                b.setColour (juce::TextButton::textColourOffId, caption);
                return render (width, c.height, juce::Colours::white,
                               [&] (juce::Graphics& g)
                               {
                                   if (isToggle)
                                       look.drawToggleButton (g, toggle, false, false);
                                   else
                                       look.drawButtonText (g, button, false, false);
                               });
            };
            // The text in a colour at a place, as the caption box places it.
            const auto reference = [&] (juce::Colour colour, int x, int y)
            {
                return render (width, c.height, juce::Colours::white,
                               [&] (juce::Graphics& g)
                               {
                                   g.setFont (font);
                                   g.setColour (colour);
                                   g.drawFittedText (c.text, x, y, width - 2, c.height - 2 * c.v,
                                                     juce::Justification::centred, 2);
                               });
            };

            // More than half covered by red, over white or over the shadow alike.
            const auto isRed = [] (juce::Colour p) { return (int)p.getRed() - (int)p.getGreen() > 127; };
            // With coverage a, red over any grey gives red minus green = 255 x a, since the grey
            // adds equally to both channels. The limit of 127 therefore means half coverage
            // whether white or shadow lies beneath, and the shadow cannot widen the caption's
            // bounds.
            const auto captionInk = inkBounds (draw (juce::Colours::red), isRed);
            // Without this, two blank drawings would agree and the comparison below would pass.
            ASSERT_FALSE (captionInk.isEmpty());
            EXPECT_EQ (captionInk, inkBounds (reference (juce::Colours::red, 1, c.v), isRed));

            // The shadow alone: 0x55000000, one pixel right of and below the caption.
            EXPECT_TRUE (
                samePixels (draw (juce::Colours::transparentBlack), reference (juce::Colour (0x55000000), 2, c.v + 1)));
        }
    }
}

// Finds the caption's colour as the highest red and the highest green over the whole image. Over
// black the caption's dark shadow adds nothing, so the peaks belong to the caption. The toggle
// state picks the colour and the enabled state its opacity, independently of each other.
TEST (ToolbarLook, CaptionColourPerToggleAndEnabledState)
{
    struct Case
    {
        const char* name;
        bool toggle, on, enabled;
        juce::uint32 expected; // the brightest caption pixel over black
    };
    const Case cases[] = {
        {"text button off", false, false, true, 0xff00ff00},
        {"text button on", false, true, true, 0xffff0000},
        {"text button disabled", false, false, false, 0x8000ff00},
        {"toggle off", true, false, true, 0xff00ff00},
        {"toggle on", true, true, true, 0xffff0000},
        {"toggle on, disabled", true, true, false, 0x80ff0000},
    };

    ScopedDefaultDialogLook defaultLook;
    LookAndFeelToolbar look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Upright strokes give pixels that are fully covered, so the peak reaches the caption's
        // full colour rather than an antialiased share of it.
        juce::TextButton button ("HHH");
        juce::ToggleButton toggle ("HHH");
        juce::Button& b = c.toggle ? (juce::Button&)toggle : (juce::Button&)button;
        b.setSize (80, 40);
        b.setEnabled (c.enabled);
        b.setToggleState (c.on, juce::dontSendNotification);
        b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff00ff00));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff0000));

        const auto image = render (80, 40, juce::Colours::black,
                                   [&] (juce::Graphics& g)
                                   {
                                       if (c.toggle)
                                           look.drawToggleButton (g, toggle, false, false);
                                       else
                                           look.drawButtonText (g, button, false, false);
                                   });
        // Both channels are kept, so a caption in the wrong colour fails twice: its own channel is
        // too bright and the expected one stays dark.
        int red = 0, green = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
            {
                red = juce::jmax (red, (int)image.getPixelAt (x, y).getRed());
                green = juce::jmax (green, (int)image.getPixelAt (x, y).getGreen());
            }
        // The alpha stands for the blend over black: 0x8000ff00 expects a green of 255 x 128 / 255
        // = 128 and a red of 0.
        const juce::Colour expected (c.expected);
        EXPECT_NEAR (red, expected.getRed() * expected.getFloatAlpha(), 4.0f);
        EXPECT_NEAR (green, expected.getGreen() * expected.getFloatAlpha(), 4.0f);
    }
}

// Covers two separate rules. A text item's height is 21 x scale, rounded (1.25 gives 26.25, so
// 26), and the standard height offered is ignored. A separator is 50 wide and half the standard
// height, or 10 high when that is zero or negative, whatever the scale.
TEST (ToolbarLook, MenuItemSizes)
{
    const juce::String text ("Vinyl Step 1 L-R");
    struct Case
    {
        float s;
        bool separator;
        int standardHeight;
        int width; // of a separator; text items are text width + 2 x height
        int height;
    };
    const Case cases[] = {
        {1.0f, false, 0, 0, 21},  {1.25f, false, 13, 0, 26}, {1.5f, false, 40, 0, 32}, {2.0f, false, 0, 0, 42},
        {1.0f, true, 25, 50, 12}, {2.0f, true, 30, 50, 15},  {1.0f, true, 0, 50, 10},  {1.5f, true, -4, 50, 10},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.s) + (c.separator ? " separator, standard " : " item, standard ") +
                      juce::String (c.standardHeight));
        LookAndFeelToolbar look;
        look.scale = c.s;
        // Both start at a value no case expects, so an output the look leaves unset shows up as a
        // failure.
        int width = -1, height = -1;
        look.getIdealPopupMenuItemSize (text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (height, c.height);
        EXPECT_EQ (width, c.separator
                              ? c.width
                              : FontManager::getRegularFont (14.0f * c.s, false).getStringWidth (text) + 2 * c.height);
    }
}

// A separator is a dark row with a light row beneath it. The item is drawn in the middle of a
// larger canvas, so a rule that left its item would show up in the ink bounds.
TEST (ToolbarLook, SeparatorRulesStayInsideTheirItem)
{
    struct Case
    {
        float s;
        int itemHeight;
        int firstRow; // -1: nothing drawn
        int numRows;
    };
    // Rows from the top of an item at y = 20: floor(h / 2) - 1 dropped, never fewer than 0.
    const Case cases[] = {{1.0f, 10, 24, 2}, {2.0f, 10, 24, 2}, {1.0f, 2, 20, 2}, {1.0f, 1, 20, 1}, {1.0f, 0, -1, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.itemHeight) + " high at scale " + juce::String (c.s));
        LookAndFeelToolbar look;
        look.scale = c.s;
        // The active, highlighted, ticked and sub-menu flags are all set and texts are given. The
        // exact ink bounds below prove that a separator pays no attention to them.
        const auto image = render (200, 60, grey (0x80),
                                   [&] (juce::Graphics& g) {
                                       look.drawPopupMenuItem (g, {0, 20, 200, c.itemHeight}, true, true, true, true,
                                                               true, "x", "y", nullptr, nullptr);
                                   });
        const auto ink = inkBounds (image, differsFrom (grey (0x80), 0));
        if (c.firstRow < 0)
        {
            EXPECT_TRUE (ink.isEmpty());
            continue;
        }

        // The rule is inset equally on both sides: at scale 1 it is 200 - 30 = 170 wide, at scale
        // 2 it is 200 - 62 = 138.
        const auto inset = c.s == 1.0f ? 15 : 31;
        EXPECT_EQ (ink, juce::Rectangle<int> (inset, c.firstRow, 200 - 2 * inset, c.numRows));
        // Black at 0x33 is a fifth, which takes 128 down to about 102; the white row at 0x22 lifts
        // it to about 145.
        EXPECT_EQ (image.getPixelAt (inset, c.firstRow).getGreen(), blendOverGrey (0x80, 0, (float)0x33 / 255.0f));
        if (c.numRows == 2)
        {
            EXPECT_EQ (image.getPixelAt (inset, c.firstRow + 1).getGreen(),
                       blendOverGrey (0x80, 255, (float)0x22 / 255.0f));
        }
    }
}

// Draws single menu rows and looks for ink in separate regions: the icon column, the text region
// and the right end, where a shortcut or a sub-menu arrow goes. Text must start at the same x
// whatever else the row shows.
TEST (ToolbarLook, MenuRowsTextColumnTickIconAndShortcut)
{
    LookAndFeelToolbar look;
    const auto background = look.findColour (juce::PopupMenu::backgroundColourId);
    juce::DrawableRectangle icon;
    // The blue square can be told from both the white tick and the text by its colour.
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    icon.setFill (juce::Colours::blue);

    struct Row
    {
        const char* name;
        bool active, highlighted, ticked, subMenu, withIcon;
        juce::String shortcut;
    };
    const auto draw = [&] (const Row& row)
    {
        // The canvas has the menu's own background colour, because a row that is not highlighted
        // has to leave it visible.
        return render (240, 21, background,
                       [&] (juce::Graphics& g)
                       {
                           look.drawPopupMenuItem (g, {0, 0, 240, 21}, false, row.active, row.highlighted, row.ticked,
                                                   row.subMenu, "Wide", row.shortcut, row.withIcon ? &icon : nullptr,
                                                   nullptr);
                       });
    };

    // Every row's text starts after the icon column: 1 + floor(5 x 19 / 4) = 24.
    const juce::Rectangle<int> textRegion (24, 0, 120, 21);
    // Rows 0, 1 and 5 are also used by index below, as the plain, ticked and ticked-with-icon
    // rows. Add new rows at the end, or change those indices too.
    const Row rows[] = {
        {"plain", true, false, false, false, false, {}},
        {"ticked", true, false, true, false, false, {}},
        {"icon", true, false, false, false, true, {}},
        {"sub-menu", true, false, false, true, false, {}},
        {"highlighted", true, true, false, false, false, {}},
        {"ticked icon", true, false, true, false, true, {}},
        {"empty shortcut", true, false, false, false, false, ""},
    };
    const auto white = brighterThan (0xc0);
    // The plain row sets the reference. Its first bright pixel may lie up to 3 pixels right of 24,
    // because a glyph does not begin exactly at its origin.
    const auto textLeft = inkBounds (draw (rows[0]), white, textRegion).getX();
    EXPECT_GE (textLeft, 24);
    EXPECT_LE (textLeft, 27);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto image = draw (row);
        EXPECT_EQ (inkBounds (image, white, textRegion).getX(), textLeft);
        // Nothing beyond the text (no shortcut) unless there is a sub-menu arrow.
        EXPECT_EQ (inkBounds (image, white, {150, 0, 90, 21}).isEmpty(), !row.subMenu);
    }

    // A ticked row with an icon shows only the icon; without an icon the tick.
    const juce::Rectangle<int> iconColumn (1, 1, 23, 19);
    EXPECT_TRUE (inkBounds (draw (rows[5]), white, iconColumn).isEmpty());
    EXPECT_FALSE (inkBounds (
                      draw (rows[5]), [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 60; }, iconColumn)
                      .isEmpty());
    EXPECT_FALSE (inkBounds (draw (rows[1]), white, iconColumn).isEmpty());

    // A shortcut is drawn right-aligned in the text region.
    EXPECT_FALSE (
        inkBounds (draw ({"shortcut", true, false, false, false, false, "Ctrl+S"}), white, {150, 0, 90, 21}).isEmpty());

    // A highlighted inactive row is filled; its text is the highlighted text colour at alpha 0.3.
    const auto inactive = draw ({"highlighted, inactive", false, true, false, false, false, {}});
    const auto fill = background.overlaidWith (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
    EXPECT_TRUE (nearColour (inactive.getPixelAt (1, 1), fill, 1));
    EXPECT_TRUE (nearColour (background, inactive.getPixelAt (0, 0), 0));
    // Text at 0.3 reaches fill + 0.3 x (255 - fill): a fill of 100, for example, would give about
    // 146. The text is blended over the fill, not over the menu's background.
    EXPECT_NEAR (brightestLevel (inactive, textRegion), blendOverGrey (fill.getGreen(), 255, 0.3f), 3);
}

TEST (ToolbarLook, MenuBackgroundAndSectionHeader)
{
    LookAndFeelToolbar look;
    // The red canvas would show wherever the background failed to cover it. The header is drawn
    // second, as it lies on top of the menu.
    const auto image = render (100, 60, juce::Colours::red,
                               [&] (juce::Graphics& g)
                               {
                                   look.drawPopupMenuBackground (g, 100, 60);
                                   look.drawPopupMenuSectionHeader (g, {0, 20, 100, 40}, "Presets");
                               });
    // Rim: black at 0.2 around, white at 0.2 over the top and left edges (half-pixel lines).
    const auto menu = juce::Colour (0xff323232);
    EXPECT_TRUE (nearColour (image.getPixelAt (50, 10), menu, 0));
    // The right edge has only the dark line: 50 x 0.8 = 40. The top and left edges also carry the
    // light one, so they are checked just for being brighter than the edges opposite.
    EXPECT_TRUE (nearColour (image.getPixelAt (99, 10), menu.overlaidWith (juce::Colours::black.withAlpha (0.2f)), 1));
    EXPECT_GT (image.getPixelAt (50, 0).getGreen(), image.getPixelAt (50, 59).getGreen());
    EXPECT_GT (image.getPixelAt (0, 10).getGreen(), image.getPixelAt (99, 10).getGreen());

    // Bold 0xffdddddd, bottom-left in the upper three quarters, 4 x scale in.
    const auto header = inkBounds (image, brighterThan (0xc0), {1, 20, 98, 40});
    ASSERT_FALSE (header.isEmpty());
    EXPECT_GE (header.getX(), 4);
    EXPECT_LE (header.getX(), 6);
    EXPECT_LE (header.getBottom(), 20 + 30);
    EXPECT_GE (header.getBottom(), 20 + 30 - 6);
    EXPECT_NEAR (brightestLevel (image, header), 0xdd, 2);
}

// First checks where the look puts the box's label at several scales, then how it draws the body,
// which popup colour it ends up with and which options it hands to the popup.
TEST (ToolbarLook, ComboBoxTextBodyPopupColourAndOptions)
{
    struct Case
    {
        float s;
        juce::Rectangle<int> label;
    };
    // The left inset grows with the scale while the single pixel above and below does not: 30 - 2
    // = 28 throughout. At scale 2 the inset is 17, not 2 x 8, so the rounded value of scale 1 must
    // not simply be multiplied.
    const Case cases[] = {{1.0f, {8, 1, 184, 28}}, {1.5f, {12, 1, 176, 28}}, {2.0f, {17, 1, 167, 28}}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        LookAndFeelToolbar look;
        look.scale = c.s;
        juce::ComboBox box;
        box.setSize (200, 30);
        juce::Label label;
        look.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), c.label);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f * c.s);
    }

    LookAndFeelToolbar look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (120, 24);
    box.addItemList ({"Default", "Vinyl", "Wide"}, 1);
    // The selection matters later: the popup options have to leave it out.
    box.setSelectedId (3, juce::dontSendNotification);
    box.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff102030));

    // The body of a plain button of the same size: no arrow, not pressed with the button down.
    juce::TextButton button;
    button.setLookAndFeel (&look);
    button.setSize (120, 24);
    const auto comboImage =
        render (120, 24, juce::Colours::white,
                [&] (juce::Graphics& g) { look.drawComboBox (g, 120, 24, true, 90, 0, 30, 24, box); });
    const auto buttonImage =
        render (120, 24, juce::Colours::white,
                [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, juce::Colours::red, false, false); });
    EXPECT_TRUE (samePixels (comboImage, buttonImage));
    // The colour was set on the box, not on the look, so the look has to take it over from the box
    // it serves.
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff102030));

    juce::Label text;
    text.setSize (100, 22);
    const auto options = look.getOptionsForComboBoxPopupMenu (box, text);
    // Zero means no item, although item 3 is selected. JUCE's stock looks pass the selected id
    // here, which scrolls the popup to it.
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    EXPECT_EQ (options.getTargetComponent(), &box);
    // The item height comes from the label, 22 high, and not from the box, 24 high.
    EXPECT_EQ (options.getStandardItemHeight(), 22);
    box.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
}

// Lays out a long tip to check its wrapping, then expects the tooltip's bounds to be that layout's
// size plus fixed paddings, placed right of and below the pointer.
TEST (ToolbarLook, TooltipPlacementSizeAndLineWidth)
{
    const juce::String tip ("Copies the current state to the other slot, so that A and B hold the same settings and "
                            "can be compared from there while you keep editing one of them.");
    struct Case
    {
        float s;
        int offset, extraWidth, extraHeight, maxLine;
    };
    // At scale 2 every number is one more than twice that of scale 1 (21 against 10, 721 against
    // 360), so the look must scale first and round last.
    const Case cases[] = {{1.0f, 10, 16, 8, 360}, {1.5f, 15, 24, 12, 540}, {2.0f, 21, 33, 17, 721}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        LookAndFeelToolbar look;
        look.scale = c.s;
        const auto layout = look.layoutTooltipText (tip, juce::Colours::black);
        EXPECT_LE (layout.getWidth(), (float)c.maxLine);
        // The lower bound makes sure that the lines really fill the width allowed; a layout
        // wrapped far too early would pass the upper bound alone.
        EXPECT_GT (layout.getWidth(), 0.6f * (float)c.maxLine);
        EXPECT_GE (layout.getNumLines(), 2);

        // Never flipped nor kept inside the parent area, even at its bottom-right corner.
        const auto bounds = look.getTooltipBounds (tip, {1900, 1070}, {0, 0, 1920, 1080});
        EXPECT_EQ (bounds,
                   juce::Rectangle<int> (1900 + c.offset, 1070 + c.offset, (int)layout.getWidth() + c.extraWidth,
                                         (int)layout.getHeight() + c.extraHeight));
    }

    // Drawn: background, one-pixel outline, centred text.
    LookAndFeelToolbar look;
    const auto image =
        render (200, 40, juce::Colours::red, [&] (juce::Graphics& g) { look.drawTooltip (g, "Undo", 200, 40); });
    // Black at 0x4c over white leaves 255 - 76 = 179, so the outline is blended with the tooltip's
    // own white and not with the red canvas.
    EXPECT_TRUE (
        nearColour (image.getPixelAt (0, 0), juce::Colours::white.overlaidWith (juce::Colour (0x4c000000)), 1));
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::white);
    const auto text = inkBounds (image, darkerThan (0x80), {1, 1, 198, 38});
    EXPECT_NEAR (text.getCentreX(), 100, 2);
    EXPECT_NEAR (text.getCentreY(), 20, 3);
}

// Covers how many lines a label may use, where its shadow falls and what remains of it during
// editing.
TEST (ToolbarLook, LabelLinesShadowAndEditing)
{
    LookAndFeelToolbar look;
    struct Case
    {
        int height;
        int lines;
    };
    // max(1, trunc(h / 14)) lines: a label lower than its font still draws one.
    const Case cases[] = {{10, 1}, {27, 1}, {29, 2}, {60, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        juce::Label label ({}, "Vinyl Step One Left Right Wide Compact");
        label.setSize (90, c.height);
        const auto image =
            render (90, c.height, juce::Colours::black, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
        // Ink over n lines is 14 x (n - 1) plus the height of the letters. With letters about 11
        // high, two lines make 25, and 25 / 14 = 1.8 rounds to 2.
        const auto ink = inkBounds (image, brighterThan (0x80));
        ASSERT_FALSE (ink.isEmpty());
        // Lines of 14-pixel type are 14 pixels apart.
        EXPECT_EQ (juce::roundToInt ((float)ink.getHeight() / 14.0f), c.lines) << ink.toString();
    }

    // The shadow lies exactly under the text: over white, no pixel shows it beside the text.
    juce::Label label ({}, "HH");
    label.setSize (60, 20);
    // A transparent text colour removes the text but not its shadow, which is drawn in a colour of
    // its own.
    label.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    const auto shadowOnly =
        render (60, 20, juce::Colours::white, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    label.setColour (juce::Label::textColourId, juce::Colours::red);
    const auto shown = render (60, 20, juce::Colours::white, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    EXPECT_EQ (inkBounds (shadowOnly, darkerThan (250)),
               inkBounds (shown, [] (juce::Colour p) { return p.getRed() > p.getGreen() + 30; }));

    // While edited, only the background.
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff336699));
    label.setEditable (true);
    label.showEditor();
    // Without an open editor the text would be drawn as usual, so the check below would say
    // nothing about editing.
    ASSERT_TRUE (label.isBeingEdited());
    EXPECT_TRUE (
        inkBounds (render (60, 20, juce::Colours::black, [&] (juce::Graphics& g) { look.drawLabel (g, label); }),
                   differsFrom (juce::Colour (0xff336699), 0))
            .isEmpty());
}

// Draws one editor in four successive states: unfocused, focused, read-only and disabled. Each
// step builds on the one before, so their order matters.
TEST (ToolbarLook, TextFieldOutlinePerFocusReadOnlyAndEnabledState)
{
    lumbra_test::ensureHeadlessDisplay();
    LookAndFeelToolbar look;
    lumbra_test::HeadlessWindow window;
    window.setBounds (0, 0, 200, 100);
    juce::TextEditor editor;
    // The editor keeps this look until it is destroyed, so the look must stay declared before the
    // editor in order to outlive it.
    editor.setLookAndFeel (&look);
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 100, 30);
    // JUCE gives keyboard focus only to a component that is showing, so the window has to be on
    // the desktop before grabKeyboardFocus is called.
    window.addToDesktop (0);

    const auto draw = [&]
    {
        return render (100, 30, grey (0x80),
                       [&] (juce::Graphics& g)
                       {
                           look.fillTextEditorBackground (g, 100, 30, editor);
                           look.drawTextEditorOutline (g, 100, 30, editor);
                       });
    };

    // Kept as the reference for the read-only state further down.
    const auto unfocused = draw();
    // A white rounded field with a bevel and a transparent one-pixel outline.
    EXPECT_EQ (unfocused.getPixelAt (50, 15), juce::Colours::white);
    EXPECT_LT (unfocused.getPixelAt (50, 0).getGreen(), 0xf8);
    EXPECT_GT (unfocused.getPixelAt (50, 1).getGreen(), 0xb4);

    editor.grabKeyboardFocus();
    ASSERT_TRUE (editor.hasKeyboardFocus (true));
    const auto focused = draw();
    // Two pixels of 0xff666666 (under the bevel) around a focused editable field.
    EXPECT_LE (focused.getPixelAt (50, 1).getGreen(), 0x66);
    // The second row tells the states apart: above 0xb4 without focus, between 0x46 and 0x66 with
    // it.
    EXPECT_GT (focused.getPixelAt (50, 1).getGreen(), 0x46);

    editor.setReadOnly (true);
    // The editor still has the focus, so the missing outline is due to the read-only state and not
    // to lost focus.
    ASSERT_TRUE (editor.hasKeyboardFocus (true));
    EXPECT_TRUE (samePixels (draw(), unfocused));

    // Editable again, so that the disabled state is the only thing that can suppress the outline
    // and bevel.
    editor.setReadOnly (false);
    editor.setEnabled (false);
    const auto disabled = draw();
    // The edges match the centre exactly: a disabled field is flat, with neither bevel nor outline
    // at these points.
    EXPECT_EQ (disabled.getPixelAt (50, 0), disabled.getPixelAt (50, 15));
    EXPECT_EQ (disabled.getPixelAt (0, 15), disabled.getPixelAt (50, 15));
}
