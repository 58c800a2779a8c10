/*
 * Checks when a KV_Geometry places itself and which pixels it gets, using a subclass that counts
 * its updateBounds() calls. Scale and core bounds may arrive in either order: the first is stored,
 * and placement waits until the bounds are known. A short check covers when help counts as
 * present.
 */
#include "KV_Geometry.h"
#include "KitTestSupport.h"

namespace
{
/** Places itself as the kit's components do, and counts the placements. */
struct CountingGeometry : KV_Geometry
{
    void updateBounds() override
    {
        ++updates;
        placed = kv::toPixels (coreBounds, scale);
    }

    int updates = 0;
    juce::Rectangle<int> placed;
};
} // namespace

TEST (KitGeometry, ScaleBeforeCoreBoundsIsStoredAndUsedByTheFirstPlacement)
{
    CountingGeometry g;
    // -1 stands for a scale that has not been set.
    EXPECT_EQ (g.scale, -1.0f);
    g.setScale (1.5f);
    EXPECT_EQ (g.scale, 1.5f);
    // There are no core bounds to place yet, so the scale is just kept.
    EXPECT_EQ (g.updates, 0);

    g.setCoreBounds ({20.0f, 40.0f, 200.0f, 100.0f});
    EXPECT_EQ (g.updates, 1);
    // 1.5 x 0.5 = 0.75 pixels per unit: 20 gives 15, 40 gives 30, 200 gives 150 and 100 gives 75.
    EXPECT_EQ (g.placed, juce::Rectangle<int> (15, 30, 150, 75));

    g.setScale (2.0f);
    EXPECT_EQ (g.updates, 2);
    EXPECT_EQ (g.placed, juce::Rectangle<int> (20, 40, 200, 100));
}

TEST (KitGeometry, EmptyCoreBoundsKeepSetScaleFromPlacing)
{
    // One side of zero length is enough to count as empty.
    for (const auto empty : {juce::Rectangle<float> (0.0f, 0.0f, 0.0f, 100.0f), juce::Rectangle<float> (5.0f, 5.0f, 100.0f, 0.0f)})
    {
        CountingGeometry g;
        g.setCoreBounds (empty);
        // setCoreBounds() places even empty bounds; it is setScale() that skips them, so the count
        // stays at 1.
        EXPECT_EQ (g.updates, 1);
        g.setScale (2.0f);
        EXPECT_EQ (g.updates, 1);
    }
}

TEST (KitGeometry, UnsetScaleGivesHalfTheDesignSize)
{
    const juce::Rectangle<float> design (10.0f, 30.0f, 200.0f, 101.0f);
    // Zero and negative scales are treated as scale 1, so 10, 30 and 200 become 5, 15 and 100.
    for (const auto s : {0.0f, -1.0f, -3.0f})
        EXPECT_EQ (kv::toPixels (design, s), juce::Rectangle<int> (5, 15, 100, 51)) << s; // 50.5 rounds up

    // The same through a real component: an asset whose scale is not set.
    auto knob = kit_art::makeKnob (kit_art::blueTheme(), kit_art::blueTheme());
    knob->setScale (0.0f);
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (knob->getWidth (0), 100.0f);
}

TEST (KitGeometry, HelpNeedsATitle)
{
    KV_HelpProvider help;
    help.helpText = "Turns the depth.";
    // Text alone is not enough.
    EXPECT_FALSE (help.hasHelp());
    help.helpTitle = "Depth";
    EXPECT_TRUE (help.hasHelp());
}
