#pragma once

#include "assets/KV_Asset.h"
#include "assets/KV_Palette.h"

#include <cstring>
#include <memory>

// Small SVG artwork for the kit's tests and gallery sheets, 200 x 200 design units (100 x 100
// pixels at 100 %). Only shapes, strokes and solid fills that JUCE 7's SVG reader draws.
// Recolourable areas carry the placeholders: #f0f (KV::REPLACE1, short form), #ff00fe
// (KV::REPLACE2) and #fe00fe (KV::REPLACE3).
namespace kit_art
{
/** A knob's body and grey value track; does not rotate. */
inline constexpr const char* knobBase = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="200px" viewBox="0 0 200 200">
  <circle cx="100" cy="100" r="96" fill="#1f1f1f"/>
  <path d="M 43.43 156.57 A 80 80 0 1 1 156.57 156.57" fill="none" stroke="#6f6d6a" stroke-width="12" stroke-linecap="round"/>
</svg>)";

/** The coloured value track over the grey one (REPLACE1); disappears under bypass. */
inline constexpr const char* knobRing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="200px" viewBox="0 0 200 200">
  <path d="M 43.43 156.57 A 80 80 0 1 1 156.57 156.57" fill="none" stroke="#f0f" stroke-width="12" stroke-linecap="round"/>
</svg>)";

/** The turning cap (REPLACE3) with its pointer (REPLACE2), pointing up at 0 degrees. */
inline constexpr const char* knobCap = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="200px" viewBox="0 0 200 200">
  <circle cx="100" cy="100" r="60" fill="#fe00fe"/>
  <circle cx="100" cy="100" r="52" fill="#2e2e2e"/>
  <rect x="94" y="44" width="12" height="40" rx="6" ry="6" fill="#ff00fe"/>
</svg>)";

/** A round curve handle, 40 x 40 design units: a ring (REPLACE2) around a dark dot. */
inline constexpr const char* handleDot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height="40px" viewBox="0 0 40 40">
  <circle cx="20" cy="20" r="17" fill="#ff00fe"/>
  <circle cx="20" cy="20" r="11" fill="#1f1f1f"/>
</svg>)";

/** The colours a test theme gives the knob's placeholders; the knob's layers point at them, so
    a theme outlives its knobs and re-themes them by changing the values and updateTheme. */
struct KnobTheme
{
    juce::Colour ring;
    juce::Colour pointer;
    juce::Colour cap;
};

inline KnobTheme blueTheme() { return {KV::BLUE, KV::WHITE, KV::BLUE_DARK}; }
inline KnobTheme copperTheme() { return {KV::CO::COPPER, KV::WHITE, KV::CO::COPPER_DARK}; }

inline std::unique_ptr<KV_AssetLayer> svgLayer (const char* svg, const KnobTheme& theme, bool rotates, float bypassAlpha)
{
    auto layer = std::make_unique<KV_AssetLayer>();
    layer->setSvgWithThemeColors (svg, (int)std::strlen (svg), {KV::REPLACE1, KV::REPLACE2, KV::REPLACE3},
                                  {&theme.ring, &theme.pointer, &theme.cap}, rotates, bypassAlpha);
    return layer;
}

inline std::unique_ptr<KV_AssetStack> knobStack (const juce::String& name, const KnobTheme& theme)
{
    auto stack = std::make_unique<KV_AssetStack> (name);
    stack->addAssetLayer (svgLayer (knobBase, theme, false, 1.0f));
    stack->addAssetLayer (svgLayer (knobRing, theme, false, 0.0f));
    stack->addAssetLayer (svgLayer (knobCap, theme, true, 1.0f));
    return stack;
}

/** A knob of two states: 0 in `normal`'s colours, 1 in `hover`'s. */
inline std::unique_ptr<KV_Asset> makeKnob (const KnobTheme& normal, const KnobTheme& hover)
{
    auto knob = std::make_unique<KV_Asset> ("knob");
    knob->addAssetStack (knobStack ("normal", normal));
    knob->addAssetStack (knobStack ("hover", hover));
    return knob;
}

/** A curve handle of three states (normal, selected, hover): the handle dot with its ring in
    `normal`, `selected` and `hover`. The layers point at the three colours, which must outlive
    the asset. */
inline std::unique_ptr<KV_Asset> makeHandle (const juce::Colour& normal, const juce::Colour& selected, const juce::Colour& hover)
{
    auto handle = std::make_unique<KV_Asset> ("handle");
    for (const auto* colour : {&normal, &selected, &hover})
    {
        auto stack = std::make_unique<KV_AssetStack> ("state");
        auto layer = std::make_unique<KV_AssetLayer>();
        layer->setSvgWithThemeColors (handleDot, (int)std::strlen (handleDot), {KV::REPLACE2}, {colour}, false, 1.0f);
        stack->addAssetLayer (std::move (layer));
        handle->addAssetStack (std::move (stack));
    }
    return handle;
}
} // namespace kit_art
