#include "KitTestSupport.h"
#include "assets/KV_RasterCache.h"
#include "assets/KV_SvgDocuments.h"

#include <cstring>

// The process-wide sharing of parsed artwork and its renderings: what layers share, what keeps
// them apart, and that a shared document drawn by several layers at once shows each layer's own
// picture.
namespace
{
struct ArtworkSharing : ::testing::Test
{
    void SetUp() override
    {
        KV_SvgDocuments::forgetUnused();
        KV_RasterCache::forgetUnused();
    }
    void TearDown() override { SetUp(); }

    juce::ScopedJuceInitialiser_GUI juce;
};

juce::Image paintLayer (KV_AssetLayer& layer, int size, float deviceScale = 1.0f)
{
    return kit_test::render ((int)((float)size * deviceScale), (int)((float)size * deviceScale),
                             [&] (juce::Graphics& g)
                             {
                                 g.addTransform (juce::AffineTransform::scale (deviceScale));
                                 layer.paint (g, 1.0f);
                             });
}

// The picture JUCE draws for the text itself, without any cache: the layer's reference.
juce::Image drawnByJuce (const char* svg, const kit_art::KnobTheme& theme, float angle, juce::Rectangle<float> area,
                         int size)
{
    const auto text = KV_AssetLayer::replaceSvgColors (
        svg, {{KV::REPLACE1, theme.ring}, {KV::REPLACE2, theme.pointer}, {KV::REPLACE3, theme.cap}});
    auto drawable = juce::Drawable::createFromSVG (*juce::parseXML (text));
    drawable->setTransform (juce::AffineTransform::rotation (juce::degreesToRadians (angle), 100.0f, 100.0f));
    return kit_test::render (size, size, [&] (juce::Graphics& g) {
        drawable->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit ({200.0f, 200.0f}, area));
    });
}
} // namespace

TEST_F (ArtworkSharing, OneTextIsParsedOncePerProcess)
{
    const auto parses = KV_SvgDocuments::getParseCount();
    const auto blue = kit_art::blueTheme();
    const auto copper = kit_art::copperTheme();

    // Layers with the same text share its document, whoever made them and whenever.
    auto a = kit_art::svgLayer (kit_art::knobCap, blue, true, 1.0f);
    auto b = kit_art::svgLayer (kit_art::knobCap, blue, false, 0.5f);
    EXPECT_EQ (KV_SvgDocuments::getParseCount(), parses + 1);
    EXPECT_EQ (a->getSvgDocument(), b->getSvgDocument());

    // Other colours are another text.
    auto c = kit_art::svgLayer (kit_art::knobCap, copper, true, 1.0f);
    EXPECT_EQ (KV_SvgDocuments::getParseCount(), parses + 2);
    EXPECT_NE (c->getSvgDocument(), a->getSvgDocument());
    EXPECT_NE (c->getSvgDocument()->id, a->getSvgDocument()->id);

    // A theme applied again, or a layer made after every holder went, finds the document kept.
    a->updateTheme();
    EXPECT_EQ (a->getSvgDocument(), b->getSvgDocument());
    a.reset();
    b.reset();
    c.reset();
    auto d = kit_art::svgLayer (kit_art::knobCap, blue, true, 1.0f);
    EXPECT_EQ (KV_SvgDocuments::getParseCount(), parses + 2);
    EXPECT_EQ (d->getParseCount(), 1); // the layer's own count: texts it loaded

    // Text that is no XML is parsed every time and kept nowhere.
    const auto kept = KV_SvgDocuments::getNumKept();
    d->setSvg ("no markup", true, 1.0f);
    d->setSvg ("no markup", true, 1.0f);
    EXPECT_EQ (KV_SvgDocuments::getParseCount(), parses + 4);
    EXPECT_EQ (KV_SvgDocuments::getNumKept(), kept);
    EXPECT_TRUE (d->hasDrawable());
}

TEST_F (ArtworkSharing, DocumentsNoLayerHoldsAreKeptUpToTheLimit)
{
    const auto theme = kit_art::blueTheme();
    auto held = kit_art::svgLayer (kit_art::knobCap, theme, true, 1.0f);
    const auto* document = held->getSvgDocument();

    // More unused documents than the limit: the oldest go, a held one never does.
    const auto first = std::string (kit_art::handleDot) + "<!-- 0 -->";
    KV_SvgDocuments::get (first);
    for (size_t i = 1; i <= KV_SvgDocuments::MAX_UNUSED + 1; ++i)
        KV_SvgDocuments::get (std::string (kit_art::handleDot) + "<!-- " + std::to_string (i) + " -->");
    // The held one and the one just handed out come on top of the unused ones.
    EXPECT_LE (KV_SvgDocuments::getNumKept(), (int)KV_SvgDocuments::MAX_UNUSED + 2);

    const auto parses = KV_SvgDocuments::getParseCount();
    KV_SvgDocuments::get (first); // the oldest went: parsed again
    EXPECT_EQ (KV_SvgDocuments::getParseCount(), parses + 1);
    auto again = kit_art::svgLayer (kit_art::knobCap, theme, true, 1.0f);
    EXPECT_EQ (again->getSvgDocument(), document);
    EXPECT_EQ (KV_SvgDocuments::getParseCount(), parses + 1);
}

TEST_F (ArtworkSharing, LayersOfOneKeyShareOneRendering)
{
    const auto theme = kit_art::blueTheme();
    const juce::Rectangle<float> area (0.0f, 0.0f, 50.0f, 50.0f);
    std::vector<std::unique_ptr<KV_AssetLayer>> handles;
    for (int i = 0; i < 8; ++i)
    {
        handles.push_back (kit_art::svgLayer (kit_art::knobBase, theme, false, 1.0f));
        handles.back()->setBoundsFloat (area);
    }

    const auto renders = KV_RasterCache::getRenderCount();
    const auto reference = paintLayer (*handles[0], 50);
    for (auto& handle : handles)
        EXPECT_EQ (kit_test::maxChannelDifference (paintLayer (*handle, 50), reference), 0);
    EXPECT_EQ (KV_RasterCache::getRenderCount(), renders + 1);
    EXPECT_EQ (handles[3]->getRenderCount(), 1); // each took the picture once

    // What keeps renderings apart: the size, the device's pixel scale, the placement and the
    // colours each need a picture of their own.
    struct Case
    {
        const char* what;
        std::function<void (KV_AssetLayer&)> change;
        float deviceScale;
    };
    const auto copper = kit_art::copperTheme();
    const Case cases[] = {
        {"size", [] (KV_AssetLayer& l) { l.setBoundsFloat ({0.0f, 0.0f, 40.0f, 50.0f}); }, 1.0f},
        {"fractional size", [] (KV_AssetLayer& l) { l.setBoundsFloat ({0.0f, 0.0f, 49.6f, 50.0f}); }, 1.0f},
        {"pixel scale", [&] (KV_AssetLayer& l) { l.setBoundsFloat (area); }, 2.0f},
        {"placement", [] (KV_AssetLayer& l) { l.setRectanglePlacement (juce::RectanglePlacement::stretchToFit); }, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto layer = kit_art::svgLayer (kit_art::knobBase, theme, false, 1.0f);
        layer->setBoundsFloat (area);
        c.change (*layer);
        const auto before = KV_RasterCache::getRenderCount();
        paintLayer (*layer, 50, c.deviceScale);
        EXPECT_EQ (KV_RasterCache::getRenderCount(), before + 1);
        // A second layer of the same key finds it.
        auto twin = kit_art::svgLayer (kit_art::knobBase, theme, false, 1.0f);
        twin->setBoundsFloat (area);
        c.change (*twin);
        paintLayer (*twin, 50, c.deviceScale);
        EXPECT_EQ (KV_RasterCache::getRenderCount(), before + 1);
    }
    // Colours that reach the text make another document; a theme that changes none of the
    // text's placeholders (the base has none) keeps the picture.
    for (const auto* svg : {kit_art::knobRing, kit_art::knobBase})
    {
        auto inBlue = kit_art::svgLayer (svg, theme, false, 1.0f);
        auto inCopper = kit_art::svgLayer (svg, copper, false, 1.0f);
        const auto before = KV_RasterCache::getRenderCount();
        for (auto* layer : {inBlue.get(), inCopper.get()})
        {
            layer->setBoundsFloat ({0.0f, 0.0f, 30.0f, 30.0f});
            paintLayer (*layer, 30);
        }
        EXPECT_EQ (KV_RasterCache::getRenderCount(), before + (svg == kit_art::knobRing ? 2 : 1));
    }
}

TEST_F (ArtworkSharing, KnobsTurnedApartShowTheirOwnAnglesFromOneDocument)
{
    // Three caps share one document; each draws at its own angle, in any order, and each
    // picture is the one JUCE draws for that angle alone.
    const auto theme = kit_art::blueTheme();
    const juce::Rectangle<float> area (0.0f, 0.0f, 80.0f, 80.0f);
    const float angles[] = {-135.0f, 0.0f, 100.0f};
    std::vector<std::unique_ptr<KV_AssetLayer>> caps;
    for (const auto angle : angles)
    {
        caps.push_back (kit_art::svgLayer (kit_art::knobCap, theme, true, 1.0f));
        caps.back()->setBoundsFloat (area);
        caps.back()->setAngle (angle);
    }
    ASSERT_EQ (caps[0]->getSvgDocument(), caps[2]->getSvgDocument());

    for (const int i : {2, 0, 1, 0, 2})
        EXPECT_EQ (kit_test::maxChannelDifference (paintLayer (*caps[(size_t)i], 80),
                                                   drawnByJuce (kit_art::knobCap, theme, angles[i], area, 80)),
                   0)
            << "cap " << i;

    // A non-rotating layer of the same text is not turned by its neighbours' angles.
    auto still = kit_art::svgLayer (kit_art::knobCap, theme, false, 1.0f);
    still->setBoundsFloat (area);
    still->setAngle (45.0f);
    EXPECT_EQ (kit_test::maxChannelDifference (paintLayer (*still, 80), drawnByJuce (kit_art::knobCap, theme, 0.0f, area, 80)), 0);

    // Turning one knob leaves the picture of another of the same angle alone.
    caps[1]->setAngle (30.0f);
    paintLayer (*caps[1], 80);
    auto twin = kit_art::svgLayer (kit_art::knobCap, theme, true, 1.0f);
    twin->setBoundsFloat (area);
    EXPECT_EQ (kit_test::maxChannelDifference (paintLayer (*twin, 80), drawnByJuce (kit_art::knobCap, theme, 0.0f, area, 80)), 0);
}

TEST_F (ArtworkSharing, ARenderingHeldByALayerOutlivesTheBudget)
{
    const auto theme = kit_art::blueTheme();
    auto layer = kit_art::svgLayer (kit_art::knobBase, theme, false, 1.0f);
    layer->setBoundsFloat ({0.0f, 0.0f, 100.0f, 100.0f});
    const auto picture = paintLayer (*layer, 100);

    // Renderings of more bytes than the budget that no one holds: the oldest go.
    const auto big = (int)std::sqrt ((double)KV_RasterCache::UNUSED_BUDGET_BYTES / 4.0 / 3.0);
    for (juce::uint64 source = 1; source <= 5; ++source)
    {
        KV_RasterCache::Key key;
        key.source = 0xffff0000u + source;
        key.width = key.height = (float)big;
        KV_RasterCache::findOrRender (key, [big] { return juce::Image (juce::Image::ARGB, big, big, true); });
    }
    KV_RasterCache::Key first;
    first.source = 0xffff0001u;
    first.width = first.height = (float)big;
    const auto renders = KV_RasterCache::getRenderCount();
    KV_RasterCache::findOrRender (first, [big] { return juce::Image (juce::Image::ARGB, big, big, true); });
    EXPECT_EQ (KV_RasterCache::getRenderCount(), renders + 1);

    // The layer's own picture stayed: another layer of its key renders nothing.
    auto twin = kit_art::svgLayer (kit_art::knobBase, theme, false, 1.0f);
    twin->setBoundsFloat ({0.0f, 0.0f, 100.0f, 100.0f});
    const auto again = KV_RasterCache::getRenderCount();
    EXPECT_EQ (kit_test::maxChannelDifference (paintLayer (*twin, 100), picture), 0);
    EXPECT_EQ (KV_RasterCache::getRenderCount(), again);
}
