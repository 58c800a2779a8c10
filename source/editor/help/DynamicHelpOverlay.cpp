/*
 * Opens help tips over areas of the editor by polling rather than by mouse events. A timer tick
 * checks the focus, reads the click and wheel counters and the pointer, and then opens, switches
 * or hides a single tip window. selectedArea is the area chosen under the pointer and shownArea
 * the one whose turn for a tip came last, with -1 for none; both index helpAreas. dwellTicks
 * measures the wait before a tip, and idleTicks, counted while no tip is visible, decides whether
 * that wait applies.
 */
#include "help/DynamicHelpOverlay.h"

namespace
{
// Ticks of rest on a new area before its tip opens (then the seventh tick shows it), and the
// idle ticks after which entering an area waits that long.
constexpr int DWELL_TICKS = 5;
constexpr int QUICK_RETURN_TICKS = 2;
} // namespace

DynamicHelpOverlay::DynamicHelpOverlay() : DynamicHelpOverlay (Environment()) {}

DynamicHelpOverlay::DynamicHelpOverlay (Environment env)
    : environment (std::move (env)),
      content (HelpContent::Sources::embedded (environment.userHelpFile != juce::File() ? environment.userHelpFile
                                                                                        : HelpContent::getDefaultUserFile()),
               environment.userFileLimits),
      tip (this)
{
    // Clicks pass through the layer to the controls beneath it, so it can lie over the editor.
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (false);

    tip.setAlwaysOnTop (true);
    // The tip is a desktop window of its own, so it can reach past the editor's edges; the flags
    // keep it from taking clicks or keys.
    tip.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                      juce::ComponentPeer::windowIgnoresKeyPresses);
    tip.setVisible (false);

    if (content.getUserFileError().isNotEmpty())
    {
        // Shown once the editor has placed the layer, associated with it.
        juce::MessageManager::callAsync (
            [self = juce::Component::SafePointer<DynamicHelpOverlay> (this), message = content.getUserFileError()]
            {
                // The layer may be deleted before the message loop gets to this call.
                if (self == nullptr)
                    return;
                const auto show = self->environment.showMessage ? self->environment.showMessage : AsyncMessageBox::show;
                show (juce::MessageBoxIconType::NoIcon, USER_FILE_ERROR_TITLE, message, self.getComponent());
            });
    }

    startTimer (TICK_MS);
}

DynamicHelpOverlay::~DynamicHelpOverlay()
{
    // The timer stops first, so no tick can run while the areas and the tip are taken down.
    stopTimer();
    clearHelpAreas();
    tip.removeFromDesktop();
}

void DynamicHelpOverlay::addHelpArea (juce::Rectangle<int> area, const juce::String& key, int side, int spare)
{
    helpAreas.push_back ({area, key, side, spare});
}

void DynamicHelpOverlay::clearHelpAreas()
{
    // selectedArea and shownArea keep their values here; the range check in getHelpArea() answers
    // an index the list no longer has with an empty area.
    helpAreas.clear();
    helpAreas.shrink_to_fit();
}

HelpArea DynamicHelpOverlay::getHelpArea (int index) const
{
    if (index < 0 || index >= getNumHelpAreas())
        return {};
    return helpAreas[(size_t)index];
}

int DynamicHelpOverlay::getHelpAreaIndexBelowCursor (juce::Point<int> p) const
{
    // The first match wins, so where areas overlap, the one added earlier gives the tip.
    for (size_t i = 0; i < helpAreas.size(); ++i)
        if (helpAreas[i].area.contains (p))
            return (int)i;
    return -1;
}

void DynamicHelpOverlay::showHelpItem()
{
    const auto area = getHelpArea (selectedArea);
    if (area.key.isEmpty())
        return;
    const auto entry = content.lookUp (area.key);
    if (entry.title.isEmpty())
        return;

    // The tip is placed in screen coordinates because it is a desktop window, not a child of this
    // layer.
    tip.layoutFor (entry.title, entry.description, localAreaToGlobal (area.area), area.side);
    // A blind entry is fully transparent yet visible to the timer, so it takes part in the tick
    // logic like any other tip.
    tip.setAlpha (entry.title == BLIND_TITLE ? 0.0f : 1.0f);
    tip.textEditor.setVisible (true);
    tip.setVisible (true);
}

void DynamicHelpOverlay::setScale (float s)
{
    AbstractOverlay::setScale (s);
    overlayLook.scale = s;
    // The tip's scale is the product of both factors. Each setter recomputes it, so they may be
    // called in either order.
    tip.setScale (s * tipScaleFactor);
}

void DynamicHelpOverlay::setTipScaleFactor (float factor)
{
    tipScaleFactor = factor;
    tip.setScale (scale * tipScaleFactor);
}

void DynamicHelpOverlay::resized()
{
    // An editor 600 px wide gives 250 px; one of 1000 px would give 416 and is held at 360.
    tip.width = juce::jmin (360, (int)((double)getWidth() / 2.4));
    repaint();
    selectedArea = shownArea = -1;
}

bool DynamicHelpOverlay::windowHasFocus() const
{
    if (environment.hasKeyboardFocus)
        return environment.hasKeyboardFocus();
    const auto* peer = getPeer();
    // A layer that is in no window yet has no peer and counts as unfocused.
    return peer != nullptr && peer->isFocused();
}

void DynamicHelpOverlay::hideTip() { tip.setVisible (false); }

void DynamicHelpOverlay::timerCallback()
{
    if (!windowHasFocus())
    {
        hideTip();
        // lastMousePosition is kept, so after the focus returns an area is chosen only once the
        // pointer has moved.
        selectedArea = shownArea = -1;
        dwellTicks = 0;
        return;
    }

    auto& desktop = juce::Desktop::getInstance();
    const int clicks = environment.clickCounter ? environment.clickCounter() : desktop.getMouseButtonClickCounter();
    const int wheels = environment.wheelCounter ? environment.wheelCounter() : desktop.getMouseWheelMoveCounter();
    const bool disturbed = clicks > lastClickCount || wheels > lastWheelCount;
    lastClickCount = clicks;
    lastWheelCount = wheels;

    const auto cursor = environment.cursorOnScreen ? environment.cursorOnScreen() : desktop.getMousePosition();
    // The position is relative to the layer, so moving the window under a resting pointer counts
    // as movement too.
    const auto position = getLocalPoint (nullptr, cursor);
    tip.placeAroundBubble();

    if (disturbed)
        hideTip(); // the selection stays, so this area's tip does not come back

    if (position != lastMousePosition)
    {
        lastMousePosition = position;
        const int i = getHelpAreaIndexBelowCursor (position);
        if (i != selectedArea)
        {
            const bool dragging =
                environment.isDragging ? environment.isDragging() : desktop.getMainMouseSource().isDragging();
            if (i >= 0 && !dragging)
            {
                selectedArea = i;
                // No tip has had its turn since the selection was last cleared, so the wait starts
                // afresh. Otherwise the pointer came straight from another area and the new tip
                // opens at once, even if a click had hidden the old one.
                if (shownArea == -1)
                {
                    dwellTicks = 0;
                }
                else
                {
                    shownArea = i;
                    showHelpItem();
                }
            }
            else
            {
                // Reached over empty space and also when a drag enters another area. After the
                // drag ends, the pointer has to move again before an area is selected.
                hideTip();
                selectedArea = shownArea = -1;
                tip.screenOverlap = {};
                ++idleTicks;
                return;
            }
        }
    }

    if (selectedArea == -1 || selectedArea == shownArea)
    {
        // Time without a visible tip counts here, also while the pointer rests on an area whose
        // tip a click has hidden.
        if (!tip.isVisible())
            ++idleTicks;
        return;
    }
    if (tip.isVisible())
        return;
    // Entering an area after three or more idle ticks takes this branch six times (dwellTicks 0 to
    // 5) before the tip opens. After one or two idle ticks the branch is skipped and the tip opens
    // on the tick that enters the area.
    if (dwellTicks <= DWELL_TICKS && idleTicks > QUICK_RETURN_TICKS)
    {
        ++dwellTicks;
        return;
    }
    // Clearing idleTicks is what lets a quick move to the next area skip the wait.
    dwellTicks = idleTicks = 0;
    shownArea = selectedArea;
    showHelpItem();
}
