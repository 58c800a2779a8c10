#pragma once

#include "KV_Lumbra_Assets.h"
#include "KV_UI_State.h"
#include "PluginProcessor.h"
#include "widgets/BetterSlider.h"

/** The panel below the editor's toolbar: the correction display and its controls. For now an
    empty component of the panel's size that holds the editor's references: while it holds the
    processor it tells the display hand-over that a display listens (the algorithms compute
    display curves only then), and it is the UI-state watcher's first listener, so it hears of
    every parameter change before the editor base. Its knobs, buttons, plot and curve editors
    come later; so do its sliders (`getSliders`, empty) and the key steps.

    Costs: nothing is painted (the editor's black shows); message thread only. */
class KV_Lumbra_Main_Component : public juce::Component, public KV_UI_State::Listener
{
public:
    explicit KV_Lumbra_Main_Component (KV_Lumbra_Assets& assets);
    ~KV_Lumbra_Main_Component() override;

    /** Takes the editor's references: the display starts listening and the panel becomes a
        listener of the watcher. */
    void setEditorRefs (UberParamManager* manager, LumbraProcessor* processor, KV_UI_State* uiState);
    /** Builds the controls (none yet). */
    void init() {}
    /** Lets go of the references: the display stops listening, the watcher loses the panel. */
    void cleanup();

    /** The interface scale; the controls will follow it. */
    void setScale (float s) { m_scale = s; }
    float getScale() const { return m_scale; }

    /** Parameter changes; nothing shows them yet. */
    void uiStateChanged (int, double, unsigned int) override {}

    /** The panel's parameter sliders, for the editor's slider list. */
    const juce::Array<BetterSlider*>& getSliders() const { return m_sliders; }

    /** Set while the "Shortcuts" dialog is open: keys go to the dialog, not to the panel. */
    bool m_dialog_open = false;

private:
    KV_Lumbra_Assets& m_assets;
    UberParamManager* m_manager = nullptr;
    LumbraProcessor* m_processor = nullptr;
    KV_UI_State* m_ui_state = nullptr;
    juce::Array<BetterSlider*> m_sliders;
    float m_scale = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Lumbra_Main_Component)
};
