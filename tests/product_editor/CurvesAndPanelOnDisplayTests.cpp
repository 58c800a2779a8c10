// The curves and the panel as a user meets them, on a virtual display (run under xvfb-run with
// the other *OnDisplay* tests): every action is a real mouse or key event delivered to the
// editor's window through its peer, as the window system delivers it, with the message loop
// and the editor's ticks running in between. Event times advance by a millisecond per event,
// so clicks at one place form a burst until `pause` starts a new one. The undo history reads
// the same time: which changes form one step (those that come within its glue window) is the
// test's choice, not that of a machine that holds the message thread back between them.

#include "BareXServer.h"
#include "KVP.h"
#include "LumbraEditor.h"
#include "MessagePump.h"
#include "PeerMouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Mods = juce::ModifierKeys;
const Mods LEFT (Mods::leftButtonModifier);

class PanelOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        processor = std::make_unique<LumbraProcessor>();
        editor.reset (dynamic_cast<LumbraEditor*> (processor->createEditor()));
        panel().m_depth_editor.holdOn (holds[0]);
        panel().m_timing_editor.holdOn (holds[1]);
        panel().m_target_editor.holdOn (holds[2]);
        manager().setClock ([this] { return (juce::uint32)time; });
        // The curve emphasis reads the pointer where the last event put it. (The pointer watch
        // would confirm a position older than its recheck time with the desktop, whose pointer
        // these events do not move: a tick that a loaded machine delays would find it elsewhere.)
        panel().pointerPosition = [this] { return panel().getLocalPoint (editor.get(), pointer.toInt()); };
        editor->setTopLeftPosition (30, 30);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        settle();
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->getPeer() != nullptr)
            lumbra_test::sendMouse (*editor, {-50.0f, -50.0f}, time);
        juce::ModifierKeys::currentModifiers = {};
        editor.reset();
        processor.reset();
    }

    KV_Lumbra_Main_Component& panel() { return editor->getMainComponent(); }
    UberParamManager& manager() { return processor->m_paramManager; }
    Parameter& param (int index) { return *processor->getParamManager()[index]; }
    float normalised (int index) { return param (index).getNormalizedValue(); }

    /** The message loop for a while, and after each run an editor tick of the test's own (its
        refresh timer may tick meanwhile too, or not at all on a loaded machine): the first four
        take the start-up curtain away, each polls the watcher and ticks the panel. */
    void settle (int rounds = 6)
    {
        for (int i = 0; i < rounds; ++i)
        {
            lumbra_pump::pump (20);
            editor->timerCallback();
            editor->getUiState().checkForUpdates();
        }
    }

    /** A point of a component in the window's (the editor's) coordinates. */
    juce::Point<float> at (juce::Component& c, juce::Point<float> local) const
    {
        return editor->getLocalPoint (&c, local);
    }
    juce::Point<float> centre (juce::Component& c) const { return at (c, c.getLocalBounds().toFloat().getCentre()); }

    void send (juce::Point<float> p, Mods mods = {})
    {
        juce::ModifierKeys::currentModifiers = mods;
        pointer = p;
        lumbra_test::sendMouse (*editor, p, time, mods);
    }
    void press (juce::Point<float> p, Mods mods = {})
    {
        send (p, mods.withoutMouseButtons());
        send (p, mods.withoutMouseButtons().withFlags (Mods::leftButtonModifier));
    }
    void release (juce::Point<float> p, Mods mods = {}) { send (p, mods.withoutMouseButtons()); }
    /** `count` clicks at one place, as one burst after a pause. */
    void click (juce::Point<float> p, int count = 1, Mods mods = {})
    {
        pause();
        for (int i = 0; i < count; ++i)
        {
            press (p, mods);
            release (p, mods);
        }
        settle (2);
    }
    /** A press, moves in `steps` to `to`, a release. */
    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 6, Mods mods = {})
    {
        pause();
        press (from, mods);
        for (int i = 1; i <= steps; ++i)
            send (from + (to - from) * ((float)i / (float)steps), mods.withFlags (Mods::leftButtonModifier));
        release (to, mods);
        settle();
    }
    /** The next click starts a new burst, two seconds on: the curve editors' holds are over. */
    void pause()
    {
        time += 2000;
        endHold (panel().m_depth_editor, holds[0]);
        endHold (panel().m_timing_editor, holds[1]);
        endHold (panel().m_target_editor, holds[2]);
    }
    template <class Editor>
    static void endHold (Editor& e, juce::Timer& hold)
    {
        if (hold.isTimerRunning())
            e.timerCallback();
    }
    void key (const juce::KeyPress& k)
    {
        editor->getPeer()->handleKeyPress (k);
        settle (2);
    }

    /** A toolbar button of the framework by its place from the left (0 undo, 1 redo). */
    juce::Button& toolbarButton (int fromLeft)
    {
        std::vector<juce::Button*> buttons;
        for (auto* child : editor->getChildren())
            if (auto* b = dynamic_cast<juce::ToggleButton*> (child); b != nullptr && b->isVisible() && b->getY() < 28)
                buttons.push_back (b);
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        return *buttons.at ((size_t)fromLeft);
    }

    /** A point of the curve area of an editor, from handle coordinates (x value, y 1 - freq). */
    template <class Editor>
    juce::Point<float> inPlot (Editor& e, juce::Point<float> p)
    {
        const auto f = e.scale * 0.5f;
        const auto a = e.m_stack->addPointArea;
        return at (*e.m_stack, {(a.getX() + a.getWidth() * p.x) * f, (a.getY() + a.getHeight() * p.y) * f});
    }
    template <class Editor>
    int activeHandles (Editor& e)
    {
        int n = 0;
        for (auto& h : e.m_stack->handles)
            n += h->isActive() ? 1 : 0;
        return n;
    }

    /** The curve editors' holds run on these: a hold ends where the test ends it (`pause`),
        not when a loaded machine lets a real timer come due. */
    struct HoldTimer : juce::Timer
    {
        void timerCallback() override {}
    };
    HoldTimer holds[3];
    /** Where the last event put the pointer, in the editor. */
    juce::Point<float> pointer{-50.0f, -50.0f};
    std::unique_ptr<LumbraProcessor> processor;
    std::unique_ptr<LumbraEditor> editor;
    juce::int64 time = 1;
};

// The value box (a label) of a slider; null when it has none.
juce::Component* valueBoxOf (juce::Component& slider)
{
    juce::Component* box = nullptr;
    for (auto* child : slider.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            box = child;
    return box;
}
} // namespace

//==============================================================================
// A click on the active mode's button mirrors the Target curve, and the next one brings it
// back exactly; a click on the other mode gives the values the new mode's scale with each band
// at 1 - x there, x its position before, and one undo step restores mode and curve exactly.
TEST_F (PanelOnDisplay, AModeClickMirrorsTheTargetCurveAndUndoRestoresItExactly)
{
    auto& p = panel();
    const auto& bands = KVP.bandTargetValue;
    ASSERT_EQ (param (KVP.ch_mode).getValueText(), "M/S");
    auto values = [&]
    {
        std::vector<std::pair<float, double>> v;
        for (const int band : bands)
            v.push_back ({normalised (band), param (band).getLogicalValue()});
        return v;
    };
    const auto original = values();

    // M/S twice: mirrored, then exactly as before; the Target values read on the M/S scale.
    click (centre (p.m_ms_button));
    for (size_t b = 0; b < bands.size(); ++b)
        EXPECT_EQ (normalised (bands[b]), 1.0f - original[b].first) << b;
    click (centre (p.m_ms_button));
    for (size_t b = 0; b < bands.size(); ++b)
    {
        EXPECT_EQ (normalised (bands[b]), original[b].first) << b;
        EXPECT_EQ (param (bands[b]).getValueText(), param (bands[b]).logicalToText (original[b].second)) << b;
    }
    EXPECT_EQ (param (bands[2]).normalizedToText (0.75f), "8.5");

    // L/R: the mirror on the L/R scale.
    const auto beforeClick = values();
    click (centre (p.m_lr_button));
    EXPECT_EQ (param (KVP.ch_mode).getValueText(), "L/R");
    for (size_t b = 0; b < bands.size(); ++b)
    {
        EXPECT_EQ (normalised (bands[b]), 1.0f - beforeClick[b].first) << b;
        EXPECT_EQ (param (bands[b]).getLogicalValue(), param (bands[b]).normalizedToLogical (normalised (bands[b])))
            << b;
    }
    for (const int index : {KVP.target, bands[2]})
        EXPECT_EQ (param (index).normalizedToText (0.75f), "9.0");
    EXPECT_EQ (p.m_target_editor.m_plot_mode, 2);
    EXPECT_EQ (p.m_lr_button.getValue(), 1);

    // One undo step: M/S and the curve exactly; redo gives the L/R state back.
    const auto afterClick = values();
    click (centre (toolbarButton (0)));
    settle();
    EXPECT_EQ (param (KVP.ch_mode).getValueText(), "M/S");
    EXPECT_EQ (values(), beforeClick);
    EXPECT_EQ (p.m_ms_button.getValue(), 1);
    click (centre (toolbarButton (1)));
    settle();
    EXPECT_EQ (values(), afterClick);
}

//==============================================================================
// A drag of the Depth knob moves the bands; its undo gives the bands and the master back
// together, with no step of the master's own, so the host and the saved state agree with the
// knob; redo the same. Other changes of the bands leave the master the value they give it, the
// knob showing it, and the editor writes nothing.
TEST_F (PanelOnDisplay, TheMasterTheHostSeesAgreesWithTheKnobAfterAnUndo)
{
    auto& p = panel();
    auto& knob = *p.m_depth_knob.sliders.front().slider;
    const int bands[] = {KVP.bandDepthValue[0], KVP.bandDepthValue[1]};
    ASSERT_EQ (param (KVP.depth).getValueText(), "10.0");
    ASSERT_FALSE (manager().undoInfo.canUndo());

    auto savedDepth = [&]
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize());
        return xml != nullptr ? xml->getStringAttribute ("depth") : juce::String();
    };
    auto expectAgreement = [&] (const juce::String& depth)
    {
        EXPECT_EQ (param (KVP.depth).getValueText(), depth);
        EXPECT_EQ ((float)knob.getValue(), normalised (KVP.depth)) << "the knob shows what the host sees";
        EXPECT_EQ (processor->getParameters()[KVP.depth]->getValue(), normalised (KVP.depth));
        EXPECT_EQ (savedDepth(), depth);
        for (const int band : bands)
            EXPECT_EQ (param (band).getValueText(), depth);
    };

    // The knob's move reaches the bands as one delivery per band; the message thread is held
    // back 60 ms before the second (as a loaded machine may hold it), which is longer than the
    // undo history's glue window on the real clock.
    struct HeldBack : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { juce::Thread::sleep (60); }
    } heldBack;
    auto& secondBand = *p.m_depth_editor.m_band_sliders[1][2];
    secondBand.addListener (&heldBack);
    drag (centre (knob), centre (knob) + juce::Point<float> (0.0f, 150.0f), 10);
    settle();
    secondBand.removeListener (&heldBack);
    const auto dragged = param (KVP.depth).getValueText();
    ASSERT_LT (param (KVP.depth).getValue(), 9.0);
    expectAgreement (dragged);

    click (centre (toolbarButton (0)));
    settle();
    expectAgreement ("10.0");
    EXPECT_FALSE (manager().undoInfo.canUndo()) << "the drag was one step";

    click (centre (toolbarButton (1)));
    settle();
    expectAgreement (dragged);

    // A paste, the A/B switch, a state and a program: the master has the value they bring.
    auto other = std::make_unique<LumbraProcessor>();
    other->getParamManager()[KVP.depth]->setValueText ("4.0");
    for (const int band : bands)
        other->getParamManager()[band]->setValueText ("6.0");
    const auto text = other->m_paramManager.getCopyText ("Lumbra");
    juce::MemoryBlock state;
    other->getStateInformation (state);
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"paste", [&] { ASSERT_TRUE (manager().setStateFromPasteText (text, "Lumbra", true)); }},
        {"A/B", [&] { manager().setBFromUI(); }},
        {"state", [&] { processor->setStateInformation (state.getData(), (int)state.getSize()); }},
        {"program", [&] { processor->setCurrentProgram (1); }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        const auto steps = manager().undoInfo.getUndoItemsCount();
        c.change();
        settle();
        const auto depth = param (KVP.depth).getValueText();
        EXPECT_EQ ((float)knob.getValue(), normalised (KVP.depth));
        settle();
        EXPECT_EQ (param (KVP.depth).getValueText(), depth) << "the editor wrote nothing";
        EXPECT_LE (manager().undoInfo.getUndoItemsCount(), steps + 1) << manager().getUndoItemText (0);
    }
}

//==============================================================================
// A point added or deleted with a double click takes the master with it, so that the next
// drag of the knob moves every handle the way it turns.
TEST_F (PanelOnDisplay, AddingOrDeletingAPointMovesTheMasterToTheMean)
{
    auto& p = panel();
    auto& timing = p.m_timing_editor;
    click (centre (p.m_timing_curve_button));
    settle();
    ASSERT_EQ (param (KVP.curve_selection).getValueText(), "Timing");
    // The Default preset's Timing curve: bands 3 and 8 at 0.25 and 0.125, the knob at their mean.
    ASSERT_EQ (activeHandles (timing), 2);
    ASSERT_NEAR (normalised (KVP.timing), 0.1875f, 1.0e-3f);

    auto mean = [&]
    {
        float sum = 0.0f;
        int n = 0;
        for (auto& h : timing.m_stack->handles)
            if (h->isActive())
            {
                sum += h->getParam().x;
                ++n;
            }
        return sum / (float)n;
    };

    click (inPlot (timing, {0.8f, 0.3f}), 2);
    settle();
    ASSERT_EQ (activeHandles (timing), 3);
    EXPECT_NEAR (mean(), (0.25f + 0.125f + 0.8f) / 3.0f, 0.01f);
    EXPECT_NEAR (normalised (KVP.timing), mean(), 1.0e-6f);
    EXPECT_NEAR ((float)p.m_timing_knob.getValue(), mean(), 1.0e-6f);

    // Up 10 pixels: every band goes up.
    std::vector<float> before;
    for (auto& h : timing.m_stack->handles)
        before.push_back (h->getParam().x);
    auto& knob = *p.m_timing_knob.sliders.front().slider;
    drag (centre (knob), centre (knob) - juce::Point<float> (0.0f, 10.0f), 2);
    settle();
    ASSERT_GT (normalised (KVP.timing), mean() - 0.2f);
    for (size_t k = 0; k < before.size(); ++k)
        if (timing.getHandle ((int)k)->isActive())
        {
            EXPECT_GT (timing.getHandle ((int)k)->getParam().x, before[k]) << k;
            EXPECT_EQ (normalised (KVP.bandTimingValue[k]), timing.getHandle ((int)k)->getParam().x) << k;
        }

    // A double click deletes the added point: the master follows the two left.
    pause();
    juce::Point<float> added;
    for (auto& h : timing.m_stack->handles)
        if (h->isActive() && h->id != 2 && h->id != 7)
            added = centre (*h);
    click (added, 2);
    settle();
    ASSERT_EQ (activeHandles (timing), 2);
    EXPECT_NEAR (normalised (KVP.timing), mean(), 1.0e-6f);
    EXPECT_NEAR ((float)p.m_timing_knob.getValue(), mean(), 1.0e-6f);
}

//==============================================================================
// A double click adds or deletes exactly once; the further clicks of its burst (the third and
// fourth, which JUCE counts with it wherever they land) do nothing.
TEST_F (PanelOnDisplay, ABurstOfClicksAddsOrDeletesOnce)
{
    auto& p = panel();
    auto& timing = p.m_timing_editor;
    click (centre (p.m_timing_curve_button));
    settle();
    const int start = activeHandles (timing);

    struct Case
    {
        const char* what;
        int clicks;
        bool onAHandle;
        int change;
    };
    const Case cases[] = {
        {"triple click on the plot", 3, false, 1},
        {"quadruple click on the plot", 4, false, 1},
        {"double click on a handle, twice in one burst", 4, true, -1},
        {"triple click on a handle", 3, true, -1},
    };
    float y = 0.2f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int before = activeHandles (timing);
        juce::Point<float> where = inPlot (timing, {0.6f, y});
        y += 0.15f;
        if (c.onAHandle)
            for (auto& h : timing.m_stack->handles)
                if (h->isActive())
                    where = centre (*h);
        click (where, c.clicks);
        settle();
        EXPECT_EQ (activeHandles (timing), before + c.change);
    }
    EXPECT_EQ (activeHandles (timing), start);
}

//==============================================================================
// A drag writes only the axes along which the handles moved: a group drag sideways leaves
// every Frequency exactly as it was, one up and down every Value; Shift keeps the value and
// moves the frequency, Alt the other way round (as the display's help texts say).
TEST_F (PanelOnDisplay, ADragWritesOnlyTheAxesItMovesAlong)
{
    auto& p = panel();
    auto& timing = p.m_timing_editor;
    click (centre (p.m_timing_curve_button));
    settle();
    for (auto& h : timing.m_stack->handles)
        h->modifierSource = [] { return juce::ModifierKeys::currentModifiers; };
    auto& a = *timing.getHandle (2);
    auto& b = *timing.getHandle (7);
    ASSERT_TRUE (a.isActive() && b.isActive());
    click (centre (a));
    click (centre (b), 1, Mods (Mods::ctrlModifier));
    ASSERT_EQ (a.getState(), VE_RovadoraRirorivud::Selected);
    ASSERT_EQ (b.getState(), VE_RovadoraRirorivud::Selected);

    struct Case
    {
        const char* what;
        juce::Point<float> by;
        Mods mods;
        bool frequencyMoves, valueMoves;
        bool group;
    };
    const Case cases[] = {
        {"group sideways", {30.0f, 0.0f}, {}, false, true, true},
        {"group up", {0.0f, -25.0f}, {}, true, false, true},
        {"Shift, diagonal", {-20.0f, 20.0f}, Mods (Mods::shiftModifier), true, false, false},
        {"Alt, diagonal", {20.0f, -20.0f}, Mods (Mods::altModifier), false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (!c.group)
        {
            click (inPlot (timing, {0.05f, 0.95f})); // the empty plot: nothing selected
            click (centre (a));
        }
        std::vector<std::pair<float, float>> before;
        for (auto* h : {&a, &b})
            before.push_back (
                {normalised (KVP.bandTimingFreq[(size_t)h->id]), normalised (KVP.bandTimingValue[(size_t)h->id])});
        drag (centre (a), centre (a) + c.by, 5, c.mods);
        settle();
        for (size_t i = 0; i < 2; ++i)
        {
            const auto& h = i == 0 ? a : b;
            const bool moved = i == 0 || c.group;
            const float freq = normalised (KVP.bandTimingFreq[(size_t)h.id]),
                        value = normalised (KVP.bandTimingValue[(size_t)h.id]);
            if (moved && c.frequencyMoves)
                EXPECT_NE (freq, before[i].first) << h.id;
            else
                EXPECT_EQ (freq, before[i].first) << h.id;
            if (moved && c.valueMoves)
                EXPECT_NE (value, before[i].second) << h.id;
            else
                EXPECT_EQ (value, before[i].second) << h.id;
        }
    }
}

//==============================================================================
// The two handle fields belong to the selected curve: choosing another curve takes them from
// the handle selected on the first (they show that curve's single selection, or hide), and
// coming back gives them that handle again. A value typed into a field moves the curve's master
// to the mean with it.
TEST_F (PanelOnDisplay, TheHandleFieldsFollowTheSelectedCurve)
{
    auto& p = panel();
    auto& freqField = p.m_handle_freq_field;
    auto& valueField = p.m_handle_value_field;
    click (centre (p.m_timing_curve_button));
    settle();
    auto& handle = *p.m_timing_editor.getHandle (2);
    click (centre (handle));
    ASSERT_EQ (freqField.getParamIndex(), KVP.bandTimingFreq[2]);
    ASSERT_EQ (valueField.getParamIndex(), KVP.bandTimingValue[2]);
    EXPECT_TRUE (freqField.isVisible());

    click (centre (p.m_depth_curve_button));
    settle();
    EXPECT_EQ (freqField.getParamIndex(), -1);
    EXPECT_EQ (valueField.getParamIndex(), -1);
    EXPECT_FALSE (freqField.isVisible());
    EXPECT_FALSE (valueField.isVisible());

    // A Depth handle of its own: the fields edit Depth, and Timing hears nothing of it.
    auto& depthHandle = *p.m_depth_editor.getHandle (0);
    click (centre (depthHandle));
    ASSERT_EQ (valueField.getParamIndex(), KVP.bandDepthValue[0]);
    const float timingValue = normalised (KVP.bandTimingValue[2]);
    const int timingSource = p.m_timing_editor.m_change_source;
    valueField.setValue (0.3f, juce::sendNotificationSync);
    settle();
    EXPECT_NEAR (normalised (KVP.bandDepthValue[0]), 0.3f, 1.0e-6f);
    EXPECT_EQ (normalised (KVP.bandTimingValue[2]), timingValue);
    EXPECT_EQ (p.m_timing_editor.m_change_source, timingSource);

    // Values typed into the field one after the other: the Depth knob and master hold the mean
    // of the active handles with each.
    auto* box = valueBoxOf (*valueField.sliders.front().slider);
    ASSERT_NE (box, nullptr);
    for (const juce::String typed : {"3.0", "8.5"})
    {
        SCOPED_TRACE (typed);
        click (centre (*box));
        settle();
        for (const auto c : typed)
            key (juce::KeyPress (c, {}, c));
        key (juce::KeyPress (juce::KeyPress::returnKey));
        settle();
        ASSERT_EQ (param (KVP.bandDepthValue[0]).getValueText(), typed);
        float sum = 0.0f;
        int count = 0;
        for (auto& h : p.m_depth_editor.m_stack->handles)
            if (h->isActive())
            {
                sum += h->getParam().x;
                ++count;
            }
        EXPECT_NEAR ((float)p.m_depth_knob.getValue(), sum / (float)count, 1.0e-6f) << "the knob";
        EXPECT_NEAR (normalised (KVP.depth), sum / (float)count, 1.0e-6f) << "the master parameter";
    }

    click (centre (p.m_timing_curve_button));
    settle();
    EXPECT_EQ (freqField.getParamIndex(), KVP.bandTimingFreq[2]);
    EXPECT_EQ (valueField.getParamIndex(), KVP.bandTimingValue[2]);
}

//==============================================================================
// A point added with a double click shows its dot like the other handles (also a band that was
// never on the curve since the editor opened); a value box takes what is typed after a click or
// a double click on it (the double click selects the whole value).
TEST_F (PanelOnDisplay, AnAddedPointShowsItsDotAndAValueBoxTakesWhatIsTypedAfterADoubleClick)
{
    auto& p = panel();
    auto& timing = p.m_timing_editor;
    click (centre (p.m_timing_curve_button));
    settle();
    ASSERT_FALSE (timing.getHandle (0)->isActive());

    // The pointer rests over the plot: the Timing handles fade in.
    const auto spot = inPlot (timing, {0.7f, 0.6f});
    send (spot);
    auto fadesDone = [&]
    {
        for (int i = 0; i < 30; ++i)
        {
            p.timerCallbackDerived();
            for (auto& h : timing.m_stack->handles)
                h->getAsset()->getFade().timerCallback();
        }
    };
    fadesDone();
    ASSERT_EQ (timing.getHandle (2)->getAsset()->getAlpha(), 1.0f);

    click (spot, 2);
    settle();
    ASSERT_TRUE (timing.getHandle (0)->isActive());
    fadesDone();
    EXPECT_EQ (timing.getHandle (0)->getAsset()->getAlpha(), 1.0f);
    EXPECT_TRUE (timing.getHandle (0)->isShowing());

    // The Width value box: a click opens its editor, typing and Return set the value.
    auto* box = valueBoxOf (*p.m_width_slider.sliders.front().slider);
    ASSERT_NE (box, nullptr);
    for (const int clicks : {1, 2})
    {
        SCOPED_TRACE (clicks);
        click (centre (*box), clicks);
        settle();
        const juce::String typed (clicks == 1 ? "2.5" : "-1.5");
        for (const auto c : typed)
            key (juce::KeyPress (c, {}, c));
        key (juce::KeyPress (juce::KeyPress::returnKey));
        settle();
        EXPECT_EQ (param (KVP.width).getValueText(), typed);
    }
}

// A window manager that focuses the host's window at every click moves the X focus out of the
// editor's window and back around the click, so the window's focus-out and focus-in reach the
// editor on either side of the double click that opens a value box. The field opened in
// between keeps the focus, and what is typed reaches it.
TEST_F (PanelOnDisplay, AValueBoxOpenedWhileTheWindowsFocusWasAwayKeepsWhatIsTyped)
{
    auto& p = panel();
    auto* peer = editor->getPeer();
    p.grabKeyboardFocus();
    ASSERT_TRUE (p.hasKeyboardFocus (false));

    auto* box = valueBoxOf (*p.m_width_slider.sliders.front().slider);
    ASSERT_NE (box, nullptr);

    peer->handleFocusLoss();
    click (centre (*box), 2);
    peer->handleFocusGain();
    EXPECT_FALSE (p.hasKeyboardFocus (false)) << "the panel, focused before, did not take it back";
    for (const auto c : juce::String ("2.5"))
        key (juce::KeyPress (c, {}, c));
    key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (param (KVP.width).getValueText(), "2.5");
}
