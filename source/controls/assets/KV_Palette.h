#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's named colours: the base colours of namespace KV and the colour pairs of the themes
// (each hue with a _DARK partner). Themes copy them, the looks read them, and the artwork marks
// its recolourable areas with some of these exact values (see KV_AssetLayer::replaceSvgColor).
//
// The constants are header-local (namespace-scope const, one copy per source file that includes
// this header), so each file builds its copies before any namespace-scope object of its own that
// reads them: a theme built at namespace scope in another file never sees a colour that is not
// built yet. A copy costs four bytes and a trivial constructor call at start-up.
//
// Placeholders: REPLACE1 to REPLACE4 are near-magenta marker colours in the artwork. REPLACE1
// (#ff00ff) appears in the artwork only in its short form #f0f; REPLACE2 and REPLACE3 in full;
// REPLACE4 marks nothing.
namespace KV
{
const juce::Colour BG (0xff1f1f1fu);
const juce::Colour FFT_LINES (0xff2e2e2eu);
const juce::Colour TEXT_LABEL (0xffbbbabbu);
/** The vector button's icon colour when off and the editor base's toolbar buttons: a copy of
    TEXT_LABEL, built right after it. */
const juce::Colour TOOLBAR_OFF = TEXT_LABEL;
const juce::Colour BLACK (0xff000000u);
const juce::Colour WHITE (0xfff3e2d4u);
const juce::Colour WHITE_DARK (0xff6f6d6au);
const juce::Colour RED (0xffbe2f14u);
const juce::Colour RED_DARK (0xff731a08u);
const juce::Colour YELLOW (0xffb6811fu);
const juce::Colour YELLOW_DARK (0xff6d4c0eu);
const juce::Colour GREEN (0xff5a951eu);
const juce::Colour GREEN_DARK (0xff32540du);
const juce::Colour GREEN_BRIGHT (0xff99ff32u);
const juce::Colour BLUE (0xff4887c6u);
const juce::Colour BLUE_DARK (0xff1e3e5cu);
const juce::Colour PURPLE (0xffa027c6u);
const juce::Colour PURPLE_DARK (0xff54116au);
const juce::Colour REPLACE1 (0xffff00ffu);
const juce::Colour REPLACE2 (0xffff00feu);
const juce::Colour REPLACE3 (0xfffe00feu);
const juce::Colour REPLACE4 (0xfffe01feu);

// The theme "Nordic".
namespace NO
{
const juce::Colour YELLOW (0xfff5ea5au);
const juce::Colour YELLOW_DARK (0xff6f6a31u);
const juce::Colour BLUE (0xff39b5e0u);
const juce::Colour BLUE_DARK (0xff235566u);
const juce::Colour PURPLE (0xffb61de2u);
const juce::Colour PURPLE_DARK (0xff6d2083u);
} // namespace NO

// The theme "Pellic".
namespace PL
{
const juce::Colour BEIGE (0xfff2dcc2u);
const juce::Colour BEIGE_DARK (0xff766656u);
const juce::Colour RED (0xffc45445u);
const juce::Colour RED_DARK (0xff7a2f25u);
const juce::Colour BROWN (0xffc48d78u);
const juce::Colour BROWN_DARK (0xff654336u);
const juce::Colour TEAL (0xff2f8a98u);
const juce::Colour TEAL_DARK (0xff0b4e57u);
} // namespace PL

// The theme "Metal".
namespace ME
{
const juce::Colour RED (0xffcd4245u);
const juce::Colour RED_DARK (0xff751f21u);
const juce::Colour MAUVE (0xff9d777bu);
const juce::Colour MAUVE_DARK (0xff533c3fu);
const juce::Colour TERRACOTTA (0xffc3734bu);
const juce::Colour TERRACOTTA_DARK (0xff603520u);
} // namespace ME

// The theme "Retro".
namespace MP
{
const juce::Colour ORANGE (0xffba5900u);
const juce::Colour ORANGE_DARK (0xff6b3300u);
const juce::Colour GOLD (0xffb88608u);
const juce::Colour GOLD_DARK (0xff5c4306u);
const juce::Colour TEAL (0xff008c79u);
const juce::Colour TEAL_DARK (0xff00493cu);
} // namespace MP

// The theme "Midnight".
namespace MN
{
const juce::Colour PINK (0xffe00086u);
const juce::Colour PINK_DARK (0xff84004fu);
const juce::Colour CYAN (0xff0088a0u);
const juce::Colour CYAN_DARK (0xff00474fu);
const juce::Colour VIOLET (0xffd714ffu);
const juce::Colour VIOLET_DARK (0xff6b0099u);
} // namespace MN

// The theme "Forest".
namespace FO
{
const juce::Colour MOSS (0xff2b8900u);
const juce::Colour MOSS_DARK (0xff214900u);
const juce::Colour BROWN (0xffcc5b00u);
const juce::Colour BROWN_DARK (0xff6d3100u);
const juce::Colour SAGE (0xff009664u);
const juce::Colour SAGE_DARK (0xff004c32u);
} // namespace FO

// The theme "Copper".
namespace CO
{
const juce::Colour COPPER (0xffd84100u);
const juce::Colour COPPER_DARK (0xff7c2300u);
const juce::Colour PATINA (0xff008c79u);
const juce::Colour PATINA_DARK (0xff00493cu);
const juce::Colour BRASS (0xffb27c00u);
const juce::Colour BRASS_DARK (0xff564200u);
} // namespace CO
} // namespace KV
