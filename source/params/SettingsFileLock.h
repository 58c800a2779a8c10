#pragma once

#include <juce_core/juce_core.h>

// The lock that every read, change and write of a shared settings file ("Lumbra.conf",
// "global.conf") runs under, honoured by every process of the user: two hosts, or a host and
// a plug-in scanner, that save at the same moment take turns, so neither writes away what the
// other has just written.
//
// It is an advisory lock (flock) on a lock file beside the settings file, "." + name +
// ".lock", never on the settings file itself, which every write replaces by a rename. The
// lock file exists only while the lock is held: it is removed before the lock is released,
// and a process that finds it removed after waiting for it starts again with a new one.
//
// Within the process the lock is recursive per settings file: the thread that holds it may
// take it again (a command that reads, picks a slot and writes through helpers that lock on
// their own), other threads wait for it as other processes do.
//
// Lock order: after UberParamManager's `lock`, config_root_guard and file_guard.
class SettingsFileLock
{
public:
    // How long a lock waits for another holder before it gives up.
    static constexpr int DEFAULT_TIMEOUT_MS = 10000;

    // Takes the lock of that settings file, creating the maker folder when the file belongs
    // there and the folder is missing (the write that follows would create it too). Waits at
    // most timeoutMs.
    explicit SettingsFileLock (const juce::File& settingsFile, int timeoutMs = DEFAULT_TIMEOUT_MS);
    ~SettingsFileLock();

    // False when the lock could not be had: the folder cannot be written, something other
    // than a regular file stands at the lock file's place, or another holder kept it past the
    // timeout. A read, change and write must then not write.
    bool isHeld() const { return held; }

    // The lock file of a settings file.
    static juce::File lockFileFor (const juce::File& settingsFile);

private:
    struct Shared;
    // The process's state of the lock of one lock file, made on first use and kept.
    static Shared& sharedFor (const juce::String& lockPath);
    bool acquire (int timeoutMs);

    Shared* shared = nullptr;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileLock)
};
