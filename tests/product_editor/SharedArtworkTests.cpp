// The editors of a process share their artwork: the parsed SVG documents, the renderings of
// their layers and the panel's raster (KV_SvgDocuments, KV_RasterCache). Whatever another editor
// made before, an editor must show what an editor alone in a process with nothing made shows:
// with several editors open, after a theme change and back, and at another interface scale,
// also when the panel's raster was prepared in the background when the plug-in loaded
// (EditorPreparation.h).

#include "EditorFades.h"
#include "EditorPreparation.h"
#include "KVP.h"
#include "KV_Geometry.h"
#include "LumbraEditor.h"
#include "MessagePump.h"
#include "PanelBackground.h"
#include "assets/KV_RasterCache.h"
#include "assets/KV_SvgDocuments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

namespace
{
constexpr int CLASSIC = 1001;
constexpr int MIDNIGHT = 1008;

void pump (int ms) { lumbra_pump::pump (ms); }

struct Opened
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor{dynamic_cast<LumbraEditor*> (processor->createEditor())};

    ~Opened() { editor.reset(); }
    LumbraEditor& e() { return *editor; }
};

/** Every editor past its start-up curtain, its theme and scale taken (what the message loop
    brings) and its fades at their ends (stepped by hand: a loaded machine's timers may not have
    stepped them far in any given time). */
void settle (std::initializer_list<Opened*> editors)
{
    for (int round = 0; round < 2; ++round)
    {
        for (auto* o : editors)
            for (int tick = 0; tick < 5; ++tick)
                o->e().timerCallback();
        pump (20);
        for (auto* o : editors)
            lumbra_fades::finishFades (o->e());
    }
}

/** The editor's picture; the band of the correlation meter, whose markers glide with the time
    since the last data, is blacked out. */
juce::Image picture (Opened& o)
{
    auto image = o.e().createComponentSnapshot (o.e().getLocalBounds(), true);
    auto& panel = o.e().getMainComponent();
    const auto meter =
        panel.m_display.toPixelsOutwards (KV_Lumbra_Assets::Bounds::correlation_meter) + panel.getPosition();
    image.clear ({0, meter.getY() - 2, image.getWidth(), meter.getHeight() + 4}, juce::Colours::black);
    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

struct SharedArtwork : ::testing::Test
{
    void SetUp() override
    {
        forget();
        // A curve shows its handles while the pointer rests over the panel: on a display, the
        // real pointer rests at the screen's bottom right corner, beyond every editor here
        // (the largest, at 200 %, is 1278 pixels wide, at the top left corner).
        if (std::getenv ("DISPLAY") != nullptr)
            juce::Desktop::setMousePosition (
                juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getBottomRight() - juce::Point<int> (1, 1));
    }
    void TearDown() override
    {
        forget();
        COLORS.copyColoursFrom (Themes::createClassic());
    }
    static void forget()
    {
        KV_SvgDocuments::forgetUnused();
        KV_RasterCache::forgetUnused();
    }

    /** What an editor shows alone, in the theme and at the scale, in a process that has made
        nothing before. */
    static juce::Image alone (int theme, float scale)
    {
        forget();
        Opened o;
        o.e().themeMenuFinished (theme);
        o.e().setScale (scale);
        settle ({&o});
        auto image = picture (o);
        o.editor.reset();
        forget();
        // The next editor builds its assets in the colours in force (the sidechain button,
        // which no theme change reaches, keeps them).
        COLORS.copyColoursFrom (Themes::createClassic());
        return image;
    }
};
} // namespace

/** The panel's raster prepared at load for an editor at the stored scale text, made. */
void prepareAndWait (const juce::String& storedScale)
{
    editor_preparation::prepareNow (storedScale);
    ASSERT_TRUE (editor_preparation::waitUntilIdle (20000));
}

juce::Rectangle<int> panelAt (float scale)
{
    return kv::toPixelsHalfEven (KV_Lumbra_Assets::Bounds::main_frame, scale).withZeroOrigin();
}

/** Two editors through theme and scale changes, then a third after the first closed, each
    compared with what an editor alone shows; `prepared`: the panel's raster at 100 % was
    prepared as at load before the first opened. */
void showTogetherWhatAnEditorAloneShows (bool prepared)
{
    std::map<std::pair<int, float>, juce::Image> reference;
    for (const int theme : {CLASSIC, MIDNIGHT})
        for (const float scale : {1.0f, 2.0f})
            reference[{theme, scale}] = SharedArtwork::alone (theme, scale);
    ASSERT_GT (differingPixels (reference[{CLASSIC, 1.0f}], reference[{MIDNIGHT, 1.0f}]), 1000);

    if (prepared)
        prepareAndWait ("1");
    Opened a;
    a.e().themeMenuFinished (CLASSIC);
    a.e().setScale (1.0f);
    settle ({&a});
    const auto parses = KV_SvgDocuments::getParseCount();
    const auto renders = KV_RasterCache::getRenderCount();
    Opened b; // finds everything made
    settle ({&a, &b});
    EXPECT_EQ (KV_SvgDocuments::getParseCount(), parses);
    EXPECT_EQ (KV_RasterCache::getRenderCount(), renders);

    struct Step
    {
        const char* what;
        int theme;
        float scale;
    };
    const Step steps[] = {
        {"two editors", CLASSIC, 1.0f},          {"Midnight chosen", MIDNIGHT, 1.0f}, {"both at 200 %", MIDNIGHT, 2.0f},
        {"Classic chosen again", CLASSIC, 2.0f}, {"back at 100 %", CLASSIC, 1.0f},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        a.e().themeMenuFinished (step.theme); // the other editor follows the shared choice
        a.e().setScale (step.scale);          // and the stored scale, at its next tick
        settle ({&a, &b});
        EXPECT_EQ (differingPixels (picture (a), reference[{step.theme, step.scale}]), 0);
        EXPECT_EQ (differingPixels (picture (b), reference[{step.theme, step.scale}]), 0);
    }

    // An editor opened after the first one closed, in the theme chosen last.
    a.editor.reset();
    Opened c;
    settle ({&b, &c});
    EXPECT_EQ (differingPixels (picture (c), reference[{CLASSIC, 1.0f}]), 0);
}

TEST_F (SharedArtwork, EditorsTogetherThroughThemeAndScaleChangesShowWhatAnEditorAloneShows)
{
    showTogetherWhatAnEditorAloneShows (false);
}

TEST_F (SharedArtwork, AfterThePreparationAtLoadEditorsTogetherShowWhatAnEditorAloneShows)
{
    showTogetherWhatAnEditorAloneShows (true);
}

// The preparation at load makes the panel's raster for the size the next editor opens at: the
// stored scale limited to 100 .. 150 %, read as the editor reads it. An editor that opens at
// that size draws no panel raster of its own and shows what an editor alone shows.
TEST_F (SharedArtwork, ThePreparationAtLoadMakesTheRasterTheNextEditorOpensWith)
{
    const struct
    {
        const char* stored;
        float opensAt;
    } cases[] = {{"", 1.0f}, {"1.25", 1.25f}, {"1,25", 1.25f}, {"2", 1.5f}, {"0.5", 1.0f}, {"none", 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        const auto reference = alone (MIDNIGHT, c.opensAt);
        // The renderings an editor at the scale makes when nothing was prepared.
        auto renders = KV_RasterCache::getRenderCount();
        {
            Opened o;
            o.e().themeMenuFinished (MIDNIGHT);
            o.e().setScale (c.opensAt);
            settle ({&o});
            picture (o);
        }
        const auto rendersAlone = KV_RasterCache::getRenderCount() - renders;
        forget();
        COLORS.copyColoursFrom (Themes::createClassic());

        const auto made = editor_preparation::getRastersMade();
        prepareAndWait (c.stored);
        EXPECT_EQ (editor_preparation::getRastersMade(), made + 1);
        auto document = panel_background::document();
        EXPECT_TRUE (KV_RasterCache::isKept (panel_background::rasterKey (*document, panelAt (c.opensAt), 1.0f)));

        renders = KV_RasterCache::getRenderCount();
        Opened o;
        o.e().themeMenuFinished (MIDNIGHT);
        o.e().setScale (c.opensAt);
        settle ({&o});
        EXPECT_EQ (differingPixels (picture (o), reference), 0);
        EXPECT_EQ (KV_RasterCache::getRenderCount() - renders, rendersAlone - 1) << "the panel's raster was made";
        o.editor.reset();
        forget();
        COLORS.copyColoursFrom (Themes::createClassic());
    }
}

// A panel that paints while its raster is being prepared waits for that raster instead of
// drawing it again, and shows the artwork drawn for its size.
TEST_F (SharedArtwork, APanelPaintingDuringThePreparationWaitsForItsRaster)
{
    auto document = panel_background::document();
    const auto bounds = panelAt (1.0f);
    const auto made = editor_preparation::getRastersMade();
    editor_preparation::holdWorkForTesting (true);
    editor_preparation::prepareNow ("");
    // The preparation goes on only once the paint waits for its raster (however late the
    // machine lets the paint start); a paint that never waits lets it go after the bound.
    const auto waits = KV_RasterCache::getWaitCount();
    std::thread release (
        [waits]
        {
            const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds (lumbra_pump::FAULT_MS);
            while (KV_RasterCache::getWaitCount() == waits && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            editor_preparation::holdWorkForTesting (false);
        });
    const auto renders = KV_RasterCache::getRenderCount();
    juce::Image held, target (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    {
        juce::Graphics g (target);
        panel_background::paint (g, *document, held, bounds);
    }
    release.join();
    EXPECT_EQ (KV_RasterCache::getWaitCount(), waits + 1) << "the paint waited for the prepared raster";
    EXPECT_TRUE (editor_preparation::waitUntilIdle (20000));
    EXPECT_EQ (editor_preparation::getRastersMade(), made + 1);
    EXPECT_EQ (KV_RasterCache::getRenderCount(), renders + 1) << "only the prepared raster was drawn";
    EXPECT_EQ (
        differingPixels (target, panel_background::rasterise (*panel_background::createDrawable(), bounds, 1.0f)), 0);
}

TEST_F (SharedArtwork, PanelsShareTheRasterOfTheirPixelSizeOnly)
{
    auto document = panel_background::document();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (panel_background::document(), document) << "parsed once per process";

    const auto paintAt = [&] (juce::Image& held, juce::Rectangle<int> bounds, float f)
    {
        juce::Image target (juce::Image::ARGB, (int)std::ceil ((float)bounds.getWidth() * f),
                            (int)std::ceil ((float)bounds.getHeight() * f), true);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (f));
        panel_background::paint (g, *document, held, bounds);
        return target;
    };

    // Two panels of one size: one raster, drawn once.
    const juce::Rectangle<int> panel (0, 0, 639, 584);
    juce::Image first, second;
    const auto renders = KV_RasterCache::getRenderCount();
    const auto shown = paintAt (first, panel, 1.0f);
    paintAt (second, panel, 1.0f);
    EXPECT_EQ (KV_RasterCache::getRenderCount(), renders + 1);
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
    EXPECT_EQ (differingPixels (shown, panel_background::rasterise (*panel_background::createDrawable(), panel, 1.0f)),
               0);

    // Another size, or the same size on a display of another pixel density: a raster of its own,
    // each the artwork drawn for that size.
    for (const auto& [bounds, f] :
         {std::pair (juce::Rectangle<int> (0, 0, 1278, 1167), 1.0f), std::pair (panel, 2.0f), std::pair (panel, 1.5f)})
    {
        juce::Image held;
        const auto before = KV_RasterCache::getRenderCount();
        paintAt (held, bounds, f);
        EXPECT_EQ (KV_RasterCache::getRenderCount(), before + 1);
        EXPECT_NE (held.getPixelData(), first.getPixelData());
        EXPECT_EQ (differingPixels (held, panel_background::rasterise (*panel_background::createDrawable(), bounds, f)),
                   0);
    }
}
