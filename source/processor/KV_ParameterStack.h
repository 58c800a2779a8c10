#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// One entry of a KV_ParameterStack: the value in effect, the value it ramps to and the ramp.
// A plain value type; readers use the fields directly.
struct KV_Parameter
{
    // How a change of the entry reaches the audio (field updateClass).
    static constexpr int UPDATE_RAMP = 0;   // ramped in the running algorithm instances
    static constexpr int UPDATE_REINIT = 1; // idle instance re-initialised, then cross-faded to
    static constexpr int UPDATE_FLUSH = 2;  // whole signal path flushed
    static constexpr int UPDATE_NONE = 3;   // counted only
    static constexpr int NUM_UPDATE_CLASSES = 4;

    int index = -1;      // parameter index, also the position in the stack
    juce::String name;   // for identification ("hostSampleRate", ...)
    int smoothingMs = 0; // ramp duration; 0 makes a smoothed set jump at once
    int updateClass = UPDATE_RAMP;
    float current = 0.0f; // value in effect now
    float target = 0.0f;  // value the ramp moves to
    float step = 0.0f;    // signed increment per smoothing interval while ramping
    float sampleRate = 44100.0f;
    int smoothingInterval = 64; // samples between two ramp steps
    bool changed = false;       // set or moved since changes were last consumed
    bool smoothing = false;     // ramping; the index is in the stack's smoothing list
    bool keepChanged = false;   // ramp found complete: clearChanges leaves `changed` standing
};

// The algorithm side's copy of parameter values: entry i describes parameter index i. Each
// entry ramps linearly to a new target in equal steps, one step every m_smoothingInterval calls
// of smoothAll (2 ms of samples once setSampleRate has run), so a ramp lasts its smoothing time
// at every sample rate. Counters tell a reader how many changes arrived since clearChanges, per
// update class.
//
// No locking: all calls on one stack come from the thread that holds the processor's callback
// lock. set, smoothAll, clearChanges and adopt (after the first adoption) allocate nothing: the
// smoothing list keeps room for every entry.
class KV_ParameterStack
{
public:
    // Values closer than this count as equal.
    static constexpr float EQUALITY_TOLERANCE = 1.0e-6f;

    KV_ParameterStack() = default;
    KV_ParameterStack (const KV_ParameterStack& other);
    KV_ParameterStack& operator= (const KV_ParameterStack& other);
    KV_ParameterStack (KV_ParameterStack&&) noexcept = default;
    KV_ParameterStack& operator= (KV_ParameterStack&&) noexcept = default;
    ~KV_ParameterStack() = default;

    // Stores p at p.index (growing the table with default entries), marks it changed and counts
    // it. A negative index is refused.
    void addParameter (const KV_Parameter& p);

    // Sets an entry at once, or with `smooth` ramps it to `value` over its smoothing time.
    // Indices outside the table are ignored.
    void set (int index, float value, bool smooth);

    // Once per processing sample: every m_smoothingInterval calls, moves each ramp one step.
    // The argument has no effect.
    void smoothAll (int unused = 0);

    // Adds the index to the smoothing list (once) or removes every occurrence of it.
    void updateSmoothingList (int index, bool add);

    // Smoothing interval = 2 ms of samples (at least 1); every entry takes the rate and the
    // interval, and the step of the ramp it holds is recomputed.
    void setSampleRate (float rate);

    // Lowers `changed` on idle entries (not ramping, no keepChanged) and zeroes the counters.
    // Does nothing while m_changeCount is 0.
    void clearChanges();

    // An algorithm instance takes the master's values. The first time (this stack empty) it
    // copies the whole master stack. Afterwards it follows the master's sample rate and merges
    // entry by entry: entries of update class UPDATE_NONE are left alone; an entry is taken
    // when its current or target value differs from the master's, or the master entry is
    // changed; a taken entry is marked changed and counted, and ramps (with this entry's own
    // smoothing time) when the master's current and target differ.
    void adopt (const KV_ParameterStack& master);

    int size() const noexcept { return int (m_entries.size()); }
    bool contains (int index) const noexcept { return index >= 0 && index < size(); }
    // Null outside the table.
    KV_Parameter* find (int index) noexcept;
    const KV_Parameter* find (int index) const noexcept;
    KV_Parameter& operator[] (int index) noexcept;
    const KV_Parameter& operator[] (int index) const noexcept;

    std::vector<KV_Parameter> m_entries;
    int m_changeCount = 0; // sets, additions and smoothing ticks that moved a ramp
    std::array<int, KV_Parameter::NUM_UPDATE_CLASSES> m_classChangeCount{};
    float m_sampleRate = 44100.0f;
    std::vector<int> m_smoothingList; // ramping indices, in the order they started
    bool m_isSmoothing = false;
    int m_smoothingCounter = 0;
    int m_smoothingInterval = 64;

private:
    void countChange (int updateClass) noexcept;
    void assignAtOnce (int index, float value);
    void reserveSmoothingList();
    static float rampStep (float distance, int smoothingMs, float sampleRate, int interval) noexcept;
};
