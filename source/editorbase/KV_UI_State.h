#pragma once

#include "KV_ListenerList.h"
#include "UberParamManager.h"

#include <juce_core/juce_core.h>

/** The editor's link from parameter changes to its controls. Nothing in the editor listens to
    a parameter directly: once per refresh tick the editor calls `checkForUpdates`, which asks
    every watched parameter whether it changed for the editor (its change-mask bit 0x2) since
    the last poll, and tells the listeners of each one that did: the index, the logical value
    and the reasons (ParamChangeFlags) of every change since the last report, OR-ed together.

    Any number of changes between two polls give one report with the latest value. The poll
    takes the editor bit and the reasons word each with one atomic step (the host's thread and
    the audio thread change the same words meanwhile) and reads the value after them, so a
    change that comes in during a poll is reported by this poll or the next, never lost.

    Listeners are called in the order they were added (the product's panel before the editor
    base), parameter by parameter. A listener may remove itself or another during a call (a
    removed one is not called again); one added during a call is first told of the next change;
    destroying the watcher from a listener ends the poll.

    Costs: an idle poll is one atomic load per watched parameter, with no lock and no
    allocation; a changed parameter costs two atomic read-modify-writes, a value read and the
    listener calls. Message thread only. */
class KV_UI_State
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Parameter index, its logical value, the reasons word. */
        virtual void uiStateChanged (int index, double value, unsigned int reasons) = 0;
    };

    /** Watches nothing yet. Without a manager (null) every poll does nothing. */
    explicit KV_UI_State (UberParamManager* manager);
    /** Empties the listener list, ending a poll in progress. */
    ~KV_UI_State();

    /** Appends the index to the watched ones, with the parameter's value minus 1 as its cached
        value (written at the index when the cache reaches it, appended otherwise), so the
        first report always differs from the cache. The caller adds only indices that hold a
        parameter. */
    void watchParameter (int index);

    /** Adds a listener once (null and one already present are ignored). */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** One poll (see the class notes). */
    void checkForUpdates();

    const juce::Array<int>& getWatchedIndices() const { return m_indices; }
    /** The value last reported (or cached) at that cache entry; 0 beyond the cache. */
    double getCachedValue (int entry) const { return m_values[entry]; }
    /** The listener added n-th (from 0) among those present; null beyond them. */
    Listener* getListener (int n) const { return m_listeners.get (n); }

private:
    void cache (int index, double value);

    UberParamManager* m_manager;
    juce::Array<int> m_indices;
    juce::Array<double> m_values;
    KV_ListenerList<Listener> m_listeners;
    /** While a poll runs: its flag that says the watcher was destroyed. */
    bool* m_destroyed_flag = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_UI_State)
};
