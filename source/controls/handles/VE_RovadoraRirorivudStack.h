#pragma once

#include "handles/VE_RovadoraRirorivud.h"
#include "handles/VE_RovadoraRirorivudLine.h"

#include <memory>
#include <vector>

/** The translucent dashed rectangle of a rubber-band selection: a fill at alpha 0.1 and a
    border of 7 x scale on, 3 x scale off, 1.2 x scale thick. Ignores the mouse. */
class KV_SelectionRectangle : public juce::Component, public KV_Geometry
{
public:
    KV_SelectionRectangle();

    void paint (juce::Graphics& g) override;
    void updateBounds() override;

    juce::Colour colour{juce::Colours::lightskyblue};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_SelectionRectangle)
};

/** Holds a curve editor's handles as its children and turns the mouse into selection and
    editing requests: a click on a handle selects it (Ctrl toggles it), dragging a selected
    handle moves every selected, active handle by the same offset, a rubber band drawn on the
    empty area selects the active handles whose centres it covers, a double click on a handle
    asks to delete that point and a double click on the empty area asks to add one there (once
    per burst of clicks, like the handles). The stack never adds, deletes or activates a point
    itself: its listener decides. A handle activated through setPointActive takes the opacity
    last asked of the handles (fadeDragHandles, setDragHandlesAlphaDirect), so it shows like the
    others whatever it missed while it was retired.

    The owner fills `handles` (or calls addHandle): each handle a visible child of the stack,
    with the stack as its first listener, so the selection is updated before other listeners
    hear of a press. The stack deletes its handles when it goes; listeners of the stack and of
    its handles remove themselves before they die.

    Costs: no timer and no allocation of its own after the handles are added; a band move
    repaints the rectangle's old and new area and the handles whose look changes. Message thread
    only. */
class VE_RovadoraRirorivudStack : public juce::Component,
                                  public KV_Geometry,
                                  public VE_RovadoraRirorivud::Listener,
                                  public VE_RovadoraRirorivudLine::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A handle's active flag changed through setPointActive. */
        virtual void dcStackNumPointsChanged (VE_RovadoraRirorivudStack* stack) = 0;
        /** The user double-clicked the handle. */
        virtual void dcStackRequestDelete (VE_RovadoraRirorivudStack* stack, VE_RovadoraRirorivud* handle) = 0;
        /** The user double-clicked an empty spot; p is normalised to the add-point area. */
        virtual void dcStackRequestAddPoint (VE_RovadoraRirorivudStack* stack, juce::Point<float> p) = 0;
        /** The set of selected handles may have changed. */
        virtual void dcStackSelectionChanged (VE_RovadoraRirorivudStack* stack) = 0;
    };

    VE_RovadoraRirorivudStack();
    ~VE_RovadoraRirorivudStack() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Makes the handle a visible child, listens to it first and appends it. */
    void addHandle (std::unique_ptr<VE_RovadoraRirorivud> handle);

    /** Stored for the listener; the stack itself never compares them. */
    void setMinMaxPoints (int min, int max);
    int getMinPoints() const { return minPoints; }
    int getMaxPoints() const { return maxPoints; }

    /** Activates or retires handle `index` and reports it; nothing for an index out of range
        or when the flag does not change. An activated handle takes the handles' opacity;
        retiring a selected handle also reports a selection change. */
    void setPointActive (int index, bool active);

    void setSelectionRectangleColor (const juce::Colour& c);
    const KV_SelectionRectangle& getSelectionRectangle() const { return selectionRectangle; }

    /** The movement rectangle of every handle, in design coordinates of the stack. Handles are
        not re-placed. */
    void setDCBounds (juce::Rectangle<float> r);
    juce::Rectangle<float> getDCBounds() const { return dcBounds; }

    /** Fades the assets of the active handles to `alpha` over 200 ms. */
    void fadeDragHandles (float alpha);
    /** Sets the alpha of every handle's asset at once, active or not. */
    void setDragHandlesAlphaDirect (float alpha);
    void setDragHandlesVisible (bool visible);

    void setScale (float s) override;
    void updateBounds() override;

    void lineClickedToAddPoint (juce::Point<float> p) override;
    void dcComponentClicked (VE_RovadoraRirorivud* handle) override;
    void dcValueChanged (VE_RovadoraRirorivud* handle, bool follower, bool byMouse) override;
    void dcRequestDelete (VE_RovadoraRirorivud* handle) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    bool isSelecting() const { return selecting; }

    /** The handles, in the order the owner appended them. */
    std::vector<std::unique_ptr<VE_RovadoraRirorivud>> handles;
    /** When its width and height are above 0, the area of double clicks that add points
        (design coordinates), instead of the movement rectangle. */
    juce::Rectangle<float> addPointArea;

private:
    void selectionChanged();

    KV_SelectionRectangle selectionRectangle;
    bool selecting = false;
    juce::Point<int> selectionStart;
    juce::Rectangle<int> selectionArea;
    juce::Rectangle<float> dcBounds;
    int minPoints = 2;
    int maxPoints = 6;
    /** The opacity last asked of the handles. */
    float handlesAlpha = 1.0f;
    KV_ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VE_RovadoraRirorivudStack)
};
