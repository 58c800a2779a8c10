#include "handles/VE_RovadoraRirorivud.h"

#include <cmath>

namespace
{
/** A drag position held to min..max; pinned at the minimum when the range is empty or
    inverted (equal ends, or a handle larger than its range). */
int clampToRange (int v, int lo, int hi)
{
    if (hi <= lo || v < lo)
        return lo;
    return juce::jmin (v, hi);
}

/** The normalised position along one axis; 0 where the range has no extent. */
float normalised (int v, int lo, int hi) { return hi > lo ? (float)(v - lo) / (float)(hi - lo) : 0.0f; }

/** The placement of a normalised value along one axis; the minimum for an empty range. */
float placed (float p, int lo, int hi) { return hi > lo ? (float)lo + (float)(hi - lo) * p : (float)lo; }
} // namespace

VE_RovadoraRirorivud::VE_RovadoraRirorivud (int handleId) : id (handleId) {}

VE_RovadoraRirorivud::~VE_RovadoraRirorivud()
{
    endDrag();
    if (asset != nullptr)
        asset->removeListener (this);
    asset.reset();
    listeners.clear();
}

void VE_RovadoraRirorivud::setAsset (std::shared_ptr<KV_Asset> newAsset)
{
    if (asset != nullptr)
        asset->removeListener (this);
    asset = std::move (newAsset);
    if (asset != nullptr)
        asset->addListener (this);
}

void VE_RovadoraRirorivud::showStack (State s)
{
    if (asset != nullptr)
        asset->setStack (juce::isPositiveAndBelow ((int)s, 3) ? (int)s : 0, true);
}

void VE_RovadoraRirorivud::repaintParent (juce::Rectangle<int> area)
{
    if (auto* parent = getParentComponent())
        parent->repaint (area);
}

void VE_RovadoraRirorivud::setState (State s)
{
    if (s == state)
        return;
    state = s;
    showStack (s);
    repaintParent (getRepaintBounds());
}

void VE_RovadoraRirorivud::toggleState()
{
    state = state == Selected ? Normal : Selected;
    showStack (state);
    repaintParent (getRepaintBounds());
}

void VE_RovadoraRirorivud::setActive (bool a)
{
    if (a == active)
        return;
    active = a;

    const juce::Component::BailOutChecker checker (this);
    if (!a && state != Normal)
    {
        // A retired handle keeps no selection or hover look.
        state = Normal;
        showStack (Normal);
    }
    setVisible (a); // hiding ends a drag, whose listeners may delete the handle
    if (checker.shouldBailOut())
        return;
    repaintParent (getRepaintBounds());
}

//==============================================================================
void VE_RovadoraRirorivud::calcRange()
{
    if (pBounds.getWidth() <= 0.0f || pBounds.getHeight() <= 0.0f)
        return;

    const auto f = kv::designToPixels (scale);
    const auto px = pBounds.getX() * f, py = pBounds.getY() * f;
    const auto pw = pBounds.getWidth() * f, ph = pBounds.getHeight() * f;
    const auto w = (float)getWidth(), h = (float)getHeight();

    xMin = (int)(px - (1.0f - insideFraction) * w);
    xMax = (int)(px + pw - insideFraction * w);
    yMin = (int)(py - (1.0f - insideFraction) * h);
    yMax = (int)(py + ph - insideFraction * h);
}

void VE_RovadoraRirorivud::setParam (float x, float y, bool)
{
    param = {x, y};
    if (getWidth() == 0 || getHeight() == 0)
        return;

    calcRange();
    setTopLeftPosition ((int)std::floor (placed (x, xMin, xMax)), (int)std::floor (placed (y, yMin, yMax)));
}

void VE_RovadoraRirorivud::updateAssetParam (float x, float y, bool unused)
{
    if (getWidth() == 0 || getHeight() == 0)
        return;
    setParam (x, y, unused);
}

void VE_RovadoraRirorivud::setFloatPosition (float x, float y)
{
    setTopLeftPosition ((int)std::floor (x), (int)std::floor (y));
}

juce::Rectangle<int> VE_RovadoraRirorivud::getRepaintBounds() const
{
    return {getX() - 1, getY() - 1, juce::jmax (0, getWidth() + 2), juce::jmax (0, getHeight() + 2)};
}

void VE_RovadoraRirorivud::updateAssetMouse (juce::Point<int> delta, bool follower)
{
    dragDelta = delta;
    auto x = boundsAtMouseDown.getX();
    auto y = boundsAtMouseDown.getY();
    const auto moves = mode == Free || mode == HorizontalOnly || mode == VerticalOnly;

    if (mode == Free || mode == HorizontalOnly)
        x += delta.x;
    if (mode == Free || mode == VerticalOnly)
        y += delta.y;

    calcRange();
    if (moves)
    {
        x = clampToRange (x, xMin, xMax);
        y = clampToRange (y, yMin, yMax);
    }

    const juce::Rectangle<int> newBounds (x, y, boundsAtMouseDown.getWidth(), boundsAtMouseDown.getHeight());
    const auto oldBounds = getBounds();
    if (newBounds != oldBounds)
    {
        setBounds (newBounds);
        const auto before = oldBounds.isEmpty() ? juce::Rectangle<int>() : oldBounds.expanded (1);
        const auto after = newBounds.isEmpty() ? juce::Rectangle<int>() : newBounds.expanded (1);
        const auto area = before.isEmpty() ? after : (after.isEmpty() ? before : before.getUnion (after));
        if (!area.isEmpty())
            repaintParent (area);
    }

    // An axis along which the handle stands where it stood at the press keeps its value (a
    // range without extent pins it at 0, as always).
    if (moves)
        param = {x == boundsAtMouseDown.getX() && xMax > xMin ? paramAtMouseDown.x : normalised (x, xMin, xMax),
                 y == boundsAtMouseDown.getY() && yMax > yMin ? paramAtMouseDown.y : normalised (y, yMin, yMax)};

    listeners.callChecked (juce::Component::BailOutChecker (this),
                           [this, follower] (Listener& l) { l.dcValueChanged (this, follower, true); });
}

void VE_RovadoraRirorivud::rememberPressPosition()
{
    boundsAtMouseDown = getBounds();
    paramAtMouseDown = param;
}

//==============================================================================
void VE_RovadoraRirorivud::setScale (float s)
{
    KV_Geometry::setScale (s);
    if (asset != nullptr)
        asset->setScale (s);
}

void VE_RovadoraRirorivud::updateBounds() { setBounds (kv::toPixels (coreBounds, scale)); }

void VE_RovadoraRirorivud::assetNeedsRepaint (KV_Asset* a)
{
    if (a != nullptr)
        repaint (kv::toPixels (a->coreBounds, a->scale));
}

//==============================================================================
void VE_RovadoraRirorivud::endDrag()
{
    if (!dragging)
        return;
    dragging = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    listeners.callChecked (juce::Component::BailOutChecker (this), [this] (Listener& l) { l.dcDragEnded (this); });
}

void VE_RovadoraRirorivud::mouseEnter (const juce::MouseEvent& e)
{
    // Back under the mouse with no button held: the press ended elsewhere.
    if (dragging && !e.mods.isAnyMouseButtonDown())
    {
        const juce::Component::BailOutChecker checker (this);
        endDrag();
        if (checker.shouldBailOut())
            return;
    }

    if (state == Normal)
    {
        state = Hover;
        showStack (Hover);
        repaintParent (getRepaintBounds());
    }
}

void VE_RovadoraRirorivud::mouseExit (const juce::MouseEvent&)
{
    if (state == Hover)
    {
        state = Normal;
        showStack (Normal);
        repaintParent (getRepaintBounds());
    }
}

void VE_RovadoraRirorivud::mouseMove (const juce::MouseEvent&)
{
    // Moves come with no button held: a drag still running lost its mouseUp.
    endDrag();
}

void VE_RovadoraRirorivud::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (auto* parent = getParentComponent())
            parent->mouseDown (e.getEventRelativeTo (parent));
        return;
    }

    const juce::Component::BailOutChecker checker (this);
    endDrag(); // an earlier press that never brought its mouseUp
    if (checker.shouldBailOut())
        return;

    rememberPressPosition();
    if (!e.mods.isLeftButtonDown())
        return;

    ctrlAtMouseDown = e.mods.isCtrlDown();
    listeners.callChecked (checker, [this] (Listener& l) { l.dcComponentClicked (this); });
    if (checker.shouldBailOut())
        return;
    listeners.callChecked (checker, [this] (Listener& l) { l.dcDragStarted (this); });
    if (checker.shouldBailOut())
        return;

    dragging = true;
    // Shift or Alt held at the press freezes its axis where the handle was pressed.
    const auto mods = modifierSource ? modifierSource() : e.mods;
    shiftWasDown = mods.isShiftDown();
    altWasDown = mods.isAltDown();
    lockedOffset = {};
    setMouseCursor (juce::MouseCursor::NoCursor);

    // A listener hid or removed the handle: no mouseUp will come.
    if (!isVisible() || getParentComponent() == nullptr)
        endDrag();
}

void VE_RovadoraRirorivud::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging || !e.mods.isLeftButtonDown())
        return;

    setMouseCursor (juce::MouseCursor::NoCursor);
    const auto mods = modifierSource ? modifierSource() : juce::ModifierKeys();
    const auto shift = mods.isShiftDown();
    const auto alt = mods.isAltDown();
    const auto offset = e.getOffsetFromDragStart();
    auto delta = offset;

    if (shift)
    {
        if (!shiftWasDown || (alt && !altWasDown))
            lockedOffset = offset;
        delta = {lockedOffset.x, offset.y};
    }
    else if (alt)
    {
        if (!altWasDown)
            lockedOffset = offset;
        delta = {offset.x, lockedOffset.y};
    }

    shiftWasDown = shift;
    altWasDown = alt;
    updateAssetMouse (delta, false);
}

void VE_RovadoraRirorivud::mouseUp (const juce::MouseEvent&) { endDrag(); }

void VE_RovadoraRirorivud::mouseDoubleClick (const juce::MouseEvent& e)
{
    // JUCE reports every further click of a burst at one place as a double click, also when
    // the earlier clicks landed on another component (the point this handle was added as).
    if (e.getNumberOfClicks() != 2)
        return;
    listeners.callChecked (juce::Component::BailOutChecker (this), [this] (Listener& l) { l.dcRequestDelete (this); });
}

void VE_RovadoraRirorivud::visibilityChanged()
{
    if (!isVisible())
        endDrag();
}

void VE_RovadoraRirorivud::parentHierarchyChanged()
{
    if (getParentComponent() == nullptr)
        endDrag();
}

void VE_RovadoraRirorivud::paint (juce::Graphics& g)
{
    if (asset == nullptr)
        return;
    asset->setModifiedBounds (getLocalBounds().expanded (1).toFloat(), false);
    asset->paint (g);
}
