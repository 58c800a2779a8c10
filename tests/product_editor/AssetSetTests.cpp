// The product's asset set: the layout rectangles, the 18 assets as the artwork catalogue
// describes them (resources, placeholders, theme slots, bypass and rotation), building twice,
// theme application in place and its reach, and destruction while another set lives on.

#include "ArtworkCatalogue.h"
#include "KV_Lumbra_Assets.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace
{
using lumbra_artwork::ThemedLayer;

/** Every case starts and ends without an asset manager and with COLORS at Classic. */
class AssetSet : public ::testing::Test
{
protected:
    // The manager is one per process, so a manager left by a test outside this fixture would still
    // hold its assets. Dropping it here as well as in the destructor makes the cache counts below
    // independent of test order.
    AssetSet() { KV_AssetManager::deleteInstance(); }
    ~AssetSet() override
    {
        // A test's own sets are locals of its body and are gone by now, so nothing built in the
        // test is still in use when the manager goes and the colours are put back.
        KV_AssetManager::deleteInstance();
        COLORS.copyColoursFrom (Themes::createClassic());
    }
};

using Handle = std::shared_ptr<KV_Asset> KV_Lumbra_Assets::*;

// The 18 assets with their artwork size in design units.
const std::tuple<const char*, Handle, float, float> assetTable[] = {
    {"slider_target", &KV_Lumbra_Assets::slider_target, 78, 78},
    {"slider_timing", &KV_Lumbra_Assets::slider_timing, 78, 78},
    {"slider_bands", &KV_Lumbra_Assets::slider_bands, 124, 124},
    {"slider_depth", &KV_Lumbra_Assets::slider_depth, 200, 200},
    {"slider_vovozad", &KV_Lumbra_Assets::slider_vovozad, 78, 78},
    {"button_ms", &KV_Lumbra_Assets::button_ms, 72, 72},
    {"button_lr", &KV_Lumbra_Assets::button_lr, 72, 72},
    {"button_pre", &KV_Lumbra_Assets::button_pre, 130, 72},
    {"text_curve_bottom", &KV_Lumbra_Assets::text_curve_bottom, 774, 15},
    {"text_curve_top", &KV_Lumbra_Assets::text_curve_top, 774, 15},
    {"button_timing", &KV_Lumbra_Assets::button_timing, 72, 72},
    {"button_target", &KV_Lumbra_Assets::button_target, 72, 72},
    {"button_depth", &KV_Lumbra_Assets::button_depth, 72, 72},
    {"button_active", &KV_Lumbra_Assets::button_active, 110, 110},
    {"button_vovozad", &KV_Lumbra_Assets::button_vovozad, 48, 48},
    {"button_delta", &KV_Lumbra_Assets::button_delta, 48, 44},
    {"button_sidechain", &KV_Lumbra_Assets::button_sidechain, 48, 44},
    {"button_theme", &KV_Lumbra_Assets::button_theme, 48, 44},
};

bool isToolbarButton (const juce::String& asset)
{
    return asset == "button_delta" || asset == "button_sidechain" || asset == "button_theme";
}

/** Where a layer of the catalogue sits in its asset: (stack, layer) pairs. Panel buttons show
    bg, out and off in state 0 and bg, off and on in state 1 (the Pre button's text on top);
    toolbar buttons one layer per state; labels one per stack; knobs scale, ring, lit ring, body
    and cap. The curve handles are not in the set. */
std::vector<std::pair<int, int>> placesOf (const ThemedLayer& l)
{
    const juce::String asset (l.asset), layer (l.layer);
    // This check has to come before the "button_" one: the toolbar names share that prefix and
    // would otherwise be given the places of a panel button.
    if (isToolbarButton (asset))
        return {{layer == "off" ? 0 : 1, 0}};
    if (asset.startsWith ("button_"))
    {
        // One catalogue layer stands at two places here, third in state 0 and second in state 1,
        // so it yields two expected entries.
        if (layer == "off")
            return {{0, 2}, {1, 1}};
        if (layer == "on")
            return {{1, 2}};
        // What is left is text drawn above the other three layers, one per state. The last
        // character of the layer's name picks the stack: "0" goes to stack 0, anything else to
        // stack 1.
        return {{layer.endsWith ("0") ? 0 : 1, 3}};
    }
    // The number at the end of the layer's name is the stack, so a name ending in 2 goes to stack
    // 2; a name without a number gives 0.
    if (asset.startsWith ("text_"))
        return {{layer.getTrailingIntValue(), 0}};
    // Body and cap, layers 3 and 4, are not produced here, so the catalogue test expects them to
    // have no theme colours.
    if (asset.startsWith ("slider_"))
        return {{0, layer == "scale" ? 0 : layer == "ring" ? 1 : 2}};
    // An empty list adds no expected entry, which is how catalogue layers outside the set are
    // passed over.
    return {};
}

// Gives the address of the embedded resource, or null for a name that BinaryData doesn't know; the
// length is not passed on.
const char* resourceData (const char* resource)
{
    int size = 0;
    return BinaryData::getNamedResource (resource, size);
}

/** Every layer of every asset of a set. */
template <typename Visit>
void forEachLayer (const KV_Lumbra_Assets& set, Visit&& visit)
{
    // Each handle is a pointer to a member, so the same table reads the same asset out of
    // whichever set is passed. The assets are dereferenced directly, so the set must be built.
    for (const auto& [name, handle, w, h] : assetTable)
    {
        const auto& asset = set.*handle;
        for (int s = 0; s < asset->getNumStacks(); ++s)
            for (int k = 0; k < asset->getNumLayers (s); ++k)
                visit (juce::String (name), s, k, *asset->getStack (s)->getLayer (k));
    }
}

/** A layer drawn alone into an image of its asset's size at the asset's scale. */
juce::Image renderLayer (KV_AssetLayer& layer)
{
    const auto area = layer.getBoundsFloat();
    // Sizes round up so that a fractional edge keeps its pixels (7.5 high gives 8 rows), and never
    // fall below 1, as an image can't be empty. The image starts transparent, so unpainted pixels
    // compare equal, and the software type keeps the pixels in plain memory on every platform.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, (int)std::ceil (area.getWidth())),
                       juce::jmax (1, (int)std::ceil (area.getHeight())), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    layer.paint (g, 1.0f);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different size count as different, and the loop below relies on equal sizes to
    // stay inside both buffers.
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    // Rows are compared one at a time over their visible bytes only, such as 78 * 4 = 312 for a 78
    // pixel ARGB row, because a row may end in padding with undefined content.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

using LayerKey = std::tuple<juce::String, int, int>;

/** Every layer's picture, at design size. */
std::map<LayerKey, juce::Image> renderAll (const KV_Lumbra_Assets& set)
{
    std::map<LayerKey, juce::Image> pictures;
    // Scale 1 is half the design size, so 2 draws a 78 unit knob at 78 pixels. The assets are
    // shared objects and stay at this scale after the call, even though the set is const.
    for (const auto& [name, handle, w, h] : assetTable)
        (set.*handle)->setScale (2.0f);
    forEachLayer (set, [&] (const juce::String& asset, int s, int k, KV_AssetLayer& layer)
                  { pictures[{asset, s, k}] = renderLayer (layer); });
    return pictures;
}

// Both maps must come from sets with the same stacks and layers: at() throws if a layer of the
// first is absent from the second.
std::set<LayerKey> changedLayers (const std::map<LayerKey, juce::Image>& before,
                                  const std::map<LayerKey, juce::Image>& after)
{
    std::set<LayerKey> changed;
    for (const auto& [key, picture] : before)
        if (!samePixels (picture, after.at (key)))
            changed.insert (key);
    return changed;
}
} // namespace

// This needs no fixture: it reads only static rectangles, builds no set and leaves the manager and
// COLORS alone.
TEST (AssetSetBounds, TheTwentyEightRectanglesOfThePanel)
{
    struct Expected
    {
        const char* name;
        float x, y, w, h;
    };
    const Expected table[] = {
        {"main_frame", 0, 0, 1278, 1167},
        {"width", 988, 1044.909f, 116, 34},
        {"handle_value", 67, 55.992f, 100, 34},
        {"handle_freq", 178, 55.992f, 100, 34},
        {"selection", 68, 107, 843, 990},
        {"drag_handles_right", 496, 146, 403, 917},
        {"drag_handles_left", 119, 146, 403, 917},
        {"drag_handles", 120, 146, 779, 917},
        {"drag_handles_line_right", 509, 159.189f, 377, 890.843f},
        {"drag_handles_line_left", 132, 159.189f, 377, 890.843f},
        {"drag_handles_line", 133, 159.189f, 752, 890.843f},
        {"fft", 133, 159.189f, 752, 890.843f},
        {"slider_vovozad", 1138, 1002, 78, 78},
        {"button_vovozad", 1213, 1080, 38, 38},
        {"slider_target", 1137.996f, 830.992f, 78, 78},
        {"slider_timing", 1009, 830.992f, 78, 78},
        {"slider_bands", 1050.619f, 655.992f, 124, 124},
        {"slider_depth", 1012.619f, 353.992f, 200, 200},
        {"button_ms", 1109, 222, 72, 72},
        {"button_lr", 1046, 222, 72, 72},
        {"button_pre", 980.987f, 981, 130, 72},
        {"text_curve_bottom", 122.542f, 1068, 773, 15},
        {"text_curve_top", 122, 127, 774, 15},
        {"button_timing", 806, 37.992f, 72, 72},
        {"button_target", 855, 37.992f, 72, 72},
        {"button_depth", 757, 37.992f, 72, 72},
        {"button_active", 1058.023f, 43.045f, 110, 110},
        {"correlation_meter", 131.7f, 1051, 755, 14},
    };
    const auto& all = KV_Lumbra_Assets::Bounds::all();
    // The count has to match before the loop, which uses the same index into both lists. The order
    // of the rectangles is checked as well as their values.
    ASSERT_EQ (all.size(), std::size (table));
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& e = table[i];
        SCOPED_TRACE (e.name);
        EXPECT_STREQ (all[i].name, e.name);
        EXPECT_EQ (*all[i].area, juce::Rectangle<float> (e.x, e.y, e.w, e.h));
        // Compares addresses: a lookup by name must hand out the listed rectangle itself, not an
        // equal one.
        EXPECT_EQ (KV_Lumbra_Assets::Bounds::find (e.name), all[i].area);
    }
    // Toolbar buttons have no rectangle on the panel. The null result is what later tells a placed
    // asset from one that takes its artwork size.
    EXPECT_EQ (KV_Lumbra_Assets::Bounds::find ("button_delta"), nullptr);
    // The named constants are the listed ones.
    EXPECT_EQ (KV_Lumbra_Assets::Bounds::find ("fft"), &KV_Lumbra_Assets::Bounds::fft);
    EXPECT_EQ (KV_Lumbra_Assets::Bounds::fft, KV_Lumbra_Assets::Bounds::drag_handles_line);
}

TEST_F (AssetSet, EveryAssetIsBuiltAsTheArtworkCatalogueDescribesIt)
{
    const KV_Lumbra_Assets set;

    // Every themed layer of the catalogue, at each of its places in its asset.
    std::map<LayerKey, const ThemedLayer*> expected;
    // The map keeps the addresses of catalogue entries, so the catalogue's list has to outlive it.
    // A layer with two places is entered under two keys.
    for (const auto& l : lumbra_artwork::themedLayers())
        for (const auto& [s, k] : placesOf (l))
            expected[{l.asset, s, k}] = &l;

    int themed = 0;
    forEachLayer (set,
                  [&] (const juce::String& asset, int s, int k, KV_AssetLayer& layer)
                  {
                      SCOPED_TRACE (asset + " stack " + juce::String (s) + " layer " + juce::String (k));
                      EXPECT_TRUE (layer.hasDrawable());
                      const auto found = expected.find ({asset, s, k});
                      if (found == expected.end())
                      {
                          // A layer that the catalogue doesn't list must have no theme colours.
                          // The return leaves only this visit, and the walk goes on to the next
                          // layer.
                          EXPECT_TRUE (layer.getThemeColors().empty());
                          return;
                      }
                      ++themed;
                      const auto& l = *found->second;
                      EXPECT_EQ (layer.getSvgData(), resourceData (l.resource)) << l.resource;
                      std::vector<juce::Colour> placeholders;
                      std::vector<const juce::Colour*> slots;
                      for (const auto& [placeholder, slot] : l.slots)
                      {
                          placeholders.push_back (placeholder);
                          // The layer is expected to hold the address of the slot in COLORS and
                          // not a copy of its colour, so a theme copied into COLORS is visible
                          // through the same pointers.
                          slots.push_back (COLORS.getColourAddress ((std::uint64_t)slot));
                      }
                      // Order counts in both lists, since placeholder i is replaced by the colour
                      // of slot i.
                      EXPECT_EQ (layer.getPlaceholderColors(), placeholders);
                      EXPECT_EQ (layer.getThemeColors(), slots);
                  });
    // The walk meets only layers that exist in the set. This count catches the reverse case, a
    // catalogue place where the set has no layer.
    EXPECT_EQ (themed, (int)expected.size());

    // Sizes, names, bypass and rotation.
    for (const auto& [name, handle, w, h] : assetTable)
    {
        SCOPED_TRACE (name);
        const auto& asset = set.*handle;
        ASSERT_NE (asset, nullptr);
        EXPECT_EQ (asset->getName(), name);
        const juce::String n (name);
        // Four labels for the top curve text, one stack for a knob, and two for the buttons and
        // the bottom text.
        const int stacks = n == "text_curve_top" ? 4 : n.startsWith ("slider_") ? 1 : 2;
        ASSERT_EQ (asset->getNumStacks(), stacks);
        for (int s = 0; s < stacks; ++s)
            for (int k = 0; k < asset->getNumLayers (s); ++k)
            {
                SCOPED_TRACE ("stack " + juce::String (s) + " layer " + juce::String (k));
                const auto& layer = *asset->getStack (s)->getLayer (k);
                // The Pre button's text and the R label are wider; every other layer has the
                // asset's size.
                if (!(n == "text_curve_bottom" && s == 1))
                {
                    EXPECT_EQ (layer.getNaturalWidth(), w);
                    EXPECT_EQ (layer.getNaturalHeight(), h);
                }
                // Lit layers are the "on" layer of a panel button in state 1 and the lit ring of a
                // knob. They vanish in bypass with alpha 0, toolbar buttons fade to half, and the
                // rest stay as they are.
                const bool lit = (n.startsWith ("button_") && !isToolbarButton (n) && s == 1 && k == 2)
                                 || (n.startsWith ("slider_") && k == 2);
                EXPECT_EQ (layer.getBypassAlpha(), isToolbarButton (n) ? 0.5f : lit ? 0.0f : 1.0f);
                // The ring, the lit ring and the cap turn with the knob; its scale (0) and body
                // (3) stand still.
                EXPECT_EQ (layer.isRotating(), n.startsWith ("slider_") && (k == 1 || k == 2 || k == 4));
            }
    }
    EXPECT_EQ (set.text_curve_bottom->getStack (1)->getLayer (0)->getNaturalWidth(), 775.0f);
    EXPECT_EQ (set.button_pre->getNumLayers (0), 4);
    EXPECT_EQ (set.slider_depth->getNumLayers (0), 5);
}

TEST_F (AssetSet, PanelAssetsTakeTheirRectanglesAndToolbarButtonsTheirArtworkSize)
{
    const KV_Lumbra_Assets set;
    int placed = 0;
    for (const auto& [name, handle, w, h] : assetTable)
    {
        SCOPED_TRACE (name);
        const auto* area = KV_Lumbra_Assets::Bounds::find (name);
        if (area != nullptr)
            ++placed;
        // The panel rectangle wins over the artwork size where both exist: text_curve_bottom is
        // drawn 774 wide but placed 773 wide.
        EXPECT_EQ ((set.*handle)->coreBounds, area != nullptr ? *area : juce::Rectangle<float> (0, 0, w, h));
    }
    // 18 assets less the three toolbar buttons.
    EXPECT_EQ (placed, 15);

    // At 100 % the Active button covers 55 x 55 pixels at (529.0115, 21.5225); its component
    // sits on the nearest whole pixels.
    set.button_active->setScale (1.0f);
    // Design units are halved at scale 1: 1058.023 gives 529.0115 and 43.045 gives 21.5225, which
    // round to the component's 529 and 22.
    const auto covered = set.button_active->coreBounds * 0.5f;
    EXPECT_FLOAT_EQ (covered.getX(), 529.0115f);
    EXPECT_FLOAT_EQ (covered.getY(), 21.5225f);
    EXPECT_EQ (covered.getWidth(), 55.0f);
    EXPECT_EQ (covered.getHeight(), 55.0f);
    EXPECT_EQ (set.button_active->getBounds(), juce::Rectangle<int> (529, 22, 55, 55));
    // Stacks are placed relative to the component, so they start at 0, 0 and keep the unrounded
    // size.
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ (set.button_active->getStack (s)->getBoundsFloat(), juce::Rectangle<float> (0, 0, 55, 55));
}

TEST_F (AssetSet, BuildingAgainReplacesEveryAssetInTheHandlesAndTheCache)
{
    KV_Lumbra_Assets set;
    // Holding the first run's assets keeps them alive, so a new asset can't be given the address
    // of a freed one and the inequality below really means another object.
    std::vector<std::shared_ptr<KV_Asset>> first;
    for (const auto& [name, handle, w, h] : assetTable)
        first.push_back (set.*handle);

    set.init();
    auto& manager = *KV_AssetManager::getInstance();
    // 18 and not 36: the second run takes over the names in the cache instead of adding to them.
    EXPECT_EQ (manager.getNumCached(), (int)std::size (assetTable));
    for (size_t i = 0; i < std::size (assetTable); ++i)
    {
        const auto& [name, handle, w, h] = assetTable[i];
        SCOPED_TRACE (name);
        EXPECT_NE (set.*handle, first[i]);
        EXPECT_EQ (manager.getAsset (name), set.*handle);
    }
    EXPECT_EQ (manager.getNumCached(), (int)std::size (assetTable));

    // The second run's assets follow the theme; the first run's are no longer the set's.
    const auto parsesBefore = first[0]->getStack (0)->getLayer (0)->getParseCount();
    set.applyTheme (Themes::createMidnight());
    // An unchanged parse count shows that the theme didn't reach the old asset, although it is
    // still alive.
    EXPECT_EQ (first[0]->getStack (0)->getLayer (0)->getParseCount(), parsesBefore);
}

TEST_F (AssetSet, ASlotReachesExactlyTheLayersThatTakeIt)
{
    KV_Lumbra_Assets set;
    const auto before = renderAll (set);

    // Starting from Classic, the theme already in force, leaves the depth slot as the only
    // difference, so every changed picture is due to it.
    auto depthChanged = Themes::createClassic();
    depthChanged.setColour (LumbraColor::depth, juce::Colour (0xff20c0a0u));
    set.applyTheme (depthChanged);

    // Only the lit layer of the Depth button in state 1 and the first label of the top text take
    // this slot.
    EXPECT_EQ (changedLayers (before, renderAll (set)),
               (std::set<LayerKey>{{"button_depth", 1, 2}, {"text_curve_top", 0, 0}}));
    EXPECT_EQ (COLORS[LumbraColor::depth], juce::Colour (0xff20c0a0u));
}

TEST_F (AssetSet, ThemesAreCopiedIntoColorsInPlace)
{
    KV_Lumbra_Assets set;
    EXPECT_EQ (set.m_background_colour, KV::BG);
    EXPECT_EQ (set.m_toolbar_on_colour, KV::YELLOW);
    EXPECT_EQ (set.m_accent_colour, KV::RED);

    // Layers point into this storage, so applying a theme has to overwrite the colours where they
    // are; new storage would leave those pointers behind.
    const auto* storage = COLORS.getColourAddress (0);
    set.applyTheme (Themes::createMidnight());
    EXPECT_TRUE (COLORS == Themes::createMidnight());
    EXPECT_EQ (COLORS.getColourAddress (0), storage);
    EXPECT_EQ (set.m_background_colour, juce::Colour (0xff1a1f23u));
    EXPECT_EQ (set.m_toolbar_on_colour, KV::WHITE);
    EXPECT_EQ (set.m_accent_colour, KV::MN::PINK);

    // A theme of another count leaves COLORS alone; the colours and layers are taken from it
    // again all the same.
    LumbraTheme other ("Other", 3);
    // All three slots get a colour that the Midnight checks below would notice if it were copied.
    for (std::uint64_t k = 0; k < 3; ++k)
        other.setColour (k, KV::GREEN);
    const auto parses = set.button_depth->getStack (1)->getLayer (2)->getParseCount();
    set.applyTheme (other);
    EXPECT_TRUE (COLORS == Themes::createMidnight());
    EXPECT_EQ (set.m_accent_colour, KV::MN::PINK);
    // Exactly one more parse: the layer is built again even though COLORS was not changed.
    EXPECT_EQ (set.button_depth->getStack (1)->getLayer (2)->getParseCount(), parses + 1);
}

TEST_F (AssetSet, ApplyingColorsItselfOnlyReThemes)
{
    KV_Lumbra_Assets set;
    set.applyTheme (Themes::createCopper());
    const auto before = renderAll (set);
    // Read after rendering, so that anything the drawing adds to the count is already in it and
    // the difference below belongs to applyTheme alone.
    const auto parses = set.slider_depth->getStack (0)->getLayer (0)->getParseCount();

    // Source and destination are the same object here, so the copy must leave colours and name
    // intact while the layers are still taken through the theme again.
    set.applyTheme (COLORS);
    EXPECT_TRUE (COLORS == Themes::createCopper());
    EXPECT_EQ (COLORS.getName(), "Copper");
    EXPECT_EQ (set.slider_depth->getStack (0)->getLayer (0)->getParseCount(), parses + 1);
    EXPECT_TRUE (changedLayers (before, renderAll (set)).empty());
    EXPECT_EQ (set.m_accent_colour, KV::CO::COPPER);
}

TEST_F (AssetSet, TheSidechainButtonKeepsTheColoursItWasBuiltWith)
{
    KV_Lumbra_Assets set;
    const auto before = renderAll (set);
    const auto parses = set.button_sidechain->getStack (0)->getLayer (0)->getParseCount();

    set.applyTheme (Themes::createMidnight()); // the toolbar turns from yellow to white
    const auto changed = changedLayers (before, renderAll (set));
    // The other two toolbar buttons are the control: their pictures must change, which proves that
    // the theme altered the toolbar colours and that the sidechain button was passed over.
    for (int s : {0, 1})
    {
        EXPECT_EQ (changed.count ({"button_sidechain", s, 0}), 0u) << "state " << s;
        EXPECT_EQ (changed.count ({"button_delta", s, 0}), 1u) << "state " << s;
        EXPECT_EQ (changed.count ({"button_theme", s, 0}), 1u) << "state " << s;
    }
    // The count covers both the theme change and the second rendering, so the layer was not even
    // parsed again to the same picture.
    EXPECT_EQ (set.button_sidechain->getStack (0)->getLayer (0)->getParseCount(), parses);
}

TEST_F (AssetSet, DestroyingASetDropsTheManagerWhileAnotherSetsAssetsLiveOn)
{
    // Built before the second set, so the second one's assets are those in the cache, and held by
    // pointer so that it can be destroyed while the other is in use.
    auto first = std::make_unique<KV_Lumbra_Assets>();
    KV_Lumbra_Assets second;
    const auto knob = second.slider_depth;
    EXPECT_EQ (KV_AssetManager::getInstance()->getAsset ("slider_depth"), knob);

    first.reset();
    // Asking with getInstance() would create a new manager and hide that the old one is gone.
    EXPECT_EQ (KV_AssetManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (second.slider_depth, knob);
    knob->setScale (1.0f);
    const auto picture = renderLayer (*knob->getStack (0)->getLayer (3));
    // At scale 1 the 200 unit knob is 100 pixels wide, so 50, 50 is its centre, and layer 3 is the
    // body.
    EXPECT_NE (picture.getPixelAt (50, 50).getAlpha(), 0) << "the knob's body still draws";

    // The second set still follows the theme, and the next user gets a new, empty manager.
    second.applyTheme (Themes::createForest());
    // The theme reaches the layers through the set's own handles and doesn't put them back into a
    // cache, so the manager created here starts with nothing.
    EXPECT_EQ (KV_AssetManager::getInstance()->getNumCached(), 0);
}
