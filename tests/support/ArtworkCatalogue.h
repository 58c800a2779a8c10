#pragma once

// The product's interface artwork as the tests and the gallery see it: the 53 embedded SVG
// files with their sizes and placeholder colours, and the themed layers that recolour them
// (which placeholder takes which theme slot: the product's asset set is checked against this
// table). The colours are the kit's palette, the themes and the layout rectangles are the
// product's own (Themes, KV_Lumbra_Assets::Bounds) and the recolouring is the asset layer's.
// Header only; everything runs on the calling thread and allocates freely.

#include "BinaryData.h"
#include "KV_Lumbra_Assets.h"
#include "assets/KV_AssetLayer.h"
#include "assets/KV_Palette.h"
#include "themes/Themes.h"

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

using Theme = LumbraTheme;

/** The product's ten colour themes, in menu order. */
inline const std::vector<Theme>& themes()
{
    static const std::vector<Theme> all = Themes::createAll();
    return all;
}

inline const Theme& theme (const juce::String& name)
{
    for (const auto& t : themes())
        if (name == t.getName())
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
        pairs.emplace_back (placeholder, t.getColour ((std::uint64_t)slot));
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
    static const std::vector<NamedBounds> all = []
    {
        std::vector<NamedBounds> v;
        for (const auto& b : KV_Lumbra_Assets::Bounds::all())
            v.push_back ({b.name, *b.area});
        return v;
    }();
    return all;
}

inline juce::Rectangle<float> layoutBounds (const juce::String& name)
{
    const auto* area = KV_Lumbra_Assets::Bounds::find (name);
    return area != nullptr ? *area : juce::Rectangle<float>();
}
} // namespace lumbra_artwork
