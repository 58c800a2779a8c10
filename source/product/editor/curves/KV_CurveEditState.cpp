/*
 * Lets one source at a time drive a curve's values and refuses the others until the hold runs out.
 * The accept calls funnel into one gate that claims the source and restarts the timer; timerFired
 * or externalReset gives it back. Shift moves of the master add two flags that prolong the hold.
 */
#include "curves/KV_CurveEditState.h"

#include "UberParamManager.h"

namespace
{
constexpr int HOLD_MS = 100;
constexpr int GESTURE_POLL_HZ = 20;
} // namespace

KV_CurveEditState::ChangeClass KV_CurveEditState::classify (unsigned int reasons)
{
    // Tested first, so FROM_UI together with LOAD_STATE is still User, while FROM_HOST with
    // LOAD_STATE falls through to Reset.
    if ((reasons & ParamChangeFlags::FROM_UI) != 0)
        return ChangeClass::User;
    if ((reasons & ParamChangeFlags::FROM_HOST) != 0 && (reasons & ParamChangeFlags::LOAD_STATE) == 0)
        return ChangeClass::Host;
    return ChangeClass::Reset;
}

bool KV_CurveEditState::accept (int source)
{
    if (m_change_source != IDLE && m_change_source != source)
        return false;
    m_change_source = source;
    m_timer->startTimer (HOLD_MS);
    return true;
}

bool KV_CurveEditState::acceptHandleEdit() { return accept (HANDLES_FROM_USER); }
bool KV_CurveEditState::acceptMasterFromHost() { return accept (MASTER_FROM_HOST); }
bool KV_CurveEditState::acceptBandFromHost() { return accept (BANDS_FROM_HOST); }

KV_CurveEditState::MasterStep KV_CurveEditState::acceptMasterFromUser()
{
    MasterStep step;
    if (!accept (MASTER_FROM_USER))
        return step;
    step.accepted = true;
    step.proportional = shiftHeld();
    if (step.proportional)
    {
        if (!m_snapshot_taken)
        {
            m_snapshot_taken = true;
            step.takeSnapshot = true;
        }
        if (!m_master_gesture)
        {
            m_master_gesture = true;
            m_timer->startTimerHz (GESTURE_POLL_HZ);
        }
    }
    return step;
}

void KV_CurveEditState::externalReset()
{
    m_change_source = IDLE;
    m_timer->stopTimer();
}

bool KV_CurveEditState::timerFired()
{
    if (!m_master_gesture)
    {
        m_change_source = IDLE;
        // JUCE timers repeat, so stopping here is what makes the hold a one-shot.
        m_timer->stopTimer();
        return false;
    }
    // The timer is left running and the source claimed, so the next tick asks again.
    if (shiftHeld())
        return false;

    const bool refresh = m_snapshot_taken;
    if (refresh)
    {
        m_snapshot_taken = false;
        m_change_source = IDLE;
    }
    m_master_gesture = false;
    m_timer->stopTimer();
    return refresh;
}
