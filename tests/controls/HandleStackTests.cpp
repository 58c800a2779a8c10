#include "KitTestSupport.h"
#include "handles/VE_RovadoraRirorivudStack.h"

#include <string>
#include <vector>

using kit_test::mouse;
using kit_test::press;

namespace
{
struct StackRecorder : VE_RovadoraRirorivudStack::Listener
{
    void dcStackNumPointsChanged (VE_RovadoraRirorivudStack*) override { log.push_back ("points"); }
    void dcStackRequestDelete (VE_RovadoraRirorivudStack*, VE_RovadoraRirorivud* h) override
    {
        log.push_back ("delete " + std::to_string (h->id));
    }
    void dcStackRequestAddPoint (VE_RovadoraRirorivudStack*, juce::Point<float> p) override { added.push_back (p); }
    void dcStackSelectionChanged (VE_RovadoraRirorivudStack*) override { log.push_back ("selection"); }

    std::vector<std::string> log;
    std::vector<juce::Point<float>> added;
};

/** The curve editor's view of a handle: what it sees when a press reaches it. */
struct EditorRecorder : VE_RovadoraRirorivud::Listener
{
    void dcComponentClicked (VE_RovadoraRirorivud* h) override { statesAtClick.push_back (h->getState()); }
    void dcValueChanged (VE_RovadoraRirorivud* h, bool follower, bool byMouse) override
    {
        values.push_back ({h->id, follower, byMouse});
    }
    void dcRequestDelete (VE_RovadoraRirorivud*) override {}

    struct Value
    {
        int id;
        bool follower;
        bool byMouse;
        bool operator== (const Value& o) const { return id == o.id && follower == o.follower && byMouse == o.byMouse; }
    };
    std::vector<VE_RovadoraRirorivud::State> statesAtClick;
    std::vector<Value> values;
};

/** A stack of 400 x 200 pixels at scale 1 with 12 x 12 handles at the given positions. */
struct Rig
{
    explicit Rig (std::initializer_list<juce::Point<int>> positions)
    {
        stack.setVisible (true);
        stack.setCoreBounds ({0.0f, 0.0f, 800.0f, 400.0f});
        stack.setScale (1.0f);
        int id = 0;
        for (const auto& p : positions)
        {
            auto handle = std::make_unique<VE_RovadoraRirorivud> (id++);
            handle->setBounds (p.x, p.y, 12, 12);
            stack.addHandle (std::move (handle));
        }
        stack.setDCBounds ({0.0f, 0.0f, 800.0f, 400.0f});
        stack.addListener (&recorder);
    }

    VE_RovadoraRirorivud& handle (int i) { return *stack.handles[(size_t)i]; }
    VE_RovadoraRirorivud::State state (int i) { return handle (i).getState(); }

    void click (int i, juce::ModifierKeys mods = kit_test::left)
    {
        press (handle (i), {6.0f, 6.0f}, mods);
        handle (i).mouseUp (mouse (handle (i), {6.0f, 6.0f}));
    }

    void band (juce::Point<float> from, std::initializer_list<juce::Point<float>> to)
    {
        press (stack, from);
        for (const auto& p : to)
            stack.mouseDrag (mouse (stack, p, kit_test::left, from));
    }

    VE_RovadoraRirorivudStack stack;
    StackRecorder recorder;
};

using S = VE_RovadoraRirorivud::State;
} // namespace

TEST (KitHandleStack, ClicksSelect)
{
    Rig rig ({{20, 20}, {100, 100}, {200, 50}});
    rig.click (0);
    EXPECT_EQ (rig.state (0), S::Selected);
    EXPECT_EQ (rig.recorder.log, (std::vector<std::string>{"selection"}));

    rig.click (0); // changes nothing, still reports
    EXPECT_EQ (rig.state (0), S::Selected);
    EXPECT_EQ (rig.recorder.log.size(), 2u);

    rig.click (1); // alone
    EXPECT_EQ (rig.state (0), S::Normal);
    EXPECT_EQ (rig.state (1), S::Selected);

    rig.click (2, kit_test::ctrlLeft); // added
    rig.click (1, kit_test::ctrlLeft); // removed
    EXPECT_EQ (rig.state (1), S::Normal);
    EXPECT_EQ (rig.state (2), S::Selected);
    rig.handle (0).setState (S::Hover);
    rig.click (0, kit_test::ctrlLeft); // a hovered handle is selected
    EXPECT_EQ (rig.state (0), S::Selected);
}

TEST (KitHandleStack, TheStackHearsAPressBeforeTheEditor)
{
    Rig rig ({{20, 20}});
    EditorRecorder editor;
    rig.handle (0).addListener (&editor);
    rig.click (0);
    EXPECT_EQ (editor.statesAtClick, (std::vector<S>{S::Selected}));
    rig.handle (0).removeListener (&editor);
}

TEST (KitHandleStack, SelectedHandlesDragTogether)
{
    // A near the left edge, B in the middle, C unselected.
    Rig rig ({{100, 100}, {200, 60}, {300, 100}});
    EditorRecorder editor;
    for (int i = 0; i < 3; ++i)
        rig.handle (i).addListener (&editor);
    rig.click (0);
    rig.click (1, kit_test::ctrlLeft);

    const juce::Point<float> at (6.0f, 6.0f);
    press (rig.handle (0), at);
    kit_test::dragBy (rig.handle (0), at, {10.0f, -5.0f});
    EXPECT_EQ (rig.handle (0).getPosition(), juce::Point<int> (110, 95));
    EXPECT_EQ (rig.handle (1).getPosition(), juce::Point<int> (210, 55));
    EXPECT_EQ (rig.handle (2).getPosition(), juce::Point<int> (300, 100));
    // The follower reports first (the stack moves it while hearing the dragged handle).
    EXPECT_EQ (editor.values, (std::vector<EditorRecorder::Value>{{1, true, true}, {0, false, true}}));

    // Against the top edge each stops at its own range: the group changes shape.
    kit_test::dragBy (rig.handle (0), at, {0.0f, -80.0f});
    EXPECT_EQ (rig.handle (0).getPosition(), juce::Point<int> (100, 20));
    EXPECT_EQ (rig.handle (1).getPosition(), juce::Point<int> (200, 0));
    rig.handle (0).mouseUp (mouse (rig.handle (0), at));

    // A retired handle stays where it is, even when it is marked selected.
    rig.stack.setPointActive (1, false);
    rig.handle (1).setState (S::Selected);
    const auto retired = rig.handle (1).getPosition();
    press (rig.handle (0), at);
    kit_test::dragBy (rig.handle (0), at, {20.0f, 20.0f});
    EXPECT_EQ (rig.handle (1).getPosition(), retired);
    rig.handle (0).mouseUp (mouse (rig.handle (0), at));
    for (int i = 0; i < 3; ++i)
        rig.handle (i).removeListener (&editor);
}

TEST (KitHandleStack, RubberBandSelectsByCentre)
{
    Rig rig ({{20, 20}, {100, 100}, {30, 20}});
    rig.handle (1).setState (S::Selected);
    rig.stack.setPointActive (2, false);
    rig.handle (2).setState (S::Selected); // hidden: the band leaves it alone

    // With Ctrl the press keeps the selection; the band's extent then decides it.
    press (rig.stack, {10.0f, 10.0f}, kit_test::ctrlLeft);
    rig.stack.mouseDrag (mouse (rig.stack, {60.0f, 40.0f}, kit_test::left, {10.0f, 10.0f}));
    EXPECT_TRUE (rig.stack.isSelecting());
    EXPECT_EQ (rig.stack.getSelectionRectangle().getBounds(), juce::Rectangle<int> (10, 10, 50, 30));
    EXPECT_EQ (rig.state (0), S::Selected); // centre (26, 26)
    EXPECT_EQ (rig.state (1), S::Normal);   // centre outside
    EXPECT_EQ (rig.state (2), S::Selected); // centre inside, but retired: left alone

    // Shrinking past the centre (right and bottom edges are outside) deselects again.
    rig.stack.mouseDrag (mouse (rig.stack, {26.0f, 40.0f}, kit_test::left, {10.0f, 10.0f}));
    EXPECT_EQ (rig.state (0), S::Normal);
    rig.stack.mouseDrag (mouse (rig.stack, {27.0f, 27.0f}, kit_test::left, {10.0f, 10.0f}));
    EXPECT_EQ (rig.state (0), S::Selected);

    // Dragged beyond the stack, the band is cut to it.
    rig.stack.mouseDrag (mouse (rig.stack, {-30.0f, 500.0f}, kit_test::left, {10.0f, 10.0f}));
    EXPECT_EQ (rig.stack.getSelectionRectangle().getBounds(), juce::Rectangle<int> (0, 10, 10, 190));

    rig.stack.mouseUp (mouse (rig.stack, {-30.0f, 500.0f}));
    EXPECT_FALSE (rig.stack.isSelecting());
    EXPECT_TRUE (rig.stack.getSelectionRectangle().getBounds().isEmpty());
    EXPECT_EQ (rig.recorder.log, (std::vector<std::string>{"points", "selection"}));

    // Without Ctrl the press deselects everything first.
    rig.handle (1).setState (S::Selected);
    rig.band ({300.0f, 150.0f}, {{350.0f, 190.0f}});
    EXPECT_EQ (rig.state (0), S::Normal);
    EXPECT_EQ (rig.state (1), S::Normal);
}

TEST (KitHandleStack, EmptyAreaPressesDeselectUnlessCtrl)
{
    Rig rig ({{20, 20}, {100, 100}});
    rig.handle (0).setState (S::Selected);
    rig.handle (1).setState (S::Selected);

    press (rig.stack, {300.0f, 150.0f}, kit_test::ctrlLeft);
    EXPECT_EQ (rig.state (0), S::Selected);
    rig.stack.mouseUp (mouse (rig.stack, {300.0f, 150.0f}));

    rig.recorder.log.clear();
    press (rig.stack, {300.0f, 150.0f});
    rig.stack.mouseUp (mouse (rig.stack, {300.0f, 150.0f}));
    EXPECT_EQ (rig.state (0), S::Normal);
    EXPECT_EQ (rig.state (1), S::Normal);
    EXPECT_EQ (rig.recorder.log, (std::vector<std::string>{"selection", "selection"}));

    // A right press goes to the parent and changes nothing.
    rig.handle (0).setState (S::Selected);
    rig.stack.mouseDown (mouse (rig.stack, {300.0f, 150.0f}, kit_test::right, {300.0f, 150.0f}));
    EXPECT_EQ (rig.state (0), S::Selected);
    EXPECT_FALSE (rig.stack.isSelecting());
}

TEST (KitHandleStack, DoubleClicksAskToAddOrDelete)
{
    Rig rig ({{20, 20}});
    rig.stack.setDCBounds ({0.0f, 0.0f, 400.0f, 200.0f});
    rig.stack.mouseDoubleClick (mouse (rig.stack, {50.0f, 25.0f}, kit_test::left, {50.0f, 25.0f}, 2));
    rig.stack.mouseDoubleClick (mouse (rig.stack, {200.0f, 50.0f}, kit_test::left, {200.0f, 50.0f}, 2)); // right edge: outside
    rig.stack.mouseDoubleClick (mouse (rig.stack, {25.0f, 25.0f}, kit_test::left, {25.0f, 25.0f}, 2));   // on the handle
    EXPECT_EQ (rig.recorder.added, (std::vector<juce::Point<float>>{{0.25f, 0.25f}}));

    // The add-point area replaces the movement rectangle; an empty one counts as none.
    rig.stack.addPointArea = {200.0f, 0.0f, 200.0f, 0.0f};
    rig.stack.mouseDoubleClick (mouse (rig.stack, {150.0f, 50.0f}, kit_test::left, {150.0f, 50.0f}, 2));
    rig.stack.addPointArea = {200.0f, 0.0f, 200.0f, 100.0f};
    rig.stack.mouseDoubleClick (mouse (rig.stack, {150.0f, 25.0f}, kit_test::left, {150.0f, 25.0f}, 2));
    EXPECT_EQ (rig.recorder.added, (std::vector<juce::Point<float>>{{0.25f, 0.25f}, {0.75f, 0.5f}, {0.5f, 0.5f}}));

    // A line's request passes through unchanged; a handle's double click asks to delete it.
    rig.stack.lineClickedToAddPoint ({1.5f, -0.25f});
    EXPECT_EQ (rig.recorder.added.back(), juce::Point<float> (1.5f, -0.25f));
    rig.stack.setMinMaxPoints (1, 12);
    rig.handle (0).mouseDoubleClick (mouse (rig.handle (0), {6.0f, 6.0f}, kit_test::left, {6.0f, 6.0f}, 2));
    EXPECT_EQ (rig.recorder.log, (std::vector<std::string>{"delete 0"}));
}

TEST (KitHandleStack, PointActivation)
{
    Rig rig ({{20, 20}, {40, 20}, {60, 20}, {80, 20}});
    rig.stack.setPointActive (3, true);
    rig.stack.setPointActive (4, false);
    rig.stack.setPointActive (-1, false);
    EXPECT_TRUE (rig.recorder.log.empty());

    rig.stack.setPointActive (3, false);
    EXPECT_FALSE (rig.handle (3).isActive());
    EXPECT_FALSE (rig.handle (3).isVisible());
    rig.click (2);
    rig.recorder.log.clear();
    rig.stack.setPointActive (2, false); // a selected handle retires: the selection changed too
    EXPECT_EQ (rig.recorder.log, (std::vector<std::string>{"points", "selection"}));
    EXPECT_EQ (rig.state (2), S::Normal);
}

TEST (KitHandleStack, HandleFadesAndScale)
{
    const juce::Colour normal = KV::RED, selected = KV::WHITE, hover = KV::YELLOW;
    Rig rig ({{20, 20}, {40, 20}});
    std::shared_ptr<KV_Asset> a = kit_art::makeHandle (normal, selected, hover);
    std::shared_ptr<KV_Asset> b = kit_art::makeHandle (normal, selected, hover);
    rig.handle (0).setAsset (a);
    rig.handle (1).setAsset (b);
    rig.stack.setDragHandlesAlphaDirect (0.0f);
    rig.stack.setPointActive (1, false);
    rig.stack.fadeDragHandles (0.5f);
    EXPECT_TRUE (a->getFade().isTimerRunning());
    EXPECT_FALSE (b->getFade().isTimerRunning());
    kit_test::tick (a->getFade(), 13);
    EXPECT_EQ (a->getAlpha(), 0.5f);
    EXPECT_EQ (b->getAlpha(), 0.0f);

    rig.stack.setScale (2.0f);
    EXPECT_EQ (rig.stack.getBounds(), juce::Rectangle<int> (0, 0, 800, 400));
    EXPECT_EQ (a->scale, 2.0f);
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 0, 40, 40));
}

TEST (KitSelectionRectangle, DashesFollowTheScale)
{
    for (const float scale : {1.0f, 2.0f})
    {
        KV_SelectionRectangle band;
        band.colour = juce::Colours::black;
        band.setScale (scale);
        band.setSize (120, 40);
        const auto image = kit_test::render (120, 40, [&] (juce::Graphics& g) { band.paint (g); });

        // The fill is faint; the dashes along the top row are nearly opaque.
        const auto fill = (int)image.getPixelAt (60, 20).getAlpha();
        EXPECT_NEAR (fill, 25, 2);
        std::vector<int> runs;
        bool on = true;
        int run = 0;
        for (int x = 1; x < 100; ++x)
        {
            const bool dash = image.getPixelAt (x, 1).getAlpha() > 100;
            if (dash == on)
                ++run;
            else
            {
                runs.push_back (run);
                on = dash;
                run = 1;
            }
        }
        ASSERT_GE (runs.size(), 4u) << scale;
        EXPECT_EQ (runs[0], (int)(7 * scale)) << scale;
        EXPECT_EQ (runs[1], (int)(3 * scale)) << scale;
        EXPECT_EQ (runs[2], (int)(7 * scale)) << scale;
        EXPECT_EQ (runs[3], (int)(3 * scale)) << scale;

        // The line's coverage down a column through a dash adds up to its thickness, 1.2 x
        // scale about y = 1 (less what lies above the top edge).
        double coverage = 0.0;
        for (int y = 0; y < 8; ++y)
            coverage += ((int)image.getPixelAt (3, y).getAlpha() - fill) / (255.0 - fill);
        const auto half = 0.6 * scale;
        EXPECT_NEAR (coverage, (1.0 + half - juce::jmax (0.0, 1.0 - half)) * 0.99, 0.05) << scale;
    }
}
