#include "BareXServer.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace lumbra_test
{
namespace
{
// The atoms JUCE's windows use that only a window manager would otherwise create.
const char* const WINDOW_MANAGER_ATOMS[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "WM_TAKE_FOCUS",
    "_NET_WM_PING",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
};

// Reports an error the server sent back and lets the process go on, as desktop hosts and
// JUCE's own applications do. Xlib's default handler ends the process instead, and neither
// JUCE outside an application nor a plug-in installs one, while a window another client
// destroys is gone before JUCE's next look at it (the focused window at a focus change, say).
int reportXError (Display* display, XErrorEvent* event)
{
    char text[128] = {0};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error ignored: %s (request %d.%d on 0x%lx)\n", text, int (event->request_code),
                  int (event->minor_code), event->resourceid);
    return 0;
}
} // namespace

void* openBareXServer (std::string& error)
{
    static Display* display = nullptr;
    static std::string openError;
    static bool tried = false;

    if (!tried)
    {
        tried = true;
        display = XOpenDisplay (nullptr);
        if (display != nullptr)
        {
            XSetErrorHandler (reportXError);
            for (const char* name : WINDOW_MANAGER_ATOMS)
                XInternAtom (display, name, False);
            XSync (display, False);
        }
        else
        {
            const char* name = XDisplayName (nullptr);
            openError = name != nullptr && *name != 0 ? std::string ("cannot open the X display '") + name + "'"
                                                      : std::string ("no X display (DISPLAY is not set)");
            openError += "; without a desktop, run under xvfb-run -a";
        }
    }
    error = openError;
    return display;
}
} // namespace lumbra_test
