#pragma once

#include <string>
#include <vector>

// A key press's text as Xlib gives it and as the module reads it, for every named key symbol
// with each of the modifiers a user holds. Free of JUCE headers (Xlib's macros clash with JUCE's
// names); the module's reading is that of the program's own JUCE, compiled from the module's
// sources.
namespace lumbra_host
{
struct KeyRow
{
    unsigned long keysym = 0;       // the symbol the key carries
    unsigned int modifiers = 0;     // the key event's state: X's modifier bits
    unsigned long looked = 0;       // the symbol XLookupString read (Ctrl's fallback to a Latin key)
    std::string xlibText;           // XLookupString's bytes, in this process's locale
    unsigned long moduleLooked = 0; // the symbol the module's key handling read
    unsigned int moduleText = 0;    // the character it read (0: none)
    unsigned int tableText = 0;     // the character it reads where libX11 has no KeySymToUcs4
};

// None, Shift, Ctrl, Ctrl+Shift, Alt (Mod1) and AltGr (Mod5, the third level's).
const std::vector<unsigned int>& keyRowModifiers();
// Their names, for a failure's message ("Ctrl+Shift").
std::string modifierNames (unsigned int modifiers);

// Every key symbol #defined in `keysymHeader` (X's keysymdef.h), once each, put in turn on the
// key codes that carry no symbol (at both levels of the first group; the codes carry none again
// after) and pressed there with each of keyRowModifiers(), on a connection to the display of its
// own: its character set is the one of the process's locale now. The module reads each key twice:
// as it does, and as it does where the libX11 it runs with does not export KeySymToUcs4 (its own
// table instead). Empty, with `error` saying why, when there is no display, or the header or the
// spare key codes are missing.
std::vector<KeyRow> lookUpKeyRows (const std::string& keysymHeader, std::string& error);

// One line of text for a row, and back.
std::string toLine (const KeyRow& row);
bool fromLine (const std::string& line, KeyRow& row);
} // namespace lumbra_host
