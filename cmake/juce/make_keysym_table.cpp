// make_keysym_table KEYSYMDEF_H OUTPUT_H: writes the table the patched juce_gui_basics converts a
// key symbol to its character with where the libX11 it runs with does not export KeySymToUcs4
// (lumbraKeyPressText, see docs/juce-patches.md). A build step, run once per build folder.
//
// One pair per key symbol X's keysymdef.h names between Latin-1 and the keyboard's function
// keys (0x100 to 0xfdff: Latin-2, 3 and 4, kana, Arabic, Cyrillic, Greek, technical and
// publishing symbols, Hebrew, Thai, Korean, Armenian, Georgian, the currency signs...), each
// with the character libX11's KeySymToUcs4 of this machine converts it to, sorted by key
// symbol; symbols it gives no character are left out. Xlib's conversion rather than the header's
// U+ comments, which differ from it for 126 of these symbols (the module types what Xlib types).
// Where this machine's libX11 does not export KeySymToUcs4 either, the exact U+ comments stand
// in (those in parentheses, which the header calls approximate, are left out) and a note says so.
// Latin-1 and the Unicode key symbols (0x1000000 and up) carry their character in their value.

#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <regex>
#include <string>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s KEYSYMDEF_H OUTPUT_H\n", argv[0]);
        return 2;
    }

    using Conversion = unsigned int (*) (unsigned long);
    auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    const auto convert = xlib != nullptr ? reinterpret_cast<Conversion> (dlsym (xlib, "KeySymToUcs4")) : nullptr;
    if (convert == nullptr)
        std::fprintf (stderr, "%s: libX11.so.6 does not export KeySymToUcs4: the table takes %s's U+ comments\n",
                      argv[0], argv[1]);

    std::ifstream header (argv[1]);
    const std::regex definition (R"(^#define XK_[A-Za-z0-9_]+\s+0x([0-9a-fA-F]+)\s*(/\*\s*U\+([0-9A-Fa-f]+))?)");
    std::map<unsigned long, unsigned long> characters;
    size_t named = 0;
    std::smatch match;
    for (std::string line; std::getline (header, line);)
    {
        if (!std::regex_search (line, match, definition))
            continue;
        ++named;
        const auto symbol = std::stoul (match[1].str(), nullptr, 16);
        if (symbol < 0x100 || symbol >= 0xfe00)
            continue;
        const auto character = convert != nullptr ? convert (symbol)
                               : match[3].matched ? std::stoul (match[3].str(), nullptr, 16)
                                                  : 0;
        if (character == 0)
            continue;
        if (character > 0xffff)
        {
            std::fprintf (stderr, "%s: key symbol 0x%lx converts to U+%lX, beyond the table's 16 bits\n", argv[0],
                          symbol, character);
            return 1;
        }
        characters[symbol] = character;
    }
    if (named == 0 || characters.empty())
    {
        std::fprintf (stderr, "%s: no key symbols with a character in %s\n", argv[0], argv[1]);
        return 1;
    }

    // Written whole or not at all.
    const std::string target = argv[2];
    const std::string temporary = target + ".part";
    auto* file = std::fopen (temporary.c_str(), "w");
    if (file == nullptr)
    {
        std::fprintf (stderr, "%s: cannot write %s\n", argv[0], temporary.c_str());
        return 1;
    }
    std::fprintf (file,
                  "// Made by make_keysym_table (cmake/juce/make_keysym_table.cpp) from %s\n"
                  "// with %s. Each row: a key symbol and its character.\n"
                  "static constexpr unsigned short lumbraKeySymCharacters[][2] = {\n",
                  argv[1], convert != nullptr ? "libX11's KeySymToUcs4" : "the header's U+ comments");
    for (const auto& [symbol, character] : characters)
        std::fprintf (file, "    { 0x%04lx, 0x%04lx },\n", symbol, character);
    std::fprintf (file, "};\n");
    if (std::fclose (file) != 0 || std::rename (temporary.c_str(), target.c_str()) != 0)
    {
        std::fprintf (stderr, "%s: cannot write %s\n", argv[0], target.c_str());
        std::remove (temporary.c_str());
        return 1;
    }
    return 0;
}
