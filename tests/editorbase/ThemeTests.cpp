// The ten colour themes slot by slot, the active theme COLORS from start-up on, the theme
// record's in-place copy, and the selected-theme value shared by the open editors.

#include "assets/KV_Palette.h"
#include "themes/LumbraSharedTheme.h"
#include "themes/Themes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace
{
// Read while this file starts up, before main: COLORS must already be Classic then, whichever
// file of the program starts up first.
const juce::Colour accentAtStartUp = COLORS.getColour (0);
// C++ leaves the start-up order of globals in different source files open, so these copies come
// out right only if COLORS is ready at its first use. They are snapshots: later changes to COLORS
// don't reach them, and ColorsIsClassicFromStartUpOn can check them whenever it runs.
const juce::Colour depthAtStartUp = COLORS[LumbraColor::depth];
const juce::String nameAtStartUp = COLORS.getName();

// Slot 36 of all ten themes. It is written as a number here so that the expectation doesn't come
// from the theme code being tested.
const juce::Colour THEME_BG (0xff1a1f23u);

struct ExpectedTheme
{
    const char* name;
    // The factory itself, so that a test can call it directly and compare its result with what
    // createAll and createByName give.
    LumbraTheme (*create)();
    // Too many entries would not compile, but too few would: the rest become default colours,
    // which are transparent black. A row that is one colour short therefore shows up as a failure
    // at slot 36 and at each slot after the gap whose colour differs from its neighbour's.
    std::array<juce::Colour, 37> colours;
};

// The themes as they must be, slot by slot (slot k is entry k), in menu order.
const std::vector<ExpectedTheme>& expectedThemes()
{
    using namespace KV;
    // Built on the first call, which comes from a test body and so after start-up. Count entries,
    // not rows, to find a slot: most themes wrap after eight, but Metal's second row holds only
    // seven, so its third row starts at slot 15. Bare names such as RED come from KV, while
    // ME::RED is a different constant in a nested namespace.
    static const std::vector<ExpectedTheme> all = {
        {"Classic", &Themes::createClassic,
         {{RED, RED_DARK, WHITE, TEXT_LABEL, GREEN, GREEN_DARK, RED, RED_DARK,
          BLUE, BLUE_DARK, PURPLE, PURPLE_DARK, YELLOW, YELLOW_DARK, YELLOW_DARK, YELLOW_DARK,
          YELLOW_DARK, YELLOW, YELLOW, BLUE, BLUE_DARK, BLUE, BLUE, PURPLE,
          PURPLE_DARK, PURPLE, PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, YELLOW, YELLOW_DARK, THEME_BG}}},
        {"Fire & Ice", &Themes::createFireAndIce,
         {{WHITE, WHITE_DARK, WHITE, WHITE_DARK, BLUE, BLUE_DARK, RED, RED_DARK,
          BLUE, BLUE_DARK, RED, RED_DARK, YELLOW, YELLOW_DARK, YELLOW_DARK, YELLOW_DARK,
          YELLOW_DARK, YELLOW, YELLOW, BLUE, BLUE_DARK, BLUE, BLUE, PURPLE,
          PURPLE_DARK, PURPLE, PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Clean", &Themes::createClean,
         {{RED, RED_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, YELLOW, YELLOW_DARK, YELLOW_DARK, YELLOW_DARK,
          YELLOW_DARK, YELLOW, YELLOW, BLUE, BLUE_DARK, BLUE, BLUE, PURPLE,
          PURPLE_DARK, PURPLE, PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Nordic", &Themes::createNordic,
         {{WHITE, WHITE_DARK, BG, BG, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, NO::YELLOW, NO::YELLOW_DARK, NO::YELLOW_DARK, NO::YELLOW_DARK,
          NO::YELLOW_DARK, NO::YELLOW, NO::YELLOW, NO::BLUE, NO::BLUE_DARK, NO::BLUE, NO::BLUE, NO::PURPLE,
          NO::PURPLE_DARK, NO::PURPLE, NO::PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Pellic", &Themes::createPellic,
         {{PL::BEIGE, PL::BEIGE_DARK, BG, BG, PL::BEIGE, PL::BEIGE_DARK, WHITE, WHITE_DARK,
          PL::BEIGE, PL::BEIGE_DARK, WHITE, WHITE_DARK, PL::RED, PL::RED_DARK, PL::RED_DARK, PL::RED_DARK,
          PL::RED_DARK, PL::RED, PL::RED, PL::BROWN, PL::BROWN_DARK, PL::BROWN, PL::BROWN, PL::TEAL,
          PL::TEAL_DARK, PL::TEAL, PL::TEAL, PL::BEIGE_DARK, PL::BEIGE, PL::BEIGE, PL::BEIGE, PL::BEIGE_DARK,
          PL::BEIGE, PL::BEIGE, PL::BEIGE, PL::BEIGE_DARK, THEME_BG}}},
        {"Metal", &Themes::createMetal,
         {{RED, RED_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, ME::TERRACOTTA, ME::TERRACOTTA_DARK, ME::TERRACOTTA_DARK,
          ME::TERRACOTTA_DARK, ME::TERRACOTTA_DARK, BLACK, ME::TERRACOTTA, ME::MAUVE, ME::MAUVE_DARK, BLACK,
          ME::MAUVE, ME::RED, ME::RED_DARK, BLACK, ME::RED, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Retro", &Themes::createRetro,
         {{MP::ORANGE, MP::ORANGE_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, MP::GOLD, MP::GOLD_DARK, MP::GOLD_DARK, MP::GOLD_DARK,
          MP::GOLD_DARK, MP::GOLD, MP::GOLD, MP::TEAL, MP::TEAL_DARK, MP::TEAL, MP::TEAL, MP::ORANGE,
          MP::ORANGE_DARK, MP::ORANGE, MP::ORANGE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Midnight", &Themes::createMidnight,
         {{MN::PINK, MN::PINK_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, MN::VIOLET, MN::VIOLET_DARK, MN::VIOLET_DARK, MN::VIOLET_DARK,
          MN::VIOLET_DARK, MN::VIOLET, MN::VIOLET, MN::CYAN, MN::CYAN_DARK, MN::CYAN, MN::CYAN, MN::PINK,
          MN::PINK_DARK, MN::PINK, MN::PINK, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Forest", &Themes::createForest,
         {{FO::BROWN, FO::BROWN_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, FO::MOSS, FO::MOSS_DARK, FO::MOSS_DARK, FO::MOSS_DARK,
          FO::MOSS_DARK, FO::MOSS, FO::MOSS, FO::SAGE, FO::SAGE_DARK, FO::SAGE, FO::SAGE, FO::BROWN,
          FO::BROWN_DARK, FO::BROWN, FO::BROWN, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Copper", &Themes::createCopper,
         {{CO::COPPER, CO::COPPER_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, CO::BRASS, CO::BRASS_DARK, CO::BRASS_DARK, CO::BRASS_DARK,
          CO::BRASS_DARK, CO::BRASS, CO::BRASS, CO::PATINA, CO::PATINA_DARK, CO::PATINA, CO::PATINA, CO::COPPER,
          CO::COPPER_DARK, CO::COPPER, CO::COPPER, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
    };
    return all;
}

// Gives the differing slot numbers as an ordered set, so a test can compare the whole result with
// a literal and a failure prints the slots. It always covers LUMBRA_COLOR_COUNT slots; a theme
// with fewer reads as transparent beyond its own count, so those slots count as differing from any
// opaque colour.
std::set<int> slotsWhereTheyDiffer (const LumbraTheme& a, const LumbraTheme& b)
{
    std::set<int> slots;
    for (int k = 0; k < LUMBRA_COLOR_COUNT; ++k)
        if (a.getColour ((std::uint64_t)k) != b.getColour ((std::uint64_t)k))
            slots.insert (k);
    return slots;
}

/** Leaves COLORS as Classic whatever a case did to it. */
class ActiveTheme : public ::testing::Test
{
protected:
    // GoogleTest destroys the fixture after each case, even one that an ASSERT ended early.
    // Without this, a case that left Midnight in COLORS would make ColorsIsClassicFromStartUpOn
    // fail if it ran later, for instance in shuffled order.
    ~ActiveTheme() override { COLORS.copyColoursFrom (Themes::createClassic()); }
};
} // namespace

TEST (Themes, EachFactoryBuildsItsThemeSlotBySlot)
{
    const auto all = Themes::createAll();
    // Both lists are indexed by the same i below, so their lengths must agree first.
    ASSERT_EQ (all.size(), expectedThemes().size());
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& expected = expectedThemes()[i];
        SCOPED_TRACE (expected.name);
        const auto theme = expected.create();
        EXPECT_EQ (theme.getName(), expected.name);
        ASSERT_EQ (theme.getCount(), 37u);
        for (int k = 0; k < 37; ++k)
            EXPECT_EQ (theme.getColour ((std::uint64_t)k).getARGB(), expected.colours[(size_t)k].getARGB()) << "slot " << k;
        // The menu's list, and the lookup by name, give the same theme.
        EXPECT_TRUE (all[i] == theme);
        // Equality covers what the slot loop has just checked against the table, so a theme that
        // is right from its factory but listed in the wrong place or reached under the wrong name
        // still fails.
        EXPECT_TRUE (Themes::createByName (expected.name) == theme);
    }
}

TEST (Themes, NoSlotIsTransparentAndEveryThemeEndsOnTheSameBackground)
{
    for (const auto& theme : Themes::createAll())
    {
        SCOPED_TRACE (theme.getName());
        // A slot that was never set stays transparent black, so this also finds a colour that a
        // factory forgot to fill in.
        for (int k = 0; k < LUMBRA_COLOR_COUNT; ++k)
            EXPECT_TRUE (theme.getColour ((std::uint64_t)k).isOpaque()) << "slot " << k;
        EXPECT_EQ (theme[LumbraColor::background].getARGB(), 0xff1a1f23u);
    }
}

TEST (Themes, CleanDiffersFromClassicOnlyInTheChannelModeAndToolbarSlots)
{
    // For example, slot 4 goes from GREEN to WHITE and slot 34 from YELLOW to WHITE. The set must
    // match exactly, so a change to any other slot of just one of the two themes fails here too.
    EXPECT_EQ (slotsWhereTheyDiffer (Themes::createClassic(), Themes::createClean()),
               (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11, 34, 35}));
}

// In each knob's group one slot is black and the next keeps the knob's colour: 17 is black and 18
// terracotta, 21 black and 22 mauve, 25 black and 26 red.
TEST (Themes, MetalLightsOneLayerOfEachCurveKnobInBlack)
{
    const auto metal = Themes::createMetal();
    std::set<int> black;
    for (int k = 0; k < LUMBRA_COLOR_COUNT; ++k)
        if (metal.getColour ((std::uint64_t)k) == KV::BLACK)
            black.insert (k);
    EXPECT_EQ (black, (std::set<int>{17, 21, 25}));
}

TEST (Themes, NamesThatAreNoThemeGiveClassic)
{
    // The match is exact: case, a trailing space and "and" in place of "&" all count. The menu
    // treats such a name differently, ticking no entry, so an unknown stored name gives Classic
    // colours without a tick.
    for (const char* name : {"classic", "", "Fire and Ice", "Metal ", "Unknown"})
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (Themes::createByName (name) == Themes::createClassic());
    }
}

TEST (Themes, ColorsIsClassicFromStartUpOn)
{
    EXPECT_EQ (nameAtStartUp, "Classic");
    EXPECT_EQ (accentAtStartUp, KV::RED);
    EXPECT_EQ (depthAtStartUp, KV::YELLOW);
    // This reads COLORS as it is now, unlike the three snapshots above, so it relies on other
    // tests putting Classic back.
    EXPECT_TRUE (COLORS == Themes::createClassic());
}

TEST_F (ActiveTheme, TakesAnotherThemeInPlace)
{
    // Taken before the copy, so that reading through it afterwards proves the new colour arrived
    // in the old storage. Code that keeps such a pointer would be left dangling if the copy
    // replaced the storage.
    const auto* depthSlot = COLORS.getColourAddress (LumbraColor::depth);
    ASSERT_NE (depthSlot, nullptr);

    EXPECT_TRUE (COLORS.copyColoursFrom (Themes::createMidnight()));
    EXPECT_TRUE (COLORS == Themes::createMidnight());
    // The colour storage stays where the layers point.
    EXPECT_EQ (COLORS.getColourAddress (LumbraColor::depth), depthSlot);
    EXPECT_EQ (*depthSlot, KV::MN::VIOLET);

    // A theme of another count, and the theme itself, copy nothing.
    LumbraTheme shorter ("Short", 36);
    // One slot short of 37. Its slots are still transparent, so even a partial copy would break
    // the comparison with Midnight below.
    EXPECT_FALSE (COLORS.copyColoursFrom (shorter));
    // False means that nothing was copied, which for a theme copied onto itself is no error: its
    // colours are already in place.
    EXPECT_FALSE (COLORS.copyColoursFrom (COLORS));
    EXPECT_TRUE (COLORS == Themes::createMidnight());
}

TEST (ThemeRecord, SlotsOutsideTheCountAreIgnoredAndReadAsTransparent)
{
    LumbraTheme theme ("Test", 3);
    for (std::uint64_t k = 0; k < 3; ++k)
        EXPECT_EQ (theme.getColour (k), juce::Colour()) << "a new slot is transparent black";
    theme.setColour (2, KV::RED);
    // With a count of 3 the valid slots are 0 to 2, so 3 is the first one outside. The write is
    // dropped without any report, and only getColourAddress, by returning null, tells a missing
    // slot from a transparent one.
    theme.setColour (3, KV::BLUE);
    EXPECT_EQ (theme.getColour (2), KV::RED);
    EXPECT_EQ (theme.getColour (3), juce::Colour());
    EXPECT_EQ (theme.getColourAddress (3), nullptr);
    EXPECT_EQ (theme[LumbraColor::background], juce::Colour());

    const auto copy = theme;
    EXPECT_TRUE (copy == theme);
    // A copy has its own colour storage, so a pointer into one theme never shows changes made to
    // the other.
    EXPECT_NE (copy.getColourAddress (2), theme.getColourAddress (2));
}

TEST (SharedTheme, StartsAgainAtClassicAfterTheLastHolderLetsGo)
{
    {
        // SharedResourcePointer creates the object for its first holder and deletes it with the
        // last. The Classic check below therefore needs that nothing else in the program holds the
        // theme at this moment.
        juce::SharedResourcePointer<LumbraSharedTheme> first;
        EXPECT_EQ (first->m_value.toString(), "Classic");
        first->m_value = "Metal";
        {
            juce::SharedResourcePointer<LumbraSharedTheme> second;
            // Same address, so both holders see one value and not two equal ones.
            EXPECT_EQ (&second->m_value, &first->m_value);
            EXPECT_EQ (second->m_value.toString(), "Metal");
        }
        // One holder left: the choice stays.
        juce::SharedResourcePointer<LumbraSharedTheme> third;
        EXPECT_EQ (third->m_value.toString(), "Metal");
    }
    // The block above has ended and released both first and third, so this creates a new object,
    // and the "Metal" choice is gone with the old one.
    juce::SharedResourcePointer<LumbraSharedTheme> next;
    EXPECT_EQ (next->m_value.toString(), "Classic");
}
