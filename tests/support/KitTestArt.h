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
inline constexpr const char* knobBase =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="200px" viewBox="0 0 200 200">
  <circle cx="100" cy="100" r="96" fill="#1f1f1f"/>
  <path d="M 43.43 156.57 A 80 80 0 1 1 156.57 156.57" fill="none" stroke="#6f6d6a" stroke-width="12" stroke-linecap="round"/>
</svg>)";

/** The coloured value track over the grey one (REPLACE1); disappears under bypass. */
inline constexpr const char* knobRing =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="200px" viewBox="0 0 200 200">
  <path d="M 43.43 156.57 A 80 80 0 1 1 156.57 156.57" fill="none" stroke="#f0f" stroke-width="12" stroke-linecap="round"/>
</svg>)";

/** The turning cap (REPLACE3) with its pointer (REPLACE2), pointing up at 0 degrees. */
inline constexpr const char* knobCap =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="200px" viewBox="0 0 200 200">
  <circle cx="100" cy="100" r="60" fill="#fe00fe"/>
  <circle cx="100" cy="100" r="52" fill="#2e2e2e"/>
  <rect x="94" y="44" width="12" height="40" rx="6" ry="6" fill="#ff00fe"/>
</svg>)";

/** A round curve handle, 40 x 40 design units: a ring (REPLACE2) around a dark dot. */
inline constexpr const char* handleDot =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height="40px" viewBox="0 0 40 40">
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

inline std::unique_ptr<KV_AssetLayer> svgLayer (const char* svg, const KnobTheme& theme, bool rotates,
                                                float bypassAlpha)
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
inline std::unique_ptr<KV_Asset> makeHandle (const juce::Colour& normal, const juce::Colour& selected,
                                             const juce::Colour& hover)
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
/** A push button's grey face with a power symbol, 120 x 72 design units: what a bypassed button
    shows once its coloured layer has faded away. */
inline constexpr const char* buttonBase =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="120px" height="72px" viewBox="0 0 120 72">
  <rect x="4" y="4" width="112" height="64" rx="10" ry="10" fill="#2e2e2e" stroke="#111111" stroke-width="4"/>
  <path d="M 48.7 26.7 A 16 16 0 1 0 71.3 26.7" fill="none" stroke="#6f6d6a" stroke-width="6" stroke-linecap="round"/>
  <path d="M 60 18 L 60 36" fill="none" stroke="#6f6d6a" stroke-width="6" stroke-linecap="round"/>
</svg>)";

/** The coloured layer of the button's off state: the symbol in the dark placeholder
    (KV::RED_DARK, #731a08). */
inline constexpr const char* buttonOff =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="120px" height="72px" viewBox="0 0 120 72">
  <path d="M 48.7 26.7 A 16 16 0 1 0 71.3 26.7" fill="none" stroke="#731a08" stroke-width="6" stroke-linecap="round"/>
  <path d="M 60 18 L 60 36" fill="none" stroke="#731a08" stroke-width="6" stroke-linecap="round"/>
</svg>)";

/** The coloured layer of the button's on state: a lit rim and symbol in the bright placeholder
    (KV::RED, #be2f14) over a face in the dark one. */
inline constexpr const char* buttonOn =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="120px" height="72px" viewBox="0 0 120 72">
  <rect x="4" y="4" width="112" height="64" rx="10" ry="10" fill="#731a08" stroke="#be2f14" stroke-width="4"/>
  <path d="M 48.7 26.7 A 16 16 0 1 0 71.3 26.7" fill="none" stroke="#be2f14" stroke-width="6" stroke-linecap="round"/>
  <path d="M 60 18 L 60 36" fill="none" stroke="#be2f14" stroke-width="6" stroke-linecap="round"/>
</svg>)";

/** A fader cap, 48 x 48 design units, in REPLACE1 with a dark grip line. */
inline constexpr const char* faderCap =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48px" height="48px" viewBox="0 0 48 48">
  <rect x="4" y="4" width="40" height="40" rx="8" ry="8" fill="#f0f" stroke="#111111" stroke-width="3"/>
  <path d="M 24 12 L 24 36" fill="none" stroke="#1f1f1f" stroke-width="4" stroke-linecap="round"/>
</svg>)";

/** A round lamp, 40 x 40 design units, in REPLACE1. */
inline constexpr const char* lamp =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height="40px" viewBox="0 0 40 40">
  <circle cx="20" cy="20" r="17" fill="#f0f" stroke="#111111" stroke-width="3"/>
</svg>)";
} // namespace kit_art
