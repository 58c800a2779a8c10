/*
 * Turns key codes into parameter edits. keyPressed looks through the toggle entries, then the step
 * entries, and hands the first match to flip or step; these work out a value in the parameter's
 * own unit, and setUserValue converts it and sends it through the processor. The down flag links
 * two calls: keyPressed sets it, and the toggle key acts again only after keyStateChanged has
 * cleared it.
 */
#include "shortcuts/KV_ModifierKeyHandler.h"

#include "QuorvaneLabsProcessor.h"
#include "UberParamManager.h"

namespace
{
// A value closer than this to a snap value counts as on it.
constexpr float SNAP_TOLERANCE = 0.001f;
// Increments below this step by 1 instead.
constexpr float MIN_INCREMENT = 0.001f;

bool isUpperCaseLetter (int key) { return key >= 'A' && key <= 'Z'; }
} // namespace

KV_ModifierKeyHandler::KV_ModifierKeyHandler()
    : m_key_down ([] (int code) { return juce::KeyPress::isKeyCurrentlyDown (code); })
{
}

// Until both pointers are set, flip and step do nothing, though keyPressed still matches and
// consumes keys.
void KV_ModifierKeyHandler::bind (UberParamManager* params, QuorvaneLabsAudioProcessor* processor)
{
    m_params = params;
    m_processor = processor;
}

void KV_ModifierKeyHandler::addToggleKey (int key, int paramIndex, const juce::String& id)
{
    m_toggle_keys.push_back ({key, paramIndex, false, id, true});
}

void KV_ModifierKeyHandler::addKeyStep (int key, int paramIndex, int step, const juce::String& id)
{
    m_step_keys.push_back ({key, paramIndex, step, id, true});
}

// The key is not compared with those of other entries; if two share one, the first match in
// keyPressed wins.
bool KV_ModifierKeyHandler::assign (const juce::String& id, int key, bool enabled)
{
    for (auto& entry : m_toggle_keys)
        if (entry.id == id)
        {
            entry.key = key;
            entry.enabled = enabled;
            return true;
        }
    for (auto& entry : m_step_keys)
        if (entry.id == id)
        {
            entry.key = key;
            entry.enabled = enabled;
            return true;
        }
    return false;
}

void KV_ModifierKeyHandler::setKeyStateSource (KeyStateSource source)
{
    // An empty source is ignored, so m_key_down can always be called; calling an empty
    // std::function would throw.
    if (source)
        m_key_down = std::move (source);
}

bool KV_ModifierKeyHandler::matches (int stored, int pressed)
{
    // Rejected before the equality test, so an entry without a key does not match a pressed code
    // of 0.
    if (stored <= kv_keys::NONE || stored == kv_keys::SHIFT_ALONE || stored == kv_keys::ALT_ALONE)
        return false;
    // Works one way only: stored 65 ('A') matches 65 and 97 ('a'), but stored 97 does not match
    // 65. Stored letters therefore have to be upper case.
    return stored == pressed || (isUpperCaseLetter (stored) && stored - 'A' + 'a' == pressed);
}

bool KV_ModifierKeyHandler::keyPressed (int keyCode)
{
    if (!m_enabled || (m_mouse_focus && !m_has_focus))
        return false;

    for (auto& entry : m_toggle_keys)
    {
        if (!entry.enabled || !matches (entry.key, keyCode))
            continue;
        // Auto-repeat of a held toggle key flips nothing.
        if (!entry.down)
        {
            entry.down = true;
            flip (entry.paramIndex);
        }
        return true;
    }

    for (const auto& entry : m_step_keys)
    {
        if (!entry.enabled || !matches (entry.key, keyCode))
            continue;
        // No held flag here, so auto-repeat keeps stepping.
        step (entry.paramIndex, entry.step);
        return true;
    }

    // Letters are consumed in either case, so that no letter reaches the host.
    return isUpperCaseLetter (kv_keys::normalise (keyCode));
}

bool KV_ModifierKeyHandler::keyStateChanged (bool isKeyDown)
{
    if (!m_enabled || isKeyDown)
        return false;
    for (auto& entry : m_toggle_keys)
    {
        if (!entry.down)
            continue;
        // Both cases are asked for, as the key may be reported under its lower-case code. Asking
        // for one alone could clear the flag of a held key, and the next auto-repeat would flip
        // the parameter back.
        const int lower = isUpperCaseLetter (entry.key) ? entry.key - 'A' + 'a' : entry.key;
        if (!m_key_down (entry.key) && !m_key_down (lower))
            entry.down = false;
    }
    return false;
}

void KV_ModifierKeyHandler::flip (int paramIndex)
{
    if (!isBound())
        return;
    const double v = m_params->getValue (paramIndex);
    setUserValue (paramIndex, v > 0.5 ? 0.0 : 1.0);
}

void KV_ModifierKeyHandler::step (int paramIndex, int step)
{
    if (!isBound())
        return;
    const Parameter* p = (*m_params->paramManager)[paramIndex];
    if (p == nullptr)
        return;

    const float v = (float)m_params->getValue (paramIndex);
    float next = v;
    const auto& snaps = p->getSnapValueList();
    if (snaps.isEmpty())
    {
        // The parameter's keyboard increment is a fraction of its range; a key steps by it in
        // the parameter's own unit.
        float inc = p->getIncrement (true) * (float)(p->getMaxValue() - p->getMinValue());
        // Written as a negated comparison so that a NaN increment is replaced too, along with zero
        // and negative ones.
        if (!(inc >= MIN_INCREMENT))
            inc = 1.0f;
        // With a range of 0 to 200 and a fraction of 0.01 the increment is 2, so step -1 takes 50
        // to 48.
        next = v + inc * (float)step;
    }
    else if (step > 0)
    {
        // Takes the first snap value above the current one, which is the nearest only if the list
        // ascends. With 0, 6, 12 and a value of 6.0005, 6 lies within the tolerance and is passed
        // over for 12. Past the last snap value, next stays at the current value.
        for (const double snap : snaps)
            if ((float)snap > v + SNAP_TOLERANCE)
            {
                next = (float)snap;
                break;
            }
    }
    else
    {
        // The same search from the end of the list: from 6.0005 it passes over 6 and lands on 0.
        for (int i = snaps.size(); --i >= 0;)
            if ((float)snaps.getUnchecked (i) < v - SNAP_TOLERANCE)
            {
                next = (float)snaps.getUnchecked (i);
                break;
            }
    }
    next = juce::jmin (juce::jmax (next, (float)p->getMinValue()), (float)p->getMaxValue());

    setUserValue (paramIndex, next);
    if (m_on_step)
        m_on_step (paramIndex);
}

// Callers check isBound first, since both pointers are used unchecked. An index without a
// parameter sends nothing.
void KV_ModifierKeyHandler::setUserValue (int paramIndex, double logical)
{
    const Parameter* p = (*m_params->paramManager)[paramIndex];
    if (p != nullptr)
        m_processor->setParameterNotifyingHost (paramIndex, p->logicalToNormalized (logical));
}
