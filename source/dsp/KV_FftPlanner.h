#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The process's FFTW plans and its FFTW wisdom.
//
// Plans: one pair (forward, backward) per shape (precision, size, real or complex) for the
// whole process, made on first use and shared by every transform of that shape: FFTW runs a
// plan on other arrays of the same alignment (the new-array execute calls, which are
// thread-safe), so no instance plans again and all instances of a process compute with the
// same plans, giving identical output. A plan is made from wisdom (FFTW_MEASURE with
// FFTW_WISDOM_ONLY: nothing is measured, it takes a fraction of a millisecond) when the process
// has wisdom for its shape, else with FFTW_ESTIMATE; the choice is made once per shape and
// kept. Planning never measures, on any thread that asks for plans.
//
// Wisdom: once enableWisdom has named a folder, the first plan of the planner imports the
// wisdom file of each precision from there, once. A file that FFTW refuses, that is cut short,
// or that was written by another FFTW version or on another processor is ignored. The shapes
// planned without wisdom go to a background job (unless it is switched off), which measures
// them with FFTW_MEASURE and writes the file again, atomically (a temporary file renamed over
// the old one), for the processes that come after: this process keeps the plans it has. The
// job measures in a private copy of FFTW, loaded into a link namespace of its own (dlmopen),
// so it neither holds this process's planner lock nor adds to its wisdom: creating instances
// never waits for it, and plans made later in the process are chosen as the first ones were.
// It runs at a low priority; destroying the planner (the shared one at exit or unload) stops
// it after the plan it is measuring.
//
// Thread: plans() and enableWisdom() from any thread but the audio thread (they lock and may
// allocate); the plans themselves are used on any thread.
class KV_FftPlanner
{
public:
    enum class Quality
    {
        Estimate, // FFTW_ESTIMATE: no wisdom for the shape
        Measured  // from measured wisdom
    };

    struct Shape
    {
        bool single = true; // single precision (fftwf_), else double (fftw_)
        int size = 0;
        int kind = 0; // 0 real (r2c / c2r), 1 complex (in place)

        bool operator< (const Shape& other) const noexcept;
    };

    // The plans of one shape: fftwf_plan or fftw_plan by the precision.
    struct Plans
    {
        void* forward = nullptr;
        void* backward = nullptr;
        Quality quality = Quality::Estimate;
    };

    // What became of the wisdom file at the import.
    enum class ImportResult
    {
        NotTried, // no folder named before the first plan
        NoFile,
        Imported,
        Ignored // refused by FFTW, cut short, or from another FFTW or processor
    };

    // The planner of the process.
    static KV_FftPlanner& shared();
    // The lock around every call of this process's FFTW planner (FFTW's planner is not
    // thread-safe): plans() and the destruction of plans take it.
    static std::mutex& plannerLock();

    KV_FftPlanner() = default;
    ~KV_FftPlanner();
    KV_FftPlanner (const KV_FftPlanner&) = delete;
    KV_FftPlanner& operator= (const KV_FftPlanner&) = delete;

    // The folder of the wisdom files and whether the background job may run. The first call
    // before the first plan takes effect; later calls change nothing.
    void enableWisdom (const juce::File& folder, bool backgroundJob);
    // False when the environment variable LUMBRA_NO_WISDOM_JOB is set (the test launcher sets
    // it, so that test processes do not measure in the background).
    static bool backgroundJobAllowedByEnvironment();

    // The plans of a shape, made on first use; null plans when FFTW cannot plan it. The result
    // lives as long as the planner.
    const Plans& plans (const Shape& shape);

    ImportResult importResult (bool single) const;
    // The wisdom file of a precision in a folder.
    static juce::File wisdomFile (const juce::File& folder, bool single);

    //==============================================================================
    // The background job.

    // Blocks until the job has nothing left to do (tests and tools).
    void waitForJob();
    // Measures the shapes now, on the calling thread, exactly as the job would, and writes the
    // files. For tools that want wisdom before their first plan (the benchmarks); true when
    // every file was written.
    static bool makeWisdom (const juce::File& folder, const std::vector<Shape>& shapes);
    // The thread that last measured for this planner's job (for tests).
    std::thread::id lastMeasuringThread() const;
    // Shapes the job has measured (for tests).
    int measuredShapeCount() const;

private:
    void importOnce();
    void queueForJob (const Shape& shape);
    void jobMain();

    mutable std::mutex jobMutex; // the members of the job below
    std::condition_variable jobIdle;
    std::set<Shape> waiting;
    std::thread job;
    bool jobRunning = false;
    bool stopJob = false;
    std::thread::id measuringThread;
    int measuredShapes = 0;

    // Under plannerLock().
    std::map<Shape, Plans> cache;
    juce::File folder;
    bool wisdomEnabled = false;
    bool backgroundJobEnabled = false;
    bool imported = false;
    ImportResult importResults[2] = {ImportResult::NotTried, ImportResult::NotTried}; // double, single
};
