#include "XInput.h"

#include "BareXServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <memory>

namespace lumbra_host
{
namespace
{
// Windows of other clients come and go while they are looked at: a window gone in between is
// an error the server reports, which Xlib's default handler turns into the end of the process.
class IgnoredErrors
{
public:
    explicit IgnoredErrors (Display* display) : m_display (display)
    {
        XSync (m_display, False);
        m_previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    }
    ~IgnoredErrors()
    {
        XSync (m_display, False);
        XSetErrorHandler (m_previous);
    }
    IgnoredErrors (const IgnoredErrors&) = delete;
    IgnoredErrors& operator= (const IgnoredErrors&) = delete;

private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

std::string titleOf (Display* display, ::Window window)
{
    XTextProperty name{};
    if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
        return {};
    std::string title (reinterpret_cast<const char*> (name.value), name.nitems);
    XFree (name.value);
    return title;
}

XInput::Window placeOf (Display* display, ::Window window, const XWindowAttributes& attributes)
{
    XInput::Window w;
    w.id = window;
    w.width = attributes.width;
    w.height = attributes.height;
    ::Window child = 0;
    XTranslateCoordinates (display, window, attributes.root, 0, 0, &w.x, &w.y, &child);
    return w;
}

void collect (Display* display, ::Window window, const std::string& title, std::vector<XInput::Window>& found)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return;
    if (titleOf (display, window) == title)
        found.push_back (placeOf (display, window, attributes));

    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        collect (display, children[i], title, found);
    if (children != nullptr)
        XFree (children);
}
} // namespace

XInput* XInput::get (std::string& error)
{
    static std::unique_ptr<XInput> input;
    static std::string extensionError;
    if (input == nullptr && extensionError.empty())
    {
        auto* display = static_cast<Display*> (lumbra_test::openBareXServer (error));
        if (display == nullptr)
            return nullptr;
        int event = 0, fault = 0, major = 0, minor = 0;
        if (XTestQueryExtension (display, &event, &fault, &major, &minor))
            input.reset (new XInput (display));
        else
            extensionError = "the X server has no XTEST extension";
    }
    if (input == nullptr)
        error = extensionError;
    return input.get();
}

XInput::XInput (void* display) : m_display (display) {}

void XInput::moveTo (int x, int y) const
{
    auto* display = static_cast<Display*> (m_display);
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XSync (display, False);
}

void XInput::click (int x, int y, int button) const
{
    auto* display = static_cast<Display*> (m_display);
    moveTo (x, y);
    XTestFakeButtonEvent (display, (unsigned int)button, True, CurrentTime);
    XTestFakeButtonEvent (display, (unsigned int)button, False, CurrentTime);
    XSync (display, False);
}

void XInput::type (const std::string& text) const
{
    for (const char c : text)
    {
        switch (c)
        {
            case '.':
                key ("period");
                break;
            case '-':
                key ("minus");
                break;
            case ' ':
                key ("space");
                break;
            default:
                key (std::string (1, c));
                break;
        }
    }
}

void XInput::key (const std::string& keysymName) const
{
    auto* display = static_cast<Display*> (m_display);
    const auto code = XKeysymToKeycode (display, XStringToKeysym (keysymName.c_str()));
    if (code == 0)
        return;
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
}

std::vector<XInput::Window> XInput::findWindows (const std::string& title) const
{
    auto* display = static_cast<Display*> (m_display);
    const IgnoredErrors ignored (display);
    std::vector<Window> found;
    collect (display, DefaultRootWindow (display), title, found);
    return found;
}

XInput::Window XInput::boundsOf (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    const IgnoredErrors ignored (display);
    XWindowAttributes attributes;
    if (window == 0 || XGetWindowAttributes (display, ::Window (window), &attributes) == 0)
        return {};
    return placeOf (display, ::Window (window), attributes);
}

bool XInput::windowManagerRuns() const
{
    // The manager's check window names itself, as the root window names it.
    auto* display = static_cast<Display*> (m_display);
    const IgnoredErrors ignored (display);
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto windowOf = [&] (::Window w) -> ::Window
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ::Window found = 0;
        if (XGetWindowProperty (display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                Success &&
            type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
            found = *reinterpret_cast<::Window*> (data);
        if (data != nullptr)
            XFree (data);
        return found;
    };
    const auto manager = windowOf (DefaultRootWindow (display));
    return manager != 0 && windowOf (manager) == manager;
}
} // namespace lumbra_host
