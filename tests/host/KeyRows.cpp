/*
 * Tabulates how key symbols from an X11 keysym header turn into text under several modifier
 * states, once through Xlib's own lookup and twice through the JUCE module's reading, with and
 * without Xlib's conversion. lookUpKeyRows borrows key codes that carry no symbol, puts the
 * header's symbols on them batch by batch, and looks up key events it builds in memory and never
 * sends. toLine and fromLine carry a row through a line of text and back, so both must keep the
 * same field order. The borrowed codes belong to the server's keyboard map, which its clients
 * share, so each batch is taken off again.
 */
#include "KeyRows.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace juce
{
// The module's reading of a key press's text (the patched juce_linux_XWindowSystem.cpp); with
// `xlibsConversion` false, as where libX11 does not export KeySymToUcs4.
wchar_t lumbraKeyPressText (XKeyEvent& keyEvent, KeySym& sym, bool xlibsConversion);
} // namespace juce

namespace lumbra_host
{
// The order here is the order of the rows for each symbol: lookUpKeyRows yields one row per entry.
const std::vector<unsigned int>& keyRowModifiers()
{
    static const std::vector<unsigned int> all{0, ShiftMask, ControlMask, ControlMask | ShiftMask, Mod1Mask, Mod5Mask};
    return all;
}

// Names come out in the table's order, not by bit value: ShiftMask | ControlMask gives
// "Ctrl+Shift". Bits outside the table are dropped, so a state holding only such bits reads
// "none".
std::string modifierNames (unsigned int modifiers)
{
    std::string names;
    const std::pair<unsigned int, const char*> known[] = {
        {ControlMask, "Ctrl"}, {ShiftMask, "Shift"}, {Mod1Mask, "Alt"}, {Mod5Mask, "AltGr"}};
    for (const auto& [mask, name] : known)
        if ((modifiers & mask) != 0)
            names += (names.empty() ? "" : "+") + std::string (name);
    return names.empty() ? "none" : names;
}

// On failure returns no rows and sets `error`; on success `error` is left as it was. Each of the
// failure returns comes before the keyboard map is first changed.
std::vector<KeyRow> lookUpKeyRows (const std::string& keysymHeader, std::string& error)
{
    std::vector<unsigned long> keysyms;
    {
        std::ifstream header (keysymHeader);
        const std::regex definition (R"(^#define XK_[A-Za-z0-9_]+\s+0x([0-9a-fA-F]+))");
        std::set<unsigned long> seen;
        std::smatch match;
        // Several names can share one value; only the first is kept, so a symbol is looked up once
        // and the header's order is preserved.
        for (std::string line; std::getline (header, line);)
            if (std::regex_search (line, match, definition))
                if (const auto value = std::stoul (match[1].str(), nullptr, 16); seen.insert (value).second)
                    keysyms.push_back (value);
    }
    if (keysyms.empty())
    {
        error = "no key symbols in " + keysymHeader;
        return {};
    }

    std::unique_ptr<Display, int (*) (Display*)> connection (XOpenDisplay (nullptr), XCloseDisplay);
    auto* display = connection.get();
    if (display == nullptr)
    {
        error = "no display";
        return {};
    }

    // The server sends `perCode` symbols for every code from `first` on, so code c starts at (c -
    // first) * perCode. A code is spare only when all its columns are empty.
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes (display, &first, &last);
    std::vector<KeyCode> spare;
    {
        auto* symbols = XGetKeyboardMapping (display, KeyCode (first), last - first + 1, &perCode);
        for (int c = first; symbols != nullptr && c <= last; ++c)
        {
            const auto* row = symbols + (c - first) * perCode;
            if (std::all_of (row, row + perCode, [] (KeySym s) { return s == NoSymbol; }))
                spare.push_back (KeyCode (c));
        }
        XFree (symbols);
    }
    if (spare.empty())
    {
        error = "no key code without a symbol";
        return {};
    }

    // Gives the codes from spare[0] on these symbols (NoSymbol: none), and has this connection
    // read them again.
    const auto carry = [&] (const std::vector<KeySym>& onEach)
    {
        // Each symbol fills both the unshifted and the shifted column, so that Shift does not
        // select a different symbol: {a, b} becomes {a, a, b, b}, and code i reads from 2 * i.
        std::vector<KeySym> both;
        for (const auto s : onEach)
            both.insert (both.end(), {s, s});
        // The spare codes need not be consecutive: one request per code.
        for (size_t i = 0; i < onEach.size(); ++i)
            XChangeKeyboardMapping (display, spare[i], 2, both.data() + 2 * i, 1);
        // The server must have taken the new map before Xlib is told to drop its cached one. The
        // notifications are made by hand because this connection never reads its event queue;
        // without them, lookups could still use the previous batch.
        XSync (display, False);
        for (size_t i = 0; i < onEach.size(); ++i)
        {
            XMappingEvent changed{};
            changed.type = MappingNotify;
            changed.display = display;
            changed.request = MappingKeyboard;
            changed.first_keycode = spare[i];
            changed.count = 1;
            XRefreshKeyboardMapping (&changed);
        }
    };

    std::vector<KeyRow> rows;
    // With 300 symbols and 40 spare codes this makes 8 batches, the last of 20.
    for (size_t start = 0; start < keysyms.size(); start += spare.size())
    {
        const auto count = std::min (spare.size(), keysyms.size() - start);
        const std::vector<KeySym> batch (keysyms.begin() + long (start), keysyms.begin() + long (start + count));
        carry (batch);
        for (size_t i = 0; i < count; ++i)
            for (const auto modifiers : keyRowModifiers())
            {
                XKeyEvent event{};
                event.type = KeyPress;
                event.display = display;
                event.window = DefaultRootWindow (display);
                event.root = event.window;
                event.keycode = spare[i];
                event.state = modifiers;
                event.same_screen = True;

                KeyRow row;
                row.keysym = batch[i];
                row.modifiers = modifiers;
                char bytes[64] = {};
                KeySym looked = NoSymbol;
                // Every lookup gets a fresh copy of the event, since each takes it by non-const
                // pointer or reference; a change made by one cannot reach the next.
                auto copy = event;
                const auto length = XLookupString (&copy, bytes, sizeof (bytes), &looked, nullptr);
                row.xlibText.assign (bytes, size_t (std::max (length, 0)));
                row.looked = looked;
                copy = event;
                KeySym moduleLooked = NoSymbol;
                row.moduleText = (unsigned int)juce::lumbraKeyPressText (copy, moduleLooked, true);
                row.moduleLooked = moduleLooked;
                copy = event;
                KeySym tableLooked = NoSymbol;
                row.tableText = (unsigned int)juce::lumbraKeyPressText (copy, tableLooked, false);
                rows.push_back (row);
            }
        // Empties the codes just used, which also leaves them spare when the function returns.
        carry (std::vector<KeySym> (count, NoSymbol));
    }
    return rows;
}

// All numbers are hexadecimal. Symbol 0x41 with Shift, read as "A" by all three lookups, gives "41
// 1 41 41 41 41 :41".
std::string toLine (const KeyRow& row)
{
    std::ostringstream line;
    line << std::hex << row.keysym << ' ' << row.modifiers << ' ' << row.looked << ' ' << row.moduleLooked << ' '
         << row.moduleText << ' ' << row.tableText << " :";
    for (const auto c : row.xlibText)
    {
        char byte[4];
        // Going through unsigned char keeps bytes above 0x7f at two digits; a sign-extended 0xe9
        // would print as ffffffe9 and be cut to fit the buffer.
        std::snprintf (byte, sizeof (byte), "%02x", (unsigned)(unsigned char)c);
        line << byte;
    }
    return line.str();
}

// Returns false when a number or the colon is missing; `row` may be partly overwritten by then.
bool fromLine (const std::string& line, KeyRow& row)
{
    std::istringstream in (line);
    std::string bytes;
    if (!(in >> std::hex >> row.keysym >> row.modifiers >> row.looked >> row.moduleLooked >> row.moduleText >>
          row.tableText))
        return false;
    std::getline (in, bytes);
    const auto colon = bytes.find (':');
    if (colon == std::string::npos)
        return false;
    bytes = bytes.substr (colon + 1);
    row.xlibText.clear();
    // Takes two digits per byte; an odd digit at the end is ignored, and nothing after the colon
    // means empty text.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        row.xlibText.push_back (char (std::stoi (bytes.substr (i, 2), nullptr, 16)));
    return true;
}
} // namespace lumbra_host
