#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Who drives a curve's band values at the moment, so that the echo of an edit (it comes back
    through the UI-state watcher a tick or more later) does not drive the other side again:
    idle, the user's master knob, the user's handles (drags and the two handle fields), the
    host's band automation or the host's master automation. An accepted change sets its source
    and (re)starts the owner's timer as a 100 ms one-shot; an event of another source is refused
    until the timer fires (`timerFired`) or an external reset (presets, undo, A/B, paste, state
    loading) returns to idle.

    A master gesture with Shift held (common factor) also keeps a snapshot flag: the owner
    refreshes the remembered handle values at its first change and once more when Shift is
    released after the last change; while Shift is held the timer polls at 20 Hz (after the
    first change) or 100 ms (after later ones) and the source stays with the knob.

    Shift is read from `juce::ModifierKeys::currentModifiers`. The timer is the owner's own
    `juce::Timer`, only started and stopped here; its callback calls `timerFired`. A test runs
    the hold on a timer of its own instead (`holdOn`), one that does nothing when it fires, and
    ends the hold itself, calling the owner's callback: what the hold keeps then does not depend
    on how soon a loaded machine lets a real timer come due.

    Costs: a few flags; no allocation. Message thread only. */
class KV_CurveEditState
{
public:
    enum Source
    {
        IDLE = 0,
        MASTER_FROM_USER = 1,
        HANDLES_FROM_USER = 2,
        BANDS_FROM_HOST = 3,
        MASTER_FROM_HOST = 4
    };

    /** What a change report is, by its reasons: the user's (FROM_UI), host automation
        (FROM_HOST without FROM_UI and LOAD_STATE), or an external reset (everything else). */
    enum class ChangeClass
    {
        User,
        Host,
        Reset
    };
    static ChangeClass classify (unsigned int reasons);

    explicit KV_CurveEditState (juce::Timer& timer) : m_timer (&timer) {}

    /** From now on the hold and the Shift poll run on `timer` (the owner's stops). */
    void holdOn (juce::Timer& timer)
    {
        m_timer->stopTimer();
        m_timer = &timer;
    }

    /** The user dragged a handle or changed a handle field: accepted while idle or already
        editing handles. */
    bool acceptHandleEdit();

    /** What the owner does after an accepted master change of the user. */
    struct MasterStep
    {
        bool accepted = false;
        /** Shift is held: the handles scale by a common factor. */
        bool proportional = false;
        /** The remembered values are to be refreshed from the handles now (first Shift change
            of the gesture). */
        bool takeSnapshot = false;
    };
    /** The user turned the master knob: accepted while idle or already driven by the knob. */
    MasterStep acceptMasterFromUser();

    /** The host automated the master: accepted while idle or already automating it. */
    bool acceptMasterFromHost();
    /** The host automated a band's Active or Value: accepted while idle or already automating
        bands. */
    bool acceptBandFromHost();

    /** An external reset: idle, timer stopped; the gesture flags stay. */
    void externalReset();

    /** The timer fired; true when the owner is to refresh the remembered values from the
        handles (a Shift gesture ended after taking its snapshot). */
    bool timerFired();

    /** Whether a band Value change may refresh that band's remembered value: not while the
        knob (the user's or the host's) drives the handles. */
    bool storesBandValues() const { return m_change_source != MASTER_FROM_USER && m_change_source != MASTER_FROM_HOST; }

    static bool shiftHeld() { return juce::ModifierKeys::currentModifiers.isShiftDown(); }

    int m_change_source = IDLE;
    /** The remembered values were refreshed for the running Shift gesture. */
    bool m_snapshot_taken = false;
    /** A Shift gesture of the master knob runs; the timer polls for its end. */
    bool m_master_gesture = false;

private:
    bool accept (int source);

    juce::Timer* m_timer;
};
