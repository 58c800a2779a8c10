/*
 * Tests how a slider bound to a parameter answers presses, wheel events, typed text and painting.
 * Many of the tests walk a table: a factory makes the parameter, a fresh slider is bound to it,
 * hand-built events go straight into the slider's handlers, and the resulting value and the
 * listener counts are compared. Slider values here are normalized to 0..1, so a 0..100 parameter
 * at 30 reads as 0.3, or as 0.7 when inverted. The slider gets a plain pointer, so each test that
 * binds one declares the parameter before the slider, which makes the parameter the last to be
 * destroyed.
 */
#include "DiscreteParameter.h"
#include "EditorTestSupport.h"
#include "HeadlessDisplay.h"
#include "Parameter.h"
#include "widgets/BetterSlider.h"
#include "widgets/BetterTextEditor.h"

#include <memory>
#include <vector>

using namespace editor_test;

namespace
{
// The slider with its wheel increment open to the tests.
struct TestSlider : BetterSlider
{
    TestSlider() : BetterSlider ("slider")
    {
        setSliderStyle (juce::Slider::LinearHorizontal);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The width matters to the tests that place the mouse: a press at 0.6 of 210 pixels lands
        // at x = 126, and x = 200 is close to the right end.
        setBounds (0, 0, 210, 24);
    }
    using BetterSlider::m_increment;

    /** Binds the parameter with the wheel increment the cases assume (0.05). */
    void bind (Parameter& p)
    {
        setParameterInfo (&p, 0);
        // Written after the binding, so that the cases see 0.05 whatever increment the binding
        // itself chooses.
        m_increment = 0.05;
    }
};

// Counts the calls by kind. A wheel step has to look like a complete gesture, so starts and ends
// are kept apart from the value changes.
struct SliderLog : juce::Slider::Listener
{
    int starts = 0, ends = 0, changes = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    void sliderDragStarted (juce::Slider*) override { ++starts; }
    void sliderDragEnded (juce::Slider*) override { ++ends; }
};

// Range 0..100 with default 30, which is why unbiased cases expect 0.3 and inverted ones 1 - 0.3 =
// 0.7.
std::unique_ptr<Parameter> continuous (unsigned int flags = 0)
{
    return std::make_unique<Parameter> ("p", "P", "%", 0.0, 100.0, 30.0, 1, "", flags);
}

// A parameter of `steps` steps starting at step `start`, or a continuous one for 0 steps.
std::unique_ptr<Parameter> stepped (int steps, unsigned int flags = 0, int start = 0)
{
    // The continuous parameter keeps its own default of 30: `start` has no effect here.
    if (steps == 0)
        return continuous (flags);
    // The values run from 0 to steps - 1, so five steps lie 1 / 4 = 0.25 apart and step 1 is 0.25
    // normalized.
    return std::make_unique<DiscreteParameter> ("d", "D", "", 0, steps - 1, start, "", flags);
}

// A continuous 0..100 parameter showing only lo..hi (as the parameter takes it).
std::function<std::unique_ptr<Parameter>()> visualPart (unsigned int flags, double lo, double hi)
{
    // Captures by value, because the case tables call the factory after this function has returned
    // and its arguments are gone.
    return [=]
    {
        auto p = continuous (flags);
        p->setNewVisualRange (lo, hi, 30.0, 1);
        return p;
    };
}

// Builds an event as JUCE would deliver it, with `position` relative to `c`. The press position
// and time equal the current ones and the dragged flag is false, so the event reads as a click
// that has not moved.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, position, now, clicks, false);
}

juce::MouseEvent mouse (juce::Component& c, juce::ModifierKeys mods = {})
{
    // The centre suits events whose position should not matter, such as wheel moves and
    // Alt-clicks.
    return mouseAt (c, c.getLocalBounds().getCentre().toFloat(), mods);
}

// `dy` is the vertical movement. A `smooth` event stands for a trackpad, whose size of movement
// counts; for a notched wheel the cases expect only the direction to count.
juce::MouseWheelDetails wheel (float dy, bool smooth = false, bool reversed = false)
{
    juce::MouseWheelDetails w;
    w.deltaX = 0.0f;
    w.deltaY = dy;
    w.isReversed = reversed;
    w.isSmooth = smooth;
    w.isInertial = false;
    return w;
}

// One wheel event: the value it leaves, and one drag-start and one drag-end around it.
void expectWheelStep (BetterSlider& slider, juce::ModifierKeys mods, const juce::MouseWheelDetails& w, double expected)
{
    SliderLog log;
    slider.addListener (&log);
    slider.mouseWheelMove (mouse (slider, mods), w);
    // The log lives on this stack frame while the slider goes on living, so it has to be taken off
    // before returning.
    slider.removeListener (&log);
    EXPECT_NEAR (slider.getValue(), expected, 1e-6);
    // The gesture is expected even where the value cannot move: a wheel step up at 1.0 stays at
    // 1.0 and still gives one start and one end. The number of value changes is left unchecked for
    // that reason.
    EXPECT_EQ (log.starts, 1);
    EXPECT_EQ (log.ends, 1);
}

const juce::ModifierKeys none;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys shiftCtrl (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys leftCtrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
} // namespace

// Prepares the display before each slider test. The ruler and text editor tests use plain TEST and
// so run without this step.
class BetterSliderTest : public ::testing::Test
{
protected:
    void SetUp() override { lumbra_test::ensureHeadlessDisplay(); }
};

TEST_F (BetterSliderTest, BindingTakesRangeStepsValueAndDefault)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<Parameter>()> make;
        double minimum, maximum, interval, value, defaultValue;
        bool editableAfter; // text box editable after binding (it starts read-only)
    };
    // Inverting mirrors the visual part as well: 20..60 becomes 1 - 0.6 = 0.4 up to 1 - 0.2 = 0.8.
    // A pair given as 60, 20 still yields the ordered range 0.2..0.6, with the value at 0.6 and
    // the default at 0.3, while an empty pair falls back to the whole 0..1. Only the stepped
    // parameter leaves the text box read-only.
    const std::vector<Case> cases = {
        {"continuous", [] { return continuous(); }, 0.0, 1.0, 0.0, 0.3, 0.3, true},
        {"five steps",
         [] { return stepped (5, 0, 1); },
         0.0, 1.0, 0.25, 0.25, 0.25, false},
        {"inverted", [] { return continuous (PARAM_INVERTED); }, 0.0, 1.0, 0.0, 0.7, 0.7, true},
        {"a visual part of the range",
         visualPart (0, 20.0, 60.0),
         0.2, 0.6, 0.0, 0.3, 0.3, true},
        {"a visual range given the wrong way round",
         visualPart (0, 60.0, 20.0),
         0.2, 0.6, 0.0, 0.6, 0.3, true},
        {"an inverted visual part",
         visualPart (PARAM_INVERTED, 20.0, 60.0),
         0.4, 0.8, 0.0, 0.7, 0.7, true},
        {"an empty visual range",
         visualPart (0, 30.0, 30.0),
         0.0, 1.0, 0.0, 0.3, 0.3, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = c.make();
        TestSlider slider;
        slider.setTextBoxIsEditable (false);
        SliderLog log;
        // Added before the binding, so that a change notified during it would be counted.
        slider.addListener (&log);
        slider.setParameterInfo (p.get(), 7);

        EXPECT_EQ (slider.getParameter(), p.get());
        EXPECT_EQ (slider.getParameterIndex(), 7);
        EXPECT_NEAR (slider.getMinimum(), c.minimum, 1e-6);
        EXPECT_NEAR (slider.getMaximum(), c.maximum, 1e-6);
        // JUCE sliders need a minimum below the maximum, which the reversed and the empty visual
        // range put to the test.
        EXPECT_LT (slider.getMinimum(), slider.getMaximum());
        EXPECT_NEAR (slider.getInterval(), c.interval, 1e-9);
        EXPECT_NEAR (slider.getValue(), c.value, 1e-6);
        EXPECT_NEAR (slider.getDoubleClickReturnValue(), c.defaultValue, 1e-6);
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_EQ (slider.isTextBoxEditable(), c.editableAfter);
        EXPECT_EQ (log.changes, 0) << "binding does not notify";

        // The ruler keeps the pair the parameter gives.
        float lo = 0.0f, hi = 0.0f;
        p->getVisualRangeNormalized (lo, hi);
        EXPECT_EQ (slider.getRuler().m_visual_min, lo);
        EXPECT_EQ (slider.getRuler().m_visual_max, hi);
    }
}

TEST_F (BetterSliderTest, DragsSnapByTheModifierRule)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        bool snapByDefault;
        bool snaps;
    };
    // The rule is an exclusive or: Ctrl or the right button flips whatever the default is. With
    // snapping on by default, a Ctrl drag therefore moves freely.
    const Case cases[] = {
        {"plain drag", left, false, false},
        {"plain drag, snap by default", left, true, true},
        {"Ctrl drag", leftCtrl, false, true},
        {"Ctrl drag, snap by default", leftCtrl, true, false},
        {"right-button drag", right, false, true},
        {"right-button drag, snap by default", right, true, false},
    };

    auto p = continuous();
    // A press near 0.6 lies about 0.1 from 0.5 and 0.15 from 0.75, so 0.5 is the expected point.
    p->setSnapValues ("50,75");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestSlider slider;
        // The last argument is the one that counts; the others are JUCE's defaults. In velocity
        // mode a press does not take the value to the mouse, so the Ctrl cases would find no new
        // value.
        slider.setVelocityModeParameters (1.0, 1, 0.0, false); // Ctrl must not swap the drag mode
        slider.setParameterInfo (p.get(), 0);
        slider.m_snap_by_default = c.snapByDefault;

        // A press at about 60 % of the track: 0.5 when it snaps.
        const auto at = juce::Point<float> (0.6f * (float)slider.getWidth(), 12.0f);
        // JUCE runs its drag handling as part of the press, so the value is already set here
        // without a move. It is read before the release, while the button still counts as held.
        slider.mouseDown (mouseAt (slider, at, c.mods));
        if (c.snaps)
            EXPECT_EQ (slider.getValue(), 0.5);
        else
            EXPECT_NEAR (slider.getValue(), 0.6, 0.05);

        slider.mouseUp (mouseAt (slider, at, c.mods));
        EXPECT_EQ (slider.snapValue (0.6, juce::Slider::notDragging), 0.6) << "nothing snaps without a button held";
    }

    for (const bool snapByDefault : {false, true})
    {
        TestSlider slider;
        slider.setParameterInfo (p.get(), 0);
        slider.m_snap_by_default = snapByDefault;
        // 0.6 would turn into 0.5 if this path snapped too.
        slider.setValue (0.6, juce::sendNotificationSync);
        EXPECT_EQ (slider.getValue(), 0.6) << "values set by code pass unchanged";
    }
}

TEST_F (BetterSliderTest, WheelStepsFreely)
{
    struct Case
    {
        const char* name;
        unsigned int flags;
        int steps; // 0: continuous
        juce::ModifierKeys mods;
        juce::MouseWheelDetails w;
        bool fineDisabled;
        double start, expected;
    };
    // One notch is worth 0.05 whatever its size, so -0.3 gives 0.45. Shift divides it by ten,
    // unless Ctrl is held too or fine steps are off. A trackpad move scales: 0.01 * 25.6 = 0.256
    // increments, or 0.0128. Inverted and reversed each flip the direction and cancel out
    // together. The result is clamped, so 0.02 - 0.05 ends at 0. A stepped parameter moves one
    // whole step of 0.25 instead, with or without Shift.
    const Case cases[] = {
        {"a notch up", 0, 0, none, wheel (0.1f), false, 0.5, 0.55},
        {"a notch down", 0, 0, none, wheel (-0.3f), false, 0.5, 0.45},
        {"Shift", 0, 0, shift, wheel (0.1f), false, 0.5, 0.505},
        {"Shift and Ctrl", 0, 0, shiftCtrl, wheel (0.1f), false, 0.5, 0.55},
        {"Shift with fine steps off", 0, 0, shift, wheel (0.1f), true, 0.5, 0.55},
        {"inverted", PARAM_INVERTED, 0, none, wheel (0.1f), false, 0.5, 0.45},
        {"reversed", 0, 0, none, wheel (0.1f, false, true), false, 0.5, 0.45},
        {"inverted and reversed", PARAM_INVERTED, 0, none, wheel (0.1f, false, true), false, 0.5, 0.55},
        {"a trackpad", 0, 0, none, wheel (0.01f, true), false, 0.5, 0.5 + 0.256 * 0.05},
        {"up at the top", 0, 0, none, wheel (0.1f), false, 1.0, 1.0},
        {"down at the bottom", 0, 0, none, wheel (-0.1f), false, 0.02, 0.0},
        {"a stepped parameter", 0, 5, none, wheel (0.1f), false, 0.5, 0.75},
        {"a stepped parameter, Shift", 0, 5, shift, wheel (-0.1f), false, 0.5, 0.25},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = stepped (c.steps, c.flags);
        TestSlider slider;
        slider.bind (*p);
        slider.m_fine_wheel_disabled = c.fineDisabled;
        // Set after the binding, which brings its own value and would overwrite the start.
        slider.setValue (c.start, juce::dontSendNotification);
        expectWheelStep (slider, c.mods, c.w, c.expected);
    }
}

TEST_F (BetterSliderTest, WheelEventsThatMoveNothing)
{
    struct Case
    {
        const char* name;
        int steps;
        juce::MouseWheelDetails w;
        bool enabled;
    };
    const Case cases[] = {
        {"a trackpad on a stepped parameter", 5, wheel (0.2f, true), true},
        {"a horizontal wheel", 0, wheel (0.0f), true},
        {"a disabled slider", 0, wheel (0.1f), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Step 2 of 0..4 is 0.5, the middle, so a step in either direction would show. The
        // continuous cases start at 0.3.
        auto p = stepped (c.steps, 0, 2);
        TestSlider slider;
        slider.setParameterInfo (p.get(), 0);
        slider.setEnabled (c.enabled);
        const auto before = slider.getValue();

        SliderLog log;
        slider.addListener (&log);
        slider.mouseWheelMove (mouse (slider), c.w);
        EXPECT_EQ (slider.getValue(), before);
        // The counts only grow, so a sum of 0 means that none of the three calls came: an ignored
        // event must not open an empty gesture either.
        EXPECT_EQ (log.starts + log.ends + log.changes, 0);
    }
}

// A step goes to the next point strictly beyond the value: 0.39 goes up to 0.4, but 0.4 goes on to
// 0.6, and 0.8 reaches the end at 1.0. For the inverted parameter the points are mirrored to 0.4,
// 0.6 and 0.8, and wheel up goes from 0.6 to 0.8, whereas a free step with the same wheel lowers
// an inverted value.
TEST_F (BetterSliderTest, WheelStepsThroughSnapPoints)
{
    struct Case
    {
        const char* name;
        unsigned int flags;
        bool snapByDefault;
        juce::ModifierKeys mods;
        juce::MouseWheelDetails w;
        double start, expected;
    };
    // Snap points 20, 40, 60 of 0..100; the parameter adds both ends.
    const Case cases[] = {
        {"up from just below a point", 0, false, ctrl, wheel (0.1f), 0.39, 0.4},
        {"up from on a point", 0, false, ctrl, wheel (0.1f), 0.4, 0.6},
        {"up from between the last two points", 0, false, ctrl, wheel (0.1f), 0.8, 1.0},
        {"up from the last point", 0, false, ctrl, wheel (0.1f), 1.0, 1.0},
        {"down from just above a point", 0, false, ctrl, wheel (-0.1f), 0.41, 0.4},
        {"down from on a point", 0, false, ctrl, wheel (-0.1f), 0.4, 0.2},
        {"down from the first point", 0, false, ctrl, wheel (-0.1f), 0.0, 0.0},
        {"reversed", 0, false, ctrl, wheel (0.1f, false, true), 0.4, 0.2},
        {"snap by default, no Ctrl", 0, true, none, wheel (0.1f), 0.4, 0.6},
        {"snap by default, inverted", PARAM_INVERTED, true, none, wheel (0.1f), 0.6, 0.8},
        {"snap by default with Ctrl steps freely", 0, true, ctrl, wheel (0.1f), 0.4, 0.45},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = continuous (c.flags);
        p->setSnapValues ("20,40,60");
        TestSlider slider;
        slider.bind (*p);
        slider.m_snap_by_default = c.snapByDefault;
        slider.setValue (c.start, juce::dontSendNotification);
        expectWheelStep (slider, c.mods, c.w, c.expected);
    }
}

TEST_F (BetterSliderTest, TrackpadSnapSteppingAccumulates)
{
    auto p = continuous();
    p->setSnapValues ("20,40,60");
    TestSlider slider;
    slider.setParameterInfo (p.get(), 0);
    // On a snap point, so that a step is easy to tell: the next one up is 0.6.
    slider.setValue (0.4, juce::dontSendNotification);
    SliderLog log;
    slider.addListener (&log);

    // 25.6 * dy = 0.5 a move: no step until the sum reaches 1.2.
    const auto half = wheel (0.5f / 25.6f, true);
    slider.mouseWheelMove (mouse (slider, ctrl), half);
    slider.mouseWheelMove (mouse (slider, ctrl), half);
    EXPECT_EQ (slider.getValue(), 0.4);
    // Moves below the threshold must not open a gesture, or a host would see touches without a
    // change.
    EXPECT_EQ (log.starts, 0);
    // The third move brings the sum to 1.5, past 1.2, and gives a single step.
    slider.mouseWheelMove (mouse (slider, ctrl), half);
    EXPECT_NEAR (slider.getValue(), 0.6, 1e-6);
    EXPECT_EQ (log.starts, 1);
    EXPECT_EQ (log.ends, 1);

    // The sum starts again after a step, and when the mouse enters or leaves.
    for (const auto& [name, clear] : std::vector<std::pair<const char*, std::function<void()>>> {
             {"enter", [&] { slider.mouseEnter (mouse (slider)); }},
             {"exit", [&] { slider.mouseExit (mouse (slider)); }}})
    {
        SCOPED_TRACE (name);
        // Back to the start, since the step before left 0.6. Two moves add up to 1.0, still short.
        // Had the earlier step left its extra 0.3 behind, they would reach 1.3 and step too soon.
        slider.setValue (0.4, juce::dontSendNotification);
        slider.mouseWheelMove (mouse (slider, ctrl), half);
        slider.mouseWheelMove (mouse (slider, ctrl), half);
        clear();
        // Without the clearing, this move would bring the sum to 1.5 and step. With it, this one
        // and the next reach only 1.0, and the fifth move does the step.
        slider.mouseWheelMove (mouse (slider, ctrl), half);
        slider.mouseWheelMove (mouse (slider, ctrl), half);
        EXPECT_EQ (slider.getValue(), 0.4);
        slider.mouseWheelMove (mouse (slider, ctrl), half);
        EXPECT_NEAR (slider.getValue(), 0.6, 1e-6);
    }
}

TEST_F (BetterSliderTest, WheelStepIgnoresTheMousePositionAndAlt)
{
    // The press of a wheel step runs the slider's own press handling: it must neither move
    // the value to where the mouse is nor treat Alt as a return to the default.
    auto p = continuous();
    TestSlider slider;
    slider.bind (*p);
    slider.setValue (0.5, juce::dontSendNotification);

    std::vector<double> seen;
    // Records each value on the way, not just the last, so that a jump to the mouse or to the
    // default that is then undone would still show.
    slider.onValueChange = [&] { seen.push_back (slider.getValue()); };
    // The mouse at x = 200 would give a value near 1 and Alt the default 0.3; the only value
    // allowed is 0.5 + 0.05. No messages are pumped before the check, so the change has to be
    // notified within this call.
    slider.mouseWheelMove (mouseAt (slider, {200.0f, 12.0f}, alt), wheel (0.1f));
    EXPECT_EQ (seen, std::vector<double> {0.55});
}

TEST_F (BetterSliderTest, TextsAndDefaults)
{
    auto p = continuous();
    TestSlider slider;
    // The constructor chose no text box, and the typed texts below need one.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    slider.setParameterInfo (p.get(), 0);
    EXPECT_EQ (slider.getTextFromValue (0.25), p->normalizedToTextLabel (0.25f));

    // JUCE keeps the text box as a child label without a public accessor, so it is looked up by
    // type.
    juce::Label* box = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    // Typed texts: one the parameter cannot read leaves the value.
    slider.setValue (0.5, juce::dontSendNotification);
    // The synchronous notification makes the slider handle the text inside this call, as if it had
    // been typed and confirmed.
    box->setText ("loud", juce::sendNotificationSync);
    EXPECT_EQ (slider.getValue(), 0.5);
    // Typed in the parameter's own unit: 75 of 0..100 becomes 0.75.
    box->setText ("75", juce::sendNotificationSync);
    EXPECT_NEAR (slider.getValue(), 0.75, 1e-6);

    // Double-click and Alt-click return the default.
    slider.mouseDoubleClick (mouse (slider, left));
    EXPECT_NEAR (slider.getValue(), 0.3, 1e-6);
    // Moved away from the default first, otherwise the Alt-click would have nothing to show.
    slider.setValue (0.9, juce::dontSendNotification);
    slider.mouseDown (mouse (slider, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    slider.mouseUp (mouse (slider, left));
    EXPECT_NEAR (slider.getValue(), 0.3, 1e-6);

    // A text override wins; unbound, the value shows with two decimals.
    slider.setStringConvert ([] (double v, juce::String* text) { *text = "v=" + juce::String (v, 1); });
    // 0.25 lies exactly halfway between two one-decimal texts, and the tie goes to the even digit,
    // hence 0.2 and not 0.3.
    EXPECT_EQ (slider.getTextFromValue (0.25), "v=0.2");
    TestSlider unbound;
    EXPECT_EQ (unbound.getTextFromValue (0.256), "0.26");
    // With no parameter to read the text, the current value comes back, so typing into an unbound
    // slider changes nothing.
    EXPECT_EQ (unbound.getValueFromText ("0.8"), unbound.getValue());
}

TEST_F (BetterSliderTest, RulerFollowsBoundsAndScale)
{
    TestSlider slider;
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    slider.setBounds (0, 0, 60, 80);
    // The ruler takes what the text box leaves: 80 - 20 = 60 pixels of height.
    EXPECT_EQ (slider.getRuler().getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    // The ruler is no child of the slider, so its bounds and scale reach it only because the
    // slider passes them on.
    EXPECT_EQ (slider.getRuler().getParentComponent(), nullptr);
    // Both start as true, so that the false results must come from the call.
    bool clicks = true, childClicks = true;
    slider.getRuler().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    slider.getRuler().m_inset = 5.0f;
    slider.setScale (2.0f);
    EXPECT_EQ (slider.getScale(), 2.0f);
    EXPECT_EQ (slider.getRuler().m_scale, 2.0f);
    // The inset grows with the scale: 5 * 2 = 10 pixels on each side leave 60 - 20 = 40.
    EXPECT_EQ (slider.getRuler().getArea(), juce::Rectangle<float> (10.0f, 10.0f, 40.0f, 40.0f));

    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 100);
    // The bounds have not changed, so the layout is run by hand with the new box. 80 - 100 would
    // be negative; the height stops at 0.
    slider.resized();
    EXPECT_EQ (slider.getRuler().getHeight(), 0) << "a text box taller than the slider leaves no ruler";
}

TEST (RotaryRuler, AreaIsASquareAtTheTop)
{
    struct Case
    {
        const char* name;
        int w, h;
        float maxDiameter, inset, scale;
        juce::Rectangle<float> area;
    };
    // The side is the smaller of width, height and largest diameter (0 means no limit), less the
    // scaled inset on both sides, never below 0. The diameter itself is not scaled: 80 at scale 2
    // with inset 5 gives 80 - 2 * 10 = 60. The square is centred across and sits at the top. A
    // component wider than high gets a further 0.25, as in (100 - 60) / 2 + 0.25 = 20.25, and the
    // 9.5 of the 41-pixel case is rounded to 10.
    const Case cases[] = {
        {"square", 60, 60, 0.0f, 0.0f, 1.0f, {0.0f, 0.0f, 60.0f, 60.0f}},
        {"taller than wide", 60, 90, 0.0f, 0.0f, 1.0f, {0.0f, 0.0f, 60.0f, 60.0f}},
        {"wider than high", 100, 60, 0.0f, 0.0f, 1.0f, {20.25f, 0.0f, 60.0f, 60.0f}},
        {"largest diameter", 60, 60, 41.0f, 0.0f, 1.0f, {10.0f, 0.0f, 41.0f, 41.0f}},
        {"inset at scale 1.5", 60, 60, 0.0f, 4.0f, 1.5f, {6.0f, 6.0f, 48.0f, 48.0f}},
        {"inset larger than half", 10, 10, 0.0f, 8.0f, 1.0f, {8.0f, 8.0f, 0.0f, 0.0f}},
        {"wide, largest diameter and inset at scale 2", 200, 100, 80.0f, 5.0f, 2.0f, {70.25f, 10.0f, 60.0f, 60.0f}},
        {"tall, largest diameter", 100, 200, 60.0f, 0.0f, 1.0f, {20.0f, 0.0f, 60.0f, 60.0f}},
        {"largest diameter above the side", 100, 200, 120.0f, 0.0f, 1.0f, {0.0f, 0.0f, 100.0f, 100.0f}},
        {"scale 0 counts as 1", 60, 60, 0.0f, 4.0f, 0.0f, {4.0f, 4.0f, 52.0f, 52.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RotaryRuler ruler;
        ruler.m_max_diameter = c.maxDiameter;
        ruler.m_inset = c.inset;
        ruler.m_scale = c.scale;
        ruler.setSize (c.w, c.h);
        EXPECT_EQ (ruler.getArea(), c.area);
    }
}

TEST (BetterTextEditor, GainingFocusRunsTheFocusLossHandling)
{
    struct Log : juce::TextEditor::Listener
    {
        int lost = 0;
        void textEditorFocusLost (juce::TextEditor&) override { ++lost; }
    };
    BetterTextEditor editor ("name");
    EXPECT_EQ (editor.getName(), "name");
    // A zero character means that the text is shown unmasked.
    EXPECT_EQ (editor.getPasswordCharacter(), 0u);
    Log log;
    editor.addListener (&log);
    // There must be some text, or the selection check at the end would hold whatever the editor
    // does.
    editor.setText ("abc", false);
    editor.focusGained (juce::Component::focusChangedDirectly);
    // JUCE's editor reports a lost focus through a posted message, so the listener hears of it
    // only once messages have run.
    pump (20);
    EXPECT_EQ (log.lost, 1);
    EXPECT_EQ (editor.getHighlightedRegion().getLength(), 0) << "gaining the focus selects nothing";
}

TEST_F (BetterSliderTest, MarkerAndDotPaintOverTheSlider)
{
    struct Case
    {
        const char* name;
        int width;
        bool marker, dot;
        juce::Colour dotColour;
        juce::Rectangle<float> dotArea;
        juce::Rectangle<int> inkWithin; // where the overlays' pixels must lie (empty: none)
    };
    const juce::Colour orange (0xffd08030);
    const Case cases[] = {
        {"nothing", 60, false, false, orange, {}, {}},
        {"marker at 0.5: up, in the square above the text box", 60, true, false, orange, {}, {22, 0, 16, 12}},
        {"dot on a 54-pixel slider", 54, false, true, orange, {}, {15, 14, 23, 23}},
        {"dot in its area", 60, false, true, orange, {20.0f, 30.0f, 10.0f, 10.0f}, {20, 30, 10, 10}},
        {"transparent dot", 54, false, true, juce::Colours::transparentBlack, {}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Paints one slider with or without its overlays. Each call builds its own slider with the
        // same settings, so two images can differ only by what the marker and dot flags add.
        const auto paint = [&] (bool overlays)
        {
            BetterSlider slider ("knob");
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, c.width, 20);
            slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
            slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
            slider.setBounds (0, 0, c.width, 80);
            slider.m_draw_marker = overlays && c.marker;
            slider.m_draw_dot = overlays && c.dot;
            slider.m_dot_colour = c.dotColour;
            slider.m_dot_area = c.dotArea;
            juce::Image image (juce::Image::ARGB, c.width, 80, true);
            juce::Graphics g (image);
            // An opaque background lets half-transparent edge pixels count as a difference too.
            g.fillAll (juce::Colours::black);
            slider.paintOverChildren (g);
            return image;
        };
        const auto plain = paint (false), painted = paint (true);

        // The smallest rectangle around all the pixels that differ between the two images.
        juce::Rectangle<int> ink;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < c.width; ++x)
                if (plain.getPixelAt (x, y) != painted.getPixelAt (x, y))
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});

        if (c.inkWithin.isEmpty())
        {
            EXPECT_TRUE (ink.isEmpty()) << ink.toString();
        }
        else
        {
            // Something must have been drawn, and no pixel of it may lie outside. The expected
            // rectangle is an outer limit, not the exact shape, which leaves room for smoothed
            // edges.
            EXPECT_FALSE (ink.isEmpty());
            EXPECT_TRUE (c.inkWithin.contains (ink)) << ink.toString();
        }
    }
}
