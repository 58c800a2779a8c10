// The theme menu: its entries, their size, name, tick and swatches at scales 1 and 2, the
// menu results, and the derived menu colours.

#include "DrawRecorder.h"
#include "LookAndFeelContextMenu.h"
#include "assets/KV_Palette.h"
#include "themes/ThemeMenu.h"

#include <gtest/gtest.h>

namespace
{
// The iterator is advanced by hand, so the order is fixed: the section header first, then ten
// entries, then the end. Ids follow that order, 1001 for Classic up to 1010 for Copper, and
// nameForId must turn each id back into the same name, because an id is what a popup menu hands
// back as its result.
TEST (ThemeMenu, TheTenThemesWithTheirIdsAndSwatches)
{
    const std::pair<const char*, size_t> expected[] = {{"Classic", 5}, {"Fire & Ice", 3}, {"Clean", 3}, {"Nordic", 3},
                                                       {"Pellic", 4},  {"Metal", 2},      {"Retro", 3}, {"Midnight", 3},
                                                       {"Forest", 3},  {"Copper", 3}};
    juce::LookAndFeel_V4 tickLook;
    const auto menu = ThemeMenu::build ("Midnight", 1.0f, &tickLook);
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSectionHeader);
    EXPECT_EQ (it.getItem().text, "Color Themes");
    for (size_t i = 0; i < 10; ++i)
    {
        ASSERT_TRUE (it.next());
        const auto& item = it.getItem();
        EXPECT_EQ (item.itemID, 1001 + (int)i);
        EXPECT_EQ (item.text, expected[i].first);
        // An entry without a ThemeMenuItem gives nullptr here, and the ASSERT below then stops the
        // test before the pointer is used.
        auto* entry = dynamic_cast<ThemeMenuItem*> (item.customComponent.get());
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->getSwatches().size(), expected[i].second) << expected[i].first;
        EXPECT_EQ (entry->isSelected(), juce::String (expected[i].first) == "Midnight");
        EXPECT_EQ (ThemeMenu::nameForId (1001 + (int)i), expected[i].first);
    }
    EXPECT_FALSE (it.next());

    // A stored name that is no theme's (wrong case included) ticks nothing.
    for (const char* stored : {"classic", "Sunset", ""})
    {
        const auto other = ThemeMenu::build (stored, 1.0f, &tickLook);
        juce::PopupMenu::MenuItemIterator entries (other);
        while (entries.next())
        {
            // The section header passes through this loop too. It carries no ThemeMenuItem, so a
            // null cast is accepted rather than failed.
            auto* entry = dynamic_cast<ThemeMenuItem*> (entries.getItem().customComponent.get());
            EXPECT_TRUE (entry == nullptr || !entry->isSelected()) << stored;
        }
    }
    // 1000 and 1011 are the neighbours just outside 1001 to 1010, and 0 is what a JUCE popup menu
    // returns when it is dismissed without a choice.
    for (int id : {0, 1000, 1011, -1})
        EXPECT_TRUE (ThemeMenu::nameForId (id).isEmpty()) << id;
}

TEST (ThemeMenu, EntriesAtScalesOneAndTwo)
{
    juce::LookAndFeel_V4 tickLook;
    for (const float s : {1.0f, 2.0f})
    {
        ThemeMenuItem item ("Classic", {KV::YELLOW, KV::BLUE, KV::PURPLE, KV::RED, KV::GREEN}, true, s, &tickLook);
        int w = 0, h = 0;
        item.getIdealSize (w, h);
        EXPECT_EQ (w, (int)(220 * s));
        EXPECT_EQ (h, (int)(22 * s));
        item.setSize (w, h);

        const auto areas = item.swatchAreas();
        ASSERT_EQ (areas.size(), 5u);
        // At scale 2 the item is 440 x 44 and e is 32, so the swatches start at x 240, 272, 304,
        // 336 and 368, all at y (44 - 32) / 2 = 6. They touch without gaps, and the last ends at
        // 400, inside the item.
        const int e = (int)(16 * s);
        for (size_t i = 0; i < areas.size(); ++i)
            EXPECT_EQ (areas[i], juce::Rectangle<int> ((int)(120 * s) + (int)i * e, (h - e) / 2, e, e)) << s;

        const auto drawing = editorbase_test::recordDrawing ([&] (juce::Graphics& g) { item.paint (g); });
        EXPECT_EQ (drawing.fillBoundsIn (KV::PURPLE).size(), 1u);
        // The tick: inside its 8 x s box at 10 x s, in the label colour; the name from 25 x s.
        const auto ticks = drawing.fillBoundsIn (KV::TEXT_LABEL);
        // Exactly one fill also shows that the name's glyphs, drawn in the same pass, are not
        // counted as fills. The count must hold before ticks[0] is read.
        ASSERT_EQ (ticks.size(), 1u);
        const juce::Rectangle<float> box (10 * s, (h - 8 * s) * 0.5f, 8 * s, 8 * s);
        EXPECT_TRUE (box.expanded (0.01f).contains (ticks[0])) << ticks[0].toString();
        ASSERT_FALSE (drawing.glyphs.empty());
        EXPECT_NEAR (drawing.glyphs.front().origin.x, 25 * s, 1.0f);
        EXPECT_NEAR (drawing.glyphs.front().font.getHeight(), 14 * s, 0.01f);
    }

    // Not selected: no tick; at scale 2 the swatches are 32 wide from x 240.
    ThemeMenuItem metal ("Metal", {KV::RED, KV::BLACK}, false, 2.0f, &tickLook);
    metal.setSize (440, 44);
    EXPECT_EQ (metal.swatchAreas().front(), juce::Rectangle<int> (240, 6, 32, 32));
    const auto drawing = editorbase_test::recordDrawing ([&] (juce::Graphics& g) { metal.paint (g); });
    // Neither swatch uses the label colour, so a fill in it could only be the tick.
    EXPECT_TRUE (drawing.fillBoundsIn (KV::TEXT_LABEL).empty());
}

TEST (ThemeMenu, TheDerivedMenuColours)
{
    const juce::Colour background (0xff1f1f1f);
    // With brighter (0.1f) each channel 31 becomes 255 - 224 / 1.1, cut to 51, so m is 0xff333333.
    // The highlight is derived from m and not from the background: 255 - 204 / 1.15, cut to 77.
    const auto m = ThemeMenu::menuBackground (background);
    EXPECT_EQ (m, background.brighter (0.1f));
    EXPECT_EQ (ThemeMenu::menuHighlight (m), m.brighter (0.15f));

    LookAndFeelContextMenu look;
    // Red is no shade of m, so finding it again shows that the highlight is taken from the
    // argument and not worked out from the menu background.
    ThemeMenu::applyContextMenuColours (look, m, juce::Colours::red);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), m);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colours::red);
    for (int id :
         {juce::PopupMenu::textColourId, juce::PopupMenu::headerTextColourId, juce::PopupMenu::highlightedTextColourId})
        EXPECT_EQ (look.findColour (id), juce::Colour (0xffffffff)) << std::hex << id;
}
} // namespace
