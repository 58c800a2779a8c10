/*
 * Watches windows over a separate X connection and tells whether something was drawn in them. A
 * watch call gathers the leaf windows and creates a damage object for each; after that, one query
 * drains the event queue while the other reads the windows' pixels directly. The lists of windows
 * and damage objects grow and are cleared together. If the constructor fails, m_display stays null
 * and the other methods do nothing or return 0 or false.
 */
#include "DamageWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumbra_bench
{
namespace
{
// Walks the tree depth first and appends to leaves. A window whose query fails is left out
// together with what lies below it.
void collectLeaves (Display* display, Window window, std::vector<Window>& leaves)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    // Input-only windows hold no pixels (DAMAGE refuses them).
    XWindowAttributes attributes;
    if (count == 0 && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.c_class == InputOutput)
        leaves.push_back (window);
    for (unsigned int i = 0; i < count; ++i)
        collectLeaves (display, children[i], leaves);
    // Xlib allocates the child list, and the caller has to free it.
    if (children != nullptr)
        XFree (children);
}
} // namespace

DamageWatch::DamageWatch (std::string& error)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return;
    }
    int errorBase = 0;
    // The server assigns the extension's event numbers, so the base is kept for recognising damage
    // events later.
    if (!XDamageQueryExtension (display, &m_eventBase, &errorBase))
    {
        error = "the X server has no DAMAGE extension";
        XCloseDisplay (display);
        return;
    }
    // Set only once both checks have passed, so a non-null pointer means usable and the destructor
    // has a connection to close.
    m_display = display;
}

DamageWatch::~DamageWatch()
{
    if (m_display != nullptr)
        XCloseDisplay (static_cast<Display*> (m_display));
}

// Adds to the windows already watched; the result counts just the leaves found by this call.
int DamageWatch::watchLeavesOf (unsigned long window)
{
    auto* display = static_cast<Display*> (m_display);
    if (display == nullptr || window == 0)
        return 0;
    std::vector<Window> leaves;
    collectLeaves (display, Window (window), leaves);
    for (const auto leaf : leaves)
    {
        m_windows.push_back (leaf);
        // Raw rectangles report each drawing operation, so the damage never has to be subtracted
        // to keep events coming.
        m_damages.push_back (XDamageCreate (display, leaf, XDamageReportRawRectangles));
    }
    // Waits until the server has handled the requests, so drawing after the return is reported.
    // False keeps events already queued.
    XSync (display, False);
    return (int)leaves.size();
}

void DamageWatch::unwatchAll()
{
    auto* display = static_cast<Display*> (m_display);
    if (display == nullptr)
        return;
    for (const auto damage : m_damages)
        XDamageDestroy (display, damage);
    m_damages.clear();
    m_windows.clear();
    XSync (display, False);
    // The sync has brought in the last events of the old windows; discarding them keeps a later
    // watch from taking them for its own.
    drawingReported();
}

bool DamageWatch::showsPixelAbove (int level)
{
    auto* display = static_cast<Display*> (m_display);
    if (display == nullptr)
        return false;
    for (const auto window : m_windows)
    {
        XWindowAttributes attributes;
        // XGetImage raises an X error for a window that isn't viewable.
        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        auto* image = XGetImage (display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                                 AllPlanes, ZPixmap);
        if (image == nullptr)
            continue;
        bool found = false;
        if (std::getenv ("LUMBRA_OPEN_TIMER_DEBUG") != nullptr)
            std::fprintf (stderr, "window %lx %dx%d depth %d masks %lx %lx %lx first %lx\n", window, image->width,
                          image->height, image->depth, image->red_mask, image->green_mask, image->blue_mask,
                          XGetPixel (image, image->width / 2, image->height / 2));
        for (int y = 0; y < image->height && !found; ++y)
            for (int x = 0; x < image->width && !found; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                for (const auto mask : {image->red_mask, image->green_mask, image->blue_mask})
                {
                    auto value = pixel & mask;
                    auto top = mask;
                    // Shifts mask and value down together until the channel starts at bit 0, then
                    // scales it to 0..255. With mask 0xf800 and a channel value of 16, top ends at
                    // 31 and the result is 16 * 255 / 31 = 131.
                    while ((top & 1) == 0)
                    {
                        top >>= 1;
                        value >>= 1;
                    }
                    if ((long)(value * 255 / top) > level)
                        found = true;
                }
            }
        XDestroyImage (image);
        if (found)
            return true;
    }
    return false;
}

bool DamageWatch::drawingReported()
{
    auto* display = static_cast<Display*> (m_display);
    if (display == nullptr)
        return false;
    bool drawn = false;
    // XPending doesn't block, and XNextEvent is called only with an event waiting. The queue is
    // emptied even after a match, so the same drawing is reported once.
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
        if (event.type == m_eventBase + XDamageNotify)
            drawn = true;
    }
    return drawn;
}
} // namespace lumbra_bench
