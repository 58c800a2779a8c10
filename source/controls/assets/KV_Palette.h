#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's named colours: the base colours of namespace KV and the colour pairs of the themes
// (each hue with a _DARK partner). Themes copy them, the looks read them, and the artwork marks
// its recolourable areas with some of these exact values (see KV_AssetLayer::replaceSvgColor).
//
// Every colour NAME comes with NAME_ARGB, its 32-bit ARGB value as a compile-time constant.
// The colour objects are header-local (namespace-scope const, one copy per source file that
// includes this header), so each file builds its copies before any namespace-scope object of
// its own that reads them; a copy costs four bytes and a trivial constructor call at start-up.
// Code that may run during another file's start-up (the colour themes, which the editors share
// from before any editor exists) reads the _ARGB constants: they need no start-up code at all,
// so no order of start-up between files can show them unset.
//
// Placeholders: REPLACE1 to REPLACE4 are near-magenta marker colours in the artwork. REPLACE1
// (#ff00ff) appears in the artwork only in its short form #f0f; REPLACE2 and REPLACE3 in full;
// REPLACE4 marks nothing.

/** Declares the colour NAME and its compile-time ARGB value NAME_ARGB. */
#define KV_PALETTE_COLOUR(NAME, ARGB)            \
    constexpr juce::uint32 NAME##_ARGB = ARGB; \
    const juce::Colour NAME (NAME##_ARGB)

namespace KV
{
KV_PALETTE_COLOUR (BG, 0xff1f1f1fu);
KV_PALETTE_COLOUR (FFT_LINES, 0xff2e2e2eu);
KV_PALETTE_COLOUR (TEXT_LABEL, 0xffbbbabbu);
/** The vector button's icon colour when off and the editor base's toolbar buttons: a copy of
    TEXT_LABEL, built right after it. */
const juce::Colour TOOLBAR_OFF = TEXT_LABEL;
KV_PALETTE_COLOUR (BLACK, 0xff000000u);
KV_PALETTE_COLOUR (WHITE, 0xfff3e2d4u);
KV_PALETTE_COLOUR (WHITE_DARK, 0xff6f6d6au);
KV_PALETTE_COLOUR (RED, 0xffbe2f14u);
KV_PALETTE_COLOUR (RED_DARK, 0xff731a08u);
KV_PALETTE_COLOUR (YELLOW, 0xffb6811fu);
KV_PALETTE_COLOUR (YELLOW_DARK, 0xff6d4c0eu);
KV_PALETTE_COLOUR (GREEN, 0xff5a951eu);
KV_PALETTE_COLOUR (GREEN_DARK, 0xff32540du);
KV_PALETTE_COLOUR (GREEN_BRIGHT, 0xff99ff32u);
KV_PALETTE_COLOUR (BLUE, 0xff4887c6u);
KV_PALETTE_COLOUR (BLUE_DARK, 0xff1e3e5cu);
KV_PALETTE_COLOUR (PURPLE, 0xffa027c6u);
KV_PALETTE_COLOUR (PURPLE_DARK, 0xff54116au);
KV_PALETTE_COLOUR (REPLACE1, 0xffff00ffu);
KV_PALETTE_COLOUR (REPLACE2, 0xffff00feu);
KV_PALETTE_COLOUR (REPLACE3, 0xfffe00feu);
KV_PALETTE_COLOUR (REPLACE4, 0xfffe01feu);

// The theme "Nordic".
namespace NO
{
KV_PALETTE_COLOUR (YELLOW, 0xfff5ea5au);
KV_PALETTE_COLOUR (YELLOW_DARK, 0xff6f6a31u);
KV_PALETTE_COLOUR (BLUE, 0xff39b5e0u);
KV_PALETTE_COLOUR (BLUE_DARK, 0xff235566u);
KV_PALETTE_COLOUR (PURPLE, 0xffb61de2u);
KV_PALETTE_COLOUR (PURPLE_DARK, 0xff6d2083u);
} // namespace NO

// The theme "Pellic".
namespace PL
{
KV_PALETTE_COLOUR (BEIGE, 0xfff2dcc2u);
KV_PALETTE_COLOUR (BEIGE_DARK, 0xff766656u);
KV_PALETTE_COLOUR (RED, 0xffc45445u);
KV_PALETTE_COLOUR (RED_DARK, 0xff7a2f25u);
KV_PALETTE_COLOUR (BROWN, 0xffc48d78u);
KV_PALETTE_COLOUR (BROWN_DARK, 0xff654336u);
KV_PALETTE_COLOUR (TEAL, 0xff2f8a98u);
KV_PALETTE_COLOUR (TEAL_DARK, 0xff0b4e57u);
} // namespace PL

// The theme "Metal".
namespace ME
{
KV_PALETTE_COLOUR (RED, 0xffcd4245u);
KV_PALETTE_COLOUR (RED_DARK, 0xff751f21u);
KV_PALETTE_COLOUR (MAUVE, 0xff9d777bu);
KV_PALETTE_COLOUR (MAUVE_DARK, 0xff533c3fu);
KV_PALETTE_COLOUR (TERRACOTTA, 0xffc3734bu);
KV_PALETTE_COLOUR (TERRACOTTA_DARK, 0xff603520u);
} // namespace ME

// The theme "Retro".
namespace MP
{
KV_PALETTE_COLOUR (ORANGE, 0xffba5900u);
KV_PALETTE_COLOUR (ORANGE_DARK, 0xff6b3300u);
KV_PALETTE_COLOUR (GOLD, 0xffb88608u);
KV_PALETTE_COLOUR (GOLD_DARK, 0xff5c4306u);
KV_PALETTE_COLOUR (TEAL, 0xff008c79u);
KV_PALETTE_COLOUR (TEAL_DARK, 0xff00493cu);
} // namespace MP

// The theme "Midnight".
namespace MN
{
KV_PALETTE_COLOUR (PINK, 0xffe00086u);
KV_PALETTE_COLOUR (PINK_DARK, 0xff84004fu);
KV_PALETTE_COLOUR (CYAN, 0xff0088a0u);
KV_PALETTE_COLOUR (CYAN_DARK, 0xff00474fu);
KV_PALETTE_COLOUR (VIOLET, 0xffd714ffu);
KV_PALETTE_COLOUR (VIOLET_DARK, 0xff6b0099u);
} // namespace MN

// The theme "Forest".
namespace FO
{
KV_PALETTE_COLOUR (MOSS, 0xff2b8900u);
KV_PALETTE_COLOUR (MOSS_DARK, 0xff214900u);
KV_PALETTE_COLOUR (BROWN, 0xffcc5b00u);
KV_PALETTE_COLOUR (BROWN_DARK, 0xff6d3100u);
KV_PALETTE_COLOUR (SAGE, 0xff009664u);
KV_PALETTE_COLOUR (SAGE_DARK, 0xff004c32u);
} // namespace FO

// The theme "Copper".
namespace CO
{
KV_PALETTE_COLOUR (COPPER, 0xffd84100u);
KV_PALETTE_COLOUR (COPPER_DARK, 0xff7c2300u);
KV_PALETTE_COLOUR (PATINA, 0xff008c79u);
KV_PALETTE_COLOUR (PATINA_DARK, 0xff00493cu);
KV_PALETTE_COLOUR (BRASS, 0xffb27c00u);
KV_PALETTE_COLOUR (BRASS_DARK, 0xff564200u);
} // namespace CO
} // namespace KV

#undef KV_PALETTE_COLOUR
