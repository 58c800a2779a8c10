#pragma once

// Stand-ins for the desktop's programs (opener, file chooser) as shell scripts, and what the
// tests read of a program they started: its descriptors, its signals, its working directory and
// whether it has been collected, and which children and threads this process has.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace lumbra_test
{
/** Writes an executable shell script: `body` after "#!/bin/sh", with Unix line ends (the shell
    would look for "/bin/sh\r"). */
inline void writeScript (const juce::File& file, const juce::String& body)
{
    ASSERT_TRUE (file.replaceWithText ("#!/bin/sh\n" + body, false, false, "\n"));
    ASSERT_TRUE (file.setExecutePermission (true));
}

/** Script lines that write `what` to `file` whole (through a temporary file), so that a test
    that sees the file reads all of it. */
inline juce::String scriptWritesAtOnce (const juce::String& what, const juce::File& file)
{
    const auto path = file.getFullPathName().quoted ('\'');
    const auto temporary = (file.getFullPathName() + ".tmp").quoted ('\'');
    return what + " > " + temporary + "\nmv " + temporary + " " + path + "\n";
}

/** Script lines that record the program's process id, whether descriptor `watched` is open in
    it, where its output and error output go, the signals it ignores and blocks (as hexadecimal
    masks) and its working directory, one a line, into `file`. */
inline juce::String scriptRecordsItself (int watched, const juce::File& file)
{
    // Read before the lines are written, which redirect the output.
    return "o=$(readlink /proc/$$/fd/1)\ne=$(readlink /proc/$$/fd/2)\n[ -e /proc/$$/fd/" + juce::String (watched) +
           " ] && d=open || d=closed\n"
           "i=$(awk '/^SigIgn:/ { print $2 }' /proc/$$/status)\nb=$(awk '/^SigBlk:/ { print $2 }' /proc/$$/status)\n" +
           scriptWritesAtOnce ("printf '%s\\n' $$ \"$d\" \"$o\" \"$e\" \"$i\" \"$b\" \"$(pwd)\"", file);
}

/** What `scriptRecordsItself` wrote. */
struct RecordedProgram
{
    explicit RecordedProgram (const juce::File& file)
    {
        const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trim());
        pid = lines[0].getIntValue();
        watchedDescriptor = lines[1];
        output = lines[2];
        errorOutput = lines[3];
        ignoredSignals = lines[4];
        blockedSignals = lines[5];
        workingDirectory = lines[6];
    }

    int pid = 0;
    juce::String watchedDescriptor, output, errorOutput;
    // As /proc/<pid>/status gives them: 16 hexadecimal digits, a bit for each signal.
    juce::String ignoredSignals, blockedSignals;
    juce::String workingDirectory;
};

/** The masks of RecordedProgram with no signal in them. */
inline const juce::String NO_SIGNALS = "0000000000000000";

/** True once process `pid` has been collected (no longer even a zombie). */
inline bool isCollected (int pid) { return pid > 0 && !juce::File ("/proc/" + juce::String (pid)).exists(); }

/** The state letter of process `pid` as /proc gives it ('R', 'S', 'Z' for a zombie, ...), or 0
    when there is no such process. */
inline char processState (int pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const int end = stat.lastIndexOfChar (')'); // after the program's name, which may hold anything
    return end > 0 && stat.length() > end + 2 ? (char)stat[end + 2] : 0;
}

/** This process's children now, each as "<pid> <state> <name>", in the order of their pids. */
inline juce::StringArray childrenOfThisProcess()
{
    juce::StringArray children;
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false, "[0-9]*"))
    {
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        const int end = stat.lastIndexOfChar (')');
        if (end < 0)
            continue;
        const auto fields = juce::StringArray::fromTokens (stat.substring (end + 2), " ", "");
        if (fields.size() > 1 && fields[1].getIntValue() == (int)::getpid())
            children.add (entry.getFileName() + " " + fields[0] + " " +
                          stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false));
    }
    std::sort (children.begin(), children.end(),
               [] (const juce::String& a, const juce::String& b) { return a.getIntValue() < b.getIntValue(); });
    return children;
}

/** This process's threads now, each as "<thread id> <name>", in the order of their ids. */
inline juce::StringArray threadsOfThisProcess()
{
    juce::StringArray threads;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        threads.add (task.getFileName() + " " + task.getChildFile ("comm").loadFileAsString().trim());
    std::sort (threads.begin(), threads.end(),
               [] (const juce::String& a, const juce::String& b) { return a.getIntValue() < b.getIntValue(); });
    return threads;
}

/** True while a file whose path ends with `name` is mapped into this process (a loaded library). */
inline bool isMapped (const juce::String& name)
{
    for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/maps").loadFileAsString()))
        if (line.endsWith ("/" + name))
            return true;
    return false;
}

/** PATH with `folder` in front while the object lives, then as it was: the stand-ins there are
    found before the desktop's own programs. */
struct SearchPathInFront
{
    explicit SearchPathInFront (const juce::File& folder)
    {
        if (const char* path = std::getenv ("PATH"))
            previousPath = path;
        ::setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }
    ~SearchPathInFront() { ::setenv ("PATH", previousPath.toRawUTF8(), 1); }

    SearchPathInFront (const SearchPathInFront&) = delete;
    SearchPathInFront& operator= (const SearchPathInFront&) = delete;

    juce::String previousPath;
};

/** PATH is `folder` alone while the object lives, then as it was: only the programs there are
    found. */
struct SearchPathOf
{
    explicit SearchPathOf (const juce::File& folder)
    {
        if (const char* path = std::getenv ("PATH"))
            previousPath = path;
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~SearchPathOf() { ::setenv ("PATH", previousPath.toRawUTF8(), 1); }

    SearchPathOf (const SearchPathOf&) = delete;
    SearchPathOf& operator= (const SearchPathOf&) = delete;

    juce::String previousPath;
};

/** SIGPIPE ignored in this process, as many hosts have it, and SIGUSR2 blocked on the calling
    thread, while the object lives: a program started meanwhile must begin with neither. */
struct HostLikeSignals
{
    HostLikeSignals()
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        EXPECT_EQ (::sigaction (SIGPIPE, &ignore, &previous), 0);
        sigset_t usr2;
        sigemptyset (&usr2);
        sigaddset (&usr2, SIGUSR2);
        EXPECT_EQ (::pthread_sigmask (SIG_BLOCK, &usr2, &previousMask), 0);
    }
    ~HostLikeSignals()
    {
        ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
        ::sigaction (SIGPIPE, &previous, nullptr);
    }

    struct sigaction previous
    {
    };
    sigset_t previousMask{};
};

/** SIGCHLD ignored in this process while the object lives, as some hosts have it: the kernel
    then collects every child as it ends, and a waitpid for it finds no child (ECHILD). */
struct ChildSignalIgnored
{
    ChildSignalIgnored()
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        EXPECT_EQ (::sigaction (SIGCHLD, &ignore, &previous), 0);
    }
    ~ChildSignalIgnored() { ::sigaction (SIGCHLD, &previous, nullptr); }

    struct sigaction previous
    {
    };
};

/** A descriptor of this process that is not close-on-exec, as a host's may be, at a number the
    shell's own descriptors never take. */
struct InheritableDescriptor
{
    static constexpr int number = 213;

    InheritableDescriptor()
    {
        const int fd = ::open ("/dev/null", O_RDONLY);
        EXPECT_EQ (::dup2 (fd, number), number);
        ::close (fd);
    }
    ~InheritableDescriptor() { ::close (number); }
};
} // namespace lumbra_test
