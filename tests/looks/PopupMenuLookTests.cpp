/*
 * Checks how LookAndFeelOverlay and LookAndFeelContextMenu size and draw popup menus: items,
 * separators, ticks, icons, section headers, backgrounds and scroll arrows. Sizes are compared as
 * plain numbers. For the rest, a test calls the look's drawing method inside render and measures
 * the image, by single pixels or by the bounds of the ink found with a colour test. The look's
 * scale has to be set before the call, since sizes and insets follow from it. Expected values
 * stand in tables, except text widths, which are measured with the font at run time.
 */
#include "FontManager.h"
#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "LooksTestSupport.h"

using namespace looks_test;

namespace
{
// The height is the final font height, so the tables multiply in the scale themselves: a 14 font
// at scale 2 is asked for as 28.
int textWidth (const juce::String& text, float height)
{
    return FontManager::getRegularFont (height, false).getStringWidth (text);
}

const juce::String itemText ("Copy state");

// One call and its expected result. A standardHeight of 0 stands for no standard height; width and
// height are the exact integers the look has to return.
struct ItemSizeCase
{
    const char* name;
    float s;
    bool separator;
    int standardHeight;
    int width;
    int height;
};

/** Asks a fresh look of the given kind for the ideal size of `itemText` (or a separator) in
    each case. */
template <typename LookType, std::size_t numCases>
void expectItemSizes (const ItemSizeCase (&cases)[numCases])
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new look for each case keeps the scale of one case from reaching the next.
        LookType look;
        look.scale = c.s;
        // No expected size is negative, so an output that the look leaves unwritten fails the
        // comparison.
        int width = -1, height = -1;
        look.getIdealPopupMenuItemSize (itemText, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.width);
        EXPECT_EQ (height, c.height);
    }
}
} // namespace

TEST (PopupMenuLook, ItemSizesOfTheDialogLook)
{
    // In the item rows the height is 1.3 times the font height, rounded, and the width is the text
    // plus twice that height: 14 x 1.3 = 18.2 gives 18 and 36 extra. A standard height of 25 is
    // used as the height itself, while 13 allows a font of only 13 / 1.3 = 10. A separator takes
    // half the standard height, 25 / 2 = 12, or 10 without one.
    const ItemSizeCase cases[] = {
        {"separator, standard 25", 1.0f, true, 25, 50, 12},
        {"separator, no standard", 1.0f, true, 0, 50, 10},
        {"separator at scale 2", 2.0f, true, 0, 101, 10},
        {"item, no standard: 1.3 x font", 1.0f, false, 0, textWidth (itemText, 14.0f) + 36, 18},
        {"item, standard 25", 1.0f, false, 25, textWidth (itemText, 14.0f) + 50, 25},
        {"item, standard 13 caps the font at 10", 1.0f, false, 13, textWidth (itemText, 10.0f) + 26, 13},
        {"item at scale 2", 2.0f, false, 0, textWidth (itemText, 28.0f) + 72, 36},
    };

    expectItemSizes<LookAndFeelOverlay> (cases);
}

TEST (PopupMenuLook, ItemSizesOfTheContextMenuLook)
{
    // Here a standard height limits the font but does not become the item height: 13 gives a font
    // of 13 / 1.3 = 10 and a height of 10 x 1.5 = 15, and 40 leaves the 14 font and its 21 alone.
    // The width again adds twice the height. Unlike in the dialog look, the separator stays 50
    // wide at scale 2.
    const ItemSizeCase cases[] = {
        {"separator", 1.0f, true, 0, 50, 10},
        {"separator, standard 13", 1.0f, true, 13, 50, 6},
        {"separator at scale 2", 2.0f, true, 0, 50, 10},
        {"item: 1.5 x font", 1.0f, false, 0, textWidth (itemText, 14.0f) + 42, 21},
        {"item, standard 13: font 10", 1.0f, false, 13, textWidth (itemText, 10.0f) + 30, 15},
        {"item, standard 40 does not set the height", 1.0f, false, 40, textWidth (itemText, 14.0f) + 42, 21},
        {"item at scale 1.5: 31.5 rounds to even", 1.5f, false, 0, textWidth (itemText, 21.0f) + 64, 32},
        {"item at scale 2", 2.0f, false, 0, textWidth (itemText, 28.0f) + 84, 42},
    };

    expectItemSizes<LookAndFeelContextMenu> (cases);
}

TEST (PopupMenuLook, ContextMenuSeparatorLines)
{
    struct Case
    {
        juce::Rectangle<int> area;
        // The y of the upper, darker row in image coordinates. The halving is an integer division:
        // for y 30 and height 21 it is 30 + 10 - 1 = 39.
        int darkRow;
    };
    // Two one-pixel rows from area.y + area.height / 2 - 1, 4 pixels in from each side.
    const Case cases[] = {{{0, 0, 200, 10}, 4}, {{0, 30, 200, 21}, 39}, {{10, 5, 180, 7}, 7}, {{0, 60, 200, 2}, 60}};

    LookAndFeelContextMenu look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        const auto image =
            render (200, 80, juce::Colour (0xff808080),
                    [&] (juce::Graphics& g) {
                        // The item is a separator, so the texts "x" and "y" must leave no mark;
                        // any ink from them would widen the bounds checked below.
                        look.drawPopupMenuItem (g, c.area, true, true, false, false, false, "x", "y", nullptr, nullptr);
                    });

        const auto left = c.area.getX() + 4;
        // getRight() is one past the last column, so 5 is taken off to stay 4 pixels in: an area
        // 200 wide has lines from column 4 to 195, which is 192 pixels.
        const auto right = c.area.getRight() - 5;
        EXPECT_EQ (inkBounds (image, differsFrom (juce::Colour (0xff808080), 0)),
                   juce::Rectangle<int> (left, c.darkRow, right - left + 1, 2));
        // Black at alpha 0x20 takes the grey 128 down to about 112, and white at 0x10 in the row
        // below lifts it to about 136. Testing opposite ends also shows that the two rows have
        // their full length.
        EXPECT_EQ (image.getPixelAt (left, c.darkRow).getGreen(), blendOverGrey (0x80, 0, (float)0x20 / 255.0f));
        EXPECT_EQ (image.getPixelAt (right, c.darkRow + 1).getGreen(), blendOverGrey (0x80, 255, (float)0x10 / 255.0f));
    }
}

TEST (PopupMenuLook, ContextMenuItemColoursTickIconAndFont)
{
    LookAndFeelContextMenu look;

    // Draws one active "Paste" item over white. The caller may pass fontHeight to learn which font
    // the look chose.
    const auto draw = [&] (juce::Rectangle<int> area, bool highlighted, bool ticked, const juce::Drawable* icon,
                           const juce::Colour* colour, float* fontHeight = nullptr)
    {
        return render (300, 60, juce::Colours::white,
                       [&] (juce::Graphics& g)
                       {
                           look.drawPopupMenuItem (g, area, false, true, highlighted, ticked, false, "Paste", {}, icon,
                                                   colour);
                           // Has to be read after the item is drawn, while the Graphics still
                           // holds the font that the look set last.
                           if (fontHeight != nullptr)
                               *fontHeight = g.getCurrentFont().getHeight();
                       });
    };

    // A highlighted item with its own colour is drawn in the highlighted text colour on the bar.
    const juce::Colour red (0xffff0000);
    const auto highlighted = draw ({0, 0, 300, 21}, true, false, nullptr, &red);
    // The bar starts one pixel inside the area, so (1, 1) has its colour and the corner (0, 0) is
    // still white.
    EXPECT_EQ (highlighted.getPixelAt (1, 1), juce::Colour (0xffe0e0e0));
    EXPECT_EQ (highlighted.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_TRUE (inkBounds (highlighted, [] (juce::Colour c) { return c.getRed() > c.getGreen() + 30; }).isEmpty());
    EXPECT_FALSE (inkBounds (highlighted, darkerThan (0x60)).isEmpty());

    // A ticked item with an icon shows only the icon, at full opacity.
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    icon.setFill (juce::Colours::blue);
    const auto withIcon = draw ({0, 0, 300, 21}, false, true, &icon, nullptr);
    // The area less one pixel on each side is 19 high, and 19 x 5 / 4 = 23.75 is cut to a column
    // 23 wide.
    const juce::Rectangle<int> tickColumn (1, 1, 23, 19);
    // Red below 50 proves the opacity: the same blue at half alpha over white would leave red near
    // 128.
    EXPECT_FALSE (inkBounds (
                      withIcon, [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 50; }, tickColumn)
                      .isEmpty());
    // Blue over white keeps the blue channel at 255 even on soft edges, so a low blue value could
    // come only from a dark tick drawn as well.
    EXPECT_TRUE (inkBounds (
                     withIcon, [] (juce::Colour c) { return c.getBlue() < 0x60; }, tickColumn)
                     .isEmpty());

    // An item in an area only 13 high draws its text at 10; a taller one at 14.
    float fontHeight = 0.0f;
    // The limit is the area height over 1.3: 13 / 1.3 = 10, whereas 40 / 1.3 is above 14 and the
    // normal size stays. The returned images are not needed.
    draw ({0, 0, 300, 13}, false, false, nullptr, nullptr, &fontHeight);
    EXPECT_FLOAT_EQ (fontHeight, 10.0f);
    draw ({0, 0, 300, 40}, false, false, nullptr, nullptr, &fontHeight);
    EXPECT_FLOAT_EQ (fontHeight, 14.0f);
}

TEST (PopupMenuLook, ContextMenuTickColumnPerScale)
{
    struct Case
    {
        float s;
        juce::Rectangle<int> area;
        // At scale 2 the 42 high item leaves 40 inside its one-pixel border, the column is 50
        // wide, and an inset of 11 on each side gives (12, 12, 28, 18).
        juce::Rectangle<int> tickArea; // the column of 5/4 of the item height, inset by int(5.5 s)
    };
    const Case cases[] = {
        {1.0f, {0, 0, 300, 21}, {6, 6, 13, 9}},
        {2.0f, {0, 0, 300, 42}, {12, 12, 28, 18}},
        {1.5f, {0, 10, 300, 32}, {9, 19, 21, 14}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        LookAndFeelContextMenu look;
        look.scale = c.s;
        const auto image =
            render (300, 60, juce::Colours::white,
                    [&] (juce::Graphics& g)
                    { look.drawPopupMenuItem (g, c.area, false, true, false, true, false, {}, {}, nullptr, nullptr); });

        // The item has no text, so all the ink belongs to the tick. The high threshold takes in
        // its faint edge pixels too.
        const auto tick = inkBounds (image, darkerThan (0xf0));
        ASSERT_FALSE (tick.isEmpty());
        EXPECT_TRUE (c.tickArea.expanded (1).contains (tick)) << tick.toString();
        // Nearly filling the box in one direction is enough, because a tick that keeps its
        // proportions need not reach all four sides.
        EXPECT_TRUE (tick.getWidth() >= c.tickArea.getWidth() - 2 || tick.getHeight() >= c.tickArea.getHeight() - 2)
            << tick.toString();
    }
}

TEST (PopupMenuLook, SectionHeadersPerLookAndScale)
{
    struct Case
    {
        const char* name;
        Look look;
        float s;
        // The edges of the text box, with right one past its last column. The dialog's margins
        // stay the same at scale 2, while the menu's left edge moves from 4 to 9.
        int left;
        int right;
    };
    // Area (0, 0, 200, 40): the text box is (x, 0, width, 32), bottom-left.
    const Case cases[] = {
        {"dialog", Look::dialog, 1.0f, 12, 12 + 184},
        {"dialog at scale 2", Look::dialog, 2.0f, 12, 12 + 184},
        {"menu", Look::contextMenu, 1.0f, 4, 4 + 192},
        {"menu at scale 2", Look::contextMenu, 2.0f, 9, 9 + 183},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EachLook looks;
        auto& look = looks[c.look];
        look.scale = c.s;

        const auto image = render (200, 40, juce::Colours::white,
                                   [&] (juce::Graphics& g) {
                                       look.drawPopupMenuSectionHeader (g, {0, 0, 200, 40}, "User Interface Scale");
                                   });
        const auto text = inkBounds (image, darkerThan (0x80));
        ASSERT_FALSE (text.isEmpty());
        EXPECT_GE (text.getX(), c.left);
        // The first letter may start a little inside the box because of its own side bearing, so
        // up to 2 pixels per unit of scale are allowed.
        EXPECT_LE (text.getX(), c.left + (int)(2 * c.s));
        EXPECT_LE (text.getRight(), c.right);
        EXPECT_LE (text.getBottom(), 32);
        // Shows that the text sits at the bottom of the 32 high box: at scale 2 its lowest ink
        // must end between 16 and 32.
        EXPECT_GE (text.getBottom(), 32 - (int)(8 * c.s));
    }
}

TEST (PopupMenuLook, BackgroundsAndScrollArrows)
{
    LookAndFeelOverlay overlay;
    LookAndFeelContextMenu menu;

    for (const auto& [look, background] :
         {std::pair<juce::LookAndFeel*, juce::uint32>{&overlay, 0xfff4f4f4}, {&menu, 0xffffffff}})
    {
        // Starting from red makes a background that is not painted at all fail. The capture look =
        // look is needed because C++17 lambdas cannot capture a structured binding by name.
        const auto filled =
            render (50, 50, juce::Colours::red, [&, look = look] (juce::Graphics& g) { look->drawPopupMenuBackground (g, 50, 50); });
        EXPECT_EQ (filled.getPixelAt (25, 25), juce::Colour (background));

        // Arrows centred, half-width 0.3 h: up with its base at 0.6 h, down with its base at 0.3 h.
        for (const bool up : {true, false})
        {
            const auto image = render (100, 20, juce::Colour (background),
                                       [&, look = look] (juce::Graphics& g) { look->drawPopupMenuUpDownArrow (g, 100, 20, up); });
            const auto arrow = inkBounds (image, darkerThan (0xd8));
            EXPECT_NEAR (arrow.getCentreX(), 50, 1);
            EXPECT_NEAR (arrow.getWidth(), 12, 2);
            EXPECT_NEAR (arrow.getY(), 6, 1);
            EXPECT_NEAR (arrow.getBottom(), 12, 1);
            // Both arrows cover rows 6 to 11 of the 20, so their bounds are alike. Only the place
            // of the base tells them apart: the last row for up, the first for down.
            const auto widestRow = up ? 11 : 6;
            EXPECT_GE (inkBounds (image, darkerThan (0xd8), {0, widestRow, 100, 1}).getWidth(), 9) << up;
        }
    }
}
