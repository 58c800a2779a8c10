// How long the plug-in's code waits for locks on the host's audio thread, through the built
// module as a DAW drives it, with the editor open and the user editing the Target curve.
//
// - AudioThreadWaitsThroughTheModule: for 5 s the host's audio thread processes 512-sample blocks
//   at 48 kHz in real time, each block after the host automated three random parameters (the
//   Target values among them), which JUCE's host hands to the plug-in in the block's parameter
//   queue, inside process(). Meanwhile, on the host's UI thread, the user clicks the channel-mode
//   buttons (L/R, M/S in turn) of the open editor with real X input: every click is an edit of
//   the mode and of the Target values, each told to the host (performEdit) from the editor. Run
//   it under a virtual X server: xvfb-run -a -s "-screen 0 1920x1400x24".
//   Counters: waits, how many lock calls the plug-in's code made on the audio thread that found
//   the mutex taken, and max_wait_us, the longest of them (pthread_mutex_lock is interposed for
//   the whole process and only calls from the module's code on the audio thread are looked at);
//   locks, all its lock calls on the audio thread; blocks; clicks; target_edits, the Target
//   values the host heard as edits from the editor (so the scenario ran).
//
// The goal is waits = 0: the audio thread never waits for the editor or the host's UI thread.

#include "../RealTimeBlocks.h"
#include "EditorWindow.h"
#include "PluginHost.h"
#include "XInput.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <random>
#include <thread>

namespace
{
thread_local bool t_measured = false;
std::atomic<std::uintptr_t> g_moduleStart{0}, g_moduleEnd{0};
std::atomic<long long> g_longestWaitNs{0}, g_waits{0}, g_locks{0};

using LockFunction = int (*) (pthread_mutex_t*);

LockFunction realLock()
{
    static const auto real = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool fromTheModule (const void* caller)
{
    const auto at = reinterpret_cast<std::uintptr_t> (caller);
    return at >= g_moduleStart.load() && at < g_moduleEnd.load();
}

// The address range of the loaded module's code ("Lumbra.so").
void findModule()
{
    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void*)
        {
            if (info->dlpi_name == nullptr || std::strstr (info->dlpi_name, "/Lumbra.so") == nullptr)
                return 0;
            std::uintptr_t start = UINTPTR_MAX, end = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0)
                    continue;
                start = std::min (start, std::uintptr_t (info->dlpi_addr + header.p_vaddr));
                end = std::max (end, std::uintptr_t (info->dlpi_addr + header.p_vaddr + header.p_memsz));
            }
            g_moduleStart = start;
            g_moduleEnd = end;
            return 1;
        },
        nullptr);
}
} // namespace

// Every pthread_mutex_lock of the process comes here, the module's too (the program exports it,
// so the dynamic linker binds the module's calls to it); only the module's calls on the measured
// thread are counted, and timed when they find the mutex taken.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (!t_measured || !fromTheModule (__builtin_return_address (0)))
        return realLock() (mutex);

    g_locks.fetch_add (1);
    if (pthread_mutex_trylock (mutex) == 0)
        return 0;
    const auto start = nowNs();
    const int result = realLock() (mutex);
    const auto waited = nowNs() - start;
    g_waits.fetch_add (1);
    auto longest = g_longestWaitNs.load();
    while (waited > longest && !g_longestWaitNs.compare_exchange_weak (longest, waited))
    {
    }
    return result;
}

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;
constexpr int SECONDS = 5;
// The channel-mode buttons, in the editor at 100 %.
const juce::Point<int> LR_BUTTON (541, 157), MS_BUTTON (572, 157);

// Edits of the host's Target parameters that the plug-in's editor began.
struct EditCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
            ++edits;
    }
    std::atomic<long> edits{0};
};

void AudioThreadWaitsThroughTheModule (benchmark::State& state)
{
    juce::String error;
    if (!lumbra_host::openDisplay (error))
    {
        state.SkipWithError (("no display: " + error).toRawUTF8());
        return;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    auto plugin = lumbra_host::load (lumbra_host::bundleToTest (LUMBRA_BUILT_VST3), RATE, BLOCK, error);
    if (plugin == nullptr || !lumbra_host::prepare (*plugin, RATE, BLOCK))
    {
        state.SkipWithError (("the module did not load: " + error).toRawUTF8());
        return;
    }
    findModule();
    std::string inputError;
    auto* x = lumbra_host::XInput::get (inputError);
    auto window = lumbra_host::EditorWindow::open (*plugin, error);
    if (x == nullptr || window == nullptr || !window->capture (error).isValid())
    {
        state.SkipWithError ("the editor did not open on the display");
        return;
    }

    std::vector<juce::AudioProcessorParameter*> automated;
    EditCounter targetEdits;
    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (1024);
        if (p->isAutomatable() && p != plugin->getBypassParameter() && name != "Program")
            automated.push_back (p);
        if (name.startsWith ("Target"))
            p->addListener (&targetEdits);
    }

    for (auto _ : state)
    {
        g_longestWaitNs = 0;
        g_waits = 0;
        g_locks = 0;
        targetEdits.edits = 0;
        std::atomic<bool> running{true};
        std::atomic<long> blocks{0};

        std::thread audio (
            [&]
            {
                RandomAutomation automate (automated);
                const auto input = lumbra_host::programme (2, BLOCK * 16, 0.1f, 3);
                juce::AudioBuffer<float> block (2, BLOCK);
                juce::MidiBuffer midi;
                blocks = playInRealTime (running, RATE, input, block,
                                         [&] (juce::AudioBuffer<float>& buffer)
                                         {
                                             automate();
                                             t_measured = true;
                                             plugin->processBlock (buffer, midi);
                                             t_measured = false;
                                         });
            });

        // The user clicks L/R and M/S in turn, ten times a second.
        long clicks = 0;
        const auto end = juce::Time::getMillisecondCounterHiRes() + SECONDS * 1000.0;
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            const auto* peer = window->getEditor().getPeer();
            const auto frame = x->boundsOf ((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
            const auto at = juce::Point<int> (frame.x, frame.y) + (clicks % 2 == 0 ? LR_BUTTON : MS_BUTTON);
            x->click (at.x, at.y);
            ++clicks;
            lumbra_host::pumpMessagesUntil ([] { return false; }, 100);
        }

        running = false;
        audio.join();

        state.counters["waits"] = double (g_waits.load());
        state.counters["max_wait_us"] = double (g_longestWaitNs.load()) * 1.0e-3;
        state.counters["locks"] = double (g_locks.load());
        state.counters["blocks"] = double (blocks.load());
        state.counters["clicks"] = double (clicks);
        state.counters["target_edits"] = double (targetEdits.edits.load());
    }

    for (auto* p : plugin->getParameters())
        p->removeListener (&targetEdits);
    window.reset();
}
} // namespace

BENCHMARK (AudioThreadWaitsThroughTheModule)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
