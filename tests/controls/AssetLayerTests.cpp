#include "KitTestSupport.h"

#include <cstring>

namespace
{
struct Replacement
{
    const char* text;
    juce::Colour from;
    juce::Colour to;
    const char* expected;
};

/** An SVG of three 20 x 20 squares side by side in the given fills. */
std::string threeSquares (const char* a, const char* b, const char* c)
{
    return std::string (R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="20" viewBox="0 0 60 20">)") +
           R"(<rect x="0" y="0" width="20" height="20" fill=")" + a + R"("/>)" +
           R"(<rect x="20" y="0" width="20" height="20" fill=")" + b + R"("/>)" +
           R"(<rect x="40" y="0" width="20" height="20" fill=")" + c + R"("/></svg>)";
}

/** The centre colours of the three squares, the layer drawn at 60 x 20 pixels. */
std::array<juce::Colour, 3> squareColours (KV_AssetLayer& layer)
{
    layer.setBoundsFloat ({0.0f, 0.0f, 60.0f, 20.0f});
    const auto image = kit_test::render (60, 20, [&] (juce::Graphics& g) { layer.paint (g, 1.0f); });
    return {image.getPixelAt (10, 10), image.getPixelAt (30, 10), image.getPixelAt (50, 10)};
}

juce::MemoryBlock serialised (const juce::Path& path)
{
    juce::MemoryOutputStream out;
    path.writePathToStream (out);
    return out.getMemoryBlock();
}

/** The run of fully covered pixels of row y that starts at or after x0. */
int coveredRun (const juce::Image& image, int y, int x0)
{
    int x = x0;
    while (x < image.getWidth() && image.getPixelAt (x, y).getAlpha() < 250)
        ++x;
    int run = 0;
    while (x < image.getWidth() && image.getPixelAt (x, y).getAlpha() >= 250)
        ++x, ++run;
    return run;
}
} // namespace

TEST (KitAssetLayer, ReplacesWholeColourTokensOnly)
{
    const Replacement table[] = {
        // The three forms of a doubled colour.
        {"fill:#f0f", KV::REPLACE1, KV::BLUE, "fill:#4887c6"},
        {"#ff00ff", KV::REPLACE1, KV::BLUE, "#4887c6"},
        {"FFFF00FF", KV::REPLACE1, KV::BLUE, "FF4887C6"},
        {"fill=\"#f0f\" stroke=\"#ff00ff\"", KV::REPLACE1, KV::BLUE, "fill=\"#4887c6\" stroke=\"#4887c6\""},
        // No short form without doubled pairs; case-sensitive.
        {"#ff00fe FFFF00FE #f0f", KV::REPLACE2, KV::BLUE, "#4887c6 FF4887C6 #f0f"},
        {"#FF00FE", KV::REPLACE2, KV::BLUE, "#FF00FE"},
        {"#ff00fe", KV::REPLACE1, KV::BLUE, "#ff00fe"},
        // Longer tokens that begin or contain a form stay as they are.
        {"#f0f0f0", KV::REPLACE1, KV::BLUE, "#f0f0f0"},
        {"#ff00ffcc", KV::REPLACE1, KV::BLUE, "#ff00ffcc"},
        {"xFFFF00FF1", KV::REPLACE1, KV::BLUE, "xFFFF00FF1"},
        {"data:image/png;base64,QUFB#ff00ffQUFBFFFF00FFAAA=", KV::REPLACE1, KV::BLUE,
         "data:image/png;base64,QUFB#ff00ffQUFBFFFF00FFAAA="},
        {"a#f0f", KV::REPLACE1, KV::BLUE, "a#f0f"},
        // The alpha reaches the text only through the ARGB form.
        {"#ff00ff FFFF00FF", KV::REPLACE1, KV::BLUE.withAlpha ((juce::uint8)0x80), "#4887c6 804887C6"},
        // Non-ASCII text around a form is copied unchanged.
        {"\xc3\xa9 #f0f;\xc3\xa9", KV::REPLACE1, KV::RED, "\xc3\xa9 #be2f14;\xc3\xa9"},
    };

    for (const auto& row : table)
        EXPECT_EQ (KV_AssetLayer::replaceSvgColor (juce::String::fromUTF8 (row.text), row.from, row.to),
                   juce::String::fromUTF8 (row.expected))
            << row.text;
}

TEST (KitAssetLayer, ReplacesAllPairsInOnePass)
{
    // RED_DARK -> RED, then RED -> BLUE: the first face must stay RED, not turn blue.
    EXPECT_EQ (KV_AssetLayer::replaceSvgColors ("#731a08 #be2f14", {{KV::RED_DARK, KV::RED}, {KV::RED, KV::BLUE}}),
               "#be2f14 #4887c6");
    // Without overlapping colours the result is that of the pairs applied one after another.
    const juce::String text = "#f0f #ff00fe FFFEFE01 #fe00fe";
    auto sequential = text;
    for (const auto& pair : std::vector<KV_AssetLayer::ColourPair>{{KV::REPLACE1, KV::BLUE}, {KV::REPLACE2, KV::RED}, {KV::REPLACE3, KV::GREEN}})
        sequential = KV_AssetLayer::replaceSvgColor (sequential, pair.first, pair.second);
    EXPECT_EQ (KV_AssetLayer::replaceSvgColors (text, {{KV::REPLACE1, KV::BLUE}, {KV::REPLACE2, KV::RED}, {KV::REPLACE3, KV::GREEN}}),
               sequential);
    EXPECT_EQ (sequential, "#4887c6 #be2f14 FFFEFE01 #5a951e");

    // Through a layer: the chained theme colours recolour each face once.
    const auto svg = threeSquares ("#731a08", "#be2f14", "#000000");
    KV_AssetLayer layer;
    const juce::Colour on = KV::RED, off = KV::BLUE;
    layer.setSvgWithThemeColors (svg.data(), (int)svg.size(), {KV::RED_DARK, KV::RED}, {&on, &off}, false, 1.0f);
    const auto colours = squareColours (layer);
    EXPECT_EQ (colours[0], KV::RED);
    EXPECT_EQ (colours[1], KV::BLUE);
}

TEST (KitAssetLayer, ThemeListsPairUpToTheShorterAndSkipNullColours)
{
    const auto svg = threeSquares ("#f0f", "#ff00fe", "#fe00fe");
    const juce::Colour blue = KV::BLUE, green = KV::GREEN;

    KV_AssetLayer shorter;
    shorter.setSvgWithThemeColors (svg.data(), (int)svg.size(), {KV::REPLACE1, KV::REPLACE2, KV::REPLACE3}, {&blue, &green}, false, 1.0f);
    auto colours = squareColours (shorter);
    EXPECT_EQ (colours[0], KV::BLUE);
    EXPECT_EQ (colours[1], KV::GREEN);
    EXPECT_EQ (colours[2], KV::REPLACE3);

    KV_AssetLayer skipping;
    skipping.setSvgWithThemeColors (svg.data(), (int)svg.size(), {KV::REPLACE1, KV::REPLACE2, KV::REPLACE3}, {&blue, nullptr, &green}, false, 1.0f);
    colours = squareColours (skipping);
    EXPECT_EQ (colours[0], KV::BLUE);
    EXPECT_EQ (colours[1], KV::REPLACE2);
    EXPECT_EQ (colours[2], KV::GREEN);

    // The colours are read through the pointers when the theme is applied.
    juce::Colour changing = KV::BLUE;
    KV_AssetLayer themed;
    themed.setSvgWithThemeColors (svg.data(), (int)svg.size(), {KV::REPLACE1}, {&changing}, false, 1.0f);
    changing = KV::PURPLE;
    EXPECT_EQ (squareColours (themed)[0], KV::BLUE);
    themed.updateTheme();
    EXPECT_EQ (squareColours (themed)[0], KV::PURPLE);
}

TEST (KitAssetLayer, NaturalSizeAndFailedParses)
{
    KV_AssetLayer layer;
    EXPECT_EQ (layer.getType(), KV_AssetLayer::NONE);
    layer.setSvg (R"(<svg xmlns="http://www.w3.org/2000/svg" width="110px" height="110px"><circle cx="55" cy="55" r="50" fill="#000"/></svg>)",
                  true, 1.0f);
    EXPECT_EQ (layer.getType(), KV_AssetLayer::SVG);
    EXPECT_TRUE (layer.hasDrawable());
    EXPECT_EQ (layer.getNaturalWidth(), 110.0f);
    EXPECT_EQ (layer.getNaturalHeight(), 110.0f);

    // Text that is no XML keeps the drawing but stores the flags.
    layer.setSvg ("no markup at all", false, 0.25f);
    EXPECT_EQ (layer.getParseCount(), 2);
    EXPECT_TRUE (layer.hasDrawable());
    EXPECT_EQ (layer.getNaturalWidth(), 110.0f);
    EXPECT_FALSE (layer.isRotating());
    EXPECT_EQ (layer.getBypassAlpha(), 0.25f);

    // XML that is no SVG: an SVG layer without a drawing, which ignores the angle.
    KV_AssetLayer notSvg;
    notSvg.setSvg (R"(<shape width="50" height="40"/>)", true, 1.0f);
    EXPECT_EQ (notSvg.getType(), KV_AssetLayer::SVG);
    EXPECT_FALSE (notSvg.hasDrawable());
    EXPECT_EQ (notSvg.getNaturalWidth(), 50.0f);
    notSvg.setAngle (90.0f);
    EXPECT_EQ (notSvg.getAngle(), 0.0f);
    notSvg.setBoundsFloat ({0.0f, 0.0f, 50.0f, 40.0f});
    const auto image = kit_test::render (50, 40, [&] (juce::Graphics& g) { notSvg.paint (g, 1.0f); });
    EXPECT_EQ (image.getPixelAt (25, 20).getAlpha(), 0);

    // No stored text: updateTheme does nothing; size 0 loads nothing.
    KV_AssetLayer empty;
    empty.updateTheme();
    empty.setSvgWithThemeColors (kit_art::knobCap, 0, {}, {}, true, 1.0f);
    EXPECT_EQ (empty.getType(), KV_AssetLayer::NONE);
    EXPECT_EQ (empty.getParseCount(), 0);
}

TEST (KitAssetLayer, AngleReplacesThePreviousOne)
{
    const auto theme = kit_art::blueTheme();
    auto layer = kit_art::svgLayer (kit_art::knobCap, theme, true, 1.0f);
    layer->setBoundsFloat ({0.0f, 0.0f, 100.0f, 100.0f});
    const auto paint = [&] { return kit_test::render (100, 100, [&] (juce::Graphics& g) { layer->paint (g, 1.0f); }); };

    layer->setAngle (90.0f);
    const auto once = paint();
    layer->setAngle (90.0f);
    EXPECT_EQ (layer->getAngle(), 90.0f);
    EXPECT_EQ (kit_test::maxChannelDifference (once, paint()), 0);

    // The pointer (white) points right at 90 degrees, up at 0.
    EXPECT_TRUE (kit_test::near (once.getPixelAt (68, 50), theme.pointer));
    EXPECT_FALSE (kit_test::near (once.getPixelAt (50, 32), theme.pointer));
    layer->setAngle (0.0f);
    EXPECT_TRUE (kit_test::near (paint().getPixelAt (50, 32), theme.pointer));

    // A layer that does not rotate ignores the angle.
    auto fixed = kit_art::svgLayer (kit_art::knobCap, theme, false, 1.0f);
    fixed->setAngle (45.0f);
    EXPECT_EQ (fixed->getAngle(), 0.0f);
}

TEST (KitAssetLayer, FadeReaimsFromTheValueReached)
{
    KV_AssetLayer layer;
    struct Counter : KV_AssetLayer::Listener
    {
        void layerNeedsRepaint (KV_AssetLayer*) override { ++calls; }
        int calls = 0;
    } counter;
    layer.addListener (&counter);
    layer.addListener (&counter); // registered once

    layer.fadeToAlpha (0.0f, 300.0f);
    kit_test::tick (layer.getFade(), 9); // 150 ms
    EXPECT_NEAR (layer.getAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ (counter.calls, 9);

    layer.fadeToAlpha (1.0f, 300.0f);
    EXPECT_NEAR (layer.getFade().getStart(), 0.5f, 1e-4f);
    kit_test::tick (layer.getFade(), 1);
    EXPECT_NEAR (layer.getAlpha(), 0.5f + 0.5f / 18.0f, 1e-4f);
    kit_test::tick (layer.getFade(), 20);
    EXPECT_EQ (layer.getAlpha(), 1.0f);
    EXPECT_FALSE (layer.getFade().isTimerRunning());

    // Already there: nothing runs.
    layer.fadeToAlpha (1.0f, 300.0f);
    EXPECT_FALSE (layer.getFade().isTimerRunning());
    layer.removeListener (&counter);
}

TEST (KitAssetLayer, PathStrokeFollowsTheScale)
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 100.0f, 100.0f);
    const auto data = serialised (square);

    for (const auto& [scale, width] : {std::pair<float, int> {2.0f, 4}, std::pair<float, int> {-1.0f, 2}, std::pair<float, int> {1.0f, 2}})
    {
        KV_AssetLayer layer;
        layer.setPath (data.getData(), data.getSize());
        EXPECT_EQ (layer.getType(), KV_AssetLayer::PATH);
        EXPECT_EQ (layer.getNaturalWidth(), 100.0f);
        layer.setPathLineWidth (4.0f);
        layer.setPathColor (juce::Colours::black);
        layer.setScale (scale);
        layer.setBoundsFloat ({10.0f, 10.0f, 100.0f, 100.0f});
        const auto image = kit_test::render (120, 120, [&] (juce::Graphics& g) { layer.paint (g, 0.0f); });
        // Path layers ignore the opacity: the stroke is drawn at opacity 0 too.
        EXPECT_EQ (coveredRun (image, 60, 0), width) << scale;
    }
}

TEST (KitAssetLayer, CachedRenderingMatchesDirectDrawing)
{
    const auto theme = kit_art::blueTheme();
    auto layer = kit_art::svgLayer (kit_art::knobCap, theme, true, 1.0f);
    layer->setAngle (30.0f);

    // The same text the layer parsed, drawn straight through JUCE.
    const auto text = KV_AssetLayer::replaceSvgColors (kit_art::knobCap, {{KV::REPLACE1, theme.ring}, {KV::REPLACE2, theme.pointer}, {KV::REPLACE3, theme.cap}});
    auto direct = juce::Drawable::createFromSVG (*juce::parseXML (text));
    direct->setTransform (juce::AffineTransform::rotation (juce::degreesToRadians (30.0f), 100.0f, 100.0f));

    // At 1:1, and under a 2x transform (a high-density display) where the cache renders twice
    // as many pixels so that the picture stays sharp.
    for (const float deviceScale : {1.0f, 2.0f})
    {
        const juce::Rectangle<float> area (3.0f, 5.0f, 75.0f, 75.0f);
        layer->setBoundsFloat (area);
        const auto size = (int)(90 * deviceScale);
        const auto cached = kit_test::render (size, size, [&] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (deviceScale));
            layer->paint (g, 0.8f);
        });
        const auto straight = kit_test::render (size, size, [&] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (deviceScale));
            direct->draw (g, 0.8f, juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit ({200.0f, 200.0f}, area));
        });
        EXPECT_LE (kit_test::maxChannelDifference (cached, straight), 2) << deviceScale;
    }
}

TEST (KitAssetLayer, RepaintsReuseTheRenderingUntilItsKeyChanges)
{
    const auto theme = kit_art::blueTheme();
    auto layer = kit_art::svgLayer (kit_art::knobCap, theme, true, 1.0f);
    layer->setBoundsFloat ({0.0f, 0.0f, 100.0f, 100.0f});
    const auto paint = [&] (float opacity) { kit_test::render (100, 100, [&] (juce::Graphics& g) { layer->paint (g, opacity); }); };

    EXPECT_EQ (layer->getParseCount(), 1);
    paint (1.0f);
    paint (0.5f); // opacity is applied when compositing
    EXPECT_EQ (layer->getRenderCount(), 1);

    layer->setAngle (10.0f);
    paint (1.0f);
    EXPECT_EQ (layer->getRenderCount(), 2);
    layer->setBoundsFloat ({0.0f, 0.0f, 150.0f, 150.0f});
    paint (1.0f);
    EXPECT_EQ (layer->getRenderCount(), 3);
    layer->setRectanglePlacement (juce::RectanglePlacement::stretchToFit);
    paint (1.0f);
    EXPECT_EQ (layer->getRenderCount(), 4);
    layer->updateTheme();
    EXPECT_EQ (layer->getParseCount(), 2);
    paint (1.0f);
    paint (1.0f);
    EXPECT_EQ (layer->getRenderCount(), 5);

    // Nothing is rendered for a layer that would not show.
    layer->setAngle (20.0f);
    paint (0.0f);
    EXPECT_EQ (layer->getRenderCount(), 5);
    EXPECT_EQ (layer->getParseCount(), 2);
}
