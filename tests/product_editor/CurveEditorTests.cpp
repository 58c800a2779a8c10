// The three curve editors on their own: handles after init, their assets and listener order,
// the field binding of the one selected handle, the Target plot modes, layout and right clicks.

#include "KVP.h"
#include "KV_Lumbra_Assets.h"
#include "PluginProcessor.h"
#include "assets/KV_AssetManager.h"
#include "curves/KV_Drag_Component_Base.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Bounds = KV_Lumbra_Assets::Bounds;

// Builds a one-click, undragged event by hand, so a test can call a component's handlers directly
// without a window or message loop. The component is both the event's target and its originator,
// so `pos` is in that component's own coordinates.
juce::MouseEvent mouse (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1,
                             false);
}
const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
const juce::ModifierKeys ctrlLeft{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier};
const juce::ModifierKeys right{juce::ModifierKeys::rightButtonModifier};

// Sends a whole click in place. The release drops the mouse buttons but keeps the keys, so a Ctrl
// click still carries Ctrl when the button comes up.
void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
{
    c.mouseDown (mouse (c, at, mods));
    // A right press is sent without its release.
    if (!mods.isRightButtonDown())
        c.mouseUp (mouse (c, at, mods.withoutMouseButtons()));
}

// The panel's part: it owns the editor and the two handle fields (given to the editor, as to
// the selected curve's) and hears right clicks.
template <class Editor>
struct Panel : juce::Component
{
    // Leaves an editor that is initialised, laid out and owns the fields. A `plotMode` of -1 skips
    // `setPlotMode`, but the test is a plain `if` in a template, so every `Editor` used here still
    // has to offer a `setPlotMode` that takes an int.
    explicit Panel (LumbraProcessor& p, int plotMode = -1)
    {
        // Each field needs its slider from the start: the field test below reaches for
        // `sliders.front()`.
        for (auto* field : {&freqField, &valueField})
            field->addSlider (KV_Slider::BarWithTextBox);
        // This comes before `init` so that the handles are first placed in the requested mode
        // rather than moved there afterwards.
        if (plotMode >= 0)
            editor.setPlotMode (plotMode);
        editor.init (&p.m_paramManager, &p, nullptr);
        editor.setCoreBounds (Bounds::selection);
        // The editor is given the addresses of the panel's own fields, which ties their lifetimes
        // together (see the member order below).
        editor.m_freq_field = &freqField;
        editor.m_value_field = &valueField;
        editor.setFieldsOwner (true);
        addAndMakeVisible (editor);
        setSize (639, 584);
        // Sizes the editor at 100 %, the state from which the pixel checks in the tests start.
        editor.setScale (1.0f);
    }

    // Records any press that arrives, whatever its button, in the panel's coordinates. An editor
    // that passed on a left click would therefore show up as an extra entry.
    void mouseDown (const juce::MouseEvent& e) override { rightClicks.push_back (e.getPosition()); }

    // Dereferences the pointer unchecked, so `k` must be a band the editor has and `init` must
    // have run.
    VE_RovadoraRirorivud& handle (int k) { return *editor.getHandle (k); }
    // A press in the middle of handle k.
    void pressHandle (int k, juce::ModifierKeys mods = left)
    {
        press (handle (k), handle (k).getLocalBounds().getCentre().toFloat(), mods);
    }

    // The fields are declared before `editor` because members are destroyed in reverse order: the
    // editor, which holds their addresses, goes first.
    KV_Slider freqField, valueField;
    Editor editor;
    std::vector<juce::Point<int>> rightClicks;
};

// Gives each test a fresh processor and a fresh asset cache, so that no asset made by one test is
// found by name in the next.
struct CurveEditor : ::testing::Test
{
    // The processor's initialiser runs before this body, so the cache is cleared after the
    // processor exists and before a test builds its panels.
    CurveEditor() { KV_AssetManager::deleteInstance(); }
    // Panels are locals of the test bodies and are gone by now; the processor is destroyed only
    // after this body.
    ~CurveEditor() override { KV_AssetManager::deleteInstance(); }
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
};

template <class Editor>
void expectDefaultHandles (Editor& editor, int bands, float step)
{
    // Has to stop here on failure, since the lines below dereference the stack and its handles.
    ASSERT_TRUE (editor.hasHandles());
    ASSERT_EQ ((int)editor.m_stack->handles.size(), bands);
    for (int k = 0; k < bands; ++k)
    {
        auto* h = editor.getHandle (k);
        const auto p = 0.25f + (float)k * step;
        EXPECT_EQ (h->id, k);
        EXPECT_TRUE (h->isActive());
        EXPECT_NEAR (h->getParam().x, p, 1e-6f);
        EXPECT_NEAR (h->getParam().y, p, 1e-6f);
        EXPECT_NEAR (editor.m_stored_values[(size_t)k], p, 1e-6f);
        // Alpha 0 means the handle is in place and active but not drawn yet.
        EXPECT_EQ (h->getAsset()->getAlpha(), 0.0f);
        EXPECT_EQ (h->getState(), VE_RovadoraRirorivud::Normal);
    }
    // The curve must keep at least one point and can have no more than one per band.
    EXPECT_EQ (editor.m_stack->getMinPoints(), 1);
    EXPECT_EQ (editor.m_stack->getMaxPoints(), bands);
}
} // namespace

TEST_F (CurveEditor, InitPlacesEveryHandleOnTheDiagonalInvisibleWithItsStoredValue)
{
    Panel<KV_Lumbra_Timing_Drag_Component> timing (*processor);
    expectDefaultHandles (timing.editor, 8, 0.5f / 7.0f);
    // Handle 1 by number: 0.25 + 0.5 / 7 = 0.3214.
    EXPECT_NEAR (timing.handle (1).getParam().x, 0.3214f, 1e-4f);
    Panel<KV_Lumbra_Depth_Drag_Component> depth (*processor);
    expectDefaultHandles (depth.editor, 12, 0.5f / 11.0f);
    Panel<KV_Lumbra_Target_Drag_Component> target (*processor);
    expectDefaultHandles (target.editor, 8, 0.5f / 7.0f);

    // The line runs through the eight active handles and is dimmed; 1 master + 3 x 8 watched.
    EXPECT_EQ (timing.editor.m_line.getPoints().size(), 8u);
    EXPECT_EQ (timing.editor.m_line.getPoints()[3], timing.handle (3).getParam());
    EXPECT_EQ (timing.editor.m_watched_params.size(), 25u);
    // The same sum with twelve bands: 1 + 3 * 12 = 37.
    EXPECT_EQ (depth.editor.m_watched_params.size(), 37u);
    EXPECT_TRUE (timing.editor.m_watched_params.count (KVP.timing) == 1);
    EXPECT_EQ (timing.editor.m_band_slider_list.size(), 24);
    // The list runs band by band with three sliders each, so entry 4 is band 1, slot 1 (1 * 3 +
    // 1), which is the frequency.
    EXPECT_EQ (timing.editor.m_band_slider_list[4]->getParameterIndex(), KVP.bandTimingFreq[1]);
}

TEST_F (CurveEditor, GivesEachHandleItsOwnAssetNamedByPrefixAndBandInTheCurveColour)
{
    Panel<KV_Lumbra_Timing_Drag_Component> timing (*processor);
    Panel<KV_Lumbra_Depth_Drag_Component> depth (*processor);
    Panel<KV_Lumbra_Target_Drag_Component> target (*processor);
    // Fetched after the panels are built, so this is the instance that their handles filled.
    auto* manager = KV_AssetManager::getInstance();
    struct Case
    {
        VE_RovadoraRirorivud* handle;
        const char* name;
        LumbraColor slot;
    };
    for (const auto& c : {Case{&timing.handle (3), "timing_handle__3", LumbraColor::timing},
                          Case{&depth.handle (11), "depth_handle__11", LumbraColor::depth},
                          Case{&target.handle (0), "target_handle__0", LumbraColor::target}})
    {
        const auto cached = manager->getAsset (c.name);
        ASSERT_NE (cached, nullptr) << c.name;
        // Compares pointers, not contents: the handle must use the very asset that is cached under
        // its name.
        EXPECT_EQ (cached.get(), c.handle->getAsset()) << c.name;
        EXPECT_EQ (cached->getNumStacks(), 3) << c.name;
    }
    // Sharing one asset would also make the handles share its alpha, so two handles of one curve
    // must differ here.
    EXPECT_NE (timing.handle (0).getAsset(), timing.handle (1).getAsset());
    EXPECT_EQ (timing.editor.m_stack->getSelectionRectangle().colour, COLORS[LumbraColor::timing]);

    // The handle's size follows the asset at every scale: 13 pixels at 100 %, 26 at 200 %.
    EXPECT_EQ (timing.handle (0).getWidth(), 13);
    timing.editor.setScale (2.0f);
    EXPECT_EQ (timing.handle (0).getWidth(), 26);
}

TEST_F (CurveEditor, AHandleEventReachesTheStackBeforeTheEditor)
{
    // Stands in for the editor and notes the handle's state at the moment the editor is told of
    // the press. Had the editor been called before the stack, the state seen would still be
    // Normal.
    struct Recording : KV_Lumbra_Timing_Drag_Component
    {
        // Does not call the base method, so the editor's own reaction to the click is left out of
        // this test.
        void dcComponentClicked (VE_RovadoraRirorivud* h) override { statesSeen.push_back (h->getState()); }
        std::vector<VE_RovadoraRirorivud::State> statesSeen;
    };
    Panel<Recording> panel (*processor);
    panel.pressHandle (2);
    // The stack selected the handle before the editor heard of the press.
    ASSERT_EQ (panel.editor.statesSeen.size(), 1u);
    EXPECT_EQ (panel.editor.statesSeen[0], VE_RovadoraRirorivud::Selected);
}

TEST_F (CurveEditor, BindsBothFieldsToTheOneSelectedHandleAndUnbindsThemOtherwise)
{
    Panel<KV_Lumbra_Depth_Drag_Component> panel (*processor);
    // A parameter index of -1 is how a field reports that it is bound to nothing.
    EXPECT_EQ (panel.freqField.getParamIndex(), -1);

    panel.pressHandle (4);
    EXPECT_EQ (panel.freqField.getParamIndex(), KVP.bandDepthFreq[4]);
    EXPECT_EQ (panel.valueField.getParamIndex(), KVP.bandDepthValue[4]);

    panel.pressHandle (7); // another one alone
    EXPECT_EQ (panel.freqField.getParamIndex(), KVP.bandDepthFreq[7]);

    // Ctrl adds handle 2 to handle 7. With two selected there is no single parameter to edit, so
    // both fields let go.
    panel.pressHandle (2, ctrlLeft); // a second selection
    EXPECT_EQ (panel.freqField.getParamIndex(), -1);
    EXPECT_EQ (panel.valueField.getParamIndex(), -1);

    // Ctrl on a selected handle takes it out again, which leaves 7 and not the handle just
    // clicked.
    panel.pressHandle (2, ctrlLeft); // back to one
    EXPECT_EQ (panel.valueField.getParamIndex(), KVP.bandDepthValue[7]);

    // A click on the empty plot deselects everything.
    press (*panel.editor.m_stack, {5.0f, 5.0f});
    EXPECT_EQ (panel.freqField.getParamIndex(), -1);
    EXPECT_EQ (panel.handle (7).getState(), VE_RovadoraRirorivud::Normal);

    // deselectAllHandles (channel-mode change) also unbinds.
    panel.pressHandle (1);
    EXPECT_EQ (panel.freqField.getParamIndex(), KVP.bandDepthFreq[1]);
    panel.editor.deselectAllHandles();
    EXPECT_EQ (panel.handle (1).getState(), VE_RovadoraRirorivud::Normal);
    EXPECT_EQ (panel.valueField.getParamIndex(), -1);

    // The fields go with the selected curve: an editor without them leaves them alone, and the
    // editor that gets them binds them to its selection at once.
    panel.pressHandle (3);
    // From here the selection moves to 5 and is then cleared, yet the fields must stay on band 3:
    // without ownership the editor may neither bind nor unbind them.
    panel.editor.setFieldsOwner (false);
    panel.pressHandle (5);
    panel.editor.deselectAllHandles();
    EXPECT_EQ (panel.freqField.getParamIndex(), KVP.bandDepthFreq[3]);
    // Selected while the editor does not own the fields, so the binding to band 6 can only come
    // from the `setFieldsOwner` call that follows.
    panel.pressHandle (6);
    panel.editor.setFieldsOwner (true);
    EXPECT_EQ (panel.freqField.getParamIndex(), KVP.bandDepthFreq[6]);
}

// A field's value moves the selected handle at once, before any report of its parameter, and
// along the field's own axis only (the Frequency field's y is 1 minus its value).
TEST_F (CurveEditor, AFieldMovesTheSelectedHandleAlongItsAxis)
{
    // The test registers the editor with each field's slider itself, and takes it off again at the
    // end while both still exist.
    Panel<KV_Lumbra_Timing_Drag_Component> panel (*processor);
    for (auto* field : {&panel.freqField, &panel.valueField})
        field->sliders.front().slider->addListener (&panel.editor);
    panel.pressHandle (3);
    const float y = panel.handle (3).getParam().y;
    struct Case
    {
        const char* what;
        KV_Slider* field;
        float value;
        juce::Point<float> expected;
    };
    // The cases run in order on the same handle. The first sets x to 0.9 and keeps y; the second
    // expects that 0.9 still there and y at 1 - 0.8 = 0.2.
    const Case cases[] = {{"Value", &panel.valueField, 0.9f, {0.9f, y}},
                          {"Frequency", &panel.freqField, 0.8f, {0.9f, 0.2f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The synchronous notification calls the listeners before `setValue` returns, so the
        // checks need no message loop.
        c.field->sliders.front().slider->setValue (c.value, juce::sendNotificationSync);
        EXPECT_NEAR (panel.handle (3).getParam().x, c.expected.x, 1e-6f);
        EXPECT_NEAR (panel.handle (3).getParam().y, c.expected.y, 1e-6f);
        EXPECT_EQ (panel.editor.m_line.getPoints()[3], panel.handle (3).getParam()) << "the curve follows";
    }
    // The stored value is the x of the Value field; the later Frequency change must not have
    // overwritten it.
    EXPECT_NEAR (panel.editor.m_stored_values[3], 0.9f, 1e-6f);
    for (auto* field : {&panel.freqField, &panel.valueField})
        field->sliders.front().slider->removeListener (&panel.editor);
}

TEST_F (CurveEditor, PlotModesPlaceTheTargetHandlesAndTheCurve)
{
    // The design rectangles are moved to the selection's origin because the stack, the line and
    // the handles measure from there.
    const auto selection = Bounds::selection.getPosition();
    const auto D = Bounds::drag_handles - selection, R = Bounds::drag_handles_right - selection;
    const auto L = Bounds::drag_handles_line - selection, LR = Bounds::drag_handles_line_right - selection;
    struct Case
    {
        int from, to;
        juce::Rectangle<float> handles, addArea, line;
        bool mirrored;
        // In mode 2 the line spans the full area and is mirrored, so a handle's x in the right
        // half becomes 0.5 + x / 2: 0.25 gives 0.625. In the other modes it stays 0.25.
        float lineX; // the curve point of handle 0 (x 0.25)
    };
    // The six rows are all the ordered pairs of two different modes among 0, 1 and 2, so each
    // switch is tested in both directions.
    const Case cases[] = {
        {1, 2, R, LR, L, true, 0.625f}, {2, 1, R, LR, LR, false, 0.25f}, {1, 0, D, L, L, false, 0.25f},
        {2, 0, D, L, L, false, 0.25f},  {0, 2, R, LR, L, true, 0.625f},  {0, 1, R, LR, LR, false, 0.25f},
    };
    for (const auto& c : cases)
    {
        Panel<KV_Lumbra_Target_Drag_Component> panel (*processor, c.from);
        auto& editor = panel.editor;
        const auto before = panel.handle (5).getPosition();
        editor.setPlotMode (c.to);
        EXPECT_EQ (editor.m_plot_mode, c.to);
        EXPECT_EQ (editor.m_stack->getDCBounds(), c.handles);
        EXPECT_EQ (editor.m_stack->addPointArea, c.addArea);
        // The line's bounds reach 2 design units past its area on every side.
        EXPECT_EQ (editor.m_line.coreBounds, c.line.expanded (2.0f));
        EXPECT_EQ (editor.m_line.mirrored, c.mirrored);
        EXPECT_EQ (panel.handle (5).getPBounds(), c.handles);
        EXPECT_NEAR (editor.m_line.getPoints()[0].x, c.lineX, 1e-6f);
        // The handles keep their normalised places; between the right-half modes they stay put.
        EXPECT_NEAR (panel.handle (5).getParam().x, TargetDragTraits::NUM_BANDS > 5 ? 0.25f + 5 * 0.5f / 7 : 0, 1e-6f);
        // True when both modes use the right half, or neither does. Only then is the handle's
        // pixel position expected to stay, as for 1 -> 2; 1 -> 0 changes the area and must move
        // it.
        if ((c.from != 0) == (c.to != 0))
        {
            EXPECT_EQ (panel.handle (5).getPosition(), before) << c.from << " -> " << c.to;
        }
        else
        {
            EXPECT_NE (panel.handle (5).getPosition(), before) << c.from << " -> " << c.to;
        }
        // The handle lies inside its area in pixels.
        const auto area = (c.handles * 0.5f).toNearestInt();
        // One pixel of slack on each side allows for rounding the area and the handle separately.
        EXPECT_TRUE (area.expanded (1).contains (panel.handle (5).getBounds())) << c.from << " -> " << c.to;
    }

    // The current mode again changes nothing; before init the mode is only stored and init uses it.
    Panel<KV_Lumbra_Target_Drag_Component> panel (*processor, 1);
    EXPECT_EQ (panel.editor.m_stack->getDCBounds(), R);
    const auto before = panel.handle (3).getBounds();
    // Empties the line as a probe: a refresh would fill it again, so a line that is still empty
    // shows that the repeated mode did no work.
    panel.editor.m_line.setPoints ({});
    panel.editor.setPlotMode (1);
    EXPECT_TRUE (panel.editor.m_line.getPoints().empty()) << "no refresh for the current mode";
    EXPECT_EQ (panel.handle (3).getBounds(), before);
    // An editor without `init` has no stack or handles, so `setPlotMode` must manage without them.
    KV_Lumbra_Target_Drag_Component bare;
    bare.setPlotMode (2);
    EXPECT_EQ (bare.m_plot_mode, 2);
    EXPECT_FALSE (bare.hasHandles());
}

TEST_F (CurveEditor, LaysItselfOutAtTheScaleAndAtHalfSizeWhileTheScaleIsUnset)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> bounds;
    };
    // Pixels are design units times half the scale, and a scale of 0 or below counts as 1.0.
    // Taking the 2.0 row as the design size, 1.5 gives a height of 990 * 0.75 = 742.5, expected as
    // 742, and 1.0 gives a top of 107 / 2 = 53.5, expected as 54: halves go to the even number.
    for (const auto& c : {Case{1.0f, {34, 54, 422, 495}}, Case{-1.0f, {34, 54, 422, 495}}, Case{0.0f, {34, 54, 422, 495}},
                          Case{2.0f, {68, 107, 843, 990}}, Case{1.5f, {51, 80, 632, 742}}})
    {
        Panel<KV_Lumbra_Timing_Drag_Component> panel (*processor);
        panel.editor.setScale (c.scale);
        EXPECT_EQ (panel.editor.getBounds(), c.bounds) << c.scale;
        // The stack covers the editor (placed by the kit's own rounding, halves up).
        EXPECT_EQ (panel.editor.m_stack->getBounds(),
                   kv::toPixels (Bounds::selection.withZeroOrigin(), c.scale)) << c.scale;
        // Because the two roundings differ on halves, the stack may be a pixel larger than the
        // editor, but it must not leave a strip uncovered.
        EXPECT_TRUE (panel.editor.m_stack->getBounds().contains (c.bounds.withZeroOrigin())) << c.scale;
        // Handle 7 (x = y = 0.75) within the handle area in pixels.
        const auto f = kv::designToPixels (c.scale);
        const auto area = (panel.editor.m_stack->getDCBounds() * f);
        const auto h = panel.handle (7).getBounds().toFloat();
        // A handle's normalised place applies to the room left after its own size, so 0 and 1 put
        // it flush with the area's edges instead of half outside.
        EXPECT_NEAR (h.getX(), area.getX() + 0.75f * (area.getWidth() - h.getWidth()), 1.0f) << c.scale;
        EXPECT_NEAR (h.getY(), area.getY() + 0.75f * (area.getHeight() - h.getHeight()), 1.0f) << c.scale;
    }
}

TEST_F (CurveEditor, RightClicksOnAHandleTheEmptyPlotOrTheEditorReachThePanel)
{
    Panel<KV_Lumbra_Depth_Drag_Component> panel (*processor);
    auto& h = panel.handle (0);
    // Three levels are pressed in turn: a handle, the stack that holds it, and the editor itself.
    // Each position is local to the component pressed and has to reach the panel converted.
    h.mouseDown (mouse (h, {2.0f, 3.0f}, right));
    panel.editor.m_stack->mouseDown (mouse (*panel.editor.m_stack, {10.0f, 20.0f}, right));
    panel.editor.mouseDown (mouse (panel.editor, {30.0f, 40.0f}, right));
    panel.editor.mouseDown (mouse (panel.editor, {30.0f, 40.0f}, left)); // not passed on
    // The stack sits at the editor's own origin, so its points need only this offset; a point on
    // the handle adds the handle's position as well.
    const auto origin = panel.editor.getPosition();
    const std::vector<juce::Point<int>> expected{
        origin + h.getPosition() + juce::Point<int> (2, 3), origin + juce::Point<int> (10, 20),
        origin + juce::Point<int> (30, 40)};
    // Compares order and number too, so a click reported twice, or the left click coming through,
    // fails here.
    EXPECT_EQ (panel.rightClicks, expected);
    EXPECT_EQ (h.getState(), VE_RovadoraRirorivud::Normal) << "a right click selects nothing";
}

TEST_F (CurveEditor, HandlesFollowTheirBandParameters)
{
    Panel<KV_Lumbra_Timing_Drag_Component> panel (*processor);
    auto& editor = panel.editor;
    // Frequency runs against y, so 0.9 puts the handle at y = 1 - 0.9 = 0.1, while the value 0.1
    // goes to x unchanged. The checks follow directly, so the editor must apply a report within
    // the call.
    editor.parameterChanged (KVP.bandTimingFreq[2], 0.9f, 0);
    editor.parameterChanged (KVP.bandTimingValue[2], 0.1f, 0);
    EXPECT_NEAR (panel.handle (2).getParam().x, 0.1f, 1e-6f);
    EXPECT_NEAR (panel.handle (2).getParam().y, 0.1f, 1e-6f);
    // Switching a band off takes its point out of the line, 8 - 1 = 7, and hides that band's
    // slider while its neighbour's stays visible.
    editor.parameterChanged (KVP.bandTimingActive[5], 0.0f, 0);
    EXPECT_FALSE (panel.handle (5).isActive());
    EXPECT_EQ (editor.m_line.getPoints().size(), 7u);
    EXPECT_FALSE (editor.m_band_sliders[5][1]->isVisible());
    EXPECT_TRUE (editor.m_band_sliders[4][1]->isVisible());
    // Slot 2 of a band is its value slider, which must follow the reported parameter along with
    // the handle.
    EXPECT_NEAR (editor.m_band_sliders[2][2]->getValue(), 0.1, 1e-6);
}
