/*
 * Pins the palette's colour constants to fixed ARGB values and checks that they can be read while
 * other namespace-scope objects are being initialised. One table pairs each constant with its
 * expected number, and a single loop compares them. Separate tests cover constants that must stay
 * equal to each other and an array of colours copied before main. A deliberate colour change
 * therefore has to be made here as well, in the table and wherever the same number is repeated
 * below.
 */
#include "assets/KV_Palette.h"

#include <gtest/gtest.h>

namespace
{
// A theme built at namespace scope, as the editor base builds its themes: it reads the palette
// during start-up, before main.
const juce::Colour builtAtStartUp[] = {KV::RED, KV::TOOLBAR_OFF, KV::CO::PATINA};

// Holds a copy of the colour, so the test compares what the constant contained when the table was
// initialised, not what it contains when the test runs. The name serves only the failure message.
struct Entry
{
    const char* name;
    juce::Colour colour;
    juce::uint32 argb;
};

// Numbers are packed as alpha, red, green, blue, one byte each: 0xffbe2f14 is alpha ff, red be,
// green 2f, blue 14. Every row has alpha ff, so a constant that lost its opacity would fail as
// well.
const Entry palette[] = {
    {"BG", KV::BG, 0xff1f1f1f},
    {"FFT_LINES", KV::FFT_LINES, 0xff2e2e2e},
    {"TEXT_LABEL", KV::TEXT_LABEL, 0xffbbbabb},
    {"TOOLBAR_OFF", KV::TOOLBAR_OFF, 0xffbbbabb},
    {"BLACK", KV::BLACK, 0xff000000},
    {"WHITE", KV::WHITE, 0xfff3e2d4},
    {"WHITE_DARK", KV::WHITE_DARK, 0xff6f6d6a},
    {"RED", KV::RED, 0xffbe2f14},
    {"RED_DARK", KV::RED_DARK, 0xff731a08},
    {"YELLOW", KV::YELLOW, 0xffb6811f},
    {"YELLOW_DARK", KV::YELLOW_DARK, 0xff6d4c0e},
    {"GREEN", KV::GREEN, 0xff5a951e},
    {"GREEN_DARK", KV::GREEN_DARK, 0xff32540d},
    {"GREEN_BRIGHT", KV::GREEN_BRIGHT, 0xff99ff32},
    {"BLUE", KV::BLUE, 0xff4887c6},
    {"BLUE_DARK", KV::BLUE_DARK, 0xff1e3e5c},
    {"PURPLE", KV::PURPLE, 0xffa027c6},
    {"PURPLE_DARK", KV::PURPLE_DARK, 0xff54116a},
    {"REPLACE1", KV::REPLACE1, 0xffff00ff},
    {"REPLACE2", KV::REPLACE2, 0xffff00fe},
    {"REPLACE3", KV::REPLACE3, 0xfffe00fe},
    {"REPLACE4", KV::REPLACE4, 0xfffe01fe},
    {"NO::YELLOW", KV::NO::YELLOW, 0xfff5ea5a},
    {"NO::YELLOW_DARK", KV::NO::YELLOW_DARK, 0xff6f6a31},
    {"NO::BLUE", KV::NO::BLUE, 0xff39b5e0},
    {"NO::BLUE_DARK", KV::NO::BLUE_DARK, 0xff235566},
    {"NO::PURPLE", KV::NO::PURPLE, 0xffb61de2},
    {"NO::PURPLE_DARK", KV::NO::PURPLE_DARK, 0xff6d2083},
    {"PL::BEIGE", KV::PL::BEIGE, 0xfff2dcc2},
    {"PL::BEIGE_DARK", KV::PL::BEIGE_DARK, 0xff766656},
    {"PL::RED", KV::PL::RED, 0xffc45445},
    {"PL::RED_DARK", KV::PL::RED_DARK, 0xff7a2f25},
    {"PL::BROWN", KV::PL::BROWN, 0xffc48d78},
    {"PL::BROWN_DARK", KV::PL::BROWN_DARK, 0xff654336},
    {"PL::TEAL", KV::PL::TEAL, 0xff2f8a98},
    {"PL::TEAL_DARK", KV::PL::TEAL_DARK, 0xff0b4e57},
    {"ME::RED", KV::ME::RED, 0xffcd4245},
    {"ME::RED_DARK", KV::ME::RED_DARK, 0xff751f21},
    {"ME::MAUVE", KV::ME::MAUVE, 0xff9d777b},
    {"ME::MAUVE_DARK", KV::ME::MAUVE_DARK, 0xff533c3f},
    {"ME::TERRACOTTA", KV::ME::TERRACOTTA, 0xffc3734b},
    {"ME::TERRACOTTA_DARK", KV::ME::TERRACOTTA_DARK, 0xff603520},
    {"MP::ORANGE", KV::MP::ORANGE, 0xffba5900},
    {"MP::ORANGE_DARK", KV::MP::ORANGE_DARK, 0xff6b3300},
    {"MP::GOLD", KV::MP::GOLD, 0xffb88608},
    {"MP::GOLD_DARK", KV::MP::GOLD_DARK, 0xff5c4306},
    {"MP::TEAL", KV::MP::TEAL, 0xff008c79},
    {"MP::TEAL_DARK", KV::MP::TEAL_DARK, 0xff00493c},
    {"MN::PINK", KV::MN::PINK, 0xffe00086},
    {"MN::PINK_DARK", KV::MN::PINK_DARK, 0xff84004f},
    {"MN::CYAN", KV::MN::CYAN, 0xff0088a0},
    {"MN::CYAN_DARK", KV::MN::CYAN_DARK, 0xff00474f},
    {"MN::VIOLET", KV::MN::VIOLET, 0xffd714ff},
    {"MN::VIOLET_DARK", KV::MN::VIOLET_DARK, 0xff6b0099},
    {"FO::MOSS", KV::FO::MOSS, 0xff2b8900},
    {"FO::MOSS_DARK", KV::FO::MOSS_DARK, 0xff214900},
    {"FO::BROWN", KV::FO::BROWN, 0xffcc5b00},
    {"FO::BROWN_DARK", KV::FO::BROWN_DARK, 0xff6d3100},
    {"FO::SAGE", KV::FO::SAGE, 0xff009664},
    {"FO::SAGE_DARK", KV::FO::SAGE_DARK, 0xff004c32},
    {"CO::COPPER", KV::CO::COPPER, 0xffd84100},
    {"CO::COPPER_DARK", KV::CO::COPPER_DARK, 0xff7c2300},
    {"CO::PATINA", KV::CO::PATINA, 0xff008c79},
    {"CO::PATINA_DARK", KV::CO::PATINA_DARK, 0xff00493c},
    {"CO::BRASS", KV::CO::BRASS, 0xffb27c00},
    {"CO::BRASS_DARK", KV::CO::BRASS_DARK, 0xff564200},
};
} // namespace

TEST (KitPalette, EveryConstantHasItsValue)
{
    // Counts the rows of the table, so adding or dropping one stops compilation until the number
    // is changed too.
    static_assert (sizeof (palette) / sizeof (palette[0]) == 66, "the palette has 66 constants");
    // EXPECT_EQ does not end the test, so one run reports every row that differs, each by its
    // name.
    for (const auto& entry : palette)
        EXPECT_EQ (entry.colour.getARGB(), entry.argb) << entry.name;
}

TEST (KitPalette, CopiesAndSharedValues)
{
    // The table alone would accept one colour of a pair changing together with its row; these
    // comparisons fail as soon as the two drift apart.
    EXPECT_EQ (KV::TOOLBAR_OFF, KV::TEXT_LABEL);
    EXPECT_EQ (KV::WHITE.getARGB(), 0xfff3e2d4u); // warm, not pure white
    EXPECT_EQ (KV::MP::TEAL, KV::CO::PATINA);
    EXPECT_EQ (KV::MP::TEAL_DARK, KV::CO::PATINA_DARK);
}

TEST (KitPalette, NamespaceScopeReadersSeeBuiltColours)
{
    // Static storage is zeroed before dynamic initialisation, so a copy taken from a constant not
    // yet built would read 0 here instead of its colour. The indices follow the array's order:
    // RED, TOOLBAR_OFF, CO::PATINA.
    EXPECT_EQ (builtAtStartUp[0].getARGB(), 0xffbe2f14u);
    EXPECT_EQ (builtAtStartUp[1].getARGB(), 0xffbbbabbu);
    EXPECT_EQ (builtAtStartUp[2].getARGB(), 0xff008c79u);
}
