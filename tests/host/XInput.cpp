#include "XInput.h"

#include "BareXServer.h"
#include "XWindows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <memory>

namespace lumbra_host
{
namespace
{
void collect (unsigned long window, const std::string& title, std::vector<XInput::Window>& found)
{
    xwindows::Place place;
    if (!xwindows::placeOf (window, place) || !place.viewable)
        return;
    if (xwindows::titleOf (window) == title)
        found.push_back ({window, place.x, place.y, place.width, place.height});
    for (const auto child : xwindows::childrenOf (window))
        collect (child, title, found);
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

void XInput::focus (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    XSetInputFocus (display, ::Window (window), RevertToParent, CurrentTime);
    XSync (display, False);
}

std::vector<XInput::Window> XInput::findWindows (const std::string& title) const
{
    std::vector<Window> found;
    collect (xwindows::root(), title, found);
    return found;
}

XInput::Window XInput::boundsOf (unsigned long window) const
{
    xwindows::Place place;
    if (!xwindows::placeOf (window, place))
        return {};
    return {window, place.x, place.y, place.width, place.height};
}

bool XInput::windowManagerRuns() const
{
    // The manager's check window names itself, as the root window names it.
    const auto manager = xwindows::windowProperty (xwindows::root(), "_NET_SUPPORTING_WM_CHECK");
    return manager != 0 && xwindows::windowProperty (manager, "_NET_SUPPORTING_WM_CHECK") == manager;
}
} // namespace lumbra_host
