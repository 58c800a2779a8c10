#include "KV_UI_State.h"

#include <utility>

KV_UI_State::KV_UI_State (UberParamManager* manager) : m_manager (manager) {}

KV_UI_State::~KV_UI_State()
{
    if (m_destroyed_flag != nullptr)
        *m_destroyed_flag = true;
    m_listeners.clear();
}

void KV_UI_State::watchParameter (int index)
{
    m_indices.add (index);
    if (m_manager != nullptr)
        cache (index, (*m_manager->paramManager)[index]->getValue() - 1.0);
}

void KV_UI_State::cache (int index, double value)
{
    if (index < 0)
        return;
    if (index < m_values.size())
        m_values.setUnchecked (index, value);
    else
        m_values.add (value);
}

void KV_UI_State::addListener (Listener* listener) { m_listeners.add (listener); }

void KV_UI_State::removeListener (Listener* listener) { m_listeners.remove (listener); }

void KV_UI_State::checkForUpdates()
{
    if (m_manager == nullptr)
        return;

    // A listener may destroy the watcher, or poll again from inside its call: each poll has a
    // flag of its own on the stack, which the destructor (or an inner poll that saw it) sets.
    bool destroyed = false;
    bool* const outer = std::exchange (m_destroyed_flag, &destroyed);
    struct Checker
    {
        const bool& destroyed;
        bool shouldBailOut() const noexcept { return destroyed; }
    };

    for (int n = 0; n < m_indices.size(); ++n)
    {
        const int index = m_indices.getUnchecked (n);
        auto* parameter = (*m_manager->paramManager)[index];

        // The idle path: one relaxed load.
        if (!parameter->isChanged (CHANGE_EDITOR))
            continue;

        // Take the editor bit, then the reasons, each in one atomic step, and read the value
        // after them: a change arriving now either leaves its bit set for the next poll or has
        // its value read below (writers store the value before they set the bit).
        if (!parameter->isChangedReset (CHANGE_EDITOR))
            continue;
        const unsigned int reasons = parameter->resetChangeFlags();
        const double value = parameter->getLogicalValue();

        cache (index, value);
        m_listeners.callChecked (Checker{destroyed}, [&] (Listener& l) { l.uiStateChanged (index, value, reasons); });
        if (destroyed)
        {
            if (outer != nullptr)
                *outer = true;
            return;
        }
    }

    m_destroyed_flag = outer;
}
