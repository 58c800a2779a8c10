#pragma once

/** The programs the editor starts (the desktop's opener, the file chooser's dialog) and those
    JUCE starts for itself (its display-scale and dark-mode checks) are collected once they have
    ended, so that none stays behind as a zombie of the host's process, whether or not whoever
    started it is still there. The collector is JUCE's own, in this build's patched juce_core
    and juce_events (docs/juce-patches.md, "Starting programs without fork()"): a
    `juce::ChildProcess` that goes while its program still runs leaves the program to it, and a
    timer on the message thread looks every 250 ms while one waits, with a waitpid that never
    waits. No signal handler (SIGCHLD is the host's), no thread of its own. When JUCE shuts down
    (the host released the last instance), every program still running is ended (SIGTERM to its
    own pid, SIGKILL after half a second) and collected.

    This is the project's side of it. Message thread only. */
struct ChildReaper
{
    /** Collects what has ended now and returns how many programs whose ChildProcess has gone
        still run. */
    static int getNumWaiting();
};
