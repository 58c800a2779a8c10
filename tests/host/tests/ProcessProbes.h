// What the host tests look at in their own process: the threads a loaded module runs, whether
// its code is mapped, and environment switches set for a test's lifetime.

#pragma once

#include "Render.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <thread>

namespace lumbra_host_tests
{
/** How many threads of this process bear `name`. The threads are listed, then their names are
    read; when a listed thread has ended before its name was read, they are listed again, so that
    a thread that starts another before it ends (which inherits its name) is not missed by a
    listing made before the other started. */
inline int threadsNamed (const juce::String& name)
{
    for (;;)
    {
        int n = 0;
        bool ended = false;
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            const auto comm = task.getChildFile ("comm").loadFileAsString().trim();
            ended = ended || (comm.isEmpty() && !task.isDirectory());
            n += comm == name ? 1 : 0;
        }
        if (!ended)
            return n;
    }
}

/** The most threads bearing `name` that ran at once while `work` ran (looked at every
    millisecond from a thread of its own, and once more when it has returned). */
inline int mostThreadsNamedWhile (const juce::String& name, const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::atomic<int> most{0};
    std::thread watcher (
        [&]
        {
            while (!done)
            {
                most = juce::jmax (most.load(), threadsNamed (name));
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    work();
    done = true;
    watcher.join();
    // A thread that started at the end of the work and still runs counts too, however seldom
    // the watcher ran.
    return juce::jmax (most.load(), threadsNamed (name));
}

/** The most threads bearing `name` that ran at once while lumbra-render's code played a
    two-second test file through `plugin` offline, in a folder of its own removed afterwards;
    `error` gets the render's error (empty when it rendered). */
inline int mostThreadsNamedDuringARender (const juce::String& name, const juce::File& plugin, juce::String& error)
{
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    if (!folder.createDirectory())
    {
        error = "no folder";
        return -1;
    }
    lumbra_host::RenderOptions options;
    options.output = folder.getChildFile ("in.wav");
    options.seconds = 2.0;
    error = lumbra_host::writeTestSignal (options);
    int most = -1;
    if (error.isEmpty())
    {
        options.input = options.output;
        options.output = folder.getChildFile ("out.wav");
        options.plugin = plugin;
        lumbra_host::RenderReport report;
        most = mostThreadsNamedWhile (name, [&] { error = lumbra_host::render (options, report); });
    }
    folder.deleteRecursively();
    return most;
}

/** Whether the modules of this build leave the process when their last reference goes. g++
    gives a module's inline and template statics unique symbols, and glibc keeps a module that
    has any loaded until the process ends; clang (the sanitizer builds) does not. */
constexpr bool modulesOfThisBuildUnload()
{
#if defined(__clang__)
    return true;
#else
    return false;
#endif
}

/** True when a file inside `folder` is mapped into this process (a loaded module's code). */
inline bool mapsFileInside (const juce::File& folder)
{
    char resolved[PATH_MAX];
    if (::realpath (folder.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return false;
    const auto path = juce::String (resolved) + "/";
    return juce::File ("/proc/self/maps").loadFileAsString().contains (path);
}

/** Sets (or, with nullptr, removes) an environment variable for its lifetime. */
struct ScopedVariable
{
    ScopedVariable (const char* nameIn, const char* value) : name (nameIn)
    {
        if (const char* old = std::getenv (name))
            saved = old, had = true;
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }
    ~ScopedVariable()
    {
        if (had)
            ::setenv (name, saved.toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }
    ScopedVariable (const ScopedVariable&) = delete;
    ScopedVariable& operator= (const ScopedVariable&) = delete;

    const char* name;
    juce::String saved;
    bool had = false;
};
} // namespace lumbra_host_tests
