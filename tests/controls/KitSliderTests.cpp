#include "HeadlessPeer.h"
#include "KitTestSupport.h"
#include "UberParamManager.h"
#include "sliders/KV_Slider.h"

#include <map>

namespace
{
using kit_test::tick;

enum
{
    DEPTH = 0,
    MIX,
    NUM_PARAMS
};

std::unique_ptr<UberParamManager> makeManager()
{
    auto* params = new ParamManager (NUM_PARAMS, 1, 0);
    params->addParameter (DEPTH, new Parameter ("depth", "Depth", "dB", 0.0, 20.0, 5.0, 1, "", 0));
    params->addParameter (MIX, new Parameter ("mix", "Mix", "%", 0.0, 100.0, 100.0, 0, "", 0));
    params->commit();
    return std::make_unique<UberParamManager> (params, "KitSliderTests.conf");
}

std::shared_ptr<KV_Asset> knob (const juce::String& name, juce::Rectangle<float> core = {})
{
    static const auto theme = kit_art::blueTheme();
    auto asset = std::make_shared<KV_Asset> (name);
    if (!core.isEmpty())
        asset->setCoreBounds (core);
    asset->addAssetStack (kit_art::knobStack ("a", theme));
    return asset;
}

/** flashLabel's delays on a clock of the test's own: calls run when the clock passes them. */
struct ManualScheduler
{
    void install (KV_Slider& slider)
    {
        slider.scheduler = [this] (int ms, std::function<void()> call)
        { pending.emplace (now + ms, std::move (call)); };
    }

    void advanceTo (int ms)
    {
        now = ms;
        while (!pending.empty() && pending.begin()->first <= now)
        {
            auto call = std::move (pending.begin()->second);
            pending.erase (pending.begin());
            call();
        }
    }

    int now = 0;
    std::multimap<int, std::function<void()>> pending;
};

/** The product's knob: a rotary slider with its asset and a value label under it. */
struct Knob
{
    explicit Knob (juce::Rectangle<float> core = {40.0f, 60.0f, 200.0f, 200.0f}, bool testClock = true)
    {
        wrapper.addSlider (KV_Slider::Rotary);
        wrapper.setAsset (knob ("knob_depth", core));
        wrapper.setRotaryParameters (-135.0f, 135.0f, true);
        wrapper.addSlider (KV_Slider::ValueLabel);
        wrapper.setLabelBoundsOffset (0.0f, 16.0f, 96.0f, 28.0f);
        wrapper.setParamManager (manager.get(), DEPTH);
        if (testClock)
            scheduler.install (wrapper);
    }

    BetterSlider& rotary() { return *wrapper.sliders[0].slider; }
    BetterSlider& label() { return *wrapper.sliders[1].slider; }
    bool labelEditable() { return wrapper.findTextBoxLabel (1)->isEditable(); }
    bool shown() { return label().getAlpha() == 1.0f && labelEditable(); }
    bool hidden() { return label().getAlpha() == 0.0f && !labelEditable(); }
    juce::MouseEvent event (juce::ModifierKeys mods = {}) { return kit_test::mouse (rotary(), {10.0f, 10.0f}, mods); }

    std::unique_ptr<UberParamManager> manager = makeManager();
    KV_Slider wrapper;
    ManualScheduler scheduler;
};
} // namespace

TEST (KitSlider, SlidersAreNamedAfterTheWrapper)
{
    auto manager = makeManager();
    KV_Slider one;
    one.addSlider (KV_Slider::BarWithTextBox);
    one.setParamManager (manager.get(), MIX);
    EXPECT_EQ (one.name, "slider_mix");
    EXPECT_EQ (one.sliders[0].slider->getName(), "slider_mix");
    EXPECT_EQ (one.labelFade.getName(), "slider_mix");

    KV_Slider two;
    two.addSlider (KV_Slider::Rotary);
    two.addSlider (KV_Slider::ValueLabel);
    two.setParamManager (manager.get(), DEPTH);
    EXPECT_EQ (two.sliders[0].slider->getName(), "slider_depth#1");
    EXPECT_EQ (two.sliders[1].slider->getName(), "slider_depth#2");

    // A later binding keeps the name.
    two.setParamManager (manager.get(), MIX);
    EXPECT_EQ (two.sliders[0].slider->getName(), "slider_depth#1");
    EXPECT_EQ (two.getParamIndex(), MIX);
}

TEST (KitSlider, TheAssetNameGivesTheCommonPrefix)
{
    const struct
    {
        const char* wrapper;
        const char* asset;
        const char* name;
    } cases[] = {
        {"knob_depth", "knob_x", "knob"},
        {"knob", "knob_depth", "knob"},
        {"abc", "xyz", "abc"},
        {"", "knob_depth", "knob_depth"},
        {"knob__depth", "knob__x", "knob"},
        {"gain _x", "gain _y", "gain "}, // white space first, then the underscores
    };
    for (const auto& c : cases)
    {
        KV_Slider wrapper;
        wrapper.name = c.wrapper;
        wrapper.addSlider (KV_Slider::Rotary);
        wrapper.setAsset (knob (c.asset));
        EXPECT_EQ (wrapper.name, c.name) << c.wrapper << " + " << c.asset;
    }
}

TEST (KitSlider, PlacesTheKnobAtItsAssetAndTheLabelUnderIt)
{
    Knob k;
    EXPECT_EQ (k.wrapper.coreBounds, juce::Rectangle<float> (40.0f, 60.0f, 200.0f, 200.0f));
    EXPECT_EQ (k.wrapper.sliders[1].labelBounds, juce::Rectangle<float> (92.0f, 276.0f, 96.0f, 28.0f));
    // Before the first setScale the sliders sit as at scale 1.
    EXPECT_EQ (k.rotary().getBounds(), juce::Rectangle<int> (20, 30, 100, 100));

    const struct
    {
        float scale;
        juce::Rectangle<int> knob, label;
    } cases[] = {
        {1.0f, {20, 30, 100, 100}, {46, 138, 48, 14}},
        {0.0f, {20, 30, 100, 100}, {46, 138, 48, 14}},
        {2.0f, {40, 60, 200, 200}, {92, 276, 96, 28}},
        {1.5f, {30, 45, 150, 150}, {69, 207, 72, 21}},
    };
    for (const auto& c : cases)
    {
        k.wrapper.setScale (c.scale);
        EXPECT_EQ (k.rotary().getBounds(), c.knob) << c.scale;
        EXPECT_EQ (k.label().getBounds(), c.label) << c.scale;
    }

    // Empty core bounds: no scale places anything.
    KV_Slider field;
    field.addSlider (KV_Slider::BarWithTextBox);
    field.sliders[0].slider->setBounds (1, 2, 3, 4);
    field.setScale (2.0f);
    EXPECT_EQ (field.sliders[0].slider->getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    field.setLabelBounds ({10.0f, 20.0f, 108.0f, 36.0f});
    field.setScale (1.0f);
    EXPECT_EQ (field.sliders[0].slider->getBounds(), juce::Rectangle<int> (5, 10, 54, 18));
}

TEST (KitSlider, ValuesReachBoundSlidersOnly)
{
    auto manager = makeManager();
    KV_Slider wrapper;
    EXPECT_EQ (wrapper.getValue(), 0.0f);
    // Per-slider settings before the first slider change nothing.
    wrapper.setRotaryParameters (0.0f, 90.0f, true);
    wrapper.setPadding (0.1f, 0.1f, 0.1f, 0.1f);
    wrapper.setMinMaxVal (0.2f, 0.8f);
    wrapper.setLinearDirection (KV_LookAndFeel::growUp);
    wrapper.setLabelBoundsOffset (0.0f, 16.0f, 96.0f, 28.0f);
    wrapper.setAsset (knob ("early"));
    EXPECT_EQ (wrapper.getCurrentIndex(), -1);

    wrapper.addSlider (KV_Slider::BarWithTextBox);
    auto& slider = *wrapper.sliders[0].slider;
    wrapper.setValue (0.7f, juce::dontSendNotification);
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (wrapper.getValue(), 0.0f);

    wrapper.setParamManager (manager.get(), -1);
    EXPECT_FALSE (wrapper.isVisible());
    wrapper.setValue (0.7f, juce::dontSendNotification);
    EXPECT_EQ (slider.getValue(), 0.0);

    wrapper.setParamManager (manager.get(), NUM_PARAMS + 3); // not held by the manager
    EXPECT_FALSE (wrapper.isVisible());
    EXPECT_LT (wrapper.getParamIndex(), 0);

    wrapper.setParamManager (manager.get(), MIX);
    EXPECT_TRUE (wrapper.isVisible());
    EXPECT_EQ (slider.getParameterIndex(), MIX);
    wrapper.setValue (0.7f, juce::dontSendNotification);
    EXPECT_NEAR (wrapper.getValue(), 0.7f, 1e-6f);
    wrapper.setValue (std::numeric_limits<float>::quiet_NaN(), juce::dontSendNotification);
    EXPECT_NEAR (wrapper.getValue(), 0.7f, 1e-6f);
}

TEST (KitSlider, FlashesHideTheLabelAfterTheLastOne)
{
    Knob k;
    EXPECT_TRUE (k.hidden());

    k.wrapper.flashLabel (1000);
    EXPECT_TRUE (k.shown());
    k.scheduler.advanceTo (500);
    k.wrapper.flashLabel (1000);

    k.scheduler.advanceTo (1000); // the first flash's delay: superseded
    EXPECT_FALSE (k.wrapper.labelFade.isTimerRunning());
    k.scheduler.advanceTo (1500); // the second's: a 300 ms fade at 20 Hz, no wait
    EXPECT_TRUE (k.wrapper.labelFade.isTimerRunning());
    EXPECT_EQ (k.wrapper.labelFade.getTimerHz(), 20);
    tick (k.wrapper.labelFade, 3);
    EXPECT_NEAR (k.label().getAlpha(), 0.5f, 0.01f);
    tick (k.wrapper.labelFade, 3);
    EXPECT_TRUE (k.hidden());
    EXPECT_FALSE (k.wrapper.labelFade.isTimerRunning());

    // With the pointer over the knob when the delay ends, the label stays.
    k.wrapper.flashLabel (1000);
    k.wrapper.mouseEnter (k.event());
    k.scheduler.advanceTo (2500);
    EXPECT_FALSE (k.wrapper.labelFade.isTimerRunning());
    EXPECT_TRUE (k.shown());
}

TEST (KitSlider, LeavingWaitsThenFades)
{
    Knob k;
    k.wrapper.mouseEnter (k.event());
    EXPECT_TRUE (k.wrapper.isMouseOver());
    EXPECT_TRUE (k.shown());

    k.wrapper.mouseExit (k.event());
    tick (k.wrapper.labelFade, 6); // the 300 ms wait
    EXPECT_EQ (k.label().getAlpha(), 1.0f);
    k.wrapper.mouseEnter (k.event()); // back within the wait: shown again
    EXPECT_FALSE (k.wrapper.labelFade.isTimerRunning());

    // An open editor keeps the label; closing it outside waits 300 ms, then fades 300 ms.
    juce::TextEditor editor;
    k.wrapper.editorShown (k.wrapper.findTextBoxLabel (1), editor);
    k.wrapper.mouseExit (k.event());
    EXPECT_FALSE (k.wrapper.labelFade.isTimerRunning());
    EXPECT_TRUE (k.shown());
    k.wrapper.editorHidden (k.wrapper.findTextBoxLabel (1), editor);
    tick (k.wrapper.labelFade, 6);
    EXPECT_EQ (k.label().getAlpha(), 1.0f);
    tick (k.wrapper.labelFade, 6);
    EXPECT_TRUE (k.hidden());

    // Hidden but left editable on request.
    k.wrapper.setLabelVisible (false, true);
    EXPECT_EQ (k.label().getAlpha(), 0.0f);
    EXPECT_TRUE (k.labelEditable());
}

TEST (KitSlider, AnAltClickOpensNoEditor)
{
    Knob k;
    juce::ModifierKeys seen;
    int ups = 0;
    k.wrapper.onMouseDown = [&] (juce::ModifierKeys mods) { seen = mods; };
    k.wrapper.onMouseUp = [&] { ++ups; };
    k.wrapper.mouseEnter (k.event());

    const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    k.wrapper.mouseDown (k.event (altClick));
    EXPECT_FALSE (k.labelEditable());
    EXPECT_TRUE (seen.isAltDown());
    k.wrapper.mouseUp (k.event());
    EXPECT_TRUE (k.labelEditable());
    EXPECT_EQ (ups, 1);

    k.wrapper.mouseDown (k.event (kit_test::left));
    EXPECT_TRUE (k.labelEditable());
}

TEST (KitSlider, BindingLeavesTheLabelsStateAlone)
{
    // The depth parameter is continuous: binding makes a slider's text box editable, but a
    // hidden value label stays closed to clicks, also after a second binding.
    Knob k;
    EXPECT_TRUE (k.hidden());
    k.wrapper.setParamManager (k.manager.get(), DEPTH);
    EXPECT_TRUE (k.hidden());
    k.wrapper.refreshParamRange();
    EXPECT_TRUE (k.hidden());
    EXPECT_EQ (k.wrapper.findTextBoxLabel (0), nullptr); // the knob has no text box
    EXPECT_NE (k.wrapper.findTextBoxLabel (1), nullptr);
    EXPECT_EQ (k.wrapper.findTextBoxLabel (2), nullptr);
}

TEST (KitSlider, APendingFlashNeverReachesADestroyedWrapper)
{
    ManualScheduler scheduler;
    {
        Knob k;
        scheduler.install (k.wrapper);
        k.wrapper.flashLabel (1000);
    }
    scheduler.advanceTo (1000); // runs the captured call: nothing happens

    // The slider's own timer: the flash fades the label once its delay is over (the loop runs
    // until it does; a loaded machine may let it come due late, only a lost call reaches the
    // bound), and a flash still waiting goes with the wrapper, leaving nothing behind.
    {
        Knob k ({40.0f, 60.0f, 200.0f, 200.0f}, false);
        k.wrapper.flashLabel (5);
        const auto bound = juce::Time::getMillisecondCounterHiRes() + 60000.0;
        while (k.label().getAlpha() == 1.0f && juce::Time::getMillisecondCounterHiRes() < bound)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_LT (k.label().getAlpha(), 1.0f) << "the delayed call never came";
        k.wrapper.flashLabel (60000);
    }
}

TEST (KitSlider, AnOpenValueBoxOutlivesItsWindowLosingTheFocusForAWhile)
{
    // Under a window manager the editor's window loses the keyboard focus and gets it back
    // around every click (the manager focuses the host's window, which hands the focus on). The
    // field a click opened stays open however late the focus comes back, and what is typed then
    // sets the value: a field closed meanwhile would make the second click of a double click
    // return the value to its default, and the keys would reach nothing.
    auto manager = makeManager();
    KV_Slider wrapper;
    wrapper.addSlider (KV_Slider::BarWithTextBox);
    wrapper.setParamManager (manager.get(), MIX);
    auto& slider = *wrapper.sliders[0].slider;
    lumbra_test::HeadlessWindow window;
    window.setBounds (0, 0, 200, 200);
    window.addAndMakeVisible (slider);
    slider.setBounds (20, 20, 60, 120);
    window.addToDesktop (0);
    auto* label = wrapper.findTextBoxLabel (0);
    ASSERT_NE (label, nullptr);
    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());

    auto* peer = window.getPeer();
    peer->handleFocusLoss();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (label->isBeingEdited()) << "closed while the window had no focus";

    peer->handleFocusGain();
    for (const auto c : juce::String ("70"))
        peer->handleKeyPress (juce::KeyPress (c, {}, c));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (label->isBeingEdited());
    EXPECT_NEAR (slider.getValue(), slider.getValueFromText ("70"), 1e-9);

    // A field whose focus goes to another component of the window closes, keeping its text.
    label->showEditor();
    label->getCurrentTextEditor()->setText ("20");
    window.setWantsKeyboardFocus (true);
    window.grabKeyboardFocus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (label->isBeingEdited());
    EXPECT_NEAR (slider.getValue(), slider.getValueFromText ("20"), 1e-9);
    window.removeChildComponent (&slider);
}

TEST (KitSlider, BypassThemeAndRangeReachTheAssetsAndSliders)
{
    Knob k;
    auto asset = k.wrapper.getAsset();
    k.wrapper.setBypass (true, 200);
    EXPECT_TRUE (asset->isBypassed());

    kit_test::CountingAssetListener listener;
    asset->addListener (&listener);
    k.wrapper.updateTheme();
    EXPECT_EQ (listener.calls, 1);
    asset->removeListener (&listener);

    k.manager->setNewVisualRange (DEPTH, 0.0, 10.0, 5.0, 1);
    k.wrapper.refreshParamRange();
    EXPECT_NEAR (k.rotary().getMaximum(), 0.5, 1e-6);
    EXPECT_NEAR (k.label().getMaximum(), 0.5, 1e-6);
}
