/*
 * Builds a curve handle's button asset from two embedded SVGs, stacked into one layer list per
 * state.
 */
#include "curves/KV_Drag_Component_Traits.h"

#include "BinaryData.h"
#include "assets/KV_AssetManager.h"
#include "assets/KV_Palette.h"

std::shared_ptr<KV_Asset> LumbraPluginDragTraits::createHandleAsset (const juce::String& name, LumbraColor slot)
{
    const std::vector<juce::Colour> placeholders{KV::RED};
    // Passing the colour's address instead of a copy lets the handle follow theme changes.
    const std::vector<const juce::Colour*> colours{COLORS.getColourAddress (slot)};
    const auto layer = [&] (const char* svg, int size, float bypassAlpha)
    { return ButtonLayerDef (svg, size, "", placeholders, colours, bypassAlpha); };

    const auto dot = layer (BinaryData::drag_handle_svg, BinaryData::drag_handle_svgSize, 1.0f);
    const auto ring = layer (BinaryData::drag_handle_ring_svg, BinaryData::drag_handle_ring_svgSize, 1.0f);
    // Shares the ring's SVG, so editing that artwork alters states 1 and 2 together.
    const auto halfRing = layer (BinaryData::drag_handle_ring_svg, BinaryData::drag_handle_ring_svgSize, 0.5f);
    return KV_AssetManager::getInstance()->createButtonAsset (name, {{dot}, {dot, ring}, {dot, halfRing}});
}
