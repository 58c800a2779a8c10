/*
 * Holds a table of parameter values, moves them in linear ramps and records which entries changed.
 * A smoothed set fixes a target and a step and puts the index on a smoothing list; smoothAll then
 * walks just that list, one step per interval, until the ramp lands. An entry's smoothing flag and
 * its place on the list have to change together, or a ramp would stand still or linger. Writes
 * raise flags and counters that clearChanges lowers, so a reader must consume them first. adopt
 * merges another stack's values into this one under the same rules.
 */
#include "KV_ParameterStack.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
bool differsInDouble (float a, float b) noexcept
{
    // A difference of exactly the tolerance counts as different. NaN on either side makes the
    // comparison false, so it counts as equal.
    return std::abs (double (a) - double (b)) >= double (KV_ParameterStack::EQUALITY_TOLERANCE);
}
} // namespace

//==============================================================================
KV_ParameterStack::KV_ParameterStack (const KV_ParameterStack& other)
    : m_entries (other.m_entries), m_changeCount (other.m_changeCount), m_classChangeCount (other.m_classChangeCount),
      m_sampleRate (other.m_sampleRate), m_smoothingList (other.m_smoothingList), m_isSmoothing (other.m_isSmoothing),
      m_smoothingCounter (other.m_smoothingCounter), m_smoothingInterval (other.m_smoothingInterval)
{
    // A copied vector only has room for its elements; a copy must ramp without allocating too.
    reserveSmoothingList();
}

KV_ParameterStack& KV_ParameterStack::operator= (const KV_ParameterStack& other)
{
    if (this != &other)
    {
        m_entries = other.m_entries;
        m_changeCount = other.m_changeCount;
        m_classChangeCount = other.m_classChangeCount;
        m_sampleRate = other.m_sampleRate;
        m_smoothingList = other.m_smoothingList;
        m_isSmoothing = other.m_isSmoothing;
        m_smoothingCounter = other.m_smoothingCounter;
        m_smoothingInterval = other.m_smoothingInterval;
        // The assigned table may be larger than the old one, so the room for the list has to
        // follow its new size.
        reserveSmoothingList();
    }
    return *this;
}

void KV_ParameterStack::reserveSmoothingList()
{
    // An index is listed at most once, so one place per entry is enough.
    m_smoothingList.reserve (m_entries.size());
}

//==============================================================================
KV_Parameter* KV_ParameterStack::find (int index) noexcept
{
    // The pointer holds only until the table is resized or reassigned, as addParameter and the
    // assignment operators can do.
    return contains (index) ? &m_entries[size_t (index)] : nullptr;
}

const KV_Parameter* KV_ParameterStack::find (int index) const noexcept
{
    return contains (index) ? &m_entries[size_t (index)] : nullptr;
}

KV_Parameter& KV_ParameterStack::operator[] (int index) noexcept
{
    // jassert checks in debug builds only, so the caller must guarantee the range; find is the
    // checked way in.
    jassert (contains (index));
    return m_entries[size_t (index)];
}

const KV_Parameter& KV_ParameterStack::operator[] (int index) const noexcept
{
    jassert (contains (index));
    return m_entries[size_t (index)];
}

//==============================================================================
void KV_ParameterStack::countChange (int updateClass) noexcept
{
    // An update class outside the known range still counts in the total, but in no class counter.
    ++m_changeCount;
    if (updateClass >= 0 && updateClass < KV_Parameter::NUM_UPDATE_CLASSES)
        ++m_classChangeCount[size_t (updateClass)];
}

float KV_ParameterStack::rampStep (float distance, int smoothingMs, float sampleRate, int interval) noexcept
{
    // A distance of 1 over 20 ms at 48000 Hz is 960 samples; at an interval of 96 that makes 10
    // steps of 0.1. A ramp shorter than one interval gives a step larger than the distance, which
    // smoothAll cuts off at the target.
    const float rampSamples = float (smoothingMs) / 1000.0f * sampleRate;
    if (sampleRate > 0.0f && interval > 0 && rampSamples > 0.0f)
        return distance / (rampSamples / float (interval));
    return 0.0f;
}

void KV_ParameterStack::addParameter (const KV_Parameter& p)
{
    if (p.index < 0)
    {
        jassertfalse;
        return;
    }

    // Index 5 in an empty table creates entries 0 to 5; those in the gap keep the default index of
    // -1 until they are added themselves.
    if (p.index >= size())
        m_entries.resize (size_t (p.index) + 1);

    auto& entry = m_entries[size_t (p.index)];
    entry = p;
    entry.changed = true;
    countChange (entry.updateClass);
    reserveSmoothingList();
}

// Expects an index inside the table. Making current and target equal leaves no ramp to run, so a
// running one is also taken off the list.
void KV_ParameterStack::assignAtOnce (int index, float value)
{
    auto& entry = m_entries[size_t (index)];
    entry.current = value;
    entry.target = value;
    entry.changed = true;
    if (entry.smoothing)
    {
        entry.smoothing = false;
        updateSmoothingList (index, false);
    }
    countChange (entry.updateClass);
}

void KV_ParameterStack::set (int index, float value, bool smooth)
{
    if (!contains (index))
        return;

    auto& entry = m_entries[size_t (index)];
    const float distance = std::abs (entry.current - value);

    if (distance < EQUALITY_TOLERANCE)
    {
        // Already there; a smoothed set leaves a ramp elsewhere running.
        if (smooth || !differsInDouble (entry.target, value))
            return;
        // The value may be met only in passing: a ramp from 0 to 1 that stands at 0.5 has to be
        // stopped here, or it would move on.
        assignAtOnce (index, value);
        return;
    }

    if (!smooth)
    {
        assignAtOnce (index, value);
        return;
    }

    // Returning before the step is recomputed keeps the ramp on schedule. Repeated writes of one
    // value would otherwise spread the remaining distance over the full smoothing time each time.
    if (!differsInDouble (value, entry.target))
    {
        // Already ramping there: only counted.
        countChange (entry.updateClass);
        return;
    }

    entry.target = value;
    entry.changed = true;

    if (entry.smoothingMs <= 0)
    {
        entry.step = 0.0f;
        entry.current = value;
        if (entry.smoothing)
        {
            entry.smoothing = false;
            updateSmoothingList (index, false);
        }
    }
    else
    {
        // Measured from the value in effect, so a new target in mid-ramp causes no jump: at 0.4,
        // sent back to 0 in 10 steps, the step is -0.04.
        entry.step = rampStep (value - entry.current, entry.smoothingMs, entry.sampleRate, entry.smoothingInterval);
        const bool ramping = distance > EQUALITY_TOLERANCE;
        if (ramping != entry.smoothing)
        {
            entry.smoothing = ramping;
            updateSmoothingList (index, ramping);
        }
    }

    countChange (entry.updateClass);
}

void KV_ParameterStack::smoothAll (int)
{
    if (!m_isSmoothing)
        return;

    // The count advances only while something ramps. From 0 with an interval of 96, the first 95
    // calls return here and the 96th takes the step.
    if (++m_smoothingCounter < m_smoothingInterval)
        return;
    m_smoothingCounter = 0;

    bool moved = false;

    // From the back, so that removals leave the rest of the walk alone.
    for (int i = int (m_smoothingList.size()) - 1; i >= 0; --i)
    {
        const int index = m_smoothingList[size_t (i)];
        if (!contains (index))
        {
            m_smoothingList.erase (m_smoothingList.begin() + i);
            continue;
        }

        auto& entry = m_entries[size_t (index)];

        // Left by an earlier ramp that ended. The entry is listed again, so the hold is released
        // and the step below raises changed anew.
        if (entry.keepChanged)
        {
            entry.changed = false;
            entry.keepChanged = false;
        }

        // Exact comparison works because the clamp below assigns the target itself. The landing
        // tick still takes this branch; the next one finds equality and retires the ramp.
        if (entry.smoothing && !(entry.current == entry.target))
        {
            if (entry.smoothingMs != 0)
            {
                // With current 0.95, step 0.1 and target 1, the sum 1.05 is cut to 1. The sign of
                // the step decides which side lies past the target.
                float next = entry.current + entry.step;
                if (entry.step > 0.0f)
                    next = next >= entry.target ? entry.target : next;
                else if (entry.step < 0.0f)
                    next = next <= entry.target ? entry.target : next;
                else
                    next = entry.current;

                entry.current = next;
                entry.changed = true;
            }
            moved = true;
        }
        else
        {
            if (entry.smoothing)
            {
                // Landed on the target on the previous tick.
                entry.smoothing = false;
                entry.keepChanged = true;
            }
            m_smoothingList.erase (m_smoothingList.begin() + i);
        }
    }

    m_isSmoothing = !m_smoothingList.empty();

    // One count per tick, however many ramps moved. The class counters stay as they are, so a
    // moving ramp is not taken for a new write of its class.
    if (moved)
        ++m_changeCount;
}

void KV_ParameterStack::updateSmoothingList (int index, bool add)
{
    const auto found = std::find (m_smoothingList.begin(), m_smoothingList.end(), index);

    if (add)
    {
        if (found == m_smoothingList.end())
        {
            m_smoothingList.push_back (index);
            m_isSmoothing = true;
        }
        return;
    }

    if (found == m_smoothingList.end())
        return;

    m_smoothingList.erase (std::remove (found, m_smoothingList.end(), index), m_smoothingList.end());
    m_isSmoothing = !m_smoothingList.empty();
}

void KV_ParameterStack::setSampleRate (float rate)
{
    m_sampleRate = rate;

    // 2 ms of samples: 88 at 44100 Hz, 96 at 48000 Hz, 192 at 96000 Hz.
    const float twoMs = (rate + rate) / 1000.0f;
    // The comparison also sends a NaN rate to an interval of 1. The upper bound is tested before
    // the cast, since converting a float beyond the int range is undefined.
    if (twoMs >= 1.0f)
        m_smoothingInterval = twoMs < float (INT_MAX) ? int (twoMs) : INT_MAX;
    else
        m_smoothingInterval = 1;

    for (auto& entry : m_entries)
    {
        entry.sampleRate = rate;
        entry.smoothingInterval = m_smoothingInterval;
        // The remaining distance is spread over the full smoothing time again, so a ramp caught
        // halfway takes that whole time from here.
        entry.step = entry.smoothingMs > 0
                         ? rampStep (entry.target - entry.current, entry.smoothingMs, rate, m_smoothingInterval)
                         : 0.0f;
    }
}

void KV_ParameterStack::clearChanges()
{
    if (m_changeCount == 0)
        return;

    for (auto& entry : m_entries)
        if (entry.changed && !entry.smoothing && !entry.keepChanged)
            entry.changed = false;

    m_changeCount = 0;
    m_classChangeCount.fill (0);
}

void KV_ParameterStack::adopt (const KV_ParameterStack& master)
{
    if (&master == this)
        return;

    // The full copy also brings the master's counters, flags and smoothing list, and it allocates.
    if (m_entries.empty())
    {
        *this = master;
        return;
    }

    // Ramps are timed by the rate, so an instance follows the rate the master was prepared for.
    if (m_sampleRate != master.m_sampleRate || m_smoothingInterval != master.m_smoothingInterval)
        setSampleRate (master.m_sampleRate);

    const int count = std::min (size(), master.size());

    for (int index = 0; index < count; ++index)
    {
        auto& entry = m_entries[size_t (index)];
        const auto& source = master.m_entries[size_t (index)];

        if (entry.updateClass == KV_Parameter::UPDATE_NONE)
            continue;

        // A raised flag in the master is enough, so a write is passed on and counted even when
        // both stacks already hold the same value.
        const bool take = differsInDouble (entry.current, source.current) ||
                          differsInDouble (entry.target, source.target) || source.changed;
        if (!take)
            continue;

        entry.changed = true;
        // Taking current as well cuts this entry's own ramp: at 0.3 on the way to 1, a master
        // resting at 1 puts it at 1 at once.
        entry.current = source.current;
        entry.target = source.target;

        // Read before the flag is overwritten, so that the list is touched only when ramping
        // starts or stops.
        const bool wasSmoothing = entry.smoothing;
        const bool ramp = entry.smoothingMs > 0 &&
                          std::abs (double (source.current) - double (source.target)) > double (EQUALITY_TOLERANCE);
        if (ramp)
        {
            entry.smoothing = true;
            entry.step =
                rampStep (entry.target - entry.current, entry.smoothingMs, entry.sampleRate, entry.smoothingInterval);
            if (!wasSmoothing)
                updateSmoothingList (index, true);
        }
        else
        {
            entry.smoothing = false;
            if (wasSmoothing)
                updateSmoothingList (index, false);
        }

        countChange (entry.updateClass);
    }
}
