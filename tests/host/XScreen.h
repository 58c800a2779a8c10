#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The test host's own connection to the X server, for the two things JUCE's windowing does
// not do for a headless host: it creates the window-manager atoms JUCE's windows expect, and
// it reads back what the screen shows. Deliberately free of JUCE headers (Xlib's macros clash
// with JUCE's names).
namespace lumbra_host
{
class XScreen
{
public:
    // The connection of lumbra_test::openBareXServer (which creates the window-manager atoms
    // JUCE's windows need on a bare X server); null when there is no display (`error` then
    // says why). Call it before the process shows its first JUCE window.
    static XScreen* get (std::string& error);

    struct Grab
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels; // 0xffRRGGBB, row by row
    };

    // The pixels of the window's area as the screen shows them, child windows of other
    // clients (a plug-in's own editor window) included. False while the window is not
    // mapped and viewable, or lies partly off the screen.
    bool grabWindow (unsigned long window, Grab& grab) const;

    ~XScreen();
    XScreen (const XScreen&) = delete;
    XScreen& operator= (const XScreen&) = delete;

private:
    explicit XScreen (void* display);
    void* m_display; // ::Display*
};
} // namespace lumbra_host
