#pragma once

#include <string>

namespace lumbra_test
{
/** The test programs' own connection to the X server ($DISPLAY), opened on first use and kept
    for the life of the process; null when there is no display (`error` then says why).

    Call it before the process shows its first JUCE window. Without a window manager (bare
    Xvfb) the atoms WM_PROTOCOLS, _NET_WM_STATE, ... do not exist yet; JUCE looks them up only
    if they exist and then sets properties with the empty atom, which kills the process with
    BadAtom. Interning them here creates them; the connection stays open because a server such
    as Xvfb resets, forgetting every atom, when its last client leaves.

    It also gives the process an X error handler that reports an error on stderr and goes on,
    as a desktop host's does: with Xlib's default one, an error on any connection of the
    process (JUCE's, a plug-in's) ends it, such as the BadWindow JUCE gets when it looks at a
    window that another client has just destroyed.

    Returns the Xlib `Display*` (as void*, so that this header stays free of Xlib, whose
    macros clash with JUCE's names). */
void* openBareXServer (std::string& error);
} // namespace lumbra_test

/** In a test or a fixture's SetUp (GoogleTest): skips it when there is no display, saying why. */
#define LUMBRA_SKIP_WITHOUT_DISPLAY()                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        std::string lumbraDisplayError;                                                                                \
        if (lumbra_test::openBareXServer (lumbraDisplayError) == nullptr)                                              \
            GTEST_SKIP() << lumbraDisplayError;                                                                        \
    } while (false)
