/*
 * Defines the ten colour themes as compile-time tables and turns them into theme objects on
 * request. Each theme is written as a short Pattern of choices, which slotsOf expands into a full
 * table with one ARGB value per slot. The factories pass such a table to make, which copies it
 * into a new theme; createAll and createByName reach the same tables through the list ALL. Nothing
 * here changes after compilation, so calls share no mutable state.
 */
#include "themes/Themes.h"

#include "assets/KV_Palette.h"

#include <array>

namespace
{
using Slots = std::array<juce::uint32, LUMBRA_COLOR_COUNT>;

// The background of every theme: a colour of its own, not a palette one.
constexpr juce::uint32 THEME_BACKGROUND = 0xff1a1f23u;

/** The colours of the three curves: each a colour, its dark partner and the first colour of its
    knob's lit ring. */
struct Curves
{
    // The lit colour is separate from the curve colour so that a theme can light its knobs
    // differently, as Metal does with black. It fills only the first lit slot; the second takes
    // the curve colour itself.
    juce::uint32 depth, depthDark, depthLit;
    juce::uint32 timing, timingDark, timingLit;
    juce::uint32 target, targetDark, targetLit;
};

/** What a theme chooses; slotsOf spreads it over the 37 slots as every theme does: 0..3 the
    accent and the Pre text, 4..11 the channel-mode buttons, 12..26 the curves, 27..33 the Bands
    and Vovozad knobs (a light colour and its dark partner), 34..35 the toolbar, 36 the
    background. */
struct Pattern
{
    // The fields are filled by position and nearly all have the same type, so two swapped values
    // still compile and simply colour the wrong slots. Keep this order and the initialisers below
    // in step.
    juce::uint32 accent, accentDark, preOn, preOff;
    // Four pairs of a colour and its dark partner, in the order left, right, mid, side.
    std::array<juce::uint32, 8> channelModes;
    Curves curves;
    juce::uint32 light, lightDark;
    juce::uint32 toolbar, toolbarDark;
};

// The indices are the positions in LumbraColor, written as plain numbers. Inserting or moving an
// enumerator therefore means renumbering here, or colours land in the wrong slots without a
// compile error.
constexpr Slots slotsOf (const Pattern& p)
{
    Slots s{};
    s[0] = p.accent;
    s[1] = p.accentDark;
    s[2] = p.preOn;
    s[3] = p.preOff;
    // Entry i goes to slot 4 + i: the red in entry 2 of CLASSIC_MODES lands in slot 6, lr_right.
    for (size_t i = 0; i < p.channelModes.size(); ++i)
        s[4 + i] = p.channelModes[i];
    const auto& c = p.curves;
    s[12] = c.depth;
    // The dark partner also colours the three scale slots, 14 to 16. Only Depth has scale slots,
    // which is why its block is longer than those of Timing and Target.
    s[13] = s[14] = s[15] = s[16] = c.depthDark;
    s[17] = c.depthLit;
    s[18] = c.depth;
    s[19] = c.timing;
    s[20] = c.timingDark;
    s[21] = c.timingLit;
    s[22] = c.timing;
    s[23] = c.target;
    s[24] = c.targetDark;
    s[25] = c.targetLit;
    s[26] = c.target;
    // Bands has no plain slot, only a dark and two lit ones, so its group starts with the dark
    // colour. Vovozad starts at 30 with the light one.
    s[27] = p.lightDark;
    s[28] = s[29] = s[30] = p.light;
    s[31] = p.lightDark;
    s[32] = s[33] = p.light;
    s[34] = p.toolbar;
    s[35] = p.toolbarDark;
    s[36] = THEME_BACKGROUND;
    return s;
}

using namespace KV;

// Channel-mode buttons: Classic's colours (green and red for L/R, blue and purple for M/S),
// Fire & Ice's blue and red, and the plain look of the other themes (Pellic's in beige).
constexpr std::array<juce::uint32, 8> CLASSIC_MODES{GREEN_ARGB, GREEN_DARK_ARGB, RED_ARGB,    RED_DARK_ARGB,
                                                    BLUE_ARGB,  BLUE_DARK_ARGB,  PURPLE_ARGB, PURPLE_DARK_ARGB};
constexpr std::array<juce::uint32, 8> FIRE_AND_ICE_MODES{BLUE_ARGB, BLUE_DARK_ARGB, RED_ARGB, RED_DARK_ARGB,
                                                         BLUE_ARGB, BLUE_DARK_ARGB, RED_ARGB, RED_DARK_ARGB};
constexpr std::array<juce::uint32, 8> PLAIN_MODES{WHITE_ARGB, WHITE_DARK_ARGB, TEXT_LABEL_ARGB, WHITE_DARK_ARGB,
                                                  WHITE_ARGB, WHITE_DARK_ARGB, TEXT_LABEL_ARGB, WHITE_DARK_ARGB};
constexpr std::array<juce::uint32, 8> PELLIC_MODES{PL::BEIGE_ARGB, PL::BEIGE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB,
                                                   PL::BEIGE_ARGB, PL::BEIGE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB};

// The Classic curves: yellow Depth, blue Timing, purple Target.
constexpr Curves CLASSIC_CURVES{YELLOW_ARGB, YELLOW_DARK_ARGB, YELLOW_ARGB, BLUE_ARGB,  BLUE_DARK_ARGB,
                                BLUE_ARGB,   PURPLE_ARGB,      PURPLE_DARK_ARGB, PURPLE_ARGB};

// As an example of the spread, the red accent goes to slot 0, the white light colour to slots 28
// to 30, 32 and 33, and the yellow toolbar to slot 34.
constexpr Slots CLASSIC = slotsOf ({RED_ARGB, RED_DARK_ARGB, WHITE_ARGB, TEXT_LABEL_ARGB, CLASSIC_MODES, CLASSIC_CURVES,
                                    WHITE_ARGB, WHITE_DARK_ARGB, YELLOW_ARGB, YELLOW_DARK_ARGB});
// Shares its curves with Classic, so changing CLASSIC_CURVES changes Classic, Fire & Ice and Clean
// together.
constexpr Slots FIRE_AND_ICE = slotsOf ({WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB, FIRE_AND_ICE_MODES,
                                         CLASSIC_CURVES, WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});
// Differs from Classic only in the channel-mode buttons and the white toolbar.
constexpr Slots CLEAN = slotsOf ({RED_ARGB, RED_DARK_ARGB, WHITE_ARGB, TEXT_LABEL_ARGB, PLAIN_MODES, CLASSIC_CURVES,
                                  WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});

// Both Pre text colours are the same here and in Pellic, so the text keeps its colour whether the
// button is on or off.
constexpr Slots NORDIC = slotsOf ({WHITE_ARGB, WHITE_DARK_ARGB, BG_ARGB, BG_ARGB, PLAIN_MODES,
                                   {NO::YELLOW_ARGB, NO::YELLOW_DARK_ARGB, NO::YELLOW_ARGB, NO::BLUE_ARGB,
                                    NO::BLUE_DARK_ARGB, NO::BLUE_ARGB, NO::PURPLE_ARGB, NO::PURPLE_DARK_ARGB,
                                    NO::PURPLE_ARGB},
                                   WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});
constexpr Slots PELLIC = slotsOf ({PL::BEIGE_ARGB, PL::BEIGE_DARK_ARGB, BG_ARGB, BG_ARGB, PELLIC_MODES,
                                   {PL::RED_ARGB, PL::RED_DARK_ARGB, PL::RED_ARGB, PL::BROWN_ARGB, PL::BROWN_DARK_ARGB,
                                    PL::BROWN_ARGB, PL::TEAL_ARGB, PL::TEAL_DARK_ARGB, PL::TEAL_ARGB},
                                   PL::BEIGE_ARGB, PL::BEIGE_DARK_ARGB, PL::BEIGE_ARGB, PL::BEIGE_DARK_ARGB});
// Metal's knobs light up black.
constexpr Slots METAL = slotsOf ({RED_ARGB, RED_DARK_ARGB, WHITE_ARGB, TEXT_LABEL_ARGB, PLAIN_MODES,
                                  {ME::TERRACOTTA_ARGB, ME::TERRACOTTA_DARK_ARGB, BLACK_ARGB, ME::MAUVE_ARGB,
                                   ME::MAUVE_DARK_ARGB, BLACK_ARGB, ME::RED_ARGB, ME::RED_DARK_ARGB, BLACK_ARGB},
                                  WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});
// The accent is also the Target curve's colour, as in Midnight, Forest and Copper below. The two
// are given separately, so a change to one has to be repeated in the other to keep them equal.
constexpr Slots RETRO = slotsOf ({MP::ORANGE_ARGB, MP::ORANGE_DARK_ARGB, WHITE_ARGB, TEXT_LABEL_ARGB, PLAIN_MODES,
                                  {MP::GOLD_ARGB, MP::GOLD_DARK_ARGB, MP::GOLD_ARGB, MP::TEAL_ARGB, MP::TEAL_DARK_ARGB,
                                   MP::TEAL_ARGB, MP::ORANGE_ARGB, MP::ORANGE_DARK_ARGB, MP::ORANGE_ARGB},
                                  WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});
constexpr Slots MIDNIGHT = slotsOf ({MN::PINK_ARGB, MN::PINK_DARK_ARGB, WHITE_ARGB, TEXT_LABEL_ARGB, PLAIN_MODES,
                                     {MN::VIOLET_ARGB, MN::VIOLET_DARK_ARGB, MN::VIOLET_ARGB, MN::CYAN_ARGB,
                                      MN::CYAN_DARK_ARGB, MN::CYAN_ARGB, MN::PINK_ARGB, MN::PINK_DARK_ARGB, MN::PINK_ARGB},
                                     WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});
constexpr Slots FOREST = slotsOf ({FO::BROWN_ARGB, FO::BROWN_DARK_ARGB, WHITE_ARGB, TEXT_LABEL_ARGB, PLAIN_MODES,
                                   {FO::MOSS_ARGB, FO::MOSS_DARK_ARGB, FO::MOSS_ARGB, FO::SAGE_ARGB, FO::SAGE_DARK_ARGB,
                                    FO::SAGE_ARGB, FO::BROWN_ARGB, FO::BROWN_DARK_ARGB, FO::BROWN_ARGB},
                                   WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});
constexpr Slots COPPER = slotsOf ({CO::COPPER_ARGB, CO::COPPER_DARK_ARGB, WHITE_ARGB, TEXT_LABEL_ARGB, PLAIN_MODES,
                                   {CO::BRASS_ARGB, CO::BRASS_DARK_ARGB, CO::BRASS_ARGB, CO::PATINA_ARGB,
                                    CO::PATINA_DARK_ARGB, CO::PATINA_ARGB, CO::COPPER_ARGB, CO::COPPER_DARK_ARGB,
                                    CO::COPPER_ARGB},
                                   WHITE_ARGB, WHITE_DARK_ARGB, WHITE_ARGB, WHITE_DARK_ARGB});

LumbraTheme make (const char* name, const Slots& slots)
{
    // The theme and the table both have LUMBRA_COLOR_COUNT entries, so the loop replaces every
    // initial transparent colour and no index is ignored by setColour.
    LumbraTheme theme (name, LUMBRA_COLOR_COUNT);
    for (size_t k = 0; k < slots.size(); ++k)
        theme.setColour (k, juce::Colour (slots[k]));
    return theme;
}

struct NamedTheme
{
    const char* name;
    // Points at one of the constant tables above, which live as long as the program, so nothing is
    // owned or freed.
    const Slots* slots;
};

// The themes in menu order.
constexpr NamedTheme ALL[] = {{"Classic", &CLASSIC}, {"Fire & Ice", &FIRE_AND_ICE}, {"Clean", &CLEAN},
                              {"Nordic", &NORDIC},   {"Pellic", &PELLIC},            {"Metal", &METAL},
                              {"Retro", &RETRO},     {"Midnight", &MIDNIGHT},        {"Forest", &FOREST},
                              {"Copper", &COPPER}};
} // namespace

// The names in these factories repeat those in ALL. They must stay identical, because theme
// equality compares the name as well as the colours.
LumbraTheme Themes::createClassic() { return make ("Classic", CLASSIC); }
LumbraTheme Themes::createFireAndIce() { return make ("Fire & Ice", FIRE_AND_ICE); }
LumbraTheme Themes::createClean() { return make ("Clean", CLEAN); }
LumbraTheme Themes::createNordic() { return make ("Nordic", NORDIC); }
LumbraTheme Themes::createPellic() { return make ("Pellic", PELLIC); }
LumbraTheme Themes::createMetal() { return make ("Metal", METAL); }
LumbraTheme Themes::createRetro() { return make ("Retro", RETRO); }
LumbraTheme Themes::createMidnight() { return make ("Midnight", MIDNIGHT); }
LumbraTheme Themes::createForest() { return make ("Forest", FOREST); }
LumbraTheme Themes::createCopper() { return make ("Copper", COPPER); }

std::vector<LumbraTheme> Themes::createAll()
{
    std::vector<LumbraTheme> all;
    // KV_Theme can only be copied, so growing the vector would copy every theme already in it,
    // each with a new colour allocation. Reserving the full size avoids that.
    all.reserve (std::size (ALL));
    for (const auto& t : ALL)
        all.push_back (make (t.name, *t.slots));
    return all;
}

LumbraTheme Themes::createByName (const juce::String& name)
{
    // The comparison is case-sensitive: "Nordic" finds its table, while "nordic" falls through to
    // Classic. The caller can tell from the returned theme's name that the fallback was used.
    for (const auto& t : ALL)
        if (name == t.name)
            return make (t.name, *t.slots);
    return createClassic();
}
