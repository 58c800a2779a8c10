#include "KV_Lumbra_Main_Component.h"

KV_Lumbra_Main_Component::KV_Lumbra_Main_Component (KV_Lumbra_Assets& assets) : m_assets (assets)
{
    setWantsKeyboardFocus (true);
    setOpaque (false);
}

KV_Lumbra_Main_Component::~KV_Lumbra_Main_Component() { cleanup(); }

void KV_Lumbra_Main_Component::setEditorRefs (UberParamManager* manager, LumbraProcessor* processor,
                                              KV_UI_State* uiState)
{
    m_manager = manager;
    m_processor = processor;
    m_ui_state = uiState;
    if (m_ui_state != nullptr)
        m_ui_state->addListener (this);
    if (m_processor != nullptr)
        if (auto* bridge = m_processor->m_plugin.m_guiBridge.get())
            bridge->listening = true;
}

void KV_Lumbra_Main_Component::cleanup()
{
    if (m_ui_state != nullptr)
        m_ui_state->removeListener (this);
    if (m_processor != nullptr)
        if (auto* bridge = m_processor->m_plugin.m_guiBridge.get())
            bridge->listening = false;
    m_ui_state = nullptr;
    m_processor = nullptr;
    m_manager = nullptr;
}
