/*
 * Drives an X server through one shared connection: it fakes pointer and key input, sends messages
 * to windows, and counts or waits for the events that come back. A method that changes something
 * on the server ends with XSync, so the server has processed the requests by the time it returns,
 * though other clients may not have reacted yet. Events wait in the connection's queue until
 * keyPressesIn, xembedMessagesTo, answered, closeWindow or waitForWindowManager takes out those of
 * one window, so what one call removes no later call sees. Keys are looked up in the server's
 * current mapping before each stroke, while titles, places and the window tree come from the
 * xwindows helpers.
 */
#include "XInput.h"

#include "BareXServer.h"
#include "XWindows.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace lumbra_host
{
namespace
{
// The key code that carries a symbol in the server's keyboard mapping as it is now (a keymap a
// program such as setxkbmap changed included, which this connection's own copy may not know
// yet): the lowest code among those with the symbol at its lowest place, as XKeysymToKeycode
// reads it. 0 for none.
KeyCode codeOf (Display* display, KeySym symbol)
{
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes (display, &first, &last);
    // The table holds perCode symbols for each key code, one row after another. With first 8 and
    // perCode 7, place 1 of code 38 is at (38 - 8) * 7 + 1 = 211.
    auto* symbols = XGetKeyboardMapping (display, KeyCode (first), last - first + 1, &perCode);
    KeyCode code = 0;
    // Places form the outer loop, so a key that gives the symbol at place 0 wins over a lower code
    // that has it only at place 1.
    for (int place = 0; symbols != nullptr && place < perCode && code == 0; ++place)
        for (int c = first; c <= last && code == 0; ++c)
            if (symbols[(c - first) * perCode + place] == symbol)
                code = KeyCode (c);
    XFree (symbols);
    return code;
}

void collect (unsigned long window, const std::string& title, std::vector<XInput::Window>& found)
{
    xwindows::Place place;
    // X counts a window as viewable only when it and all its ancestors are mapped, so nothing
    // below an unviewable window can qualify and the whole branch is skipped.
    if (!xwindows::placeOf (window, place) || !place.viewable)
        return;
    // A match does not end the descent: a window inside it with the same title is found too, after
    // its parent.
    if (xwindows::titleOf (window) == title)
        found.push_back ({window, place.x, place.y, place.width, place.height});
    for (const auto child : xwindows::childrenOf (window))
        collect (child, title, found);
}
} // namespace

XInput* XInput::get (std::string& error)
{
    static std::unique_ptr<XInput> input;
    // Only the missing extension is remembered, and later calls then report it without another
    // try. A display that could not be opened leaves this empty, so the next call tries again.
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
    // A failed open has already returned above, so a null input here means the extension is
    // missing. On success `error` is left as the caller passed it.
    if (input == nullptr)
        error = extensionError;
    return input.get();
}

XInput::XInput (void* display) : m_display (display) {}

void XInput::moveTo (int x, int y) const
{
    auto* display = static_cast<Display*> (m_display);
    // Screen -1 stands for the screen the pointer is on. The last argument of the XTest calls is a
    // delay in milliseconds, not a time stamp; CurrentTime is 0, so the event happens at once.
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XSync (display, False);
}

void XInput::click (int x, int y, int button) const
{
    auto* display = static_cast<Display*> (m_display);
    // A fake button event carries no position and lands wherever the pointer is, so the move has
    // to come first.
    moveTo (x, y);
    XTestFakeButtonEvent (display, (unsigned int)button, True, CurrentTime);
    XTestFakeButtonEvent (display, (unsigned int)button, False, CurrentTime);
    XSync (display, False);
}

void XInput::type (const std::string& text) const
{
    for (const char c : text)
    {
        // Letters and digits are their own key-symbol names, but punctuation and the space have
        // names in words: "1-a" becomes the strokes "1", "minus" and "a".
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
    const auto code = codeOf (display, XStringToKeysym (keysymName.c_str()));
    // A symbol that no key carries ends the call without a stroke and without a report to the
    // caller; keySymbol gives such a symbol a spare code instead.
    if (code == 0)
        return;
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
}

bool XInput::keySymbol (unsigned long keysym, const std::vector<std::string>& held) const
{
    auto* display = static_cast<Display*> (m_display);
    auto code = codeOf (display, KeySym (keysym));
    if (code == 0)
    {
        // The first key code with no symbol at all takes this one at its first two levels (with
        // and without Shift). The server tells every client of the new mapping.
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes (display, &first, &last);
        auto* symbols = XGetKeyboardMapping (display, KeyCode (first), last - first + 1, &perCode);
        for (int c = first; symbols != nullptr && c <= last && code == 0; ++c)
        {
            const auto* row = symbols + (c - first) * perCode;
            // The whole row has to be empty. A key with just one unused level still has symbols
            // elsewhere, and the change below would overwrite them.
            if (std::all_of (row, row + perCode, [] (KeySym s) { return s == NoSymbol; }))
                code = KeyCode (c);
        }
        XFree (symbols);
        if (code == 0)
            return false;
        KeySym both[2] = {KeySym (keysym), KeySym (keysym)};
        XChangeKeyboardMapping (display, code, 2, both, 1);
        XSync (display, False);
        // This connection reads its own mapping again for the codes it looks up next.
        XMappingEvent changed{};
        changed.type = MappingNotify;
        changed.display = display;
        changed.request = MappingKeyboard;
        changed.first_keycode = code;
        changed.count = 1;
        XRefreshKeyboardMapping (&changed);
    }
    std::vector<KeyCode> modifiers;
    // Looked up only after the mapping may have changed. A name with no key is left out, and the
    // stroke is then made without that modifier.
    for (const auto& name : held)
        if (const auto m = codeOf (display, XStringToKeysym (name.c_str())); m != 0)
            modifiers.push_back (m);
    for (const auto m : modifiers)
        XTestFakeKeyEvent (display, m, True, CurrentTime);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    // Released in reverse order, so the presses nest: for Control_L and Shift_L the server sees
    // Control down, Shift down, the key down and up, Shift up, Control up.
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent (display, *m, False, CurrentTime);
    XSync (display, False);
    return true;
}

void XInput::hold (const std::string& keysymName, bool down) const
{
    auto* display = static_cast<Display*> (m_display);
    // Nothing here releases a pressed key later: each call with `down` true needs a matching one
    // with false, or the key stays down and repeats.
    if (const auto code = codeOf (display, XStringToKeysym (keysymName.c_str())); code != 0)
        XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
    XSync (display, False);
}

void XInput::watchKeyPresses (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    // The event mask belongs to this connection alone: it replaces what this connection had
    // selected on the window and leaves the selection of the window's own program as it was.
    XSelectInput (display, ::Window (window), KeyPressMask);
    XSync (display, False);
}

void XInput::lockGroup (int group) const
{
    auto* display = static_cast<Display*> (m_display);
    // The lock is state of the server's keyboard and outlasts the call, so strokes made by the
    // other methods are read in this group until it is locked to another.
    XkbLockGroup (display, XkbUseCoreKbd, unsigned (group));
    XSync (display, False);
}

void XInput::focus (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    // X answers with a BadMatch error when the window is not viewable, so it must be mapped, with
    // its ancestors, before this call. RevertToParent passes the focus to the nearest viewable
    // ancestor if the window later disappears.
    XSetInputFocus (display, ::Window (window), RevertToParent, CurrentTime);

    // A window that takes part in the focus (WM_TAKE_FOCUS among its WM_PROTOCOLS) is also told
    // to take it, as ICCCM has a window manager do: JUCE's windows then hand it on themselves.
    const auto takeFocus = XInternAtom (display, "WM_TAKE_FOCUS", False);
    Atom* protocols = nullptr;
    int count = 0;
    bool takesFocus = false;
    // Zero means the window has no such list; `protocols` then stays null and there is nothing to
    // free.
    if (XGetWMProtocols (display, ::Window (window), &protocols, &count) != 0)
    {
        takesFocus = std::find (protocols, protocols + count, takeFocus) != protocols + count;
        XFree (protocols);
    }
    if (takesFocus)
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = ::Window (window);
        message.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        message.xclient.format = 32;
        message.xclient.data.l[0] = long (takeFocus);
        message.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, ::Window (window), False, NoEventMask, &message);
    }
    XSync (display, False);
}

unsigned long XInput::focusedWindow() const
{
    auto* display = static_cast<Display*> (m_display);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    return focus;
}

unsigned long XInput::openWindow (const std::string& title, int width, int height, int x, int y) const
{
    auto* display = static_cast<Display*> (m_display);
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), x, y, unsigned (width),
                                             unsigned (height), 0, 0, WhitePixel (display, DefaultScreen (display)));
    XStoreName (display, window, title.c_str());
    // Selected before the window is mapped, so no press can arrive there uncounted.
    XSelectInput (display, window, KeyPressMask);
    XMapWindow (display, window);
    // Where a window manager runs, the server hands it the map request, so the window may not be
    // viewable yet when this returns.
    XSync (display, False);
    return window;
}

int XInput::keyPressesIn (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    // Brings the events the server has already sent into the local queue; False keeps them there
    // rather than discarding them.
    XSync (display, False);
    int presses = 0;
    XEvent event;
    // Takes out the presses of this window only, leaving those of other windows queued. After
    // three strokes the first call gives 3 and the next gives 0.
    while (XCheckTypedWindowEvent (display, ::Window (window), KeyPress, &event))
        ++presses;
    return presses;
}

void XInput::closeWindow (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    XDestroyWindow (display, ::Window (window));
    XSync (display, False);
    XEvent event;
    // Events sent before the window went are still queued and would otherwise stay there. Client
    // messages belong to no event mask, so they need a check of their own.
    while (XCheckWindowEvent (display, ::Window (window), KeyPressMask, &event) ||
           XCheckTypedWindowEvent (display, ::Window (window), ClientMessage, &event))
    {
    }
}

void XInput::reparent (unsigned long window, unsigned long parent) const
{
    auto* display = static_cast<Display*> (m_display);
    XReparentWindow (display, ::Window (window), ::Window (parent), 0, 0);
    XSync (display, False);
}

void XInput::sendXEmbed (unsigned long embedded, long message, unsigned long data1) const
{
    auto* display = static_cast<Display*> (m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = ::Window (embedded);
    event.xclient.message_type = XInternAtom (display, "_XEMBED", False);
    event.xclient.format = 32;
    // XEmbed's layout is time, message, detail, data1, data2. Slots 2 and 4 stay 0 from the
    // initialisation, so a focus-in message goes out with detail 0.
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    event.xclient.data.l[3] = long (data1);
    XSendEvent (display, ::Window (embedded), False, NoEventMask, &event);
    XSync (display, False);
}

std::vector<long> XInput::xembedMessagesTo (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    XSync (display, False);
    const auto xembed = XInternAtom (display, "_XEMBED", False);
    std::vector<long> messages;
    XEvent event;
    // Every client message for the window leaves the queue here, including those of other types,
    // which are dropped.
    while (XCheckTypedWindowEvent (display, ::Window (window), ClientMessage, &event))
        if (event.xclient.message_type == xembed && event.xclient.format == 32)
            messages.push_back (event.xclient.data.l[1]);
    return messages;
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
    // Unlike findWindows, this does not ask whether the window is viewable, so an unmapped one has
    // bounds too.
    if (!xwindows::placeOf (window, place))
        return {};
    return {window, place.x, place.y, place.width, place.height};
}

bool XInput::windowManagerRuns() const
{
    // The manager's check window names itself, as the root window names it.
    const auto manager = xwindows::windowProperty (xwindows::root(), "_NET_SUPPORTING_WM_CHECK");
    // A manager that has ended can leave its property on the root window. Only a check window that
    // names itself proves that the id is still a manager's.
    return manager != 0 && xwindows::windowProperty (manager, "_NET_SUPPORTING_WM_CHECK") == manager;
}

bool XInput::waitForWindowManager (int boundMs, const std::function<void()>& afterTheRequest) const
{
    if (!windowManagerRuns())
        return true;
    auto* display = static_cast<Display*> (m_display);
    const auto root = DefaultRootWindow (display);
    const auto extents = XInternAtom (display, "_NET_FRAME_EXTENTS", False);

    // A window the manager never shows: it answers the request by setting the window's frame
    // extents, after everything that came before it.
    XSetWindowAttributes attributes{};
    // Set at creation, so the property change that forms the answer cannot slip past before it is
    // selected.
    attributes.event_mask = PropertyChangeMask;
    const auto probe = XCreateWindow (display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWEventMask, &attributes);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom (display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // A manager selects these two masks on the root window, which is how a message sent to the
    // root reaches it.
    XSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync (display, False);
    if (afterTheRequest)
        afterTheRequest();

    // The time starts after the callback has run, so a slow callback does not use up `boundMs`.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (boundMs);
    bool answered = false;
    while (!answered)
    {
        XEvent event;
        // Changes to other properties are taken out and ignored. The queue is read before the
        // clock, so even a bound of 0 gets one look.
        while (XCheckTypedWindowEvent (display, probe, PropertyNotify, &event))
            answered = answered || event.xproperty.atom == extents;
        if (answered || std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    XDestroyWindow (display, probe);
    XSync (display, False);
    XEvent event;
    while (XCheckTypedWindowEvent (display, probe, PropertyNotify, &event))
    {
    }
    return answered;
}

unsigned long XInput::askAfterItsEvents (unsigned long window) const
{
    auto* display = static_cast<Display*> (m_display);
    // An InputOnly window must have depth 0 and border 0, or X refuses it with BadMatch. It is
    // never mapped and serves only as an address for the answer.
    const auto question = XCreateWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, InputOnly,
                                         CopyFromParent, 0, nullptr);
    const auto nothing = XInternAtom (display, "LUMBRA_TEST_NO_SELECTION", False);
    XEvent request{};
    request.xselectionrequest.type = SelectionRequest;
    request.xselectionrequest.owner = ::Window (window);
    // The reply to a selection request goes to its requestor, so the SelectionNotify comes to
    // `question`, where the method answered looks for it.
    request.xselectionrequest.requestor = question;
    request.xselectionrequest.selection = nothing;
    request.xselectionrequest.target = nothing;
    request.xselectionrequest.property = nothing;
    request.xselectionrequest.time = CurrentTime;
    // With no event mask the event goes to the window's own program, after every event the
    // server has given it for this connection's earlier requests.
    XSendEvent (display, ::Window (window), False, NoEventMask, &request);
    XSync (display, False);
    return question;
}

bool XInput::answered (unsigned long question) const
{
    auto* display = static_cast<Display*> (m_display);
    XEvent event;
    // Does not wait: it looks at what has arrived, so a caller may ask repeatedly until the answer
    // is there.
    if (!XCheckTypedWindowEvent (display, ::Window (question), SelectionNotify, &event))
        return false;
    // The window lives until its answer is taken. Since that event is then gone too, true comes
    // only once for each question.
    XDestroyWindow (display, ::Window (question));
    XSync (display, False);
    return true;
}

unsigned long XInput::windowAt (int x, int y) const
{
    auto* display = static_cast<Display*> (m_display);
    ::Window from = DefaultRootWindow (display), at = 0;
    int fromX = x, fromY = y;
    // The bound keeps the descent finite; at 64 levels the window reached so far is returned.
    for (int depth = 0; depth < 64; ++depth)
    {
        ::Window child = 0;
        int childX = 0, childY = 0;
        // With the same window as source and destination, the coordinates stay as they are and
        // `child` names the mapped child under the point. None there means the last window entered
        // is the innermost, or 0 if that was still the root.
        if (!XTranslateCoordinates (display, from, from, fromX, fromY, &childX, &childY, &child) || child == 0)
            return at;
        int inChildX = 0, inChildY = 0;
        ::Window unused = 0;
        // Restates the point relative to the child for the next round: (150, 120) on the root is
        // (50, 40) in a borderless child placed at (100, 80).
        XTranslateCoordinates (display, from, child, fromX, fromY, &inChildX, &inChildY, &unused);
        at = child;
        from = child;
        fromX = inChildX;
        fromY = inChildY;
    }
    return at;
}
} // namespace lumbra_host
