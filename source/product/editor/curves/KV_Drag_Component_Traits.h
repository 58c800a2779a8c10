#pragma once

#include "KVP.h"
#include "assets/KV_Asset.h"
#include "themes/Themes.h"

#include <memory>
#include <vector>

class LumbraProcessor;
class KV_Lumbra_Assets;

/** What the curve editors take from the product: its processor, its asset set and the handle
    artwork (a dot, and a ring around it for the selected and hovered looks). */
struct LumbraPluginDragTraits
{
    using Processor = LumbraProcessor;
    using Assets = KV_Lumbra_Assets;

    /** A new three-state handle asset, cached under `name` in KV_AssetManager (replacing an
        entry of that name): state 0 the dot, 1 the dot and the ring, 2 the dot and the ring
        at bypass alpha 0.5; the artwork's red placeholder becomes the theme slot, so the
        handle follows theme changes. */
    static std::shared_ptr<KV_Asset> createHandleAsset (const juce::String& name, LumbraColor slot);
};

/** What differs between the three curves: band count, master parameter, band parameters (the
    Active, Frequency and Value index lists of KVP), theme colour slot and handle asset prefix. */
struct DepthDragTraits
{
    static constexpr int NUM_BANDS = KVPStruct::NUM_DEPTH_BANDS;
    static constexpr int COLOUR_SLOT = 12;
    static constexpr const char* HANDLE_PREFIX = "depth_handle_";
    static int master() { return KVP.depth; }
    static const std::vector<int>& active() { return KVP.bandDepthActive; }
    static const std::vector<int>& freq() { return KVP.bandDepthFreq; }
    static const std::vector<int>& value() { return KVP.bandDepthValue; }
};

struct TimingDragTraits
{
    static constexpr int NUM_BANDS = KVPStruct::NUM_TIMING_BANDS;
    static constexpr int COLOUR_SLOT = 19;
    static constexpr const char* HANDLE_PREFIX = "timing_handle_";
    static int master() { return KVP.timing; }
    static const std::vector<int>& active() { return KVP.bandTimingActive; }
    static const std::vector<int>& freq() { return KVP.bandTimingFreq; }
    static const std::vector<int>& value() { return KVP.bandTimingValue; }
};

struct TargetDragTraits
{
    static constexpr int NUM_BANDS = KVPStruct::NUM_TARGET_BANDS;
    static constexpr int COLOUR_SLOT = 23;
    static constexpr const char* HANDLE_PREFIX = "target_handle_";
    static int master() { return KVP.target; }
    static const std::vector<int>& active() { return KVP.bandTargetActive; }
    static const std::vector<int>& freq() { return KVP.bandTargetFreq; }
    static const std::vector<int>& value() { return KVP.bandTargetValue; }
};
