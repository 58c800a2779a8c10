#pragma once

// The product's interface artwork as the tests and the gallery see it: the 53 embedded SVG
// files with their sizes and placeholder colours, the themed layers that recolour them (which
// placeholder takes which theme slot), the ten colour themes and the panel's layout rectangles.
// Until the asset classes and themes exist in the product's own layers, the tables and the
// colour replacement (the asset layer's rule) live here; the tests then switch to those classes.
// Header only; everything runs on the calling thread and allocates freely.

#include "BinaryData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace lumbra_artwork
{
// Palette colours (ARGB).
namespace pal
{
constexpr juce::uint32 BG = 0xff1f1f1f, TEXT_LABEL = 0xffbbbabb, BLACK = 0xff000000, WHITE = 0xfff3e2d4,
                       WHITE_DARK = 0xff6f6d6a, RED = 0xffbe2f14, RED_DARK = 0xff731a08, GREEN = 0xff5a951e,
                       GREEN_DARK = 0xff32540d, BLUE = 0xff4887c6, BLUE_DARK = 0xff1e3e5c, PURPLE = 0xffa027c6,
                       PURPLE_DARK = 0xff54116a, YELLOW = 0xffb6811f, YELLOW_DARK = 0xff6d4c0e,
                       REPLACE1 = 0xffff00ff, REPLACE2 = 0xffff00fe, REPLACE3 = 0xfffe00fe, THEME_BG = 0xff1a1f23;
constexpr juce::uint32 NO_YELLOW = 0xfff5ea5a, NO_YELLOW_DARK = 0xff6f6a31, NO_BLUE = 0xff39b5e0,
                       NO_BLUE_DARK = 0xff235566, NO_PURPLE = 0xffb61de2, NO_PURPLE_DARK = 0xff6d2083;
constexpr juce::uint32 PL_BEIGE = 0xfff2dcc2, PL_BEIGE_DARK = 0xff766656, PL_RED = 0xffc45445,
                       PL_RED_DARK = 0xff7a2f25, PL_BROWN = 0xffc48d78, PL_BROWN_DARK = 0xff654336,
                       PL_TEAL = 0xff2f8a98, PL_TEAL_DARK = 0xff0b4e57;
constexpr juce::uint32 ME_RED = 0xffcd4245, ME_RED_DARK = 0xff751f21, ME_MAUVE = 0xff9d777b,
                       ME_MAUVE_DARK = 0xff533c3f, ME_TERRACOTTA = 0xffc3734b, ME_TERRACOTTA_DARK = 0xff603520;
constexpr juce::uint32 MP_ORANGE = 0xffba5900, MP_ORANGE_DARK = 0xff6b3300, MP_GOLD = 0xffb88608,
                       MP_GOLD_DARK = 0xff5c4306, MP_TEAL = 0xff008c79, MP_TEAL_DARK = 0xff00493c;
constexpr juce::uint32 MN_PINK = 0xffe00086, MN_PINK_DARK = 0xff84004f, MN_CYAN = 0xff0088a0,
                       MN_CYAN_DARK = 0xff00474f, MN_VIOLET = 0xffd714ff, MN_VIOLET_DARK = 0xff6b0099;
constexpr juce::uint32 FO_MOSS = 0xff2b8900, FO_MOSS_DARK = 0xff214900, FO_BROWN = 0xffcc5b00,
                       FO_BROWN_DARK = 0xff6d3100, FO_SAGE = 0xff009664, FO_SAGE_DARK = 0xff004c32;
constexpr juce::uint32 CO_COPPER = 0xffd84100, CO_COPPER_DARK = 0xff7c2300, CO_PATINA = 0xff008c79,
                       CO_PATINA_DARK = 0xff00493c, CO_BRASS = 0xffb27c00, CO_BRASS_DARK = 0xff564200;
} // namespace pal

/** One embedded SVG: its resource name, its size in design units and the placeholder colours
    its themable parts are drawn in (empty for plain layers). */
struct ArtworkFile
{
    const char* resource;
    float width;
    float height;
    std::vector<juce::uint32> placeholders;
};

inline const std::vector<ArtworkFile>& files()
{
    using namespace pal;
    static const std::vector<ArtworkFile> all = {
        {"button_rect_big_bg_0_svg", 110, 110, {}},
        {"button_rect_big_out_1_svg", 110, 110, {}},
        {"button_rect_big_off_2_svg", 110, 110, {RED_DARK}},
        {"button_rect_big_on_3_svg", 110, 110, {RED}},
        {"button_lr_bg_0_svg", 72, 72, {}},
        {"button_lr_out_1_svg", 72, 72, {}},
        {"button_lr_off_2_svg", 72, 72, {GREEN_DARK, RED_DARK}},
        {"button_lr_on_3_svg", 72, 72, {GREEN, RED}},
        {"button_ms_bg_0_svg", 72, 72, {}},
        {"button_ms_out_1_svg", 72, 72, {}},
        {"button_ms_off_2_svg", 72, 72, {BLUE_DARK, PURPLE_DARK}},
        {"button_ms_on_3_svg", 72, 72, {BLUE, PURPLE}},
        {"button_rect_med_bg_0_svg", 72, 72, {}},
        {"button_rect_med_out_1_svg", 72, 72, {}},
        {"button_rect_med_off_2_svg", 72, 72, {RED_DARK}},
        {"button_rect_med_on_3_svg", 72, 72, {RED}},
        {"button_round_tiny_bg_0_svg", 48, 48, {}},
        {"button_round_tiny_out_1_svg", 48, 48, {}},
        {"button_round_tiny_off_2_svg", 48, 48, {RED_DARK}},
        {"button_round_tiny_on_3_svg", 48, 48, {RED}},
        {"button_pre_bg_0_svg", 130, 72, {}},
        {"button_pre_out_1_svg", 130, 72, {}},
        {"button_pre_off_2_svg", 130, 72, {RED_DARK}},
        {"button_pre_on_3_svg", 130, 72, {RED}},
        {"button_pre_text_4_svg", 130, 72, {WHITE}},
        {"delta_toolbar_off_svg", 48, 44, {YELLOW, YELLOW_DARK}},
        {"delta_toolbar_on_svg", 48, 44, {YELLOW, YELLOW_DARK}},
        {"sidechain_toolbar_off_svg", 48, 44, {YELLOW, YELLOW_DARK}},
        {"sidechain_toolbar_on_svg", 48, 44, {YELLOW, YELLOW_DARK}},
        {"theme_toolbar_off_svg", 48, 44, {YELLOW, YELLOW_DARK}},
        {"theme_toolbar_on_svg", 48, 44, {YELLOW, YELLOW_DARK}},
        {"text_depth_curve_svg", 774, 15, {YELLOW}},
        {"text_timing_curve_svg", 774, 15, {BLUE}},
        {"text_target_curve_lr_svg", 774, 15, {PURPLE}},
        {"text_target_curve_ms_svg", 774, 15, {PURPLE}},
        {"text_db_svg", 774, 15, {RED}},
        {"text_r_svg", 775, 15, {RED}},
        {"knob_big_0_svg", 200, 200, {REPLACE1, REPLACE2, REPLACE3}},
        {"knob_big_ring_1_svg", 200, 200, {REPLACE1, REPLACE2}},
        {"knob_big_bg_2_svg", 200, 200, {}},
        {"knob_big_top_3_svg", 200, 200, {}},
        {"knob_medium_0_svg", 124, 124, {REPLACE1}},
        {"knob_medium_ring_1_svg", 124, 124, {REPLACE1, REPLACE2}},
        {"knob_medium_bg_2_svg", 124, 124, {}},
        {"knob_medium_top_3_svg", 124, 124, {}},
        {"knob_small_11_270_0_svg", 78, 78, {REPLACE1}},
        {"knob_small_ring_1_svg", 78, 78, {REPLACE1, REPLACE2}},
        {"knob_small_bg_2_svg", 78, 78, {}},
        {"knob_small_top_3_svg", 78, 78, {}},
        {"layer_1_bg_svg", 1278, 1167, {}},
        {"drag_handle_svg", 26, 26, {RED}},
        {"drag_handle_ring_svg", 26, 26, {RED}},
        {"kv_logo_svg", 96, 96, {}},
    };
    return all;
}

inline const ArtworkFile* findFile (const juce::String& resource)
{
    for (const auto& f : files())
        if (resource == f.resource)
            return &f;
    return nullptr;
}

/** Every colour that some themed layer replaces. */
inline const std::vector<juce::uint32>& allPlaceholders()
{
    static const std::vector<juce::uint32> all = []
    {
        std::vector<juce::uint32> v;
        for (const auto& f : files())
            for (auto c : f.placeholders)
                if (std::find (v.begin(), v.end(), c) == v.end())
                    v.push_back (c);
        return v;
    }();
    return all;
}

/** One use of a themed file by an asset layer: each placeholder takes the colour of a theme slot. */
struct ThemedLayer
{
    const char* asset;
    const char* layer;
    const char* resource;
    std::vector<std::pair<juce::uint32, int>> slots;
};

inline const std::vector<ThemedLayer>& themedLayers()
{
    using namespace pal;
    static const std::vector<ThemedLayer> all = [&]
    {
        std::vector<ThemedLayer> v = {
            {"button_active", "off", "button_rect_big_off_2_svg", {{RED_DARK, 1}}},
            {"button_active", "on", "button_rect_big_on_3_svg", {{RED, 0}}},
            {"button_lr", "off", "button_lr_off_2_svg", {{GREEN_DARK, 5}, {RED_DARK, 7}}},
            {"button_lr", "on", "button_lr_on_3_svg", {{GREEN, 4}, {RED, 6}}},
            {"button_ms", "off", "button_ms_off_2_svg", {{BLUE_DARK, 9}, {PURPLE_DARK, 11}}},
            {"button_ms", "on", "button_ms_on_3_svg", {{BLUE, 8}, {PURPLE, 10}}},
            {"button_timing", "off", "button_rect_med_off_2_svg", {{RED_DARK, 20}}},
            {"button_timing", "on", "button_rect_med_on_3_svg", {{RED, 19}}},
            {"button_depth", "off", "button_rect_med_off_2_svg", {{RED_DARK, 13}}},
            {"button_depth", "on", "button_rect_med_on_3_svg", {{RED, 12}}},
            {"button_target", "off", "button_rect_med_off_2_svg", {{RED_DARK, 24}}},
            {"button_target", "on", "button_rect_med_on_3_svg", {{RED, 23}}},
            {"button_vovozad", "off", "button_round_tiny_off_2_svg", {{RED_DARK, 31}}},
            {"button_vovozad", "on", "button_round_tiny_on_3_svg", {{RED, 30}}},
            {"button_pre", "off", "button_pre_off_2_svg", {{RED_DARK, 1}}},
            {"button_pre", "on", "button_pre_on_3_svg", {{RED, 0}}},
            {"button_pre", "text, state 0", "button_pre_text_4_svg", {{WHITE, 3}}},
            {"button_pre", "text, state 1", "button_pre_text_4_svg", {{WHITE, 2}}},
            {"text_curve_top", "stack 0", "text_depth_curve_svg", {{YELLOW, 12}}},
            {"text_curve_top", "stack 1", "text_timing_curve_svg", {{BLUE, 19}}},
            {"text_curve_top", "stack 2", "text_target_curve_lr_svg", {{PURPLE, 23}}},
            {"text_curve_top", "stack 3", "text_target_curve_ms_svg", {{PURPLE, 23}}},
            {"text_curve_bottom", "stack 0", "text_db_svg", {{RED, 0}}},
            {"text_curve_bottom", "stack 1", "text_r_svg", {{RED, 0}}},
            {"slider_depth", "scale", "knob_big_0_svg", {{REPLACE1, 14}, {REPLACE2, 15}, {REPLACE3, 16}}},
            {"slider_depth", "ring", "knob_big_ring_1_svg", {{REPLACE1, 13}, {REPLACE2, 13}}},
            {"slider_depth", "lit ring", "knob_big_ring_1_svg", {{REPLACE1, 17}, {REPLACE2, 18}}},
        };
        // The knobs of one size share their files; each takes its own slots.
        const struct { const char* asset; const char* scale; const char* ring; int s0, s1, s2; } knobs[] = {
            {"slider_timing", "knob_small_11_270_0_svg", "knob_small_ring_1_svg", 20, 21, 22},
            {"slider_target", "knob_small_11_270_0_svg", "knob_small_ring_1_svg", 24, 25, 26},
            {"slider_bands", "knob_medium_0_svg", "knob_medium_ring_1_svg", 27, 28, 29},
            {"slider_vovozad", "knob_small_11_270_0_svg", "knob_small_ring_1_svg", 31, 32, 33},
        };
        for (const auto& k : knobs)
        {
            v.push_back ({k.asset, "scale", k.scale, {{REPLACE1, k.s0}}});
            v.push_back ({k.asset, "ring", k.ring, {{REPLACE1, k.s0}, {REPLACE2, k.s0}}});
            v.push_back ({k.asset, "lit ring", k.ring, {{REPLACE1, k.s1}, {REPLACE2, k.s2}}});
        }
        for (const auto& [asset, off, on] : {std::make_tuple ("button_delta", "delta_toolbar_off_svg", "delta_toolbar_on_svg"),
                                             std::make_tuple ("button_sidechain", "sidechain_toolbar_off_svg",
                                                              "sidechain_toolbar_on_svg"),
                                             std::make_tuple ("button_theme", "theme_toolbar_off_svg", "theme_toolbar_on_svg")})
        {
            v.push_back ({asset, "off", off, {{YELLOW, 34}, {YELLOW_DARK, 35}}});
            v.push_back ({asset, "on", on, {{YELLOW, 34}, {YELLOW_DARK, 35}}});
        }
        for (const auto& handle : {std::make_pair ("depth handles", 12), std::make_pair ("timing handles", 19),
                                   std::make_pair ("target handles", 23)})
        {
            v.push_back ({handle.first, "dot", "drag_handle_svg", {{RED, handle.second}}});
            v.push_back ({handle.first, "ring", "drag_handle_ring_svg", {{RED, handle.second}}});
        }
        return v;
    }();
    return all;
}

struct Theme
{
    const char* name;
    std::array<juce::uint32, 37> colours;
};

/** The ten colour themes, slot by slot. */
inline const std::vector<Theme>& themes()
{
    using namespace pal;
    static const std::vector<Theme> all = {
        {"Classic",
         {{RED, RED_DARK, WHITE, TEXT_LABEL, GREEN, GREEN_DARK, RED, RED_DARK,
          BLUE, BLUE_DARK, PURPLE, PURPLE_DARK, YELLOW, YELLOW_DARK, YELLOW_DARK, YELLOW_DARK,
          YELLOW_DARK, YELLOW, YELLOW, BLUE, BLUE_DARK, BLUE, BLUE, PURPLE,
          PURPLE_DARK, PURPLE, PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, YELLOW, YELLOW_DARK, THEME_BG}}},
        {"Fire & Ice",
         {{WHITE, WHITE_DARK, WHITE, WHITE_DARK, BLUE, BLUE_DARK, RED, RED_DARK,
          BLUE, BLUE_DARK, RED, RED_DARK, YELLOW, YELLOW_DARK, YELLOW_DARK, YELLOW_DARK,
          YELLOW_DARK, YELLOW, YELLOW, BLUE, BLUE_DARK, BLUE, BLUE, PURPLE,
          PURPLE_DARK, PURPLE, PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Clean",
         {{RED, RED_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, YELLOW, YELLOW_DARK, YELLOW_DARK, YELLOW_DARK,
          YELLOW_DARK, YELLOW, YELLOW, BLUE, BLUE_DARK, BLUE, BLUE, PURPLE,
          PURPLE_DARK, PURPLE, PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Nordic",
         {{WHITE, WHITE_DARK, BG, BG, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, NO_YELLOW, NO_YELLOW_DARK, NO_YELLOW_DARK, NO_YELLOW_DARK,
          NO_YELLOW_DARK, NO_YELLOW, NO_YELLOW, NO_BLUE, NO_BLUE_DARK, NO_BLUE, NO_BLUE, NO_PURPLE,
          NO_PURPLE_DARK, NO_PURPLE, NO_PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Pellic",
         {{PL_BEIGE, PL_BEIGE_DARK, BG, BG, PL_BEIGE, PL_BEIGE_DARK, WHITE, WHITE_DARK,
          PL_BEIGE, PL_BEIGE_DARK, WHITE, WHITE_DARK, PL_RED, PL_RED_DARK, PL_RED_DARK, PL_RED_DARK,
          PL_RED_DARK, PL_RED, PL_RED, PL_BROWN, PL_BROWN_DARK, PL_BROWN, PL_BROWN, PL_TEAL,
          PL_TEAL_DARK, PL_TEAL, PL_TEAL, PL_BEIGE_DARK, PL_BEIGE, PL_BEIGE, PL_BEIGE, PL_BEIGE_DARK,
          PL_BEIGE, PL_BEIGE, PL_BEIGE, PL_BEIGE_DARK, THEME_BG}}},
        {"Metal",
         {{RED, RED_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, ME_TERRACOTTA, ME_TERRACOTTA_DARK, ME_TERRACOTTA_DARK, ME_TERRACOTTA_DARK,
          ME_TERRACOTTA_DARK, BLACK, ME_TERRACOTTA, ME_MAUVE, ME_MAUVE_DARK, BLACK, ME_MAUVE, ME_RED,
          ME_RED_DARK, BLACK, ME_RED, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Retro",
         {{MP_ORANGE, MP_ORANGE_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, MP_GOLD, MP_GOLD_DARK, MP_GOLD_DARK, MP_GOLD_DARK,
          MP_GOLD_DARK, MP_GOLD, MP_GOLD, MP_TEAL, MP_TEAL_DARK, MP_TEAL, MP_TEAL, MP_ORANGE,
          MP_ORANGE_DARK, MP_ORANGE, MP_ORANGE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Midnight",
         {{MN_PINK, MN_PINK_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, MN_VIOLET, MN_VIOLET_DARK, MN_VIOLET_DARK, MN_VIOLET_DARK,
          MN_VIOLET_DARK, MN_VIOLET, MN_VIOLET, MN_CYAN, MN_CYAN_DARK, MN_CYAN, MN_CYAN, MN_PINK,
          MN_PINK_DARK, MN_PINK, MN_PINK, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Forest",
         {{FO_BROWN, FO_BROWN_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, FO_MOSS, FO_MOSS_DARK, FO_MOSS_DARK, FO_MOSS_DARK,
          FO_MOSS_DARK, FO_MOSS, FO_MOSS, FO_SAGE, FO_SAGE_DARK, FO_SAGE, FO_SAGE, FO_BROWN,
          FO_BROWN_DARK, FO_BROWN, FO_BROWN, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Copper",
         {{CO_COPPER, CO_COPPER_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, CO_BRASS, CO_BRASS_DARK, CO_BRASS_DARK, CO_BRASS_DARK,
          CO_BRASS_DARK, CO_BRASS, CO_BRASS, CO_PATINA, CO_PATINA_DARK, CO_PATINA, CO_PATINA, CO_COPPER,
          CO_COPPER_DARK, CO_COPPER, CO_COPPER, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
    };
    return all;
}

inline const Theme& theme (const juce::String& name)
{
    for (const auto& t : themes())
        if (name == t.name)
            return t;
    return themes().front();
}

/** The asset layer's colour replacement: the #rrggbb form, then the upper-case AARRGGBB form,
    then, for colours made of doubled digits, the short #rgb form (also where it begins a longer
    colour text). Plain substring replacements over the whole text, one after the other. */
inline juce::String replaceSvgColour (const juce::String& svg, juce::Colour from, juce::Colour to)
{
    const auto rgb = [] (juce::Colour c) { return "#" + c.toDisplayString (false).toLowerCase(); };
    auto text = svg.replace (rgb (from), rgb (to));
    text = text.replace (from.toDisplayString (true).toUpperCase(), to.toDisplayString (true).toUpperCase());
    const auto digits = from.toDisplayString (false).toLowerCase();
    if (digits[0] == digits[1] && digits[2] == digits[3] && digits[4] == digits[5])
        text = text.replace (juce::String ("#") + digits[0] + digits[2] + digits[4], rgb (to));
    return text;
}

/** A folder to read the SVG files from instead of the embedded ones (empty: embedded); the
    gallery sets it to look at new drawings without rebuilding. */
inline juce::File& artworkFolder()
{
    static juce::File folder;
    return folder;
}

inline juce::String resourceText (const char* resource)
{
    if (artworkFolder() != juce::File())
        return artworkFolder().getChildFile (juce::String (resource).dropLastCharacters (4) + ".svg").loadFileAsString();
    int size = 0;
    const char* data = BinaryData::getNamedResource (resource, size);
    return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size);
}

/** A themed layer's SVG text after its replacements with the colours of a theme. */
inline juce::String themedText (const ThemedLayer& layer, const Theme& t)
{
    auto text = resourceText (layer.resource);
    for (const auto& [placeholder, slot] : layer.slots)
        text = replaceSvgColour (text, juce::Colour (placeholder), juce::Colour (t.colours[(size_t)slot]));
    return text;
}

inline std::unique_ptr<juce::Drawable> drawableFromText (const juce::String& text)
{
    if (auto xml = juce::parseXML (text))
        return juce::Drawable::createFromSVG (*xml);
    return nullptr;
}

/** Draws an SVG into a rectangle as the asset layers do (centred, proportions kept). */
inline void drawWithin (juce::Graphics& g, juce::Drawable* drawable, juce::Rectangle<float> area, float opacity = 1.0f)
{
    if (drawable != nullptr)
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
}

/** The panel's layout rectangles (design units of the 1278 x 1167 panel). */
struct NamedBounds
{
    const char* name;
    juce::Rectangle<float> area;
};

inline const std::vector<NamedBounds>& layoutBounds()
{
    static const std::vector<NamedBounds> all = {
        {"main_frame", {0, 0, 1278, 1167}},
        {"width", {988, 1044.909f, 116, 34}},
        {"handle_value", {67, 55.992f, 100, 34}},
        {"handle_freq", {178, 55.992f, 100, 34}},
        {"selection", {68, 107, 843, 990}},
        {"drag_handles_right", {496, 146, 403, 917}},
        {"drag_handles_left", {119, 146, 403, 917}},
        {"drag_handles", {120, 146, 779, 917}},
        {"drag_handles_line_right", {509, 159.189f, 377, 890.843f}},
        {"drag_handles_line_left", {132, 159.189f, 377, 890.843f}},
        {"drag_handles_line", {133, 159.189f, 752, 890.843f}},
        {"fft", {133, 159.189f, 752, 890.843f}},
        {"slider_vovozad", {1138, 1002, 78, 78}},
        {"button_vovozad", {1213, 1080, 38, 38}},
        {"slider_target", {1137.996f, 830.992f, 78, 78}},
        {"slider_timing", {1009, 830.992f, 78, 78}},
        {"slider_bands", {1050.619f, 655.992f, 124, 124}},
        {"slider_depth", {1012.619f, 353.992f, 200, 200}},
        {"button_ms", {1109, 222, 72, 72}},
        {"button_lr", {1046, 222, 72, 72}},
        {"button_pre", {980.987f, 981, 130, 72}},
        {"text_curve_bottom", {122.542f, 1068, 773, 15}},
        {"text_curve_top", {122, 127, 774, 15}},
        {"button_timing", {806, 37.992f, 72, 72}},
        {"button_target", {855, 37.992f, 72, 72}},
        {"button_depth", {757, 37.992f, 72, 72}},
        {"button_active", {1058.023f, 43.045f, 110, 110}},
        {"correlation_meter", {131.7f, 1051, 755, 14}},
    };
    return all;
}

inline juce::Rectangle<float> layoutBounds (const juce::String& name)
{
    for (const auto& b : layoutBounds())
        if (name == b.name)
            return b.area;
    return {};
}
} // namespace lumbra_artwork
