#include "KV_Lumbra_Assets.h"

#include "BinaryData.h"

#include <tuple>

namespace
{
using Handle = std::shared_ptr<KV_Asset> KV_Lumbra_Assets::*;

/** A placeholder colour of the artwork and the theme slot that replaces it. */
struct Recolour
{
    juce::Colour placeholder;
    LumbraColor slot;
};
using Recolours = std::vector<Recolour>;

/** An embedded SVG file, by its resource name. */
struct Svg
{
    explicit Svg (const juce::String& resource)
    {
        data = BinaryData::getNamedResource (resource.toRawUTF8(), size);
        jassert (data != nullptr); // the artwork is embedded under this name
    }

    const char* data = nullptr;
    int size = 0;
};

std::vector<juce::Colour> placeholdersOf (const Recolours& recolours)
{
    std::vector<juce::Colour> colours;
    for (const auto& r : recolours)
        colours.push_back (r.placeholder);
    return colours;
}

/** The addresses of the slots in COLORS: the layers read them again whenever they re-theme. */
std::vector<const juce::Colour*> slotsOf (const Recolours& recolours)
{
    std::vector<const juce::Colour*> slots;
    for (const auto& r : recolours)
        slots.push_back (COLORS.getColourAddress (r.slot));
    return slots;
}

ButtonLayerDef buttonLayer (const juce::String& resource, const Recolours& recolours, float bypassAlpha)
{
    const Svg svg (resource);
    return ButtonLayerDef (svg.data, svg.size, "", placeholdersOf (recolours), slotsOf (recolours), bypassAlpha);
}

AssetLayerDef textLayer (const juce::String& resource, const Recolours& recolours)
{
    const Svg svg (resource);
    return AssetLayerDef (svg.data, svg.size, "", false, placeholdersOf (recolours), slotsOf (recolours), 1.0f);
}

/** A panel button of two states drawn from one resource set: off is bg, out and the off layer;
    on is bg, the off layer and the lit on layer, which hides under bypass. The Pre button adds
    its text on top, lighter when on. */
struct PanelButton
{
    const char* name;
    Handle handle;
    const char* set;
    Recolours off;
    Recolours on;
};

std::vector<std::vector<ButtonLayerDef>> panelButtonStates (const PanelButton& b)
{
    const juce::String set (b.set);
    const auto bg = buttonLayer (set + "bg_0_svg", {}, 1.0f);
    const auto out = buttonLayer (set + "out_1_svg", {}, 1.0f);
    const auto off = buttonLayer (set + "off_2_svg", b.off, 1.0f);
    const auto on = buttonLayer (set + "on_3_svg", b.on, 0.0f);
    std::vector<std::vector<ButtonLayerDef>> states{{bg, out, off}, {bg, off, on}};
    if (juce::String (b.name) == "button_pre")
    {
        states[0].push_back (buttonLayer (set + "text_4_svg", {{KV::WHITE, LumbraColor::pre_text_off}}, 1.0f));
        states[1].push_back (buttonLayer (set + "text_4_svg", {{KV::WHITE, LumbraColor::pre_text_on}}, 1.0f));
    }
    return states;
}

/** A knob: its scale, its ring twice (the plain ring in one slot, the lit ring above it in two,
    which hides under bypass), its body and its cap. */
struct Knob
{
    const char* name;
    Handle handle;
    const char* set;
    const char* scale;
    Recolours scaleColours;
    LumbraColor ring, lit1, lit2;
};

const Recolours& toolbarColours()
{
    static const Recolours colours{{KV::YELLOW, LumbraColor::toolbar}, {KV::YELLOW_DARK, LumbraColor::toolbar_dark}};
    return colours;
}
} // namespace

const std::array<KV_Lumbra_Assets::Bounds::Named, 28>& KV_Lumbra_Assets::Bounds::all()
{
    static const std::array<Named, 28> named{{
        {"main_frame", &main_frame},
        {"width", &width},
        {"handle_value", &handle_value},
        {"handle_freq", &handle_freq},
        {"selection", &selection},
        {"drag_handles_right", &drag_handles_right},
        {"drag_handles_left", &drag_handles_left},
        {"drag_handles", &drag_handles},
        {"drag_handles_line_right", &drag_handles_line_right},
        {"drag_handles_line_left", &drag_handles_line_left},
        {"drag_handles_line", &drag_handles_line},
        {"fft", &fft},
        {"slider_vovozad", &slider_vovozad},
        {"button_vovozad", &button_vovozad},
        {"slider_target", &slider_target},
        {"slider_timing", &slider_timing},
        {"slider_bands", &slider_bands},
        {"slider_depth", &slider_depth},
        {"button_ms", &button_ms},
        {"button_lr", &button_lr},
        {"button_pre", &button_pre},
        {"text_curve_bottom", &text_curve_bottom},
        {"text_curve_top", &text_curve_top},
        {"button_timing", &button_timing},
        {"button_target", &button_target},
        {"button_depth", &button_depth},
        {"button_active", &button_active},
        {"correlation_meter", &correlation_meter},
    }};
    return named;
}

const juce::Rectangle<float>* KV_Lumbra_Assets::Bounds::find (const juce::String& name)
{
    for (const auto& b : all())
        if (name == b.name)
            return b.area;
    return nullptr;
}

KV_Lumbra_Assets::KV_Lumbra_Assets() { init(); }

KV_Lumbra_Assets::~KV_Lumbra_Assets()
{
    for (auto* handle : m_themed_assets)
        handle->reset();
    // JUCE's deleteInstance deletes the manager and its cache under the singleton's lock.
    KV_AssetManager::deleteInstance();
}

void KV_Lumbra_Assets::init()
{
    auto& manager = *KV_AssetManager::getInstance();
    using C = LumbraColor;
    using namespace KV;

    const PanelButton panelButtons[] = {
        {"button_active",
         &KV_Lumbra_Assets::button_active,
         "button_rect_big_",
         {{RED_DARK, C::accent_dark}},
         {{RED, C::accent}}},
        {"button_lr",
         &KV_Lumbra_Assets::button_lr,
         "button_lr_",
         {{GREEN_DARK, C::lr_left_dark}, {RED_DARK, C::lr_right_dark}},
         {{GREEN, C::lr_left}, {RED, C::lr_right}}},
        {"button_ms",
         &KV_Lumbra_Assets::button_ms,
         "button_ms_",
         {{BLUE_DARK, C::ms_mid_dark}, {PURPLE_DARK, C::ms_side_dark}},
         {{BLUE, C::ms_mid}, {PURPLE, C::ms_side}}},
        {"button_timing",
         &KV_Lumbra_Assets::button_timing,
         "button_rect_med_",
         {{RED_DARK, C::timing_dark}},
         {{RED, C::timing}}},
        {"button_depth",
         &KV_Lumbra_Assets::button_depth,
         "button_rect_med_",
         {{RED_DARK, C::depth_dark}},
         {{RED, C::depth}}},
        {"button_target",
         &KV_Lumbra_Assets::button_target,
         "button_rect_med_",
         {{RED_DARK, C::target_dark}},
         {{RED, C::target}}},
        {"button_vovozad",
         &KV_Lumbra_Assets::button_vovozad,
         "button_round_tiny_",
         {{RED_DARK, C::vovozad_dark}},
         {{RED, C::vovozad}}},
        {"button_pre", &KV_Lumbra_Assets::button_pre, "button_pre_", {{RED_DARK, C::accent_dark}}, {{RED, C::accent}}},
    };
    for (const auto& b : panelButtons)
        this->*b.handle = manager.createButtonAsset (b.name, panelButtonStates (b));

    // The toolbar buttons: off and on artwork, half visible under bypass; the editor places them.
    const std::tuple<const char*, Handle, const char*> toolbarButtons[] = {
        {"button_delta", &KV_Lumbra_Assets::button_delta, "delta_toolbar_"},
        {"button_sidechain", &KV_Lumbra_Assets::button_sidechain, "sidechain_toolbar_"},
        {"button_theme", &KV_Lumbra_Assets::button_theme, "theme_toolbar_"},
    };
    for (const auto& [name, handle, prefix] : toolbarButtons)
    {
        const Svg off (juce::String (prefix) + "off_svg"), on (juce::String (prefix) + "on_svg");
        this->*handle =
            manager.createToolbarButtonAsset_2 (name, off.data, off.size, "", on.data, on.size, "",
                                                placeholdersOf (toolbarColours()), slotsOf (toolbarColours()), 0.5f);
    }

    // The curve labels: one stack per curve (top) and per channel mode (bottom).
    text_curve_top =
        manager.createAsset ("text_curve_top", {{textLayer ("text_depth_curve_svg", {{YELLOW, C::depth}})},
                                                {textLayer ("text_timing_curve_svg", {{BLUE, C::timing}})},
                                                {textLayer ("text_target_curve_lr_svg", {{PURPLE, C::target}})},
                                                {textLayer ("text_target_curve_ms_svg", {{PURPLE, C::target}})}});
    text_curve_bottom = manager.createAsset ("text_curve_bottom", {{textLayer ("text_db_svg", {{RED, C::accent}})},
                                                                   {textLayer ("text_r_svg", {{RED, C::accent}})}});

    const Knob knobs[] = {
        {"slider_depth",
         &KV_Lumbra_Assets::slider_depth,
         "knob_big_",
         "knob_big_0_svg",
         {{REPLACE1, C::depth_scale_1}, {REPLACE2, C::depth_scale_2}, {REPLACE3, C::depth_scale_3}},
         C::depth_dark,
         C::depth_lit_1,
         C::depth_lit_2},
        {"slider_timing",
         &KV_Lumbra_Assets::slider_timing,
         "knob_small_",
         "knob_small_11_270_0_svg",
         {{REPLACE1, C::timing_dark}},
         C::timing_dark,
         C::timing_lit_1,
         C::timing_lit_2},
        {"slider_target",
         &KV_Lumbra_Assets::slider_target,
         "knob_small_",
         "knob_small_11_270_0_svg",
         {{REPLACE1, C::target_dark}},
         C::target_dark,
         C::target_lit_1,
         C::target_lit_2},
        {"slider_bands",
         &KV_Lumbra_Assets::slider_bands,
         "knob_medium_",
         "knob_medium_0_svg",
         {{REPLACE1, C::bands_dark}},
         C::bands_dark,
         C::bands_lit_1,
         C::bands_lit_2},
        {"slider_vovozad",
         &KV_Lumbra_Assets::slider_vovozad,
         "knob_small_",
         "knob_small_11_270_0_svg",
         {{REPLACE1, C::vovozad_dark}},
         C::vovozad_dark,
         C::vovozad_lit_1,
         C::vovozad_lit_2},
    };
    for (const auto& k : knobs)
    {
        const juce::String set (k.set);
        const Svg scale (k.scale), ring (set + "ring_1_svg"), body (set + "bg_2_svg"), cap (set + "top_3_svg");
        const Recolours plainRing{{REPLACE1, k.ring}, {REPLACE2, k.ring}};
        const Recolours litRing{{REPLACE1, k.lit1}, {REPLACE2, k.lit2}};
        this->*k.handle = manager.createKnobAsset (
            k.name, scale.data, scale.size, "", placeholdersOf (k.scaleColours), slotsOf (k.scaleColours), 1.0f,
            ring.data, ring.size, "", placeholdersOf (plainRing), slotsOf (plainRing), 1.0f, ring.data, ring.size, "",
            placeholdersOf (litRing), slotsOf (litRing), 0.0f, body.data, body.size, "", 1.0f, cap.data, cap.size, "",
            {}, {}, 1.0f);
    }

    // Every asset but the toolbar buttons has a rectangle of its name on the panel; every asset
    // but the sidechain button, which no control shows, follows the theme.
    std::shared_ptr<KV_Asset>* all[] = {
        &slider_target, &slider_timing, &slider_bands,      &slider_depth,   &slider_vovozad,   &button_ms,
        &button_lr,     &button_pre,    &text_curve_bottom, &text_curve_top, &button_timing,    &button_target,
        &button_depth,  &button_active, &button_vovozad,    &button_delta,   &button_sidechain, &button_theme,
    };
    m_themed_assets.clear();
    for (auto* handle : all)
    {
        if (const auto* area = Bounds::find ((*handle)->getName()))
            (*handle)->setCoreBounds (*area);
        if (handle != &button_sidechain)
            m_themed_assets.push_back (handle);
    }
}

void KV_Lumbra_Assets::applyTheme (const LumbraTheme& theme)
{
    // Nothing to copy from COLORS itself or from a theme of another count; the layers keep
    // the addresses of COLORS's slots, which the copy overwrites in place.
    COLORS.copyColoursFrom (theme);

    m_background_colour = COLORS[LumbraColor::background];
    m_toolbar_on_colour = COLORS[LumbraColor::toolbar];
    m_accent_colour = COLORS[LumbraColor::accent];

    for (auto* handle : m_themed_assets)
        if (*handle != nullptr)
            (*handle)->updateTheme();
}
