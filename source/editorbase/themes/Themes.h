#pragma once

#include "themes/KV_Theme.h"

#include <vector>

/** Lumbra's 37 colour slots, in slot order (slot k is colour k of a theme). Each names what
    takes the colour: the accent (Active and Pre buttons, the dB and R labels, the focus frame),
    the channel-mode buttons, the three curves (Depth, Timing, Target: curve line, handles,
    labels, button, knob), the Bands and Vovozad knobs, the toolbar buttons and the theme's
    background. "Lit" slots colour a knob's lit ring, "scale" slots its scale. */
enum class LumbraColor : int
{
    accent,
    accent_dark,
    pre_text_on,
    pre_text_off,
    lr_left,
    lr_left_dark,
    lr_right,
    lr_right_dark,
    ms_mid,
    ms_mid_dark,
    ms_side,
    ms_side_dark,
    depth,
    depth_dark,
    depth_scale_1,
    depth_scale_2,
    depth_scale_3,
    depth_lit_1,
    depth_lit_2,
    timing,
    timing_dark,
    timing_lit_1,
    timing_lit_2,
    target,
    target_dark,
    target_lit_1,
    target_lit_2,
    bands_dark,
    bands_lit_1,
    bands_lit_2,
    vovozad,
    vovozad_dark,
    vovozad_lit_1,
    vovozad_lit_2,
    toolbar,
    toolbar_dark,
    background
};

/** The number of Lumbra's colour slots. */
constexpr int LUMBRA_COLOR_COUNT = (int)LumbraColor::background + 1;

using LumbraTheme = KV_Theme<LumbraColor>;

/** The ten colour themes, built from the kit's palette. Each call returns a new theme of 37
    colours; the colours come from compile-time constants, so the factories may run at any
    time, also while the module is still starting up. Costs: one small allocation per theme. */
struct Themes
{
    static LumbraTheme createClassic();
    static LumbraTheme createFireAndIce();
    static LumbraTheme createClean();
    static LumbraTheme createNordic();
    static LumbraTheme createPellic();
    static LumbraTheme createMetal();
    static LumbraTheme createRetro();
    static LumbraTheme createMidnight();
    static LumbraTheme createForest();
    static LumbraTheme createCopper();

    /** All ten, in the order of the theme menu: Classic, Fire & Ice, Clean, Nordic, Pellic,
        Metal, Retro, Midnight, Forest, Copper. */
    static std::vector<LumbraTheme> createAll();

    /** The theme of that name (compared exactly); any other name gives Classic. */
    static LumbraTheme createByName (const juce::String& name);
};

/** The active theme, read by everything that draws. It holds Classic from module load until a
    theme is applied (KV_Lumbra_Assets::applyTheme, which copies the theme's colours into it in
    place: asset layers keep pointers to its colours) and lives until the module unloads.

    Every source file that includes this header builds it before its own namespace-scope
    objects, once in the process (an inline variable, initialised under a guard), and the
    colours come from compile-time constants: whichever file starts up first, COLORS is Classic
    before anyone reads it. Message thread only. */
inline LumbraTheme COLORS = Themes::createClassic();
