#include "KV_FftPlanner.h"

#include "KV_FftwApi.h"
#include "pffft_wrapper.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <tuple>
#include <unistd.h>

namespace
{
constexpr const char* FILE_SINGLE = "fftw3f.wisdom";
constexpr const char* FILE_DOUBLE = "fftw3.wisdom";
constexpr const char* HEADER_TAG = "Quorvane Labs FFTW wisdom";
constexpr const char* HEADER_SEPARATOR = " | ";
constexpr int FORMAT_VERSION = 1;
// A wisdom file is a few kilobytes; anything far larger is not one of ours.
constexpr juce::int64 MAX_FILE_BYTES = 4 * 1024 * 1024;
// The job's priority, as a nice value.
constexpr int JOB_NICENESS = 10;
// The job's thread, by name.
constexpr const char* JOB_THREAD_NAME = "lumbra wisdom";

// Tests: LUMBRA_HOLD_WISDOM_MEASUREMENT names a file. While it exists, every measurement of the
// job is held before FFTW measures, standing in for the longest FFTW measurement, which nothing
// can cut short; at the start of each hold the job creates the file's name with ".held" added,
// so that a test knows a measurement is in hand. Deleting the file lets the job go on.
void holdMeasurementForTests()
{
    static const char* const path = std::getenv ("LUMBRA_HOLD_WISDOM_MEASUREMENT");
    if (path == nullptr || *path == 0)
        return;
    const juce::File file (juce::String::fromUTF8 (path));
    if (!file.existsAsFile())
        return;
    file.getSiblingFile (file.getFileName() + ".held").create();
    while (file.existsAsFile())
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
}

// Tests: LUMBRA_SKIP_WISDOM_MEASUREMENT set, the job skips every measurement, as if FFTW could
// not plan the shape, so that a test can have a job end its work without measuring for real.
bool measurementSkippedForTests() { return std::getenv ("LUMBRA_SKIP_WISDOM_MEASUREMENT") != nullptr; }

//==============================================================================
// The job runs in the plug-in's module, which the host may unload while a measurement is under
// way. FFTW cannot be stopped inside a measurement, so the job keeps the module loaded while it
// runs: a reference of its own, taken when it starts. The host's unload then returns at once and
// the job stops after the measurement in hand (the module's shutdown asks it to).
//
// The module is finalised (its static destructors run, then it is unmapped) only on a thread of
// the host: in the host's own dlclose, or in the process's exit. A job that ends with nothing
// left to do drops its reference under the job's lock, which the module's shutdown takes to stop
// it (interruptJob): until the shutdown has passed that lock the host holds the module too, so
// the job's reference is not the last one and dlclose only counts it down. A job that the
// shutdown or the end of the process stopped keeps its reference, and the module stays loaded
// until the process ends: dropping the last reference there would finalise the module on the
// job's thread, under the job's own code, and at a moment when the host may be ending the
// process (glibc's exit and a dlclose that runs a module's destructors walk the same list of
// exit functions, and exit frees it as it goes).

// A reference to the module this code is linked into; null when that is the program itself
// (nothing unloads it).
void* holdThisModule()
{
    Dl_info info{};
    if (dladdr (reinterpret_cast<void*> (&holdThisModule), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    void* program = dlopen (nullptr, RTLD_NOW);
    void* self = dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (self != nullptr && self == program)
    {
        dlclose (self);
        self = nullptr;
    }
    if (program != nullptr)
        dlclose (program);
    return self;
}

// The processor model, so that wisdom measured on one machine is not used on another that
// shares the home folder.
juce::String machineName()
{
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;
    while (std::getline (cpuinfo, line))
    {
        if (line.rfind ("model name", 0) == 0)
        {
            const auto colon = line.find (':');
            if (colon != std::string::npos)
                return juce::String (line.substr (colon + 1)).trim().replace ("|", "/");
        }
    }
    return "unknown processor";
}

juce::String headerLine (const char* fftwVersion, size_t bodyBytes)
{
    return juce::String (HEADER_TAG) + HEADER_SEPARATOR + juce::String (FORMAT_VERSION) + HEADER_SEPARATOR +
           fftwVersion + HEADER_SEPARATOR + juce::String ((juce::int64)bodyBytes) + HEADER_SEPARATOR + machineName() +
           "\n";
}

// The FFTW text of a wisdom file written by this machine with this FFTW version; false (and
// `body` empty) for a file that is missing, cut short, or someone else's.
bool readWisdomFile (const juce::File& file, const char* fftwVersion, std::string& body)
{
    body.clear();
    if (!file.existsAsFile() || file.getSize() > MAX_FILE_BYTES)
        return false;

    juce::MemoryBlock data;
    if (!file.loadFileAsData (data))
        return false;
    const std::string text (static_cast<const char*> (data.getData()), data.getSize());
    const auto newline = text.find ('\n');
    if (newline == std::string::npos)
        return false;

    // The header's fields, split on the whole separator.
    juce::StringArray parts;
    juce::String header (text.substr (0, newline));
    while (header.contains (HEADER_SEPARATOR))
    {
        parts.add (header.upToFirstOccurrenceOf (HEADER_SEPARATOR, false, false));
        header = header.fromFirstOccurrenceOf (HEADER_SEPARATOR, false, false);
    }
    parts.add (header);

    const std::string rest = text.substr (newline + 1);
    if (parts.size() != 5 || parts[0] != HEADER_TAG || parts[1].getIntValue() != FORMAT_VERSION ||
        parts[2] != fftwVersion || parts[3] != juce::String ((juce::int64)rest.size()) || parts[4] != machineName())
        return false;

    body = rest;
    return true;
}

bool writeWisdomFile (const juce::File& file, const char* fftwVersion, const std::string& body)
{
    if (!file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk())
            return false;
        out.writeText (headerLine (fftwVersion, body.size()), false, false, nullptr);
        out.write (body.data(), body.size());
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

//==============================================================================
// 64-byte aligned arrays to plan on (the transforms' memory has the same alignment).
template <typename T>
struct PlanningArrays
{
    using Complex = typename KV_Fftw<T>::Complex;

    explicit PlanningArrays (const KV_FftPlanner::Shape& shape)
    {
        const auto n = size_t (shape.size);
        const size_t bins = shape.kind == 0 ? n / 2 + 1 : n;
        samples = static_cast<T*> (kv_aligned_malloc (n * sizeof (T)));
        output = static_cast<T*> (kv_aligned_malloc (n * sizeof (T)));
        spectrum = static_cast<Complex*> (kv_aligned_malloc (bins * sizeof (Complex)));
    }
    ~PlanningArrays()
    {
        kv_aligned_free (samples);
        kv_aligned_free (output);
        kv_aligned_free (spectrum);
    }
    PlanningArrays (const PlanningArrays&) = delete;
    PlanningArrays& operator= (const PlanningArrays&) = delete;

    bool ok() const { return samples != nullptr && output != nullptr && spectrum != nullptr; }

    T* samples = nullptr;
    T* output = nullptr;
    Complex* spectrum = nullptr;
};

// The plan pair of a shape made by an FFTW planner (this process's or the private one).
template <typename T, typename R2C, typename C2R, typename Dft, typename Destroy>
bool makePair (const KV_FftPlanner::Shape& shape, unsigned flags, R2C r2c, C2R c2r, Dft dft, Destroy destroy,
               void*& forward, void*& backward)
{
    forward = backward = nullptr;
    PlanningArrays<T> arrays (shape);
    if (!arrays.ok())
        return false;

    typename KV_Fftw<T>::Plan f, b;
    if (shape.kind == 0)
    {
        f = r2c (shape.size, arrays.samples, arrays.spectrum, flags);
        b = c2r (shape.size, arrays.spectrum, arrays.output, flags);
    }
    else
    {
        f = dft (shape.size, arrays.spectrum, arrays.spectrum, FFTW_FORWARD, flags);
        b = dft (shape.size, arrays.spectrum, arrays.spectrum, FFTW_BACKWARD, flags);
    }
    if (f == nullptr || b == nullptr)
    {
        if (f != nullptr)
            destroy (f);
        if (b != nullptr)
            destroy (b);
        return false;
    }
    forward = f;
    backward = b;
    return true;
}

//==============================================================================
// A private copy of one FFTW flavour, loaded into its own link namespace: its planner and its
// wisdom are separate from this process's. Loaded once and kept for the process (a namespace
// that holds the C library cannot be unloaded); one user at a time.
template <typename T>
class PrivateFftw
{
public:
    using Api = KV_Fftw<T>;
    using Plan = typename Api::Plan;
    using Complex = typename Api::Complex;

    static PrivateFftw& get()
    {
        static auto* instance = []
        {
            // Never destroyed (see above), and kept in static storage: a module that can be
            // unloaded leaves its namespace behind, but nothing on the heap.
            alignas (PrivateFftw) static unsigned char storage[sizeof (PrivateFftw)];
            auto* made = new (storage) PrivateFftw();
            loadedOnce.store (made, std::memory_order_release);
            return made;
        }();
        return *instance;
    }

    // The copy when it has been loaded, else null (loads nothing).
    static PrivateFftw* existing() { return loadedOnce.load (std::memory_order_acquire); }

    std::mutex lock; // held by the one user measuring

    // Measuring for `owner` may begin: no time limit (the planner measures as FFTW_MEASURE
    // does). Call under `lock`, before each plan.
    void beginMeasuring (const void* owner)
    {
        const std::lock_guard<std::mutex> guard (interruptLock);
        measuringFor = owner;
        timeLimit (-1.0);
    }

    void endMeasuring()
    {
        const std::lock_guard<std::mutex> guard (interruptLock);
        measuringFor = nullptr;
    }

    // From any thread: a plan being measured for `owner` ends after the measurement now
    // running. FFTW's planner reads its time limit at every check, so a limit of zero set while
    // it plans makes it give up (the one plain double it reads is written whole here).
    void interrupt (const void* owner)
    {
        const std::lock_guard<std::mutex> guard (interruptLock);
        if (measuringFor == owner && handle != nullptr)
            timeLimit (0.0);
    }

    bool loaded() const { return handle != nullptr; }

    void forgetWisdom() { forget(); }
    bool importWisdom (const std::string& text) { return importString (text.c_str()) != 0; }

    std::string exportWisdom()
    {
        std::string text;
        exportTo ([] (char c, void* data) { static_cast<std::string*> (data)->push_back (c); }, &text);
        return text;
    }

    // True when the private wisdom already holds the shape.
    bool hasWisdom (const KV_FftPlanner::Shape& shape) { return pair (shape, FFTW_MEASURE | FFTW_WISDOM_ONLY); }
    bool measure (const KV_FftPlanner::Shape& shape) { return pair (shape, FFTW_MEASURE); }

private:
    PrivateFftw()
    {
        // The same library file as this process's FFTW.
        Dl_info info{};
        const char* path = Api::LIBRARY;
        if (dladdr (reinterpret_cast<void*> (symbolOfThisProcess()), &info) != 0 && info.dli_fname != nullptr)
            path = info.dli_fname;

        handle = dlmopen (LM_ID_NEWLM, path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        const std::string p = Api::PREFIX;
        r2c = reinterpret_cast<decltype (r2c)> (dlsym (handle, (p + "plan_dft_r2c_1d").c_str()));
        c2r = reinterpret_cast<decltype (c2r)> (dlsym (handle, (p + "plan_dft_c2r_1d").c_str()));
        dft = reinterpret_cast<decltype (dft)> (dlsym (handle, (p + "plan_dft_1d").c_str()));
        destroy = reinterpret_cast<decltype (destroy)> (dlsym (handle, (p + "destroy_plan").c_str()));
        forget = reinterpret_cast<decltype (forget)> (dlsym (handle, (p + "forget_wisdom").c_str()));
        importString =
            reinterpret_cast<decltype (importString)> (dlsym (handle, (p + "import_wisdom_from_string").c_str()));
        exportTo = reinterpret_cast<decltype (exportTo)> (dlsym (handle, (p + "export_wisdom").c_str()));
        timeLimit = reinterpret_cast<decltype (timeLimit)> (dlsym (handle, (p + "set_timelimit").c_str()));
        if (r2c == nullptr || c2r == nullptr || dft == nullptr || destroy == nullptr || forget == nullptr ||
            importString == nullptr || exportTo == nullptr || timeLimit == nullptr)
            handle = nullptr; // unusable; the namespace stays loaded
    }

    static void (*symbolOfThisProcess())()
    {
        if constexpr (std::is_same_v<T, float>)
            return reinterpret_cast<void (*)()> (&fftwf_execute);
        else
            return reinterpret_cast<void (*)()> (&fftw_execute);
    }

    bool pair (const KV_FftPlanner::Shape& shape, unsigned flags)
    {
        void* f = nullptr;
        void* b = nullptr;
        if (!makePair<T> (shape, flags, r2c, c2r, dft, destroy, f, b))
            return false;
        destroy (static_cast<Plan> (f));
        destroy (static_cast<Plan> (b));
        return true;
    }

    void* handle = nullptr;
    Plan (*r2c) (int, T*, Complex*, unsigned) = nullptr;
    Plan (*c2r) (int, Complex*, T*, unsigned) = nullptr;
    Plan (*dft) (int, Complex*, Complex*, int, unsigned) = nullptr;
    void (*destroy) (Plan) = nullptr;
    void (*forget)() = nullptr;
    int (*importString) (const char*) = nullptr;
    void (*exportTo) (void (*) (char, void*), void*) = nullptr;
    void (*timeLimit) (double) = nullptr;

    std::mutex interruptLock; // measuringFor and the calls of timeLimit
    const void* measuringFor = nullptr;
    static inline std::atomic<PrivateFftw*> loadedOnce{nullptr};
};

// What became of a measuring run of one precision.
enum class JobOutcome
{
    Written,   // the file holds the wisdom of every shape asked for
    Unchanged, // the file had it all already
    Stopped,   // stopped before the end: nothing written
    Failed     // no private FFTW, or the file could not be written
};

// Measures the shapes of one precision that the file's wisdom lacks and writes the file again
// (also when it was not usable), once every shape is measured. `stop` is asked before and after
// each plan, whose measuring an interrupt of the private FFTW for `owner` cuts short; a run
// that stops writes nothing. `measured` is told of each shape.
template <typename T, typename Stop, typename Measured>
JobOutcome measureInto (const juce::File& file, const std::vector<KV_FftPlanner::Shape>& shapes, const void* owner,
                        Stop&& stop, Measured&& measured)
{
    auto& fftw = PrivateFftw<T>::get();
    const std::lock_guard<std::mutex> guard (fftw.lock);
    if (!fftw.loaded())
        return JobOutcome::Failed;

    fftw.forgetWisdom();
    std::string existing;
    const bool usable = readWisdomFile (file, KV_Fftw<T>::version(), existing) && fftw.importWisdom (existing);

    bool added = false;
    for (const auto& shape : shapes)
    {
        if (stop())
            return JobOutcome::Stopped;
        if (fftw.hasWisdom (shape))
            continue;
        fftw.beginMeasuring (owner);
        holdMeasurementForTests();
        if (KV_FftPlanner::measuringForTests)
            KV_FftPlanner::measuringForTests (shape);
        // A stop asked before measuring began found nothing to interrupt: it is seen here.
        const bool made = !stop() && !measurementSkippedForTests() && fftw.measure (shape);
        fftw.endMeasuring();
        if (stop())
            return JobOutcome::Stopped; // what the cut plan left in the private wisdom is not kept
        if (made)
        {
            added = true;
            measured (shape);
        }
    }

    if (!added && usable)
        return JobOutcome::Unchanged;
    return writeWisdomFile (file, KV_Fftw<T>::version(), fftw.exportWisdom()) ? JobOutcome::Written
                                                                              : JobOutcome::Failed;
}

// This process's plans of a shape.
template <typename T>
bool planHere (const KV_FftPlanner::Shape& shape, unsigned flags, void*& forward, void*& backward)
{
    using Api = KV_Fftw<T>;
    return makePair<T> (shape, flags, &Api::r2c, &Api::c2r, &Api::dft, &Api::destroy, forward, backward);
}

template <typename T>
void destroyHere (void* plan)
{
    if (plan != nullptr)
        KV_Fftw<T>::destroy (static_cast<typename KV_Fftw<T>::Plan> (plan));
}
} // namespace

//==============================================================================
bool KV_FftPlanner::Shape::operator<(const Shape& other) const noexcept
{
    return std::tie (single, size, kind) < std::tie (other.single, other.size, other.kind);
}

KV_FftPlanner& KV_FftPlanner::shared()
{
    static KV_FftPlanner planner;
    return planner;
}

std::mutex& KV_FftPlanner::plannerLock()
{
    static std::mutex lock;
    return lock;
}

KV_FftPlanner::~KV_FftPlanner()
{
    bool running = false;
    {
        const std::lock_guard<std::mutex> guard (jobState->mutex);
        jobState->stop = true;
        running = jobState->running;
    }
    if (job.joinable())
    {
        interruptMeasuring (*jobState);
        // A job still running is in (or about to end) a measurement, which FFTW does not cut
        // short: it is not waited for. It stops after that measurement, writing nothing, and
        // touches only its own state, which it holds. It keeps its reference to the module:
        // the shared planner goes when its module is finalised, which, while the job holds the
        // module, only the process's exit does.
        if (running)
            job.detach();
        else
            job.join();
    }

    const std::lock_guard<std::mutex> guard (plannerLock());
    auto destroy = [] (bool single, const Plans& plans)
    {
        if (single)
        {
            destroyHere<float> (plans.forward);
            destroyHere<float> (plans.backward);
        }
        else
        {
            destroyHere<double> (plans.forward);
            destroyHere<double> (plans.backward);
        }
    };
    for (auto& [shape, plans] : cache)
        destroy (shape.single, plans);
    for (const auto& [single, plans] : replaced)
        destroy (single, plans);
}

void KV_FftPlanner::enableWisdom (const juce::File& wisdomFolder, bool backgroundJob)
{
    const std::lock_guard<std::mutex> guard (plannerLock());
    if (imported || wisdomEnabled)
        return; // named already, or the first plan has been made
    folder = wisdomFolder;
    wisdomEnabled = true;
    backgroundJobEnabled = backgroundJob;
}

bool KV_FftPlanner::backgroundJobAllowedByEnvironment() { return std::getenv ("LUMBRA_NO_WISDOM_JOB") == nullptr; }

juce::File KV_FftPlanner::wisdomFile (const juce::File& wisdomFolder, bool single)
{
    return wisdomFolder.getChildFile (single ? FILE_SINGLE : FILE_DOUBLE);
}

KV_FftPlanner::ImportResult KV_FftPlanner::importResult (bool single) const
{
    const std::lock_guard<std::mutex> guard (plannerLock());
    return importResults[single ? 1 : 0];
}

void KV_FftPlanner::importOnce()
{
    if (imported)
        return;
    imported = true;
    if (!wisdomEnabled)
        return;

    for (const bool single : {false, true})
    {
        const auto file = wisdomFile (folder, single);
        auto& result = importResults[single ? 1 : 0];
        if (!file.existsAsFile())
        {
            result = ImportResult::NoFile;
            continue;
        }
        std::string body;
        const char* version = single ? KV_Fftw<float>::version() : KV_Fftw<double>::version();
        const bool accepted =
            readWisdomFile (file, version, body) &&
            (single ? KV_Fftw<float>::importWisdom (body.c_str()) : KV_Fftw<double>::importWisdom (body.c_str())) != 0;
        result = accepted ? ImportResult::Imported : ImportResult::Ignored;
    }
}

const KV_FftPlanner::Plans& KV_FftPlanner::plans (const Shape& shape)
{
    const std::lock_guard<std::mutex> guard (plannerLock());
    importOnce();

    const auto found = cache.find (shape);
    if (found != cache.end())
        return found->second;

    Plans made;
    auto plan = [&shape, &made] (unsigned flags)
    {
        return shape.single ? planHere<float> (shape, flags, made.forward, made.backward)
                            : planHere<double> (shape, flags, made.forward, made.backward);
    };
    if (shape.size > 0 && plan (FFTW_MEASURE | FFTW_WISDOM_ONLY))
    {
        made.quality = Quality::Measured;
    }
    else if (shape.size > 0 && plan (FFTW_ESTIMATE))
    {
        made.quality = Quality::Estimate;
        if (wisdomEnabled && backgroundJobEnabled)
        {
            if (!playing.empty() && playingOffline.size() == playing.size())
                waitingForRealTime.insert (shape);
            else
                queueForJob (shape);
        }
    }
    return cache.emplace (shape, made).first->second;
}

//==============================================================================
void KV_FftPlanner::queueForJob (const Shape& shape)
{
    auto& state = *jobState;
    const std::lock_guard<std::mutex> guard (state.mutex);
    if (state.stop)
        return;
    state.waiting.insert (shape);
    if (state.running)
        return;
    if (job.joinable())
        job.join(); // a finished run
    state.running = true;
    job = std::thread (
        [state = jobState, wisdomFolder = folder, module = holdThisModule()]
        {
            runJob (state, wisdomFolder, module);
        });
}

void KV_FftPlanner::interruptJob()
{
    {
        const std::lock_guard<std::mutex> guard (jobState->mutex);
        if (!jobState->running)
            return;
        jobState->interrupted = true;
        jobState->waiting.clear();
    }
    interruptMeasuring (*jobState);
}

void KV_FftPlanner::interruptMeasuring (const JobState& state)
{
    // A plan being measured for this job gives up now rather than at its end.
    if (auto* fftw = PrivateFftw<float>::existing())
        fftw->interrupt (&state);
    if (auto* fftw = PrivateFftw<double>::existing())
        fftw->interrupt (&state);
}

void KV_FftPlanner::runJob (const std::shared_ptr<JobState>& shared, const juce::File& wisdomFolder, void* module)
{
    setpriority (PRIO_PROCESS, id_t (syscall (SYS_gettid)), JOB_NICENESS);
    pthread_setname_np (pthread_self(), JOB_THREAD_NAME);
    auto& state = *shared;

    for (;;)
    {
        std::vector<Shape> shapes;
        {
            std::unique_lock<std::mutex> guard (state.mutex);
            if (state.stop || state.interrupted || state.waiting.empty())
            {
                // The module's reference goes only while the host still holds the module (see
                // holdThisModule): the lock keeps its shutdown from passing meanwhile.
                if (module != nullptr && !state.stop && !state.interrupted)
                    dlclose (module);
                state.running = false;
                state.interrupted = false;
                state.idle.notify_all();
                if (jobEndedForTests)
                    jobEndedForTests();
                return;
            }
            shapes.assign (state.waiting.begin(), state.waiting.end());
            state.waiting.clear();
        }

        auto stop = [&state]
        {
            const std::lock_guard<std::mutex> guard (state.mutex);
            return state.stop || state.interrupted;
        };
        auto measured = [&state] (const Shape&)
        {
            const std::lock_guard<std::mutex> guard (state.mutex);
            state.measuringThread = std::this_thread::get_id();
            ++state.measuredShapes;
        };

        std::vector<Shape> single, twice;
        for (const auto& s : shapes)
            (s.single ? single : twice).push_back (s);
        auto note = [&state] (bool precisionSingle, JobOutcome outcome)
        {
            if (outcome != JobOutcome::Written)
                return;
            const std::lock_guard<std::mutex> guard (state.mutex);
            state.written[precisionSingle ? 1 : 0] = true;
        };
        if (!single.empty())
            note (true, measureInto<float> (wisdomFile (wisdomFolder, true), single, &state, stop, measured));
        if (!twice.empty())
            note (false, measureInto<double> (wisdomFile (wisdomFolder, false), twice, &state, stop, measured));
    }
}

//==============================================================================
std::uint64_t KV_FftPlanner::prepareInstance (const void* instance, Playback playback)
{
    const std::lock_guard<std::mutex> guard (plannerLock());
    playing.erase (instance);
    playingOffline.erase (instance);
    if (playing.empty())
        adoptWrittenWisdom();
    playing.insert (instance);
    if (playback == Playback::Offline)
    {
        playingOffline.insert (instance);
    }
    else
    {
        for (const auto& shape : waitingForRealTime)
            queueForJob (shape);
        waitingForRealTime.clear();
    }
    return plansGeneration.load (std::memory_order_relaxed);
}

void KV_FftPlanner::instanceStopped (const void* instance)
{
    const std::lock_guard<std::mutex> guard (plannerLock());
    playing.erase (instance);
    playingOffline.erase (instance);
}

std::uint64_t KV_FftPlanner::generation() const { return plansGeneration.load (std::memory_order_relaxed); }

void KV_FftPlanner::adoptWrittenWisdom()
{
    bool fresh[2] = {false, false};
    {
        const std::lock_guard<std::mutex> guard (jobState->mutex);
        for (int i = 0; i < 2; ++i)
        {
            fresh[i] = jobState->written[i];
            jobState->written[i] = false;
        }
    }
    if (!wisdomEnabled || (!fresh[0] && !fresh[1]))
        return;

    bool changed = false;
    for (const bool single : {false, true})
    {
        if (!fresh[single ? 1 : 0])
            continue;
        std::string body;
        const char* version = single ? KV_Fftw<float>::version() : KV_Fftw<double>::version();
        if (!readWisdomFile (wisdomFile (folder, single), version, body))
            continue;
        const int accepted =
            single ? KV_Fftw<float>::importWisdom (body.c_str()) : KV_Fftw<double>::importWisdom (body.c_str());
        if (accepted == 0)
            continue;

        for (auto& [shape, plans] : cache)
        {
            if (shape.single != single || plans.quality != Quality::Estimate || plans.forward == nullptr)
                continue;
            Plans made;
            made.quality = Quality::Measured;
            const bool planned =
                single ? planHere<float> (shape, FFTW_MEASURE | FFTW_WISDOM_ONLY, made.forward, made.backward)
                       : planHere<double> (shape, FFTW_MEASURE | FFTW_WISDOM_ONLY, made.forward, made.backward);
            if (!planned)
                continue;
            // The estimated pair stays alive for transforms that have not refreshed yet.
            replaced.emplace_back (single, plans);
            plans = made;
            changed = true;
        }
    }
    if (changed)
        plansGeneration.fetch_add (1, std::memory_order_relaxed);
}

void KV_FftPlanner::waitForJob()
{
    std::unique_lock<std::mutex> guard (jobState->mutex);
    jobState->idle.wait (guard, [this] { return !jobState->running; });
}

bool KV_FftPlanner::makeWisdom (const juce::File& wisdomFolder, const std::vector<Shape>& shapes)
{
    std::vector<Shape> single, twice;
    for (const auto& s : shapes)
        (s.single ? single : twice).push_back (s);
    auto never = [] { return false; };
    auto ignore = [] (const Shape&) {};
    auto done = [] (JobOutcome outcome) { return outcome == JobOutcome::Written || outcome == JobOutcome::Unchanged; };
    const int caller = 0; // nothing interrupts this run
    bool ok = true;
    if (!single.empty())
        ok = done (measureInto<float> (wisdomFile (wisdomFolder, true), single, &caller, never, ignore)) && ok;
    if (!twice.empty())
        ok = done (measureInto<double> (wisdomFile (wisdomFolder, false), twice, &caller, never, ignore)) && ok;
    return ok;
}

std::thread::id KV_FftPlanner::lastMeasuringThread() const
{
    const std::lock_guard<std::mutex> guard (jobState->mutex);
    return jobState->measuringThread;
}

int KV_FftPlanner::measuredShapeCount() const
{
    const std::lock_guard<std::mutex> guard (jobState->mutex);
    return jobState->measuredShapes;
}
