#pragma once

#include "shortcuts/KV_KeyCodes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class QuorvaneLabsAudioProcessor;
class UberParamManager;

/** The keyboard shortcuts of a product panel: toggle keys that flip a switch parameter and
    step keys that move a parameter one step (its increment, or to the neighbouring snap
    value). Every key acts on one fixed parameter; the panel decides whether keys act at all
    (focus, text fields) and passes the rest here (`keyPressed`).

    A toggle key flips once per press: it stays down until every key with its code is up again
    (`keyStateChanged`), so auto-repeat does not flip it back; a step key steps on every repeat.
    Both are user edits through the processor's `setParameterNotifyingHost`: the host hears of
    them and they can be undone like a click on the same control.

    Letters are stored as upper-case codes (see kv_keys); a key press matches an entry whose
    code equals the pressed code or the lower-case form of it. While shortcuts are on, an
    unassigned letter is consumed too, so letters never reach the host.

    Costs: no allocation while handling keys; message thread only. */
class KV_ModifierKeyHandler
{
public:
    struct ToggleKey
    {
        int key = kv_keys::NONE;
        int paramIndex = -1;
        bool down = false; ///< from the press that flipped the parameter until the key is up
        juce::String id;
        bool enabled = true;
    };

    struct StepKey
    {
        int key = kv_keys::NONE;
        int paramIndex = -1;
        int step = 1; ///< sign: up or down; without snap values also the number of increments
        juce::String id;
        bool enabled = true;
    };

    /** Whether the key of that code is held down now (KeyPress::isKeyCurrentlyDown). */
    using KeyStateSource = std::function<bool (int keyCode)>;

    KV_ModifierKeyHandler();

    /** The parameters the keys act on; both must outlive the handler's use. */
    void bind (UberParamManager* params, QuorvaneLabsAudioProcessor* processor);
    bool isBound() const { return m_params != nullptr && m_processor != nullptr; }

    /** Appends a toggle key (not down, enabled). */
    void addToggleKey (int key, int paramIndex, const juce::String& id);
    /** Appends a step key (enabled); step +1 for up, -1 for down. */
    void addKeyStep (int key, int paramIndex, int step, const juce::String& id);

    /** The first entry with that action id (toggle keys first) takes the key and the switch.
        Returns false when no entry has the id. */
    bool assign (const juce::String& id, int key, bool enabled);

    /** Called with the parameter index after every key step (the editor flashes the value). */
    void setOnStep (std::function<void (int)> onStep) { m_on_step = std::move (onStep); }
    /** Replaces the view of the keyboard's key state (tests). */
    void setKeyStateSource (KeyStateSource source);

    void setEnabled (bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    /** Keys act only while `hasFocus` (mouse-focus mode; on at construction). */
    void setMouseFocus (bool on) { m_mouse_focus = on; }
    bool isMouseFocus() const { return m_mouse_focus; }
    /** The pointer was over the editor, or a slider drag ran, at the last focus tick. */
    void setHasFocus (bool on) { m_has_focus = on; }
    bool hasFocus() const { return m_has_focus; }

    /** The key rules after the panel's own (Ctrl or Alt, text field): nothing while switched
        off or, in mouse-focus mode, without focus; then the first matching toggle, then the
        first matching step key; else an upper-case letter code is consumed and any other key
        is not. Returns whether the key is consumed. */
    bool keyPressed (int keyCode);

    /** A key went up (isKeyDown false, shortcuts on): every toggle entry whose key is no
        longer held (in either case) is no longer down. Always false: key state changes pass
        on. */
    bool keyStateChanged (bool isKeyDown);

    /** One step of the parameter: with snap values to the neighbouring one in the step's
        direction (a value within 0.001 of a snap value counts as on it), else by the step times
        the parameter's increment in its own unit (1 when that is below 0.001); clamped to the
        range, sent also when unchanged, then the step callback. */
    void step (int paramIndex, int step);
    /** The parameter goes to 0 when above 0.5, else to 1. */
    void flip (int paramIndex);

    const std::vector<ToggleKey>& getToggleKeys() const { return m_toggle_keys; }
    const std::vector<StepKey>& getStepKeys() const { return m_step_keys; }

    /** "Shift", "Alt", the upper-cased character of a code from 1 to 127, else "-". */
    static juce::String keyCodeToDisplayString (int key) { return kv_keys::displayName (key); }

    /** Whether a stored code matches a pressed one; 0 and the modifier codes never match. */
    static bool matches (int stored, int pressed);

    //==============================================================================
    // The handler's state, public as the product's panel registers its toggle keys directly
    // (`m_toggle_keys.push_back ({key, index, false, id, true})`).

    /** Called with the parameter index after every key step; may be empty. */
    std::function<void (int)> m_on_step;
    UberParamManager* m_params = nullptr;
    QuorvaneLabsAudioProcessor* m_processor = nullptr;
    /** Shortcuts switched on (off until the user turns them on). */
    bool m_enabled = false;
    /** Keys act only while `m_has_focus`. */
    bool m_mouse_focus = true;
    /** The pointer was over the editor, or a slider drag ran, at the last focus tick. */
    bool m_has_focus = false;
    std::vector<ToggleKey> m_toggle_keys;
    std::vector<StepKey> m_step_keys;

private:
    void setUserValue (int paramIndex, double logical);

    KeyStateSource m_key_down;

    JUCE_DECLARE_NON_COPYABLE (KV_ModifierKeyHandler)
};
