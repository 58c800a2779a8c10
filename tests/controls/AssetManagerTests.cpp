/*
 * Checks how KV_AssetManager turns layer descriptions into drawable assets and keeps them under
 * their names. A test builds descriptions from the shared knob artwork, passes them to one of the
 * create calls, then inspects the layers of the returned asset or renders it and samples single
 * pixels. The fixture drops the singleton around every case, so no cached name leaks from one case
 * into the next. It also owns the theme colours that themed layers read through pointers. Later
 * cases cover the ready-made recipes for knobs, sliders and buttons, which fix properties the
 * caller doesn't pass.
 */
#include "KitTestSupport.h"
#include "assets/KV_AssetManager.h"

#include <cstring>

namespace
{
using kit_art::knobBase;
using kit_art::knobCap;
using kit_art::knobRing;

// strlen leaves out the terminator, so the size covers the markup only.
int size (const char* svg) { return (int)std::strlen (svg); }

/** Every case starts and ends without a manager. */
class AssetManager : public ::testing::Test
{
protected:
    // The manager is one object for the whole process, so an instance left by another suite has to
    // go before this case starts.
    AssetManager() { KV_AssetManager::deleteInstance(); }
    ~AssetManager() override { KV_AssetManager::deleteInstance(); }

    // getInstance creates the manager on demand, so a call after deleteInstance yields a fresh one
    // with an empty cache.
    KV_AssetManager& manager() { return *KV_AssetManager::getInstance(); }

    // The colours the themed layers point at; they outlive every asset of a case.
    juce::Colour ring = KV::BLUE;
    juce::Colour pointer = KV::WHITE;
    juce::Colour cap = KV::BLUE_DARK;
    std::vector<juce::Colour> placeholders{KV::REPLACE1, KV::REPLACE2, KV::REPLACE3};
    // Colours pair with placeholders by position: REPLACE1 becomes ring, REPLACE2 pointer and
    // REPLACE3 cap. Because these are addresses, assigning to a member changes what a themed layer
    // picks up at its next theme update.
    std::vector<const juce::Colour*> themeColours{&ring, &pointer, &cap};
};

// Both indices must exist, since the results are dereferenced unchecked. Cases that depend on a
// count assert it first.
KV_AssetLayer& layerOf (const std::shared_ptr<KV_Asset>& asset, int stack, int layer)
{
    return *asset->getStack (stack)->getLayer (layer);
}

/** The colour the asset paints at a pixel (100 x 100 pixels for the 200-unit knob art). */
juce::Colour pixelOf (KV_Asset& asset, int x, int y)
{
    // The picture has the asset's own size, at half the design scale: design point (100, 20) is
    // read at pixel (50, 10).
    return kit_test::render (asset.getWidth(), asset.getHeight(), [&] (juce::Graphics& g) { asset.paint (g); })
        .getPixelAt (x, y);
}

// Where the ring artwork crosses the knob's top, at 100 % (see KitTestArt.h).
constexpr int ringX = 50, ringY = 10;
} // namespace

TEST_F (AssetManager, DescriptionListsBecomeNamedStacksAndLayers)
{
    // The third argument doesn't become the layer's name: the layers below still get generated
    // names. Only the name field, set on the copy, overrides them.
    const AssetLayerDef plain (knobBase, size (knobBase), "ignored", false, {}, {}, 1.0f);
    auto named = plain;
    named.name = "own name";

    const auto knob = manager().createAsset ("knob", {{plain, plain}, {plain, named}});
    ASSERT_EQ (knob->getNumStacks(), 2);
    EXPECT_EQ (knob->getName(), "knob");
    EXPECT_EQ (knob->getStack (0)->getName(), "knob_stack_0");
    EXPECT_EQ (knob->getStack (1)->getName(), "knob_stack_1");
    EXPECT_EQ (layerOf (knob, 0, 0).getName(), "knob_stack_0_layer_0");
    EXPECT_EQ (layerOf (knob, 0, 1).getName(), "knob_stack_0_layer_1");
    EXPECT_EQ (layerOf (knob, 1, 0).getName(), "knob_stack_1_layer_0");
    EXPECT_EQ (layerOf (knob, 1, 1).getName(), "own name");
    // Only the first stack shows after creation; the others wait at alpha 0 until setStack selects
    // them.
    EXPECT_EQ (knob->getStack (0)->getAlpha(), 1.0f);
    EXPECT_EQ (knob->getStack (1)->getAlpha(), 0.0f);
    EXPECT_EQ (knob->coreBounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 200.0f));
    EXPECT_TRUE (manager().isCached ("knob"));
    EXPECT_EQ (manager().getAsset ("knob"), knob);
}

TEST_F (AssetManager, EachDescriptionTakesTheFirstContentThatApplies)
{
    static const unsigned char noPath[] = {0};
    juce::MemoryOutputStream pathData;
    juce::Path line;
    line.addLineSegment ({0.0f, 0.0f, 40.0f, 20.0f}, 1.0f);
    line.writePathToStream (pathData);

    auto themed = AssetLayerDef (knobRing, size (knobRing), "", true, placeholders, themeColours, 0.0f);
    // The colour lists are still filled in here, so it is the zero size alone that keeps them from
    // being applied.
    auto unsized = themed; // size 0: read to the terminator, not themed
    unsized.svgSize = 0;
    auto replaced = AssetLayerDef (knobRing, size (knobRing), "", true, {}, {}, 1.0f);
    replaced.colorReplacements = KV_AssetManager::ColourPairs{{KV::REPLACE1, KV::GREEN}};
    AssetLayerDef path;
    path.pathData = static_cast<const unsigned char*> (pathData.getData());
    path.pathSize = pathData.getDataSize();
    path.pathColor = KV::RED;
    path.pathLineWidth = 6.0f;
    AssetLayerDef empty;
    empty.pathSize = sizeof (noPath); // no data pointer: nothing to draw

    // Five stacks of one layer each, so stack i belongs to row i of the expected table.
    const auto asset = manager().createAsset ("cases", {{themed}, {unsized}, {replaced}, {path}, {empty}});

    struct Expected
    {
        const char* what;
        KV_AssetLayer::LayerType type;
        bool followsTheme;
        juce::Colour ringColour;
    };
    const Expected expected[] = {
        {"theme colours", KV_AssetLayer::SVG, true, KV::BLUE},
        {"size 0: plain text", KV_AssetLayer::SVG, false, KV::REPLACE1},
        {"fixed replacement", KV_AssetLayer::SVG, false, KV::GREEN},
        {"path", KV_AssetLayer::PATH, false, {}},
        {"nothing", KV_AssetLayer::NONE, false, {}},
    };

    // Layers hold the address of ring, but the new value reaches the drawing only when updateTheme
    // parses the text again.
    ring = KV::CO::COPPER; // a theme change, seen only by layers that keep theme colours
    asset->updateTheme();
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (expected[i].what);
        auto& layer = layerOf (asset, i, 0);
        EXPECT_EQ (layer.getType(), expected[i].type);
        // A themed layer is parsed at creation and again by updateTheme, giving 2. Other SVG
        // layers keep their single parse, and path or empty layers have none.
        EXPECT_EQ (layer.getParseCount(),
                   expected[i].followsTheme ? 2 : (expected[i].type == KV_AssetLayer::SVG ? 1 : 0));
        if (expected[i].type == KV_AssetLayer::SVG)
        {
            // Stack 0 is the one showing at first, so each later stack must be brought forward
            // before its pixel is read.
            asset->setStack (i, true);
            const auto colour = expected[i].followsTheme ? KV::CO::COPPER : expected[i].ringColour;
            EXPECT_TRUE (kit_test::near (pixelOf (*asset, ringX, ringY), colour))
                << pixelOf (*asset, ringX, ringY).toString();
        }
    }
    EXPECT_TRUE (layerOf (asset, 0, 0).isRotating());
    EXPECT_EQ (layerOf (asset, 0, 0).getBypassAlpha(), 0.0f);
}

TEST_F (AssetManager, SizedTextIsReadToItsSizeOnly)
{
    // Sized data need not end in a zero byte; what follows it is never read.
    struct Unterminated
    {
        // The eight characters fill the array exactly and leave no room for a terminator, so a
        // read that ignored the size would run on into the next member.
        char text[8];
        char after[8];
    } data;
    std::memcpy (data.text, "<svg/>ab", 8);
    std::memcpy (data.after, "XXXXXXXX", 8);
    // Six of the eight characters are taken, which drops the trailing "ab".
    EXPECT_EQ (KV_AssetManager::readSvgText (data.text, 6), "<svg/>");
    EXPECT_EQ (KV_AssetManager::readSvgText ("<svg/>", 0), "<svg/>");
    // A null pointer gives an empty string even when a size is claimed.
    EXPECT_EQ (KV_AssetManager::readSvgText (nullptr, 12), "");

    // The knob's ring artwork followed by other bytes: exactly its size is drawn.
    std::vector<char> buffer (knobRing, knobRing + size (knobRing));
    // The tail is a complete SVG of another size. If it were read too, the markup would have two
    // root elements instead of one 200 x 200 drawing.
    const std::string tail = "<svg width=\"10px\" height=\"10px\"/>";
    buffer.insert (buffer.end(), tail.begin(), tail.end());
    AssetLayerDef def (buffer.data(), size (knobRing), "", false, {}, {}, 1.0f);
    def.colorReplacements = KV_AssetManager::ColourPairs{{KV::REPLACE1, KV::GREEN}};
    ButtonLayerDef button (buffer.data(), size (knobRing), "", {}, {}, 1.0f);

    const auto asset = manager().createAsset ("sized", {{def}});
    const auto face = manager().createButtonAsset ("sized button", {{button}});
    for (const auto& a : {asset, face})
    {
        EXPECT_TRUE (layerOf (a, 0, 0).hasDrawable());
        EXPECT_EQ (a->coreBounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 200.0f));
    }
}

TEST_F (AssetManager, ANameCreatedTwiceKeepsTheFirstAliveForItsHolders)
{
    const AssetLayerDef ringLayer (knobRing, size (knobRing), "", false, placeholders, themeColours, 1.0f);
    const auto first = manager().createAsset ("ring", {{ringLayer}});
    const auto second = manager().createAsset ("ring", {{ringLayer}});

    EXPECT_NE (first, second);
    // The second asset takes over the name, so the cache still counts one entry, while the first
    // lives on through the shared pointer held here.
    EXPECT_EQ (manager().getAsset ("ring"), second);
    EXPECT_EQ (manager().getNumCached(), 1);
    EXPECT_TRUE (kit_test::near (pixelOf (*first, ringX, ringY), KV::BLUE));

    // The manager goes; the assets held by controls stay.
    KV_AssetManager::deleteInstance();
    EXPECT_EQ (KV_AssetManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE (kit_test::near (pixelOf (*second, ringX, ringY), KV::BLUE));
    // This call creates a new manager, which knows nothing of the assets made before.
    EXPECT_EQ (manager().getNumCached(), 0);
    EXPECT_FALSE (manager().isCached ("ring"));
}

TEST_F (AssetManager, UnknownNamesGetAnEmptyCachedAsset)
{
    // Looking up an unknown name stores the empty asset it returns, which is why the second lookup
    // gives the same pointer.
    const auto unknown = manager().getAsset ("nothing here");
    EXPECT_EQ (unknown->getNumStacks(), 0);
    EXPECT_EQ (unknown->getWidth (0), 0.0f);
    EXPECT_EQ (manager().getAsset ("nothing here"), unknown);

    manager().createAsset ("other");
    // Removing a cached name leaves the others alone, and removing a name that was never cached
    // has no effect.
    manager().removeAsset ("nothing here");
    manager().removeAsset ("never there");
    EXPECT_FALSE (manager().isCached ("nothing here"));
    EXPECT_TRUE (manager().isCached ("other"));
    manager().clearCache();
    EXPECT_EQ (manager().getNumCached(), 0);
}

TEST_F (AssetManager, AButtonListOfReplacementsOverridesTheSingleOne)
{
    // Holds both kinds of replacement. The list wins outright rather than being merged, so the rim
    // keeps REPLACE3 and only the pointer turns blue.
    ButtonLayerDef both (knobCap, size (knobCap), "", {}, {}, 1.0f);
    both.replaceSingle = true;
    both.replaceFrom = KV::REPLACE3; // the cap's rim
    both.replaceTo = KV::GREEN;
    both.colorReplacements = {{KV::REPLACE2, KV::BLUE}}; // the pointer
    auto single = both;
    // With the list empty, the single pair applies: the rim turns green and the pointer keeps
    // REPLACE2.
    single.colorReplacements.clear();

    const auto asset = manager().createButtonAsset ("faces", {{both}, {single}});
    EXPECT_FALSE (layerOf (asset, 0, 0).isRotating());
    EXPECT_EQ (layerOf (asset, 0, 0).getName(), "faces_stack_0_layer_0");

    // The cap's rim at (44, 100) and pointer at (100, 60) in design units: (22, 50), (50, 30).
    EXPECT_TRUE (kit_test::near (pixelOf (*asset, 22, 50), KV::REPLACE3));
    EXPECT_TRUE (kit_test::near (pixelOf (*asset, 50, 30), KV::BLUE));
    asset->setStack (1, true);
    EXPECT_TRUE (kit_test::near (pixelOf (*asset, 22, 50), KV::GREEN));
    EXPECT_TRUE (kit_test::near (pixelOf (*asset, 50, 30), KV::REPLACE2));
}

TEST_F (AssetManager, RecipesFixRotationStatesAndThemeColours)
{
    const std::vector<juce::Colour> none;
    const std::vector<const juce::Colour*> noColours;
    const auto knob = manager().createKnobAsset (
        "knob", knobBase, size (knobBase), "base", none, noColours, 1.0f, knobRing, size (knobRing), "ring", none,
        noColours, 1.0f, knobRing, size (knobRing), "ring 2", none, noColours, 0.0f, knobBase, size (knobBase), "body",
        0.5f, knobCap, size (knobCap), "cap", none, noColours, 1.0f);
    ASSERT_EQ (knob->getNumStacks(), 1);
    ASSERT_EQ (knob->getNumLayers (0), 5);
    // Rotation comes from the position in the recipe, not from an argument: the second, third and
    // fifth layers turn, the first and fourth stay still. The bypass alphas are those passed in,
    // in the same order.
    const bool rotates[] = {false, true, true, false, true};
    const float bypass[] = {1.0f, 1.0f, 0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (layerOf (knob, 0, i).isRotating(), rotates[i]) << "position " << i + 1;
        EXPECT_EQ (layerOf (knob, 0, i).getBypassAlpha(), bypass[i]) << "position " << i + 1;
    }

    // Theme colours only when both lists are given and the size is known.
    const auto slider =
        manager().createSliderAsset ("fader", knobRing, size (knobRing), "", placeholders, themeColours, 1.0f);
    // Same lists as above but size 0, so the text is read to its terminator and the ring keeps its
    // placeholder colour.
    const auto unsized = manager().createSliderAsset ("fader 2", knobRing, 0, "", placeholders, themeColours, 1.0f);
    EXPECT_FALSE (layerOf (slider, 0, 0).isRotating());
    EXPECT_TRUE (kit_test::near (pixelOf (*slider, ringX, ringY), KV::BLUE));
    EXPECT_TRUE (kit_test::near (pixelOf (*unsized, ringX, ringY), KV::REPLACE1));

    // Both faces share the colour lists, yet each is themed by its own size: the first has one and
    // turns blue, the second has 0 and stays REPLACE1.
    const auto toolbar = manager().createToolbarButtonAsset_2 ("toggle", knobRing, size (knobRing), "off", knobRing, 0,
                                                               "on", placeholders, themeColours, 0.0f);
    ASSERT_EQ (toolbar->getNumStacks(), 2);
    EXPECT_TRUE (kit_test::near (pixelOf (*toolbar, ringX, ringY), KV::BLUE));
    toolbar->setStack (1, true);
    EXPECT_TRUE (kit_test::near (pixelOf (*toolbar, ringX, ringY), KV::REPLACE1));
    EXPECT_EQ (layerOf (toolbar, 1, 0).getBypassAlpha(), 0.0f);

    const auto single = manager().createToolbarButtonAsset_1 ("single", knobRing, size (knobRing), "");
    EXPECT_EQ (single->getNumStacks(), 1);
    // The bypass alpha is left out of the call and defaults to 1.
    EXPECT_EQ (layerOf (single, 0, 0).getBypassAlpha(), 1.0f);
}
