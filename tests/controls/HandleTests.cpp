/*
 * Drives one handle by calling its mouse methods with synthetic events and checks three results:
 * its pixel position in the parent, its param as fractions of its range, and the order of its
 * notifications. Fresh Rigs keep the cases apart and place the handle so that the expected numbers
 * can be worked out by hand. Listeners write into the log of their Rig, so one comparison covers
 * both what was sent and who heard it first. Modifier keys are fed in through a field of the Rig,
 * which a test may change between two moves of the same drag.
 */
#include "KitTestSupport.h"
#include "handles/VE_RovadoraRirorivud.h"

#include <cmath>
#include <string>
#include <vector>

using kit_test::dragBy;
using kit_test::mouse;
using kit_test::press;

namespace
{
/** Records every notification as "<name>:<event>" into a shared log. */
struct Recorder : VE_RovadoraRirorivud::Listener
{
    Recorder (std::string n, std::vector<std::string>& l) : name (std::move (n)), log (l) {}

    void dcComponentClicked (VE_RovadoraRirorivud* h) override
    {
        // Logged before the callback runs, so the entry is there even when the callback deletes
        // the handle or removes this recorder.
        log.push_back (name + ":clicked");
        if (onClicked)
            onClicked (h);
    }
    void dcValueChanged (VE_RovadoraRirorivud*, bool follower, bool byMouse) override
    {
        // A bare "r:value" is a change by mouse in a handle that is not a follower. The suffixes
        // mark the other cases, up to "r:value,follower,code".
        log.push_back (name + ":value" + (follower ? ",follower" : "") + (byMouse ? "" : ",code"));
    }
    void dcRequestDelete (VE_RovadoraRirorivud*) override { log.push_back (name + ":delete"); }
    void dcDragStarted (VE_RovadoraRirorivud*) override { log.push_back (name + ":started"); }
    void dcDragEnded (VE_RovadoraRirorivud*) override { log.push_back (name + ":ended"); }

    std::string name;
    // Held by reference so that several recorders can interleave their entries in one log, which
    // must outlive them.
    std::vector<std::string>& log;
    std::function<void (VE_RovadoraRirorivud*)> onClicked;
};

/** A parent that records the presses it is handed. */
struct Parent : juce::Component
{
    // The tests compare this with parent coordinates, which shows that the handle converted the
    // press before passing it on.
    void mouseDown (const juce::MouseEvent& e) override { presses.push_back (e.position); }
    std::vector<juce::Point<float>> presses;
};

/** The handle of the worked example: pBounds (100, 200, 400, 300), scale 1, 12 x 12 pixels. */
struct Rig
{
    Rig()
    {
        parent.setSize (600, 600);
        handle = new VE_RovadoraRirorivud (7);
        parent.addAndMakeVisible (handle);
        handle->setPBounds ({100.0f, 200.0f, 400.0f, 300.0f});
        handle->setInsideFraction (1.0f);
        handle->setScale (1.0f);
        handle->setSize (12, 12);
        // Comes after the bounds, the scale and the size because the position depends on all
        // three. At size 0 the call would store the value without moving the handle.
        handle->setParam (0.5f, 0.5f);
        // Added after the set-up calls, so nothing they might send gets into the log and a test
        // starts with an empty one.
        handle->addListener (&recorder);
        // The keys are looked up when the handle asks for them, so assigning `modifiers` acts on
        // the events that follow. The lambda keeps `this`, so a Rig must stay where it was built:
        // no copying or moving.
        handle->modifierSource = [this] { return modifiers; };
    }

    // This body runs before the members are destroyed. Deleting a handle in mid-drag sends a last
    // "ended", and the recorder, the log and the parent are still alive to take it. A test that
    // deletes the handle itself must set the pointer to null.
    ~Rig() { delete handle; }

    /** A press at the handle's centre and drags by the offsets, then the release. */
    void drag (std::initializer_list<juce::Point<float>> offsets)
    {
        const juce::Point<float> at (6.0f, 6.0f);
        press (*handle, at);
        // Offsets count from the press point and do not add up: {7, 9} followed by {20, 30} ends
        // 20 and 30 pixels away, not 27 and 39.
        for (const auto& o : offsets)
            dragBy (*handle, at, o);
        handle->mouseUp (mouse (*handle, at, {}, at));
    }

    Parent parent;
    VE_RovadoraRirorivud* handle = nullptr;
    // Declared before the recorder that refers to it, so it is destroyed after it.
    std::vector<std::string> log;
    Recorder recorder{"r", log};
    juce::ModifierKeys modifiers;
};
} // namespace

TEST (KitHandle, RangeAndPlacement)
{
    Rig rig;
    // Design units become pixels at half the scale: x = 100 / 2 = 50 and y = 200 / 2 = 100. The
    // range holds the handle's top left corner, so its size loses the 12 pixels of the handle: 400
    // / 2 - 12 = 188 and 300 / 2 - 12 = 138.
    EXPECT_EQ (rig.handle->getRange(), juce::Rectangle<int> (50, 100, 188, 138));
    // Param 0.5 lies halfway along the range: 50 + 94 = 144 and 100 + 69 = 169. Most positions
    // expected below start from this point.
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (144, 169));

    // At scale 2 the same design rectangle spans twice the pixels.
    rig.handle->setScale (2.0f);
    // The handle keeps its 12 pixels while the rectangle doubles, so the range is 400 - 12 = 388
    // by 300 - 12 = 288. Param (0, 1) then gives x = 100 and y = 200 + 288 = 488.
    rig.handle->updateAssetParam (0.0f, 1.0f);
    EXPECT_EQ (rig.handle->getRange(), juce::Rectangle<int> (100, 200, 388, 288));
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (100, 488));
}

TEST (KitHandle, DragsClampToTheRangeAndFollowTheMode)
{
    Rig rig;
    // The move asks for x = 1144, but the range ends at 50 + 188 = 238, where the param is exactly
    // 1. One move sends one value.
    rig.drag ({{1000.0f, 0.0f}});
    EXPECT_EQ (rig.handle->getX(), 238);
    EXPECT_EQ (rig.handle->getParam().x, 1.0f);
    EXPECT_EQ (rig.log, (std::vector<std::string>{"r:clicked", "r:started", "r:value", "r:ended"}));

    Rig horizontal;
    horizontal.handle->setMode (VE_RovadoraRirorivud::HorizontalOnly);
    // The 40 pixels downwards are dropped. The param is worked back from the position: (174 - 50)
    // / 188 across, and still 69 / 138 down.
    horizontal.drag ({{30.0f, 40.0f}});
    EXPECT_EQ (horizontal.handle->getPosition(), juce::Point<int> (174, 169));
    EXPECT_EQ (horizontal.handle->getParam(), juce::Point<float> (124.0f / 188.0f, 69.0f / 138.0f));

    Rig vertical;
    vertical.handle->setMode (VE_RovadoraRirorivud::VerticalOnly);
    vertical.drag ({{30.0f, -500.0f}});
    EXPECT_EQ (vertical.handle->getPosition(), juce::Point<int> (144, 100));
    EXPECT_EQ (vertical.handle->getParam().y, 0.0f);

    Rig locked;
    locked.handle->setMode ((VE_RovadoraRirorivud::Mode)5); // above 2: locked
    // A locked handle does not move, yet its listeners hear the same sequence as in a real drag,
    // the value included.
    locked.drag ({{30.0f, 40.0f}});
    EXPECT_EQ (locked.handle->getPosition(), juce::Point<int> (144, 169));
    EXPECT_EQ (locked.handle->getParam(), juce::Point<float> (0.5f, 0.5f));
    EXPECT_EQ (locked.log, (std::vector<std::string>{"r:clicked", "r:started", "r:value", "r:ended"}));
}

TEST (KitHandle, ShiftAndAltFreezeAnAxis)
{
    Rig rig;
    const juce::Point<float> at (6.0f, 6.0f);
    press (*rig.handle, at);
    dragBy (*rig.handle, at, {10.0f, 0.0f});
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (154, 169));

    rig.modifiers = juce::ModifierKeys::shiftModifier; // x freezes at +20
    // The first move with the key down fixes the frozen offset: x stays at 144 + 20 = 164, while y
    // goes on to 169 + 15 = 184 with the next move.
    dragBy (*rig.handle, at, {20.0f, 5.0f});
    dragBy (*rig.handle, at, {40.0f, 15.0f});
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (164, 184));

    rig.modifiers = {}; // released: back under the mouse
    // The position is taken from the press point again, so x jumps from 164 to 144 + 50 = 194
    // although the mouse moved only 10 pixels since the last event.
    dragBy (*rig.handle, at, {50.0f, 15.0f});
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (194, 184));

    rig.modifiers = juce::ModifierKeys::altModifier; // y freezes at +15
    dragBy (*rig.handle, at, {50.0f, 15.0f});
    dragBy (*rig.handle, at, {60.0f, 45.0f});
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (204, 184));

    // Alt going down while Shift is held re-captures the frozen offset.
    rig.modifiers = juce::ModifierKeys::shiftModifier;
    dragBy (*rig.handle, at, {70.0f, 45.0f});
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (214, 214));
    rig.modifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier;
    // With both keys down x is still the frozen axis, but at the new offset: 144 + 80 = 224
    // instead of the 214 held so far. y follows the mouse to 169 + 55 = 224.
    dragBy (*rig.handle, at, {80.0f, 50.0f});
    dragBy (*rig.handle, at, {90.0f, 55.0f});
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (224, 224));

    // Held at the press, a key freezes its axis where the handle was pressed, exactly.
    for (const auto mods : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier})
    {
        Rig held;
        held.modifiers = mods;
        // Freezing at the first move would leave x at 151 or y at 178. The frozen axis must show
        // the offset 0 of the press instead: 144 or 169.
        held.drag ({{7.0f, 9.0f}, {20.0f, 30.0f}});
        const bool shift = mods == juce::ModifierKeys::shiftModifier;
        EXPECT_EQ (held.handle->getPosition(), shift ? juce::Point<int> (144, 199) : juce::Point<int> (164, 169));
        EXPECT_EQ (shift ? held.handle->getParam().x : held.handle->getParam().y, 0.5f);
    }
}

TEST (KitHandle, RightPressGoesToTheParent)
{
    Rig rig;
    // The handle sits at (144, 169), so its local point (3, 4) reaches the parent as (147, 173).
    // Such a press counts neither as a click nor as the start of a drag.
    rig.handle->mouseDown (mouse (*rig.handle, {3.0f, 4.0f}, kit_test::right, {3.0f, 4.0f}));
    ASSERT_EQ (rig.parent.presses.size(), 1u);
    EXPECT_EQ (rig.parent.presses[0], juce::Point<float> (147.0f, 173.0f));
    EXPECT_TRUE (rig.log.empty());
    EXPECT_FALSE (rig.handle->isDragging());
}

TEST (KitHandle, HoverAndStates)
{
    const juce::Colour normal = KV::RED, selected = KV::WHITE, hover = KV::YELLOW;
    Rig rig;
    std::shared_ptr<KV_Asset> asset = kit_art::makeHandle (normal, selected, hover);
    rig.handle->setAsset (asset);
    // Pairs the opacity of the normal stack (0) with that of the hover stack (2), so one
    // comparison shows which of them is visible. The asset is captured by reference, so this must
    // not be called after the reset below.
    const auto shown = [&] { return juce::Point<float> (asset->getStack (0)->getAlpha(), asset->getStack (2)->getAlpha()); };

    rig.handle->mouseEnter (mouse (*rig.handle, {1.0f, 1.0f}));
    EXPECT_EQ (rig.handle->getState(), VE_RovadoraRirorivud::Hover);
    EXPECT_EQ (shown(), juce::Point<float> (0.0f, 1.0f));
    rig.handle->mouseExit (mouse (*rig.handle, {20.0f, 1.0f}));
    EXPECT_EQ (rig.handle->getState(), VE_RovadoraRirorivud::Normal);
    EXPECT_EQ (shown(), juce::Point<float> (1.0f, 0.0f));

    rig.handle->setState (VE_RovadoraRirorivud::Selected);
    // Selection outranks hovering: the mouse entering a selected handle changes neither its state
    // nor the stack shown.
    rig.handle->mouseEnter (mouse (*rig.handle, {1.0f, 1.0f}));
    EXPECT_EQ (rig.handle->getState(), VE_RovadoraRirorivud::Selected);
    EXPECT_EQ (asset->getStack (1)->getAlpha(), 1.0f);

    rig.handle->toggleState();
    EXPECT_EQ (rig.handle->getState(), VE_RovadoraRirorivud::Normal);
    // Toggling from Hover selects, just as it would from Normal; only Selected goes back to
    // Normal.
    rig.handle->setState (VE_RovadoraRirorivud::Hover);
    rig.handle->toggleState();
    EXPECT_EQ (rig.handle->getState(), VE_RovadoraRirorivud::Selected);

    // Retiring the handle clears its selection and hides it.
    rig.handle->setActive (false);
    EXPECT_EQ (rig.handle->getState(), VE_RovadoraRirorivud::Normal);
    EXPECT_FALSE (rig.handle->isVisible());
    EXPECT_EQ (shown(), juce::Point<float> (1.0f, 0.0f));

    // Detached: draws nothing, and the asset can go.
    rig.handle->setAsset (nullptr);
    EXPECT_EQ (rig.handle->getAsset(), nullptr);
    asset.reset();
    const auto image = kit_test::render (12, 12, [&] (juce::Graphics& g) { rig.handle->paint (g); });
    EXPECT_EQ (image.getPixelAt (6, 6).getAlpha(), 0);
}

TEST (KitHandle, PaintsItsAssetState)
{
    const juce::Colour normal = KV::RED, selected = KV::WHITE, hover = KV::YELLOW;
    Rig rig;
    std::shared_ptr<KV_Asset> asset = kit_art::makeHandle (normal, selected, hover);
    rig.handle->setAsset (asset);
    rig.handle->setSize (20, 20);
    // Samples the ring near the top edge, halfway across the 20-pixel handle. It paints anew at
    // each call, so a change of state shows at once.
    const auto ringPixel = [&] {
        return kit_test::render (20, 20, [&] (juce::Graphics& g) { rig.handle->paint (g); }).getPixelAt (10, 2);
    };
    EXPECT_TRUE (kit_test::near (ringPixel(), normal));
    rig.handle->setState (VE_RovadoraRirorivud::Selected);
    EXPECT_TRUE (kit_test::near (ringPixel(), selected));
}

TEST (KitHandle, SizeZeroStoresTheValueOnly)
{
    Rig rig;
    rig.handle->setSize (0, 0);
    rig.handle->setTopLeftPosition (5, 6);
    rig.handle->setParam (0.1f, 0.9f);
    EXPECT_EQ (rig.handle->getParam(), juce::Point<float> (0.1f, 0.9f));
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (5, 6));
    // At size 0 this call changes neither the stored param nor the position, unlike setParam,
    // which still stores its value.
    rig.handle->updateAssetParam (0.7f, 0.7f);
    EXPECT_EQ (rig.handle->getParam(), juce::Point<float> (0.1f, 0.9f));
    EXPECT_EQ (rig.handle->getPosition(), juce::Point<int> (5, 6));
}

TEST (KitHandle, EmptyOrTooSmallRangesPinAtTheMinimum)
{
    // pBounds widths of 24 (the range has equal ends) and 10 (the handle is larger than it).
    for (const float width : {24.0f, 10.0f})
    {
        Rig rig;
        // The range widths come to 24 / 2 - 12 = 0 and 10 / 2 - 12 = -7. In both cases x has one
        // possible place, the minimum at 100 / 2 = 50.
        rig.handle->setPBounds ({100.0f, 200.0f, width, 300.0f});
        rig.handle->setParam (0.7f, 0.5f);
        EXPECT_EQ (rig.handle->getX(), 50) << width;
        rig.drag ({{40.0f, 10.0f}});
        EXPECT_EQ (rig.handle->getX(), 50) << width;
        // Working the param back from the position would divide by a width of 0 here. A NaN would
        // fail this comparison, since it equals nothing. The y axis has its usual range and still
        // moves, to 169 + 10 = 179.
        EXPECT_EQ (rig.handle->getParam().x, 0.0f) << width;
        EXPECT_FALSE (std::isnan (rig.handle->getParam().y)) << width;
        EXPECT_EQ (rig.handle->getY(), 179) << width;
    }
}

TEST (KitHandle, ListenersHearInTheOrderOfAdding)
{
    Rig rig;
    Recorder second ("b", rig.log), third ("c", rig.log);
    rig.handle->addListener (&second);
    rig.handle->addListener (&third);
    rig.handle->addListener (&second); // once only
    press (*rig.handle, {6.0f, 6.0f});
    // One event goes to all listeners before the next event begins, and the second listener, added
    // twice, is called once for each.
    EXPECT_EQ (rig.log, (std::vector<std::string>{"r:clicked", "b:clicked", "c:clicked", "r:started", "b:started", "c:started"}));

    // A listener removing itself in a call skips nobody.
    rig.log.clear();
    // It leaves while "clicked" is being sent: "c", next in line, must still hear that click, and
    // "b" no longer hears the "started" of the same press.
    second.onClicked = [&] (VE_RovadoraRirorivud* h) { h->removeListener (&second); };
    rig.handle->mouseUp (mouse (*rig.handle, {6.0f, 6.0f}));
    press (*rig.handle, {6.0f, 6.0f});
    EXPECT_EQ (rig.log, (std::vector<std::string>{"r:ended", "b:ended", "c:ended", "r:clicked", "b:clicked", "c:clicked",
                                                  "r:started", "c:started"}));
    // The drag is still on: the recorders, gone before the handle, must not hear its end.
    rig.handle->removeListener (&third);
}

TEST (KitHandle, ListenerDeletingTheHandleStopsTheNotification)
{
    Rig rig;
    Recorder second ("b", rig.log);
    rig.handle->addListener (&second);
    // The handle dies inside the first callback, before the drag has begun. So "b" hears no click,
    // and neither "started" nor "ended" follows.
    rig.recorder.onClicked = [&] (VE_RovadoraRirorivud* h) {
        delete h;
        // Keeps ~Rig from deleting the handle a second time.
        rig.handle = nullptr;
    };
    press (*rig.handle, {6.0f, 6.0f});
    EXPECT_EQ (rig.log, (std::vector<std::string>{"r:clicked"}));
    EXPECT_EQ (rig.parent.getNumChildComponents(), 0);
}

TEST (KitHandle, DroppedDragsEndOnce)
{
    const juce::Point<float> at (6.0f, 6.0f);
    // There is no "value" entry because no move comes between the press and the end of the drag.
    const std::vector<std::string> pressAndEnd{"r:clicked", "r:started", "r:ended"};

    // Hidden, retired, removed from the parent, or the mouse came back with no button held.
    const std::function<void (Rig&)> drops[] = {
        [] (Rig& r) { r.handle->setVisible (false); },
        [] (Rig& r) { r.handle->setActive (false); },
        [] (Rig& r) { r.parent.removeChildComponent (r.handle); },
        [at] (Rig& r) { r.handle->mouseMove (mouse (*r.handle, at)); },
        [at] (Rig& r) { r.handle->mouseEnter (mouse (*r.handle, at)); },
    };
    for (const auto& drop : drops)
    {
        Rig rig;
        press (*rig.handle, at);
        EXPECT_TRUE (rig.handle->isDragging());
        drop (rig);
        EXPECT_FALSE (rig.handle->isDragging());
        EXPECT_EQ (rig.log, pressAndEnd);

        // Later moves of that press are ignored, and a late release ends nothing more.
        const auto position = rig.handle->getPosition();
        dragBy (*rig.handle, at, {30.0f, 30.0f});
        rig.handle->mouseUp (mouse (*rig.handle, at, {}, at));
        EXPECT_EQ (rig.handle->getPosition(), position);
        EXPECT_EQ (rig.log, pressAndEnd);
    }

    // Deleted mid-drag.
    {
        Rig rig;
        press (*rig.handle, at);
        // The destructor ends the drag itself, so listeners still get the "ended" that belongs to
        // their "started".
        delete rig.handle;
        rig.handle = nullptr;
        EXPECT_EQ (rig.log, pressAndEnd);
    }

    // A new press while the last one never brought its mouseUp: the old drag ends first.
    {
        Rig rig;
        press (*rig.handle, at);
        press (*rig.handle, at);
        // Each "started" but the last has its "ended" before the next click, so a listener never
        // sees two drags open at once.
        EXPECT_EQ (rig.log, (std::vector<std::string>{"r:clicked", "r:started", "r:ended", "r:clicked", "r:started"}));
        EXPECT_TRUE (rig.handle->isDragging());
    }

    // Hidden by a listener during the press: the drag starts and ends at once.
    {
        Rig rig;
        rig.recorder.onClicked = [] (VE_RovadoraRirorivud* h) { h->setActive (false); };
        press (*rig.handle, at);
        EXPECT_FALSE (rig.handle->isDragging());
        // The click is sent before the drag starts. Although the handle is already inactive by
        // then, "started" and "ended" still come as a pair.
        EXPECT_EQ (rig.log, pressAndEnd);
    }
}

TEST (KitHandle, DoubleClickAsksForDeletion)
{
    Rig rig;
    // The right button will do as well. The handle only asks: it still exists afterwards, and ~Rig
    // deletes it.
    rig.handle->mouseDoubleClick (mouse (*rig.handle, {6.0f, 6.0f}, kit_test::right, {6.0f, 6.0f}, 2));
    EXPECT_EQ (rig.log, (std::vector<std::string>{"r:delete"}));
}
