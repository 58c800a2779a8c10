#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class UberParamManager;
class QuorvaneLabsAudioProcessor;

/** The keyboard shortcuts of one open editor: toggle keys that flip a switch parameter and step
    keys that move a parameter one step up or down. The product's panel binds it to its
    parameter manager and processor and registers its keys with their default codes in a fixed
    order (toggles first, each list in registration order: a key assigned twice acts for its
    first entry); the shortcut editor then copies the user's keys and switches into it.

    For now it holds the registrations and switches only: nothing acts on a key press yet.

    Costs: two small lists, filled once per editor. Message thread only. */
class KV_ModifierKeyHandler
{
public:
    /** A key that flips its parameter between 0 and 1. */
    struct ToggleKey
    {
        int key = 0;
        int paramIndex = -1;
        /** From the press that flipped the parameter until the key is released. */
        bool down = false;
        juce::String id;
        bool enabled = true;
    };

    /** A key that moves its parameter by one step (+1 up, -1 down). */
    struct StepKey
    {
        int key = 0;
        int paramIndex = -1;
        int step = 0;
        juce::String id;
        bool enabled = true;
    };

    /** Appends an enabled step key. */
    void addKeyStep (int key, int paramIndex, int step, const juce::String& id)
    {
        m_step_keys.push_back ({key, paramIndex, step, id, true});
    }

    /** Bound: both the parameter manager and the processor are set. */
    bool isBound() const { return m_params != nullptr && m_processor != nullptr; }

    /** Called with the parameter index after every key step; empty until the editor sets it. */
    std::function<void (int)> m_on_step;
    UberParamManager* m_params = nullptr;
    QuorvaneLabsAudioProcessor* m_processor = nullptr;
    /** Shortcuts switched on (off until the user turns them on). */
    bool m_enabled = false;
    /** Keys act only while the pointer is over the editor or a slider drag runs. */
    bool m_mouse_focus = true;
    bool m_has_focus = false;
    std::vector<ToggleKey> m_toggle_keys;
    std::vector<StepKey> m_step_keys;
};
