#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How prominent each of the three stacked curve editors is on a tick of the panel: whether
    its handles show (and at which opacity) and whether its curve line is bright or dimmed.

    The decision is plain data; `apply` turns it into fade requests only (handles over 200 ms,
    the line 0.3 <-> 1.0 over 200 ms). Both fades ignore a request equal to the running one, so
    a steady state starts nothing and repaints nothing.

    Costs: a few comparisons per editor and tick; no allocation. Message thread only. */
namespace curve_emphasis
{
/** What the panel reads once per tick. */
struct PanelState
{
    /** `curve_selection`: 0 Depth, 1 Timing, 2 Target. */
    int selection = 0;
    /** The Active switch is on. */
    bool on = false;
    /** The pointer lies over the curve area (left and top edges in, right and bottom out). */
    bool inside = false;
    /** A master knob is being dragged. */
    bool masterDragging = false;
};

/** What one editor contributes. */
struct EditorState
{
    /** 0 Depth, 1 Timing, 2 Target. */
    int index = 0;
    /** The editor has its handle container. */
    bool hasHandles = false;
    /** A handle field is being dragged for this editor. */
    bool fieldDragging = false;
    /** An active handle is pressed, or the container is drawing a selection band. */
    bool busy = false;
};

struct Decision
{
    /** Only meaningful with a handle container. */
    bool fadeHandles = false;
    float handleAlpha = 0.0f;
    bool lineBright = false;
};

/** The opacity of shown handles: 1 while the processing is on, 0.3 while it is off. */
inline float shownAlpha (bool on) { return on ? 1.0f : 0.3f; }

inline Decision decide (const PanelState& panel, const EditorState& editor)
{
    const bool selected = panel.selection == editor.index;
    const float h = shownAlpha (panel.on);
    Decision d;
    d.fadeHandles = editor.hasHandles;
    if (editor.busy)
        d.handleAlpha = editor.fieldDragging ? 0.0f : h;
    else
        d.handleAlpha = (selected && panel.inside && !panel.masterDragging && !editor.fieldDragging) ? h : 0.0f;
    d.lineBright = panel.on
                   && (editor.busy || (selected && (panel.inside || panel.masterDragging || editor.fieldDragging)));
    return d;
}

/** Whether a curve editor is busy: an active handle of its container is pressed, or the
    container is drawing a selection band. False without a container. */
template <class Stack>
bool isBusy (const Stack* stack)
{
    if (stack == nullptr)
        return false;
    if (stack->isSelecting())
        return true;
    for (auto& handle : stack->handles)
        if (handle->isActive() && handle->isDragging())
            return true;
    return false;
}

/** Issues the decision's fade requests to an editor (with `m_stack` and `showCurveLine`). */
template <class Editor>
void apply (Editor& editor, const Decision& d)
{
    if (d.fadeHandles && editor.m_stack != nullptr)
        editor.m_stack->fadeDragHandles (d.handleAlpha);
    editor.showCurveLine (d.lineBright);
}
} // namespace curve_emphasis
