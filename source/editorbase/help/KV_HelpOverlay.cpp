/*
 * Runs the editor's help mode by polling the pointer on a timer and showing the matching entry's
 * tip in a separate desktop window. The editor fills the provider, slider and area lists, and a
 * poll goes from its gates (visible, focused, no new press) through findMatch to showStored.
 * m_shown_id ties the polls together: an unchanged id reuses the stored title, text and screen
 * area, while -1 makes the next match count as new. Slider areas and the sides of listed controls
 * are worked out when they are added, so the lists must be cleared and refilled after a layout
 * change.
 */
#include "help/KV_HelpOverlay.h"

#include "KV_Geometry.h"
#include "buttons/KV_Button.h"
#include "shortcuts/KV_KeyCodes.h"
#include "shortcuts/KV_ShortcutRows.h"
#include "sliders/KV_Slider.h"

KV_HelpOverlay::KV_HelpOverlay (Environment environment) : m_environment (std::move (environment))
{
    // Clicks must fall through to the controls beneath, since this component covers the whole
    // editor.
    setInterceptsMouseClicks (false, false);
    if (m_environment.screenAreas)
        m_tip.setScreenAreas (m_environment.screenAreas);
    if (m_environment.tipPeer)
        m_tip.setPeerFactory (m_environment.tipPeer);
}

void KV_HelpOverlay::start()
{
    // A second call finds the tip's window already there and only restarts the timer.
    if (!m_tip.isOnDesktop())
    {
        // Hidden before the window is made, so no empty tip appears before the first match.
        m_tip.setVisible (false);
        m_tip.setAlwaysOnTop (true);
        m_tip.addToDesktop (juce::ComponentPeer::windowIgnoresKeyPresses |
                            juce::ComponentPeer::windowIgnoresMouseClicks | juce::ComponentPeer::windowIsTemporary);
    }
    startTimer (POLL_MS);
}

KV_HelpOverlay::~KV_HelpOverlay()
{
    stopTimer();
    m_tip.removeFromDesktop();
}

void KV_HelpOverlay::setScales (float uiScale, float hostScale)
{
    m_ui_scale = uiScale;
    m_host_scale = hostScale;
    m_tip.setScale (uiScale * hostScale);
}

//==============================================================================
// The lists

void KV_HelpOverlay::clearEntries()
{
    // A shown tip belongs to the old layout: the next poll opens it anew where it is now.
    hideTip();
    // Ids are list positions, so after a refill the same number may mean another control; -1 keeps
    // the next poll from reusing the old text for it.
    m_shown_id = -1;
    m_areas.clear();
    m_providers.clear();
    m_sliders.clear();
}

int KV_HelpOverlay::sideFor (juce::Rectangle<int> area, int editorWidth, int editorHeight)
{
    const int cx = area.getX() + area.getWidth() / 2;
    const int cy = area.getY() + area.getHeight() / 2;
    // In an 800 by 600 editor, x = 180 with width 40 gives cx = 200, which is not below 200, so
    // the vertical test decides: cy = 299 gives 0 and cy = 300 gives 2.
    if (cx < editorWidth / 4)
        return 3;
    if (cx > editorWidth * 3 / 4)
        return 1;
    return cy < editorHeight / 2 ? 0 : 2;
}

void KV_HelpOverlay::addProvider (juce::Component& control, int yOffset, int side)
{
    if (dynamic_cast<KV_HelpProvider*> (&control) != nullptr)
        m_providers.push_back ({&control, yOffset, side});
}

void KV_HelpOverlay::addButton (KV_Button* button, int yOffset, int editorWidth, int editorHeight)
{
    if (button == nullptr || !button->hasHelp())
        return;
    // The side is fixed here, whereas shownProvider reads the button's bounds afresh at the poll.
    addProvider (*button, yOffset, sideFor (button->getHitBounds().translated (0, yOffset), editorWidth, editorHeight));
}

void KV_HelpOverlay::addSlider (KV_Slider* slider, int yOffset, int editorWidth, int editorHeight)
{
    if (slider == nullptr || !slider->hasHelp())
        return;
    // Unlike a provider's bounds, this area is a snapshot: moving or rescaling the slider takes
    // effect only when it is added again.
    const auto area = kv::toPixelsHalfEven (slider->coreBounds, slider->scale).translated (0, yOffset);
    m_sliders.push_back ({slider, area, sideFor (area, editorWidth, editorHeight)});
}

juce::Rectangle<int> KV_HelpOverlay::unionOf (std::initializer_list<juce::Rectangle<int>> rectangles)
{
    juce::Rectangle<int> result;
    // With no usable rectangle the result stays empty. For example, (10, 10, 20, 20) and (50, 10,
    // 10, 20) give (10, 10, 50, 20).
    for (const auto& r : rectangles)
        if (!r.isEmpty())
            result = result.isEmpty() ? r : result.getUnion (r);
    return result;
}

std::vector<KV_HelpArea> KV_HelpOverlay::toAreas() const
{
    std::vector<KV_HelpArea> areas;
    for (const auto& entry : m_providers)
    {
        juce::Rectangle<int> bounds;
        if (const auto* provider = shownProvider (entry, bounds))
            areas.push_back ({bounds, provider->helpTitle, provider->helpText + buildShortcutSuffix (provider), entry.side});
    }
    for (const auto& entry : m_sliders)
        if (entry.slider != nullptr && entry.slider->isVisible())
            areas.push_back ({entry.area, entry.slider->helpTitle,
                              entry.slider->helpText + buildShortcutSuffix (entry.slider), entry.side});
    areas.insert (areas.end(), m_areas.begin(), m_areas.end());
    return areas;
}

//==============================================================================
// The poll

bool KV_HelpOverlay::windowHasFocus() const
{
    if (m_environment.windowHasFocus)
        return m_environment.windowHasFocus();
    // Without a window the overlay counts as unfocused, which keeps the tip hidden.
    const auto* peer = getPeer();
    return peer != nullptr && peer->isFocused();
}

// Leaves m_shown_id alone: a caller that keeps the id gets the same tip back from stored content,
// one that sets -1 has it built anew.
void KV_HelpOverlay::hideTip()
{
    if (m_tip.isVisible())
        m_tip.setVisible (false);
}

const KV_HelpProvider* KV_HelpOverlay::shownProvider (const ProviderEntry& entry, juce::Rectangle<int>& bounds)
{
    // The safe pointer turns null when the control is deleted, and the cast of null is null, so
    // the one provider test below also covers a control that is gone.
    auto* component = entry.component.getComponent();
    const auto* provider = dynamic_cast<const KV_HelpProvider*> (component);
    if (provider == nullptr || !provider->hasHelp() || !component->isVisible())
        return nullptr;
    const auto* button = dynamic_cast<const KV_Button*> (component);
    bounds = (button != nullptr ? button->getHitBounds() : component->getBounds()).translated (0, entry.yOffset);
    return provider;
}

KV_HelpOverlay::Match KV_HelpOverlay::findMatch (juce::Point<int> p) const
{

    for (size_t i = 0; i < m_providers.size(); ++i)
    {
        const auto& entry = m_providers[i];
        juce::Rectangle<int> bounds;
        const auto* provider = shownProvider (entry, bounds);
        if (provider == nullptr || !bounds.contains (p))
            continue;
        // The bases keep the three kinds of id apart: index 3 is 3 for a provider, 10003 for an
        // area and 20003 for a slider. This holds while the provider and area lists stay under
        // 10000 entries.
        return {(int)i, bounds, entry.side, provider, nullptr};
    }

    for (size_t i = 0; i < m_sliders.size(); ++i)
    {
        const auto& entry = m_sliders[i];
        if (entry.slider == nullptr || !entry.slider->isVisible() || !entry.slider->hasHelp() || !entry.area.contains (p))
            continue;
        return {SLIDER_ID_BASE + (int)i, entry.area, entry.side, entry.slider, nullptr};
    }

    // The smallest area under the pointer; the earlier one of equal size.
    int best = -1;
    juce::int64 bestSize = 0;
    for (size_t i = 0; i < m_areas.size(); ++i)
    {
        const auto& area = m_areas[i].area;
        if (!area.contains (p))
            continue;
        // Widened before multiplying, so a large area cannot overflow int. A 40 by 20 area (800)
        // beats a 200 by 100 one (20000) around it.
        const auto size = (juce::int64)area.getWidth() * area.getHeight();
        if (best < 0 || size < bestSize)
        {
            best = (int)i;
            bestSize = size;
        }
    }
    if (best < 0)
        return {};
    const auto& area = m_areas[(size_t)best];
    // The match points into m_areas, so it is good only until that list changes; timerCallback
    // copies the texts out at once.
    return {AREA_ID_BASE + best, area.area, area.side, nullptr, &area};
}

void KV_HelpOverlay::showStored()
{
    // Content goes in before calcBounds, which takes no arguments and works from what the tip
    // holds. The final repaint covers a tip that is already visible and changes its text.
    m_tip.setContent (m_shown_title, m_shown_text, m_shown_area, m_shown_side);
    m_tip.setBounds (m_tip.calcBounds());
    m_tip.setVisible (true);
    m_tip.repaint();
}

void KV_HelpOverlay::timerCallback()
{
    if (!isVisible())
    {
        hideTip();
        return;
    }
    if (!windowHasFocus())
    {
        hideTip();
        m_shown_id = -1;
        return;
    }

    // A press hides the tip for this poll; a tip still under the pointer returns at the next.
    const int clicks = m_environment.clickCounter ? m_environment.clickCounter()
                                                  : juce::Desktop::getInstance().getMouseButtonClickCounter();
    // m_click_count starts at -1, so the first poll to get here only records the counter, even at
    // 0. Several presses between two polls, say 4 to 6, still cost one poll.
    if (clicks > m_click_count)
    {
        hideTip();
        m_click_count = clicks;
        return;
    }

    const auto onScreen =
        m_environment.pointerOnScreen ? m_environment.pointerOnScreen() : juce::Desktop::getMousePosition();
    // A null source means screen coordinates; the result is in the overlay's own, which the lists
    // use.
    m_pointer = getLocalPoint (nullptr, onScreen);

    const auto match = findMatch (m_pointer);
    if (match.id < 0)
    {
        // Leaving every entry forgets the tip, so that coming back counts as a new one (and
        // shows none while a drag goes on).
        hideTip();
        m_shown_id = -1;
        return;
    }

    if (match.id != m_shown_id)
    {
        const bool dragging = m_environment.isDragging
                                  ? m_environment.isDragging()
                                  : juce::Desktop::getInstance().getMainMouseSource().isDragging();
        // Forgetting the id lets the tip open once the drag ends with the pointer still on this
        // entry.
        if (dragging)
        {
            hideTip();
            m_shown_id = -1;
            return;
        }
        m_shown_id = match.id;
        if (match.provider != nullptr)
        {
            m_shown_title = match.provider->helpTitle;
            m_shown_text = match.provider->helpText + buildShortcutSuffix (match.provider);
        }
        else
        {
            // With a valid id and no provider, findMatch has set plain, so it is not null here.
            m_shown_title = match.plain->title;
            m_shown_text = match.plain->text;
        }
        // The tip is a desktop window of its own, so its target must be in screen coordinates.
        m_shown_area = localAreaToGlobal (match.area);
        m_shown_side = match.side;
        showStored();
    }
    else if (!m_tip.isVisible())
    {
        // Reached when a press or a hidden overlay took the tip away but kept the id; the drag
        // test is not repeated.
        showStored();
    }
}

//==============================================================================
// Shortcut sentences

juce::String KV_HelpOverlay::buildShortcutSuffix (const KV_HelpProvider* provider) const
{
    if (provider == nullptr || provider->shortcutId.isEmpty() || m_shortcut_editor == nullptr ||
        !m_shortcut_editor->m_enabled)
        return {};

    const auto& rows = *m_shortcut_editor;
    // Only a row that is found and switched off silences the sentence; an id without a row goes on
    // to the key lookup.
    if (const auto* row = rows.findRowHolding (provider->shortcutId); row != nullptr && !row->enabled)
        return {};

    // An id without a slot reads as 0, the same as no key.
    const auto keyOf = [&rows] (const juce::String& id)
    {
        const auto* slot = rows.findSlot (id);
        return slot != nullptr ? slot->key : 0;
    };

    if (provider->secondShortcutId.isEmpty())
    {
        // A negative code (only a hand-edited file holds one) is no key either.
        const int key = keyOf (provider->shortcutId);
        if (key <= 0)
            return {};
        if (key == kv_keys::SHIFT_ALONE || key == kv_keys::ALT_ALONE || provider->shortcutId.startsWith ("focus_"))
            return "\n\nShortcut: Hold **" + kv_keys::displayName (key) + "** to temporarily activate";
        return "\n\nShortcut: Press **" + kv_keys::displayName (key) + "** to toggle";
    }

    const int down = keyOf (provider->shortcutId);
    const int up = keyOf (provider->secondShortcutId);
    // One assigned key is enough: with only the second set to W, the sentence shows "-" for the
    // first and W after it.
    if (down == 0 && up == 0)
        return {};
    const auto name = [] (int key) { return key > 0 ? kv_keys::displayName (key) : juce::String ("-"); };
    return "\n\nShortcut: **" + name (down) + "** / **" + name (up) + "** to adjust";
}
