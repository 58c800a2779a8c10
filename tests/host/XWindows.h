#pragma once

#include <string>
#include <vector>

// Looks at other clients' windows on the display without ever ending the process. Those
// windows come and go while they are looked at, and Xlib hands an error about a window gone in
// between to the process's one error handler, which JUCE's threads (the host's and a loaded
// plug-in's own) set and restore at any moment: a test could not rely on its own handler being
// the one in force. These queries run on a connection of their own through XCB, which returns
// each error to the call that caused it. The same connection holds the windows of a plain host
// (a host that is not built on JUCE): a client of its own, as such a host is. Free of JUCE and
// Xlib headers.
namespace lumbra_host::xwindows
{
struct Place
{
    unsigned long root = 0;
    int x = 0, y = 0, width = 0, height = 0; // on the screen
    bool viewable = false;
};

// Whether the display can be reached (the first call connects).
bool available();
// The first screen's root window; 0 without a display.
unsigned long root();
// Where a window is on the screen, how large, and whether it is mapped and viewable; false
// when there is no such window.
bool placeOf (unsigned long window, Place& place);
// The window's children, from the bottom of the stacking order; empty when it has none or is
// gone.
std::vector<unsigned long> childrenOf (unsigned long window);
// The window's title (WM_NAME); empty when it has none or is gone.
std::string titleOf (unsigned long window);
// The window held by the window's property of that name (of type WINDOW); 0 when there is none.
unsigned long windowProperty (unsigned long window, const char* propertyName);
// The windows listed by the window's property of that name (of type WINDOW, such as the root
// window's _NET_CLIENT_LIST_STACKING), in the property's order; empty when there is none.
std::vector<unsigned long> windowsProperty (unsigned long window, const char* propertyName);
// The numbers held by the window's property of that name (of type CARDINAL, such as
// _NET_WM_PID or _NET_FRAME_EXTENTS); empty when there is none.
std::vector<long> cardinalsProperty (unsigned long window, const char* propertyName);
// Asks the window manager to close a window, as its close button does (_NET_CLOSE_WINDOW): it
// asks the window's program to close it (WM_DELETE_WINDOW).
void askToClose (unsigned long window);

// A top-level window of this connection's own, titled `title`, mapped (a window manager places
// it), with no input selected: a plug-in's window made as its child is all that draws into it.
// 0 without a display.
unsigned long createWindow (const std::string& title, int width, int height);
void resizeWindow (unsigned long window, int width, int height);
void destroyWindow (unsigned long window);
} // namespace lumbra_host::xwindows
