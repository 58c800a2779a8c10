#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

/** A listener list that calls its listeners in the order they were added (JUCE 7's ListenerList
    calls the last-added first). The kit's handles rely on that order: the handle stack, added
    first, updates the selection before the curve editor hears of a press.

    A listener may remove itself, or any other, during a call: removed listeners are not called
    any more, and none is skipped or called twice; a listener added during a call is first
    called by the next call (JUCE's rule). callChecked stops before the next listener once the
    bail-out checker says so (juce::Component::BailOutChecker for a component that a
    listener may delete); the list's storage outlives a call even when its owner does not.

    Costs: adding allocates when the list grows; a call allocates only when calls nest deeper
    than before. Message thread only. */
template <class ListenerClass>
class KV_ListenerList
{
public:
    /** Adds a listener once; null and a listener already present are ignored. */
    void add (ListenerClass* listener)
    {
        if (listener != nullptr && !contains (listener))
            state->listeners.push_back (listener);
    }

    void remove (ListenerClass* listener)
    {
        auto& list = state->listeners;
        const auto found = std::find (list.begin(), list.end(), listener);
        if (found == list.end())
            return;

        const auto index = (size_t)(found - list.begin());
        list.erase (found);
        for (auto* pass : state->running)
        {
            if (index < pass->next)
                --pass->next;
            if (index < pass->end)
                --pass->end;
        }
    }

    bool contains (ListenerClass* listener) const
    {
        const auto& list = state->listeners;
        return std::find (list.begin(), list.end(), listener) != list.end();
    }

    int size() const { return (int)state->listeners.size(); }
    /** The n-th listener (from 0) in the order of adding; null beyond the list. */
    ListenerClass* get (int n) const { return n >= 0 && n < size() ? state->listeners[(size_t)n] : nullptr; }
    bool isEmpty() const { return state->listeners.empty(); }
    void clear()
    {
        state->listeners.clear();
        for (auto* pass : state->running)
            pass->next = pass->end = 0;
    }

    /** Calls `callback (listener)` for every listener in the order of adding. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        callChecked (NeverBailOut{}, std::forward<Callback> (callback));
    }

    /** As call, but stops as soon as `checker.shouldBailOut()` is true (tested before each
        listener). */
    template <typename BailOutChecker, typename Callback>
    void callChecked (const BailOutChecker& checker, Callback&& callback)
    {
        const auto keep = state; // survives the owner's deletion inside a callback
        Pass pass{0, keep->listeners.size()};
        keep->running.push_back (&pass);

        for (size_t i = 0; i < pass.end; i = pass.next)
        {
            if (checker.shouldBailOut())
                break;
            pass.next = i + 1;
            callback (*keep->listeners[i]);
        }

        keep->running.erase (std::find (keep->running.begin(), keep->running.end(), &pass));
    }

private:
    struct NeverBailOut
    {
        bool shouldBailOut() const noexcept { return false; }
    };

    /** A call in progress: the index of the next listener, and the end of the listeners that
        were there when it began. */
    struct Pass
    {
        size_t next, end;
    };

    struct State
    {
        std::vector<ListenerClass*> listeners;
        std::vector<Pass*> running;
    };

    std::shared_ptr<State> state = std::make_shared<State>();
};
