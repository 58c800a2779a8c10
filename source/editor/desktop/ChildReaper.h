#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

/** Collects the programs the editor starts (the desktop's opener) once they have ended, so
    that none stays behind as a zombie of the host's process, whoever started it and whether
    or not that owner is still there.

    A program handed over (`adopt`) is looked at every `checkIntervalMs` on the message thread
    with `ChildProcess::isRunning`, which collects it with a waitpid that never waits (WNOHANG);
    it is let go once it has ended. There is no signal handler (SIGCHLD is the host's) and no
    thread of its own: the look runs on a juce::Timer, which runs only while a program waits.

    One per process, made at the first `adopt` and gone when JUCE shuts down (when the host
    releases the last instance). A program still running then is left running, neither killed
    nor waited for: the browser or file manager it opened stays open. Its parent is still the
    host's process, so once it ends it is the host's to collect: a host that collects its
    children (waitpid for any child, or SIGCHLD ignored) does, else it stays a zombie until the
    host ends. xdg-open on a desktop it recognises hands the address over and ends within a
    moment; in its generic mode it runs the browser itself and ends with it, so an opener of a
    browser still open when the module unloads is left to the host that way.

    Message thread only. */
class ChildReaper : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    static constexpr int checkIntervalMs = 250;

    /** Takes a started program and collects it once it has ended. */
    void adopt (std::unique_ptr<juce::ChildProcess> child);

    /** Looks at the programs now and returns how many have not been seen to end. */
    int getNumWaiting();

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ChildReaper)

private:
    ChildReaper() = default;
    ~ChildReaper() override;

    void timerCallback() override;
    void collect();

    std::vector<std::unique_ptr<juce::ChildProcess>> waiting;

    JUCE_DECLARE_NON_COPYABLE (ChildReaper)
};
