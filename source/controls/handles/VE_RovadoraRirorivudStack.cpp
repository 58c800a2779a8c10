/*
 * Mouse input on a group of handles becomes changes of their selected state, group moves and
 * listener calls. A press on a handle arrives through dcComponentClicked, which settles the
 * selection and then records where each handle stands; the dcValueChanged calls that follow pass
 * the dragged handle's offset on to the rest of the selection. A press on the empty area goes
 * through mouseDown, whose `selecting` flag decides whether mouseDrag does anything, and mouseUp
 * ends the band and reports the result. Scale, movement rectangle and opacity are kept here and
 * handed down to the handles.
 */
#include "handles/VE_RovadoraRirorivudStack.h"

KV_SelectionRectangle::KV_SelectionRectangle() { setInterceptsMouseClicks (false, false); }

void KV_SelectionRectangle::updateBounds() { setBounds (kv::toPixels (coreBounds, scale)); }

void KV_SelectionRectangle::paint (juce::Graphics& g)
{
    const auto s = kv::scaleOrOne (scale);
    g.fillAll (colour.withAlpha (0.1f));

    const auto w = (float)getWidth(), h = (float)getHeight();
    // One pixel in from each edge: a 100 x 40 component gives a border of 98 x 38. The jmax keeps
    // the size from going negative when the band is under two pixels wide or high, as it is after
    // mouseUp empties it.
    const juce::Rectangle<float> border (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    const float dashes[] = {7.0f * s, 3.0f * s};
    g.setColour (colour.withAlpha (0.99f));

    // Each side starts with a dash at its first corner, clockwise from the top left.
    const juce::Line<float> sides[] = {{border.getTopLeft(), border.getTopRight()},
                                       {border.getTopRight(), border.getBottomRight()},
                                       {border.getBottomRight(), border.getBottomLeft()},
                                       {border.getBottomLeft(), border.getTopLeft()}};
    for (const auto& side : sides)
        g.drawDashedLine (side, dashes, 2, 1.2f * s, 0);
}

//==============================================================================
VE_RovadoraRirorivudStack::VE_RovadoraRirorivudStack()
{
    addAndMakeVisible (selectionRectangle);
    // Handles are added after the rectangle and a dragged one is raised with toFront; without this
    // they would cover the band.
    selectionRectangle.setAlwaysOnTop (true);
    selectionRectangle.setInterceptsMouseClicks (false, false);
    selectionRectangle.colour = juce::Colours::lightskyblue;
}

VE_RovadoraRirorivudStack::~VE_RovadoraRirorivudStack()
{
    // Handles that die mid-drag report the drag's end: not to this half-destroyed stack.
    for (auto& handle : handles)
        if (handle != nullptr)
            handle->removeListener (this);
    // Cleared here rather than left to the vector's own destructor, so the handles go while the
    // stack's other members and its Component base still exist.
    handles.clear();
}

void VE_RovadoraRirorivudStack::addHandle (std::unique_ptr<VE_RovadoraRirorivud> handle)
{
    if (handle == nullptr)
        return;
    // Visibility and listening come before the push_back because the move leaves `handle` empty.
    // The new handle is not given the current scale, movement rectangle or opacity here.
    addAndMakeVisible (*handle);
    handle->addListener (this);
    handles.push_back (std::move (handle));
}

void VE_RovadoraRirorivudStack::selectionChanged()
{
    listeners.call ([this] (Listener& l) { l.dcStackSelectionChanged (this); });
}

void VE_RovadoraRirorivudStack::setMinMaxPoints (int min, int max)
{
    minPoints = min;
    maxPoints = max;
}

void VE_RovadoraRirorivudStack::setPointActive (int index, bool active)
{
    if (!juce::isPositiveAndBelow (index, (int)handles.size()))
        return;
    auto& handle = *handles[(size_t)index];
    if (handle.isActive() == active)
        return;

    // Read before setActive, so the report below rests on the state the handle had while active.
    // The later test uses only locals and does not touch the handle again after listeners have
    // run.
    const auto wasSelected = handle.getState() == VE_RovadoraRirorivud::Selected;
    // Fades skip retired handles: one coming back takes the opacity the others were given.
    if (active && handle.getAsset() != nullptr)
        handle.getAsset()->setAlphaDirect (handlesAlpha);
    handle.setActive (active);
    listeners.call ([this] (Listener& l) { l.dcStackNumPointsChanged (this); });
    if (!active && wasSelected)
        selectionChanged();
}

void VE_RovadoraRirorivudStack::setSelectionRectangleColor (const juce::Colour& c)
{
    selectionRectangle.colour = c;
    selectionRectangle.repaint();
}

void VE_RovadoraRirorivudStack::setDCBounds (juce::Rectangle<float> r)
{
    // Kept as well as passed on: mouseDoubleClick falls back to it when addPointArea is empty.
    dcBounds = r;
    for (auto& handle : handles)
        handle->setPBounds (r);
}

void VE_RovadoraRirorivudStack::fadeDragHandles (float alpha)
{
    handlesAlpha = alpha;
    for (auto& handle : handles)
        if (handle->isActive() && handle->getAsset() != nullptr)
            handle->getAsset()->fadeToAlpha (alpha, 200.0f);
}

void VE_RovadoraRirorivudStack::setDragHandlesAlphaDirect (float alpha)
{
    handlesAlpha = alpha;
    for (auto& handle : handles)
        if (handle->getAsset() != nullptr)
            handle->getAsset()->setAlphaDirect (alpha);
}

void VE_RovadoraRirorivudStack::setDragHandlesVisible (bool visible)
{
    // Retired handles are skipped, so showing the group does not bring them back into view.
    for (auto& handle : handles)
        if (handle->isActive())
            handle->setVisible (visible);
}

void VE_RovadoraRirorivudStack::setScale (float s)
{
    KV_Geometry::setScale (s);
    for (auto& handle : handles)
        handle->setScale (s);
    selectionRectangle.setScale (s);
}

void VE_RovadoraRirorivudStack::updateBounds() { setBounds (kv::toPixels (coreBounds, scale)); }

//==============================================================================
void VE_RovadoraRirorivudStack::lineClickedToAddPoint (juce::Point<float> p)
{
    // The point goes on exactly as the line normalised it, so unlike one from mouseDoubleClick it
    // can lie outside 0..1.
    listeners.call ([this, p] (Listener& l) { l.dcStackRequestAddPoint (this, p); });
}

void VE_RovadoraRirorivudStack::dcRequestDelete (VE_RovadoraRirorivud* handle)
{
    listeners.call ([this, handle] (Listener& l) { l.dcStackRequestDelete (this, handle); });
}

void VE_RovadoraRirorivudStack::dcComponentClicked (VE_RovadoraRirorivud* handle)
{
    // With A and B selected, a plain press on A changes nothing, so the pair can be dragged
    // together; a plain press on C leaves only C selected; Ctrl on A toggles A and leaves B alone.
    if (handle->ctrlAtMouseDown)
    {
        handle->toggleState();
    }
    else if (handle->getState() != VE_RovadoraRirorivud::Selected)
    {
        for (auto& other : handles)
            if (other.get() != handle)
                other->setState (VE_RovadoraRirorivud::Normal);
        handle->setState (VE_RovadoraRirorivud::Selected);
    }

    // Sent even when the press changed nothing. It precedes the recording of press positions, so a
    // handle that a listener moves starts the drag from its new place.
    selectionChanged();

    // A drag moves every handle from where it stands now.
    for (auto& h : handles)
        h->rememberPressPosition();
}

void VE_RovadoraRirorivudStack::dcValueChanged (VE_RovadoraRirorivud* handle, bool follower, bool byMouse)
{
    // A follower's report, or a change not made by the mouse, ends here; otherwise each moved
    // follower could start another round of group moves.
    if (follower || !byMouse)
        return;

    handle->toFront (true);
    // Copied once, so every follower gets the same offset and the loop needs `handle` only for a
    // pointer comparison.
    const auto delta = handle->dragDelta;
    // By index: a follower's listeners may change the handles.
    for (size_t i = 0; i < handles.size(); ++i)
    {
        auto* other = handles[i].get();
        // A retired handle is hidden and is never moved with the group.
        if (other != handle && other->isActive() && other->getState() == VE_RovadoraRirorivud::Selected)
            other->updateAssetMouse (delta, true);
    }
}

//==============================================================================
void VE_RovadoraRirorivudStack::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // The event's position is relative to the stack and has to be converted before the parent
        // can use it.
        if (auto* parent = getParentComponent())
            parent->mouseDown (e.getEventRelativeTo (parent));
        return;
    }

    // Cleared before the checks, so after a press with another button or over a child the drags
    // that follow do nothing.
    selecting = false;
    if (!e.mods.isLeftButtonDown())
        return;

    selectionStart = e.getPosition();
    selectionArea = {};
    // The band rectangle does not intercept clicks, so getComponentAt looks through it and returns
    // a handle or the stack itself.
    if (getComponentAt (e.getPosition()) != this)
        return;

    selecting = true;
    if (!e.mods.isCtrlDown())
    {
        for (auto& handle : handles)
            handle->setState (VE_RovadoraRirorivud::Normal);
        selectionChanged();
    }
}

void VE_RovadoraRirorivudStack::mouseDrag (const juce::MouseEvent& e)
{
    if (!selecting)
        return;

    const auto p = e.getPosition();
    // Taking the smaller and larger coordinate lets the band grow in any direction: from (50, 60)
    // to (20, 90) it spans x 20 to 50 and y 60 to 90.
    selectionArea = juce::Rectangle<int>::leftTopRightBottom (juce::jmin (p.x, selectionStart.x), juce::jmin (p.y, selectionStart.y),
                                                              juce::jmax (p.x, selectionStart.x), juce::jmax (p.y, selectionStart.y));
    selectionRectangle.setBounds (selectionArea.getIntersection (getLocalBounds()));

    // Read back after clipping to the stack. The band and the handles are siblings, so their
    // bounds share one coordinate system.
    const auto band = selectionRectangle.getBounds();
    for (auto& handle : handles)
    {
        // A retired handle is hidden: the band neither selects nor deselects it.
        if (!handle->isActive())
            continue;

        const auto b = handle->getBounds();
        const juce::Point<int> centre (b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
        // Left and top edges count as inside, right and bottom do not, so a band of zero width or
        // height holds no centre. A handle the band leaves again is deselected; listeners hear of
        // the outcome in mouseUp, not on each move.
        const auto inside = band.contains (centre);
        if (inside && handle->getState() != VE_RovadoraRirorivud::Selected)
            handle->setState (VE_RovadoraRirorivud::Selected);
        else if (!inside && handle->getState() == VE_RovadoraRirorivud::Selected)
            handle->setState (VE_RovadoraRirorivud::Normal);
    }
}

void VE_RovadoraRirorivudStack::mouseUp (const juce::MouseEvent&)
{
    selecting = false;
    // Empty bounds take the band off screen while the component itself stays visible for the next
    // drag.
    selectionRectangle.setBounds (0, 0, 0, 0);
    selectionChanged();
}

void VE_RovadoraRirorivudStack::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Once per burst: the third and later clicks that JUCE counts with it do nothing.
    if (e.getNumberOfClicks() != 2 || getComponentAt (e.getPosition()) != this)
        return;

    const auto design = addPointArea.getWidth() > 0.0f && addPointArea.getHeight() > 0.0f ? addPointArea : dcBounds;
    const auto f = kv::designToPixels (scale);
    const juce::Rectangle<float> a (design.getX() * f, design.getY() * f, design.getWidth() * f, design.getHeight() * f);
    const auto x = (float)e.x, y = (float)e.y;
    // Right and bottom edges are excluded, so an area of zero width or height rejects every click
    // and the divisions below never divide by zero.
    if (!(a.getX() <= x && x < a.getRight() && a.getY() <= y && y < a.getBottom()))
        return;

    // In pixels: with the area starting at x = 10 and 200 wide, a click at x = 60 gives (60 - 10)
    // / 200 = 0.25.
    const juce::Point<float> p (juce::jlimit (0.0f, 1.0f, (x - a.getX()) / a.getWidth()),
                                juce::jlimit (0.0f, 1.0f, (y - a.getY()) / a.getHeight()));
    listeners.call ([this, p] (Listener& l) { l.dcStackRequestAddPoint (this, p); });
}
