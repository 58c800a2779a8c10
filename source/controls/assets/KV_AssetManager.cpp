/*
 * Turns lists of layer descriptions into finished assets and keeps them in a map by name. The
 * recipe methods (knob, slider, toolbar buttons) only arrange descriptions and hand them to
 * createAsset or createButtonAsset. Those two run the shared build template with their own fill
 * function, which decides how a description's artwork reaches its layer, and then pass the result
 * to store. A themed layer keeps pointers to the caller's text and colours, while the other SVG
 * layers get text whose colours are fixed at build time.
 */
#include "assets/KV_AssetManager.h"

#include <type_traits>

// Defines the static holder that JUCE_DECLARE_SINGLETON declares in the class, so it belongs in
// exactly one source file.
JUCE_IMPLEMENT_SINGLETON (KV_AssetManager)

namespace
{
// Placeholders and colours are matched by index, so with either list empty there is no pair to
// replace and the description counts as unthemed.
bool hasThemeColours (const std::vector<juce::Colour>& placeholders, const std::vector<const juce::Colour*>& colours)
{
    return !placeholders.empty() && !colours.empty();
}

// Indices start at 0: the second stack of "Gain" is "Gain_stack_1".
juce::String stackName (const juce::String& asset, int i) { return asset + "_stack_" + juce::String (i); }

/** Fixed replacements applied one after the other, then the text set as a plain drawing. */
void setReplacedSvg (KV_AssetLayer& layer, const void* data, int size, const KV_AssetManager::ColourPairs& pairs,
                     bool rotates, float bypassAlpha)
{
    // Null artwork still goes through setSvg, so the layer gets its rotation flag and bypass alpha
    // even though it has nothing to draw.
    if (data == nullptr)
    {
        layer.setSvg (nullptr, rotates, bypassAlpha);
        return;
    }
    auto text = KV_AssetManager::readSvgText (data, size);
    // Each pass works on the result of the one before, so order matters: with (red, green) then
    // (green, blue), red artwork ends up blue. The themed route differs, as replaceSvgColors
    // replaces each token at most once.
    for (const auto& [from, to] : pairs)
        text = KV_AssetLayer::replaceSvgColor (text, from, to);
    // The pointer is into the local string and dies with this function. That suits setSvg, which
    // loads the drawing during the call; setSvgWithThemeColors would keep the pointer and must not
    // be given this text.
    layer.setSvg (text.toRawUTF8(), rotates, bypassAlpha);
}

/** Builds one asset: a stack per list, a layer per description, filled by `fill`. */
template <typename Def, typename Fill>
std::shared_ptr<KV_Asset> build (const juce::String& name, const std::vector<std::vector<Def>>& stacks, Fill fill)
{
    auto asset = std::make_shared<KV_Asset> (name);
    for (size_t i = 0; i < stacks.size(); ++i)
    {
        const auto stackTitle = stackName (name, (int)i);
        auto stack = std::make_unique<KV_AssetStack> (stackTitle);
        for (size_t j = 0; j < stacks[i].size(); ++j)
        {
            auto layer = std::make_unique<KV_AssetLayer>();
            const auto& def = stacks[i][j];
            // Filling comes before the layer is handed to the stack, so its drawing and natural
            // size are known by then. A description without any artwork leaves the layer as
            // constructed.
            fill (*layer, def);
            juce::String layerName;
            // ButtonLayerDef has no name member, so this must be a compile-time branch for the
            // template to build with both description types. An empty name falls back to the
            // automatic one, for example "Gain_stack_0_layer_2" for the third layer.
            if constexpr (std::is_same_v<Def, AssetLayerDef>)
                layerName = def.name;
            layer->setName (layerName.isNotEmpty() ? layerName : stackTitle + "_layer_" + juce::String ((int)j));
            stack->addAssetLayer (std::move (layer));
        }
        asset->addAssetStack (std::move (stack));
    }
    return asset;
}
} // namespace

// The colour lists are copied, but the pointers inside themeColors still refer to the caller's
// colours. Path data and fixed replacements keep their empty defaults.
AssetLayerDef::AssetLayerDef (const void* data, int size, const char*, bool rotating,
                              const std::vector<juce::Colour>& placeholders,
                              const std::vector<const juce::Colour*>& colours, float alphaWhenBypassed)
    : svgData (data), svgSize (size), rotates (rotating), bypassAlpha (alphaWhenBypassed),
      placeholderColors (placeholders), themeColors (colours)
{
}

ButtonLayerDef::ButtonLayerDef (const void* data, int size, const char*, const std::vector<juce::Colour>& placeholders,
                                const std::vector<const juce::Colour*>& colours, float alphaWhenBypassed)
    : svgData (data), svgSize (size), placeholderColors (placeholders), themeColors (colours),
      bypassAlpha (alphaWhenBypassed)
{
}

KV_AssetManager::~KV_AssetManager()
{
    // Resets the holder if it points to this object, so that no later getInstance call returns a
    // deleted manager.
    clearSingletonInstance();
    cache.clear();
}

juce::String KV_AssetManager::readSvgText (const void* data, int size)
{
    if (data == nullptr)
        return {};
    const auto* text = static_cast<const char*> (data);
    // Sized data need not be terminated: never read past its end.
    return size > 0 ? juce::String::fromUTF8 (text, size) : juce::String::fromUTF8 (text);
}

// Assigning through operator[] adds a new name or replaces the old entry. Replacing drops just the
// cache's reference, so a control holding the previous asset is unaffected.
std::shared_ptr<KV_Asset> KV_AssetManager::store (const juce::String& name, std::shared_ptr<KV_Asset> asset)
{
    cache[name.toStdString()] = asset;
    return asset;
}

// A lookup with find leaves the map untouched on a miss, where operator[] would insert a null
// pointer. The asset made for an unknown name is cached, so a second call returns the same object.
std::shared_ptr<KV_Asset> KV_AssetManager::getAsset (const juce::String& name)
{
    const auto found = cache.find (name.toStdString());
    if (found != cache.end())
        return found->second;
    return createAsset (name);
}

std::shared_ptr<KV_Asset> KV_AssetManager::createAsset (const juce::String& name)
{
    return store (name, std::make_shared<KV_Asset> (name));
}

std::shared_ptr<KV_Asset> KV_AssetManager::createAsset (const juce::String& name,
                                                        const std::vector<std::vector<AssetLayerDef>>& stacks)
{
    // build finishes before store runs, so the cache entry is not replaced until the new asset is
    // complete.
    return store (name, build (name, stacks,
                               [] (KV_AssetLayer& layer, const AssetLayerDef& def)
                               {
                                   if (def.svgData != nullptr)
                                   {
                                       // The themed route needs an explicit byte count. With size
                                       // 0 the text goes through setReplacedSvg, which reads up to
                                       // the terminator, and the layer then does not follow the
                                       // theme.
                                       if (hasThemeColours (def.placeholderColors, def.themeColors) && def.svgSize > 0)
                                           layer.setSvgWithThemeColors (def.svgData, def.svgSize, def.placeholderColors,
                                                                        def.themeColors, def.rotates, def.bypassAlpha);
                                       else
                                           setReplacedSvg (layer, def.svgData, def.svgSize,
                                                           def.colorReplacements.value_or (ColourPairs()), def.rotates,
                                                           def.bypassAlpha);
                                   }
                                   else if (def.pathData != nullptr)
                                   {
                                       layer.setPath (def.pathData, def.pathSize);
                                       layer.setPathColor (def.pathColor);
                                       // Replaces the layer's own default of 4 with the
                                       // description's, which is 1 unless set. At scale 2 a width
                                       // of 1 gives a stroke of 1 x 2 x 0.5 = 1 pixel.
                                       layer.setPathLineWidth (def.pathLineWidth);
                                   }
                               }));
}

std::shared_ptr<KV_Asset> KV_AssetManager::createButtonAsset (const juce::String& name,
                                                              const std::vector<std::vector<ButtonLayerDef>>& states)
{
    return store (name, build (name, states,
                               [] (KV_AssetLayer& layer, const ButtonLayerDef& def)
                               {
                                   if (hasThemeColours (def.placeholderColors, def.themeColors))
                                   {
                                       layer.setSvgWithThemeColors (def.svgData, def.svgSize, def.placeholderColors,
                                                                    def.themeColors, false, def.bypassAlpha);
                                       return;
                                   }
                                   ColourPairs pairs = def.colorReplacements;
                                   // The single replacement counts only when the list is empty;
                                   // the two are not combined.
                                   if (pairs.empty() && def.replaceSingle)
                                       pairs.emplace_back (def.replaceFrom, def.replaceTo);
                                   setReplacedSvg (layer, def.svgData, def.svgSize, pairs, false, def.bypassAlpha);
                               }));
}

// The five descriptions form one stack, so svg1 becomes layer index 0, at the bottom, and svg5
// index 4, on top. The fourth has empty colour lists and therefore takes the plain route, keeping
// the colours of its artwork.
std::shared_ptr<KV_Asset> KV_AssetManager::createKnobAsset (
    const juce::String& name, const void* svg1, int size1, const juce::String&,
    const std::vector<juce::Colour>& placeholders1, const std::vector<const juce::Colour*>& themeColors1,
    float bypassAlpha1, const void* svg2, int size2, const juce::String&,
    const std::vector<juce::Colour>& placeholders2, const std::vector<const juce::Colour*>& themeColors2,
    float bypassAlpha2, const void* svg3, int size3, const juce::String&,
    const std::vector<juce::Colour>& placeholders3, const std::vector<const juce::Colour*>& themeColors3,
    float bypassAlpha3, const void* svg4, int size4, const juce::String&, float bypassAlpha4, const void* svg5,
    int size5, const juce::String&, const std::vector<juce::Colour>& placeholders5,
    const std::vector<const juce::Colour*>& themeColors5, float bypassAlpha5)
{
    // The two value rings and the top turn with the value; the base and the body do not.
    return createAsset (name, {{
                                  AssetLayerDef (svg1, size1, "", false, placeholders1, themeColors1, bypassAlpha1),
                                  AssetLayerDef (svg2, size2, "", true, placeholders2, themeColors2, bypassAlpha2),
                                  AssetLayerDef (svg3, size3, "", true, placeholders3, themeColors3, bypassAlpha3),
                                  AssetLayerDef (svg4, size4, "", false, {}, {}, bypassAlpha4),
                                  AssetLayerDef (svg5, size5, "", true, placeholders5, themeColors5, bypassAlpha5),
                              }});
}

std::shared_ptr<KV_Asset> KV_AssetManager::createSliderAsset (const juce::String& name, const void* svgData,
                                                              int svgSize, const char*,
                                                              const std::vector<juce::Colour>& placeholders,
                                                              const std::vector<const juce::Colour*>& themeColors,
                                                              float bypassAlpha)
{
    // Both lists are dropped together when the artwork cannot be themed, which leaves a plain
    // description.
    const bool themed = hasThemeColours (placeholders, themeColors) && svgSize > 0;
    return createAsset (
        name, {{AssetLayerDef (svgData, svgSize, "", false, themed ? placeholders : std::vector<juce::Colour>(),
                               themed ? themeColors : std::vector<const juce::Colour*>(), bypassAlpha)}});
}

std::shared_ptr<KV_Asset>
KV_AssetManager::createToolbarButtonAsset_2 (const juce::String& name, const void* offSvg, int offSize, const char*,
                                             const void* onSvg, int onSize, const char*,
                                             const std::vector<juce::Colour>& placeholders,
                                             const std::vector<const juce::Colour*>& themeColors, float bypassAlpha)
{
    // createButtonAsset looks at the colour lists alone, so the size is tested here: emptying the
    // lists at size 0 selects the plain route, which reads up to the terminator. Each state is
    // judged by its own size, so sizes 900 and 0 give a themed off state and a plain on state.
    const auto state = [&] (const void* svg, int size)
    {
        const bool themed = hasThemeColours (placeholders, themeColors) && size > 0;
        return ButtonLayerDef (svg, size, "", themed ? placeholders : std::vector<juce::Colour>(),
                               themed ? themeColors : std::vector<const juce::Colour*>(), bypassAlpha);
    };
    // Each inner brace is a stack of its own, which makes the stack index the button's state: 0
    // for off, 1 for on.
    return createButtonAsset (name, {{state (offSvg, offSize)}, {state (onSvg, onSize)}});
}

std::shared_ptr<KV_Asset> KV_AssetManager::createToolbarButtonAsset_1 (const juce::String& name, const void* svgData,
                                                                       int svgSize, const char*)
{
    return createButtonAsset (name, {{ButtonLayerDef (svgData, svgSize, "", {}, {}, 1.0f)}});
}

// Controls holding the asset keep it. A later getAsset with this name makes a new empty asset, so
// the artwork has to be built again with a create call.
void KV_AssetManager::removeAsset (const juce::String& name) { cache.erase (name.toStdString()); }

void KV_AssetManager::clearCache() { cache.clear(); }
