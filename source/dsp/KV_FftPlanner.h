#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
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
// kept until an adoption (below). Planning never measures, on any thread that asks for plans.
//
// Wisdom: once enableWisdom has named a folder, the first plan of the planner imports the
// wisdom file of each precision from there, once. A file that FFTW refuses, that is cut short,
// or that was written by another FFTW version or on another processor is ignored. The shapes
// planned without wisdom go to a background job (unless it is switched off), which measures
// them with FFTW_MEASURE and writes the file again, atomically (a temporary file renamed over
// the old one). While every instance that plays renders offline (a DAW's bounce, lumbra-render)
// the shapes wait, and go to the job at the next prepare to play in real time: an offline render
// costs no measuring beside its own work, and a process that only renders offline measures
// nothing. The job measures in a private copy of FFTW, loaded into a link namespace of its
// own (dlmopen), so it neither holds this process's planner lock nor adds to its wisdom:
// creating instances never waits for it. It runs at a low priority, on a thread named
// "lumbra wisdom". Destroying the planner (the shared one at exit) or interruptJob (the module's
// shutdown) stops it at once, also in the middle of a plan (the private FFTW's time limit is set
// to zero, so its planner gives up after the measurement it is running); a job that did not
// finish writes nothing, so the previous file (or none) stays. Neither waits for that last
// measurement: the job's thread ends on its own state, and while it runs it keeps the module
// it belongs to loaded, so an unload of the module returns at once. A job that ends its work
// lets go of the module; one that the module's shutdown or the process's end stopped keeps it
// loaded until the process ends, so that the module is never finalised on the job's thread.
//
// Adoption: the file the job wrote serves this process too, at a prepare. An instance calls
// prepareInstance when it prepares and instanceStopped when it stops playing (released or
// destroyed). At a prepare when no other instance plays, the process imports the new file and
// every shape planned from an estimate gets the plans the wisdom gives (the plans a new process
// makes from the file); the generation counts such changes, and transforms take the new plans
// when their owner asks for them again (KV_FFT::refresh_plans) after its prepare. So instances
// that play at the same time always compute with the same plans, and a process runs on measured
// plans from the first prepare after the job has written them at which it plays alone. The
// plans they replace stay valid until the planner goes.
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

        bool operator<(const Shape& other) const noexcept;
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

    // How an instance plays after its prepare: in real time, or offline (the host renders
    // faster than real time, as a DAW's bounce does).
    enum class Playback
    {
        RealTime,
        Offline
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

    //==============================================================================
    // Adoption (see above). `instance` identifies the caller (any address it owns).

    // Called by an instance at its prepare, before it makes or refreshes its transforms: adopts
    // the plans of a file the job has written since the last adoption when no other instance
    // plays, then counts the instance as playing, the way given. A real-time prepare hands the
    // job the shapes planned while only offline instances played. Returns the generation its
    // transforms are to use.
    std::uint64_t prepareInstance (const void* instance, Playback playback = Playback::RealTime);
    // The instance no longer plays (released or destroyed); no effect when it did not play.
    void instanceStopped (const void* instance);
    // How many times the process's plans have changed.
    std::uint64_t generation() const;
    // The wisdom file of a precision in a folder.
    static juce::File wisdomFile (const juce::File& folder, bool single);

    //==============================================================================
    // The background job.

    // Blocks until the job has nothing left to do (tests and tools).
    void waitForJob();
    // The module is being shut down: the job stops after the measurement in hand, without
    // waiting for it, and writes nothing; what it had still to measure is dropped, and a job
    // that was running keeps the module loaded until the process ends (see above). A shape
    // planned later starts a new job.
    void interruptJob();
    // Measures the shapes now, on the calling thread, exactly as the job would, and writes the
    // files. For tools that want wisdom before their first plan (the benchmarks); true when
    // every file was written.
    static bool makeWisdom (const juce::File& folder, const std::vector<Shape>& shapes);
    // The thread that last measured for this planner's job (for tests).
    std::thread::id lastMeasuringThread() const;
    // Shapes the job has measured (for tests).
    int measuredShapeCount() const;
    // Tests: when set, measuringForTests is called on the measuring thread as each measurement
    // of a job (or of makeWisdom) begins, where a test may hold it as a long measurement would,
    // and jobEndedForTests on a job's thread once it has ended its work, written or stopped.
    // Set them while nothing measures.
    static inline std::function<void (const Shape&)> measuringForTests;
    static inline std::function<void()> jobEndedForTests;

private:
    void importOnce();
    // Under plannerLock(): imports the files the job wrote and re-plans the estimated shapes.
    void adoptWrittenWisdom();
    void queueForJob (const Shape& shape);

    // What the job's thread shares with the planner. The thread holds it too, so a job the
    // planner let go of (see the destructor) ends on it alone, touching nothing else.
    struct JobState
    {
        std::mutex mutex; // every member below
        std::condition_variable idle;
        std::set<Shape> waiting;
        bool running = false;
        bool stop = false;        // for good: the planner goes
        bool interrupted = false; // the run in hand ends (interruptJob)
        std::thread::id measuringThread;
        int measuredShapes = 0;
        bool written[2] = {false, false}; // double, single: the job wrote a file not yet adopted
    };
    // `module`: the job's reference to the module (null when the code is the program's own).
    static void runJob (const std::shared_ptr<JobState>& state, const juce::File& wisdomFolder, void* module);
    static void interruptMeasuring (const JobState& state);

    const std::shared_ptr<JobState> jobState = std::make_shared<JobState>();
    std::thread job;

    // Under plannerLock().
    std::map<Shape, Plans> cache;
    juce::File folder;
    bool wisdomEnabled = false;
    bool backgroundJobEnabled = false;
    bool imported = false;
    ImportResult importResults[2] = {ImportResult::NotTried, ImportResult::NotTried}; // double, single
    std::set<const void*> playing;
    std::set<const void*> playingOffline; // the instances of `playing` that render offline
    std::set<Shape> waitingForRealTime;   // estimated shapes the job has not been given yet
    std::atomic<std::uint64_t> plansGeneration{0};
    std::vector<std::pair<bool, Plans>> replaced; // (single, plans) adopted over, kept until the planner goes
};
