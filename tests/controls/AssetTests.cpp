/*
 * Drives a KV_Asset without a message loop: a helper builds a knob from stacks of layers, fades
 * are advanced by ticking them by hand, and painting goes straight into an image. A stack is one
 * state of the control, so the checks follow alpha at three levels: the layer for bypass, the
 * stack for state changes and the asset for whole fades. Listener counts and parse and render
 * counts show how much work a change causes. The order of steps matters inside a test, because the
 * counts add up and a fade starts from where the last step left the alpha.
 */
#include "KitTestSupport.h"

namespace
{
using kit_test::tick;

// The first stack added becomes the visible one and later ones stay at alpha 0, so callers get a
// knob showing state 0 without calling setStack().
std::unique_ptr<KV_Asset> threeStateKnob (const kit_art::KnobTheme& theme)
{
    auto knob = std::make_unique<KV_Asset> ("three");
    for (const auto* name : {"a", "b", "c"})
        knob->addAssetStack (kit_art::knobStack (name, theme));
    return knob;
}

// The image takes the asset's current pixel size, so a paint after setScale() gives a larger
// picture: 100 pixels wide at scale 1, 200 at scale 2.
juce::Image paintAsset (KV_Asset& asset)
{
    return kit_test::render (asset.getWidth(), asset.getHeight(), [&] (juce::Graphics& g) { asset.paint (g); });
}

/** Where the value ring crosses the top of the knob, in pixels of a knob drawn at `scale`. */
juce::Point<int> ringTop (float scale) { return {(int)(100 * scale * 0.5f), (int)(20 * scale * 0.5f)}; }
} // namespace

TEST (KitAsset, StacksAddedOneByOneShowTheFirst)
{
    const auto theme = kit_art::blueTheme();
    auto knob = threeStateKnob (theme);
    ASSERT_EQ (knob->getNumStacks(), 3);
    EXPECT_EQ (knob->getStack (0)->getAlpha(), 1.0f);
    EXPECT_EQ (knob->getStack (1)->getAlpha(), 0.0f);
    EXPECT_EQ (knob->getStack (2)->getAlpha(), 0.0f);
    EXPECT_EQ (knob->getNumLayers (1), 3);
    // Indexes outside the stacks are answered, not asserted on: 3 is one past the end and gives no
    // layers, -1 gives a null stack.
    EXPECT_EQ (knob->getNumLayers (3), 0);
    EXPECT_EQ (knob->getStack (-1), nullptr);
}

TEST (KitAsset, CoreBoundsDefaultToTheFirstLayer)
{
    const auto theme = kit_art::blueTheme();
    auto knob = threeStateKnob (theme);
    EXPECT_EQ (knob->coreBounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 200.0f));
    // Core bounds are in design units, and pixels are design x scale x 0.5, so 200 units at scale
    // 1 make 100 pixels.
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (knob->getWidth (0), 100.0f);

    knob->setScale (1.5f);
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (0, 0, 150, 150));
    EXPECT_EQ (knob->getWidth (0), 150.0f);
    EXPECT_EQ (knob->getHeight (2), 150.0f);
    // There is no stack 5, so its width is 0.
    EXPECT_EQ (knob->getWidth (5), 0.0f);
    EXPECT_EQ (knob->getStack (2)->getBoundsFloat(), juce::Rectangle<float> (0.0f, 0.0f, 150.0f, 150.0f));

    // Core bounds set before the first stack stay.
    KV_Asset placed ("placed");
    // Scaled by half this gives (10, 20, 50, 30); had the stack replaced it, the size would be 100
    // x 100.
    placed.setCoreBounds ({20.0f, 40.0f, 100.0f, 60.0f});
    placed.addAssetStack (kit_art::knobStack ("a", theme));
    EXPECT_EQ (placed.getBounds(), juce::Rectangle<int> (10, 20, 50, 30));
}

TEST (KitAsset, ShowingAndCrossFadingStates)
{
    const auto theme = kit_art::blueTheme();
    auto knob = threeStateKnob (theme);
    kit_test::CountingAssetListener listener;
    knob->addListener (&listener);

    knob->setStack (0, true);
    // With false the other stacks keep their alpha, so states 0 and 1 are now both fully shown.
    knob->setStack (1, false);
    EXPECT_EQ (knob->getStack (0)->getAlpha(), 1.0f);
    EXPECT_EQ (knob->getStack (1)->getAlpha(), 1.0f);
    EXPECT_EQ (knob->getStack (2)->getAlpha(), 0.0f);
    // Showing a stack directly tells the listeners nothing; the fade ticks further down do.
    EXPECT_EQ (listener.calls, 0);

    knob->setStack (7, true); // outside: hides all
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (knob->getStack (i)->getAlpha(), 0.0f);

    knob->setStack (0, true);
    const auto before = kit_test::workOf (*knob);
    // 400 ms is 24 ticks at 60 Hz, so the 12 ticks below stop both fades halfway, one falling from
    // 1 and the other rising from 0.
    knob->crossFadeToStack (1, 400.0f);
    for (int i = 0; i < 3; ++i)
        tick (knob->getStack (i)->getFade(), 12); // 200 ms
    EXPECT_NEAR (knob->getStack (0)->getAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR (knob->getStack (1)->getAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ (knob->getStack (2)->getAlpha(), 0.0f);
    // Two fading stacks report every tick; the third had nothing to do.
    EXPECT_EQ (listener.calls, 24);

    // Both states are painted.
    paintAsset (*knob);
    for (int i = 0; i < 2; ++i)
        EXPECT_GT (knob->getStack (i)->getLayer (0)->getRenderCount(), 0) << i;
    EXPECT_GT (kit_test::workOf (*knob).renders, before.renders);

    // Re-aimed from where they stand.
    knob->crossFadeToStack (0, 400.0f);
    // The new fade for stack 0 starts at the 0.5 it had reached. Starting at 0 or 1 instead would
    // make the picture jump.
    EXPECT_NEAR (knob->getStack (0)->getFade().getStart(), 0.5f, 1e-4f);
    knob->removeListener (&listener);
}

TEST (KitAsset, WholeAssetFadeAndDirectAlpha)
{
    const auto theme = kit_art::blueTheme();
    auto knob = threeStateKnob (theme);
    kit_test::CountingAssetListener listener;
    knob->addListener (&listener);

    // A new asset's fade starts at 0.
    knob->fadeToAlpha (0.3f, 200.0f);
    EXPECT_EQ (knob->getTargetAlpha(), 0.3f);
    tick (knob->getFade(), 3);
    const auto reached = knob->getAlpha();
    EXPECT_NEAR (reached, 0.3f * 3.0f / 12.0f, 1e-4f);
    knob->fadeToAlpha (0.3f, 200.0f); // ignored: the same ramp goes on
    EXPECT_EQ (knob->getFade().getStart(), 0.0f);
    tick (knob->getFade(), 1);
    EXPECT_NEAR (knob->getAlpha(), 0.3f * 4.0f / 12.0f, 1e-4f);
    EXPECT_EQ (listener.calls, 4);

    // Setting alpha directly stops the running fade and counts as one more listener call (4 ticks
    // + 1 = 5), but leaves the remembered target at 0.3.
    knob->setAlphaDirect (0.8f);
    EXPECT_EQ (knob->getAlpha(), 0.8f);
    EXPECT_EQ (knob->getTargetAlpha(), 0.3f);
    EXPECT_FALSE (knob->getFade().isTimerRunning());
    EXPECT_EQ (listener.calls, 5);
    // The request is compared with the last target, not with the current alpha, so 0.8 stays
    // although 0.3 is asked for.
    knob->fadeToAlpha (0.3f, 200.0f); // still the last target: ignored
    EXPECT_FALSE (knob->getFade().isTimerRunning());
    EXPECT_EQ (knob->getAlpha(), 0.8f);

    knob->fadeToAlpha (1.0f, 200.0f);
    tick (knob->getFade(), 13); // float steps may fall just short on the 12th
    EXPECT_EQ (knob->getAlpha(), 1.0f);
    EXPECT_FALSE (knob->getFade().isTimerRunning());
    // The listener is declared after the knob and so is destroyed first; it must be taken off
    // while it still exists.
    knob->removeListener (&listener);
}

TEST (KitAsset, BypassFadesLayersToTheirBypassAlpha)
{
    const auto theme = kit_art::blueTheme();
    auto knob = kit_art::makeKnob (theme, theme);
    auto* ring = knob->getStack (0)->getLayer (1);
    auto* base = knob->getStack (0)->getLayer (0);
    const auto top = ringTop (1.0f);
    EXPECT_TRUE (kit_test::near (paintAsset (*knob).getPixelAt (top.x, top.y), theme.ring));

    knob->setBypass (true, 200);
    EXPECT_TRUE (knob->isBypassed());
    // Half of the 12 ticks that 200 ms takes, so the ring is halfway from 1 to 0.
    tick (ring->getFade(), 6);
    EXPECT_NEAR (ring->getAlpha(), 0.5f, 1e-4f);
    knob->setBypass (true, 200); // no change: the fade goes on undisturbed
    // A restarted fade would start at 0.5; the 1.0 shows that the repeated call was dropped.
    EXPECT_EQ (ring->getFade().getStart(), 1.0f);
    // Makes 13 ticks in all, one more than the fade needs, to allow for float steps that fall
    // short.
    tick (ring->getFade(), 7);
    EXPECT_EQ (ring->getAlpha(), 0.0f);
    // The base keeps alpha 1 under bypass, so it has no distance to fade and its timer does not
    // run.
    EXPECT_EQ (base->getAlpha(), 1.0f);
    EXPECT_FALSE (base->getFade().isTimerRunning());
    // The grey track shows through.
    EXPECT_TRUE (kit_test::near (paintAsset (*knob).getPixelAt (top.x, top.y), KV::WHITE_DARK));

    knob->setBypass (false, 200);
    for (int i = 0; i < knob->getNumStacks(); ++i)
        for (int k = 0; k < knob->getNumLayers (i); ++k)
        {
            tick (knob->getStack (i)->getLayer (k)->getFade(), 13);
            EXPECT_EQ (knob->getStack (i)->getLayer (k)->getAlpha(), 1.0f);
        }
}

TEST (KitAsset, ModifiedBoundsMoveTheDrawingNotTheComponent)
{
    const auto theme = kit_art::blueTheme();
    auto knob = threeStateKnob (theme);
    // With true the origin is dropped and the stacks are drawn at (0, 0) in the new size; with
    // false, further down, they keep the offset (10, 20).
    knob->setModifiedBounds ({10.0f, 20.0f, 50.0f, 40.0f}, true);
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (knob->getStack (i)->getBoundsFloat(), juce::Rectangle<float> (0.0f, 0.0f, 50.0f, 40.0f));

    knob->setModifiedBounds ({10.0f, 20.0f, 50.0f, 40.0f}, false);
    EXPECT_EQ (knob->getStack (1)->getBoundsFloat(), juce::Rectangle<float> (10.0f, 20.0f, 50.0f, 40.0f));
}

TEST (KitAsset, ThemeAndScaleChangesShowOnTheNextPaintOnly)
{
    // Not const: the knob is built from this variable, and the colour written to it later is what
    // updateTheme() picks up.
    auto theme = kit_art::blueTheme();
    auto knob = kit_art::makeKnob (theme, theme);
    kit_test::CountingAssetListener listener;
    knob->addListener (&listener);

    paintAsset (*knob);
    const auto afterFirst = kit_test::workOf (*knob);
    // Two states of three layers each make 6 parses, but just the three layers of the shown state
    // are rendered.
    EXPECT_EQ (afterFirst.parses, 6);
    EXPECT_EQ (afterFirst.renders, 3); // the hidden state is not rendered

    // A repeat paint of the unchanged asset parses and renders nothing.
    for (int i = 0; i < 3; ++i)
        paintAsset (*knob);
    EXPECT_EQ (kit_test::workOf (*knob).parses, afterFirst.parses);
    EXPECT_EQ (kit_test::workOf (*knob).renders, afterFirst.renders);

    // A theme change: every layer takes its text again, the listeners hear once; only the
    // ring, whose colour changed, needs a new picture (the others show the same documents).
    theme.ring = KV::CO::COPPER;
    knob->updateTheme();
    EXPECT_EQ (listener.calls, 1);
    // Read before any paint: updateTheme() itself has parsed the 6 layers again, 6 + 6 = 12.
    EXPECT_EQ (kit_test::workOf (*knob).parses, 12);
    const auto top = ringTop (1.0f);
    EXPECT_TRUE (kit_test::near (paintAsset (*knob).getPixelAt (top.x, top.y), KV::CO::COPPER));
    // The 3 pictures of the first paint plus the new ring.
    EXPECT_EQ (kit_test::workOf (*knob).renders, 4);

    // A scale change: every shown layer needs a picture of the new size.
    knob->setScale (2.0f);
    const auto big = paintAsset (*knob);
    EXPECT_EQ (big.getWidth(), 200);
    const auto bigTop = ringTop (2.0f);
    EXPECT_TRUE (kit_test::near (big.getPixelAt (bigTop.x, bigTop.y), KV::CO::COPPER));
    // 4 + 3: the three shown layers are drawn again at the new size, while the hidden state still
    // costs nothing.
    EXPECT_EQ (kit_test::workOf (*knob).renders, 7);
    paintAsset (*knob);
    EXPECT_EQ (kit_test::workOf (*knob).renders, 7);
    knob->removeListener (&listener);
}
