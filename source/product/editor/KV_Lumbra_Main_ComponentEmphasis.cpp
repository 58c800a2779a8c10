// The panel's view work: which curve editor is prominent on each tick, the editors' theme
// colours, placement and asset repaints.

#include "KV_Lumbra_Main_Component.h"

#include "KVP.h"
#include "curves/KV_CurveEmphasis.h"
#include "themes/Themes.h"

namespace
{
// index has to be the editor's number in curve_selection, since decide gets it together with the
// panel's selection. An editor without a stack is reported as such.
template <class Editor>
curve_emphasis::EditorState editorState (const Editor& editor, int index)
{
    return {index, editor.m_stack != nullptr, editor.m_field_dragging, curve_emphasis::isBusy (editor.m_stack.get())};
}

// Reads COLORS at the time of the call, so the new theme must already be in place. The line takes
// its colour even when the editor has no handles yet.
template <class Editor>
void recolour (Editor& editor, LumbraColor slot)
{
    const auto colour = COLORS[slot];
    if (editor.m_stack != nullptr)
        for (auto& handle : editor.m_stack->handles)
            if (auto* asset = handle->getAsset())
                asset->updateTheme();
    editor.m_line.setColor (colour);
    if (editor.m_param_manager != nullptr && editor.m_stack != nullptr)
        editor.m_stack->setSelectionRectangleColor (colour);
    editor.repaint();
}
} // namespace

void KV_Lumbra_Main_Component::timerCallbackDerived()
{
    // Needs no parameter manager, so it runs before the check below.
    m_display.updatePlotFromBridge();
    if (m_param_manager == nullptr)
        return;

    curve_emphasis::PanelState panel;
    panel.selection = (int)m_param_manager->getValue (KVP.curve_selection);
    panel.on = m_active_button.getValue() != 0;
    // Testing the Depth editor is enough, because init gives all three editors the same area.
    panel.inside = m_depth_editor.getBounds().contains (pointerPosition());
    panel.masterDragging = m_master_knob_dragging;

    curve_emphasis::apply (m_depth_editor, curve_emphasis::decide (panel, editorState (m_depth_editor, 0)));
    curve_emphasis::apply (m_timing_editor, curve_emphasis::decide (panel, editorState (m_timing_editor, 1)));
    curve_emphasis::apply (m_target_editor, curve_emphasis::decide (panel, editorState (m_target_editor, 2)));
}

void KV_Lumbra_Main_Component::updateThemeColors()
{
    recolour (m_timing_editor, LumbraColor::timing);
    recolour (m_depth_editor, LumbraColor::depth);
    recolour (m_target_editor, LumbraColor::target);
}

void KV_Lumbra_Main_Component::updateBounds()
{
    // At scale 1 a core width of 101 gives 50.5 and becomes 50, while 103 gives 51.5 and becomes
    // 52.
    setBounds (kv::toPixelsHalfEven (coreBounds, scale));
}

void KV_Lumbra_Main_Component::assetNeedsRepaint (KV_Asset* asset)
{
    if (asset != nullptr)
        asset->repaint();
}
