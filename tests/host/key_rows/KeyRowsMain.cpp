// lumbra-test-key-rows LOCALE KEYSYMDEF_H: prints a line (KeyRows.h, toLine) for every key symbol
// of the header pressed with each modifier, in LOCALE, which it sets before its display's first
// lookup: Xlib's text there, and the module's reading of the key in a process of that locale
// (also as where libX11 does not export KeySymToUcs4).
// The module itself never sets a locale; a host may have any.

#include "KeyRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <clocale>
#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s LOCALE KEYSYMDEF_H\n", argv[0]);
        return 2;
    }
    if (std::setlocale (LC_ALL, argv[1]) == nullptr)
    {
        std::fprintf (stderr, "no locale %s\n", argv[1]);
        return 2;
    }
    // JUCE's X window system, whose Xlib functions the module's reading calls.
    const juce::ScopedJuceInitialiser_GUI juce;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf (stderr, "JUCE found no display\n");
        return 1;
    }
    std::string error;
    const auto rows = lumbra_host::lookUpKeyRows (argv[2], error);
    if (rows.empty())
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const auto& row : rows)
        std::printf ("%s\n", lumbra_host::toLine (row).c_str());
    return 0;
}
