#include "EditorPreparation.h"

#include "KV_Geometry.h"
#include "KV_Lumbra_Assets.h"
#include "PanelBackground.h"
#include "PluginProcessor.h"
#include "toolbar/QuorvaneLabsEditor.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace editor_preparation
{
namespace
{
std::atomic<bool> started{false};
std::atomic<int> made{0};
std::atomic<int> abandoned{0};
std::atomic<bool> held{false};

// Short enough for the system's thread names (15 characters), which profilers and tests read.
constexpr const char* THREAD_NAME = "lumbra prepare";

/** Lives from the first start to JUCE's shutdown, when the module is unloaded: a module loaded
    again (a host that scanned it first, then loads it) prepares again. */
struct Session : private juce::DeletedAtShutdown
{
    ~Session() override { started = false; }
};

struct Job
{
    KV_RasterCache::Key key;
    KV_RecordedDrawing drawing;
};

/** The background thread: rasterises the recordings it is given, one after the other, and ends
    when none is left. Deleted with JUCE's DeletedAtShutdown objects, which go in the reverse
    order of their making: before the renderings' cache, which the first reserve made. */
class Worker : public juce::Thread, private juce::DeletedAtShutdown
{
public:
    static Worker& instance()
    {
        if (current == nullptr)
        {
            // The thread's renderer makes a juce::Font, whose typeface cache is one of JUCE's
            // DeletedAtShutdown objects. Made here first, it goes after this worker at shutdown;
            // made by the thread while those objects are deleted (this worker's destructor waits
            // for the thread), it would never be deleted.
            const juce::Font madeBeforeTheWorker;
            juce::ignoreUnused (madeBeforeTheWorker);
            current = new Worker();
        }
        return *current;
    }
    static Worker* existing() { return current; }

    ~Worker() override
    {
        signalThreadShouldExit();
        notify();
        stopThread (5000);
        const std::lock_guard<std::mutex> guard (m_lock);
        for (const auto& job : m_jobs)
        {
            KV_RasterCache::abandon (job.key);
            ++abandoned;
        }
        m_jobs.clear();
        if (current == this)
            current = nullptr;
    }

    void add (Job job)
    {
        bool start = false;
        {
            const std::lock_guard<std::mutex> guard (m_lock);
            m_jobs.push_back (std::move (job));
            start = !m_running;
            m_running = true;
        }
        if (start)
        {
            // A run that found no job left may still be returning: a job added meanwhile would
            // wait for no thread, and its key would stay reserved.
            waitForThreadToExit (-1);
            startThread();
        }
    }

    bool isIdle()
    {
        const std::lock_guard<std::mutex> guard (m_lock);
        return m_jobs.empty() && !m_working;
    }

private:
    Worker() : juce::Thread (THREAD_NAME)
    {
        // Tests of the module that unload it while the thread works hold it from the start.
        if (std::getenv ("LUMBRA_HOLD_EDITOR_PREPARATION") != nullptr)
            held = true;
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            Job job;
            {
                const std::lock_guard<std::mutex> guard (m_lock);
                if (m_jobs.empty())
                {
                    m_running = false;
                    return;
                }
                job = std::move (m_jobs.front());
                m_jobs.pop_front();
                m_working = true;
            }
            if (held && !threadShouldExit())
            {
                recordHold ("held");
                while (held && !threadShouldExit())
                    wait (5);
                if (threadShouldExit())
                    recordHold ("stopped");
            }
            const auto image = job.drawing.render ([this] { return threadShouldExit(); });
            if (image.isValid())
            {
                KV_RasterCache::publish (job.key, image);
                ++made;
            }
            else
            {
                KV_RasterCache::abandon (job.key);
                ++abandoned;
            }
            const std::lock_guard<std::mutex> guard (m_lock);
            m_working = false;
        }
    }

    // Tests: when LUMBRA_HOLD_EDITOR_PREPARATION names a file, what the hold did last: "held"
    // when it began, "stopped" when a stop request ended it (the thread then ends by itself,
    // rather than being killed when the unload's wait runs out).
    static void recordHold (const char* what)
    {
        const char* path = std::getenv ("LUMBRA_HOLD_EDITOR_PREPARATION");
        if (path != nullptr && juce::File::isAbsolutePath (path))
            juce::File (juce::String::fromUTF8 (path)).replaceWithText (what);
    }

    static inline Worker* current = nullptr;
    std::mutex m_lock;
    std::deque<Job> m_jobs;
    bool m_working = false;
    bool m_running = false; // a run takes the jobs; the next add starts one when false
};
} // namespace

void start (const juce::String& storedScaleText)
{
    if (juce::SystemStats::getEnvironmentVariable ("LUMBRA_NO_EDITOR_PREPARATION", {}).isNotEmpty())
        return;
    if (started.exchange (true))
        return;
    new Session();
    juce::MessageManager::callAsync ([storedScaleText] { prepareNow (storedScaleText); });
}

void prepareNow (const juce::String& storedScaleText)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // The panel's size in a new editor: the stored scale limited to 1.0 .. 1.5, as the editor
    // opens at; the design rectangle at half size times the scale, halves to even.
    // (A decimal comma reads as a point, no number as 0, as the editor reads it.)
    const auto stored = storedScaleText.replaceCharacter (',', '.').getFloatValue();
    const auto scale =
        storedScaleText.isEmpty() ? 1.0f : juce::jlimit (1.0f, 1.5f, std::isfinite (stored) ? stored : 0.0f);
    const auto bounds = kv::toPixelsHalfEven (KV_Lumbra_Assets::Bounds::main_frame, scale).withZeroOrigin();
    auto document = panel_background::document();
    if (document == nullptr || bounds.isEmpty())
        return;
    // A display of another pixel density asks for another raster; this one is for the usual 1.
    const auto key = panel_background::rasterKey (*document, bounds, 1.0f);
    if (!KV_RasterCache::reserve (key))
        return;
    Worker::instance().add ({key, panel_background::recordRaster (*document, bounds, 1.0f)});
}

bool waitUntilIdle (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (0, timeoutMs);
    while (auto* worker = Worker::existing())
    {
        if (worker->isIdle())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}

int getRastersMade() { return made.load(); }
int getRastersAbandoned() { return abandoned.load(); }
void holdWorkForTesting (bool hold) { held = hold; }
} // namespace editor_preparation

// The processor's part, defined here beside createEditor: the engine layer does not see the
// editor.
void LumbraProcessor::prepareEditor()
{
    juce::String scale;
    m_paramManager.getConfigValue (QuorvaneLabsEditor::UI_SCALE_SECTION, QuorvaneLabsEditor::SCALE_KEY, scale);
    editor_preparation::start (scale);
}
