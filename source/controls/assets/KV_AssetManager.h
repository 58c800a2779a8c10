#pragma once

#include "assets/KV_Asset.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

/** One layer of an asset built by KV_AssetManager::createAsset: SVG text with theme colours,
    SVG text with fixed colour replacements, plain SVG text, or a vector path. The SVG text and
    the pointed-to theme colours are not copied: they must outlive the asset (embedded data and
    the theme's colours do). */
struct AssetLayerDef
{
    AssetLayerDef() = default;
    /** SVG text with theme colours; the label is not kept (the layer is named automatically). */
    AssetLayerDef (const void* svgData, int svgSize, const char* label, bool rotates,
                   const std::vector<juce::Colour>& placeholders, const std::vector<const juce::Colour*>& themeColors,
                   float bypassAlpha);

    const void* svgData = nullptr;
    /** Byte length of the SVG text; 0 means the text ends at its first zero byte. */
    int svgSize = 0;
    bool rotates = true;
    float bypassAlpha = 1.0f;
    /** The layer's name; empty gives the automatic name. */
    juce::String name;
    /** Fixed (from, to) replacements, applied in order; a layer built with them ignores theme
        changes. */
    std::optional<std::vector<std::pair<juce::Colour, juce::Colour>>> colorReplacements;
    /** JUCE serialised path data, for a path layer (svgData null). */
    const unsigned char* pathData = nullptr;
    size_t pathSize = 0;
    juce::Colour pathColor{juce::Colours::white};
    /** Stroke width in design units. */
    float pathLineWidth = 1.0f;
    std::vector<juce::Colour> placeholderColors;
    std::vector<const juce::Colour*> themeColors;
};

/** One layer of a button state for KV_AssetManager::createButtonAsset. Button layers never
    rotate and are always named automatically. */
struct ButtonLayerDef
{
    ButtonLayerDef() = default;
    /** The label is not kept; no replacement is set. */
    ButtonLayerDef (const void* svgData, int svgSize, const char* label, const std::vector<juce::Colour>& placeholders,
                    const std::vector<const juce::Colour*>& themeColors, float bypassAlpha);

    const void* svgData = nullptr;
    /** Byte length of the SVG text; 0 means the text ends at its first zero byte. */
    int svgSize = 0;
    juce::Colour replaceFrom;
    juce::Colour replaceTo;
    /** Whether the one replacement (replaceFrom, replaceTo) applies; colorReplacements win. */
    bool replaceSingle = false;
    std::vector<std::pair<juce::Colour, juce::Colour>> colorReplacements;
    std::vector<juce::Colour> placeholderColors;
    std::vector<const juce::Colour*> themeColors;
    float bypassAlpha = 1.0f;
};

/** The kit's factory and process-wide cache of named assets. A product describes each graphic
    as lists of layer descriptions, one list per state; the manager builds the asset's stacks
    and layers (named name_stack_i and name_stack_i_layer_j), stores the asset under its name
    and hands out shared pointers. Recipes build the common shapes: a knob of five layers, a
    slider of one, toolbar buttons of one or two states.

    Every create call builds a new asset and replaces the cache entry of its name; holders of
    the previous asset keep it alive and keep painting it. Controls that show their own state
    (curve handles, buttons) each need their own asset: create one per control, under its own
    name, rather than sharing one through getAsset.

    Costs: building parses every SVG layer once (the product builds its assets when its editor
    opens and re-themes them with KV_Asset::updateTheme, never while painting). Lookups are a
    hash of the name. Message thread only: only the creation and deletion of the instance are
    locked. deleteInstance releases the cache; assets still held by controls survive. */
class KV_AssetManager : public juce::DeletedAtShutdown
{
public:
    using ColourPairs = std::vector<std::pair<juce::Colour, juce::Colour>>;

    KV_AssetManager() = default;
    ~KV_AssetManager() override;

    // getInstance(), getInstanceWithoutCreating(), deleteInstance() and singletonHolder.
    JUCE_DECLARE_SINGLETON (KV_AssetManager, false)

    /** The cached asset of that name; an unknown name gets a new empty asset, which is cached. */
    std::shared_ptr<KV_Asset> getAsset (const juce::String& name);

    /** A new asset without stacks, cached under name. */
    std::shared_ptr<KV_Asset> createAsset (const juce::String& name);

    /** One stack per inner list, one layer per description, shown at state 0 with the core
        bounds of the first layer's natural size; cached under name. */
    std::shared_ptr<KV_Asset> createAsset (const juce::String& name,
                                           const std::vector<std::vector<AssetLayerDef>>& stacks);

    /** One stack per state from button descriptions; cached under name. */
    std::shared_ptr<KV_Asset> createButtonAsset (const juce::String& name,
                                                 const std::vector<std::vector<ButtonLayerDef>>& states);

    /** A knob: one stack of five layers in paint order. Layers 2, 3 and 5 turn with the knob;
        layer 4 has no theme colours. */
    std::shared_ptr<KV_Asset>
    createKnobAsset (const juce::String& name, const void* svg1, int size1, const juce::String& label1,
                     const std::vector<juce::Colour>& placeholders1,
                     const std::vector<const juce::Colour*>& themeColors1, float bypassAlpha1, const void* svg2,
                     int size2, const juce::String& label2, const std::vector<juce::Colour>& placeholders2,
                     const std::vector<const juce::Colour*>& themeColors2, float bypassAlpha2, const void* svg3,
                     int size3, const juce::String& label3, const std::vector<juce::Colour>& placeholders3,
                     const std::vector<const juce::Colour*>& themeColors3, float bypassAlpha3, const void* svg4,
                     int size4, const juce::String& label4, float bypassAlpha4, const void* svg5, int size5,
                     const juce::String& label5, const std::vector<juce::Colour>& placeholders5,
                     const std::vector<const juce::Colour*>& themeColors5, float bypassAlpha5);

    /** One stack of one layer that does not turn; theme colours only when both lists are given
        and the size is above 0. */
    std::shared_ptr<KV_Asset> createSliderAsset (const juce::String& name, const void* svgData, int svgSize,
                                                 const char* label, const std::vector<juce::Colour>& placeholders,
                                                 const std::vector<const juce::Colour*>& themeColors,
                                                 float bypassAlpha);

    /** A two-state button: state 0 from the off artwork, state 1 from the on artwork, each with
        the theme colours when both lists are given and its own size is above 0. */
    std::shared_ptr<KV_Asset> createToolbarButtonAsset_2 (const juce::String& name, const void* offSvg, int offSize,
                                                          const char* offLabel, const void* onSvg, int onSize,
                                                          const char* onLabel,
                                                          const std::vector<juce::Colour>& placeholders,
                                                          const std::vector<const juce::Colour*>& themeColors,
                                                          float bypassAlpha);

    /** A one-state button of one plain layer. */
    std::shared_ptr<KV_Asset> createToolbarButtonAsset_1 (const juce::String& name, const void* svgData, int svgSize,
                                                          const char* label);

    /** Erases the entry of that name, if any. */
    void removeAsset (const juce::String& name);
    /** Erases every entry. */
    void clearCache();

    /** Whether an asset of that name is cached (diagnostics and tests). */
    bool isCached (const juce::String& name) const { return cache.count (name.toStdString()) > 0; }
    int getNumCached() const { return (int)cache.size(); }

    /** The SVG text of a description: exactly `size` bytes when size is above 0, else up to the
        first zero byte; empty for null data. */
    static juce::String readSvgText (const void* data, int size);

private:
    std::shared_ptr<KV_Asset> store (const juce::String& name, std::shared_ptr<KV_Asset> asset);

    std::unordered_map<std::string, std::shared_ptr<KV_Asset>> cache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_AssetManager)
};
