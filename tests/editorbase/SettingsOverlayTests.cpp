// The settings dialog's content: the layout of the navigation column and the scrolling area at
// two scales, items of a section, a new scale, hover and selection, the navigation's rows before
// any paint and after a new scale, the navigation's colours, toggles bound to the configuration,
// and out-of-range sections.

#include "DrawRecorder.h"
#include "UberParamManager.h"
#include "assets/KV_Palette.h"
#include "settings/KV_SettingsOverlay.h"
#include "sliders/KV_LookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

using editorbase_test::DrawRecorder;

namespace
{
/** An overlay sized for scale s with the editor's look, as the editor opens it. */
struct Dialog
{
    explicit Dialog (float s = 1.0f, UberParamManager* params = nullptr) : overlay (params)
    {
        look.setScale (s);
        look.backgroundColour = juce::Colour (0xff303030);
        look.accentColour = juce::Colour (0xffbe2f14);
        look.highlightColour = juce::Colour (0xff505050);
        overlay.setEditorLook (&look);
        overlay.setScale (s);
        overlay.setSize ((int)(460.0f * s), (int)(360.0f * s));
    }

    /** A section with one plain component of that design height; returns the component. */
    juce::Component* addBody (const char* name, int designHeight, KV_SettingsOverlay::ScaleCallback onScale = {})
    {
        const int index = overlay.addSection (name);
        auto body = std::make_unique<juce::Component>();
        body->setSize (100, 77);
        auto* raw = body.get();
        overlay.addCustomComponent (index, std::move (body), designHeight, std::move (onScale));
        return raw;
    }

    juce::MouseEvent mouseAt (juce::Point<int> p)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return {source,
                p.toFloat(),
                {},
                0.0f,
                0.0f,
                0.0f,
                0.0f,
                0.0f,
                &overlay,
                &overlay,
                juce::Time::getCurrentTime(),
                p.toFloat(),
                juce::Time::getCurrentTime(),
                1,
                false};
    }

    void paint()
    {
        juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
        juce::Graphics g (image);
        overlay.paint (g);
    }

    KV_LookAndFeel look;
    KV_SettingsOverlay overlay;
};

TEST (SettingsOverlay, LayoutAtScaleOneAndOneAndAHalf)
{
    struct Case
    {
        float s;
        juce::Rectangle<int> viewport;
        int contentWidth;
        juce::Rectangle<int> item;
        int contentHeight, navWidth, rowHeight, rowTop;
    };
    const Case cases[] = {
        {1.0f, {133, 14, 315, 340}, 299, {20, 8, 259, 240}, 264, 120, 28, 8},
        {1.5f, {199, 21, 473, 510}, 457, {30, 12, 397, 360}, 396, 180, 42, 12},
    };
    for (const auto& c : cases)
    {
        Dialog d (c.s);
        auto* body = d.addBody ("Sliders", 240);
        d.addBody ("Drawing", 180);
        d.overlay.showSection (0);
        d.paint();

        EXPECT_EQ (d.overlay.getViewport().getBounds(), c.viewport) << c.s;
        EXPECT_EQ (d.overlay.getContent().getWidth(), c.contentWidth) << c.s;
        EXPECT_EQ (body->getBounds(), c.item) << c.s;
        EXPECT_TRUE (body->isVisible());
        EXPECT_EQ (d.overlay.getContent().getHeight(), c.contentHeight) << c.s;
        EXPECT_FALSE (d.overlay.getViewport().getVerticalScrollBar().isVisible()) << c.s;
        EXPECT_FALSE (d.overlay.getViewport().isHorizontalScrollBarShown());
        const auto& sections = d.overlay.getSections();
        EXPECT_EQ (sections[0].nav_bounds, juce::Rectangle<int> (0, c.rowTop, c.navWidth, c.rowHeight)) << c.s;
        EXPECT_EQ (sections[1].nav_bounds, juce::Rectangle<int> (0, c.rowTop + c.rowHeight, c.navWidth, c.rowHeight));
    }
}

TEST (SettingsOverlay, ItemsSectionsAndANewScale)
{
    Dialog d;
    float told = 0.0f;
    auto* first = d.addBody ("Sliders", 240, [&] (float s) { told = s; });
    auto* own = d.addBody ("Drawing", 0); // height 0: the component's own height
    auto* tall = d.addBody ("Local Data", 400);
    d.overlay.showSection (0);

    EXPECT_EQ (d.overlay.getSections()[1].items[0]->height, 77);
    EXPECT_FALSE (own->isVisible());
    EXPECT_FALSE (tall->isVisible());

    // A taller section scrolls.
    d.overlay.showSection (2);
    EXPECT_FALSE (first->isVisible());
    EXPECT_TRUE (tall->isVisible());
    EXPECT_EQ (d.overlay.getContent().getHeight(), 8 + 400 + 4 + 12);
    EXPECT_TRUE (d.overlay.getViewport().getVerticalScrollBar().isVisible());

    // Out of range: an empty area 100 high; nothing is added to a missing section.
    d.overlay.showSection (7);
    EXPECT_EQ (d.overlay.getContent().getBounds(), juce::Rectangle<int> (0, 0, 315, 100));
    d.overlay.addCustomComponent (-1, std::make_unique<juce::Component>(), 10, {});
    d.overlay.addCustomComponent (3, std::make_unique<juce::Component>(), 10, {});
    d.overlay.addToggle (5, "x", true, "a", "b", {});
    EXPECT_EQ (d.overlay.getContent().getNumChildComponents(), 3);

    // A new scale reaches the callbacks and the look; the items take their design heights at
    // it (the one of the component's own height keeps that).
    d.overlay.setSize (690, 540);
    d.overlay.setScale (1.5f);
    d.overlay.showSection (0);
    EXPECT_EQ (told, 1.5f);
    EXPECT_EQ (d.overlay.getSettingsLook().scale, 1.5f);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (30, 12, 397, 360));
    EXPECT_EQ (d.overlay.getSections()[1].items[0]->height, 77);
    d.overlay.showSection (2);
    EXPECT_EQ (tall->getHeight(), 600);
    d.overlay.setScale (1.0f);
    EXPECT_EQ (tall->getHeight(), 400) << "and back";
}

TEST (SettingsOverlay, HoverSelectionAndTheNavigationColours)
{
    Dialog d;
    d.addBody ("Sliders", 100);
    d.addBody ("Drawing", 100);
    d.overlay.showSection (0);
    d.paint();

    d.overlay.mouseMove (d.mouseAt ({40, 8 + 28 + 5}));
    EXPECT_EQ (d.overlay.getHoveredSection(), 1);
    d.overlay.mouseMove (d.mouseAt ({200, 40})); // into the content area
    EXPECT_EQ (d.overlay.getHoveredSection(), -1);
    d.overlay.mouseMove (d.mouseAt ({40, 40}));
    d.overlay.mouseExit (d.mouseAt ({200, 40}));
    EXPECT_EQ (d.overlay.getHoveredSection(), -1);

    d.overlay.mouseDown (d.mouseAt ({40, 8 + 28 + 5}));
    EXPECT_EQ (d.overlay.getCurrentSection(), 1);
    d.overlay.mouseDown (d.mouseAt ({300, 300})); // elsewhere: nothing
    EXPECT_EQ (d.overlay.getCurrentSection(), 1);

    // The current row: filled with the accent, black text on a light accent, white on a dark.
    for (const auto& [accent, text] : {std::pair<juce::uint32, juce::uint32>{0xffe0e0a0, 0xff000000},
                                       std::pair<juce::uint32, juce::uint32>{0xffbe2f14, 0xffffffff}})
    {
        d.look.accentColour = juce::Colour (accent);
        const auto drawing = editorbase_test::recordDrawing ([&] (juce::Graphics& g) { d.overlay.paint (g); });
        EXPECT_FALSE (drawing.fillsIn (juce::Colour (accent)).empty());
        bool found = false;
        for (const auto& glyph : drawing.glyphs)
            if (glyph.origin.y > 36 && glyph.origin.y < 64)
            {
                found = true;
                EXPECT_EQ (glyph.fill.colour, juce::Colour (text)) << std::hex << accent;
            }
            else if (glyph.origin.y < 36)
            {
                EXPECT_EQ (glyph.fill.colour, KV::TEXT_LABEL);
            }
        EXPECT_TRUE (found);
    }

    // Without the editor's look: a plain fill.
    KV_SettingsOverlay plain;
    plain.setSize (100, 100);
    const auto drawing = editorbase_test::recordDrawing ([&] (juce::Graphics& g) { plain.paint (g); });
    EXPECT_TRUE (drawing.glyphs.empty());
}

TEST (SettingsOverlay, ARowTakesThePointerBeforeTheOverlayHasPaintedAtItsScale)
{
    // A window paints when its peer's repaint timer comes round, which a loaded machine holds
    // back while the window already shows and takes clicks: a click on "Local Data" in a
    // Settings window that had not painted yet chose nothing, and the click meant for its
    // "Import..." went to the first section. The rows are where the overlay's size and scale put
    // them, painted or not; a new scale moves them at once (painted rows at the old scale took
    // the click on Local Data's row at 150 % as one on Help's).
    struct Case
    {
        const char* what;
        float s;
        bool paintedBeforeAtOne;
    };
    const Case cases[] = {
        {"never painted, 100 %", 1.0f, false},
        {"never painted, 150 %", 1.5f, false},
        {"painted at 100 %, then at 150 %", 1.5f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Dialog d (c.paintedBeforeAtOne ? 1.0f : c.s);
        for (const char* name : {"Sliders", "Drawing", "Processing", "Local Data", "Updates", "Help", "About"})
            d.addBody (name, 100);
        d.overlay.showSection (0);
        if (c.paintedBeforeAtOne)
        {
            d.paint();
            d.overlay.setSize ((int)(460.0f * c.s), (int)(360.0f * c.s)); // as the editor rescales it
            d.overlay.setScale (c.s);
        }

        const juce::Point<int> localDataRow ((int)(60.0f * c.s), (int)((8.0f + 28.0f * 3 + 14.0f) * c.s));
        EXPECT_EQ (d.overlay.getSections()[3].nav_bounds.getCentre(), localDataRow);
        d.overlay.mouseMove (d.mouseAt (localDataRow));
        EXPECT_EQ (d.overlay.getHoveredSection(), 3);
        d.overlay.mouseDown (d.mouseAt (localDataRow));
        EXPECT_EQ (d.overlay.getCurrentSection(), 3);
    }
}

TEST (SettingsOverlay, TogglesReadAndStoreTheConfiguration)
{
    auto* pm = new ParamManager (1, 1, 0);
    pm->addParameter (0, new Parameter ("p", "P", "", 0.0, 1.0, 0.0, 2, "", 0));
    pm->commit();
    UberParamManager params (pm, "ToggleTest");

    struct Case
    {
        const char* stored; // nullptr: nothing stored
        bool defaultOn, on;
    };
    const Case cases[] = {{"1", false, true},    {"yes", false, true},   {"true", false, true}, {"on", true, false},
                          {"0", true, false},    {"", true, true},       {"", false, false},    {nullptr, true, true},
                          {"YES", false, false}, {nullptr, false, false}};
    int n = 0;
    for (const auto& c : cases)
    {
        const juce::String key ("k" + juce::String (n++));
        if (c.stored != nullptr)
            params.setConfigValue ("section", key, c.stored);
        Dialog d (1.0f, &params);
        const int section = d.overlay.addSection ("S");
        bool changedTo = !c.on;
        int changes = 0;
        d.overlay.addToggle (section, "Label", c.defaultOn, "section", key,
                             [&] (bool b)
                             {
                                 changedTo = b;
                                 ++changes;
                             });
        auto* toggle = d.overlay.getSections()[0].items[0]->toggle.get();
        ASSERT_NE (toggle, nullptr);
        EXPECT_EQ (toggle->getToggleState(), c.on) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ (toggle->getButtonText(), "Label");
        EXPECT_EQ (d.overlay.getSections()[0].items[0]->height, 28);

        toggle->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (changes, 1);
        EXPECT_EQ (changedTo, !c.on);
        juce::String value;
        params.getConfigValue ("section", key, value);
        EXPECT_EQ (value, c.on ? "0" : "1");
    }

    // Without a manager the toggle works and stores nothing.
    Dialog d;
    const int section = d.overlay.addSection ("S");
    d.overlay.addToggle (section, "Label", true, "section", "free", {});
    EXPECT_TRUE (d.overlay.getSections()[0].items[0]->toggle->getToggleState());
}
} // namespace
