/*
 * Decides which key presses reach the shortcut handler and when the panel shows its focus frame.
 * Each call of trackShortcutFocus reads the focused component and the pointer through
 * m_environment, passes the pointer result to the handler and updates m_focus_frame_shown, which
 * paintFocusFrame later draws from. Key presses take a separate path through handleShortcutKey,
 * which asks for the focused component afresh.
 */
#include "shortcuts/KV_ShortcutPanel.h"

#include "themes/Themes.h"

namespace
{
constexpr float FRAME_THICKNESS = 2.0f;
constexpr float FRAME_ALPHA = 0.6f;

bool holds (const juce::Component& c, const juce::Component* focused)
{
    // isParentOf covers descendants at any depth, but not the component itself, hence the separate
    // comparison.
    return focused != nullptr && (focused == &c || c.isParentOf (focused));
}
} // namespace

KV_ShortcutPanel::Environment KV_ShortcutPanel::Environment::desktop()
{
    return {[] { return juce::Component::getCurrentlyFocusedComponent(); },
            [] { return juce::Desktop::getMousePosition(); }};
}

KV_ShortcutPanel::KV_ShortcutPanel() : m_environment (Environment::desktop())
{
    // Captures this, so the function is valid only while this object stays where it is.
    m_environment.pointerPosition = [this] { return m_pointer_watch.screenPosition(); };
}

void KV_ShortcutPanel::takeShortcutSettings (const KV_ShortcutOverlay& overlay)
{
    for (const auto& assignment : overlay.getAssignments())
        m_key_handler.assign (assignment.actionId, assignment.key, assignment.enabled);
    m_key_handler.setEnabled (overlay.m_enabled);
    m_key_handler.setMouseFocus (overlay.m_mouse_focus);
    m_show_focus = overlay.m_show_focus;
    m_mouse_focus = overlay.m_mouse_focus;
}

void KV_ShortcutPanel::setShortcutEnvironment (Environment environment)
{
    // Each function is replaced on its own, and both stay callable because the readers call them
    // unchecked.
    if (environment.focusedComponent)
        m_environment.focusedComponent = std::move (environment.focusedComponent);
    if (environment.pointerPosition)
        m_environment.pointerPosition = std::move (environment.pointerPosition);
}

bool KV_ShortcutPanel::handleShortcutKey (juce::Component&, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown())
        return false;
    // With nothing focused the cast yields null and the key goes on to the handler.
    if (dynamic_cast<juce::TextEditor*> (m_environment.focusedComponent()) != nullptr)
        return false;
    return m_key_handler.keyPressed (key.getKeyCode());
}

bool KV_ShortcutPanel::keyboardFocusIn (const juce::Component& panel) const
{
    const auto* focused = m_environment.focusedComponent();
    if (holds (panel, focused))
        return true;
    // Testing the parent as well makes focus on a sibling of the panel count.
    const auto* parent = panel.getParentComponent();
    return parent != nullptr && holds (*parent, focused);
}

bool KV_ShortcutPanel::pointerFocusOn (const juce::Component& panel) const
{
    const auto* parent = panel.getParentComponent();
    if (parent != nullptr)
    {
        const auto p = parent->getLocalPoint (nullptr, m_environment.pointerPosition());
        if (parent->getLocalBounds().contains (p))
            return true;
    }
    // Keeps the focus while a drag carries the pointer outside the editor.
    return m_slider_dragging;
}

void KV_ShortcutPanel::trackShortcutFocus (juce::Component& panel)
{
    // Must precede pointerFocusOn, which by default reads its position from this watch.
    m_pointer_watch.watch (panel.getParentComponent());
    const bool keyboardFocus = keyboardFocusIn (panel);
    const bool pointerFocus = pointerFocusOn (panel);
    if (m_key_handler.isBound())
        m_key_handler.setHasFocus (pointerFocus);

    bool frame = false;
    if (!m_key_handler.isEnabled())
        frame = false;
    else if (m_dialog_open && m_show_focus)
        frame = true;
    else
        frame = keyboardFocus && (!m_mouse_focus || pointerFocus);

    // Repainting on a change only avoids a redraw per tick. The flag is kept current even with
    // m_show_focus off.
    if (frame != m_focus_frame_shown)
    {
        m_focus_frame_shown = frame;
        if (m_show_focus)
            panel.repaint();
    }
}

void KV_ShortcutPanel::paintFocusFrame (juce::Graphics& g, const juce::Component& panel) const
{
    if (!m_focus_frame_shown || !m_show_focus)
        return;
    g.setColour (COLORS[LumbraColor::accent].withAlpha (FRAME_ALPHA));
    g.drawRect (panel.getLocalBounds().toFloat(), FRAME_THICKNESS);
}
