// The curve editors' logic units: the master knob's arithmetic, the edit-state machine that
// keeps an edit's echo from driving the other side, and the panel's curve emphasis.

#include "KVP.h"
#include "LumbraEditor.h"
#include "MessagePump.h"
#include "UberParamManager.h"
#include "curves/KV_CurveEditState.h"
#include "curves/KV_CurveEmphasis.h"
#include "curves/KV_MasterCoupling.h"
#include "themes/Themes.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <optional>
#include <vector>

namespace
{
constexpr float NONE = -1.0f; // an inactive band in the tables below

struct CouplingCase
{
    const char* what;
    std::vector<float> stored; // NONE: inactive
    float master;
    bool proportional;
    std::vector<float> expected; // NONE: not written
};

TEST (MasterCoupling, MapsTheKnobOntoTheActiveHandles)
{
    const CouplingCase cases[] = {
        {"one handle, offset", {0.3f}, 0.55f, false, {0.55f}},
        {"one handle, offset to 0", {0.3f}, 0.0f, false, {0.0f}},
        {"one handle, factor 2", {0.3f}, 0.6f, true, {0.6f}},
        {"offset clamps and spreads", {0.9f, 0.5f}, 0.9f, false, {1.0f, 0.8f}},
        {"offset back restores", {0.9f, 0.5f}, 0.7f, false, {0.9f, 0.5f}},
        {"factor capped, re-centred, clamped", {0.2f, 0.8f}, 0.9f, true, {0.8f, 1.0f}},
        {"factor from an all-zero curve", {0.0f, 0.0f, 0.0f}, 0.4f, true, {0.4f, 0.4f, 0.4f}},
        {"factor to 0", {0.2f, 0.5f, 0.9f}, 0.0f, true, {0.0f, 0.0f, 0.0f}},
        {"factor to 1", {0.2f, 0.5f, 0.9f}, 1.0f, true, {1.0f, 1.0f, 1.0f}},
        {"offset to 1", {0.1f, 0.5f, 0.95f}, 1.0f, false, {1.0f, 1.0f, 1.0f}},
        {"offset to 0", {0.1f, 0.5f, 0.95f}, 0.0f, false, {0.0f, 0.0f, 0.0f}},
        {"inactive bands untouched", {0.9f, NONE, 0.5f, NONE}, 0.9f, false, {1.0f, NONE, 0.8f, NONE}},
        {"inactive stored values not read", {NONE, 0.3f}, 0.6f, true, {NONE, 0.6f}},
        {"spread over several passes", {0.95f, 0.9f, 0.1f}, 0.95f, false, {1.0f, 1.0f, 0.85f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int n = (int)c.stored.size();
        bool active[16];
        float stored[16];
        float out[16];
        for (int k = 0; k < n; ++k)
        {
            active[k] = c.stored[(size_t)k] != NONE;
            stored[k] = active[k] ? c.stored[(size_t)k] : 7.0f;
            out[k] = NONE;
        }
        ASSERT_TRUE (master_coupling::valuesFromMaster (stored, active, n, c.master, c.proportional, out));
        float sum = 0.0f;
        int count = 0;
        for (int k = 0; k < n; ++k)
        {
            EXPECT_NEAR (out[k], c.expected[(size_t)k], 1.0e-6f) << "band " << k;
            if (active[k])
            {
                EXPECT_GE (out[k], 0.0f);
                EXPECT_LE (out[k], 1.0f);
                sum += out[k];
                ++count;
            }
        }
        EXPECT_NEAR (sum / (float)count, c.master, 1.0e-6f);
    }
}

TEST (MasterCoupling, NothingActiveNothingChanges)
{
    const float stored[] = {0.2f, 0.4f};
    const bool active[] = {false, false};
    float out[] = {NONE, NONE};
    float mean = 0.5f;
    EXPECT_FALSE (master_coupling::valuesFromMaster (stored, active, 2, 0.7f, false, out));
    EXPECT_FALSE (master_coupling::meanOfActive (stored, active, 2, mean));
    EXPECT_EQ (out[0], NONE);
    EXPECT_EQ (mean, 0.5f);

    const bool some[] = {false, true};
    ASSERT_TRUE (master_coupling::meanOfActive (stored, some, 2, mean));
    EXPECT_FLOAT_EQ (mean, 0.4f);
}

// Every master value over a grid of curves, both modes: in range, mean kept where reachable.
TEST (MasterCoupling, StaysInRangeForEveryKnobValue)
{
    const std::vector<std::vector<float>> curves = {
        {0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.72f, 0.75f},
        {0.0f, 1.0f, 0.5f, 0.999f, 0.001f, 0.3f, 0.8f, 0.2f},
        {1.0f, 1.0f, 1.0f},
    };
    for (const auto& curve : curves)
        for (bool proportional : {false, true})
            for (int step = 0; step <= 100; ++step)
            {
                const float master = (float)step / 100.0f;
                const int n = (int)curve.size();
                bool active[16];
                float out[16];
                std::fill (active, active + n, true);
                ASSERT_TRUE (master_coupling::valuesFromMaster (curve.data(), active, n, master, proportional, out));
                float sum = 0.0f;
                for (int k = 0; k < n; ++k)
                {
                    ASSERT_GE (out[k], 0.0f);
                    ASSERT_LE (out[k], 1.0f);
                    sum += out[k];
                }
                EXPECT_NEAR (sum / (float)n, master, 2.0e-6f)
                    << "master " << master << " proportional " << proportional;
            }
}

//==============================================================================
struct ManualTimer : juce::Timer
{
    void timerCallback() override {}
};

struct ShiftHeld
{
    explicit ShiftHeld (bool held)
    {
        juce::ModifierKeys::currentModifiers =
            held ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    }
    ~ShiftHeld() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

TEST (CurveEditState, SortsChangesByTheirReasons)
{
    using C = KV_CurveEditState::ChangeClass;
    const std::pair<unsigned int, C> cases[] = {
        {FROM_UI, C::User},   {FROM_UI | FROM_HOST, C::User},     {FROM_UI | LOAD_STATE, C::User},
        {FROM_HOST, C::Host}, {FROM_HOST | LOAD_STATE, C::Reset}, {LOAD_STATE, C::Reset},
        {0u, C::Reset},       {RESET_PRESET_FROM_UI, C::Reset},   {SET_AB_FROM_UI, C::Reset},
    };
    for (const auto& [reasons, expected] : cases)
        EXPECT_EQ (KV_CurveEditState::classify (reasons), expected) << std::hex << reasons;
}

enum class Event
{
    Handles,
    MasterUser,
    MasterHost,
    BandHost
};

// Every source against every event: accepted only from idle or from its own source, and an
// accepted change (re)starts the 100 ms hold.
TEST (CurveEditState, AcceptsOnlyItsOwnSourceOrIdle)
{
    const int sourceOf[] = {KV_CurveEditState::HANDLES_FROM_USER, KV_CurveEditState::MASTER_FROM_USER,
                            KV_CurveEditState::MASTER_FROM_HOST, KV_CurveEditState::BANDS_FROM_HOST};
    const Event events[] = {Event::Handles, Event::MasterUser, Event::MasterHost, Event::BandHost};
    for (int from = 0; from <= 4; ++from)
        for (int e = 0; e < 4; ++e)
        {
            ShiftHeld shift (false);
            ManualTimer timer;
            KV_CurveEditState state (timer);
            state.m_change_source = from;
            bool accepted = false;
            switch (events[e])
            {
                case Event::Handles:
                    accepted = state.acceptHandleEdit();
                    break;
                case Event::MasterUser:
                    accepted = state.acceptMasterFromUser().accepted;
                    break;
                case Event::MasterHost:
                    accepted = state.acceptMasterFromHost();
                    break;
                case Event::BandHost:
                    accepted = state.acceptBandFromHost();
                    break;
            }
            const bool expected = from == 0 || from == sourceOf[e];
            EXPECT_EQ (accepted, expected) << "from " << from << " event " << e;
            EXPECT_EQ (state.m_change_source, expected ? sourceOf[e] : from);
            EXPECT_EQ (timer.isTimerRunning(), expected);
            EXPECT_EQ (timer.getTimerInterval(), expected ? 100 : 0);
            // The hold ends when the timer fires (no Shift gesture) or at an external reset.
            if (e % 2 == 0)
                EXPECT_FALSE (state.timerFired());
            else
                state.externalReset();
            EXPECT_EQ (state.m_change_source, 0);
            EXPECT_FALSE (timer.isTimerRunning());
        }
}

TEST (CurveEditState, ShiftGestureTakesItsSnapshotsAndPollsForTheRelease)
{
    ManualTimer timer;
    KV_CurveEditState state (timer);
    {
        ShiftHeld shift (true);
        auto first = state.acceptMasterFromUser();
        EXPECT_TRUE (first.accepted && first.proportional && first.takeSnapshot);
        EXPECT_EQ (timer.getTimerInterval(), 50); // 20 Hz after the first Shift change
        auto second = state.acceptMasterFromUser();
        EXPECT_TRUE (second.accepted && second.proportional);
        EXPECT_FALSE (second.takeSnapshot);
        EXPECT_EQ (timer.getTimerInterval(), 100);
        // Held: the timer keeps polling and the knob keeps the curve.
        EXPECT_FALSE (state.timerFired());
        EXPECT_TRUE (timer.isTimerRunning());
        EXPECT_EQ (state.m_change_source, KV_CurveEditState::MASTER_FROM_USER);
        EXPECT_FALSE (state.acceptHandleEdit());
        EXPECT_TRUE (state.storesBandValues() == false);
    }
    // Released: one refresh of the remembered values, then idle.
    EXPECT_TRUE (state.timerFired());
    EXPECT_EQ (state.m_change_source, 0);
    EXPECT_FALSE (state.m_snapshot_taken || state.m_master_gesture);
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_TRUE (state.storesBandValues());

    // A plain gesture takes no snapshot and refreshes nothing at its end.
    auto plain = state.acceptMasterFromUser();
    EXPECT_TRUE (plain.accepted);
    EXPECT_FALSE (plain.proportional || plain.takeSnapshot);
    EXPECT_FALSE (state.timerFired());
    EXPECT_EQ (state.m_change_source, 0);
}

TEST (CurveEditState, ExternalResetKeepsTheGestureFlags)
{
    ShiftHeld shift (true);
    ManualTimer timer;
    KV_CurveEditState state (timer);
    state.acceptMasterFromUser();
    state.externalReset();
    EXPECT_EQ (state.m_change_source, 0);
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_TRUE (state.m_snapshot_taken && state.m_master_gesture);
    EXPECT_TRUE (state.acceptHandleEdit());
}

//==============================================================================
TEST (CurveEmphasis, DecidesHandlesAndLinePerEditor)
{
    struct Case
    {
        const char* what;
        curve_emphasis::PanelState panel;
        curve_emphasis::EditorState editor;
        float alpha;
        bool bright;
    };
    using P = curve_emphasis::PanelState;
    using E = curve_emphasis::EditorState;
    const Case cases[] = {
        {"outside, idle", P{0, true, false, false}, E{0, true, false, false}, 0.0f, false},
        {"inside, selected", P{1, true, true, false}, E{1, true, false, false}, 1.0f, true},
        {"inside, not selected", P{1, true, true, false}, E{0, true, false, false}, 0.0f, false},
        {"inside, Target not selected", P{1, true, true, false}, E{2, true, false, false}, 0.0f, false},
        {"master drag outside", P{2, true, false, true}, E{2, true, false, false}, 0.0f, true},
        {"master drag inside", P{2, true, true, true}, E{2, true, false, false}, 0.0f, true},
        {"field drag", P{0, true, true, false}, E{0, true, true, false}, 0.0f, true},
        {"Active off, inside", P{0, false, true, false}, E{0, true, false, false}, 0.3f, false},
        {"busy, not selected", P{0, true, false, false}, E{2, true, false, true}, 1.0f, true},
        {"busy while Active off", P{0, false, false, false}, E{2, true, false, true}, 0.3f, false},
        {"busy with a field drag", P{0, true, true, false}, E{0, true, true, true}, 0.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto d = curve_emphasis::decide (c.panel, c.editor);
        EXPECT_TRUE (d.fadeHandles);
        EXPECT_FLOAT_EQ (d.handleAlpha, c.alpha);
        EXPECT_EQ (d.lineBright, c.bright);
    }
    EXPECT_FALSE (curve_emphasis::decide (P{0, true, true, false}, E{0, false, false, false}).fadeHandles);
}

// The panel's tick through its pointer seam: the selected curve's line brightens while the
// pointer is over the curve area and dims again outside it; a steady state starts no fade.
TEST (CurveEmphasis, PanelTickFadesLinesByPointerAndSelection)
{
    auto processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor{dynamic_cast<LumbraEditor*> (processor->createEditor())};
    auto& panel = editor->getMainComponent();
    editor->getUiState().checkForUpdates();

    juce::Point<int> pointer{-10, -10};
    panel.pointerPosition = [&] { return pointer; };
    const auto area = panel.m_depth_editor.getBounds();
    ASSERT_FALSE (area.isEmpty());
    const int selected = (int)processor->m_paramManager.getValue (KVP.curve_selection);

    auto lineOf = [&] (int index) -> VE_RovadoraRirorivudLine&
    {
        return index == 0   ? panel.m_depth_editor.m_line
               : index == 1 ? panel.m_timing_editor.m_line
                            : panel.m_target_editor.m_line;
    };
    struct Step
    {
        juce::Point<int> at;
        bool selectedBright;
    };
    const Step steps[] = {
        {{-10, -10}, false},
        {area.getTopLeft(), true}, // left and top edges are inside
        {area.getCentre(), true},
        {area.getBottomRight(), false}, // right and bottom edges are not
        {{area.getRight(), area.getY()}, false},
    };
    const bool on = panel.m_active_button.getValue() != 0;
    for (const auto& step : steps)
    {
        pointer = step.at;
        panel.timerCallbackDerived();
        for (int index = 0; index < 3; ++index)
        {
            auto& line = lineOf (index);
            const bool bright = on && index == selected && step.selectedBright;
            // The fade runs towards the decided end; a second tick restarts nothing.
            EXPECT_EQ (line.isFading() || line.getAlpha() == (bright ? 1.0f : 0.3f), true);
            const auto alphaBefore = line.getAlpha();
            panel.timerCallbackDerived();
            EXPECT_EQ (line.getAlpha(), alphaBefore) << "index " << index;
        }
    }
    editor.reset();
}

} // namespace

namespace
{
struct HostValues : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values.push_back ({index, value});
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<std::pair<int, float>> values;
};

// Opening the editor shows the parameters and writes none of them back.
TEST (CurveEditing, OpeningTheEditorWritesNothing)
{
    auto processor = std::make_unique<LumbraProcessor>();
    HostValues host;
    processor->addListener (&host);
    std::unique_ptr<LumbraEditor> editor{dynamic_cast<LumbraEditor*> (processor->createEditor())};
    editor->getUiState().checkForUpdates();
    lumbra_pump::pump (50);
    for (auto& [index, value] : host.values)
        ADD_FAILURE() << "wrote "
                      << "index " << index << " = " << std::setprecision (10) << value;
    processor->removeListener (&host);
    editor.reset();
}
} // namespace

namespace
{
// A processor with its open editor; the Timing curve's editor, ticked and pumped by hand. The
// curve editors' holds run on timers of the test's own, which do nothing when they fire: a hold
// ends only where the test ends it (`settle`, `timerCallback`), however long a pump takes. The
// editor's refresh tick is stopped and the test polls in its place (`poll`): where a real tick
// falls between a step and the deliveries of its writes is the machine's choice, and the test
// chooses it instead (`dragWithATickFirst`).
struct Editing : ::testing::Test
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor{dynamic_cast<LumbraEditor*> (processor->createEditor())};
    HostValues host;
    ManualTimer holds[3];

    Editing()
    {
        editor->stopRefresh();
        panel().m_depth_editor.holdOn (holds[0]);
        timing().holdOn (holds[1]);
        panel().m_target_editor.holdOn (holds[2]);
        poll();
        pump();
        processor->addListener (&host);
    }
    ~Editing() override
    {
        processor->removeListener (&host);
        editor.reset();
    }

    KV_Lumbra_Main_Component& panel() { return editor->getMainComponent(); }
    KV_Lumbra_Timing_Drag_Component& timing() { return panel().m_timing_editor; }
    VE_RovadoraRirorivud& handle (int k) { return *timing().getHandle (k); }
    float normalised (int index) { return processor->getParamManager()[index]->getNormalizedValue(); }
    void poll() { editor->getUiState().checkForUpdates(); }
    static void pump() { lumbra_pump::pump (30); }
    void fromHost (int index, float value)
    {
        processor->m_paramManager.setParameterFromHost (index, value);
        poll();
    }
    /** Every Timing band active at the given values (as the host sets them), then idle. */
    void activeBands (std::vector<float> values)
    {
        for (int k = 0; k < 8; ++k)
        {
            fromHost (KVP.bandTimingActive[(size_t)k], k < (int)values.size() ? 1.0f : 0.0f);
            if (k < (int)values.size())
                fromHost (KVP.bandTimingValue[(size_t)k], values[(size_t)k]);
        }
        settle();
    }
    /** The echoes of the editor's writes come back while its source holds; then the hold ends. */
    void settle()
    {
        pump();
        poll();
        timing().timerCallback();
        pump();
        poll();
        host.values.clear();
    }
    /** A mouse move of handle k to (x, y), as the handle reports it. */
    void drag (int k, float x, float y, bool group = false)
    {
        handle (k).setParam (x, y, false);
        timing().dcValueChanged (&handle (k), group, true);
        pump();
    }
    /** The same, with the editor's refresh tick queued before the deliveries of its writes (it
        came due while the move was handled). */
    void dragWithATickFirst (int k, float x, float y)
    {
        handle (k).setParam (x, y, false);
        timing().dcValueChanged (&handle (k), false, true);
        poll();
        pump();
    }
};

// A drag writes its band while idle or editing handles; while the knob or the host drives it
// writes nothing, leaves the curve and puts the handle back at its band's values.
TEST_F (Editing, DragsWriteOrArePutBackByTheEditState)
{
    activeBands ({0.2f, 0.4f, 0.6f});
    for (int source = 0; source <= 4; ++source)
    {
        SCOPED_TRACE (source);
        const float freqBefore = normalised (KVP.bandTimingFreq[1]), valueBefore = normalised (KVP.bandTimingValue[1]);
        const auto lineBefore = timing().m_line.getPoints();
        timing().m_change_source = source;
        drag (1, 0.7f, 0.3f);
        const bool accepted = source == 0 || source == 2;
        if (accepted)
        {
            EXPECT_NEAR (normalised (KVP.bandTimingFreq[1]), 0.7f, 0.01f);
            EXPECT_NEAR (normalised (KVP.bandTimingValue[1]), 0.7f, 0.01f);
            EXPECT_EQ (timing().m_change_source, KV_CurveEditState::HANDLES_FROM_USER);
            EXPECT_TRUE (holds[1].isTimerRunning()) << "held until the hold's timer fires";
            EXPECT_NEAR (timing().m_stored_values[1], 0.7f, 1.0e-6f);
            EXPECT_NEAR (normalised (KVP.timing), (0.2f + 0.7f + 0.6f) / 3.0f, 0.02f) << "master follows the mean";
            EXPECT_EQ (host.values.size(), 3u) << "Frequency, Value and the master";
        }
        else
        {
            EXPECT_EQ (normalised (KVP.bandTimingFreq[1]), freqBefore);
            EXPECT_EQ (normalised (KVP.bandTimingValue[1]), valueBefore);
            EXPECT_EQ (timing().m_line.getPoints(), lineBefore);
            EXPECT_NEAR (handle (1).getParam().x, valueBefore, 1.0e-6f);
            EXPECT_NEAR (handle (1).getParam().y, 1.0f - freqBefore, 1.0e-6f);
            EXPECT_EQ (timing().m_change_source, source);
            EXPECT_TRUE (host.values.empty());
        }
        timing().timerCallback();
        poll();
        pump();
        // Dragging back to where the band was writes it again.
        host.values.clear();
        drag (1, 0.4f, 0.5f);
        EXPECT_NEAR (normalised (KVP.bandTimingValue[1]), 0.4f, 0.01f);
        timing().timerCallback();
        poll();
        pump();
        host.values.clear();
    }
}

TEST_F (Editing, GroupDragsWriteEveryBandAndASingleSelectionFeedsTheFields)
{
    fromHost (KVP.curve_selection, 0.5f); // Timing: its editor has the fields
    activeBands ({0.2f, 0.4f, 0.6f});
    auto& freqField = panel().m_handle_freq_field;
    auto& valueField = panel().m_handle_value_field;

    handle (0).setState (VE_RovadoraRirorivud::Selected);
    handle (2).setState (VE_RovadoraRirorivud::Selected);
    timing().dcStackSelectionChanged (timing().m_stack.get());
    EXPECT_EQ (freqField.getParamIndex(), -1);
    drag (0, 0.3f, 0.1f);
    drag (2, 0.7f, 0.2f, true);
    EXPECT_NEAR (normalised (KVP.bandTimingFreq[0]), 0.9f, 0.01f);
    EXPECT_NEAR (normalised (KVP.bandTimingValue[0]), 0.3f, 0.01f);
    EXPECT_NEAR (normalised (KVP.bandTimingFreq[2]), 0.8f, 0.01f);
    EXPECT_NEAR (normalised (KVP.bandTimingValue[2]), 0.7f, 0.01f);
    EXPECT_EQ (freqField.getParamIndex(), -1);

    handle (0).setState (VE_RovadoraRirorivud::Normal);
    timing().dcStackSelectionChanged (timing().m_stack.get());
    ASSERT_EQ (valueField.getParamIndex(), KVP.bandTimingValue[2]);
    drag (2, 0.55f, 0.25f);
    EXPECT_NEAR (freqField.getValue(), 0.75f, 0.01f);
    EXPECT_NEAR (valueField.getValue(), 0.55f, 0.01f);
}

// Values typed into the Value field one after the other, or a drag of the field in quick steps
// (the watcher's tick falling between some of them), move the selected handle: the knob and the
// master parameter hold the mean of the active handles with the field's last value, once its
// report has come back and still after the hold.
TEST_F (Editing, TheMasterFollowsWhatTheValueFieldSets)
{
    fromHost (KVP.curve_selection, 0.5f); // Timing: its editor has the fields
    auto& field = panel().m_handle_value_field;
    auto& slider = *field.sliders.front().slider;
    const int band = KVP.bandTimingValue[1];
    struct Case
    {
        const char* what;
        bool typed;
        std::vector<float> values; // typed one after the other, or the steps of one drag
    };
    const Case cases[] = {
        {"typed values", true, {0.3f, 0.8f}},
        {"a drag in quick steps", false, {0.5f, 0.65f, 0.75f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        activeBands ({0.2f, 0.4f, 0.6f});
        handle (1).setState (VE_RovadoraRirorivud::Selected);
        timing().dcStackSelectionChanged (timing().m_stack.get());
        ASSERT_EQ (field.getParamIndex(), band);
        auto expectTheMean = [&] (float x, const char* when)
        {
            SCOPED_TRACE (when);
            EXPECT_NEAR (normalised (band), x, 0.01f);
            EXPECT_EQ (handle (1).getParam().x, normalised (band));
            const float mean = (0.2f + normalised (band) + 0.6f) / 3.0f;
            EXPECT_NEAR ((float)panel().m_timing_knob.getValue(), mean, 1.0e-6f) << "the knob";
            EXPECT_NEAR (normalised (KVP.timing), mean, 1.0e-6f) << "the master parameter";
        };
        if (c.typed)
        {
            auto* box = field.findTextBoxLabel (0);
            ASSERT_NE (box, nullptr);
            for (const float x : c.values)
            {
                box->setText (processor->getParamManager()[band]->normalizedToText (x), juce::sendNotificationSync);
                poll();
                pump();
                expectTheMean (x, "after its report");
            }
        }
        else
        {
            {
                juce::Slider::ScopedDragNotification gesture (slider);
                for (size_t i = 0; i < c.values.size(); ++i)
                {
                    slider.setValue (c.values[i], juce::sendNotificationSync);
                    if (i + 1 < c.values.size())
                    {
                        poll();
                        pump();
                    }
                }
            }
            poll();
            pump();
            expectTheMean (c.values.back(), "after its report");
        }
        settle();
        expectTheMean (c.values.back(), "after the hold");
    }
}

// A refresh tick between a move and the deliveries of its writes reports the move before
// (not reported yet, the parameters still hold it): the handle, the fields and the knob keep the
// newer values, which then reach the parameters.
TEST_F (Editing, ATickBeforeAMovesDeliveriesLosesNothing)
{
    fromHost (KVP.curve_selection, 0.5f);
    activeBands ({0.2f, 0.4f, 0.6f});
    handle (1).setState (VE_RovadoraRirorivud::Selected);
    timing().dcStackSelectionChanged (timing().m_stack.get());
    ASSERT_EQ (panel().m_handle_value_field.getParamIndex(), KVP.bandTimingValue[1]);

    drag (1, 0.3f, 0.2f);
    dragWithATickFirst (1, 0.5f, 0.4f);
    for (const bool echoed : {false, true})
    {
        SCOPED_TRACE (echoed ? "after the echo" : "after the deliveries");
        EXPECT_NEAR (normalised (KVP.bandTimingFreq[1]), 0.6f, 0.01f);
        EXPECT_NEAR (normalised (KVP.bandTimingValue[1]), 0.5f, 0.01f);
        EXPECT_NEAR (normalised (KVP.timing), (0.2f + 0.5f + 0.6f) / 3.0f, 0.02f);
        EXPECT_NEAR (panel().m_handle_freq_field.getValue(), 0.6f, 0.01f);
        EXPECT_NEAR (panel().m_handle_value_field.getValue(), 0.5f, 0.01f);
        EXPECT_NEAR (handle (1).getParam().x, 0.5f, 0.01f);
        EXPECT_NEAR (handle (1).getParam().y, 0.4f, 0.01f);
        EXPECT_NEAR (timing().m_stored_values[1], 0.5f, 0.01f);
        settle();
    }
}

TEST_F (Editing, AddsAndDeletesPointsWithinTheLimits)
{
    auto& e = timing();
    // Every band active: a double click on the free area adds nothing.
    activeBands ({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
    e.dcStackRequestAddPoint (e.m_stack.get(), {0.5f, 0.5f});
    pump();
    EXPECT_TRUE (host.values.empty());

    // One active band: it cannot be deleted.
    activeBands ({0.5f});
    e.dcStackRequestDelete (e.m_stack.get(), &handle (0));
    pump();
    EXPECT_TRUE (handle (0).isActive());
    EXPECT_TRUE (host.values.empty());

    // An added point takes the lowest inactive band: Active 1, Frequency 1 - y, Value x.
    const float masterBefore = normalised (KVP.timing);
    e.dcStackRequestAddPoint (e.m_stack.get(), {0.65f, 0.25f});
    pump();
    EXPECT_TRUE (handle (1).isActive());
    EXPECT_EQ (normalised (KVP.bandTimingActive[1]), 1.0f);
    EXPECT_NEAR (normalised (KVP.bandTimingFreq[1]), 0.75f, 0.01f);
    EXPECT_NEAR (normalised (KVP.bandTimingValue[1]), 0.65f, 0.01f);
    EXPECT_EQ (e.m_stored_values[1], 0.65f);
    EXPECT_NE (masterBefore, (0.5f + 0.65f) / 2.0f);
    EXPECT_NEAR (normalised (KVP.timing), (0.5f + 0.65f) / 2.0f, 1.0e-6f) << "the master follows the handles";
    settle();

    // A double click on a handle arrives twice (stack and handle): one deletion, of the Active
    // parameter only; the master follows the handle left.
    e.dcStackRequestDelete (e.m_stack.get(), &handle (1));
    e.dcRequestDelete (&handle (1));
    pump();
    EXPECT_FALSE (handle (1).isActive());
    EXPECT_EQ (normalised (KVP.bandTimingActive[1]), 0.0f);
    ASSERT_EQ (host.values.size(), 2u);
    EXPECT_EQ (host.values[0], (std::pair<int, float> (KVP.bandTimingActive[1], 0.0f)));
    EXPECT_EQ (host.values[1].first, KVP.timing);
    EXPECT_NEAR (host.values[1].second, 0.5f, 1.0e-6f);
}

// Changes from the host and resets: the handles follow, the stored values and the master by
// who drives.
TEST_F (Editing, ParameterChangesMoveHandlesStoredValuesAndMaster)
{
    auto& e = timing();
    activeBands ({0.2f, 0.4f});

    // Host automation of a band Value: the handle moves, its stored value and the master follow.
    fromHost (KVP.bandTimingValue[0], 0.6f);
    pump();
    EXPECT_NEAR (handle (0).getParam().x, 0.6f, 1.0e-6f);
    EXPECT_EQ (e.m_stored_values[0], 0.6f);
    EXPECT_EQ (e.m_change_source, KV_CurveEditState::BANDS_FROM_HOST);
    EXPECT_NEAR (panel().m_timing_knob.getValue(), 0.5f, 0.02f) << "the knob shows the mean";
    const float masterBefore = normalised (KVP.timing);
    settle();
    EXPECT_EQ (normalised (KVP.timing), masterBefore) << "host automation writes nothing";

    // During master automation a band Value moves its handle but not its stored value.
    fromHost (KVP.timing, 0.7f);
    EXPECT_EQ (e.m_change_source, KV_CurveEditState::MASTER_FROM_HOST);
    const float stored = e.m_stored_values[1];
    fromHost (KVP.bandTimingValue[1], 0.9f);
    EXPECT_NEAR (handle (1).getParam().x, 0.9f, 1.0e-6f);
    EXPECT_EQ (e.m_stored_values[1], stored);
    settle();

    // A state load during a master gesture: idle at once; the state gave the master its own
    // value, which the knob keeps showing, and nothing is written.
    const float knob = (float)panel().m_timing_knob.getValue();
    e.m_change_source = KV_CurveEditState::MASTER_FROM_USER;
    holds[1].startTimer (100);
    e.parameterChanged (KVP.bandTimingValue[0], 0.1f, LOAD_STATE | FROM_HOST);
    EXPECT_EQ (e.m_change_source, 0);
    EXPECT_FALSE (holds[1].isTimerRunning());
    EXPECT_EQ (panel().m_timing_knob.getValue(), knob);
    pump();
    EXPECT_TRUE (host.values.empty());

    // An undo or redo brings no master value: the master follows the handles as a handle edit,
    // whose echo drives nothing, also when it comes after the edit state's hold has ended (a
    // busy message thread), while the stored values still hold what the host's master
    // automation left.
    settle();
    const float first = normalised (KVP.bandTimingValue[0]);
    processor->setParameterNotifyingHost (KVP.bandTimingValue[0], 0.3f);
    settle();
    for (const bool lateEcho : {false, true})
        for (bool (UberParamManager::*step)() : {&UberParamManager::undo, &UberParamManager::redo})
        {
            SCOPED_TRACE (lateEcho ? "echo after the hold" : "echo within the hold");
            ASSERT_TRUE ((processor->m_paramManager.*step)());
            poll();
            EXPECT_EQ (e.m_change_source, KV_CurveEditState::HANDLES_FROM_USER);
            if (lateEcho)
                e.timerCallback();
            pump();
            const float x = step == &UberParamManager::undo ? first : 0.3f;
            EXPECT_NEAR (handle (0).getParam().x, x, 1.0e-6f);
            EXPECT_NEAR (normalised (KVP.timing), (x + handle (1).getParam().x) / 2.0f, 1.0e-6f);
            settle();
            EXPECT_NEAR (handle (1).getParam().x, 0.9f, 1.0e-6f);
        }
}

// The master knob from the user: a plain gesture offsets from the stored curve and turning
// back restores it; a Shift gesture scales and re-takes the stored values after Shift goes.
TEST_F (Editing, MasterGesturesOffsetOrScaleTheCurve)
{
    auto& e = timing();
    activeBands ({0.9f, 0.5f});
    e.parameterChanged (KVP.timing, 0.9f, FROM_UI);
    EXPECT_NEAR (handle (0).getParam().x, 1.0f, 1.0e-6f);
    EXPECT_NEAR (handle (1).getParam().x, 0.8f, 1.0e-6f);
    e.parameterChanged (KVP.timing, 0.7f, FROM_UI);
    EXPECT_NEAR (handle (0).getParam().x, 0.9f, 1.0e-6f);
    EXPECT_NEAR (handle (1).getParam().x, 0.5f, 1.0e-6f);
    EXPECT_EQ (e.m_stored_values[0], 0.9f);
    settle();
    activeBands ({0.2f, 0.8f});
    {
        ShiftHeld shift (true);
        e.parameterChanged (KVP.timing, 0.9f, FROM_UI);
        EXPECT_TRUE (e.m_master_gesture);
        EXPECT_NEAR (handle (0).getParam().x, 0.8f, 1.0e-5f);
        EXPECT_NEAR (handle (1).getParam().x, 1.0f, 1.0e-5f);
        e.timerCallback();
        EXPECT_EQ (e.m_change_source, KV_CurveEditState::MASTER_FROM_USER);
    }
    e.timerCallback();
    EXPECT_EQ (e.m_change_source, 0);
    EXPECT_NEAR (e.m_stored_values[0], 0.8f, 1.0e-5f);
}
} // namespace

namespace
{
// With handles: only the selected curve's handles fade in under the pointer; Active off shows
// them at 0.3 with the line dimmed.
TEST_F (Editing, EmphasisShowsOnlyTheSelectedCurvesHandles)
{
    auto& p = panel();
    fromHost (KVP.curve_selection, 0.5f); // Timing
    ASSERT_EQ ((int)processor->m_paramManager.getValue (KVP.curve_selection), 1);
    p.pointerPosition = [&] { return p.m_depth_editor.getBounds().getCentre(); };
    const bool on = p.m_active_button.getValue() != 0;
    ASSERT_TRUE (on);
    p.timerCallbackDerived();
    auto target = [] (auto& editor)
    {
        for (auto& h : editor.m_stack->handles)
            if (h->isActive())
                return h->getAsset()->getTargetAlpha();
        return -1.0f;
    };
    EXPECT_EQ (target (p.m_timing_editor), 1.0f);
    EXPECT_EQ (target (p.m_depth_editor), 0.0f);
    EXPECT_EQ (target (p.m_target_editor), 0.0f);

    fromHost (KVP.active, 0.0f);
    ASSERT_EQ (p.m_active_button.getValue(), 0);
    ASSERT_EQ ((int)processor->m_paramManager.getValue (KVP.curve_selection), 1);
    p.timerCallbackDerived();
    EXPECT_EQ (target (p.m_timing_editor), 0.3f);
}

TEST_F (Editing, ThemeColoursReachLineAndSelectionOfEachCurve)
{
    auto& p = panel();
    p.m_assets->applyTheme (Themes::createMidnight());
    p.updateThemeColors();
    EXPECT_EQ (p.m_depth_editor.m_line.getColor(), COLORS[LumbraColor::depth]);
    EXPECT_EQ (p.m_timing_editor.m_line.getColor(), COLORS[LumbraColor::timing]);
    EXPECT_EQ (p.m_target_editor.m_line.getColor(), COLORS[LumbraColor::target]);
    EXPECT_EQ (p.m_target_editor.m_stack->getSelectionRectangle().colour, COLORS[LumbraColor::target]);
    EXPECT_NE (COLORS[LumbraColor::depth], Themes::createClassic()[LumbraColor::depth]);
    p.m_assets->applyTheme (Themes::createClassic());
    p.updateThemeColors();
}
} // namespace
