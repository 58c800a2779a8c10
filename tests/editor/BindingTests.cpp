// Controls bound to parameters through the editor: slider moves and drags with their host and
// undo gestures, the slider settings, the preset selector, and the parameter the host is told
// a control belongs to. The test editor listens to the sliders it is given, as a derived
// editor that wants these rules does.

#include "CommandTestSupport.h"
#include "HeadlessDisplay.h"
#include "HeadlessPeer.h"

#include <memory>

using namespace editor_test;

namespace
{
// Event and originator component are both c, so x counts from c's own left edge; y 10 is the
// middle of the 20 px high slider shape() makes. The press position equals the current one in each
// event, so a drag event carries no distance from the earlier press.
juce::MouseEvent mouseAt (juce::Component& c, float x, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (x, 10.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, at, now, 1, false);
}

// A horizontal slider 200 px wide without text box.
template <typename SliderType>
void shape (SliderType& slider)
{
    // With no text box the track takes up nearly the whole width, so x / 200 is roughly the
    // proportion: 40 gives 0.2 and 140 gives 0.7.
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (0, 0, 200, 20);
}

// A press at 20 % of the track, a drag to 50 % and 70 %, a release.
void drag (juce::Slider& slider)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (mouseAt (slider, 40.0f, left));
    slider.mouseDrag (mouseAt (slider, 100.0f, left));
    slider.mouseDrag (mouseAt (slider, 140.0f, left));
    // The release carries no button and stays at the last drag position, so it ends the drag
    // without asking for another value.
    slider.mouseUp (mouseAt (slider, 140.0f, {}));
}

// What the host hears, with whether the manager's undo gesture was open at each gesture call:
// "begin" / "begin(touched)", "v" per run of values, "end" / "end(touched)".
struct GestureLog : juce::AudioProcessorListener
{
    // Listens from construction to destruction, so the product must outlive the log, and only
    // calls made within that scope are recorded.
    GestureLog (EditorTestProduct& p) : product (p) { product.addListener (this); }
    ~GestureLog() override { product.removeListener (this); }

    // Asked during the callback itself, so the suffix shows how the two gestures nest: a plain
    // "begin" means the host's gesture opened while the undo touch was still closed.
    juce::String touched (int index) { return product.m_paramManager.isInGesture (index) ? "(touched)" : ""; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        log.add ("begin" + touched (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        log.add ("end" + touched (index));
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        // How many values a drag sends depends on its mouse events, so only the first of a run is
        // logged. A value that follows "end" starts a new "v".
        if (log.isEmpty() || log[log.size() - 1] != "v")
            log.add ("v");
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { log.add ("d"); }

    EditorTestProduct& product;
    juce::StringArray log;
};

class Binding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lumbra_test::ensureHeadlessDisplay();
        product.notifyHost();
    }

    // Read from the parameter and not from a slider, so the tests see what really arrived there.
    double level() { return product.getParamManager()[LEVEL]->getLogicalValue(); }
    // An absolute count; the tests compare it with one taken before the action.
    int undoSteps() { return product.m_paramManager.undoInfo.getUndoItemsCount(); }

    EditorTestProduct product;
    // Declared after product because it is built on it: members are destroyed in reverse order, so
    // the editor goes first.
    TestEditor editor{product, false};
};
} // namespace

TEST_F (Binding, OnlyBoundParameterSlidersChangeParameters)
{
    BetterSlider unbound ("unbound");
    // Has the parameter's info but index -1, so it belongs to no parameter. The plain slider below
    // has no such binding to ask for at all.
    unbound.setParameterInfo (product.getParamManager()[LEVEL], -1);
    juce::Slider plain;
    plain.setRange (0.0, 1.0);
    const int undoBefore = undoSteps();
    // The cast gives both pointers one type, which the braced list needs to deduce its element
    // type.
    for (juce::Slider* slider : {(juce::Slider*)&unbound, &plain})
    {
        shape (*slider);
        editor.listenTo (*slider);
        GestureLog host (product);
        drag (*slider);
        slider->setValue (0.95, juce::sendNotificationSync);
        // Proves that the slider itself moved; otherwise an unchanged parameter would say nothing
        // about the missing binding.
        EXPECT_GT (slider->getValue(), 0.6);
        EXPECT_DOUBLE_EQ (level(), 0.5);
        EXPECT_EQ (undoSteps(), undoBefore);
        EXPECT_TRUE (host.log.isEmpty()) << host.log.joinIntoString (" ");
    }
}

TEST_F (Binding, ADragIsOneHostGestureAroundOneUndoStep)
{
    BetterSlider slider ("level");
    slider.setParameterInfo (product.getParamManager()[LEVEL], LEVEL);
    shape (slider);
    editor.listenTo (slider);

    const int undoBefore = undoSteps();
    GestureLog host (product);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (mouseAt (slider, 40.0f, left));
    // The undo touch is open from the press on, before any movement.
    EXPECT_TRUE (product.m_paramManager.isInGesture (LEVEL));
    slider.mouseDrag (mouseAt (slider, 100.0f, left));
    slider.mouseDrag (mouseAt (slider, 140.0f, left));
    slider.mouseUp (mouseAt (slider, 140.0f, {}));
    // Lets messages posted during the drag arrive before the log and the gesture state are
    // checked.
    pump (10);

    // The host's gesture opens before the undo touch and closes after the release.
    EXPECT_EQ (host.log.joinIntoString (" "), "begin v end");
    EXPECT_FALSE (product.m_paramManager.isInGesture (LEVEL));
    // 140 of 200 px is 0.7; the tolerance allows for the space the slider keeps at the ends of its
    // track.
    EXPECT_NEAR (level(), 0.7, 0.05);
    EXPECT_EQ (undoSteps(), undoBefore + 1);
    ASSERT_TRUE (product.m_paramManager.undo());
    EXPECT_DOUBLE_EQ (level(), 0.5);

    // A value set without a drag is one change of its own for the host.
    host.log.clear();
    // A synchronous notification calls the listeners before setValue returns, so no pump is needed
    // before the checks.
    slider.setValue (0.3, juce::sendNotificationSync);
    EXPECT_NEAR (level(), 0.3, 1e-6);
    EXPECT_EQ (host.log.joinIntoString (" "), "begin v end");
}

TEST_F (Binding, TheHostAsksWhichParameterAControlBelongsTo)
{
    // JUCE counts a component as showing only if its parents are visible up to a window on the
    // desktop, so the controls are placed in a real one.
    lumbra_test::HeadlessWindow window;
    window.setBounds (0, 0, 300, 200);
    window.addToDesktop (0);

    BetterSlider slider ("level");
    slider.setParameterInfo (product.getParamManager()[LEVEL], LEVEL);
    juce::Component knob, other;
    for (auto* c : {(juce::Component*)&slider, &knob, &other})
        window.addAndMakeVisible (*c);
    // The two ways to tie a control to a parameter: the knob through the map, the slider through
    // its own index. The third component has neither and gives -1.
    editor.m_component_to_param.add (&knob, GAIN);
    editor.addSlider (slider);

    EXPECT_EQ (editor.getControlParameterIndex (slider), LEVEL);
    EXPECT_EQ (editor.getControlParameterIndex (knob), GAIN);
    EXPECT_EQ (editor.getControlParameterIndex (other), -1);
    EXPECT_EQ (editor.getParameterIndexControl (LEVEL), &slider);
    EXPECT_EQ (editor.getParameterIndexControl (GAIN), &knob);
    EXPECT_EQ (editor.getParameterIndexControl (MODE), nullptr);

    // Hidden: the slider still names its parameter, the mapped control does not.
    slider.setVisible (false);
    knob.setVisible (false);
    EXPECT_EQ (editor.getControlParameterIndex (slider), LEVEL);
    EXPECT_EQ (editor.getControlParameterIndex (knob), -1);
    EXPECT_EQ (editor.getParameterIndexControl (LEVEL), &slider);
    EXPECT_EQ (editor.getParameterIndexControl (GAIN), nullptr);
}

TEST_F (Binding, SliderSettingsFromTheMouseSensitivity)
{
    // Two sliders, so that a change reaching only one of the registered sliders fails.
    BetterSlider a ("a"), b ("b");
    editor.addSlider (a);
    editor.addSlider (b);
    struct Case
    {
        int sensitivity;
        int dragDistance;
        double velocitySensitivity;
    };
    // Both columns are linear in the sensitivity s: the distance is 950 - 4 * s and the velocity
    // factor 0.6 + 0.0075 * s. For s = 50 that is 750 and 0.975.
    for (const auto& c : {Case{1, 946, 0.6075}, Case{50, 750, 0.975}, Case{100, 550, 1.35}, Case{150, 350, 1.725},
                          Case{200, 150, 2.1}})
    {
        SCOPED_TRACE (c.sensitivity);
        editor.updateSliderMode (0, c.sensitivity, 0);
        for (auto* slider : {&a, &b})
        {
            EXPECT_EQ (slider->getMouseDragSensitivity(), c.dragDistance);
            EXPECT_NEAR (slider->getVelocitySensitivity(), c.velocitySensitivity, 1e-6);
            // The threshold, the offset and the swap setting are the same in each row; with
            // swapping off, a modifier key held during a drag does not toggle velocity mode.
            EXPECT_EQ (slider->getVelocityThreshold(), 1);
            EXPECT_NEAR (slider->getVelocityOffset(), 0.02, 1e-9);
            EXPECT_FALSE (slider->getVelocityModeIsSwappable());
        }
    }
}

TEST_F (Binding, VelocityDragAndSnapFromTheModes)
{
    BetterSlider slider ("s");
    editor.addSlider (slider);
    struct Case
    {
        int sliderMode, incrementMode;
        bool velocity, snapByDefault;
    };
    // In these rows velocity needs slider mode 0 and an increment mode other than 1, while
    // snapping follows increment mode 1 alone, whatever the slider mode.
    for (const auto& c : {Case{0, 0, true, false}, Case{0, 1, false, true}, Case{0, 2, true, false},
                          Case{1, 0, false, false}, Case{1, 1, false, true}})
    {
        SCOPED_TRACE (juce::String (c.sliderMode) + " " + juce::String (c.incrementMode));
        // One slider goes through all the rows, so a row must also take back what the one before
        // it set: the third turns velocity on again after the second turned it off.
        editor.updateSliderMode (c.sliderMode, 100, c.incrementMode);
        EXPECT_EQ (slider.getVelocityBasedMode(), c.velocity);
        EXPECT_EQ (slider.m_snap_by_default, c.snapByDefault);
    }

    // The tick applies the stored settings.
    storeConfig (product, QuorvaneLabsEditor::SLIDER_INCREMENT_SECTION, QuorvaneLabsEditor::MODE_KEY, "1");
    editor.m_settings_changed = true;
    editor.tick();
    EXPECT_FALSE (slider.getVelocityBasedMode());
    EXPECT_TRUE (slider.m_snap_by_default);
}

TEST_F (Binding, TextEditingCanBeTurnedOff)
{
    BetterSlider slider ("s");
    // A size unlike JUCE's default of 80 by 20, so rebuilding the box with default values instead
    // of its current ones would show.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 57, 19);
    editor.addSlider (slider);
    editor.disableSliderTextEditing();
    EXPECT_FALSE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (slider.getTextBoxWidth(), 57);
    EXPECT_EQ (slider.getTextBoxHeight(), 19);
}

TEST_F (Binding, ThePresetSelectorSelectsPresets)
{
    auto& combo = editor.m_preset_combo;
    HostRecorder host (product);
    // Item ids are the preset index plus one, since JUCE keeps id 0 for "nothing selected": id 5
    // is preset 4.
    combo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (product.getParamManager().getCurrentPreset(), 4);
    EXPECT_EQ (product.m_paramManager.getCurrentPresetName(), "Narrow");
    EXPECT_EQ (host.summary(), "vd");

    // No item selected, or another box: nothing.
    host.clear();
    // Id 0 clears the selection; taken as a preset it would become index -1.
    combo.setSelectedId (0, juce::sendNotificationSync);
    juce::ComboBox other;
    other.addItem ("x", 2);
    // Id 2 would mean preset 1 in the editor's own box, so an unchanged preset 4 shows that the
    // editor checks which box is calling.
    other.setSelectedId (2, juce::dontSendNotification);
    editor.comboBoxChanged (&other);
    EXPECT_EQ (product.getParamManager().getCurrentPreset(), 4);
    EXPECT_EQ (host.calls, "");
}
