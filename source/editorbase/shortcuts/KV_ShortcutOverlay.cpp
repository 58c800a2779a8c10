/*
 * Draws the shortcut table and turns clicks and key presses into stored key assignments. paint
 * lays everything out and records the rectangles that mouseDown later tests, so hit testing
 * follows the last drawn layout. A left click on a key box starts a wait, held in m_selected_row
 * and m_selected_slot; keyPressed and the modifier poll in timerCallback finish it through
 * assignKey. Each user edit is stored first and then announced through changed(), so the listener
 * runs after the store calls.
 */
#include "shortcuts/KV_ShortcutOverlay.h"

#include "KV_Geometry.h"
#include "assets/KV_Palette.h"
#include "shortcuts/KV_KeyCodes.h"

namespace
{
// The order must match the Switch enum, the on[] array in paint and the switches[] table in
// mouseDown, since all are joined by index alone.
constexpr const char* SWITCH_LABELS[] = {"Enable", "Show Focus", "Mouse Focus"};
/** Label widths of the three switches at scale 1. */
constexpr float SWITCH_LABEL_WIDTHS[] = {80.0f, 120.0f, 120.0f};

// Cuts toward zero instead of rounding: 14 at scale 1.25 is 17.5 and becomes 17.
int truncated (float v) { return (int)v; }

/** A G x G check box: the outline (accent when on, else WHITE_DARK) and, when on, an inner
    square inset by int(2 s). */
void drawCheckBox (juce::Graphics& g, juce::Rectangle<int> box, bool on, juce::Colour accent, float F, float s)
{
    // With G = 14 and s = 1 the inner square is 10 pixels wide, because reduced() takes 2 from
    // every side.
    g.setColour (on ? accent : KV::WHITE_DARK);
    g.drawRoundedRectangle (box.toFloat(), 2.0f * s, 1.5f * F);
    if (on)
        g.fillRoundedRectangle (box.reduced (truncated (2.0f * s)).toFloat(), s);
}
} // namespace

KV_ShortcutOverlay::KV_ShortcutOverlay()
    : m_modifiers ([] { return juce::ModifierKeys::getCurrentModifiersRealtime(); })
{
    setWantsKeyboardFocus (true);
    // The overlay listens to itself so that keys reach the two-argument keyPressed; addKeyListener
    // is what connects that overload.
    addKeyListener (this);
}

KV_ShortcutOverlay::~KV_ShortcutOverlay()
{
    stopTimer();
    // The KeyListener base is destroyed before the Component base, so the registration has to go
    // while both still exist.
    removeKeyListener (this);
    setLookAndFeel (nullptr);
}

void KV_ShortcutOverlay::bind (UberParamManager* params, std::function<void()> onChange)
{
    m_on_change = std::move (onChange);
    // The manager is set before loadAll reads the configuration, and the callback runs last so
    // that it sees the loaded state.
    setParamManager (params);
    loadAll();
    if (m_on_change)
        m_on_change();
}

std::vector<KV_ShortcutOverlay::Assignment> KV_ShortcutOverlay::getAssignments() const
{
    std::vector<Assignment> result;
    // The lookup result is used without a null check because the slot being visited already proves
    // that some row holds its id. If rows 1 and 4 share an id, both slots report the switch of row
    // 1.
    for (const auto& row : m_rows)
        for (const auto& slot : row.slots)
            result.push_back ({slot.actionId, slot.key, findRowHolding (slot.actionId)->enabled});
    return result;
}

juce::Rectangle<int> KV_ShortcutOverlay::sizeFor (float f) const
{
    const auto rows = (float)m_rows.size();
    // Scaling comes before truncation, once per side: 5 rows give 280 x 320 at f = 1 and 420 x 480
    // at f = 1.5.
    return {truncated ((float)WIDTH * f), truncated (((float)ROW_HEIGHT * rows + (float)EXTRA_HEIGHT) * f)};
}

void KV_ShortcutOverlay::setScale (float s)
{
    m_scale = s;
    repaint();
}

KV_LookAndFeel* KV_ShortcutOverlay::getLook() const
{
    // getLookAndFeel falls back to a parent's look or the default one, so the cast tests whichever
    // look is in effect.
    return dynamic_cast<KV_LookAndFeel*> (&getLookAndFeel());
}

void KV_ShortcutOverlay::setModifierSource (ModifierSource source)
{
    // An empty source is ignored, which keeps m_modifiers callable for timerCallback.
    if (source)
        m_modifiers = std::move (source);
}

juce::Rectangle<int> KV_ShortcutOverlay::getSlotArea (int row, int slot) const
{
    // find() leaves the map untouched for an unknown box, and the empty rectangle returned then
    // contains no point.
    const auto it = m_slot_areas.find ({row, slot});
    return it != m_slot_areas.end() ? it->second : juce::Rectangle<int>();
}

juce::Rectangle<int> KV_ShortcutOverlay::getRowSwitchArea (int row) const
{
    const auto it = m_row_switch_areas.find (row);
    return it != m_row_switch_areas.end() ? it->second : juce::Rectangle<int>();
}

//==============================================================================
// Drawing

void KV_ShortcutOverlay::paint (juce::Graphics& g)
{
    auto* look = getLook();
    if (look == nullptr)
        return;

    // Two scales are in play: F comes from the look and drives fonts, rows and boxes, while s is
    // the dialog scale and drives most gaps and insets.
    const float F = kv::scaleOrOne (look->scale);
    const float s = m_scale;
    const int G = truncated (14.0f * F);
    const auto accent = look->accentColour;
    const auto highlight = look->highlightColour;

    g.fillAll (look->backgroundColour);

    const auto content = getLocalBounds().reduced (G);
    const int width = juce::jmax (0, content.getWidth());
    const int x = content.getX();
    int y = content.getY();
    int free = juce::jmax (0, content.getHeight());
    // Takes h pixels (at most what is still free) from the top of what is left.
    const auto take = [&y, &free] (int h)
    {
        // Clamping makes a dialog that is too short squeeze its lower parts instead of advancing
        // past the bottom: with 20 pixels free, a request for 30 gets 20 and later requests get 0.
        h = juce::jmin (juce::jmax (0, h), free);
        const int top = y;
        y += h;
        free -= h;
        return std::pair<int, int> (top, h);
    };
    const auto line = [&]
    {
        const auto [top, h] = take (1);
        g.setColour (KV::FFT_LINES);
        g.fillRect (x, top, width, h);
    };

    // The three switches.
    {
        const auto [top, h] = take (truncated (30.0f * F));
        const int column = width / 3;
        const bool on[] = {m_enabled, m_show_focus, m_mouse_focus};
        g.setFont (juce::Font (14.0f * F));
        for (size_t i = 0; i < 3; ++i)
        {
            const juce::Rectangle<int> area (x + (int)i * column, top, column, h);
            // The whole column is clickable, label included, not just the check box.
            m_switch_areas[i] = area;
            const juce::Rectangle<int> boxArea (area.getX(), top + (h - G) / 2, G, G);
            drawCheckBox (g, boxArea, on[i], accent, F, s);
            g.setColour (on[i] ? KV::TEXT_LABEL : KV::WHITE_DARK);
            g.drawText (SWITCH_LABELS[i],
                        juce::Rectangle<int> (boxArea.getX() + G + truncated (6.0f * s), boxArea.getY(),
                                              truncated (SWITCH_LABEL_WIDTHS[i] * s), G),
                        juce::Justification::centredLeft, true);
        }
    }

    take (truncated (8.0f * s));
    line();
    take (truncated (4.0f * s));

    // The rows.
    m_slot_areas.clear();
    // Both maps are rebuilt on each paint, so rows or slots that no longer exist leave no click
    // area behind.
    m_row_switch_areas.clear();
    const int switchWidth = juce::jmin (G + truncated (6.0f * s), width);
    // The second limit keeps label and switch within the width, so the key column cannot become
    // negative. At scale 1 with a 280 wide dialog, width is 252, the switch takes 20, the label
    // 138 and the keys get the remaining 94.
    const int labelWidth = juce::jmin (truncated (0.55f * (float)width), width - switchWidth);
    const int keyColumnX = x + labelWidth;
    const int keyColumnWidth = width - labelWidth - switchWidth;
    const int boxWidth = truncated (36.0f * F);
    // The 4 s taken off here pairs with the 2 s offset at which each box is placed, leaving equal
    // space above and below: 26 of 30 pixels at scale 1.
    const int boxHeight = truncated (30.0f * F) - truncated (4.0f * s);
    const int boxGap = truncated (4.0f * F);
    const int labelInset = truncated (6.0f * s);
    const auto keyFont = juce::Font (14.0f * F);

    for (int r = 0; r < (int)m_rows.size(); ++r)
    {
        const auto& row = m_rows[(size_t)r];
        const auto [top, h] = take (truncated (30.0f * F));
        const juce::Rectangle<int> area (x, top, width, h);

        if (r % 2 == 0)
        {
            g.setColour (KV::BG.brighter (0.05f));
            g.fillRect (area);
        }
        if (r == m_selected_row)
        {
            // The translucent highlight goes over the stripe, so it has to be filled second.
            g.setColour (highlight.withAlpha (0.15f));
            g.fillRect (area);
        }

        const juce::Rectangle<int> switchCell (x + width - switchWidth, top, switchWidth, h);
        m_row_switch_areas[r] = switchCell;
        drawCheckBox (g, {switchCell.getX() + truncated (2.0f * s), top + (h - G) / 2, G, G}, row.enabled, accent, F, s);

        g.setFont (juce::Font (14.0f * F));
        g.setColour (row.enabled ? KV::TEXT_LABEL : KV::WHITE_DARK);
        g.drawText (row.label, juce::Rectangle<int> (x + labelInset, top, juce::jmax (0, labelWidth - 2 * labelInset), h),
                    juce::Justification::centredLeft, true);

        const int count = (int)row.slots.size();
        const int groupWidth = count * boxWidth + juce::jmax (0, count - 1) * boxGap;
        // Centres the boxes as a group: two boxes at scale 1 need 2 * 36 + 4 = 76 of 94 pixels, so
        // the first starts 9 pixels in.
        int boxX = keyColumnX + (keyColumnWidth - groupWidth) / 2;
        g.setFont (keyFont);
        for (int k = 0; k < count; ++k, boxX += boxWidth + boxGap)
        {
            const juce::Rectangle<int> box (boxX, top + truncated (2.0f * s), boxWidth, boxHeight);
            m_slot_areas[{r, k}] = box;

            const int key = row.slots[(size_t)k].key;
            juce::Colour colour = KV::WHITE_DARK;
            juce::String name = "-";
            // Waiting is tested before the key, so a box that already has a key still shows "..."
            // until the wait ends.
            if (r == m_selected_row && k == m_selected_slot)
            {
                colour = highlight;
                name = "...";
            }
            else if (key > 0)
            {
                colour = row.enabled ? accent : KV::WHITE_DARK;
                name = kv_keys::displayName (key);
            }
            g.setColour (colour);
            g.drawRoundedRectangle (box.toFloat(), 3.0f * F, 1.5f * F);
            g.drawText (name, box, juce::Justification::centred, true);
        }
    }

    // The hint, a line and the description.
    take (truncated (8.0f * s));
    {
        const auto [top, h] = take (truncated (14.0f * s));
        g.setColour (KV::WHITE_DARK);
        g.setFont (juce::Font (12.0f * F));
        g.drawText (HINT_TEXT, juce::Rectangle<int> (x, top, width, h), juce::Justification::centred, true);
    }
    take (truncated (8.0f * s));
    line();
    take (truncated (6.0f * s));
    {
        // The description takes whatever is left, 62 pixels when the dialog has its sizeFor (1)
        // size and both scales are 1.
        const auto [top, h] = take (free);
        const int inset = truncated (8.0f * s);
        const juce::Rectangle<int> area (x + inset, top, juce::jmax (0, width - 2 * inset), h);
        if (!area.isEmpty())
        {
            const auto font = juce::Font (12.0f * F);
            juce::GlyphArrangement text;
            // The y argument is the baseline of the first line, hence the added ascent; without it
            // the text would start above the area.
            text.addJustifiedText (font, INFO_TEXT, (float)area.getX(), (float)area.getY() + font.getAscent(),
                                   (float)area.getWidth(), juce::Justification::left);
            // Restores the clip region at the end of the block, so the narrowing below affects
            // only this text.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area);
            g.setColour (KV::WHITE_DARK);
            text.draw (g);
        }
    }
}

//==============================================================================
// Mouse and keys

void KV_ShortcutOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // Pairs each flag with its configuration key. The first area hit wins, and toggling a switch
    // does not end a key box's wait; a click that hits nothing does.
    const std::pair<bool*, const char*> switches[] = {
        {&m_enabled, ENABLED_KEY}, {&m_show_focus, SHOW_FOCUS_KEY}, {&m_mouse_focus, MOUSE_FOCUS_KEY}};
    for (size_t i = 0; i < 3; ++i)
    {
        if (m_switch_areas[i].contains (p))
        {
            *switches[i].first = !*switches[i].first;
            storeSwitch (switches[i].second, *switches[i].first);
            changed();
            return;
        }
    }

    for (const auto& [r, area] : m_row_switch_areas)
    {
        // The areas date from the last paint, so the index is checked against the rows as they are
        // now.
        if (area.contains (p) && r < (int)m_rows.size())
        {
            auto& row = m_rows[(size_t)r];
            row.enabled = !row.enabled;
            // A row without a configuration key is still toggled and reported, but its switch is
            // not stored here.
            if (row.enabledKey.isNotEmpty())
                storeValue (row.enabledKey, row.enabled ? "1" : "0");
            changed();
            return;
        }
    }

    for (const auto& [where, area] : m_slot_areas)
    {
        const auto [r, k] = where;
        if (area.contains (p) && r < (int)m_rows.size() && k < (int)m_rows[(size_t)r].slots.size())
        {
            if (e.mods.isRightButtonDown())
                showKeyMenu (r, k);
            else
                select (r, k);
            return;
        }
    }

    cancelSelection();
}

bool KV_ShortcutOverlay::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false lets the key travel on to other handlers while no box waits.
    if (!hasValidSelection())
        return false;

    // Escape, Delete and Backspace are tested before Ctrl, so they act even with Ctrl held.
    // Ignored keys are still consumed.
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
        cancelSelection();
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        assignKey (kv_keys::NONE);
    else if (key.getModifiers().isCtrlDown() || code == juce::KeyPress::tabKey || code == juce::KeyPress::returnKey)
        ; // the box keeps waiting
    else
        assignKey (code);
    return true;
}

void KV_ShortcutOverlay::timerCallback()
{
    // A closed (hidden) dialog must not go on turning held modifiers into assignments.
    if (!hasValidSelection() || !isShowing())
    {
        cancelSelection();
        return;
    }

    // A modifier held alone sends no key press, hence the poll. Shift and Alt together match
    // neither branch and the wait goes on; a match ends the wait, so holding the key assigns it
    // once.
    const auto mods = m_modifiers();
    if (mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
        assignKey (kv_keys::SHIFT_ALONE);
    else if (mods.isAltDown() && !mods.isShiftDown() && !mods.isCtrlDown())
        assignKey (kv_keys::ALT_ALONE);
}

//==============================================================================
// Editing

void KV_ShortcutOverlay::assignKey (int key)
{
    if (!hasValidSelection())
        return;

    // Normalising first lets the comparison find duplicates: a typed q (113) becomes Q (81) and
    // matches a slot that holds Q.
    key = kv_keys::normalise (key);
    if (key > 0)
        for (auto& row : m_rows)
            for (auto& slot : row.slots)
                if (slot.key == key)
                    slot.key = kv_keys::NONE;

    // Written after the loop, which also empties this slot if it already held the key, and before
    // cancelSelection, which resets both indices to -1.
    m_rows[(size_t)m_selected_row].slots[(size_t)m_selected_slot].key = key;
    cancelSelection();
    // Everything is stored, since the loop may have emptied slots in other rows.
    storeAll();
    changed();
}

juce::PopupMenu KV_ShortcutOverlay::buildKeyMenu (int row, int slot) const
{
    juce::PopupMenu menu;
    // The indices are not checked here, so callers must pass an existing row and slot.
    const auto& def = m_rows[(size_t)row].slots[(size_t)slot];
    menu.addItem (RESET_TO_DEFAULT, "Reset to Default (" + kv_keys::displayName (def.defaultKey) + ")", true, false);
    menu.addItem (CLEAR, "Clear", true, false);
    return menu;
}

void KV_ShortcutOverlay::showKeyMenu (int row, int slot)
{
    juce::PopupMenu::dismissAllActiveMenus();
    auto menu = buildKeyMenu (row, slot);
    // The menu result carries its own row and slot, so the wait can end before the menu opens.
    cancelSelection();

    // The look is a member because the menu is still on screen after this function returns.
    m_menu_look.setScale (m_scale);
    menu.setLookAndFeel (&m_menu_look);
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (getSlotArea (row, slot)));
    // Becomes null when the overlay is deleted, so a late menu result is dropped.
    juce::Component::SafePointer<KV_ShortcutOverlay> self (this);
    EditorMenu::showAsync (m_show_menu, menu, options,
                           juce::ModalCallbackFunction::create (
                               [self, row, slot] (int result)
                               {
                                   if (self != nullptr)
                                       self->applyMenuResult (row, slot, result);
                               }));
}

void KV_ShortcutOverlay::applyMenuResult (int row, int slot, int result)
{
    // A dismissed menu reports 0 and changes nothing. The bounds are tested again because the rows
    // may differ by the time the result arrives.
    if ((result != RESET_TO_DEFAULT && result != CLEAR) || row >= (int)m_rows.size() ||
        slot >= (int)m_rows[(size_t)row].slots.size())
        return;

    // Resetting leaves the default key with any other slot that holds it too.
    auto& def = m_rows[(size_t)row].slots[(size_t)slot];
    def.key = result == RESET_TO_DEFAULT ? def.defaultKey : kv_keys::NONE;
    storeAll();
    changed();
}

bool KV_ShortcutOverlay::hasValidSelection() const
{
    // The order matters: the row must be proven valid before its slots are read.
    return m_selected_row >= 0 && m_selected_row < (int)m_rows.size() && m_selected_slot >= 0 &&
           m_selected_slot < (int)m_rows[(size_t)m_selected_row].slots.size();
}

void KV_ShortcutOverlay::select (int row, int slot)
{
    m_selected_row = row;
    m_selected_slot = slot;
    // Without the focus, key presses would not reach the listener. Selecting another box while one
    // waits simply moves the wait.
    grabKeyboardFocus();
    startTimer (POLL_MS);
    repaint();
}

void KV_ShortcutOverlay::cancelSelection()
{
    // Also called when nothing waits, where it has no effect beyond a repaint.
    m_selected_row = -1;
    m_selected_slot = -1;
    stopTimer();
    repaint();
}

void KV_ShortcutOverlay::changed()
{
    if (m_on_change)
        m_on_change();
    repaint();
}

void KV_ShortcutOverlay::storeSwitch (const char* key, bool on) { storeValue (key, on ? "1" : "0"); }
