// Loaded into the window manager the focus tests start (LD_PRELOAD), it lets a test hold back
// the clicks the window manager lets through, and slow down how it configures windows. A window
// manager that focuses a window at a click grabs the pointer button on that window
// synchronously: the server freezes the pointer at each press and hands the press to the window
// manager, which focuses the window and then lets the press go on to it (XAllowEvents with
// ReplayPointer), and with it every pointer event behind it. This library stands between the
// window manager and that call.
//
// LUMBRA_TEST_HOLD_CLICKS names a control file; while none exists, nothing is held. While it
// exists and holds a number N, presses go on until the log, <file>.log, counts N "replayed"
// lines, and the next one is held: it appends "held" and waits until the file is removed or holds
// a larger number. A press that goes on while the file exists appends "replayed" once the server
// has let it go. A test removes the log, writes the control file before its clicks, and reads
// in the log what the window manager did with them; this library writes only the log.
//
// LUMBRA_TEST_SLOW_CONFIGURE names another control file: while it exists and holds a number N,
// the window manager stands still N ms once the server has taken each of its configure calls
// (the size and place it gives a window, or passes on from a window it does not manage yet), as
// a loaded machine may hold it between two requests it handles.

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using AllowEvents = int (*) (Display*, int, Time);
using ConfigureWindow = int (*) (Display*, Window, unsigned int, XWindowChanges*);

// The file's whole text (up to the buffer's size), or an empty text when it does not exist.
bool readFile (const char* path, char* text, size_t size)
{
    const int file = ::open (path, O_RDONLY);
    if (file < 0)
        return false;
    const auto count = ::read (file, text, size - 1);
    ::close (file);
    text[count > 0 ? count : 0] = 0;
    return true;
}

void appendLine (const char* path, const char* line)
{
    const int file = ::open (path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (file < 0)
        return;
    const auto written = ::write (file, line, std::strlen (line));
    (void)written;
    ::close (file);
}

int countLines (const char* path, const char* line)
{
    char text[4096];
    if (!readFile (path, text, sizeof (text)))
        return 0;
    int count = 0;
    const auto length = std::strlen (line);
    for (const char* at = std::strstr (text, line); at != nullptr; at = std::strstr (at + length, line))
        ++count;
    return count;
}

// The number in the control file; -1 while it does not exist.
long allowed (const char* control)
{
    char text[64];
    return readFile (control, text, sizeof (text)) ? std::strtol (text, nullptr, 10) : -1;
}
} // namespace

extern "C" int XAllowEvents (Display* display, int mode, Time time)
{
    static const auto next = reinterpret_cast<AllowEvents> (dlsym (RTLD_NEXT, "XAllowEvents"));
    const char* control = std::getenv ("LUMBRA_TEST_HOLD_CLICKS");
    if (mode == ReplayPointer && control != nullptr && *control != 0 && allowed (control) >= 0)
    {
        char log[4096];
        std::snprintf (log, sizeof (log), "%s.log", control);
        if (countLines (log, "replayed") >= allowed (control))
        {
            appendLine (log, "held\n");
            while (allowed (control) >= 0 && countLines (log, "replayed") >= allowed (control))
                ::usleep (1000);
        }
        // Logged once the server has let the click go on, so that what a test does after it
        // reading the log comes after the click.
        const auto result = next (display, mode, time);
        XSync (display, False);
        appendLine (log, "replayed\n");
        return result;
    }
    return next (display, mode, time);
}

extern "C" int XConfigureWindow (Display* display, Window window, unsigned int mask, XWindowChanges* changes)
{
    static const auto next = reinterpret_cast<ConfigureWindow> (dlsym (RTLD_NEXT, "XConfigureWindow"));
    const auto result = next (display, window, mask, changes);
    const char* control = std::getenv ("LUMBRA_TEST_SLOW_CONFIGURE");
    if (control != nullptr && *control != 0)
        if (const auto ms = allowed (control); ms > 0)
        {
            XSync (display, False);
            ::usleep (useconds_t (ms) * 1000);
        }
    return result;
}
