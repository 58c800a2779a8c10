#pragma once

// The product's interface artwork as the tests and the gallery see it: the 53 embedded SVG
// files with their sizes and placeholder colours, the themed layers that recolour them (which
// placeholder takes which theme slot), the ten colour themes and the panel's layout rectangles.
// The colours are the kit's palette and the recolouring is the asset layer's own; until the
// product's asset set and themes exist, the tables of layers, themes and rectangles live here,
// and the tests then read those classes instead. Header only; everything runs on the calling
// thread and allocates freely.

#include "BinaryData.h"
#include "assets/KV_AssetLayer.h"
#include "assets/KV_Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace lumbra_artwork
{
/** The background colour of every theme (its last slot); a colour of its own, not a palette one. */
const juce::Colour THEME_BG (0xff1a1f23u);

/** One embedded SVG: its resource name, its size in design units and the placeholder colours
    its themable parts are drawn in (empty for plain layers). */
struct ArtworkFile
{
    const char* resource;
    float width;
    float height;
    std::vector<juce::Colour> placeholders;
};

inline const std::vector<ArtworkFile>& files()
{
    using namespace KV;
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
inline const std::vector<juce::Colour>& allPlaceholders()
{
    static const std::vector<juce::Colour> all = []
    {
        std::vector<juce::Colour> v;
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
    std::vector<std::pair<juce::Colour, int>> slots;
};

inline const std::vector<ThemedLayer>& themedLayers()
{
    using namespace KV;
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
    std::array<juce::Colour, 37> colours;
};

/** The ten colour themes, slot by slot. */
inline const std::vector<Theme>& themes()
{
    using namespace KV;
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
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, NO::YELLOW, NO::YELLOW_DARK, NO::YELLOW_DARK, NO::YELLOW_DARK,
          NO::YELLOW_DARK, NO::YELLOW, NO::YELLOW, NO::BLUE, NO::BLUE_DARK, NO::BLUE, NO::BLUE, NO::PURPLE,
          NO::PURPLE_DARK, NO::PURPLE, NO::PURPLE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Pellic",
         {{PL::BEIGE, PL::BEIGE_DARK, BG, BG, PL::BEIGE, PL::BEIGE_DARK, WHITE, WHITE_DARK,
          PL::BEIGE, PL::BEIGE_DARK, WHITE, WHITE_DARK, PL::RED, PL::RED_DARK, PL::RED_DARK, PL::RED_DARK,
          PL::RED_DARK, PL::RED, PL::RED, PL::BROWN, PL::BROWN_DARK, PL::BROWN, PL::BROWN, PL::TEAL,
          PL::TEAL_DARK, PL::TEAL, PL::TEAL, PL::BEIGE_DARK, PL::BEIGE, PL::BEIGE, PL::BEIGE, PL::BEIGE_DARK,
          PL::BEIGE, PL::BEIGE, PL::BEIGE, PL::BEIGE_DARK, THEME_BG}}},
        {"Metal",
         {{RED, RED_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, ME::TERRACOTTA, ME::TERRACOTTA_DARK, ME::TERRACOTTA_DARK, ME::TERRACOTTA_DARK,
          ME::TERRACOTTA_DARK, BLACK, ME::TERRACOTTA, ME::MAUVE, ME::MAUVE_DARK, BLACK, ME::MAUVE, ME::RED,
          ME::RED_DARK, BLACK, ME::RED, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Retro",
         {{MP::ORANGE, MP::ORANGE_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, MP::GOLD, MP::GOLD_DARK, MP::GOLD_DARK, MP::GOLD_DARK,
          MP::GOLD_DARK, MP::GOLD, MP::GOLD, MP::TEAL, MP::TEAL_DARK, MP::TEAL, MP::TEAL, MP::ORANGE,
          MP::ORANGE_DARK, MP::ORANGE, MP::ORANGE, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Midnight",
         {{MN::PINK, MN::PINK_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, MN::VIOLET, MN::VIOLET_DARK, MN::VIOLET_DARK, MN::VIOLET_DARK,
          MN::VIOLET_DARK, MN::VIOLET, MN::VIOLET, MN::CYAN, MN::CYAN_DARK, MN::CYAN, MN::CYAN, MN::PINK,
          MN::PINK_DARK, MN::PINK, MN::PINK, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Forest",
         {{FO::BROWN, FO::BROWN_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, FO::MOSS, FO::MOSS_DARK, FO::MOSS_DARK, FO::MOSS_DARK,
          FO::MOSS_DARK, FO::MOSS, FO::MOSS, FO::SAGE, FO::SAGE_DARK, FO::SAGE, FO::SAGE, FO::BROWN,
          FO::BROWN_DARK, FO::BROWN, FO::BROWN, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
          WHITE, WHITE, WHITE, WHITE_DARK, THEME_BG}}},
        {"Copper",
         {{CO::COPPER, CO::COPPER_DARK, WHITE, TEXT_LABEL, WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK,
          WHITE, WHITE_DARK, TEXT_LABEL, WHITE_DARK, CO::BRASS, CO::BRASS_DARK, CO::BRASS_DARK, CO::BRASS_DARK,
          CO::BRASS_DARK, CO::BRASS, CO::BRASS, CO::PATINA, CO::PATINA_DARK, CO::PATINA, CO::PATINA, CO::COPPER,
          CO::COPPER_DARK, CO::COPPER, CO::COPPER, WHITE_DARK, WHITE, WHITE, WHITE, WHITE_DARK,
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

/** A themed layer's SVG text recoloured with a theme, as the asset layer does it. */
inline juce::String themedText (const ThemedLayer& layer, const Theme& t)
{
    std::vector<KV_AssetLayer::ColourPair> pairs;
    for (const auto& [placeholder, slot] : layer.slots)
        pairs.emplace_back (placeholder, t.colours[(size_t)slot]);
    return KV_AssetLayer::replaceSvgColors (resourceText (layer.resource), pairs);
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
