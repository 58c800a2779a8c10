// The curve editors' logic units: the master knob's arithmetic, the edit-state machine that
// keeps an edit's echo from driving the other side, and the panel's curve emphasis.

#include "KVP.h"
#include "LumbraEditor.h"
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
                EXPECT_NEAR (sum / (float)n, master, 2.0e-6f) << "master " << master << " proportional " << proportional;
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
        juce::ModifierKeys::currentModifiers = held ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    }
    ~ShiftHeld() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

TEST (CurveEditState, SortsChangesByTheirReasons)
{
    using C = KV_CurveEditState::ChangeClass;
    const std::pair<unsigned int, C> cases[] = {
        {FROM_UI, C::User},
        {FROM_UI | FROM_HOST, C::User},
        {FROM_UI | LOAD_STATE, C::User},
        {FROM_HOST, C::Host},
        {FROM_HOST | LOAD_STATE, C::Reset},
        {LOAD_STATE, C::Reset},
        {0u, C::Reset},
        {RESET_PRESET_FROM_UI, C::Reset},
        {SET_AB_FROM_UI, C::Reset},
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
                case Event::Handles: accepted = state.acceptHandleEdit(); break;
                case Event::MasterUser: accepted = state.acceptMasterFromUser().accepted; break;
                case Event::MasterHost: accepted = state.acceptMasterFromHost(); break;
                case Event::BandHost: accepted = state.acceptBandFromHost(); break;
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

    auto lineOf = [&] (int index) -> VE_RovadoraRirorivudLine& {
        return index == 0 ? panel.m_depth_editor.m_line : index == 1 ? panel.m_timing_editor.m_line : panel.m_target_editor.m_line;
    };
    struct Step
    {
        juce::Point<int> at;
        bool selectedBright;
    };
    const Step steps[] = {
        {{-10, -10}, false},
        {area.getTopLeft(), true},                                 // left and top edges are inside
        {area.getCentre(), true},
        {area.getBottomRight(), false},                            // right and bottom edges are not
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

TEST (CurveEmphasis, FocusFrameNeedsBothFlags)
{
    auto processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor{dynamic_cast<LumbraEditor*> (processor->createEditor())};
    auto& panel = editor->getMainComponent();
    const auto accent = COLORS[LumbraColor::accent];
    for (int flags = 0; flags < 4; ++flags)
    {
        panel.m_focus_frame_shown = (flags & 1) != 0;
        panel.m_show_focus = (flags & 2) != 0;
        juce::Image image (juce::Image::ARGB, 40, 30, true);
        {
            juce::Graphics g (image);
            panel.paintOverChildren (g);
        }
        const auto corner = image.getPixelAt (0, 0);
        const auto centre = image.getPixelAt (20, 15);
        EXPECT_EQ (centre.getAlpha(), 0) << flags;
        if (flags == 3)
        {
            EXPECT_NEAR (corner.getAlpha(), 153, 2);
            EXPECT_NEAR (corner.getRed(), accent.getRed(), 2);
            EXPECT_NEAR (image.getPixelAt (1, 15).getAlpha(), 153, 2);
            EXPECT_EQ (image.getPixelAt (2, 15).getAlpha(), 0);
        }
        else
        {
            EXPECT_EQ (corner.getAlpha(), 0) << flags;
        }
    }
    editor.reset();
}
} // namespace

namespace
{
struct HostValues : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values.push_back ({index, value}); }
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
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    for (auto& [index, value] : host.values)
        ADD_FAILURE() << "wrote " << "index " << index << " = " << std::setprecision (10) << value;
    processor->removeListener (&host);
    editor.reset();
}
} // namespace
