#pragma once

#include <functional>
#include <string>
#include <vector>

// Input as a user gives it: pointer moves, button clicks and key strokes made by the X server
// itself (its XTEST extension), so that they reach whichever client's window the server
// delivers them to, a plug-in's own windows included, exactly as a real mouse and keyboard
// would, and with the window manager's handling of them where one runs. Also finds the windows
// a user sees (by their title). Free of JUCE headers (Xlib's macros clash with JUCE's names).
//
// Every call returns once the server has taken the event; the clients see it when they next
// read their connections, so a test pumps its message loop between calls. Screen coordinates.
namespace lumbra_host
{
class XInput
{
public:
    // On the connection of lumbra_test::openBareXServer; null when there is no display or the
    // server lacks the XTEST extension (`error` then says why).
    static XInput* get (std::string& error);

    void moveTo (int x, int y) const;
    // Presses and releases `button` (1 left, 3 right) at (x, y) once.
    void click (int x, int y, int button = 1) const;
    // Types the characters one stroke each: letters, digits, '.', '-' and ' '.
    void type (const std::string& text) const;
    // Presses and releases the key of an X key-symbol name ("Return", "Escape", "a").
    void key (const std::string& keysymName) const;
    // Presses and releases the key of an X key symbol (0xe9 for é, 0xfe51 for a dead acute),
    // with the keys of the modifiers named (as key-symbol names: "Control_L", "Shift_L",
    // "ISO_Level3_Shift" for AltGr) held down around it; the keys are those of the server's
    // keymap as it is now (after a setxkbmap too). A symbol the keyboard lacks is given a spare
    // key code first, as its only symbol, for as long as the server runs; false when no code is
    // spare. The symbol is typed only in the keyboard's group that carries it (lockGroup).
    bool keySymbol (unsigned long keysym, const std::vector<std::string>& held = {}) const;
    // Presses (down) or releases the key of an X key-symbol name ("e") and leaves it so: held
    // down, the server repeats it at its auto-repeat rate.
    void hold (const std::string& keysymName, bool down) const;
    // Locks the keyboard's group (0 the first layout, 1 the second: "ru" of "us,ru"), as a user's
    // layout switch does; key events carry it from then on.
    void lockGroup (int group) const;

    // Gives the keyboard focus to a window, as a window manager does to a top-level window
    // when the user clicks into it: it sets the focus there and, where the window asks for
    // it (WM_TAKE_FOCUS), tells the window to take it.
    void focus (unsigned long window) const;

    // The window that has the keyboard focus (0 for none, 1 for the pointer's root).
    unsigned long focusedWindow() const;

    // A top-level window of another program (this connection's client, which no host or
    // plug-in shares), titled `title`, mapped at (x, y) or where a window manager places it,
    // that counts the keys it receives.
    unsigned long openWindow (const std::string& title, int width, int height, int x = 0, int y = 0) const;
    // The key presses the window has received since the last call.
    int keyPressesIn (unsigned long window) const;
    // From now on this connection too receives the key presses of a window of another program's
    // (keyPressesIn counts them): each press the server delivers there, auto-repeated ones
    // included.
    void watchKeyPresses (unsigned long window) const;
    void closeWindow (unsigned long window) const;
    // Moves a window into another one, at its top-left corner.
    void reparent (unsigned long window, unsigned long parent) const;

    // XEmbed as an embedder speaks it, for a window embedded in one of this connection's:
    // sends the embedded window a message (XEMBED_EMBEDDED_NOTIFY 0, XEMBED_FOCUS_IN 4,
    // XEMBED_FOCUS_OUT 5; `data1`: the embedder's window for the first), and takes the messages
    // an embedded window sent to `window` since the last call (their numbers: 3 asks for the focus).
    void sendXEmbed (unsigned long embedded, long message, unsigned long data1 = 0) const;
    std::vector<long> xembedMessagesTo (unsigned long window) const;

    struct Window
    {
        unsigned long id = 0;
        int x = 0, y = 0, width = 0, height = 0; // on the screen
    };

    // The viewable windows whose title is `title`, anywhere in the window tree, in stacking
    // order from the bottom.
    std::vector<Window> findWindows (const std::string& title) const;
    // Where a window is on the screen and how large; all 0 for no such window.
    Window boundsOf (unsigned long window) const;
    // A window manager that follows the desktop conventions (EWMH) runs on the display.
    bool windowManagerRuns() const;
    // Returns once the window manager has handled every event the server gave it before the
    // call (a click it holds until it has focused the window, above all): it is asked for the
    // frame extents of a window of this connection's, which it answers in its turn. True at once
    // when none runs; false when it has not answered within `boundMs`. `afterTheRequest` runs
    // once the request has reached the server, before the wait.
    bool waitForWindowManager (int boundMs, const std::function<void()>& afterTheRequest = nullptr) const;
    // The innermost viewable window at a place on the screen (0 for none): the window a click
    // there goes to.
    unsigned long windowAt (int x, int y) const;

    // Asks the program that made `window` (a window of JUCE's) a question its event loop answers
    // in its turn: a request for a selection no program offers, which JUCE answers (with
    // nothing) once it has handled every event the server gave it before, the keys and clicks
    // of this connection's calls above included. Returns the question, a window of this
    // connection's that the answer comes to.
    unsigned long askAfterItsEvents (unsigned long window) const;
    // The question has been answered (a program's reading of its connection, and so its
    // message loop, brings the answer); the question is then forgotten.
    bool answered (unsigned long question) const;

    XInput (const XInput&) = delete;
    XInput& operator= (const XInput&) = delete;

private:
    explicit XInput (void* display);
    void* m_display; // ::Display*
};
} // namespace lumbra_host
