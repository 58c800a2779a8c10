#pragma once

#include "KV_Geometry.h"
#include "KV_ListenerList.h"
#include "assets/KV_Asset.h"

#include <functional>
#include <memory>

/** One draggable handle of a curve editor: a small component drawn by a shared KV_Asset whose
    stacks give its looks (0 normal, 1 selected, 2 hover). Its position is a normalised value,
    `param`, inside a movement rectangle of its parent (`pBounds`, design coordinates); a left
    drag moves it (freely, along one axis or not at all; Shift freezes x, Alt freezes y, where
    the handle was pressed when the key is held at the press, else where it is when the key
    goes down), updates
    `param` and tells the listeners. Along an axis on which a drag leaves the handle at its
    pixel position of the press, `param` keeps its value of the press exactly (pixel rounding
    never rewrites it). A double click is reported once per burst of clicks: the third and
    later clicks that the window system counts with it are ignored. The handle reports and
    never changes anything itself.

    Listeners are called in the order they were added; a listener may delete the handle, after
    which the remaining listeners of that notification are skipped. A press always ends with one
    dcDragEnded, also when the handle is hidden, deactivated, removed or deleted before the mouse
    is released (it then gets no mouseUp). Listeners remove themselves before they die.

    Costs: a drag step repaints the parent over the old and new bounds (grown by 1 pixel); the
    asset's fades repaint the handle's asset area. No allocation after construction except in
    the listener list. Message thread only. */
class VE_RovadoraRirorivud : public juce::Component, public KV_Geometry, public KV_Asset::Listener
{
public:
    /** A fixed underlying type, so that every value above Locked is a valid Mode too. */
    enum Mode : int
    {
        Free = 0,
        HorizontalOnly = 1,
        VerticalOnly = 2,
        Locked = 3 // and every value above
    };

    enum State
    {
        Normal = 0,
        Selected = 1,
        Hover = 2
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The left button went down on the handle. */
        virtual void dcComponentClicked (VE_RovadoraRirorivud* handle) = 0;
        /** A drag step moved the handle (or tried to); `param` is up to date. `follower` is true
            when another selected handle was dragged. */
        virtual void dcValueChanged (VE_RovadoraRirorivud* handle, bool follower, bool byMouse) = 0;
        /** The handle was double-clicked. */
        virtual void dcRequestDelete (VE_RovadoraRirorivud* handle) = 0;
        /** Right after dcComponentClicked of the same press. */
        virtual void dcDragStarted (VE_RovadoraRirorivud*) {}
        /** The press that started a drag ended. */
        virtual void dcDragEnded (VE_RovadoraRirorivud*) {}
    };

    explicit VE_RovadoraRirorivud (int id);
    ~VE_RovadoraRirorivud() override;

    /** Adds a listener once; listeners are called in the order of adding. */
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Stops listening to the previous asset and listens to the new one; null detaches. */
    void setAsset (std::shared_ptr<KV_Asset> newAsset);
    KV_Asset* getAsset() const { return asset.get(); }

    void setMode (Mode m) { mode = m; }
    Mode getMode() const { return mode; }

    /** Shows stack s alone (stack 0 outside 0..2) and repaints; nothing when s is the state. */
    void setState (State s);
    /** Selected becomes Normal, anything else Selected. */
    void toggleState();
    State getState() const { return state; }

    /** Shows or hides the handle. Deactivating also ends a drag and clears Selected and Hover. */
    void setActive (bool a);
    bool isActive() const { return active; }

    /** The rectangle the handle moves in, in design coordinates of the parent. */
    void setPBounds (juce::Rectangle<float> r) { pBounds = r; }
    juce::Rectangle<float> getPBounds() const { return pBounds; }
    /** The fraction of the handle that stays inside pBounds at either end (1: all of it). */
    void setInsideFraction (float f) { insideFraction = f; }

    /** Stores the value, and places the handle when it has a size. */
    void setParam (float x, float y, bool unused = false);
    /** Re-places the handle from (x, y) after a resize or a scale change; ignored (the value
        too) while the handle has no size. */
    void updateAssetParam (float x, float y, bool unused = false);
    juce::Point<float> getParam() const { return param; }

    /** Recomputes the range of the top-left corner (xMin..xMax, yMin..yMax) from pBounds, the
        scale, insideFraction and the size; an empty pBounds keeps the previous range. */
    void calcRange();
    juce::Rectangle<int> getRange() const { return {xMin, yMin, xMax - xMin, yMax - yMin}; }

    /** One drag step by `delta` pixels from the bounds at the press. */
    void updateAssetMouse (juce::Point<int> delta, bool follower);
    /** Takes the bounds and `param` as they are now as the press position from which drag
        steps move (the handle's own press, or the press of another handle of its group). */
    void rememberPressPosition();
    /** Moves the top-left corner to (floor x, floor y) without touching param. */
    void setFloatPosition (float x, float y);

    /** The bounds in the parent grown by 1 pixel on every side. */
    juce::Rectangle<int> getRepaintBounds() const;

    /** Stores the scale, re-places by the core bounds when they are set and passes the scale
        to the asset. The owner re-places the handle with updateAssetParam afterwards. */
    void setScale (float s) override;
    void updateBounds() override;

    void assetNeedsRepaint (KV_Asset* a) override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    bool isDragging() const { return dragging; }

    /** The source of the modifier keys during a drag; ComponentPeer's real-time modifiers by
        default. Tests replace it. */
    std::function<juce::ModifierKeys()> modifierSource = [] { return juce::ComponentPeer::getCurrentModifiersRealtime(); };

    const int id;
    bool ctrlAtMouseDown = false;
    juce::Rectangle<int> boundsAtMouseDown;
    juce::Point<float> paramAtMouseDown;
    juce::Point<int> dragDelta;

private:
    /** Ends a drag whose press will bring no mouseUp: clears dragging, shows the cursor and
        sends dcDragEnded once. */
    void endDrag();
    void showStack (State s);
    void repaintParent (juce::Rectangle<int> area);

    std::shared_ptr<KV_Asset> asset;
    KV_ListenerList<Listener> listeners;
    Mode mode = Free;
    State state = Normal;
    bool active = true;
    bool dragging = false;
    juce::Point<float> param;
    juce::Rectangle<float> pBounds;
    float insideFraction = 1.0f;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    juce::Point<int> lockedOffset;
    bool shiftWasDown = false;
    bool altWasDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VE_RovadoraRirorivud)
};
