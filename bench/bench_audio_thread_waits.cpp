// How long the audio thread waits for locks while everything else that uses the parameters
// runs at once, as in a host with the editor open.
//
// - AudioThreadWaits: for 5 s an audio thread processes 512-sample blocks at 48 kHz in real time
//   through LumbraProcessor, each block after a few host automation values given to the host
//   parameters on that thread (as the VST3 wrapper does before every block); meanwhile the
//   product's editor ticks on the message thread (this thread), which also undoes and redoes,
//   selects presets and saves user presets into the maker folder under HOME (on disk) ten times a
//   second, and a host thread loads and saves states, selects programs and automates parameters.
//   Counters: max_wait_us, the longest time one lock call of the audio thread waited for another
//   thread (every pthread_mutex_lock of the process is wrapped and timed when it finds the mutex
//   taken); waits, how many of its lock calls found the mutex taken; max_callback_us, the
//   longest audio callback (automation and block); blocks.
//
// The waits are the figure to compare; the callback times include the correction's block work
// and the machine's noise. Run with a HOME of its own on the disk to be measured.

#include "LumbraProcessorRig.h"
#include "RealTimeBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <pthread.h>
#include <random>
#include <thread>

namespace
{
thread_local bool t_measured = false;
std::atomic<long long> g_longestWaitNs{0};
std::atomic<long long> g_waits{0};

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

extern "C" int __real_pthread_mutex_lock (pthread_mutex_t* mutex);

// Every lock call of the process comes here (-Wl,--wrap=pthread_mutex_lock); only the measured
// thread's calls that find the mutex taken are timed.
extern "C" int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (!t_measured || pthread_mutex_trylock (mutex) != 0)
    {
        if (!t_measured)
            return __real_pthread_mutex_lock (mutex);

        const auto start = nowNs();
        const int result = __real_pthread_mutex_lock (mutex);
        const auto waited = nowNs() - start;
        g_waits.fetch_add (1);
        auto longest = g_longestWaitNs.load();
        while (waited > longest && !g_longestWaitNs.compare_exchange_weak (longest, waited))
        {
        }
        return result;
    }
    return 0;
}

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;
constexpr int SECONDS = 5;

// The host parameters a host automates: all but the bypass.
std::vector<juce::AudioProcessorParameter*> automatable (juce::AudioProcessor& p)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* parameter : p.getParameters())
        if (parameter->isAutomatable() && parameter != p.getBypassParameter())
            result.push_back (parameter);
    return result;
}

void AudioThreadWaits (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto* messages = juce::MessageManager::getInstance();

    lumbra_test::ProcessorRig rig;
    rig.prepare (RATE, BLOCK);
    auto& p = rig.p;
    auto& uber = p.m_paramManager;
    const auto params = automatable (p);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());

    for (auto _ : state)
    {
        g_longestWaitNs = 0;
        g_waits = 0;
        std::atomic<bool> running{true};
        std::atomic<long long> longestCallbackNs{0};
        std::atomic<long> blocks{0};

        std::thread audio (
            [&]
            {
                t_measured = true;
                RandomAutomation automate (params);
                const auto input = lumbra_test::programme<float> (2, BLOCK * 16, 0.1, 3);
                juce::AudioBuffer<float> block (2, BLOCK);
                juce::MidiBuffer midi;
                blocks = playInRealTime (running, RATE, input, block,
                                         [&] (juce::AudioBuffer<float>& buffer)
                                         {
                                             const auto start = nowNs();
                                             automate();
                                             {
                                                 const juce::ScopedLock sl (p.getCallbackLock());
                                                 p.processBlock (buffer, midi);
                                             }
                                             const auto took = nowNs() - start;
                                             longestCallbackNs = std::max (longestCallbackNs.load(), took);
                                         });
                t_measured = false;
            });

        std::thread host (
            [&]
            {
                std::mt19937 rng (2);
                std::uniform_real_distribution<float> unit (0.0f, 1.0f);
                juce::MemoryBlock saved;
                p.getStateInformation (saved);
                while (running.load())
                {
                    switch (rng() % 4)
                    {
                        case 0:
                            p.setStateInformation (saved.getData(), int (saved.getSize()));
                            break;
                        case 1:
                            p.getStateInformation (saved);
                            break;
                        case 2:
                            p.setCurrentProgram (int (rng() % 5));
                            break;
                        default:
                            params[rng() % params.size()]->setValue (unit (rng));
                            break;
                    }
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
            });

        // The editor's own commands, on the message thread between its ticks.
        std::mt19937 rng (3);
        int command = 0;
        const auto end = juce::Time::getMillisecondCounterHiRes() + SECONDS * 1000.0;
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            messages->runDispatchLoopUntil (100);
            switch (command++ % 5)
            {
                case 0:
                    uber.undo();
                    break;
                case 1:
                    uber.redo();
                    break;
                case 2:
                    uber.selectPresetFromUI (int (rng() % 5));
                    break;
                case 3:
                    uber.addUserPresetFromUI ("Stress " + juce::String (command));
                    break;
                default:
                    uber.saveCurrentUserPresetFromUI();
                    break;
            }
        }

        running = false;
        audio.join();
        host.join();

        state.counters["max_wait_us"] = double (g_longestWaitNs.load()) * 1.0e-3;
        state.counters["waits"] = double (g_waits.load());
        state.counters["max_callback_us"] = double (longestCallbackNs.load()) * 1.0e-3;
        state.counters["blocks"] = double (blocks.load());
    }
    editor.reset();
}
} // namespace

BENCHMARK (AudioThreadWaits)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
