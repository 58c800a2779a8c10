/*
 * Feeds values, toggles, presses and paints to a KV_Button and checks the state it settles on and
 * what it shows. A value is rounded, then mapped to a state by an on-value or a value list if one
 * is set; a change of state cross-fades the stacks of the shared asset or the icon colour. The
 * first value a button gets is shown without a fade, so tests that need a fade set a value
 * beforehand. Fades are ticked by hand, and many checks depend on the state left by the line
 * before.
 */
#include "KitTestSupport.h"
#include "buttons/KV_Button.h"

namespace
{
using kit_test::tick;

/** A knob asset with `n` states (the test art), shared as a control holds it. */
std::shared_ptr<KV_Asset> statesAsset (int n)
{
    // Static, so the theme outlives the assets built from it.
    static const auto theme = kit_art::blueTheme();
    auto asset = std::make_shared<KV_Asset> ("states");
    for (int i = 0; i < n; ++i)
        asset->addAssetStack (kit_art::knobStack ("s" + juce::String (i), theme));
    return asset;
}

// Shares one asset with a button, so that a test can read the alphas and tick the fades behind the
// button's back. The asset is declared before the button and is therefore built first and
// destroyed last.
struct AssetButton
{
    explicit AssetButton (int states) : asset (statesAsset (states)) { button.setAsset (asset); }

    float alpha (int stack) const { return asset->getStack (stack)->getAlpha(); }
    bool fading (int stack) const { return asset->getStack (stack)->getFade().isTimerRunning(); }
    // Ticks the stacks by the same amount, so both sides of a cross-fade stay in step.
    void tickFades (int ticks)
    {
        for (int i = 0; i < asset->getNumStacks(); ++i)
            tick (asset->getStack (i)->getFade(), ticks);
    }

    std::shared_ptr<KV_Asset> asset;
    KV_Button button{"button"};
};

/** An icon button as the toolbar builds one (help icon, two states, icon fade finished at off). */
struct IconButton
{
    IconButton()
    {
        button.iconCode = 0xf128;
        button.numStacks = 2;
        button.iconFade.configure (0.0f, 0.0f, 1.0f, 0.0f);
        // Brings the fade to rest at 0, the off colour, so that a test starts with no fade
        // running.
        button.iconFade.finish();
        button.iconOffColour = juce::Colours::white;
        button.iconOnColour = KV::YELLOW;
        button.setSize (44, 44);
    }

    juce::Image render()
    {
        return kit_test::render (44, 44, [this] (juce::Graphics& g) { button.paint (g); });
    }

    KV_Button button{"help"};
};

/** Bounds of the pixels passing `test`; empty when none. */
juce::Rectangle<int> inkOf (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    // Collects single pixels and returns the box around them; its right and bottom edges lie one
    // past the last pixel.
    juce::RectangleList<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (image.getPixelAt (x, y)))
                ink.add ({x, y, 1, 1});
    return ink.getBounds();
}
} // namespace

TEST (KitButton, TheFirstStateShowsAtOnceLaterOnesCrossFade)
{
    AssetButton b (3);
    // -1 means that no value has arrived yet. With no earlier state to fade from, the next value
    // is shown at once.
    EXPECT_EQ (b.button.getValue(), -1);
    EXPECT_EQ (b.button.numStacks, 3);
    EXPECT_EQ (b.button.getName(), "states");

    b.button.setValue (1.4f);
    EXPECT_EQ (b.button.getValue(), 1);
    EXPECT_EQ (b.alpha (0), 0.0f);
    EXPECT_EQ (b.alpha (1), 1.0f);
    EXPECT_FALSE (b.fading (1));

    b.button.setValue (1.6f); // rounds to 2: a 400 ms cross-fade, 24 ticks at 60 Hz
    EXPECT_EQ (b.button.getValue(), 2);
    EXPECT_TRUE (b.fading (2));
    // Half of the 24 ticks, so the two states cross at 0.5.
    b.tickFades (12);
    EXPECT_NEAR (b.alpha (1), 0.5f, 0.01f);
    EXPECT_NEAR (b.alpha (2), 0.5f, 0.01f);
    b.tickFades (12);
    EXPECT_EQ (b.alpha (1), 0.0f);
    EXPECT_EQ (b.alpha (2), 1.0f);
    EXPECT_FALSE (b.fading (2));

    // The same state again starts nothing.
    b.button.setValue (2.2f);
    // 2.2 rounds to the 2 already shown, so no new fade begins.
    EXPECT_FALSE (b.fading (2));
}

TEST (KitButton, ValuesRoundHalvesToEvenAndNonNumbersAreIgnored)
{
    const struct
    {
        float value;
        int state;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.4f, 0}, {3.49f, 3}};
    KV_Button button ("plain");
    for (const auto& c : cases)
    {
        button.setValue (c.value);
        EXPECT_EQ (button.getValue(), c.state) << c.value;
    }
    for (const auto bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()})
    {
        button.setValue (bad);
        // 3 is the state left by the last case above; a NaN or an infinity leaves it standing.
        EXPECT_EQ (button.getValue(), 3);
    }
}

TEST (KitButton, AnOnValueMapsToStateOne)
{
    AssetButton b (2);
    // The second argument is the on-value: 2 gives state 1, and the other values tried give 0.
    // Rounding comes first, so 2.4 counts as 2.
    b.button.setParamIndex (7, 2);
    EXPECT_EQ (b.button.getParamIndex(), 7);
    const struct
    {
        float value;
        int state;
    } cases[] = {{2.0f, 1}, {0.0f, 0}, {1.0f, 0}, {2.4f, 1}, {3.0f, 0}};
    for (const auto& c : cases)
    {
        b.button.setValue (c.value);
        EXPECT_EQ (b.button.getValue(), c.state) << c.value;
    }

    // Toggling asks for state 1, which the on-value maps back to 0.
    EXPECT_EQ (b.button.toggleState(), 0);
    EXPECT_EQ (b.button.getValue(), 0);
}

TEST (KitButton, AValueListMapsValuesToStatesAndTogglesThroughThem)
{
    AssetButton b (4);
    // Listed values take the states from 1 up: 10 is 1, 20 is 2 and 30 is 3. State 0 is left for
    // values not in the list, hence four states for three values.
    b.button.setParamIndex (3, std::vector<int>{10, 20, 30});
    EXPECT_EQ (b.button.getLastListValue(), 10);
    EXPECT_EQ (b.button.getStackIndexForValue (20), 2);
    // A value that is not listed comes back unchanged here; setValue() is what turns it into state
    // 0, as shown below.
    EXPECT_EQ (b.button.getStackIndexForValue (25), 25);

    b.button.setValue (20.0f);
    EXPECT_EQ (b.button.getValue(), 2);
    b.button.setValue (25.0f);
    EXPECT_EQ (b.button.getValue(), 0);

    // Leaves state 0 again, so that the toggles step through the list from a known place: 20, then
    // 30, then round to 10.
    b.button.setValue (20.0f);
    EXPECT_EQ (b.button.toggleState(), 3); // key 30
    EXPECT_EQ (b.button.toggleState(), 1); // the last key wraps to 10
    EXPECT_EQ (b.button.getLastListValue(), 10);
    b.button.setValue (20.0f);
    // 0 is not in the list, so the button goes to state 0 but keeps 20 as its last list value.
    b.button.setValue (0.0f);
    EXPECT_EQ (b.button.toggleState(), 2); // back to 20, the last value above state 0

    // An empty list maps everything to 0 and toggles as a plain button.
    b.button.setParamIndex (3, std::vector<int>());
    EXPECT_EQ (b.button.getStackIndexForValue (20), 0);
    EXPECT_EQ (b.button.toggleState(), 0); // asks for 3, which the empty map turns into 0
}

TEST (KitButton, TogglingCyclesFromTheStartState)
{
    AssetButton two (2);
    two.button.setValue (0.0f);
    EXPECT_EQ (two.button.toggleState(), 1);
    EXPECT_EQ (two.button.toggleState(), 0);
    EXPECT_EQ (two.button.toggleState(), 1);

    AssetButton three (3);
    // The cycle now wraps to 1 instead of 0: from 2 the next would be 3, past the last state, so
    // it goes back to 1 and state 0 is skipped.
    three.button.setToggleStartState (1);
    three.button.setValue (1.0f);
    EXPECT_EQ (three.button.toggleState(), 2);
    EXPECT_EQ (three.button.toggleState(), 1);
    EXPECT_EQ (three.button.toggleState(), 2);
    // Goes to state 0, outside the toggle cycle, while the last on state, 2, is kept. The next
    // toggle returns to that 2 and not to the start state 1.
    three.button.unPress();
    EXPECT_EQ (three.button.getValue(), 0);
    EXPECT_EQ (three.button.getLastOnValue(), 2);
    EXPECT_EQ (three.button.toggleState(), 2);
}

TEST (KitButton, AButtonWithoutStatesKeepsItsStateWhenToggled)
{
    KV_Button button ("none");
    // With no states there is nothing to cycle through, so even the unset -1 is returned as it is.
    EXPECT_EQ (button.toggleState(), -1);
    button.setValue (1.0f);
    button.setToggleStartState (1);
    EXPECT_EQ (button.toggleState(), 1);
    button.unPress();
    // Stays at 0: without states the last on value is not brought back either.
    EXPECT_EQ (button.toggleState(), 0);
}

TEST (KitButton, PaddingShrinksTheClickableArea)
{
    KV_Button button ("b");
    // The default padding takes a quarter off each side: 10 of 40 pixels left and right, 5 of 20
    // above and below. The area left is x 10 to 29 and y 5 to 14.
    button.setBounds (100, 50, 40, 20);
    const struct
    {
        int x, y;
        bool inside;
    } padded[] = {{10, 5, true}, {29, 14, true}, {9, 5, false}, {30, 5, false}, {10, 4, false}, {10, 15, false}};
    for (const auto& c : padded)
        EXPECT_EQ (button.hitTest (c.x, c.y), c.inside) << c.x << ", " << c.y;
    // hitTest() works in the button's own coordinates, getHitBounds() in the parent's: 100 + 10,
    // 50 + 5.
    EXPECT_EQ (button.getHitBounds(), juce::Rectangle<int> (110, 55, 20, 10));

    button.setHitTestPadding (0.0f, 0.0f);
    EXPECT_TRUE (button.hitTest (0, 0));
    EXPECT_TRUE (button.hitTest (39, 19));
    EXPECT_FALSE (button.hitTest (40, 0));
    EXPECT_EQ (button.getHitBounds(), button.getBounds());

    // A button with no width is not hit even at its origin and without padding.
    button.setSize (0, 20);
    EXPECT_FALSE (button.hitTest (0, 0));
}

TEST (KitButton, ScaleFollowsTheAssetUntilTheBoundsAreSetDirectly)
{
    KV_Button bare ("bare");
    bare.setBounds (1, 2, 3, 4);
    bare.setScale (2.0f); // no asset: only the scale
    EXPECT_EQ (bare.scale, 2.0f);
    EXPECT_EQ (bare.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    AssetButton b (2);
    // Changes the asset alone; the button takes the new place at its next setScale().
    b.asset->setCoreBounds ({5.0f, 10.0f, 200.0f, 200.0f});
    b.button.setScale (1.0f);
    EXPECT_EQ (b.button.getBounds(), juce::Rectangle<int> (2, 5, 100, 100)); // 2.5 rounds to 2
    b.button.setScale (1.5f);
    EXPECT_EQ (b.button.getBounds(), juce::Rectangle<int> (4, 8, 150, 150)); // 3.75, 7.5

    // The button itself takes the whole rectangle while the asset is drawn inside it from (0, 0).
    b.button.setModifiedBounds ({10, 20, 60, 40});
    EXPECT_EQ (b.asset->getStack (0)->getBoundsFloat(), juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 40.0f));
    b.button.setScale (2.0f);
    EXPECT_EQ (b.button.getBounds(), juce::Rectangle<int> (10, 20, 60, 40));
    // The call is ignored altogether: not just the bounds but also the stored scale stay as they
    // were.
    EXPECT_EQ (b.button.scale, 1.5f);
}

TEST (KitButton, ARightClickGoesToItsHandlerInstead)
{
    AssetButton b (2);
    int rightClicks = 0;
    b.button.onRightClick = [&] { ++rightClicks; };
    b.button.mouseDown (kit_test::mouse (b.button, {5.0f, 5.0f}, kit_test::right));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_FALSE (b.button.getToggleState());
}

TEST (KitButton, HoldModeShowsTheStateWhileHeld)
{
    AssetButton b (2);
    b.button.setSize (100, 100);
    // Uses up the first value, which does not fade, so that the press below is a real change and
    // cross-fades.
    b.button.setValue (0.0f);
    b.button.setHoldType (true);

    // Paints by hand after each change of button state, so the checks see the state as it is after
    // a paint.
    const auto paint = [&] { kit_test::render (100, 100, [&] (juce::Graphics& g) { b.button.paint (g); }); };
    b.button.setState (juce::Button::buttonDown);
    paint();
    EXPECT_EQ (b.button.getValue(), 1);
    EXPECT_TRUE (b.fading (1));

    b.button.setState (juce::Button::buttonNormal);
    paint();
    EXPECT_EQ (b.button.getValue(), 0);
    // The full 400 ms, enough to bring both stacks to their exact end values.
    b.tickFades (24);
    EXPECT_EQ (b.alpha (0), 1.0f);
    EXPECT_EQ (b.alpha (1), 0.0f);
}

TEST (KitButton, AnIconOffCastsAShadowThatPressingRemoves)
{
    IconButton icon;
    icon.button.setValue (0.0f);
    // A transparent body: only the glyph (white) and its shadow (black at 15 %) show.
    icon.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

    const auto off = icon.render();
    icon.button.setState (juce::Button::buttonDown);
    const auto pressed = icon.render();

    // Pressed draws the glyph alone; off adds a dark copy one pixel down and right.
    const auto glyph = inkOf (pressed, [] (juce::Colour c) { return c.getAlpha() > 0; });
    // Takes the pixels where the two renders differ. Shadow lying under solid glyph pixels does
    // not show up here, so the left and top edges below are only bounded, while the bottom right
    // corner must match exactly.
    juce::RectangleList<int> shadow;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (off.getPixelAt (x, y) != pressed.getPixelAt (x, y))
                shadow.add ({x, y, 1, 1});
    ASSERT_FALSE (glyph.isEmpty());
    EXPECT_EQ (shadow.getBounds().getBottomRight(), glyph.getBottomRight() + juce::Point<int> (1, 1));
    EXPECT_GE (shadow.getBounds().getX(), glyph.getX());
    EXPECT_GE (shadow.getBounds().getY(), glyph.getY());

    // With a body: pressing darkens the bevel (0.7 of its brightness), away from the glyph.
    icon.button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080));
    // The button is still down from above, so the pressed picture comes first. The pixel is near
    // the bottom left of the 44 x 44 button, on the body.
    const auto down = icon.render().getPixelAt (4, 40);
    icon.button.setState (juce::Button::buttonNormal);
    const auto up = icon.render().getPixelAt (4, 40);
    EXPECT_NEAR (down.getBrightness() / up.getBrightness(), 0.7f, 0.05f);
}

TEST (KitButton, TheIconColourFadesOverThreeHundredMilliseconds)
{
    IconButton icon;
    icon.button.setValue (1.0f); // the first value does not fade
    EXPECT_EQ (icon.button.iconFade.getValue(), 0.0f);
    EXPECT_FALSE (icon.button.iconFade.isTimerRunning());

    // Going to 0 first is needed: a second 1 in a row would be no change and would start no fade.
    icon.button.setValue (0.0f);
    icon.button.setValue (1.0f);
    EXPECT_TRUE (icon.button.iconFade.isTimerRunning());
    tick (icon.button.iconFade, 9); // 150 of 300 ms at 60 Hz
    EXPECT_NEAR (icon.button.iconFade.getValue(), 0.5f, 0.01f);
    tick (icon.button.iconFade, 9);
    EXPECT_EQ (icon.button.iconFade.getValue(), 1.0f);
    EXPECT_FALSE (icon.button.iconFade.isTimerRunning());

    // Fully on: the glyph in the on colour, no shadow.
    const auto image = icon.render();
    // Asking for full alpha leaves out the blended edge pixels of the glyph, whose colour is not
    // exact.
    const auto yellow =
        inkOf (image, [] (juce::Colour c) { return kit_test::near (c, KV::YELLOW, 2) && c.getAlpha() == 255; });
    EXPECT_FALSE (yellow.isEmpty());
}
